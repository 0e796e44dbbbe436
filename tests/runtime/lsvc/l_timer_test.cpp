// Timers: one-shot and cyclic expiries, restarts, ownership and the slots.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "h_tick.h"
#include "kernel_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// With a period of 0 the timer expires once and goes idle but keeps its slot: Stop then answers
// -lsTIMER_INACTIVE, and Release is still needed and succeeds.
TEST(LTimerTest, OneShotSignalsOnceAndTurnsIdle)
{
    const SEMA sema = SEMA_TIMER_NAV;
    auto start = Clock::now();
    TIMER_INFO *timer = L_TIMER_Start(nullptr, 100, 0, sema);
    ASSERT_NE(timer, nullptr);
    // The bound of 50 leaves half the delay as slack for a slow machine, while 100 is strict
    // because the remaining time never exceeds the delay.
    EXPECT_GT(L_TIMER_GetRemaining(timer), 50U);
    EXPECT_LE(L_TIMER_GetRemaining(timer), 100U);
    ASSERT_EQ(L_SEMA_WaitTicks(sema, 2000), lsSUCCESS);
    // The clock was read before the timer started, so the measured time covers the whole delay and
    // needs no tolerance.
    EXPECT_GE(KTEST_lMillisSince(start), 100);
    EXPECT_EQ(L_SEMA_WaitTicks(sema, 250), -lsTIMEOUT) << "a one-shot timer fired twice";
    EXPECT_EQ(L_TIMER_GetRemaining(timer), 0U);
    EXPECT_EQ(L_TIMER_Stop(timer), -lsTIMER_INACTIVE);
    EXPECT_EQ(L_TIMER_Release(timer), lsSUCCESS);
}

TEST(LTimerTest, CyclicTimerWithoutDelaySignalsAtOnceThenEveryPeriod)
{
    const SEMA sema = SEMA_TIMER_NAV;
    TIMER_INFO *timer = L_TIMER_Allocate();
    ASSERT_NE(timer, nullptr);
    ASSERT_EQ(L_TIMER_Start(timer, 0, 40, sema), timer);
    // A wait of 0 ticks only polls, so it succeeds only if the signal was already there when
    // L_TIMER_Start returned.
    EXPECT_EQ(L_SEMA_WaitTicks(sema, 0), lsSUCCESS) << "no signal at once";
    auto start = Clock::now();
    int expiries = 0;
    while (KTEST_lMillisSince(start) < 400) {
        if (L_SEMA_WaitTicks(sema, 200) == lsSUCCESS) {
            ++expiries;
        }
    }
    // 400 ms hold ten periods of 40. A wait begun just before the end can catch an eleventh
    // expiry, and late wake-ups may lose a few, hence 7 to 11.
    EXPECT_GE(expiries, 7);
    EXPECT_LE(expiries, 11);
    EXPECT_EQ(L_TIMER_Stop(timer), lsSUCCESS);
    // An expiry may have signalled between the last wait and the stop. Clearing it first means
    // that the next wait can only see a new one.
    L_SEMA_SetPending(sema);
    EXPECT_EQ(L_SEMA_WaitTicks(sema, 150), -lsTIMEOUT) << "a stopped timer still fires";
    EXPECT_EQ(L_TIMER_Release(timer), lsSUCCESS);
}

TEST(LTimerTest, NoDelayAndNoPeriodSignalsOnceAndStartsNothing)
{
    const SEMA sema = SEMA_TIMER_NAV;
    TIMER_INFO *timer = L_TIMER_Start(nullptr, 0, 0, sema);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(L_SEMA_WaitTicks(sema, 0), lsSUCCESS);
    // The signal came from the start call itself and nothing was left running, so there is nothing
    // to stop.
    EXPECT_EQ(L_TIMER_Stop(timer), -lsTIMER_INACTIVE);
    // A negative semaphore keeps the one given before.
    ASSERT_EQ(L_TIMER_Start(timer, 0, 0, -1), timer);
    EXPECT_EQ(L_SEMA_WaitTicks(sema, 0), lsSUCCESS);
    EXPECT_EQ(L_TIMER_Release(timer), lsSUCCESS);
}

TEST(LTimerTest, RestartDiscardsAPendingSignal)
{
    const SEMA sema = SEMA_TIMER_NAV;
    TIMER_INFO *timer = L_TIMER_Start(nullptr, 10, 10, sema);
    ASSERT_NE(timer, nullptr);
    // Sleeping instead of waiting on the semaphore leaves the expiries of the 10-tick run unread.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    // Proves that a signal really is pending; without it the restart would have nothing to discard
    // and the test would show nothing.
    ASSERT_EQ(L_SEMA_GetWaitingTaskID(sema), -lsSEMA_DONE);
    ASSERT_EQ(L_TIMER_Start(timer, 300, 0, sema), timer);
    // 150 ticks are half the new delay of 300, so a success here could only come from the old run.
    EXPECT_EQ(L_SEMA_WaitTicks(sema, 150), -lsTIMEOUT) << "the previous run was reported after the restart";
    EXPECT_EQ(L_SEMA_WaitTicks(sema, 2000), lsSUCCESS);
    EXPECT_EQ(L_TIMER_Release(timer), lsSUCCESS);
}

// Restarting a fast timer over and over never reports an expiry earlier
// than the new run's first delay.
TEST(LTimerTest, RestartNeverReportsAnEarlierRun)
{
    const SEMA sema = SEMA_TIMER_NAV;
    TIMER_INFO *timer = L_TIMER_Start(nullptr, 1, 1, sema);
    ASSERT_NE(timer, nullptr);
    for (int i = 0; i < 50; ++i) {
        // 700 microseconds against a period of one tick make the restarts drift across the moment
        // of expiry, so that some of the 50 may meet one under way.
        std::this_thread::sleep_for(std::chrono::microseconds(700));
        ASSERT_EQ(L_TIMER_Start(timer, 1, 1, sema), timer);
    }
    ASSERT_EQ(L_TIMER_Start(timer, 200, 0, sema), timer);
    auto start = Clock::now();
    ASSERT_EQ(L_SEMA_WaitTicks(sema, 2000), lsSUCCESS);
    // Here the clock is read after the start, so the measured time can fall slightly short of 200.
    EXPECT_GE(KTEST_lMillisSince(start), 190);
    EXPECT_EQ(L_TIMER_Release(timer), lsSUCCESS);
}

TEST(LTimerTest, OnlyTheOwnerMayUseATimer)
{
    // The long delay keeps the timer from expiring while the other task tries its calls.
    TIMER_INFO *timer = L_TIMER_Start(nullptr, 5000, 0, SEMA_TIMER_NAV);
    ASSERT_NE(timer, nullptr);
    std::atomic<S32> stop{0};
    std::atomic<S32> release{0};
    // Starts as the non-null timer, so a null seen later must have been written by the task.
    std::atomic<TIMER_INFO *> restart{timer};
    ASSERT_EQ(KTEST_s32Start(NMEATASK,
                             [&] {
                                 stop = L_TIMER_Stop(timer);
                                 release = L_TIMER_Release(timer);
                                 restart = L_TIMER_Start(timer, 10, 0, SEMA_TIMER_NMEA);
                                 // Signalled last, so all three results are stored before the test
                                 // reads them.
                                 L_SEMA_Signal(SEMA_DATA_COMPLETE);
                             }),
              lsSUCCESS);
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_DATA_COMPLETE, 5000), lsSUCCESS);
    EXPECT_EQ(stop.load(), -lsTIMER_ILLEGAL);
    EXPECT_EQ(release.load(), -lsTIMER_ILLEGAL);
    EXPECT_EQ(restart.load(), nullptr);
    // A foreign restart would leave at most 10 ticks and a foreign stop none; 4000 allows almost
    // 1000 ticks for the task to run.
    EXPECT_GT(L_TIMER_GetRemaining(timer), 4000U) << "a foreign call changed the timer";
    EXPECT_EQ(L_TIMER_Stop(nullptr), -lsTIMER_ILLEGAL);
    EXPECT_EQ(L_TIMER_Release(nullptr), -lsTIMER_ILLEGAL);
    EXPECT_EQ(L_TIMER_GetRemaining(nullptr), 0U);
    EXPECT_EQ(L_TIMER_Stop(timer), lsSUCCESS);
    EXPECT_EQ(L_TIMER_Release(timer), lsSUCCESS);
}

TEST(LTimerTest, AllSlotsTakenGivesNull)
{
    std::vector<TIMER_INFO *> taken;
    while (TIMER_INFO *timer = L_TIMER_Allocate()) {
        taken.push_back(timer);
        // Ends the loop if the allocator never runs out.
        ASSERT_LE(taken.size(), static_cast<size_t>(ntmrs));
    }
    // Holds only if no slot is taken at the start, so tests run earlier in the same process must
    // release their timers.
    EXPECT_EQ(taken.size(), static_cast<size_t>(ntmrs));
    EXPECT_EQ(L_TIMER_Start(nullptr, 10, 0, SEMA_TIMER_NAV), nullptr);
    for (TIMER_INFO *timer : taken) {
        EXPECT_EQ(L_TIMER_Release(timer), lsSUCCESS);
    }
    EXPECT_NE(L_TIMER_Allocate(), nullptr);
}

// The difference of tick readings is taken modulo 2^32, so it stays right
// across the wrap of the 32-bit count.
TEST(LTimerTest, ElapsedTicksWrapAround)
{
    TICKS now = H_TICK_u32ReadFreeRunningTimerInSystemTicks();
    // Unsigned subtraction: a reading below 16 wraps to a large value, and the elapsed time still
    // comes out right.
    TICKS stored = now - 16U;
    TICKS elapsed = L_TIMER_GetElapsed(&stored);
    EXPECT_GE(elapsed, 16U);
    EXPECT_LT(elapsed, 1000U);
    // L_TIMER_GetElapsed also moves the stored reading forward to the present, so a following call
    // measures from there.
    EXPECT_GE(stored, now);
    // 16 ticks up to the wrap and 16 after it give 32, which is 0x20.
    EXPECT_EQ(H_TICK_u32ElapsedTime(0xFFFFFFF0U, 0x00000010U), 0x20U);
}

} // namespace
