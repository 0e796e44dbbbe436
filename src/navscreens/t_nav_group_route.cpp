// Route and group editing in the waypoint management window: the entries into
// the content-editing modes ("Add/Remove" on a group or a route), the
// re-ordering and the removal of waypoints inside the route shown, and the two
// "Travel" actions that hand a route to the navigation task.
//
// Every action runs on the navigation task inside the window's key handling,
// which holds RES_NAV_EDIT and RES_NAV_DATA; the changes of the store's route
// record are made under RES_NAV_DATA, taken again here (recursive) so that the
// steps stay safe whoever calls them.
#include "t_nav_group_priv.h"

#include <cstdio>

#include "l_mutex.h"
#include "lang_text.h"
#include "t_nav.h"
#include "t_nav_alarm.h"
#include "t_nav_group_data.h"
#include "t_nav_group_edit.h"
#include "t_nav_twr.h"

namespace {

NAV_GROUP_STATE &S = g_tNavGroup;

// "Edit Route: <name>, then select Save" and "Save <name>", or the same for
// a group.
void vEditTexts(const char *const *ppcEdit, U16 u16Uid)
{
    T_NAV_GROUP_vEditInstructionTexts(ppcEdit, u16Uid);
}

// A route that is being navigated is not edited: the note says so.
BOOLEAN bRefuseActive(U16 u16Route)
{
    if (!T_NAV_bIsRouteActive(NAV_u16RouteIndex(u16Route))) {
        return FALSE;
    }
    T_NAV_vSetNavUINote(Edit_Canceled_By_Nav, nullptr, FALSE);
    T_NAV_GROUP_vClick(FALSE);
    return TRUE;
}

// Keeps the route as it is now for "Exit and Discard?".
void vBackupRoute(U16 u16Route)
{
    const U16 u16Index = NAV_u16RouteIndex(u16Route);
    (void)T_NAV_bStoreOldRoute(u16Index);
    T_NAV_vCopyRoute(u16Index, &g_tNavEdit.tRouteBackupForEdit);
    g_tNavEdit.u16RouteIndexBackupForEdit = u16Route;
}

const ROUTE *pExistingRoute(U16 u16Uid)
{
    const ROUTE *pRoute = NAV_bIsRouteUid(u16Uid) ? T_NAV_pGetRoute(NAV_u16RouteIndex(u16Uid)) : nullptr;
    return (pRoute != nullptr && (pRoute->u32DateTime != 0 || pRoute->nCount != 0)) ? pRoute : nullptr;
}

U16 u16Count(const ROUTE *pRoute)
{
    return static_cast<U16>(pRoute->nCount < NAV_ROUTE_WAYPOINTS ? pRoute->nCount : NAV_ROUTE_WAYPOINTS);
}

void vTravel(BOOLEAN bReverse)
{
    const U16 u16Route = T_NAV_GROUP_u16HighlightedItem();
    if (T_NAV_GROUP_eItemKind(u16Route) != NAV_KIND_ROUTE) {
        return;
    }
    if (T_NAV_bIsMOBInProgress()) {
        T_NAV_vSetNavUINoteWithTimeout(MOB_In_Progress, nullptr, 2, FALSE);
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    T_NAV_vTravelSelectedRoute(NAV_u16RouteIndex(u16Route), 0, bReverse);
    if (S.eInputState != STATE_SLEEP) {
        T_NAV_GROUP_vExitMainWindow();
    }
}

} // namespace

void T_NAV_GROUP_vAddRemoveGroup(U32 /*u32Unused*/)
{
    const U16 u16Group = T_NAV_GROUP_u16HighlightedItem();
    if (T_NAV_GROUP_eItemKind(u16Group) != NAV_KIND_GROUP) {
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    vEditTexts(Edit_group, u16Group);
    S.u16CurrentEditGroupID = u16Group;
    S.u32GroupEditUndoListCount = 0;
    S.eMode = MODE_EDIT_GROUP;
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

void T_NAV_GROUP_vAddRemoveRoute(U32 /*u32Unused*/)
{
    const U16 u16Route = T_NAV_GROUP_u16HighlightedItem();
    if (T_NAV_GROUP_eItemKind(u16Route) != NAV_KIND_ROUTE) {
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    if (bRefuseActive(u16Route)) {
        return;
    }
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    vEditTexts(Edit_Route, u16Route);
    S.u16CurrentEditGroupID = u16Route;
    S.eMode = MODE_EDIT_ROUTE;
    vBackupRoute(u16Route);
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

void T_NAV_GROUP_vRouteEditReorder(U32 /*u32Unused*/)
{
    const U16 u16Route = S.u16CurrentGroupID;
    if (!NAV_bIsRouteUid(u16Route)) {
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    if (bRefuseActive(u16Route)) {
        return;
    }
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    const ROUTE *pRoute = pExistingRoute(u16Route);
    // Entered from a waypoint's menu the route is not being edited yet: keep
    // it as it is, or a discard would leave the new order in memory and the
    // old one on file. Inside an Add/Remove edit the backup from its start
    // stays.
    const BOOLEAN bEditing = (S.eMode == MODE_EDIT_ROUTE && S.u16CurrentEditGroupID == u16Route) ? TRUE : FALSE;
    S.u16CurrentEditGroupID = u16Route;
    if (pRoute != nullptr && u16Count(pRoute) >= 2) {
        if (!bEditing) {
            vBackupRoute(u16Route);
        }
        T_NAV_GROUP_vCopyLangText(S.acInstructionText, sizeof S.acInstructionText, Route_Edit_Recoder_Note);
        S.eMode = MODE_REORDER_WAYPOINT_IN_ROUTE;
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    T_NAV_GROUP_vRedraw();
}

void T_NAV_GROUP_vRouteEditChangeWaypointOrder(U16 u16ListIndex, U32 u32Up)
{
    const U16 u16Route = S.u16CurrentGroupID;
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    ROUTE *pRoute = NAV_bIsRouteUid(u16Route) ? T_NAV_pGetRoute(NAV_u16RouteIndex(u16Route)) : nullptr;
    const U16 n = pRoute != nullptr ? u16Count(pRoute) : 0;
    if (n < 2 || u16ListIndex >= n) {
        (void)L_MUTEX_Unlock(RES_NAV_DATA);
        return;
    }
    U16 u16Other = u16ListIndex;
    if (u32Up != 0 && u16ListIndex >= 1) {
        u16Other = static_cast<U16>(u16ListIndex - 1);
    } else if (u32Up == 0 && u16ListIndex + 1 < n) {
        u16Other = static_cast<U16>(u16ListIndex + 1);
    }
    const U16 u16Moved = pRoute->anWaypoint[u16ListIndex];
    pRoute->anWaypoint[u16ListIndex] = pRoute->anWaypoint[u16Other];
    pRoute->anWaypoint[u16Other] = u16Moved;
    // The list follows the record; the top row and the highlight stay.
    if (S.u16CurrentGroupPathDepth >= 1 && S.u16CurrentGroupPathDepth <= NAV_GROUP_PATH_DEPTH) {
        T_NAV_GROUP_vCopyItemName(u16Route, S.aacGroupPath[S.u16CurrentGroupPathDepth - 1],
                                  NAV_GROUP_PATH_NAME_BYTES);
    }
    for (U32 i = 0; i < NAV_GROUP_LIST_MAX; ++i) {
        S.au16ListIDs[i] = i < n ? pRoute->anWaypoint[i] : NAV_UID_NONE;
    }
    S.u16ListCount = n;
    T_NAV_GROUP_vFillRows();
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

void T_NAV_GROUP_vRouteEditDelete(U32 /*u32Unused*/)
{
    const U16 u16Route = S.u16CurrentGroupID;
    const U16 u16Waypoint = T_NAV_GROUP_u16HighlightedItem();
    if (!NAV_bIsRouteUid(u16Route) || T_NAV_GROUP_eItemKind(u16Waypoint) != NAV_KIND_WAYPOINT) {
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    const U16 u16Top = S.u16FirstShowItemIndexInList;
    const U32 u32Row = static_cast<U32>(u16Top) + S.u16HighlightIndex;
    if (!T_NAV_GROUP_DATA_bRouteRemoveLink(u16Route, u16Waypoint)) {
        (void)L_MUTEX_Unlock(RES_NAV_DATA);
        T_NAV_GROUP_vClick(FALSE);
        return;
    }
    (void)T_NAV_GROUP_bEnterRoute(u16Route, NAV_UID_NONE);
    // The same row stays highlighted (the one below moved up into it), or
    // the new last row when the last one went.
    if (S.u16ListCount > 0) {
        const U16 u16Row = static_cast<U16>(u32Row < S.u16ListCount ? u32Row : S.u16ListCount - 1U);
        S.u16FirstShowItemIndexInList = u16Top <= u16Row ? u16Top : u16Row;
        T_NAV_GROUP_vFillRows();
        S.u16HighlightIndex = static_cast<U16>(u16Row - S.u16FirstShowItemIndexInList);
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

void T_NAV_GROUP_vTravelRouteForward(U32 /*u32Unused*/)
{
    vTravel(FALSE);
}

void T_NAV_GROUP_vTravelRouteReverse(U32 /*u32Unused*/)
{
    vTravel(TRUE);
}
