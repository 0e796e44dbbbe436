// Tasks on POSIX threads.
//
// Identity: a task thread knows its own number from a thread-local set by the
// start routine; the search by thread handle is for other threads. The task
// table is written by TASK_Init, L_TASK_Start and L_TASK_Terminate and read
// without a lock, so the fields that change while tasks run are atomics.
#include "l_task.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <sched.h>
#include <sys/time.h>

#include "l_task_wake.h"

// The calling thread's task number; 0 for threads that are no task.
constinit thread_local TASK L_TASK_tlsTaskNo = 0;

namespace {

// Host threads need far more stack than the table's numbers (written for the
// board) once glibc, printf and the sanitizers run on a 64-bit PC. The table's
// number is kept for the dump; the thread gets at least this much.
constexpr size_t HOST_MIN_STACK = 256 * 1024;
// What the board adds to each task's own figure.
constexpr size_t STACK_EXTRA = 16384;

typedef struct tag_TASK_INFO {
    TASK_PARAM TaskParam;               // copy of the row; TParamPriority holds the mapped host priority
    std::atomic<pthread_t> ThreadID;    // the task's thread; 0 while not running
    TASK_WAKE Wake;                     // TaskMutex and TaskCond (monotonic) of the waits
    std::atomic<bool> bRunning;         // between the thread's start and the end of its entry
    std::atomic<bool> bTerminate;       // another task asked this one to end
    std::atomic<S32> active_count;      // 1 while running, 0 while blocked in a kernel wait
    std::atomic<U64> u64ActivUs;        // activ_time: monotonic microseconds of the last activation
    std::atomic<U64> u64AccumUs;        // accum_time: running time accumulated so far, microseconds
} TASK_INFO;

// Index = task number 1..72; entry 0 unused. Entry 72 is the main thread.
TASK_INFO s_aTaskInfo[ntasks + 2];
std::atomic<bool> s_bInitDone{false};

// Start handshake: KickOffMutex guards s_abKickedOff; KickOffCond wakes the
// starters once their new threads run. A new task may start another before
// its own starter has woken, so each task has its own flag and every waiter
// is woken to look at its own.
pthread_mutex_t s_KickOffMutex = PTHREAD_MUTEX_INITIALIZER; // lock level LOCK_LEAF
pthread_cond_t s_KickOffCond = PTHREAD_COND_INITIALIZER;
bool s_abKickedOff[ntasks + 2] = {};

// Where a task thread leaves its body when another task ends it.
thread_local jmp_buf *s_tlsLeave = nullptr;

// A wait record for threads that are no task (and not the main thread).
struct OWN_WAKE {
    TASK_WAKE Wake;
    OWN_WAKE() { L_TASK_vInitWake(&Wake); }
    ~OWN_WAKE()
    {
        pthread_cond_destroy(&Wake.cond);
        pthread_mutex_destroy(&Wake.mutex);
    }
};
thread_local OWN_WAKE s_tlsOwnWake;

U64 s_u64NowUs()
{
    struct timeval tv;
    lm_gettime(&tv);
    return static_cast<U64>(tv.tv_sec) * 1000000ULL + static_cast<U64>(tv.tv_usec);
}

// Host priority of a priority number: 0 (time-shared) when the number is 100
// or more or the time-sharing policy has no priorities (Linux); otherwise
// 100 minus the number within the policy's range.
PRIORITY s_MapPriority(PRIORITY priority)
{
    int maxPrio = sched_get_priority_max(SCHED_OTHER);
    int minPrio = sched_get_priority_min(SCHED_OTHER);
    if (priority >= 100 || maxPrio <= 0) {
        return 0;
    }
    int host = 100 - priority;
    host = std::max(host, minPrio);
    host = std::min(host, maxPrio - 1);
    return static_cast<PRIORITY>(host);
}

int s_ApplyPriority(pthread_t thread, PRIORITY hostPriority)
{
    struct sched_param param = {};
    param.sched_priority = hostPriority;
    return pthread_setschedparam(thread, hostPriority == 0 ? SCHED_OTHER : SCHED_FIFO, &param);
}

bool s_bValid(TASK task)
{
    return task >= 0 && task <= ntasks + 1;
}

TASK s_Resolve(TASK task)
{
    return task == 0 ? L_TASK_GetID(0) : task;
}

// Thread-safe ending of a task's own thread: it holds no lock of the kernel
// at this point and the table entry shows it as gone.
void s_vEnded(TASK task)
{
    TASK_INFO &info = s_aTaskInfo[task];
    L_TASK_Deactivate();
    info.ThreadID.store(0);
    info.bTerminate.store(false);
    info.bRunning.store(false);
}

void *s_pvStartRoutine(void *pvArg)
{
    TASK task = static_cast<TASK>(reinterpret_cast<intptr_t>(pvArg));
    TASK_INFO &info = s_aTaskInfo[task];
    L_TASK_tlsTaskNo = task;
    L_TASK_Activate();
    pthread_detach(pthread_self());
    // A refused real-time priority is not an error on a PC: carry on time-shared.
    s_ApplyPriority(pthread_self(), info.TaskParam.TParamPriority);

    pthread_mutex_lock(&s_KickOffMutex);
    s_abKickedOff[task] = true;
    pthread_cond_broadcast(&s_KickOffCond);
    pthread_mutex_unlock(&s_KickOffMutex);

    TASK_ENTRY entry = info.TaskParam.TParamStartFunction;
    if (entry == nullptr) {
        // The body is not linked into this program: behave like an entry of
        // a configured-out function (log the start line and end).
        log_me("[%d]%s: LWP ID %ld", __LINE__, g_LSVC_pcTaskEntryNames[task], static_cast<long>(syscall(SYS_gettid)));
    } else {
        jmp_buf leave;
        if (setjmp(leave) == 0) {
            s_tlsLeave = &leave;
            entry();
        }
        s_tlsLeave = nullptr;
    }
    s_vEnded(task);
    return nullptr;
}

// Runs fCall on the wake record of a task whose thread runs and gives its
// result; a task without a thread is left alone (lsSUCCESS).
template <typename CALL>
S32 s_s32OnWake(TASK task, CALL fCall)
{
    task = s_Resolve(task);
    if (!s_bValid(task)) {
        return -lsTASK_INVALID;
    }
    TASK_INFO &info = s_aTaskInfo[task];
    return (info.ThreadID.load() != 0) ? fCall(info.Wake) : lsSUCCESS;
}

// 1 while someone holds the mutex, else 0 (a free mutex is taken and given
// back at once: holders only ever wait on it briefly).
int s_MutexHeld(pthread_mutex_t *pMutex)
{
    if (pthread_mutex_trylock(pMutex) != 0) {
        return 1;
    }
    pthread_mutex_unlock(pMutex);
    return 0;
}

} // namespace

void L_TASK_vInitWake(TASK_WAKE *pWake)
{
    pthread_mutex_init(&pWake->mutex, nullptr);
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_init(&pWake->cond, &attr);
    pthread_condattr_destroy(&attr);
}

TASK_WAKE *L_TASK_pOwnWake()
{
    if (L_TASK_tlsTaskNo != 0) {
        return &s_aTaskInfo[L_TASK_tlsTaskNo].Wake;
    }
    if (s_bInitDone.load() && pthread_equal(s_aTaskInfo[MAINTHREAD].ThreadID.load(), pthread_self())) {
        return &s_aTaskInfo[MAINTHREAD].Wake;
    }
    return &s_tlsOwnWake.Wake;
}

bool L_TASK_bTerminateRequested()
{
    return L_TASK_tlsTaskNo != 0 && s_aTaskInfo[L_TASK_tlsTaskNo].bTerminate.load();
}

void L_TASK_vLeaveIfTerminated()
{
    if (L_TASK_bTerminateRequested() && s_tlsLeave != nullptr) {
        longjmp(*s_tlsLeave, 1);
    }
}

S32 TASK_Init()
{
    if (s_bInitDone.load()) {
        return lsSUCCESS;
    }
    for (TASK task = 1; task <= ntasks + 1; ++task) {
        TASK_INFO &info = s_aTaskInfo[task];
        if (task <= ntasks) {
            info.TaskParam = TaskParams[task - 1];
            info.TaskParam.TParamPriority = s_MapPriority(TaskParams[task - 1].TParamPriority);
        } else {
            info.TaskParam = TASK_PARAM{0, 0, nullptr};
            info.ThreadID.store(pthread_self());
            info.active_count.store(1);
            info.u64ActivUs.store(s_u64NowUs());
        }
        L_TASK_vInitWake(&info.Wake);
    }
    s_bInitDone.store(true);
    return lsSUCCESS;
}

S32 L_TASK_Start(TASK task)
{
    task = s_Resolve(task);
    if (!s_bValid(task)) {
        return -lsTASK_INVALID;
    }
    if (task > ntasks) {
        return -lsTASK_START; // the main thread is not started
    }
    if (task_disabled[task - 1] != 0) {
        return lsSUCCESS;
    }
    TASK_INFO &info = s_aTaskInfo[task];
    // Starting a task that still runs would give it two threads.
    if (info.bRunning.exchange(true)) {
        return -lsTASK_START;
    }
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        info.bRunning.store(false);
        return -lsTASK_PARAMS;
    }
    size_t stackSize = std::max(static_cast<size_t>(info.TaskParam.TParamStackSize) + STACK_EXTRA, HOST_MIN_STACK);
    if (pthread_attr_setstacksize(&attr, stackSize) != 0) {
        pthread_attr_destroy(&attr);
        info.bRunning.store(false);
        return -lsTASK_PARAMS;
    }

    pthread_mutex_lock(&s_KickOffMutex);
    s_abKickedOff[task] = false;
    pthread_t thread;
    int result = pthread_create(&thread, &attr, s_pvStartRoutine, reinterpret_cast<void *>(static_cast<intptr_t>(task)));
    pthread_attr_destroy(&attr);
    if (result != 0) {
        pthread_mutex_unlock(&s_KickOffMutex);
        info.bRunning.store(false);
        return -lsTASK_START;
    }
    info.ThreadID.store(thread);
    // Names longer than 15 characters are refused by the host and not applied.
    pthread_setname_np(thread, g_LSVC_pcTaskNames[task]);
    L_TASK_Deactivate();
    while (!s_abKickedOff[task]) {
        pthread_cond_wait(&s_KickOffCond, &s_KickOffMutex);
    }
    L_TASK_Activate();
    pthread_mutex_unlock(&s_KickOffMutex);
    return lsSUCCESS;
}

TASK L_TASK_GetID(pthread_t thread)
{
    if (thread == 0 || pthread_equal(thread, pthread_self())) {
        return L_TASK_tlsTaskNo != 0 ? L_TASK_tlsTaskNo : static_cast<TASK>(MAINTHREAD);
    }
    for (TASK task = 1; task <= ntasks; ++task) {
        pthread_t id = s_aTaskInfo[task].ThreadID.load();
        if (id != 0 && pthread_equal(id, thread)) {
            return task;
        }
    }
    return MAINTHREAD;
}

PRIORITY L_TASK_GetPriority(TASK task)
{
    task = s_Resolve(task);
    if (!s_bValid(task)) {
        return 0;
    }
    return static_cast<PRIORITY>(100 - s_aTaskInfo[task].TaskParam.TParamPriority);
}

S32 L_TASK_SetPriority(TASK task, PRIORITY priority)
{
    task = s_Resolve(task);
    if (!s_bValid(task)) {
        return -lsTASK_INVALID;
    }
    TASK_INFO &info = s_aTaskInfo[task];
    PRIORITY host = s_MapPriority(priority);
    info.TaskParam.TParamPriority = host;
    pthread_t thread = info.ThreadID.load();
    if (thread != 0 && s_ApplyPriority(thread, host) != 0) {
        return -lsTASK_PARAMS;
    }
    return lsSUCCESS;
}

S32 L_TASK_Terminate(TASK task)
{
    TASK self = L_TASK_GetID(0);
    task = (task == 0) ? self : task;
    if (!s_bValid(task)) {
        return -lsTASK_INVALID;
    }
    if (task > ntasks) {
        return lsSUCCESS; // the main thread is not ended this way
    }
    TASK_INFO &info = s_aTaskInfo[task];
    info.ThreadID.store(0);
    if (task == self) {
        // The caller returns from its entry next; its thread ends there.
        return lsSUCCESS;
    }
    // Ending another thread from outside is not safe (it may hold locks or be
    // inside the C library); the task leaves at its next kernel wait.
    if (info.bRunning.load()) {
        info.bTerminate.store(true);
        pthread_mutex_lock(&info.Wake.mutex);
        pthread_cond_broadcast(&info.Wake.cond);
        pthread_mutex_unlock(&info.Wake.mutex);
    }
    return lsSUCCESS;
}

void L_TASK_Activate()
{
    TASK_INFO &info = s_aTaskInfo[L_TASK_GetID(0)];
    info.active_count.fetch_add(1);
    info.u64ActivUs.store(s_u64NowUs());
}

void L_TASK_Deactivate()
{
    TASK_INFO &info = s_aTaskInfo[L_TASK_GetID(0)];
    U64 u64Now = s_u64NowUs();
    U64 u64Since = info.u64ActivUs.load();
    if (u64Now > u64Since) {
        info.u64AccumUs.fetch_add(u64Now - u64Since);
    }
    info.active_count.fetch_sub(1);
}

pthread_t L_TASK_GetThread(TASK task)
{
    task = s_Resolve(task);
    if (!s_bValid(task) || task == 0) {
        return 0;
    }
    return s_aTaskInfo[task].ThreadID.load();
}

S32 L_TASK_LockMutex(TASK task)
{
    return s_s32OnWake(task, [](TASK_WAKE &wake) -> S32 {
        pthread_mutex_lock(&wake.mutex);
        return lsSUCCESS;
    });
}

S32 L_TASK_UnlockMutex(TASK task)
{
    return s_s32OnWake(task, [](TASK_WAKE &wake) -> S32 {
        pthread_mutex_unlock(&wake.mutex);
        return lsSUCCESS;
    });
}

S32 L_TASK_WaitConditional(TASK task)
{
    return s_s32OnWake(task, [](TASK_WAKE &wake) -> S32 {
        L_TASK_Deactivate();
        pthread_cond_wait(&wake.cond, &wake.mutex);
        L_TASK_Activate();
        return lsSUCCESS;
    });
}

S32 L_TASK_WaitConditionalTimed(TASK task, const struct timespec *deadline)
{
    return s_s32OnWake(task, [deadline](TASK_WAKE &wake) -> S32 {
        L_TASK_Deactivate();
        const bool bTimedOut = pthread_cond_timedwait(&wake.cond, &wake.mutex, deadline) == ETIMEDOUT;
        L_TASK_Activate();
        return bTimedOut ? -lsTIMEOUT : lsSUCCESS;
    });
}

S32 L_TASK_SignalConditional(TASK task)
{
    return s_s32OnWake(task, [](TASK_WAKE &wake) -> S32 {
        pthread_mutex_lock(&wake.mutex);
        pthread_cond_signal(&wake.cond);
        pthread_mutex_unlock(&wake.mutex);
        return lsSUCCESS;
    });
}

void L_TASK_Debug()
{
    U64 u64Now = s_u64NowUs();
    U64 au64Time[ntasks + 2] = {};
    U64 u64Total = 0;
    for (TASK task = 1; task <= ntasks + 1; ++task) {
        const TASK_INFO &info = s_aTaskInfo[task];
        au64Time[task] = info.u64AccumUs.load();
        if (info.active_count.load() > 0 && info.ThreadID.load() != 0) {
            U64 u64Since = info.u64ActivUs.load();
            au64Time[task] += (u64Now > u64Since) ? u64Now - u64Since : 0;
        }
        u64Total += au64Time[task];
    }
    U64 u64Run = static_cast<U64>(lm_gettime(nullptr)) * 1000U;
    log_me("run time %d.%06d accumulated time %d.%06d", static_cast<int>(u64Run / 1000000U),
           static_cast<int>(u64Run % 1000000U), static_cast<int>(u64Total / 1000000U),
           static_cast<int>(u64Total % 1000000U));
    log_me("task information (%d total)", ntasks + 1);
    for (TASK task = 1; task <= ntasks + 1; ++task) {
        TASK_INFO &info = s_aTaskInfo[task];
        int share = (u64Total == 0) ? -1 : static_cast<int>(au64Time[task] * 100U / u64Total);
        log_me("  %02d %s: active %d time (%d%%) %d.%06d priority %d pthread ID #%lu mutex.lock %d", task,
               get_task_name(task), info.active_count.load(), share, static_cast<int>(au64Time[task] / 1000000U),
               static_cast<int>(au64Time[task] % 1000000U), info.TaskParam.TParamPriority,
               static_cast<unsigned long>(info.ThreadID.load()), s_MutexHeld(&info.Wake.mutex));
    }
}

void show_linux_priority(const char *text)
{
    static std::atomic<bool> s_bShown{false};
    if (!s_bShown.exchange(true)) {
        log_me("sched priorities min %d max %d", sched_get_priority_min(SCHED_FIFO), sched_get_priority_max(SCHED_FIFO));
    }
    struct sched_param param = {};
    int policy = 0;
    if (pthread_getschedparam(pthread_self(), &policy, &param) == 0) {
        log_me("priority for \"%s\" is %d policy %d", text, param.sched_priority, policy);
    } else {
        log_me("could not get priority for \"%s\"", text);
    }
}
