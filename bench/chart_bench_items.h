// The saved items of the chart benchmarks' store (chart_bench_store.h): 3000
// waypoint slots filled around a point, 50 routes of 50 of them and 10 full
// saved tracks, all within the screen at plotter scale 17 around it. Only
// the store's own calls: tools/nav_fixture seeds a unit's root with the same
// items, to measure the running unit over them.
#pragma once

#include "types.h"

// Call with the database up, "CCST" in the normal-run state and the store
// loaded (items are written to their files). With a group (u16Group not
// 0xFFFF) each item gets a date and is linked into it as it is added (the
// unit shows only the waypoints of the group tree, and the tree takes no
// item without a date); the waypoints then stop where the links no longer
// find room (their bodies take waypoint slots too).
void BenchChartSavedItems(S32 nCentreX, S32 nCentreY, U16 u16Group = 0xFFFF);
