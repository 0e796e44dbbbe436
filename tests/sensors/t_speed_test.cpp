// The speed task's poll, driven on the test's thread with a paddle wheel the
// test controls.
#include <gtest/gtest.h>

#include <cstring>

#include "h_database.h"
#include "item_priority.h"
#include "l_sema.h"
#include "sensor_test_support.h"
#include "shell_test_support.h"
#include "system_state.h"
#include "t_speed.h"
#include "t_speed_triplog.h"
#include "g_buffers.h"
#include "lang_text.h"
#include "u_convert.h"

namespace {

float s_fPaddle = 0.0f;
bool s_bPaddle = false;
// Writes the speed even when it reports FALSE, so a case with an invalid reading also checks that
// the return value decides, not the number.
BOOLEAN Paddle(float *pf)
{
    *pf = s_fPaddle;
    return s_bPaddle ? TRUE : FALSE;
}

class Speed : public ::testing::Test {
protected:
    // Brings the task to the running state with no speed and no totals behind it. The state is
    // written before the task is initialised, and Run comes last because polls in a normal run do
    // nothing until the run message is handled.
    void SetUp() override
    {
        T_SPEED_vReset();
        s_bPaddle = false;
        // STLD and STLT hold the trip totals, which are read back at the first detection. Left
        // over from another case, they would become the starting values of this one.
        H_DATABASE_vDeleteEntry(FCID("ISOG"));
        H_DATABASE_vDeleteEntry(FCID("STLD"));
        H_DATABASE_vDeleteEntry(FCID("STLT"));
        H_DATABASE_vDeleteEntry(FCID("ISTW"));
        H_DATABASE_vDeleteEntry(FCID("ISPD"));
        // The update calls return FALSE when the value is taken, so EXPECT_FALSE checks for
        // success here and below.
        EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("SCAS"), 0, P_NORMAL));
        State(STATE_NORMAL_RUN);
        T_SPEED_vSetSource(Paddle);
        T_SPEED_vInit();
        Run();
    }
    // The reset comes first; the flush then throws away whatever notices are left, so the next
    // case does not handle them.
    void TearDown() override
    {
        T_SPEED_vReset();
        sensor_test::Flush(M_SPEED);
    }
    static void State(U32 u32State)
    {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CCST"), u32State, P_HIGHEST, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    }
    // Hands the run message straight to the handler, bypassing the mailbox, then works through the
    // notices already waiting there.
    static void Run()
    {
        GENERIC_MESSAGE run{};
        run.Cmd = CMD_ID_RUN_SYSTEM;
        T_SPEED_vHandleMessage(&run);
        Serve();
    }
    static void Serve() { sensor_test::Serve(M_SPEED, T_SPEED_vHandleMessage); }
    // One timer tick with the given reading. It does not serve the mailbox, so a case that changes
    // a setting has to call Serve before it polls.
    static void Poll(float fSpeed, bool bValid = true)
    {
        s_fPaddle = fSpeed;
        s_bPaddle = bValid;
        T_SPEED_vHandleTimer();
    }
};

TEST_F(Speed, CalibrationScalesTheWaterSpeed)
{
    // The calibration is in percent: 10 gives 5.0 x 1.10 = 5.5, and -20 gives 5.0 x 0.80 = 4.0.
    const std::pair<S32, float> aCases[] = {{0, 5.0f}, {10, 5.5f}, {-20, 4.0f}};
    for (const auto &[s32Cal, fExpected] : aCases) {
        EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("SCAS"), s32Cal, P_NORMAL));
        Serve();
        Poll(5.0f);
        Poll(5.0f);
        EXPECT_FLOAT_EQ(fExpected, sensor_test::FetchFloat("ISTW")) << s32Cal;
    }
}

TEST_F(Speed, WaterSpeedNeedsTwoValidPollsInARow)
{
    Poll(3.0f);
    EXPECT_FALSE(sensor_test::IsValid("ISTW"));
    // The invalid poll starts the count again. The next valid one is a first poll, and only the
    // one after it publishes a water speed.
    Poll(3.0f, false);
    Poll(3.0f);
    EXPECT_FALSE(sensor_test::IsValid("ISTW")) << "a stray valid reading shows nothing";
    Poll(3.0f);
    EXPECT_TRUE(sensor_test::IsValid("ISTW"));
    // BSTW holds the key of another entry, not a speed.
    U32 u32Named = 0;
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("BSTW"), &u32Named, nullptr, nullptr));
    EXPECT_EQ(FCID("ISTW"), u32Named);
}

TEST_F(Speed, GpsSpeedWinsForTheBoatSpeed)
{
    // Once a GPS speed is in the database, the boat speed follows it, while the water speed still
    // shows the paddle wheel's 2.0.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("ISOG"), 7.0f, P_EXTERNAL_GPS, D_SPEED, nullptr, 4));
    Poll(2.0f);
    Poll(2.0f);
    EXPECT_FLOAT_EQ(7.0f, sensor_test::FetchFloat("ISPD"));
    EXPECT_FLOAT_EQ(2.0f, sensor_test::FetchFloat("ISTW"));
}

TEST_F(Speed, TripLogAccumulatesAndCarriesMilliseconds)
{
    Poll(2.0f); // the first detection: totals read back, accumulation restarts
    ASSERT_TRUE(T_SPEED_sState().bSpeedDetected);
    EXPECT_EQ(0.0f, sensor_test::FetchFloat("ITLS")) << "no time yet";
    // Moves the last poll's time stamp back by 1500 ms, so the case needs no real waiting. The
    // next poll then adds 2.0 x 1.5 = 3.0 to the distance.
    T_SPEED_vAgeStamp(1500);
    Poll(2.0f);
    const SPEED_STATE s = T_SPEED_sState();
    EXPECT_NEAR(3.0f, s.fTimeLogDistance, 0.01f);
    // Time is kept in whole seconds, with the rest carried in ticks: 1500 ms becomes 1 s and 500
    // ticks. The tolerance allows for the real time that passes between the calls.
    EXPECT_EQ(1u, s.u32TimeLogTime);
    EXPECT_NEAR(500u, s.u32ExcessTicks, 5u);
    EXPECT_NEAR(3.0f, sensor_test::FetchFloat("STLD"), 0.01f);
    EXPECT_EQ(1, sensor_test::FetchS32("STLT"));
    // The average counts the carried ticks too: 3.0 / 1.5 = 2.0. Whole seconds alone would give
    // 3.0.
    EXPECT_NEAR(2.0f, sensor_test::FetchFloat("ITLS"), 0.01f);
}

TEST_F(Speed, TotalsSurviveARestart)
{
    Poll(2.0f);
    T_SPEED_vAgeStamp(4000);
    Poll(2.0f);
    const float fDistance = sensor_test::FetchFloat("STLD");
    // Guards the comparison below: 2.0 for 4 s is 8.0, and two empty totals would also compare
    // equal.
    ASSERT_GT(fDistance, 7.9f);
    // Unlike SetUp, this restart leaves STLD and STLT in the database, so only the task's own
    // state is lost.
    T_SPEED_vReset();
    T_SPEED_vSetSource(Paddle);
    T_SPEED_vInit();
    Run();
    // A single poll is the first detection after the restart. It reads the totals back and adds
    // nothing, so they can be compared exactly.
    Poll(2.0f);
    EXPECT_FLOAT_EQ(fDistance, T_SPEED_sState().fTimeLogDistance);
    EXPECT_EQ(4u, T_SPEED_sState().u32TimeLogTime);
}

TEST_F(Speed, TripLogResetIsDoneOnTheSpeedTask)
{
    Poll(2.0f);
    T_SPEED_vAgeStamp(3000);
    Poll(2.0f);
    T_SPEED_vResetTripLog(); // on the menu task: only a request
    EXPECT_GT(T_SPEED_sState().fTimeLogDistance, 0.0f);
    // A result of 0 means the semaphore was signalled.
    EXPECT_EQ(0, L_SEMA_Wait(SEMA_MBOX_SPEED)) << "the task is woken";
    T_SPEED_vServeTripLogReset();
    EXPECT_EQ(0.0f, T_SPEED_sState().fTimeLogDistance);
    EXPECT_EQ(0.0f, sensor_test::FetchFloat("STLD"));
    EXPECT_EQ(0, sensor_test::FetchS32("STLT"));
    // With no request waiting, this call must leave the counting alone: one more second at 2.0
    // gives 2.0, counted from zero and not from the 6.0 before the reset.
    T_SPEED_vServeTripLogReset();
    T_SPEED_vAgeStamp(1000);
    Poll(2.0f);
    EXPECT_NEAR(2.0f, T_SPEED_sState().fTimeLogDistance, 0.02f);
}

TEST_F(Speed, NoPollBeforeTheSystemRuns)
{
    // SetUp has already sent the run message, so the task is started again here without it.
    T_SPEED_vReset();
    T_SPEED_vSetSource(Paddle);
    T_SPEED_vInit();
    Poll(2.0f);
    Poll(2.0f);
    EXPECT_FALSE(T_SPEED_sState().bFirstPaddleWheelDetected);
    State(STATE_INLINE_TEST);
    Poll(2.0f);
    EXPECT_TRUE(T_SPEED_sState().bWaterSpeedDetected) << "inline test counts the first poll as the second";
    State(STATE_NORMAL_RUN);
}

TEST_F(Speed, PointOfSaleSimulatesWithoutASensor)
{
    // The state is set before the initialisation, as in SetUp, so the task starts up in point of
    // sale.
    T_SPEED_vReset();
    State(STATE_POINT_OF_SALE);
    T_SPEED_vSetSource(Paddle);
    T_SPEED_vInit();
    Run();
    for (int i = 0; i < 200; ++i) {
        // The sensor reports no valid reading, so any speed in the range must come from the
        // simulation.
        Poll(0.0f, false);
        const float f = T_SPEED_sState().fCurrentSpeedx10;
        // ASSERT stops at the first value out of range instead of reporting up to 200 of them.
        ASSERT_GE(f, 4.0f);
        ASSERT_LE(f, 9.9f);
    }
    EXPECT_TRUE(sensor_test::IsValid("ISTW"));
    State(STATE_NORMAL_RUN);
}

TEST_F(Speed, TripLogBoxIsOfferedWithTheFirstSpeed)
{
    // Removed first, so the entry found below must come from these two polls.
    H_DATABASE_vDeleteEntry(FCID("BTLX"));
    Poll(2.0f);
    Poll(2.0f);
    DB_DATA_TYPE db;
    DB_ATTRIBUTES attributes{};
    ASSERT_TRUE(H_DATABASE_bFetch(FCID("BTLX"), &db, nullptr, &attributes));
    // The entry's value is a pointer to the drawing function, and its text is compared by address,
    // not by content.
    EXPECT_EQ(attributes.DataType, D_POINTER);
    EXPECT_EQ(attributes.ppcText, Triplog);
    EXPECT_EQ(reinterpret_cast<INFO_BOX_RENDERING_FUNCTION>(db.vpPointer), &IBRF_vRenderTripLogInfoBox);
}

// The box against its reviewed pictures (png/triplog_box_*.png, tolerance 8
// per channel, no pixel over it): a long trip in the large unit, and a short
// one in the small unit. Regenerate with CORVEL_REGENERATE_PNG=1 ctest -L sensors.
TEST(TripLogBox, Pictures)
{
    struct CASE {
        const char *pcPicture;
        float fMetres;
        U32 u32Seconds;
    };
    // The long trip lasts 12307 s, an average of about 10.0; the short one averages 150 / 95,
    // about 1.6.
    const CASE aCases[] = {{"triplog_box_long", 123456.0f, 3 * 3600 + 25 * 60 + 7},
                           {"triplog_box_short", 150.0f, 95}};
    U_CONVERT_vInitialiseConversionUtility();
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SUDS"), U_NAUT_MILES_FT, P_NORMAL, D_UNITS, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SUSP"), U_KNOTS, P_NORMAL, D_UNITS, nullptr, DB_TIMEOUT_NEVER));
    for (const CASE &c : aCases) {
        // The box is drawn only while a speed is present, so ISPD must be written although the
        // trip's figures come from the other entries.
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("ISPD"), 3.0f, P_NORMAL, D_SPEED, nullptr, DB_TIMEOUT_NEVER));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("STLD"), c.fMetres, P_NORMAL, D_DISTANCE, nullptr, DB_TIMEOUT_NEVER));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("STLT"), c.u32Seconds, P_NORMAL, D_TIME, nullptr, DB_TIMEOUT_NEVER));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("ITLS"), c.fMetres / static_cast<float>(c.u32Seconds), P_NORMAL,
                                                       D_SPEED, nullptr, DB_TIMEOUT_NEVER));
        // A fresh screen for each picture, so nothing of the previous box can show in it.
        BITMAP *pScreen = shell_test::NewScreen(0);
        POINT pt{20, 20};
        IBRF_vRenderTripLogInfoBox(pScreen, &pt, VIBD_DOWN, 0);
        // An empty string means the pictures match; otherwise the text says what differs and
        // appears in the failure.
        EXPECT_EQ(shell_test::CompareWithPng(pScreen, c.pcPicture), "") << c.pcPicture;
        G_BUFFERS_vFreeFullScreenBitmap(pScreen);
    }
    // Without a speed there is no box.
    H_DATABASE_vDeleteEntry(FCID("ISPD"));
    // The second screen is never drawn on. Comparing the whole buffers catches even one stray
    // pixel.
    BITMAP *pScreen = shell_test::NewScreen(0);
    BITMAP *pEmpty = shell_test::NewScreen(0);
    POINT pt{20, 20};
    IBRF_vRenderTripLogInfoBox(pScreen, &pt, VIBD_DOWN, 0);
    EXPECT_EQ(std::memcmp(pScreen->pBuffer, pEmpty->pBuffer, 800 * 480 * sizeof(COLOR)), 0);
    G_BUFFERS_vFreeFullScreenBitmap(pScreen);
    G_BUFFERS_vFreeFullScreenBitmap(pEmpty);
}

} // namespace
