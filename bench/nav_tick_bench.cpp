// One second of the navigation task: the update with a 50-entry route being
// navigated (its 49 remaining legs summed), a full current-track ring that
// takes a point every tick, and 150 AIS targets walked; beside the database
// traffic of such a tick alone (the same fetches and updates, nothing
// computed), in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ais_target.h"
#include "bench_host_root.h"
#include "bench_ratio.h"
#include "h_database.h"
#include "item_priority.h"
#include "l_utils.h"
#include "system_state.h"
#include "t_nav.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_priv.h"
#include "t_nav_twr.h"
#include "u_nav.h"

// Value-database writes in this file are (void): set-up of the measured scene on a fresh database, where no
// stronger owner holds these keys; the measurement does not depend on the result.

namespace {

constexpr U32 AIS_TARGETS = 150;
static_assert(AIS_TARGETS <= AIS_MAX_TARGETS);

void s_vSetS32(FOURCHARID fcid, S32 s32)
{
    (void)H_DATABASE_bUpdateEverythingS32(fcid, s32, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

void s_vSetFloat(FOURCHARID fcid, float f)
{
    (void)H_DATABASE_bUpdateEverythingFloat(fcid, f, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// The boat a little south of the first leg, moving north; a route of 49
// waypoints 200 m apart after the start; a current track whose ring is full.
void s_vSetUp()
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    T_NAV_NVRAM_vInit();
    nav_task::vStartUp();
    s_vSetS32(FCID("ILAT"), 10000);
    s_vSetS32(FCID("ILON"), 20000);
    s_vSetFloat(FCID("ISOG"), 3.0F);
    s_vSetFloat(FCID("IHDG"), 1.0F);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), 2, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 1000000, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SAIS"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    s_vSetS32(FCID("SNTI"), 1);
    s_vSetFloat(FCID("SNTD"), 1.0F);
    for (S32 i = 1; i < static_cast<S32>(NAV_ROUTE_WAYPOINTS); i++) {
        WAYPOINT wp{};
        wp.u8Status = NAV_SLOT_WAYPOINT;
        wp.pt = POINT{20000 + (i % 2) * 50, 10000 + 200 * i};
        std::snprintf(wp.sName, sizeof wp.sName, "W%02d", static_cast<int>(i % 100));
        (void)T_NAV_bWaypointToCurrentRoute(T_NAV_nAddWaypoint(&wp, FALSE));
    }
    TRACK &track = nav_task::g_tNavData.s_CurrentTrack;
    U_NAV_vClearTrack(&track.sHeader);
    for (U32 i = 0; track.sHeader.u16Count < TRACK_MAX_POINTS; i++) {
        U_NAV_vAddTrackPoint(&track, POINT{static_cast<S32>(i % 2) * 20, static_cast<S32>(i)}, 0, FALSE);
    }
    // The model's AIS table: 150 targets, all heard this second (none times
    // out) and no collision limits saved (none raises the alarm).
    AISPOOL *pTable = T_NAV_pAisTable();
    (void)ais_InitStruct(pTable);
    for (U32 i = 0; i < AIS_TARGETS; i++) {
        ais_DeviceInfo &target = pTable->TargetStruct[i];
        target.aisInfo.validTarget = TRUE;
        target.aisInfo.MMSI = 200000000 + i;
        target.ReceiveLastTime = 1000000;
    }
    pTable->NumOfTargets = AIS_TARGETS;
    H_DATABASE_vDeleteEntry(FCID("SCPA"));
    H_DATABASE_vDeleteEntry(FCID("STCP"));
}

void BM_NavTick(benchmark::State &state)
{
    S32 s32Lat = 10000;
    for (auto _ : state) {
        // The boat moves 3 m north each second: a new track point each tick.
        s32Lat = s32Lat < 19000 ? s32Lat + 3 : 10000;
        (void)H_DATABASE_bUpdateValueS32(FCID("ILAT"), s32Lat, P_NORMAL);
        T_NAV_vHandleUpdateTimer();
    }
}

// What one tick asks of the database, in its order: the keys it reads and
// the values it publishes.
void BM_DatabaseTrafficAlone(benchmark::State &state)
{
    static const FOURCHARID s_aFetches[] = {
        FCID("ILAT"), FCID("ILON"), FCID("CCST"), FCID("SNTI"), FCID("IPFI"), FCID("SNTD"), FCID("IDEP"),
        FCID("CCST"), FCID("INIP"), FCID("CNDA"), FCID("INIP"), FCID("SNAO"), FCID("SNAA"), FCID("IDWP"),
        FCID("ITRK"), FCID("ISOG"), FCID("IHDG"), FCID("SNCM"), FCID("CCNC"), FCID("IHDC"), FCID("IDTM"),
        FCID("IOWP"), FCID("SAIS"), FCID("ICAC"), FCID("TALR")};
    static const FOURCHARID s_aUpdates[] = {FCID("IDST"), FCID("IBRG"), FCID("IDTG"), FCID("IXTE"), FCID("IDCV"),
                                            FCID("ITTG"), FCID("IACE"), FCID("IPPD"), FCID("CCNC"), FCID("IDTF"),
                                            FCID("ITTF"), FCID("ICMG"), FCID("IVMG"), FCID("IETM"), FCID("ISMG"),
                                            FCID("IETA"), FCID("IETF")};
    S32 s32Lat = 10000;
    for (auto _ : state) {
        s32Lat = s32Lat < 19000 ? s32Lat + 3 : 10000;
        (void)H_DATABASE_bUpdateValueS32(FCID("ILAT"), s32Lat, P_NORMAL);
        DB_DATA_TYPE value{};
        BOOLEAN bValid = FALSE;
        for (FOURCHARID fcid : s_aFetches) {
            benchmark::DoNotOptimize(H_DATABASE_bFetch(fcid, &value, &bValid, nullptr));
        }
        float f = 0.0F;
        for (FOURCHARID fcid : s_aUpdates) {
            f += 1.0F;
            (void)H_DATABASE_bUpdateEverythingFloat(fcid, f, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
        }
    }
}

BENCHMARK(BM_NavTick)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DatabaseTrafficAlone)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    const std::string sRoot = BenchHostRoot();
    if (sRoot.empty()) {
        return 1;
    }
    std::filesystem::create_directories(sRoot + "/usr/corvel");
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    s_vSetUp();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    const S32 s32LogBefore = T_NAV_NVRAM_s32CurrentTrackOffset();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each tick logged its point (the log rolls over at its size limit).
    std::printf("\nCurrent-track log written during the run: %d bytes now, %d before\n",
                static_cast<int>(T_NAV_NVRAM_s32CurrentTrackOffset()), static_cast<int>(s32LogBefore));
    BENCH_vResult("one navigation tick (50-entry route, full track ring, 150 AIS targets) / its database "
                  "traffic alone",
                  reporter.dRatio("BM_NavTick", "BM_DatabaseTrafficAlone"));
    benchmark::Shutdown();
    std::string cleanup = std::string("rm -rf ") + sRoot;
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
