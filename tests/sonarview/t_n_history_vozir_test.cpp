// The DODID state the setting notices leave, and the 2-D and imaging
// frequency texts drawn from it.
#include <cstring>
#include <string>
#include <utility>

#include "g_buffers.h"
#include "h_database.h"
#include "sonar_view_env.h"
#include "t_n_history_vozir.h"

using namespace sonar_view_test;

namespace {

// Wraps an integer setting as T_N_HISTORY_vVozirNotice takes it. Only the u32Val member is set, so
// a setting given in MHz has to go through MhzValue instead.
DB_DATA_TYPE U32Value(U32 u32)
{
    DB_DATA_TYPE v{};
    v.u32Val = u32;
    return v;
}

// Wraps a setting held as a float in MHz. The state keeps such limits in whole kHz: 1.15 sent here
// is read back as 1150.
DB_DATA_TYPE MhzValue(float f)
{
    DB_DATA_TYPE v{};
    v.fVal = f;
    return v;
}

// Takes the key as text so that loops can walk tables of keys, and turns it into the FCID at run
// time. It fits integer settings only.
void Notice(const char *pcKey, U32 u32) { T_N_HISTORY_vVozirNotice(T_N_HISTORY_fcidOf(pcKey), U32Value(u32)); }

// Gives each test the same DODID unit by two routes. The band limits and switches go in as
// notices, which fill the state that T_N_HISTORY_GetVozirInfo returns, while the frequency choice,
// transducer types and "SMDI" are written to the database. A test of the imaging texts therefore
// has to set up both.
class VozirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWorld();
        // Cleared before the notices go out, because a "SCIE" notice that arrives in composite
        // mode sets the side picture's switch as well.
        g_tHistAtomic.s_bCompositeDIMode.store(FALSE);
        // The factory limits of a DODID unit, as the history task receives them.
        for (auto [pcKey, u32] : {std::pair{"SCLL", 40u}, {"SCLU", 60u}, {"SCML", 75u}, {"SCMU", 95u},
                                  {"SCHL", 175u}, {"SCHU", 225u}, {"SCTL", 440u}, {"SCTU", 490u},
                                  {"SC4L", 420u}, {"SC4U", 520u}, {"SC8L", 790u}, {"SC8U", 850u},
                                  {"SC2L", 210u}, {"SC2U", 300u}, {"SCEL", 400u}, {"SCEU", 500u},
                                  {"SCFL", 780u}, {"SCFU", 840u}, {"SCFE", 0u}, {"SCIE", 0u}, {"SCJE", 0u},
                                  {"SCIC", 1u}, {"SCJC", 1u}}) {
            // "SCFE", "SCIE" and "SCJE" go in as 0, so tests start with DODID off for the 2-D, DI
            // and side pictures. "SCIC" and "SCJC" go in as 1: both imaging elements can sweep.
            Notice(pcKey, u32);
        }
        // The 1.2 MHz limits are floats, so they cannot share the integer loop above. The DI band
        // (1.150-1.275) and the side band (1.025-1.125) differ, so a text taken from the wrong
        // picture shows up.
        T_N_HISTORY_vVozirNotice(FCID("SC1L"), MhzValue(1.15f));
        T_N_HISTORY_vVozirNotice(FCID("SC1U"), MhzValue(1.275f));
        T_N_HISTORY_vVozirNotice(FCID("SCAL"), MhzValue(1.025f));
        T_N_HISTORY_vVozirNotice(FCID("SCAU"), MhzValue(1.125f));
        for (const char *pcKey : {"SDIF", "SSIF", "YST2", "YST3", "SMDI"}) {
            EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(T_N_HISTORY_fcidOf(pcKey), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        }
        // Replaces the 0 stored by the loop. With "SMDI" at 0, some transducers show a fixed band
        // even with DODID off, which would get in the way of the other tests.
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SMDI"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        // Of these four only 262 is expected back as stored. ImagingLabelTexts wants 462, 812 and
        // 1210 shown as 455 kHz, 800 kHz and 1.200 MHz, so a label that printed the stored number
        // would fail there.
        for (auto [pcKey, u32] : {std::pair{"SSF1", 1210u}, {"SSF3", 262u}, {"SSF4", 462u}, {"SSF5", 812u}}) {
            EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(T_N_HISTORY_fcidOf(pcKey), u32, P_NORMAL, D_FREQUENCY, nullptr, DB_TIMEOUT_NEVER));
        }
    }
    // The flag is a global that outlives the fixture, so a test that set it must not leave it on
    // for the next suite.
    void TearDown() override { g_tHistAtomic.s_bCompositeDIMode.store(FALSE); }
};

TEST_F(VozirTest, NoticesFillTheState)
{
    Notice("SCFE", 1);
    Notice("SCFT", 13);
    Notice("SSCG", 4);
    Notice("SCJE", 1);
    // 15 would also be a valid DODID type, so if this notice were taken for one, the 13 checked
    // below would change.
    Notice("SSTS", 15); // not a DODID key: left alone
    const VozirInfo info = T_N_HISTORY_GetVozirInfo();
    EXPECT_EQ(info.u32VozirType, 13u);
    EXPECT_EQ(info.u32VozirGain, 4u);
    EXPECT_TRUE(info.bLocalVozirOn);
    EXPECT_FALSE(info.bSourceVozirOn);
    // The 2-D 455 kHz band starts at 440 and the DI one at 420, which keeps the two apart in these
    // checks.
    EXPECT_EQ(info.u32High455FreqLowLimit, 440u);
    EXPECT_EQ(info.ImagingDI.u32Imaging455kHzUpperLimit, 520u);
    // The float nearest to 1.15 lies just below it, so a conversion that multiplied in double
    // precision and cut off the fraction would give 1149 here.
    EXPECT_EQ(info.ImagingDI.u32Imaging1200kHzLowLimit, 1150u) << "MHz settings are kept in kHz";
    EXPECT_EQ(info.ImagingDI.u32Imaging1200kHzUpperLimit, 1275u);
    EXPECT_EQ(info.ImagingSI.u32Imaging800kHzLowLimit, 780u);
    EXPECT_TRUE(info.ImagingSI.bLocalVozirOn);
    EXPECT_FALSE(info.ImagingDI.bLocalVozirOn);
}

TEST_F(VozirTest, CompositeDIModeSwitchesTheSidePictureToo)
{
    g_tHistAtomic.s_bCompositeDIMode.store(TRUE);
    // SetUp left the side switch off and no "SCJE" notice is sent, so the TRUE below can only come
    // from this one.
    Notice("SCIE", 1);
    EXPECT_TRUE(T_N_HISTORY_GetVozirInfo().ImagingSI.bLocalVozirOn);
    g_tHistAtomic.s_bCompositeDIMode.store(FALSE);
    // The mode is switched off first, so this 0 reaches the DI switch alone and the side picture
    // keeps the TRUE it got above.
    Notice("SCIE", 0);
    EXPECT_TRUE(T_N_HISTORY_GetVozirInfo().ImagingSI.bLocalVozirOn) << "apart, each picture has its own switch";
}

TEST_F(VozirTest, StartReadsTheDatabase)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SCML"), 80, P_NORMAL, D_FREQUENCY, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("SCAU"), 1.2f, P_NORMAL, D_FREQUENCY, nullptr, DB_TIMEOUT_NEVER));
    // The new limits were written to the database without a call to the notice function. This read
    // has to replace the 75 and 1125 that SetUp's notices left in the state with 80 and 1200.
    T_N_HISTORY_vReadVozirState();
    const VozirInfo info = T_N_HISTORY_GetVozirInfo();
    EXPECT_EQ(info.u32MedFreqLowLimit, 80u);
    EXPECT_EQ(info.ImagingSI.u32Imaging1200kHzUpperLimit, 1200u);
}

TEST_F(VozirTest, TwoDBandTexts)
{
    const VozirInfo info = T_N_HISTORY_GetVozirInfo();
    struct CASE { U32 u32Type; const char *pcWithUnits; const char *pcBare; };
    // Types 11 to 13 and 17 name one band, 14 to 16 join two of the first three with a slash, and
    // 10 and 18 lie just outside the range and give an empty text.
    const CASE cases[] = {
        {11, "40-60 kHz", "40-60"},
        {12, "75-95 kHz", "75-95"},
        {13, "175-225 kHz", "175-225"},
        {17, "440-490 kHz", "440-490"}, // the 2-D 455 kHz band, not an imaging one
        {14, "40-60 kHz/75-95 kHz", "40-60/75-95"},
        {15, "40-60 kHz/175-225 kHz", "40-60/175-225"},
        {16, "75-95 kHz/175-225 kHz", "75-95/175-225"},
        {10, "", ""},
        {18, "", ""},
    };
    for (const CASE &c : cases) {
        char ac[64];
        T_N_HISTORY_vVozir2DBandText(ac, sizeof ac, info, c.u32Type, TRUE);
        EXPECT_STREQ(ac, c.pcWithUnits) << c.u32Type;
        // The buffer still holds the text with units, so this call has to overwrite it in full.
        // For types 10 and 18 the function must still write the terminator.
        T_N_HISTORY_vVozir2DBandText(ac, sizeof ac, info, c.u32Type, FALSE);
        EXPECT_STREQ(ac, c.pcBare) << c.u32Type;
    }
    // Eight bytes hold seven characters and the terminator, so the 19 characters of "40-60
    // kHz/75-95 kHz" are cut after the k.
    char acShort[8];
    T_N_HISTORY_vVozir2DBandText(acShort, sizeof acShort, info, 14, TRUE);
    EXPECT_STREQ(acShort, "40-60 k") << "a short buffer keeps what fits, terminated";
}

TEST_F(VozirTest, TwoDLabelFollowsTheDodidSwitch)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSSV"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSTS"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    char ac[64];
    T_N_HISTORY_vGet2DFreqencyString(ac, sizeof ac, 16, TRUE);
    EXPECT_STREQ(ac, "200 kHz") << "DODID off: the beam's frequency";
    // The same type 16 is passed before and after this notice; only the switch turns the label
    // from the beam's frequency into the medium and high bands.
    Notice("SCFE", 1);
    T_N_HISTORY_vGet2DFreqencyString(ac, sizeof ac, 16, TRUE);
    EXPECT_STREQ(ac, "75-95 kHz/175-225 kHz");
    T_N_HISTORY_vGet2DFreqencyString(ac, sizeof ac, 10, TRUE);
    EXPECT_STREQ(ac, "200 kHz") << "type 10 has no bands";
}

TEST_F(VozirTest, ImagingLabelTexts)
{
    struct CASE {
        const char *pcName;
        U32 eSource;            // 2 the side-looking picture
        const char *pcChoice;   // the frequency key the picture's choice names
        bool bDodid, bChirpable, bZenta;
        U32 u32Transducer;      // "YST2" / "YST3"
        U32 u32MaxDI;           // "SMDI"
        const char *pcText;
        bool bNotSupported;
    };
    // The rows show which rule wins. A 1.2 MHz choice on a model without it gives "Not Supported"
    // with DODID on or off, yet the fixed band of transducer 35 is still shown there. That band,
    // 1.050-1.150, is not the side limits from SetUp. An element that cannot sweep falls back to
    // its single frequency.
    const CASE cases[] = {
        {"DI 455", 4, "SSF4", false, true, true, 26, 1, "455 kHz", false},
        {"DI 800", 4, "SSF5", false, true, true, 26, 1, "800 kHz", false},
        {"DI 262", 4, "SSF3", false, true, true, 26, 1, "262 kHz", false},
        {"DI 1.2 MHz", 4, "SSF1", false, true, true, 26, 1, "1.200 MHz", false},
        {"DI 1.2 MHz on a model without it", 4, "SSF1", false, true, false, 26, 1, "Not Supported", true},
        {"DI DODID 455", 4, "SSF4", true, true, true, 26, 1, "420-520 kHz", false},
        {"DI DODID 800", 4, "SSF5", true, true, true, 26, 1, "790-850 kHz", false},
        {"DI DODID 262", 4, "SSF3", true, true, true, 26, 1, "210-300 kHz", false},
        {"DI DODID 1.2 MHz", 4, "SSF1", true, true, true, 26, 1, "1.150-1.275 MHz", false},
        {"DI DODID 1.2 MHz without it", 4, "SSF1", true, true, false, 26, 1, "Not Supported", true},
        {"DI DODID, element cannot sweep", 4, "SSF4", true, false, true, 26, 1, "455 kHz", false},
        {"SI DODID 455", 2, "SSF4", true, true, true, 26, 1, "400-500 kHz", false},
        {"SI DODID 1.2 MHz", 2, "SSF1", true, true, true, 26, 1, "1.025-1.125 MHz", false},
        {"DI fixed band, max mode off", 4, "SSF4", false, true, true, 30, 0, "420-520 kHz", false},
        {"SI fixed band, max mode off", 2, "SSF1", false, true, false, 35, 0, "1.050-1.150 MHz", false},
        {"fixed band only for its transducers", 4, "SSF5", false, true, true, 26, 0, "800 kHz", false},
        {"no choice yet: the 455 kHz element", 4, nullptr, false, true, true, 26, 1, "455 kHz", false},
        {"a choice no element offers", 4, "SSF9", false, true, true, 26, 1, "", false},
        {"... with DODID", 4, "SSF9", true, true, true, 26, 1, "0-0 kHz", false},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.pcName);
        const bool bSide = c.eSource == 2;
        // A row without a choice stores 0, so the null pointer never reaches T_N_HISTORY_fcidOf.
        // Choice, transducer and switches are written again for each row's picture, so no row
        // depends on the one before.
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(bSide ? FCID("SSIF") : FCID("SDIF"), c.pcChoice ? T_N_HISTORY_fcidOf(c.pcChoice) : 0,
                                                     P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(bSide ? FCID("YST3") : FCID("YST2"), c.u32Transducer, P_NORMAL, D_UNKNOWN,
                                                     nullptr, DB_TIMEOUT_NEVER));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SMDI"), c.u32MaxDI, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        Notice(bSide ? "SCJE" : "SCIE", c.bDodid ? 1 : 0);
        Notice(bSide ? "SCJC" : "SCIC", c.bChirpable ? 1 : 0);
        char ac[64];
        const BOOLEAN bNotSupported =
            T_N_HISTORY_bImagingFrequencyText(ac, sizeof ac, c.eSource, c.bZenta ? TRUE : FALSE);
        EXPECT_STREQ(ac, c.pcText);
        // BOOLEAN is compared with FALSE first, so that any nonzero result counts as true against
        // the bool in the table.
        EXPECT_EQ(bNotSupported != FALSE, c.bNotSupported);
    }
}

TEST_F(VozirTest, CompositePictureUsesTheSideChoiceAndLimits)
{
    g_tHistAtomic.s_bCompositeDIMode.store(TRUE);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSIF"), FCID("SSF4"), P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER));
    // The two choices differ on purpose of the check: source 4 with its own choice and limits
    // would read 790-850 kHz, and the side choice with the DI limits 420-520 kHz. Only the side
    // choice with the side limits gives 400-500 kHz.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SDIF"), FCID("SSF5"), P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER));
    Notice("SCJE", 1);
    char ac[64];
    T_N_HISTORY_bImagingFrequencyText(ac, sizeof ac, 4, TRUE);
    EXPECT_STREQ(ac, "400-500 kHz");
}

} // namespace
