// Stand-ins until the real modules land: what the navigation store calls in
// the group tree, the transfer stream, the area statistics, the navigation
// task and the navigation data screens. Every body is weak and minimal: it
// keeps only what the store's callers rely on.
#include <cstdio>

#include "h_database.h"
#include "item_priority.h"
#include "t_nav_twr.h"
#include "t_nav_twr_peers.h"
#include "t_nav_twr_store.h"

using namespace nav_store;

// ---- Group tree: no tree; the unit id is the smallest one.
__attribute__((weak)) U16 T_NAV_GROUP_DATA_u16Getu7UnitID(void)
{
    return 64;
}

__attribute__((weak)) void T_NAV_GROUP_DATA_vInitGroups(void)
{
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);
}

__attribute__((weak)) BOOLEAN T_NAV_GROUP_DATA_bBuildRootGroup(void)
{
    return FALSE;
}

// ---- Transfer stream: every loaded file is of the current version.
__attribute__((weak)) void T_NAV_DATA_vFixBadHoldfastIcon(U16, U8, WAYPOINT *)
{
}

__attribute__((weak)) void T_NAV_DATA_vRewriteFlaggedWaypoints(WAYPOINT *)
{
}

// Nothing can be converted yet: the record is dropped.
__attribute__((weak)) void T_NAV_DATA_vBigEndianToHost(NAV_DATA_STRUCTURE_HEADER *pHeader, U8 *)
{
    pHeader->u8Type = 0;
}

__attribute__((weak)) S32 T_NAV_DATA_nConvertRecord(void *, void *, const U8 *)
{
    return 0;
}

// ---- Area statistics: the boundaries and separators without compaction.
__attribute__((weak)) void T_NAV_TWR_vStatisticWaypointStore(BOOLEAN)
{
    NavDataLock lock;
    s_nMaxShareWaypointIndex = -1;
    s_nMinLockWaypointIndex = -1;
    for (S32 i = 0; i < static_cast<S32>(NAV_WAYPOINT_SLOTS); i++) {
        const WAYPOINT &slot = s_Waypoint[i];
        if (slot.u8Status == NAV_SLOT_FREE) {
            continue;
        }
        if (slot.bWpNotShared) {
            s_nMinLockWaypointIndex = s_nMinLockWaypointIndex < 0 ? i : s_nMinLockWaypointIndex;
        } else {
            s_nMaxShareWaypointIndex = i;
        }
    }
    if (s_nMinLockWaypointIndex < 0) {
        s_nMinLockWaypointIndex = static_cast<S32>(NAV_WAYPOINT_SLOTS - 1);
    }
    s_nSeperateWaypointIndex = -1;
    if (s_nMaxShareWaypointIndex <= s_nMinLockWaypointIndex) {
        s_nSeperateWaypointIndex = (s_nMaxShareWaypointIndex + s_nMinLockWaypointIndex) / 2;
    }
}

__attribute__((weak)) void T_NAV_TWR_vStatisticRouteStore(BOOLEAN)
{
    NavDataLock lock;
    S32 nMaxShare = -1;
    S32 nMinLock = -1;
    for (S32 i = 0; i < static_cast<S32>(NAV_ROUTE_SLOTS); i++) {
        const ROUTE &route = s_Route[i];
        if (!(route.nCount >= 1 && route.nCount <= NAV_ROUTE_WAYPOINTS) && !(route.nCount == 0 && route.u32DateTime)) {
            continue;
        }
        if (route.bRtNotShared) {
            nMinLock = nMinLock < 0 ? i : nMinLock;
        } else {
            nMaxShare = i;
        }
    }
    nMinLock = nMinLock < 0 ? static_cast<S32>(NAV_ROUTE_SLOTS - 1) : nMinLock;
    s_nMaxShareRouteIndex = static_cast<S16>(nMaxShare);
    s_nMinLockRouteIndex = static_cast<S16>(nMinLock);
    s_nSeperateRouteIndex = static_cast<S16>(nMaxShare <= nMinLock ? (nMaxShare + nMinLock) / 2 : -1);
}

// ---- Navigation task: no current route, no cursor, no menus.
__attribute__((weak)) void T_NAV_vUpdateCurrentRouteArray(U32)
{
}

__attribute__((weak)) void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint)
{
    H_DATABASE_bUpdateValueU32(FCID("ICWP"), nCursorWaypoint, P_NORMAL);
}

__attribute__((weak)) void T_NAV_vUnregister_Last_Waypoint_Menu(void)
{
}

__attribute__((weak)) void T_NAV_vUnregister_Last_Saved_Route_Menu(void)
{
}

__attribute__((weak)) void T_NAV_vUpdateCursorToWaypointMenuRegistration(void)
{
}

__attribute__((weak)) void T_NAV_vRemoveTargetNow(void)
{
}

__attribute__((weak)) void T_NAV_vRemoveGridNow(void)
{
}

__attribute__((weak)) ROUTE *T_NAV_pGetCurrentRoute(void)
{
    static ROUTE s_CurrentRoute;
    return &s_CurrentRoute;
}

// ---- Navigation data screens: default names as the screens make them.
__attribute__((weak)) char *T_NAV_GROUP_pGetDefaultWaypointName(void)
{
    static char s_acName[16];
    S32 nNumber = T_NAV_s32GetMaxWayPointCounter() + 1;
    std::snprintf(s_acName, sizeof s_acName, "WP%03d", static_cast<int>(nNumber % 100000));
    H_DATABASE_bUpdateValueS32(FCID("SWID"), nNumber, P_NORMAL);
    return s_acName;
}

__attribute__((weak)) char *T_NAV_GROUP_pGetDefaultWaypointNameForUNICODE(void)
{
    static char s_acName[16];
    char acNarrow[8];
    S32 nNumber = T_NAV_s32GetMaxWayPointCounter() + 1;
    std::snprintf(acNarrow, sizeof acNarrow, "%03d", static_cast<int>(nNumber % 100000));
    for (U32 i = 0; i < sizeof acNarrow; i++) {
        s_acName[2 * i] = 0;
        s_acName[2 * i + 1] = acNarrow[i];
    }
    H_DATABASE_bUpdateValueS32(FCID("SWID"), nNumber, P_NORMAL);
    return s_acName;
}

__attribute__((weak)) U16 T_NAV_GROUP_u16FindWaypoint(WAYPOINT *)
{
    return NAV_UID_NONE;
}

__attribute__((weak)) void T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(const char *, S32)
{
}

__attribute__((weak)) BOOLEAN T_NAV_GROUP_vKeepInputStateMode(void)
{
    return FALSE;
}

__attribute__((weak)) void T_NAV_GROUP_vRefreshData(void)
{
}
