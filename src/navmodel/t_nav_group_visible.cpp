// Which waypoints the chart shows by the group tree.
#include "t_nav_group_visible.h"

#include <cstring>

#include "l_mutex.h"
#include "t_nav_group_bodies.h"
#include "t_nav_group_data.h"
#include "t_nav_twr.h"

namespace {

constexpr U32 GROUP_SCAN_FLAGS = 3050;

// Per waypoint slot: lies in a visible part of the group tree (RES_NAV_DATA).
U32 s_bWaypointInVisibleGroup[NAV_WAYPOINT_SLOTS];
// Per group slot: visited by the recomputation running (RES_NAV_DATA).
U32 s_u8GroupScanFlag[GROUP_SCAN_FLAGS];
// Groups still to be walked by the recomputation, each pushed once.
U16 s_au16GroupsToScan[NAV_WAYPOINT_SLOTS];

const GROUP_HEADER *pHeader(U16 u16Group)
{
    const GROUP_SLOT *pSlot = NAV_bIsGroupUid(u16Group) ? T_NAV_pGetGroupSlot(u16Group) : nullptr;
    return (pSlot != nullptr && pSlot->header.u8Status == NAV_SLOT_GROUP_HEADER) ? &pSlot->header : nullptr;
}

// A stored route: a free slot reads as count 0 and time 0.
const ROUTE *pStoredRoute(U16 u16Uid)
{
    const ROUTE *pRoute = NAV_bIsRouteUid(u16Uid) ? T_NAV_pGetRoute(NAV_u16RouteIndex(u16Uid)) : nullptr;
    return (pRoute != nullptr && (pRoute->nCount != 0 || pRoute->u32DateTime != 0)) ? pRoute : nullptr;
}

// Group slots as items of a chain: 0xCFFF only ever leads into the root's
// locked chain.
bool bIsGroupItem(U16 u16Uid)
{
    return NAV_bIsGroupUid(u16Uid) && u16Uid != NAV_UID_ROOT_LOCKED;
}

U32 u32RouteCount(const ROUTE &route)
{
    return route.nCount < NAV_ROUTE_WAYPOINTS ? route.nCount : NAV_ROUTE_WAYPOINTS;
}

// Marks every waypoint below group u16Group visible (caller holds
// RES_NAV_DATA); groups met are queued for the same walk.
void vMarkGroup(U16 u16Group, U32 *pu32Queued)
{
    const GROUP_HEADER *pGroup = pHeader(u16Group);
    if (pGroup == nullptr || pGroup->bHide) {
        return;
    }
    NAV_GROUP_BODY_WALK walk = T_NAV_GROUP_tBodyWalk(pGroup->u16FirstBodyIndex, nullptr);
    while (const GROUP_BODY *pBody = T_NAV_GROUP_pNextBody(&walk)) {
        for (U16 u16Item : pBody->u16Item) {
            if (NAV_bIsWaypointUid(u16Item)) {
                const WAYPOINT *pWp = T_NAV_pGetWaypoint(u16Item);
                if (pWp != nullptr && !pWp->bHide && pWp->u8Status >= NAV_SLOT_WAYPOINT &&
                    pWp->u8Status <= NAV_SLOT_MOB) {
                    s_bWaypointInVisibleGroup[u16Item] = TRUE;
                }
            } else if (bIsGroupItem(u16Item)) {
                const U16 u16Slot = NAV_u16GroupSlot(u16Item);
                if (!s_u8GroupScanFlag[u16Slot] && *pu32Queued < NAV_WAYPOINT_SLOTS) {
                    s_u8GroupScanFlag[u16Slot] = TRUE;
                    s_au16GroupsToScan[(*pu32Queued)++] = u16Item;
                }
            } else if (const ROUTE *pRoute = pStoredRoute(u16Item); pRoute != nullptr && !pRoute->bHide) {
                // A shown route shows each of its waypoints, hidden or not.
                for (U32 k = 0; k < u32RouteCount(*pRoute); ++k) {
                    if (NAV_bIsWaypointUid(pRoute->anWaypoint[k])) {
                        s_bWaypointInVisibleGroup[pRoute->anWaypoint[k]] = TRUE;
                    }
                }
            }
        }
    }
}

} // namespace

void T_NAV_GROUP_vCheckWaypointInVisibleGroup(void)
{
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    std::memset(s_bWaypointInVisibleGroup, 0, sizeof s_bWaypointInVisibleGroup);
    std::memset(s_u8GroupScanFlag, 0, sizeof s_u8GroupScanFlag);
    T_NAV_GROUP_vCheckWPVisible(T_NAV_GROUP_DATA_nGetRootGroup());
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

void T_NAV_GROUP_vCheckWPVisible(U16 u16Group)
{
    if (!bIsGroupItem(u16Group)) {
        return;
    }
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    // Breadth of the tree instead of the call stack: each group is queued
    // once, so a damaged tree that links a group below itself ends too.
    U32 u32Queued = 0;
    s_u8GroupScanFlag[NAV_u16GroupSlot(u16Group)] = TRUE;
    s_au16GroupsToScan[u32Queued++] = u16Group;
    for (U32 u32Next = 0; u32Next < u32Queued; ++u32Next) {
        vMarkGroup(s_au16GroupsToScan[u32Next], &u32Queued);
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

void T_NAV_GROUP_vSetWaypointVisible(S32 s32Slot)
{
    if (s32Slot < 0 || s32Slot >= static_cast<S32>(NAV_WAYPOINT_SLOTS)) {
        return;
    }
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    s_bWaypointInVisibleGroup[s32Slot] = TRUE;
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
}

BOOLEAN T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(U32 u32Slot)
{
    return (u32Slot < NAV_WAYPOINT_SLOTS && s_bWaypointInVisibleGroup[u32Slot]) ? TRUE : FALSE;
}
