// Semaphores and the multi-wait.
//
// Lock order: the listed semaphores' mutexes (in ascending number), then the
// waiter's wake mutex. A signaller takes one semaphore mutex and, inside it,
// the waiter's wake mutex. A waiter holds its wake mutex but no semaphore
// mutex while it sleeps. A signal arriving between the marking of the list
// and the sleep is not lost: the waiter checks the states under its wake
// mutex, which the signaller needs to wake it.
#include "l_sema.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <cerrno>

#include "l_task_wake.h"
#include "u_assert.h"

namespace {

constexpr U8 SEMA_WAITED = 0x01;    // bit 0: a task waits on it
constexpr U8 SEMA_SIGNALLED = 0x02; // bit 1: signalled and not yet taken

typedef struct tag_SEMA_INFO {
    pthread_mutex_t SemaMutex;        // lock level LOCK_SEMA; guards the fields below (its waiter reads the state)
    std::atomic<U8> u8SemaState;      // SEMA_WAITED | SEMA_SIGNALLED
    TASK WaitingTaskID;               // the waiting task, 0 when none
    TASK_WAKE *pWaiter;               // the record the waiter sleeps on, null when none
    U64 u64FireTimestamp;             // kernel-clock nanoseconds of the last signal
} SEMA_INFO;

SEMA_INFO s_aSema[nsemas + 1]; // index = semaphore number; entry 0 unused
std::atomic<bool> s_bInitDone{false};

const char *const s_apcStateNames[] = {"pending", "waiting", "done", "reset"};

bool s_bValid(SEMA sema)
{
    return sema >= 1 && sema <= nsemas;
}

// The valid numbers of a zero-terminated list, each once, in list order.
struct SEMA_LIST {
    std::array<SEMA, nsemas> aInList; // list order: decides ties
    std::array<SEMA, nsemas> aLocked; // ascending: the order the mutexes are taken in
    S32 s32Count = 0;

    explicit SEMA_LIST(const SEMA *list)
    {
        std::bitset<nsemas + 1> seen;
        for (; list != nullptr && *list != 0; ++list) {
            SEMA sema = *list;
            if (s_bValid(sema) && !seen.test(static_cast<size_t>(sema))) {
                seen.set(static_cast<size_t>(sema));
                aInList[static_cast<size_t>(s32Count++)] = sema;
            }
        }
        std::copy_n(aInList.begin(), s32Count, aLocked.begin());
        std::sort(aLocked.begin(), aLocked.begin() + s32Count);
    }
    void vLock() const
    {
        for (S32 i = 0; i < s32Count; ++i) {
            pthread_mutex_lock(&s_aSema[aLocked[static_cast<size_t>(i)]].SemaMutex);
        }
    }
    void vUnlock() const
    {
        for (S32 i = s32Count; i > 0; --i) {
            pthread_mutex_unlock(&s_aSema[aLocked[static_cast<size_t>(i - 1)]].SemaMutex);
        }
    }
    bool bAnySignalled() const
    {
        for (S32 i = 0; i < s32Count; ++i) {
            if ((s_aSema[aInList[static_cast<size_t>(i)]].u8SemaState.load() & SEMA_SIGNALLED) != 0) {
                return true;
            }
        }
        return false;
    }
};

// The wait shared by every wait call. deadline null: no time-out. Returns
// the number taken, -1 time-out, -2 no valid number, -6 conflict.
S32 s_s32WaitList(const SEMA *list, const struct timespec *deadline)
{
    const SEMA_LIST semas(list);
    if (semas.s32Count == 0) {
        return -lsSEMA_INVALID;
    }
    TASK me = L_TASK_GetID(0);
    TASK_WAKE *pWake = L_TASK_pOwnWake();

    semas.vLock();
    for (S32 i = 0; i < semas.s32Count; ++i) {
        if ((s_aSema[semas.aInList[static_cast<size_t>(i)]].u8SemaState.load() & SEMA_WAITED) != 0) {
            semas.vUnlock();
            return -lsSEMA_WAIT_CONFLICT;
        }
    }
    for (S32 i = 0; i < semas.s32Count; ++i) {
        SEMA_INFO &info = s_aSema[semas.aInList[static_cast<size_t>(i)]];
        info.u8SemaState.fetch_or(SEMA_WAITED);
        info.WaitingTaskID = me;
        info.pWaiter = pWake;
    }
    pthread_mutex_lock(&pWake->mutex);
    semas.vUnlock();

    S32 result = lsSUCCESS;
    L_TASK_Deactivate();
    while (!semas.bAnySignalled()) {
        if (L_TASK_bTerminateRequested()) {
            result = -lsTIMEOUT;
            break;
        }
        if (deadline == nullptr) {
            pthread_cond_wait(&pWake->cond, &pWake->mutex);
        } else if (pthread_cond_timedwait(&pWake->cond, &pWake->mutex, deadline) == ETIMEDOUT) {
            if (!semas.bAnySignalled()) {
                result = -lsTIMEOUT;
            }
            break;
        }
    }
    L_TASK_Activate();
    pthread_mutex_unlock(&pWake->mutex);

    semas.vLock();
    if (result == lsSUCCESS) {
        // The earliest signal wins; on equal times the one listed first.
        SEMA chosen = 0;
        U64 u64Earliest = 0;
        for (S32 i = 0; i < semas.s32Count; ++i) {
            SEMA sema = semas.aInList[static_cast<size_t>(i)];
            const SEMA_INFO &info = s_aSema[sema];
            if ((info.u8SemaState.load() & SEMA_SIGNALLED) != 0 &&
                (chosen == 0 || info.u64FireTimestamp < u64Earliest)) {
                chosen = sema;
                u64Earliest = info.u64FireTimestamp;
            }
        }
        // The wait ended on a signal of a listed semaphore, and only this
        // waiter takes a listed semaphore's signal while it is marked waited.
        ASSERT(chosen != 0);
        s_aSema[chosen].u8SemaState.fetch_and(static_cast<U8>(~SEMA_SIGNALLED));
        result = chosen;
    }
    for (S32 i = 0; i < semas.s32Count; ++i) {
        SEMA_INFO &info = s_aSema[semas.aInList[static_cast<size_t>(i)]];
        info.u8SemaState.fetch_and(static_cast<U8>(~SEMA_WAITED));
        info.WaitingTaskID = 0;
        info.pWaiter = nullptr;
    }
    semas.vUnlock();
    L_TASK_vLeaveIfTerminated();
    return result;
}

// Runs fCall on a semaphore's information under its mutex and gives its
// result; an invalid number is refused.
template <typename CALL>
S32 s_s32Locked(SEMA sema, CALL fCall)
{
    if (!s_bValid(sema)) {
        return -lsSEMA_INVALID;
    }
    SEMA_INFO &info = s_aSema[sema];
    pthread_mutex_lock(&info.SemaMutex);
    const S32 s32Result = fCall(info);
    pthread_mutex_unlock(&info.SemaMutex);
    return s32Result;
}

// Applies pfCall to every valid number of a 0-ended list (invalid ones are
// passed over); the list is refused when it holds no valid number.
S32 s_s32ForEachValid(const SEMA *list, S32 (*pfCall)(SEMA))
{
    bool bAnyValid = false;
    for (; list != nullptr && *list != 0; ++list) {
        if (s_bValid(*list)) {
            bAnyValid = true;
            (void)pfCall(*list);
        }
    }
    return bAnyValid ? lsSUCCESS : -lsSEMA_INVALID;
}

S32 s_s32WaitOne(SEMA sema, const struct timespec *deadline)
{
    if (!s_bValid(sema)) {
        return -lsSEMA_INVALID;
    }
    const SEMA list[2] = {sema, 0};
    S32 result = s_s32WaitList(list, deadline);
    return result > 0 ? lsSUCCESS : result;
}

} // namespace

S32 SEMA_Init()
{
    if (s_bInitDone.exchange(true)) {
        return lsSUCCESS;
    }
    for (SEMA sema = 1; sema <= nsemas; ++sema) {
        pthread_mutex_init(&s_aSema[sema].SemaMutex, nullptr);
    }
    return lsSUCCESS;
}

S32 L_SEMA_Signal(SEMA sema)
{
    return s_s32Locked(sema, [](SEMA_INFO &info) -> S32 {
        U8 u8State = info.u8SemaState.load();
        if ((u8State & SEMA_SIGNALLED) != 0) {
            return -lsSEMA_OVERRUN;
        }
        info.u64FireTimestamp = L_CLOCK_qwGetTimeInNans();
        info.u8SemaState.fetch_or(SEMA_SIGNALLED);
        if ((u8State & SEMA_WAITED) != 0) {
            // Passing through the waiter's mutex means it is either asleep or
            // has not yet checked the states (and will see the signal). The
            // wake-up itself needs no lock, so the woken waiter does not run
            // into a mutex still held here.
            TASK_WAKE *pWaiter = info.pWaiter;
            // A waited semaphore always names the record its waiter sleeps on.
            ASSERT(pWaiter != nullptr);
            pthread_mutex_lock(&pWaiter->mutex);
            pthread_mutex_unlock(&pWaiter->mutex);
            pthread_cond_signal(&pWaiter->cond);
        }
        return lsSUCCESS;
    });
}

S32 L_SEMA_SignalMultiple(const SEMA *list)
{
    return s_s32ForEachValid(list, L_SEMA_Signal);
}

S32 L_SEMA_Wait(SEMA sema)
{
    return s_s32WaitOne(sema, nullptr);
}

S32 L_SEMA_WaitTicks(SEMA sema, TICKS milliseconds)
{
    struct timespec deadline;
    L_CLOCK_PrepTimeoutTicks(&deadline, milliseconds);
    return s_s32WaitOne(sema, &deadline);
}

S32 L_SEMA_WaitSeconds(SEMA sema, U32 seconds)
{
    struct timespec deadline;
    L_CLOCK_PrepTimeoutSeconds(&deadline, seconds);
    return s_s32WaitOne(sema, &deadline);
}

S32 L_SEMA_WaitMultiple(const SEMA *list)
{
    return s_s32WaitList(list, nullptr);
}

S32 L_SEMA_SetPending(SEMA sema)
{
    return s_s32Locked(sema, [](SEMA_INFO &info) -> S32 {
        if ((info.u8SemaState.load() & SEMA_WAITED) == 0) {
            info.u8SemaState.store(0);
        }
        return lsSUCCESS;
    });
}

S32 L_SEMA_SetPendingMultiple(const SEMA *list)
{
    return s_s32ForEachValid(list, L_SEMA_SetPending);
}

S32 L_SEMA_GetWaitingTaskID(SEMA sema)
{
    return s_s32Locked(sema, [](SEMA_INFO &info) -> S32 {
        const U8 u8State = info.u8SemaState.load();
        if ((u8State & SEMA_WAITED) != 0) {
            return info.WaitingTaskID;
        }
        return ((u8State & SEMA_SIGNALLED) != 0) ? -lsSEMA_DONE : -lsSEMA_PENDING;
    });
}

void L_SEMA_Debug()
{
    log_me("semaphore information (%d total)", nsemas);
    for (SEMA sema = 1; sema <= nsemas; ++sema) {
        SEMA_INFO &info = s_aSema[sema];
        // Whether someone held the mutex as the dump came by ("mutex.lock").
        const int nHeld = pthread_mutex_trylock(&info.SemaMutex) == 0 ? 0 : 1;
        if (nHeld != 0) {
            pthread_mutex_lock(&info.SemaMutex);
        }
        U8 u8State = info.u8SemaState.load() & 3U;
        TASK waiting = info.WaitingTaskID;
        U64 u64Fired = info.u64FireTimestamp;
        pthread_mutex_unlock(&info.SemaMutex);
        log_me("  %02d %s: %s task #%d (%s) fired at %lld mutex.lock %d", sema, get_semaphore_name(sema),
               s_apcStateNames[u8State], waiting, get_task_name(waiting), static_cast<long long>(u64Fired),
               nHeld);
    }
}

const char *get_semaphore_name(S32 value)
{
    if (value == -1) {
        return "RC_TIMEOUT";
    }
    if (value < 0 || value > nsemas) {
        return "INVALID";
    }
    return g_LSVC_pcSemaNames[value];
}
