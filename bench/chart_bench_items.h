// The saved items of the chart benchmarks' store (chart_bench_store.h): 3000
// waypoint slots filled around a point, 50 routes of 50 of them and 10 full
// saved tracks, all within the screen at plotter scale 17 around it. Only
// the store's own calls: tools/nav_fixture seeds a unit's root with the same
// items, to measure the running unit over them.
#pragma once

#include "types.h"

// Call with the database up, "CCST" in the normal-run state and the store
// loaded (items are written to their files).
void BenchChartSavedItems(S32 nCentreX, S32 nCentreY);
