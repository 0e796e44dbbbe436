// The sun and moon boxes against PyEphem (tests/sensors/almanac_check.py,
// Debian python3-ephem): over 2023, the times the sunrise/sunset box shows
// in universal time (24-hour clock, no offset) within 6 minutes up to 50
// degrees of latitude, and the four dates the moon box shows within 2 days
// of the phases. Longitudes stay within 30 degrees of Greenwich, where both
// events fall on the date the box is asked for (the box shows no day).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <unistd.h>

#include "h_database.h"
#include "t_nav_infobox.h"

namespace {

void AlmanacU32Key(FOURCHARID fcid, U32 u32)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(fcid, u32, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
}

void Position(float fLat, float fLon, U32 u32Time)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("ILTD"), fLat, P_NORMAL, D_POSITION_LAT, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("ILND"), fLon, P_NORMAL, D_POSITION_LON, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), u32Time, P_NORMAL, D_DATETIME, nullptr, DB_TIMEOUT_NEVER));
}

// Seconds after midnight of an "HH:MM" text.
long Seconds(const char *pc)
{
    int h = 0;
    int m = 0;
    EXPECT_EQ(std::sscanf(pc, "%d:%d", &h, &m), 2) << pc;
    return h * 3600L + m * 60L;
}

// Noon (UTC seconds) of the next "MM/DD" on or after the date.
long long NoonOf(const char *pc, const struct tm &today)
{
    int m = 0;
    int d = 0;
    EXPECT_EQ(std::sscanf(pc, "%d/%d", &m, &d), 2) << pc;
    struct tm t {};
    t.tm_year = today.tm_year + ((m - 1 < today.tm_mon || (m - 1 == today.tm_mon && d < today.tm_mday)) ? 1 : 0);
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = 12;
    return static_cast<long long>(timegm(&t));
}

TEST(NavBoxAlmanac, AgreesWithEphem)
{
    AlmanacU32Key(FCID("SITF"), 4);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("SLTZ"), 0, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER));
    AlmanacU32Key(FCID("SDST"), 0);
    // Of this run alone: two test runs on one machine must not write one file.
    const std::string sPath = testing::TempDir() + "nav_box_almanac." + std::to_string(getpid()) + ".txt";
    FILE *pFile = std::fopen(sPath.c_str(), "w");
    ASSERT_NE(pFile, nullptr);
    int nSun = 0;
    for (int nDay = 0; nDay < 365; nDay += 7) {
        const time_t nMidnight = 1672531200 + static_cast<time_t>(nDay) * 86400; // from 2023-01-01
        struct tm today {};
        gmtime_r(&nMidnight, &today);
        for (float fLon : {-30.0f, -15.0f, 0.0f, 11.6f, 30.0f}) {
            for (int nLat = -50; nLat <= 50; nLat += 10) {
                Position(static_cast<float>(nLat), fLon, static_cast<U32>(nMidnight + 15 * 3600));
                NAV_SUN_TEXTS texts{};
                ASSERT_EQ(T_NAV_INFOBOX_bSunriseSunsetTexts(&texts), TRUE);
                std::fprintf(pFile, "sun %d %g %lld %lld\n", nLat, static_cast<double>(fLon),
                             static_cast<long long>(nMidnight) + Seconds(texts.acRise),
                             static_cast<long long>(nMidnight) + Seconds(texts.acSet));
                nSun++;
            }
        }
        Position(45.0f, 11.6f, static_cast<U32>(nMidnight + 15 * 3600));
        char acDates[4][NAV_MOON_DATE_BYTES] = {};
        ASSERT_EQ(T_NAV_INFOBOX_bMoonPhaseTexts(acDates), TRUE);
        std::fprintf(pFile, "moon %d %d %d %lld %lld %lld %lld %lld\n", today.tm_year + 1900, today.tm_mon + 1,
                     today.tm_mday, static_cast<long long>(nMidnight), NoonOf(acDates[0], today),
                     NoonOf(acDates[1], today), NoonOf(acDates[2], today), NoonOf(acDates[3], today));
    }
    std::fclose(pFile);
    EXPECT_GT(nSun, 2500);
    const std::string sCommand = std::string("/usr/bin/python3 ") + ALMANAC_CHECK + " " + sPath;
    EXPECT_EQ(std::system(sCommand.c_str()), 0);
    (void)std::remove(sPath.c_str());
}

} // namespace
