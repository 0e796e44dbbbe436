// What the waypoint window's benchmarks share: a store written straight into
// the navigation tables (no files), and the start every one of them makes.
#pragma once

#include <vector>

#include "t_nav_twr_store.h"

// A fresh host root, the kernel and the database, and the fonts when the
// benchmark draws; false when there is no host root to run in.
bool BenchNavStart(bool bFonts);

// Clears every waypoint and route slot.
void BenchNavClearStore();

// Waypoints in slots 0 .. u16Count - 1 whose names, dates, icons and
// positions are scattered by a multiplicative hash, so that no order starts
// out sorted.
void BenchNavScatteredWaypoints(U16 u16Count);

// Every route slot full (NAV_ROUTE_WAYPOINTS entries), named "Route <n>",
// its entries spread over the first u16Waypoints slots.
void BenchNavFullRoutes(U16 u16Waypoints);

// A group header written into its own slot.
struct BENCH_NAV_GROUP {
    U16 u16HeaderSlot; // slot of the header (not the uid)
    U16 u16Parent;     // uid of the parent group; NAV_UID_NONE for the root
    U32 u32DateTime;
    bool bHidden;
    const char *pcName;
};

// Writes the header and its chain of bodies, linking vItems, into the slots
// from *pu16NextBody on: as many bodies as the items need, or u16MinBodies
// when that is more (a layout that places headers before their chains are
// written needs every chain the same length). Advances *pu16NextBody past
// the chain; false, with no body written, when the chain would pass the
// last slot.
bool BenchNavWriteGroup(const BENCH_NAV_GROUP &tGroup, const std::vector<U16> &vItems, U16 u16MinBodies,
                        U16 *pu16NextBody);
