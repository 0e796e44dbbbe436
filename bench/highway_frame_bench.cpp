// One frame of the highway (bird's-eye) view over the plotter benchmark's
// store (chart_bench_store.h) at bird's-eye scale 18, with a route being
// navigated and target rings: drawn in full (picture cache invalidated) and
// from the saved picture (nothing moved); beside a memcpy of one 800 x 480
// page, in the same run.
#include "chart_bench_store.h"
#include "h_database.h"
#include "item_priority.h"
#include "t_chart_highway.h"
#include "t_nav.h"

// Value-database writes in this file are (void): set-up of the measured scene on a fresh database, where no
// stronger owner holds these keys; the measurement does not depend on the result.

namespace {

void s_vSetUp()
{
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SNBS"), 18, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), BIRDS_EYE_VIEW_PRIORITY, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_TIMEOUT_NEVER);
    // Navigating to a waypoint ahead, with target rings on another.
    (void)T_NAV_bWaypointToCurrentRoute(2);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("ITWP"), 3, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

} // namespace

int main(int argc, char **argv)
{
    return BenchChartFrameMain(argc, argv, BIRDS_EYE_VIEW_PRIORITY, s_vSetUp, T_CHART_vDrawHighwayView, 0);
}
