// The alarm task's steps, driven one by one on the test's thread: the tone,
// view and keyboard tasks are stood in for by their mailboxes, which the
// tests read back.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "free_blocks.h"
#include "g_buffers.h"
#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "shell_test_support.h"
#include "system_state.h"
#include "t_alarm.h"
#include "t_alarm_task.h"
#include "t_tone.h"

namespace {

using shell_test::CLICK;
using shell_test::CLICK_BAD;
using shell_test::CLICK_GOOD;
using shell_test::CLICK_NONE;

// One sound time and one silence, played once: 500 ms long.
const TONE_BURST kInitialBurst = {1, 1, {{{3000.0f, 2000.0f, 1000.0f}, 400, 100}}, 0};
// 1800 ms long.
const TONE_BURST kReminderBurst = {1, 2, {{{3500.0f, 2500.0f, 1500.0f}, 300, 600}}, 0};

// Cancel and choice notices by slot, counted.
std::array<int, NUMBER_OF_SUPPORTED_ALARMS> s_aCancels{};
// Namespace-level counts, because the choice callbacks are plain functions without arguments and
// cannot reach the fixture.
int s_nLeft = 0;
int s_nRight = 0;

// One function exists per slot number. The callback gets no argument, so the slot must be part of
// the function itself: Cancel<3> adds to s_aCancels[3] and to no other count.
template <int N>
void Cancel()
{
    ++s_aCancels[N];
}
void Left() { ++s_nLeft; }
void Right() { ++s_nRight; }

// Expands the sequence 0, 1, 2 and so on into Cancel<0>, Cancel<1>, Cancel<2>, so that entry i
// counts for slot i. The array size comes from the same sequence, which keeps the table as long as
// the slot range when NUMBER_OF_SUPPORTED_ALARMS changes.
template <int... N>
constexpr std::array<ALARM_FUNCTION, sizeof...(N)> CancelTable(std::integer_sequence<int, N...>)
{
    return {Cancel<N>...};
}
const auto kCancel = CancelTable(std::make_integer_sequence<int, NUMBER_OF_SUPPORTED_ALARMS>());

// A tone request reduced to what the tests compare. Bursts are compared by address, not by
// content, so a copy of kInitialBurst with equal values would count as a different tone.
struct TONE_SENT {
    TONE_SEQUENCE eId;
    const TONE_BURST *pBurst;
    bool operator==(const TONE_SENT &o) const { return eId == o.eId && pBurst == o.pBurst; }
};

// Requests found by one call of Screen(), which counts from zero each time. The raise that brings
// up the box gives one registration; further raises while the box is up add none.
struct SCREEN_AND_KEYS {
    int nLayerRegistered = 0;
    int nLayerUnregistered = 0;
    int nKeysTaken = 0;
    int nKeysReleased = 0;
};

// The fixture plays both the sender and the receivers. Raise, Clear, Press and Command call
// T_ALARM_vHandleMessage() directly, so the handling is finished when they return and the checks
// can follow at once. Tones(), Screen() and ViewUpdateAsked() consume what they report, so a check
// sees only what happened since the last look.
class AlarmTask : public ::testing::Test {
protected:
    void SetUp() override
    {
        // What an earlier test left in the task is dropped first. The mailbox names and the system
        // state are in place before T_ALARM_vInit() runs, so the task starts in known
        // surroundings.
        T_ALARM_vReset();
        s_aCancels.fill(0);
        s_nLeft = s_nRight = 0;
        shell_test::Publish("TTON", M_TONE);
        shell_test::Publish("TVUE", M_VIEW);
        shell_test::Publish("TKBD", M_KEYB);
        SetState(STATE_NORMAL_RUN);
        // Tones() is not used here, because it checks that each message is an alarm tone and would
        // fail this test for another test's mail.
        while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_TONE)) {
            H_MEMORY_vDumpMail(pMsg); // what earlier tests left there
        }
        T_ALARM_vInit();
        Quiet();
    }

    void TearDown() override
    {
        T_ALARM_vReset();
        Quiet();
    }

    // Forgets what the tasks were sent so far.
    void Quiet()
    {
        Tones();
        Screen();
        shell_test::TakeClick();
        // Puts the semaphore back to pending, so that ViewUpdateAsked() reports only requests made
        // after this point.
        L_SEMA_SetPending(SEMA_VIEW_UPDATE);
    }

    // Writes the system state that decides whether a raised alarm is taken. The entry is written
    // without a timeout, so a slow test cannot drift into the case where there is no system state.
    static void SetState(S32 s32State)
    {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CCST"), s32State, P_HIGHEST, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    }

    // A set message as a sender fills it; the choice fields hold what a
    // careless sender leaves there.
    static ALARM_SET_MESSAGE *NewAlarm(ALARM_PRIORITY ePriority, CMD_ID eCmd = CMD_ID_SET_ALARM)
    {
        // Allocated and not a local variable, because the handler takes the block over: no test
        // frees a message it has handed to T_ALARM_vHandleMessage().
        auto *pMsg = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_SET_MESSAGE)));
        std::memset(static_cast<void *>(pMsg), 0, sizeof(*pMsg));
        pMsg->header.Cmd = eCmd;
        pMsg->Priority = ePriority;
        // TRUE even for a standard alarm. The command decides, not this field: the held message
        // must show FALSE after CMD_ID_SET_ALARM and TRUE after CMD_ID_SET_EXT_ALARM.
        pMsg->bExtended = TRUE;
        pMsg->pMessageString = "Shallow Water";
        pMsg->pLeftChoice = "left";
        pMsg->pRightChoice = "right";
        pMsg->pFunctionCbLeftKeyAction = Left;
        pMsg->pFunctionCbRightKeyAction = Right;
        pMsg->InitialToneID = TONE_USE_CUSTOM;
        pMsg->pInitialCustomTone = &kInitialBurst;
        pMsg->ReminderToneID = TONE_USE_CUSTOM;
        pMsg->pReminderCustomTone = &kReminderBurst;
        // One test passes priorities such as -1 and 1000 on purpose, and these would index outside
        // the table. They keep the null cancel pointer left by the memset.
        if (ePriority >= 0 && ePriority < NUMBER_OF_SUPPORTED_ALARMS) {
            pMsg->pFunctionAlarmCancel = kCancel[static_cast<size_t>(ePriority)];
        }
        return pMsg;
    }

    static void Raise(ALARM_PRIORITY ePriority) { T_ALARM_vHandleMessage(&NewAlarm(ePriority)->header); }

    static void Clear(ALARM_PRIORITY ePriority)
    {
        auto *pMsg = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_CLEAR_MESSAGE)));
        pMsg->header.Cmd = CMD_ID_CLEAR_ALARM;
        pMsg->Priority = ePriority;
        T_ALARM_vHandleMessage(&pMsg->header);
    }

    // The cursor position matters only together with KEYBIT_CURSOR; for the other keys the default
    // is filler.
    static void Press(U32 u32Key, CURSOR_POSITION eCursor = CURSOR_UP)
    {
        auto *pMsg = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
        *pMsg = shell_test::Key(u32Key, KEY_DOWN, eCursor);
        T_ALARM_vHandleMessage(&pMsg->header);
    }

    static void Command(CMD_ID eCmd)
    {
        auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
        pMsg->Cmd = eCmd;
        T_ALARM_vHandleMessage(pMsg);
    }

    // The tones sent to the tone task since the last look.
    static std::vector<TONE_SENT> Tones()
    {
        std::vector<TONE_SENT> out;
        while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_TONE)) {
            const auto *pTone = reinterpret_cast<const MSG_PLAY_TONE *>(pMsg);
            EXPECT_EQ(pMsg->Cmd, CMD_ID_PLAY_TONE);
            EXPECT_EQ(pTone->bAlarmTone, TRUE);
            // Both fields are copied out before the block is given back on the next line, after
            // which neither pMsg nor pTone may be read.
            out.push_back({pTone->StandardToneID, pTone->pCustomTone});
            H_MEMORY_vDumpMail(pMsg);
        }
        return out;
    }

    // The alarm box's layer and the keys, as the view and keyboard tasks
    // were asked since the last look.
    static SCREEN_AND_KEYS Screen()
    {
        SCREEN_AND_KEYS s;
        for (const shell_test::RECEIVED &r : shell_test::Drain(M_VIEW)) {
            EXPECT_EQ(r.s32Layer, ALARM_LAYER);
            s.nLayerRegistered += r.eCmd == CMD_ID_REGISTER_LAYER;
            s.nLayerUnregistered += r.eCmd == CMD_ID_UNREGISTER_LAYER;
        }
        for (const shell_test::RECEIVED &r : shell_test::Drain(M_KEYB)) {
            if (r.eCmd == CMD_ID_REGISTER_FOR_KEYS) {
                // Taking and releasing the keys must name the same mask, so both branches check
                // one value. A narrower mask on release would leave some keys registered for the
                // alarm task.
                EXPECT_EQ(r.reg.keys, 0x3FEu);
                EXPECT_EQ(r.reg.mailbox, M_ALARM);
                EXPECT_EQ(r.reg.state, KEY_DOWN);
                EXPECT_EQ(r.reg.usage, REGISTER_ALARM);
                EXPECT_EQ(r.reg.cursor_mode, CURSOR_8);
                ++s.nKeysTaken;
            } else if (r.eCmd == CMD_ID_UNREGISTER_FOR_KEYS) {
                EXPECT_EQ(r.unreg.keys, 0x3FEu);
                ++s.nKeysReleased;
            }
        }
        return s;
    }

    // Slot of the alarm on screen, or -1 when none is shown.
    static S32 Shown() { return T_ALARM_sState().s32Shown; }
    // Number of held alarms, shown or waiting: three raises into different slots give 3, though
    // only one alarm is on screen.
    static U32 Active() { return T_ALARM_sState().u32Active; }
    static bool ViewUpdateAsked()
    {
        // The semaphore is read first and rearmed afterwards; the other way round the request
        // would be wiped before it was seen. The rearming also keeps a second call from reporting
        // the same request again.
        const bool b = L_SEMA_GetWaitingTaskID(SEMA_VIEW_UPDATE) == -5;
        L_SEMA_SetPending(SEMA_VIEW_UPDATE);
        return b;
    }
};

const TONE_SENT kInitial{TONE_USE_CUSTOM, &kInitialBurst};
const TONE_SENT kReminder{TONE_USE_CUSTOM, &kReminderBurst};

// Takes one alarm at a time through its whole life. Each round ends with a clear, so the next one
// starts with empty slots and must find exactly one held alarm after its raise.
TEST_F(AlarmTask, EachSlotIsShownWithItsBoxKeysAndToneAndGoesWhenCleared)
{
    for (ALARM_PRIORITY eSlot : {MOST_SERIOUS_ALARM, DEPTH_ALARM, NAV_UI_ALARM, LEAST_IMPORTANT_ALARM}) {
        SCOPED_TRACE(eSlot);
        // A value other than 0 is stored beforehand, so that the 0 found after the clear must have
        // been written in between.
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("HACH"), 7, P_NORMAL));
        Raise(eSlot);
        EXPECT_EQ(Shown(), eSlot);
        EXPECT_EQ(Active(), 1u);
        EXPECT_EQ(Tones(), std::vector<TONE_SENT>{kInitial});
        SCREEN_AND_KEYS s = Screen();
        EXPECT_EQ(s.nLayerRegistered, 1);
        EXPECT_EQ(s.nKeysTaken, 1);
        EXPECT_TRUE(ViewUpdateAsked());
        const ALARM_SET_MESSAGE *pHeld = T_ALARM_pHeld(eSlot);
        ASSERT_NE(pHeld, nullptr);
        // A standard alarm carries no choices, whatever the sender left there.
        EXPECT_EQ(pHeld->bExtended, FALSE);
        EXPECT_EQ(pHeld->pLeftChoice, nullptr);
        EXPECT_EQ(pHeld->pFunctionCbRightKeyAction, nullptr);

        Clear(eSlot);
        EXPECT_EQ(Shown(), -1);
        EXPECT_EQ(Active(), 0u);
        EXPECT_EQ(T_ALARM_sState().ticksReminderRemaining, 0u);
        s = Screen();
        EXPECT_EQ(s.nLayerUnregistered, 1);
        EXPECT_EQ(s.nKeysReleased, 1);
        EXPECT_TRUE(ViewUpdateAsked());
        EXPECT_TRUE(Tones().empty());
        EXPECT_EQ(s_aCancels[static_cast<size_t>(eSlot)], 0) << "a clear runs no cancel routine";
        // Starts at 1, so that a fetch that writes nothing fails the check below instead of
        // passing as 0.
        U32 u32Hach = 1;
        H_DATABASE_bFetchU32(FCID("HACH"), &u32Hach, nullptr, nullptr);
        EXPECT_EQ(u32Hach, 0u);
    }
}

// Holds several alarms at once and follows which one owns the box and the sound. The initial tone
// belongs to the first showing of an alarm and not to its raise, so it can come long after the
// raise, or not at all if the alarm is cleared while it waits.
TEST_F(AlarmTask, TheMostSeriousAlarmIsShownAndSoundsEachInitialToneOnce)
{
    Raise(NAV_ARRIVAL_ALARM);
    EXPECT_EQ(Tones().size(), 1u);
    Raise(DEPTH_ALARM); // more serious: takes over box and sound
    EXPECT_EQ(Shown(), DEPTH_ALARM);
    EXPECT_EQ(Tones(), std::vector<TONE_SENT>{kInitial});
    Raise(LOW_BATTERY_ALARM); // less serious: waits silently
    EXPECT_EQ(Shown(), DEPTH_ALARM);
    EXPECT_TRUE(Tones().empty());
    EXPECT_EQ(Active(), 3u);
    SCREEN_AND_KEYS s = Screen();
    EXPECT_EQ(s.nLayerRegistered, 1) << "one box for all held alarms";

    // A held alarm that is not shown goes without a sound or a change.
    Clear(NAV_ARRIVAL_ALARM);
    EXPECT_EQ(Shown(), DEPTH_ALARM);
    EXPECT_TRUE(Tones().empty());
    EXPECT_EQ(Screen().nLayerUnregistered, 0);

    // The battery alarm is shown now: its initial tone sounds only now.
    Clear(DEPTH_ALARM);
    EXPECT_EQ(Shown(), LOW_BATTERY_ALARM);
    EXPECT_EQ(Tones(), std::vector<TONE_SENT>{kInitial});

    // Shown again after a more serious one went: no second initial tone, the
    // reminder comes back after a second.
    Raise(MOST_SERIOUS_ALARM);
    Tones();
    Clear(MOST_SERIOUS_ALARM);
    EXPECT_EQ(Shown(), LOW_BATTERY_ALARM);
    EXPECT_TRUE(Tones().empty());
    const TICKS ticks = T_ALARM_sState().ticksReminderRemaining;
    // A first showing would put the reminder at 500 + 1000 = 1500 ticks, the length of the initial
    // tone included. Without that tone the wait starts at 1000, and the lower limit leaves room
    // for the time the test itself has used since.
    EXPECT_GT(ticks, 500u);
    EXPECT_LE(ticks, 1000u);
}

TEST_F(AlarmTask, RaisingAHeldSlotReplacesItAndRunsTheOldCancel)
{
    Raise(DEPTH_ALARM);
    Tones();
    ALARM_SET_MESSAGE *pSecond = NewAlarm(DEPTH_ALARM);
    pSecond->pMessageString = "Deep Water";
    T_ALARM_vHandleMessage(&pSecond->header);
    // Both messages carry the same cancel routine, so a count of 1 means it ran for the replaced
    // alarm and not once more for the new one.
    EXPECT_EQ(s_aCancels[DEPTH_ALARM], 1);
    EXPECT_EQ(Active(), 1u);
    ASSERT_NE(T_ALARM_pHeld(DEPTH_ALARM), nullptr);
    EXPECT_STREQ(T_ALARM_pHeld(DEPTH_ALARM)->pMessageString, "Deep Water");
    EXPECT_EQ(Tones(), std::vector<TONE_SENT>{kInitial}) << "the new alarm's initial tone sounds again";
}

// Replacing the shown alarm, or clearing every alarm, must not show a waiting
// less serious alarm on the way: that would sound and use up its one initial
// tone before it is really shown.
TEST_F(AlarmTask, AWaitingAlarmKeepsItsInitialToneUntilItIsReallyShown)
{
    // Differs from kInitial on purpose: with equal tones the test could not tell whether the
    // waiting alarm or the shown one had sounded.
    const TONE_SENT kWaitingTone{TONE_GENERAL_ALERT, nullptr};
    auto vRaiseWaiting = [this, kWaitingTone] {
        ALARM_SET_MESSAGE *pWaiting = NewAlarm(LOW_BATTERY_ALARM);
        pWaiting->InitialToneID = kWaitingTone.eId;
        pWaiting->pInitialCustomTone = nullptr;
        T_ALARM_vHandleMessage(&pWaiting->header);
        EXPECT_TRUE(Tones().empty()) << "it waits silently";
    };

    Raise(DEPTH_ALARM);
    Tones();
    vRaiseWaiting();
    Raise(DEPTH_ALARM); // the shown alarm replaced
    EXPECT_EQ(Shown(), DEPTH_ALARM);
    // The whole list is compared, so a tone of the waiting alarm slipped in before the
    // replacement's own would fail here.
    EXPECT_EQ(Tones(), std::vector<TONE_SENT>{kInitial}) << "only the replacement sounds";
    Clear(DEPTH_ALARM);
    EXPECT_EQ(Shown(), LOW_BATTERY_ALARM);
    EXPECT_EQ(Tones(), std::vector<TONE_SENT>{kWaitingTone}) << "its tone sounds now that it is shown";

    // Clear-all is silent.
    Clear(LOW_BATTERY_ALARM);
    Raise(DEPTH_ALARM);
    Tones();
    vRaiseWaiting();
    Quiet();
    T_ALARM_vClearAllAlarms();
    EXPECT_EQ(Shown(), -1);
    EXPECT_TRUE(Tones().empty());
    EXPECT_EQ(Screen().nLayerUnregistered, 1);
}

// A tone mailbox that refuses the tone: the alarm is shown all the same, and
// the refused block is not lost.
TEST_F(AlarmTask, ARefusedToneLosesNoBlock)
{
    shell_test::Publish("TTON", 9999);
    // The task is started anew so that it works with the mailbox number just published. The real
    // number needs no restoring at the end, as the next SetUp() publishes it again.
    T_ALARM_vReset();
    T_ALARM_vInit();
    // Counted after the start, so that blocks taken while starting do not enter the balance. The
    // alarm, its tone and the requests for box and keys all take blocks later, and every one must
    // be back before the second count.
    const long lFree = shell_test::FreeBlocks();
    Raise(DEPTH_ALARM);
    EXPECT_EQ(Shown(), DEPTH_ALARM);
    Clear(DEPTH_ALARM);
    Screen(); // the box's and the keys' requests are taken by their tasks
    EXPECT_EQ(lFree, shell_test::FreeBlocks());
}

TEST_F(AlarmTask, AnyHeldKeyAcknowledgesTheShownAlarm)
{
    struct CASE {
        U32 u32Key;
        CURSOR_POSITION eCursor;
    };
    for (const CASE &c : {CASE{KEYBIT_MENU, CURSOR_UP}, CASE{KEYBIT_EXIT, CURSOR_UP}, CASE{KEYBIT_VIEW, CURSOR_UP},
                          CASE{KEYBIT_CURSOR, CURSOR_NORTH_EAST}, CASE{KEYBIT_CURSOR, CURSOR_WEST}}) {
        // Two cases share KEYBIT_CURSOR and differ only in the position, so the trace number joins
        // both: key times 100 plus position.
        SCOPED_TRACE(c.u32Key * 100 + c.eCursor);
        s_aCancels.fill(0);
        Raise(DEPTH_ALARM);
        Raise(NAV_DRIFT_ALARM); // waits silently behind the depth alarm
        Quiet();
        // One press acknowledges one alarm. The depth alarm's cancel routine runs and its slot is
        // freed; NAV_DRIFT_ALARM has not been on screen before, so its initial tone is due now.
        Press(c.u32Key, c.eCursor);
        EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
        EXPECT_EQ(s_aCancels[DEPTH_ALARM], 1);
        EXPECT_EQ(Shown(), NAV_DRIFT_ALARM) << "the next alarm is shown";
        EXPECT_EQ(Tones(), std::vector<TONE_SENT>{kInitial});
        Press(c.u32Key, c.eCursor);
        EXPECT_EQ(s_aCancels[NAV_DRIFT_ALARM], 1);
        EXPECT_EQ(Shown(), -1);
        // Covers both presses together: box and keys stay in use while the second alarm takes
        // over, and are given back once, when the last alarm goes.
        const SCREEN_AND_KEYS s = Screen();
        EXPECT_EQ(s.nLayerUnregistered, 1);
        EXPECT_EQ(s.nKeysReleased, 1);
        // With nothing held a stray key still clicks.
        Press(c.u32Key, c.eCursor);
        EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
    }
}

TEST_F(AlarmTask, AnExtendedAlarmGoesOnlyByItsTwoChoices)
{
    struct CASE {
        U32 u32Key;
        CURSOR_POSITION eCursor;
        CLICK eClick;
        int nLeft, nRight;
    };
    // The exit key and the cursor to the north must be refused with the bad click. The cursor to
    // the west runs the left callback and to the east the right one, each exactly once.
    for (const CASE &c : {CASE{KEYBIT_EXIT, CURSOR_UP, CLICK_BAD, 0, 0}, CASE{KEYBIT_CURSOR, CURSOR_NORTH, CLICK_BAD, 0, 0},
                          CASE{KEYBIT_CURSOR, CURSOR_WEST, CLICK_GOOD, 1, 0},
                          CASE{KEYBIT_CURSOR, CURSOR_EAST, CLICK_GOOD, 0, 1}}) {
        SCOPED_TRACE(c.eCursor);
        s_nLeft = s_nRight = 0;
        T_ALARM_vHandleMessage(&NewAlarm(NAV_UI_ALARM, CMD_ID_SET_EXT_ALARM)->header);
        ASSERT_EQ(T_ALARM_pHeld(NAV_UI_ALARM)->bExtended, TRUE);
        Quiet();
        Press(c.u32Key, c.eCursor);
        EXPECT_EQ(shell_test::TakeClick(), c.eClick);
        EXPECT_EQ(s_nLeft, c.nLeft);
        EXPECT_EQ(s_nRight, c.nRight);
        EXPECT_EQ(Active(), c.eClick == CLICK_BAD ? 1u : 0u);
        EXPECT_EQ(s_aCancels[NAV_UI_ALARM], 0) << "a choice is no cancel";
        // Needed after a refused key, whose alarm is still held: the next raise would otherwise
        // replace it and run its cancel routine, which the check above rules out. After a choice
        // the slot is already empty and the clear finds nothing.
        Clear(NAV_UI_ALARM);
    }
}

TEST_F(AlarmTask, RequestsForNoSlotChangeNothing)
{
    Raise(DEPTH_ALARM);
    Quiet();
    // NAV_ARRIVAL_ALARM is a real slot that holds nothing, so only its clear is tried. The other
    // three lie outside the range: just below it, just past its end and far past it.
    for (ALARM_PRIORITY eSlot : {NAV_ARRIVAL_ALARM, static_cast<ALARM_PRIORITY>(-1), NUMBER_OF_SUPPORTED_ALARMS,
                                 static_cast<ALARM_PRIORITY>(1000)}) {
        SCOPED_TRACE(eSlot);
        Clear(eSlot);
        if (eSlot != NAV_ARRIVAL_ALARM) {
            Raise(eSlot); // disposed of, never held
        }
        EXPECT_EQ(Shown(), DEPTH_ALARM);
        EXPECT_EQ(Active(), 1u);
        EXPECT_TRUE(Tones().empty());
        const SCREEN_AND_KEYS s = Screen();
        EXPECT_EQ(s.nLayerRegistered + s.nLayerUnregistered + s.nKeysTaken + s.nKeysReleased, 0);
    }
    EXPECT_EQ(s_aCancels, decltype(s_aCancels){});
}

TEST_F(AlarmTask, ClearAlarmsSemaphoreEmptiesEverySlotWithoutNotices)
{
    // The round with the shutdown must come last, because a stopped task ignores raises and the
    // slots could not be filled again.
    for (bool bAfterShutdown : {false, true}) {
        SCOPED_TRACE(bAfterShutdown);
        for (ALARM_PRIORITY eSlot : {HARDWARE_FAULT_ALARM, DEPTH_ALARM, AIS_CPA_ALARM, TIMER_ALARM}) {
            Raise(eSlot);
        }
        if (bAfterShutdown) {
            Command(CMD_ID_SHUTDOWN); // disposes of the held alarms itself
            EXPECT_FALSE(T_ALARM_sState().bRunning);
            Raise(DEPTH_ALARM); // ignored from now on
        }
        // Drops what the raises and the shutdown sent, so the box removals counted below are the
        // clear-all's own: 1 while alarms were held, 0 when the shutdown had already emptied the
        // slots.
        Quiet();
        T_ALARM_vClearAllAlarms();
        EXPECT_EQ(T_ALARM_sState().u64OccupiedMask, 0u);
        EXPECT_EQ(Shown(), -1);
        EXPECT_TRUE(ViewUpdateAsked());
        EXPECT_EQ(s_aCancels, decltype(s_aCancels){});
        EXPECT_EQ(Screen().nLayerUnregistered, bAfterShutdown ? 0 : 1);
    }
}

TEST_F(AlarmTask, NothingIsShownUnderTheProductionTestOrWithoutASystemState)
{
    // In this state a raised alarm is turned away: its cancel routine runs within the raise and
    // the slot stays empty.
    SetState(STATE_INLINE_TEST);
    Raise(DEPTH_ALARM);
    EXPECT_EQ(s_aCancels[DEPTH_ALARM], 1) << "the sender learns at once";
    EXPECT_EQ(Active(), 0u);
    EXPECT_TRUE(Tones().empty());

    H_DATABASE_vDeleteEntry(FCID("CCST"));
    Raise(DEPTH_ALARM);
    // The count is not reset between the two parts, so a 1 here means that without a system state
    // the alarm is dropped and its cancel routine does not run.
    EXPECT_EQ(s_aCancels[DEPTH_ALARM], 1);
    EXPECT_EQ(Active(), 0u);
    const SCREEN_AND_KEYS s = Screen();
    EXPECT_EQ(s.nLayerRegistered + s.nKeysTaken, 0);
}

TEST_F(AlarmTask, RemindersFollowTheInitialToneAndRepeatByTheirLength)
{
    struct CASE {
        ALARM_PRIORITY eSlot;
        TONE_SEQUENCE eInitial;
        const TONE_BURST *pInitial;
        TONE_SEQUENCE eReminder;
        const TONE_BURST *pReminder;
        TICKS ticksFirst; // first reminder after; 0: none
        TICKS ticksNext;  // later reminders after
    };
    // For the depth alarm the first wait is the initial tone plus 1000 ticks, 500 + 1000 = 1500,
    // and later waits are the reminder's length, 2 x (300 + 600) = 1800. TIMER_ALARM goes without
    // the extra 1000 and waits 200 each time. The third row has no initial tone, so 1000 remains;
    // the last has no reminder burst, so no wait starts.
    const CASE cases[] = {
        {DEPTH_ALARM, TONE_USE_CUSTOM, &kInitialBurst, TONE_USE_CUSTOM, &kReminderBurst, 500 + 1000, 1800},
        {TIMER_ALARM, TONE_ALARM_ALERT, nullptr, TONE_ALARM_ALERT, nullptr, 200, 200},
        {NAV_OFF_COURSE_ALARM, TONE_USE_CUSTOM, nullptr, TONE_GENERAL_ALERT, nullptr, 1000, 600},
        {NAV_ARRIVAL_ALARM, TONE_GENERAL_ALERT, nullptr, TONE_USE_CUSTOM, nullptr, 0, 0},
    };
    // Timers run in real time: a reading may lag its start by the test's own
    // pace, never by more than this under load.
    constexpr TICKS kSlack = 150;
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.eSlot);
        ALARM_SET_MESSAGE *pMsg = NewAlarm(c.eSlot);
        pMsg->InitialToneID = c.eInitial;
        pMsg->pInitialCustomTone = c.pInitial;
        pMsg->ReminderToneID = c.eReminder;
        pMsg->pReminderCustomTone = c.pReminder;
        T_ALARM_vHandleMessage(&pMsg->header);
        const TONE_SENT initial{c.eInitial, c.pInitial};
        // TONE_USE_CUSTOM with a null burst means that there is no tone to send, whereas a
        // standard tone needs no burst.
        const bool bInitial = c.eInitial != TONE_USE_CUSTOM || c.pInitial != nullptr;
        EXPECT_EQ(Tones(), bInitial ? std::vector<TONE_SENT>{initial} : std::vector<TONE_SENT>{});
        TICKS ticks = T_ALARM_sState().ticksReminderRemaining;
        EXPECT_LE(ticks, c.ticksFirst);
        // The slack is added to the reading and not taken from the expected value, so the row that
        // expects 0 cannot go below zero. For 1500, readings from 1350 to 1500 pass.
        EXPECT_GE(ticks + kSlack, c.ticksFirst);

        T_ALARM_vHandleReminder(); // as the timer's signal would
        const TONE_SENT reminder{c.eReminder, c.pReminder};
        const bool bReminder = c.ticksFirst != 0;
        EXPECT_EQ(Tones(), bReminder ? std::vector<TONE_SENT>{reminder} : std::vector<TONE_SENT>{});
        ticks = T_ALARM_sState().ticksReminderRemaining;
        EXPECT_LE(ticks, c.ticksNext);
        EXPECT_GE(ticks + kSlack, c.ticksNext);
        Clear(c.eSlot);
        EXPECT_EQ(T_ALARM_sState().ticksReminderRemaining, 0u);
    }
}

TEST_F(AlarmTask, AfterShutdownRequestsAndKeysAreIgnored)
{
    Raise(DEPTH_ALARM);
    Raise(NAV_ARRIVAL_ALARM);
    Command(CMD_ID_SHUTDOWN);
    EXPECT_EQ(T_ALARM_sState().u64OccupiedMask, 0u);
    EXPECT_EQ(s_aCancels, decltype(s_aCancels){}) << "shutdown runs no cancel routine";
    Quiet();
    Raise(DEPTH_ALARM);
    Press(KEYBIT_MENU);
    // A reminder that comes after the stop must find nothing to sound.
    T_ALARM_vHandleReminder();
    EXPECT_EQ(Active(), 0u);
    EXPECT_EQ(shell_test::TakeClick(), CLICK_NONE);
    EXPECT_TRUE(Tones().empty());
}

TEST_F(AlarmTask, FactoryResetWritesTheOtherModelsAlarmSettingsAndKeepsHeldAlarms)
{
    // Both settings first get values the reset does not write, 12.0 and 5, so the -41.0 and 0 read
    // back must come from the reset. u32Saic starts at 1 for the same reason.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("SATP"), 12.0f, P_NORMAL, D_TEMPERATURE, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SAIC"), 5, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER));
    Raise(DEPTH_ALARM);
    Command(CMD_ID_RESET_POS);
    float fSatp = 0.0f;
    U32 u32Saic = 1;
    ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("SATP"), &fSatp, nullptr, nullptr));
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SAIC"), &u32Saic, nullptr, nullptr));
    EXPECT_EQ(fSatp, -41.0f);
    EXPECT_EQ(u32Saic, 0u);
    EXPECT_EQ(Shown(), DEPTH_ALARM);
}

// The alarm box as the view task draws the layer: a standard alarm's strip at
// the top, and over it an extended alarm's question with its two choices.
TEST_F(AlarmTask, BoxesOnScreenMatchTheirReviewedPicture)
{
    BITMAP *pScreen = shell_test::NewScreen(0);
    WINDOW_SPECIFICATION spec = {};
    T_ALARM_vDrawCurrentAlarm(pScreen, &spec); // nothing held: nothing drawn
    Raise(DEPTH_ALARM);
    // Both alarms are drawn into one bitmap that is not cleared in between, so the picture holds
    // this strip as well as the later question. The order matters, as the question must lie on
    // top.
    T_ALARM_vDrawCurrentAlarm(pScreen, &spec);
    ALARM_SET_MESSAGE *pExt = NewAlarm(SOFTWARE_FAULT_ALARM, CMD_ID_SET_EXT_ALARM);
    pExt->pMessageString = "Reset the sonar settings?";
    pExt->pLeftChoice = "No";
    pExt->pRightChoice = "Yes";
    T_ALARM_vHandleMessage(&pExt->header);
    T_ALARM_vDrawCurrentAlarm(pScreen, &spec);
    EXPECT_EQ(shell_test::CompareWithPng(pScreen, "alarm_boxes"), "");
    G_BUFFERS_vFreeFullScreenBitmap(pScreen);
}

} // namespace
