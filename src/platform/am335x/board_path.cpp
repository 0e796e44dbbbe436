// Board side of the path mapping: paths are used as they stand.
#include "platform_path.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>

const char *PLATFORM_pcHostRoot()
{
    return "";
}

BOOLEAN PLATFORM_bMapPath(const char *pcPath, char *pcOut, std::size_t uSize)
{
    if (pcOut == nullptr || uSize == 0) {
        return FALSE;
    }
    // Emptied before the null check, so that failure too leaves a terminated string.
    pcOut[0] = '\0';
    if (pcPath == nullptr) {
        return FALSE;
    }
    int n = std::snprintf(pcOut, uSize, "%s", pcPath);
    // n leaves out the terminator, so n equal to uSize is already cut: with uSize 8, seven
    // characters fit.
    if (n < 0 || static_cast<std::size_t>(n) >= uSize) {
        pcOut[0] = '\0';
        return FALSE;
    }
    return TRUE;
}

int PLATFORM_nOpenFile(const char *pcPath, int nFlags)
{
    char acPath[PLATFORM_MAX_PATH];
    if (PLATFORM_bMapPath(pcPath, acPath, sizeof acPath) == FALSE) {
        // The mapping's FALSE does not say why, so a null path is told apart here.
        errno = pcPath == nullptr ? EFAULT : ENAMETOOLONG;
        return -1;
    }
    return ::open(acPath, nFlags | O_CLOEXEC, 0644);
}
