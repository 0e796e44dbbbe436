// The shallow depth alarm: raise, hysteresis, cancel, off, and no alarm task.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "alarm_message.h"
#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_mem.h"
#include "s_depthalarm.h"
#include "sonar_proc_env.h"

namespace {

// Each test starts with an empty alarm mailbox and "TALR" pointing at it. Tests feed depths in
// through Depth(), then check the alarm state and the commands that Sent() takes out of the
// mailbox. The state carries over from one Depth() call to the next within a test, so the order of
// the calls matters.
class SonarDepthAlarm : public ::testing::Test {
protected:
    void SetUp() override
    {
        sonar_proc_test::vFresh();
        // Drains what an earlier test left queued, for example the clear message that the
        // deep-water test never reads.
        Sent();
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
    }
    // The commands sent to the alarm task since the last call.
    static std::vector<U32> Sent()
    {
        // Reading empties the mailbox, so a second call reports just what came in between. The
        // payload of a raise is checked here in passing, and each message is freed once its fields
        // have been read.
        std::vector<U32> v;
        while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_ALARM)) {
            v.push_back(pMsg->Cmd);
            if (pMsg->Cmd == CMD_ID_SET_ALARM) {
                const auto *pSet = reinterpret_cast<const ALARM_SET_MESSAGE *>(pMsg);
                EXPECT_EQ(pSet->Priority, DEPTH_ALARM);
                EXPECT_STREQ(pSet->pMessageString, "Depth Alarm");
                EXPECT_EQ(pSet->pFunctionAlarmCancel, &vAlarmCancelledCallback);
            }
            H_MEMORY_vDumpMail(pMsg);
        }
        return v;
    }
    static void Depth(float f, float fSet = 10.0f)
    {
        S_DEPTHALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE_LOCAL_DEPTH, f, fSet);
    }
};

TEST_F(SonarDepthAlarm, RaisedAtTheSetPointAndClearedBeyondTenFeet)
{
    // A depth equal to the set point already raises the alarm.
    Depth(10.0f);
    EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_ACTIVE);
    EXPECT_EQ(Sent(), (std::vector<U32>{CMD_ID_SET_ALARM}));
    Depth(9.0f); // still shallow: nothing new
    // 0.3 m beyond the set point is well inside the 3.048 m hysteresis. The empty mailbox below
    // covers this call and the one before it.
    Depth(10.3f); // one foot beyond, at once: stays
    EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_ACTIVE);
    EXPECT_TRUE(Sent().empty());
    Depth(13.1f); // more than 3.048 m beyond
    EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_CLEARED);
    EXPECT_EQ(Sent(), (std::vector<U32>{CMD_ID_CLEAR_ALARM}));
}

TEST_F(SonarDepthAlarm, DismissedAlarmStaysSilentUntilTheNextApproach)
{
    Depth(8.0f);
    // Stands in for the alarm task, which receives this function as the cancel callback in the set
    // message.
    vAlarmCancelledCallback();
    Sent();
    Depth(7.0f);
    EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_MANUALLY_CANCELLED);
    // A dismissed alarm needs no hysteresis: 0.5 m beyond the set point is enough to re-arm it,
    // where an active one would need more than 3.048 m.
    Depth(10.5f);
    EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_CLEARED);
    EXPECT_TRUE(Sent().empty());
    Depth(9.5f);
    EXPECT_EQ(Sent(), (std::vector<U32>{CMD_ID_SET_ALARM}));
}

TEST_F(SonarDepthAlarm, SetPointZeroClearsOnlyAShownAlarm)
{
    Depth(8.0f);
    Sent();
    Depth(8.0f, 0.0f);
    EXPECT_EQ(Sent(), (std::vector<U32>{CMD_ID_CLEAR_ALARM}));
    // Second half: the alarm is raised again but dismissed before the set point goes to zero, so
    // nothing is on show and no clear command is due.
    Depth(8.0f);
    vAlarmCancelledCallback();
    Sent();
    Depth(8.0f, 0.0f);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(SonarDepthAlarm, WithoutTheAlarmTaskTheStateStillChanges)
{
    H_DATABASE_vDeleteEntry(FCID("TALR"));
    Depth(8.0f);
    EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_ACTIVE);
    EXPECT_TRUE(Sent().empty());
}

// Free blocks over every partition of the allocator.
S32 FreeBlocks()
{
    S32 s32Free = 0;
    for (MAP map = 1; map <= dnmaps; ++map) {
        // A negative count is taken as zero so that it cannot hide free blocks of another
        // partition in the sum.
        s32Free += std::max<S32>(L_MEM_GetAvailable(map), 0);
    }
    return s32Free;
}

// A "TALR" that names no mailbox refuses the messages: the state still
// follows the depth, and neither the raise nor the clear keeps a block.
TEST_F(SonarDepthAlarm, RefusedMessagesAreFreed)
{
    for (U32 u32Mailbox : {0u, 82u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TALR"), u32Mailbox, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
        // Taken after the database update, so that the comparison covers just the raise and the
        // clear.
        const S32 s32Before = FreeBlocks();
        Depth(8.0f);
        EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_ACTIVE) << u32Mailbox;
        Depth(8.0f, 0.0f);
        EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_CLEARED) << u32Mailbox;
        EXPECT_EQ(FreeBlocks(), s32Before) << u32Mailbox;
    }
    EXPECT_TRUE(Sent().empty());
}

TEST_F(SonarDepthAlarm, DeepHalfOfTheTwoSetPointVariant)
{
    // 50 m is beyond the deep set point of 40 m and nowhere near the shallow one of 5 m, so the
    // deep half must have raised the alarm.
    S_DEPTH2ALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE_LOCAL_DEPTH, 50.0f, 5.0f, 40.0f);
    EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_ACTIVE);
    std::vector<U32> v;
    // Sent() would fail here, because it expects the shallow alarm's text.
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_ALARM)) {
        EXPECT_STREQ(reinterpret_cast<const ALARM_SET_MESSAGE *>(pMsg)->pMessageString, "Deep Water");
        v.push_back(pMsg->Cmd);
        H_MEMORY_vDumpMail(pMsg);
    }
    EXPECT_EQ(v.size(), 1u);
    // 36 m lies between both set points and 4 m back from the deep one, which clears the alarm.
    S_DEPTH2ALARM_vCompareNewDepthAgainstAlarmSetPoint(DEPTH_SOURCE_LOCAL_DEPTH, 36.0f, 5.0f, 40.0f);
    EXPECT_EQ(S_DEPTHALARM_eState(DEPTH_SOURCE_LOCAL_DEPTH), DEPTH_ALARM_CLEARED);
}

} // namespace
