// The frame benchmarks draw as the unit draws its frames: on the view task.
// On a thread that is no task each database call and kernel lock also takes
// the helper threads' lock, which the unit's frames never pay. The view
// task's own body may be linked into a benchmark, so the cases run on a
// thread of their own that the kernel takes for the view task (as the
// tests' drawing threads do).
#pragma once

#include <benchmark/benchmark.h>

#include <thread>

#include "l_task.h"

// Runs the registered benchmarks as the view task and returns when they end.
inline void BENCH_vRunOnViewTask(benchmark::BenchmarkReporter *pReporter)
{
    std::thread view([pReporter] {
        L_TASK_tlsTaskNo = VIEWTASK;
        benchmark::RunSpecifiedBenchmarks(pReporter);
    });
    view.join();
}
