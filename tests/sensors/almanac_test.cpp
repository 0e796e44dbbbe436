// The almanac and the calendar time helpers: the known days, the date
// arithmetic, the moon's cycle, polar night, and a year of sunrises, sunsets
// and moon phases against PyEphem (almanac_check.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "CAstroInfo.h"
#include "gtime.h"

namespace {

struct Times {
    U32 rh, rm, sh, sm, th, tm;
};

// Besides filling Times, the call leaves its results in the instance that ASTRO_pInstance()
// returns. Tests that need seconds, validity flags or the date read them there, so they must call
// Sun first.
Times Sun(double lat, double lon, U32 y, U32 m, U32 d, BOOLEAN *pbResult = nullptr)
{
    // Zeroed so that a call that fills in no times still returns defined values.
    Times t{};
    const BOOLEAN b = ASTRO_bGetSunriseSunsetTimes(lat, lon, y, m, d, 0.0, &t.rh, &t.rm, &t.sh, &t.sm, &t.th, &t.tm);
    if (pbResult != nullptr) {
        *pbResult = b;
    }
    return t;
}

TEST(Almanac, KnownDays)
{
    setenv("TZ", "Europe/Berlin", 1); // the host zone must not matter
    tzset();
    Sun(0, 0, 2013, 3, 20);
    const CAstroInfo *p = ASTRO_pInstance();
    ASSERT_NE(p, nullptr);
    // Both times are compared as seconds of the day, so one check covers all three fields. Here
    // 06:07:25 is 22045 and 18:07:25 is 65245, exactly 12 h apart around a noon of 12:07:25.
    EXPECT_EQ(p->m_u32SunriseHours * 3600 + p->m_u32SunriseMinutes * 60 + p->m_u32SunriseSeconds, 6u * 3600 + 7 * 60 + 25);
    EXPECT_EQ(p->m_u32SunsetHours * 3600 + p->m_u32SunsetMinutes * 60 + p->m_u32SunsetSeconds, 18u * 3600 + 7 * 60 + 25);
    EXPECT_EQ(p->m_u32MorningTwilightHours, p->m_u32SunriseHours);
    EXPECT_EQ(p->m_u32MorningTwilightSeconds, p->m_u32SunriseSeconds);
    // Midnight sun: 12 h either side of noon.
    Sun(70, 0, 2013, 6, 21); // a new position: a new instance
    // Fetched again, as the pointer obtained for the first position need not be the current
    // instance any more.
    p = ASTRO_pInstance();
    // 109 s is 00:01:49. Twelve hours before and after a noon of 12:01:49 fall on the same clock
    // time, so sunrise and sunset are equal.
    EXPECT_EQ(p->m_u32SunriseHours * 3600 + p->m_u32SunriseMinutes * 60 + p->m_u32SunriseSeconds, 109u);
    EXPECT_EQ(p->m_u32SunsetHours * 3600 + p->m_u32SunsetMinutes * 60 + p->m_u32SunsetSeconds, 109u);
    const Times t0 = Sun(40, 0, 2013, 5, 1);
    const Times t15 = Sun(40, 15, 2013, 5, 1);
    // The earth turns 15 degrees an hour, so the sun rises 60 minutes earlier at 15 degrees east.
    // Adding 1440 before subtracting keeps the unsigned difference from wrapping, and the modulo
    // takes it off again: 300 + 1440 - 240 = 1500, which gives 60.
    EXPECT_EQ((t0.rh * 60 + t0.rm + 1440 - (t15.rh * 60 + t15.rm)) % 1440, 60u);
    unsetenv("TZ");
    // The C library keeps the zone it last read, so tzset is needed for the removal of TZ to take
    // effect for later tests.
    tzset();
}

TEST(Almanac, PolarNightHasNoSunrise)
{
    // Starts as TRUE so that the FALSE expected below has to come from the call.
    BOOLEAN b = TRUE;
    Sun(80, 0, 2013, 12, 21, &b);
    EXPECT_EQ(b, FALSE);
    EXPECT_EQ(ASTRO_pInstance()->m_u32ValidityFlags & 0x8u, 0u);
    // The same date at latitude 40 succeeds, which shows that the latitude caused the failure and
    // that the failure does not stick.
    Sun(40, 0, 2013, 12, 21, &b);
    EXPECT_EQ(b, TRUE);
}

TEST(Almanac, NextDates)
{
    // The February rows cover the leap year rules: 2012 divides by 4, 2013 does not, 2000 divides
    // by 400, and 1900 divides by 100 but not by 400. The others cross a year end and the end of a
    // 30-day month.
    struct Case {
        U32 y, m, d, ny, nm, nd;
    } const kCases[] = {{2012, 2, 28, 2012, 2, 29}, {2013, 2, 28, 2013, 3, 1}, {2000, 2, 28, 2000, 2, 29},
                        {1900, 2, 28, 1900, 3, 1},  {2013, 12, 31, 2014, 1, 1}, {2013, 4, 30, 2013, 5, 1}};
    for (const Case &c : kCases) {
        Sun(10, 10, c.y, c.m, c.d);
        U32 d = 0, m = 0, y = 0;
        ASSERT_EQ(ASTRO_bGetDateTomorrow(&d, &m, &y), TRUE);
        // Packing the date as yyyymmdd compares it in one step: 29 February 2012 becomes 20120229.
        EXPECT_EQ(y * 10000 + m * 100 + d, c.ny * 10000 + c.nm * 100 + c.nd) << c.y << "-" << c.m << "-" << c.d;
    }
}

TEST(Almanac, NewMoonFractionZeroIsAWholeCycleAway)
{
    CAstroInfo astro(0, 0);
    // vCalculateMoonPhase receives just a day number, so the calendar date from which the next
    // phases are counted is set by hand.
    astro.m_u32Year = 2013;
    astro.m_u32Month = 3;
    astro.m_u32Day = 20;
    // The day number whose phase is exactly -1.
    astro.vCalculateMoonPhase(5.09766);
    EXPECT_DOUBLE_EQ(astro.m_dMoonPhase, -1.0);
    // Month and day are packed as month * 100 + day. The start date, 320, must not be reported as
    // the next new moon; 418 is 18 April, 29 days later and close to one lunar cycle.
    EXPECT_NE(astro.m_u32NextNewMoon_u32Month * 100 + astro.m_u32NextNewMoon_u32Day, 320u);
    EXPECT_EQ(astro.m_u32NextNewMoon_u32Month * 100 + astro.m_u32NextNewMoon_u32Day, 418u);
}

TEST(CalendarTime, Arithmetic)
{
    GTIME t{};
    GTIME_bInitTime(&t, 1500);
    EXPECT_EQ(t.tv_sec, 1);
    EXPECT_EQ(t.tv_nsec, 500000000);
    // For a negative time both fields carry the sign: -1500 ms is -1 s and -500000000 ns, not -2 s
    // and +500000000 ns.
    GTIME_bInitTime(&t, -1500);
    EXPECT_EQ(t.tv_sec, -1);
    EXPECT_EQ(t.tv_nsec, -500000000);
    const GTIME a{0, 400000000}, b{0, 600000000};
    GTIME sum{};
    // The nanoseconds add up to exactly one second, the smallest sum that must carry.
    GTIME_bAddTime(&a, &b, &sum);
    EXPECT_EQ(sum.tv_sec, 1);
    EXPECT_EQ(sum.tv_nsec, 0);
    const GTIME x{1, 500000000}, y{2, 100000000};
    GTIME diff{};
    // 1.5 s - 2.1 s is -0.6 s. With zero whole seconds, the sign is found in tv_nsec alone.
    GTIME_bSubTime(&x, &y, &diff);
    EXPECT_EQ(diff.tv_sec, 0);
    EXPECT_EQ(diff.tv_nsec, -600000000);
    EXPECT_EQ(GTIME_nCompareTime(&x, &x), 0);
    EXPECT_EQ(GTIME_nCompareTime(&x, &y), -1);
    ASSERT_EQ(GTIME_bMakeDate(&t, 2013, 3, 20, TRUE), TRUE);
    // This is 15784 whole days after the epoch, so with TRUE as the last argument the date is
    // taken as midnight UTC, whatever the local zone.
    EXPECT_EQ(t.tv_sec, 1363737600);
}

TEST(CalendarTime, ServerNamesThatCouldChangeTheCommandAreRefused)
{
    for (const char *pc : {"", "pool ntp.org", "a\"b", "x;reboot", "$(id)", "a|b", "a/b"}) {
        EXPECT_EQ(GTIME_bSetTimeWithNtpServer(pc), FALSE) << pc;
    }
    // Accepted names go to the check alone, since passing them to GTIME_bSetTimeWithNtpServer
    // could change the clock of the test machine.
    for (const char *pc : {"pool.ntp.org", "192.168.1.2", "fe80::1", "time-a.example"}) {
        EXPECT_EQ(GTIME_bServerNameAllowed(pc), TRUE) << pc;
    }
}

TEST(Almanac, AgreesWithEphemOverAYear)
{
    // Of this run alone: two test runs on one machine must not write one file.
    const std::string sPath = testing::TempDir() + "almanac_lines." + std::to_string(getpid()) + ".txt";
    FILE *pFile = std::fopen(sPath.c_str(), "w");
    ASSERT_NE(pFile, nullptr);
    const double kLongitudes[] = {-150, -90, -30, 0, 30, 90, 150};
    for (int nDay = 0; nDay < 365; nDay += 5) {
        const time_t nMidnight = 1672531200 + static_cast<time_t>(nDay) * 86400; // from 2023-01-01
        struct tm tmDate {};
        gmtime_r(&nMidnight, &tmDate);
        const U32 y = static_cast<U32>(tmDate.tm_year + 1900), m = static_cast<U32>(tmDate.tm_mon + 1),
                  d = static_cast<U32>(tmDate.tm_mday);
        for (double lon : kLongitudes) {
            // Thirteen latitudes by seven longitudes give 91 positions per sampled day. Stopping
            // at 60 degrees stays outside the polar circles, where the sun may not rise or set.
            for (int lat = -60; lat <= 60; lat += 10) {
                CAstroInfo astro(lat, lon);
                astro.m_u32Year = y;
                astro.m_u32Month = m;
                astro.m_u32Day = d;
                double dDay = 0, dRise = 0, dSet = 0, dMorning = 0, dEvening = 0;
                // Without a result no line is written, so the script never sees the zeros set
                // above.
                if (astro.bCalculateAlmanc(false, &dDay, &dRise, &dSet, &dMorning, &dEvening) == FALSE) {
                    continue;
                }
                // The rise and set values are hours counted from midnight UTC of the date, so 6.5
                // becomes 23400 s added to nMidnight.
                std::fprintf(pFile, "sun %d %g %.0f %.0f\n", lat, lon, static_cast<double>(nMidnight) + dRise * 3600,
                             static_cast<double>(nMidnight) + dSet * 3600);
            }
        }
        CAstroInfo moon(0, 0);
        moon.bCalculateAlmanac(y, m, d, 0);
        GTIME tNew{}, tFirst{}, tFull{}, tLast{};
        GTIME_bMakeDate(&tNew, moon.m_u32NextNewMoon_u32Year, moon.m_u32NextNewMoon_u32Month, moon.m_u32NextNewMoon_u32Day, TRUE);
        GTIME_bMakeDate(&tFirst, moon.m_u32NextFirstQuarterMoon_u32Year, moon.m_u32NextFirstQuarterMoon_u32Month,
                        moon.m_u32NextFirstQuarterMoon_u32Day, TRUE);
        GTIME_bMakeDate(&tFull, moon.m_u32NextFullMoon_u32Year, moon.m_u32NextFullMoon_u32Month, moon.m_u32NextFullMoon_u32Day, TRUE);
        GTIME_bMakeDate(&tLast, moon.m_u32NextLastQuarterMoon_u32Year, moon.m_u32NextLastQuarterMoon_u32Month,
                        moon.m_u32NextLastQuarterMoon_u32Day, TRUE);
        // The event's date: compared with ephem's instant, noon of the date.
        std::fprintf(pFile, "moon %u %u %u %lld %lld %lld %lld %lld\n", y, m, d, static_cast<long long>(nMidnight),
                     static_cast<long long>(tNew.tv_sec + 43200), static_cast<long long>(tFirst.tv_sec + 43200),
                     static_cast<long long>(tFull.tv_sec + 43200), static_cast<long long>(tLast.tv_sec + 43200));
    }
    // Closing flushes the buffered lines, so it must come before the script reads the file.
    std::fclose(pFile);
    const std::string sCommand = std::string("/usr/bin/python3 ") + ALMANAC_CHECK + " " + sPath;
    // The result is 0 just when the script ran and exited with success; an interpreter that can't
    // be started fails the test too.
    EXPECT_EQ(std::system(sCommand.c_str()), 0);
    (void)std::remove(sPath.c_str());
}

} // namespace
