// The point picker behind "Go To": waypoints and saved routes in one list,
// in the stored order "SNWS" (name, time, distance, or only waypoints,
// Hold-Fasts or routes), handing the chosen entry to the opener. Also what
// it shares with the waypoint picker (its keys, width, title and drawing)
// and the action flyout beside it.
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
#include "lang_text.h"
#include "nv_conv.h"
#include "t_info.h"
#include "t_menu.h"
#include "t_nav_edit_priv.h"
#include "t_nav_peers.h"
#include "t_nav_twr.h"
#include "u_datum.h"
#include "u_fonts.h"
#include "u_menu.h"
#include "u_nav.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): the editor's page key is a display value: a test-mode
// owner's is meant to win.

namespace {

// Three uses depend on this value: s32NextOrder stops here, the setup rejects a stored order above
// it, and the drawing offers LAST_ORDER + 1 orders in the header. Raising it needs a name in
// s_apOrderName for the added order.
constexpr S32 LAST_ORDER = NAV_WPT_SORT_BY_ROUTES;
constexpr S32 TITLE_H = 38;
constexpr S32 HEADER_H = 55;
constexpr S32 ROW_H = 40;
// Reserved under the rows when the list continues above or below; a list that fits completely gets
// no such band.
constexpr S32 FOOTER_H = 24;
constexpr S32 DETAILS_H = 136;

struct TWR_POINT_SEL : nav_edit::PICKER_STATE {
    // May be null, in which case choosing an entry sounds a good click and closes the picker.
    NAV_POINT_CHOSEN pSelect;
    BOOLEAN bAllowFlyoutPositionMenu; // kept from the opener; nothing reads it
};
// Written under RES_NAV_EDIT. Before the first opening nCount is 0, so the zero nPosition does not
// count as a lit item.
TWR_POINT_SEL s_TwrPointSel{};
// Every waypoint slot and every route fits (3050 entries at most).
ST_POINT_TYPE_INDEX s_atPointList[NAV_POINT_LIST_ENTRIES];

// The flyout beside the point picker: "GoTo Position" and "Hold-Fast".
struct TWR_POINT_SEL_ACTION {
    // Row 0 is "GoTo Position" and row 1 "Hold-Fast"; the same number is handed to pSelect as the
    // action.
    S32 nPosition;
    S32 nTop;
    U32 nCount; // 3 until the flyout is first drawn, then its 2 rows
    nav_edit::NAV_POINT_ACTION pSelect;
    const ARRAY_OF_STRING_PTRS *pConfirmation;
};
TWR_POINT_SEL_ACTION s_TwrPointSelAction{0, 0, 3, nullptr, nullptr};

// The index is the sort order, so the entries must stay in the enumeration's sequence. The table
// is longer than what this picker offers: "Wakelines" lies beyond LAST_ORDER.
const ARRAY_OF_STRING_PTRS *const s_apOrderName[] = {&Info_Name,      &Time,       &Distance,
                                                    &Sort_Waypoints, &Holdfasts_, &Sort_Routes,
                                                    &Wakelines};
constexpr S32 ORDER_NAMES = static_cast<S32>(sizeof s_apOrderName / sizeof s_apOrderName[0]);

// Refills s_atPointList in the order held in s.eSortBy, which the caller must have set. The
// highlight and the first visible row are left alone: both callers run it while no item is meant
// to be lit, at opening and when the order changes from the header.
void vBuildList()
{
    TWR_POINT_SEL &s = s_TwrPointSel;
    s.list.nCount = 0;
    T_NAV_vGetSortedPointsList(static_cast<NAV_WPT_SORT_ORDER>(s.eSortBy), &s.list.nCount, s_atPointList, TRUE,
                               FALSE, FALSE, FALSE);
    // Later checks compare a row with nCount alone, so the count may not exceed the array's
    // entries.
    s.list.nCount = std::min<U32>(s.list.nCount, NAV_POINT_LIST_ENTRIES);
}

BOOLEAN bItemLit() { return nav_edit::bPickerItemLit(s_TwrPointSel.list); }

// Every order from "Name" to "Routes" is offered: a step stops at either end.
S32 s32NextOrder(S32 eSortBy, BOOLEAN bRight)
{
    // The result is the new order, or -1 at an end, which bPickerKeys answers with the bad click.
    // From order 0, right gives 1 and left gives -1.
    if (bRight) {
        return eSortBy < LAST_ORDER ? eSortBy + 1 : -1;
    }
    return eSortBy > 0 ? eSortBy - 1 : -1;
}

// Choosing: the open menus go first, then the opener's operation, then the
// picker closes (the entry stays valid until the next opening).
void vChoose()
{
    TWR_POINT_SEL &s = s_TwrPointSel;
    // Checked again because a question's answer comes later, on another thread: a picker opened
    // anew in the meantime stands on its header (-1), and there is nothing to choose.
    if (!bItemLit()) {
        return;
    }
    T_MENU_vRemoveMenus();
    if (s.pSelect != nullptr) {
        s.pSelect(&s_atPointList[s.list.nPosition]);
    } else {
        nav_edit::vClick(TRUE);
    }
    // The operation may have opened another dialog. Closing by state leaves that one open, where
    // an unconditional close would take it away.
    nav_edit::vCloseOwn(NAV_EDIT_SELECT_TWR_POINT);
}

// The flyout's counterpart of vChoose. It hands over two things: the flyout's own row as the
// action number, and the entry still highlighted in the picker beside it. The lit check therefore
// concerns the picker's list, not the flyout's rows.
void vChooseAction()
{
    TWR_POINT_SEL_ACTION &a = s_TwrPointSelAction;
    if (!bItemLit()) {
        return;
    }
    T_MENU_vRemoveMenus();
    if (a.pSelect != nullptr) {
        a.pSelect(static_cast<U32>(a.nPosition), &s_atPointList[s_TwrPointSel.list.nPosition]);
    } else {
        nav_edit::vClick(TRUE);
    }
    T_NAV_EDIT_vResetState();
}

// Row callback for the shared width and drawing code. nRow indexes the array directly, so the
// header row -1 must not reach it; s32PickerWidth starts at item 0 at the lowest and s32DrawPicker
// branches off negative rows first.
void vRowName(S32 nRow, char *pcOut, U32 u32Bytes)
{
    T_NAV_vGetTwrPointName(&s_atPointList[nRow], pcOut, static_cast<S32>(u32Bytes), TRUE);
}

void vRowDetails(S32 nRow, U32 *pu32DateTime, POINT *pPoint)
{
    T_NAV_vGetTwrPointDateTime(&s_atPointList[nRow], pu32DateTime, pPoint);
}

// Draws the flyout against the picker's right edge, its top level with the top of a 40-pixel lit
// row. The y axis runs upwards: with s32RowBottom 300 the box spans 258 to 340, and its rows have
// their bottoms at 299 and 259.
void vDrawAction(BITMAP *pBitmap, S32 s32PickerRight, S32 s32RowBottom, U32 nLang)
{
    TWR_POINT_SEL_ACTION &a = s_TwrPointSelAction;
    COLOR *const c = gCOLOR_pcolColorTable;
    const FONT_DEF *pFont = nav_edit::pFont17(nLang);
    const ARRAY_OF_STRING_PTRS *apRows[] = {&GoTo_Position, &Holdfast};
    S32 W = 267;
    for (const ARRAY_OF_STRING_PTRS *p : {&GoTo_Position, &Circle, &Holdfast}) {
        W = std::max(W, static_cast<S32>(G_STRING_u32GetWidth(pFont, G_TEXT(*p, nLang))));
    }
    // The flyout may not run past the bitmap: on one 800 wide with the picker ending at 632, the
    // 267 pixels shrink to 168.
    W = std::min(W, static_cast<S32>(pBitmap->pixels_wide) - s32PickerRight);
    // Set before the early return, so that the key handling has its two rows even when there is no
    // room to draw them.
    a.nCount = 2;
    // A picker reaching past the bitmap's edge makes W negative, and the casts to U32 below would
    // turn that into a huge width.
    if (W <= 8) {
        return;
    }
    // Two rows of ROW_H and one pixel of frame at the top and at the bottom.
    constexpr S32 H = 82;
    const S32 top = s32RowBottom + ROW_H;
    POINT at = {s32PickerRight, top - H};
    G_BOX_vDrawFilled(pBitmap, c[238], &at, static_cast<U32>(W), H);
    G_BOX_vDraw(pBitmap, c[32], &at, static_cast<U32>(W), H);
    for (S32 k = 0; k < 2; k++) {
        const S32 bottom = top - 1 - ROW_H * (k + 1);
        POINT p = {s32PickerRight + 11, bottom + 14};
        G_STRING_vPut(pBitmap, c[35], &p, pFont, G_TEXT(*apRows[k], nLang));
        if (k == a.nPosition) {
            const POINT f = {s32PickerRight + 1, bottom};
            T_NAV_EDIT_vDrawBoldBox(pBitmap, c[241], &f, static_cast<U32>(W - 2), ROW_H, 3);
            const S32 aw = static_cast<S32>(G_ICON_u32GetWidth(&OV_Zanto_Action_Arrow));
            const S32 ah = static_cast<S32>(G_ICON_u32GetHeight(&OV_Zanto_Action_Arrow));
            const POINT arr = {s32PickerRight + W - 8 - aw, bottom + (ROW_H - ah) / 2};
            G_ICON_vPut(pBitmap, &OV_Zanto_Action_Arrow, &arr);
        } else if (k == 0) {
            // The line between the two rows, left out while the first row is highlighted.
            POINT l1 = {s32PickerRight + 11, bottom}, l2 = {s32PickerRight + W - 12, bottom};
            G_LINE_vDraw(pBitmap, c[236], &l1, &l2);
        }
    }
}

} // namespace

// Fills the picker's state and opens it, all under one hold of RES_NAV_EDIT, so that keys, drawing
// and answers holding the same lock don't meet a half-filled state. The order comes first because
// vBuildList reads it; vPickerStart then resets the highlight without touching the count. The
// confirmation and title pointers are kept as they are, so both must stay valid while the picker
// is open.
BOOLEAN T_NAV_EDIT_bSelectTWRPointSetup(NAV_POINT_CHOSEN pfnChosen, const ARRAY_OF_STRING_PTRS *pConfirmation,
                                        const char *pcTitle, BOOLEAN /*bNetworked*/, BOOLEAN /*bRouteEnds*/,
                                        BOOLEAN bFlyOut)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    TWR_POINT_SEL &s = s_TwrPointSel;
    // An order the picker cannot offer (above "Routes") opens it by name.
    const U32 u32Order = nav_edit::u32Setting("SNWS", 0, 0xFFFFFFFFU);
    // The setting is read with the largest possible limit so that a too high order arrives
    // unclamped and becomes 0 here; a limit of LAST_ORDER would have turned it into "Routes"
    // instead.
    s.eSortBy = u32Order > static_cast<U32>(LAST_ORDER) ? 0 : static_cast<S32>(u32Order);
    vBuildList();
    nav_edit::vPickerStart(&s, pConfirmation, pcTitle);
    s.bAllowFlyoutPositionMenu = bFlyOut;
    s.pSelect = pfnChosen;
    // No title and no drawing function are given: the frame draws through T_NAV_EDIT_vRender, and
    // the picker makes its title from pcTitle.
    nav_edit::vOpen(NAV_EDIT_SELECT_TWR_POINT, nullptr, nullptr);
    // Read while the lock is still held. The answer tells the opener whether anything is listed;
    // the picker opens in either case, with just its header when the list is empty.
    const BOOLEAN bAny = s.list.nCount != 0 ? TRUE : FALSE;
    return bAny;
}

// The question's "Yes", coming from the message box task without the lock, hence vLocked. The key
// handling already holds the lock and calls vChoose directly.
void T_NAV_vSelectTWRPoint(void) { nav_edit::vLocked(vChoose); }

void T_NAV_vSelectTWRPointAction(void) { nav_edit::vLocked(vChooseAction); }

namespace nav_edit {

S32 s32PointPickerPosition() { return s_TwrPointSel.list.nPosition; }
S32 s32PointPickerTop() { return s_TwrPointSel.list.nTop; }
U32 u32PointPickerCount() { return s_TwrPointSel.list.nCount; }
S32 s32PointPickerOrder() { return s_TwrPointSel.eSortBy; }
S32 s32PointActionPosition() { return s_TwrPointSelAction.nPosition; }

// An order outside the table gives the nearest end: -1 gives "Name" and 9 gives "Wakelines". The
// result is the array of that name's texts, from which the caller picks the language.
const char *const *pOrderName(S32 eSortBy) { return *s_apOrderName[std::clamp(eSortBy, 0, ORDER_NAMES - 1)]; }

// Sets what both pickers need apart from the order and the entries: eSortBy and the count remain
// as the caller filled them.
void vPickerStart(PICKER_STATE *pState, const ARRAY_OF_STRING_PTRS *pConfirmation, const char *pcTitle)
{
    PICKER_STATE &s = *pState;
    s.list.nPosition = -1;
    // Must be -1 along with the position, or the highlighted header would lie above the first
    // visible row.
    s.list.nTop = -1;
    s.ePosFormat = static_cast<NAV_FORMAT_ENUM>(u32Setting("SIPF", 6, 0xFFFFFFFFU));
    // Kept for the whole opening: titles, widths and fonts follow this language even if the unit's
    // language changes while the picker is open.
    s.nLang = static_cast<U32>(nCurrentLanguage());
    s.pConfirmation = pConfirmation;
    s.pcTitle = pcTitle;
}

// With an empty list not even row 0 is lit, as 0 is not below a count of 0. Choosing relies on
// this before it indexes the entries.
BOOLEAN bPickerItemLit(const PICKER_LIST &list)
{
    return (list.nPosition >= 0 && static_cast<U32>(list.nPosition) < list.nCount) ? TRUE : FALSE;
}

// Handles a key for either picker; what differs between them comes in through keys. Call it with
// RES_NAV_EDIT held, since it changes the state directly and may run pfnChoose at once.
BOOLEAN bPickerKeys(const MSG_KEY_CHANGE *pMsg, const PICKER_KEYS &keys)
{
    BOOLEAN bTaken = FALSE;
    if (bListKeySettled(pMsg, &bTaken)) {
        return bTaken;
    }
    PICKER_STATE &s = *keys.pState;
    PICKER_LIST &l = s.list;
    switch (pMsg->cursor) {
    case CURSOR_NORTH:
    case CURSOR_SOUTH:
        // The list's first row is -1, so north from item 0 reaches the header. A count of 0 or 1
        // passes for the first event of a press, higher ones for repeats.
        vListMove(&l.nPosition, &l.nTop, -1, l.nCount, PICKER_ROWS, pMsg->cursor, pMsg->count <= 1 ? TRUE : FALSE);
        break;
    case CURSOR_EAST:
    case CURSOR_WEST: {
        // East and west have two meanings: on an item they choose or are refused, on the header
        // they change the order.
        if (bPickerItemLit(l)) {
            if (pMsg->cursor == CURSOR_WEST) {
                vClick(FALSE);
            } else {
                // The two functions are not interchangeable. pfnYes runs later on the message box
                // task and has to take RES_NAV_EDIT itself, whereas pfnChoose runs here, under the
                // lock the key handling already holds.
                vAskOrChoose(s.pConfirmation, T_NAV_vSWCancel, keys.pfnYes, keys.pfnChoose);
            }
            break;
        }
        const S32 eNext = keys.pfnNextOrder(s.eSortBy, pMsg->cursor == CURSOR_EAST ? TRUE : FALSE);
        if (eNext < 0) {
            vClick(FALSE);
            break;
        }
        // Set before pfnRebuild, which lists by this field, and stored so that the next opening
        // starts with the same order.
        s.eSortBy = eNext;
        (void)H_DATABASE_bUpdateValueU32(FCID("SNWS"), static_cast<U32>(eNext), P_NORMAL);
        keys.pfnRebuild();
        vClick(TRUE);
        break;
    }
    default:
        break;
    }
    // Cursor directions without a meaning here are taken as well, so they don't go on to another
    // key handler.
    return TRUE;
}

// Measures the names from the first visible row on, not the whole list, so the window may change
// its width as the list scrolls.
S32 s32PickerWidth(const PICKER_LIST &list, S32 s32Min, U32 nLang,
                   void (*pfnName)(S32 nRow, char *pcOut, U32 u32Bytes))
{
    char acName[48];
    S32 W = s32Min;
    // While the header shows, nTop is -1; measuring then starts at item 0, as the header has no
    // name to fetch.
    const S32 nFirst = std::max(0, list.nTop);
    for (S32 r = nFirst; r < nFirst + PICKER_ROWS && r < static_cast<S32>(list.nCount); r++) {
        // Eight bytes of the buffer are held back, so the name callback is told 40 of the 48.
        pfnName(r, acName, sizeof acName - 8);
        // The names come in the current language's form.
        const U32 u32Name = T_NAV_EDIT_u32GetWidthWaypointName(pFont17(nLang), G_TEXT::InForm(acName));
        // The 40 are the margins around the name: a name 240 wide asks for 280, which beats a
        // minimum of 267.
        W = std::max(W, static_cast<S32>(u32Name) + 40);
    }
    return W;
}

// The look points at the state's list rather than copying it, so it is good for one drawing while
// the state is in place and the lock held.
PICKER_LOOK lookPicker(const PICKER_STATE &state, S32 s32Left, S32 s32Width, G_TEXT title, U32 u32Orders,
                       void (*pfnName)(S32 nRow, char *pcOut, U32 u32Bytes),
                       void (*pfnDetails)(S32 nRow, U32 *pu32DateTime, POINT *pPoint))
{
    PICKER_LOOK look{};
    look.pList = &state.list;
    look.s32Left = s32Left;
    look.s32Width = s32Width;
    look.title = title;
    look.nLang = state.nLang;
    look.eSortBy = state.eSortBy;
    look.u32Orders = u32Orders;
    look.ePosFormat = state.ePosFormat;
    look.s32DetailsWidth = s32Width;
    look.pfnName = pfnName;
    look.pfnDetails = pfnDetails;
    return look;
}

// Whether two texts of the language's form are equal: a 16-bit text is
// compared to its 16-bit terminator (an 8-bit compare stops at its first
// zero byte, and every Latin 16-bit text would equal every other).
bool bSameText(const char *pcA, const char *pcB, U32 nLang)
{
    if (U_LANG_bIsUnicodeLanguage(nLang) == FALSE) {
        return std::strcmp(pcA, pcB) == 0;
    }
    for (U32 i = 0;; i += 2) {
        if (pcA[i] != pcB[i] || pcA[i + 1] != pcB[i + 1]) {
            return false;
        }
        // The pairs were found equal just above, so testing pcA is enough. Both bytes must be
        // zero, since a single zero byte is half of an ordinary Latin character.
        if (pcA[i] == 0 && pcA[i + 1] == 0) {
            return true;
        }
    }
}

// Compares the texts and not their addresses, because the opener hands over a text instead of a
// table entry. A title that is not in the table is shown at its full length.
G_TEXT shortTitle(const char *pcTitle, U32 nLang, const SHORT_TITLE *pTable, U32 u32Entries)
{
    if (pcTitle == nullptr) {
        return G_TEXT();
    }
    for (U32 i = 0; i < u32Entries; i++) {
        if (bSameText(pcTitle, U_LANG_pcTextIn(*pTable[i].pLong, nLang), nLang)) {
            return G_TEXT(*pTable[i].pShort, nLang);
        }
    }
    return textMadeIn(pcTitle, nLang);
}

BOOLEAN bPointPickerKeys(const MSG_KEY_CHANGE *pMsg)
{
    TWR_POINT_SEL &s = s_TwrPointSel;
    const PICKER_KEYS keys = {
        .pState = &s,                    // the picker
        .pfnNextOrder = s32NextOrder,    // the next sort order
        .pfnRebuild = vBuildList,        // lists the items in the new order
        .pfnYes = T_NAV_vSelectTWRPoint, // the question's yes
        .pfnChoose = vChoose,            // the choice without a question
    };
    return bPickerKeys(pMsg, keys);
}

// Takes the lock itself, so call it without holding RES_NAV_EDIT as the other entry points do. The
// picker's state is left untouched: its highlighted entry is the one the action will get.
void vEnterPointAction(NAV_POINT_ACTION pfnAction, const ARRAY_OF_STRING_PTRS *pConfirmation)
{
    L_MUTEX_Hold lock(RES_NAV_EDIT);
    TWR_POINT_SEL_ACTION &a = s_TwrPointSelAction;
    a.pSelect = pfnAction;
    a.pConfirmation = pConfirmation;
    a.nPosition = 0;
    a.nTop = 0;
    vEnterOver(NAV_EDIT_SELECT_TWR_POINT_ACTION);
}

// The flyout's keys. EXIT and west both leave the flyout, EXIT with a good click; other keys than
// the cursor are left to others.
BOOLEAN bPointActionKeys(const MSG_KEY_CHANGE *pMsg)
{
    TWR_POINT_SEL_ACTION &a = s_TwrPointSelAction;
    if (pMsg->key == KEYBIT_EXIT) {
        T_NAV_EDIT_vResetState_PointAction();
        vClick(TRUE);
        return TRUE;
    }
    if (pMsg->key != KEYBIT_CURSOR) {
        return FALSE;
    }
    switch (pMsg->cursor) {
    case CURSOR_WEST:
        T_NAV_EDIT_vResetState_PointAction();
        break;
    case CURSOR_NORTH:
    case CURSOR_SOUTH: {
        const S32 nNext = a.nPosition + (pMsg->cursor == CURSOR_NORTH ? -1 : 1);
        // The highlight stops at the ends without wrapping: north from row 0 gives -1, which is
        // below nTop, so the row stays and the bad click sounds.
        const BOOLEAN bMoves = (nNext >= a.nTop && nNext < static_cast<S32>(a.nCount)) ? TRUE : FALSE;
        if (bMoves) {
            a.nPosition = nNext;
        }
        vClick(bMoves);
        break;
    }
    case CURSOR_EAST:
        // As in the picker, the "Yes" takes the lock on its own thread while vChooseAction runs
        // under the one held here.
        vAskOrChoose(a.pConfirmation, T_NAV_vSWCancel, T_NAV_vSelectTWRPointAction, vChooseAction);
        break;
    default:
        break;
    }
    return TRUE;
}

namespace {

void vDrawPickerDetails(BITMAP *pBitmap, const PICKER_LOOK &look, S32 s32PanelTop);

// "Sort By" and the order: its name at the right edge, or, while the header
// is highlighted, the menus' selection control as wide as the widest
// offered order in the 14-pixel bold face.
void vDrawHeader(BITMAP *pBitmap, const PICKER_LOOK &look, S32 textY)
{
    COLOR *const c = gCOLOR_pcolColorTable;
    const U32 nLang = look.nLang;
    const S32 left = look.s32Left;
    const S32 W = look.s32Width;
    POINT p = {left + 11, textY};
    G_STRING_vPut(pBitmap, c[35], &p, pFont17(nLang), G_TEXT(Sort_By, nLang));
    // An item is highlighted, so the header is just a label. The name is set to end 11 pixels
    // inside the right edge: left 200, width 300 and a name 60 wide put it at x 429.
    if (look.pList->nPosition >= 0) {
        const G_TEXT order(pOrderName(look.eSortBy), nLang);
        const S32 w = static_cast<S32>(G_STRING_u32GetWidth(pBold17(nLang), order));
        POINT o = {left + W - 11 - w, textY};
        G_STRING_vPut(pBitmap, c[35], &o, pBold17(nLang), order);
        return;
    }
    const FONT_DEF *pBold14 =
        U_LANG_bIsUnicodeLanguage(nLang) ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
    // Filled for u32Orders entries below, so a caller may not offer more orders than there are
    // names.
    MENU_TEXT apChoices[ORDER_NAMES];
    // The control's text part is at least 120 wide. Measuring the offered names together keeps its
    // width the same while the order is stepped through.
    S32 wMax = 120;
    for (U32 i = 0; i < look.u32Orders; i++) {
        apChoices[i] = pOrderName(static_cast<S32>(i));
        wMax = std::max(wMax, static_cast<S32>(G_STRING_u32GetWidth(pBold14, G_TEXT(apChoices[i], nLang))));
    }
    M_SELECTION_BOX_PARAMETERS params{};
    params.pSelectionList = apChoices;
    params.numberSelections = look.u32Orders;
    // The selection must be one of the offered entries: with 6 orders, a value of 6 is shown as 5.
    params.CurSelection = static_cast<U8>(std::clamp<S32>(look.eSortBy, 0, static_cast<S32>(look.u32Orders) - 1));
    const S32 ctrlW = wMax + 64;
    // Centred in the window: a control 184 wide in a window of 267 begins 41 pixels from the left
    // edge.
    const POINT o = {left + (W - ctrlW) / 2, textY - 4};
    U_MENU_vDrawControlSelectionBox(pBitmap, o, params.CurSelection, &params, static_cast<U32>(ctrlW), 29, c[35]);
}

} // namespace

// The window hangs from the top of the screen: title bar, header row
// (55 pixels, while it is scrolled in), item rows of 40, the scroll marks'
// band, then the details of the highlighted item.
S32 s32DrawPicker(BITMAP *pBitmap, const PICKER_LOOK &look)
{
    const PICKER_LIST &l = *look.pList;
    COLOR *const c = gCOLOR_pcolColorTable;
    const U32 nLang = look.nLang;
    const S32 left = look.s32Left;
    const S32 W = look.s32Width;
    const S32 top = pBitmap->pixels_high;
    // The row after the last visible one. The header takes one of the six places: with 10 items
    // and nTop -1 the rows are -1 to 4, the header and five items.
    const S32 nEnd = std::min(l.nTop + PICKER_ROWS, static_cast<S32>(l.nCount));
    const BOOLEAN bUp = l.nTop != -1 ? TRUE : FALSE;
    // With the header showing, five items just fit (5 is not below 5), while a sixth brings up the
    // mark.
    const BOOLEAN bDown = l.nTop + PICKER_ROWS < static_cast<S32>(l.nCount) ? TRUE : FALSE;
    // The title bar and the two lines under it, then the rows.
    S32 listH = TITLE_H + 2;
    // Must add the same heights as the drawing loop below. For the header and five items the sum
    // is 40 + 55 + 200 = 295, and the footer makes it 319.
    for (S32 r = l.nTop; r < nEnd; r++) {
        listH += r < 0 ? HEADER_H : ROW_H;
    }
    const S32 footH = (bUp || bDown) ? FOOTER_H : 0;
    POINT at = {left, top - listH - footH};
    G_BOX_vDrawFilled(pBitmap, c[238], &at, static_cast<U32>(W), static_cast<U32>(listH + footH));
    G_BOX_vDraw(pBitmap, c[32], &at, static_cast<U32>(W), static_cast<U32>(listH + footH));
    at = {left + 1, top - TITLE_H};
    G_BOX_vDrawFilled(pBitmap, c[239], &at, static_cast<U32>(W - 2), TITLE_H - 1);
    POINT a = {left, top - TITLE_H - 1}, b = {left + W - 1, top - TITLE_H - 1};
    G_LINE_vDraw(pBitmap, c[32], &a, &b);
    a.y = b.y = top - TITLE_H - 2;
    G_LINE_vDraw(pBitmap, c[236], &a, &b);
    POINT t = {left + 11, 452};
    G_STRING_vPut(pBitmap, c[35], &t, pBold17(nLang), look.title);

    char acName[48];
    S32 y = top - TITLE_H - 2;
    S32 s32LitBottom = -1;
    for (S32 r = l.nTop; r < nEnd; r++) {
        const S32 h = r < 0 ? HEADER_H : ROW_H;
        const S32 bottom = y - h;
        // Centres a text 12 pixels high: 14 above the bottom of an item row, 21 above that of the
        // header.
        const S32 textY = bottom + (h - 12) / 2;
        if (r < 0) {
            vDrawHeader(pBitmap, look, textY);
            POINT l1 = {left, bottom}, l2 = {left + W - 1, bottom};
            G_LINE_vDraw(pBitmap, c[32], &l1, &l2);
        } else {
            look.pfnName(r, acName, sizeof acName - 8);
            POINT p = {left + 11, textY - 3};
            T_NAV_EDIT_vRenderWyptRteTrkName(pBitmap, c[35], &p, pFont17(nLang), acName);
            POINT l1 = {left + 11, bottom}, l2 = {left + W - 12, bottom};
            G_LINE_vDraw(pBitmap, c[236], &l1, &l2);
        }
        // Drawn after the row's text and line, so the highlight and its arrow lie on top of them.
        if (r == l.nPosition) {
            s32LitBottom = bottom;
            const POINT f = {left + 1, bottom + 1};
            T_NAV_EDIT_vDrawBoldBox(pBitmap, c[241], &f, static_cast<U32>(W - 2), static_cast<U32>(h - 1), 3);
            const S32 aw = static_cast<S32>(G_ICON_u32GetWidth(&OV_Zanto_Action_Arrow));
            const S32 ah = static_cast<S32>(G_ICON_u32GetHeight(&OV_Zanto_Action_Arrow));
            const POINT arr = {left + W - 8 - aw, bottom + (h - ah) / 2};
            G_ICON_vPut(pBitmap, &OV_Zanto_Action_Arrow, &arr);
        }
        y = bottom;
    }
    if (footH != 0) {
        const ICON *pFoot = (bUp && bDown) ? &OV_Zanto_Footer_Both : (bUp ? &OV_Zanto_Footer_Up : &OV_Zanto_Footer_Down);
        const POINT f = {left + (W - static_cast<S32>(G_ICON_u32GetWidth(pFoot))) / 2,
                         y - footH + (footH - static_cast<S32>(G_ICON_u32GetHeight(pFoot))) / 2};
        G_ICON_vPut(pBitmap, pFoot, &f);
    }
    // The header has no details, so the panel appears once an item is highlighted. It starts where
    // the list window ends, below the scroll marks' band.
    if (l.nPosition >= 0 && static_cast<U32>(l.nPosition) < l.nCount) {
        vDrawPickerDetails(pBitmap, look, y - footH);
    }
    return s32LitBottom;
}

namespace {

// Draws the panel downwards from s32PanelTop. It needs a lit item, as the row goes straight to
// pfnDetails; s32DrawPicker checks that before calling.
void vDrawPickerDetails(BITMAP *pBitmap, const PICKER_LOOK &look, S32 s32PanelTop)
{
    COLOR *const c = gCOLOR_pcolColorTable;
    const U32 nLang = look.nLang;
    const S32 left = look.s32Left;
    const S32 W = look.s32DetailsWidth;
    POINT at = {left, s32PanelTop - DETAILS_H};
    G_BOX_vDrawFilled(pBitmap, c[239], &at, static_cast<U32>(W), DETAILS_H);
    G_BOX_vDraw(pBitmap, c[32], &at, static_cast<U32>(W), DETAILS_H);
    POINT a = {left + 1, s32PanelTop - 2}, b = {left + W - 2, s32PanelTop - 2};
    G_LINE_vDraw(pBitmap, c[236], &a, &b);

    U32 u32DateTime = 0;
    POINT ptMM{};
    {
        // Held just for the fetch and released before the formatting and drawing. RES_NAV_EDIT is
        // already held at this point, so code holding RES_NAV_DATA must not wait for RES_NAV_EDIT,
        // or the two could block each other.
        L_MUTEX_Hold lock(RES_NAV_DATA);
        look.pfnDetails(look.pList->nPosition, &u32DateTime, &ptMM);
    }
    POSITION pos{};
    (void)nv_MeterToDegr(&ptMM, &pos);
    U32 u32Datum = 0;
    // When the setting cannot be read, the position is shown as converted from metres, without a
    // change of datum.
    if (H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, nullptr, nullptr)) {
        WGS84_2_Datum(pos.lat, pos.lon, &pos.lat, &pos.lon, static_cast<DATUM_PLANE>(u32Datum));
    }
    char acLat[U_NAV_POSITION_TEXT_BYTES] = {}, acLon[U_NAV_POSITION_TEXT_BYTES] = {};
    U_NAV_vFormatPosition(D_POSITION_LAT, pos.lat, acLat, look.ePosFormat, nLang, IPS_SPACE);
    U_NAV_vFormatPosition(D_POSITION_LON, pos.lon, acLon, look.ePosFormat, nLang, IPS_SPACE);

    // "Created: <time> " and the date below it; a line that would not fit
    // beside the date loses the seconds and the trailing blank.
    const FONT_DEF *pFont = pFont17(nLang);
    // The time, the date and the position are made in the current
    // language's form; the colon and the blank are 8-bit texts.
    const G_TEXT created(Created, nLang);
    const char *pcColon = U_LANG_bIsUnicodeLanguage(nLang) ? ":" : ": ";
    char acTime[40] = {}, acDate[40] = {};
    T_INFO_vFormatTime(static_cast<time_t>(u32DateTime), TRUE, TRUE, acTime, acDate, nullptr);
    const G_TEXT time = G_TEXT::InForm(acTime);
    const G_TEXT date = G_TEXT::InForm(acDate);
    const char *pcBlank = " ";
    const U32 u32Line = G_STRING_u32GetWidth(pFont, created) + G_STRING_u32GetWidthNarrow(pFont, pcColon) +
                        G_STRING_u32GetWidth(pFont, time) + G_STRING_u32GetWidthNarrow(pFont, pcBlank);
    // A panel 267 wide allows 235 pixels. Beyond that the time is formatted again into the same
    // buffers, now without seconds.
    if (static_cast<S32>(u32Line + G_STRING_u32GetWidth(pFont, date)) > W - 32) {
        T_INFO_vFormatTime(static_cast<time_t>(u32DateTime), FALSE, TRUE, acTime, acDate, nullptr);
        pcBlank = "";
    }
    POINT p = {left + 11, s32PanelTop - 28};
    G_STRING_vPut(pBitmap, c[35], &p, pFont, G_TEXT::InForm(acLat));
    p = {left + 11, s32PanelTop - 58};
    G_STRING_vPut(pBitmap, c[35], &p, pFont, G_TEXT::InForm(acLon));
    p = {left + 11, s32PanelTop - 88};
    // The four parts of this line share p and rely on each put moving it to the end of its text,
    // so their sequence matters and p may not be set again in between.
    G_STRING_vPut(pBitmap, c[35], &p, pFont, created);
    G_STRING_vPutNarrow(pBitmap, c[35], &p, pFont, pcColon);
    G_STRING_vPut(pBitmap, c[35], &p, pFont, time);
    G_STRING_vPutNarrow(pBitmap, c[35], &p, pFont, pcBlank);
    p = {left + 11, s32PanelTop - 118};
    G_STRING_vPut(pBitmap, c[35], &p, pFont, date);
}

} // namespace

// Called with RES_NAV_EDIT held. The flyout comes last because its place depends on the row
// s32DrawPicker reports.
void vPointPickerRender(BITMAP *pBitmap)
{
    const TWR_POINT_SEL &s = s_TwrPointSel;
    const U32 nLang = s.nLang;
    T_MENU_vDrawMaskBackground(pBitmap);

    // Width: the widest visible row's text, at least 267.
    const S32 W = s32PickerWidth(s.list, 267, nLang, vRowName);
    const S32 X = static_cast<S32>(T_INFO_u32XOrigin());
    // The first matching entry wins. Three of these actions share two short forms with the
    // picker's other openers, so a new long title needs its own row here or it is drawn in full.
    static const SHORT_TITLE s_aShort[] = {{&Nav_Select_Point_To_Go_To, &GoTo_},
                                           {&Select_Waypoint_to_Go_To, &GoTo_},
                                           {&Select_Point_To_Move_Cursor_To, &Cursor_To},
                                           {&Select_Waypoint_to_Target, &Target}};
    const G_TEXT title = shortTitle(s.pcTitle, nLang, s_aShort, sizeof s_aShort / sizeof s_aShort[0]);
    // Centres the window in what an 800-pixel screen leaves right of X: with X 200 and W 267 the
    // left edge is 199 + 166 = 365.
    const PICKER_LOOK look =
        lookPicker(s, X - 1 + (800 - W - X) / 2, W, title, LAST_ORDER + 1, vRowName, vRowDetails);
    const S32 s32Lit = s32DrawPicker(pBitmap, look);
    // A result of -1 means that the highlighted row was not drawn, which leaves the flyout no row
    // to stand beside.
    if (eState() == NAV_EDIT_SELECT_TWR_POINT_ACTION && s32Lit >= 0) {
        vDrawAction(pBitmap, look.s32Left + W, s32Lit, nLang);
    }
}

} // namespace nav_edit
