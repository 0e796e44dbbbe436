// Sonar and chart profiles: their stored keys, loading, selection, the menu
// and non-menu savers, restore and reset.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "h_database.h"
#include "h_profile.h"
#include "item_priority.h"

namespace {

long long s_llDb(FOURCHARID id)
{
    U32 u32Value = 0;
    return H_DATABASE_bFetchU32(id, &u32Value, nullptr, nullptr) ? static_cast<long long>(u32Value) : -1;
}

class Profiles : public testing::Test {
protected:
    void SetUp() override { H_DATABASE_vInit(); }
};

// The calls on the current profile need a loaded one. Only a process that
// never loaded one shows it: the calls run in a child started afresh (the
// death tests' re-run of this program), whatever other cases loaded here.
TEST_F(Profiles, NothingHappensBeforeLoading)
{
    EXPECT_EXIT(
        {
            const bool bNothing =
                !H_PROFILE_bUpdateChartMenuSetting(1) && !H_PROFILE_bUpdateSonarMenuSetting(1) &&
                !H_PROFILE_bSaveSonarMenuSetting(MENU_PING_RATE, DB_xU32(1)) &&
                !H_PROFILE_bSaveChartMenuSetting(MENU_AUTO_ZOOM, DB_xU32(1)) &&
                !H_PROFILE_bSaveSonarNonMenuSetting(FCID("SSMD"), DB_xU32(1)) &&
                !H_PROFILE_bSaveChartNonMenuSetting(FCID("SLAY"), DB_xU32(1)) &&
                !H_PROFILE_bRestoreSonarMenuSetting() && !H_PROFILE_bRestoreChartMenuSetting();
            const long long llSrps = s_llDb(FCID("SRPS"));
            std::fprintf(stderr, "refused %d SRPS %lld\n", int(bNothing), llSrps);
            std::exit(bNothing && llSrps == -1 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "refused 1 SRPS -1");
}

// Without stored keys every profile is the default table; the stored
// numbering skips keys 46 and 48 and puts sonar settings 4 and 5 last.
TEST_F(Profiles, DefaultsAreSavedUnderTheNumberedKeys)
{
    ASSERT_TRUE(H_PROFILE_bLoadChartProfile(nullptr));
    ASSERT_TRUE(H_PROFILE_bLoadSonarProfile(nullptr));
    ASSERT_TRUE(H_PROFILE_bSaveChartProfile(nullptr));
    ASSERT_TRUE(H_PROFILE_bSaveSonarProfile(nullptr));
    struct Case {
        FOURCHARID fcid;
        long long llValue;
    };
    const Case aCases[] = {
        {FCID("S101"), 0}, {FCID("S109"), 0xFFFFFFFF}, {FCID("S120"), 2},  {FCID("S220"), 2},
        {FCID("S309"), 0xFFFFFFFF}, {FCID("S121"), 0}, {FCID("S159"), 0}, {FCID("S357"), 0},
        {FCID("S146"), -1}, {FCID("S148"), -1}, {FCID("S160"), -1}, {FCID("SUPC"), 0}, {FCID("SUPS"), 0},
    };
    for (const Case &c : aCases) {
        EXPECT_EQ(c.llValue, s_llDb(c.fcid)) << std::hex << c.fcid;
    }
}

// A stored key a stronger owner holds is not written: the save says so, and
// still writes the others.
TEST_F(Profiles, ASaveAStrongerOwnerRefusesIsNoSuccess)
{
    ASSERT_TRUE(H_PROFILE_bLoadChartProfile(nullptr));
    ASSERT_FALSE(H_DATABASE_bUpdateValueU32(FCID("S101"), 7, P_HIGHEST));
    EXPECT_FALSE(H_PROFILE_bSaveChartProfile(nullptr));
    EXPECT_EQ(7, s_llDb(FCID("S101")));
    EXPECT_EQ(0, s_llDb(FCID("S201"))) << "the other profiles are written all the same";
    EXPECT_EQ(0, s_llDb(FCID("SUPC")));
}

TEST_F(Profiles, SelectingWritesOnlyWhatDiffers)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("S205"), 7, P_NORMAL)); // profile 2, chart setting 4 ("SCTC")
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("S258"), 9, P_NORMAL)); // profile 2, sonar setting 4 ("SSMD")
    ASSERT_TRUE(H_PROFILE_bLoadChartProfile(nullptr));
    ASSERT_TRUE(H_PROFILE_bLoadSonarProfile(nullptr));
    EXPECT_TRUE(H_PROFILE_bUpdateChartMenuSetting(1));
    EXPECT_TRUE(H_PROFILE_bUpdateSonarMenuSetting(1));
    EXPECT_EQ(7, s_llDb(FCID("SCTC")));
    EXPECT_EQ(9, s_llDb(FCID("SSMD")));
    EXPECT_EQ(-1, s_llDb(FCID("SNOS"))); // equal in both profiles: not written

    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SCTC"), 99, P_NORMAL));
    EXPECT_TRUE(H_PROFILE_bUpdateChartMenuSetting(1)); // the current one again
    EXPECT_EQ(99, s_llDb(FCID("SCTC")));
    EXPECT_TRUE(H_PROFILE_bUpdateChartMenuSetting(0)); // back: the default is written
    EXPECT_EQ(0, s_llDb(FCID("SCTC")));
    EXPECT_FALSE(H_PROFILE_bUpdateChartMenuSetting(3));
}

TEST_F(Profiles, StoredCurrentProfileNumber)
{
    struct Case {
        U32 u32Stored;
        U32 u32Current;
    };
    for (Case c : {Case{2, 2}, Case{1, 1}, Case{7, 0}}) {
        H_DATABASE_vInit();
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("S105"), 5, P_NORMAL));
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SUPC"), c.u32Stored, P_NORMAL));
        ASSERT_TRUE(H_PROFILE_bLoadChartProfile(nullptr));
        // Selecting profile 1 writes "SCTC" unless it is already current.
        EXPECT_TRUE(H_PROFILE_bUpdateChartMenuSetting(0));
        EXPECT_EQ(c.u32Current == 0 ? -1 : 5, s_llDb(FCID("SCTC"))) << c.u32Stored;
    }
}

TEST_F(Profiles, MenuAndOtherSaversStoreIntoTheCurrentProfile)
{
    ASSERT_TRUE(H_PROFILE_bLoadSonarProfile(nullptr));
    ASSERT_TRUE(H_PROFILE_bLoadChartProfile(nullptr));
    // "SSSC" is listed twice: only its first place (setting 23, key 42) changes.
    EXPECT_TRUE(H_PROFILE_bSaveSonarMenuSetting(MENU_SIDE_VIEW_SONAR_COLORS, DB_xU32(5)));
    EXPECT_FALSE(H_PROFILE_bSaveSonarMenuSetting(MENU_AUTO_ZOOM, DB_xU32(5)));
    EXPECT_TRUE(H_PROFILE_bSaveChartMenuSetting(MENU_AUTO_ZOOM, DB_xU32(6)));
    EXPECT_FALSE(H_PROFILE_bSaveChartMenuSetting(MENU_PING_RATE, DB_xU32(6)));
    EXPECT_TRUE(H_PROFILE_bSaveSonarNonMenuSetting(FCID("SSMD"), DB_xU32(3)));
    EXPECT_TRUE(H_PROFILE_bSaveSonarNonMenuSetting(FCID("SITM"), DB_xU32(4)));
    EXPECT_TRUE(H_PROFILE_bSaveSonarNonMenuSetting(FCID("STVG"), DB_xU32(8))); // ignored
    EXPECT_TRUE(H_PROFILE_bSaveChartNonMenuSetting(FCID("SLAY"), DB_xU32(1)));
    ASSERT_TRUE(H_PROFILE_bSaveSonarProfile(nullptr));
    ASSERT_TRUE(H_PROFILE_bSaveChartProfile(nullptr));
    const std::pair<FOURCHARID, long long> aExpected[] = {
        {FCID("S142"), 5}, {FCID("S149"), 0}, {FCID("S158"), 3}, {FCID("S141"), 4},
        {FCID("S121"), 0}, {FCID("S107"), 6}, {FCID("S105"), 1}, {FCID("S242"), 0},
    };
    for (const auto &[fcid, value] : aExpected) {
        EXPECT_EQ(value, s_llDb(fcid)) << std::hex << fcid;
    }

    // Restore writes what differs from the defaults, reset forgets it all.
    EXPECT_TRUE(H_PROFILE_bRestoreSonarMenuSetting());
    EXPECT_EQ(3, s_llDb(FCID("SSMD")));
    EXPECT_EQ(5, s_llDb(FCID("SSSC")));
    EXPECT_EQ(-1, s_llDb(FCID("STVG")));
    EXPECT_TRUE(H_PROFILE_bResetSonarMenuSetting());
    ASSERT_TRUE(H_PROFILE_bSaveSonarProfile(nullptr));
    EXPECT_EQ(0, s_llDb(FCID("S158")));
}

// Taking the defaults from the database changes them for the rest of the
// process, as the unit does once at its start: the steps run in a child
// started afresh (as above), so no later case here sees those defaults.
TEST_F(Profiles, DefaultsTakenFromTheDatabaseByGroup)
{
    EXPECT_EXIT(
        {
            (void)H_DATABASE_bUpdateValueU32(FCID("SCLG"), 1, P_NORMAL); // chart group, setting 2
            (void)H_DATABASE_bUpdateValueU32(FCID("SNWD"), 1, P_NORMAL); // navigation group, setting 0
            (void)H_DATABASE_bUpdateValueU32(FCID("SLAY"), 4, P_NORMAL); // chart layers, setting 8 in the table
            const bool bChart = H_PROFILE_vSetChartDefaultValue() && H_PROFILE_bResetChartMenuSetting() &&
                                H_PROFILE_bSaveChartProfile(nullptr);
            const long long llS103 = s_llDb(FCID("S103"));
            const long long llS101Before = s_llDb(FCID("S101"));
            const bool bNav = H_PROFILE_vSetNavDefaultValue() && H_PROFILE_vSetChartLayerDefaultValue() &&
                              H_PROFILE_bResetChartMenuSetting() && H_PROFILE_bSaveChartProfile(nullptr);
            std::fprintf(stderr, "calls %d %d S103 %lld S101 %lld then %lld\n", int(bChart), int(bNav), llS103,
                         llS101Before, s_llDb(FCID("S101")));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "calls 1 1 S103 1 S101 0 then 1");
}

} // namespace
