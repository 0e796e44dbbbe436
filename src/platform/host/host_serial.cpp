// A serial port on the PC: a pseudo-terminal.
//
// The unit holds the master side; the device path under the host root is a
// link to the terminal side (/dev/pts/N), so that outside programs (a GPS
// simulator, socat, gpsd's tools, XMODEM tools) open the port as a terminal.
// The rate and raw mode the driver sets land on that terminal, where the
// outside program can read them back.
//
// Two things a wire does that a pseudo-terminal does not, kept here:
// - The receiver-enable flag (CREAD) of the unit's settings: while it is
//   clear, bytes that arrive are thrown away. The real terminal keeps CREAD
//   on, since on a pseudo-terminal it would act on the other direction.
// - Nobody listening: a UART sends into the void, while a pseudo-terminal
//   stores what nobody reads until its buffer is full and writes block. The
//   stand-in keeps the terminal side open itself (so the master never sees
//   a hang-up) and drops a backlog that nobody reads.
#include "host_device.h"
#include "host_devices.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Unread bytes at the terminal side beyond which nobody is taken to listen.
constexpr int BACKLOG_LIMIT = 2048;
// How long a write may wait for room before its bytes are dropped.
constexpr int WRITE_WAIT_MS = 100;

class HostSerialPort : public HostDevice {
public:
    explicit HostSerialPort(const char *pcBoardPath) : m_pcBoardPath(pcBoardPath) {}

    const char *pcBoardPath() const override { return m_pcBoardPath; }

    bool bCreate(const std::string &sHostPath) override
    {
        m_nMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_nMaster < 0 || ::grantpt(m_nMaster) != 0 || ::unlockpt(m_nMaster) != 0) {
            return false;
        }
        char acPeer[128];
        if (::ptsname_r(m_nMaster, acPeer, sizeof acPeer) != 0) {
            return false;
        }
        m_sPeer = acPeer;
        m_nPeer = ::open(acPeer, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_nPeer < 0) {
            return false;
        }
        // Raw from the start: an echoing terminal would send the unit's own
        // bytes back to it before the driver has set raw mode.
        termios tio;
        if (::tcgetattr(m_nPeer, &tio) != 0) {
            return false;
        }
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B9600);
        ::cfsetospeed(&tio, B9600);
        tio.c_cflag |= CREAD | CLOCAL;
        if (::tcsetattr(m_nPeer, TCSANOW, &tio) != 0) {
            return false;
        }
        m_termios = tio;
        if (!HOST_bMakeParents(sHostPath)) {
            return false;
        }
        ::unlink(sHostPath.c_str());
        return ::symlink(acPeer, sHostPath.c_str()) == 0;
    }

    int nOpen(const std::string &sHostPath, int) override
    {
        struct stat st;
        if (::lstat(sHostPath.c_str(), &st) != 0) {
            return -1; // the link was removed: the port is missing
        }
        if (m_nMaster < 0) {
            errno = ENODEV;
            return -1;
        }
        return ::fcntl(m_nMaster, F_DUPFD_CLOEXEC, 0);
    }

    ssize_t nRead(int nFd, void *pvBuffer, std::size_t uCount) override
    {
        ssize_t n = ::read(nFd, pvBuffer, uCount);
        if (n > 0 && !m_bReceiverOn.load()) {
            // Receiver off: what arrived is lost, as on the wire.
            errno = EAGAIN;
            return -1;
        }
        return n;
    }

    ssize_t nWrite(int nFd, const void *pvBuffer, std::size_t uCount) override
    {
        int nUnread = 0;
        if (::ioctl(m_nPeer, FIONREAD, &nUnread) == 0 && nUnread > BACKLOG_LIMIT) {
            ::tcflush(m_nPeer, TCIFLUSH);
        }
        pollfd pfd = {nFd, POLLOUT, 0};
        if (::poll(&pfd, 1, WRITE_WAIT_MS) <= 0 || (pfd.revents & POLLOUT) == 0) {
            // Nobody takes the bytes: they leave the wire unheard.
            return static_cast<ssize_t>(uCount);
        }
        return ::write(nFd, pvBuffer, uCount);
    }

    int nIoctl(int nFd, unsigned long ulRequest, void *pvArgument) override
    {
        return ::ioctl(nFd, ulRequest, pvArgument);
    }

    int nTcGetAttr(int, struct termios *pTermios) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        *pTermios = m_termios;
        return 0;
    }

    int nTcSetAttr(int nFd, int nActions, const struct termios *pTermios) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        termios tio = *pTermios;
        tio.c_cflag |= CREAD;
        if (::tcsetattr(nFd, nActions, &tio) != 0) {
            return -1;
        }
        m_termios = *pTermios;
        m_bReceiverOn.store((pTermios->c_cflag & CREAD) != 0);
        return 0;
    }

    const std::string &sPeer() const { return m_sPeer; }

private:
    const char *const m_pcBoardPath;
    int m_nMaster = -1;                  // the unit's side, duplicated for each open
    int m_nPeer = -1;                    // the terminal side, kept open by the stand-in
    std::string m_sPeer;                 // its path (/dev/pts/N)
    std::mutex m_mutex;                  // guards m_termios
    termios m_termios{};                 // the settings as the unit last set them
    std::atomic<bool> m_bReceiverOn{true}; // CREAD of m_termios
};

HostSerialPort *s_apPorts[3] = {};

} // namespace

HostDevice *HOST_pCreateSerialPort(U32 u32Port, const char *pcBoardPath)
{
    if (u32Port >= 3) {
        return nullptr;
    }
    if (s_apPorts[u32Port] == nullptr) {
        s_apPorts[u32Port] = new HostSerialPort(pcBoardPath);
    }
    return s_apPorts[u32Port];
}

std::string HOST_SERIAL_sPeerPath(U32 u32Port)
{
    if (u32Port >= 3 || s_apPorts[u32Port] == nullptr) {
        return "";
    }
    return s_apPorts[u32Port]->sPeer();
}
