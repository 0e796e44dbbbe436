// A client of the control channel for tests: one connection, commands sent
// as lines, answers read with a time-out.
#pragma once

#include <cstring>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "host_devices.h"
#include "test_root.h"

namespace test_support {

class ControlClient {
public:
    ControlClient()
    {
        m_nFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr = {};
        addr.sun_family = AF_UNIX;
        const std::string sPath = HostPath(HOST_CONTROL_SOCKET);
        std::strncpy(addr.sun_path, sPath.c_str(), sizeof addr.sun_path - 1);
        m_bConnected = connect(m_nFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    }
    ~ControlClient() { Close(); }
    ControlClient(const ControlClient &) = delete;
    ControlClient &operator=(const ControlClient &) = delete;

    bool Connected() const { return m_bConnected; }
    void Close()
    {
        if (m_nFd >= 0) {
            close(m_nFd);
            m_nFd = -1;
        }
    }
    // Sends the text as it stands (lines end with "\n").
    bool Send(const std::string &sText)
    {
        return send(m_nFd, sText.data(), sText.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(sText.size());
    }
    std::string Command(const std::string &sLine, int nTimeoutMs = 5000)
    {
        if (!Send(sLine + "\n")) {
            return "<send failed>";
        }
        return Line(nTimeoutMs);
    }
    // The next answer line, "<closed>" when the channel closed or nothing
    // came within the time.
    std::string Line(int nTimeoutMs = 5000)
    {
        std::size_t uEnd;
        while ((uEnd = m_sBuffer.find('\n')) == std::string::npos) {
            if (!Fill(nTimeoutMs)) {
                return "<closed>";
            }
        }
        std::string sLine = m_sBuffer.substr(0, uEnd);
        m_sBuffer.erase(0, uEnd + 1);
        return sLine;
    }
    std::string Bytes(std::size_t uCount)
    {
        while (m_sBuffer.size() < uCount && Fill(5000)) {
        }
        std::string s = m_sBuffer.substr(0, uCount);
        m_sBuffer.erase(0, s.size());
        return s;
    }
    // TRUE when the channel closed this connection within the time.
    bool ClosedByUnit(int nTimeoutMs)
    {
        while (Fill(nTimeoutMs)) {
            m_sBuffer.clear();
        }
        return m_bEnded;
    }

private:
    bool Fill(int nTimeoutMs)
    {
        char ac[65536];
        pollfd p = {m_nFd, POLLIN, 0};
        if (m_nFd < 0 || poll(&p, 1, nTimeoutMs) != 1) {
            return false;
        }
        const ssize_t n = recv(m_nFd, ac, sizeof ac, 0);
        if (n <= 0) {
            m_bEnded = true;
            return false;
        }
        m_sBuffer.append(ac, static_cast<std::size_t>(n));
        return true;
    }
    int m_nFd = -1;
    bool m_bConnected = false;
    bool m_bEnded = false;
    std::string m_sBuffer;
};

} // namespace test_support
