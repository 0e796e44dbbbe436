// The history task's settings: defaults by fishing mode and model, stored
// values kept at start, the unit check, the composite DI mode and the
// fishing-mode answers.
#include "h_database.h"
#include "model.h"
#include "sonar_view_env.h"

using namespace sonar_view_test;

namespace {

// The database's answer is dropped, so v starts at 0xDEAD: if a fetch writes nothing, the
// comparison fails on an odd number instead of passing on a plausible 0. The array reference
// admits only literals of four characters plus the terminator.
U32 U(const char (&k)[5])
{
    U32 v = 0xDEAD;
    H_DATABASE_bFetchU32(T_N_HISTORY_fcidOf(k), &v, nullptr, nullptr);
    return v;
}

// Starts at -1 for the same reason; no default compared through it is negative.
float F(const char (&k)[5])
{
    float v = -1.0f;
    H_DATABASE_bFetchFloat(T_N_HISTORY_fcidOf(k), &v, nullptr, nullptr);
    return v;
}

} // namespace

// Each case starts from ResetWorld. A case that needs stored settings writes them first and then
// calls Register, which plays the part of the program start.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }

    // Model and ice flag go into the database before the registration because the defaults depend
    // on both. With bReset TRUE the defaults replace what is stored; with FALSE stored values are
    // kept, apart from the corrections the cases below check.
    static void Register(BOOLEAN bIce, BOOLEAN bDomestic, BOOLEAN bReset)
    {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SMDL"), bDomestic != FALSE ? MODEL_DOMESTIC : MODEL_DEFAULT, P_NORMAL,
                                                     D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingBoolean(FCID("SICE"), bIce, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        T_N_HISTORY_vRegisterDatabaseItems(bReset);
    }
};

namespace {

TEST_F(DisplayTest, FactoryDefaultsFollowIceAndModel)
{
    struct Case { BOOLEAN ice; BOOLEAN domestic; };
    // All four combinations run in one world, so each round registers with a reset; otherwise the
    // values of the round before would be kept.
    for (const Case c : {Case{FALSE, FALSE}, Case{FALSE, TRUE}, Case{TRUE, FALSE}, Case{TRUE, TRUE}}) {
        SCOPED_TRACE(testing::Message() << "ice " << int(c.ice) << " domestic " << int(c.domestic));
        Register(c.ice, c.domestic, TRUE);
        const U32 on = c.ice != FALSE ? TRUE : FALSE;
        const U32 off = c.ice != FALSE ? FALSE : TRUE;
        // The ice views (63, 62, 60, 68, 61, 66, 65, 64) against the open-water ones.
        for (const auto *k : {"SV14", "SV13", "SV12", "SV18", "SV11", "SV16", "SV15", "SV10"}) {
            // 2 is neither TRUE nor FALSE, so a value left unwritten fails whichever way the check
            // goes.
            BOOLEAN b = 2;
            H_DATABASE_bFetchBoolean(T_N_HISTORY_fcidOf(k), &b, nullptr, nullptr);
            // These four are on in both modes; the other four of the list are on for ice only. The
            // comparison goes through std::string because k is a pointer, and == on it would
            // compare addresses.
            const bool always = std::string(k) == "SV13" || std::string(k) == "SV12" || std::string(k) == "SV18" ||
                                std::string(k) == "SV11";
            EXPECT_EQ(b, always ? TRUE : on) << k;
        }
        for (const auto *k : {"SVSO", "SVDO", "SVSZ", "SVBD", "SVSV", "SV2D", "SVDH", "SSDH"}) {
            BOOLEAN b = 2;
            H_DATABASE_bFetchBoolean(T_N_HISTORY_fcidOf(k), &b, nullptr, nullptr);
            EXPECT_EQ(b, off) << k;
        }
        EXPECT_EQ(U("SSPL"), c.ice != FALSE ? 10u : 3u);
        EXPECT_EQ(U("SBAK"), c.ice != FALSE ? 7u : 10u);
        EXPECT_EQ(U("SUDP"), c.domestic != FALSE ? U32(U_FEET) : U32(U_METRES));
        // Domestic defaults are round numbers of feet held in metres: 15 ft is 4.572 m against 5
        // m, and 100 ft is 30.48 m against 30 m.
        EXPECT_NEAR(F("SSBR"), c.domestic != FALSE ? 15 * 0.3048f : 5.0f, 1e-3f);
        EXPECT_NEAR(F("SSSR"), c.domestic != FALSE ? 100 * 0.3048f : 30.0f, 1e-3f);
        EXPECT_NEAR(F("SFRT"), c.ice != FALSE ? 1.0f : 0.0f, 1e-6f);
        EXPECT_EQ(U("SSDL"), 3u);
        EXPECT_EQ(U("TSMG"), 31u);
        // The registration must also fill the live settings in g_tHistInfo, not just the database.
        EXPECT_EQ(g_tHistInfo.SonarViewInfo.unitsDepth, c.domestic != FALSE ? U_FEET : U_METRES);
        EXPECT_NEAR(g_tHistInfo.SonarViewInfo.fMinDepthRangeDifference, c.domestic != FALSE ? 10 * 0.3048f : 3.0f,
                    1e-3f);
    }
}

TEST_F(DisplayTest, StoredSettingsSurviveTheStartAndAResetOverwritesThem)
{
    // 5 differs from the default of 3, so the checks can tell a kept value from a default.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSDL"), 5, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("SSSR"), 12.0f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER));
    Register(FALSE, FALSE, FALSE);
    EXPECT_EQ(U("SSDL"), 5u);
    EXPECT_EQ(g_tHistInfo.SonarViewInfo.u32DepthLines, 5u);
    Register(FALSE, FALSE, TRUE);
    EXPECT_EQ(U("SSDL"), 3u);
}

TEST_F(DisplayTest, StoredIndicesOutsideTheirTablesAreClamped)
{
    // Both indices lie past the end and must land on the last valid entry: 40 becomes 9 and 9
    // becomes 3.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSDL"), 40, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSZL"), 9, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    Register(FALSE, FALSE, FALSE);
    EXPECT_EQ(g_tHistInfo.SonarViewInfo.u32DepthLines, 9u);
    EXPECT_EQ(g_tHistInfo.SonarViewInfo.u32ZoomLevel, 3u);
}

TEST_F(DisplayTest, AStoredUnknownUnitFallsBackToMetres)
{
    // Here the stored item is corrected along with the live setting: both must read metres after
    // the start.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SUDP"), 77, P_NORMAL, D_UNITS, nullptr, DB_TIMEOUT_NEVER));
    Register(FALSE, FALSE, FALSE);
    EXPECT_EQ(g_tHistInfo.SonarViewInfo.unitsDepth, U_METRES);
    EXPECT_EQ(U("SUDP"), U32(U_METRES));
}

TEST_F(DisplayTest, CompositeDIModeByTransducer)
{
    // The ids run upward without a reset between them, so the mode must also be cleared again, as
    // when id 5 sets it and id 6 follows.
    for (U32 id = 0; id <= 37; ++id) {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSTS"), id, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        T_N_HISTORY_vSetCompositeDIMode();
        const bool composite = id == 5 || id == 9 || id == 10 || id == 16 || id == 25 || id == 34;
        EXPECT_EQ(T_N_HISTORY_bGetCompositeDIMode(), composite ? TRUE : FALSE) << id;
    }
}

TEST_F(DisplayTest, FishingModeAnswersWriteOnlyTheIceSetting)
{
    T_N_HISTORY_vChangeToIceFishing();
    BOOLEAN b = FALSE;
    H_DATABASE_bFetchBoolean(FCID("SICE"), &b, nullptr, nullptr);
    EXPECT_TRUE(b);
    // Cancelling after the change to ice must leave the flag TRUE.
    T_N_HISTORY_vFishingModeChangeCancel();
    H_DATABASE_bFetchBoolean(FCID("SICE"), &b, nullptr, nullptr);
    EXPECT_TRUE(b);
    T_N_HISTORY_vChangeToOpenWater();
    H_DATABASE_bFetchBoolean(FCID("SICE"), &b, nullptr, nullptr);
    EXPECT_FALSE(b);
}

} // namespace

// The view keys carry their titles: the views menu lists each view by its
// key's title, and an untitled key gave an empty line that hid the others.
TEST_F(DisplayTest, ViewKeysCarryTheirTitles)
{
    Register(FALSE, FALSE, TRUE);
    struct Case { const char *pcKey; const char *pcTitle; };
    for (const Case c : {Case{"SVSO", "Sonar View"}, Case{"SVSS", "Split Sonar View"}, Case{"SVSZ", "Sonar Zoom View"},
                         Case{"SVBD", "Big Digits View"}, Case{"SVDO", "Keelsight View"}, Case{"SV13", "Flasher View"},
                         Case{"SV2D", "Down/Sonar Combo View"}, Case{"SVSV", "Flankview View"}}) {
        // Zeroed so that ppcText stays null unless the fetch fills it; the ASSERT below then ends
        // the case before ppcText[0] is read.
        DB_ATTRIBUTES a{};
        BOOLEAN b = FALSE;
        ASSERT_TRUE(H_DATABASE_bFetchBoolean(T_N_HISTORY_fcidOf(c.pcKey), &b, nullptr, &a)) << c.pcKey;
        ASSERT_NE(a.ppcText, nullptr) << c.pcKey;
        EXPECT_STREQ(a.ppcText[0], c.pcTitle) << c.pcKey;
    }
}
