// Mailboxes: priority-ordered message lists with a bound semaphore.
#include "l_mbox.h"

#include <array>

#include "l_task_wait.h"

namespace {

// One mailbox. Lock order in a send: MboxMutex, then (inside it) the bound
// semaphore's mutex, then the waiting task's mutex.
struct MBOX_INFO {
    MsgHeader *MboxHeadPtr = nullptr; // most urgent waiting message; guarded by MboxMutex
    SEMA MboxSemaphore = 0;           // signalled on the empty to non-empty turn; guarded by MboxMutex
    L_LOCK MboxMutex;                 // lock level LOCK_MBOX; guards the list and the binding
    L_COND MboxCond;                  // wakes callers of the blocking receive
};

std::array<MBOX_INFO, nmboxes> s_mboxes;

MBOX_INFO *s_pMbox(MBOX mbox)
{
    if (mbox < 1 || mbox > nmboxes) {
        return nullptr;
    }
    return &s_mboxes[static_cast<std::size_t>(mbox - 1)];
}

// Unlinks the head; the caller holds MboxMutex.
GENERIC_MESSAGE *s_pTakeHead(MBOX_INFO &box)
{
    MsgHeader *pHead = box.MboxHeadPtr;
    if (pHead != nullptr) {
        box.MboxHeadPtr = pHead->MsgNext;
        pHead->MsgNext = nullptr;
    }
    return reinterpret_cast<GENERIC_MESSAGE *>(pHead);
}

// Waits on the mailbox's condition until a message is there or the deadline
// passes (no deadline: for ever); the caller is booked inactive meanwhile.
GENERIC_MESSAGE *s_pReceive(MBOX mbox, const struct timespec *pDeadline)
{
    // A task that another task asked to end leaves at its next wait; here no
    // lock is held yet.
    L_TASK_vLeaveIfTerminated();
    MBOX_INFO *pBox = s_pMbox(mbox);
    if (pBox == nullptr) {
        return nullptr;
    }
    std::unique_lock<L_LOCK> lock(pBox->MboxMutex);
    (void)L_TASK_bWaitUntil(pBox->MboxCond, lock, pDeadline, [pBox] { return pBox->MboxHeadPtr != nullptr; });
    return s_pTakeHead(*pBox);
}

// Sends, then waits on the acknowledgement semaphore as fWait waits; a send
// that fails returns its error without waiting.
template <typename WAIT>
S32 s_s32SendThenWait(MBOX sMbox, void *mhptr, PRIORITY sPriority, SEMA sSemaphore, WAIT fWait)
{
    // A signal left over from an earlier exchange would end the wait before
    // this message is handled.
    (void)L_SEMA_SetPending(sSemaphore);
    const S32 s32Result = L_MBOX_Send(sMbox, mhptr, sPriority, sSemaphore);
    if (s32Result != lsSUCCESS) {
        return s32Result;
    }
    return fWait();
}

} // namespace

S32 MBOX_Init()
{
    for (MBOX_INFO &box : s_mboxes) {
        std::lock_guard<L_LOCK> lock(box.MboxMutex);
        box.MboxHeadPtr = nullptr;
        box.MboxSemaphore = 0;
    }
    return lsSUCCESS;
}

S32 L_MBOX_DefineSema(MBOX mbox, SEMA sema)
{
    MBOX_INFO *pBox = s_pMbox(mbox);
    if (pBox == nullptr) {
        return -lsMBOX_INVALID;
    }
    if (sema < 0 || sema > nsemas) {
        return -lsSEMA_INVALID;
    }
    std::lock_guard<L_LOCK> lock(pBox->MboxMutex);
    pBox->MboxSemaphore = sema;
    return lsSUCCESS;
}

S32 L_MBOX_Send(MBOX sMbox, void *mhptr, PRIORITY sPriority, SEMA sSemaphore)
{
    MBOX_INFO *pBox = s_pMbox(sMbox);
    if (pBox == nullptr || mhptr == nullptr) {
        return -lsMBOX_INVALID;
    }
    MsgHeader *pMsg = static_cast<MsgHeader *>(mhptr);
    pMsg->sema = sSemaphore;
    pMsg->MsgPriority = sPriority;
    pMsg->task = L_TASK_GetID(0);

    std::unique_lock<L_LOCK> lock(pBox->MboxMutex);
    if (pBox->MboxHeadPtr == nullptr) {
        pMsg->MsgNext = nullptr;
        pBox->MboxHeadPtr = pMsg;
        // Only the turn from empty to non-empty wakes the receiver's task: it
        // drains the whole mailbox on one signal.
        if (pBox->MboxSemaphore != 0) {
            (void)L_SEMA_Signal(pBox->MboxSemaphore);
        }
    } else if (sPriority < pBox->MboxHeadPtr->MsgPriority) {
        pMsg->MsgNext = pBox->MboxHeadPtr;
        pBox->MboxHeadPtr = pMsg;
    } else {
        // After the last message of a smaller or equal priority: equal
        // priorities keep their sending order.
        MsgHeader *pAfter = pBox->MboxHeadPtr;
        while (pAfter->MsgNext != nullptr && pAfter->MsgNext->MsgPriority <= sPriority) {
            pAfter = pAfter->MsgNext;
        }
        pMsg->MsgNext = pAfter->MsgNext;
        pAfter->MsgNext = pMsg;
    }
    // A blocking receiver sleeps on the condition rather than on the
    // semaphore. One message wakes one receiver (a mailbox has one); it is
    // woken after the lock is released so that it does not wake only to wait
    // for the lock, and waking costs nothing when nobody waits.
    lock.unlock();
    pBox->MboxCond.vWakeOne();
    return lsSUCCESS;
}

GENERIC_MESSAGE *L_MBOX_Receive(MBOX mbox)
{
    MBOX_INFO *pBox = s_pMbox(mbox);
    if (pBox == nullptr) {
        return nullptr;
    }
    std::lock_guard<L_LOCK> lock(pBox->MboxMutex);
    return s_pTakeHead(*pBox);
}

GENERIC_MESSAGE *L_MBOX_ReceiveWait(MBOX mbox)
{
    return s_pReceive(mbox, nullptr);
}

GENERIC_MESSAGE *L_MBOX_ReceiveWaitTicks(MBOX mbox, TICKS milliseconds)
{
    const auto deadline = L_LOCK_tsDeadlineTicks(milliseconds);
    return s_pReceive(mbox, &deadline);
}

GENERIC_MESSAGE *L_MBOX_ReceiveWaitSeconds(MBOX mbox, U32 seconds)
{
    const auto deadline = L_LOCK_tsDeadlineSeconds(seconds);
    return s_pReceive(mbox, &deadline);
}

S32 L_MBOX_SendWait(MBOX sMbox, void *mhptr, PRIORITY sPriority, SEMA sSemaphore)
{
    return s_s32SendThenWait(sMbox, mhptr, sPriority, sSemaphore, [sSemaphore] { return L_SEMA_Wait(sSemaphore); });
}

S32 L_MBOX_SendWaitTicks(MBOX sMbox, void *mhptr, PRIORITY sPriority, SEMA sSemaphore, TICKS milliseconds)
{
    return s_s32SendThenWait(sMbox, mhptr, sPriority, sSemaphore,
                             [=] { return L_SEMA_WaitTicks(sSemaphore, milliseconds); });
}

S32 L_MBOX_SendWaitSeconds(MBOX sMbox, void *mhptr, PRIORITY sPriority, SEMA sSemaphore, U32 seconds)
{
    return s_s32SendThenWait(sMbox, mhptr, sPriority, sSemaphore,
                             [=] { return L_SEMA_WaitSeconds(sSemaphore, seconds); });
}

S32 L_MBOX_AckMessage(void *message)
{
    if (message == nullptr) {
        return -lsSEMA_INVALID;
    }
    // The link is free once a message has left its mailbox: it marks the
    // block acknowledged, so that a sender who gave one semaphore to several
    // blocks can tell whose acknowledgement arrived. The next send links the
    // block anew.
    MsgHeader *pMsg = static_cast<MsgHeader *>(message);
    pMsg->MsgNext = pMsg;
    return L_SEMA_Signal(pMsg->sema);
}

BOOLEAN L_MBOX_bIsAcknowledged(const void *message)
{
    const MsgHeader *pMsg = static_cast<const MsgHeader *>(message);
    return pMsg != nullptr && pMsg->MsgNext == pMsg ? TRUE : FALSE;
}

const char *get_mailbox_name(S32 value)
{
    return (value >= 0 && value <= nmboxes) ? g_LSVC_pcMboxNames[value] : "INVALID";
}

void L_MBOX_Debug()
{
    log_me("mbox information (%d total)", static_cast<int>(nmboxes));
    for (std::size_t i = 0; i < s_mboxes.size(); ++i) {
        MBOX_INFO &box = s_mboxes[i];
        const int nNumber = static_cast<int>(i + 1U);
        // A mailbox whose lock is held (something may be stuck) is shown
        // without its messages rather than waited for; "mutex.lock" is 1 then.
        std::unique_lock<L_LOCK> lock(box.MboxMutex, std::try_to_lock);
        const int nHeld = lock.owns_lock() ? 0 : 1;
        const SEMA sema = box.MboxSemaphore;
        log_me("  %02d %s: sema #%d (%s) mutex.lock %d", nNumber, get_mailbox_name(nNumber),
               static_cast<int>(sema), get_semaphore_name(sema), nHeld);
        if (!lock.owns_lock()) {
            continue;
        }
        int nPosition = 1;
        for (const MsgHeader *pMsg = box.MboxHeadPtr; pMsg != nullptr; pMsg = pMsg->MsgNext) {
            log_me("    msg #%d: sema %d (%s) priority %d task %d (%s)", nPosition++,
                   static_cast<int>(pMsg->sema), get_semaphore_name(pMsg->sema),
                   static_cast<int>(pMsg->MsgPriority), static_cast<int>(pMsg->task),
                   get_task_name(pMsg->task));
        }
    }
}
