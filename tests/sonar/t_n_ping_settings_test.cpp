// The ping task's keys: defaults, factory reset, DODID limit corrections,
// band choice and the codes derived from settings.
#include <gtest/gtest.h>

#include "h_database.h"
#include "sonar_env.h"
#include "u_ping.h"

namespace {

// Checks how database keys become the ping task's settings, and how limits, codes and frequencies
// are derived from them. Set writes a key, and nApplyNotices then runs the waiting notices that
// carry it into the shared g_PingSettings, so it has to come before a check of that struct. U and
// F read keys back, which also shows values the handlers wrote themselves. Tests of single
// functions skip the database and fill g_PingSettings directly; vFreshUnit clears both before each
// test.
U32 U(const char (&acKey)[5], U32 *pu32Priority = nullptr)
{
    U32 u32 = 0xDEAD;
    EXPECT_TRUE(H_DATABASE_bFetchU32(T_N_PING_Key(acKey), &u32, nullptr, nullptr)) << acKey;
    (void)pu32Priority;
    return u32;
}

// If the fetch fails, the key is named in the failure and the result stays -1.
float F(const char (&acKey)[5])
{
    float f = -1.0f;
    EXPECT_TRUE(H_DATABASE_bFetchFloat(T_N_PING_Key(acKey), &f, nullptr, nullptr)) << acKey;
    return f;
}

// The array reference takes only a four-character literal with its terminator, so a key of another
// length does not compile.
void Set(const char (&acKey)[5], U32 u32Value)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(T_N_PING_Key(acKey), u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
}

class PingSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { sonar_test::vFreshUnit(); }
    // Applies the notices at once, so that g_PingSettings agrees with the keys before a test looks
    // at it.
    void Register(BOOLEAN bFactory)
    {
        vRegisterDatabaseItems(bFactory);
        sonar_test::nApplyNotices();
    }
};

TEST_F(PingSettingsTest, Defaults)
{
    Register(FALSE);
    struct CASE {
        const char *pc;
        U32 u32;
    };
    // SSSF and SDIF hold the code of another key, SSF4, rather than a frequency; TPNG holds the
    // ping task's mailbox.
    const CASE cases[] = {
        {"CSFL", 83},  {"CSF2", 200}, {"SSW1", 0},   {"SSTC", 0},   {"SUDP", U_FEET}, {"SSF5", 812}, {"SSF4", 462},
        {"SSF3", 262}, {"SSF1", 1210}, {"SSSF", FCID("SSF4")}, {"SDIF", FCID("SSF4")}, {"SCFT", 13}, {"SCLL", 40},
        {"SCLU", 60},  {"SCML", 75},  {"SCMU", 95},  {"SCHL", 175}, {"SCHU", 225},  {"SCTL", 440}, {"SCTU", 490},
        {"SCF1", 180}, {"YCF6", 220}, {"SMDI", 1},   {"SC2L", 210}, {"SC2U", 300},  {"SC4L", 420}, {"SC4U", 520},
        {"SC8L", 790}, {"SC8U", 850}, {"SCEL", 420}, {"YCEU", 520}, {"SSIO", 0},    {"TPNG", M_PING},
    };
    for (const CASE &c : cases) {
        // U takes only literals, so the key is packed by hand with its first character in the
        // lowest byte: "CSFL" becomes 0x4C465343.
        const FOURCHARID fcid = c.pc[0] | c.pc[1] << 8 | c.pc[2] << 16 | c.pc[3] << 24;
        U32 u32 = 0xDEAD;
        EXPECT_TRUE(H_DATABASE_bFetchU32(fcid, &u32, nullptr, nullptr)) << c.pc;
        EXPECT_EQ(u32, c.u32) << c.pc;
    }
    // The key holds 1.15 as a float, while the settings struct keeps the same limit as the integer
    // 1150, checked below.
    EXPECT_FLOAT_EQ(F("SC1L"), 1.15f);
    EXPECT_FLOAT_EQ(F("SSSR"), 10.0f);
    EXPECT_EQ(g_PingSettings.bSonarEnabled, TRUE);
    EXPECT_EQ(g_PingSettings.Vozir.bLocalVozirOn, TRUE);
    EXPECT_EQ(g_PingSettings.Vozir.ImagingDI.u32Imaging1200kHzLowLimit, 1150u) << "kept in kHz";
    EXPECT_EQ(g_PingSettings.u32NoiseFilterValue, 2u) << "no \"SSNF\": menu value 0";
}

// The keys the menus and the PC link name carry their text tables; the rest
// have none.
TEST_F(PingSettingsTest, NamedKeysCarryTheirTexts)
{
    Register(FALSE);
    struct CASE {
        const char *pc;
        const char *pcEnglish; // null: no text table
    };
    const CASE cases[] = {{"SSSR", "SI Range"},     {"SASR", "360 Range"},     {"CSPD", "Ping Depth"},
                          {"CSSD", "/Ping Depth Side"}, {"SCFE", "2D DODID Mode"}, {"SCIE", "DI DODID Mode"},
                          {"SCJE", "SI DODID Mode"}, {"CSIR", nullptr},         {"SCHC", nullptr},
                          {"SSF4", nullptr}};
    for (const CASE &c : cases) {
        const FOURCHARID fcid = c.pc[0] | c.pc[1] << 8 | c.pc[2] << 16 | c.pc[3] << 24;
        DB_ATTRIBUTES extras{};
        // The fetch must succeed for keys without texts too, so a null table below cannot come
        // from a missing key.
        ASSERT_TRUE(H_DATABASE_bFetch(fcid, nullptr, nullptr, &extras)) << c.pc;
        if (c.pcEnglish == nullptr) {
            EXPECT_EQ(extras.ppcText, nullptr) << c.pc;
        } else {
            // Ends the test on a null table, because the next line reads its first entry.
            ASSERT_NE(extras.ppcText, nullptr) << c.pc;
            EXPECT_STREQ(extras.ppcText[0], c.pcEnglish) << c.pc;
        }
    }
}

TEST_F(PingSettingsTest, StoredValuesSurviveDefaultsButNotAFactoryReset)
{
    // Both keys are written before registration: one to show that a stored value is kept, the
    // other because the defaults depend on the transducer. SCEL is 400 for 37, against 420 in the
    // Defaults test.
    Set("SCTL", 450);
    Set("SSTS", 37);
    Register(FALSE);
    EXPECT_EQ(U("SCTL"), 450u) << "a stored setting wins over a default";
    EXPECT_EQ(U("SCEL"), 400u) << "transducer 37's side-looking limits";

    // The reset overwrites the stored 450 with 440 but still works from transducer 37, as the
    // side-looking limits of 400 to 500 show.
    Register(TRUE);
    // The wait is recorded and not slept, and it has to be the first one asked for.
    EXPECT_EQ(sonar_test::vSleeps().front(), 2000000u) << "the reset waits 2 s first";
    EXPECT_EQ(U("SCTL"), 440u);
    const struct { const char *pc; U32 u32; } kReset37[] = {{"SCEL", 400}, {"SCEU", 500}, {"SCFL", 790},
                                                            {"SCFU", 850}, {"SC4L", 420}, {"SC4U", 520},
                                                            {"SC8L", 790}, {"SC8U", 850}};
    for (const auto &c : kReset37) {
        const FOURCHARID fcid = c.pc[0] | c.pc[1] << 8 | c.pc[2] << 16 | c.pc[3] << 24;
        // The result of the fetch is not checked; a missing key leaves 0, which matches none of
        // the expected values.
        U32 u32 = 0;
        H_DATABASE_bFetchU32(fcid, &u32, nullptr, nullptr);
        EXPECT_EQ(u32, c.u32) << c.pc;
    }
    EXPECT_FLOAT_EQ(F("SCAL"), 1.025f);
}

TEST_F(PingSettingsTest, TransducersWithoutAnEightHundredBand)
{
    Set("SSTS", 34);
    Register(FALSE);
    U32 u32 = 0;
    // For 34 these keys are not registered at all, so the fetch itself fails rather than giving 0.
    EXPECT_FALSE(H_DATABASE_bFetchU32(FCID("SC8L"), &u32, nullptr, nullptr));
    EXPECT_FALSE(H_DATABASE_bFetchU32(FCID("SCFL"), &u32, nullptr, nullptr));
    EXPECT_EQ(U("SC4L"), 440u);
}

TEST_F(PingSettingsTest, LimitCorrections)
{
    struct CASE {
        U32 u32Transducer;
        const char *pc;
        U32 u32In, u32Out;
    };
    // Where a value changes, a lower limit is raised and an upper limit is brought down. SCHL 150
    // becomes 175 on transducer 1 but stays on 3, and SCHU 240 becomes 225 on 1. SCTL 10 passes
    // unchanged.
    const CASE cases[] = {
        {1, "SCHL", 150, 175},  {3, "SCHL", 150, 150},  {15, "SCHL", 180, 185}, {1, "SCHU", 240, 225},
        {4, "SCHU", 230, 220},  {21, "SCHL", 100, 130}, {1, "SCML", 60, 75},    {20, "SCMU", 170, 155},
        {1, "SCMU", 120, 95},   {4, "SCLL", 30, 40},    {19, "SCLL", 20, 28},   {22, "SCLU", 90, 75},
        {4, "SCLU", 70, 60},    {7, "SCLU", 70, 70},    {1, "SCTL", 10, 10},
    };
    for (const CASE &c : cases) {
        g_PingSettings.u32TransducerSelect = c.u32Transducer;
        const FOURCHARID fcid = c.pc[0] | c.pc[1] << 8 | c.pc[2] << 16 | c.pc[3] << 24;
        EXPECT_EQ(T_N_PING_u32ModifyLimits(fcid, c.u32In), c.u32Out) << c.pc << " on " << c.u32Transducer;
    }
}

TEST_F(PingSettingsTest, ConeAngleAndInterferenceBands)
{
    g_PingSettings.u32TransducerSelect = 28;
    for (U32 u32Angle : {0u, 1u, 2u}) {
        g_PingSettings.eConeAngleSelection = u32Angle;
        // Indexed by the cone angle: 0 gives 140 to 240 kHz, 1 gives 130 to 210 and 2 gives 170 to
        // 250.
        const U32 kLow[] = {140, 130, 170};
        const U32 kHigh[] = {240, 210, 250};
        EXPECT_EQ(T_N_PING_u32GetVozirHighFreqLowerLimit(), kLow[u32Angle]);
        EXPECT_EQ(T_N_PING_u32GetVozirHighFreqUpperLimit(), kHigh[u32Angle]);
    }
    // The loop leaves the cone angle at 2. That is where the 250 for the out-of-range rejection
    // value comes from, while value 2 gives a band of its own, 135 to 175.
    g_PingSettings.u32TransducerSelect = 27;
    g_PingSettings.eInterferenceRejection = 2;
    EXPECT_EQ(T_N_PING_u32GetVozirHighFreqLowerLimit(), 135u);
    EXPECT_EQ(T_N_PING_u32GetVozirHighFreqUpperLimit(), 175u);
    g_PingSettings.eInterferenceRejection = 99; // past the table: the cone-angle band
    EXPECT_EQ(T_N_PING_u32GetVozirHighFreqUpperLimit(), 250u);
}

TEST_F(PingSettingsTest, HighFrequencyByConeAngle)
{
    Set("SSTS", 27);
    Register(FALSE);
    Set("SCFE", 0);
    // SCFE has to reach the settings before the cone angle is handled, since the frequency depends
    // on both.
    sonar_test::nApplyNotices();
    Set("SICA", 1);
    sonar_test::nApplyNotices();
    EXPECT_EQ(U("CSF2"), 200u) << "27 outside ice operation";
    g_PingSettings.bFlasherICEOn = TRUE;
    // SICA already holds 1, so going through 2 makes the next write of 1 a change again.
    Set("SICA", 2);
    Set("SICA", 1);
    sonar_test::nApplyNotices();
    EXPECT_EQ(U("CSF2"), 170u);
    Set("SCFE", 1);
    sonar_test::nApplyNotices();
    EXPECT_EQ(U("CSF2"), 200u) << "DODID on";
}

TEST_F(PingSettingsTest, WritingAnOutOfRangeLimitGetsCorrected)
{
    Set("SSTS", 1);
    Register(FALSE);
    Set("SCHL", 150);
    // One call is enough: handling the 150 writes 175, whose own notice lands in the same mailbox
    // while the loop is still draining it.
    sonar_test::nApplyNotices();
    EXPECT_EQ(U("SCHL"), 175u);
    EXPECT_EQ(g_PingSettings.Vozir.u32HighFreqLowLimit, 175u) << "the corrected value came back as a notice";
}

TEST_F(PingSettingsTest, NoiseFilterAndDepthSettings)
{
    // The codes do not rise with the menu value: 0, 25 and 75 give 2, 50 and 100 give 1, and 10,
    // which is not one of these steps, gives 0.
    for (auto [u32Menu, u32Code] : {std::pair{0u, 2u}, {25u, 2u}, {75u, 2u}, {50u, 1u}, {100u, 1u}, {10u, 0u}}) {
        EXPECT_EQ(T_N_PING_u32NoiseFilterCode(u32Menu), u32Code) << u32Menu;
    }
    Register(FALSE);
    EXPECT_FALSE(H_DATABASE_bUpdateValueFloat(FCID("SSMD"), 0.5f, P_NORMAL));
    sonar_test::nApplyNotices();
    EXPECT_EQ(g_PingSettings.fMaximumDepthToPing, 0.0f) << "below 2 ft means the transducer's range";
    EXPECT_FALSE(H_DATABASE_bUpdateValueFloat(FCID("SSMD"), 120.0f, P_NORMAL));
    sonar_test::nApplyNotices();
    EXPECT_EQ(g_PingSettings.fMaximumDepthToPing, 120.0f);
}

TEST_F(PingSettingsTest, DodidFrequencies)
{
    struct CASE {
        U32 u32Transducer;
        BOOLEAN bOn;
        U32 u32Type;
        U32 au32Want[4]; // high start, high end, low start, low end
    };
    const CASE cases[] = {
        {1, TRUE, 13, {175, 225, 75, 95}},  {1, TRUE, 14, {75, 95, 40, 60}},   {4, TRUE, 13, {175, 225, 40, 60}},
        {15, TRUE, 13, {175, 225, 440, 490}}, {20, TRUE, 13, {75, 95, 75, 95}}, {20, FALSE, 13, {83, 83, 83, 83}},
        {1, FALSE, 13, {200, 200, 83, 83}},
    };
    for (const CASE &c : cases) {
        g_PingSettings.u32TransducerSelect = c.u32Transducer;
        VozirInfo &v = g_PingSettings.Vozir;
        // Filled anew for each case so that nothing carries over. The limit pairs are 40-60,
        // 75-95, 175-225 and 440-490.
        v = VozirInfo{13, 40, 60, 75, 95, 175, 225, 440, 490, 0, c.bOn, FALSE, {}, {}};
        v.u32VozirType = c.u32Type;
        // With DODID off, transducer 1 keeps these four values, while 20 gets 83 everywhere. With
        // it on, type 13 gives transducer 1 the pairs 175-225 and 75-95, and type 14 moves both
        // one band down.
        U32 a[4] = {200, 200, 83, 83};
        T_N_PING_vSetVozirSettings(&a[0], &a[1], &a[2], &a[3]);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(a[i], c.au32Want[i]) << "transducer " << c.u32Transducer << " type " << c.u32Type << " #" << i;
        }
    }
}

TEST_F(PingSettingsTest, BandwidthCodes)
{
    Register(FALSE);
    g_PingSettings.bSelectTvgView = TRUE;
    g_PingSettings.u32TransducerSelect = 9;
    EXPECT_EQ(u8FetchBandwidth(BEAM_LOW_FREQUENCY), 1) << "83 kHz";
    EXPECT_EQ(u8FetchBandwidth(BEAM_200KHZ), 3);
    EXPECT_EQ(u8FetchBandwidth(BEAM_SIDE_LEFT), 2);
    // For this beam the frequency passed in decides: 800 kHz gives 3 and 455 kHz gives 1.
    EXPECT_EQ(u8FetchDIBandwidth(BEAM_DOWN_IMAGING, 800000), 3);
    EXPECT_EQ(u8FetchDIBandwidth(BEAM_DOWN_IMAGING, 455000), 1);
    // Read without applying a notice in between. 0x102 has the low byte 2, which replaces the 3
    // found above.
    Set("SSW2", 0x102);
    EXPECT_EQ(u8FetchBandwidth(BEAM_200KHZ), 2) << "the override's low byte";
}

TEST_F(PingSettingsTest, SharedStateFromNotices)
{
    Register(FALSE);
    Set("SCFE", 0);
    sonar_test::nApplyNotices();
    Set("SSSV", 0);
    Set("SSWA", 1);
    sonar_test::nApplyNotices();
    EXPECT_EQ(U_PING_beamGetBeamSelected(), 0);
    EXPECT_EQ(U_PING_bGetDeepWaterMode(), TRUE);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), SONAR_DUAL_BEAM_VIEW_PRIORITY, P_NORMAL, D_UNKNOWN, nullptr,
                                                 DB_TIMEOUT_NEVER));
    sonar_test::nApplyNotices();
    EXPECT_EQ(U_PING_layeridGetCurrentView(), SONAR_DUAL_BEAM_VIEW_PRIORITY);
    // Cut to eight bits, 70000 would be 112; the expected result is BEAM_NONE and not such a
    // remainder.
    Set("SSSV", 70000);
    sonar_test::nApplyNotices();
    EXPECT_EQ(U_PING_beamGetBeamSelected(), BEAM_NONE) << "a value past the beams selects none";
}

} // namespace
