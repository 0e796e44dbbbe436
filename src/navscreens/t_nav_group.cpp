// The waypoint management window: its state, opening and closing, change
// notices and the key dispatch of the item list and the upper bar.
//
// The key, notice and set-up paths run on the navigation and menu tasks
// while the view task draws the same state; every change is therefore made
// under RES_NAV_DATA (RES_NAV_EDIT taken first, the lock order of the
// navigation locks), the lock the drawing holds for a whole frame.
#include "t_nav_group_priv.h"

#include <cstdio>
#include <cstring>

#include "h_database.h"
#include "item_priority.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "lang_text.h"
#include "layer_id.h"
#include "log_me.h"
#include "shell_hooks.h"
#include "t_info_peers.h"
#include "t_menu.h"
#include "t_messagebox.h"
#include "t_nav.h"
#include "t_nav_alarm.h"
#include "t_nav_group_bodies.h"
#include "t_nav_group_data.h"
#include "t_nav_screen_hooks.h"
#include "t_nav_twr.h"
#include "t_nav_window_hooks.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): display keys of the window and the default group
// ("SNDG"), written at P_NORMAL: only a test-mode owner outranks them, and its value is meant to stand.

NAV_GROUP_STATE g_tNavGroup = {};

namespace {

// Short name for the single window state. The view task draws from the same object, so code that
// writes through S needs the locks of T_NAV_GROUP_vLockState, taken here or by a caller.
NAV_GROUP_STATE &S = g_tNavGroup;

// The low 16 bits with bit 4 clear. T_NAV_GROUP_vRegisterDialog registers this mask and
// KEYBIT_CURSOR in two calls, because the cursor key is registered with other arguments.
constexpr U32 KEYS_NOT_CURSOR = 0xFFEF;
constexpr U32 KEYS_RELEASED = 0xFFFE;
constexpr U32 KEY_ZOOM_IN = 0x20;
constexpr U32 KEY_ZOOM_OUT = 0x40;
constexpr U32 KEY_MARK = 0x80;
constexpr U32 KEY_GO_TO = 0x100;
// Both ends are inclusive: bStepPreviewScale refuses to step past them. Zooming in lowers the
// value, so 9 is the closest view and 23 the widest.
constexpr S32 PREVIEW_SCALE_MIN = 9;
constexpr S32 PREVIEW_SCALE_MAX = 23;
// Limit for the names and the "/" marks that vDefaultGroupLine counts; the "Default Group: " label
// in front is not part of it.
constexpr U32 DEFAULT_PATH_CHARS = 62;

const char *pcText(const char *const *ppcTable) { return U_LANG_pcText(ppcTable); }

U16 u16Highlighted(void) { return T_NAV_GROUP_u16HighlightedItem(); }

// Turns the highlighted row into a position in the whole list: with the first shown item at 5 and
// row 2 highlighted, the result is 7. It means a position only while a row is highlighted.
U16 u16HighlightListIndex(void)
{
    return static_cast<U16>(S.u16FirstShowItemIndexInList + S.u16HighlightIndex);
}

// A man-overboard mark has the same uid form as a waypoint, so T_NAV_GROUP_eItemKind reports both
// as NAV_KIND_WAYPOINT; the slot status tells them apart. The uid range is tested first because
// group, route and track uids are not waypoint slots.
BOOLEAN bIsMob(U16 u16Uid)
{
    const WAYPOINT *pWp = NAV_bIsWaypointUid(u16Uid) ? T_NAV_pGetWaypoint(u16Uid) : nullptr;
    return (pWp != nullptr && pWp->u8Status == NAV_SLOT_MOB) ? TRUE : FALSE;
}

void vAskConfirm(const char *const *ppcQuestion, void (*pfnYes)(void))
{
    T_NAV_GROUP_vAskConfirm(ppcQuestion, pfnYes);
}

// ---- Edit-route texts (EXIT from the list and East in the reorder mode).

void vSetRouteEditTexts(void)
{
    // The texts name the shown route, so with a group shown the instruction texts stay as they
    // are.
    if (!NAV_bIsRouteUid(S.u16CurrentGroupID)) {
        return;
    }
    T_NAV_GROUP_vEditInstructionTexts(Edit_Route, S.u16CurrentGroupID);
}

// ---- Adding to the edited group or route (East in the edit modes).

void vNoteItemAndDirectory(char *pOut, U32 u32Bytes, U16 u16Item, const char *pcOutcome, U16 u16Directory)
{
    const NAV_ITEM_KIND eKind = T_NAV_GROUP_eItemKind(u16Item);
    // Whatever is neither a route nor a track is called a waypoint. That holds because the callers
    // pass waypoints, routes and tracks here, while East on a group opens it instead.
    const char *pcKind = eKind == NAV_KIND_ROUTE ? pcText(Item_Route)
                         : eKind == NAV_KIND_TRACK ? pcText(Track)
                                                   : pcText(Item_Waypoint);
    // The line reads kind, item name, outcome, directory name, with a narrow space between the
    // parts. The text helpers carry the position and the room left in line, so the parts must be
    // added in reading order.
    NAV_TEXT_LINE line{};
    T_NAV_GROUP_vTextStart(&line, pOut, u32Bytes);
    T_NAV_GROUP_vTextAdd(&line, pcKind);
    T_NAV_GROUP_vTextAddNarrow(&line, " ");
    T_NAV_GROUP_vTextAddName(&line, u16Item);
    T_NAV_GROUP_vTextAddNarrow(&line, " ");
    T_NAV_GROUP_vTextAdd(&line, pcOutcome);
    T_NAV_GROUP_vTextAddNarrow(&line, " ");
    T_NAV_GROUP_vTextAddName(&line, u16Directory);
}

// Declared ahead because bAddToEditedGroup needs it; the body stands further down with the other
// directory checks.
BOOLEAN bGroupHolds(U16 u16Group, U16 u16Item);

// Links an item to the group being edited and tells the user the outcome in a two-second note. The
// result becomes the key click: TRUE when the item is in the group afterwards, whether it was
// linked now or before.
BOOLEAN bAddToEditedGroup(U16 u16Item)
{
    // A man-overboard mark is refused without a note; the bad click is the whole answer.
    if (bIsMob(u16Item)) {
        return FALSE;
    }
    const BOOLEAN bLinked = T_NAV_GROUP_DATA_bAddLink(S.u16CurrentEditGroupID, u16Item);
    // Only a link made by this key press goes into the undo list. An item that was in the group
    // already is not recorded, since this edit did not put it there.
    if (bLinked && S.u32GroupEditUndoListCount < NAV_GROUP_LIST_MAX) {
        S.au32GroupEditUndoList[S.u32GroupEditUndoListCount++] = u16Item;
    }
    // "already in the Group" only when it is: a link refused for want of
    // room or of a valid item is a failure, said so with the bad click.
    const BOOLEAN bAlready = !bLinked && bGroupHolds(S.u16CurrentEditGroupID, u16Item);
    // Static, so the text outlives this call; the next added item overwrites it. The key dispatch
    // holds the window's locks, so two additions cannot write it at once.
    static char s_acNote[256];
    const char *pcOutcome = bLinked ? pcText(Added_To_Group)
                            : bAlready ? pcText(Already_In_Group)
                                       : pcText(Not_Added_To_Group);
    vNoteItemAndDirectory(s_acNote, sizeof s_acNote, u16Item, pcOutcome, S.u16CurrentEditGroupID);
    T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(s_acNote, 2);
    return (bLinked || bAlready) ? TRUE : FALSE;
}

// Appends a waypoint to the end of the route being edited. A refusal before the link is tried
// gives just the bad click; a refusal by the link call itself also shows a note.
BOOLEAN bAppendToEditedRoute(U16 u16Waypoint)
{
    if (bIsMob(u16Waypoint) || !NAV_bIsRouteUid(S.u16CurrentEditGroupID)) {
        return FALSE;
    }
    const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(S.u16CurrentEditGroupID));
    // A creation date of 0 marks a free route slot. The full route (50 waypoints) is sorted out
    // here so that the note further down is not shown for want of room.
    if (pRoute == nullptr || pRoute->u32DateTime == 0 || pRoute->nCount >= NAV_ROUTE_WAYPOINTS) {
        return FALSE;
    }
    static char s_acNote[256];
    if (T_NAV_GROUP_DATA_bRouteAddLink(S.u16CurrentEditGroupID, u16Waypoint)) {
        vNoteItemAndDirectory(s_acNote, sizeof s_acNote, u16Waypoint, pcText(Added_To_Route),
                              S.u16CurrentEditGroupID);
        T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(s_acNote, 2);
        return TRUE;
    }
    // Reached when the route exists and has room but the link was still refused. The note names
    // the waypoint and asks for a different one.
    NAV_TEXT_LINE line{};
    T_NAV_GROUP_vTextStart(&line, s_acNote, sizeof s_acNote);
    T_NAV_GROUP_vTextAddLang(&line, Item_Waypoint);
    T_NAV_GROUP_vTextAddNarrow(&line, " ");
    T_NAV_GROUP_vTextAddName(&line, u16Waypoint);
    T_NAV_GROUP_vTextAddNarrow(&line, " ");
    T_NAV_GROUP_vTextAddLang(&line, last_added_select_different);
    T_NAV_GROUP_vSetNavUIRawNoteLeftWithTimeout(s_acNote, 2);
    return FALSE;
}

// ---- Keys.

void vScrollTo(U16 u16Top)
{
    // The highlight row is left alone here, so after a scroll by one the highlight stands on the
    // neighbouring list item. The rows are filled after the new first index is set, because they
    // are taken from it.
    S.u16FirstShowItemIndexInList = u16Top;
    T_NAV_GROUP_vFillRows();
}

BOOLEAN bItemListNorth(void)
{
    // While a route is reordered, North at the first position takes the key but changes nothing;
    // without this return the highlight would leave the list in the middle of a move.
    if (S.eMode == MODE_REORDER_WAYPOINT_IN_ROUTE) {
        if (u16HighlightListIndex() == 0) {
            return TRUE;
        }
        // The order is changed before the highlight moves, because the index passed is the
        // waypoint's position before the step. The second argument gives the direction: 1 for
        // North here, 0 for South in bItemListSouth.
        T_NAV_GROUP_vRouteEditChangeWaypointOrder(u16HighlightListIndex(), 1);
    }
    // Three cases in turn: move up a row, scroll, or leave the list. With first index 3 and row 0
    // the list scrolls to 2 and the highlight stays on row 0; with first index 0 and row 0 the
    // focus goes to the lower bar.
    if (S.u16HighlightIndex != NAV_GROUP_NO_HIGHLIGHT && S.u16HighlightIndex > 0) {
        S.u16HighlightIndex--;
        T_NAV_GROUP_vComputeChartScale();
    } else if (S.u16FirstShowItemIndexInList > 0) {
        vScrollTo(static_cast<U16>(S.u16FirstShowItemIndexInList - 1));
        T_NAV_GROUP_vComputeChartScale();
    } else {
        S.u16HighlightIndex = NAV_GROUP_NO_HIGHLIGHT;
        S.eInputState = STATE_OPTIONS_MENU;
    }
    // The second test leaves out the step that has just moved the focus to the lower bar.
    // Otherwise the position in the search results follows the highlight, stopping at 0, and the
    // path is built again for the new item.
    if (S.eMode == MODE_SEARCH && S.eInputState == STATE_ITEM_LIST) {
        if (S.u16HighLightSearchResultListIndex > 0) {
            S.u16HighLightSearchResultListIndex--;
        }
        T_NAV_GROUP_vGetRootPath();
    }
    return TRUE;
}

BOOLEAN bItemListSouth(void)
{
    if (S.u16HighlightIndex == NAV_GROUP_NO_HIGHLIGHT || S.u16ShowItemsCount == 0) {
        return FALSE;
    }
    // The end of the list, not of the shown rows: with 10 items, first index 3 and row 6 the
    // position is 9, and 9 + 1 >= 10 refuses the key. The sum is done in int, so it cannot wrap.
    if (u16HighlightListIndex() + 1 >= S.u16ListCount) {
        return FALSE;
    }
    if (S.eMode == MODE_REORDER_WAYPOINT_IN_ROUTE) {
        T_NAV_GROUP_vRouteEditChangeWaypointOrder(u16HighlightListIndex(), 0);
    }
    // Moves down a row while there is a shown row below, and otherwise scrolls by one. The check
    // above has already made sure that a further item exists.
    if (S.u16HighlightIndex + 1 < S.u16ShowItemsCount) {
        S.u16HighlightIndex++;
    } else {
        vScrollTo(static_cast<U16>(S.u16FirstShowItemIndexInList + 1));
    }
    T_NAV_GROUP_vComputeChartScale();
    if (S.eMode == MODE_SEARCH) {
        if (S.u16SearchResultListCount > 0 && S.u16HighLightSearchResultListIndex + 1 < S.u16SearchResultListCount) {
            S.u16HighLightSearchResultListIndex++;
        }
        T_NAV_GROUP_vGetRootPath();
    }
    return TRUE;
}

// Goes back to the directory above. Search results and a route being reordered have no way up:
// there West is refused with the bad click.
BOOLEAN bItemListWest(void)
{
    if (S.eMode == MODE_SEARCH || S.eMode == MODE_REORDER_WAYPOINT_IN_ROUTE) {
        return FALSE;
    }
    // Remembered before the parent is entered, since entering changes the current directory; it is
    // handed on so that the parent knows which item was left.
    const U16 u16Left = S.u16CurrentGroupID;
    // A parent of 0xFFFF fails this test: its slot part 0x3FFF is 16383, not below 3000. A shown
    // group without a parent therefore ends in the FALSE branch. A route lying in a group takes
    // this first branch too.
    if (NAV_bIsGroupUid(S.u16ParentGroupID)) {
        if (S.u16CurrentGroupPathDepth > 0) {
            S.u16CurrentGroupPathDepth--;
        }
        (void)T_NAV_GROUP_bEnterGroup(S.u16ParentGroupID, u16Left);
    } else if (NAV_bIsRouteUid(S.u16CurrentGroupID)) {
        if (S.u16CurrentGroupPathDepth > 0) {
            S.u16CurrentGroupPathDepth--;
        }
        if (NAV_bIsRouteUid(S.u16ParentGroupID)) {
            (void)T_NAV_GROUP_bEnterRoute(S.u16ParentGroupID, u16Left);
        }
    } else {
        return FALSE;
    }
    T_NAV_GROUP_vComputeChartScale();
    return TRUE;
}

// East acts on the highlighted item, and the mode decides what that means: open a menu, enter a
// directory, add, remove, select or finish a move. FALSE gives the bad click. With no row
// highlighted the kind is NAV_KIND_NONE, which the browse, edit, select, search and paste modes
// refuse.
BOOLEAN bItemListEast(void)
{
    const U16 u16Item = u16Highlighted();
    const NAV_ITEM_KIND eKind = T_NAV_GROUP_eItemKind(u16Item);
    const BOOLEAN bShowingRoute = NAV_bIsRouteUid(S.u16CurrentGroupID) ? TRUE : FALSE;
    switch (S.eMode) {
    case MODE_BROWSE:
        switch (eKind) {
        case NAV_KIND_GROUP: T_NAV_GROUP_vOpenPopup(NAV_MENU_GROUP_OPEN); return TRUE;
        case NAV_KIND_WAYPOINT:
            // The same waypoint gets a different menu when it is listed inside a route, where its
            // place in the order can be changed.
            T_NAV_GROUP_vOpenPopup(bShowingRoute ? NAV_MENU_WAYPOINT_REORDER_IN_ROUTE : NAV_MENU_WAYPOINT_EDIT);
            return TRUE;
        case NAV_KIND_ROUTE: T_NAV_GROUP_vOpenPopup(NAV_MENU_ROUTE_OPEN); return TRUE;
        case NAV_KIND_TRACK: T_NAV_GROUP_vOpenPopup(NAV_MENU_TRACK_EDIT); return TRUE;
        default: return FALSE;
        }
    case MODE_EDIT_GROUP:
        // Groups are entered, not linked, so that the user can walk to the items to add.
        // bAddToEditedGroup therefore does not see a group from here.
        if (eKind == NAV_KIND_GROUP) {
            T_NAV_GROUP_vOpenDirectory(0);
            return TRUE;
        }
        if (eKind == NAV_KIND_WAYPOINT || eKind == NAV_KIND_ROUTE || eKind == NAV_KIND_TRACK) {
            // The place decides the action: inside the edited group itself East offers to remove
            // the item, after a question; in any other directory it adds the item to the edited
            // group.
            if (S.u16CurrentGroupID == S.u16CurrentEditGroupID) {
                vAskConfirm(eKind == NAV_KIND_WAYPOINT ? Delete_Waypoint
                            : eKind == NAV_KIND_ROUTE  ? Delete_Route
                                                       : Delete_Track,
                            T_NAV_GROUP_vRemoveItemConfirm);
                return TRUE;
            }
            return bAddToEditedGroup(u16Item);
        }
        return FALSE;
    case MODE_EDIT_ROUTE:
        if (eKind == NAV_KIND_GROUP || eKind == NAV_KIND_ROUTE) {
            T_NAV_GROUP_vOpenDirectory(0);
            return TRUE;
        }
        if (eKind == NAV_KIND_WAYPOINT) {
            // In the edited route itself East opens the menu for the waypoint; anywhere else the
            // waypoint is appended to that route.
            if (S.u16CurrentGroupID == S.u16CurrentEditGroupID) {
                T_NAV_GROUP_vOpenPopup(NAV_MENU_ROUTE_EDIT_REORDER);
                return TRUE;
            }
            return bAppendToEditedRoute(u16Item);
        }
        return FALSE;
    case MODE_MULTI_SELECT:
        if (eKind == NAV_KIND_GROUP || eKind == NAV_KIND_ROUTE) {
            // When icons are being set, a group or route is just a way to reach waypoints, so it
            // is entered at once. In the other selection modes a menu opens for it.
            if (S.eMultiSelectMode == GROUP_MULTI_SELECT_SETWAYPOINTICON) {
                T_NAV_GROUP_vOpenDirectory(0);
            } else {
                T_NAV_GROUP_vOpenMultiSelectPopup(u16Item);
            }
            return TRUE;
        }
        if (eKind == NAV_KIND_NONE) {
            return FALSE;
        }
        // A track record has no icon field, so a track cannot be chosen while icons are being set.
        if (eKind == NAV_KIND_TRACK && S.eMultiSelectMode == GROUP_MULTI_SELECT_SETWAYPOINTICON) {
            return FALSE;
        }
        // This comparison depends on the order of the enum: GROUP_MULTI_SELECT_DUPLICATE and every
        // value after it refuse man-overboard marks. A new selection mode must be placed with that
        // in mind.
        if (bIsMob(u16Item) && S.eMultiSelectMode >= GROUP_MULTI_SELECT_DUPLICATE) {
            return FALSE;
        }
        T_NAV_GROUP_vSelectItem(u16Item);
        return TRUE;
    case MODE_SEARCH:
        if (eKind == NAV_KIND_NONE) {
            return FALSE;
        }
        T_NAV_GROUP_vOpenPopup(NAV_MENU_SEARCH_JUMP_TO);
        return TRUE;
    case MODE_PASTE:
        // The first selected item is kept by the paste step; a group other
        // than it, or a route, opens.
        if (eKind == NAV_KIND_ROUTE || eKind == NAV_KIND_GROUP) {
            T_NAV_GROUP_vOpenDirectory(0);
            return TRUE;
        }
        return FALSE;
    case MODE_WAYPOINTSETTINGS:
        T_NAV_GROUP_vEditWaypointSettingsDiag();
        return TRUE;
    case MODE_REORDER_WAYPOINT_IN_ROUTE:
        // East ends the move: the edit texts come back and the mode returns to MODE_EDIT_ROUTE,
        // while the list and the highlight stay where they are.
        vSetRouteEditTexts();
        S.eMode = MODE_EDIT_ROUTE;
        return TRUE;
    default:
        return FALSE;
    }
}

BOOLEAN bItemListHandleKeys(const MSG_KEY_CHANGE *pKey)
{
    // A key that means nothing to the list is still reported as taken, with the bad click. This
    // function returns TRUE on every path; the click tells the user whether the key did something.
    if (pKey->key != KEYBIT_CURSOR) {
        T_NAV_GROUP_vClick(FALSE);
        return TRUE;
    }
    BOOLEAN bGood = FALSE;
    switch (pKey->cursor) {
    case CURSOR_NORTH: bGood = bItemListNorth(); break;
    case CURSOR_SOUTH: bGood = bItemListSouth(); break;
    case CURSOR_WEST: bGood = bItemListWest(); break;
    case CURSOR_EAST: bGood = bItemListEast(); break;
    // Diagonal cursor positions are taken without a click.
    default: return TRUE;
    }
    // An auto-repeated move gives no click.
    if (pKey->count <= 1 || pKey->cursor == CURSOR_EAST || pKey->cursor == CURSOR_WEST) {
        T_NAV_GROUP_vClick(bGood);
    }
    return TRUE;
}

void vShowSortedFromTop(void)
{
    // Sort first, then go back to the first item and fill the rows, as they show the new order.
    // The highlight is cleared last, because the focus is on the upper bar at this point.
    T_NAV_GROUP_vSortByOrder();
    S.u16FirstShowItemIndexInList = 0;
    T_NAV_GROUP_vFillRows();
    S.u16HighlightIndex = NAV_GROUP_NO_HIGHLIGHT;
}

// Reverses the shown route, first in the list and then in the stored record. Runs inside the key
// dispatch's locks, so no frame shows a half-swapped list.
BOOLEAN bReverseRoute(void)
{
    const U16 u16Index = NAV_u16RouteIndex(S.u16CurrentGroupID);
    // A route that is being navigated is not changed; the user gets a note and the bad click.
    if (T_NAV_bIsRouteActive(u16Index)) {
        T_NAV_vSetNavUINote(Edit_Canceled_By_Nav, nullptr, FALSE);
        return FALSE;
    }
    ROUTE *pRoute = T_NAV_pGetRoute(u16Index);
    // Tested before the swap, so that a route that cannot be fetched leaves the shown list in its
    // order.
    if (pRoute == nullptr) {
        return FALSE;
    }
    const U16 n = S.u16ListCount;
    // Swaps from both ends toward the middle. With 5 waypoints i runs over 0 and 1, and the one at
    // index 2 stays; with 0 or 1 waypoints nothing happens.
    for (U16 i = 0; i < n / 2; ++i) {
        const U16 t = S.au16ListIDs[i];
        S.au16ListIDs[i] = S.au16ListIDs[n - 1 - i];
        S.au16ListIDs[n - 1 - i] = t;
    }
    T_NAV_GROUP_vFillRows();
    // Works on a copy, so that the name, date, count, hidden and locked bits are saved unchanged
    // and only the waypoint order differs. The count is capped at 50, the size of anWaypoint.
    ROUTE tRoute = *pRoute;
    const U32 u32Count = n < NAV_ROUTE_WAYPOINTS ? n : NAV_ROUTE_WAYPOINTS;
    for (U32 i = 0; i < u32Count; ++i) {
        tRoute.anWaypoint[i] = S.au16ListIDs[i];
    }
    return T_NAV_bSaveRoute(u16Index, &tRoute, FALSE);
}

// The upper bar is a sort selector for a group and a reverse button for a route, matching the text
// vBrowseTexts puts there. The return value is the click, not whether the key was taken.
BOOLEAN bHighSelectionBarHandleKeys(const MSG_KEY_CHANGE *pKey)
{
    if (pKey->key != KEYBIT_CURSOR) {
        return FALSE;
    }
    switch (pKey->cursor) {
    case CURSOR_NORTH: return FALSE;
    // The lower bar's state is STATE_OPTIONS_MENU, so South passes the focus there and not to the
    // list.
    case CURSOR_SOUTH: S.eInputState = STATE_OPTIONS_MENU; return TRUE;
    case CURSOR_EAST:
    case CURSOR_WEST: break;
    default: return TRUE;
    }
    const BOOLEAN bEast = pKey->cursor == CURSOR_EAST ? TRUE : FALSE;
    if (NAV_bIsGroupUid(S.u16CurrentGroupID)) {
        if (S.eMode == MODE_SEARCH) {
            return FALSE;
        }
        // The selection runs from 0 to SORTBY_ICON without wrapping: East at SORTBY_ICON and West
        // at 0 both fall to the refusal. The selection number is itself the sort order, as the
        // cast below shows.
        if (bEast && S.s16SortByMenuSelection < SORTBY_ICON) {
            S.s16SortByMenuSelection++;
        } else if (!bEast && S.s16SortByMenuSelection >= 1 && S.s16SortByMenuSelection <= SORTBY_ICON) {
            S.s16SortByMenuSelection--;
        } else {
            return FALSE;
        }
        S.eSortByOrder = static_cast<SORTBY_ORDER>(S.s16SortByMenuSelection);
        vShowSortedFromTop();
        return TRUE;
    }
    // Only East reverses a route; West has no meaning there and is refused.
    if (!bEast || S.eMode == MODE_SEARCH || !NAV_bIsRouteUid(S.u16CurrentGroupID)) {
        return FALSE;
    }
    return bReverseRoute();
}

// EXIT works in two steps. With the focus in the list it just moves to the lower bar; pressed
// again from a bar, it leaves the current mode or closes the window.
BOOLEAN bHandleExit(void)
{
    if (S.eInputState == STATE_ITEM_LIST) {
        S.u16HighlightIndex = NAV_GROUP_NO_HIGHLIGHT;
        S.eInputState = STATE_OPTIONS_MENU;
        // The texts go back to those of route editing, but the mode is kept, so the next EXIT
        // reaches the discard question below.
        if (S.eMode == MODE_REORDER_WAYPOINT_IN_ROUTE) {
            vSetRouteEditTexts();
        }
        T_NAV_GROUP_vClick(TRUE);
        return TRUE;
    }
    switch (S.eMode) {
    case MODE_BROWSE:
        T_NAV_GROUP_vExitMainWindow();
        T_NAV_GROUP_vClick(TRUE);
        break;
    case MODE_SEARCH: T_NAV_GROUP_vExitSearch(); break;
    case MODE_EDIT_GROUP:
    case MODE_EDIT_ROUTE:
    case MODE_REORDER_WAYPOINT_IN_ROUTE:
        // Nothing is thrown away here: the mode stays as it is and
        // T_NAV_GROUP_vDiscardChangesConfirm is handed over as the action for "yes".
        vAskConfirm(Exit_and_Discard, T_NAV_GROUP_vDiscardChangesConfirm);
        T_NAV_GROUP_vClick(TRUE);
        break;
    // Paste, multi-selection and waypoint settings go back to browsing without a question.
    default:
        T_NAV_GROUP_vReturnToBrowseState();
        T_NAV_GROUP_vClick(TRUE);
        break;
    }
    return TRUE;
}

// Moves the preview chart one scale step, -1 for zoom in and 1 for zoom out. FALSE, and so the bad
// click, when the key holds no value, the limit is reached or the write is refused.
BOOLEAN bStepPreviewScale(S32 s32Step)
{
    S32 s32Scale = 0;
    if (!H_DATABASE_bFetchS32(FCID("INCN"), &s32Scale, nullptr, nullptr)) {
        return FALSE;
    }
    // Refuses a step outward from a limit: 23 with step 1, or 9 with step -1. A step back toward
    // the range is let through even from a stored value outside it.
    if ((s32Step < 0 && s32Scale <= PREVIEW_SCALE_MIN) || (s32Step > 0 && s32Scale >= PREVIEW_SCALE_MAX)) {
        return FALSE;
    }
    // A value outside the range (a damaged key) is brought back into it.
    S32 s32New = s32Scale + s32Step;
    // Example: a stored 30 with step -1 gives 29 and is cut to 23; a stored 5 with step 1 gives 6
    // and is raised to 9.
    s32New = s32New < PREVIEW_SCALE_MIN ? PREVIEW_SCALE_MIN : s32New > PREVIEW_SCALE_MAX ? PREVIEW_SCALE_MAX : s32New;
    // The update answers TRUE when the write was refused.
    return H_DATABASE_bUpdateValueS32(FCID("INCN"), s32New, P_NORMAL) ? FALSE : TRUE;
}

// Makes a mark while the window is open and then shows it: search is left first, the mark is
// handled, and the list takes the focus on the new waypoint.
void vMark(void)
{
    log_me("waypoint window: mark");
    if (S.eMode == MODE_SEARCH) {
        T_NAV_GROUP_vExitSearch();
    }
    BOOLEAN bCursor = FALSE;
    // The flag is written only when it reads TRUE, and before the mark is handled, so
    // T_NAV_vHandleMark runs after the change.
    if (H_DATABASE_bFetchBoolean(FCID("ICAC"), &bCursor, nullptr, nullptr) && bCursor) {
        (void)H_DATABASE_bUpdateValueBoolean(FCID("ICAC"), FALSE, P_NORMAL);
    }
    T_NAV_vHandleMark();
    S.eInputState = STATE_ITEM_LIST;
    // u16NewMarkedWpUid must be read after T_NAV_vHandleMark, or the list would open on the
    // waypoint of an earlier mark.
    T_NAV_GROUP_bEnterDirectory(S.u16NewMarkedWpUid);
}

// Starts navigation to the highlighted waypoint and closes the window. FALSE means nothing was
// done, and the caller then passes the key to the part with the focus. A man-overboard mark is
// accepted, since its uid has the waypoint form.
BOOLEAN bGoTo(void)
{
    if (S.eMode != MODE_BROWSE && S.eMode != MODE_SEARCH) {
        return FALSE;
    }
    const U16 u16Item = u16Highlighted();
    if (T_NAV_GROUP_eItemKind(u16Item) != NAV_KIND_WAYPOINT) {
        return FALSE;
    }
    T_NAV_vGoToWaypoint(u16Item);
    T_NAV_GROUP_vExitMainWindow();
    T_NAV_GROUP_vClick(TRUE);
    return TRUE;
}

// One key from start to finish, with both locks held by the caller. The order gives the priority:
// a note is dismissed, a sleeping window declines, an open menu comes next, then the keys with one
// meaning everywhere, and last the part that has the focus.
BOOLEAN bHandleKeysLocked(const MSG_KEY_CHANGE *pKey)
{
    (void)T_NAV_GROUP_bDismissNote();
    if (S.eInputState == STATE_SLEEP) {
        return FALSE;
    }
    // A menu that does not take the key lets it through to the window below.
    if (T_NAV_GROUP_bPopupActive() && T_NAV_GROUP_bPopupHandleKeys(pKey)) {
        T_NAV_GROUP_vRedraw();
        return TRUE;
    }
    switch (pKey->key) {
    case KEYBIT_EXIT:
        (void)bHandleExit();
        T_NAV_GROUP_vRedraw();
        return TRUE;
    case KEY_ZOOM_IN:
    case KEY_ZOOM_OUT:
        T_NAV_GROUP_vClick(bStepPreviewScale(pKey->key == KEY_ZOOM_IN ? -1 : 1));
        T_NAV_GROUP_vRedraw();
        return TRUE;
    case KEY_MARK:
        vMark();
        T_NAV_GROUP_vRedraw();
        return TRUE;
    case KEY_GO_TO:
        if (bGoTo()) {
            T_NAV_GROUP_vRedraw();
            return TRUE;
        }
        // A refused GoTo goes on to the focused part; the list and the upper bar answer it with
        // the bad click.
        break;
    default: break;
    }
    switch (S.eInputState) {
    case STATE_OPTIONS_MENU: {
        const BOOLEAN bTaken = T_NAV_GROUP_bLowSelectionBarHandleKeys(pKey->key, pKey->cursor);
        if (bTaken) {
            T_NAV_GROUP_vRedraw();
        }
        return bTaken;
    }
    case STATE_SORTBY_MENU:
        // Diagonals get neither an action nor a click here, but are still reported as taken.
        if (pKey->key != KEYBIT_CURSOR || (pKey->cursor != CURSOR_NORTH_EAST && pKey->cursor != CURSOR_SOUTH_EAST &&
                                           pKey->cursor != CURSOR_SOUTH_WEST && pKey->cursor != CURSOR_NORTH_WEST)) {
            T_NAV_GROUP_vClick(bHighSelectionBarHandleKeys(pKey));
        }
        T_NAV_GROUP_vRedraw();
        return TRUE;
    default:
        (void)bItemListHandleKeys(pKey);
        T_NAV_GROUP_vRedraw();
        return TRUE;
    }
}

// The name's characters in the current form.
U32 u32NameChars(U16 u16Uid)
{
    // Room for a 12-byte name widened to two bytes a character, and a two-byte end mark: 2 * 12 +
    // 2 = 26 bytes.
    char acName[2 * NAV_WAYPOINT_NAME_BYTES + 2];
    NAV_TEXT_LINE line{};
    T_NAV_GROUP_vTextStart(&line, acName, sizeof acName);
    T_NAV_GROUP_vTextAddName(&line, u16Uid);
    return T_NAV_GROUP_u32TextChars(&line);
}

// "Default Group: " and the default group's path from the root, "/" between
// names, as long as it fits in DEFAULT_PATH_CHARS (counted from the default
// group up: the root goes first).
void vDefaultGroupLine(char *pOut, U32 u32Bytes)
{
    // The loop below stops at NAV_GROUP_PARENT_STEPS, which is also the size of this array, so
    // even parents that form a ring cannot write past it.
    U16 au16Chain[NAV_GROUP_PARENT_STEPS];
    U32 u32Groups = 0;
    U32 u32Chars = 0;
    U16 u16Group = T_NAV_GROUP_DATA_nGetDefaultGroup();
    // Climbs from the default group towards the root. A uid that is no group, such as the root's
    // parent 0xFFFF, ends the climb.
    for (U32 u32Step = 0; u32Step < NAV_GROUP_PARENT_STEPS && NAV_bIsGroupUid(u16Group); ++u32Step) {
        const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlot(u16Group);
        if (pSlot == nullptr || pSlot->header.u8Status != NAV_SLOT_GROUP_HEADER) {
            break;
        }
        const U32 u32Name = u32NameChars(u16Group);
        // With names of 11 characters the count grows 11, 23, 35, 47, 59, and a sixth stops at 59
        // + 11 = 70 > 62. Since the climb starts at the default group, it is the outermost groups
        // that are left out.
        if (u32Chars + u32Name > DEFAULT_PATH_CHARS) {
            break;
        }
        u32Chars += u32Name + (u32Groups == 0 ? 0 : 1);
        au16Chain[u32Groups++] = u16Group;
        u16Group = pSlot->header.u16ParentIndex;
    }
    NAV_TEXT_LINE line{};
    T_NAV_GROUP_vTextStart(&line, pOut, u32Bytes);
    T_NAV_GROUP_vTextAddLang(&line, Default_Group);
    T_NAV_GROUP_vTextAddNarrow(&line, ": ");
    // The chain was gathered from the inside out, so it is written backwards, with "/" after each
    // name except the last.
    for (U32 i = u32Groups; i > 0; --i) {
        T_NAV_GROUP_vTextAddName(&line, au16Chain[i - 1]);
        if (i > 1) {
            T_NAV_GROUP_vTextAddNarrow(&line, "/");
        }
    }
}

// The upper bar's text depends on the current directory, so the directory has to be entered before
// this is called.
void vBrowseTexts(void)
{
    vDefaultGroupLine(S.acInstructionText, sizeof S.acInstructionText);
    T_NAV_GROUP_vCopyLangText(S.acHighSelectionBarText, sizeof S.acHighSelectionBarText,
                              NAV_bIsGroupUid(S.u16CurrentGroupID) ? Sort_By : Reverse);
    T_NAV_GROUP_vCopyLangText(S.acLowSelectionBarText, sizeof S.acLowSelectionBarText, Options);
}

// Shows the directory the user chose as default, which may be a route as well as a group, with no
// item named for the highlight. The path is then built for it.
void vEnterDefaultGroup(void)
{
    const U16 u16Default = T_NAV_GROUP_DATA_nGetDefaultGroup();
    if (NAV_bIsRouteUid(u16Default)) {
        (void)T_NAV_GROUP_bEnterRoute(u16Default, NAV_UID_NONE);
    } else {
        (void)T_NAV_GROUP_bEnterGroup(u16Default, NAV_UID_NONE);
    }
    T_NAV_GROUP_vGenerateGroupPath(u16Default);
}

// Tells whether a remembered uid still names a directory. Its form is not enough, since the slot
// may have been freed or reused since; the slot status (group) or a creation date other than 0
// (route) decides. Waypoints and tracks are not directories.
BOOLEAN bDirectoryExists(U16 u16Uid)
{
    if (NAV_bIsGroupUid(u16Uid)) {
        const GROUP_SLOT *pSlot = T_NAV_pGetGroupSlot(u16Uid);
        return (pSlot != nullptr && pSlot->header.u8Status == NAV_SLOT_GROUP_HEADER) ? TRUE : FALSE;
    }
    if (NAV_bIsRouteUid(u16Uid)) {
        const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(u16Uid));
        return (pRoute != nullptr && pRoute->u32DateTime != 0) ? TRUE : FALSE;
    }
    return FALSE;
}

// Whether a group's chain links the item (bounded walk).
BOOLEAN bGroupHolds(U16 u16Group, U16 u16Item)
{
    const GROUP_SLOT *pHead = T_NAV_pGetGroupSlot(u16Group);
    if (pHead == nullptr || pHead->header.u8Status != NAV_SLOT_GROUP_HEADER) {
        return FALSE;
    }
    // The links are spread over a chain of bodies with 12 links each, so the walk has to follow
    // the chain to its end before it can answer no.
    NAV_GROUP_BODY_WALK walk = T_NAV_GROUP_tBodyWalk(pHead->header.u16FirstBodyIndex, nullptr);
    while (const GROUP_BODY *pBody = T_NAV_GROUP_pNextBody(&walk)) {
        for (U16 u16Link : pBody->u16Item) {
            if (u16Link == u16Item) {
                return TRUE;
            }
        }
    }
    return FALSE;
}

// The screen hooks the navigation task calls.
BOOLEAN bScreenKeys(const MSG_KEY_CHANGE *pKey) { return T_NAV_GROUP_bHandleKeys(pKey); }

// The hook tables are handed over by address. They have static storage, so the pointers hold for
// the whole run of the program.
const NAV_SCREEN_HOOKS s_tHooks = {
    .pfnSetup = T_NAV_GROUP_vSetup,                                 // open the window (menu action)
    .pfnHandleKeys = bScreenKeys,                                   // a key; TRUE when the window took it
    .pfnHandleNewData = T_NAV_GROUP_vHandleNewData,                 // a value the screens follow changed
    .pfnReset = T_NAV_GROUP_vReset,                                 // factory defaults: close with garbage collection
    .pfnShutdown = T_NAV_GROUP_vShutdown,                           // close quickly
    .pfnSetCurrentHighlight = T_NAV_GROUP_vSetCurrentHighlight,     // the waypoint the last mark created
    .pfnUpdateUITimer = T_NAV_vHandleUpdateNAVUITimer,              // the one-second tick of the notes
    // "Edit Waypoint" for a waypoint of the chart
    .pfnEditWaypoint = T_NAV_GROUP_bVerifyAndEditSpecifiedWaypoint_Setup,
    .pfnWaypointSettings = T_NAV_GROUP_vWaypointSettings_Setup,     // "Waypoint Settings" (menu action)
    .pfnSelectIconForMark = T_NAV_GROUP_vSelectWaypointIconForMark, // "New Waypoint Icon" for a mark
    // and for a mark at the boat
    .pfnSelectIconForVesselMark = T_NAV_GROUP_vSelectWaypointIconForVesselMark,
    .pfnEditRoute = T_NAV_GROUP_bVerifyAndEditSpecifiedRoute_Setup, // "Edit Route" for a route of the chart
};

// The window is part of the program as soon as this library is linked in:
// its operations reach the navigation task before any task starts.
const NAV_WINDOW_HOOKS s_tStoreHooks = {
    .pfnKeepInputStateMode = T_NAV_GROUP_vKeepInputStateMode,           // TRUE: the window needs no refresh now
    .pfnRefreshData = T_NAV_GROUP_vRefreshData,                         // the stored items changed under the window
    .pfnSetNote = T_NAV_GROUP_vSetNavUIRawNoteWithTimeout,              // a note in the window for a time
    .pfnExportSelectedDataItems = T_NAV_GROUP_vExportSelectedDataItems, // the items marked for export
};
const SHELL_WINDOW_HOOKS s_tShellHooks = {
    .pfShutdownWindow = T_NAV_GROUP_vShutdown, // the waypoint window closes at once
};
const T_INFO_WINDOW_HOOKS s_tInfoHooks = {
    .pfIsWPMWindowUp = T_NAV_GROUP_bIsWPMWindowUp, // the waypoint window is up
};

// The constructor does the installing, so it runs during static initialisation. The order between
// source files is not fixed there, so the install functions must not depend on objects built by
// constructors elsewhere.
struct HookInstaller {
    HookInstaller()
    {
        T_NAV_vInstallScreenHooks(&s_tHooks);
        T_NAV_TWR_vInstallWindowHooks(&s_tStoreHooks);
        SHELL_vInstallWindowHooks(&s_tShellHooks);
        T_INFO_vInstallWindowHooks(&s_tInfoHooks);
    }
};
const HookInstaller s_tInstaller;

} // namespace

// ---- Lock and feedback.

void T_NAV_GROUP_vLockState(void)
{
    (void)L_MUTEX_LockWait(RES_NAV_EDIT);
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
}

// Releases in the reverse order of locking. The pairs nest: a key handled under the locks can
// reach T_NAV_GROUP_vReturnToBrowseState, which takes them again, so both locks must let their
// owner lock repeatedly, and each lock needs its own unlock.
void T_NAV_GROUP_vUnlockState(void)
{
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    (void)L_MUTEX_Unlock(RES_NAV_EDIT);
}

void T_NAV_GROUP_vClick(BOOLEAN bGood)
{
    (void)L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

// Just a signal: the drawing is done by the view task under RES_NAV_DATA. It may therefore be
// called with the locks held; the frame follows once they are released.
void T_NAV_GROUP_vRedraw(void)
{
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// ---- Kinds and names.

U16 T_NAV_GROUP_u16HighlightedItem(void)
{
    // Covers the empty list too: with no rows shown, row 0 fails because 0 >= 0. The second bound
    // keeps the index inside the row array.
    if (S.u16HighlightIndex >= S.u16ShowItemsCount || S.u16HighlightIndex >= NAV_GROUP_ROWS_MAX) {
        return NAV_UID_NONE;
    }
    return S.au16ShowItemIDs[S.u16HighlightIndex];
}

// Judges by the form of the uid alone and does not look whether the slot is in use.
NAV_ITEM_KIND T_NAV_GROUP_eItemKind(U16 u16Uid)
{
    if (NAV_bIsWaypointUid(u16Uid)) {
        return NAV_KIND_WAYPOINT;
    }
    // 0xCFFF passes the group test as a second form of slot 2999, but it heads the root's locked
    // chain and is not an item to list, so it ends as NAV_KIND_NONE.
    if (u16Uid != NAV_UID_ROOT_LOCKED && NAV_bIsGroupUid(u16Uid)) {
        return NAV_KIND_GROUP;
    }
    if (NAV_bIsRouteUid(u16Uid)) {
        return NAV_KIND_ROUTE;
    }
    // Tracks carry the id of their unit; a track uid of another unit is NAV_KIND_NONE here.
    if (NAV_bIsTrackUidOfUnit(u16Uid, T_NAV_GROUP_DATA_u16Getu7UnitID())) {
        return NAV_KIND_TRACK;
    }
    return NAV_KIND_NONE;
}

// Copies an item's name into a caller's buffer as an ended text. An unknown uid, a missing record
// or a group slot without a header gives an empty text.
void T_NAV_GROUP_vCopyItemName(U16 u16Uid, char *pOut, U32 u32Bytes)
{
    // Two bytes are the least that can hold the end mark of 16-bit text; a smaller buffer is left
    // untouched.
    if (u32Bytes < 2) {
        return;
    }
    std::memset(pOut, 0, u32Bytes);
    const char *pcName = nullptr;
    // Length of the name field in the record, 12 or 20 bytes by kind. The copy is cut to the
    // buffer less two: a 20-byte route name in a 16-byte buffer gives 14 bytes.
    U32 u32Max = 0;
    if (NAV_bIsWaypointUid(u16Uid)) {
        const WAYPOINT *p = T_NAV_pGetWaypoint(u16Uid);
        pcName = p != nullptr ? p->sName : nullptr;
        u32Max = NAV_WAYPOINT_NAME_BYTES;
    } else if (NAV_bIsGroupUid(u16Uid)) {
        const GROUP_SLOT *p = T_NAV_pGetGroupSlot(u16Uid);
        pcName = (p != nullptr && p->header.u8Status == NAV_SLOT_GROUP_HEADER) ? p->header.sName : nullptr;
        u32Max = NAV_WAYPOINT_NAME_BYTES;
    } else if (NAV_bIsRouteUid(u16Uid)) {
        const ROUTE *p = T_NAV_pGetRoute(NAV_u16RouteIndex(u16Uid));
        pcName = p != nullptr ? p->sName : nullptr;
        u32Max = NAV_ROUTE_NAME_BYTES;
    } else if (T_NAV_GROUP_eItemKind(u16Uid) == NAV_KIND_TRACK) {
        const TRACK_HEADER *p = T_NAV_pGetTrackHeader(NAV_u16TrackIndex(u16Uid));
        pcName = p != nullptr ? p->sName : nullptr;
        u32Max = NAV_TRACK_NAME_BYTES;
    }
    if (pcName == nullptr) {
        return;
    }
    // The record's bytes, never trusted to be terminated; the last two bytes
    // of the copy stay zero, which ends either text form.
    const U32 u32Copy = u32Max < u32Bytes - 2 ? u32Max : u32Bytes - 2;
    std::memcpy(pOut, pcName, u32Copy);
}

// ---- Opening and closing.

void T_NAV_GROUP_vRegisterDialog(void (*pfnRender)(BITMAP *, WINDOW_SPECIFICATION *))
{
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEYS_NOT_CURSOR, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                   REGISTER_DIALOG_BOX);
    (void)U_KEYBOARD_bRegisterKeys(M_NAV, KEYBIT_CURSOR, KEY_DOWN, TRUE, TRUE, CURSOR_4, REGISTER_DIALOG_BOX);
    (void)U_VIEW_bRegisterLayer(pfnRender, NAV_GROUP_MAIN_LAYER, static_cast<LAYER_ID>(-1), 0, 0, TRUE, nullptr,
                                nullptr, nullptr);
}

// Opens the window on the default group in browse mode. The state is filled in under the locks,
// and the keys and the drawing are registered afterwards, so neither starts with a half-set state.
void T_NAV_GROUP_vSetup(void)
{
    T_MENU_vUpdateActivateMenu(MAIN_GRP_MENU);
    T_NAV_GROUP_vLockState();
    T_NAV_GROUP_vClosePopups();
    S.eMultiSelectMode = GROUP_MULTI_SELECT_INVALID;
    S.pfnMultiSelectDone = nullptr;
    S.u16HighlightIndex = 0;
    S.eInputState = STATE_ITEM_LIST;
    S.u16MaxShowItems = NAV_GROUP_ROWS_SHOWN;
    S.u16CurrentGroupPathDepth = 1;
    S.bWindowUp = TRUE;
    // Must come before the switch to browse mode, whose texts depend on whether the current
    // directory is a group or a route.
    vEnterDefaultGroup();
    T_NAV_GROUP_vSwitchToBrowseMode();
    T_NAV_GROUP_vComputeChartScale();
    T_NAV_GROUP_vUnlockState();
    T_NAV_GROUP_vRegisterDialog(T_NAV_GROUP_vRender);
    T_CHART_vEnableChartInPopupWindow(TRUE);
    T_NAV_GROUP_vClick(TRUE);
    T_NAV_GROUP_vRedraw();
}

// The full close, with garbage collection from the root group and the menu update. It takes no
// lock itself; the key dispatch and T_NAV_GROUP_vReset call it with both held. The sleep state is
// set first.
void T_NAV_GROUP_vExitMainWindow(void)
{
    S.eInputState = STATE_SLEEP;
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    T_CHART_vEnableChartInPopupWindow(FALSE);
    (void)U_KEYBOARD_bUnregisterKeys(M_NAV, KEYS_RELEASED);
    (void)U_VIEW_bUnRegisterLayer(NAV_GROUP_MAIN_LAYER);
    S.bWindowUp = FALSE;
    T_MENU_vUpdateActivateMenu(NO_MENU);
}

// The quick close: no garbage collection and no menu update. The state is changed under the locks,
// but the keys, the layer and the chart are released after unlocking.
void T_NAV_GROUP_vShutdown(void)
{
    T_NAV_GROUP_vLockState();
    // Decided once and kept in a local, so that a second call finds STATE_SLEEP and does nothing.
    const BOOLEAN bUp = S.bWindowUp && S.eInputState != STATE_SLEEP;
    if (bUp) {
        S.eInputState = STATE_SLEEP;
    }
    T_NAV_GROUP_vUnlockState();
    if (bUp) {
        (void)U_KEYBOARD_bUnregisterKeys(M_NAV, KEYS_RELEASED);
        (void)U_VIEW_bUnRegisterLayer(NAV_GROUP_MAIN_LAYER);
        T_CHART_vEnableChartInPopupWindow(FALSE);
    }
}

void T_NAV_GROUP_vReset(U32 /*u32Priority*/)
{
    T_NAV_GROUP_vLockState();
    if (S.eInputState != STATE_SLEEP) {
        T_NAV_GROUP_vExitMainWindow();
    }
    T_NAV_GROUP_vUnlockState();
}

BOOLEAN T_NAV_GROUP_bIsWPMWindowUp(void) { return S.bWindowUp; }

BOOLEAN T_NAV_GROUP_vKeepInputStateMode(void) { return S.eInputState == STATE_SLEEP ? TRUE : FALSE; }

BOOLEAN T_NAV_GROUP_vWindowExist(void) { return S.eInputState != STATE_SLEEP ? TRUE : FALSE; }

S32 T_NAV_GROUP_vNavGroup(void) { return 0; }

// ---- Keys and notices.

BOOLEAN T_NAV_GROUP_bHandleKeys(const MSG_KEY_CHANGE *pKey)
{
    if (pKey == nullptr) {
        return FALSE;
    }
    // One hold around the whole key: a frame is drawn either before all its changes or after them.
    T_NAV_GROUP_vLockState();
    const BOOLEAN bTaken = bHandleKeysLocked(pKey);
    T_NAV_GROUP_vUnlockState();
    return bTaken;
}

void T_NAV_GROUP_vHandleNewData(FOURCHARID fcid, U32 /*u32Value*/)
{
    T_NAV_GROUP_vLockState();
    // A notice dismisses a note even when the window sleeps; the result decides whether a redraw
    // is needed for that alone.
    const BOOLEAN bNoteRedraw = T_NAV_GROUP_bDismissNote();
    BOOLEAN bRedraw = bNoteRedraw;
    // With a menu open the directory stays as it is, because the menu belongs to the item
    // highlighted when it was opened.
    if (S.eInputState != STATE_SLEEP && !T_NAV_GROUP_bPopupActive()) {
        if (fcid == FCID("CLWC")) {
            U32 u32Slot = 0;
            // The value is read from the database and not from the notice. Its low 16 bits are the
            // uid to highlight.
            if (H_DATABASE_bFetchU32(FCID("CLWC"), &u32Slot, nullptr, nullptr)) {
                S.eInputState = STATE_ITEM_LIST;
                T_NAV_GROUP_bEnterDirectory(static_cast<U16>(u32Slot & 0xFFFF));
            }
            bRedraw = TRUE;
        } else if (fcid == FCID("CLRT")) {
            U32 u32Route = 0;
            (void)H_DATABASE_bFetchU32(FCID("CLRT"), &u32Route, nullptr, nullptr);
            log_me("[%d]%s: last saved route index = %d\n", __LINE__, __func__, static_cast<int>(u32Route));
        }
    }
    T_NAV_GROUP_vUnlockState();
    // The decision was collected under the locks; the signal is sent after this function has
    // released them.
    if (bRedraw) {
        T_NAV_GROUP_vRedraw();
    }
}

// ---- Modes and refreshes.

void T_NAV_GROUP_vSwitchToBrowseMode(void)
{
    T_NAV_GROUP_vLockState();
    vBrowseTexts();
    S.eMode = MODE_BROWSE;
    T_NAV_GROUP_vUnlockState();
    T_NAV_vActivateUpdateHideStatus();
}

// Common way back from the other modes: the selection is emptied, the list gets the focus, and the
// current directory is entered again with no item asked for.
void T_NAV_GROUP_vReturnToBrowseState(void)
{
    T_NAV_GROUP_vSwitchToBrowseMode();
    T_NAV_GROUP_vLockState();
    S.u16HighlightIndex = 0;
    S.u16SelectedCount = 0;
    S.eInputState = STATE_ITEM_LIST;
    T_NAV_GROUP_bEnterDirectory(NAV_UID_NONE);
    T_NAV_GROUP_vUnlockState();
}

// Goes back to the default group after the stored items changed. Unlike vDefaultGroupLine, the
// instruction line gets just the group's own name, not its path.
void T_NAV_GROUP_vRefreshData(void)
{
    T_NAV_GROUP_vLockState();
    vEnterDefaultGroup();
    NAV_TEXT_LINE line{};
    T_NAV_GROUP_vTextStart(&line, S.acInstructionText, sizeof S.acInstructionText);
    T_NAV_GROUP_vTextAddLang(&line, Default_Group);
    T_NAV_GROUP_vTextAddNarrow(&line, ": ");
    T_NAV_GROUP_vTextAddName(&line, T_NAV_GROUP_DATA_nGetDefaultGroup());
    S.u16HighlightIndex = NAV_GROUP_NO_HIGHLIGHT;
    T_NAV_GROUP_vUnlockState();
}

// Checks that the default group still hangs from the root, by climbing its parents. If the chain
// breaks or does not reach the root within the step limit, the root becomes the default, in the
// store and in "SNDG".
void T_NAV_GROUP_vUpdateDefaultGroup(void)
{
    U16 u16Group = T_NAV_GROUP_DATA_nGetDefaultGroup();
    const U16 u16Root = T_NAV_GROUP_DATA_nGetRootGroup();
    BOOLEAN bAttached = FALSE;
    for (U32 u32Step = 0; u32Step < NAV_GROUP_PARENT_STEPS; ++u32Step) {
        if (u16Group == u16Root) {
            bAttached = TRUE;
            break;
        }
        // The uid is tested before the slot is fetched, and the status after it: a parent that was
        // deleted may have left a free slot or one reused for a waypoint.
        const GROUP_SLOT *pSlot = NAV_bIsGroupUid(u16Group) ? T_NAV_pGetGroupSlot(u16Group) : nullptr;
        if (pSlot == nullptr || pSlot->header.u8Status != NAV_SLOT_GROUP_HEADER) {
            break;
        }
        u16Group = pSlot->header.u16ParentIndex;
    }
    if (bAttached) {
        return;
    }
    T_NAV_vSetNavUINoteWithTimeout(Delete_Default_Group, nullptr, 2, FALSE);
    (void)T_NAV_GROUP_DATA_bSetDefaultGroup(u16Root);
    (void)H_DATABASE_bUpdateValueU32(FCID("SNDG"), u16Root, P_NORMAL);
    T_NAV_GROUP_vLockState();
    T_NAV_GROUP_vGenerateGroupPath(u16Root);
    T_NAV_GROUP_vUnlockState();
    // Comes last, because it reads the default group again and must find the root there.
    T_NAV_GROUP_vRefreshData();
}

// Shows the current directory afresh after a change. If it was deleted, the default group takes
// its place; otherwise it is entered again with the highlighted item, to keep the user's place.
void T_NAV_GROUP_vRefreshDirectory(void)
{
    if (S.eMode == MODE_SEARCH) {
        T_NAV_GROUP_vExitSearch();
    }
    T_NAV_GROUP_vLockState();
    // A closed window keeps its sleep state; setting the list state there would make it take keys
    // again.
    if (S.bWindowUp) {
        S.eInputState = STATE_ITEM_LIST;
    }
    if (!bDirectoryExists(S.u16CurrentGroupID)) {
        vEnterDefaultGroup();
        if (S.eInputState != STATE_ITEM_LIST) {
            S.u16HighlightIndex = NAV_GROUP_NO_HIGHLIGHT;
        }
    } else {
        T_NAV_GROUP_bEnterDirectory(u16Highlighted());
    }
    T_NAV_GROUP_vUnlockState();
    T_NAV_GROUP_vRedraw();
}

// Enters the default group without signalling a redraw. The highlight is kept only when the list
// has the focus.
void T_NAV_GROUP_vSetDirectoryForRender(void)
{
    T_NAV_GROUP_vLockState();
    vEnterDefaultGroup();
    if (S.eInputState != STATE_ITEM_LIST) {
        S.u16HighlightIndex = NAV_GROUP_NO_HIGHLIGHT;
    }
    T_NAV_GROUP_vUnlockState();
}
