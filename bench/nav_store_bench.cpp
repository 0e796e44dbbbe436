// The start-up load of a full navigation store (3000 waypoint slots, 50
// routes, 50 saved tracks) beside the least any load of it costs: listing
// the three folders and reading, with plain open and read, the bytes the
// load takes of each file, in the same run and the same folders.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_host_root.h"
#include "bench_ratio.h"
#include "h_database.h"
#include "item_priority.h"
#include "l_utils.h"
#include "platform_path.h"
#include "system_state.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_twr.h"
#include "u_nav.h"

// Value-database writes in this file are (void): set-up of the measured scene on a fresh database, where no
// stronger owner holds these keys; the measurement does not depend on the result.

namespace {

std::string s_Host(const char *pcBoardPath)
{
    char acPath[PLATFORM_MAX_PATH];
    PLATFORM_bMapPath(pcBoardPath, acPath, sizeof acPath);
    return acPath;
}

// Every slot a waypoint, every route and track slot in use.
void s_vFillStore()
{
    T_NAV_NVRAM_vInit();
    for (U16 i = 0; i < NAV_WAYPOINT_SLOTS; i++) {
        WAYPOINT wp{};
        wp.u8Status = NAV_SLOT_WAYPOINT;
        wp.bWpNotShared = i >= 1500 ? 1 : 0;
        wp.u8Icon = static_cast<U8>(i % 30);
        wp.u32DateTime = 1000 + i;
        wp.pt = POINT{i * 1000, i * 700};
        std::snprintf(wp.sName, sizeof wp.sName, "WP%03u", i);
        T_NAV_NVRAM_vSaveWaypoint(&wp, i, TRUE);
    }
    for (U16 i = 0; i < NAV_ROUTE_SLOTS; i++) {
        ROUTE route{};
        route.nCount = NAV_ROUTE_WAYPOINTS;
        route.u32DateTime = 5000 + i;
        std::snprintf(route.sName, sizeof route.sName, "Route %u", i);
        for (U32 k = 0; k < NAV_ROUTE_WAYPOINTS; k++) {
            route.anWaypoint[k] = static_cast<U16>((i * 50 + k) % 1500);
        }
        T_NAV_NVRAM_vSaveRoute(&route, i, TRUE);
    }
    auto pTrack = std::make_unique<TRACK>();
    for (S32 k = 0; k < 20000; k++) {
        U_NAV_vAddTrackPoint(pTrack.get(), POINT{k * 20, k * 10}, 100, FALSE);
    }
    for (U16 i = 0; i < NAV_TRACK_SLOTS; i++) {
        T_NAV_NVRAM_vSaveTrack(pTrack.get(), i, TRUE);
    }
}

void BM_StartUpLoad(benchmark::State &state)
{
    for (auto _ : state) {
        T_NAV_vInitTracksWaypointsRoutes();
    }
    state.counters["waypoints"] = T_NAV_TWR_nGetWaypointCount();
}

// What the load cannot do without: list the folders, and open and read the
// header and record of each file (a track's header only).
void BM_PlainRead(benchmark::State &state)
{
    struct Folder {
        std::string sPath;
        size_t uBytes;
    } const aFolders[] = {
        {s_Host(NAV_DIR_WAYPOINTS), NAV_FILE_HEADER_BYTES + NAV_SLOT_RECORD_BYTES},
        {s_Host(NAV_DIR_ROUTES), NAV_FILE_HEADER_BYTES + NAV_ROUTE_RECORD_BYTES},
        {s_Host(NAV_DIR_TRACKS), NAV_FILE_HEADER_BYTES + NAV_TRACK_HEADER_BYTES},
    };
    U8 au8Buffer[256];
    for (auto _ : state) {
        size_t uTotal = 0;
        for (const Folder &folder : aFolders) {
            DIR *pDir = opendir(folder.sPath.c_str());
            while (struct dirent *pEntry = pDir ? readdir(pDir) : nullptr) {
                if (pEntry->d_name[0] == '.') {
                    continue;
                }
                int fd = open((folder.sPath + "/" + pEntry->d_name).c_str(), O_RDONLY);
                uTotal += static_cast<size_t>(read(fd, au8Buffer, folder.uBytes));
                close(fd);
            }
            if (pDir) {
                closedir(pDir);
            }
        }
        benchmark::DoNotOptimize(uTotal);
    }
}

BENCHMARK(BM_StartUpLoad)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlainRead)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    // The files it loads are written into the program's own host root.
    std::filesystem::create_directories(BenchHostRoot() + "/usr/corvel");
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
    s_vFillStore();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    BENCH_vResult("start-up load of 3000 slots, 50 routes, 50 tracks / plain read of the same bytes",
                  reporter.dRatio("BM_StartUpLoad", "BM_PlainRead"));
    benchmark::Shutdown();
    return 0;
}
