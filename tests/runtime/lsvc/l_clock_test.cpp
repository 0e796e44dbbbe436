// The kernel clock: host timer settings and deadlines.
#include <gtest/gtest.h>

#include "kernel_test_support.h"

namespace {

// Checks the conversions between ticks of one millisecond and the host's time structures, then the
// deadlines and readings built on the same clock. Start and repeat times are stored and scanned
// back, deadlines are compared with a monotonic time taken just before, and the relative readings
// are compared with one another in different units.
TEST(LClockTest, TimerSettingsAreExactAndRemainingTimeIsRounded)
{
    struct CASE {
        TICKS start;
        TICKS recur;
        time_t sec;
        long nsec;
    };
    for (const CASE &c : {CASE{0, 0, 0, 0}, CASE{1, 2000, 0, 1000000}, CASE{12000, 0, 12, 0},
                          CASE{1999, 25, 1, 999000000}}) {
        struct itimerspec its;
        L_CLOCK_StoreTimerspec(&its, c.start, c.recur);
        EXPECT_EQ(its.it_value.tv_sec, c.sec);
        EXPECT_EQ(its.it_value.tv_nsec, c.nsec);
        EXPECT_EQ(static_cast<TICKS>(its.it_interval.tv_sec * 1000 + its.it_interval.tv_nsec / 1000000), c.recur);
        EXPECT_EQ(L_CLOCK_ScanTimerspec(&its), c.start);
    }
    struct itimerspec its = {};
    // Scanning rounds to the nearest tick: 1.499999 ms gives 1, and exactly 1.5 ms gives 2.
    its.it_value.tv_nsec = 1499999;
    EXPECT_EQ(L_CLOCK_ScanTimerspec(&its), 1U);
    its.it_value.tv_nsec = 1500000;
    EXPECT_EQ(L_CLOCK_ScanTimerspec(&its), 2U);
}

TEST(LClockTest, DeadlinesLieAheadOnTheMonotonicClock)
{
    struct timespec now;
    struct timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &now);
    L_CLOCK_PrepTimeoutTicks(&deadline, 1500);
    // The nanosecond difference may be negative when the deadline crosses into a new second; the
    // sum is still right.
    double ahead = static_cast<double>(deadline.tv_sec - now.tv_sec) + (deadline.tv_nsec - now.tv_nsec) / 1e9;
    EXPECT_GE(ahead, 1.5);
    EXPECT_LT(ahead, 1.6);
    EXPECT_LT(deadline.tv_nsec, 1000000000L);
    L_CLOCK_PrepTimeoutSeconds(&deadline, 3);
    EXPECT_GE(deadline.tv_sec - now.tv_sec, 3);
}

TEST(LClockTest, RelativeReadingsAgreeAndGrow)
{
    U64 nanos = L_CLOCK_qwGetTimeInNans();
    U64 micros = L_CLOCK_qwGetTimeInMicros();
    U64 millis = L_CLOCK_qwGetTimeInMillis();
    // Each coarser reading is taken later, so the finer one cut to its unit cannot exceed it.
    EXPECT_LE(nanos / 1000, micros);
    EXPECT_LE(micros / 1000, millis);
    EXPECT_LE(millis, L_CLOCK_qwGetTimeInTicks());
    L_CLOCK_Sleep(5);
    EXPECT_GE(L_CLOCK_qwGetTimeInMillis(), millis + 5);
}

} // namespace
