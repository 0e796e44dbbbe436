#include "shell_client.h"

#include "h_database.h"
#include "l_mbox.h"

BOOLEAN U_SHELL_bFindMailbox(FOURCHARID fcidTask, MBOX *pMbox)
{
    U32 u32Mbox = 0;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchU32(fcidTask, &u32Mbox, &bValid, nullptr) == FALSE || bValid == FALSE) {
        return FALSE;
    }
    *pMbox = static_cast<MBOX>(u32Mbox);
    return TRUE;
}

BOOLEAN U_SHELL_bPost(MBOX mbox, void *pMsg)
{
    L_MBOX_Send(mbox, pMsg, NORMAL_PRIORITY, 0);
    return TRUE;
}
