// The view-key task: owns VIEW and EXIT while nothing else has taken them.
#include "t_viewkey.h"

#include <cctype>
#include <cstring>
#include <sys/syscall.h>
#include <unistd.h>

#include "GUI.h"
#include "error.h"
#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "linuxsvc.h"
#include "system_state.h"
#include "t_view.h"
#include "t_view_list.h"
#include "u_keyboard.h"
#include "u_menu.h"
#include "u_reset.h"
#include "u_wstring.h"
#include "t_viewkey_task.h"

// Value-database writes in this file are (void): the chosen view and display flags, at P_NORMAL: a test-mode
// owner's value is meant to win.

namespace {

constexpr U32 HOLD_MS = 1000;
constexpr U32 NAME_BYTES = 40;

KEY_STATE s_eViewKeyState = KEY_UP;          // view-key task only
TIMER_INFO *s_pQuickViewMenuTimer = nullptr; // view-key task only
BOOLEAN firstPass = TRUE;                    // view-key task only
std::atomic<bool> s_bNamesLogged{false};     // keyboard task, first look-up

void s_vWriteView(LAYER_ID view)
{
    log_me("[%d]%s: update CVEW to %d", __LINE__, __func__, view);
    (void)H_DATABASE_bUpdateValueS32(FCID("CVEW"), view, P_NORMAL);
}

S32 s_s32State(bool *pbRead)
{
    S32 s32State = 0;
    *pbRead = H_DATABASE_bFetchS32(FCID("CCST"), &s32State, nullptr, nullptr) != FALSE;
    return s32State;
}

// "CVEW" must exist and be valid whenever this task needs it.
LAYER_ID s_eCurrentViewOrDie()
{
    S32 s32View = 0;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchS32(FCID("CVEW"), &s32View, &bValid, nullptr) == FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "T_VIEW, no CVEW item");
    }
    if (bValid == FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "T_VIEW, CVEW invalid");
    }
    return static_cast<LAYER_ID>(s32View);
}

void s_vHandleShutdown()
{
    bool bRead = false;
    const S32 s32State = s_s32State(&bRead);
    if (!bRead || (s32State != STATE_NORMAL_RUN && s32State != STATE_SIMULATION && s32State != STATE_PLAYBACK)) {
        return;
    }
    const LAYER_ID view = s_eCurrentViewOrDie();
    if (view != NO_VIEW_PRIORITY) {
        (void)H_DATABASE_bUpdateValueS32(FCID("SVEW"), view, P_NORMAL);
    }
}

void s_vHandleFactoryReset()
{
    bool bRead = false;
    if (s_s32State(&bRead) == STATE_INLINE_TEST && bRead) {
        return;
    }
    s_vWriteView(KEELSIGHT_VIEW_PRIORITY);
}

void s_vHandleRunSystem()
{
    if (firstPass == FALSE) {
        return;
    }
    firstPass = FALSE;
    // The PC link takes the screen for its connection, from the start-up
    // menu or from a '#' line that came in while the tasks were being
    // released: its view stays, as a diagnostic's or an inline test's does.
    // The look at the state and the write are one step under RES_DATABASE,
    // so a connection that begins between them still shows its own view.
    L_MUTEX_LockWait(RES_DATABASE);
    bool bRead = false;
    const S32 s32State = s_s32State(&bRead);
    if (!bRead || s32State == STATE_POINT_OF_SALE) {
        s_vWriteView(KEELSIGHT_VIEW_PRIORITY);
    } else if (s32State != STATE_DIAGNOSTIC && s32State != STATE_INLINE_TEST && s32State != STATE_PC_CONNECT) {
        S32 s32Saved = KEELSIGHT_VIEW_PRIORITY;
        if (H_DATABASE_bFetchS32(FCID("SVEW"), &s32Saved, nullptr, nullptr) == FALSE) {
            s32Saved = KEELSIGHT_VIEW_PRIORITY;
        }
        s_vWriteView(static_cast<LAYER_ID>(s32Saved));
    }
    L_MUTEX_Unlock(RES_DATABASE);
    while (U_KEYBOARD_bRegisterKeys(M_VIEWKEY, KEYBIT_VIEW | KEYBIT_EXIT, KEY_CHANGE, FALSE, FALSE, NOT_CURSOR_KEY,
                                    REGISTER_EXCLUSIVE) == FALSE) {
        usleep(1000);
    }
}

void s_vHandleKey(const MSG_KEY_CHANGE *pMsg)
{
    if (pMsg->key == KEYBIT_VIEW && pMsg->state == KEY_DOWN) {
        L_TIMER_Start(s_pQuickViewMenuTimer, HOLD_MS, 0, SEMA_TIMER_QUICK_VIEW);
        s_eViewKeyState = KEY_DOWN;
    } else if (pMsg->key == KEYBIT_VIEW && pMsg->state == KEY_UP) {
        L_TIMER_Stop(s_pQuickViewMenuTimer);
        s_eViewKeyState = KEY_UP;
        T_VIEW_vSetNextBackgroundLayer();
        T_VIEW_vMarkViewChanged();
        L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
    } else if (pMsg->key == KEYBIT_EXIT) {
        if (pMsg->state == KEY_DOWN) {
            T_VIEWKEY_vSetPriorBackgroundLayer();
            T_VIEW_vMarkViewChanged();
            L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
        }
    } else if (pMsg->state == KEY_DOWN) {
        L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    }
}

} // namespace

void T_VIEWKEY_vSetPriorBackgroundLayer(void)
{
    const LAYER_ID current = s_eCurrentViewOrDie();
    L_MUTEX_LockWait(RES_VIEW_LIST);
    LAYER_ID choice = NO_VIEW_PRIORITY;
    for (const LAYER_ITEM *p = T_VIEW_pListHead(); p != nullptr && p->layer != current; p = p->next) {
        if (T_VIEW_bIsCandidate(p)) {
            choice = p->layer;
        }
    }
    if (choice == NO_VIEW_PRIORITY) {
        for (const LAYER_ITEM *p = T_VIEW_pListHead(); p != nullptr; p = p->next) {
            if (T_VIEW_bIsCandidate(p)) {
                choice = p->layer;
            }
        }
    }
    L_MUTEX_Unlock(RES_VIEW_LIST);
    s_vWriteView(choice);
}

void T_VIEWKEY_vHandleHold(void)
{
    bool bRead = false;
    const S32 s32State = s_s32State(&bRead);
    BOOLEAN bClicks = FALSE;
    H_DATABASE_bFetchBoolean(FCID("CKCK"), &bClicks, nullptr, nullptr);
    if ((s_eViewKeyState == KEY_DOWN && s32State != STATE_POINT_OF_SALE) || bClicks != FALSE) {
        L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
        GUI_vUnRegisterSelectViewMenu();
        GUI_vRegisterSelectViewMenu();
        U_MENU_vActivateSpecifiedHotMenu(VIRTUAL_DISPLAY_VIEW_LAYER);
    }
    L_TIMER_Stop(s_pQuickViewMenuTimer);
}

void T_VIEWKEY_vHandleMessage(GENERIC_MESSAGE *pMsg)
{
    switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
        s_vHandleShutdown();
        break;
    case CMD_ID_RESET_POS:
        s_vHandleFactoryReset();
        break;
    case CMD_ID_KEY_CHANGE:
        s_vHandleKey(reinterpret_cast<MSG_KEY_CHANGE *>(pMsg));
        break;
    case CMD_ID_RUN_SYSTEM:
        s_vHandleRunSystem();
        break;
    default:
        break;
    }
    H_MEMORY_vDumpMail(pMsg);
}

void T_VIEWKEY_vInit(void)
{
    if (s_pQuickViewMenuTimer == nullptr) {
        s_pQuickViewMenuTimer = L_TIMER_Allocate();
    }
    if (H_DATABASE_bUpdateEverythingU32(FCID("TVKY"), M_VIEWKEY, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER) !=
        FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the View Key Task Maibox");
    }
}

void T_VIEWKEY_vReset(void)
{
    s_eViewKeyState = KEY_UP;
    firstPass = TRUE;
    s_bNamesLogged.store(false);
    if (s_pQuickViewMenuTimer != nullptr) {
        L_TIMER_Stop(s_pQuickViewMenuTimer);
    }
}

void T_VIEWKEY_vMain(void)
{
    L_TASK_LOG_ENTRY();
    T_VIEWKEY_vInit();
    static const SEMA s_aWaitList[] = {SEMA_MBOX_VIEWKEY, SEMA_TIMER_QUICK_VIEW, 0};
    for (;;) {
        const S32 s32Sema = L_SEMA_WaitMultiple(s_aWaitList);
        if (s32Sema == SEMA_MBOX_VIEWKEY) {
            for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_VIEWKEY); pMsg != nullptr;
                 pMsg = L_MBOX_Receive(M_VIEWKEY)) {
                T_VIEWKEY_vHandleMessage(pMsg);
            }
        } else if (s32Sema == SEMA_TIMER_QUICK_VIEW) {
            T_VIEWKEY_vHandleHold();
        }
    }
}

LAYER_ID T_VIEW_GetSelectableView(const char *pcName)
{
    if (!s_bNamesLogged.exchange(true)) {
        L_MUTEX_LockWait(RES_VIEW_LIST);
        for (const LAYER_ITEM *p = T_VIEW_pListHead(); p != nullptr; p = p->next) {
            if (p->fcidDisplay == 0) {
                continue;
            }
            if (p->pString != nullptr) {
                log_me("rqm - View %d, string \"%s\"", p->layer, U_LANG_pcTextIn(p->pString, LANGUAGE_ENGLISH));
            } else {
                log_me("rqm - View %d, NULL", p->layer);
            }
        }
        L_MUTEX_Unlock(RES_VIEW_LIST);
    }
    L_MUTEX_LockWait(RES_VIEW_LIST);
    for (const LAYER_ITEM *p = T_VIEW_pListHead(); p != nullptr; p = p->next) {
        if (p->fcidDisplay == 0) {
            continue;
        }
        if (p->pString == nullptr) {
            log_me("rqm - layer %d", p->layer);
            continue;
        }
        // Names are compared within the 40-byte buffer: a longer name is cut
        // to 39 characters rather than copied past it.
        char acName[NAME_BYTES] = {};
        if (U_WSTRING_bIsUnicodeLanguage() != FALSE) {
            // The name is 16-bit text in a 16-bit language: narrowed, as the
            // file names it (a byte copy would stop at its first zero byte).
            U_WSTRING_vUnicode2Ascii(acName, U_LANG_pcText(p->pString), 2 * (NAME_BYTES - 1), TRUE);
        } else {
            std::strncpy(acName, U_LANG_pcText(p->pString), NAME_BYTES - 1);
        }
        for (char &c : acName) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        if (pcName != nullptr && std::strcmp(acName, pcName) == 0) {
            (void)H_DATABASE_bUpdateValueBoolean(p->fcidDisplay, TRUE, P_NORMAL);
            const LAYER_ID layer = p->layer;
            L_MUTEX_Unlock(RES_VIEW_LIST);
            return layer;
        }
    }
    L_MUTEX_Unlock(RES_VIEW_LIST);
    return UNKNOWN_VIEW;
}
