// The orderly shut-down broadcast.
//
// Every send uses a fresh block, and an acknowledgement counts only when it
// is that block's own (L_MBOX_bIsAcknowledged): a task that answers after its
// wait ran out signals the shared semaphore late, and that signal must not
// be taken for the next task's answer. A block whose wait ran out is left to
// its task for good; it is never sent again.
#include "u_shutdown.h"

#include <unistd.h>

#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "l_task.h"
#include "l_timer.h"
#include "linuxsvc.h"
#include "log_me.h"

namespace {

// Waits for the settings task are logged in steps of this length, so that
// storage that stalls shows in the log while the shut-down keeps waiting.
constexpr TICKS kStallLogMs = 5000;

MSG_SHUTDOWN *s_pNewBlock()
{
    auto *pMsg = static_cast<MSG_SHUTDOWN *>(H_MEMORY_pvMalloc(sizeof(MSG_SHUTDOWN)));
    pMsg->Header.Cmd = CMD_ID_SHUTDOWN;
    return pMsg;
}

bool s_bKept(FOURCHARID fcid, const FOURCHARID *pfcidNoKillList)
{
    for (const FOURCHARID *p = pfcidNoKillList; p != nullptr && *p != 0; p++) {
        if (*p == fcid) {
            return true;
        }
    }
    return false;
}

// Sends a fresh block and waits until that block is acknowledged: 0; -1 when
// u32TimeoutMs (0: none) runs out first, the block then left to the task.
S32 s_s32SendAndWait(MBOX mbox, U32 u32TimeoutMs)
{
    MSG_SHUTDOWN *pMsg = s_pNewBlock();
    (void)L_SEMA_SetPending(SEMA_SHUTDOWN_KEYB);
    if (L_MBOX_Send(mbox, pMsg, SHUTDOWN_PRIORITY, SEMA_SHUTDOWN_KEYB) != 0) {
        H_MEMORY_vFree(pMsg);
        return -1;
    }
    S32 s32Start = lm_gettime(nullptr);
    U32 u32Stalls = 0;
    for (;;) {
        S32 s32Waited = lm_gettime(nullptr) - s32Start;
        TICKS ticks = kStallLogMs;
        if (u32TimeoutMs != 0) {
            if (s32Waited >= static_cast<S32>(u32TimeoutMs)) {
                return -1;
            }
            ticks = u32TimeoutMs - static_cast<U32>(s32Waited);
        }
        S32 s32Result = L_SEMA_WaitTicks(SEMA_SHUTDOWN_KEYB, ticks);
        if (L_MBOX_bIsAcknowledged(pMsg)) {
            H_MEMORY_vFree(pMsg);
            return 0;
        }
        if (s32Result != 0 && s32Result != -lsTIMEOUT) {
            // The semaphore cannot be waited on now (another waiter): try
            // again shortly rather than spin.
            usleep(10000);
        } else if (s32Result != 0 && u32TimeoutMs == 0) {
            u32Stalls++;
            log_me("SHUTDOWN: waiting for %s for %u s", get_mailbox_name(mbox),
                   static_cast<unsigned>(u32Stalls * kStallLogMs / 1000));
        }
        // Otherwise a late acknowledgement of an earlier block: keep waiting.
    }
}

} // namespace

S32 U_SHUTDOWN_vShutdown(const FOURCHARID *pfcidNoKillList)
{
    MBOX mboxNvram = 0;
    MULTI_FETCH_CONTROL_STRUCTURE walk{};
    walk.cMatch = 'T';
    while (H_DATABASE_bFetchNextBeginningWith(&walk)) {
        MBOX mbox = static_cast<MBOX>(walk.data.u32Val);
        if (walk.id == FCID("TNVR")) {
            mboxNvram = mbox;
        } else if (walk.id != FCID("TKBD") && !s_bKept(walk.id, pfcidNoKillList)) {
            if (s_s32SendAndWait(mbox, U_SHUTDOWN_ACK_WAIT_MS) != 0) {
                log_me("SHUTDOWN: %s did not answer within %u ms", get_mailbox_name(mbox), U_SHUTDOWN_ACK_WAIT_MS);
            }
        }
    }
    if (mboxNvram == 0) {
        return 0;
    }
    return s_s32SendAndWait(mboxNvram, 0);
}
