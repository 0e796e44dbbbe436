// The alarm timer driven step by step on the test's thread with a clock of
// its own: run-out across the 32-bit wrap, "ITAW" counting down, the editor's
// limits, hold-to-change frames, the "Save Changes?" question, the question
// closing itself after 31 s, Repeat with a duration of 0 and one click per
// key. The editor and the question are compared with reviewed pictures.
#include <gtest/gtest.h>

#include <vector>

#include "g_buffers.h"
#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "shell_test_support.h"
#include "t_alarm.h"
#include "t_alarm_timer.h"
#include "t_info_internal.h"

namespace {

using shell_test::CLICK_BAD;
using shell_test::CLICK_GOOD;
using shell_test::CLICK_NONE;

// The timer's time in milliseconds. It moves only when a test assigns it, so a countdown takes no
// real time and its end can be met to the millisecond.
U32 s_u32Now = 0;
U32 Clock()
{
    return s_u32Now;
}

class AlarmTimer : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell_test::Publish("TALR", M_ALARM);
        shell_test::Publish("TVUE", M_VIEW);
        shell_test::Publish("TKBD", M_KEYB);
        T_ALARM_vSetTimerClock(Clock);
        T_ALARM_vTimerTestReset(0);
        Quiet();
    }
    void TearDown() override
    {
        // Takes the test's clock out again, as it would stand still for any test that runs later.
        T_ALARM_vSetTimerClock(nullptr);
        Quiet();
    }
    void Quiet()
    {
        shell_test::Drain(M_ALARM);
        shell_test::Drain(M_VIEW);
        shell_test::Drain(M_KEYB);
        shell_test::TakeClick();
    }
    static S32 Itaw()
    {
        // No test expects -2, so a fetch that writes nothing cannot pass for a count.
        S32 s32 = -2;
        H_DATABASE_bFetchS32(FCID("ITAW"), &s32, nullptr, nullptr);
        return s32;
    }
    static shell_test::CLICK Cursor(CURSOR_POSITION e)
    {
        // The message lives on the stack: unlike the alarm task's messages it is only lent to the
        // handler, which must neither free nor keep it. The click is taken at once, so that each
        // call returns the sound of its own key.
        const MSG_KEY_CHANGE msg = shell_test::Key(KEYBIT_CURSOR, KEY_DOWN, e);
        T_ALARM_bHandleTimerKey(&msg);
        return shell_test::TakeClick();
    }
    static shell_test::CLICK Press(U32 u32Key)
    {
        const MSG_KEY_CHANGE msg = shell_test::Key(u32Key, KEY_DOWN, CURSOR_UP);
        T_ALARM_bHandleTimerKey(&msg);
        return shell_test::TakeClick();
    }
    static void Release()
    {
        const MSG_KEY_CHANGE msg = shell_test::Key(KEYBIT_CURSOR, KEY_UP, CURSOR_UP);
        T_ALARM_bHandleTimerKey(&msg);
    }
    // Opens the editor and sets the seconds row to n.
    void Edit(U32 nSeconds)
    {
        T_ALARM_vInitTimer();
        EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
        // Two steps down lead from the hours over the minutes to the seconds, where each step to
        // the east adds 1. All callers start from a duration of 0, so the row ends at nSeconds.
        Cursor(CURSOR_SOUTH);
        Cursor(CURSOR_SOUTH);
        for (U32 i = 0; i < nSeconds; ++i) {
            Cursor(CURSOR_EAST);
        }
        Release();
    }
    // Starts a one-second timer and lets it run out, up to the question.
    void RunOneSecondTimer()
    {
        s_u32Now = 0;
        Edit(1);
        T_ALARM_vStartTimer();
        // One millisecond past the duration, because at exactly 1000 the timer has not run out
        // yet.
        s_u32Now = 1001;
        T_ALARM_vCheckTimer();
        // A failed ASSERT leaves only this helper, so the tests call it inside
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(T_ALARM_sTimerState().bToConfirm, TRUE);
    }
    // The alarm messages posted to "TALR".
    static std::vector<CMD_ID> AlarmMail()
    {
        std::vector<CMD_ID> v;
        while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_ALARM)) {
            v.push_back(static_cast<CMD_ID>(pMsg->Cmd));
            H_MEMORY_vDumpMail(pMsg);
        }
        return v;
    }
};

TEST_F(AlarmTimer, RunsOutAfterItsDurationAcrossTheClockWrap)
{
    // The second start lies 4000 ms before the highest 32-bit value. After 4 s the clock reads
    // 0xFFFFFFFF and after 5 s it reads 999, so elapsed time comes out right only as an unsigned
    // difference, not by comparing the clock with an end time.
    for (U32 u32Start : {1000u, 0xFFFFFFFFu - 4000u}) {
        T_ALARM_vTimerTestReset(u32Start);
        s_u32Now = u32Start;
        Edit(10);
        Cursor(CURSOR_SOUTH); // Start
        EXPECT_EQ(Cursor(CURSOR_EAST), CLICK_GOOD);
        ASSERT_EQ(T_ALARM_sTimerState().bLaunched, TRUE);
        Quiet();
        for (S32 s = 1; s <= 10; ++s) {
            s_u32Now = u32Start + static_cast<U32>(s) * 1000u;
            T_ALARM_vCheckTimer();
            // The tenth check falls exactly on the duration: "ITAW" is 0, yet the question is not
            // up. That takes one millisecond more, which is added after the loop.
            EXPECT_EQ(Itaw(), 10 - s) << u32Start << " after " << s << " s";
            EXPECT_EQ(T_ALARM_sTimerState().bToConfirm, FALSE);
        }
        s_u32Now += 1;
        T_ALARM_vCheckTimer();
        EXPECT_EQ(T_ALARM_sTimerState().bToConfirm, TRUE);
        EXPECT_EQ(AlarmMail(), std::vector<CMD_ID>{CMD_ID_SET_ALARM});
        EXPECT_EQ(Cursor(CURSOR_WEST), CLICK_GOOD); // Clear
        EXPECT_EQ(AlarmMail(), std::vector<CMD_ID>{CMD_ID_CLEAR_ALARM});
        // Once cleared, "ITAW" shows the set duration again instead of the 0 it had reached.
        EXPECT_EQ(Itaw(), 10);
        Quiet();
    }
}

TEST_F(AlarmTimer, EditorLimitsAndOneClickPerKey)
{
    T_ALARM_vInitTimer();
    shell_test::TakeClick();
    EXPECT_EQ(Cursor(CURSOR_WEST), CLICK_BAD); // hours at 0
    // 23 steps lead from 0 to the last hour; the step after that must be refused and must not wrap
    // to 0. The minutes below do the same at 59.
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(Cursor(CURSOR_EAST), CLICK_GOOD);
    }
    EXPECT_EQ(Cursor(CURSOR_EAST), CLICK_BAD); // hours at 23
    EXPECT_EQ(Cursor(CURSOR_NORTH), CLICK_BAD); // the top row
    EXPECT_EQ(Cursor(CURSOR_SOUTH), CLICK_GOOD);
    for (int i = 0; i < 59; ++i) {
        Cursor(CURSOR_EAST);
    }
    EXPECT_EQ(Cursor(CURSOR_EAST), CLICK_BAD);
    EXPECT_EQ(Cursor(CURSOR_NORTH_EAST), CLICK_BAD);
    EXPECT_EQ(Press(KEYBIT_VIEW), CLICK_BAD);
    Release();
    // Letting the key go is silent, so a press and its release make one click together.
    EXPECT_EQ(shell_test::TakeClick(), CLICK_NONE);
    // 82800 + 3540 = 86340 seconds: none of the refused keys has changed the duration.
    EXPECT_EQ(T_ALARM_sTimerState().u32Duration, 23u * 3600 + 59 * 60);
}

TEST_F(AlarmTimer, HoldingTheCursorSpeedsUp)
{
    T_ALARM_vInitTimer();
    Cursor(CURSOR_SOUTH); // minutes
    Release();
    const MSG_KEY_CHANGE hold = shell_test::Key(KEYBIT_CURSOR, KEY_DOWN, CURSOR_EAST);
    T_ALARM_bHandleTimerKey(&hold); // 1 minute
    BITMAP *pScreen = shell_test::NewScreen(0);
    WINDOW_SPECIFICATION spec = {};
    std::vector<U32> minutes;
    for (int frame = 0; frame < 20; ++frame) {
        // Drawing drives the held key: each frame drawn while the cursor is down may move the row,
        // without a further key message.
        T_ALARM_vDrawTimer(pScreen, &spec);
        minutes.push_back(T_ALARM_sTimerState().u32Duration / 60);
    }
    // Three frames change nothing, then each adds 1 + steps / 5, up to 59.
    const std::vector<U32> expected = {1, 1, 1, 2, 4, 6, 8, 10, 12, 15, 18, 21, 24, 27, 31, 35, 39, 43, 47, 52};
    // The steps are the frames counted from 1, and the division drops the remainder: frame 4 adds
    // 1 + 4 / 5 = 1 and gives 2, frame 5 adds 2 and gives 4, frame 10 adds 3 and gives 15, frame
    // 20 adds 5 and gives 52.
    EXPECT_EQ(minutes, expected);
    // Frame 21 adds 5 and gives 57, and the next would give 62; the row must end at 59 and stay
    // there while the key is held.
    for (int frame = 0; frame < 10; ++frame) {
        T_ALARM_vDrawTimer(pScreen, &spec);
    }
    EXPECT_EQ(T_ALARM_sTimerState().u32Duration / 60, 59u);
    Release();
    G_BUFFERS_vFreeFullScreenBitmap(pScreen);
}

TEST_F(AlarmTimer, ExitAsksToSaveAChange)
{
    s_u32Now = 5000;
    Edit(0);
    EXPECT_EQ(Press(KEYBIT_EXIT), CLICK_GOOD); // no change: closes at once
    EXPECT_EQ(T_ALARM_sTimerState().bDisplayed, FALSE);
    Edit(5);
    EXPECT_EQ(Press(KEYBIT_EXIT), CLICK_GOOD);
    EXPECT_EQ(T_ALARM_sTimerState().bExitWarning, TRUE);
    BITMAP *pScreen = shell_test::NewScreen(0);
    WINDOW_SPECIFICATION spec = {};
    T_ALARM_vDrawTimer(pScreen, &spec);
    EXPECT_EQ(shell_test::CompareWithPng(pScreen, "timer_save_changes"), "");
    G_BUFFERS_vFreeFullScreenBitmap(pScreen);
    EXPECT_EQ(Press(KEYBIT_EXIT), CLICK_BAD);
    EXPECT_EQ(Cursor(CURSOR_WEST), CLICK_GOOD); // No
    EXPECT_EQ(T_ALARM_sTimerState().u32Duration, 0u);
    Edit(7);
    Press(KEYBIT_EXIT);
    EXPECT_EQ(Cursor(CURSOR_EAST), CLICK_GOOD); // Yes
    // Starts at 0, so the 7 must have been stored by the answer Yes.
    U32 u32Stored = 0;
    H_DATABASE_bFetchU32(FCID("STAW"), &u32Stored, nullptr, nullptr);
    EXPECT_EQ(u32Stored, 7u);
    EXPECT_EQ(T_ALARM_sTimerState().bDisplayed, FALSE);
}

TEST_F(AlarmTimer, UnansweredQuestionClosesAfter31Seconds)
{
    ASSERT_NO_FATAL_FAILURE(RunOneSecondTimer());
    BITMAP *pScreen = shell_test::NewScreen(0);
    WINDOW_SPECIFICATION spec = {};
    T_ALARM_vDrawTimerWarning(pScreen, &spec);
    EXPECT_EQ(shell_test::CompareWithPng(pScreen, "timer_alarm_question"), "");
    G_BUFFERS_vFreeFullScreenBitmap(pScreen);
    AlarmMail();
    Quiet();
    // The clock stands still at 1001 here, so the question closes by the number of
    // T_ALARM_vCheckTimer() calls and not by the time read. It outlasts 30 calls and goes with the
    // next; the 31 s hold only if the check is called once a second.
    for (int s = 0; s < 30; ++s) {
        T_ALARM_vCheckTimer();
        EXPECT_EQ(T_ALARM_sTimerState().bToConfirm, TRUE);
    }
    T_ALARM_vCheckTimer();
    EXPECT_EQ(T_ALARM_sTimerState().bToConfirm, FALSE);
    EXPECT_EQ(AlarmMail(), std::vector<CMD_ID>{CMD_ID_CLEAR_ALARM});
    EXPECT_EQ(shell_test::TakeClick(), CLICK_NONE);
}

TEST_F(AlarmTimer, RepeatWithoutADurationGivesTheBadClick)
{
    ASSERT_NO_FATAL_FAILURE(RunOneSecondTimer());
    Quiet();
    EXPECT_EQ(Cursor(CURSOR_EAST), CLICK_GOOD); // Repeat: counting down again
    EXPECT_EQ(T_ALARM_sTimerState().bLaunched, TRUE);
    // The repeated countdown starts at 1001 and lasts 1000 ms, so 2002 is again one millisecond
    // past its end.
    s_u32Now = 2002;
    T_ALARM_vCheckTimer();
    ASSERT_EQ(T_ALARM_sTimerState().bToConfirm, TRUE);
    // The duration is taken away while the question is open. Repeat then has nothing to count
    // down: it closes the question but launches no timer.
    T_ALARM_vTimerTestSetDuration(0);
    Quiet();
    EXPECT_EQ(Cursor(CURSOR_EAST), CLICK_BAD);
    EXPECT_EQ(T_ALARM_sTimerState().bLaunched, FALSE);
    EXPECT_EQ(T_ALARM_sTimerState().bToConfirm, FALSE);
    // A factory reset stops a countdown; "ITAW" keeps the duration set before.
    Edit(3);
    T_ALARM_vStartTimer();
    T_ALARM_vResetTimer();
    EXPECT_EQ(T_ALARM_sTimerState().bLaunched, FALSE);
    EXPECT_EQ(Itaw(), 3);
    EXPECT_EQ(T_ALARM_sTimerState().u32Duration, 0u);
}

} // namespace
