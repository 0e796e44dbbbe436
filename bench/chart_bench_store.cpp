// The store of the chart benchmarks (see chart_bench_store.h).
#include "chart_bench_store.h"

#include <cstdio>
#include <vector>

#include "color.h"
#include "g_truetype.h"
#include "h_database.h"
#include "item_priority.h"
#include "system_state.h"
#include "t_chart.h"
#include "t_nav.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_priv.h"
#include "t_nav_twr.h"
#include "u_nav.h"

namespace {

void s_vSet(FOURCHARID fcid, S32 v)
{
    H_DATABASE_bUpdateEverythingS32(fcid, v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void s_vSetFloat(FOURCHARID fcid, float v)
{
    H_DATABASE_bUpdateEverythingFloat(fcid, v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// A point of a spiral around the boat, within the screen at scale 17.
POINT s_ptAround(U32 i)
{
    return POINT{BENCH_BOAT_X + static_cast<S32>((i * 7919U) % 24000U) - 12000,
                 BENCH_BOAT_Y + static_cast<S32>((i * 104729U) % 14000U) - 7000};
}

} // namespace

void BenchChartStore()
{
    H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    T_NAV_NVRAM_vInit();
    nav_task::vStartUp();
    (void)G_TRUETYPE_bInit();
    COLOR_vSetStandardPalette();
    T_CHART_vLoadPalettes(1);
    s_vSet(FCID("ILAT"), BENCH_BOAT_Y);
    s_vSet(FCID("ILON"), BENCH_BOAT_X);
    s_vSetFloat(FCID("ISOG"), 3.0F);
    s_vSetFloat(FCID("IHDG"), 60.0F);
    H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), 2, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    s_vSet(FCID("SNCS"), 17);
    H_DATABASE_bUpdateEverythingBoolean(FCID("SCUV"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingBoolean(FCID("SNUP"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);

    std::vector<U16> slots;
    for (U32 i = 0;; i++) {
        WAYPOINT wp{};
        wp.u8Status = NAV_SLOT_WAYPOINT;
        wp.u8Icon = static_cast<U8>(i % NAV_ICON_COUNT);
        wp.pt = s_ptAround(i);
        std::snprintf(wp.sName, sizeof wp.sName, "WP%04u", static_cast<unsigned>(i));
        const U16 u16Slot = T_NAV_nAddWaypoint(&wp, FALSE);
        if (u16Slot == NAV_UID_NONE || u16Slot >= NAV_WAYPOINT_SLOTS) {
            break;
        }
        slots.push_back(u16Slot);
    }
    for (U32 r = 0; r < NAV_ROUTE_SLOTS && !slots.empty(); r++) {
        ROUTE route{};
        route.nCount = NAV_ROUTE_WAYPOINTS;
        std::snprintf(route.sName, sizeof route.sName, "R%02u", static_cast<unsigned>(r));
        for (U32 k = 0; k < NAV_ROUTE_WAYPOINTS; k++) {
            route.anWaypoint[k] = slots[(r * NAV_ROUTE_WAYPOINTS + k) % slots.size()];
        }
        (void)T_NAV_nAddRoute(&route);
    }
    TRACK &track = nav_task::s_CurrentTrack;
    U_NAV_vClearTrack(&track.sHeader);
    for (U32 i = 0; track.sHeader.u16Count < TRACK_MAX_POINTS; i++) {
        U_NAV_vAddTrackPoint(&track, POINT{BENCH_BOAT_X - 12000 + static_cast<S32>(i % 2400) * 10,
                                           BENCH_BOAT_Y - 6000 + static_cast<S32>((i * 37) % 1200) * 10},
                             0, FALSE);
    }
    for (U32 t = 0; t < 10; t++) {
        TRACK saved{};
        U_NAV_vClearTrack(&saved.sHeader);
        for (U32 i = 0; saved.sHeader.u16Count < TRACK_MAX_POINTS; i++) {
            U_NAV_vAddTrackPoint(&saved, POINT{BENCH_BOAT_X - 12000 + static_cast<S32>((i * (t + 3)) % 2400) * 10,
                                               BENCH_BOAT_Y - 7000 + static_cast<S32>(i % 1400) * 10},
                                 0, FALSE);
        }
        char acName[16];
        std::snprintf(acName, sizeof acName, "TRK%02u", static_cast<unsigned>(t));
        (void)T_NAV_nAddTrack(&saved, 1000000 + t, acName, FALSE);
    }
}

