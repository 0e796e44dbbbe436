// Inside the PC stand-in: what one simulated device offers the device layer.
//
// Every simulated device is created once at start-up and lives for the whole
// process (never destroyed, so that no thread blocked in one of its calls can
// see it go away while the process exits). An open of a device yields a real
// descriptor: either the device's own kernel object (the pseudo-terminal of a
// serial port, the pipe of a keypad reader) or a descriptor of the stand-in
// file under the host root that only names the open. The layer routes every
// call on such a descriptor to its device.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>

#include <sys/mman.h>
#include <sys/types.h>
#include <termios.h>

#include "types.h"

class HostDevice {
public:
    virtual ~HostDevice() = default;

    // The board's path, for example "/dev/fb0".
    virtual const char *pcBoardPath() const = 0;
    // Creates what stands for the device under the host root (the file,
    // link or node at pcHostPath). FALSE when that fails.
    virtual bool bCreate(const std::string &sHostPath) = 0;
    // Opens the device; the result is a descriptor or -1 with errno.
    virtual int nOpen(const std::string &sHostPath, int nFlags) = 0;
    virtual ssize_t nRead(int nFd, void *pvBuffer, std::size_t uCount);
    virtual ssize_t nWrite(int nFd, const void *pvBuffer, std::size_t uCount);
    virtual int nIoctl(int nFd, unsigned long ulRequest, void *pvArgument);
    virtual void *pvMmap(int nFd, std::size_t uLength, int nProtection, int nFlags, off_t offset);
    // TRUE when pvAddress is memory this device handed out by pvMmap.
    virtual bool bOwnsMapping(const void *pvAddress) const;
    virtual int nTcGetAttr(int nFd, struct termios *pTermios);
    virtual int nTcSetAttr(int nFd, int nActions, const struct termios *pTermios);
    // Ends one open; the default closes the descriptor.
    virtual int nClose(int nFd);
};

// The devices of the stand-in, in creation order (built by HOST_vStart).
HostDevice *HOST_pCreateFrameBuffer();
HostDevice *HOST_pCreateKeypad();
HostDevice *HOST_pCreateSerialPort(U32 u32Port, const char *pcBoardPath);
HostDevice *HOST_pCreateSonarBoot();
HostDevice *HOST_pCreateSonarData();
HostDevice *HOST_pCreateAnalogInput(U32 u32Input, const char *pcBoardPath);
HostDevice *HOST_pCreatePaddleWheel();
HostDevice *HOST_pCreateBuzzer();
HostDevice *HOST_pCreateI2cBus();

// ---- Files under the host root (host_root.cpp) ----
// Paths are host paths as PLATFORM_bMapPath makes them. Each is reached from
// the root one folder at a time without following any link; an entry of the
// wrong kind (a link, a folder in place of a file, a pipe, a file with a
// second name) is refused with a log line and left as it is, so nothing is
// ever written outside the root. Failures give -1 or FALSE with errno.

// The folder that holds sHostPath (its missing folders made when bMake);
// *psName gets the entry's name in it.
int HOST_nOpenParent(const std::string &sHostPath, bool bMake, std::string *psName);
// open(2) of a plain file under the root (of a folder with O_DIRECTORY):
// O_CREAT makes it, O_TRUNC empties it once it is known to be a plain file;
// its folders are made when asked.
int HOST_nOpenBeneath(const std::string &sHostPath, int nFlags, bool bMakeParents);
// Writes sText as the whole content of the file, making it and its folders.
bool HOST_bWriteFile(const std::string &sHostPath, const std::string &sText);
// Puts a symbolic link to pcTarget at sHostPath (an earlier link is replaced).
bool HOST_bMakeLink(const std::string &sHostPath, const char *pcTarget);
// TRUE when an entry of any kind stands at sHostPath.
bool HOST_bEntryExists(const std::string &sHostPath);
// A stand-in file that only names the device (the device itself is in memory).
bool HOST_bCreateNodeFile(const std::string &sHostPath, const char *pcWhat);
// Opens the stand-in file of a device: fails like the board when it is missing.
int HOST_nOpenNodeFile(const std::string &sHostPath);

// A device whose stand-in under the host root is a file that only names it
// (the device itself is in memory): created as such, and opened through it,
// so that an open fails like the board's when the node is missing.
class HostNodeDevice : public HostDevice {
public:
    HostNodeDevice(const char *pcBoardPath, const char *pcWhat) : m_pcBoardPath(pcBoardPath), m_pcWhat(pcWhat) {}
    const char *pcBoardPath() const override { return m_pcBoardPath; }
    bool bCreate(const std::string &sHostPath) override { return HOST_bCreateNodeFile(sHostPath, m_pcWhat); }
    int nOpen(const std::string &sHostPath, int) override { return HOST_nOpenNodeFile(sHostPath); }

protected:
    // The answer to a call the device does not take: -1 with errno nErrno.
    static ssize_t nRefuse(int nErrno)
    {
        errno = nErrno;
        return -1;
    }

private:
    const char *const m_pcBoardPath; // "/dev/..." on the board
    const char *const m_pcWhat;      // what the node file says it stands for
};

// Milliseconds of the monotonic clock since the stand-in started.
U64 HOST_u64Millis();
// One line on standard error, prefixed "host: ".
void HOST_vLog(const char *pcFormat, ...) __attribute__((format(printf, 1, 2)));

// The control channel (a Unix socket under the host root): started once,
// its socket removed as the process that made it ends.
bool HOST_bStartControl(const std::string &sSocketPath);
void HOST_vStopControl();
