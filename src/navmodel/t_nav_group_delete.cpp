// Taking an item out of the whole group tree, breadth first over the groups
// with a visited set for groups and routes, under the recursive RES_NAV_DATA
// (the walk's queue is one for the process).
#include "t_nav_group_delete.h"

#include <bitset>

#include "l_mutex.h"
#include "t_nav_group_bodies.h"
#include "t_nav_group_data.h"
#include "t_nav_task_hooks.h"
#include "t_nav_twr.h"

namespace {

// Removes every link to the item from a route (each position that holds it).
void vRemoveFromRoute(U16 u16Route, U16 u16Item)
{
    for (U32 u32Step = 0; u32Step < NAV_ROUTE_WAYPOINTS; ++u32Step) {
        const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(u16Route));
        if (pRoute == nullptr) {
            return;
        }
        const U32 u32Count = pRoute->nCount < NAV_ROUTE_WAYPOINTS ? pRoute->nCount : NAV_ROUTE_WAYPOINTS;
        bool bHolds = false;
        for (U32 k = 0; k < u32Count && !bHolds; ++k) {
            bHolds = pRoute->anWaypoint[k] == u16Item;
        }
        if (!bHolds || !T_NAV_GROUP_DATA_bRemoveLink(u16Route, u16Item)) {
            return;
        }
    }
}

// The links to the item in one group's chain: removes the first found and
// says so; queues the subgroups and routes met on the way.
bool bRemoveOnceFromGroup(U16 u16Group, U16 u16Item, std::bitset<NAV_WAYPOINT_SLOTS> &groupsSeen,
                          std::bitset<NAV_ROUTE_SLOTS> &routesSeen, U16 *pau16Queue, U32 &u32Queued)
{
    const GROUP_SLOT *pHead = T_NAV_pGetGroupSlot(u16Group);
    if (pHead == nullptr || pHead->header.u8Status != NAV_SLOT_GROUP_HEADER) {
        return false;
    }
    std::bitset<NAV_WAYPOINT_SLOTS> bodies;
    NAV_GROUP_BODY_WALK walk = T_NAV_GROUP_tBodyWalk(pHead->header.u16FirstBodyIndex, &bodies);
    while (const GROUP_BODY *pBody = T_NAV_GROUP_pNextBody(&walk)) {
        for (U16 u16Link : pBody->u16Item) {
            if (u16Link == u16Item) {
                return T_NAV_GROUP_DATA_bRemoveLink(u16Group, u16Item) != FALSE;
            }
            if (NAV_bIsGroupUid(u16Link) && !groupsSeen.test(NAV_u16GroupSlot(u16Link))) {
                groupsSeen.set(NAV_u16GroupSlot(u16Link));
                pau16Queue[u32Queued++] = u16Link;
            } else if (NAV_bIsRouteUid(u16Link) && !routesSeen.test(NAV_u16RouteIndex(u16Link))) {
                routesSeen.set(NAV_u16RouteIndex(u16Link));
                vRemoveFromRoute(u16Link, u16Item);
            }
        }
    }
    return false;
}

} // namespace

void T_NAV_GROUP_vDeleteAllInstancesFromGroup(U16 u16Group, U16 u16Item)
{
    if (!NAV_bIsGroupUid(u16Group) || NAV_bIsGroupUid(u16Item)) {
        return;
    }
    {
        L_MUTEX_Hold lock(RES_NAV_DATA);
        // Breadth first over a visited set: a damaged tree that links a group
        // into itself or twice is walked once per group.
        static U16 s_au16Queue[NAV_WAYPOINT_SLOTS];
        std::bitset<NAV_WAYPOINT_SLOTS> groupsSeen;
        std::bitset<NAV_ROUTE_SLOTS> routesSeen;
        U32 u32Queued = 0;
        groupsSeen.set(NAV_u16GroupSlot(u16Group));
        s_au16Queue[u32Queued++] = u16Group;
        for (U32 u32At = 0; u32At < u32Queued; ++u32At) {
            // Each removal starts the group's chain again; a group holds at
            // most one link per slot of its chain.
            for (U32 u32Pass = 0; u32Pass < NAV_WAYPOINT_SLOTS * NAV_GROUP_BODY_ITEMS; ++u32Pass) {
                if (!bRemoveOnceFromGroup(s_au16Queue[u32At], u16Item, groupsSeen, routesSeen, s_au16Queue,
                                          u32Queued)) {
                    break;
                }
            }
        }
    }
    T_NAV_TWR_vActivateUpdateHideStatus();
}
