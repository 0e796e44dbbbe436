// Semaphores: signal, wait, multi-wait order, time-outs, discard and
// conflicts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "kernel_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// Leaves a semaphore idle for the next case of this process.
void s_vDrain(SEMA sema)
{
    // Drops a signal that no wait has consumed, which would otherwise satisfy the first wait of
    // the next case.
    L_SEMA_SetPending(sema);
}

TEST(LSemaTest, InvalidNumbersAreRefusedByEveryCall)
{
    for (SEMA sema : {0, -1, nsemas + 1, 100000}) {
        SCOPED_TRACE(sema);
        EXPECT_EQ(L_SEMA_Signal(sema), -lsSEMA_INVALID);
        // A wait without a time limit must also refuse a bad number at once, or this loop would
        // hang.
        EXPECT_EQ(L_SEMA_Wait(sema), -lsSEMA_INVALID);
        EXPECT_EQ(L_SEMA_WaitTicks(sema, 0), -lsSEMA_INVALID);
        EXPECT_EQ(L_SEMA_SetPending(sema), -lsSEMA_INVALID);
        EXPECT_EQ(L_SEMA_GetWaitingTaskID(sema), -lsSEMA_INVALID);
    }
}

TEST(LSemaTest, ListsWithoutValidNumberAreRefused)
{
    // Lists end at a 0, so this one holds nothing but its terminator, while the next has entries
    // of which none is valid.
    const SEMA empty[] = {0};
    const SEMA invalidOnly[] = {nsemas + 1, -4, 0};
    // The cast gives the null entry the same type as the arrays, which a braced list in a range
    // loop needs.
    for (const SEMA *list : {static_cast<const SEMA *>(nullptr), empty, invalidOnly}) {
        EXPECT_EQ(L_SEMA_WaitMultiple(list), -lsSEMA_INVALID);
        EXPECT_EQ(L_SEMA_SignalMultiple(list), -lsSEMA_INVALID);
        EXPECT_EQ(L_SEMA_SetPendingMultiple(list), -lsSEMA_INVALID);
    }
}

TEST(LSemaTest, SecondSignalIsAnOverrunAndTheWaitReturnsOnce)
{
    const SEMA sema = SEMA_USER_TEST;
    EXPECT_EQ(L_SEMA_Signal(sema), lsSUCCESS);
    // A semaphore holds one signal at most. The second is reported and not counted, so one wait
    // uses up everything.
    EXPECT_EQ(L_SEMA_Signal(sema), -lsSEMA_OVERRUN);
    // The same call reports the state when there is no waiter: DONE while a signal is held,
    // PENDING when there is none.
    EXPECT_EQ(L_SEMA_GetWaitingTaskID(sema), -lsSEMA_DONE);
    EXPECT_EQ(L_SEMA_Wait(sema), lsSUCCESS);
    EXPECT_EQ(L_SEMA_WaitTicks(sema, 0), -lsTIMEOUT);
    EXPECT_EQ(L_SEMA_GetWaitingTaskID(sema), -lsSEMA_PENDING);
}

TEST(LSemaTest, SetPendingDropsASignalNobodyWaitsFor)
{
    const SEMA sema = SEMA_USER_TEST;
    ASSERT_EQ(L_SEMA_Signal(sema), lsSUCCESS);
    EXPECT_EQ(L_SEMA_SetPending(sema), lsSUCCESS);
    EXPECT_EQ(L_SEMA_WaitTicks(sema, 0), -lsTIMEOUT);
}

TEST(LSemaTest, TimedWaitsRunOutWithMinusOne)
{
    const SEMA sema = SEMA_USER_TEST;
    auto start = Clock::now();
    EXPECT_EQ(L_SEMA_WaitTicks(sema, 0), -lsTIMEOUT);
    // A wait of zero ticks just looks, so it has to be back well before a real wait would be.
    EXPECT_LT(KTEST_lMillisSince(start), 50);
    start = Clock::now();
    EXPECT_EQ(L_SEMA_WaitTicks(sema, 80), -lsTIMEOUT);
    // Only a lower bound is checked, because a busy machine may wake the thread late.
    EXPECT_GE(KTEST_lMillisSince(start), 80);
    EXPECT_EQ(L_SEMA_GetWaitingTaskID(sema), -lsSEMA_PENDING) << "the wait left its mark";
}

TEST(LSemaTest, MultiWaitTakesTheEarliestSignalFirst)
{
    const SEMA list[] = {SEMA_FINE_TIMER0, SEMA_FINE_TIMER1, SEMA_FINE_TIMER2, 0};
    // Signalled against the list order, so a result that followed the list would show up as
    // SEMA_FINE_TIMER0.
    ASSERT_EQ(L_SEMA_Signal(SEMA_FINE_TIMER2), lsSUCCESS);
    ASSERT_EQ(L_SEMA_Signal(SEMA_FINE_TIMER0), lsSUCCESS);
    EXPECT_EQ(L_SEMA_WaitMultiple(list), SEMA_FINE_TIMER2);
    // The first wait consumed just the semaphore it returned; the other signal was kept for this
    // one.
    EXPECT_EQ(L_SEMA_WaitMultiple(list), SEMA_FINE_TIMER0);
    EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_FINE_TIMER1), -lsSEMA_PENDING);
}

TEST(LSemaTest, MultiWaitTakesTheFirstListedOnEqualTimes)
{
    const SEMA list[] = {SEMA_FINE_TIMER3, SEMA_FINE_TIMER1, 0};
    // Holding the clock gives both signals the same time. SEMA_FINE_TIMER1 is signalled first but
    // listed second, so the result shows that the list decides a tie.
    L_CLOCK_vHoldForTest(TRUE);
    ASSERT_EQ(L_SEMA_Signal(SEMA_FINE_TIMER1), lsSUCCESS);
    ASSERT_EQ(L_SEMA_Signal(SEMA_FINE_TIMER3), lsSUCCESS);
    L_CLOCK_vHoldForTest(FALSE);
    EXPECT_EQ(L_SEMA_WaitMultiple(list), SEMA_FINE_TIMER3);
    EXPECT_EQ(L_SEMA_WaitMultiple(list), SEMA_FINE_TIMER1);
}

TEST(LSemaTest, InvalidAndRepeatedNumbersInAListArePassedOver)
{
    // Bad numbers do not end the list, and the repeated one must not make the caller conflict with
    // its own wait.
    const SEMA list[] = {nsemas + 5, SEMA_FINE_TIMER0, -3, SEMA_FINE_TIMER0, 0};
    ASSERT_EQ(L_SEMA_Signal(SEMA_FINE_TIMER0), lsSUCCESS);
    EXPECT_EQ(L_SEMA_WaitMultiple(list), SEMA_FINE_TIMER0);
}

TEST(LSemaTest, SignalMultipleSignalsEveryValidNumber)
{
    const SEMA both[] = {SEMA_FINE_TIMER0, nsemas + 1, SEMA_FINE_TIMER1, 0};
    // This signal is still held when the list is signalled, so the first entry overruns and the
    // call must go on to SEMA_FINE_TIMER1.
    ASSERT_EQ(L_SEMA_Signal(SEMA_FINE_TIMER0), lsSUCCESS);
    EXPECT_EQ(L_SEMA_SignalMultiple(both), lsSUCCESS) << "an overrun in the list is passed over";
    EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_FINE_TIMER0), -lsSEMA_DONE);
    EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_FINE_TIMER1), -lsSEMA_DONE);
    EXPECT_EQ(L_SEMA_SetPendingMultiple(both), lsSUCCESS);
    EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_FINE_TIMER0), -lsSEMA_PENDING);
    EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_FINE_TIMER1), -lsSEMA_PENDING);
}

// A task blocked on a list wakes for a signal from a thread that is no task,
// and the semaphore reports its waiter while it waits.
TEST(LSemaTest, WaitingTaskWakesForAHelperThreadsSignal)
{
    std::atomic<S32> taken{0};
    const SEMA list[] = {SEMA_TEST_PARAMS, SEMA_USER_TEST, 0};
    ASSERT_EQ(KTEST_s32Start(NAVTASK,
                             [&] {
                                 // The task uses this case's locals by reference, so the case has
                                 // to wait for its closing signal before it returns.
                                 taken = L_SEMA_WaitMultiple(list);
                                 L_SEMA_Signal(SEMA_DATA_COMPLETE);
                             }),
              lsSUCCESS);
    auto start = Clock::now();
    // Waits until the task is registered as waiter. Without this the conflict check could run
    // first and become the waiter itself.
    while (L_SEMA_GetWaitingTaskID(SEMA_USER_TEST) != NAVTASK && KTEST_lMillisSince(start) < 5000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A task that waits on a list is the waiter of its other semaphores too, not just of the one
    // that will wake it.
    EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_TEST_PARAMS), NAVTASK);
    // A second waiter on a semaphore that is waited on is refused at once.
    EXPECT_EQ(L_SEMA_WaitTicks(SEMA_USER_TEST, 1000), -lsSEMA_WAIT_CONFLICT);
    std::thread helper([] { L_SEMA_Signal(SEMA_USER_TEST); });
    helper.join();
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_DATA_COMPLETE, 5000), lsSUCCESS);
    EXPECT_EQ(taken.load(), SEMA_USER_TEST);
    // This semaphore was not signalled, yet the end of the wait must take the task's mark off it
    // as well.
    EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_TEST_PARAMS), -lsSEMA_PENDING);
    s_vDrain(SEMA_USER_TEST);
}

// A signal that arrives while the waiter is between marking its list and
// going to sleep is never lost (many rounds to hit the window).
TEST(LSemaTest, NoSignalIsLostAroundTheMomentTheWaiterSleeps)
{
    constexpr int ROUNDS = 2000;
    std::atomic<int> received{0};
    ASSERT_EQ(KTEST_s32Start(CHARTTASK,
                             [&] {
                                 for (int i = 0; i < ROUNDS; ++i) {
                                     // The time limit lets the task end after a lost signal
                                     // instead of blocking for good.
                                     if (L_SEMA_WaitTicks(SEMA_FINE_TIMER2, 5000) != lsSUCCESS) {
                                         return;
                                     }
                                     ++received;
                                     L_SEMA_Signal(SEMA_FINE_TIMER3);
                                 }
                             }),
              lsSUCCESS);
    for (int i = 0; i < ROUNDS; ++i) {
        // Success and not an overrun is expected, because the answer of the round before proves
        // that the task had already taken that signal.
        ASSERT_EQ(L_SEMA_Signal(SEMA_FINE_TIMER2), lsSUCCESS);
        ASSERT_EQ(L_SEMA_WaitTicks(SEMA_FINE_TIMER3, 5000), lsSUCCESS) << "round " << i;
    }
    // The count is raised before each answer is sent, so it is complete once the last answer has
    // arrived.
    EXPECT_EQ(received.load(), ROUNDS);
}

} // namespace
