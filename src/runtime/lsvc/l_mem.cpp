// Memory partitions: fixed-size blocks with per-block owners.
#include "l_mem.h"

#include <array>
#include <cstdlib>

#include "l_task_wait.h"

namespace {

// One partition slot. The slot table exists from the start of the process
// (constant-initialised), so the allocator works even before MEM_Init.
struct MAP_INFO {
    MAP_PARAM MapParam{};                   // geometry; written once by L_MEM_Create under s_slotMutex
    BLOCK_CTRL_INFO *MapCtrlArray = nullptr; // one owner per block; guarded by MapMutex
    U8 *MapBlockArray = nullptr;            // block i starts at i x block size; fixed after creation
    U32 u32Free = 0;                        // free blocks; guarded by MapMutex
    U32 u32FirstFree = 0;                   // no block below this index is free; guarded by MapMutex
    U32 u32Waiters = 0;                     // tasks sleeping on MapCond; guarded by MapMutex
    L_LOCK MapMutex;                        // lock level LOCK_MEM_PARTITION; guards the owners
    L_COND MapCond;                         // a task waiting for a free block sleeps here
};

std::array<MAP_INFO, dnmaps> s_maps;
// Guards the choice of a free slot in L_MEM_Create.
L_LOCK s_slotMutex; // lock level LOCK_MEM_SLOTS

MAP_INFO *s_pMap(MAP sMap)
{
    if (sMap < 1 || sMap > dnmaps) {
        return nullptr;
    }
    MAP_INFO *pMap = &s_maps[static_cast<std::size_t>(sMap - 1)];
    // A slot becomes visible once its geometry is written (under s_slotMutex,
    // before its number is handed out).
    return (pMap->MapParam.MParamBlockMax != 0U) ? pMap : nullptr;
}

// Takes the first free block; the caller holds MapMutex and knows one is free.
void *s_pvTake(MAP_INFO &map)
{
    const U32 u32Count = map.MapParam.MParamBlockMax;
    // Blocks below u32FirstFree are all taken: the scan finds the same first
    // free block as a scan from 0, without walking a long taken prefix.
    for (U32 i = map.u32FirstFree; i < u32Count; ++i) {
        if (map.MapCtrlArray[i].BlockOwner == 0) {
            map.MapCtrlArray[i].BlockOwner = L_TASK_GetID(0);
            --map.u32Free;
            map.u32FirstFree = i + 1U;
            return map.MapBlockArray + static_cast<std::size_t>(i) * map.MapParam.MParamBlockSize;
        }
    }
    return nullptr;
}

// Waits on the partition's condition until a block is free or the deadline
// passes (no deadline: for ever); the caller's task is booked inactive
// while it sleeps.
void *s_pvAllocate(MAP sMap, const struct timespec *pDeadline)
{
    // A task that another task asked to end leaves at its next wait; here no
    // lock is held yet.
    L_TASK_vLeaveIfTerminated();
    MAP_INFO *pMap = s_pMap(sMap);
    if (pMap == nullptr) {
        return nullptr;
    }
    std::unique_lock<L_LOCK> lock(pMap->MapMutex);
    if (pMap->u32Free == 0U) {
        // Counted so that a free wakes someone only when someone waits.
        ++pMap->u32Waiters;
        const bool bFree = L_TASK_bWaitUntil(pMap->MapCond, lock, pDeadline, [pMap] { return pMap->u32Free != 0U; });
        --pMap->u32Waiters;
        if (!bFree) {
            return nullptr;
        }
    }
    return s_pvTake(*pMap);
}

} // namespace

S32 MEM_Init()
{
    return lsSUCCESS;
}

MAP L_MEM_Create(U8 *u8Body, U32 u32BlockSize, U32 u32BlockCount)
{
    if (u8Body == nullptr || u32BlockSize == 0U || u32BlockCount == 0U) {
        return -lsMAP_INVALID;
    }
    std::lock_guard<L_LOCK> slotLock(s_slotMutex);
    for (std::size_t i = 0; i < s_maps.size(); ++i) {
        MAP_INFO &map = s_maps[i];
        if (map.MapParam.MParamBlockMax != 0U) {
            continue;
        }
        auto *pCtrl = static_cast<BLOCK_CTRL_INFO *>(std::calloc(u32BlockCount, sizeof(BLOCK_CTRL_INFO)));
        if (pCtrl == nullptr) {
            return -lsMAP_NO_MEMORY;
        }
        std::lock_guard<L_LOCK> mapLock(map.MapMutex);
        map.MapCtrlArray = pCtrl;
        map.MapBlockArray = u8Body;
        map.u32Free = u32BlockCount;
        map.u32FirstFree = 0;
        map.MapParam.MParamBlockSize = u32BlockSize;
        map.MapParam.MParamBlockMax = u32BlockCount;
        return static_cast<MAP>(i + 1U);
    }
    return -lsMAP_NONE_AVAIL;
}

void *L_MEM_Allocate(MAP sMap)
{
    MAP_INFO *pMap = s_pMap(sMap);
    if (pMap == nullptr) {
        return nullptr;
    }
    std::lock_guard<L_LOCK> lock(pMap->MapMutex);
    return (pMap->u32Free != 0U) ? s_pvTake(*pMap) : nullptr;
}

void *L_MEM_AllocateWait(MAP sMap)
{
    return s_pvAllocate(sMap, nullptr);
}

void *L_MEM_AllocateWaitTicks(MAP sMap, TICKS sTicks)
{
    const struct timespec deadline = L_LOCK_tsDeadlineTicks(sTicks);
    return s_pvAllocate(sMap, &deadline);
}

void *L_MEM_AllocateWaitSeconds(MAP sMap, U32 sSeconds)
{
    const struct timespec deadline = L_LOCK_tsDeadlineSeconds(sSeconds);
    return s_pvAllocate(sMap, &deadline);
}

S32 L_MEM_Free(MAP sMap, void *vptr)
{
    MAP_INFO *pMap = s_pMap(sMap);
    if (pMap == nullptr) {
        return -lsMAP_INVALID;
    }
    // Compared as addresses: a pointer from elsewhere must give -25, not an index.
    const std::uintptr_t uBase = reinterpret_cast<std::uintptr_t>(pMap->MapBlockArray);
    const std::uintptr_t uPtr = reinterpret_cast<std::uintptr_t>(vptr);
    const std::uintptr_t uSize = pMap->MapParam.MParamBlockSize;
    if (vptr == nullptr || uPtr < uBase || (uPtr - uBase) % uSize != 0U ||
        (uPtr - uBase) / uSize >= pMap->MapParam.MParamBlockMax) {
        return -lsMAP_CROSSED;
    }
    const U32 u32Index = static_cast<U32>((uPtr - uBase) / uSize);
    bool bWake = false;
    {
        std::lock_guard<L_LOCK> lock(pMap->MapMutex);
        // A block freed twice would be counted free twice and handed out to
        // two owners; the second free is refused instead.
        if (pMap->MapCtrlArray[u32Index].BlockOwner == 0) {
            return -lsMAP_CROSSED;
        }
        pMap->MapCtrlArray[u32Index].BlockOwner = 0;
        ++pMap->u32Free;
        if (u32Index < pMap->u32FirstFree) {
            pMap->u32FirstFree = u32Index;
        }
        bWake = pMap->u32Waiters != 0U;
    }
    // Woken after the lock is released; the common free, with nobody
    // waiting, makes no wake-up call at all.
    if (bWake) {
        pMap->MapCond.vWakeOne();
    }
    return lsSUCCESS;
}

S32 L_MEM_GetBlockSize(MAP sMap)
{
    const MAP_INFO *pMap = s_pMap(sMap);
    return (pMap != nullptr) ? static_cast<S32>(pMap->MapParam.MParamBlockSize) : -lsMAP_INVALID;
}

S32 L_MEM_GetAvailable(MAP sMap)
{
    MAP_INFO *pMap = s_pMap(sMap);
    if (pMap == nullptr) {
        return -lsMAP_INVALID;
    }
    std::lock_guard<L_LOCK> lock(pMap->MapMutex);
    return static_cast<S32>(pMap->u32Free);
}

const char *get_memory_name(S32 value)
{
    return (value == 0) ? "" : "INVALID";
}

void L_MEM_Debug()
{
    log_me("memory block information (%d static %d dynamic)", static_cast<int>(nmaps),
           static_cast<int>(dnmaps));
    for (std::size_t i = 0; i < s_maps.size(); ++i) {
        MAP_INFO &map = s_maps[i];
        const int nNumber = static_cast<int>(i + 1U);
        // The dump runs when something may be stuck: a partition whose lock
        // is held is shown without its blocks rather than waited for
        // ("mutex.lock" 1).
        std::unique_lock<L_LOCK> lock(map.MapMutex, std::try_to_lock);
        const int nHeld = lock.owns_lock() ? 0 : 1;
        log_me("  %02d %s: available %d size %d max %d mutex.lock %d", nNumber,
               get_memory_name(nNumber), static_cast<int>(map.u32Free),
               static_cast<int>(map.MapParam.MParamBlockSize),
               static_cast<int>(map.MapParam.MParamBlockMax), nHeld);
        if (!lock.owns_lock()) {
            continue;
        }
        for (U32 b = 0; b < map.MapParam.MParamBlockMax; ++b) {
            const TASK owner = map.MapCtrlArray[b].BlockOwner;
            if (owner != 0) {
                log_me("    blk #%d owned by task #%d (%s)", static_cast<int>(b + 1U),
                       static_cast<int>(owner), get_task_name(owner));
            }
        }
    }
}
