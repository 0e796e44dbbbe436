// Saving 1000 changed settings (one save batch of the NVRAM task) beside the
// least any save of those bytes costs: one write of the whole entries file
// and one fsync, in the same run and the same directory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_ratio.h"
#include "h_database.h"
#include "h_nvram.h"
#include "item_priority.h"
#include "l_utils.h"
#include "platform_path.h"
#include "system_state.h"
#include "t_nvram.h"

// Value-database writes in this file are (void): set-up of the measured scene on a fresh database, where no
// stronger owner holds these keys; the measurement does not depend on the result.

namespace {

constexpr U32 kSettings = 1000;

// 1000 setting keys spread over the slots as the unit's keys are.
std::vector<FOURCHARID> s_Keys()
{
    std::vector<FOURCHARID> keys;
    for (U32 i = 0; i < kSettings; i++) {
        U32 slot = i * 45;
        keys.push_back(H_NVRAM_fcidXlatNumber(slot));
    }
    return keys;
}

std::string s_EntriesPath()
{
    char acPath[PLATFORM_MAX_PATH];
    std::string board = std::string(L_UTILS_cpGetPathnamePtr()) + "/nvr_entries.dat";
    PLATFORM_bMapPath(board.c_str(), acPath, sizeof acPath);
    return acPath;
}

void BM_SaveChangedSettings(benchmark::State &state)
{
    const std::vector<FOURCHARID> keys = s_Keys();
    U32 u32Round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        u32Round++;
        for (FOURCHARID fcid : keys) {
            (void)H_DATABASE_bUpdateValueU32(fcid, u32Round, P_NORMAL);
        }
        state.ResumeTiming();
        T_NVRAM_vHandleDataSave();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSettings);
}

// The same bytes, written over the file in place with one call and forced.
void BM_OneWriteAndFsync(benchmark::State &state)
{
    std::vector<char> bytes(4 * (kSettings - 1) * 45 + 4, 1);
    std::string path = s_EntriesPath() + ".baseline";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    for (auto _ : state) {
        benchmark::DoNotOptimize(pwrite(fd, bytes.data(), bytes.size(), 0));
        fsync(fd);
    }
    close(fd);
    unlink(path.c_str());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSettings);
}

BENCHMARK(BM_SaveChangedSettings)->UseRealTime()->Iterations(200);
BENCHMARK(BM_OneWriteAndFsync)->UseRealTime()->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    // The files it measures are written into the program's own host root.
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    T_NVRAM_vInitHardware();
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string sWhat =
        "save batch of " + std::to_string(kSettings) + " changed settings / one write+fsync of the same bytes";
    BENCH_vResult(sWhat.c_str(), reporter.dRatio("BM_SaveChangedSettings", "BM_OneWriteAndFsync"));
    benchmark::Shutdown();
    return 0;
}
