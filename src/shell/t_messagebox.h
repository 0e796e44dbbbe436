// Message boxes: confirmations, warnings, notices and pane boxes that any
// task puts up on its own thread and that the user answers by key. Boxes
// wait in three first-in, first-out queues; only the head of each is drawn
// (two layers on the view task). The message-box task holds the keys while a
// box that takes keys is shown and calls the answers on its own thread.
#pragma once

#include "message.h"
#include "split_window_type.h"
#include "u_dialog.h"
#include "u_view.h"
#include "datadict.h"

typedef enum {
    MESSAGE_BOX_TYPE_BASIC = 0,
    MESSAGE_BOX_TYPE_CONF = 1,
    MESSAGE_BOX_TYPE_CONF_CUSTOM = 2,
    MESSAGE_BOX_TYPE_WARN = 3,
    MESSAGE_BOX_TYPE_WARN_SPECIAL = 4,
    MESSAGE_BOX_TYPE_CANCEL_ONLY = 5,
    MESSAGE_BOX_TYPE_BT_MSG_POPUP = 6,
    MESSAGE_BOX_TYPE_BT_SCAN = 7,
    MESSAGE_BOX_TYPE_UPDATE_BASE_MAP = 8,
    MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE = 9,
    MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE_LEFT_JUSTIFIED = 10,
    MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE_LEFT_JUSTIFIED_SCREEN_WIDE = 11,
} MESSAGE_BOX_TYPE;

// An answer: called on the message-box task's thread, under
// RES_MESSAGEBOX_CONF. It may put up another box; it must not wait for a
// task that waits for that lock.
typedef void (*MESSAGEBOX_ACTION)();

// Key sets the message-box task takes.
constexpr U32 MESSAGEBOX_CONF_KEYS = 0xFF6F;
constexpr U32 MESSAGEBOX_CURSOR_KEY = 0x10;
constexpr U32 MESSAGEBOX_GIVE_BACK_KEYS = 0xFFFE;

// --- Set-up calls (any thread; they never wait for the message-box lock) ---
void T_MESSAGEBOX_vSetupConfMessageWithTitle(const char *pStatement, MESSAGEBOX_ACTION pNo, MESSAGEBOX_ACTION pYes,
                                             BOOLEAN bLeftChoiceAllowed, U32 u32Timer);
void T_MESSAGEBOX_vSetupConfMessageNoTitle(const char *pStatement, MESSAGEBOX_ACTION pNo, MESSAGEBOX_ACTION pYes,
                                           BOOLEAN bLeftChoiceAllowed, U32 u32Timer);
void T_MESSAGEBOX_vSetupConfMessageNoTitleWithCancel(const char *pStatement, MESSAGEBOX_ACTION pCancel, U32 u32Timer);
void T_MESSAGEBOX_vSetupWarnMessageWithTitle(const char *pStatement, MESSAGEBOX_ACTION pNo, MESSAGEBOX_ACTION pYes,
                                             BOOLEAN bLeftChoiceAllowed, U32 u32Timer);
void T_MESSAGEBOX_vSetupLanguageModeChangeWarnMessageWithTitle(const char *pTitle, const char *pStatement,
                                                               MESSAGEBOX_ACTION pNo, MESSAGEBOX_ACTION pYes,
                                                               BOOLEAN bLeftChoiceAllowed, U32 u32Timer);
void T_MESSAGEBOX_vSetupBasicMessage(const char *pStatement, U32 u32Timer);
void T_MESSAGEBOX_vSetupVariableConfMessageWithFixedImage(const char *pTitle, const char *const *pLines,
                                                          U32 u32NumberOfInputLines, const char *pLeft,
                                                          const char *pRight, MESSAGEBOX_ACTION pNo,
                                                          MESSAGEBOX_ACTION pYes, const ICON *pIcon, U32 u32Timer,
                                                          BOOLEAN bTextCentered, BOOLEAN bBoxCentered);
void T_MESSAGEBOX_vSetupUpdateBaseMapDialog(U32 u32CurrentVersion, U32 u32NewVersion, U32 u32MinorVersion);
void T_MESSAGEBOX_vSetupInfoMessage(const char *pStatement, U32 u32Timer);
void T_MESSAGEBOX_vSetupInfoMessageWithIcon(const char *pStatement, INFO_ICON_TYPE eIcon, U32 u32Timer);
void T_MESSAGEBOX_vSetupLocalBasicMessage(const char *pStatement, U32 u32Timer, FOURCHARID u32Fcid,
                                          SPLIT_WINDOW_TYPE eSplit);
void T_MESSAGEBOX_vSetupLocalConfMessageWithTitle(const char *pStatement, MESSAGEBOX_ACTION pNo,
                                                  MESSAGEBOX_ACTION pYes, BOOLEAN bLeftChoiceAllowed, U32 u32Timer,
                                                  FOURCHARID u32Fcid, SPLIT_WINDOW_TYPE eSplit);
void T_MESSAGEBOX_vSetupLocalConfMessageNoTitle(const char *pStatement, MESSAGEBOX_ACTION pNo, MESSAGEBOX_ACTION pYes,
                                                BOOLEAN bLeftChoiceAllowed, U32 u32Timer, FOURCHARID u32Fcid,
                                                SPLIT_WINDOW_TYPE eSplit);
void T_MESSAGEBOX_vSetupLocalConfMessageWithTitleAndLabels(
    const char *pTitle, const char *pStatement, const ICON *pStatementIcon, const char *pLeftLabel,
    const ICON *pLeftIcon, MESSAGEBOX_ACTION pNo, const char *pRightLabel, const ICON *pRightIcon,
    MESSAGEBOX_ACTION pYes, BOOLEAN bLeftChoiceAllowed, U32 u32Timer, FOURCHARID u32Fcid, SPLIT_WINDOW_TYPE eSplit);

void T_MESSAGEBOX_vAddMessageBox(const char *pTitle, const char *pStatement, const char *pLeft, const char *pRight,
                                 MESSAGEBOX_ACTION pfLeftAction, MESSAGEBOX_ACTION pfRightAction, U32 u32Timer,
                                 MESSAGE_BOX_TYPE eType);
void T_MESSAGEBOX_vAddMessageBoxWithIcon(const char *pTitle, const char *const *pLines, const char *pLeft,
                                         const char *pRight, MESSAGEBOX_ACTION pfLeftAction,
                                         MESSAGEBOX_ACTION pfRightAction, U32 u32Timer, const ICON *pIcon,
                                         U32 u32NumberOfInputLines, MESSAGE_BOX_TYPE eType);
void T_MESSAGEBOX_vAddInfo(const char *pStatement, U32 u32Timer, INFO_ICON_TYPE eIcon);
void T_MESSAGEBOX_vAddLocalConfMessageBox(const char *pTitle, const char *pStatement, const char *pLeft,
                                          const char *pRight, MESSAGEBOX_ACTION pfLeftAction,
                                          MESSAGEBOX_ACTION pfRightAction, U32 u32Timer, MESSAGE_BOX_TYPE eType,
                                          FOURCHARID u32Fcid, SPLIT_WINDOW_TYPE eSplit, const ICON *pStatementIcon,
                                          const ICON *pLeftIcon, const ICON *pRightIcon);

// --- Removal ---
void T_MESSAGEBOX_vRemoveAllMatching(const char *pStatement);
void T_MESSAGEBOX_vRemoveAllMatchingInfo(const char *pStatement);
void T_MESSAGEBOX_vRemoveAllMatchingIcon(const ICON *pIcon);
void T_MESSAGEBOX_vRemoveBaseMapUpdate();
void T_MESSAGEBOX_vResetConfState();

// --- Layers (view task) ---
void T_MESSAGEBOX_vDrawMessageBoxLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_MESSAGEBOX_vDrawLocalMessageBoxLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);

// --- Task ---
void T_MESSAGEBOX_vMain();
// One message of the message-box mailbox (the caller disposes of it).
void T_MESSAGEBOX_vHandleMessage(GENERIC_MESSAGE *pMsg);

// Boxes queued (confirmation, information, local), for tests and dumps.
U32 T_MESSAGEBOX_u32Count(U32 u32Queue);
// The free-running millisecond clock the time-outs use (tests give their own;
// null restores the hardware tick).
void T_MESSAGEBOX_vSetClock(U32 (*pfnClock)());
// Empties every queue and forgets the keys (tests).
void T_MESSAGEBOX_vReset();
