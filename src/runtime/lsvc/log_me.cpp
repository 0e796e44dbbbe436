// The log writer. Lines go to standard output (standard error once a table
// dump has started); each line is one formatted print and one flush, so lines
// of different threads do not mix within a line.
#include "log_me.h"

#include <atomic>
#include <cstdarg>
#include <ctime>
#include <unistd.h>

#include "l_debug.h"
#include "l_task.h"
#include "l_utils.h"
#include "platform_dev.h"

namespace {

// Where lines go: null before the first line, then stdout; stderr for good
// once a dump has started (set by the debugging aids).
std::atomic<FILE *> s_pOutput{nullptr};

// Log-clock time of the last line, in milliseconds; read by the watchdog
// and the quit timer on other threads.
std::atomic<S32> s_s32LastTime{0};

// The log clock counts from the start of this process. On the board it counts
// from boot; on a PC that has been up for days the quit timer would fire at the
// first line and the 32-bit count would wrap after 24.8 days of uptime.
U64 s_u64LogOriginNs()
{
    static const U64 s_u64Origin = [] {
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return static_cast<U64>(ts.tv_sec) * 1000000000ULL + static_cast<U64>(ts.tv_nsec);
    }();
    return s_u64Origin;
}

// The origin is taken while the process is still single-threaded.
[[maybe_unused]] const U64 s_u64ForceOrigin = s_u64LogOriginNs();

FILE *s_pOutputStream()
{
    FILE *pOut = s_pOutput.load(std::memory_order_acquire);
    if (pOut == nullptr) {
        FILE *pExpected = nullptr;
        s_pOutput.compare_exchange_strong(pExpected, stdout, std::memory_order_acq_rel);
        pOut = s_pOutput.load(std::memory_order_acquire);
    }
    return pOut;
}

} // namespace

S32 lm_gettime(struct timeval *tvptr)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    if (tvptr != nullptr) {
        tvptr->tv_sec = ts.tv_sec;
        tvptr->tv_usec = ts.tv_nsec / 1000;
    }
    U64 u64Now = static_cast<U64>(ts.tv_sec) * 1000000000ULL + static_cast<U64>(ts.tv_nsec);
    return static_cast<S32>((u64Now - s_u64LogOriginNs()) / 1000000ULL);
}

namespace {

void s_vWriteLine(bool bEvenWithNoLog, const char *msg, va_list ap)
{
    L_DEBUG_vBeforeLine();
    FILE *pOut = s_pOutputStream();
    if (opt_nolog == 0 || bEvenWithNoLog) {
        char acText[256];
        vsnprintf(acText, sizeof acText, msg, ap);
        S32 s32Now = lm_gettime(nullptr);
        S32 s32Diff = s32Now - s_s32LastTime.exchange(s32Now);
        // Lines of different threads may reach this point out of order; a
        // negative difference would print as garbage ("0.-05").
        if (s32Diff < 0) {
            s32Diff = 0;
        }
        TASK task = L_TASK_GetID(0);
        fprintf(pOut, "%5d.%03d %5d.%03d %2d %s %s\r\n", s32Diff / 1000, s32Diff % 1000, s32Now / 1000,
                s32Now % 1000, task, get_task_name(task), acText);
        fflush(pOut);
        if (opt_fsync != 0) {
            fsync(STDOUT_FILENO);
        }
    } else {
        s_s32LastTime.store(lm_gettime(nullptr));
    }
    L_DEBUG_vAfterLine();
}

} // namespace

void log_me(const char *msg, ...)
{
    va_list ap;
    va_start(ap, msg);
    s_vWriteLine(false, msg, ap);
    va_end(ap);
}

void lm_log_always(const char *msg, ...)
{
    va_list ap;
    va_start(ap, msg);
    s_vWriteLine(true, msg, ap);
    va_end(ap);
}

void lm_exit(const char *fname, int lineno, int status)
{
    log_me("exit from file %s line #%d status %d", fname, lineno, status);
    fflush(stdout);
    fflush(stderr);
    PLATFORM_vExit();
    // _exit, not exit: task threads still run, and exit() would run static
    // destructors under them.
    _exit(status);
}

const char *get_task_name(S32 value)
{
    if (value < 0 || value > ntasks + 1) {
        return "INVALID";
    }
    return g_LSVC_pcTaskNames[value];
}

S32 lm_last_time()
{
    return s_s32LastTime.load();
}

FILE *lm_output()
{
    return s_pOutputStream();
}

void lm_use_stderr()
{
    fflush(stdout);
    s_pOutput.store(stderr, std::memory_order_release);
}
