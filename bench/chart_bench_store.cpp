// The store of the chart benchmarks (see chart_bench_store.h).
#include "chart_bench_store.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_host_root.h"
#include "chart_bench_items.h"
#include "bench_ratio.h"
#include "bench_task.h"
#include "g_buffers.h"
#include "l_utils.h"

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

// Value-database writes in this file are (void): set-up of the measured scene on a fresh database, where no
// stronger owner holds these keys; the measurement does not depend on the result.

namespace {

// Writes under normal priority with no timeout, so the value does not expire during a long run.
void s_vSet(FOURCHARID fcid, S32 v)
{
    (void)H_DATABASE_bUpdateEverythingS32(fcid, v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void s_vSetFloat(FOURCHARID fcid, float v)
{
    (void)H_DATABASE_bUpdateEverythingFloat(fcid, v, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

} // namespace

// The order matters: the run state is set and the store started before BenchChartSavedItems, which
// needs both. The current track is filled last, directly in the navigation data.
void BenchChartStore()
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    T_NAV_NVRAM_vInit();
    nav_task::vStartUp();
    (void)G_TRUETYPE_bInit();
    COLOR_vSetStandardPalette();
    T_CHART_vLoadPalettes(1);
    // Latitude takes the y coordinate and longitude the x, in the chart's own units and not in
    // degrees.
    s_vSet(FCID("ILAT"), BENCH_BOAT_Y);
    s_vSet(FCID("ILON"), BENCH_BOAT_X);
    s_vSetFloat(FCID("ISOG"), 3.0F);
    s_vSetFloat(FCID("IHDG"), 60.0F);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), 2, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    s_vSet(FCID("SNCS"), 17);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SCUV"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SNUP"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);

    // Called without a group, so the items get no date and no link.
    BenchChartSavedItems(BENCH_BOAT_X, BENCH_BOAT_Y);
    TRACK &track = nav_task::g_tNavData.s_CurrentTrack;
    U_NAV_vClearTrack(&track.sHeader);
    // Fills the ring by its own count. x advances by 10 a point and wraps after 2400 points; y
    // jumps by 370 within a band of 12000, so the track zigzags across the view.
    for (U32 i = 0; track.sHeader.u16Count < TRACK_MAX_POINTS; i++) {
        U_NAV_vAddTrackPoint(&track, POINT{BENCH_BOAT_X - 12000 + static_cast<S32>(i % 2400) * 10,
                                           BENCH_BOAT_Y - 6000 + static_cast<S32>((i * 37) % 1200) * 10},
                             0, FALSE);
    }
}


namespace {

// Shared with the benchmark functions, which receive only their State. BenchChartFrameMain sets
// all three before it starts the run.
BITMAP *s_pFrame = nullptr;
WINDOW_SPECIFICATION s_Spec{};
CHART_BENCH_DRAW s_pfnDraw = nullptr;

void BM_FullFrame(benchmark::State &state)
{
    for (auto _ : state) {
        // Drops the saved picture in every iteration; without this only the first frame would be
        // drawn in full. Its own cost is part of the measured time.
        T_CHART_vReRenderAll();
        s_pfnDraw(s_pFrame, &s_Spec);
        benchmark::ClobberMemory();
    }
}

void BM_CachedFrame(benchmark::State &state)
{
    // An untimed draw first, so that the saved picture exists even when a filter runs this
    // benchmark alone.
    s_pfnDraw(s_pFrame, &s_Spec);
    for (auto _ : state) {
        s_pfnDraw(s_pFrame, &s_Spec);
        benchmark::ClobberMemory();
    }
}

void BM_PageMemcpy(benchmark::State &state)
{
    // One page of 16-bit pixels, 800 * 480 * 2 = 768000 bytes. Static, so it is built once however
    // often the library calls the function.
    static std::vector<U16> source(800 * 480, 0x1234);
    for (auto _ : state) {
        std::memcpy(s_pFrame->pBuffer, source.data(), source.size() * sizeof(U16));
        benchmark::ClobberMemory();
    }
}

} // namespace

// Returns 1 without a host root, otherwise 0, even when an aim is missed: the aim shows only in
// the printed line.
int BenchChartFrameMain(int argc, char **argv, LAYER_ID eView, void (*pfnSetUp)(), CHART_BENCH_DRAW pfnDraw,
                        double dCachedAimMs)
{
    const std::string sRoot = BenchHostRoot();
    if (sRoot.empty()) {
        return 1;
    }
    // The directory is made before the kernel and the database start.
    std::system((std::string("mkdir -p ") + sRoot + "/usr/corvel").c_str());
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    BenchChartStore();
    // The caller's set-up comes after the store, so it can change the values set there.
    if (pfnSetUp != nullptr) {
        pfnSetUp();
    }
    s_pfnDraw = pfnDraw;
    s_pFrame = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
    s_Spec.currentLayer = eView;
    s_Spec.activeWindow = SPLIT_FULL_WINDOW;
    s_Spec.drawWindowType = SPLIT_FULL_WINDOW;
    // The edges are inclusive pixel positions: 0 to 799 across and 0 to 479 down.
    s_Spec.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};

    // UseRealTime adds "/real_time" to the full run name; the ratios below still find the times
    // because RatioReporter also files them under the plain name.
    benchmark::RegisterBenchmark("BM_FullFrame", BM_FullFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_CachedFrame", BM_CachedFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PageMemcpy", BM_PageMemcpy)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    BENCH_vRunOnViewTask(&reporter);
    BENCH_vResult("full frame / memcpy of a page", reporter.dRatio("BM_FullFrame", "BM_PageMemcpy"));
    BENCH_vResult("cached frame / memcpy of a page", reporter.dRatio("BM_CachedFrame", "BM_PageMemcpy"));
    // Registered in milliseconds.
    BENCH_vResult("cached frame", reporter.dTime("BM_CachedFrame"), " ms",
                  dCachedAimMs > 0 ? BENCH_AIM_BELOW : BENCH_AIM_NONE, dCachedAimMs);
    // Freed only now: BENCH_vRunOnViewTask has joined its thread, so no benchmark draws into the
    // bitmap any more.
    G_BUFFERS_vFreeBitmap(s_pFrame);
    benchmark::Shutdown();
    return 0;
}
