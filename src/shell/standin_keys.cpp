// Stand-in until the real modules land: the dialog and menu-control drawing,
// the menu action registration, the split geometry, the orderly shut-down,
// the neighbouring tasks' calls that the keyboard, message-box and display
// tasks use, and a start-up and a view task just able to run those three in
// the unit. The drawing is a plain framed box.
#include <algorithm>
#include <cstring>

#include "g_box.h"
#include "g_string.h"
#include "g_bmp.h"
#include "g_buffers.h"
#include "g_truetype.h"
#include "h_backlight.h"
#include "h_display.h"
#include "h_memory.h"
#include "lang_text.h"
#include "system_state.h"
#include "t_keyboard.h"
#include "t_main.h"
#include "t_messagebox.h"
#include <sys/syscall.h>
#include <unistd.h>
#include "h_database.h"
#include "l_mbox.h"
#include "standin_keys.h"
#include "t_menu.h"
#include "t_view.h"
#include "u_dialog.h"
#include "u_menu.h"
#include "u_shutdown.h"
#include "u_fonts.h"

namespace {

// No range check: the index must lie inside the colour table.
COLOR s_Entry(U32 u32Index) { return gCOLOR_pcolColorTable[u32Index]; }

// The fill goes first, since it covers the whole box and would paint over the outline.
void s_vFrame(BITMAP *pBitmap, PIXEL x, PIXEL y, U32 w, U32 h)
{
    const POINT a = {x, y};
    G_BOX_vDrawFilled(pBitmap, s_Entry(237), &a, w, h);
    G_BOX_vDraw(pBitmap, s_Entry(32), &a, w, h);
}

void s_vCentred(BITMAP *pBitmap, COLOR color, PIXEL xMid, PIXEL y, const FONT_DEF *pFont, const char *pText)
{
    // A missing title, text or choice comes in as null and is simply not drawn, so callers need no
    // test of their own.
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
    // The text gets 47 pixels on each side, but the box never grows wider than the space between
    // the limits. A text of 200 between 0 and 800 gives a width of 294 around x 400, so the box
    // starts at 253.
    const U32 w = std::min<U32>(u32Text + 94, static_cast<U32>(xRight - xLeft));
    // 60 for the text alone and 30 more each for a title and for a row of choices. With both, the
    // height is 120, and on a bitmap 480 high the box starts at y 180.
    const U32 h = 60 + (pTitle != nullptr ? 30 : 0) + (pLeft != nullptr || pRight != nullptr ? 30 : 0);
    const PIXEL xMid = (xLeft + xRight) / 2;
    const PIXEL y = (pBitmap->pixels_high - static_cast<PIXEL>(h)) / 2;
    s_vFrame(pBitmap, xMid - static_cast<PIXEL>(w) / 2, y, w, h);
    // y grows upwards here, so the lines are placed from the top of the box down. For a box of 120
    // at y 180 the title stands at 270, the text at 240 and the choices at 192. Without a title
    // the text takes the top place.
    PIXEL yText = y + static_cast<PIXEL>(h) - 30;
    if (pTitle != nullptr) {
        s_vCentred(pBitmap, s_Entry(69), xMid, yText, pFont, pTitle);
        yText -= 30;
    }
    s_vCentred(pBitmap, s_Entry(69), xMid, yText, pFont, pString);
    // A quarter of the width to either side of the middle puts each choice in the centre of its
    // half: a width of 294 around 400 gives 327 and 473.
    const PIXEL half = static_cast<PIXEL>(w) / 4;
    s_vCentred(pBitmap, s_Entry(241), xMid - half, y + 12, pFont, pLeft);
    s_vCentred(pBitmap, s_Entry(241), xMid + half, y + 12, pFont, pRight);
}

} // namespace

// The percentage splits what is left beside the data-box column, not the full width. With an
// origin of 100, a width of 800 and 40 percent, the right pane begins at 100 + 700 * 40 / 100 =
// 380. Any other pane begins at the origin.
S32 T_VIEW_s32SplitViewClipLeft(S32 s32FullWidth, S32 s32SplitPercentage, SPLIT_WINDOW_TYPE ePane)
{
    const S32 s32Origin = static_cast<S32>(T_INFO_u32XOrigin());
    return ePane == SPLIT_RIGHT_WINDOW ? s32Origin + (s32FullWidth - s32Origin) * s32SplitPercentage / 100
                                       : s32Origin;
}

// Without title and choices the box has its least height, 60. The icons and justifications are
// accepted but have no effect.
void U_DIALOG_vDrawDialog(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont, const ICON *, const ICON *,
                          JUSTIFICATION, JUSTIFICATION)
{
    s_vDialog(pBitmap, static_cast<PIXEL>(T_INFO_u32XOrigin()), pBitmap->pixels_wide, nullptr, pString, pFont,
              nullptr, nullptr);
}

// The two flags decide which choices show: NoOption the left one, YesOption the right one. A
// choice switched off is passed on as null, and with both off the box also loses the 30 pixels of
// their row.
void U_DIALOG_vDrawDialogWithConfirm(BITMAP *pBitmap, const char *pTitle, const char *pString, const FONT_DEF *pFont,
                                     const char *pLeftString, const char *pRightString, JUSTIFICATION,
                                     JUSTIFICATION, BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN, U32)
{
    s_vDialog(pBitmap, static_cast<PIXEL>(T_INFO_u32XOrigin()), pBitmap->pixels_wide, pTitle, pString, pFont,
              NoOption ? pLeftString : nullptr, YesOption ? pRightString : nullptr);
}

// Draws the first string of the list only and ignores the count, so a list that is not null must
// hold at least one entry.
void U_DIALOG_vDrawDialogWithFixedImage(BITMAP *pBitmap, const char *pTitle, const char *const *pString, U32,
                                        const FONT_DEF *pFont, const char *pLeftString, const char *pRightString,
                                        JUSTIFICATION, JUSTIFICATION, BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN,
                                        U32, const ICON *)
{
    s_vDialog(pBitmap, static_cast<PIXEL>(T_INFO_u32XOrigin()), pBitmap->pixels_wide, pTitle,
              pString != nullptr ? pString[0] : nullptr, pFont, NoOption ? pLeftString : nullptr,
              YesOption ? pRightString : nullptr);
}

// Takes its limits from the caller instead of the data-box column, which keeps the box inside one
// pane: limits of 400 and 800 centre it on 600 and cap its width at 400.
void U_DIALOG_vDrawLocalDialogWithConfirm(BITMAP *pBitmap, const char *pTitle, const char *pString,
                                          const FONT_DEF *pFont, const char *pLeftString, const char *pRightString,
                                          JUSTIFICATION, JUSTIFICATION, BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN,
                                          U32, S32 s32ClipLeft, S32 s32ClipRight, const ICON *, const ICON *,
                                          const ICON *)
{
    s_vDialog(pBitmap, s32ClipLeft, s32ClipRight, pTitle, pString, pFont, NoOption ? pLeftString : nullptr,
              YesOption ? pRightString : nullptr);
}

// A bar 34 pixels high at y 0, from the data-box column to the right edge, with the text centred
// in that span and not on the whole bitmap.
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

// Registers nothing. The answer tells whether the menu task's key exists and is valid, so a caller
// sees success once that task has a mailbox and FALSE before.
BOOLEAN U_MENU_bRegisterMainActionMenu(MENU_TEXT, MENU_TEXT, MENU_PRIORITY, MENU_FUNCTION, BOOLEAN, MENU_USER_LEVEL)
{
    U32 u32 = 0;
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchU32(FCID("TMNU"), &u32, &bValid, nullptr) && bValid ? TRUE : FALSE;
}

void U_MENU_vDrawControlAction(BITMAP *pBitmap, POINT anchor, U32, U32 u32Width, U32 u32Height)
{
    // Places a 12-pixel square 12 pixels short of the right edge and halfway up the item. In an
    // item of 200 by 30 it starts at 176, 9 from the anchor.
    const POINT a = {anchor.x + static_cast<PIXEL>(u32Width) - 24, anchor.y + static_cast<PIXEL>(u32Height) / 2 - 6};
    G_BOX_vDrawFilled(pBitmap, s_Entry(241), &a, 12, 12);
}

void U_MENU_vDrawControlSelectionBox(BITMAP *pBitmap, POINT anchor, U8 u8Selection,
                                     const M_SELECTION_BOX_PARAMETERS *pParams, U32 u32Width, U32 u32Height,
                                     COLOR colorBackground)
{
    // The background is filled in any case, so that a selection outside the list, or no
    // parameters, leaves an empty box rather than the previous text.
    G_BOX_vDrawFilled(pBitmap, colorBackground, &anchor, u32Width, u32Height);
    if (pParams != nullptr && u8Selection < pParams->numberSelections) {
        s_vCentred(pBitmap, s_Entry(35), anchor.x + static_cast<PIXEL>(u32Width) / 2, anchor.y + 6,
                   myriad_pro_bold_size17_font_def_ptr, U_LANG_pcText(pParams->pSelectionList[u8Selection]));
    }
}

void U_MENU_vDrawControlProgressBar(BITMAP *pBitmap, POINT anchor, DB_DATA_TYPE value,
                                    const M_PROGRESS_BAR_PARAMETERS *pParams, DATA_FORMAT, U32 u32Width,
                                    U32 u32Height)
{
    G_BOX_vDraw(pBitmap, s_Entry(35), &anchor, u32Width, u32Height);
    const S32 s32Span = pParams->maxValue.s32Val - pParams->minValue.s32Val;
    // A span of zero would divide by zero below, and a value at or under the minimum has nothing
    // to fill: both leave just the outline.
    if (s32Span > 0 && value.s32Val > pParams->minValue.s32Val) {
        // The bar is inset by 3 pixels on each side, hence the 6. It multiplies before it divides
        // to keep the fraction: a value of 50 in 0 to 200 with a width of 106 fills 50 * 100 / 200
        // = 25 pixels.
        const S32 s32Fill = (value.s32Val - pParams->minValue.s32Val) * static_cast<S32>(u32Width - 6) / s32Span;
        const POINT b = {anchor.x + 3, anchor.y + 3};
        G_BOX_vDrawFilled(pBitmap, s_Entry(241), &b, static_cast<U32>(s32Fill), u32Height - 6);
    }
}

// Draws nothing, so what is already on the bitmap stays visible behind the menu.
void T_MENU_vDrawMaskBackground(BITMAP *) {}

void T_MENU_vDrawMoreDownTab(BITMAP *, POINT, U32, BOOLEAN, BOOLEAN, BOOLEAN, BOOLEAN) {}

// The broadcast of the orderly shut-down, without the settings task's
// special place: every 'T' mailbox but the keyboard task's and the kept ones.
S32 U_SHUTDOWN_vShutdown(const FOURCHARID *pfcidNoKillList)
{
    MULTI_FETCH_CONTROL_STRUCTURE control{};
    control.cMatch = 'T';
    GENERIC_MESSAGE *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    while (H_DATABASE_bFetchNextBeginningWith(&control)) {
        // The keyboard task is kept whatever the caller lists. The list ends at a zero entry, and
        // null stands for an empty one.
        bool bKeep = control.id == FCID("TKBD");
        for (const FOURCHARID *p = pfcidNoKillList; p != nullptr && *p != 0; ++p) {
            bKeep = bKeep || *p == control.id;
        }
        // A kept task uses up no message: the block stays unsent and serves the next mailbox.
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

// No column, so the dialogs above are centred over the full width of the bitmap.
U32 T_INFO_u32XOrigin() { return 0; }

void T_N_PING_vSonarStandbyMode(BOOLEAN) {}

// --- The start-up and view tasks, as far as the keyboard, display and
// message-box tasks need them in the running unit ---

namespace {

constexpr U32 MAX_STANDIN_LAYERS = 32;
struct STANDIN_LAYER {
    LAYER_ID layer;
    DRAW_FUNCTION pfnDraw;
};
STANDIN_LAYER s_aLayers[MAX_STANDIN_LAYERS]; // view task only
// The first s_u32Layers entries are in use, in rising order of layer and without duplicates.
// s_vAddLayer and s_vRemoveLayer keep it so, and s_vDrawFrame relies on it for the painting order.
U32 s_u32Layers = 0;

void s_vAddLayer(const MSG_REGISTER_LAYER *pMsg)
{
    U32 i = 0;
    while (i < s_u32Layers && s_aLayers[i].layer < pMsg->layer) {
        ++i;
    }
    // Registering a layer again replaces its draw function in place, so that it is not painted
    // twice.
    if (i < s_u32Layers && s_aLayers[i].layer == pMsg->layer) {
        s_aLayers[i].pfnDraw = pMsg->pDrawFunction;
        return;
    }
    // A full table drops the new layer without a word to the sender; replacing a known one still
    // works, as that is handled before.
    if (s_u32Layers == MAX_STANDIN_LAYERS) {
        return;
    }
    // Moves from the end downwards, so that no entry is overwritten before it is copied. Adding 20
    // to 10 and 30 finds place 1, moves 30 to place 2 and puts 20 between them.
    for (U32 j = s_u32Layers; j > i; --j) {
        s_aLayers[j] = s_aLayers[j - 1];
    }
    s_aLayers[i] = {pMsg->layer, pMsg->pDrawFunction};
    ++s_u32Layers;
}

// Closes the gap by moving the later entries down, which keeps their order. One match is enough,
// since a layer is entered once; an unknown layer changes nothing.
void s_vRemoveLayer(LAYER_ID layer)
{
    for (U32 i = 0; i < s_u32Layers; ++i) {
        if (s_aLayers[i].layer == layer) {
            for (U32 j = i + 1; j < s_u32Layers; ++j) {
                s_aLayers[j - 1] = s_aLayers[j];
            }
            --s_u32Layers;
            return;
        }
    }
}

void s_vDrawFrame()
{
    U32 *pu32Page = H_DISPLAY_pu32GetDisplayBuffer();
    // Without a free page this frame is skipped; the layers stay registered and show with the next
    // one.
    if (pu32Page == nullptr) {
        return;
    }
    BITMAP bitmap;
    if (G_BUFFERS_pCreateBitmap(800, 480, &bitmap, pu32Page) == nullptr) {
        // The page was already taken from the display, so it has to go back here or it would be
        // lost to later frames.
        H_DISPLAY_vFreeDisplayBuffer(pu32Page);
        return;
    }
    G_BMP_vSet(&bitmap, s_Entry(65));
    WINDOW_SPECIFICATION spec = {};
    spec.currentLayer = NO_VIEW_PRIORITY;
    spec.activeWindow = SPLIT_FULL_WINDOW;
    spec.drawWindowType = SPLIT_FULL_WINDOW;
    spec.drawWindow = {0, 479, 799, 0};
    // Lowest layer first: each one paints over those before it, so the highest ends up on top.
    for (U32 i = 0; i < s_u32Layers; ++i) {
        s_aLayers[i].pfnDraw(&bitmap, &spec);
    }
    H_DISPLAY_vDisplayBitmap(&bitmap);
}

// Polls up to 1000 times with 5 milliseconds between, so it gives up after about five seconds. It
// is enough that the key can be fetched; its valid flag is not looked at.
bool s_bWaitForKey(FOURCHARID fcid)
{
    for (int i = 0; i < 1000; ++i) {
        U32 u32 = 0;
        BOOLEAN bValid = FALSE;
        if (H_DATABASE_bFetchU32(fcid, &u32, &bValid, nullptr)) {
            return true;
        }
        L_CLOCK_Sleep(5);
    }
    return false;
}

} // namespace

void T_VIEW_vMain()
{
    L_TASK_LOG_ENTRY();
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TVUE"), M_VIEW, P_NORMAL, D_MAILBOX, nullptr, 0xFFFFFFFF);
    // Wakes for mail or for a requested redraw; the zero ends the list.
    static const SEMA s_aWaitList[] = {SEMA_MBOX_VIEW, SEMA_VIEW_UPDATE, 0};
    for (;;) {
        (void)L_SEMA_WaitMultiple(s_aWaitList);
        // Empties the mailbox before drawing, so that a burst of registrations costs one frame.
        // Commands other than the two below are just freed, but they too lead to a redraw.
        while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_VIEW)) {
            if (pMsg->Cmd == CMD_ID_REGISTER_LAYER) {
                s_vAddLayer(reinterpret_cast<MSG_REGISTER_LAYER *>(pMsg));
            } else if (pMsg->Cmd == CMD_ID_UNREGISTER_LAYER) {
                s_vRemoveLayer(reinterpret_cast<MSG_UNREGISTER_LAYER *>(pMsg)->layer);
            }
            H_MEMORY_vDumpMail(pMsg);
        }
        s_vDrawFrame();
    }
}

// Starts the screen and input tasks, tells them to run, and puts up the
// confirmation the menu's "Restore Defaults" action asks before it runs.
void T_STARTUP_vMain()
{
    L_TASK_LOG_ENTRY();
    // The system start goes on at once, and this stand-in keeps out of its way
    // for a second: setting up the fonts and the screen takes a while.
    bStartupTaskInitialized = TRUE;
    L_CLOCK_Sleep(1000);
    (void)G_TRUETYPE_bInit();
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TTAR"), M_STARTUP, P_NORMAL, D_MAILBOX, nullptr, 0xFFFFFFFF);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_STARTUP, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
    // The display comes up first, because the view task draws into pages it gets from the display.
    // The wait has a limit and its result is not used, so the start goes on even if the display
    // never reports.
    L_TASK_Start(DISPTASK);
    (void)L_SEMA_WaitTicks(SEMA_DISPINIT_COMPLETE, 5000);
    L_TASK_Start(VIEWTASK);
    (void)s_bWaitForKey(FCID("TVUE"));
    // Set up once the display has had its time to start, as it is given that task's mailbox.
    H_BACKLIGHT_vSetup(M_DISPLAY);
    L_TASK_Start(KBDTASK);
    (void)s_bWaitForKey(FCID("TKBD"));
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SQCD"), TRUE, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, 0xFFFFFFFF);
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
    // Sent after the system state has changed to the normal run. Each mailbox gets a block of its
    // own, because the receiver frees what it takes out and one block cannot be shared.
    for (MBOX mbox : {M_DISPLAY, M_KEYB, M_VIEW, M_MESSAGEBOX}) {
        GENERIC_MESSAGE *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
        pMsg->Cmd = CMD_ID_RUN_SYSTEM;
        (void)L_MBOX_Send(mbox, pMsg, NORMAL_PRIORITY, 0);
    }
    T_MESSAGEBOX_vSetupConfMessageWithTitle(U_LANG_pcText(Restore_Defaults), nullptr,
                                            T_KEYBOARD_vRestoreFactoryDefaults, TRUE, 0);
    // The start-up work is done. The task stays to empty its mailbox, so that blocks sent to the
    // published key are freed and do not pile up.
    for (;;) {
        (void)L_SEMA_Wait(SEMA_MBOX_STARTUP);
        while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_STARTUP)) {
            H_MEMORY_vDumpMail(pMsg);
        }
    }
}
