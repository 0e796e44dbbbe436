// The water-temperature task's steps, driven on the test's thread; the alarm
// task is stood in for by its mailbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "h_database.h"
#include "item_priority.h"
#include "sensor_test_support.h"
#include "shell_test_support.h"
#include "system_state.h"
#include "t_temp.h"

namespace {

using sensor_test::ALARM_SENT;

// Turns a table index into the 16-bit sample that selects it: the index sits in the upper ten
// bits, so 550 becomes 35200. It is not sensor_test::Raw, which puts a sample into the database.
constexpr U32 Raw(U32 u32Index) { return u32Index << 6; }

class WaterTemp : public ::testing::Test {
protected:
    void SetUp() override { Start(TRUE); }
    void TearDown() override { Flush(); }

    // Starts the task from nothing. With bArmed FALSE it is still in its first seconds, when no
    // alarm is raised. A case may call it again after SetUp to start in another state.
    void Start(BOOLEAN bArmed, U32 u32State = STATE_NORMAL_RUN)
    {
        T_TEMP_vReset(bArmed);
        // The readings and the sensor's finding as before any reading came:
        // a case before may have published them.
        for (const char *pc : {"ITMP", "ITMT", "IFTS", "BTMP"}) {
            H_DATABASE_vDeleteEntry(shell_test::Fcid(pc));
        }
        // Names the alarm task's mailbox, so that the alarms sent by the task land where the cases
        // can read them.
        shell_test::Publish("TALR", M_ALARM);
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CCST"), u32State, P_HIGHEST, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        // Offsets of 0 keep the published temperatures equal to the table's. The set points start
        // at 0 too, so a case that wants an alarm has to set its own.
        for (const char *pc : {"SATM", "SCAT", "SATX", "SCAX"}) {
            EXPECT_FALSE(H_DATABASE_bUpdateValueFloat(shell_test::Fcid(pc), 0.0f, P_NORMAL));
        }
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SUTE"), U_CELSIUS, P_NORMAL));
        EXPECT_FALSE(H_DATABASE_bUpdateValueBoolean(FCID("SFTM"), FALSE, P_NORMAL));
        sensor_test::Raw(FCID("AD02"), Raw(1023)); // -65 C: not a valid reading
        T_TEMP_vInit();
        // The notices of the writes above are handled before the run message, and those it causes
        // are handled after it. Each case thus begins with both mailboxes empty.
        Flush();
        GENERIC_MESSAGE run{};
        run.Cmd = CMD_ID_RUN_SYSTEM;
        T_TEMP_vHandleMessage(&run);
        Flush();
    }
    // Also throws away the alarms sent so far. Where alarms are to be checked, use Serve, which
    // leaves them in place.
    static void Flush()
    {
        sensor_test::Serve(M_WTEMP, T_TEMP_vHandleMessage);
        sensor_test::Flush(M_ALARM);
    }
    static void Serve() { sensor_test::Serve(M_WTEMP, T_TEMP_vHandleMessage); }
    // AD02 is the transducer's input and AD00 the paddle wheel's. The array type accepts only keys
    // of four characters plus the terminator; another length does not compile.
    static void Read(const char (&acKey)[5], U32 u32Raw)
    {
        sensor_test::Raw(shell_test::Fcid(acKey), u32Raw);
        Serve();
    }
    static void Set(const char (&acKey)[5], float f)
    {
        EXPECT_FALSE(H_DATABASE_bUpdateValueFloat(shell_test::Fcid(acKey), f, P_NORMAL));
        Serve();
    }
    // The raw reading of the table entry nearest to t degrees.
    static U32 RawOf(float fT)
    {
        // The strict comparison keeps the lowest index when several entries are equally near, as
        // on the 99.9 stretch at the start of the table.
        U32 u32Best = 0;
        for (U32 i = 0; i < 1024; ++i) {
            if (std::abs(T_TEMP_fTableTemperature(i) - fT) < std::abs(T_TEMP_fTableTemperature(u32Best) - fT)) {
                u32Best = i;
            }
        }
        return Raw(u32Best);
    }
};

TEST(WaterTempTable, KnownRowsAndInterpolation)
{
    const std::pair<U32, float> aRows[] = {{0, 99.9f},    {66, 99.9f},   {116, 80.12f}, {117, 79.82f},
                                           {550, 21.56f}, {560, 20.68f}, {925, -19.83f}, {926, -20.03f},
                                           {1022, -83.96f}, {1023, -65.0f}};
    for (const auto &[u32Index, fDeg] : aRows) {
        EXPECT_NEAR(fDeg, T_TEMP_fTableTemperature(u32Index), 0.001f) << u32Index;
    }
    // Checks that the table never rises from entry 66 to 1021; equal neighbours are allowed. It
    // cannot run to the end, because entry 1023 holds -65.0, above the -83.96 of entry 1022.
    for (U32 i = 67; i < 1022; ++i) {
        EXPECT_LE(T_TEMP_fTableTemperature(i), T_TEMP_fTableTemperature(i - 1)) << i;
    }
}

TEST_F(WaterTemp, OnlyReadingsInsideTheRangeArePublished)
{
    // Entries 116 and 117 lie on either side of the upper limit: 80.12 is refused and does not
    // make the sensor count as present, while 79.82 is published.
    Read("AD02", Raw(116));
    EXPECT_FALSE(sensor_test::IsValid("ITMP")) << "80.12 C";
    EXPECT_FALSE(T_TEMP_bIsSensorPresent(SENSOR_TRANSDUCER));
    Read("AD02", Raw(117));
    EXPECT_FLOAT_EQ(79.82f, sensor_test::FetchFloat("ITMP"));
    EXPECT_FLOAT_EQ(79.82f, sensor_test::FetchFloat("ITMT"));
    EXPECT_TRUE(T_TEMP_bIsSensorPresent(SENSOR_TRANSDUCER));
    BOOLEAN bFound = FALSE;
    H_DATABASE_bFetchBoolean(FCID("IFTS"), &bFound, nullptr, nullptr);
    EXPECT_TRUE(bFound);
    U32 u32Named = 0;
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("BTMP"), &u32Named, nullptr, nullptr));
    EXPECT_EQ(FCID("ITMP"), u32Named);
    // 70000 >> 6 is 1093, beyond the last index of 1023. The reading is dropped and the previous
    // temperature stays.
    Read("AD02", 70000); // a 16-bit sample past the table
    EXPECT_FLOAT_EQ(79.82f, sensor_test::FetchFloat("ITMT"));
}

TEST_F(WaterTemp, OffsetInTheUnitInForce)
{
    struct CASE {
        U32 u32Unit;
        float fOffset;
        float fExpected;
    };
    // In Fahrenheit the offset of 9.0 is a difference of 9 x 5 / 9 = 5 degrees Celsius; the
    // published temperature stays in Celsius.
    const CASE aCases[] = {{U_CELSIUS, 9.0f, 21.56f + 9.0f}, {U_FAHRENHEIT, 9.0f, 21.56f + 5.0f}};
    for (const CASE &c : aCases) {
        // The unit goes first because a unit change converts the stored offset. Set the other way
        // round, the 9.0 would no longer be 9.0 when the reading comes.
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SUTE"), c.u32Unit, P_NORMAL));
        Serve();
        Set("SCAT", c.fOffset);
        Read("AD02", Raw(550));
        EXPECT_NEAR(c.fExpected, sensor_test::FetchFloat("ITMP"), 0.0001f) << c.u32Unit;
        Set("SCAT", 0.0f);
    }
}

TEST_F(WaterTemp, UnitChangeConvertsAndClipsTheOffset)
{
    // 7.0 x 1.8 = 12.6 exceeds the limit of 10.0. Going back gives 10.0 / 1.8 = 5.56 and not 7.0,
    // since what was clipped is lost.
    Set("SCAT", 7.0f);
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SUTE"), U_FAHRENHEIT, P_NORMAL));
    Serve();
    EXPECT_FLOAT_EQ(10.0f, sensor_test::FetchFloat("SCAT")) << "12.6 clipped";
    // The window is half a degree of the unit in force, held in Celsius: 0.5 / 1.8 = 0.278.
    EXPECT_NEAR(0.2777778f, T_TEMP_sSensor(SENSOR_TRANSDUCER).fAlarmWindow, 1e-6f);
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SUTE"), U_CELSIUS, P_NORMAL));
    Serve();
    EXPECT_NEAR(5.555556f, sensor_test::FetchFloat("SCAT"), 1e-5f);
    EXPECT_FLOAT_EQ(0.5f, T_TEMP_sSensor(SENSOR_PADDLEWHEEL).fAlarmHysteresis);
}

// Set point 20 C: the alarm sounds at 19.5 from below; again only after
// passing 21.0 and coming back below 20.5, or dropping to 19.0 and rising to 19.5.
TEST_F(WaterTemp, AlarmSequenceAroundTheSetPoint)
{
    // Anything sent because of the new set point is removed, so the first step sees only its own
    // alarms.
    Set("SATM", 20.0f);
    sensor_test::Flush(M_ALARM);
    struct STEP {
        float fT;
        bool bRaised;
    };
    // 19.6 crosses 19.5 and raises; 20.4 and 20.9 stay quiet. 21.2 passes 21.0, so 20.4 raises
    // again, but 20.6 does not yet. 18.9 falls below 19.0, which lets the last 19.6 raise once
    // more.
    const STEP aSteps[] = {{18.0f, false}, {19.3f, false}, {19.6f, true},  {20.4f, false}, {20.9f, false},
                           {21.2f, false}, {20.6f, false}, {20.4f, true},  {19.6f, false}, {18.9f, false},
                           {19.2f, false}, {19.6f, true}};
    for (const STEP &s : aSteps) {
        // The nearest table entry may differ a little from the step's temperature, since entries
        // here lie about 0.09 apart. The steps therefore keep clear of the limits, and a failure
        // prints the value actually read.
        Read("AD02", RawOf(s.fT));
        const auto sent = sensor_test::Alarms(M_ALARM);
        const std::vector<ALARM_SENT> expected =
            s.bRaised ? std::vector<ALARM_SENT>{{true, WATER_TEMPERATURE_ALARM}} : std::vector<ALARM_SENT>{};
        EXPECT_EQ(expected, sent)
            << s.fT << " read as " << sensor_test::FetchFloat("ITMP");
    }
}

TEST_F(WaterTemp, NoAlarmInTheFirstFiveSeconds)
{
    Start(FALSE);
    Set("SATM", 20.0f);
    sensor_test::Flush(M_ALARM);
    // Once armed, the task would raise twice on this path: on the way up at 19.8, and at the
    // second 20.0 after passing 21.0.
    for (float f : {18.0f, 19.8f, 20.0f, 22.0f, 20.0f}) {
        Read("AD02", RawOf(f));
    }
    EXPECT_TRUE(sensor_test::Alarms(M_ALARM).empty());
}

TEST_F(WaterTemp, OnlyThePrimarySensorRaisesAndBothAreCleared)
{
    // A valid transducer reading first makes that sensor the primary one. At 25.0 it is well above
    // the set point and raises nothing itself.
    Read("AD02", RawOf(25.0f));
    Set("SATM", 20.0f);
    sensor_test::Flush(M_ALARM);
    Read("AD00", RawOf(15.0f));
    // The paddle-wheel record has no window until a unit notice: 20.2 reaches it.
    Read("AD00", RawOf(20.2f));
    // The paddle wheel's temperature goes to ITMS, while ITMP keeps the transducer's. Both are
    // compared with the table entry RawOf picked, not with the round number.
    EXPECT_FLOAT_EQ(T_TEMP_fTableTemperature(RawOf(20.2f) >> 6), sensor_test::FetchFloat("ITMS"));
    EXPECT_FLOAT_EQ(T_TEMP_fTableTemperature(RawOf(25.0f) >> 6), sensor_test::FetchFloat("ITMP"));
    EXPECT_EQ(WAITING_TO_EXCEED_SP_PLUS_HYST, T_TEMP_sSensor(SENSOR_PADDLEWHEEL).eState) << "its state advances";
    EXPECT_TRUE(sensor_test::Alarms(M_ALARM).empty());
    // A set point of 0 sends a clear for both alarms, the auxiliary one first; comparing the
    // vectors checks that order too.
    Set("SATM", 0.0f);
    EXPECT_EQ((std::vector<ALARM_SENT>{{false, AUX_WATER_TEMPERATURE_ALARM}, {false, WATER_TEMPERATURE_ALARM}}),
              sensor_test::Alarms(M_ALARM));
}

TEST_F(WaterTemp, PaddleWheelSensorAloneIsPrimary)
{
    // The transducer has given no valid reading, so the paddle wheel's 20.68 is published as ITMP.
    Read("AD00", Raw(560));
    EXPECT_TRUE(T_TEMP_bIsSensorPresent(SENSOR_PADDLEWHEEL));
    EXPECT_FLOAT_EQ(20.68f, sensor_test::FetchFloat("ITMP"));
    BOOLEAN bFound = FALSE;
    H_DATABASE_bFetchBoolean(FCID("IFTA"), &bFound, nullptr, nullptr);
    EXPECT_TRUE(bFound);
}

TEST_F(WaterTemp, SimulationSweepsTheRamp)
{
    Start(TRUE, STATE_SIMULATION);
    float fMin = 100.0f;
    float fMax = -100.0f;
    float fFirst = 0.0f;
    for (int i = 0; i < 480; ++i) {
        // Sample 0 stands for 99.9, which is outside the valid range, so the temperatures seen
        // here can only come from the ramp.
        Read("AD02", 0);
        const float f = sensor_test::FetchFloat("ITMT");
        if (i == 0) {
            fFirst = f;
        }
        fMin = std::min(fMin, f);
        fMax = std::max(fMax, f);
    }
    // The ramp's ends are the samples 41600 and 35200, indexes 650 and 550; the latter is the
    // table's 21.56. Colder water has the higher index.
    EXPECT_NEAR(12.7f, fMin, 0.1f);
    EXPECT_NEAR(21.6f, fMax, 0.1f);
    // Position 34: 41600 - 6400 x 34 / 240 = 40694, index 635.
    EXPECT_FLOAT_EQ(T_TEMP_fTableTemperature(635), fFirst);
    Read("AD02", 0);
    EXPECT_FLOAT_EQ(fFirst, sensor_test::FetchFloat("ITMT")) << "period of 480 readings";
}

} // namespace
