// Reading the key files of the peer links.
#include "u_peer_keys.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "l_utils.h"
#include "log_me.h"
#include "platform_path.h"

namespace {

// Loads a key file in one go and hands it out only if every check passes. The reader opens the
// file, examines the open descriptor and then has this loop collect exactly uSize bytes, going on
// after short reads and interrupted calls; an end of file before that counts as failure.
bool s_bReadAll(int nFd, U8 *pu8Out, std::size_t uSize)
{
    std::size_t uDone = 0;
    while (uDone < uSize) {
        const ssize_t n = read(nFd, pu8Out + uDone, uSize - uDone);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        uDone += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

BOOLEAN U_PEER_KEYS_bRead(const char *pcName, U8 *pu8Out, std::size_t uSize)
{
    // Cleared first, so that the early returns below leave no old contents behind.
    std::memset(pu8Out, 0, uSize);
    char acBoardPath[PLATFORM_MAX_PATH];
    char acPath[PLATFORM_MAX_PATH];
    std::snprintf(acBoardPath, sizeof acBoardPath, "%s/%s", L_UTILS_cpGetPathnamePtr(), pcName);
    if (!PLATFORM_bMapPath(acBoardPath, acPath, sizeof acPath)) {
        return FALSE;
    }
    // A symbolic link as the last path component is not followed, and the checks use the
    // descriptor, so the file examined is the file read.
    const int nFd = open(acPath, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (nFd < 0) {
        log_me("key file %s: not installed", pcName);
        return FALSE;
    }
    struct stat st = {};
    bool bOk = fstat(nFd, &st) == 0 && S_ISREG(st.st_mode);
    // Any group or other bit refuses the file: 0640 fails, 0600 and 0400 pass.
    if (bOk && (st.st_mode & 077) != 0) {
        log_me("key file %s refused: readable or writable by others (mode %03o)", pcName,
               static_cast<unsigned>(st.st_mode & 0777));
        bOk = false;
    } else if (bOk && st.st_size != static_cast<off_t>(uSize)) {
        log_me("key file %s refused: %lld bytes, not %zu", pcName, static_cast<long long>(st.st_size), uSize);
        bOk = false;
    }
    bOk = bOk && s_bReadAll(nFd, pu8Out, uSize);
    close(nFd);
    // A read that broke off may have left part of the key.
    if (!bOk) {
        std::memset(pu8Out, 0, uSize);
    }
    return bOk ? TRUE : FALSE;
}
