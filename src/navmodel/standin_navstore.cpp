// Stand-ins until the real modules land: what the navigation store calls in
// the navigation data screens. Every body is weak and minimal: it
// keeps only what the store's callers rely on.
#include <cstdio>

#include "h_database.h"
#include "item_priority.h"
#include "t_nav_twr.h"
#include "t_nav_twr_peers.h"
#include "t_nav_twr_store.h"

using namespace nav_store;

// ---- Navigation data screens: default names as the screens make them.
__attribute__((weak)) char *T_NAV_GROUP_pGetDefaultWaypointName(void)
{
    static char s_acName[16];
    S32 nNumber = T_NAV_s32GetMaxWayPointCounter() + 1;
    std::snprintf(s_acName, sizeof s_acName, "WP%03d", static_cast<int>(nNumber % 100000));
    H_DATABASE_bUpdateValueS32(FCID("SWID"), nNumber, P_NORMAL);
    return s_acName;
}

__attribute__((weak)) char *T_NAV_GROUP_pGetDefaultWaypointNameForUNICODE(void)
{
    static char s_acName[16];
    char acNarrow[8];
    S32 nNumber = T_NAV_s32GetMaxWayPointCounter() + 1;
    std::snprintf(acNarrow, sizeof acNarrow, "%03d", static_cast<int>(nNumber % 100000));
    for (U32 i = 0; i < sizeof acNarrow; i++) {
        s_acName[2 * i] = 0;
        s_acName[2 * i + 1] = acNarrow[i];
    }
    H_DATABASE_bUpdateValueS32(FCID("SWID"), nNumber, P_NORMAL);
    return s_acName;
}

__attribute__((weak)) U16 T_NAV_GROUP_u16FindWaypoint(WAYPOINT *)
{
    return NAV_UID_NONE;
}


