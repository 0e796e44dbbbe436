/*
 * Looks up a task's mailbox number in the database and hands a message block over to it.
 */
#include "shell_client.h"

#include "h_database.h"
#include "l_mbox.h"
#include "log_me.h"

BOOLEAN U_SHELL_bFindMailbox(FOURCHARID fcidTask, MBOX *pMbox)
{
    U32 u32Mbox = 0;
    BOOLEAN bValid = FALSE;
    // A stale key counts as no receiver, just like a missing one, and *pMbox then keeps its old
    // value.
    if (H_DATABASE_bFetchU32(fcidTask, &u32Mbox, &bValid, nullptr) == FALSE || bValid == FALSE) {
        return FALSE;
    }
    *pMbox = static_cast<MBOX>(u32Mbox);
    return TRUE;
}

BOOLEAN U_SHELL_bPost(MBOX mbox, void *pMsg)
{
    if (L_MBOX_Send(mbox, pMsg, NORMAL_PRIORITY, 0) != lsSUCCESS) {
        // A refused block stays with the sender: nobody else would free it.
        log_me("mailbox %d refused command %d", static_cast<int>(mbox),
               pMsg != nullptr ? static_cast<int>(static_cast<GENERIC_MESSAGE *>(pMsg)->Cmd) : -1);
        H_MEMORY_vFree(pMsg);
        return FALSE;
    }
    return TRUE;
}
