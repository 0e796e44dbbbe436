// The route store: free slots in the shared and locked ranges, adding,
// storing and deleting routes (each write also kept in s_RouteBackup, the
// route as last written to its file), comparing and finding routes.
#include <cstring>

#include "h_database.h"
#include "item_priority.h"
#include "log_me.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_twr.h"
#include "t_nav_twr_peers.h"
#include "t_nav_twr_store.h"
#include "u_wstring.h"

using namespace nav_store;

namespace {

// Signed on purpose of use: the loops that count down end on i >= 0, a test an unsigned index
// could never fail.
constexpr S32 s_nRoutes = static_cast<S32>(NAV_ROUTE_SLOTS);

// Writes a route that has waypoints or a date to its file and its backup.
void s_vWriteThrough(U32 u32Index, BOOLEAN bOverridePointOfSale)
{
    const ROUTE &route = s_Route[u32Index];
    if (bRouteUsed(route)) {
        T_NAV_NVRAM_vSaveRoute(&route, static_cast<U16>(u32Index), bOverridePointOfSale);
        s_RouteBackup[u32Index] = route;
    }
}

// Only the first nCount entries carry meaning, and never more than the array.
U32 s_u32Count(const ROUTE *pRoute)
{
    return pRoute->nCount < NAV_ROUTE_WAYPOINTS ? pRoute->nCount : NAV_ROUTE_WAYPOINTS;
}

bool s_bNamesEqual(const ROUTE *pA, const ROUTE *pB)
{
    return U_WSTRING_s32w_strncmp(pA->sName, pB->sName, NAV_ROUTE_NAME_BYTES) == 0;
}

// Entries past u32Count are not looked at, so leftovers behind the end of a list cannot make two
// routes differ.
bool s_bEntriesEqual(const ROUTE *pA, const ROUTE *pB, U32 u32Count)
{
    return std::memcmp(pA->anWaypoint, pB->anWaypoint, u32Count * sizeof(U16)) == 0;
}

} // namespace

// Shared routes grow up from 0 and locked ones down from the top, with a separator between them.
// More than a search: it moves the range marks and the separator for the slot it returns, so call
// it when the slot will be used, and under the data lock as T_NAV_u16RouteAdd does.
U16 T_NAV_u16FindAvailableRoute(BOOLEAN bNotShared)
{
    // Without a separator the whole array is open to both kinds, still searched from opposite
    // ends, and the marks stay as they are.
    if (s_bDisableShareLockSeperator) {
        if (!bNotShared) {
            for (S32 i = 0; i < s_nRoutes; i++) {
                if (!bRouteUsed(s_Route[i])) {
                    return static_cast<U16>(i);
                }
            }
        } else {
            for (S32 i = s_nRoutes - 1; i >= 0; i--) {
                if (!bRouteUsed(s_Route[i])) {
                    return static_cast<U16>(i);
                }
            }
        }
        return NAV_UID_NONE;
    }
    S32 nFound = -1;
    if (!bNotShared) {
        // The search stops at the separator, so its index is not handed out from this side; the
        // downward search stops at it too.
        for (S32 i = 0; i < s_nRoutes && i != s_nSeperateRouteIndex; i++) {
            if (!bRouteUsed(s_Route[i])) {
                nFound = i;
                break;
            }
        }
        if (nFound < 0) {
            return NAV_UID_NONE;
        }
        // The mark only rises here: reusing a gap at 2 below a mark of 5 leaves it at 5.
        s_nMaxShareRouteIndex = static_cast<S16>(nFound > s_nMaxShareRouteIndex ? nFound : s_nMaxShareRouteIndex);
    } else {
        for (S32 i = s_nRoutes - 1; i >= 0 && i != s_nSeperateRouteIndex; i--) {
            if (!bRouteUsed(s_Route[i])) {
                nFound = i;
                break;
            }
        }
        if (nFound < 0) {
            return NAV_UID_NONE;
        }
        s_nMinLockRouteIndex = static_cast<S16>(nFound < s_nMinLockRouteIndex ? nFound : s_nMinLockRouteIndex);
    }
    // Puts the separator midway in the gap. With a highest shared index of 6 and a lowest locked
    // one of 21 it becomes 27 / 2 = 13. Once the ranges have met there is no gap, and the old
    // separator stays.
    if (s_nMinLockRouteIndex > s_nMaxShareRouteIndex) {
        s_nSeperateRouteIndex = static_cast<S16>((s_nMinLockRouteIndex + s_nMaxShareRouteIndex) / 2);
    }
    return static_cast<U16>(nFound);
}

U16 T_NAV_u16RouteAdd(ROUTE *pRoute)
{
    if (pRoute == nullptr || pRoute->nCount > NAV_ROUTE_WAYPOINTS) {
        return NAV_UID_NONE; // a count past the array would be read past it everywhere
    }
    // Held over search and copy, so that two callers cannot be given the same free slot.
    NavDataLock lock;
    const U16 u16Index = T_NAV_u16FindAvailableRoute(pRoute->bRtNotShared);
    if (u16Index == NAV_UID_NONE) {
        return NAV_UID_NONE;
    }
    ROUTE &route = s_Route[u16Index];
    route = *pRoute;
    T_NAV_vTerminateName(route.sName, NAV_ROUTE_NAME_BYTES);
    // A date supplied by the caller is kept; only 0 is replaced, and only by a time the database
    // marks as valid.
    if (route.u32DateTime == 0) {
        U32 u32Now = 0;
        BOOLEAN bValid = FALSE;
        if (H_DATABASE_bFetchU32(FCID("IDTM"), &u32Now, &bValid, nullptr) && bValid) {
            route.u32DateTime = u32Now;
        }
    }
    s_vWriteThrough(u16Index, FALSE);
    return u16Index;
}

// Adds the route and also records its index under "CLRT", which T_NAV_u16RouteAdd alone does not
// do. A failed key update is just logged; the route stays stored and its index is returned.
U16 T_NAV_nAddRoute(ROUTE *pRoute)
{
    const U16 u16Index = T_NAV_u16RouteAdd(pRoute);
    if (u16Index != NAV_UID_NONE) {
        if (H_DATABASE_bUpdateValueU32(FCID("CLRT"), u16Index, P_NORMAL)) {
            log_me("[%d]%s: CLRT not updated to %d (a stronger owner holds it, or no memory)\n", 4060,
                   "T_NAV_nAddRoute", u16Index);
        } else {
            log_me("[%d]%s: CLRT updated to %d\n", 4060, "T_NAV_nAddRoute", u16Index);
        }
    }
    return u16Index;
}

// Takes no lock itself, so the caller should hold it, as T_NAV_bSaveRoute does. Bad arguments are
// ignored without a result.
void T_NAV_vRouteStore(U32 u32Index, ROUTE *pRoute, BOOLEAN bOverridePointOfSale, BOOLEAN)
{
    if (u32Index >= NAV_ROUTE_SLOTS || pRoute == nullptr || pRoute->nCount > NAV_ROUTE_WAYPOINTS) {
        return;
    }
    s_Route[u32Index] = *pRoute;
    T_NAV_vTerminateName(s_Route[u32Index].sName, NAV_ROUTE_NAME_BYTES);
    s_vWriteThrough(u32Index, bOverridePointOfSale);
}

BOOLEAN T_NAV_bSaveRoute(U32 u32Index, ROUTE *pRoute, BOOLEAN bOverridePointOfSale)
{
    // Repeats the checks of T_NAV_vRouteStore, which returns nothing, so that a refusal can be
    // reported as FALSE.
    if (u32Index >= NAV_ROUTE_SLOTS || pRoute == nullptr || pRoute->nCount > NAV_ROUTE_WAYPOINTS) {
        return FALSE;
    }
    NavDataLock lock;
    T_NAV_vRouteStore(u32Index, pRoute, bOverridePointOfSale, FALSE);
    return TRUE;
}

BOOLEAN T_NAV_bDeleteRoute(U32 u32Index, BOOLEAN bOverridePointOfSale)
{
    if (u32Index >= NAV_ROUTE_SLOTS) {
        return FALSE;
    }
    {
        NavDataLock lock;
        if (!bRouteUsed(s_Route[u32Index])) {
            return FALSE;
        }
        // File, store and backup are emptied under one lock, so its holders see the route either
        // whole or gone. The statistics follow because they must count the store without it.
        T_NAV_NVRAM_vDeleteRoute(static_cast<U16>(u32Index), bOverridePointOfSale);
        s_Route[u32Index] = ROUTE{};
        s_RouteBackup[u32Index] = ROUTE{};
        T_NAV_TWR_vStatisticRouteStore(TRUE);
    }
    // The menu is withdrawn only if it points at this very route, and after the lock has been
    // released.
    U32 u32Last = NAV_UID_NONE;
    if (H_DATABASE_bFetchU32(FCID("CLRT"), &u32Last, nullptr, nullptr) && u32Last == u32Index) {
        T_NAV_vUnregister_Last_Saved_Route_Menu();
    }
    return TRUE;
}

BOOLEAN T_NAV_bWaypointUsedInRoute(U32 u32Slot, const ROUTE *pRoute)
{
    if (pRoute == nullptr) {
        return FALSE;
    }
    for (U32 i = 0; i < s_u32Count(pRoute); i++) {
        if (pRoute->anWaypoint[i] == u32Slot) {
            return TRUE;
        }
    }
    return FALSE;
}

BOOLEAN T_NAV_bWaypointUsedInSavedRoute(U32 u32Slot)
{
    for (const ROUTE &route : s_Route) {
        if (T_NAV_bWaypointUsedInRoute(u32Slot, &route)) {
            return TRUE;
        }
    }
    return FALSE;
}

// Fills the list with the routes using the slot, unused places staying -1, and returns how many
// are valid, at most 5. Routes dated 10, 30, 20, 40, 35 and 5 at indexes 0 to 5 give 1, 0 after
// two, 3, 1, 2, 0 after four, 3, 4, 1, 2, 0 after five, and finally 3, 4, 1, 2, 5.
S32 T_NAV_vGetRoutesUsingWaypoint(U32 u32Slot, S32 anList[5])
{
    for (int i = 0; i < 5; i++) {
        anList[i] = -1;
    }
    S32 nFound = 0;
    for (S32 r = 0; r < s_nRoutes; r++) {
        const ROUTE &route = s_Route[r];
        if (route.nCount == 0 || !T_NAV_bWaypointUsedInRoute(u32Slot, &route)) {
            continue;
        }
        if (nFound++ == 0) {
            anList[0] = r;
            continue;
        }
        // Entries 0-3 keep the newest routes, newest first; entry 4 the last
        // route met that is not newer than entry 3.
        if (anList[3] >= 0 && route.u32DateTime <= s_Route[anList[3]].u32DateTime) {
            anList[4] = r;
            continue;
        }
        int nAt = 0;
        // Steps over routes of the same date too, so among equal dates the lower index stays in
        // front.
        while (nAt < 4 && anList[nAt] >= 0 && s_Route[anList[nAt]].u32DateTime >= route.u32DateTime) {
            nAt++;
        }
        // Shifts from the back to open the place; what stood in entry 4 drops out.
        for (int i = 4; i > nAt; i--) {
            anList[i] = anList[i - 1];
        }
        anList[nAt] = r;
    }
    return nFound < 5 ? nFound : 5;
}

// The strict comparison: count, sharing flag, date, used entries and name must all agree. Two null
// pointers do not count as equal.
BOOLEAN T_NAV_bCompareRoutes(const ROUTE *pA, const ROUTE *pB)
{
    if (pA == nullptr || pB == nullptr) {
        return FALSE;
    }
    return (pA->nCount == pB->nCount && pA->bRtNotShared == pB->bRtNotShared && pA->u32DateTime == pB->u32DateTime &&
            s_bEntriesEqual(pA, pB, s_u32Count(pA)) && s_bNamesEqual(pA, pB))
               ? TRUE
               : FALSE;
}

// Looser than T_NAV_bCompareRoutes: date, sharing flag and count are ignored, and the length comes
// from pB alone. So the argument order matters: 1, 2, 3 as pA matches 1, 2 as pB under the same
// name, but not the other way round.
BOOLEAN T_NAV_bCompareRoutes1(const ROUTE *pA, const ROUTE *pB)
{
    if (pA == nullptr || pB == nullptr) {
        return FALSE;
    }
    return (s_bEntriesEqual(pA, pB, s_u32Count(pB)) && s_bNamesEqual(pA, pB)) ? TRUE : FALSE;
}

// Returns the lowest matching index. A null route matches nothing, because the comparison refuses
// it.
U16 T_NAV_u16FindRoute(const ROUTE *pRoute)
{
    for (S32 i = 0; i < s_nRoutes; i++) {
        if (T_NAV_bCompareRoutes(&s_Route[i], pRoute)) {
            return static_cast<U16>(i);
        }
    }
    return NAV_UID_NONE;
}

// Looks at count and waypoints only, so a route with another name or date is still found.
U16 T_NAV_u16FindRouteByPts(const ROUTE *pRoute)
{
    for (S32 i = 0; pRoute != nullptr && i < s_nRoutes; i++) {
        if (s_Route[i].nCount == pRoute->nCount && s_bEntriesEqual(&s_Route[i], pRoute, s_u32Count(pRoute))) {
            return static_cast<U16>(i);
        }
    }
    return NAV_UID_NONE;
}

// Returns one past the highest route that has waypoints, so it serves as a loop limit: index 7
// gives 8, and 0 means none. A route with only a date does not count.
U16 T_NAV_TWR_u16GetMaxUsedRoute(void)
{
    for (S32 i = s_nRoutes - 1; i >= 0; i--) {
        if (s_Route[i].nCount != 0) {
            return static_cast<U16>(i + 1);
        }
    }
    return 0;
}

S32 T_NAV_TWR_s32GetIndexOfLastRouteStartingAt(S32 nSlot)
{
    if (nSlot < 0 || nSlot >= static_cast<S32>(NAV_WAYPOINT_SLOTS)) {
        return -1;
    }
    S32 nBest = -1;
    for (S32 i = 0; i < s_nRoutes; i++) {
        const ROUTE &route = s_Route[i];
        if (route.bHide || route.anWaypoint[0] != nSlot) {
            continue;
        }
        // The strict comparison keeps the lower index when two dates are equal.
        if (nBest < 0 || route.u32DateTime > s_Route[nBest].u32DateTime) {
            nBest = i;
        }
    }
    return nBest;
}

BOOLEAN T_NAV_TWR_bGetNameOfLastRouteStartingAt(U32 u32Slot, char *pOut)
{
    // A slot number past the array becomes -1, which the search refuses, before it is cast to a
    // signed type. pOut must hold NAV_ROUTE_NAME_BYTES bytes.
    const S32 nRoute = T_NAV_TWR_s32GetIndexOfLastRouteStartingAt(u32Slot >= NAV_WAYPOINT_SLOTS ? -1 : static_cast<S32>(u32Slot));
    if (nRoute < 0 || pOut == nullptr) {
        return FALSE;
    }
    T_NAV_vNameInLanguageForm(s_Route[nRoute].sName, NAV_ROUTE_NAME_BYTES, pOut, NAV_ROUTE_NAME_BYTES);
    return TRUE;
}

ROUTE *T_NAV_pGetCurrentRoute(void)
{
    // Guarded by RES_NAV_DATA. Constant-initialised: the navigation task's
    // record refers to it from its own static initialisation.
    static ROUTE s_CurrentRoute;
    return &s_CurrentRoute;
}
