// One frame of the plotter view on a full store (chart_bench_store.h): 3000
// waypoint slots filled around the boat, 50 routes of 50 waypoints, a full
// current-track ring and 10 saved tracks that the overlay loads from their
// files; drawn in full (picture cache invalidated) and from the saved
// picture (nothing moved); beside a memcpy of one 800 x 480 page, in the
// same run.
#include "chart_bench_store.h"
#include "item_priority.h"
#include "t_chart.h"

int main(int argc, char **argv)
{
    return BenchChartFrameMain(argc, argv, CHART_VIEW_PRIORITY, nullptr, T_CHART_vDrawChartView, 10.0);
}
