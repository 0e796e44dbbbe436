// Resources: counted, owner-nestable mutexes identified by number.
//
// The owner test reads OwningTaskID outside the host mutex: only the owning
// task can find its own number there, so the test is sound; the field is an
// atomic because other tasks read it while the owner writes it.
#include "l_mutex.h"

#include <atomic>
#include <cerrno>

namespace {

typedef struct tag_MUTEX_INFO {
    std::atomic<TASK> OwningTaskID; // the task that holds it, 0 when free
    std::atomic<U32> NestLevel;     // how often the owner has locked it
    pthread_mutex_t MutexStruct;    // lock level LOCK_RES_TASK, RES_DATABASE LOCK_RES_DATABASE; taken once per owner
} MUTEX_INFO;

MUTEX_INFO s_aMutex[nres + 1]; // index = resource number; entry 0 unused
std::atomic<bool> s_bInitDone{false};

bool s_bValid(RESOURCE res)
{
    return res >= 1 && res <= nres;
}

enum LOCK_KIND { LOCK_WAIT, LOCK_TRY, LOCK_TIMED };

S32 s_s32Lock(RESOURCE res, LOCK_KIND kind, TICKS milliseconds)
{
    if (!s_bValid(res)) {
        return -lsMUTEX_INVALID;
    }
    MUTEX_INFO &info = s_aMutex[res];
    TASK me = L_TASK_GetID(0);
    // Only the owner ever stores its own number here, and it does so before
    // it looks again, so a relaxed read is enough to tell "I hold it".
    if (info.OwningTaskID.load(std::memory_order_relaxed) == me) {
        info.NestLevel.store(info.NestLevel.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return -lsMUTEX_NESTED;
    }
    int result = 0;
    switch (kind) {
    case LOCK_WAIT:
        result = pthread_mutex_lock(&info.MutexStruct);
        break;
    case LOCK_TRY:
        result = pthread_mutex_trylock(&info.MutexStruct);
        break;
    case LOCK_TIMED: {
        struct timespec deadline;
        L_CLOCK_PrepTimeoutTicks(&deadline, milliseconds);
        result = pthread_mutex_clocklock(&info.MutexStruct, CLOCK_MONOTONIC, &deadline);
        break;
    }
    }
    if (result != 0) {
        return -lsMUTEX_BUSY;
    }
    // The host mutex orders everything else; the owner and the nesting level
    // are written only by the thread that holds it.
    info.OwningTaskID.store(me, std::memory_order_relaxed);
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
        pthread_mutex_init(&s_aMutex[res].MutexStruct, nullptr);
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
    if (info.OwningTaskID.load(std::memory_order_relaxed) != L_TASK_GetID(0)) {
        return -lsMUTEX_BUSY;
    }
    const U32 u32Level = info.NestLevel.load(std::memory_order_relaxed);
    if (u32Level > 1) {
        info.NestLevel.store(u32Level - 1, std::memory_order_relaxed);
        return -lsMUTEX_NESTED;
    }
    info.NestLevel.store(0, std::memory_order_relaxed);
    info.OwningTaskID.store(0, std::memory_order_relaxed);
    pthread_mutex_unlock(&info.MutexStruct);
    return lsSUCCESS;
}

S32 L_MUTEX_GetOwnerTaskID(RESOURCE res)
{
    if (!s_bValid(res)) {
        return -lsMUTEX_INVALID;
    }
    return s_aMutex[res].OwningTaskID.load();
}

void L_MUTEX_Debug()
{
    log_me("mutex information (%d total)", nres);
    for (RESOURCE res = 1; res <= nres; ++res) {
        MUTEX_INFO &info = s_aMutex[res];
        TASK owner = info.OwningTaskID.load();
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
