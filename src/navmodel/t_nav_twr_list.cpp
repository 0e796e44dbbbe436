// Sorted lists of the pickers: waypoint slots, saved routes, and the mixed
// point list of waypoints and route ends, with their comparators and the
// distance cache they share.
//
// Every comparator is a consistent order (0 for equal keys, never a sign
// that depends on the argument order), so that qsort's result is defined.
#include <cstdlib>
#include <cstring>

#include "h_database.h"
#include "lang_text.h"
#include "log_me.h"
#include "nv.h"
#include "t_nav_twr.h"
#include "t_nav_twr_store.h"
#include "u_lang.h"
#include "u_wstring.h"
#include "u_nav_fix.h"

using namespace nav_store;

namespace {

// The distance cache: RES_NAV_DATA (the list builders hold it throughout).
double s_adDistance[NAV_WAYPOINT_SLOTS];
// Boat position for the current distance sort, with longitude first and latitude second.
// s_vResetDistances is the one place that sets it.
POINT s_ptBoatMM;
POSITION s_posBoat;

// Bytes of a point-list name as the name comparator builds it.
constexpr S32 s_nPointNameBytes = 24;

// Reduces a difference to -1, 0 or 1. The 64-bit argument lets callers subtract two unsigned
// 32-bit values without wrapping: 5 - 10 arrives as -5 and gives -1, and no large difference is
// cut when it is returned as int.
int s_nSign(S64 n)
{
    return (n > 0) - (n < 0);
}

// Must run before each distance sort: it marks every cached distance as unknown with -1 and
// fetches the boat position anew. Without it the sort would use distances from an earlier boat
// position or from waypoints changed since.
void s_vResetDistances()
{
    for (double &d : s_adDistance) {
        d = -1.0;
    }
    S32 nLat = 0;
    S32 nLon = 0;
    // With no fix the point 0, 0 is used, whatever the call left in the variables, so the entries
    // of one sort are still measured from one common point.
    if (!U_NAV_bFetchBoatFix(&nLat, &nLon, nullptr)) {
        nLat = 0;
        nLon = 0;
    }
    s_ptBoatMM = POINT{nLon, nLat};
    s_posBoat = POSITION{};
}

// Computed at the first request and then read from the cache. A sort asks for the same slot many
// times, and the cache both saves the work and gives the same answer each time. A slot number
// outside the array yields -1, which sorts before real distances.
double s_dWaypointDistance(U32 u32Slot)
{
    if (u32Slot >= NAV_WAYPOINT_SLOTS) {
        return -1.0;
    }
    if (s_adDistance[u32Slot] < 0.0) {
        s_adDistance[u32Slot] = dRhumbDistanceNM(s_ptBoatMM, s_Waypoint[u32Slot].pt);
    }
    return s_adDistance[u32Slot];
}

int s_nCompareDistances(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool s_bListedAsMob(const WAYPOINT &slot)
{
    return slot.u8Status == NAV_SLOT_MOB;
}

// Leaves out MOB slots, which s_bListedAsMob covers, so no slot can appear in both parts of a
// list.
bool s_bListedAsOther(const WAYPOINT &slot, BOOLEAN bIncludeTemporary)
{
    return slot.u8Status == NAV_SLOT_WAYPOINT || (bIncludeTemporary && slot.u8Status == NAV_SLOT_TEMPORARY);
}

typedef int (*COMPARATOR)(const void *, const void *);

// Sorts the MOB part and the rest of a list separately.
void s_vSortParts(void *pList, U32 u32Mobs, U32 u32Others, size_t uSize, COMPARATOR pfnCompare)
{
    // The list must already have its MOB entries in front. Two separate sorts keep them there
    // whatever the order asked for. With 2 MOBs and entries of 2 bytes, the second sort starts at
    // byte 4; a part with no entries is left as it is.
    std::qsort(pList, u32Mobs, uSize, pfnCompare);
    std::qsort(static_cast<U8 *>(pList) + u32Mobs * uSize, u32Others, uSize, pfnCompare);
}

// Sets index and type only. nRouteStartEnd of a waypoint entry keeps whatever the caller's array
// held; the code here reads that field just for route entries, and the list builder sets it for
// them.
void s_vSetEntry(ST_POINT_TYPE_INDEX *pEntry, U32 u32Index, TWR_POINT_TYPE eType)
{
    pEntry->nIndex = u32Index;
    pEntry->nType = eType;
}

// The shared rule of the point comparators: the two ends of one route,
// start first. *pnResult is set when the rule decides.
bool s_bStartEndRule(const ST_POINT_TYPE_INDEX *pA, const ST_POINT_TYPE_INDEX *pB, int *pnResult)
{
    // Any other pair is left to the comparator's own key and *pnResult stays unset. For the ends
    // of one route, a start (1) against an end (2) gives 1 - 2, so -1 and the start first.
    if (pA->nType != TWR_POINT_TYPE_ROUTE || pB->nType != TWR_POINT_TYPE_ROUTE || pA->nIndex != pB->nIndex) {
        return false;
    }
    *pnResult = s_nSign(static_cast<S64>(pA->nRouteStartEnd) - static_cast<S64>(pB->nRouteStartEnd));
    return true;
}

U32 s_u32PointDate(const ST_POINT_TYPE_INDEX *pPoint)
{
    if (pPoint->nType == TWR_POINT_TYPE_WPT && pPoint->nIndex < NAV_WAYPOINT_SLOTS) {
        return s_Waypoint[pPoint->nIndex].u32DateTime;
    }
    if (pPoint->nType == TWR_POINT_TYPE_ROUTE && pPoint->nIndex < NAV_ROUTE_SLOTS) {
        return s_Route[pPoint->nIndex].u32DateTime;
    }
    // An entry that names nothing valid counts as date 0, which the newest-first order puts behind
    // all dated entries.
    return 0;
}

// The waypoint a route entry stands at: its first, or for an end entry its
// last; NAV_UID_NONE when the route has none or names no slot.
U16 s_u16RouteEndSlot(const ST_POINT_TYPE_INDEX *pPoint)
{
    // The route index is not checked here; both callers test it against NAV_ROUTE_SLOTS first.
    const ROUTE &route = s_Route[pPoint->nIndex];
    if (route.nCount == 0 || route.nCount > NAV_ROUTE_WAYPOINTS) {
        return NAV_UID_NONE;
    }
    // For a count of 5, an end entry (2) reads element 4, while 0 and 1 both read element 0. The
    // count test above keeps this index inside the array.
    const U16 u16Slot = route.anWaypoint[pPoint->nRouteStartEnd == 2 ? route.nCount - 1 : 0];
    return u16Slot < NAV_WAYPOINT_SLOTS ? u16Slot : NAV_UID_NONE;
}

} // namespace

// The elements are slot numbers used directly as array indexes, so they must be in range; the list
// builders only enter numbers taken from their loops over the array. The same holds for the other
// comparators on U16 elements.
int T_NAV_nCompareWaypointsByName(const void *pA, const void *pB)
{
    const U16 a = *static_cast<const U16 *>(pA);
    const U16 b = *static_cast<const U16 *>(pB);
    return s_nSign(T_NAV_s32CompareNames(s_Waypoint[a].sName, s_Waypoint[b].sName, NAV_WAYPOINT_NAME_BYTES));
}

int T_NAV_nCompareWaypointsByTime(const void *pA, const void *pB)
{
    const U16 a = *static_cast<const U16 *>(pA);
    const U16 b = *static_cast<const U16 *>(pB);
    // Newest first, compared as unsigned dates (a difference could wrap).
    return s_nSign(static_cast<S64>(s_Waypoint[b].u32DateTime) - s_Waypoint[a].u32DateTime);
}

// Relies on s_vResetDistances having been called for this sort.
int T_NAV_nCompareWaypointsByDistance(const void *pA, const void *pB)
{
    const U16 a = *static_cast<const U16 *>(pA);
    const U16 b = *static_cast<const U16 *>(pB);
    return s_nCompareDistances(s_dWaypointDistance(a), s_dWaypointDistance(b));
}

int T_NAV_nCompareRouteNames(const void *pA, const void *pB)
{
    const U16 a = *static_cast<const U16 *>(pA);
    const U16 b = *static_cast<const U16 *>(pB);
    return s_nSign(T_NAV_s32CompareNames(s_Route[a].sName, s_Route[b].sName, NAV_ROUTE_NAME_BYTES));
}

// Waypoints and routes keep their names in different structures, so both are first brought into
// the same kind of buffer by T_NAV_vGetTwrPointName. The start or end suffix is left off, because
// the rule above has already ordered the two ends of a route.
int T_NAV_nCompareTwrPointsByName(const void *pA, const void *pB)
{
    const ST_POINT_TYPE_INDEX *a = static_cast<const ST_POINT_TYPE_INDEX *>(pA);
    const ST_POINT_TYPE_INDEX *b = static_cast<const ST_POINT_TYPE_INDEX *>(pB);
    int nResult = 0;
    if (s_bStartEndRule(a, b, &nResult)) {
        return nResult;
    }
    char acA[s_nPointNameBytes] = {};
    char acB[s_nPointNameBytes] = {};
    T_NAV_vGetTwrPointName(a, acA, s_nPointNameBytes, FALSE);
    T_NAV_vGetTwrPointName(b, acB, s_nPointNameBytes, FALSE);
    return s_nSign(U_WSTRING_s32w_strncmp(acA, acB, s_nPointNameBytes));
}

int T_NAV_nCompareTwrPointsByTime(const void *pA, const void *pB)
{
    const ST_POINT_TYPE_INDEX *a = static_cast<const ST_POINT_TYPE_INDEX *>(pA);
    const ST_POINT_TYPE_INDEX *b = static_cast<const ST_POINT_TYPE_INDEX *>(pB);
    int nResult = 0;
    if (s_bStartEndRule(a, b, &nResult)) {
        return nResult;
    }
    // b minus a puts the later date first.
    return s_nSign(static_cast<S64>(s_u32PointDate(b)) - s_u32PointDate(a));
}

int T_NAV_nCompareTwrPointsByDistance(const void *pA, const void *pB)
{
    const ST_POINT_TYPE_INDEX *a = static_cast<const ST_POINT_TYPE_INDEX *>(pA);
    const ST_POINT_TYPE_INDEX *b = static_cast<const ST_POINT_TYPE_INDEX *>(pB);
    int nResult = 0;
    if (s_bStartEndRule(a, b, &nResult)) {
        return nResult;
    }
    return s_nCompareDistances(T_NAV_dGetTwrPointDistance(a), T_NAV_dGetTwrPointDistance(b));
}

// Counts first, then places: MOBs fill the array from 0 and the others from u32Mobs on, so both
// parts are contiguous without moving anything. With 2 MOBs and 5 others they take positions 0-1
// and 2-6, and the count is 7. The array size is not passed in; room for NAV_WAYPOINT_SLOTS
// entries is enough in every case. A null argument leaves the count untouched.
void T_NAV_vGetSortedWaypoints(NAV_WPT_SORT_ORDER eOrder, U32 *pu32Count, U16 *pu16Slots, BOOLEAN bIncludeTemporary,
                               BOOLEAN)
{
    if (pu32Count == nullptr || pu16Slots == nullptr) {
        return;
    }
    NavDataLock lock;
    U32 u32Mobs = 0;
    U32 u32Others = 0;
    for (const WAYPOINT &slot : s_Waypoint) {
        u32Mobs += s_bListedAsMob(slot) ? 1 : 0;
        u32Others += s_bListedAsOther(slot, bIncludeTemporary) ? 1 : 0;
    }
    *pu32Count = 0;
    if (u32Mobs + u32Others == 0) {
        return;
    }
    U32 u32Mob = 0;
    U32 u32Other = u32Mobs;
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; i++) {
        if (s_bListedAsMob(s_Waypoint[i])) {
            pu16Slots[u32Mob++] = static_cast<U16>(i);
        } else if (s_bListedAsOther(s_Waypoint[i], bIncludeTemporary)) {
            pu16Slots[u32Other++] = static_cast<U16>(i);
        }
    }
    // Name order is also the fallback for any order value not handled below.
    COMPARATOR pfnCompare = T_NAV_nCompareWaypointsByName;
    if (eOrder == NAV_WPT_SORT_BY_DISTANCE) {
        s_vResetDistances();
        pfnCompare = T_NAV_nCompareWaypointsByDistance;
    } else if (eOrder == NAV_WPT_SORT_BY_TIME) {
        pfnCompare = T_NAV_nCompareWaypointsByTime;
    }
    s_vSortParts(pu16Slots, u32Mobs, u32Others, sizeof(U16), pfnCompare);
    *pu32Count = u32Mobs + u32Others;
}

// Lists the used routes by name, a route with only a date included. The caller's array needs room
// for up to NAV_ROUTE_SLOTS numbers.
void T_NAV_vGetRoutes(U32 *pu32Count, U16 *pu16Indexes)
{
    if (pu32Count == nullptr || pu16Indexes == nullptr) {
        return;
    }
    NavDataLock lock;
    U32 u32Count = 0;
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; i++) {
        if (bRouteUsed(s_Route[i])) {
            pu16Indexes[u32Count++] = static_cast<U16>(i);
        }
    }
    std::qsort(pu16Indexes, u32Count, sizeof(U16), T_NAV_nCompareRouteNames);
    *pu32Count = u32Count;
}

// Builds the list in up to three stretches: MOBs, other waypoints, then routes. The order value
// decides not just the sorting but also which of them appear. The size of pList is not passed in;
// NAV_WAYPOINT_SLOTS + 2 * NAV_ROUTE_SLOTS entries cover the largest list.
void T_NAV_vGetSortedPointsList(NAV_WPT_SORT_ORDER eOrder, U32 *pu32Count, ST_POINT_TYPE_INDEX *pList,
                                BOOLEAN bIncludeTemporary, BOOLEAN, BOOLEAN, BOOLEAN bInclWakelineStartEnd)
{
    if (pu32Count == nullptr || pList == nullptr) {
        return;
    }
    NavDataLock lock;
    U32 u32Mobs = 0;
    U32 u32Count = 0;
    const S32 nOrder = eOrder;
    // A range test on the enumerators, so it depends on their numeric order: a new value placed
    // between these two would list waypoints as well.
    if (nOrder >= NAV_WPT_SORT_BY_NAME && nOrder <= NAV_WPT_SORT_BY_WAYPOINTS) {
        const bool bNoHoldfasts = nOrder == NAV_WPT_SORT_BY_WAYPOINTS;
        for (U32 pass = 0; pass < 2; pass++) {
            for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; i++) {
                const WAYPOINT &slot = s_Waypoint[i];
                const bool bListed = pass == 0 ? s_bListedAsMob(slot) : s_bListedAsOther(slot, bIncludeTemporary);
                if (bListed && !(bNoHoldfasts && slot.u8Icon == WENDRIX_HOLDFAST_ICON)) {
                    s_vSetEntry(&pList[u32Count++], i, TWR_POINT_TYPE_WPT);
                }
            }
            // Fixed at the end of the first pass, when the list holds nothing but MOBs. In the
            // branches that skip this loop it stays 0 and the list is sorted as one part.
            u32Mobs = pass == 0 ? u32Count : u32Mobs;
        }
    } else if (nOrder == NAV_WPT_SORT_BY_HOLDFASTS) {
        for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; i++) {
            const WAYPOINT &slot = s_Waypoint[i];
            if (s_bListedAsOther(slot, bIncludeTemporary) && slot.u8Icon == WENDRIX_HOLDFAST_ICON) {
                s_vSetEntry(&pList[u32Count++], i, TWR_POINT_TYPE_WPT);
            }
        }
    }
    if (nOrder == NAV_WPT_SORT_BY_NAME || nOrder == NAV_WPT_SORT_BY_TIME || nOrder == NAV_WPT_SORT_BY_DISTANCE ||
        nOrder == NAV_WPT_SORT_BY_ROUTES) {
        for (U32 i = 0; i < NAV_ROUTE_SLOTS; i++) {
            if (!bRouteUsed(s_Route[i])) {
                continue;
            }
            // With start and end wanted the loop runs for 1 and 2 and adds two entries; otherwise
            // it runs once with 0, which stands for the route as a whole.
            for (U32 u32End = bInclWakelineStartEnd ? 1 : 0; u32End <= (bInclWakelineStartEnd ? 2u : 0u); u32End++) {
                ST_POINT_TYPE_INDEX &entry = pList[u32Count++];
                s_vSetEntry(&entry, i, TWR_POINT_TYPE_ROUTE);
                entry.nRouteStartEnd = u32End;
            }
        }
    }
    if (u32Count != 0) {
        // Lists of only waypoints, holdfasts or routes have no order of their own and are sorted
        // by name.
        COMPARATOR pfnCompare = T_NAV_nCompareTwrPointsByName;
        if (eOrder == NAV_WPT_SORT_BY_DISTANCE) {
            s_vResetDistances();
            pfnCompare = T_NAV_nCompareTwrPointsByDistance;
        } else if (eOrder == NAV_WPT_SORT_BY_TIME) {
            pfnCompare = T_NAV_nCompareTwrPointsByTime;
        }
        // Routes fall into the second part, so they are mixed with the ordinary waypoints by the
        // chosen key, behind the MOBs.
        s_vSortParts(pList, u32Mobs, u32Count - u32Mobs, sizeof(ST_POINT_TYPE_INDEX), pfnCompare);
    }
    *pu32Count = u32Count;
}

// The output is cleared first, so an entry of unknown type or with a bad route index leaves an
// empty name rather than the buffer's old content.
void T_NAV_vGetTwrPointName(const ST_POINT_TYPE_INDEX *pPoint, char *pOut, S32 nLength, BOOLEAN bWithStartEnd)
{
    if (pPoint == nullptr || pOut == nullptr || nLength <= 0) {
        return;
    }
    std::memset(pOut, 0, static_cast<size_t>(nLength));
    const U32 u32Limit = static_cast<U32>(nLength);
    if (pPoint->nType == TWR_POINT_TYPE_WPT) {
        T_NAV_vCopyWaypointName(pPoint->nIndex, pOut, u32Limit);
        return;
    }
    if (pPoint->nType != TWR_POINT_TYPE_ROUTE || pPoint->nIndex >= NAV_ROUTE_SLOTS) {
        log_me("WRONG TWR nType: %d", static_cast<int>(pPoint->nType));
        return;
    }
    const bool bWide = U_WSTRING_bIsUnicodeLanguage();
    T_NAV_vNameInLanguageForm(s_Route[pPoint->nIndex].sName, NAV_ROUTE_NAME_BYTES, pOut, u32Limit);
    // The suffix is a blank plus the translated text, both appended in the form the name already
    // has. An entry with 0 stands for the whole route and gets none.
    if (bWithStartEnd && pPoint->nRouteStartEnd != 0) {
        char acSuffix[64] = {};
        U_WSTRING_vAscii2Unicode(acSuffix, " ", sizeof acSuffix, bWide ? TRUE : FALSE);
        U_WSTRING_vw_strncat(pOut, acSuffix, u32Limit, bWide ? TRUE : FALSE);
        const char *pcText = U_LANG_pcText(pPoint->nRouteStartEnd == 1 ? to_start : to_end);
        U_WSTRING_vw_strncat(pOut, pcText, u32Limit, bWide ? TRUE : FALSE);
    }
    pOut[u32Limit - 1] = 0;
    // A wide character takes two bytes, so its terminator does too: with a length of 24, bytes 22
    // and 23 are both set to 0.
    if (bWide && u32Limit >= 2) {
        pOut[u32Limit - 2] = 0;
    }
}

// Writes nothing for an entry whose type or index is not valid, so the caller should preset both
// outputs.
void T_NAV_vGetTwrPointDateTime(const ST_POINT_TYPE_INDEX *pPoint, U32 *pu32DateTime, POINT *pOut)
{
    if (pPoint == nullptr || pu32DateTime == nullptr || pOut == nullptr) {
        return;
    }
    if (pPoint->nType == TWR_POINT_TYPE_WPT && pPoint->nIndex < NAV_WAYPOINT_SLOTS) {
        *pu32DateTime = s_Waypoint[pPoint->nIndex].u32DateTime;
        *pOut = s_Waypoint[pPoint->nIndex].pt;
    } else if (pPoint->nType == TWR_POINT_TYPE_ROUTE && pPoint->nIndex < NAV_ROUTE_SLOTS) {
        *pu32DateTime = s_Route[pPoint->nIndex].u32DateTime;
        const U16 u16Slot = s_u16RouteEndSlot(pPoint);
        if (u16Slot != NAV_UID_NONE) {
            *pOut = s_Waypoint[u16Slot].pt; // a route with no waypoint leaves the position as it was
        }
    }
}

// Measures from the boat position of the last s_vResetDistances, not from a fresh fix. Waypoint
// distances come from the cache; route distances are worked out on each call.
double T_NAV_dGetTwrPointDistance(const ST_POINT_TYPE_INDEX *pPoint)
{
    if (pPoint == nullptr) {
        return -1.0;
    }
    if (pPoint->nType == TWR_POINT_TYPE_WPT) {
        return s_dWaypointDistance(pPoint->nIndex);
    }
    if (pPoint->nType == TWR_POINT_TYPE_ROUTE && pPoint->nIndex < NAV_ROUTE_SLOTS) {
        const U16 u16Slot = s_u16RouteEndSlot(pPoint);
        // A route with no waypoint to stand at sorts after every other entry.
        return u16Slot == NAV_UID_NONE ? 1e300 : dRhumbDistanceNM(s_ptBoatMM, s_Waypoint[u16Slot].pt);
    }
    return -1.0;
}
