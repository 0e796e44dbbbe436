// Backlight files and levels, buzzer tones, paddle-wheel speed and the
// transmit power by depth.
#include "h_speed.h"
#include "h_backlight.h"
#include "h_database.h"
#include "h_tone.h"
#include "h_xmitpower.h"
#include "host_devices.h"
#include "test_root.h"
#include "test_text.h"
#include "u_convert.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The text of a file of the board.
std::string BoardFileText(const char *pcBoardPath)
{
    // The path is mapped into the test's host root, so the simulated board's file is read and not
    // one of the machine's own.
    return test_support::FileText(test_support::HostPath(pcBoardPath));
}

// Starts at -1, outside the levels 0 to 10, so a value the fetch leaves unwritten cannot pass for
// a level.
S32 Sbak()
{
    S32 s32 = -1;
    H_DATABASE_bFetchS32(FCID("SBAK"), &s32, nullptr, nullptr);
    return s32;
}

TEST(Backlight, BrightnessPerLevel)
{
    // Indexed by level. The steps are uneven, so every level is listed and not calculated.
    const char *const apcWant[11] = {"1", "2", "4", "10", "25", "50", "75", "113", "150", "200", "250"};
    for (int i = 0; i <= 10; ++i) {
        H_BACKLIGHT_vChangeIntensity(static_cast<DISPLAY_BACKLIGHT>(i));
        EXPECT_EQ(BoardFileText(BRIGHTNESS_DIGITAL), apcWant[i]) << "level " << i;
    }
    H_BACKLIGHT_vChangeIntensity(static_cast<DISPLAY_BACKLIGHT>(11));
    // The 250 is what level 10, the loop's last pass, left in the file.
    EXPECT_EQ(BoardFileText(BRIGHTNESS_DIGITAL), "250") << "level 11 writes nothing";
}

TEST(Backlight, ModulatorRunFile)
{
    H_BACKLIGHT_vEnableDisableBacklight(FALSE);
    EXPECT_EQ(BoardFileText(BACKLIGHT_PWM_RUN), "0");
    H_BACKLIGHT_vEnableDisableBacklight(TRUE);
    EXPECT_EQ(BoardFileText(BACKLIGHT_PWM_RUN), "1");
}

// The stored level 2 is raised to 5 in both places: the file gets "50", the brightness of level 5,
// and the database gets the 5 itself.
TEST(Backlight, SetupRaisesADimStoredLevel)
{
    // A stored level, loaded as the settings are.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SBAK"), 2, P_NORMAL));
    H_BACKLIGHT_vSetup(M_DISPLAY);
    EXPECT_EQ(BoardFileText(BRIGHTNESS_DIGITAL), "50");
    EXPECT_EQ(Sbak(), 5);
    EXPECT_EQ(H_BACKLIGHT_s32RevisionBits(), 1);
}

// The target is held within 0 to 10, and the result tells whether the level moved. From 9 by 3 the
// sum 12 becomes 10 and reports TRUE; from 10 by 1 it stays at 10 and reports FALSE.
TEST(Backlight, StepsStayWithinTheLevels)
{
    struct {
        S32 s32From;
        S32 s32Step;
        BOOLEAN bResult;
        S32 s32To;
    } const cases[] = {
        {9, 3, TRUE, 10}, {10, 1, FALSE, 10}, {0, -1, FALSE, 0}, {3, -10, TRUE, 0}, {5, 0, FALSE, 5}, {4, 2, TRUE, 6},
    };
    for (const auto &c : cases) {
        // The update returns FALSE when the database takes the value.
        EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("SBAK"), c.s32From, P_NORMAL));
        EXPECT_EQ(H_BACKLIGHT_bChange(c.s32Step), c.bResult) << c.s32From << " by " << c.s32Step;
        EXPECT_EQ(Sbak(), c.s32To) << c.s32From << " by " << c.s32Step;
    }
}

TEST(Backlight, AStepAStrongerOwnerRefusesIsNoChange)
{
    // Writing at P_HIGHEST makes this case the owner of the value, so the backlight's own write is
    // turned down.
    ASSERT_FALSE(H_DATABASE_bUpdateValueS32(FCID("SBAK"), 4, P_HIGHEST));
    EXPECT_FALSE(H_BACKLIGHT_bChange(2)) << "the level stays with its owner: no change to report";
    EXPECT_EQ(Sbak(), 4);
    H_DATABASE_vRelinquishOwnership(FCID("SBAK")); // the next cases write at P_NORMAL again
}

TEST(Backlight, SaveAndRestore)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("SBAK"), 8, P_NORMAL));
    H_BACKLIGHT_vSave();
    // A different level in between, so that the 8 read at the end can only come from the restore.
    EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("SBAK"), 3, P_NORMAL));
    H_BACKLIGHT_vRestore();
    EXPECT_EQ(Sbak(), 8);
}

TEST(Tone, StartWritesTheFrequencyAndStopClosesTheBuzzer)
{
    // The event log is shared by the whole program, so earlier tones have to go first.
    HOST_BUZZER_vClear();
    H_TONE_vStartTone(2500.9f);
    H_TONE_vStartTone(3000.0f);
    H_TONE_vStopTone();
    H_TONE_vStopTone(); // stopping twice stops once
    const auto vEvents = HOST_BUZZER_vEvents();
    // An ASSERT, because the lines below index the events. The second start adds no stop of its
    // own, and 2500.9 is cut to 2500, not rounded.
    ASSERT_EQ(vEvents.size(), 3u);
    EXPECT_TRUE(vEvents[0].bStart);
    EXPECT_EQ(vEvents[0].s32Hertz, 2500);
    EXPECT_EQ(vEvents[1].s32Hertz, 3000);
    EXPECT_FALSE(vEvents[2].bStart);
}

TEST(Tone, SwitchedOffTonesNeverOpenTheBuzzer)
{
    HOST_BUZZER_vClear();
    // This switch is global, so it is set back before the check to leave later cases their tones.
    opt_notone = 1;
    H_TONE_vStartTone(2500.0f);
    H_TONE_vStopTone();
    opt_notone = 0;
    EXPECT_TRUE(HOST_BUZZER_vEvents().empty());
}

// The rows sit on both sides of each limit. Without ice 15.0 and 55.0 both still give medium
// power; with ice 3.048 and 18.288 do.
TEST(TransmitPower, ByDepth)
{
    struct {
        float fDepth;
        BOOLEAN bIce;
        TXPOWER eWant;
    } const cases[] = {
        {14.99f, FALSE, TXPOWER_LOW}, {15.0f, FALSE, TXPOWER_MED}, {55.0f, FALSE, TXPOWER_MED},
        {55.1f, FALSE, TXPOWER_HI},   {3.0f, TRUE, TXPOWER_LOW},   {3.048f, TRUE, TXPOWER_MED},
        {18.288f, TRUE, TXPOWER_MED}, {18.3f, TRUE, TXPOWER_HI},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(H_XMITPOWER_eSelectTransmitPower(c.fDepth, c.bIce), c.eWant) << c.fDepth << " ice " << int(c.bIce);
    }
}

TEST(Speed, PulseRateGivesTheWaterSpeed)
{
    H_SPEED_vInit();
    HOST_PADDLE_vSetRate(55.0);
    // No speed is negative, so -1 shows whether a call wrote anything.
    float fSpeed = -1.0f;
    EXPECT_FALSE(H_SPEED_bGetSpeed(&fSpeed)); // the first call only starts the measurement
    EXPECT_EQ(fSpeed, -1.0f);
    // Right after the start either no tick has passed (nothing written) or a
    // tick passed without a pulse (zero written); neither makes it valid.
    EXPECT_FALSE(H_SPEED_bGetSpeed(&fSpeed));
    EXPECT_TRUE(fSpeed == -1.0f || fSpeed == 0.0f) << fSpeed;
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_TRUE(H_SPEED_bGetSpeed(&fSpeed));
    // 55 Hz is band 5: 55 x 1.833 x 0.1 = 10.08 knots.
    const double dWant = dConvertToInternal(10.08, D_SPEED, U_KNOTS);
    // One pulse more or less in a second is 1 in 55, about 2 percent, which fits within the 5
    // percent allowed.
    EXPECT_NEAR(fSpeed, dWant, dWant * 0.05);
    HOST_PADDLE_vSetRate(0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // This interval still holds pulses from before the rate went to zero, so its result is not
    // checked. The next one has none and must give a speed of 0.
    H_SPEED_bGetSpeed(&fSpeed); // the pulses of the last interval
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(H_SPEED_bGetSpeed(&fSpeed)) << "no pulses keeps the last validity";
    EXPECT_EQ(fSpeed, 0.0f);
}

} // namespace
