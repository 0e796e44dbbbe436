// The navigation transfer stream with a full store (2900 waypoints and their
// group slots, 50 routes, 50 tracks of full rings): sending it into memory
// and receiving it back, beside copying the same bytes segment by segment,
// in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "h_database.h"
#include "item_priority.h"
#include "l_utils.h"
#include "t_nav_data.h"
#include "t_nav_group_data.h"
#include "t_nav_twr_store.h"

namespace {

std::vector<U8> s_Stream; // the last stream sent

void s_vFillStore()
{
    using namespace nav_store;
    T_NAV_NVRAM_vInit();
    T_NAV_vInitTracksWaypointsRoutes();
    for (U32 i = 0; i < 2900; i++) {
        WAYPOINT w;
        std::memset(&w, 0, sizeof w);
        w.u8Status = NAV_SLOT_WAYPOINT;
        w.u8Icon = static_cast<U8>(i % 30);
        w.u32DateTime = 1000 + i;
        w.pt = {static_cast<S32>(i * 1000), static_cast<S32>(i * 700)};
        std::snprintf(w.sName, sizeof w.sName, "WP%u", i);
        (void)T_NAV_u16WaypointAdd(&w, FALSE, FALSE);
    }
    for (U32 r = 0; r < NAV_ROUTE_SLOTS; r++) {
        ROUTE route;
        std::memset(&route, 0, sizeof route);
        route.nCount = 50;
        route.u32DateTime = 5000 + r;
        std::snprintf(route.sName, sizeof route.sName, "ROUTE %u", r);
        for (U32 k = 0; k < 50; k++) route.anWaypoint[k] = static_cast<U16>(10 + r * 50 + k);
        (void)T_NAV_u16RouteAdd(&route);
    }
    static TRACK track;
    std::memset(&track, 0, sizeof track);
    track.sHeader.u16Count = TRACK_MAX_POINTS;
    track.sHeader.u32DateTime = 7;
    for (U32 k = 0; k < TRACK_DELTA_COUNT; k++) track.aDelta[k] = {3, 4, static_cast<U16>(k)};
    for (U32 t = 0; t < NAV_TRACK_SLOTS; t++) {
        char acName[20];
        std::snprintf(acName, sizeof acName, "TRACK %u", t);
        (void)T_NAV_nAddTrack(&track, 7, acName, TRUE);
    }
}

void BM_SendStore(benchmark::State &state)
{
    U8 segment[NAV_DATA_SEGMENT];
    for (auto _ : state) {
        s_Stream.clear();
        T_NAV_DATA_vFillBufferInit();
        while (U32 n = T_NAV_DATA_u32FillBufferSegment(segment, nullptr)) {
            s_Stream.insert(s_Stream.end(), segment, segment + NAV_DATA_SEGMENT);
            (void)n;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s_Stream.size()));
}

void BM_ReceiveStore(benchmark::State &state)
{
    for (auto _ : state) {
        T_NAV_DATA_vSaveBufferInit();
        for (size_t at = 0; at < s_Stream.size(); at += NAV_DATA_SEGMENT)
            T_NAV_DATA_vSaveBufferSegment(NAV_DATA_SEGMENT, s_Stream.data() + at, nullptr);
        T_NAV_DATA_vSaveBufferFree();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s_Stream.size()));
}

// The least a transfer of those bytes costs: each segment copied once.
void BM_CopySameBytes(benchmark::State &state)
{
    std::vector<U8> out(s_Stream.size());
    for (auto _ : state) {
        for (size_t at = 0; at < s_Stream.size(); at += NAV_DATA_SEGMENT)
            std::memcpy(out.data() + at, s_Stream.data() + at, NAV_DATA_SEGMENT);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s_Stream.size()));
}

BENCHMARK(BM_SendStore)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CopySameBytes)->UseRealTime();
BENCHMARK(BM_ReceiveStore)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // A host root of its own: receiving writes every item file.
    const std::string sRoot = BenchHostRoot("nav_transfer_bench");
    if (sRoot.empty()) {
        return 1;
    }
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    s_vFillStore();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double copy = reporter.times.count("BM_CopySameBytes") ? reporter.times["BM_CopySameBytes"] : 0;
    if (copy > 0) {
        for (const char *name : {"BM_SendStore", "BM_ReceiveStore"}) {
            if (reporter.times.count(name)) {
                std::printf("Ratio (%s / copying the same %zu bytes): %.1f\n", name, s_Stream.size(),
                            reporter.times[name] / copy);
            }
        }
    }
    benchmark::Shutdown();
    std::string cleanup = std::string("rm -rf ") + sRoot;
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
