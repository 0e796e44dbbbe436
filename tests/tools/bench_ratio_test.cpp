// The benchmarks' reporters keep the median of repeated runs, whichever order
// the repetitions and their aggregates arrive in, as bench/run.sh runs them
// (--benchmark_repetitions with random interleaving, aggregates only).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "startup_reporter.h"

namespace {

using BenchRun = benchmark::BenchmarkReporter::Run;

// One reported run of `function` (the run name "function/real_time"): a
// repetition when pcAggregate is null, else that aggregate. The times are
// per iteration, in milliseconds.
BenchRun s_Run(const char *pcFunction, double dRealMs, double dCpuMs, const char *pcAggregate = nullptr,
          benchmark::UserCounters counters = {})
{
    BenchRun run;
    run.run_name.function_name = pcFunction;
    run.run_name.time_type = "real_time";
    run.family_index = 0;
    run.per_family_instance_index = 0;
    run.time_unit = benchmark::kMillisecond;
    run.iterations = 10;
    run.repetitions = 5;
    run.repetition_index = 0;
    run.real_accumulated_time = dRealMs / 1000.0 * 10;
    run.cpu_accumulated_time = dCpuMs / 1000.0 * 10;
    run.counters = counters;
    if (pcAggregate != nullptr) {
        run.run_type = BenchRun::RT_Aggregate;
        run.aggregate_name = pcAggregate;
        run.iterations = 5;
        run.real_accumulated_time = dRealMs / 1000.0 * 5;
        run.cpu_accumulated_time = dCpuMs / 1000.0 * 5;
        if (std::string(pcAggregate) == "cv") {
            // A share, not a time (0.04 is 4 %), though the library reports
            // it in a run's time fields: read as a time, it is share x 1000 /
            // repetitions milliseconds.
            run.aggregate_unit = benchmark::kPercentage;
            run.real_accumulated_time = dRealMs;
            run.cpu_accumulated_time = dCpuMs;
        }
    }
    return run;
}

// Feeds the reporter each group as one report, the console output kept out
// of the test's.
template <class R> void s_vFeed(R &reporter, const std::vector<std::vector<BenchRun>> &groups)
{
    std::ostringstream out;
    reporter.SetOutputStream(&out);
    reporter.SetErrorStream(&out);
    for (const std::vector<BenchRun> &group : groups) {
        reporter.ReportRuns(group);
    }
}

// An order in which the reports of "Case" arrive: its five repetitions (4,
// 9, 5, 6, 100 ms: median 6) and their four aggregates.
struct OrderCase {
    const char *pcWhat;
    std::vector<std::vector<BenchRun>> groups;
};

std::vector<BenchRun> s_Repetitions()
{
    std::vector<BenchRun> runs;
    for (double d : {4.0, 9.0, 5.0, 6.0, 100.0}) {
        runs.push_back(s_Run("Case", d, d / 2));
    }
    return runs;
}

BenchRun s_Aggregate(const char *pcName)
{
    const std::string s = pcName;
    if (s == "mean") {
        return s_Run("Case", 24.8, 12.4, pcName, {{"rate", 1.0}});
    }
    if (s == "median") {
        return s_Run("Case", 6.0, 3.0, pcName, {{"rate", 2.0}});
    }
    if (s == "stddev") {
        return s_Run("Case", 42.5, 21.2, pcName, {{"rate", 3.0}});
    }
    return s_Run("Case", 1.71, 1.71, pcName, {{"rate", 4.0}});
}

std::vector<BenchRun> s_Aggregates(std::initializer_list<const char *> names)
{
    std::vector<BenchRun> runs;
    for (const char *pc : names) {
        runs.push_back(s_Aggregate(pc));
    }
    return runs;
}

TEST(BenchRatioReporter, KeepsTheMedianWhateverTheOrderOfArrival)
{
    const std::vector<OrderCase> cases = {
        {"aggregates only, in the library's order",
         {s_Aggregates({"mean", "median", "stddev", "cv"})}},
        {"aggregates only, the median first, the spread last",
         {s_Aggregates({"median", "mean", "cv", "stddev"})}},
        {"aggregates only, the median last", {s_Aggregates({"cv", "stddev", "mean", "median"})}},
        {"repetitions one by one (interleaved), then the aggregates",
         {{s_Repetitions()[0]}, {s_Repetitions()[1]}, {s_Repetitions()[2]}, {s_Repetitions()[3]},
          {s_Repetitions()[4]}, s_Aggregates({"mean", "median", "stddev", "cv"})}},
        {"repetitions and aggregates in one report", {[] {
             std::vector<BenchRun> runs = s_Repetitions();
             for (const BenchRun &run : s_Aggregates({"mean", "median", "stddev", "cv"})) {
                 runs.push_back(run);
             }
             return runs;
         }()}},
        {"the aggregates, then a late repetition",
         {s_Aggregates({"stddev", "median", "cv", "mean"}), {s_Run("Case", 100, 50)}}},
    };
    for (const OrderCase &c : cases) {
        SCOPED_TRACE(c.pcWhat);
        RatioReporter reporter;
        s_vFeed(reporter, c.groups);
        for (const char *pcName : {"Case/real_time", "Case"}) {
            SCOPED_TRACE(pcName);
            EXPECT_DOUBLE_EQ(reporter.dTime(pcName), 6.0);
            EXPECT_DOUBLE_EQ(reporter.cpuTimes.at(pcName), 3.0);
            EXPECT_DOUBLE_EQ(reporter.dCounter(pcName, "rate"), 2.0);
        }
    }
}

TEST(BenchRatioReporter, SingleRunsAndFailedRuns)
{
    RatioReporter reporter;
    BenchRun failed = s_Run("Failed", 1, 1);
    failed.error_occurred = true;
    s_vFeed(reporter, {{s_Run("Once", 7, 7)}, {failed}, {s_Run("Base", 2, 2)}});
    EXPECT_DOUBLE_EQ(reporter.dTime("Once"), 7.0);
    EXPECT_DOUBLE_EQ(reporter.dTime("Failed"), 0);
    EXPECT_DOUBLE_EQ(reporter.dRatio("Once", "Base"), 3.5);
    EXPECT_DOUBLE_EQ(reporter.dRatio("Once", "Failed"), 0);
    EXPECT_DOUBLE_EQ(reporter.dRatio("Absent", "Base"), 0);
}

// The start-up benchmark's reporter states the ratio of the start-up's median
// to the bare start's median, the baseline's spread arriving after its median.
TEST(BenchStartupReporter, RatioOfTheMedians)
{
    StartupReporter reporter;
    auto vStartup = [](const char *pcAggregate, double dMs, double dResultMs) {
        BenchRun run = s_Run(kStartupCase, dMs, 1, pcAggregate, {{"transducer_result_ms", dResultMs},
                                                           {"result_to_menu_ms", dMs - dResultMs}});
        run.run_name.time_type = "manual_time";
        return run;
    };
    std::vector<BenchRun> startup;
    for (const char *pc : {"mean", "median", "stddev"}) {
        startup.push_back(vStartup(pc, std::string(pc) == "median" ? 32.0 : 50.0, 20.0));
    }
    startup.push_back(vStartup("cv", 0.5, 0.1));
    // The baseline: 0.8 ms median; its spread (cv 0.25), read as a time,
    // is 50 ms and would make the ratio 0.64, "met".
    std::vector<BenchRun> baseline;
    baseline.push_back(s_Run(kStartupBaseline, 0.9, 0.1, "mean"));
    baseline.push_back(s_Run(kStartupBaseline, 0.8, 0.1, "median"));
    baseline.push_back(s_Run(kStartupBaseline, 0.2, 0.0, "stddev"));
    baseline.push_back(s_Run(kStartupBaseline, 0.25, 0.25, "cv"));
    testing::internal::CaptureStdout();
    s_vFeed(reporter, {startup, baseline});
    reporter.Finalize();
    std::fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("result: start-up menu / bare process start = 40x (for reference)"), std::string::npos) << out;
    EXPECT_NE(out.find("result: process start to the start-up menu's first frame = 32 ms (for reference)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("process start to the test's result 20.0 ms, the result to the menu's frame 12.0 ms"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("bare process start 0.800 ms"), std::string::npos) << out;
    EXPECT_EQ(out.find("met"), std::string::npos) << out;
}

} // namespace
