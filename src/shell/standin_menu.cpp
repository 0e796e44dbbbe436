// Stand-in until the real module lands: minimal bodies of what the menu task
// calls in tasks not yet built (message boxes, data-box column, start-up
// task, navigation store and screens, view task's expedited redraw, dialog
// drawing). Each keeps the behaviour the menu relies on and no more.
#include <cstring>

#include "g_box.h"
#include "g_string.h"
#include "lsvc_config.h"
#include "t_menu_peers.h"
#include "t_menu_state.h"

void T_MESSAGEBOX_vSetupLanguageModeChangeWarnMessageWithTitle(const char *, const char *, MESSAGEBOX_ANSWER,
                                                               MESSAGEBOX_ANSWER, BOOLEAN, U32)
{
}

U32 T_INFO_u32XOrigin(void)
{
    return 0;
}

void T_STARTUP_vRemoveQuickConfigMenu(void)
{
}

void T_NAV_vClearGoToMenu(void)
{
}

void T_NAV_vGoToWaypointInMenu(void)
{
}

void T_NAV_GROUP_vShutdown(void)
{
}

void T_MENU_vCopyRouteName(U16, char *, U32)
{
}

void T_MENU_vCopyWaypointName(U16, char *, U32, U8 *)
{
}

const ICON *T_MENU_pNavIconLarge(U8)
{
    return nullptr;
}

void T_VIEW_vRequestExpeditedViewUpdate(void)
{
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// A framed box in the panel colours with the title, the text and the two
// choices, centred on the screen.
void U_DIALOG_vDrawDialogWithConfirm(BITMAP *pBitmap, const char *pTitle, const char *pString, const FONT_DEF *pFont,
                                     const char *pLeftString, const char *pRightString, JUSTIFICATION, JUSTIFICATION,
                                     BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN, U32)
{
    const POINT frame{190, 180};
    G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[237], &frame, 420, 120);
    G_BOX_vDraw(pBitmap, gCOLOR_pcolColorTable[32], &frame, 420, 120);
    POINT at{200, 270};
    G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[35], &at, pFont, pTitle);
    at = {200, 240};
    G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[35], &at, pFont, pString);
    at = {210, 195};
    if (NoOption) {
        G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[241], &at, pFont, pLeftString);
    }
    at = {540, 195};
    if (YesOption) {
        G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[241], &at, pFont, pRightString);
    }
}

void U_DIALOG_vDrawDialogGenericNotification(BITMAP *pBitmap, const char *pString)
{
    const POINT bar{0, 0};
    G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[237], &bar, 800, 34);
    G_BOX_vDraw(pBitmap, gCOLOR_pcolColorTable[236], &bar, 800, 34);
    POINT at{15, 11};
    G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[35], &at, myriad_pro_bold_size17_font_def_ptr, pString);
}
