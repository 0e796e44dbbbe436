// Stand-in until the real modules land: the view task's, key and menu
// registration calls, the dialog and menu-control drawing, the orderly
// shut-down and the neighbouring tasks' calls that the keyboard, message-box
// and display tasks use. The registration calls post the messages their
// owners specify; the drawing is a plain framed box.
#include <algorithm>
#include <cstring>

#include "g_box.h"
#include "g_string.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "standin_keys.h"
#include "t_keyboard.h"
#include "u_fonts.h"

namespace {

// The view task's layer messages.
typedef struct {
    GENERIC_MESSAGE header;
    LAYER_ID layer;
    LAYER_ID where_used;
    DRAW_FUNCTION pDrawFunction;
    FOURCHARID fcidDisplayFlag;
    BOOLEAN bDisplay;
    U32 user;
    const ARRAY_OF_STRING_PTRS *pPlaybackString;
    const ARRAY_OF_STRING_PTRS *pSimString;
    const ARRAY_OF_STRING_PTRS *pPOSString;
    SPLIT_WINDOW_TYPE eLocation;
    FOURCHARID fcidSplitControl;
    BOOLEAN bHorizontalSplit;
    BOOLEAN flag;
} MSG_REGISTER_LAYER;

typedef struct {
    GENERIC_MESSAGE header;
    LAYER_ID layer;
    SPLIT_WINDOW_TYPE eLocation;
    BOOLEAN flag;
} MSG_UNREGISTER_LAYER;

bool s_bMailbox(FOURCHARID fcidKey, MBOX *pMbox)
{
    U32 u32 = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchU32(fcidKey, &u32, &bValid, nullptr) || !bValid) {
        return false;
    }
    *pMbox = static_cast<MBOX>(u32);
    return true;
}

template <typename MSG> BOOLEAN s_bPost(FOURCHARID fcidKey, MSG *pFilled)
{
    MBOX mbox = 0;
    if (!s_bMailbox(fcidKey, &mbox)) {
        return FALSE;
    }
    MSG *pMsg = static_cast<MSG *>(H_MEMORY_pvMalloc(sizeof(MSG)));
    std::memcpy(pMsg, pFilled, sizeof(MSG));
    if (L_MBOX_Send(mbox, pMsg, NORMAL_PRIORITY, 0) != 0) {
        H_MEMORY_vFree(pMsg);
        return FALSE;
    }
    return TRUE;
}

COLOR s_Entry(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }

void s_vFrame(BITMAP *pBitmap, PIXEL x, PIXEL y, U32 w, U32 h)
{
    const POINT a = {x, y};
    G_BOX_vDrawFilled(pBitmap, s_Entry(237), &a, w, h);
    G_BOX_vDraw(pBitmap, s_Entry(32), &a, w, h);
}

void s_vCentred(BITMAP *pBitmap, COLOR color, PIXEL xMid, PIXEL y, const FONT_DEF *pFont, const char *pText)
{
    if (pText == nullptr) {
        return;
    }
    POINT anchor = {xMid - static_cast<PIXEL>(G_STRING_u32GetWidth(pFont, pText)) / 2, y};
    G_STRING_vPut(pBitmap, color, &anchor, pFont, pText);
}

// A box of the text's width between two x limits, centred on the screen's
// height, with the title above the text and the choices below it.
void s_vDialog(BITMAP *pBitmap, PIXEL xLeft, PIXEL xRight, const char *pTitle, const char *pString,
               const FONT_DEF *pFont, const char *pLeft, const char *pRight)
{
    const U32 u32Text = pString != nullptr ? G_STRING_u32GetWidth(pFont, pString) : 0;
    const U32 w = std::min<U32>(u32Text + 94, static_cast<U32>(xRight - xLeft));
    const U32 h = 60 + (pTitle != nullptr ? 30 : 0) + (pLeft != nullptr || pRight != nullptr ? 30 : 0);
    const PIXEL xMid = (xLeft + xRight) / 2;
    const PIXEL y = (pBitmap->pixels_high - static_cast<PIXEL>(h)) / 2;
    s_vFrame(pBitmap, xMid - static_cast<PIXEL>(w) / 2, y, w, h);
    PIXEL yText = y + static_cast<PIXEL>(h) - 30;
    if (pTitle != nullptr) {
        s_vCentred(pBitmap, s_Entry(69), xMid, yText, pFont, pTitle);
        yText -= 30;
    }
    s_vCentred(pBitmap, s_Entry(69), xMid, yText, pFont, pString);
    const PIXEL half = static_cast<PIXEL>(w) / 4;
    s_vCentred(pBitmap, s_Entry(241), xMid - half, y + 12, pFont, pLeft);
    s_vCentred(pBitmap, s_Entry(241), xMid + half, y + 12, pFont, pRight);
}

} // namespace

BOOLEAN U_VIEW_bRegisterLayer(DRAW_FUNCTION pfnDraw, LAYER_ID layer, LAYER_ID layerWhereUsed, U32 u32User,
                              FOURCHARID fcidControl, BOOLEAN bDefaultState, const ARRAY_OF_STRING_PTRS *pPlaybackString,
                              const ARRAY_OF_STRING_PTRS *pSimString, const ARRAY_OF_STRING_PTRS *pPOSString)
{
    MSG_REGISTER_LAYER msg = {};
    msg.header.Cmd = CMD_ID_REGISTER_LAYER;
    msg.layer = layer;
    msg.where_used = layerWhereUsed;
    msg.pDrawFunction = pfnDraw;
    msg.fcidDisplayFlag = fcidControl;
    msg.bDisplay = bDefaultState;
    msg.user = u32User;
    msg.pPlaybackString = pPlaybackString;
    msg.pSimString = pSimString;
    msg.pPOSString = pPOSString;
    msg.eLocation = SPLIT_FULL_WINDOW;
    return s_bPost(FCID("TVUE"), &msg);
}

BOOLEAN U_VIEW_bUnRegisterLayer(LAYER_ID layer)
{
    MSG_UNREGISTER_LAYER msg = {};
    msg.header.Cmd = CMD_ID_UNREGISTER_LAYER;
    msg.layer = layer;
    msg.eLocation = SPLIT_FULL_WINDOW;
    return s_bPost(FCID("TVUE"), &msg);
}

SPLIT_WINDOW_TYPE U_VIEW_eCurrentSplit()
{
    U32 u32 = 0;
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchU32(FCID("CVAS"), &u32, &bValid, nullptr) ? static_cast<SPLIT_WINDOW_TYPE>(u32)
                                                                     : NO_SPLIT_WINDOW;
}

S32 T_VIEW_s32SplitViewClipLeft(S32 s32FullWidth, S32 s32SplitPercentage, SPLIT_WINDOW_TYPE ePane)
{
    const S32 s32Origin = static_cast<S32>(T_INFO_u32XOrigin());
    return ePane == SPLIT_RIGHT_WINDOW ? s32Origin + (s32FullWidth - s32Origin) * s32SplitPercentage / 100
                                       : s32Origin;
}

BOOLEAN U_KEYBOARD_bRegisterKeys(MBOX mboxOwner, U32 u32Keys, KEY_STATE state, BOOLEAN bRepeat, BOOLEAN bAccelerate,
                                 CURSOR_MODE cursorMode, KEY_USAGE usage)
{
    MSG_REGISTER_FOR_KEYS msg = {};
    msg.header.Cmd = CMD_ID_REGISTER_FOR_KEYS;
    msg.keys = u32Keys;
    msg.mailbox = mboxOwner;
    msg.state = state;
    msg.usage = usage;
    msg.cursor_mode = cursorMode;
    msg.repeat = bRepeat;
    msg.accelerate = bAccelerate;
    return s_bPost(FCID("TKBD"), &msg);
}

BOOLEAN U_KEYBOARD_bUnregisterKeys(MBOX mboxOwner, U32 u32Keys)
{
    MSG_UNREGISTER_FOR_KEYS msg = {};
    msg.header.Cmd = CMD_ID_UNREGISTER_FOR_KEYS;
    msg.keys = u32Keys;
    msg.mailbox = mboxOwner;
    return s_bPost(FCID("TKBD"), &msg);
}

void U_DIALOG_vDrawDialog(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont, const ICON *, const ICON *,
                          JUSTIFICATION, JUSTIFICATION)
{
    s_vDialog(pBitmap, static_cast<PIXEL>(T_INFO_u32XOrigin()), pBitmap->pixels_wide, nullptr, pString, pFont,
              nullptr, nullptr);
}

void U_DIALOG_vDrawDialogWithConfirm(BITMAP *pBitmap, const char *pTitle, const char *pString, const FONT_DEF *pFont,
                                     const char *pLeftString, const char *pRightString, JUSTIFICATION,
                                     JUSTIFICATION, BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN, U32)
{
    s_vDialog(pBitmap, static_cast<PIXEL>(T_INFO_u32XOrigin()), pBitmap->pixels_wide, pTitle, pString, pFont,
              NoOption ? pLeftString : nullptr, YesOption ? pRightString : nullptr);
}

void U_DIALOG_vDrawDialogWithFixedImage(BITMAP *pBitmap, const char *pTitle, const char *const *pString, U32,
                                        const FONT_DEF *pFont, const char *pLeftString, const char *pRightString,
                                        JUSTIFICATION, JUSTIFICATION, BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN,
                                        U32, const ICON *)
{
    s_vDialog(pBitmap, static_cast<PIXEL>(T_INFO_u32XOrigin()), pBitmap->pixels_wide, pTitle,
              pString != nullptr ? pString[0] : nullptr, pFont, NoOption ? pLeftString : nullptr,
              YesOption ? pRightString : nullptr);
}

void U_DIALOG_vDrawLocalDialogWithConfirm(BITMAP *pBitmap, const char *pTitle, const char *pString,
                                          const FONT_DEF *pFont, const char *pLeftString, const char *pRightString,
                                          JUSTIFICATION, JUSTIFICATION, BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN,
                                          U32, S32 s32ClipLeft, S32 s32ClipRight, const ICON *, const ICON *,
                                          const ICON *)
{
    s_vDialog(pBitmap, s32ClipLeft, s32ClipRight, pTitle, pString, pFont, NoOption ? pLeftString : nullptr,
              YesOption ? pRightString : nullptr);
}

void U_DIALOG_vDrawDialogGenericNotification(BITMAP *pBitmap, const char *pString)
{
    const PIXEL x = static_cast<PIXEL>(T_INFO_u32XOrigin());
    s_vFrame(pBitmap, x, 0, static_cast<U32>(pBitmap->pixels_wide - x), 34);
    s_vCentred(pBitmap, s_Entry(69), (x + pBitmap->pixels_wide) / 2, 10, myriad_pro_bold_size17_font_def_ptr,
               pString);
}

void U_DIALOG_vDrawDialogGenericNotificationWithIcon(BITMAP *pBitmap, const char *pString, INFO_ICON_TYPE)
{
    U_DIALOG_vDrawDialogGenericNotification(pBitmap, pString);
}

BOOLEAN U_MENU_bRegisterMainActionMenu(const ARRAY_OF_STRING_PTRS *, const ARRAY_OF_STRING_PTRS *, S32, MENU_ACTION,
                                       BOOLEAN, S32)
{
    MBOX mbox = 0;
    return s_bMailbox(FCID("TMNU"), &mbox) ? TRUE : FALSE;
}

void U_MENU_vDrawControlAction(BITMAP *pBitmap, PIXEL s32AnchorX, PIXEL s32AnchorY, S32, U32 u32Width, U32 u32Height)
{
    const POINT a = {s32AnchorX + static_cast<PIXEL>(u32Width) - 24, s32AnchorY + static_cast<PIXEL>(u32Height) / 2 - 6};
    G_BOX_vDrawFilled(pBitmap, s_Entry(241), &a, 12, 12);
}

void U_MENU_vDrawControlSelectionBox(BITMAP *pBitmap, PIXEL s32AnchorX, PIXEL s32AnchorY, U32 u32CurrentSelection,
                                     const M_SELECTION_BOX_PARAMETERS *pParams, U32 u32Width, U32 u32Height,
                                     COLOR colorBackground)
{
    const POINT a = {s32AnchorX, s32AnchorY};
    G_BOX_vDrawFilled(pBitmap, colorBackground, &a, u32Width, u32Height);
    if (pParams != nullptr && u32CurrentSelection < pParams->numberSelections) {
        s_vCentred(pBitmap, s_Entry(35), s32AnchorX + static_cast<PIXEL>(u32Width) / 2, s32AnchorY + 6,
                   myriad_pro_bold_size17_font_def_ptr, U_LANG_pcText(*pParams->pSelectionList[u32CurrentSelection]));
    }
}

void U_MENU_vDrawControlProgressBar(BITMAP *pBitmap, PIXEL s32AnchorX, PIXEL s32AnchorY, S32 s32Value,
                                    const M_PROGRESS_BAR_PARAMETERS *pParams, DATA_FORMAT, U32 u32Width,
                                    U32 u32Height)
{
    const POINT a = {s32AnchorX, s32AnchorY};
    G_BOX_vDraw(pBitmap, s_Entry(35), &a, u32Width, u32Height);
    const S32 s32Span = pParams->maxValue - pParams->minValue;
    if (s32Span > 0 && s32Value > pParams->minValue) {
        const U32 u32Fill = static_cast<U32>((s32Value - pParams->minValue) * static_cast<S32>(u32Width - 6) / s32Span);
        const POINT b = {s32AnchorX + 3, s32AnchorY + 3};
        G_BOX_vDrawFilled(pBitmap, s_Entry(241), &b, u32Fill, u32Height - 6);
    }
}

void T_MENU_vDrawMaskBackground(BITMAP *) {}

void T_MENU_vDrawMoreDownTab(BITMAP *, PIXEL, PIXEL, U32, BOOLEAN, BOOLEAN) {}

// The broadcast of the orderly shut-down, without the settings task's
// special place: every 'T' mailbox but the keyboard task's and the kept ones.
S32 U_SHUTDOWN_vShutdown(const FOURCHARID *pfcidNoKillList)
{
    MULTI_FETCH_CONTROL_STRUCTURE control{};
    control.cMatch = 'T';
    GENERIC_MESSAGE *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    while (H_DATABASE_bFetchNextBeginningWith(&control)) {
        bool bKeep = control.id == FCID("TKBD");
        for (const FOURCHARID *p = pfcidNoKillList; p != nullptr && *p != 0; ++p) {
            bKeep = bKeep || *p == control.id;
        }
        if (bKeep) {
            continue;
        }
        pMsg->Cmd = CMD_ID_SHUTDOWN;
        if (L_MBOX_Send(static_cast<MBOX>(control.data.u32Val), pMsg, SHUTDOWN_PRIORITY, SEMA_SHUTDOWN_KEYB) == 0 &&
            L_SEMA_WaitTicks(SEMA_SHUTDOWN_KEYB, 500) != 0) {
            pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
        }
    }
    H_MEMORY_vFree(pMsg);
    return 0;
}

U32 T_INFO_u32XOrigin() { return 0; }

void T_N_PING_vSonarStandbyMode(BOOLEAN) {}
