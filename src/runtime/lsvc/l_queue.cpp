// Queues: fixed-width ring buffers with state semaphores and blocking forms.
#include "l_queue.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "l_lock.h"

namespace {

// One queue. Every field is guarded by QueueMutex. Lock order: QueueMutex,
// then a semaphore's mutex, then the waiting task's mutex.
struct QUEUE_INFO {
    QUEUE_PARAM QueueParam{};               // width and depth in use
    bool bConfigured = false;               // QueueParam holds the configured row or a definition
    U8 *ptrQueueBase = nullptr;             // ring start; null until a buffer exists
    U8 *ptrQueueEnd = nullptr;              // one past the ring's end
    U32 QueueCount = 0;                     // elements held
    U8 *ptrQueuePut = nullptr;              // where the next element is written
    U8 *ptrQueueGet = nullptr;              // where the next element is read
    U8 *ptrQueueCreated = nullptr;          // buffer the kernel allocated, null for a caller's
    U32 sizQueueCreated = 0;                // its size in bytes
    std::array<SEMA, QCOND_COUNT> QueueSemas{}; // signalled on the state changes, 0 = none
    L_LOCK QueueMutex;                      // lock level LOCK_QUEUE; guards all fields
    L_COND QueueCond;                       // wakes blocked put and get calls
};

std::array<QUEUE_INFO, nqueues> s_queues;

QUEUE_INFO *s_pQueue(QUEUE queue)
{
    if (queue < 1 || queue > nqueues) {
        return nullptr;
    }
    return &s_queues[static_cast<std::size_t>(queue - 1)];
}

void s_vSignal(const QUEUE_INFO &q, QUEUE_CONDITION eCond)
{
    const SEMA sema = q.QueueSemas[static_cast<std::size_t>(eCond)];
    if (sema != 0) {
        // A semaphore still signalled coalesces this signal (an overrun).
        (void)L_SEMA_Signal(sema);
    }
}

// The configured row, taken at the first use of a queue nobody defined.
void s_vConfigure(QUEUE_INFO &q, QUEUE queue)
{
    if (!q.bConfigured) {
        const LSVC_QUEUE_ROW &row = g_LSVC_QueueParams[queue - 1];
        q.QueueParam = {row.u32Width, row.u32Depth};
        q.bConfigured = true;
    }
}

// Makes the kernel's own buffer for the current width and depth, releasing
// one made earlier. The caller holds QueueMutex.
S32 s_s32MakeBuffer(QUEUE_INFO &q)
{
    std::free(q.ptrQueueCreated);
    q.ptrQueueCreated = nullptr;
    q.sizQueueCreated = 0;
    const U64 u64Size = static_cast<U64>(q.QueueParam.QParamWidth) * q.QueueParam.QParamDepth;
    U8 *pu8Buffer = (u64Size != 0U && u64Size <= 0xFFFFFFFFU)
                        ? static_cast<U8 *>(std::malloc(static_cast<std::size_t>(u64Size)))
                        : nullptr;
    if (pu8Buffer == nullptr) {
        q.ptrQueueBase = q.ptrQueueEnd = q.ptrQueuePut = q.ptrQueueGet = nullptr;
        q.QueueCount = 0;
        return -lsQUEUE_NO_MEMORY;
    }
    q.ptrQueueCreated = pu8Buffer;
    q.sizQueueCreated = static_cast<U32>(u64Size);
    q.ptrQueueBase = q.ptrQueueGet = q.ptrQueuePut = pu8Buffer;
    q.ptrQueueEnd = pu8Buffer + u64Size;
    q.QueueCount = 0;
    return lsSUCCESS;
}

// A queue ready for put and get: configured and with a buffer. The caller
// holds QueueMutex.
bool s_bReady(QUEUE_INFO &q, QUEUE queue)
{
    s_vConfigure(q, queue);
    return q.ptrQueueBase != nullptr || s_s32MakeBuffer(q) == lsSUCCESS;
}

S32 s_s32PutLocked(QUEUE_INFO &q, const void *ptrElement)
{
    const U32 u32Width = q.QueueParam.QParamWidth;
    if (q.QueueCount >= q.QueueParam.QParamDepth) {
        return -lsQUEUE_FULL;
    }
    std::memcpy(q.ptrQueuePut, ptrElement, u32Width);
    q.ptrQueuePut += u32Width;
    if (q.ptrQueuePut >= q.ptrQueueEnd) {
        q.ptrQueuePut = q.ptrQueueBase;
    }
    ++q.QueueCount;
    s_vSignal(q, QNE);
    if (q.QueueCount == q.QueueParam.QParamDepth) {
        s_vSignal(q, QF);
    }
    q.QueueCond.vWakeAll();
    return lsSUCCESS;
}

S32 s_s32GetLocked(QUEUE_INFO &q, void *ptrElement)
{
    const U32 u32Width = q.QueueParam.QParamWidth;
    if (q.QueueCount == 0U) {
        return -lsQUEUE_EMPTY;
    }
    const bool bWasFull = q.QueueCount == q.QueueParam.QParamDepth;
    std::memcpy(ptrElement, q.ptrQueueGet, u32Width);
    q.ptrQueueGet += u32Width;
    if (q.ptrQueueGet >= q.ptrQueueEnd) {
        q.ptrQueueGet = q.ptrQueueBase;
    }
    --q.QueueCount;
    if (bWasFull) {
        s_vSignal(q, QNF);
    }
    if (q.QueueCount == 0U) {
        s_vSignal(q, QE);
    }
    // Producers and consumers share the condition: wake them all, each
    // rechecks its own state.
    q.QueueCond.vWakeAll();
    return lsSUCCESS;
}

// The put and get calls, all forms: bWait without deadline waits for ever,
// with a deadline until it passes; the caller is booked inactive meanwhile.
template <bool bPut>
S32 s_s32Transfer(QUEUE queue, void *ptrElement, bool bWait,
                  const struct timespec *pDeadline)
{
    if (bWait) {
        // A task that another task asked to end leaves at its next wait;
        // here no lock is held yet.
        L_TASK_vLeaveIfTerminated();
    }
    QUEUE_INFO *pQueue = s_pQueue(queue);
    if (pQueue == nullptr || ptrElement == nullptr) {
        return -lsQUEUE_INVALID;
    }
    std::unique_lock<L_LOCK> lock(pQueue->QueueMutex);
    if (!s_bReady(*pQueue, queue)) {
        return -lsQUEUE_INVALID;
    }
    const S32 s32Busy = bPut ? -lsQUEUE_FULL : -lsQUEUE_EMPTY;
    S32 s32Result = bPut ? s_s32PutLocked(*pQueue, ptrElement) : s_s32GetLocked(*pQueue, ptrElement);
    if (s32Result != s32Busy || !bWait) {
        return s32Result;
    }
    L_TASK_Deactivate();
    while (s32Result == s32Busy) {
        if (pDeadline == nullptr) {
            pQueue->QueueCond.vWait(lock);
        } else if (!pQueue->QueueCond.bWaitUntil(lock, *pDeadline)) {
            s32Result = bPut ? s_s32PutLocked(*pQueue, ptrElement) : s_s32GetLocked(*pQueue, ptrElement);
            break;
        }
        // A redefinition while waiting may have dropped the buffer.
        if (!s_bReady(*pQueue, queue)) {
            s32Result = -lsQUEUE_INVALID;
            break;
        }
        s32Result = bPut ? s_s32PutLocked(*pQueue, ptrElement) : s_s32GetLocked(*pQueue, ptrElement);
    }
    L_TASK_Activate();
    return s32Result;
}

} // namespace

S32 QUEUE_Init()
{
    for (std::size_t i = 0; i < s_queues.size(); ++i) {
        QUEUE_INFO &q = s_queues[i];
        std::lock_guard<L_LOCK> lock(q.QueueMutex);
        std::free(q.ptrQueueCreated);
        q.ptrQueueCreated = nullptr;
        q.sizQueueCreated = 0;
        q.ptrQueueBase = q.ptrQueueEnd = q.ptrQueuePut = q.ptrQueueGet = nullptr;
        q.QueueCount = 0;
        q.QueueSemas.fill(0);
        q.bConfigured = false;
        s_vConfigure(q, static_cast<QUEUE>(i + 1U));
    }
    return lsSUCCESS;
}

S32 L_QUEUE_Define(QUEUE queue, U32 QueueWidth, U32 QueueDepth, void *QueueBuffer, U32 QueueCount)
{
    QUEUE_INFO *pQueue = s_pQueue(queue);
    if (pQueue == nullptr || QueueWidth == 0U || QueueDepth == 0U) {
        return -lsQUEUE_INVALID;
    }
    std::lock_guard<L_LOCK> lock(pQueue->QueueMutex);
    QUEUE_INFO &q = *pQueue;
    q.QueueParam = {QueueWidth, QueueDepth};
    q.bConfigured = true;
    S32 s32Result = lsSUCCESS;
    if (QueueBuffer != nullptr) {
        std::free(q.ptrQueueCreated);
        q.ptrQueueCreated = nullptr;
        q.sizQueueCreated = 0;
        // More elements than the ring holds cannot be present in it.
        const U32 u32Count = (QueueCount < QueueDepth) ? QueueCount : QueueDepth;
        q.ptrQueueBase = q.ptrQueueGet = static_cast<U8 *>(QueueBuffer);
        q.ptrQueueEnd = q.ptrQueueBase + static_cast<std::size_t>(QueueWidth) * QueueDepth;
        q.ptrQueuePut = q.ptrQueueBase + static_cast<std::size_t>(QueueWidth) * u32Count;
        if (q.ptrQueuePut >= q.ptrQueueEnd) {
            q.ptrQueuePut = q.ptrQueueBase;
        }
        q.QueueCount = u32Count;
    } else {
        s32Result = s_s32MakeBuffer(q);
    }
    q.QueueCond.vWakeAll();
    return s32Result;
}

S32 L_QUEUE_DefineSema(QUEUE queue, SEMA sema, S32 qcond)
{
    QUEUE_INFO *pQueue = s_pQueue(queue);
    if (pQueue == nullptr) {
        return -lsQUEUE_INVALID;
    }
    if (qcond < QNE || qcond > QE) {
        return -lsQCOND_INVALID;
    }
    if (sema < 0 || sema > nsemas) {
        return -lsSEMA_INVALID;
    }
    std::lock_guard<L_LOCK> lock(pQueue->QueueMutex);
    pQueue->QueueSemas[static_cast<std::size_t>(qcond)] = sema;
    return lsSUCCESS;
}

S32 L_QUEUE_Put(QUEUE queue, const void *ptrElement)
{
    return s_s32Transfer<true>(queue, const_cast<void *>(ptrElement), false, nullptr);
}

S32 L_QUEUE_PutWait(QUEUE queue, const void *ptrElement)
{
    return s_s32Transfer<true>(queue, const_cast<void *>(ptrElement), true, nullptr);
}

S32 L_QUEUE_PutWaitTicks(QUEUE queue, const void *ptrElement, TICKS milliseconds)
{
    const auto deadline = L_LOCK_tsDeadlineTicks(milliseconds);
    return s_s32Transfer<true>(queue, const_cast<void *>(ptrElement), true, &deadline);
}

S32 L_QUEUE_PutWaitSeconds(QUEUE queue, const void *ptrElement, U32 seconds)
{
    const auto deadline = L_LOCK_tsDeadlineSeconds(seconds);
    return s_s32Transfer<true>(queue, const_cast<void *>(ptrElement), true, &deadline);
}

S32 L_QUEUE_Get(QUEUE queue, void *ptrElement)
{
    return s_s32Transfer<false>(queue, ptrElement, false, nullptr);
}

S32 L_QUEUE_GetWait(QUEUE queue, void *ptrElement)
{
    return s_s32Transfer<false>(queue, ptrElement, true, nullptr);
}

S32 L_QUEUE_GetWaitTicks(QUEUE queue, void *ptrElement, TICKS milliseconds)
{
    const auto deadline = L_LOCK_tsDeadlineTicks(milliseconds);
    return s_s32Transfer<false>(queue, ptrElement, true, &deadline);
}

S32 L_QUEUE_GetWaitSeconds(QUEUE queue, void *ptrElement, U32 seconds)
{
    const auto deadline = L_LOCK_tsDeadlineSeconds(seconds);
    return s_s32Transfer<false>(queue, ptrElement, true, &deadline);
}

S32 L_QUEUE_Purge(QUEUE queue)
{
    QUEUE_INFO *pQueue = s_pQueue(queue);
    if (pQueue == nullptr) {
        return -lsQUEUE_INVALID;
    }
    std::lock_guard<L_LOCK> lock(pQueue->QueueMutex);
    QUEUE_INFO &q = *pQueue;
    if (q.QueueCount == 0U) {
        return lsSUCCESS; // an empty queue is left alone and signals nothing
    }
    const bool bWasFull = q.QueueCount == q.QueueParam.QParamDepth;
    q.QueueCount = 0;
    q.ptrQueueGet = q.ptrQueuePut;
    if (bWasFull) {
        s_vSignal(q, QNF);
    }
    s_vSignal(q, QE);
    q.QueueCond.vWakeAll();
    return lsSUCCESS;
}

S32 L_QUEUE_Inquire(QUEUE queue)
{
    QUEUE_INFO *pQueue = s_pQueue(queue);
    if (pQueue == nullptr) {
        return -lsQUEUE_INVALID;
    }
    std::lock_guard<L_LOCK> lock(pQueue->QueueMutex);
    return static_cast<S32>(pQueue->QueueCount);
}

const char *get_queue_name(S32 value)
{
    return (value >= 0 && value <= nqueues) ? g_LSVC_pcQueueNames[value] : "INVALID";
}

void L_QUEUE_Debug()
{
    log_me("queue information (%d total)", static_cast<int>(nqueues));
    for (std::size_t i = 0; i < s_queues.size(); ++i) {
        QUEUE_INFO &q = s_queues[i];
        const int nNumber = static_cast<int>(i + 1U);
        // Read without waiting: a dump must not hang on a queue that is stuck
        // ("mutex.lock" 1: someone holds it).
        std::unique_lock<L_LOCK> lock(q.QueueMutex, std::try_to_lock);
        const int nHeld = lock.owns_lock() ? 0 : 1;
        if (lock.owns_lock()) {
            s_vConfigure(q, static_cast<QUEUE>(nNumber));
        }
        log_me("  %02d %s: width %d depth %d count %d QNE %d QNF %d QF %d QE %d mutex.lock %d", nNumber,
               get_queue_name(nNumber), static_cast<int>(q.QueueParam.QParamWidth),
               static_cast<int>(q.QueueParam.QParamDepth), static_cast<int>(q.QueueCount),
               static_cast<int>(q.QueueSemas[QNE]), static_cast<int>(q.QueueSemas[QNF]),
               static_cast<int>(q.QueueSemas[QF]), static_cast<int>(q.QueueSemas[QE]), nHeld);
    }
}
