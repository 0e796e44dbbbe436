// PC side of the device layer: routes each call to a simulated device or to
// the system.
//
// Lock order: s_tableMutex is taken alone, never while a device call runs
// (a device call may block for a long time: a sonar read, a keypad read).
#include "host_device.h"
#include "host_devices.h"
#include "host_window.h"
#include "platform_dev.h"
#include "platform_path.h"

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

struct OPEN_ENTRY {
    HostDevice *pDevice; // the device that answers for the descriptor
    int nFlags;          // the open's access mode and flags
};

std::once_flag s_initOnce;
// Written once inside s_initOnce. The devices live as long as the process;
// the list is never destroyed, so that they stay reachable at exit (a list
// destroyed there would leave the leak checker devices no one points to).
std::vector<HostDevice *> &s_devices = *new std::vector<HostDevice *>();
bool s_bHaveRoot = false;                    // the devices exist under a host root
std::mutex s_tableMutex;                     // lock level LOCK_HOST_TABLE; guards s_open
std::map<int, OPEN_ENTRY> s_open;            // descriptor -> device (under s_tableMutex)
const auto s_start = std::chrono::steady_clock::now();

// The sysfs attribute files and the board identity: plain files on the PC.
struct SYS_FILE {
    const char *pcPath;
    const char *pcContent;
};
constexpr SYS_FILE s_sysFiles[] = {
    {BOARD_SYS_BRIGHTNESS, "250\n"},
    {BOARD_SYS_BACKLIGHT_RUN, "1\n"},
    {BOARD_SYS_SYSTEM_ID, "1\n"},
};

void s_vStart()
{
    const char *pcRoot = PLATFORM_pcHostRoot();
    if (pcRoot[0] == '\0') {
        // Without a root the devices would land in the machine's own /dev.
        HOST_vLog("CORVEL_HOST_ROOT is not set: no simulated devices (the unit runs without them)");
        return;
    }
    if (std::getenv("CORVEL_HOST_NO_VSYNC") != nullptr && std::strcmp(std::getenv("CORVEL_HOST_NO_VSYNC"), "1") == 0) {
        HOST_FB_vSetVsyncWait(FALSE);
    }
    s_devices = {
        HOST_pCreateFrameBuffer(),
        HOST_pCreateKeypad(),
        HOST_pCreateSonarBoot(),
        HOST_pCreateSonarData(),
        HOST_pCreatePaddleWheel(),
        HOST_pCreateBuzzer(),
        HOST_pCreateI2cBus(),
    };
    for (U32 u32Port = 0; u32Port < BOARD_SERIAL_PORTS; ++u32Port) {
        s_devices.push_back(HOST_pCreateSerialPort(u32Port, BOARD_SERIAL_DEVICE[u32Port]));
    }
    for (U32 u32Input = 0; u32Input < BOARD_ANALOG_INPUTS; ++u32Input) {
        s_devices.push_back(HOST_pCreateAnalogInput(u32Input, BOARD_ANALOG_DEVICE[u32Input]));
    }
    char acPath[PLATFORM_MAX_PATH];
    for (HostDevice *pDevice : s_devices) {
        if (!PLATFORM_bMapPath(pDevice->pcBoardPath(), acPath, sizeof acPath) || !pDevice->bCreate(acPath)) {
            HOST_vLog("cannot create %s under %s", pDevice->pcBoardPath(), pcRoot);
        }
    }
    for (const SYS_FILE &file : s_sysFiles) {
        if (!PLATFORM_bMapPath(file.pcPath, acPath, sizeof acPath) || !HOST_bWriteFile(acPath, file.pcContent)) {
            HOST_vLog("cannot create %s under %s", file.pcPath, pcRoot);
        }
    }
    s_bHaveRoot = true;
    if (!PLATFORM_bMapPath(HOST_CONTROL_SOCKET, acPath, sizeof acPath) || !HOST_bStartControl(acPath)) {
        HOST_vLog("no control channel");
    }
    HOST_WINDOW_bStartIfAsked();
}

HostDevice *s_pFindDevice(const char *pcBoardPath)
{
    for (HostDevice *pDevice : s_devices) {
        if (std::strcmp(pDevice->pcBoardPath(), pcBoardPath) == 0) {
            return pDevice;
        }
    }
    return nullptr;
}

// The device behind a descriptor and the open's flags, or null for a plain descriptor.
HostDevice *s_pLookup(int nFd, int *pnFlags = nullptr)
{
    std::lock_guard<std::mutex> lock(s_tableMutex);
    auto it = s_open.find(nFd);
    if (it == s_open.end()) {
        return nullptr;
    }
    if (pnFlags != nullptr) {
        *pnFlags = it->second.nFlags;
    }
    return it->second.pDevice;
}

bool s_bReadable(int nFlags)
{
    return (nFlags & O_ACCMODE) != O_WRONLY;
}

bool s_bWritable(int nFlags)
{
    return (nFlags & O_ACCMODE) != O_RDONLY;
}

} // namespace

// ---- helpers shared by the devices ----

U64 HOST_u64Millis()
{
    return static_cast<U64>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - s_start).count());
}

void HOST_vLog(const char *pcFormat, ...)
{
    char acText[512];
    va_list args;
    va_start(args, pcFormat);
    std::vsnprintf(acText, sizeof acText, pcFormat, args);
    va_end(args);
    std::fprintf(stderr, "host: %s\n", acText);
}

// ---- default behaviour of a device ----

ssize_t HostDevice::nRead(int nFd, void *pvBuffer, std::size_t uCount)
{
    return ::read(nFd, pvBuffer, uCount);
}

ssize_t HostDevice::nWrite(int nFd, const void *pvBuffer, std::size_t uCount)
{
    return ::write(nFd, pvBuffer, uCount);
}

int HostDevice::nIoctl(int, unsigned long, void *)
{
    errno = ENOTTY;
    return -1;
}

void *HostDevice::pvMmap(int, std::size_t, int, int, off_t)
{
    errno = ENODEV;
    return MAP_FAILED;
}

bool HostDevice::bOwnsMapping(const void *) const
{
    return false;
}

int HostDevice::nTcGetAttr(int, struct termios *)
{
    errno = ENOTTY;
    return -1;
}

int HostDevice::nTcSetAttr(int, int, const struct termios *)
{
    errno = ENOTTY;
    return -1;
}

int HostDevice::nClose(int nFd)
{
    return ::close(nFd);
}

// ---- the device layer ----

void PLATFORM_vInit()
{
    std::call_once(s_initOnce, s_vStart);
}

void PLATFORM_vExit()
{
    HOST_vStopControl();
}

int PLATFORM_nOpen(const char *pcPath, int nFlags)
{
    PLATFORM_vInit();
    char acPath[PLATFORM_MAX_PATH];
    if (!PLATFORM_bMapPath(pcPath, acPath, sizeof acPath)) {
        errno = (pcPath == nullptr) ? EFAULT : ENAMETOOLONG;
        return -1;
    }
    HostDevice *pDevice = s_pFindDevice(pcPath);
    if (pDevice == nullptr) {
        if (!s_bHaveRoot && (std::strncmp(pcPath, "/dev/", 5) == 0 || std::strncmp(pcPath, "/sys/", 5) == 0)) {
            // Never the machine's own devices.
            errno = ENODEV;
            return -1;
        }
        if (s_bHaveRoot && pcPath[0] == '/') {
            // A stand-in file (a sysfs attribute): never through a link.
            return HOST_nOpenBeneath(acPath, nFlags, false);
        }
        return ::open(acPath, nFlags | O_CLOEXEC, 0644);
    }
    int nFd = pDevice->nOpen(acPath, nFlags);
    if (nFd >= 0) {
        std::lock_guard<std::mutex> lock(s_tableMutex);
        s_open[nFd] = OPEN_ENTRY{pDevice, nFlags};
    }
    return nFd;
}

ssize_t PLATFORM_nRead(int nFd, void *pvBuffer, std::size_t uCount)
{
    int nFlags = 0;
    HostDevice *pDevice = s_pLookup(nFd, &nFlags);
    if (pDevice == nullptr) {
        return ::read(nFd, pvBuffer, uCount);
    }
    if (!s_bReadable(nFlags)) {
        errno = EBADF;
        return -1;
    }
    return pDevice->nRead(nFd, pvBuffer, uCount);
}

ssize_t PLATFORM_nWrite(int nFd, const void *pvBuffer, std::size_t uCount)
{
    int nFlags = 0;
    HostDevice *pDevice = s_pLookup(nFd, &nFlags);
    if (pDevice == nullptr) {
        return ::write(nFd, pvBuffer, uCount);
    }
    if (!s_bWritable(nFlags)) {
        errno = EBADF;
        return -1;
    }
    return pDevice->nWrite(nFd, pvBuffer, uCount);
}

int PLATFORM_nIoctl(int nFd, unsigned long ulRequest, void *pvArgument)
{
    HostDevice *pDevice = s_pLookup(nFd);
    if (pDevice == nullptr) {
        return ::ioctl(nFd, ulRequest, pvArgument);
    }
    return pDevice->nIoctl(nFd, ulRequest, pvArgument);
}

void *PLATFORM_pvMmap(std::size_t uLength, int nProtection, int nFlags, int nFd, off_t offset)
{
    HostDevice *pDevice = s_pLookup(nFd);
    if (pDevice == nullptr) {
        return ::mmap(nullptr, uLength, nProtection, nFlags, nFd, offset);
    }
    return pDevice->pvMmap(nFd, uLength, nProtection, nFlags, offset);
}

int PLATFORM_nMunmap(void *pvAddress, std::size_t uLength)
{
    for (HostDevice *pDevice : s_devices) {
        if (pDevice->bOwnsMapping(pvAddress)) {
            // The device memory stays: the panel keeps showing it.
            return 0;
        }
    }
    return ::munmap(pvAddress, uLength);
}

int PLATFORM_nClose(int nFd)
{
    HostDevice *pDevice = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_tableMutex);
        auto it = s_open.find(nFd);
        if (it != s_open.end()) {
            pDevice = it->second.pDevice;
            s_open.erase(it);
        }
    }
    if (pDevice == nullptr) {
        return ::close(nFd);
    }
    return pDevice->nClose(nFd);
}

int PLATFORM_nPoll(struct pollfd *pFds, nfds_t uCount, int nTimeoutMs)
{
    // Every descriptor of a device that can be waited for is a kernel object
    // (pseudo-terminal, pipe), so the system's poll serves all of them.
    return ::poll(pFds, uCount, nTimeoutMs);
}

int PLATFORM_nTcGetAttr(int nFd, struct termios *pTermios)
{
    HostDevice *pDevice = s_pLookup(nFd);
    if (pDevice == nullptr) {
        return ::tcgetattr(nFd, pTermios);
    }
    return pDevice->nTcGetAttr(nFd, pTermios);
}

int PLATFORM_nTcSetAttr(int nFd, int nActions, const struct termios *pTermios)
{
    HostDevice *pDevice = s_pLookup(nFd);
    if (pDevice == nullptr) {
        return ::tcsetattr(nFd, nActions, pTermios);
    }
    return pDevice->nTcSetAttr(nFd, nActions, pTermios);
}

int PLATFORM_nRunClockCommand(const char *const apcArgv[])
{
    std::string sLine;
    for (std::size_t i = 0; apcArgv != nullptr && apcArgv[i] != nullptr; i++) {
        sLine += i == 0 ? "" : " ";
        sLine += apcArgv[i];
    }
    HOST_vLog("system clock not set on the PC: %s", sLine.empty() ? "(none)" : sLine.c_str());
    return 0;
}

int PLATFORM_nSetTimeOfDay(const struct timeval *pTime)
{
    if (pTime == nullptr) {
        errno = EFAULT;
        return -1;
    }
    HOST_vLog("system clock not set on the PC: settimeofday %lld", static_cast<long long>(pTime->tv_sec));
    return 0;
}
