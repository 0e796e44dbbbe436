// The saved items of the chart benchmarks' store (see chart_bench_items.h).
#include "chart_bench_items.h"

#include <cstdio>
#include <vector>

#include "t_nav_group_data.h"
#include "t_nav_twr.h"
#include "u_nav.h"

namespace {

// A point of a spiral around the centre, within the screen at scale 17.
POINT s_ptAround(S32 nX, S32 nY, U32 i)
{
    // Two strides wrapped into a box of 24000 by 14000 scatter the points without a random source,
    // so every run gets the same scene. For i = 1 the offsets are 7919 - 12000 = -4081 and 6729 -
    // 7000 = -271.
    return POINT{nX + static_cast<S32>((i * 7919U) % 24000U) - 12000,
                 nY + static_cast<S32>((i * 104729U) % 14000U) - 7000};
}

} // namespace

void BenchChartSavedItems(S32 nCentreX, S32 nCentreY, U16 u16Group)
{
    const bool bLink = u16Group != NAV_UID_NONE;
    std::vector<U16> slots;
    // No count limits this loop: it ends when the store gives no further slot or, with a group,
    // when a link is refused.
    for (U32 i = 0;; i++) {
        WAYPOINT wp{};
        wp.u8Status = NAV_SLOT_WAYPOINT;
        wp.u8Icon = static_cast<U8>(i % NAV_ICON_COUNT);
        wp.pt = s_ptAround(nCentreX, nCentreY, i);
        std::snprintf(wp.sName, sizeof wp.sName, "WP%04u", static_cast<unsigned>(i));
        // A linked item has a date: the group tree takes no item without.
        wp.u32DateTime = bLink ? 1000 + i : 0;
        const U16 u16Slot = T_NAV_nAddWaypoint(&wp, FALSE);
        if (u16Slot == NAV_UID_NONE || u16Slot >= NAV_WAYPOINT_SLOTS) {
            break;
        }
        // A waypoint that cannot be linked is deleted again, so that with a group no unlinked one
        // stays in the store.
        if (bLink && !T_NAV_GROUP_DATA_bAddLink(u16Group, u16Slot)) {
            (void)T_NAV_bDeleteWaypoint(u16Slot, TRUE);
            break;
        }
        slots.push_back(u16Slot);
    }
    // The test for empty slots also guards the modulo below against a division by zero.
    for (U32 r = 0; r < NAV_ROUTE_SLOTS && !slots.empty(); r++) {
        ROUTE route{};
        route.nCount = NAV_ROUTE_WAYPOINTS;
        std::snprintf(route.sName, sizeof route.sName, "R%02u", static_cast<unsigned>(r));
        route.u32DateTime = bLink ? 100000 + r : 0;
        for (U32 k = 0; k < NAV_ROUTE_WAYPOINTS; k++) {
            // Each route takes the next run of waypoints and starts over at the first when they
            // run out, so routes may share waypoints.
            route.anWaypoint[k] = slots[(r * NAV_ROUTE_WAYPOINTS + k) % slots.size()];
        }
        const U16 u16Route = T_NAV_nAddRoute(&route);
        if (bLink && u16Route < NAV_ROUTE_SLOTS &&
            !T_NAV_GROUP_DATA_bAddLink(u16Group, static_cast<U16>(NAV_UID_ROUTE | u16Route))) {
            (void)T_NAV_bDeleteRoute(u16Route, TRUE);
            break;
        }
    }
    // Static: a track is too large for a task's stack.
    static TRACK s_Saved;
    for (U32 t = 0; t < 10; t++) {
        s_Saved = TRACK{};
        U_NAV_vClearTrack(&s_Saved.sHeader);
        // Runs on the track's own count, not on i, so the track ends full however many calls that
        // takes.
        for (U32 i = 0; s_Saved.sHeader.u16Count < TRACK_MAX_POINTS; i++) {
            // Track t moves (t + 3) * 10 along x for each point, so the tracks differ: track 0
            // steps by 30 and wraps after 800 points.
            U_NAV_vAddTrackPoint(&s_Saved,
                                 POINT{nCentreX - 12000 + static_cast<S32>((i * (t + 3)) % 2400) * 10,
                                       nCentreY - 7000 + static_cast<S32>(i % 1400) * 10},
                                 0, FALSE);
        }
        char acName[16];
        std::snprintf(acName, sizeof acName, "TRK%02u", static_cast<unsigned>(t));
        const U16 u16Track = T_NAV_nAddTrack(&s_Saved, 1000000 + t, acName, FALSE);
        // The link is tried only for a track that got a slot; if it is refused, the track is
        // deleted and the filling stops.
        if (bLink && u16Track < NAV_TRACK_SLOTS &&
            !T_NAV_GROUP_DATA_bAddLink(
                u16Group, static_cast<U16>(NAV_UID_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | u16Track))) {
            T_NAV_vDeleteTrack(u16Track, TRUE);
            break;
        }
    }
}
