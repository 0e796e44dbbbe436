// What the menu task calls in the tasks around it: the view task's layer
// calls, the keyboard task's key registrations and key events, the message
// boxes, the dialog drawing, the data-box column and the navigation tasks.
// Declared here as their owners name them until their own headers land;
// standin_menu.cpp holds minimal bodies meanwhile.
#pragma once

#include "h_keyboard.h"
#include "key_usage.h"
#include "u_menu.h"

// ---- View task.
typedef struct tag_WINDOW_SPECIFICATION WINDOW_SPECIFICATION;
typedef void (*DRAW_FUNCTION)(BITMAP *pBitmap, WINDOW_SPECIFICATION *pWindow);
BOOLEAN U_VIEW_bRegisterLayer(DRAW_FUNCTION pfnDraw, LAYER_ID layer, LAYER_ID layerWhereUsed, U32 u32User,
                              FOURCHARID fcidControl, BOOLEAN bDefaultState, MENU_TEXT pPlaybackString,
                              MENU_TEXT pSimString, MENU_TEXT pPOSString);
BOOLEAN U_VIEW_bUnRegisterLayer(LAYER_ID layer);
LAYER_ID U_VIEW_eCurrentView(void);
void T_VIEW_vRequestExpeditedViewUpdate(void);

// ---- Keyboard task.
typedef struct tag_MSG_KEY_CHANGE {
    GENERIC_MESSAGE header;
    U32 key;                 // key bit
    KEY_STATE state;         // KEY_DOWN for a press and each repeat, KEY_UP for a release
    U32 count;               // 1 on the press, rising with each repeat
    CURSOR_POSITION cursor;  // direction of the cursor key; CURSOR_UP on release
    U32 flag;                // the owner's flag
} MSG_KEY_CHANGE;
BOOLEAN U_KEYBOARD_bRegisterKeys(MBOX mboxOwner, U32 u32Keys, KEY_STATE state, BOOLEAN bRepeat,
                                 BOOLEAN bAccelerate, CURSOR_MODE cursorMode, KEY_USAGE usage);
BOOLEAN U_KEYBOARD_bUnregisterKeys(MBOX mboxOwner, U32 u32Keys);

// ---- Message boxes.
typedef void (*MESSAGEBOX_ANSWER)(void);
void T_MESSAGEBOX_vSetupLanguageModeChangeWarnMessageWithTitle(const char *pTitle, const char *pStatement,
                                                               MESSAGEBOX_ANSWER pNo, MESSAGEBOX_ANSWER pYes,
                                                               BOOLEAN bLeftChoiceAllowed, U32 u32Timer);

// ---- Dialog drawing.
typedef enum tag_JUSTIFICATION : U32 {
    JUSTIFICATION_LEFT = 1,
    JUSTIFICATION_RIGHT = 2,
    JUSTIFICATION_CENTER = 3,
    JUSTIFICATION_TOP = 4,
    JUSTIFICATION_BOTTOM = 5,
    JUSTIFICATION_SCREEN_CENTER = 6,
} JUSTIFICATION;
#include "g_fonts.h"
void U_DIALOG_vDrawDialogWithConfirm(BITMAP *pBitmap, const char *pTitle, const char *pString,
                                     const FONT_DEF *pFont, const char *pLeftString, const char *pRightString,
                                     JUSTIFICATION eTextJustification, JUSTIFICATION eBoxJustification,
                                     BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN bTrailer,
                                     U32 u32WidthOverride);
void U_DIALOG_vDrawDialogGenericNotification(BITMAP *pBitmap, const char *pString);

// ---- Readouts, start-up and navigation.
U32 T_INFO_u32XOrigin(void);
void T_STARTUP_vRemoveQuickConfigMenu(void);
void T_NAV_vClearGoToMenu(void);
void T_NAV_vGoToWaypointInMenu(void);
void T_NAV_GROUP_vShutdown(void);
// Name of route slot u16Slot (0xFFFF: none, pName left as it is), cut to
// u32Bytes; the navigation store's copy under its own lock.
void T_MENU_vCopyRouteName(U16 u16Slot, char *pName, U32 u32Bytes);
// Name and large-icon number of waypoint slot u16Slot (0xFFFF: none).
void T_MENU_vCopyWaypointName(U16 u16Slot, char *pName, U32 u32Bytes, U8 *pu8Icon);
// The large navigation icons, by a waypoint's icon number; null past the table.
const ICON *T_MENU_pNavIconLarge(U8 u8Icon);
