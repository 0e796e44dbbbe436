// Operations on the whole store: the start-up load, the hash rebuild,
// delete-all, storing a received record, and the whole-store backup,
// restore and rewrite.
#include <cstring>
#include <unistd.h>

#include "h_database.h"
#include "t_nav_window_hooks.h"
#include "h_memory.h"
#include "item_priority.h"
#include "log_me.h"
#include "t_nav_item_date.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_twr.h"
#include "t_nav_twr_peers.h"
#include "t_nav_twr_store.h"
#include "u_nav.h"

using namespace nav_store;

namespace {

// Ceiling for the waypoint counter stored under "SWID"; s_vReconcileCounter cuts a larger maximum
// down to it before comparing or writing.
constexpr S32 s_nMaxCounter = 99999;

// The whole-store backup (nothing in the unit takes one).
WAYPOINT *s_pBackupWaypoints = nullptr;
ROUTE *s_pBackupRoutes = nullptr;
S32 s_nBackupWaypoints = 0;
S32 s_nBackupRoutes = 0;

// A nonzero return from the database means the value was not taken. That is logged and not passed
// on, so the callers finish their own work even when the stored counter keeps its old value.
void s_vWriteSWID(S32 nValue)
{
    if (H_DATABASE_bUpdateEverythingS32(FCID("SWID"), nValue, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF)) {
        log_me("NAV: waypoint counter not stored (a stronger owner holds \"SWID\", or no memory)");
    }
}

// The fetch result counts as much as the value: u32Value starts at 0, so without that test a key
// that cannot be fetched would look like a match for slot 0.
bool s_bKeyIs(FOURCHARID fcid, U32 u32Slot)
{
    U32 u32Value = 0;
    return H_DATABASE_bFetchU32(fcid, &u32Value, nullptr, nullptr) && u32Value == u32Slot;
}

// The start-up code resets just the status byte of a slot and the count and date of a route, so an
// old name, position or waypoint list can survive in an entry the scan leaves free. Here such an
// entry becomes zero throughout, while used ones stay untouched.
void s_vZeroFreeSlots()
{
    for (WAYPOINT &slot : s_Waypoint) {
        if (slot.u8Status == NAV_SLOT_FREE) {
            slot = WAYPOINT{};
        }
    }
    for (ROUTE &route : s_Route) {
        if (!bRouteUsed(route)) {
            route = ROUTE{};
        }
    }
}

void s_vReconcileCounter()
{
    // Stays 0 when the key cannot be fetched, so a missing key together with a maximum of 0 causes
    // no write.
    S32 nStored = 0;
    (void)H_DATABASE_bFetchS32(FCID("SWID"), &nStored, nullptr, nullptr);
    S32 nMax = T_NAV_s32GetMaxWayPointCounter();
    nMax = nMax > s_nMaxCounter ? s_nMaxCounter : nMax;
    // Written on a difference in either direction. A maximum of 120000 is cut to 99999 and skipped
    // if 99999 is already stored; a maximum of 57 against a stored 60 lowers the counter to 57.
    if (nMax != nStored) {
        s_vWriteSWID(nMax);
    }
}

} // namespace

// The order matters: the tables are emptied, filled from the files, cleaned of leftovers, and only
// then copied, counted and hashed. The lock is held from the first reset to the end, so other
// holders of it do not meet a half-loaded store.
void T_NAV_vInitTracksWaypointsRoutes(void)
{
    NavDataLock lock;
    s_bTemporarilyDisableDeclutterScan = 1;
    for (TRACK_HEADER &header : s_TrackHeader) {
        U_NAV_vClearTrack(&header);
    }
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; i++) {
        reinterpret_cast<U8 *>(&s_Waypoint[i])[0] = 0; // the status byte, flag bits included
        s_WaypointHashTable[i] = 0;
    }
    s_nMaxUsedWaypointIndex = 0;
    for (ROUTE &route : s_Route) {
        route.nCount = 0;
        route.u32DateTime = 0;
    }
    T_NAV_NVRAM_vInit();
    T_NAV_NVRAM_vScan(s_TrackHeader, s_Waypoint, &s_nMaxUsedWaypointIndex, s_Route);
    T_NAV_DATA_vRewriteFlaggedWaypoints(s_Waypoint);
    s_vZeroFreeSlots();
    // Taken after the scan and after the free routes are zeroed, so the backup starts out equal to
    // the routes as loaded, with no stale bytes in its free entries.
    std::memcpy(s_RouteBackup, s_Route, sizeof s_Route);
    s_vReconcileCounter();
    // Needs the final slot contents. It also replaces the s_nMaxUsedWaypointIndex the scan
    // delivered with one counted from the slots themselves.
    T_NAV_TWR_vHashWaypoints();
    T_NAV_GROUP_DATA_vInitGroups();
    s_bTemporarilyDisableDeclutterScan = 0;
}

void T_NAV_TWR_vHashWaypoints(void)
{
    s_nMaxUsedWaypointIndex = 0;
    NavDataLock lock;
    // Starts at -1 so that "no waypoint found" differs from "slot 0 is the highest".
    S32 nHighest = -1;
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; i++) {
        const U32 u32Status = s_Waypoint[i].u8Status;
        // Group slots share the array with waypoints but get hash 0 like free ones, and they do
        // not raise the highest used index.
        if (u32Status == NAV_SLOT_FREE || u32Status == NAV_SLOT_GROUP_HEADER || u32Status == NAV_SLOT_GROUP_BODY) {
            s_WaypointHashTable[i] = 0;
            continue;
        }
        nHighest = static_cast<S32>(i);
        s_WaypointHashTable[i] = T_NAV_TWR_u16HashWaypoint(&s_Waypoint[i]);
    }
    // The mark is one past the highest hashed slot, and at least 1: a highest slot of 41 gives 42,
    // an empty store gives 1.
    s_nMaxUsedWaypointIndex = nHighest + 1 > 0 ? nHighest + 1 : 1;
}

// Works in two stages. Under the lock the files and tables are emptied, and the four flags note
// which menu or target entries pointed at a deleted slot; after the lock's block has ended, the
// navigation task is told to drop those entries.
void T_NAV_vDeleteAllTracksWaypointsRoutes(BOOLEAN bOverridePointOfSale)
{
    bool bCursor = false;
    bool bLast = false;
    bool bTarget = false;
    bool bGrid = false;
    {
        NavDataLock lock;
        s_bMultiWaypointAddDelete = TRUE;
        for (U32 i = 0; i < NAV_TRACK_SLOTS; i++) {
            if (s_TrackHeader[i].u16Count != 0) {
                T_NAV_NVRAM_vDeleteTrack(static_cast<U16>(i), bOverridePointOfSale);
            }
            s_TrackHeader[i] = TRACK_HEADER{};
            T_NAV_vSetTrackVisibility(i, TRUE);
        }
        // Every route file goes, a route with only a date included: one left
        // behind would come back at the next start.
        for (U32 i = 0; i < NAV_ROUTE_SLOTS; i++) {
            if (bRouteUsed(s_Route[i])) {
                T_NAV_NVRAM_vDeleteRoute(static_cast<U16>(i), bOverridePointOfSale);
                s_RouteBackup[i] = ROUTE{};
            }
            s_Route[i] = ROUTE{};
        }
        s_bTemporarilyDisableDeclutterScan = 1;
        for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; i++) {
            WAYPOINT &slot = s_Waypoint[i];
            if (slot.u8Status == NAV_SLOT_FREE) {
                continue;
            }
            // Each item file of a slot goes (group slots' too); the current
            // track's log is left alone, as the question promises.
            T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(i), bOverridePointOfSale);
            // Once a flag is set, the short circuit skips further database reads for that key. The
            // comparison needs the slot number, so it is made inside the loop, and the result is
            // kept for the calls after the lock.
            bCursor = bCursor || s_bKeyIs(FCID("ICWP"), i);
            bLast = bLast || s_bKeyIs(FCID("CLWC"), i);
            bTarget = bTarget || s_bKeyIs(FCID("ITWP"), i);
            bGrid = bGrid || s_bKeyIs(FCID("IGWP"), i);
            slot.u8Status = NAV_SLOT_FREE;
            if (s_nMaxUsedWaypointIndex == static_cast<S32>(i) + 1) {
                s_nMaxUsedWaypointIndex--;
            }
            s_WaypointHashTable[i] = 0;
        }
        s_nMaxUsedWaypointIndex = 0;
        s_vWriteSWID(0);
        // Has to follow the loop above, which frees group slots along with the waypoints; a root
        // group built earlier would be deleted again.
        T_NAV_GROUP_DATA_bBuildRootGroup();
        if (!T_NAV_TWR_bWindowKeepsInputState()) {
            T_NAV_TWR_vRefreshWindow();
        }
        T_NAV_TWR_vStatisticWaypointStore(TRUE);
        T_NAV_TWR_vStatisticRouteStore(TRUE);
        s_bMultiWaypointAddDelete = FALSE;
        // Cleared before the declutter scan is called, so that the scan does not start with its
        // own disable flag still set.
        s_bTemporarilyDisableDeclutterScan = 0;
        T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE_RIGHT);
    }
    // From here on this function no longer holds the data lock, so the menu, cursor and target
    // code is not entered with it held.
    if (bCursor) {
        T_NAV_vUpdateCursorWaypoint(NAV_UID_NONE);
    }
    if (bLast) {
        T_NAV_vUnregister_Last_Waypoint_Menu();
    }
    if (bTarget) {
        T_NAV_vRemoveTargetNow();
    }
    if (bGrid) {
        T_NAV_vRemoveGridNow();
    }
    T_NAV_vUpdateCursorToWaypointMenuRegistration();
    T_NAV_vUnregister_Last_Saved_Route_Menu();
}

namespace {

// The date a received item without one is stored with: the start-up
// collection takes an undated item for a half-written one and sweeps it, and
// the PC was told it was stored. The unit's time, or the clock's before the
// unit has one.
U32 s_u32ReceivedDate(U32 u32Sent)
{
    return u32Sent != 0 ? u32Sent : T_NAV_u32NewItemDate();
}

} // namespace

// Takes one record as sent, header followed directly by payload, and converts it in place, so the
// caller's buffer no longer holds the sent byte order afterwards. Type and index are read after
// that conversion. An index outside the array for its type matches no branch, and the record is
// dropped without any result to the caller.
void T_NAV_vConvertAndSaveItem(U8 *pu8Record)
{
    if (pu8Record == nullptr) {
        return;
    }
    NAV_DATA_STRUCTURE_HEADER *pHeader = reinterpret_cast<NAV_DATA_STRUCTURE_HEADER *>(pu8Record);
    U8 *pu8Payload = pu8Record + sizeof(NAV_DATA_STRUCTURE_HEADER);
    T_NAV_DATA_vBigEndianToHost(pHeader, pu8Payload);
    NavDataLock lock;
    const U16 u16Index = pHeader->u16Index;
    if (pHeader->u8Type == NAV_ITEM_SLOT && u16Index < NAV_WAYPOINT_SLOTS) {
        // Converted into a zeroed local first, so the stored slot changes in one assignment and
        // fields the conversion does not fill are 0.
        WAYPOINT slot{};
        T_NAV_DATA_nConvertRecord(nullptr, &slot, pu8Record);
        // The record's conversion ended its name inside the field (a
        // group body has links there); nothing more is cut from it.
        if (slot.u8Status == NAV_SLOT_WAYPOINT || slot.u8Status == NAV_SLOT_MOB) {
            slot.u32DateTime = s_u32ReceivedDate(slot.u32DateTime);
        }
        s_Waypoint[u16Index] = slot;
        // Keeps the mark one past the highest slot: index 41 with a mark of 30 raises it to 42,
        // while index 5 leaves it alone.
        if (s_nMaxUsedWaypointIndex < u16Index + 1) {
            s_nMaxUsedWaypointIndex = u16Index + 1;
        }
        T_NAV_NVRAM_vSaveWaypoint(&slot, u16Index, TRUE);
        s_WaypointHashTable[u16Index] = T_NAV_TWR_u16HashWaypoint(&slot);
    } else if (pHeader->u8Type == NAV_ITEM_ROUTE && u16Index < NAV_ROUTE_SLOTS) {
        ROUTE route{};
        T_NAV_DATA_nConvertRecord(nullptr, &route, pu8Record);
        // Checked before anything is stored, so a refused route leaves the old one in memory, file
        // and backup.
        if (route.nCount > NAV_ROUTE_WAYPOINTS) {
            return; // a count past the array is refused, not trusted
        }
        route.u32DateTime = s_u32ReceivedDate(route.u32DateTime);
        s_Route[u16Index] = route;
        T_NAV_NVRAM_vSaveRoute(&route, u16Index, TRUE);
        s_RouteBackup[u16Index] = route;
    } else if (pHeader->u8Type == NAV_ITEM_TRACK && u16Index < NAV_TRACK_SLOTS) {
        TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(u16Index);
        T_NAV_DATA_nConvertRecord(nullptr, pTrack, pu8Record);
        // Both header values must lie within their limits before the track is saved. Otherwise the
        // file and the header table stay as they were.
        if (pTrack->sHeader.u16Count <= TRACK_MAX_POINTS && pTrack->sHeader.u16FirstDelta < TRACK_DELTA_COUNT) {
            pTrack->sHeader.u32DateTime = s_u32ReceivedDate(pTrack->sHeader.u32DateTime);
            T_NAV_NVRAM_vSaveTrack(pTrack, u16Index, TRUE);
            // Only the header goes into the table in memory; the track as a whole is handed to the
            // file layer.
            s_TrackHeader[u16Index] = pTrack->sHeader;
            T_NAV_vSetTrackVisibility(u16Index, TRUE);
        }
        // Stands outside the check so that a refused track is released as well.
        T_NAV_NVRAM_vReleaseTrack();
    }
}

void T_NAV_vDeleteAllTracksWaypointsRoutesForKeepDataOnNetwork(BOOLEAN bOverridePointOfSale)
{
    {
        NavDataLock lock;
        for (U32 i = 0; i < NAV_TRACK_SLOTS; i++) {
            if (s_TrackHeader[i].u16Count != 0) {
                T_NAV_NVRAM_vDeleteTrack(static_cast<U16>(i), bOverridePointOfSale);
            }
            s_TrackHeader[i] = TRACK_HEADER{};
            T_NAV_vSetTrackVisibility(i, TRUE);
        }
    }
    // The lock is taken anew for each route, and an unused one is skipped by a continue that also
    // releases it. The "CLRT" match is read under the lock but acted on after it, so the menu call
    // runs without this function's lock.
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; i++) {
        bool bWithdraw = false;
        {
            NavDataLock lock;
            if (!bRouteUsed(s_Route[i])) {
                continue;
            }
            T_NAV_NVRAM_vDeleteRoute(static_cast<U16>(i), bOverridePointOfSale);
            s_Route[i] = ROUTE{};
            s_RouteBackup[i] = ROUTE{};
            T_NAV_TWR_vStatisticRouteStore(TRUE);
            bWithdraw = s_bKeyIs(FCID("CLRT"), i);
        }
        if (bWithdraw) {
            T_NAV_vUnregister_Last_Saved_Route_Menu();
        }
    }
    {
        NavDataLock lock;
        for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; i++) {
            T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(i), bOverridePointOfSale);
        }
    }
    s_vWriteSWID(0);
}

BOOLEAN T_NAV_bBackupAllWaypointsRoutes(void)
{
    NavDataLock lock;
    // One backup at a time: a second request fails until a restore has released the first, and so
    // cannot leak or overwrite it.
    if (s_pBackupWaypoints != nullptr || s_pBackupRoutes != nullptr) {
        return FALSE;
    }
    // The marks are highest indexes, so the count is one more: a highest shared index of 9 copies
    // slots 0 to 9, ten in all. Slots above the mark are not part of the backup.
    s_nBackupWaypoints = s_nMaxShareWaypointIndex + 1;
    s_nBackupRoutes = s_nMaxShareRouteIndex + 1;
    if (s_nBackupWaypoints > 0) {
        s_pBackupWaypoints = static_cast<WAYPOINT *>(H_MEMORY_pvMalloc(sizeof(WAYPOINT) * s_nBackupWaypoints));
    }
    if (s_nBackupRoutes > 0) {
        s_pBackupRoutes = static_cast<ROUTE *>(H_MEMORY_pvMalloc(sizeof(ROUTE) * s_nBackupRoutes));
    }
    // All or nothing: if either needed block is missing, both pointers return to null, so a later
    // call can try again.
    if ((s_nBackupWaypoints > 0 && s_pBackupWaypoints == nullptr) || (s_nBackupRoutes > 0 && s_pBackupRoutes == nullptr)) {
        H_MEMORY_vFree(s_pBackupWaypoints);
        H_MEMORY_vFree(s_pBackupRoutes);
        s_pBackupWaypoints = nullptr;
        s_pBackupRoutes = nullptr;
        return FALSE;
    }
    if (s_nBackupWaypoints > 0) {
        std::memcpy(s_pBackupWaypoints, s_Waypoint, sizeof(WAYPOINT) * s_nBackupWaypoints);
    }
    if (s_nBackupRoutes > 0) {
        std::memcpy(s_pBackupRoutes, s_Route, sizeof(ROUTE) * s_nBackupRoutes);
    }
    return TRUE;
}

BOOLEAN T_NAV_bRestoreAllWaypointsRoutes(void)
{
    NavDataLock lock;
    if (s_pBackupWaypoints == nullptr && s_pBackupRoutes == nullptr) {
        return FALSE;
    }
    // Each slot is written back to its file along with the memory copy, so the restored state is
    // also the one loaded at the next start.
    for (S32 i = 0; i < s_nBackupWaypoints; i++) {
        s_Waypoint[i] = s_pBackupWaypoints[i];
        T_NAV_NVRAM_vSaveWaypoint(&s_Waypoint[i], static_cast<U16>(i), FALSE);
    }
    // Removes what was added to the shared range since the backup. With 10 slots backed up and a
    // highest shared index of 12 now, slots 10, 11 and 12 are cleared and their files deleted.
    for (S32 i = s_nBackupWaypoints; i <= s_nMaxShareWaypointIndex; i++) {
        s_Waypoint[i] = WAYPOINT{};
        T_NAV_NVRAM_vDeleteWaypoint(static_cast<U16>(i), FALSE);
    }
    for (S32 i = 0; i < s_nBackupRoutes; i++) {
        s_Route[i] = s_pBackupRoutes[i];
        s_RouteBackup[i] = s_Route[i];
        T_NAV_NVRAM_vSaveRoute(&s_Route[i], static_cast<U16>(i), FALSE);
    }
    for (S32 i = s_nBackupRoutes; i <= s_nMaxShareRouteIndex; i++) {
        s_Route[i] = ROUTE{};
        s_RouteBackup[i] = ROUTE{};
        T_NAV_NVRAM_vDeleteRoute(static_cast<U16>(i), FALSE);
    }
    T_NAV_TWR_vStatisticWaypointStore(TRUE);
    T_NAV_TWR_vStatisticRouteStore(TRUE);
    // A backup serves one restore. With both pointers null again, a second restore returns FALSE
    // and a new backup can be taken.
    H_MEMORY_vFree(s_pBackupWaypoints);
    H_MEMORY_vFree(s_pBackupRoutes);
    s_pBackupWaypoints = nullptr;
    s_pBackupRoutes = nullptr;
    return TRUE;
}

void T_NAV_vSolidStoreAllWaypointsRoutes(void)
{
    NavDataLock lock;
    for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; i++) {
        T_NAV_NVRAM_vSaveWaypoint(&s_Waypoint[i], static_cast<U16>(i), FALSE);
    }
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; i++) {
        T_NAV_NVRAM_vSaveRoute(&s_Route[i], static_cast<U16>(i), FALSE);
        // The backup stands for the route as last written, so it follows the save.
        s_RouteBackup[i] = s_Route[i];
    }
}
