// The battery task's steps, driven on the test's thread: the alarm and
// keyboard tasks are stood in for by their mailboxes.
#include <gtest/gtest.h>

#include <vector>

#include "h_database.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "sensor_test_support.h"
#include "shell_test_support.h"
#include "t_battery.h"

namespace {

using sensor_test::ALARM_SENT;

// A reading of v volts: the raw value whose index gives exactly v.
U32 RawFor(U32 u32Index)
{
    // The index sits above six low bits: 500 << 6 = 32000, and the highest index, 1023, gives
    // 65472.
    return u32Index << 6;
}

class Battery : public ::testing::Test {
protected:
    void SetUp() override
    {
        T_BATTERY_vReset();
        shell_test::Publish("TALR", M_ALARM);
        shell_test::Publish("TKBD", M_KEYB);
        EXPECT_FALSE(H_DATABASE_bUpdateValueFloat(FCID("SLBV"), 8.0f, P_NORMAL));
        sensor_test::Raw(FCID("AD05"), RawFor(500));
        T_BATTERY_vInit();
        // Written again after the start, so that the set point is 8.0 whatever the start did to
        // it. At 8.0 the low battery alarm is off, and the tests that need it set their own value.
        EXPECT_FALSE(H_DATABASE_bUpdateValueFloat(FCID("SLBV"), 8.0f, P_NORMAL));
        Flush();
    }
    void TearDown() override { Flush(); }

    static void Flush()
    {
        // The task's own mail is handled first, since that may post to the other two mailboxes; if
        // they were emptied before it, they could fill again.
        sensor_test::Serve(M_BATTERY, T_BATTERY_vHandleMessage);
        sensor_test::Flush(M_ALARM);
        sensor_test::Flush(M_KEYB);
    }
    static void Read(U32 u32Raw)
    {
        sensor_test::Raw(FCID("AD05"), u32Raw);
        sensor_test::Serve(M_BATTERY, T_BATTERY_vHandleMessage);
    }
};

TEST(BatteryConversion, VoltsAndPercentOfRawReadings)
{
    struct CASE {
        U32 u32Raw;
        float fVolts;
        S32 s32Percent;
    };
    // The volts follow (227 x index + 7147) / 100 in whole hundredths. For index 484 that is
    // 109868 + 7147 = 117015, cut to 1170, so 11.70 V.
    const CASE aCases[] = {
        {32000, 12.06f, 61}, // 500 after the shift; just below 62 in single precision
        {30976, 11.70f, 25}, // 484: the third step, from 11.65 V
        {31872, 12.01f, 55},
        {31744, 11.97f, 51},
        {31808, 11.99f, 53},
        {RawFor(1023), 23.93f, 100},
        {RawFor(0), 0.71f, 0},
        {RawFor(431), 10.49f, 0},   // below 10.5 V
        {RawFor(479), 11.58f, 9},   // the first step, from 10.5 V
    };
    for (const CASE &c : aCases) {
        float fVolts = 0.0f;
        ASSERT_TRUE(T_BATTERY_bCalcVoltagefromRawAdcValue(c.u32Raw, &fVolts)) << c.u32Raw;
        EXPECT_FLOAT_EQ(c.fVolts, fVolts) << c.u32Raw;
        // Uses the computed float and not a percentage worked out from the table's decimal value,
        // because the last digit depends on its rounding: 12.06 V gives 61.
        EXPECT_EQ(c.s32Percent, T_BATTERY_s32Percentage(fVolts)) << c.u32Raw;
    }
}

TEST(BatteryConversion, ReadingsPastTheConverterAreRefused)
{
    // A refusal must leave the output alone, so the -1 has to survive both calls. 65535 is the
    // last value accepted.
    float fVolts = -1.0f;
    EXPECT_FALSE(T_BATTERY_bCalcVoltagefromRawAdcValue(65536, &fVolts));
    EXPECT_FALSE(T_BATTERY_bCalcVoltagefromRawAdcValue(0xFFFFFFFF, &fVolts));
    EXPECT_EQ(-1.0f, fVolts);
    EXPECT_TRUE(T_BATTERY_bCalcVoltagefromRawAdcValue(65535, &fVolts));
}

TEST_F(Battery, PublishesVoltageAndCharge)
{
    Read(32000);
    EXPECT_FLOAT_EQ(12.06f, sensor_test::FetchFloat("IVLT"));
    EXPECT_EQ(61, sensor_test::FetchS32("IBAT"));
    EXPECT_TRUE(sensor_test::IsValid("IVLT"));
    DB_ATTRIBUTES attr{};
    ASSERT_TRUE(H_DATABASE_bFetch(FCID("IVLT"), nullptr, nullptr, &attr));
    EXPECT_EQ(D_VOLTAGE, attr.DataType);
    EXPECT_EQ(4u, attr.u32TimeOut) << "twice the raw key's 2 s";
    // "BVLT" holds no voltage but the key of the entry that does, so a reader has to follow it to
    // "IVLT".
    U32 u32Named = 0;
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("BVLT"), &u32Named, nullptr, &attr));
    EXPECT_EQ(FCID("IVLT"), u32Named);
    EXPECT_EQ(D_FCID, attr.DataType);
}

TEST_F(Battery, AnOutOfRangeReadingPublishesNothing)
{
    Read(32000);
    // Compared exactly below, as the filter is still on its way from 13.0 towards 12.06 and one
    // more step would change it.
    const float fFiltered = T_BATTERY_sState().fFiltered;
    Read(70000);
    EXPECT_FLOAT_EQ(12.06f, sensor_test::FetchFloat("IVLT"));
    EXPECT_EQ(fFiltered, T_BATTERY_sState().fFiltered) << "the filter is untouched";
}

TEST_F(Battery, ShownChargeFallsAtOnceAndRisesOnlyByMoreThanTwo)
{
    // The drop from 55 to 51 shows at once. A following 53 is only 2 higher, so 51 stays; 55 is 4
    // higher and is shown.
    const std::pair<U32, S32> aSteps[] = {{31872, 55}, {31744, 51}, {31808, 51}, {31872, 55}};
    for (const auto &[u32Raw, s32Shown] : aSteps) {
        Read(u32Raw);
        EXPECT_EQ(s32Shown, sensor_test::FetchS32("IBAT")) << u32Raw;
    }
}

TEST_F(Battery, HighVoltageWarningFollowsEachCrossing)
{
    // 18.00 V is index 762 ((227 x 762 + 7147) / 100 = 1801 -> 18.01); 761 gives 17.98.
    const U32 u32High = RawFor(762);
    const U32 u32Low = RawFor(761);
    Read(u32High);
    // A second reading on the same side of the limit sends nothing. Only a crossing does: upwards
    // a set, downwards a clear.
    Read(u32High);
    EXPECT_EQ((std::vector<ALARM_SENT>{{true, VOLTAGE_HIGH_WARNING}}), sensor_test::Alarms(M_ALARM));
    Read(u32Low);
    Read(u32High);
    Read(u32Low);
    EXPECT_EQ((std::vector<ALARM_SENT>{{false, VOLTAGE_HIGH_WARNING},
                                       {true, VOLTAGE_HIGH_WARNING},
                                       {false, VOLTAGE_HIGH_WARNING}}),
              sensor_test::Alarms(M_ALARM));
}

TEST_F(Battery, LowBatteryAlarmAtTheSetPointOncePerDip)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueFloat(FCID("SLBV"), 11.0f, P_NORMAL));
    Flush();
    // Index 453: 11.00 V; 454: 11.01 V; 452: 10.98 V.
    Read(RawFor(453));
    Read(RawFor(453));
    EXPECT_EQ((std::vector<ALARM_SENT>{{true, LOW_BATTERY_ALARM}}), sensor_test::Alarms(M_ALARM));
    Read(RawFor(454));
    EXPECT_TRUE(sensor_test::Alarms(M_ALARM).empty()) << "rising above only re-arms it";
    Read(RawFor(452));
    EXPECT_EQ((std::vector<ALARM_SENT>{{true, LOW_BATTERY_ALARM}}), sensor_test::Alarms(M_ALARM));
    // Switching the alarm off clears it as soon as the new setting is served, without waiting for
    // another reading.
    EXPECT_FALSE(H_DATABASE_bUpdateValueFloat(FCID("SLBV"), 8.0f, P_NORMAL));
    sensor_test::Serve(M_BATTERY, T_BATTERY_vHandleMessage);
    EXPECT_EQ((std::vector<ALARM_SENT>{{false, LOW_BATTERY_ALARM}}), sensor_test::Alarms(M_ALARM));
    // (227 x 440 + 7147) / 100 = 1070, so 10.70 V, which would have raised the alarm at the former
    // set point of 11.0.
    Read(RawFor(440));
    EXPECT_TRUE(sensor_test::Alarms(M_ALARM).empty()) << "8.0 V or less means off";
}

// The reading index of 2 V: (227 x 57 + 7147) / 100 = 200.
constexpr U32 TWO_VOLTS = 57u << 6;

// Returns how many 2 V readings it took, or 0 if 20 were not enough. It stops at the reading that
// sets the flag, so the caller finds only the mail sent up to then.
int ReadingsUntilShutdown()
{
    for (int n = 1; n <= 20; ++n) {
        sensor_test::Raw(FCID("AD05"), TWO_VOLTS);
        sensor_test::Serve(M_BATTERY, T_BATTERY_vHandleMessage);
        if (T_BATTERY_sState().bWaitingForShutdown != FALSE) {
            return n;
        }
    }
    return 0;
}

TEST_F(Battery, SaggingSupplyShutsDownAfterTheFilterFalls)
{
    EXPECT_EQ(8, ReadingsUntilShutdown()) << "from the filter's start at 13.0 V";
    const auto sent = shell_test::Drain(M_KEYB);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(CMD_ID_SHUTDOWN, sent[0].eCmd);

    T_BATTERY_vReset();
    // Settle the filter at 12.0 V: index 497 gives 11.99; 498 gives 12.01.
    for (int i = 0; i < 400; ++i) {
        // The two readings alternate around 12.0 V because no index gives that value itself, and
        // 400 of them let the filter's start value fade out.
        Read(RawFor(i % 2 == 0 ? 497 : 498));
    }
    Read(32000);
    // The last reading was 12.06 V, so the tolerance of 0.07 also allows for a filter that has
    // moved towards it.
    EXPECT_NEAR(12.0f, T_BATTERY_sState().fFiltered, 0.07f);
    EXPECT_EQ(7, ReadingsUntilShutdown()) << "once settled near 12 V";
}

TEST_F(Battery, OneLowReadingNeverShutsDown)
{
    // From near 12 V it takes seven such readings in a row; after a single one the normal readings
    // lift the filter again.
    Read(TWO_VOLTS);
    for (int i = 0; i < 20; ++i) {
        Read(32000);
    }
    EXPECT_FALSE(T_BATTERY_sState().bWaitingForShutdown);
}

TEST_F(Battery, NoKeyboardTaskNoShutdownRequest)
{
    shell_test::Unpublish("TKBD");
    // Twelve readings are more than the eight that are enough with the keyboard task present. The
    // flag must stay down while the request has no receiver; otherwise the task would wait for a
    // shutdown nobody was asked for. Once the mailbox is published, the next low reading sends the
    // request.
    for (int i = 0; i < 12; ++i) {
        Read(TWO_VOLTS);
    }
    EXPECT_FALSE(T_BATTERY_sState().bWaitingForShutdown);
    shell_test::Publish("TKBD", M_KEYB);
    Read(TWO_VOLTS);
    EXPECT_TRUE(T_BATTERY_sState().bWaitingForShutdown);
}

TEST_F(Battery, FactoryResetRestoresTheSetPoint)
{
    // 12.5 differs from the 8.0 set at the start, so the 8.0 read back must come from the reset.
    EXPECT_FALSE(H_DATABASE_bUpdateValueFloat(FCID("SLBV"), 12.5f, P_NORMAL));
    GENERIC_MESSAGE reset{};
    reset.Cmd = CMD_ID_RESET_POS;
    T_BATTERY_vHandleMessage(&reset);
    EXPECT_FLOAT_EQ(8.0f, sensor_test::FetchFloat("SLBV"));
}

} // namespace
