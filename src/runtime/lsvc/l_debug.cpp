// Debugging aids on the log writer: the quit timer, the logging watchdog, the
// dump of the kernel's tables and the interrupt and terminate signals.
//
// Signals: the handler of SIGINT and SIGTERM only writes the signal number
// into a pipe (async-signal-safe); the "signal" thread reads it, dumps the
// tables (SIGINT only) and ends the process with status 2.
#include "l_debug.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "l_mbox.h"
#include "l_mem.h"
#include "l_queue.h"
#include "u_shutdown.h"

namespace {

// The task dumping the tables while a dump is under way, else 0.
std::atomic<TASK> s_debugTaskNo{0};
// The thread that dumps; only it logs freely during the dump.
std::atomic<pthread_t> s_dumpThread{0};
// Set by the first thread that ends the process through a debugging aid.
std::atomic<bool> s_bEnding{false};
// Set once the quit-timer and watchdog threads exist.
std::atomic<bool> s_bQuitThreadStarted{false};
// Set when the quit-timer thread runs: it alone ends the process then.
std::atomic<bool> s_bQuitThreadRuns{false};
std::atomic<bool> s_bWatchdogStarted{false};
// The watchdog thread, 0 until started.
std::atomic<pthread_t> s_debugThreadId{0};

std::once_flag s_signalsOnce;
int s_aSignalPipe[2] = {-1, -1};

void s_vSignalHandler(int signo)
{
    int savedErrno = errno;
    unsigned char u8Signo = static_cast<unsigned char>(signo);
    if (write(s_aSignalPipe[1], &u8Signo, 1) != 1) {
        _exit(2);
    }
    errno = savedErrno;
}

// Marks the calling thread as the only one that still logs: the others are
// held before their next line, so the dump and the exit line come last.
void s_vHoldOthers()
{
    s_dumpThread.store(pthread_self());
    s_debugTaskNo.store(L_TASK_GetID(0));
}

// Marks the calling thread as the dumper and moves the log to standard error
// for good.
void s_vBeginDump()
{
    lm_use_stderr();
    s_vHoldOthers();
}

void *s_pvSignalThread(void *)
{
    for (;;) {
        unsigned char u8Signo = 0;
        ssize_t n = read(s_aSignalPipe[0], &u8Signo, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n != 1) {
            return nullptr;
        }
        if (s_bEnding.exchange(true)) {
            continue; // another aid is already ending the process
        }
        if (u8Signo == SIGINT) {
            s_vBeginDump();
            L_DEBUG_vDumpAll();
        } else {
            s_vHoldOthers(); // the terminate signal dumps nothing; its exit line is the last
        }
        lm_exit(__FILE__, __LINE__, 2);
    }
}

void s_vInstallSignals()
{
    if (pipe(s_aSignalPipe) != 0) {
        return; // the default action of the signals then ends the process
    }
    pthread_t thread;
    if (pthread_create(&thread, nullptr, s_pvSignalThread, nullptr) != 0) {
        return;
    }
    pthread_setname_np(thread, "signal");
    pthread_detach(thread);
    struct sigaction sa = {};
    sa.sa_handler = s_vSignalHandler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// bSettle: the tasks are asked to finish first, as the power key does, so
// that the settings reach storage and the next run starts on them (a unit on
// the PC keeps its flash between runs). Only the quit-timer thread settles:
// a task that quit from its own log line could wait for itself.
void s_vQuit(bool bSettle)
{
    if (s_bEnding.exchange(true)) {
        return;
    }
    if (bSettle) {
        log_me("quit timer: the tasks finish first");
        static const FOURCHARID s_afcidKeep[] = {FCID("TDSP"), FCID("TKBD"), FCID("TSND"), 0};
        (void)U_SHUTDOWN_vShutdown(s_afcidKeep);
    }
    s_vBeginDump();
    L_DEBUG_vDumpAll();
    log_me("quit seconds expired");
    lm_exit(__FILE__, __LINE__, 4);
}

// The quit timer is checked after every line. A unit on which nothing logs
// would never reach it, so this thread also checks it when the time comes.
void *s_pvQuitThread(void *)
{
    for (;;) {
        S64 s64Left = quit_seconds - lm_gettime(nullptr);
        if (s64Left <= 0) {
            break;
        }
        struct timespec ts = {static_cast<time_t>(s64Left / 1000), static_cast<long>(s64Left % 1000) * 1000000L};
        nanosleep(&ts, nullptr);
    }
    if (lm_output() != stderr) {
        s_vQuit(true);
    }
    return nullptr;
}

// The logging watchdog: ends the process with status 3 when nothing has been
// logged for debug_seconds.
void *s_pvWatchdog(void *)
{
    struct sched_param param = {};
    param.sched_priority = 98;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param); // refused on most PCs: carry on
    pthread_detach(pthread_self());
    S32 s32Prev = lm_last_time();
    int count = 0;
    for (;;) {
        struct timespec ts = {debug_seconds, 0};
        while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
            fprintf(stderr, "%d: after sleep %d remaining (last=%d prev=%d)\n", ++count,
                    static_cast<int>(ts.tv_sec), lm_last_time(), s32Prev);
        }
        fprintf(stderr, "%d: after sleep %d remaining (last=%d prev=%d)\n", ++count, 0, lm_last_time(), s32Prev);
        S32 s32Last = lm_last_time();
        if (s32Last == s32Prev) {
            if (s_bEnding.exchange(true)) {
                return nullptr;
            }
            s_vBeginDump();
            L_DEBUG_vDumpAll();
            lm_exit(__FILE__, __LINE__, 3);
        }
        s32Prev = s32Last;
    }
}

} // namespace

void L_DEBUG_vBeforeLine()
{
    if (s_debugTaskNo.load() != 0 && !pthread_equal(s_dumpThread.load(), pthread_self())) {
        sleep(60);
    }
    std::call_once(s_signalsOnce, s_vInstallSignals);
}

void L_DEBUG_vAfterLine()
{
    if (quit_seconds != 0) {
        if (lm_output() != stderr && lm_last_time() >= quit_seconds && !s_bQuitThreadRuns.load()) {
            s_vQuit(false);
        }
        if (!s_bQuitThreadStarted.exchange(true)) {
            pthread_t thread;
            if (pthread_create(&thread, nullptr, s_pvQuitThread, nullptr) == 0) {
                s_bQuitThreadRuns.store(true);
                pthread_setname_np(thread, "quit");
                pthread_detach(thread);
            }
        }
    }
    if (debug_seconds != 0 && !s_bWatchdogStarted.exchange(true)) {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, s_pvWatchdog, nullptr) == 0) {
            s_debugThreadId.store(thread);
            pthread_setname_np(thread, "lm_debug");
        }
    }
}

void L_DEBUG_vDumpAll()
{
    // Called directly, not through weak references: every program that logs
    // then dumps every table, whatever else it links.
    L_TASK_Debug();
    L_TIMER_Debug();
    L_SEMA_Debug();
    L_QUEUE_Debug();
    L_MUTEX_Debug();
    L_MBOX_Debug();
    L_MEM_Debug();
}
