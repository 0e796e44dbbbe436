// Transducer identity queries and the switch's handler sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "h_database.h"
#include "s_transducer.h"
#include "system_state.h"
#include "sonar_env.h"

namespace {

// Checks which TransducerDataBase rows go off and on when the selected transducer changes, and
// what the identity, beam and default queries answer. SetUp installs Record as the observer; each
// call it receives is appended to s_vCalls, which Handlers and Count then filter. That list is
// shared by the whole program, so a test clears it before a switch it wants to see alone. The
// query tests don't use the list; they compare answers for fixed ids, or after writing keys to the
// database.
struct CALL {
    U8 u8Id;             // the row's id (255 for every transducer)
    std::string sHandler;
    bool bOn;
};
std::vector<CALL> s_vCalls;

// u32Row indexes the table, so the id stored is the row's own and not the one asked for. That is
// how common rows (255) are told from a transducer's own rows.
void Record(U32 u32Row, BOOLEAN bEnable)
{
    const TRANSDUCER_EVENT &row = TransducerDataBase[u32Row];
    s_vCalls.push_back({row.u8TransducerId, row.pcName, bEnable != FALSE});
}

class TransducerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sonar_test::vFreshUnit();
        s_vCalls.clear();
        // Has to follow vFreshUnit, which takes any observer off.
        S_TRANSDUCER_vSetObserver(Record);
    }
    // The observer is not tied to the fixture object; left in place, it would go on recording
    // switches made by later tests.
    void TearDown() override { S_TRANSDUCER_vSetObserver(nullptr); }

    // Keeps the order of the calls, so comparing the result with a list checks the sequence as
    // well as the set.
    static std::vector<std::string> Handlers(bool bOn, U8 u8Id)
    {
        std::vector<std::string> v;
        for (const CALL &c : s_vCalls) {
            if (c.bOn == bOn && c.u8Id == u8Id) {
                v.push_back(c.sHandler);
            }
        }
        return v;
    }
    static size_t Count(bool bOn)
    {
        size_t n = 0;
        for (const CALL &c : s_vCalls) {
            n += c.bOn == bOn ? 1 : 0;
        }
        return n;
    }
};

// The 13 rows in the order their handlers must run; the vectors are compared element by element.
const std::vector<std::string> kRowsOf15 = {
    "vViewKeelsight", "vViewKeelsightPlus2D", "vChartPlusDIView", "vViewDualBeamScreen", "vMenuBeam200kHzSelect",
    "vMenuLowerRange1875ft", "vMenuUpperRange1875ft", "vMenuNoiseFilter", "vMenuDISettings",
    "vMenuSideScanGrayscaleAdjustAllSideViews", "vMenu455kHzSensitivity", "vDigitalDepthSelectMenu", "vDIPingsMenu"};

TEST_F(TransducerTest, SwitchZeroToFifteenToSeventeenToZero)
{
    S_TRANSDUCER_vEnable(15);
    // From no transducer: 15 is current already, so its own rows run off, then on.
    EXPECT_EQ(Handlers(false, 15), kRowsOf15);
    EXPECT_EQ(Handlers(true, 15), kRowsOf15);
    EXPECT_EQ(Handlers(true, 255).size(), 29u);
    EXPECT_EQ(Handlers(false, 255).size(), 29u);
    EXPECT_EQ(s_vCalls.front().sHandler, "vView2D");
    EXPECT_FALSE(s_vCalls.front().bOn) << "all offs come before the ons";
    EXPECT_EQ(S_TRANSDUCER_u8CurrentTransducer(), 15);

    // Leaves only the calls of the switch from 15 to 17 for the checks below.
    s_vCalls.clear();
    S_TRANSDUCER_vEnable(17);
    EXPECT_EQ(Handlers(false, 15), kRowsOf15);
    EXPECT_TRUE(Handlers(true, 15).empty());
    EXPECT_EQ(Handlers(true, 17).size(), 13u);
    EXPECT_TRUE(Handlers(false, 17).empty());

    s_vCalls.clear();
    S_TRANSDUCER_vEnable(0);
    EXPECT_EQ(Handlers(false, 17).size(), 13u);
    // 17's 13 rows and the 29 common ones make 42 calls. Id 0 turns nothing on, not even the
    // common rows.
    EXPECT_EQ(Count(false), 13u + 29u);
    EXPECT_EQ(Count(true), 0u);
    EXPECT_EQ(S_TRANSDUCER_u8CurrentTransducer(), 0);
}

TEST_F(TransducerTest, AskingForTheSelectedIdChangesNothing)
{
    S_TRANSDUCER_vEnable(1);
    // Drops the calls of the first selection, so an empty list afterwards shows that the second
    // request did nothing.
    s_vCalls.clear();
    S_TRANSDUCER_vEnable(1);
    EXPECT_TRUE(s_vCalls.empty());
}

TEST_F(TransducerTest, IdsWithoutRowsGetTheCommonRowsOnly)
{
    for (U8 u8Id : {23, 32}) {
        // Without the reset, 32 would be switched to from 23 instead of from no selection.
        S_TRANSDUCER_vResetState();
        s_vCalls.clear();
        S_TRANSDUCER_vEnable(u8Id);
        // Count takes rows of any id, so exactly 29 leaves no room for a row of the transducer's
        // own.
        EXPECT_EQ(Count(true), 29u) << int(u8Id);
    }
}

TEST_F(TransducerTest, DemonstrationModeWaitsForIdentification)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingBoolean(FCID("SDEN"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    // While this key holds all ones, the request below is dropped: no handler runs and the current
    // id stays 0. Once it holds 1, the same request goes through.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("ITXD"), 0xFFFFFFFF, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    S_TRANSDUCER_vEnable(15);
    EXPECT_TRUE(s_vCalls.empty());
    EXPECT_EQ(S_TRANSDUCER_u8CurrentTransducer(), 0);
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("ITXD"), 1, P_NORMAL));
    S_TRANSDUCER_vEnable(15);
    EXPECT_EQ(S_TRANSDUCER_u8CurrentTransducer(), 15);
}

TEST_F(TransducerTest, BeamQueries)
{
    struct CASE {
        U8 u8Id;
        U16 u16Source;
        U32 u32Beams;
    };
    // The answers are bit masks. For 15, the 2D source gives 0x9 (bits 0 and 3), and GPS_SOURCE
    // gives 0x603000C9, which holds those two bits and six more. Ids 38 and 255 give 0 for the
    // sources asked here.
    const CASE cases[] = {
        {2, SONAR_SOURCE_SI, 0x100},         {2, SONAR_SOURCE_DI, 0x100},   {26, SONAR_SOURCE_VOZIR_DI, 0x60800000},
        {15, SONAR_SOURCE_2D, 0x9},          {15, GPS_SOURCE, 0x603000C9},  {16, SONAR_SOURCE_360, 0x1000000},
        {31, SONAR_SOURCE_VOZIR_SI, 0xC004000}, {38, SONAR_SOURCE_2D, 0},   {255, GPS_SOURCE, 0},
    };
    for (const CASE &c : cases) {
        EXPECT_EQ(S_TRANSDUCER_u32GetBeamsForTransducerAndSource(c.u8Id, c.u16Source), c.u32Beams)
            << "id " << int(c.u8Id) << " source " << c.u16Source;
    }
    EXPECT_EQ(S_TRANSDUCER_u8GetTransducerByCapability(0x63), 1);
    EXPECT_EQ(S_TRANSDUCER_u8GetTransducerByCapability(0x55), 4);
    // A capability that matches nothing gives 0, the same value that means no transducer is
    // selected.
    EXPECT_EQ(S_TRANSDUCER_u8GetTransducerByCapability(0x12345), 0);
    EXPECT_STREQ(S_TRANSDUCER_pasGetTransducerName(40), "Unknown");
    EXPECT_EQ(S_TRANSDUCER_u32GetBeamsToDisplay(40), 0u);
}

TEST_F(TransducerTest, ModelOfferFollowsIceMode)
{
    EXPECT_EQ(S_TRANSDUCER_u32GetBeamsSupportedByModel(), 0x603000FFu);
    EXPECT_EQ(S_TRANSDUCER_bIsSupportedTransducer(15), TRUE);
    // 26's beams for SONAR_SOURCE_VOZIR_DI are 0x60800000, and bit 23 of that is not in the offer
    // 0x603000FF.
    EXPECT_EQ(S_TRANSDUCER_bIsSupportedTransducer(26), FALSE);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingBoolean(FCID("SICE"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_EQ(S_TRANSDUCER_u32GetDefaultTransducer(), 27u);
    // Ice mode takes 0x88 out of the offer, bits 3 and 7: 0xFF becomes 0x77.
    EXPECT_EQ(S_TRANSDUCER_u32GetBeamsSupportedByModel(), 0x60300077u);
    // SICE is still TRUE here; the change of state alone brings the default back from 27 to 15.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_POINT_OF_SALE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_EQ(S_TRANSDUCER_u32GetDefaultTransducer(), 15u) << "not an ice model";
}

TEST_F(TransducerTest, SelectedTransducerKinds)
{
    EXPECT_EQ(S_TRANSDUCER_bIsFlankview(), FALSE) << "no selection";
    EXPECT_EQ(S_TRANSDUCER_bIsDefaultTransducer(), TRUE) << "no selection";
    struct CASE {
        U32 u32Id;
        BOOLEAN bFlank, bKeel;
    };
    // The last case leaves 34 selected, and the two default checks after the loop rely on that.
    for (const CASE &c : {CASE{16, TRUE, FALSE}, CASE{15, FALSE, TRUE}, CASE{18, FALSE, TRUE}, CASE{34, TRUE, FALSE}}) {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSTS"), c.u32Id, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        EXPECT_EQ(S_TRANSDUCER_bIsFlankview(), c.bFlank) << c.u32Id;
        EXPECT_EQ(S_TRANSDUCER_bIsKeelsight(), c.bKeel) << c.u32Id;
    }
    EXPECT_EQ(S_TRANSDUCER_bIsDefaultTransducer(), FALSE);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSTD"), 34, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_EQ(S_TRANSDUCER_bIsDefaultTransducer(), TRUE) << "the unit header names its own default";
}

} // namespace
