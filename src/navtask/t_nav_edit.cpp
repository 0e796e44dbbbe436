// The navigation edit dialogs' frame: which dialog is open, opening and
// closing it, the draw and key dispatch, and the helpers the navigation
// screens share (title box, scroll tab, type names, alphabets).
//
// Everything here is guarded by RES_NAV_EDIT (recursive): the setups take it
// on the menu task, the key dispatch on the navigation task, the drawing on
// the view task, the confirmation answers on the message box task.
#include "t_nav_edit.h"

#include <algorithm>
#include <cstring>

#include "g_box.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "h_database.h"
#include "item_priority.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "lang_text.h"
#include "layer_id.h"
#include "t_info.h"
#include "t_nav.h"
#include "t_nav_conf.h"
#include "t_nav_priv.h"
#include "t_nav_edit_priv.h"
#include "u_fonts.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): the editor's page key is a display value: a stronger
// owner's is meant to win.

namespace {

// Every key but the cursor; closing gives back all but the power key, which
// the display task holds at a higher rank.
constexpr U32 KEYS_DIALOG = 0xFFEF;
// Bit 4, left out of KEYS_DIALOG because the cursor is registered on its own, is set here, so the
// one unregister call at closing covers both registrations made by vOpen.
constexpr U32 KEYS_GIVE_BACK = 0xFFFE;

// NAV_EDIT_NONE means that no dialog keys and no layer are registered. vOpen and
// T_NAV_EDIT_vResetState keep the state and the registrations in step, so a change made elsewhere
// must stay between open states.
NAV_EDIT_STATE s_eNavEditState = NAV_EDIT_NONE;
// One level deep: holds the state that vEnterOver left, until T_NAV_EDIT_vResetState_PointAction
// puts it back.
NAV_EDIT_STATE s_eNavEditStateSaved = NAV_EDIT_NONE;
// Survives closing, and a setup that passes no title to vOpen keeps the one set before.
const ARRAY_OF_STRING_PTRS *s_pNavEditTitle = nullptr;
// The draw function the layer is registered with while a dialog is open.
DRAW_FUNCTION s_pfnLayer = nullptr;

// The built-in waypoint types in code order; the terminator ends the walk.
const CHINESE_WPT_TYPE s_ChineseWaypoint[NAV_EDIT_WPT_TYPES] = {
    {&Wypt_Airport, 0xFDD0},
    {&Wypt_Anchor, 0xFDD1},
    {&Wypt_Base_Marine_Culture, 0xFDD2},
    {&Wypt_Beverage, 0xFDD3},
    {&Wypt_Boat_Ramp, 0xFDD4},
    {&Wypt_Buoy, 0xFDD5},
    {&Wypt_Camp, 0xFDD6},
    {&Wypt_Circle, 0xFDD7},
    {&Wypt_Danger, 0xFDD8},
    {&Wypt_Diamond, 0xFDD9},
    {&Wypt_Drilling_Platform, 0xFDDA},
    {&Wypt_Duck, 0xFDDB},
    {&Wypt_Fish, 0xFDDC},
    {&Wypt_Flag, 0xFDDD},
    {&Wypt_Gas, 0xFDDE},
    {&Wypt_Home, 0xFDDF},
    {&Wypt_Hydrologic_Station, 0xFDE0},
    {&Wypt_Medical, 0xFDE1},
    {&Wypt_Moor, 0xFDE2},
    {&Wypt_Pattern, 0xFDE3},
    {&Wypt_Phone, 0xFDE4},
    {&Wypt_Pier, 0xFDE5},
    {&Wypt_Restaurant, 0xFDE6},
    {&Wypt_Rocks, 0xFDE7},
    {&Wypt_Shower, 0xFDE8},
    {&Wypt_Slip, 0xFDE9},
    {&Wypt_Timber, 0xFDEA},
    {&Wypt_Water, 0xFDEB},
    {&Wypt_Weeds, 0xFDEC},
    {&Wypt_Wreck, 0xFDED},
    {nullptr, 0xFDFF},
};

void vLock() { (void)L_MUTEX_LockWait(RES_NAV_EDIT); }
void vUnlock() { (void)L_MUTEX_Unlock(RES_NAV_EDIT); }

// Reads a 16-bit character stored high byte first: bytes 0xFD, 0xD3 give 0xFDD3. The U8 casts
// matter where char is signed, since 0xD3 would otherwise extend to a negative value and overwrite
// the high byte. Both bytes must be readable.
U16 u16At(const char *p, U32 u32Byte)
{
    return static_cast<U16>((static_cast<U8>(p[u32Byte]) << 8) | static_cast<U8>(p[u32Byte + 1]));
}

// The 16-bit alphabet: English letters as 16-bit text while the unit runs
// in English, whatever language the dialog took.
const char *pcWideAlphabet(U32 nLang)
{
    // The Simplified Chinese entry stands in because the callers step through the text two bytes
    // at a time, which an 8-bit English alphabet would break.
    const U32 u32Lang = nCurrentLanguage() == LANGUAGE_ENGLISH ? static_cast<U32>(LANGUAGE_CHINESE_SIMPLIFIED) : nLang;
    return U_LANG_pcTextIn(Alphabet, u32Lang);
}

BOOLEAN bUnicodeLang(U32 nLang) { return U_LANG_bIsUnicodeLanguage(nLang); }

} // namespace

// ---- Shared helpers of the dialogs' files.

namespace nav_edit {

// Takes no lock, unlike T_NAV_EDIT_eState, so the caller must already hold RES_NAV_EDIT for the
// answer to stay true.
NAV_EDIT_STATE eState() { return s_eNavEditState; }
const ARRAY_OF_STRING_PTRS *pTitle() { return s_pNavEditTitle; }

void vClick(BOOLEAN bGood) { (void)L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD); }

const FONT_DEF *pFont17(U32 nLang)
{
    return bUnicodeLang(nLang) ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
}
// For a 16-bit language this gives the same font as pFont17, so bold cannot be relied on to set a
// row apart there.
const FONT_DEF *pBold17(U32 nLang)
{
    return bUnicodeLang(nLang) ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
}
const FONT_DEF *pFont14(U32 nLang)
{
    return bUnicodeLang(nLang) ? arialuni_size14_font_def_ptr : myriad_pro_size14_font_def_ptr;
}

// Hands the text on only while the language it was made in and the current one use the same
// character width. After a switch between an 8-bit and a 16-bit language the result is an empty
// text, because the old bytes would be read in the wrong form. Comparing both sides with FALSE
// first makes any two non-zero BOOLEANs count as equal.
G_TEXT textMadeIn(const char *pcText, U32 nLang)
{
    return (bUnicodeLang(nLang) != FALSE) == (U_WSTRING_bIsUnicodeLanguage() != FALSE) ? G_TEXT::InForm(pcText)
                                                                                      : G_TEXT();
}

// Centres a dialog in the part of the 800-pixel screen right of the current origin. With origin
// 160 and width 400 the left edge is 160 + (800 - 400 - 160) / 2 = 280. The arithmetic is signed,
// so a dialog wider than that part starts left of the origin instead of wrapping.
S32 s32DialogLeft(U32 u32Width)
{
    const S32 x = static_cast<S32>(T_INFO_u32XOrigin());
    return x + (800 - static_cast<S32>(u32Width) - x) / 2;
}

// Starts from the default, so a fetch that writes nothing leaves it in place. A value over the
// limit becomes the limit, not the default: with a maximum of 3, a stored 9 reads as 3. This keeps
// the result usable as an index into a table of u32Max + 1 entries.
U32 u32Setting(const char *pcKey, U32 u32Default, U32 u32Max)
{
    U32 u32 = u32Default;
    (void)H_DATABASE_bFetchU32(nav_task::fcidOf(pcKey), &u32, nullptr, nullptr);
    return u32 > u32Max ? u32Max : u32;
}

// Opens a dialog or replaces the open one; the caller holds RES_NAV_EDIT. Without a draw function
// of its own the dialog is drawn by T_NAV_EDIT_vRender, which picks the drawing by state.
void vOpen(NAV_EDIT_STATE eNew, const ARRAY_OF_STRING_PTRS *pTitleText, DRAW_FUNCTION pfnRender)
{
    const DRAW_FUNCTION pfn = pfnRender != nullptr ? pfnRender : T_NAV_EDIT_vRender;
    if (pTitleText != nullptr) {
        s_pNavEditTitle = pTitleText;
    }
    // A dialog opened over another takes its place: the keyboard task keeps
    // every registration, so registering again would leave one behind at
    // closing.
    const BOOLEAN bWasOpen = s_eNavEditState != NAV_EDIT_NONE ? TRUE : FALSE;
    // The old state has to be tested before this assignment; afterwards every opening would look
    // like a replacement and the keys would not be registered.
    s_eNavEditState = eNew;
    if (!bWasOpen) {
        (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEYS_DIALOG, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                       REGISTER_DIALOG_BOX);
        (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEYBIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
    } else if (s_pfnLayer == pfn) {
        // The layer already calls the right function, and the new state alone redirects the
        // drawing and the keys.
        return;
    } else {
        (void)U_VIEW_bUnRegisterLayer(NAV_EDIT_LAYER);
    }
    // Remembered so that the next replacement can tell whether the layer must be registered again.
    s_pfnLayer = pfn;
    (void)U_VIEW_bRegisterLayer(pfn, NAV_EDIT_LAYER, static_cast<LAYER_ID>(-1), 0, 0, TRUE, nullptr, nullptr,
                                nullptr);
}

// Puts a sub-dialog over the open one without touching keys or layer, so a dialog must already be
// open and its draw function must handle the new state too. Going from state 12 to 13 saves 12. A
// second call before the return would overwrite that saved state.
void vEnterOver(NAV_EDIT_STATE eNew)
{
    s_eNavEditStateSaved = s_eNavEditState;
    s_eNavEditState = eNew;
}

// Handles what the list dialogs have in common. TRUE means the key is settled and *pbTaken is the
// handler's answer; FALSE means a cursor key that the caller must still process, with *pbTaken
// left unset. EXIT closes the dialog; other non-cursor keys are reported as not taken.
BOOLEAN bListKeySettled(const MSG_KEY_CHANGE *pMsg, BOOLEAN *pbTaken)
{
    if (pMsg->key == KEYBIT_EXIT) {
        T_NAV_EDIT_vResetState();
        vClick(TRUE);
        *pbTaken = TRUE;
        return TRUE;
    }
    if (pMsg->key != KEYBIT_CURSOR) {
        *pbTaken = FALSE;
        return TRUE;
    }
    return FALSE;
}

// Moves the selection by one row and scrolls the window just enough to keep it visible. With 5
// rows, top 0 and position 4, a step south gives position 5, which is past 0 + 5 - 1, so top
// becomes 1. A refused step gives the bad click even on a key repeat, while a successful one
// clicks on the first press only, as told by bFirst. East and west do nothing.
void vListMove(S32 *pnPosition, S32 *pnTop, S32 nFirstRow, U32 u32Count, S32 nRows, CURSOR_POSITION eDir,
               BOOLEAN bFirst)
{
    S32 &nPosition = *pnPosition;
    S32 &nTop = *pnTop;
    if (eDir == CURSOR_NORTH) {
        if (nPosition <= nFirstRow) {
            vClick(FALSE);
            return;
        }
        nPosition--;
        nTop = std::min(nTop, nPosition);
    } else if (eDir == CURSOR_SOUTH) {
        // Adding to the position instead of subtracting from the count keeps an empty list
        // correct: a count of 0 refuses the step, where an unsigned 0 - 1 would wrap.
        if (nPosition + 1 >= static_cast<S32>(u32Count)) {
            vClick(FALSE);
            return;
        }
        nPosition++;
        if (nPosition > nTop + nRows - 1) {
            nTop++;
        }
    } else {
        return;
    }
    if (bFirst) {
        vClick(TRUE);
    }
}

// Closes the dialog only if it is still the one the caller belongs to, so a late answer from the
// message box cannot close another dialog opened meanwhile.
void vCloseOwn(NAV_EDIT_STATE eOwn)
{
    if (s_eNavEditState == eOwn) {
        T_NAV_EDIT_vResetState();
    }
}

// Runs an operation under RES_NAV_EDIT. The mutex is recursive, so the operation may itself call
// functions that take it.
void vLocked(void (*pfn)())
{
    vLock();
    pfn();
    vUnlock();
}

// The dialog is closed before the callback runs, so the callback may open the next dialog. In the
// reverse order, a dialog opened in the same state would be closed again at once. The callback
// runs even when eOwn was no longer open.
void vCloseThenHand(NAV_EDIT_STATE eOwn, void (*pfnDone)(U32), U32 u32Item)
{
    vCloseOwn(eOwn);
    if (pfnDone != nullptr) {
        pfnDone(u32Item);
    }
}

// The good click sounds here only when there is no callback; with one, any click is left to it.
void vCloseThenChoose(NAV_EDIT_STATE eOwn, void (*pSelect)(U32), U32 u32Item)
{
    vCloseThenHand(eOwn, pSelect, u32Item);
    if (pSelect == nullptr) {
        vClick(TRUE);
    }
}

// Without a question the choice is made at once and no click is given here. With one, the dialog
// stays open behind the message box and the choice waits for the answer. Note the order: this
// function takes pNo before pYes, while T_NAV_CONF_vSetup is given pYes first.
void vAskOrChoose(const ARRAY_OF_STRING_PTRS *pConfirmation, void (*pNo)(), void (*pYes)(), void (*pfnChoose)())
{
    if (pConfirmation == nullptr) {
        pfnChoose();
        return;
    }
    T_NAV_CONF_vSetup(U_LANG_pcText(*pConfirmation), pYes, pNo);
    vClick(TRUE);
}

} // namespace nav_edit

// ---- Open, close, reset.

NAV_EDIT_STATE T_NAV_EDIT_eState(void)
{
    vLock();
    const NAV_EDIT_STATE e = s_eNavEditState;
    vUnlock();
    return e;
}

void T_NAV_EDIT_vResetState(void)
{
    // Makes a repeated close harmless: with nothing open there are no registrations to give back.
    if (s_eNavEditState == NAV_EDIT_NONE) {
        return;
    }
    s_eNavEditState = NAV_EDIT_NONE;
    s_pfnLayer = nullptr;
    (void)U_KEYBOARD_bUnregisterKeys(M_NAV, KEYS_GIVE_BACK);
    (void)U_VIEW_bUnRegisterLayer(NAV_EDIT_LAYER);
}

void T_NAV_EDIT_vResetState_PointAction(void)
{
    vLock();
    // The saved state is restored only while the action dialog is still up. If another dialog has
    // replaced it or everything was closed, the current state stands and just the saved one is
    // dropped.
    if (s_eNavEditState == NAV_EDIT_SELECT_TWR_POINT_ACTION) {
        s_eNavEditState = s_eNavEditStateSaved;
    }
    s_eNavEditStateSaved = NAV_EDIT_NONE;
    vUnlock();
}

void T_NAV_EDIT_vReset(U32 u32Priority)
{
    // The lock spans both steps, so no dialog can open between the closing and the write. The
    // setting is written even when no dialog was open.
    vLock();
    T_NAV_EDIT_vResetState();
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SNWS"), 0, u32Priority, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    vUnlock();
}

// ---- Draw and key dispatch.

void T_NAV_EDIT_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    // Held for the whole drawing, so the dialog cannot be closed or replaced halfway through. A
    // draw call that arrives just after closing finds NAV_EDIT_NONE and draws nothing.
    vLock();
    switch (s_eNavEditState) {
    case NAV_EDIT_WAYPOINT:
        T_NAV_vEditWaypointRender(pBitmap);
        break;
    case NAV_EDIT_SELECT_ROUTE:
        T_NAV_vSelectRouteRender(pBitmap);
        break;
    case NAV_EDIT_ROUTE:
        T_NAV_vEditRouteRender(pBitmap);
        break;
    case NAV_EDIT_ROUTE_INFO:
        T_NAV_vRouteInfoRender(pBitmap);
        break;

    case NAV_EDIT_CURRENT_TRACK_APPEARANCE:
    case NAV_EDIT_TRACK_DEFAULT:
        nav_edit::vTrackRender(pBitmap);
        break;
    case NAV_EDIT_AIS_CPA_LIMIT:
        nav_edit::vAisLimitRender(pBitmap);
        break;
    case NAV_EDIT_SELECT_TWR_POINT:
        nav_edit::vPointPickerRender(pBitmap);
        break;

    // The action dialog shares the picker's drawing function, which is why vEnterOver can switch
    // between the two without a new layer.
    case NAV_EDIT_SELECT_TWR_POINT_ACTION:
        nav_edit::vPointPickerRender(pBitmap);
        break;
    case NAV_EDIT_SELECT_WAYPOINT:
        T_NAV_vSelectWaypointRender(pBitmap);
        break;
    case NAV_EDIT_SELECT_TRACK:
        T_NAV_vSelectTrackRender(pBitmap);
        break;
    case NAV_EDIT_TRACK:
        T_NAV_vEditTrackRender(pBitmap);
        break;

    default:
        // The list draws through its own layer function; the pickers and
        // editors nothing opens have no drawing here.
        break;
    }
    vUnlock();
}

BOOLEAN T_NAV_EDIT_bHandleKeys(const MSG_KEY_CHANGE *pMsg)
{
    // Covers the handler as well as the state test, so handlers run with RES_NAV_EDIT held and may
    // call T_NAV_EDIT_vResetState directly.
    vLock();
    BOOLEAN bTaken = FALSE;
    switch (s_eNavEditState) {
    case NAV_EDIT_WAYPOINT:
        bTaken = nav_edit::bWptEditKeys(pMsg);
        break;
    case NAV_EDIT_SELECT_ROUTE:
        bTaken = nav_edit::bRoutePickerKeys(pMsg);
        break;
    case NAV_EDIT_ROUTE:
        bTaken = T_NAV_vEditRouteHandleKeys(pMsg);
        break;
    case NAV_EDIT_ROUTE_INFO:
        bTaken = nav_edit::bRouteInfoKeys(pMsg);
        break;

    case NAV_EDIT_CURRENT_TRACK_APPEARANCE:
    case NAV_EDIT_TRACK_DEFAULT:
        bTaken = nav_edit::bTrackKeys(pMsg);
        break;
    case NAV_EDIT_AIS_CPA_LIMIT:
        bTaken = nav_edit::bAisLimitKeys(pMsg);
        break;
    case NAV_AIS_LIST:
        bTaken = nav_edit::bAisListKeys(pMsg);
        break;
    case NAV_EDIT_SELECT_TWR_POINT:
        bTaken = nav_edit::bPointPickerKeys(pMsg);
        break;

    case NAV_EDIT_SELECT_TWR_POINT_ACTION:
        bTaken = nav_edit::bPointActionKeys(pMsg);
        break;
    case NAV_EDIT_SELECT_WAYPOINT:
        bTaken = nav_edit::bWaypointPickerKeys(pMsg);
        break;
    case NAV_EDIT_SELECT_TRACK:
        bTaken = nav_edit::bTrackPickerKeys(pMsg);
        break;
    case NAV_EDIT_TRACK:
        bTaken = nav_edit::bTrackEditorKeys(pMsg);
        break;

    case NAV_EDIT_NONE:
        break;
    default:
        // A state no setup of this unit enters: EXIT still leaves it.
        if (pMsg->key == KEYBIT_EXIT) {
            T_NAV_EDIT_vResetState();
            nav_edit::vClick(TRUE);
            bTaken = TRUE;
        }
        break;
    }
    // Released before the redraw is signalled, because T_NAV_EDIT_vRender takes the same mutex on
    // the view task and would otherwise wake only to wait for it.
    vUnlock();
    if (bTaken) {
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
    return bTaken;
}

// ---- Title box, scroll tab, more-down tab, bold box.

void T_NAV_vDrawTitleBoxString(BITMAP *pBitmap, G_TEXT title)
{
    const BOOLEAN bUni = U_WSTRING_bIsUnicodeLanguage();
    const S32 W = static_cast<S32>(pBitmap->pixels_wide);
    const FONT_DEF *pFont = bUni ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    S32 w = static_cast<S32>(G_STRING_u32GetWidth(pFont, title));
    S32 y = 423;
    // 38 pixels are kept for the margins. On an 800-pixel bitmap a title of 762 pixels or more is
    // measured again in the smaller font and set 2 pixels higher.
    if (w >= W - 38) {
        pFont = bUni ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
        w = static_cast<S32>(G_STRING_u32GetWidth(pFont, title));
        y = 425;
    }
    S32 box = 0;
    if (w + 38 < W) {
        // The box is at least 384 wide and then follows the text without a jump: a width of 344
        // gives 384, 345 gives 345 + 39 = 384, and 400 gives 439.
        box = w > 344 ? w + 39 : 384;
    } else {
        box = W >= 384 ? W : 384;
    }
    // Box and text are both centred in the area right of the first 160 pixels. On an 800-pixel
    // bitmap a 200-pixel title gets a 384-pixel box at (640 - 384) / 2 + 160 = 288 and text at
    // (640 - 200) / 2 + 160 = 380.
    const S32 x = (W - 160 - box) / 2 + 160;
    const POINT outline = {x, 410};
    G_BOX_vDraw(pBitmap, gCOLOR_pcolColorTable[32], &outline, static_cast<U32>(box), 50);
    const POINT fill = {x + 1, 411};
    G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[238], &fill, static_cast<U32>(box - 2), 48);
    POINT text = {(W - 160 - w) / 2 + 160, y};
    G_STRING_vPut(pBitmap, gCOLOR_pcolColorTable[35], &text, pFont, title);
}

void T_NAV_vDrawTitleBox(BITMAP *pBitmap, const ARRAY_OF_STRING_PTRS *pTitle, U32 nLang)
{
    T_NAV_vDrawTitleBoxString(pBitmap, G_TEXT(*pTitle, nLang));
}

// Draws a line from the anchor to the right and hangs the arrow icon below its middle, as y grows
// upwards. With no direction to scroll, the line is left out as well.
void T_NAV_vDrawScrollTab(BITMAP *pBitmap, const POINT *pAnchor, U32 u32Width, BOOLEAN bUp, BOOLEAN bDown)
{
    if (!bUp && !bDown) {
        return;
    }
    const POINT end = {pAnchor->x + static_cast<S32>(u32Width), pAnchor->y};
    G_LINE_vDraw(pBitmap, gCOLOR_pcolColorTable[236], pAnchor, &end);
    // At least one flag is set here, so the last choice means down alone.
    const ICON *pIcon = (bUp && bDown) ? &OV_Zanto_Footer_Both : (bUp ? &OV_Zanto_Footer_Up : &OV_Zanto_Footer_Down);
    // Signed: an icon wider than the line still centres on it instead of
    // wrapping round to a far-off column.
    const S32 s32Spare = static_cast<S32>(u32Width) - static_cast<S32>(G_ICON_u32GetWidth(pIcon));
    const POINT at = {pAnchor->x + s32Spare / 2,
                      pAnchor->y - static_cast<S32>(G_ICON_u32GetHeight(pIcon))};
    G_ICON_vPut(pBitmap, pIcon, &at);
}

// Unlike the scroll tab, this one is drawn even when both flags are clear, just without arrows.
// The boxes are painted back to front, each covering part of the one before, so their order
// matters.
void T_NAV_vDrawMoreDownTab(BITMAP *pBitmap, const POINT *pAnchor, BOOLEAN bUp, BOOLEAN bDown)
{
    const S32 x = pAnchor->x;
    const S32 y = pAnchor->y;
    const POINT a = {x - 1, y - 1};
    G_BOX_vDrawRoundedFilled(pBitmap, gCOLOR_pcolColorTable[128], &a, 61, 17, 3);
    const POINT dot = {x + 59, y + 14};
    G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[128], &dot, 1, 1);
    G_BOX_vDrawRoundedFilled(pBitmap, gCOLOR_pcolColorTable[131], pAnchor, 59, 19, 3);
    const POINT c = {x + 2, y + 2};
    G_BOX_vDrawRoundedFilled(pBitmap, gCOLOR_pcolColorTable[129], &c, 55, 15, 2);
    // Each arrow is six lines that lose 4 pixels per row. The up arrow runs from x + 5..27 at y +
    // 5 to x + 15..17 at y + 10. The down arrow, in the right half, starts wide at y + 10 and
    // narrows towards y + 5.
    for (S32 i = 0; i < 6; i++) {
        if (bUp) {
            const POINT s = {x + 5 + 2 * i, y + 5 + i};
            const POINT e = {x + 27 - 2 * i, y + 5 + i};
            G_LINE_vDraw(pBitmap, gCOLOR_pcolColorTable[130], &s, &e);
        }
        if (bDown) {
            const POINT s = {x + 31 + 2 * i, y + 10 - i};
            const POINT e = {x + 53 - 2 * i, y + 10 - i};
            G_LINE_vDraw(pBitmap, gCOLOR_pcolColorTable[130], &s, &e);
        }
    }
}

void T_NAV_EDIT_vDrawBoldBox(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width, U32 u32Height,
                             U32 u32LineWidth)
{
    // Draws nested outlines, each one pixel further in, so the thickness grows inwards and the
    // outer size stays as given. The two size tests stop before the unsigned subtraction reaches
    // zero: a 10 by 4 box with line width 5 gets 10 by 4 and 8 by 2, then ends.
    for (U32 i = 0; i < u32LineWidth && 2 * i < u32Width && 2 * i < u32Height; i++) {
        const POINT at = {pAnchor->x + static_cast<S32>(i), pAnchor->y + static_cast<S32>(i)};
        G_BOX_vDraw(pDest, color, &at, u32Width - 2 * i, u32Height - 2 * i);
    }
}

// ---- Built-in waypoint type names.

const CHINESE_WPT_TYPE *T_NAV_EDIT_sGetChineseWyptType(U8 index)
{
    // An index past the table gives the terminator, whose sName is null, so callers must test the
    // name before using it.
    return &s_ChineseWaypoint[index < NAV_EDIT_WPT_TYPES ? index : NAV_EDIT_WPT_TYPES - 1];
}

U8 T_NAV_EDIT_u8GetChineseWyptIndex(U16 u16Code)
{
    U8 i = 0;
    // The null name is tested first, so the walk stops at index 30 for an unknown code. 0xFDD3
    // gives 3.
    while (s_ChineseWaypoint[i].sName != nullptr && s_ChineseWaypoint[i].u16Id != u16Code) {
        i++;
    }
    return i;
}

void T_NAV_EDIT_vPutChineseWypt(BITMAP *pDest, COLOR colorFont, POINT *pAnchor, const FONT_DEF *pFont,
                                U16 u16WayPointId)
{
    const CHINESE_WPT_TYPE &t = s_ChineseWaypoint[T_NAV_EDIT_u8GetChineseWyptIndex(u16WayPointId)];
    // An unknown code draws nothing and moves the caller's anchor by 2 pixels, the same width
    // T_NAV_EDIT_u32GetWidthChineseWypt reports for it. Change both together.
    if (t.sName == nullptr) {
        pAnchor->x += 2;
        return;
    }
    G_STRING_vPut(pDest, colorFont, pAnchor, pFont, *t.sName);
}

U32 T_NAV_EDIT_u32GetWidthChineseWypt(const FONT_DEF *pFont, U16 u16WayPointId)
{
    const CHINESE_WPT_TYPE &t = s_ChineseWaypoint[T_NAV_EDIT_u8GetChineseWyptIndex(u16WayPointId)];
    return t.sName == nullptr ? 2 : G_STRING_u32GetWidth(pFont, *t.sName);
}

// In the languages from Korean to Traditional Chinese the first character is measured as a type
// code, by the width of its localized name, and the rest as ordinary text. A name starting with
// 0xFDDF is as wide as the Wypt_Home text plus what follows. Null and empty texts take the plain
// path, so the read never starts behind the terminator. The range test relies on the order of the
// language constants.
U32 T_NAV_EDIT_u32GetWidthWaypointName(const FONT_DEF *pFont, G_TEXT name)
{
    const int nLang = nCurrentLanguage();
    const char *pString = name.pc();
    if (pString == nullptr || nLang < LANGUAGE_KOREAN || nLang > LANGUAGE_CHINESE_TRADITIONAL ||
        (pString[0] == 0 && pString[1] == 0)) {
        return G_STRING_u32GetWidth(pFont, name);
    }
    // The rest of a 16-bit text is 16-bit text in the same form.
    return T_NAV_EDIT_u32GetWidthChineseWypt(pFont, u16At(pString, 0)) +
           G_STRING_u32GetWidth(pFont, G_TEXT::InForm(pString + 2));
}

void T_NAV_EDIT_vRenderWyptRteTrkName(BITMAP *pDest, COLOR colorFont, POINT *pAnchor, const FONT_DEF *pFont,
                                      char *pString)
{
    // Applied before the clip test, so the caller's point has moved even when nothing is drawn.
    pAnchor->y += 3;
    U_WSTRING_vReplaceNarrowWithWide(pString);
    if (pAnchor->x < pDest->s32ClipLeft || pAnchor->x > pDest->s32ClipRight || pAnchor->y < pDest->s32ClipBottom ||
        pAnchor->y > pDest->s32ClipTop) {
        return;
    }
    if (U_WSTRING_bIsUnicodeLanguage()) {
        const char *pText = pString;
        U16 u16Code = u16At(pText, 0);
        // In Japanese a leading type code is skipped, and the following character is read again
        // for the width test below.
        if (nCurrentLanguage() == LANGUAGE_JAPANESE && u16Code >= 0xFDD0 && u16Code <= 0xFDFF) {
            pText += 2;
            u16Code = u16At(pText, 0);
        }
        const U32 u32W = T_NAV_EDIT_u32GetWidthChineseWypt(pFont, u16Code);
        if (pAnchor->x + static_cast<S32>(u32W) > pDest->s32ClipRight) {
            return;
        }
        G_STRING_vPut(pDest, colorFont, pAnchor, pFont, G_TEXT::InForm(pText));
        return;
    }
    // A name stored in its 16-bit form is measured and drawn as the 8-bit
    // text it is shown as.
    char acNarrow[20] = {};
    // The conversion goes to a local copy, so the caller's string keeps its wide form. At most 19
    // characters are shown, as the last byte is forced to zero.
    U_WSTRING_vUnicode2Ascii(acNarrow, pString, sizeof acNarrow, TRUE);
    acNarrow[sizeof acNarrow - 1] = 0;
    const G_TEXT name = G_TEXT::InForm(acNarrow);
    if (pAnchor->x + static_cast<S32>(G_STRING_u32GetWidth(pFont, name)) > pDest->s32ClipRight) {
        return;
    }
    G_STRING_vPut(pDest, colorFont, pAnchor, pFont, name);
}

// ---- Alphabets.

U16 T_NAV_u16NextWCharInAlphabet(U32 nLang, U16 cThis)
{
    const char *p = pcWideAlphabet(nLang);
    const U32 u32Bytes = U_WSTRING_u32w_strlen(p, TRUE);
    for (U32 i = 0; i + 1 < u32Bytes; i += 2) {
        if (u16At(p, i) == cThis) {
            // The next letter is taken only if both its bytes lie within the text; otherwise
            // stepping wraps to the first. With three letters in 6 bytes, a match at byte 2 gives
            // the letter at 4, and a match at 4 wraps. An unknown character also leads to the
            // first letter.
            return i + 3 < u32Bytes ? u16At(p, i + 2) : u16At(p, 0);
        }
    }
    return u16At(p, 0);
}

U16 T_NAV_u16PrevWCharInAlphabet(U32 nLang, U16 cThis)
{
    const char *p = pcWideAlphabet(nLang);
    const U32 u32Bytes = U_WSTRING_u32w_strlen(p, TRUE);
    // Protects the u32Bytes - 2 at the end, which would wrap for an empty alphabet.
    if (u32Bytes < 2) {
        return cThis;
    }
    // Starts at the second letter because the first has none before it. A match on the first
    // letter, like an unknown character, falls through to the last one.
    for (U32 i = 2; i + 1 < u32Bytes; i += 2) {
        if (u16At(p, i) == cThis) {
            return u16At(p, i - 2);
        }
    }
    return u16At(p, u32Bytes - 2);
}

char T_NAV_cNextCharInAlphabet(U32 nLang, char cThis)
{
    const char *p = U_LANG_pcTextIn(Alphabet, nLang);
    // strchr finds the terminator when asked for 0, and pAt[1] would then read past the text, so 0
    // is treated as an unknown character. With "ABC", B gives C, while C and unknown characters
    // give A.
    const char *pAt = cThis != 0 ? std::strchr(p, cThis) : nullptr;
    return (pAt == nullptr || pAt[1] == 0) ? p[0] : pAt[1];
}

char T_NAV_cPrevCharInAlphabet(U32 nLang, char cThis)
{
    const char *p = U_LANG_pcTextIn(Alphabet, nLang);
    const size_t len = std::strlen(p);
    const char *pAt = cThis != 0 ? std::strchr(p, cThis) : nullptr;
    // An empty alphabet leaves the character as it is; p[len - 1] would otherwise index before the
    // text.
    if (len == 0) {
        return cThis;
    }
    return (pAt == nullptr || pAt == p) ? p[len - 1] : pAt[-1];
}

// ---- Case-insensitive compares.

namespace {

// Returns an unsigned value, so bytes from 0x80 up sort after the ASCII letters whether or not
// char is signed.
U8 u8Fold(char c)
{
    const U8 u = static_cast<U8>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<U8>(u + ('a' - 'A')) : u;
}

S32 s32Compare(const char *s1, const char *s2, U32 u32Max)
{
    U32 n = 0;
    while (u8Fold(*s1) == u8Fold(*s2) && *s1 != 0) {
        // Counts a pair once it has matched, so the limit ends the compare before the next pair is
        // read. With a limit of 2, "ABx" and "aby" are equal; without it, x against y gives -1.
        if (++n >= u32Max) {
            return 0;
        }
        s1++;
        s2++;
    }
    const U8 a = u8Fold(*s1);
    const U8 b = u8Fold(*s2);
    return a > b ? 1 : (a < b ? -1 : 0);
}

} // namespace

S32 T_NAV_EDIT_s32StrcmpIgnoreCase(const char *s1, const char *s2)
{
    return s32Compare(s1, s2, 0xFFFFFFFFU);
}

S32 T_NAV_EDIT_s32StrncmpIgnoreCase(const char *s1, const char *s2, U32 u32Length)
{
    // A length of 0 compares one character, unlike the standard strncmp, which reports equality
    // for it.
    return s32Compare(s1, s2, u32Length == 0 ? 1 : u32Length);
}
