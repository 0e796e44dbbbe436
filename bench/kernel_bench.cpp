// Kernel core against the bare primitives, measured in the same run:
//   - semaphore signal-to-wake round trip between two tasks (L_SEMA_Signal /
//     L_SEMA_Wait) against a pthread mutex + condition-variable ping-pong;
//   - timer expiry lateness (a cyclic L_TIMER on the "timer" thread signalling
//     a waiting task) against a thread sleeping to the same absolute deadlines
//     with pthread_cond_timedwait, and against the ping-pong.
// The ratios are printed at the end, with those of the services' cases that
// bench/services.cmake adds to this program (mailbox round trip against a
// deque hand-off, message block allocation against malloc).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <pthread.h>
#include <string>
#include <thread>
#include <time.h>

#include "bench_ratio.h"
#include "linuxsvc.h"

namespace {

// ---- Semaphore ping-pong -------------------------------------------------

constexpr SEMA PING = SEMA_FINE_TIMER0;
constexpr SEMA PONG = SEMA_FINE_TIMER1;
std::atomic<bool> s_bStopPartner{false};

void s_vInitKernel()
{
    static bool s_bDone = false;
    if (!s_bDone) {
        opt_nolog = 1; // the log would dominate the figures
        L_UTILS_vInitKernel();
        s_bDone = true;
    }
}

} // namespace

// The partner task: answers every PING with a PONG.
void T_NAV_vMain()
{
    L_SEMA_Signal(PONG);
    for (;;) {
        L_SEMA_Wait(PING);
        if (s_bStopPartner.load()) {
            L_SEMA_Signal(PONG);
            return;
        }
        L_SEMA_Signal(PONG);
    }
}

// The timer's task: wakes on every expiry and records how late it is.
namespace {

constexpr TICKS TIMER_PERIOD_MS = 2;
constexpr SEMA TICK = SEMA_FINE_TIMER2;

U64 s_u64MonoNs()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<U64>(ts.tv_sec) * 1000000000ULL + static_cast<U64>(ts.tv_nsec);
}

// Seconds since the last due time (start + k periods) before now. Both
// lateness cases count the same way: a wake more than a period late counts
// from the due time it overran, as the merged expiries of a timer do.
double s_dLateness(U64 u64Start, U64 u64Now, U64 u64Period)
{
    return static_cast<double>((u64Now - u64Start) % u64Period) * 1e-9;
}

void BM_SemaPingPong(benchmark::State &state)
{
    s_vInitKernel();
    s_bStopPartner = false;
    L_SEMA_SetPending(PING);
    L_SEMA_SetPending(PONG);
    L_TASK_Start(NAVTASK);
    L_SEMA_Wait(PONG); // the partner runs
    for (auto _ : state) {
        L_SEMA_Signal(PING);
        L_SEMA_Wait(PONG);
    }
    s_bStopPartner = true;
    L_SEMA_Signal(PING);
    L_SEMA_Wait(PONG);
    while (L_TASK_GetThread(NAVTASK) != 0) {
        std::this_thread::yield();
    }
}
BENCHMARK(BM_SemaPingPong)->UseRealTime();

struct PING_PONG {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t cond = PTHREAD_COND_INITIALIZER;
    int turn = 0; // 1: the partner's turn, 2: the caller's turn, 3: stop
};

void BM_CondvarPingPong(benchmark::State &state)
{
    PING_PONG pp;
    std::thread partner([&pp] {
        pthread_mutex_lock(&pp.mutex);
        for (;;) {
            while (pp.turn != 1 && pp.turn != 3) {
                pthread_cond_wait(&pp.cond, &pp.mutex);
            }
            if (pp.turn == 3) {
                break;
            }
            pp.turn = 2;
            pthread_cond_broadcast(&pp.cond);
        }
        pthread_mutex_unlock(&pp.mutex);
    });
    for (auto _ : state) {
        pthread_mutex_lock(&pp.mutex);
        pp.turn = 1;
        pthread_cond_broadcast(&pp.cond);
        while (pp.turn != 2) {
            pthread_cond_wait(&pp.cond, &pp.mutex);
        }
        pthread_mutex_unlock(&pp.mutex);
    }
    pthread_mutex_lock(&pp.mutex);
    pp.turn = 3;
    pthread_cond_broadcast(&pp.cond);
    pthread_mutex_unlock(&pp.mutex);
    partner.join();
}
BENCHMARK(BM_CondvarPingPong)->UseRealTime();

// Lateness of each wake against its due time, as manual iteration time.
void BM_TimerExpiryLateness(benchmark::State &state)
{
    s_vInitKernel();
    L_SEMA_SetPending(TICK);
    U64 u64Start = s_u64MonoNs();
    TIMER_INFO *timer = L_TIMER_Start(nullptr, TIMER_PERIOD_MS, TIMER_PERIOD_MS, TICK);
    if (timer == nullptr) {
        state.SkipWithError("no timer");
        return;
    }
    const U64 u64Period = TIMER_PERIOD_MS * 1000000ULL;
    double sumSq = 0;
    long n = 0;
    for (auto _ : state) {
        L_SEMA_Wait(TICK);
        double late = s_dLateness(u64Start, s_u64MonoNs(), u64Period);
        state.SetIterationTime(late);
        sumSq += late * late;
        ++n;
    }
    L_TIMER_Release(timer);
    L_SEMA_SetPending(TICK);
    state.counters["rms_us"] = n > 0 ? std::sqrt(sumSq / static_cast<double>(n)) * 1e6 : 0;
}
BENCHMARK(BM_TimerExpiryLateness)->UseManualTime()->Iterations(3000);

void BM_CondvarDeadlineLateness(benchmark::State &state)
{
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_condattr_t attr;
    pthread_condattr_init(&attr);
    pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
    pthread_cond_t cond;
    pthread_cond_init(&cond, &attr);
    const U64 u64Start = s_u64MonoNs();
    const U64 u64Period = TIMER_PERIOD_MS * 1000000ULL;
    U64 u64Due = u64Start;
    double sumSq = 0;
    long n = 0;
    pthread_mutex_lock(&mutex);
    for (auto _ : state) {
        // The next due time after now, as a cyclic timer would have it.
        U64 u64Now = s_u64MonoNs();
        u64Due = u64Start + ((u64Now - u64Start) / u64Period + 1) * u64Period;
        struct timespec deadline = {static_cast<time_t>(u64Due / 1000000000ULL),
                                    static_cast<long>(u64Due % 1000000000ULL)};
        while (pthread_cond_timedwait(&cond, &mutex, &deadline) == 0) {
        }
        double late = s_dLateness(u64Start, s_u64MonoNs(), u64Period);
        state.SetIterationTime(late);
        sumSq += late * late;
        ++n;
    }
    pthread_mutex_unlock(&mutex);
    pthread_cond_destroy(&cond);
    pthread_condattr_destroy(&attr);
    state.counters["rms_us"] = n > 0 ? std::sqrt(sumSq / static_cast<double>(n)) * 1e6 : 0;
}
BENCHMARK(BM_CondvarDeadlineLateness)->UseManualTime()->Iterations(3000);

void s_vPrintRatio(const RatioReporter &reporter, const char *ours, const char *bare, const char *what)
{
    BENCH_vResult(what, reporter.dRatio(ours, bare));
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    s_vPrintRatio(reporter, "BM_SemaPingPong/real_time", "BM_CondvarPingPong/real_time",
                  "semaphore round trip vs condvar ping-pong");
    s_vPrintRatio(reporter, "BM_TimerExpiryLateness/iterations:3000/manual_time",
                  "BM_CondvarDeadlineLateness/iterations:3000/manual_time",
                  "timer lateness vs condvar deadline lateness");
    s_vPrintRatio(reporter, "BM_TimerExpiryLateness/iterations:3000/manual_time", "BM_CondvarPingPong/real_time",
                  "timer lateness vs condvar ping-pong");
    // The services' cases (services_bench.cpp) in the same run.
    s_vPrintRatio(reporter, "BM_MailboxRoundTrip/real_time", "BM_DequeRoundTrip/real_time",
                  "mailbox round trip vs deque hand-off");
    s_vPrintRatio(reporter, "BM_MessageAllocFree", "BM_MallocFree", "message block allocate+free vs malloc+free");
    benchmark::Shutdown();
    return 0;
}
