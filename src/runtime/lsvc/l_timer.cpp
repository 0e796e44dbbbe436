// Timers. Each slot has a POSIX timer on the monotonic clock whose expiries
// are signals (SIGUSR1) directed at the "timer" thread alone. That thread keeps
// SIGUSR1 blocked and takes the expiries with sigwaitinfo, so no code runs in
// signal context and no other thread is interrupted by them; it then signals
// the slot's semaphore.
//
// Lock order: TimerMutex (allocation) is never held with a slot mutex. A slot
// mutex is held while a timer is armed, stopped or its expiry handled, and
// inside it the semaphore's mutex may be taken (L_SEMA_Signal/SetPending).
#include "l_timer.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <sched.h>

#include "h_tick.h"

struct tag_TIMER_INFO {
    std::atomic<U8> u8TimerState;        // 0 idle, 1 running once, 2 running cyclically
    std::atomic<U8> u8TimerSignal;       // non-zero while the timer thread handles an expiry
    std::atomic<TASK> OwningTaskID;      // the task that allocated it, 0 when free (TimerMutex)
    std::atomic<SEMA> Semaphore;         // signalled on every expiry, 0 when none
    timer_t TimerID;                     // the host timer (valid when bHostTimer)
    bool bHostTimer;                     // whether TimerID exists
    std::atomic<U32> timer_fired_count;  // expiries seen, overruns included
    std::atomic<U32> timer_queue_count;  // expiry signals taken by the timer thread
    U64 u64DueNs;                        // first expiry of the current run, monotonic ns (SlotMutex)
    pthread_mutex_t SlotMutex;           // lock level LOCK_TIMER; guards arming against the timer thread
};

namespace {

TIMER_INFO s_aTimer[ntmrs];
pthread_mutex_t s_TimerMutex = PTHREAD_MUTEX_INITIALIZER; // lock level LOCK_TIMER; guards allocation and release
std::atomic<bool> s_bTimersReady{false};                   // slots, thread and host timers exist
std::atomic<bool> s_bInitDone{false};
std::atomic<pid_t> s_timerThreadTid{0};                    // kernel id of the timer thread
std::atomic<U32> s_u32FiredTotal{0};
std::atomic<U32> s_u32QueuedTotal{0};

const char *const s_apcStateNames[] = {"idle", "running", "cycling"};

U64 s_u64MonotonicNs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<U64>(ts.tv_sec) * 1000000000ULL + static_cast<U64>(ts.tv_nsec);
}

bool s_bIsSlot(const TIMER_INFO *tiptr)
{
    return tiptr >= &s_aTimer[0] && tiptr < &s_aTimer[ntmrs] &&
           (reinterpret_cast<const char *>(tiptr) - reinterpret_cast<const char *>(&s_aTimer[0])) %
                   static_cast<std::ptrdiff_t>(sizeof(TIMER_INFO)) ==
               0;
}

bool s_bCreateHostTimer(TIMER_INFO *tiptr)
{
    struct sigevent sev = {};
    sev.sigev_notify = SIGEV_THREAD_ID;
    sev.sigev_signo = SIGUSR1;
    sev.sigev_value.sival_ptr = tiptr;
    sev._sigev_un._tid = s_timerThreadTid.load();
    tiptr->bHostTimer = (timer_create(CLOCK_MONOTONIC, &sev, &tiptr->TimerID) == 0);
    return tiptr->bHostTimer;
}

void s_vDisarm(TIMER_INFO *tiptr)
{
    struct itimerspec its = {};
    if (tiptr->bHostTimer) {
        timer_settime(tiptr->TimerID, 0, &its, nullptr);
    }
}

bool s_bArm(TIMER_INFO *tiptr, TICKS tStart, TICKS tRecur)
{
    struct itimerspec its;
    L_CLOCK_StoreTimerspec(&its, tStart, tRecur);
    tiptr->u64DueNs = s_u64MonotonicNs() + static_cast<U64>(tStart) * 1000000ULL;
    return tiptr->bHostTimer && timer_settime(tiptr->TimerID, 0, &its, nullptr) == 0;
}

void s_vHandleExpiry(TIMER_INFO *tiptr, int overrun)
{
    U32 u32Fired = 1U + static_cast<U32>(overrun > 0 ? overrun : 0);
    tiptr->timer_fired_count.fetch_add(u32Fired);
    s_u32FiredTotal.fetch_add(u32Fired);
    tiptr->timer_queue_count.fetch_add(1);
    s_u32QueuedTotal.fetch_add(1);

    pthread_mutex_lock(&tiptr->SlotMutex);
    tiptr->u8TimerSignal.store(1);
    U8 u8State = tiptr->u8TimerState.load();
    // An expiry of an earlier run that was still on its way when the timer
    // was restarted arrives before the new run's first expiry: drop it, so a
    // restart never reports the previous run.
    if (u8State != 0 && s_u64MonotonicNs() >= tiptr->u64DueNs) {
        if (u8State == 1) {
            tiptr->u8TimerState.store(0);
        }
        SEMA sema = tiptr->Semaphore.load();
        if (sema > 0) {
            L_SEMA_Signal(sema);
        }
    }
    tiptr->u8TimerSignal.store(0);
    pthread_mutex_unlock(&tiptr->SlotMutex);
}

struct TIMER_THREAD_START {
    std::atomic<int> state{0}; // 0 starting, 1 ready (tid published), -1 failed
};

void *s_pvTimerThread(void *pvArg)
{
    TIMER_THREAD_START *pStart = static_cast<TIMER_THREAD_START *>(pvArg);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    struct sched_param param = {};
    param.sched_priority = 98;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param); // refused on most PCs: carry on
    pthread_detach(pthread_self());
    s_timerThreadTid.store(static_cast<pid_t>(syscall(SYS_gettid)));
    pStart->state.store(1);
    pStart->state.notify_all();
    pStart = nullptr; // the starter's record is gone once it has seen the state

    for (;;) {
        siginfo_t info;
        if (sigwaitinfo(&set, &info) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return nullptr;
        }
        if (info.si_code != SI_TIMER) {
            continue;
        }
        TIMER_INFO *tiptr = static_cast<TIMER_INFO *>(info.si_value.sival_ptr);
        if (s_bIsSlot(tiptr)) {
            s_vHandleExpiry(tiptr, info.si_overrun);
        }
    }
}

// Any other thread that is sent SIGUSR1 from outside ignores it (expiries
// never reach other threads: they are directed at the timer thread).
void s_vIgnoreSignal(int) {}

} // namespace

S32 TIMER_Init()
{
    if (s_bInitDone.exchange(true)) {
        return s_bTimersReady.load() ? lsSUCCESS : -lsNO_TIMER;
    }
    for (TIMER_INFO &slot : s_aTimer) {
        pthread_mutex_init(&slot.SlotMutex, nullptr);
    }
    struct sigaction sa = {};
    sa.sa_handler = s_vIgnoreSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &sa, nullptr);

    TIMER_THREAD_START start;
    if (L_UTILS_threadCreateSimpleThread("timer", s_pvTimerThread, &start) == 0) {
        return -lsNO_TIMER; // slots stay unusable: no timer can be allocated
    }
    start.state.wait(0);
    for (TIMER_INFO &slot : s_aTimer) {
        s_bCreateHostTimer(&slot);
    }
    s_bTimersReady.store(true);
    return lsSUCCESS;
}

TIMER_INFO *L_TIMER_Allocate()
{
    if (!s_bTimersReady.load()) {
        return nullptr;
    }
    TASK me = L_TASK_GetID(0);
    TIMER_INFO *found = nullptr;
    pthread_mutex_lock(&s_TimerMutex);
    for (TIMER_INFO &slot : s_aTimer) {
        if (slot.OwningTaskID.load() == 0) {
            slot.OwningTaskID.store(me);
            slot.u8TimerState.store(0);
            slot.Semaphore.store(0);
            found = &slot;
            break;
        }
    }
    pthread_mutex_unlock(&s_TimerMutex);
    return found;
}

TIMER_INFO *L_TIMER_Start(TIMER_INFO *tiptr, TICKS tStart, TICKS tRecur, SEMA sSemaphore)
{
    if (tiptr == nullptr) {
        tiptr = L_TIMER_Allocate();
        if (tiptr == nullptr) {
            return nullptr;
        }
    }
    if (!s_bIsSlot(tiptr) || tiptr->OwningTaskID.load() != L_TASK_GetID(0)) {
        return nullptr;
    }
    pthread_mutex_lock(&tiptr->SlotMutex);
    if (tiptr->u8TimerState.load() != 0) {
        s_vDisarm(tiptr);
        tiptr->u8TimerState.store(0);
    }
    if (sSemaphore >= 0) {
        tiptr->Semaphore.store(sSemaphore);
    }
    SEMA sema = tiptr->Semaphore.load();
    if (sema != 0) {
        L_SEMA_SetPending(sema); // an expiry of the previous run is not reported
    }
    bool bArmed = true;
    if (tStart == 0) {
        if (sema != 0) {
            L_SEMA_Signal(sema);
        }
        if (tRecur != 0) {
            bArmed = s_bArm(tiptr, tRecur, tRecur);
            tiptr->u8TimerState.store(bArmed ? 2 : 0);
        }
    } else {
        bArmed = s_bArm(tiptr, tStart, tRecur);
        tiptr->u8TimerState.store(bArmed ? (tRecur != 0 ? 2 : 1) : 0);
    }
    pthread_mutex_unlock(&tiptr->SlotMutex);
    return bArmed ? tiptr : nullptr;
}

S32 L_TIMER_Stop(TIMER_INFO *tiptr)
{
    if (!s_bIsSlot(tiptr) || tiptr->OwningTaskID.load() != L_TASK_GetID(0)) {
        return -lsTIMER_ILLEGAL;
    }
    pthread_mutex_lock(&tiptr->SlotMutex);
    if (tiptr->u8TimerState.load() == 0) {
        pthread_mutex_unlock(&tiptr->SlotMutex);
        return -lsTIMER_INACTIVE;
    }
    s_vDisarm(tiptr);
    tiptr->u8TimerState.store(0);
    pthread_mutex_unlock(&tiptr->SlotMutex);
    return lsSUCCESS;
}

S32 L_TIMER_Release(TIMER_INFO *tiptr)
{
    if (!s_bTimersReady.load()) {
        return -lsTIMER_UNINIT;
    }
    if (!s_bIsSlot(tiptr) || tiptr->OwningTaskID.load() != L_TASK_GetID(0)) {
        return -lsTIMER_ILLEGAL;
    }
    L_TIMER_Stop(tiptr);
    pthread_mutex_lock(&s_TimerMutex);
    tiptr->Semaphore.store(0);
    tiptr->OwningTaskID.store(0);
    pthread_mutex_unlock(&s_TimerMutex);
    return lsSUCCESS;
}

TICKS L_TIMER_GetRemaining(TIMER_INFO *tiptr)
{
    if (!s_bIsSlot(tiptr) || tiptr->u8TimerState.load() == 0 || !tiptr->bHostTimer) {
        return 0;
    }
    struct itimerspec its;
    if (timer_gettime(tiptr->TimerID, &its) != 0) {
        return 0;
    }
    return L_CLOCK_ScanTimerspec(&its);
}

TICKS L_TIMER_GetElapsed(TICKS *ptrTicks)
{
    TICKS now = H_TICK_u32ReadFreeRunningTimerInSystemTicks();
    TICKS elapsed = now - *ptrTicks;
    *ptrTicks = now;
    return elapsed;
}

S32 L_TIMER_InitTimer(TIMER_INFO *tiptr, TASK OwnerTaskID)
{
    if (!s_bIsSlot(tiptr)) {
        return -lsTIMER_ILLEGAL;
    }
    pthread_mutex_lock(&tiptr->SlotMutex);
    if (tiptr->bHostTimer) {
        timer_delete(tiptr->TimerID);
        tiptr->bHostTimer = false;
    }
    tiptr->u8TimerState.store(0);
    tiptr->u8TimerSignal.store(0);
    tiptr->Semaphore.store(0);
    tiptr->timer_fired_count.store(0);
    tiptr->timer_queue_count.store(0);
    tiptr->OwningTaskID.store(OwnerTaskID);
    bool bCreated = s_timerThreadTid.load() != 0 && s_bCreateHostTimer(tiptr);
    pthread_mutex_unlock(&tiptr->SlotMutex);
    return bCreated ? lsSUCCESS : -lsNO_TIMER;
}

void L_TIMER_Debug()
{
    log_me("timer information (%d total %d fired %d queued)", ntmrs, static_cast<int>(s_u32FiredTotal.load()),
           static_cast<int>(s_u32QueuedTotal.load()));
    for (int i = 0; i < ntmrs; ++i) {
        TIMER_INFO &slot = s_aTimer[i];
        TASK owner = slot.OwningTaskID.load();
        SEMA sema = slot.Semaphore.load();
        U8 u8State = slot.u8TimerState.load();
        log_me("  %02d: %s %squeued owner task #%d (%s) semaphore #%d (%s) fired %d queued %d", i + 1,
               s_apcStateNames[u8State < 3 ? u8State : 0], slot.u8TimerSignal.load() != 0 ? "" : "not ", owner,
               get_task_name(owner), sema, get_semaphore_name(sema), static_cast<int>(slot.timer_fired_count.load()),
               static_cast<int>(slot.timer_queue_count.load()));
    }
}
