// Fatal errors: two lines appended to "FATAL.LOG" in the data directory (the
// calendar time, then the error) and the error line in the log.
#include "error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "platform_path.h"
#include "log_me.h"
#include "l_utils.h"
#include "u_reset.h"
#include "u_assert.h"

namespace {

// The path and each line are built in buffers of this size (longer text is cut).
constexpr size_t ERROR_LINE = 128;

bool s_bWriteAll(int fd, const char *pcText)
{
    size_t left = std::strlen(pcText);
    while (left > 0) {
        ssize_t n = write(fd, pcText, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        pcText += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

void ERROR_error(const char *pFilename, U32 u32LineNumber, const char *pDescription)
{
    time_t now = time(nullptr);
    char acTime[32] = "";
    ctime_r(&now, acTime); // "Sun Dec 13 12:20:34 2026\n"

    char acPath[ERROR_LINE];
    snprintf(acPath, sizeof acPath, "%s/FATAL.LOG", L_UTILS_cpGetPathnamePtr());
    char acHostPath[PLATFORM_MAX_PATH];
    int fd = -1;
    if (PLATFORM_bMapPath(acPath, acHostPath, sizeof acHostPath)) {
        fd = open(acHostPath, O_RDWR | O_APPEND);
        if (fd < 0) {
            // Created only when missing; append mode still, so that a file
            // that appeared meanwhile is never written over.
            fd = open(acHostPath, O_RDWR | O_APPEND | O_CREAT, 0644);
        }
    }

    char acLine[ERROR_LINE];
    snprintf(acLine, sizeof acLine, "error: %s in %s at %u%c", pDescription != nullptr ? pDescription : "",
             pFilename != nullptr ? pFilename : "", u32LineNumber, '\n');
    // A cut line keeps its newline: without it the next error would be
    // appended to this line and the file would no longer be two lines per error.
    size_t length = std::strlen(acLine);
    if (length > 0 && acLine[length - 1] != '\n') {
        acLine[length - 1] = '\n';
    }
    if (fd >= 0) {
        s_bWriteAll(fd, acTime);
        s_bWriteAll(fd, acLine);
        close(fd);
    } else {
        int err = errno;
        log_me(" Error opening %s, Result = %d, error %d, %s", acPath, fd, err, strerror(err));
    }
    log_me("%s", acLine);
}

void ERROR_vFatal(const char *pFilename, U32 u32LineNumber, const char *pDescription)
{
    ERROR_error(pFilename, u32LineNumber, pDescription);
    U_RESET_vReset(0, 0);
}

void __rt_raise() { ERROR_vFatal(__FILE__, 514, "rt_raise"); }

void ERROR_vAssertFailed(const char *pFilename, U32 u32LineNumber, const char *pCondition)
{
    char acDescription[ERROR_LINE];
    snprintf(acDescription, sizeof acDescription, "assert %s", pCondition != nullptr ? pCondition : "");
    ERROR_vFatal(pFilename, u32LineNumber, acDescription);
}
