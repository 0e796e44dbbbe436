// Stand-in until the real modules land: the calls of the view task, the
// dialog and menu-control drawing, the menu system, the orderly shut-down and
// the neighbouring tasks that the keyboard, message-box and display tasks use.
// Declared with the names, arguments and results their owners give them.
#pragma once

#include "datadict.h"
#include "g_fonts.h"
#include "g_types.h"
#include "h_database.h"
#include "h_keyboard.h"
#include "key_usage.h"
#include "layer_id.h"
#include "linuxsvc.h"
#include "split_window_type.h"
#include "u_lang.h"

// --- View task and layers ---
typedef struct tag_WINDOW_SPECIFICATION {
    LAYER_ID currentLayer;
    SPLIT_WINDOW_TYPE activeWindow;
    SPLIT_WINDOW_TYPE drawWindowType;
    BITMAP drawWindow;
    BOOLEAN bExpedited;
    U32 u32User;
} WINDOW_SPECIFICATION;
typedef void (*DRAW_FUNCTION)(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);

BOOLEAN U_VIEW_bRegisterLayer(DRAW_FUNCTION pfnDraw, LAYER_ID layer, LAYER_ID layerWhereUsed, U32 u32User,
                              FOURCHARID fcidControl, BOOLEAN bDefaultState, const ARRAY_OF_STRING_PTRS *pPlaybackString,
                              const ARRAY_OF_STRING_PTRS *pSimString, const ARRAY_OF_STRING_PTRS *pPOSString);
BOOLEAN U_VIEW_bUnRegisterLayer(LAYER_ID layer);
SPLIT_WINDOW_TYPE U_VIEW_eCurrentSplit();
S32 T_VIEW_s32SplitViewClipLeft(S32 s32FullWidth, S32 s32SplitPercentage, SPLIT_WINDOW_TYPE ePane);

// --- Key registration client calls ---
BOOLEAN U_KEYBOARD_bRegisterKeys(MBOX mboxOwner, U32 u32Keys, KEY_STATE state, BOOLEAN bRepeat, BOOLEAN bAccelerate,
                                 CURSOR_MODE cursorMode, KEY_USAGE usage);
BOOLEAN U_KEYBOARD_bUnregisterKeys(MBOX mboxOwner, U32 u32Keys);

// --- Dialog drawing ---
typedef enum {
    JUSTIFICATION_LEFT = 1,
    JUSTIFICATION_RIGHT = 2,
    JUSTIFICATION_CENTER = 3,
    JUSTIFICATION_TOP = 4,
    JUSTIFICATION_BOTTOM = 5,
    JUSTIFICATION_SCREEN_CENTER = 6,
} JUSTIFICATION;

typedef enum {
    ICON_NULL = 0,
    ICON_INCOMING_PHONE_CALL = 1,
    ICON_MISSED_PHONE_CALL = 2,
    ICON_NORMAL_MESSAGE = 3,
    ICON_ATTACTMENT_MESSAGE = 4,
    NUMBER_OF_ICONS = 5,
} INFO_ICON_TYPE;

void U_DIALOG_vDrawDialog(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont, const ICON *pLeftHandIcon,
                          const ICON *pRightHandIcon, JUSTIFICATION eTextJustification,
                          JUSTIFICATION eBoxJustification);
void U_DIALOG_vDrawDialogWithConfirm(BITMAP *pBitmap, const char *pTitle, const char *pString, const FONT_DEF *pFont,
                                     const char *pLeftString, const char *pRightString,
                                     JUSTIFICATION eTextJustification, JUSTIFICATION eBoxJustification,
                                     BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN bTrailer, U32 u32WidthOverride);
void U_DIALOG_vDrawDialogWithFixedImage(BITMAP *pBitmap, const char *pTitle, const char *const *pString,
                                        U32 u32NumberOfInputLines, const FONT_DEF *pFont, const char *pLeftString,
                                        const char *pRightString, JUSTIFICATION eTextJustification,
                                        JUSTIFICATION eBoxJustification, BOOLEAN NoOption, BOOLEAN YesOption,
                                        BOOLEAN bTrailer, U32 u32WidthOverride, const ICON *pIcon);
void U_DIALOG_vDrawLocalDialogWithConfirm(BITMAP *pBitmap, const char *pTitle, const char *pString,
                                          const FONT_DEF *pFont, const char *pLeftString, const char *pRightString,
                                          JUSTIFICATION eTextJustification, JUSTIFICATION eBoxJustification,
                                          BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN bTrailer,
                                          U32 u32WidthOverride, S32 s32ClipLeft, S32 s32ClipRight,
                                          const ICON *pStatementIcon, const ICON *pLeftIcon, const ICON *pRightIcon);
void U_DIALOG_vDrawDialogGenericNotification(BITMAP *pBitmap, const char *pString);
void U_DIALOG_vDrawDialogGenericNotificationWithIcon(BITMAP *pBitmap, const char *pString, INFO_ICON_TYPE eIcon);

// --- Menu registration and control drawing ---
typedef void (*MENU_ACTION)();
BOOLEAN U_MENU_bRegisterMainActionMenu(const ARRAY_OF_STRING_PTRS *pMenuName, const ARRAY_OF_STRING_PTRS *pTabName,
                                       S32 menuPriority, MENU_ACTION p2Function, BOOLEAN bConfirm, S32 userLevel);

typedef struct {
    FOURCHARID FourCharId;
    const ARRAY_OF_STRING_PTRS *const *pSelectionList;
    const ICON *const *pSelectionIcons;
    const U32 *pSelectionValueArray;
    U8 CurSelection;
    U32 numberSelections;
} M_SELECTION_BOX_PARAMETERS;

typedef struct {
    S32 minValue;
    S32 maxValue;
    const ARRAY_OF_STRING_PTRS *pCtrlTextLeft;
    const ARRAY_OF_STRING_PTRS *pCtrlTextRight;
    char maxString[16];
    char minString[16];
} M_PROGRESS_BAR_PARAMETERS;

void U_MENU_vDrawControlAction(BITMAP *pBitmap, PIXEL s32AnchorX, PIXEL s32AnchorY, S32 s32Value, U32 u32Width,
                               U32 u32Height);
void U_MENU_vDrawControlSelectionBox(BITMAP *pBitmap, PIXEL s32AnchorX, PIXEL s32AnchorY, U32 u32CurrentSelection,
                                     const M_SELECTION_BOX_PARAMETERS *pParams, U32 u32Width, U32 u32Height,
                                     COLOR colorBackground);
void U_MENU_vDrawControlProgressBar(BITMAP *pBitmap, PIXEL s32AnchorX, PIXEL s32AnchorY, S32 s32Value,
                                    const M_PROGRESS_BAR_PARAMETERS *pParams, DATA_FORMAT eFormat, U32 u32Width,
                                    U32 u32Height);
void T_MENU_vDrawMaskBackground(BITMAP *pBitmap);
void T_MENU_vDrawMoreDownTab(BITMAP *pBitmap, PIXEL s32X, PIXEL s32Y, U32 u32Width, BOOLEAN bUp, BOOLEAN bDown);

// --- Orderly shut-down ---
S32 U_SHUTDOWN_vShutdown(const FOURCHARID *pfcidNoKillList);

// --- Neighbouring tasks ---
U32 T_INFO_u32XOrigin();
void T_N_PING_vSonarStandbyMode(BOOLEAN bOn);
