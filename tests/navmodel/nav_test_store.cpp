/*
 * Puts the store's global tables and item folders back to empty and reads group chains back
 * through the store's own accessors. ResetStore is ClearStore plus the building of the group tree.
 * ChainItems takes its bodies from ChainBodies, so both stop at the same place.
 */
#include "nav_test_store.h"

#include <filesystem>
#include <set>
#include <vector>

#include "t_nav_twr_store.h"
#include "test_root.h"

namespace nav_test {

void ClearStore() {
    using namespace nav_store;
    for (const char *dir : {"wpts", "routes", "tracks", "cr_track"})
        std::filesystem::remove_all(test_support::HostPath(std::string("/usr/corvel/") + dir));
    // Runs after the removal, so no item file of an earlier test is there for it.
    T_NAV_NVRAM_vInit();
    std::memset(s_Waypoint, 0, sizeof s_Waypoint);
    std::memset(s_WaypointHashTable, 0, sizeof s_WaypointHashTable);
    std::memset(s_Route, 0, sizeof s_Route);
    std::memset(s_RouteBackup, 0, sizeof s_RouteBackup);
    std::memset(s_TrackHeader, 0, sizeof s_TrackHeader);
    // These marks live outside the tables, so zeroing the tables would leave them stale.
    s_nMaxUsedWaypointIndex = 1;
    s_nMaxShareWaypointIndex = -1;
    s_nMinLockWaypointIndex = 2999;
    s_nSeperateWaypointIndex = -1;
    s_nMaxShareRouteIndex = -1;
    s_nMinLockRouteIndex = 49;
    s_nSeperateRouteIndex = -1;
}

void ResetStore() {
    ClearStore();
    T_NAV_GROUP_DATA_vInitGroups();
}

std::vector<U16> ChainBodies(U16 group) {
    std::vector<U16> bodies;
    const GROUP_SLOT *p = T_NAV_pGetGroupSlot(group);
    std::set<U16> seen;
    U16 cur = p != nullptr ? p->header.u16FirstBodyIndex : NAV_UID_NONE;
    // A slot met twice ends the walk, so a looping chain cannot hang a test.
    while (cur != NAV_UID_NONE && seen.insert(NAV_u16GroupSlot(cur)).second) {
        const GROUP_SLOT *b = T_NAV_pGetGroupSlot(cur);
        if (b == nullptr || b->body.u8Status != NAV_SLOT_GROUP_BODY) break;
        bodies.push_back(cur);
        cur = b->body.u16NextIndex;
    }
    return bodies;
}

std::vector<U16> ChainItems(U16 group) {
    std::vector<U16> items;
    for (U16 body : ChainBodies(group))
        for (U16 item : T_NAV_pGetGroupSlot(body)->body.u16Item) items.push_back(item);
    return items;
}

} // namespace nav_test
