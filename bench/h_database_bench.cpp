// Fetch and update of one key in the value database beside the obvious
// alternative, a std::unordered_map under a std::mutex, in the same run.
//
// The unit calls the database from its tasks, so the database cases run on a
// task thread (the benchmarks of the first pass run inside a task's body).
// Threads that are no task take the database's helper-thread lock as well as
// RES_DATABASE; their path is measured separately in a second pass on the
// program's main thread. Every database call takes RES_DATABASE; the lock
// alone is measured too, to show how much of a call it is. The ratios to the
// baselines are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "bench_ratio.h"
#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "l_task.h"
#include "l_utils.h"
#include "linuxsvc.h"

// Value-database writes in this file are (void): set-up of the measured scene on a fresh database, where no
// stronger owner holds these keys; the measurement does not depend on the result.

namespace {

constexpr FOURCHARID kKey = FCID("IDEP");
constexpr MBOX kSubscriber = M_DUMMY;
// The task whose body runs the first pass, and the semaphore it signals when done.
constexpr TASK kBenchTask = NAVTASK;
constexpr SEMA kPassDone = SEMA_FINE_TIMER0;

// A database with a few hundred other keys, as in the running unit.
void s_vFill()
{
    H_DATABASE_vInit();
    for (U32 u32Index = 0; u32Index < 400; u32Index++) {
        const FOURCHARID fcid = FCID("S000") + ((u32Index % 36) << 24) + (((u32Index / 36) % 36) << 16);
        (void)H_DATABASE_bUpdateValueU32(fcid, u32Index, P_NORMAL);
    }
    (void)H_DATABASE_bUpdateEverythingU32(kKey, 1, P_NORMAL, D_DEPTH, nullptr, 4);
}

struct Baseline {
    std::mutex mutex;
    std::unordered_map<U32, U32> map;
    Baseline()
    {
        for (U32 u32Index = 0; u32Index < 400; u32Index++) {
            map[FCID("S000") + ((u32Index % 36) << 24) + (((u32Index / 36) % 36) << 16)] = u32Index;
        }
        map[kKey] = 1;
    }
};

void BM_BaselineFetch(benchmark::State &state)
{
    Baseline base;
    for (auto _ : state) {
        std::lock_guard<std::mutex> lock(base.mutex);
        auto it = base.map.find(kKey);
        benchmark::DoNotOptimize(it->second);
    }
}

void BM_BaselineUpdate(benchmark::State &state)
{
    Baseline base;
    U32 u32Value = 0;
    for (auto _ : state) {
        std::lock_guard<std::mutex> lock(base.mutex);
        base.map[kKey] = ++u32Value;
    }
}

void s_vFetchLoop(benchmark::State &state)
{
    s_vFill();
    U32 u32Value = 0;
    BOOLEAN bValid = FALSE;
    for (auto _ : state) {
        H_DATABASE_bFetchU32(kKey, &u32Value, &bValid, nullptr);
        benchmark::DoNotOptimize(u32Value);
    }
}

void s_vUpdateLoop(benchmark::State &state)
{
    s_vFill();
    U32 u32Value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(H_DATABASE_bUpdateValueU32(kKey, ++u32Value, P_NORMAL));
    }
}

// RES_DATABASE taken and given back with nothing inside.
void s_vLockLoop(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(L_MUTEX_LockWait(RES_DATABASE));
        benchmark::DoNotOptimize(L_MUTEX_Unlock(RES_DATABASE));
    }
}

// The baseline's lock alone, beside the kernel's (BM_TaskLockOnly).
void BM_BaselineLockOnly(benchmark::State &state)
{
    std::mutex mutex;
    for (auto _ : state) {
        mutex.lock();
        mutex.unlock();
    }
}

void BM_TaskFetch(benchmark::State &state)
{
    s_vFetchLoop(state);
}

void BM_TaskUpdate(benchmark::State &state)
{
    s_vUpdateLoop(state);
}

void BM_TaskLockOnly(benchmark::State &state)
{
    s_vLockLoop(state);
}

// A subscriber that wants changes only, while the writer refreshes the same
// value: the notice walk runs, nothing is sent.
void BM_TaskUpdateSubscribedNoNotice(benchmark::State &state)
{
    s_vFill();
    H_DATABASE_vRegisterForData(kKey, kSubscriber, TRUE, FALSE, FALSE);
    (void)H_DATABASE_bUpdateValueU32(kKey, 7, P_NORMAL);
    for (auto _ : state) {
        benchmark::DoNotOptimize(H_DATABASE_bUpdateValueU32(kKey, 7, P_NORMAL));
    }
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(kSubscriber)) {
        H_MEMORY_vDumpMail(pMsg);
    }
}

// A subscriber notified of every write: one message allocated and sent per
// update; the mailbox is drained outside the timing.
void BM_TaskUpdateWithNotice(benchmark::State &state)
{
    s_vFill();
    H_DATABASE_vRegisterForData(kKey, kSubscriber, FALSE, FALSE, TRUE);
    U32 u32Value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(H_DATABASE_bUpdateValueU32(kKey, ++u32Value, P_NORMAL));
        if ((u32Value & 1023) == 0) {
            state.PauseTiming();
            while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(kSubscriber)) {
                H_MEMORY_vDumpMail(pMsg);
            }
            state.ResumeTiming();
        }
    }
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(kSubscriber)) {
        H_MEMORY_vDumpMail(pMsg);
    }
}

// The second pass, on the main thread (no task): the helper-thread lock on
// top of RES_DATABASE.
void BM_HelperFetch(benchmark::State &state)
{
    s_vFetchLoop(state);
}

void BM_HelperUpdate(benchmark::State &state)
{
    s_vUpdateLoop(state);
}

BENCHMARK(BM_BaselineFetch);
BENCHMARK(BM_TaskFetch);
BENCHMARK(BM_BaselineUpdate);
BENCHMARK(BM_TaskUpdate);
BENCHMARK(BM_TaskUpdateSubscribedNoNotice);
BENCHMARK(BM_TaskUpdateWithNotice);
BENCHMARK(BM_BaselineLockOnly);
BENCHMARK(BM_TaskLockOnly);
BENCHMARK(BM_HelperFetch);
BENCHMARK(BM_HelperUpdate);

RatioReporter *s_pReporter = nullptr;

void s_vRatio(const char *pcWhat, const char *pcCase, const char *pcBase, BENCH_AIM eAim = BENCH_AIM_NONE,
              double dAim = 0)
{
    const std::string sWhat = std::string(pcWhat) + " / " + pcBase;
    BENCH_vResult(sWhat.c_str(), s_pReporter->dRatio(pcCase, pcBase), "x", eAim, dAim);
}

} // namespace

// The first pass runs in a task's body, as the unit's callers do.
void T_NAV_vMain()
{
    benchmark::RunSpecifiedBenchmarks(s_pReporter, "^BM_(Baseline|Task)");
    L_SEMA_Signal(kPassDone);
}

int main(int argc, char **argv)
{
    opt_nolog = 1; // the log would dominate the figures
    L_UTILS_vInitKernel();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    s_pReporter = &reporter;
    L_SEMA_SetPending(kPassDone);
    if (L_TASK_Start(kBenchTask) != 0) {
        std::fprintf(stderr, "h_database_bench: the benchmark task did not start\n");
        return 1;
    }
    L_SEMA_Wait(kPassDone);
    benchmark::RunSpecifiedBenchmarks(&reporter, "^BM_Helper");
    s_vRatio("fetch on a task thread", "BM_TaskFetch", "BM_BaselineFetch");
    s_vRatio("update on a task thread", "BM_TaskUpdate", "BM_BaselineUpdate", BENCH_AIM_BELOW, 1.5);
    s_vRatio("update on a task thread, subscriber, no notice", "BM_TaskUpdateSubscribedNoNotice", "BM_BaselineUpdate");
    s_vRatio("RES_DATABASE lock and unlock on a task thread", "BM_TaskLockOnly", "BM_BaselineLockOnly");
    s_vRatio("fetch, thread that is no task", "BM_HelperFetch", "BM_BaselineFetch");
    s_vRatio("update, thread that is no task", "BM_HelperUpdate", "BM_BaselineUpdate");
    benchmark::Shutdown();
    return 0;
}
