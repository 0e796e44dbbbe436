// Copies across the shared and locked areas. A directory other than the root
// holds only items of its own area, so an item that must go into a directory
// of the other area is never changed in place: an equal item with the other
// sharing flag, its counterpart, is looked for among the stored items and
// made when none exists.
//
// Everything runs on the caller's thread and reaches the store only through
// its operations, which take the recursive RES_NAV_DATA themselves; the group
// tree's link operation calls in here with that lock already held.
#include "t_nav_group_copy.h"

#include <cstring>

#include "l_mutex.h"
#include "t_nav_group_bodies.h"
#include "t_nav_group_data.h"
#include "t_nav_task_hooks.h"
#include "t_nav_twr.h"

// Writes in this file whose result is cast away ((void)): a copy's link is refused only when the group holds
// that item already (the copy goes on with the rest), and the route saved is the record just built, with a
// valid index and count.

// The group that the last group copy made directly under the root group.
U16 nFirstChildGroupIndex = NAV_UID_NONE;

namespace {

// Groups being copied, outermost first (guarded by RES_NAV_DATA, held
// around every group copy): a damaged tree that links a group below itself
// would otherwise make the depth-first copy endless.
U16 s_au16CopyPath[NAV_WAYPOINT_SLOTS];
U32 s_u32CopyDepth = 0;

bool bIsStoredWaypoint(const WAYPOINT *pWp)
{
    return pWp != nullptr && (pWp->u8Status == NAV_SLOT_WAYPOINT || pWp->u8Status == NAV_SLOT_MOB);
}

const GROUP_HEADER *pHeader(U16 u16Group)
{
    const GROUP_SLOT *pSlot = NAV_bIsGroupUid(u16Group) ? T_NAV_pGetGroupSlot(u16Group) : nullptr;
    return (pSlot != nullptr && pSlot->header.u8Status == NAV_SLOT_GROUP_HEADER) ? &pSlot->header : nullptr;
}

// A stored route: a free slot reads as count 0 and time 0.
const ROUTE *pStoredRoute(U16 u16Uid)
{
    if (!NAV_bIsRouteUid(u16Uid)) {
        return nullptr;
    }
    const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(u16Uid));
    return (pRoute != nullptr && (pRoute->nCount != 0 || pRoute->u32DateTime != 0)) ? pRoute : nullptr;
}

bool bIsOwnTrack(U16 u16Uid)
{
    return NAV_bIsTrackUidOfUnit(u16Uid, T_NAV_GROUP_DATA_u16Getu7UnitID());
}

U32 u32RouteCount(const ROUTE &route)
{
    return route.nCount < NAV_ROUTE_WAYPOINTS ? route.nCount : NAV_ROUTE_WAYPOINTS;
}

// The counterpart with sharing bNotShared of the record: an equal stored
// waypoint, or the record stored as a new one; NAV_UID_NONE when the area is
// full.
U16 u16FindOrStore(WAYPOINT copy, BOOLEAN bNotShared)
{
    copy.bWpNotShared = bNotShared ? 1 : 0;
    const U16 u16Found = T_NAV_GROUP_u16FindWaypoint(&copy);
    return u16Found != NAV_UID_NONE ? u16Found : T_NAV_nAddWaypoint(&copy, FALSE);
}

// The counterpart of a stored waypoint built field by field: a man-overboard
// waypoint stays one, every other becomes a plain waypoint.
U16 u16WaypointCounterpart(U16 u16Slot, BOOLEAN bNotShared)
{
    WAYPOINT wp;
    std::memset(&wp, 0, sizeof wp);
    T_NAV_vCopyWaypoint(u16Slot, &wp);
    if (!bIsStoredWaypoint(&wp)) {
        return NAV_UID_NONE;
    }
    WAYPOINT copy;
    std::memset(&copy, 0, sizeof copy);
    copy.u8Status = wp.u8Status == NAV_SLOT_MOB ? NAV_SLOT_MOB : NAV_SLOT_WAYPOINT;
    copy.bHide = wp.bHide;
    copy.u8Icon = wp.u8Icon;
    copy.u16Depth = wp.u16Depth;
    copy.u32DateTime = wp.u32DateTime;
    copy.pt = wp.pt;
    std::memcpy(copy.sName, wp.sName, sizeof copy.sName);
    return u16FindOrStore(copy, bNotShared);
}

// A route record of area bNotShared with the route's looks and its list of
// waypoints, each replaced by its counterpart in that area (at the same
// position); FALSE when a counterpart could not be stored.
bool bBuildRouteCounterpart(const ROUTE &source, BOOLEAN bNotShared, ROUTE *pOut)
{
    std::memset(pOut, 0, sizeof *pOut);
    pOut->bRtNotShared = bNotShared ? 1 : 0;
    pOut->bHide = source.bHide;
    pOut->u32DateTime = source.u32DateTime;
    std::memcpy(pOut->sName, source.sName, sizeof pOut->sName);
    if (source.nCount > NAV_ROUTE_WAYPOINTS) {
        return true;
    }
    pOut->nCount = source.nCount;
    for (U32 k = 0; k < source.nCount; ++k) {
        const U16 u16Slot = source.anWaypoint[k];
        pOut->anWaypoint[k] = u16Slot;
        if (!NAV_bIsWaypointUid(u16Slot)) {
            continue;
        }
        pOut->anWaypoint[k] = u16WaypointCounterpart(u16Slot, bNotShared);
        if (pOut->anWaypoint[k] == NAV_UID_NONE) {
            return false;
        }
    }
    return true;
}

// The route counterpart inside a group copy: an equal stored route, or the
// record stored as a new one, linked into the group.
void vCopyRouteIntoGroup(U16 u16Route, U16 u16Group, BOOLEAN bNotShared)
{
    ROUTE source;
    T_NAV_vCopyRoute(NAV_u16RouteIndex(u16Route), &source);
    ROUTE record;
    if (!bBuildRouteCounterpart(source, bNotShared, &record)) {
        return;
    }
    T_NAV_TWR_vActivateUpdateHideStatus();
    U16 u16Index = T_NAV_u16FindRoute(&record);
    const bool bNew = u16Index == NAV_UID_NONE;
    if (bNew) {
        u16Index = T_NAV_nAddRoute(&record);
    }
    if (u16Index >= NAV_ROUTE_SLOTS) {
        return;
    }
    const BOOLEAN bLinked = T_NAV_GROUP_DATA_bAddLink(u16Group, static_cast<U16>(NAV_UID_ROUTE | u16Index));
    (void)T_NAV_bStoreOldRoute(u16Index);
    if (bNew && bLinked) {
        (void)T_NAV_bSaveRoute(u16Index, &record, FALSE);
    }
}

U16 u16CopyGroup(U16 u16Source, U16 u16Target, BOOLEAN bNotShared);

// One item of a copied group's chain, copied or linked into the new group.
void vCopyItem(U16 u16Item, U16 u16NewGroup, BOOLEAN bNotShared)
{
    if (NAV_bIsWaypointUid(u16Item)) {
        const U16 u16Copy = u16WaypointCounterpart(u16Item, bNotShared);
        if (u16Copy != NAV_UID_NONE) {
            (void)T_NAV_GROUP_DATA_bAddLink(u16NewGroup, u16Copy);
        }
    } else if (NAV_bIsGroupUid(u16Item) && u16Item != NAV_UID_ROOT_LOCKED) {
        (void)u16CopyGroup(u16Item, u16NewGroup, bNotShared);
    } else if (bIsOwnTrack(u16Item)) {
        // Tracks belong to no area: the same track is linked, never copied.
        const TRACK_HEADER *pTrack = T_NAV_pGetTrackHeader(NAV_u16TrackIndex(u16Item));
        if (pTrack != nullptr && pTrack->u16Count != 0) {
            (void)T_NAV_GROUP_DATA_bAddLink(u16NewGroup, u16Item);
        }
    } else if (pStoredRoute(u16Item) != nullptr) {
        vCopyRouteIntoGroup(u16Item, u16NewGroup, bNotShared);
    }
}

bool bOnCopyPath(U16 u16Group)
{
    for (U32 i = 0; i < s_u32CopyDepth; ++i) {
        if (s_au16CopyPath[i] == u16Group) {
            return true;
        }
    }
    return false;
}

U16 u16CopyGroup(U16 u16Source, U16 u16Target, BOOLEAN bNotShared)
{
    const GROUP_HEADER *pSource = pHeader(u16Source);
    if (pSource == nullptr || bOnCopyPath(u16Source) || s_u32CopyDepth >= NAV_WAYPOINT_SLOTS) {
        return NAV_UID_NONE;
    }
    const GROUP_HEADER source = *pSource;
    GROUP_HEADER header;
    std::memset(&header, 0, sizeof header);
    header.u8Status = NAV_SLOT_GROUP_HEADER;
    header.bHide = source.bHide;
    header.bWpNotShared = bNotShared ? 1 : 0;
    header.u8Icon = source.u8Icon;
    header.u32DateTime = source.u32DateTime;
    header.u16ParentIndex = u16Target;
    header.u16FirstBodyIndex = NAV_UID_NONE;
    std::memcpy(header.sName, source.sName, sizeof header.sName);
    const U16 u16New = T_NAV_GROUP_DATA_nNewGroup(&header);
    if (u16New == NAV_UID_NONE) {
        return NAV_UID_NONE;
    }
    s_au16CopyPath[s_u32CopyDepth++] = u16Source;
    NAV_GROUP_BODY_WALK walk = T_NAV_GROUP_tBodyWalk(source.u16FirstBodyIndex, nullptr);
    while (const GROUP_BODY *pBody = T_NAV_GROUP_pNextBody(&walk)) {
        // The copies below change the store's tables: work on this body's copy.
        const GROUP_BODY body = *pBody;
        for (U16 u16Item : body.u16Item) {
            vCopyItem(u16Item, u16New, bNotShared);
        }
        // The root's locked chain, where its shared one leads on, is not copied with it.
        if (body.u16NextIndex == NAV_UID_ROOT_LOCKED) {
            break;
        }
    }
    s_u32CopyDepth--;
    // Linked once whole: a target of the other area makes its own
    // counterpart of the new group when it is linked, and that one must
    // carry the content.
    if (!T_NAV_GROUP_DATA_bAddLink(u16Target, u16New)) {
        (void)T_NAV_GROUP_DATA_bDeleteGroup(u16New);
        return NAV_UID_NONE;
    }
    if (u16Source == T_NAV_GROUP_DATA_nGetDefaultGroup()) {
        (void)T_NAV_GROUP_DATA_bSetDefaultGroup(u16New);
    }
    if (u16Target == T_NAV_GROUP_DATA_nGetRootGroup()) {
        nFirstChildGroupIndex = u16New;
    }
    return u16New;
}

} // namespace

U16 T_NAV_GROUP_u16FindWaypoint(WAYPOINT *pWaypoint)
{
    if (pWaypoint == nullptr) {
        return NAV_UID_NONE;
    }
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    U16 u16Found = NAV_UID_NONE;
    for (U16 u16Slot = 0; u16Slot < NAV_WAYPOINT_SLOTS && u16Found == NAV_UID_NONE; ++u16Slot) {
        const WAYPOINT *pWp = T_NAV_pGetWaypoint(u16Slot);
        // The hide bit is a look of the chart, not of the waypoint.
        if (bIsStoredWaypoint(pWp) && pWp->bWpNotShared == pWaypoint->bWpNotShared &&
            pWp->u8Status == pWaypoint->u8Status && T_NAV_bWaypointCompare(pWp, pWaypoint)) {
            u16Found = u16Slot;
        }
    }
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    return u16Found;
}

U16 T_NAV_GROUP_u16CopyRouteContent(ROUTE *pRoute)
{
    if (pRoute == nullptr) {
        return NAV_UID_NONE;
    }
    // Every waypoint is kept, each in the route's area (its counterpart when
    // its own sharing differs), as the paste keeps them.
    ROUTE record;
    std::memset(&record, 0, sizeof record);
    record.bHide = pRoute->bHide;
    record.bRtNotShared = pRoute->bRtNotShared;
    record.u32DateTime = pRoute->u32DateTime;
    std::memcpy(record.sName, pRoute->sName, sizeof record.sName);
    const U32 u32Count = u32RouteCount(*pRoute);
    for (U32 k = 0; k < u32Count; ++k) {
        const U16 u16Slot = pRoute->anWaypoint[k];
        if (!NAV_bIsWaypointUid(u16Slot)) {
            continue;
        }
        WAYPOINT wp;
        std::memset(&wp, 0, sizeof wp);
        T_NAV_vCopyWaypoint(u16Slot, &wp);
        if (!bIsStoredWaypoint(&wp)) {
            continue;
        }
        U16 u16Entry = u16Slot;
        if (wp.bWpNotShared != record.bRtNotShared) {
            u16Entry = u16FindOrStore(wp, record.bRtNotShared);
            if (u16Entry == NAV_UID_NONE) {
                return NAV_UID_NONE;
            }
        }
        record.anWaypoint[record.nCount] = u16Entry;
        record.nCount = record.nCount + 1;
    }
    T_NAV_TWR_vActivateUpdateHideStatus();
    const U16 u16Index = T_NAV_nAddRoute(&record);
    if (u16Index >= NAV_ROUTE_SLOTS) {
        return NAV_UID_NONE;
    }
    (void)T_NAV_bStoreOldRoute(u16Index);
    return static_cast<U16>(NAV_UID_ROUTE | u16Index);
}

U16 T_NAV_GROUP_u16CopySelectedGroupContent(U16 u16Source, U16 u16Target, BOOLEAN bNotShared)
{
    (void)L_MUTEX_LockWait(RES_NAV_DATA);
    const U16 u16New = u16CopyGroup(u16Source, u16Target, bNotShared);
    (void)L_MUTEX_Unlock(RES_NAV_DATA);
    return u16New;
}

U16 T_NAV_GROUP_u16CopyContentForAddLink(BOOLEAN bNotShared, U16 u16Target, U16 u16Item)
{
    const BOOLEAN bArea = bNotShared ? TRUE : FALSE;
    if (NAV_bIsWaypointUid(u16Item)) {
        WAYPOINT wp;
        std::memset(&wp, 0, sizeof wp);
        T_NAV_vCopyWaypoint(u16Item, &wp);
        if (wp.u8Status == NAV_SLOT_FREE || wp.u8Status >= NAV_SLOT_GROUP_HEADER) {
            return NAV_UID_NONE;
        }
        if ((wp.bWpNotShared != 0) == (bArea != 0)) {
            return u16Item;
        }
        // Stored without a search for an equal one: the collection merges
        // stored waypoints of the same content later.
        wp.bWpNotShared = bArea;
        return T_NAV_nAddWaypoint(&wp, FALSE);
    }
    if (NAV_bIsRouteUid(u16Item)) {
        ROUTE route;
        (void)L_MUTEX_LockWait(RES_NAV_DATA);
        const bool bExists = pStoredRoute(u16Item) != nullptr;
        if (bExists) {
            T_NAV_vCopyRoute(NAV_u16RouteIndex(u16Item), &route);
        }
        (void)L_MUTEX_Unlock(RES_NAV_DATA);
        if (!bExists) {
            return NAV_UID_NONE;
        }
        if ((route.bRtNotShared != 0) == (bArea != 0)) {
            return u16Item;
        }
        route.bRtNotShared = bArea;
        return T_NAV_GROUP_u16CopyRouteContent(&route);
    }
    if (NAV_bIsGroupUid(u16Item)) {
        const GROUP_HEADER *pGroup = pHeader(u16Item);
        if (pGroup != nullptr && (pGroup->bWpNotShared != 0) != (bArea != 0)) {
            return T_NAV_GROUP_u16CopySelectedGroupContent(u16Item, u16Target, bArea);
        }
    }
    return u16Item;
}
