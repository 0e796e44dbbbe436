// The lower selection bar of the waypoint management window. North and
// South move the focus to the sort bar and into the list, West climbs one
// directory, and East does what the bar says in the window's mode: open the
// Options menu, end a group or route edit, end a selection (its done step),
// leave a search, or paste.
//
// Keys arrive on the navigation task inside the window's key handling,
// under the window's lock.
#include "t_nav_group_priv.h"

#include "lang_text.h"
#include "t_nav_group_edit.h"
#include "t_nav_twr.h"

// Writes in this file whose result is cast away ((void)): the route saved is a record read from the store,
// whose index and count the store accepts.

namespace {

NAV_GROUP_STATE &S = g_tNavGroup;

BOOLEAN bSouth(void)
{
    if (S.u16ListCount == 0 || S.u16ShowItemsCount == 0) {
        return FALSE;
    }
    if (S.eMode == MODE_REORDER_WAYPOINT_IN_ROUTE) {
        T_NAV_GROUP_vCopyLangText(S.acInstructionText, sizeof S.acInstructionText, Route_Edit_Recoder_Note);
        T_NAV_GROUP_vCopyLangText(S.acLowSelectionBarText, sizeof S.acLowSelectionBarText, Options);
    }
    S.u16HighlightIndex = 0;
    S.eInputState = STATE_ITEM_LIST;
    T_NAV_GROUP_vComputeChartScale();
    return TRUE;
}

void vPathUp(void)
{
    if (S.u16CurrentGroupPathDepth > 0) {
        S.u16CurrentGroupPathDepth--;
    }
}

BOOLEAN bWest(void)
{
    if (S.eMode == MODE_REORDER_WAYPOINT_IN_ROUTE) {
        return FALSE;
    }
    const U16 u16Left = S.u16CurrentGroupID;
    if (NAV_bIsGroupUid(S.u16ParentGroupID)) {
        vPathUp();
        (void)T_NAV_GROUP_bEnterGroup(S.u16ParentGroupID, u16Left);
    } else if (NAV_bIsRouteUid(u16Left)) {
        vPathUp();
        if (NAV_bIsRouteUid(S.u16ParentGroupID)) {
            (void)T_NAV_GROUP_bEnterRoute(S.u16ParentGroupID, u16Left);
        }
    } else {
        return FALSE;
    }
    S.eInputState = STATE_ITEM_LIST;
    T_NAV_GROUP_vComputeChartScale();
    return TRUE;
}

// The end of a route edit keeps the route as the store holds it now.
void vEndRouteEdit(void)
{
    const U16 u16Edited = S.u16CurrentEditGroupID;
    if (NAV_bIsRouteUid(u16Edited)) {
        const U16 u16Index = NAV_u16RouteIndex(u16Edited);
        const ROUTE *pStored = T_NAV_pGetRoute(u16Index);
        if (pStored != nullptr) {
            ROUTE tRoute = *pStored;
            (void)T_NAV_bSaveRoute(u16Index, &tRoute, FALSE);
        }
    }
    T_NAV_GROUP_vSwitchToBrowseMode();
    // The edit is kept: nothing is left for a later discard to take back.
    g_tNavEdit.u16RouteIndexBackupForEdit = NAV_UID_NONE;
    g_tNavEdit.u16RouteIndexBackupForDelete = NAV_UID_NONE;
    g_tNavEdit.u16NewAddedItemParentGroupID = NAV_UID_NONE;
}

// The end of a group edit keeps the group: a later discard must not take a
// group created before it away.
void vEndGroupEdit(void)
{
    T_NAV_GROUP_vSwitchToBrowseMode();
    g_tNavEdit.u16GroupIndexBackupForDelete = NAV_UID_NONE;
}

// The done step of a selection. Delete, export and the new icon ask first;
// their cancel answers put the done action back, so that the user may go on
// selecting. Duplicate and move paste into the directory shown at once.
void vDone(void)
{
    void (*pfnDone)(void) = S.pfnMultiSelectDone;
    if (pfnDone == nullptr) {
        return;
    }
    if (S.eMultiSelectMode == GROUP_MULTI_SELECT_SETWAYPOINTICON && S.u16SelectedCount == 0) {
        T_NAV_GROUP_vReturnToBrowseState();
    } else {
        pfnDone();
        if (S.eMultiSelectMode == GROUP_MULTI_SELECT_DUPLICATE || S.eMultiSelectMode == GROUP_MULTI_SELECT_MOVE) {
            T_NAV_GROUP_vPasteSelectedItems();
        }
    }
    S.eMultiSelectMode = GROUP_MULTI_SELECT_INVALID;
    S.pfnMultiSelectDone = nullptr;
}

void vEast(void)
{
    switch (S.eMode) {
    case MODE_BROWSE: T_NAV_GROUP_vOpenPopup(NAV_MENU_OPTIONS); break;
    case MODE_EDIT_GROUP: vEndGroupEdit(); break;
    case MODE_EDIT_ROUTE:
    case MODE_REORDER_WAYPOINT_IN_ROUTE: vEndRouteEdit(); break;
    case MODE_MULTI_SELECT: vDone(); break;
    case MODE_SEARCH: T_NAV_GROUP_vExitSearch(); break;
    case MODE_PASTE: T_NAV_GROUP_vPasteSelectedItems(); break;
    case MODE_WAYPOINTSETTINGS: return;
    default: T_NAV_GROUP_vClick(FALSE); return;
    }
    T_NAV_GROUP_vClick(TRUE);
}

} // namespace

BOOLEAN T_NAV_GROUP_bLowSelectionBarHandleKeys(U32 u32Key, CURSOR_POSITION eCursor)
{
    if (u32Key != KEYBIT_CURSOR) {
        T_NAV_GROUP_vClick(FALSE);
        return TRUE;
    }
    switch (eCursor) {
    case CURSOR_NORTH:
        S.eInputState = STATE_SORTBY_MENU;
        T_NAV_GROUP_vClick(TRUE);
        break;
    case CURSOR_SOUTH: T_NAV_GROUP_vClick(bSouth()); break;
    case CURSOR_WEST: T_NAV_GROUP_vClick(bWest()); break;
    case CURSOR_EAST: vEast(); break;
    default: break;
    }
    return TRUE;
}
