// The waypoint window's two heavy paths, each beside a baseline in the same
// run: entering a group of 2750 waypoints (the most one group holds once its
// header and 230 body slots are counted among the 3000 slots) in each of the
// six orders, beside std::stable_sort of the same uids on keys computed
// beforehand; and one frame of the window in the multi-selection mode beside
// a memcpy of an 800 x 480 page.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "g_buffers.h"
#include "h_database.h"
#include "nav_bench_store.h"
#include "t_nav_group_priv.h"
#include "t_nav_twr_store.h"

// Value-database writes in this file are (void): set-up of the measured scene on a fresh database, where no
// stronger owner holds these keys; the measurement does not depend on the result.

namespace {

constexpr U16 WAYPOINTS = 2750;
constexpr U16 HEADER_SLOT = WAYPOINTS;
constexpr U16 BODIES = (WAYPOINTS + NAV_GROUP_BODY_ITEMS - 1) / NAV_GROUP_BODY_ITEMS;
constexpr U16 GROUP = NAV_UID_GROUP | HEADER_SLOT;

std::vector<U32> s_vPage(800 * 480 / 2);
std::vector<U32> s_vCopy(800 * 480 / 2);
BITMAP s_bmp{};

// A group in the tables themselves (no files): waypoints with scattered
// names, dates, icons and positions, its header and its chain of bodies.
void vSetUp()
{
    BenchNavClearStore();
    BenchNavScatteredWaypoints(WAYPOINTS);
    std::vector<U16> vItems;
    for (U16 i = 0; i < WAYPOINTS; ++i) {
        vItems.push_back(i);
    }
    U16 u16NextBody = HEADER_SLOT + 1;
    (void)BenchNavWriteGroup({HEADER_SLOT, NAV_UID_NONE, 5, false, "Big"}, vItems, BODIES, &u16NextBody);
    g_tNavGroup.u16MaxShowItems = NAV_GROUP_ROWS_SHOWN;
    g_tNavGroup.eInputState = STATE_ITEM_LIST;
    g_tNavGroup.eMode = MODE_BROWSE;
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 1000, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 2000, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    G_BUFFERS_pCreateBitmap(800, 480, &s_bmp, s_vPage.data());
}

void BM_EnterGroup(benchmark::State &state, SORTBY_ORDER eOrder)
{
    g_tNavGroup.eSortByOrder = eOrder;
    for (auto _ : state) {
        (void)T_NAV_GROUP_bEnterGroup(GROUP, NAV_UID_NONE);
        benchmark::DoNotOptimize(g_tNavGroup.au16ListIDs[0]);
    }
    if (g_tNavGroup.u16ListCount != WAYPOINTS) {
        state.SkipWithError("the group did not list every waypoint");
    }
}
// One registration per order, so that each keeps its own name for the ratios.
BENCHMARK_CAPTURE(BM_EnterGroup, 0, SORTBY_ATOZ)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EnterGroup, 1, SORTBY_ZTOA)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EnterGroup, 2, SORTBY_NEWEST)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EnterGroup, 3, SORTBY_OLDEST)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EnterGroup, 4, SORTBY_DISTANCE)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EnterGroup, 5, SORTBY_ICON)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StableSortOfPrecomputedKeys(benchmark::State &state)
{
    std::vector<std::pair<std::string, U16>> vKeys;
    for (U16 i = 0; i < WAYPOINTS; ++i) {
        vKeys.emplace_back(nav_store::s_Waypoint[i].sName, i);
    }
    std::vector<U16> vUids(WAYPOINTS);
    for (auto _ : state) {
        for (U16 i = 0; i < WAYPOINTS; ++i) {
            vUids[i] = i;
        }
        std::stable_sort(vUids.begin(), vUids.end(),
                         [&](U16 a, U16 b) { return vKeys[a].first < vKeys[b].first; });
        benchmark::DoNotOptimize(vUids.data());
    }
}
BENCHMARK(BM_StableSortOfPrecomputedKeys)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Frame(benchmark::State &state)
{
    g_tNavGroup.eSortByOrder = SORTBY_ATOZ;
    (void)T_NAV_GROUP_bEnterGroup(GROUP, NAV_UID_NONE);
    g_tNavGroup.eMode = MODE_MULTI_SELECT;
    // A full selection picked elsewhere: every row tests every entry.
    for (U16 i = 0; i < NAV_GROUP_LIST_MAX; ++i) {
        g_tNavGroup.au16SelectedIDs[i] = static_cast<U16>(i % WAYPOINTS);
        g_tNavGroup.au16SelectedIDParents[i] = NAV_UID_GROUP | 2999;
        g_tNavGroup.au16SelectedIDGrandparents[i] = NAV_UID_NONE;
    }
    g_tNavGroup.u16SelectedCount = NAV_GROUP_LIST_MAX;
    WINDOW_SPECIFICATION spec{};
    for (auto _ : state) {
        T_NAV_GROUP_vRender(&s_bmp, &spec);
        benchmark::DoNotOptimize(s_vPage.data());
    }
    g_tNavGroup.eMode = MODE_BROWSE;
}
BENCHMARK(BM_Frame)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_PageCopy(benchmark::State &state)
{
    for (auto _ : state) {
        std::memcpy(s_vCopy.data(), s_vPage.data(), s_vPage.size() * sizeof s_vPage[0]);
        benchmark::DoNotOptimize(s_vCopy.data());
    }
}
BENCHMARK(BM_PageCopy)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (!BenchNavStart(true)) {
        return 1;
    }
    vSetUp();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const char *apcOrders[] = {"A to Z", "Z to A", "Newest", "Oldest", "Distance", "Icon"};
    for (int i = SORTBY_ATOZ; i <= SORTBY_ICON; ++i) {
        const std::string sWhat = "entering a " + std::to_string(WAYPOINTS) + "-waypoint group, " + apcOrders[i] +
                                  " / stable_sort of its uids on precomputed keys";
        BENCH_vResult(sWhat.c_str(),
                      reporter.dRatio("BM_EnterGroup/" + std::to_string(i), "BM_StableSortOfPrecomputedKeys"));
    }
    BENCH_vResult("one window frame, 3100 selected / memcpy of an 800 x 480 page",
                  reporter.dRatio("BM_Frame", "BM_PageCopy"));
    benchmark::Shutdown();
    return 0;
}
