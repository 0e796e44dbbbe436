// What the benchmarks that compare with a baseline share: a reporter that
// keeps each benchmark's adjusted real time by its function name, for the
// ratio printed after the run, and a host root of the benchmark's own.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// A fresh host root under /tmp named after the benchmark (the benchmarks
// write the files they measure): its path, or "" when it cannot be made.
inline std::string BenchHostRoot(const char *pcName)
{
    std::string sRoot = std::string("/tmp/") + pcName + ".XXXXXX";
    if (mkdtemp(sRoot.data()) == nullptr) {
        return "";
    }
    setenv("CORVEL_HOST_ROOT", sRoot.c_str(), 1);
    unsetenv("CORVEL_CWD");
    return sRoot;
}
