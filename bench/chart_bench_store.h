// The store the chart benchmarks draw over: 3000 waypoint slots filled
// around the boat, 50 routes of 50 waypoints, a full current-track ring and
// 10 saved tracks that the overlays load from their files; the boat at
// (BENCH_BOAT_X, BENCH_BOAT_Y) under way at 60 degrees, plotter scale 17.
// Call after the kernel and the database are up, in a bench host root.
// BenchChartFrameMain does it all: a fresh host root, the store, the
// caller's own set-up, then full and cached frames of one full-screen layer
// drawn on the view task as the unit draws them (the set-up runs on the
// main thread) beside a memcpy of a page, with the ratios printed;
// dCachedAimMs, when not 0, is the aim for the cached frame's time.
#pragma once

#include "g_types.h"
#include "types.h"
#include "u_view.h"

inline constexpr S32 BENCH_BOAT_X = 20000;
inline constexpr S32 BENCH_BOAT_Y = 5600000;

void BenchChartStore();

typedef void (*CHART_BENCH_DRAW)(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
int BenchChartFrameMain(int argc, char **argv, LAYER_ID eView, void (*pfnSetUp)(), CHART_BENCH_DRAW pfnDraw,
                        double dCachedAimMs);
