// What the navigation edit dialogs' files share: the frame's opening step,
// the clicks, and each dialog's key handling and drawing, all called with
// RES_NAV_EDIT held.
#pragma once

#include "t_nav_edit.h"
#include "t_nav_peers.h"
#include "u_nav.h"

namespace nav_edit {

// The current open state (caller holds RES_NAV_EDIT).
NAV_EDIT_STATE eState();
// Sets title and state; registers keys and layer unless a dialog is already
// open (it is replaced, its registrations reused). pfnRender null draws
// through T_NAV_EDIT_vRender. The caller holds RES_NAV_EDIT.
void vOpen(NAV_EDIT_STATE eNew, const ARRAY_OF_STRING_PTRS *pTitle, DRAW_FUNCTION pfnRender);
const ARRAY_OF_STRING_PTRS *pTitle();
void vClick(BOOLEAN bGood);
// The language's regular / bold 17-pixel and regular / bold 14-pixel faces.
const FONT_DEF *pFont17(U32 nLang);
const FONT_DEF *pBold17(U32 nLang);
const FONT_DEF *pFont14(U32 nLang);
// A text the dialog made in the form of its language nLang (a character of
// a name being edited, a value being keyed in), to draw: no text once the
// unit has changed to a language of the other form.
G_TEXT textMadeIn(const char *pcText, U32 nLang);
// The left edge of a dialog of that width centred right of the data boxes.
S32 s32DialogLeft(U32 u32Width);
// Clamped read of a U32 setting; u32Default when it is missing.
U32 u32Setting(const char *pcKey, U32 u32Default, U32 u32Max);

// A track's "Created: <date> <time>" on baseline y from x 306 (the time
// without its seconds when the line would be wider than 348 pixels) and its
// "<count> Trackpoints" 30 rows above.
void vPutTrackDetails(BITMAP *pBitmap, const FONT_DEF *pFont, S32 y, U32 u32DateTime, U16 u16Count, U32 nLang);
// Asks "Save Changes?" through the message box task (answers run there).
void vAskSaveChanges(void (*pNo)(), void (*pYes)());

// ---- What the list dialogs (pickers and the route info page) share.
// The start of their key handling: EXIT closes the dialog with a good click,
// a key other than the cursor is left to others. TRUE when the key is
// settled here, *pbTaken then being the answer for the dispatch.
BOOLEAN bListKeySettled(const MSG_KEY_CHANGE *pMsg, BOOLEAN *pbTaken);
// North and south on a list of u32Count rows whose first row is nFirstRow
// (-1 for a header or direction row above the items), nRows of them
// visible from *pnTop: the highlight moves and scrolls with a good click on
// a press's first event; the ends sound the bad one even on a repeat.
void vListMove(S32 *pnPosition, S32 *pnTop, S32 nFirstRow, U32 u32Count, S32 nRows, CURSOR_POSITION eDir,
               BOOLEAN bFirst);
// Closes dialog eOwn when it is still the open one: an answer or choice
// that comes after another dialog took its place leaves that one open.
void vCloseOwn(NAV_EDIT_STATE eOwn);
// Runs pfn holding RES_NAV_EDIT: the answers of the dialogs' questions come
// from the message box task.
void vLocked(void (*pfn)());
// Closes dialog eOwn (as vCloseOwn) before the opener's operation, if
// any, gets the item: the operation may open a dialog of its own.
void vCloseThenHand(NAV_EDIT_STATE eOwn, void (*pfnDone)(U32), U32 u32Item);
// A picker's choice: as vCloseThenHand, and without an operation a good
// click.
void vCloseThenChoose(NAV_EDIT_STATE eOwn, void (*pSelect)(U32), U32 u32Item);
// East on an item: the opener's question when there is one (its answers
// run on the message box task), else the choice at once.
void vAskOrChoose(const ARRAY_OF_STRING_PTRS *pConfirmation, void (*pNo)(), void (*pYes)(), void (*pfnChoose)());

// Track looks (states 2 and 4).
BOOLEAN bTrackKeys(const MSG_KEY_CHANGE *pMsg);
void vTrackRender(BITMAP *pBitmap);
// AIS limits (state 10) and list (state 11).
BOOLEAN bAisLimitKeys(const MSG_KEY_CHANGE *pMsg);
void vAisLimitRender(BITMAP *pBitmap);
BOOLEAN bAisListKeys(const MSG_KEY_CHANGE *pMsg);
// A target left the table: recorded without a lock (the caller may hold
// RES_AIS_DATA) for the list's next draw or key.
void vNoteTargetRemoved(U32 nMMSI, S32 nIndex);

// The point picker (state 12).
BOOLEAN bPointPickerKeys(const MSG_KEY_CHANGE *pMsg);
void vPointPickerRender(BITMAP *pBitmap);

// ---- What the waypoint and point pickers share: a header row (-1) with the
// sort order above the items, six rows visible, the details of the
// highlighted item in a panel under the list.
inline constexpr S32 PICKER_ROWS = 6;
struct PICKER_LIST {
    S32 nPosition; // highlighted row, -1 the header
    S32 nTop;      // first visible row, -1 while the header shows
    U32 nCount;    // items listed
};
// What both pickers hold while open; each adds its opener's operation.
struct PICKER_STATE {
    PICKER_LIST list;
    S32 eSortBy;                               // the order listed (NAV_WPT_SORT_ORDER)
    NAV_FORMAT_ENUM ePosFormat;                // position format of the details
    U32 nLang;                                 // the language at opening
    const ARRAY_OF_STRING_PTRS *pConfirmation; // asked before the choice runs, or null
    const char *pcTitle;                       // the opener's title, or null
};
// The opening's common part: the header highlighted at the top, the
// position format and the language as they are now.
void vPickerStart(PICKER_STATE *pState, const ARRAY_OF_STRING_PTRS *pConfirmation, const char *pcTitle);
// TRUE while an item (not the header) is highlighted.
BOOLEAN bPickerItemLit(const PICKER_LIST &list);
// The keys both pickers take the same way: north and south move, east or
// west on the header steps the order (stored as "SNWS"), east on an item
// asks or chooses, west on an item is refused.
struct PICKER_KEYS {
    PICKER_STATE *pState;
    S32 (*pfnNextOrder)(S32 eSortBy, BOOLEAN bRight); // -1 where the order cannot move
    void (*pfnRebuild)();                             // lists the items in the new order
    void (*pfnYes)();                                 // the question's yes
    void (*pfnChoose)();                              // the choice without a question
};
BOOLEAN bPickerKeys(const MSG_KEY_CHANGE *pMsg, const PICKER_KEYS &keys);
// The picker's width: the widest visible row's name and its margins, at
// least s32Min.
S32 s32PickerWidth(const PICKER_LIST &list, S32 s32Min, U32 nLang,
                   void (*pfnName)(S32 nRow, char *pcOut, U32 u32Bytes));
// A long opener's title shown in its short form: the first entry whose long
// text (in nLang) is the title gives its short one; a null title shows
// nothing.
struct SHORT_TITLE {
    const ARRAY_OF_STRING_PTRS *pLong;
    const ARRAY_OF_STRING_PTRS *pShort;
};
G_TEXT shortTitle(const char *pcTitle, U32 nLang, const SHORT_TITLE *pTable, U32 u32Entries);
struct PICKER_LOOK {
    const PICKER_LIST *pList;
    S32 s32Left;                        // the window's left edge
    S32 s32Width;                       // its width
    G_TEXT title;                       // as shown (already shortened)
    U32 nLang;                          // the picker's language
    S32 eSortBy;                        // the order shown in the header
    U32 u32Orders;                      // orders the header's control offers, from 0
    NAV_FORMAT_ENUM ePosFormat;         // position format of the details
    S32 s32DetailsWidth;                // details panel width
    void (*pfnName)(S32 nRow, char *pcOut, U32 u32Bytes);
    // Creation time and Mercator position of a row; called under RES_NAV_DATA.
    void (*pfnDetails)(S32 nRow, U32 *pu32DateTime, POINT *pPoint);
};
// The look of an open picker s32Width wide from s32Left (its details panel
// as wide) offering the orders from 0 below u32Orders.
PICKER_LOOK lookPicker(const PICKER_STATE &state, S32 s32Left, S32 s32Width, G_TEXT title, U32 u32Orders,
                       void (*pfnName)(S32 nRow, char *pcOut, U32 u32Bytes),
                       void (*pfnDetails)(S32 nRow, U32 *pu32DateTime, POINT *pPoint));
// Returns the bottom of the highlighted row, -1 when it is not shown.
S32 s32DrawPicker(BITMAP *pBitmap, const PICKER_LOOK &look);
// The order names of the pickers' header, indexed by NAV_WPT_SORT_ORDER.
const char *const *pOrderName(S32 eSortBy);

// The waypoint picker (state 5).
BOOLEAN bWaypointPickerKeys(const MSG_KEY_CHANGE *pMsg);
S32 s32WaypointPickerPosition();
S32 s32WaypointPickerTop();
U32 u32WaypointPickerCount();
S32 s32WaypointPickerOrder();

// The point picker's action menu (state 13), entered from the point picker
// by nothing in this unit but a test.
typedef void (*NAV_POINT_ACTION)(U32 u32Action, ST_POINT_TYPE_INDEX *pPoint);
// Keeps the open state to return to and enters eNew; keys and layer stay.
void vEnterOver(NAV_EDIT_STATE eNew);
void vEnterPointAction(NAV_POINT_ACTION pfnAction, const ARRAY_OF_STRING_PTRS *pConfirmation);
BOOLEAN bPointActionKeys(const MSG_KEY_CHANGE *pMsg);
S32 s32PointActionPosition();

// The track picker (state 1) and the track editor (state 3).
BOOLEAN bTrackPickerKeys(const MSG_KEY_CHANGE *pMsg);
S32 s32TrackPickerPosition();
S32 s32TrackPickerTop();
BOOLEAN bTrackEditorKeys(const MSG_KEY_CHANGE *pMsg);
// The editor's row or value state, edit position and name (16-bit text).
U32 u32TrackEditState();
S32 s32TrackEditPosition();
const char *pcTrackEditName();

// What the tests look at: the AIS limits editor's row or value state, edit
// position and texts (8-bit or 16-bit as the dialog's language).
U32 u32AisLimitState();
S32 s32AisLimitPosition();
const char *pcAisLimitText(BOOLEAN bCpa);
// The target list's highlighted index, first row and remembered MMSI.
S32 s32AisListSel();
S32 s32AisListStart();
U32 u32AisListMmsi();
// The point picker's highlighted row (-1 the header), first row, entries and
// order.
S32 s32PointPickerPosition();
S32 s32PointPickerTop();
U32 u32PointPickerCount();
S32 s32PointPickerOrder();

} // namespace nav_edit

// ---- Waypoint field editor (state 6), route picker (7), route editor (8)
// and route info page (9).
#include "u_nav_twr.h"

namespace nav_edit {

BOOLEAN bWptEditKeys(const MSG_KEY_CHANGE *pMsg);
BOOLEAN bRoutePickerKeys(const MSG_KEY_CHANGE *pMsg);
BOOLEAN bRouteInfoKeys(const MSG_KEY_CHANGE *pMsg);

// What the tests look at: the field editor's state, edit position, working
// copy and position texts; the route picker's row and direction; the route
// editor's state, highlights and working copy; the route info page's first
// row and legs (bearing in the heading unit, distance internal).
U32 u32WptEditState();
S32 s32WptEditPosition();
const WAYPOINT_V1 *pWptEditWaypoint();
const char *pcWptEditText(BOOLEAN bLat);
S32 s32RoutePickerPosition();
S32 s32RoutePickerTop();
BOOLEAN bRoutePickerReverse();
U32 u32RouteEditState();
S32 s32RouteEditPosition();
S32 s32RouteEditRtePosition();
const ROUTE_V3 *pRouteEdit();
S32 s32RouteInfoTop();
double dRouteInfoBearing(U32 u32Leg);
double dRouteInfoDistance(U32 u32Leg);

} // namespace nav_edit
