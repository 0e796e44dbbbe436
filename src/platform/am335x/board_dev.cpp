// Board side of the device layer: the system calls themselves.
#include "platform_dev.h"
#include "platform_path.h"
#include "platform_run.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

void PLATFORM_vInit()
{
}

void PLATFORM_vExit()
{
}

int PLATFORM_nOpen(const char *pcPath, int nFlags)
{
    char acPath[PLATFORM_MAX_PATH];
    // A path that cannot be mapped fails the way open itself does, with -1 and errno set, so
    // callers need one error check only.
    if (!PLATFORM_bMapPath(pcPath, acPath, sizeof acPath)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    // The mode matters only when nFlags asks for the file to be created, and the process's umask
    // still applies to it.
    return ::open(acPath, nFlags, 0644);
}

ssize_t PLATFORM_nRead(int nFd, void *pvBuffer, std::size_t uCount)
{
    // May return fewer bytes than asked for, and 0 at the end of a file; callers must use the
    // count.
    return ::read(nFd, pvBuffer, uCount);
}

ssize_t PLATFORM_nWrite(int nFd, const void *pvBuffer, std::size_t uCount)
{
    return ::write(nFd, pvBuffer, uCount);
}

int PLATFORM_nIoctl(int nFd, unsigned long ulRequest, void *pvArgument)
{
    return ::ioctl(nFd, ulRequest, pvArgument);
}

void *PLATFORM_pvMmap(std::size_t uLength, int nProtection, int nFlags, int nFd, off_t offset)
{
    // The kernel picks the address. Failure is MAP_FAILED, not null, so a null check misses it.
    return ::mmap(nullptr, uLength, nProtection, nFlags, nFd, offset);
}

int PLATFORM_nMunmap(void *pvAddress, std::size_t uLength)
{
    return ::munmap(pvAddress, uLength);
}

int PLATFORM_nClose(int nFd)
{
    return ::close(nFd);
}

int PLATFORM_nPoll(struct pollfd *pFds, nfds_t uCount, int nTimeoutMs)
{
    return ::poll(pFds, uCount, nTimeoutMs);
}

int PLATFORM_nTcGetAttr(int nFd, struct termios *pTermios)
{
    return ::tcgetattr(nFd, pTermios);
}

int PLATFORM_nTcSetAttr(int nFd, int nActions, const struct termios *pTermios)
{
    return ::tcsetattr(nFd, nActions, pTermios);
}

int PLATFORM_nRunClockCommand(const char *const apcArgv[])
{
    return PLATFORM_nRunProgramQuietly(apcArgv);
}

int PLATFORM_nSetTimeOfDay(const struct timeval *pTime)
{
    // Setting the clock needs the matching privilege; without it this returns -1 with errno EPERM.
    return ::settimeofday(pTime, nullptr);
}
