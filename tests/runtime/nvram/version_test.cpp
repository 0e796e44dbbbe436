// The version record and the detection of a software change.
#include <gtest/gtest.h>

#include <cstring>

#include "h_database.h"
#include "item_priority.h"
#include "version.h"

namespace {

// Each test gets a freshly initialised database, so keys stored by one test don't decide the
// outcome of the next.
class Version : public testing::Test {
protected:
    void SetUp() override { H_DATABASE_vInit(); }
};

TEST_F(Version, RecordTexts)
{
    VERSION_INFO *pInfo = VERSION_pversion_infoGetCurrentVersion();
    EXPECT_STREQ("2.110", pInfo->version);
    EXPECT_STREQ("Aug  7 2019", pInfo->date);
    EXPECT_STREQ("800Mhz", pInfo->speed);
    EXPECT_STREQ("---", pInfo->rev);
    // Update functions return FALSE when the write is accepted, the reverse of the fetch
    // functions, which return TRUE on success.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CREV"), 3, P_NORMAL));
    // The record is asked for again because rev follows CREV: it read "---" before the key was
    // stored and reads "3" now.
    EXPECT_STREQ("3", VERSION_pversion_infoGetCurrentVersion()->rev);
}

TEST_F(Version, ChangeDetection)
{
    struct Case {
        const char *pcWhat;
        long long llSfvr; // -1: not stored
        long long llSags;
        long long llSage;
        bool bChanged;
        bool bUpgrading;
    };
    const Case aCases[] = {
        {"first start on empty storage", -1, -1, -1, true, true},
        {"same version, grouped waypoints", 2110, 50, 50, false, false},
        {"older version, grouped waypoints", 2109, 50, 50, true, false},
        {"older version, no grouped waypoints yet", 2109, -1, 50, true, true},
        {"same version, copies differ", 2110, 40, 50, false, true},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pcWhat);
        // Needed for each case: the fourth stores no SAGS and would otherwise find the 50 left by
        // the third.
        H_DATABASE_vInit();
        const std::pair<FOURCHARID, long long> aStored[] = {
            {FCID("SFVR"), c.llSfvr}, {FCID("SAGS"), c.llSags}, {FCID("SAGE"), c.llSage}};
        for (const auto &[fcid, value] : aStored) {
            if (value >= 0) {
                EXPECT_FALSE(H_DATABASE_bUpdateValueU32(fcid, static_cast<U32>(value), P_NORMAL));
            }
        }
        EXPECT_EQ(c.bChanged, VERSION_bDetectVersionChange() != FALSE);
        // This query must agree with the detection just run, so it comes after it.
        EXPECT_EQ(c.bChanged, VERSION_bIsVersionChanged() != FALSE);
        EXPECT_EQ(c.bUpgrading, VERSION_bIsUpgradingToGroupedWaypointManagement() != FALSE);
        U32 u32Sfvr = 0;
        // A failed fetch is excused just for the case that stored no SFVR. As u32Sfvr starts at 0,
        // a changed case still needs 2110 to have been written.
        EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("SFVR"), &u32Sfvr, nullptr, nullptr) || c.llSfvr < 0);
        if (c.bChanged) {
            EXPECT_EQ(2110u, u32Sfvr);
        }
    }
}

} // namespace
