// The boat's fix read and written as one: a reader never pairs the latitude
// of one fix with the longitude of another. Built and run under
// ThreadSanitizer as well (nav_fix_tsan).
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <thread>
#include <vector>

#include "h_database.h"
#include "l_task.h"
#include "u_nav_fix.h"

namespace {

constexpr S32 kFixes = 20000;
constexpr U32 kTimeOut = 4; // seconds, as the NMEA task writes its fixes

std::atomic<bool> s_bWriterDone{false};

// Fix k lies at (k, -k), so the halves of one fix sum to 0.
void s_vWriteFixes()
{
    for (S32 s32Fix = 1; s32Fix <= kFixes; ++s32Fix) {
        U_NAV_vUpdateBoatFix(s32Fix, -s32Fix, P_EXTERNAL_GPS, kTimeOut);
    }
    s_bWriterDone = true;
}

} // namespace

// The writer runs as the NMEA task does.
void T_NMEA_vMain()
{
    s_vWriteFixes();
}

namespace {

TEST(BoatFix, IsNeverReadHalfOldHalfNew)
{
    H_DATABASE_vInit();
    s_bWriterDone = false;
    U_NAV_vUpdateBoatFix(0, 0, P_EXTERNAL_GPS, kTimeOut);
    std::atomic<int> nTorn{0};
    std::atomic<int> nBackwards{0};
    std::atomic<int> nReads{0};
    auto reader = [&] {
        S32 s32Last = 0;
        while (!s_bWriterDone.load()) {
            S32 s32Lat = 0;
            S32 s32Lon = 0;
            BOOLEAN bFresh = FALSE;
            if (U_NAV_bFetchBoatFix(&s32Lat, &s32Lon, &bFresh) == FALSE || bFresh == FALSE) {
                continue;
            }
            nTorn += (s32Lat + s32Lon != 0) ? 1 : 0;
            nBackwards += (s32Lat < s32Last) ? 1 : 0;
            s32Last = s32Lat;
            ++nReads;
        }
    };
    std::vector<std::thread> readers;
    for (int i = 0; i < 2; ++i) {
        readers.emplace_back(reader);
    }
    ASSERT_EQ(lsSUCCESS, L_TASK_Start(NMEATASK));
    reader();
    for (std::thread &thread : readers) {
        thread.join();
    }
    EXPECT_EQ(0, nTorn.load()) << "of " << nReads.load() << " reads";
    EXPECT_EQ(0, nBackwards.load());
    S32 s32Lat = 0;
    S32 s32Lon = 0;
    ASSERT_EQ(TRUE, U_NAV_bFetchBoatFix(&s32Lat, &s32Lon, nullptr));
    EXPECT_EQ(kFixes, s32Lat);
    EXPECT_EQ(-kFixes, s32Lon);
}

std::time_t s_tNow = 1000;
std::time_t s_tClock()
{
    return s_tNow;
}

// Half a fix is no fix; a fix whose time-out passed is read but not fresh.
TEST(BoatFix, AMissingHalfOrAnOldFix)
{
    H_DATABASE_vInit();
    H_DATABASE_vSetClock(s_tClock);
    struct {
        const char *pcCase;
        bool bLat;           // "ILAT" written
        bool bLon;           // "ILON" written
        std::time_t tLater;  // seconds between the write and the read
        BOOLEAN bFound;
        BOOLEAN bFresh;
    } const cases[] = {
        {"no fix yet", false, false, 0, FALSE, FALSE},
        {"latitude only", true, false, 0, FALSE, FALSE},
        {"longitude only", false, true, 0, FALSE, FALSE},
        {"a fresh fix", true, true, kTimeOut - 1, TRUE, TRUE},
        {"an old fix", true, true, kTimeOut, TRUE, FALSE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pcCase);
        H_DATABASE_vInit();
        s_tNow = 1000;
        if (c.bLat) {
            EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5, P_NORMAL, D_POSITION_LAT_MM, nullptr, kTimeOut));
        }
        if (c.bLon) {
            EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("ILON"), 7, P_NORMAL, D_POSITION_LON_MM, nullptr, kTimeOut));
        }
        s_tNow += c.tLater;
        S32 s32Lat = -1;
        S32 s32Lon = -1;
        BOOLEAN bFresh = TRUE;
        EXPECT_EQ(c.bFound, U_NAV_bFetchBoatFix(&s32Lat, &s32Lon, &bFresh));
        EXPECT_EQ(c.bFresh, bFresh);
        EXPECT_EQ(c.bFound ? 5 : -1, s32Lat) << "a missing half leaves the outputs as they were";
        EXPECT_EQ(c.bFound ? 7 : -1, s32Lon);
    }
    H_DATABASE_vSetClock(nullptr);
}

} // namespace
