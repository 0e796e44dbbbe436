// Resources: counted, owner-nestable mutexes identified by number.
//
// The owner is a thread: a task by its task number, and every thread that is
// no task by a number of its own above MAINTHREAD. Were all such threads
// MAINTHREAD, two of them (the control channel's readers, a test's threads)
// would both pass the owner test and hold one resource at once.
//
// The owner test reads Owner outside the lock word: only the owning thread
// can find its own number there, so the test is sound; the field is an atomic
// because other threads read it while the owner writes it.
#include "l_mutex.h"
#include "l_task.h"

#include <atomic>
#include <cerrno>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The lock word of a resource: free, held, or held with (possibly) a waiter
// asleep on it. A lock and an unlock without contention are one atomic
// instruction each on the word, with no call into the C library: the
// database takes RES_DATABASE at every call, so this is on the path of every
// readout. Sleeping and waking go through the kernel's futex.
enum : U32 { WORD_FREE = 0, WORD_HELD = 1, WORD_CONTENDED = 2 };

// The futex call that takes this build's struct timespec: a 32-bit system
// built with a 64-bit time_t has a call of its own for it.
#ifdef SYS_futex_time64
constexpr long kFutexCall = (sizeof(long) == 4 && sizeof(timespec::tv_sec) == 8) ? SYS_futex_time64 : SYS_futex;
#else
constexpr long kFutexCall = SYS_futex;
#endif

typedef struct tag_MUTEX_INFO {
    std::atomic<S32> Owner;         // the owning thread (s_s32Self), 0 when free
    std::atomic<U32> NestLevel;     // how often the owner has locked it
    std::atomic<U32> LockWord;      // lock level LOCK_RES_TASK, RES_DATABASE LOCK_RES_DATABASE; taken once per owner
} MUTEX_INFO;

MUTEX_INFO s_aMutex[nres + 1]; // index = resource number; entry 0 unused
std::atomic<bool> s_bInitDone{false};

// Owner numbers of the threads that are no task, handed out on a thread's
// first lock. A process makes far fewer than 2^31 threads.
std::atomic<S32> s_s32NextHelper{MAINTHREAD + 1};
thread_local S32 s_tlsHelperOwner = 0;

// The calling thread as an owner: its task number, or its own helper number.
// A task's number is set before its body runs, so a task thread never takes
// a helper number.
S32 s_s32Self()
{
    const TASK task = L_TASK_tlsTaskNo;
    if (task != 0) {
        return task;
    }
    if (s_tlsHelperOwner == 0) {
        s_tlsHelperOwner = s_s32NextHelper.fetch_add(1, std::memory_order_relaxed);
    }
    return s_tlsHelperOwner;
}

// The task number of an owner: MAINTHREAD for every thread that is no task.
TASK s_OwnerTask(S32 s32Owner)
{
    return s32Owner > MAINTHREAD ? static_cast<TASK>(MAINTHREAD) : s32Owner;
}

bool s_bValid(RESOURCE res)
{
    return res >= 1 && res <= nres;
}

enum LOCK_KIND { LOCK_WAIT, LOCK_TRY, LOCK_TIMED };

// Sleeps while the word still reads WORD_CONTENDED, until woken or (pDeadline
// not null) the absolute monotonic deadline; FALSE when the deadline passed.
bool s_bSleep(std::atomic<U32> &word, const struct timespec *pDeadline)
{
    const long lResult = syscall(kFutexCall, reinterpret_cast<U32 *>(&word), FUTEX_WAIT_BITSET | FUTEX_PRIVATE_FLAG,
                                 WORD_CONTENDED, pDeadline, nullptr, FUTEX_BITSET_MATCH_ANY);
    return !(lResult != 0 && errno == ETIMEDOUT);
}

// Takes the word: FALSE when it is held and the kind does not wait (or the
// deadline passes). The classic three-state futex lock: a waiter marks the
// word contended, so that only an unlock that may have a sleeper calls the
// kernel.
bool s_bTake(std::atomic<U32> &word, LOCK_KIND kind, TICKS milliseconds)
{
    U32 u32Seen = WORD_FREE;
    if (word.compare_exchange_strong(u32Seen, WORD_HELD, std::memory_order_acquire, std::memory_order_relaxed)) {
        return true;
    }
    if (kind == LOCK_TRY) {
        return false;
    }
    struct timespec deadline;
    if (kind == LOCK_TIMED) {
        L_CLOCK_PrepTimeoutTicks(&deadline, milliseconds);
    }
    if (u32Seen != WORD_CONTENDED) {
        u32Seen = word.exchange(WORD_CONTENDED, std::memory_order_acquire);
    }
    while (u32Seen != WORD_FREE) {
        if (!s_bSleep(word, kind == LOCK_TIMED ? &deadline : nullptr)) {
            // The word may stay marked contended with nobody asleep: the
            // next unlock then makes one needless wake call, nothing worse.
            return false;
        }
        u32Seen = word.exchange(WORD_CONTENDED, std::memory_order_acquire);
    }
    return true;
}

S32 s_s32Lock(RESOURCE res, LOCK_KIND kind, TICKS milliseconds)
{
    if (!s_bValid(res)) {
        return -lsMUTEX_INVALID;
    }
    MUTEX_INFO &info = s_aMutex[res];
    const S32 me = s_s32Self();
    // Only the owner ever stores its own number here, and it does so before
    // it looks again, so a relaxed read is enough to tell "I hold it".
    if (info.Owner.load(std::memory_order_relaxed) == me) {
        info.NestLevel.store(info.NestLevel.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return -lsMUTEX_NESTED;
    }
    if (!s_bTake(info.LockWord, kind, milliseconds)) {
        return -lsMUTEX_BUSY;
    }
    // The lock word orders everything else; the owner and the nesting level
    // are written only by the thread that holds it.
    info.Owner.store(me, std::memory_order_relaxed);
    info.NestLevel.store(1, std::memory_order_relaxed);
    return lsSUCCESS;
}

} // namespace

S32 MUTEX_Init()
{
    if (s_bInitDone.exchange(true)) {
        return lsSUCCESS;
    }
    for (RESOURCE res = 1; res <= nres; ++res) {
        s_aMutex[res].LockWord.store(WORD_FREE);
    }
    return lsSUCCESS;
}

S32 L_MUTEX_LockWait(RESOURCE res)
{
    return s_s32Lock(res, LOCK_WAIT, 0);
}

S32 L_MUTEX_Lock(RESOURCE res)
{
    return s_s32Lock(res, LOCK_TRY, 0);
}

S32 L_MUTEX_LockTime(RESOURCE res, TICKS milliseconds)
{
    return s_s32Lock(res, LOCK_TIMED, milliseconds);
}

S32 L_MUTEX_Unlock(RESOURCE res)
{
    if (!s_bValid(res)) {
        return -lsMUTEX_INVALID;
    }
    MUTEX_INFO &info = s_aMutex[res];
    if (info.Owner.load(std::memory_order_relaxed) != s_s32Self()) {
        return -lsMUTEX_BUSY;
    }
    const U32 u32Level = info.NestLevel.load(std::memory_order_relaxed);
    if (u32Level > 1) {
        info.NestLevel.store(u32Level - 1, std::memory_order_relaxed);
        return -lsMUTEX_NESTED;
    }
    info.NestLevel.store(0, std::memory_order_relaxed);
    info.Owner.store(0, std::memory_order_relaxed);
    if (info.LockWord.exchange(WORD_FREE, std::memory_order_release) == WORD_CONTENDED) {
        syscall(kFutexCall, reinterpret_cast<U32 *>(&info.LockWord), FUTEX_WAKE | FUTEX_PRIVATE_FLAG, 1, nullptr,
                nullptr, 0);
    }
    return lsSUCCESS;
}

S32 L_MUTEX_GetOwnerTaskID(RESOURCE res)
{
    if (!s_bValid(res)) {
        return -lsMUTEX_INVALID;
    }
    return s_OwnerTask(s_aMutex[res].Owner.load());
}

void L_MUTEX_Debug()
{
    log_me("mutex information (%d total)", nres);
    for (RESOURCE res = 1; res <= nres; ++res) {
        MUTEX_INFO &info = s_aMutex[res];
        const TASK owner = s_OwnerTask(info.Owner.load());
        log_me("  %02d %s: task #%d (%s) nest %d mutex.lock %d", res, get_mutex_name(res), owner,
               get_task_name(owner), static_cast<int>(info.NestLevel.load()), owner != 0 ? 1 : 0);
    }
}

const char *get_mutex_name(S32 value)
{
    if (value < 0 || value > nres) {
        return "INVALID";
    }
    return g_LSVC_pcResourceNames[value];
}
