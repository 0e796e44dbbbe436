// The recomputation of every waypoint's flag of lying in a visible part of
// the group tree, over a full store written into the tables themselves (no
// files): 2700 waypoints, 20 groups nested up to five deep below the root,
// 50 routes of 50 waypoints, and the bodies that link them, which fill the
// 3000 slots; some waypoints, routes and one group hidden. Beside it, the
// least any such pass costs: one read of the 3000 slots' status bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_ratio.h"
#include "nav_bench_store.h"
#include "t_nav_group_data.h"
#include "t_nav_group_priv.h"
#include "t_nav_twr_store.h"

namespace {

constexpr U16 WAYPOINTS = 2700;
constexpr U16 GROUPS = 20;            // the root and 19 groups below it
constexpr U16 FIRST_GROUP = WAYPOINTS; // header slots follow the waypoints
constexpr U16 FIRST_BODY = FIRST_GROUP + GROUPS;

U16 s_u16NextBody = FIRST_BODY;
bool s_bOverflow = false; // the layout asked for more than the 3000 slots

U16 u16Group(U16 u16Index) { return static_cast<U16>(NAV_UID_GROUP | (FIRST_GROUP + u16Index)); }

void vSetUp()
{
    using namespace nav_store;
    BenchNavClearStore();
    for (U16 i = 0; i < WAYPOINTS; ++i) {
        WAYPOINT &w = s_Waypoint[i];
        w.u8Status = NAV_SLOT_WAYPOINT;
        w.bHide = i % 7 == 0 ? 1 : 0;
        w.u32DateTime = 1000 + i;
        w.pt = {i * 100, i * 70};
        std::snprintf(w.sName, sizeof w.sName, "WP%04u", static_cast<unsigned>(i));
    }
    BenchNavFullRoutes(WAYPOINTS);
    for (U16 r = 0; r < NAV_ROUTE_SLOTS; ++r) {
        s_Route[r].bHide = r % 5 == 0 ? 1 : 0;
    }
    // Group g (1-19) lies below group (g - 1) / 4 when g > 4, else below the
    // root: four branches up to five deep. Each group files its own share
    // of the waypoints; the root files the routes too.
    const U16 u16PerGroup = WAYPOINTS / GROUPS;
    for (U16 g = 0; g < GROUPS; ++g) {
        std::vector<U16> vItems;
        for (U16 c = 1; c < GROUPS; ++c) {
            const U16 u16Parent = c > 4 ? static_cast<U16>(c - 4) : 0;
            if (u16Parent == g) {
                vItems.push_back(u16Group(c));
            }
        }
        for (U16 i = 0; i < u16PerGroup; ++i) {
            vItems.push_back(static_cast<U16>(g * u16PerGroup + i));
        }
        if (g == 0) {
            for (U16 r = 0; r < NAV_ROUTE_SLOTS; ++r) {
                vItems.push_back(static_cast<U16>(NAV_UID_ROUTE | r));
            }
        }
        const U16 u16Parent = g == 0 ? NAV_UID_NONE : u16Group(g > 4 ? static_cast<U16>(g - 4) : 0);
        char acName[8];
        std::snprintf(acName, sizeof acName, "G%u", static_cast<unsigned>(g));
        if (!BenchNavWriteGroup({static_cast<U16>(FIRST_GROUP + g), u16Parent, 0, g == 3, acName}, vItems, 0,
                                &s_u16NextBody)) {
            s_bOverflow = true;
            return;
        }
    }
    NAV_GROUP_vSetRoot(u16Group(0));
}

void BM_Recompute(benchmark::State &state)
{
    for (auto _ : state) {
        T_NAV_GROUP_vCheckWaypointInVisibleGroup();
        benchmark::DoNotOptimize(T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(1));
    }
    if (T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(1) == FALSE) {
        state.SkipWithError("a shown waypoint of a shown group is not visible");
    }
}
BENCHMARK(BM_Recompute)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_StatusPass(benchmark::State &state)
{
    for (auto _ : state) {
        U32 u32Shown = 0;
        for (U32 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
            const WAYPOINT &w = nav_store::s_Waypoint[i];
            u32Shown += (w.u8Status == NAV_SLOT_WAYPOINT && !w.bHide) ? 1 : 0;
        }
        benchmark::DoNotOptimize(u32Shown);
    }
}
BENCHMARK(BM_StatusPass)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (!BenchNavStart(false)) {
        return 1;
    }
    vSetUp();
    if (s_bOverflow) {
        std::printf("the benchmark's store does not fit the 3000 slots\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string sWhat = "visibility of a full store, " + std::to_string(s_u16NextBody) +
                              " slots used / one pass over the 3000 status bytes";
    BENCH_vResult(sWhat.c_str(), reporter.dRatio("BM_Recompute", "BM_StatusPass"));
    benchmark::Shutdown();
    return 0;
}
