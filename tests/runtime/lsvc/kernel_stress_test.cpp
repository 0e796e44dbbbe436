// Many tasks and helper threads drive semaphores, multi-waits, timers and a
// resource for a few seconds; no signal may be lost or delivered twice.
//
// Every hand-over is acknowledged before the next is sent, so binary
// semaphores never coalesce here: each signal must be taken exactly once.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "kernel_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto RUN_TIME = std::chrono::seconds(3);
constexpr TICKS TIMER_PERIOD = 7;
constexpr TICKS STALL = 10000; // a wait this long means a lost signal

// One ping-pong pair: the consumer waits on its request semaphore and its
// own cyclic timer in one list; the producer waits for the answer.
struct PAIR {
    TASK producer;
    TASK consumer;
    SEMA request;
    SEMA answer;
    SEMA tick;
    std::atomic<long> sent{0};
    std::atomic<long> received{0};
    std::atomic<long> ticks{0};
    std::atomic<int> failures{0};
    std::atomic<bool> done{false};
};

TEST(KernelStressTest, NoSignalIsLostOrDuplicated)
{
    static_assert(sizeof(SEMA) == 4);
    std::array<PAIR, 6> pairs;
    const std::vector<TASK> &tasks = g_KTEST_Tasks;
    ASSERT_GE(tasks.size(), 2 * pairs.size() + 1);
    const SEMA firstSema = SEMA_FUSION_4; // 140..157: free in this test
    for (size_t i = 0; i < pairs.size(); ++i) {
        PAIR &pair = pairs[i];
        pair.producer = tasks[2 * i];
        pair.consumer = tasks[2 * i + 1];
        pair.request = firstSema + static_cast<SEMA>(3 * i);
        pair.answer = pair.request + 1;
        pair.tick = pair.request + 2;
    }
    const SEMA helperSema = SEMA_ETHERNET_LINK_DOWN; // 158
    const SEMA helperAck = SEMA_GDC0;                 // 159
    int guarded = 0;
    std::atomic<long> locks{0};
    const auto deadline = Clock::now() + RUN_TIME;

    for (PAIR &pair : pairs) {
        ASSERT_EQ(KTEST_s32Start(pair.consumer,
                                 [&pair, &guarded, &locks] {
                                     TIMER_INFO *timer = L_TIMER_Start(nullptr, TIMER_PERIOD, TIMER_PERIOD, pair.tick);
                                     if (timer == nullptr) {
                                         ++pair.failures;
                                     }
                                     const SEMA list[] = {pair.tick, pair.request, 0};
                                     for (;;) {
                                         S32 taken = L_SEMA_WaitMultiple(list);
                                         if (taken == pair.tick) {
                                             ++pair.ticks;
                                             continue;
                                         }
                                         if (taken != pair.request) {
                                             ++pair.failures;
                                             break;
                                         }
                                         ++pair.received;
                                         L_MUTEX_LockWait(RES_PING);
                                         ++guarded;
                                         ++locks;
                                         L_MUTEX_Unlock(RES_PING);
                                         L_SEMA_Signal(pair.answer);
                                         if (pair.done.load() && pair.received.load() == pair.sent.load()) {
                                             break;
                                         }
                                     }
                                     L_TIMER_Release(timer);
                                 }),
                  lsSUCCESS);
        ASSERT_EQ(KTEST_s32Start(pair.producer,
                                 [&pair, deadline] {
                                     while (Clock::now() < deadline) {
                                         ++pair.sent;
                                         if (L_SEMA_Signal(pair.request) != lsSUCCESS) {
                                             ++pair.failures; // an unanswered request is still pending
                                         }
                                         if (L_SEMA_WaitTicks(pair.answer, STALL) != lsSUCCESS) {
                                             ++pair.failures;
                                             return;
                                         }
                                     }
                                     // Last round: the consumer sees done and leaves after answering
                                     // (counted first, so it never sees done before the last request).
                                     ++pair.sent;
                                     pair.done = true;
                                     L_SEMA_Signal(pair.request);
                                     if (L_SEMA_WaitTicks(pair.answer, STALL) != lsSUCCESS) {
                                         ++pair.failures;
                                     }
                                 }),
                  lsSUCCESS);
    }

    // Helper threads (task 72) signal a task too, with acknowledgement.
    std::atomic<long> helperSent{0};
    std::atomic<long> helperReceived{0};
    std::atomic<int> helperFailures{0};
    ASSERT_EQ(KTEST_s32Start(tasks[2 * pairs.size()],
                             [&] {
                                 for (;;) {
                                     if (L_SEMA_WaitTicks(helperSema, STALL) != lsSUCCESS) {
                                         ++helperFailures;
                                         return;
                                     }
                                     long n = ++helperReceived;
                                     L_SEMA_Signal(helperAck);
                                     if (n < 0) {
                                         return; // a stop request
                                     }
                                 }
                             }),
              lsSUCCESS);
    std::mutex helperMutex; // the helpers take turns: one request in flight at a time
    std::vector<std::thread> helpers;
    for (int h = 0; h < 3; ++h) {
        helpers.emplace_back([&] {
            while (Clock::now() < deadline) {
                std::lock_guard<std::mutex> lock(helperMutex);
                ++helperSent;
                L_SEMA_Signal(helperSema);
                if (L_SEMA_WaitTicks(helperAck, STALL) != lsSUCCESS) {
                    ++helperFailures;
                    return;
                }
            }
        });
    }
    for (std::thread &helper : helpers) {
        helper.join();
    }
    // Let the helper task go: its next request is answered and it keeps
    // waiting, so stop it through the cooperative end.
    L_TASK_Terminate(tasks[2 * pairs.size()]);

    for (PAIR &pair : pairs) {
        auto start = Clock::now();
        while (L_TASK_GetThread(pair.consumer) != 0 || L_TASK_GetThread(pair.producer) != 0) {
            ASSERT_LT(Clock::now() - start, std::chrono::seconds(20)) << "pair did not finish";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    long total = 0;
    for (const PAIR &pair : pairs) {
        SCOPED_TRACE(pair.consumer);
        EXPECT_EQ(pair.failures.load(), 0);
        EXPECT_EQ(pair.received.load(), pair.sent.load()) << "lost or duplicated request";
        EXPECT_GT(pair.sent.load(), 100);
        // The timer raced the requests in the same list and still came through.
        long expectedTicks = std::chrono::duration_cast<std::chrono::milliseconds>(RUN_TIME).count() / TIMER_PERIOD;
        EXPECT_GT(pair.ticks.load(), expectedTicks / 4);
        EXPECT_LE(pair.ticks.load(), expectedTicks + 5);
        total += pair.received.load();
    }
    EXPECT_EQ(guarded, total);
    EXPECT_EQ(locks.load(), total);
    EXPECT_EQ(helperFailures.load(), 0);
    EXPECT_EQ(helperReceived.load(), helperSent.load());
}

} // namespace
