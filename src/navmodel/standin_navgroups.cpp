// Stand-in until the real module lands: the navigation data screens' copy of
// an item into a group's area. Without the screens no copy mode is active, so
// the item is linked as it is.
#include "t_nav_group_data.h"

__attribute__((weak)) U16 T_NAV_GROUP_u16CopyContentForAddLink(BOOLEAN, U16, U16 link)
{
    return link;
}

// ---- Stand-ins until the store's route, track and bulk modules land: just
// enough of them, on the store's own tables, for the group tree and the
// transfer stream to be exercised. Every one is replaced by the real body.
#include <cstring>

#include "t_nav_data.h"
#include "t_nav_twr_store.h"

using namespace nav_store;

__attribute__((weak)) BOOLEAN T_NAV_bCompareRoutes(const ROUTE *pA, const ROUTE *pB)
{
    return std::memcmp(pA, pB, sizeof *pA) == 0 ? TRUE : FALSE;
}

__attribute__((weak)) void T_NAV_vRouteStore(U32 u32Index, ROUTE *pRoute, BOOLEAN bOverride, BOOLEAN)
{
    if (u32Index >= NAV_ROUTE_SLOTS) {
        return;
    }
    s_Route[u32Index] = *pRoute;
    s_RouteBackup[u32Index] = *pRoute;
    T_NAV_NVRAM_vSaveRoute(pRoute, static_cast<U16>(u32Index), bOverride);
}

__attribute__((weak)) BOOLEAN T_NAV_bSaveRoute(U32 u32Index, ROUTE *pRoute, BOOLEAN bOverride)
{
    NavDataLock lock;
    T_NAV_vRouteStore(u32Index, pRoute, bOverride, FALSE);
    return u32Index < NAV_ROUTE_SLOTS ? TRUE : FALSE;
}

__attribute__((weak)) U16 T_NAV_u16RouteAdd(ROUTE *pRoute)
{
    NavDataLock lock;
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; i++) {
        if (!bRouteUsed(s_Route[i])) {
            T_NAV_vRouteStore(i, pRoute, FALSE, FALSE);
            T_NAV_TWR_vStatisticRouteStore(TRUE);
            return static_cast<U16>(i);
        }
    }
    return NAV_UID_NONE;
}

__attribute__((weak)) BOOLEAN T_NAV_bDeleteRoute(U32 u32Index, BOOLEAN bOverride)
{
    NavDataLock lock;
    if (u32Index >= NAV_ROUTE_SLOTS || !bRouteUsed(s_Route[u32Index])) {
        return FALSE;
    }
    std::memset(&s_Route[u32Index], 0, sizeof(ROUTE));
    std::memset(&s_RouteBackup[u32Index], 0, sizeof(ROUTE));
    T_NAV_NVRAM_vDeleteRoute(static_cast<U16>(u32Index), bOverride);
    return TRUE;
}

__attribute__((weak)) U16 T_NAV_nAddTrack(TRACK *pTrack, U32 u32DateTime, const char *pName, BOOLEAN bOverride)
{
    NavDataLock lock;
    for (U16 i = 0; i < NAV_TRACK_SLOTS; i++) {
        if (s_TrackHeader[i].u16Count == 0) {
            pTrack->sHeader.u32DateTime = u32DateTime;
            std::strncpy(pTrack->sHeader.sName, pName, sizeof pTrack->sHeader.sName - 1);
            s_TrackHeader[i] = pTrack->sHeader;
            T_NAV_NVRAM_vSaveTrack(pTrack, i, bOverride);
            return i;
        }
    }
    return NAV_UID_NONE;
}

__attribute__((weak)) void T_NAV_vDeleteTrack(U32 u32Index, BOOLEAN bOverride)
{
    NavDataLock lock;
    if (u32Index < NAV_TRACK_SLOTS) {
        std::memset(&s_TrackHeader[u32Index], 0, sizeof(TRACK_HEADER));
        T_NAV_NVRAM_vDeleteTrack(static_cast<U16>(u32Index), bOverride);
    }
}

__attribute__((weak)) void T_NAV_vDeleteAllTracksWaypointsRoutes(BOOLEAN bOverride)
{
    NavDataLock lock;
    for (U32 i = 0; i < NAV_TRACK_SLOTS; i++) {
        T_NAV_vDeleteTrack(i, bOverride);
    }
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; i++) {
        (void)T_NAV_bDeleteRoute(i, bOverride);
    }
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; i++) {
        if (s_Waypoint[i].u8Status != NAV_SLOT_FREE) {
            T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(i), bOverride);
        }
    }
    std::memset(s_Waypoint, 0, sizeof s_Waypoint);
    std::memset(s_WaypointHashTable, 0, sizeof s_WaypointHashTable);
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);
    (void)T_NAV_GROUP_DATA_bBuildRootGroup();
}

__attribute__((weak)) void T_NAV_vConvertAndSaveItem(U8 *pu8Record)
{
    NAV_DATA_STRUCTURE_HEADER *pHeader = reinterpret_cast<NAV_DATA_STRUCTURE_HEADER *>(pu8Record);
    T_NAV_DATA_vBigEndianToHost(pHeader, pu8Record + 8);
    NavDataLock lock;
    const U16 index = pHeader->u16Index;
    if (pHeader->u8Type == NAV_ITEM_SLOT && index < NAV_WAYPOINT_SLOTS) {
        (void)T_NAV_DATA_nConvertRecord(nullptr, &s_Waypoint[index], pu8Record);
        s_nMaxUsedWaypointIndex = s_nMaxUsedWaypointIndex > index + 1 ? s_nMaxUsedWaypointIndex : index + 1;
        T_NAV_NVRAM_vSaveWaypoint(&s_Waypoint[index], index, TRUE);
        T_NAV_vUpdateWaypointHashTableItem(index);
    } else if (pHeader->u8Type == NAV_ITEM_ROUTE && index < NAV_ROUTE_SLOTS) {
        (void)T_NAV_DATA_nConvertRecord(nullptr, &s_Route[index], pu8Record);
        s_RouteBackup[index] = s_Route[index];
        T_NAV_NVRAM_vSaveRoute(&s_Route[index], index, TRUE);
    } else if (pHeader->u8Type == NAV_ITEM_TRACK && index < NAV_TRACK_SLOTS) {
        TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(index);
        (void)T_NAV_DATA_nConvertRecord(nullptr, pTrack, pu8Record);
        T_NAV_NVRAM_vSaveTrack(pTrack, index, TRUE);
        s_TrackHeader[index] = pTrack->sHeader;
        T_NAV_NVRAM_vReleaseTrack();
    }
}

__attribute__((weak)) void T_NAV_vInitTracksWaypointsRoutes(void)
{
    NavDataLock lock;
    S32 nUsed = 0;
    T_NAV_NVRAM_vScan(s_TrackHeader, s_Waypoint, &nUsed, s_Route);
    s_nMaxUsedWaypointIndex = nUsed > 0 ? nUsed : 1;
    for (U16 i = 0; i < NAV_WAYPOINT_SLOTS; i++) {
        T_NAV_vUpdateWaypointHashTableItem(i);
    }
    T_NAV_GROUP_DATA_vInitGroups();
}

__attribute__((weak)) U16 T_NAV_u16FindAvailableRoute(BOOLEAN)
{
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; i++) {
        if (!bRouteUsed(s_Route[i])) {
            return static_cast<U16>(i);
        }
    }
    return NAV_UID_NONE;
}

__attribute__((weak)) U16 T_NAV_nAddRoute(ROUTE *pRoute)
{
    return T_NAV_u16RouteAdd(pRoute);
}

__attribute__((weak)) BOOLEAN T_NAV_bGetTrackVisibility(U32 u32Index)
{
    return u32Index < NAV_TRACK_SLOTS ? TRUE : FALSE;
}
