// Key registration calls: each builds one message for the keyboard task.
#include "u_keyboard.h"

#include "shell_client.h"

BOOLEAN U_KEYBOARD_bRegisterKeys(MBOX mboxOwner, U32 u32Keys, KEY_STATE eState, BOOLEAN bRepeat,
                                 BOOLEAN bAccelerate, CURSOR_MODE eCursorMode, KEY_USAGE eUsage)
{
    MBOX mbox = 0;
    if (!U_SHELL_bFindMailbox(FCID("TKBD"), &mbox)) {
        return FALSE;
    }
    // flag stays 0: nobody in the system asks the keyboard task to echo a value.
    auto *pMsg = U_SHELL_pNewMessage<MSG_REGISTER_FOR_KEYS>(CMD_ID_REGISTER_FOR_KEYS);
    pMsg->keys = u32Keys;
    pMsg->mailbox = mboxOwner;
    pMsg->state = eState;
    pMsg->usage = eUsage;
    pMsg->cursor_mode = eCursorMode;
    pMsg->repeat = bRepeat;
    pMsg->accelerate = bAccelerate;
    return U_SHELL_bPost(mbox, pMsg);
}

BOOLEAN U_KEYBOARD_bUnregisterKeys(MBOX mboxOwner, U32 u32Keys)
{
    MBOX mbox = 0;
    if (!U_SHELL_bFindMailbox(FCID("TKBD"), &mbox)) {
        return FALSE;
    }
    auto *pMsg = U_SHELL_pNewMessage<MSG_UNREGISTER_FOR_KEYS>(CMD_ID_UNREGISTER_FOR_KEYS);
    pMsg->keys = u32Keys;
    pMsg->mailbox = mboxOwner;
    return U_SHELL_bPost(mbox, pMsg);
}
