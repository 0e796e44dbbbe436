// PC side of the path mapping: absolute paths go under $CORVEL_HOST_ROOT.
#include "platform_path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// Read once: the root must not move under a running unit.
std::once_flag s_rootOnce;
std::string s_root;

void s_vReadRoot()
{
    const char *pcEnv = std::getenv("CORVEL_HOST_ROOT");
    s_root = (pcEnv != nullptr) ? pcEnv : "";
    while (s_root.size() > 1 && s_root.back() == '/') {
        s_root.pop_back();
    }
    if (s_root == "/") {
        s_root.clear();
    }
}

} // namespace

const char *PLATFORM_pcHostRoot()
{
    std::call_once(s_rootOnce, s_vReadRoot);
    return s_root.c_str();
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
    const char *pcRoot = (pcPath[0] == '/') ? PLATFORM_pcHostRoot() : "";
    int n = std::snprintf(pcOut, uSize, "%s%s", pcRoot, pcPath);
    if (n < 0 || static_cast<std::size_t>(n) >= uSize) {
        pcOut[0] = '\0';
        return FALSE;
    }
    return TRUE;
}
