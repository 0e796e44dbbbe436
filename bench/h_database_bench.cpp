// Fetch and update of one key in the value database beside the obvious
// alternative, a std::unordered_map under a std::mutex, in the same run.
// Every database call takes RES_DATABASE; the lock alone is measured too, to
// show how much of a call it is. This thread is no task, so its calls also
// take the database's helper-thread lock, which tasks skip.
#include <benchmark/benchmark.h>

#include <mutex>
#include <unordered_map>

#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_mutex.h"
#include "l_utils.h"

namespace {

constexpr FOURCHARID kKey = FCID("IDEP");
constexpr MBOX kSubscriber = M_DUMMY;

// A database with a few hundred other keys, as in the running unit.
void s_vFill()
{
    H_DATABASE_vInit();
    for (U32 u32Index = 0; u32Index < 400; u32Index++) {
        const FOURCHARID fcid = FCID("S000") + ((u32Index % 36) << 24) + (((u32Index / 36) % 36) << 16);
        H_DATABASE_bUpdateValueU32(fcid, u32Index, P_NORMAL);
    }
    H_DATABASE_bUpdateEverythingU32(kKey, 1, P_NORMAL, D_DEPTH, nullptr, 4);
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

void BM_DatabaseFetch(benchmark::State &state)
{
    s_vFill();
    U32 u32Value = 0;
    BOOLEAN bValid = FALSE;
    for (auto _ : state) {
        H_DATABASE_bFetchU32(kKey, &u32Value, &bValid, nullptr);
        benchmark::DoNotOptimize(u32Value);
    }
}

void BM_DatabaseUpdate(benchmark::State &state)
{
    s_vFill();
    U32 u32Value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(H_DATABASE_bUpdateValueU32(kKey, ++u32Value, P_NORMAL));
    }
}

// RES_DATABASE taken and given back with nothing inside: what every call
// pays on a task's thread.
void BM_KernelLockOnly(benchmark::State &state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(L_MUTEX_LockWait(RES_DATABASE));
        benchmark::DoNotOptimize(L_MUTEX_Unlock(RES_DATABASE));
    }
}

// The same with the recursive lock that threads outside the task table take
// first: what every call pays on this thread.
void BM_HelperThreadLockOnly(benchmark::State &state)
{
    std::recursive_mutex helperThreads;
    for (auto _ : state) {
        helperThreads.lock();
        benchmark::DoNotOptimize(L_MUTEX_LockWait(RES_DATABASE));
        benchmark::DoNotOptimize(L_MUTEX_Unlock(RES_DATABASE));
        helperThreads.unlock();
    }
}

// A subscriber that wants changes only, while the writer refreshes the same
// value: the notice walk runs, nothing is sent.
void BM_DatabaseUpdateSubscribedNoNotice(benchmark::State &state)
{
    s_vFill();
    H_DATABASE_bRegisterForDataWithConditions(kKey, kSubscriber, TRUE, FALSE, FALSE);
    H_DATABASE_bUpdateValueU32(kKey, 7, P_NORMAL);
    for (auto _ : state) {
        benchmark::DoNotOptimize(H_DATABASE_bUpdateValueU32(kKey, 7, P_NORMAL));
    }
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(kSubscriber)) {
        H_MEMORY_vDumpMail(pMsg);
    }
}

// A subscriber notified of every write: one message allocated and sent per
// update; the mailbox is drained outside the timing.
void BM_DatabaseUpdateWithNotice(benchmark::State &state)
{
    s_vFill();
    H_DATABASE_bRegisterForDataWithConditions(kKey, kSubscriber, FALSE, FALSE, TRUE);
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

BENCHMARK(BM_BaselineFetch);
BENCHMARK(BM_DatabaseFetch);
BENCHMARK(BM_BaselineUpdate);
BENCHMARK(BM_DatabaseUpdate);
BENCHMARK(BM_DatabaseUpdateSubscribedNoNotice);
BENCHMARK(BM_DatabaseUpdateWithNotice);
BENCHMARK(BM_KernelLockOnly);
BENCHMARK(BM_HelperThreadLockOnly);

} // namespace

int main(int argc, char **argv)
{
    L_UTILS_vInitKernel();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
