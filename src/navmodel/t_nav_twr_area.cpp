// Area statistics and compaction of the navigation store (see
// t_nav_twr_area.h): shared items grow upward from slot 0, locked items
// downward from slot 2999; when the two come too close, locked items move up
// (or, failing that, shared items down) and every reference to a moved slot
// follows it.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "h_database.h"
#include "item_priority.h"
#include "t_nav_group_data.h"
#include "t_nav_twr_area.h"
#include "t_nav_twr_store.h"

// Writes in this file whose result is cast away ((void)): records remapped in place are ones read from the
// store, written back with their valid index; the last-waypoint key is a display value a test-mode owner may
// hold.

using namespace nav_store;

namespace {

constexpr S32 SLOTS = static_cast<S32>(NAV_WAYPOINT_SLOTS);
constexpr S32 SHARED_RING = 100;
constexpr S32 ROUTE_RING = 12;
constexpr S32 WAYPOINT_GAP = 9; // compaction keeps this many slots between the areas
constexpr S32 ROUTE_GAP = 2;
constexpr U32 REPLACED_MAX = 500;
constexpr char THIS_FILE[] = "t_nav_twr_area.cpp";

struct Move {
    U16 u16Old; // slot before the move
    U16 u16New; // slot after it; 0xFFFF not moved
};

// Working tables of the waypoint compaction (RES_NAV_DATA), refilled with
// 0xFFFF by every compacting run.
Move nLockedCompTable[NAV_WAYPOINT_SLOTS];
Move nShareRingCompTable[SHARED_RING];
// Every move of the current run in the order made, so that references are
// rewritten as the items moved (a slot freed by one move may be the target
// of the next).
Move s_aMoves[NAV_WAYPOINT_SLOTS];
U32 s_nMoves = 0;
// Waypoints replaced by copies while routes were moved (candidates for
// deletion) and their number.
U16 s_nCheckWptDelete[REPLACED_MAX];
int s_nCheckWptDelCount = 0;

bool IsMovable(U8 status) {
    return status == NAV_SLOT_WAYPOINT || status == NAV_SLOT_TEMPORARY || status == NAV_SLOT_MOB ||
           status == NAV_SLOT_GROUP_RESERVED;
}

void Report(U32 line) { T_NAV_GROUP_DATA_vDisplayGroupNavDataError(THIS_FILE, line); }

U16 Remap(U16 value) {
    for (U32 i = 0; i < s_nMoves; ++i)
        if (value == s_aMoves[i].u16Old) value = s_aMoves[i].u16New;
    return value;
}

bool RemapList(U16 *pList, U32 n) {
    bool bChanged = false;
    for (U32 i = 0; i < n; ++i) {
        if (!NAV_bIsWaypointUid(pList[i])) continue;
        const U16 moved = Remap(pList[i]);
        bChanged = bChanged || moved != pList[i];
        pList[i] = moved;
    }
    return bChanged;
}

void RemapKey(FOURCHARID key) {
    U32 value = 0;
    if (!H_DATABASE_bFetchU32(key, &value, nullptr, nullptr) || value >= NAV_WAYPOINT_SLOTS) return;
    const U16 moved = Remap(static_cast<U16>(value));
    if (moved != value) (void)H_DATABASE_bUpdateValueU32(key, moved, P_NORMAL);
}

// Every reference to a moved slot follows it: saved routes, group bodies,
// the current route and the leg keys, so that no later collection sweeps a
// moved waypoint and navigation never points at a freed slot.
void ApplyMoves() {
    if (s_nMoves == 0) return;
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
        ROUTE route = s_Route[i];
        if (route.nCount == 0 || route.u32DateTime == 0) continue;
        if (RemapList(route.anWaypoint, std::min<U32>(route.nCount, NAV_ROUTE_WAYPOINTS)))
            (void)T_NAV_bSaveRoute(i, &route, FALSE);
    }
    for (S32 slot = 0; slot < SLOTS; ++slot) {
        if (s_Waypoint[slot].u8Status != NAV_SLOT_GROUP_BODY) continue;
        GROUP_SLOT body;
        std::memcpy(&body, &s_Waypoint[slot], sizeof body);
        if (RemapList(body.body.u16Item, NAV_GROUP_BODY_ITEMS))
            (void)T_NAV_bSetGroupSlot(static_cast<U16>(NAV_UID_GROUP | slot), &body);
    }
    if (ROUTE *pCurrent = T_NAV_pGetCurrentRoute(); pCurrent != nullptr)
        (void)RemapList(pCurrent->anWaypoint, std::min<U32>(pCurrent->nCount, NAV_ROUTE_WAYPOINTS));
    RemapKey(FCID("IOWP"));
    RemapKey(FCID("IDWP"));
}

void Record(U16 oldSlot, U16 newSlot) {
    if (s_nMoves < NAV_WAYPOINT_SLOTS) s_aMoves[s_nMoves++] = Move{oldSlot, newSlot};
}

S32 FindLockedTarget() {
    const S32 floor = s_nMaxShareWaypointIndex < 0 ? 0 : s_nMaxShareWaypointIndex + 1;
    for (S32 t = SLOTS - 2; t > floor; --t)
        if (s_Waypoint[t].u8Status == NAV_SLOT_FREE) return t;
    return -1;
}

S32 FindSharedTarget() {
    const S32 ceiling = std::min<S32>(s_nMinLockWaypointIndex - 1, SLOTS - 2);
    for (S32 t = 2; t < ceiling; ++t)
        if (s_Waypoint[t].u8Status == NAV_SLOT_FREE) return t;
    return -1;
}

// Scans the array for the boundaries; a compacting run also lists the items
// it may move. Returns the ring position where the scan stopped writing.
S32 ScanWaypoints(bool bCompact, S32 *pnLocked) {
    S32 ring = 0;
    S32 nLocked = 0;
    for (S32 slot = 0; slot < SLOTS; ++slot) {
        const WAYPOINT &w = s_Waypoint[slot];
        if (w.u8Status == NAV_SLOT_FREE) continue;
        const bool bLocked = w.bWpNotShared != 0;
        if (bLocked && s_nMinLockWaypointIndex < 0) s_nMinLockWaypointIndex = slot;
        if (!bLocked) s_nMaxShareWaypointIndex = slot;
        if (!bCompact || !IsMovable(w.u8Status)) continue;
        if (bLocked) {
            nLockedCompTable[nLocked++] = Move{static_cast<U16>(slot), NAV_UID_NONE};
        } else {
            nShareRingCompTable[ring] = Move{static_cast<U16>(slot), NAV_UID_NONE};
            ring = (ring + 1) % SHARED_RING;
        }
    }
    *pnLocked = nLocked;
    return ring;
}

// Opens a gap of WAYPOINT_GAP slots between the areas; false after an error
// (the separator then stays -1, so the next add refuses until statistics run
// again).
bool CompactWaypoints(S32 scanEnd, S32 nLocked) {
    S32 next = 0;
    S32 pos = scanEnd;
    while (s_nMinLockWaypointIndex <= s_nMaxShareWaypointIndex + WAYPOINT_GAP) {
        if (s_nMaxShareWaypointIndex == -1 || next >= nLocked) break;
        const U16 moved = T_NAV_u16MoveWaypoint(nLockedCompTable[next].u16Old);
        if (moved != NAV_UID_NONE) {
            nLockedCompTable[next].u16New = moved;
            ++next;
            s_nMinLockWaypointIndex = next < nLocked ? nLockedCompTable[next].u16Old : SLOTS - 1;
            if (next >= nLocked) break;
            continue;
        }
        pos = (pos + SHARED_RING - 1) % SHARED_RING;
        if (pos == scanEnd) {
            Report(__LINE__);
            return false;
        }
        Move &entry = nShareRingCompTable[pos];
        if (entry.u16Old == NAV_UID_NONE) {
            Report(__LINE__);
            break;
        }
        entry.u16New = T_NAV_u16MoveWaypoint(entry.u16Old);
        if (entry.u16New == NAV_UID_NONE) {
            Report(__LINE__);
            return false;
        }
        const U16 before = nShareRingCompTable[(pos + SHARED_RING - 1) % SHARED_RING].u16Old;
        s_nMaxShareWaypointIndex = before == NAV_UID_NONE ? -1 : before;
    }
    return true;
}

} // namespace

void T_NAV_TWR_vStatisticWaypointStore(BOOLEAN bOnlyStatistic) {
    NavDataLock lock;
    const bool bCompact = !bOnlyStatistic;
    s_nMaxShareWaypointIndex = -1;
    s_nMinLockWaypointIndex = -1;
    s_nSeperateWaypointIndex = -1;
    if (bCompact) {
        std::fill(std::begin(nLockedCompTable), std::end(nLockedCompTable), Move{NAV_UID_NONE, NAV_UID_NONE});
        std::fill(std::begin(nShareRingCompTable), std::end(nShareRingCompTable), Move{NAV_UID_NONE, NAV_UID_NONE});
        s_nMoves = 0;
    }
    S32 nLocked = 0;
    const S32 scanEnd = ScanWaypoints(bCompact, &nLocked);
    if (s_nMinLockWaypointIndex < 0) s_nMinLockWaypointIndex = SLOTS - 1;
    if (bCompact) {
        const bool bOk = CompactWaypoints(scanEnd, nLocked);
        ApplyMoves(); // what moved before an error has moved all the same
        s_nMoves = 0;
        if (!bOk) return;
        // The boundaries as the slots now lie (group slots, which never move,
        // included): the separator must not cut into either area.
        s_nMaxShareWaypointIndex = -1;
        s_nMinLockWaypointIndex = -1;
        (void)ScanWaypoints(false, &nLocked);
        if (s_nMinLockWaypointIndex < 0) s_nMinLockWaypointIndex = SLOTS - 1;
    }
    if (s_nMaxShareWaypointIndex <= s_nMinLockWaypointIndex)
        s_nSeperateWaypointIndex = (s_nMaxShareWaypointIndex + s_nMinLockWaypointIndex) / 2;
}

U16 T_NAV_u16MoveWaypoint(S32 slot) {
    if (slot < 0 || slot >= SLOTS) return NAV_UID_NONE;
    NavDataLock lock;
    const U8 status = s_Waypoint[slot].u8Status;
    if (status == NAV_SLOT_FREE) return NAV_UID_NONE;
    if (status != NAV_SLOT_GROUP_BODY) (void)T_NAV_pGetWaypoint(slot); // names to the language's text form
    const S32 target = s_Waypoint[slot].bWpNotShared ? FindLockedTarget() : FindSharedTarget();
    if (target < 0) return NAV_UID_NONE;
    s_Waypoint[target] = s_Waypoint[slot];
    WAYPOINT &w = s_Waypoint[target];
    if (w.u32DateTime == 0) w.u32DateTime = u32DateTimeNow();
    s_nMaxUsedWaypointIndex = std::max(s_nMaxUsedWaypointIndex, target + 1);
    const bool bPoint = status == NAV_SLOT_WAYPOINT || status == NAV_SLOT_MOB;
    if (bPoint) {
        T_NAV_NVRAM_vSaveWaypoint(&w, static_cast<U16>(target), FALSE);
        if (s_bTemporarilyEnableCLWCUpdateForAllModels != 0)
            (void)H_DATABASE_bUpdateValueU32(FCID("CLWC"), static_cast<U32>(target), P_NORMAL);
    }
    T_NAV_vUpdateWaypointHashTableItem(static_cast<U16>(target));
    if (!s_bMultiWaypointAddDelete) T_NAV_TWR_vDeclutterWaypointsAdd(static_cast<U32>(target));
    s_WaypointHashTable[slot] = 0;
    if (bPoint) T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(slot), FALSE);
    T_NAV_vProcessWaypointDeletion(static_cast<U32>(slot), FALSE);
    Record(static_cast<U16>(slot), static_cast<U16>(target));
    return static_cast<U16>(target);
}

// ---------------------------------------------------------------------- routes

namespace {

bool RouteCounts(const ROUTE &r) { return (r.nCount >= 1 && r.nCount <= 50) || (r.nCount == 0 && r.u32DateTime != 0); }

void RememberReplaced(U16 uid) {
    for (int i = 0; i < s_nCheckWptDelCount; ++i)
        if (s_nCheckWptDelete[i] == uid) return;
    // A full record keeps the waypoint: it is left for the collection rather
    // than written past the record.
    if (s_nCheckWptDelCount < static_cast<int>(REPLACED_MAX)) s_nCheckWptDelete[s_nCheckWptDelCount++] = uid;
}

void DeleteUnusedReplaced() {
    for (int i = 0; i < s_nCheckWptDelCount; ++i) {
        const U16 uid = s_nCheckWptDelete[i];
        bool bUsed = false;
        for (U32 r = 0; r < NAV_ROUTE_SLOTS && !bUsed; ++r)
            for (U32 k = 0; k < std::min<U32>(s_Route[r].nCount, NAV_ROUTE_WAYPOINTS) && !bUsed; ++k)
                bUsed = s_Route[r].anWaypoint[k] == uid;
        if (bUsed || uid >= NAV_WAYPOINT_SLOTS) continue;
        T_NAV_NVRAM_vDeleteWaypoint(uid, FALSE);
        std::memset(&s_Waypoint[uid], 0, sizeof s_Waypoint[uid]);
        s_WaypointHashTable[uid] = 0;
    }
    s_nCheckWptDelCount = 0;
}

void CompactRoutes(const S16 *pLocked, S32 nLocked, S16 *pRing, S32 ringPos) {
    S32 next = 0;
    S32 moved = 0;
    S16 lastLockedNew = -1;
    S32 pos = ringPos;
    while (s_nMinLockRouteIndex <= s_nMaxShareRouteIndex + ROUTE_GAP) {
        if (s_nMaxShareRouteIndex == -1 || next >= nLocked) break;
        if (s_nMinLockRouteIndex > 50 || s_nMaxShareRouteIndex > 50) {
            Report(__LINE__);
            break;
        }
        const U16 newIndex = T_NAV_u16MoveRoute(static_cast<U16>(pLocked[next]));
        if (newIndex != NAV_UID_NONE) {
            ++moved;
            lastLockedNew = static_cast<S16>(newIndex);
            ++next;
            s_nMinLockRouteIndex = next < nLocked ? pLocked[next] : static_cast<S16>(NAV_ROUTE_SLOTS - 1);
            if (next >= nLocked) break;
            continue;
        }
        if (pos == 1) {
            Report(__LINE__);
            return;
        }
        pos = (pos + ROUTE_RING - 1) % ROUTE_RING;
        if (pRing[pos] < 0) {
            Report(__LINE__);
            break;
        }
        if (T_NAV_u16MoveRoute(static_cast<U16>(pRing[pos])) == NAV_UID_NONE) {
            Report(__LINE__);
            return;
        }
        s_nMaxShareRouteIndex = pRing[(pos + ROUTE_RING - 1) % ROUTE_RING];
    }
    if (moved > 0 && lastLockedNew >= 0) s_nMinLockRouteIndex = std::min<S16>(s_nMinLockRouteIndex, lastLockedNew);
    for (S32 i = std::max<S32>(s_nMaxShareRouteIndex, 0); i < static_cast<S32>(NAV_ROUTE_SLOTS); ++i)
        (void)T_NAV_bProcessRouteWaypoints(static_cast<U16>(i), NAV_UID_NONE);
    DeleteUnusedReplaced();
}

} // namespace

void T_NAV_TWR_vStatisticRouteStore(BOOLEAN bOnlyStatistic) {
    NavDataLock lock;
    const bool bCompact = !bOnlyStatistic;
    s_nMaxShareRouteIndex = -1;
    s_nMinLockRouteIndex = -1;
    s_nSeperateRouteIndex = -1;
    S16 locked[NAV_ROUTE_SLOTS];
    S16 ring[ROUTE_RING];
    std::fill(std::begin(locked), std::end(locked), static_cast<S16>(-1));
    std::fill(std::begin(ring), std::end(ring), static_cast<S16>(-1));
    if (bCompact) s_nCheckWptDelCount = 0;
    S32 nLocked = 0;
    S32 ringPos = 0;
    for (S32 i = 0; i < static_cast<S32>(NAV_ROUTE_SLOTS); ++i) {
        if (!RouteCounts(s_Route[i])) continue;
        if (s_Route[i].bRtNotShared) {
            locked[nLocked++] = static_cast<S16>(i);
            if (s_nMinLockRouteIndex < 0) s_nMinLockRouteIndex = static_cast<S16>(i);
        } else {
            ring[ringPos] = static_cast<S16>(i);
            ringPos = (ringPos + 1) % ROUTE_RING;
            s_nMaxShareRouteIndex = static_cast<S16>(i);
        }
    }
    if (s_nMinLockRouteIndex < 0) s_nMinLockRouteIndex = static_cast<S16>(NAV_ROUTE_SLOTS - 1);
    if (bCompact) CompactRoutes(locked, nLocked, ring, ringPos);
    if (s_nMaxShareRouteIndex <= s_nMinLockRouteIndex)
        s_nSeperateRouteIndex = static_cast<S16>((s_nMaxShareRouteIndex + s_nMinLockRouteIndex) / 2);
}

U16 T_NAV_u16MoveRoute(U16 index) {
    if (index >= NAV_ROUTE_SLOTS) return NAV_UID_NONE;
    (void)T_NAV_pGetRoute(index); // name to the language's text form
    NavDataLock lock;
    S32 target = -1;
    if (s_Route[index].bRtNotShared) {
        for (S32 t = NAV_ROUTE_SLOTS - 1; t > s_nMaxShareRouteIndex && target < 0; --t)
            if (!bRouteUsed(s_Route[t])) target = t;
    } else {
        for (S32 t = 0; t < s_nMinLockRouteIndex && t < static_cast<S32>(NAV_ROUTE_SLOTS) && target < 0; ++t)
            if (!bRouteUsed(s_Route[t])) target = t;
    }
    if (target < 0) return NAV_UID_NONE;
    (void)T_NAV_bProcessRouteWaypoints(index, static_cast<U16>(target));
    T_NAV_NVRAM_vDeleteRoute(index, FALSE);
    std::memset(&s_Route[index], 0, sizeof s_Route[index]);
    std::memset(&s_RouteBackup[index], 0, sizeof s_RouteBackup[index]);
    return static_cast<U16>(target);
}

BOOLEAN T_NAV_bProcessRouteWaypoints(U16 oldIndex, U16 newIndex) {
    if (oldIndex >= NAV_ROUTE_SLOTS) return FALSE;
    (void)T_NAV_pGetRoute(oldIndex);
    NavDataLock lock;
    ROUTE route = s_Route[oldIndex];
    bool bChanged = false;
    const U32 n = route.nCount <= NAV_ROUTE_WAYPOINTS ? route.nCount : 0;
    for (U32 i = 0; i < n; ++i) {
        const U16 uid = route.anWaypoint[i];
        if (uid >= NAV_WAYPOINT_SLOTS || s_Waypoint[uid].bWpNotShared == route.bRtNotShared) continue;
        WAYPOINT copy = s_Waypoint[uid];
        copy.u8Status = NAV_SLOT_WAYPOINT;
        copy.bWpNotShared = route.bRtNotShared;
        route.anWaypoint[i] = T_NAV_u16WaypointAdd(&copy, FALSE, FALSE);
        RememberReplaced(uid);
        bChanged = true;
    }
    const U32 target = newIndex != NAV_UID_NONE ? newIndex : oldIndex;
    if ((newIndex == NAV_UID_NONE && !bChanged) || target >= NAV_ROUTE_SLOTS) return TRUE;
    s_Route[target] = route;
    if (route.nCount != 0 || route.u32DateTime != 0) {
        T_NAV_NVRAM_vSaveRoute(&route, static_cast<U16>(target), FALSE);
        s_RouteBackup[target] = route;
    }
    return TRUE;
}
