// Navigation alarms and notes: the latches, the arrival expiry and its
// acknowledgement (the handler runs once, on the navigation task), AIS
// targets sharing one slot, errors and notes in the shared slot.
#include "nav_task_fixture.h"

#include <cstring>

#include "ais_target.h"
#include "lang_text.h"

using namespace nav_task_test;

namespace {

// Plays the navigation task by calling the alarm update directly, then checks the messages this
// leaves in the M_ALARM mailbox. A case switches conditions on and off through Update, collects
// the mail with TakeAlarms, and takes the user's part by calling the cancel functions itself. Mail
// piles up between two TakeAlarms calls, so the place of each call decides which updates an
// expectation covers. The two variables below record arrival handler calls and live at file level
// because the handler is passed as a plain function pointer.
int s_nArrivalCalls = 0;
NAV_ARRIVAL_COMPLETE s_pfnLastComplete = nullptr;

// Keeps the completion callback instead of calling it, so the handler counts as still busy until a
// test calls s_pfnLastComplete itself.
void CountingArrival(NAV_ARRIVAL_COMPLETE pfnComplete)
{
    s_nArrivalCalls++;
    s_pfnLastComplete = pfnComplete;
}

class NavAlarmTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The call returns FALSE on success. The TALR entry has to exist before a test updates
        // anything, because alarms are dropped while it is missing.
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
        T_NAV_ALARM_vResetForTest();
        // Drained after the reset, so mail left in the box by then is not counted by the test.
        TakeAlarms();
        s_nArrivalCalls = 0;
        s_pfnLastComplete = nullptr;
    }
    void TearDown() override { TakeAlarms(); }

    // One pass of the loop is one navigation update. Expiries and note countdowns are counted here
    // in updates, not in elapsed time, so nTimes is how a test lets time pass.
    static void Update(BOOLEAN bOff, BOOLEAN bDrift, BOOLEAN bPast, BOOLEAN bArrival, int nTimes = 1)
    {
        for (int i = 0; i < nTimes; i++) {
            T_NAV_vUpdateAlarms(bOff, bDrift, bPast, bArrival, CountingArrival);
        }
    }
};

// Off course and drift share their rules; each case runs for both.
struct LatchCase {
    // Becomes the suffix of the generated test name, so it must be unique and hold only characters
    // googletest accepts there.
    const char *pcName;
    ALARM_PRIORITY eSlot;
    void (*pfnCancel)(void);
};

class NavAlarmLatchTest : public NavAlarmTest, public testing::WithParamInterface<LatchCase> {
protected:
    // Routes the one flag to the condition under test and holds the other at FALSE, so a message
    // can only stem from the alarm the case is about.
    void Condition(BOOLEAN bOn, int nTimes = 1)
    {
        const bool bOff = GetParam().eSlot == NAV_OFF_COURSE_ALARM;
        Update(bOff ? bOn : FALSE, bOff ? FALSE : bOn, FALSE, FALSE, nTimes);
    }
};

TEST_P(NavAlarmLatchTest, RaisedOnceWhileTheConditionLastsAndClearedWhenItEnds)
{
    const ALARM_PRIORITY eSlot = GetParam().eSlot;
    Condition(TRUE, 10);
    std::vector<AlarmMessage> messages = TakeAlarms();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].eCmd, CMD_ID_SET_ALARM);
    EXPECT_EQ(messages[0].ePriority, eSlot);
    EXPECT_EQ(messages[0].pfnCancel, GetParam().pfnCancel);
    // Three updates, but a single clear is expected: the clear is sent on the change, not on each
    // update without the condition.
    Condition(FALSE, 3);
    messages = TakeAlarms();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].eCmd, CMD_ID_CLEAR_ALARM);
    EXPECT_EQ(messages[0].ePriority, eSlot);
}

TEST_P(NavAlarmLatchTest, AcknowledgedAlarmStaysAwayUntilTheConditionEndedOnceAndSendsNoClear)
{
    const ALARM_PRIORITY eSlot = GetParam().eSlot;
    Condition(TRUE, 2);
    GetParam().pfnCancel();
    Condition(TRUE, 5);
    // Covers all seven updates: two before the acknowledgement and five after it yield one set
    // message between them.
    EXPECT_EQ(Count(TakeAlarms(), CMD_ID_SET_ALARM, eSlot), 1);
    // A single update without the condition is enough to arm the alarm again. No clear is due, as
    // the acknowledgement already removed the alarm.
    Condition(FALSE);
    EXPECT_TRUE(TakeAlarms().empty());
    Condition(TRUE);
    EXPECT_EQ(Count(TakeAlarms(), CMD_ID_SET_ALARM, eSlot), 1);
}

INSTANTIATE_TEST_SUITE_P(OffCourseAndDrift, NavAlarmLatchTest,
                         testing::Values(LatchCase{"OffCourse", NAV_OFF_COURSE_ALARM, T_NAV_vOffCourseAlarmCancelled},
                                         LatchCase{"Drift", NAV_DRIFT_ALARM, T_NAV_vDriftAlarmCancelled}),
                         [](const testing::TestParamInfo<LatchCase> &info) { return info.param.pcName; });

TEST_F(NavAlarmTest, OffCourseTonesRepeatUntilAcknowledged)
{
    Update(TRUE, FALSE, FALSE, FALSE);
    // Taken raw because the tone tables are read through the message itself; the test then owns it
    // and must release it with H_MEMORY_vDumpMail after the last read.
    GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_ALARM);
    ASSERT_NE(pMsg, nullptr);
    const auto *pSet = reinterpret_cast<const ALARM_SET_MESSAGE *>(pMsg);
    EXPECT_STREQ(pSet->pMessageString, "Off Course Alarm");
    ASSERT_NE(pSet->pInitialCustomTone, nullptr);
    EXPECT_EQ(pSet->pInitialCustomTone->tone[0].ticksToneDuration, 150U);
    EXPECT_EQ(pSet->pInitialCustomTone->tone[1].ticksToneDuration, 400U);
    ASSERT_NE(pSet->pReminderCustomTone, nullptr);
    EXPECT_EQ(pSet->pReminderCustomTone->tone[1].ticksSpaceDuration, 1500U);
    H_MEMORY_vDumpMail(pMsg);
}

TEST_F(NavAlarmTest, PastWaypointWinsAndTheHandlerRunsOnTheFifthUpdate)
{
    Update(FALSE, FALSE, TRUE, TRUE);
    std::vector<AlarmMessage> messages = TakeAlarms();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].ePriority, NAV_PAST_WAYPOINT_ALARM);
    // Update 1 raised the alarm and updates 2 to 5 stay silent. The handler runs on the sixth
    // call, which is the fifth after the raise.
    Update(FALSE, FALSE, TRUE, TRUE, 4);
    EXPECT_EQ(s_nArrivalCalls, 0);
    EXPECT_TRUE(TakeAlarms().empty());
    Update(FALSE, FALSE, TRUE, TRUE);
    EXPECT_EQ(s_nArrivalCalls, 1);
    EXPECT_EQ(s_pfnLastComplete, T_NAV_vPastWaypointAlarmCancelledComplete);
    messages = TakeAlarms();
    // An expiry clears the alarm itself, unlike an acknowledgement, after which no clear is
    // expected.
    EXPECT_EQ(Count(messages, CMD_ID_CLEAR_ALARM, NAV_PAST_WAYPOINT_ALARM), 1);
    // Until the handler reports completion nothing new is raised or run.
    Update(FALSE, FALSE, TRUE, TRUE, 10);
    EXPECT_EQ(s_nArrivalCalls, 1);
    EXPECT_TRUE(TakeAlarms().empty());
    // Completion releases the arrival state, so the next update may raise again, now in the
    // arrival slot because the past waypoint flag is off.
    s_pfnLastComplete();
    Update(FALSE, FALSE, FALSE, TRUE);
    EXPECT_EQ(Count(TakeAlarms(), CMD_ID_SET_ALARM, NAV_ARRIVAL_ALARM), 1);
}

// The alarm task calls the cancel function with its list locked: the
// handler must not run there, but at the navigation task's next update,
// once, and without a clear for the alarm the user already removed.
TEST_F(NavAlarmTest, AcknowledgedArrivalRunsTheHandlerAtTheNextUpdateExactlyOnce)
{
    Update(FALSE, FALSE, FALSE, TRUE, 2);
    TakeAlarms();
    T_NAV_vArrivalAlarmCancelled();
    // The repeated acknowledgement must not lead to a second handler run.
    T_NAV_vArrivalAlarmCancelled();
    EXPECT_EQ(s_nArrivalCalls, 0);
    Update(FALSE, FALSE, FALSE, TRUE);
    EXPECT_EQ(s_nArrivalCalls, 1);
    EXPECT_EQ(s_pfnLastComplete, T_NAV_vArrivalAlarmCancelledComplete);
    // Eight updates outlast the expiry seen in the past waypoint case, so a countdown still
    // running after the acknowledgement would show up as a second call.
    Update(FALSE, FALSE, FALSE, TRUE, 8);
    EXPECT_EQ(s_nArrivalCalls, 1);
    EXPECT_EQ(Count(TakeAlarms(), CMD_ID_CLEAR_ALARM, NAV_ARRIVAL_ALARM), 0);
}

TEST_F(NavAlarmTest, WithoutTheAlarmTaskNothingIsSentButTheLatchHolds)
{
    H_DATABASE_vDeleteEntry(FCID("TALR"));
    Update(TRUE, FALSE, FALSE, FALSE);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
    // The condition never ended, so the latch set while the entry was missing still holds and the
    // dropped alarm is not sent late.
    Update(TRUE, FALSE, FALSE, FALSE, 3);
    EXPECT_TRUE(TakeAlarms().empty());
}

TEST_F(NavAlarmTest, AisTargetsShareTheSlotAndEachLeavingTargetClearsIt)
{
    ais_DeviceInfo a{};
    ais_DeviceInfo b{};
    a.aisInfo.MMSI = 235012345;
    b.aisInfo.MMSI = 366999001;
    T_NAV_vUpdateAisAlarm(TRUE, &a);
    T_NAV_vUpdateAisAlarm(TRUE, &b);
    // The repeat for the same target adds nothing: three calls give two messages, so the latch
    // belongs to the target and not to the slot.
    T_NAV_vUpdateAisAlarm(TRUE, &b);
    std::vector<AlarmMessage> messages = TakeAlarms();
    ASSERT_EQ(messages.size(), 2U);
    EXPECT_EQ(messages[0].ePriority, AIS_CPA_ALARM);
    EXPECT_EQ(messages[0].sText, "AIS Alarm for <235012345>");
    EXPECT_EQ(messages[1].sText, "AIS Alarm for <366999001>");
    EXPECT_EQ(messages[1].pfnCancel, T_NAV_vAisAlarmCancelled);
    // Target b has not left, yet the clear is sent, and it is checked by slot alone.
    T_NAV_vUpdateAisAlarm(FALSE, &a);
    messages = TakeAlarms();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].eCmd, CMD_ID_CLEAR_ALARM);
    EXPECT_EQ(messages[0].ePriority, AIS_CPA_ALARM);
}

TEST_F(NavAlarmTest, NoteReplacesTheFirstPlaceholderAndClearsAfterItsCountdown)
{
    T_NAV_vSetNavUINoteWithTimeout(Navigation_Started, "WP007", 2, TRUE);
    std::vector<AlarmMessage> messages = TakeAlarms();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].ePriority, NAV_UI_ALARM);
    EXPECT_EQ(messages[0].sText, "Navigation started toward waypoint WP007");
    // With a countdown of 2, the first update is silent and the second sends the clear.
    Update(FALSE, FALSE, FALSE, FALSE);
    EXPECT_TRUE(TakeAlarms().empty());
    Update(FALSE, FALSE, FALSE, FALSE);
    EXPECT_EQ(Count(TakeAlarms(), CMD_ID_CLEAR_ALARM, NAV_UI_ALARM), 1);
}

TEST_F(NavAlarmTest, AcknowledgedNoteStopsItsCountdown)
{
    T_NAV_vSetNavUINoteWithTimeout(Track_Cleared, nullptr, 2, FALSE);
    T_NAV_vUINoteCancelled();
    // Four updates are twice the countdown, so a clear would have appeared had the acknowledgement
    // not stopped it.
    Update(FALSE, FALSE, FALSE, FALSE, 4);
    EXPECT_EQ(Count(TakeAlarms(), CMD_ID_CLEAR_ALARM, NAV_UI_ALARM), 0);
}

TEST_F(NavAlarmTest, TextWithoutPlaceholderDropsTheParameter)
{
    T_NAV_vSetNavUINote(Track_Cleared, "ignored", FALSE);
    const std::vector<AlarmMessage> messages = TakeAlarms();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].sText, "Track cleared");
}

// Each note carries its own text: a newer note never rewrites the one the
// alarm task may still be drawing; a name longer than the buffer is cut.
TEST_F(NavAlarmTest, EachNoteKeepsItsOwnBoundedText)
{
    T_NAV_vSetNavUINote(Route_Saved, "RT001", FALSE);
    GENERIC_MESSAGE *pFirst = L_MBOX_Receive(M_ALARM);
    ASSERT_NE(pFirst, nullptr);
    const std::string sLong(400, 'x');
    // The first message is still held here, so a text buffer shared between notes would change
    // what pcFirst shows below.
    T_NAV_vSetNavUINote(Route_Saved, sLong.c_str(), FALSE);
    GENERIC_MESSAGE *pSecond = L_MBOX_Receive(M_ALARM);
    ASSERT_NE(pSecond, nullptr);
    const char *pcFirst = reinterpret_cast<const ALARM_SET_MESSAGE *>(pFirst)->pMessageString;
    const char *pcSecond = reinterpret_cast<const ALARM_SET_MESSAGE *>(pSecond)->pMessageString;
    EXPECT_STREQ(pcFirst, "Route RT001 Saved");
    EXPECT_LT(std::strlen(pcSecond), NAV_NOTE_BYTES);
    // A result of 0 from rfind with position 0 means the text starts with this prefix: the name
    // was cut, not dropped.
    EXPECT_EQ(std::string(pcSecond).rfind("Route xxx", 0), 0U);
    H_MEMORY_vDumpMail(pFirst);
    H_MEMORY_vDumpMail(pSecond);
}

TEST_F(NavAlarmTest, ErrorsReplaceEachOtherWithAClearFirst)
{
    T_NAV_vSetNavUIError(GPS_Fix_Required);
    T_NAV_vSetNavUIError(No_Saved_Waypoints);
    const std::vector<AlarmMessage> messages = TakeAlarms();
    // Two errors give three messages: set, clear for the older one, set. The clear must come
    // before the new text, or it would remove the new error from the shared slot.
    ASSERT_EQ(messages.size(), 3U);
    EXPECT_EQ(messages[0].sText, "GPS Fix required for this operation");
    EXPECT_EQ(messages[1].eCmd, CMD_ID_CLEAR_ALARM);
    EXPECT_EQ(messages[2].sText, "No Saved Waypoints Available");
    EXPECT_EQ(messages[2].pfnCancel, T_NAV_vUIErrorCancelled);
}

} // namespace
