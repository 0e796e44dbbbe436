// A navigation store for one test: the tables emptied, the item folders
// fresh, and small builders of records.
#pragma once

#include <cstring>
#include <initializer_list>
#include <vector>

#include "t_nav_group_data.h"
#include "t_nav_twr_area.h"

namespace nav_test {

// Empties the store and its files, then runs the start-up load on the empty
// folders (which builds the group tree).
void ResetStore();
// Empties the store and its files without the start-up load: the caller
// seeds item files or tables and then loads.
void ClearStore();

inline WAYPOINT Waypoint(const char *pName, S32 x, S32 y, bool bLocked = false) {
    WAYPOINT w;
    std::memset(&w, 0, sizeof w);
    w.u8Status = NAV_SLOT_WAYPOINT;
    w.bWpNotShared = bLocked ? 1 : 0;
    w.u8Icon = 2;
    w.u32DateTime = 1000;
    w.pt = {x, y};
    // The record is zeroed: a name that fills the field but its last byte stays terminated.
    std::memcpy(w.sName, pName, strnlen(pName, sizeof w.sName - 1));
    return w;
}

inline ROUTE Route(const char *pName, std::initializer_list<U16> slots, bool bLocked = false) {
    ROUTE r;
    std::memset(&r, 0, sizeof r);
    r.nCount = static_cast<U32>(slots.size());
    r.bRtNotShared = bLocked ? 1 : 0;
    r.u32DateTime = 2000;
    std::memcpy(r.sName, pName, strnlen(pName, sizeof r.sName - 1));
    U32 i = 0;
    for (U16 s : slots) r.anWaypoint[i++] = s;
    return r;
}

// The uids of a group's chain in order (0xFFFF entries included), walking
// into the root's locked run.
std::vector<U16> ChainItems(U16 group);
// The bodies of a group's chain in order.
std::vector<U16> ChainBodies(U16 group);

} // namespace nav_test
