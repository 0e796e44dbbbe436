// What the benchmarks that compare with a baseline share: a reporter that
// keeps each benchmark's time (the median when the run is repeated, as
// bench/run.sh repeats it), and the one line in which every program states a
// result and its aim, which bench/run.sh collects into its summary.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Adjusted real time (in each benchmark's own unit) by full run name
    // ("Fill/160/96", "BM_SemaPingPong/real_time") and by function name
    // ("Fill"); with repetitions the median replaces the single runs, so
    // the ratios are ratios of medians whichever order the runs came in.
    std::map<std::string, double> times;
    // Adjusted CPU time by the same names (the process's, where a benchmark
    // measures the process's CPU time).
    std::map<std::string, double> cpuTimes;
    // Each kept run's user counters by the same names (rates such as glyphs/s).
    std::map<std::string, benchmark::UserCounters> counters;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const bool bMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!bMedian && run.run_type != Run::RT_Iteration) {
                continue;
            }
            for (const std::string &name : {run.run_name.str(), run.run_name.function_name}) {
                if (bMedian || m_medians.count(name) == 0) {
                    times[name] = run.GetAdjustedRealTime();
                    cpuTimes[name] = run.GetAdjustedCPUTime();
                    counters[name] = run.counters;
                }
                if (bMedian) {
                    m_medians.insert(name);
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The kept time of `name`, 0 when it did not run (filtered out, failed).
    double dTime(const std::string &name) const
    {
        const auto it = times.find(name);
        return it != times.end() ? it->second : 0;
    }

    // A kept counter of `name`, 0 when absent.
    double dCounter(const std::string &name, const char *pcCounter) const
    {
        const auto it = counters.find(name);
        if (it == counters.end()) {
            return 0;
        }
        const auto c = it->second.find(pcCounter);
        return c != it->second.end() ? static_cast<double>(c->second) : 0;
    }

    // time(ours) / time(base), 0 when either did not run.
    double dRatio(const std::string &ours, const std::string &base) const
    {
        const double dBase = dTime(base);
        const double dOurs = dTime(ours);
        return dBase > 0 && dOurs > 0 ? dOurs / dBase : 0;
    }

private:
    std::set<std::string> m_medians; // names whose median has been kept
};

// How a result is judged against its aim.
enum BENCH_AIM {
    BENCH_AIM_NONE,  // for reference only
    BENCH_AIM_BELOW, // met when the value is below the aim
    BENCH_AIM_ABOVE, // met when the value is above the aim
};

// Prints one result in the line format that bench/run.sh collects:
//   "result: <what> = <value><unit> (aim below <aim><unit>: met)"
// A value of 0 means the benchmarks it needs did not run; nothing is printed.
inline void BENCH_vResult(const char *pcWhat, double dValue, const char *pcUnit = "x",
                          BENCH_AIM eAim = BENCH_AIM_NONE, double dAim = 0)
{
    if (!(dValue > 0)) {
        return;
    }
    if (eAim == BENCH_AIM_NONE) {
        std::printf("result: %s = %.3g%s (for reference)\n", pcWhat, dValue, pcUnit);
        return;
    }
    const bool bMet = eAim == BENCH_AIM_BELOW ? dValue < dAim : dValue > dAim;
    std::printf("result: %s = %.3g%s (aim %s %.3g%s: %s)\n", pcWhat, dValue, pcUnit,
                eAim == BENCH_AIM_BELOW ? "below" : "above", dAim, pcUnit, bMet ? "met" : "missed");
}
