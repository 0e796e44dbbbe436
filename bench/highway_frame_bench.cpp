// One frame of the highway (bird's-eye) view over the plotter benchmark's
// store at bird's-eye scale 18, with a route being navigated and target
// rings: drawn in full (picture cache invalidated) and from the saved
// picture (nothing moved); beside a memcpy of one 800 x 480 page, in the
// same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_host_root.h"
#include "bench_ratio.h"
#include "chart_bench_store.h"
#include "g_buffers.h"
#include "h_database.h"
#include "l_utils.h"
#include "t_chart.h"
#include "t_chart_highway.h"
#include "t_nav.h"
#include "t_nav_twr.h"

namespace {

BITMAP *s_pFrame = nullptr;
WINDOW_SPECIFICATION s_Spec{};

void s_vSetUp()
{
    BenchChartStore();
    H_DATABASE_bUpdateEverythingS32(FCID("SNBS"), 18, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), BIRDS_EYE_VIEW_PRIORITY, P_NORMAL, D_UNKNOWN, nullptr,
                                    DB_TIMEOUT_NEVER);
    // Navigating to a waypoint ahead, with target rings on another.
    (void)T_NAV_bWaypointToCurrentRoute(2);
    H_DATABASE_bUpdateEverythingU32(FCID("ITWP"), 3, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    s_pFrame = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
    s_Spec.currentLayer = BIRDS_EYE_VIEW_PRIORITY;
    s_Spec.activeWindow = SPLIT_FULL_WINDOW;
    s_Spec.drawWindowType = SPLIT_FULL_WINDOW;
    s_Spec.drawWindow = WINDOW_LOCATION{0, 479, 799, 0};
}

void BM_FullFrame(benchmark::State &state)
{
    for (auto _ : state) {
        T_CHART_vReRenderAll();
        T_CHART_vDrawHighwayView(s_pFrame, &s_Spec);
        benchmark::ClobberMemory();
    }
}

void BM_CachedFrame(benchmark::State &state)
{
    T_CHART_vDrawHighwayView(s_pFrame, &s_Spec);
    for (auto _ : state) {
        T_CHART_vDrawHighwayView(s_pFrame, &s_Spec);
        benchmark::ClobberMemory();
    }
}

void BM_PageMemcpy(benchmark::State &state)
{
    static std::vector<U16> source(800 * 480, 0x1234);
    for (auto _ : state) {
        std::memcpy(s_pFrame->pBuffer, source.data(), source.size() * sizeof(U16));
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_FullFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageMemcpy)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const std::string sRoot = BenchHostRoot();
    if (sRoot.empty()) {
        return 1;
    }
    std::system((std::string("mkdir -p ") + sRoot + "/usr/corvel").c_str());
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    s_vSetUp();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto full = reporter.times.find("BM_FullFrame");
    auto cached = reporter.times.find("BM_CachedFrame");
    auto page = reporter.times.find("BM_PageMemcpy");
    if (full != reporter.times.end() && cached != reporter.times.end() && page != reporter.times.end() &&
        page->second > 0) {
        std::printf("\nRatios against a memcpy of one page: full frame %.1f, cached frame %.1f\n",
                    full->second / page->second, cached->second / page->second);
    }
    G_BUFFERS_vFreeBitmap(s_pFrame);
    benchmark::Shutdown();
    return 0;
}
