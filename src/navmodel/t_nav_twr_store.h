// The navigation store's tables and bookkeeping, shared by the files of the
// t_nav_twr module (t_nav_twr*.cpp) and nobody else: every other module goes
// through t_nav_twr.h. Everything here is guarded by RES_NAV_DATA (lock
// level LOCK_RES_TASK); NavDataLock takes it for a scope.
#pragma once

#include "types.h"
#include "u_nav_twr.h"

namespace nav_store {

extern WAYPOINT s_Waypoint[NAV_WAYPOINT_SLOTS];        // the waypoint array
extern U16 s_WaypointHashTable[NAV_WAYPOINT_SLOTS];    // CRC-16 of waypoint slots; 0 free and group slots
extern S32 s_bDeclutterWaypoints[NAV_WAYPOINT_SLOTS];  // declutter value per slot (one table, all panes)
extern ROUTE s_Route[NAV_ROUTE_SLOTS];
extern ROUTE s_RouteBackup[NAV_ROUTE_SLOTS];           // each route as last written to its file
extern TRACK_HEADER s_TrackHeader[NAV_TRACK_SLOTS];

extern S32 s_nMaxUsedWaypointIndex;   // scans visit slots 0 to this - 1
extern S32 s_nMaxShareWaypointIndex;  // highest shared slot; -1 none
extern S32 s_nMinLockWaypointIndex;   // lowest locked slot; 2999 none
extern S32 s_nSeperateWaypointIndex;  // separator; -1 not computed
extern S16 s_nMaxShareRouteIndex;
extern S16 s_nMinLockRouteIndex;
extern S16 s_nSeperateRouteIndex;
extern BOOLEAN s_bDisableShareLockSeperator;
extern BOOLEAN s_bMultiWaypointAddDelete;
extern S32 s_bTemporarilyDisableDeclutterScan;
extern S32 s_bTemporarilyEnableCLWCUpdateForAllModels;

// RES_NAV_DATA for a scope (recursive: a caller may hold it already).
class NavDataLock {
public:
    NavDataLock();
    ~NavDataLock();
    NavDataLock(const NavDataLock &) = delete;
    NavDataLock &operator=(const NavDataLock &) = delete;
};
void vLock();
void vUnlock();

// TRUE for a slot that holds a waypoint, MOB or temporary waypoint.
constexpr bool bIsPointStatus(U32 u32Status)
{
    return u32Status == NAV_SLOT_WAYPOINT || u32Status == NAV_SLOT_TEMPORARY || u32Status == NAV_SLOT_MOB;
}
constexpr bool bIsGroupStatus(U32 u32Status)
{
    return u32Status == NAV_SLOT_GROUP_HEADER || u32Status == NAV_SLOT_GROUP_BODY ||
           u32Status == NAV_SLOT_GROUP_RESERVED;
}
// A route slot is in use when it has waypoints or a date.
inline bool bRouteUsed(const ROUTE &route)
{
    return route.nCount != 0 || route.u32DateTime != 0;
}
// Longitude difference the short way across the 180-degree meridian.
S64 s64WrapDx(S64 dx);
// Rhumb-line distance between two Mercator-metre points, nautical miles.
double dRhumbDistanceNM(POINT ptFrom, POINT ptTo);
// "IDTM", 0 when missing.
U32 u32DateTimeNow(void);

} // namespace nav_store

// The language rules of a waypoint name stored from the user interface
// (not an import): 16-bit text in Japanese, the marker 0xFDFF in front of a
// Korean or Chinese name that has none; the 12-byte field stays terminated.
void T_NAV_TWR_vApplyLanguageNameRules(char *pName);
