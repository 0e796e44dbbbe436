// Sentences per second on the recorded receiver streams: the unit's reader
// (framing, checksum, field parsing and the database writes the unit makes)
// beside a straightforward standard-library parser that checks the checksum,
// splits on commas and converts every field with strtod.
//
// The unit reads sentences on a task thread, so the cases run in a task's
// body: a thread that is no task takes the database's helper-thread lock in
// every database call, a cost the unit's reader never pays.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "l_sema.h"
#include "l_task.h"
#include "l_utils.h"
#include "t_nmea.h"

namespace {

const std::vector<std::string> &s_Streams()
{
    static const std::vector<std::string> s_v = [] {
        std::vector<std::string> v;
        for (const char *pcName : {"gps-01.nmea", "gps-02.nmea", "gps-03.nmea", "gps-04.nmea", "ais-01.nmea"}) {
            std::ifstream in(std::string(CORVEL_NMEA_DATA) + "/" + pcName, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            v.push_back(ss.str());
        }
        return v;
    }();
    return s_v;
}

std::size_t s_uSentences()
{
    std::size_t u = 0;
    for (const std::string &s : s_Streams()) {
        for (char c : s) {
            u += c == '$' || c == '!';
        }
    }
    return u;
}

void BM_UnitReader(benchmark::State &state)
{
    NMEA_PORT_INFO *pRecord = T_NMEA_pInitPortInfo(ID_NETWORK_GPS);
    RX_PARSE_INFO rx = {};
    for (auto _ : state) {
        for (const std::string &s : s_Streams()) {
            for (char c : s) {
                if (T_NMEA_eReceiveElement(&rx, static_cast<U8>(c)) != NMEA_RX_MORE) {
                    T_NMEA_vParseSentence(rx.sSentence, pRecord);
                }
            }
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s_uSentences()));
}

// The unit's framing and checksum alone.
void BM_UnitFraming(benchmark::State &state)
{
    RX_PARSE_INFO rx = {};
    std::size_t uComplete = 0;
    for (auto _ : state) {
        for (const std::string &s : s_Streams()) {
            for (char c : s) {
                uComplete += T_NMEA_eReceiveElement(&rx, static_cast<U8>(c)) != NMEA_RX_MORE;
            }
        }
    }
    benchmark::DoNotOptimize(uComplete);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s_uSentences()));
}

// The plain parser: one line at a time, checksum, split, strtod per field.
void BM_BaselineSplitStrtod(benchmark::State &state)
{
    double dSum = 0;
    for (auto _ : state) {
        for (const std::string &s : s_Streams()) {
            std::istringstream lines(s);
            std::string line;
            while (std::getline(lines, line)) {
                const std::size_t uStart = line.find_first_of("$!");
                const std::size_t uStar = line.find('*', uStart);
                if (uStart == std::string::npos || uStar == std::string::npos || uStar + 2 >= line.size() + 0) {
                    continue;
                }
                unsigned uSum = 0;
                for (std::size_t i = uStart + 1; i < uStar; ++i) {
                    uSum ^= static_cast<unsigned char>(line[i]);
                }
                if (uSum != std::strtoul(line.substr(uStar + 1, 2).c_str(), nullptr, 16)) {
                    continue;
                }
                std::vector<std::string> fields;
                std::string field;
                std::istringstream parts(line.substr(uStart + 1, uStar - uStart - 1));
                while (std::getline(parts, field, ',')) {
                    fields.push_back(field);
                }
                for (std::size_t i = 1; i < fields.size(); ++i) {
                    dSum += std::strtod(fields[i].c_str(), nullptr);
                }
            }
        }
    }
    benchmark::DoNotOptimize(dSum);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s_uSentences()));
}

BENCHMARK(BM_BaselineSplitStrtod);
BENCHMARK(BM_UnitReader);
BENCHMARK(BM_UnitFraming);

// The task whose body runs the cases (one this program has no other use
// for), and the semaphore it signals when done.
constexpr TASK kBenchTask = TONETASK;
constexpr SEMA kPassDone = SEMA_FINE_TIMER0;
RatioReporter *s_pReporter = nullptr;

} // namespace

void T_TONE_vMain()
{
    benchmark::RunSpecifiedBenchmarks(s_pReporter);
    L_SEMA_Signal(kPassDone);
}

int main(int argc, char **argv)
{
    L_UTILS_vInitKernel();
    T_NMEA_vSetSystemState(STATE_NORMAL_RUN);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    s_pReporter = &reporter;
    L_SEMA_SetPending(kPassDone);
    if (L_TASK_Start(kBenchTask) != 0) {
        std::fprintf(stderr, "nmea_bench: the benchmark task did not start\n");
        return 1;
    }
    L_SEMA_Wait(kPassDone);
    BENCH_vResult("unit reader / getline+strtod parser", reporter.dRatio("BM_UnitReader", "BM_BaselineSplitStrtod"), "x",
                  BENCH_AIM_BELOW, 1.0);
    benchmark::Shutdown();
    return 0;
}
