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
//   a hang-up), counts the outside opens of the terminal (inotify), sends
//   nothing while there are none, and drops a backlog that an open but idle
//   listener leaves unread. A listener is idle when it has taken none of the
//   bytes for a while; one that reads, however slowly, gets every byte, as a
//   PC's serial driver buffers a wire. A program that opens the port later
//   starts on a clean line, as it would on a wire.
#include "host_device.h"
#include "host_devices.h"

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Unread bytes at the terminal side beyond which an idle listener's backlog
// is dropped.
constexpr int BACKLOG_LIMIT = 2048;
// How long a listener may take none of the bytes before it counts as idle.
constexpr std::chrono::milliseconds LISTENER_IDLE{2000};
// One wait for room in the terminal.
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
        // Opens and closes of the terminal by outside programs (the stand-in's
        // own open came before the watch).
        m_nWatch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_nWatch >= 0 && ::inotify_add_watch(m_nWatch, acPeer, IN_OPEN | IN_CLOSE) < 0) {
            ::close(m_nWatch);
            m_nWatch = -1;
        }
        return HOST_bMakeLink(sHostPath, acPeer);
    }

    int nOpen(const std::string &sHostPath, int) override
    {
        if (!HOST_bEntryExists(sHostPath)) {
            errno = ENOENT;
            return -1; // the link was removed: the port is missing
        }
        if (m_nMaster < 0) {
            errno = ENODEV;
            return -1;
        }
        // What arrived while the port was closed never reached a UART.
        ::tcflush(m_nMaster, TCIFLUSH);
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
        if (!bListened()) {
            return static_cast<ssize_t>(uCount); // into the void
        }
        std::lock_guard<std::mutex> lock(m_writeMutex);
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            int nUnread = 0;
            if (::ioctl(m_nPeer, FIONREAD, &nUnread) == 0) {
                if (nUnread < m_nUnreadAfterWrite) {
                    m_tListenerTook = now; // the listener read since the last write
                    m_bDropSaid = false;
                }
                m_nUnreadAfterWrite = nUnread;
                if (nUnread > BACKLOG_LIMIT && now - m_tListenerTook > LISTENER_IDLE) {
                    if (!m_bDropSaid) { // once while the listener takes nothing
                        HOST_vLog("%s: %d bytes its listener left unread dropped", m_pcBoardPath, nUnread);
                        m_bDropSaid = true;
                    }
                    ::tcflush(m_nPeer, TCIFLUSH);
                    m_nUnreadAfterWrite = 0;
                }
            }
            pollfd pfd = {nFd, POLLOUT, 0};
            if (::poll(&pfd, 1, WRITE_WAIT_MS) > 0 && (pfd.revents & POLLOUT) != 0) {
                const ssize_t n = ::write(nFd, pvBuffer, uCount);
                if (n > 0) {
                    m_nUnreadAfterWrite += static_cast<int>(n);
                }
                return n;
            }
            if (now - m_tListenerTook > LISTENER_IDLE) {
                // Nobody takes the bytes: they leave the wire unheard.
                return static_cast<ssize_t>(uCount);
            }
        }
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
    // TRUE while an outside program has the terminal open (always TRUE when
    // the opens cannot be watched). A new listener finds no old bytes.
    bool bListened()
    {
        if (m_nWatch < 0) {
            return true;
        }
        std::lock_guard<std::mutex> lock(m_watchMutex);
        alignas(inotify_event) char acEvents[4096];
        const int nBefore = m_nListeners;
        ssize_t n;
        while ((n = ::read(m_nWatch, acEvents, sizeof acEvents)) > 0) {
            for (ssize_t i = 0; i < n;) {
                const inotify_event *pEvent = reinterpret_cast<const inotify_event *>(acEvents + i);
                if ((pEvent->mask & IN_OPEN) != 0) {
                    ++m_nListeners;
                }
                if ((pEvent->mask & IN_CLOSE) != 0 && m_nListeners > 0) {
                    --m_nListeners;
                }
                i += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
            }
        }
        if (nBefore == 0 && m_nListeners > 0) {
            ::tcflush(m_nPeer, TCIFLUSH);
        }
        return m_nListeners > 0;
    }

    const char *const m_pcBoardPath;
    int m_nMaster = -1;                  // the unit's side, duplicated for each open
    int m_nPeer = -1;                    // the terminal side, kept open by the stand-in
    std::string m_sPeer;                 // its path (/dev/pts/N)
    std::mutex m_mutex;                  // guards m_termios
    termios m_termios{};                 // the settings as the unit last set them
    std::atomic<bool> m_bReceiverOn{true}; // CREAD of m_termios
    int m_nWatch = -1;                   // inotify of the terminal's opens and closes
    std::mutex m_writeMutex;             // guards the two below
    int m_nUnreadAfterWrite = 0;         // bytes the listener had to read after the last write
    std::chrono::steady_clock::time_point m_tListenerTook{}; // when it last took some
    bool m_bDropSaid = false;            // a drop logged since the listener last took some
    std::mutex m_watchMutex;             // guards m_nListeners
    int m_nListeners = 0;                // outside opens of the terminal now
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
