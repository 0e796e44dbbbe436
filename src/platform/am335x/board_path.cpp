// Board side of the path mapping: paths are used as they stand.
#include "platform_path.h"

#include <cstdio>

const char *PLATFORM_pcHostRoot()
{
    return "";
}

BOOLEAN PLATFORM_bMapPath(const char *pcPath, char *pcOut, std::size_t uSize)
{
    if (pcOut == nullptr || uSize == 0) {
        return FALSE;
    }
    pcOut[0] = '\0';
    if (pcPath == nullptr) {
        return FALSE;
    }
    int n = std::snprintf(pcOut, uSize, "%s", pcPath);
    if (n < 0 || static_cast<std::size_t>(n) >= uSize) {
        pcOut[0] = '\0';
        return FALSE;
    }
    return TRUE;
}
