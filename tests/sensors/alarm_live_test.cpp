// The alarm and tone tasks running together: an alarm raised through the
// alarm task's mailbox sounds its initial burst on the buzzer, then its
// reminder after the pause and again back to back, until a key acknowledges
// it. The tasks' own timers pace it; the bursts are short.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "h_database.h"
#include "h_memory.h"
#include "host_devices.h"
#include "l_mbox.h"
#include "linuxsvc.h"
#include "shell_test_support.h"
#include "system_state.h"
#include "t_alarm.h"
#include "t_alarm_task.h"
#include "t_tone.h"

namespace {

const TONE_BURST kInitial = {1, 1, {{{3000.0f, 1500.0f, 1000.0f}, 60, 0}}, 0};
const TONE_BURST kReminder = {1, 1, {{{3500.0f, 2500.0f, 2000.0f}, 80, 40}}, 0};

std::atomic<int> s_nCancelled{0};
void Cancelled() { ++s_nCancelled; }

// Polls until the condition holds; generous, as the machine may be busy.
bool Within(std::chrono::seconds limit, const std::function<bool()> &condition)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::vector<S32> Started()
{
    std::vector<S32> out;
    for (const HOST_BUZZER_EVENT &e : HOST_BUZZER_vEvents()) {
        if (e.bStart != FALSE) {
            out.push_back(e.s32Hertz);
        }
    }
    return out;
}

size_t Count(const std::vector<S32> &v, S32 s32Hertz)
{
    return static_cast<size_t>(std::count(v.begin(), v.end(), s32Hertz));
}

TEST(AlarmLive, ADepthAlarmSoundsItsBurstAndRemindersUntilAKeyAcknowledgesIt)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CCST"), STATE_NORMAL_RUN, P_HIGHEST, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    ASSERT_EQ(L_TASK_Start(TONETASK), 0);
    ASSERT_EQ(L_TASK_Start(ALARMTASK), 0);
    U32 u32Mailbox = 0;
    ASSERT_TRUE(Within(std::chrono::seconds(10), [&] {
        return H_DATABASE_bFetchU32(FCID("TALR"), &u32Mailbox, nullptr, nullptr) != FALSE;
    }));
    EXPECT_EQ(u32Mailbox, static_cast<U32>(M_ALARM));
    // The start-up beep first.
    ASSERT_TRUE(Within(std::chrono::seconds(10), [] { return Count(Started(), 1000) == 1; }));
    HOST_BUZZER_vClear();

    auto *pMsg = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_SET_MESSAGE)));
    std::memset(static_cast<void *>(pMsg), 0, sizeof(*pMsg));
    pMsg->header.Cmd = CMD_ID_SET_ALARM;
    pMsg->Priority = DEPTH_ALARM;
    pMsg->pMessageString = "Depth Alarm";
    pMsg->InitialToneID = TONE_USE_CUSTOM;
    pMsg->pInitialCustomTone = &kInitial;
    pMsg->ReminderToneID = TONE_USE_CUSTOM;
    pMsg->pReminderCustomTone = &kReminder;
    pMsg->pFunctionAlarmCancel = Cancelled;
    ASSERT_EQ(lsSUCCESS, L_MBOX_Send(static_cast<MBOX>(u32Mailbox), &pMsg->header, NORMAL_PRIORITY, 0));

    // The initial burst, then (1060 ms later) the reminder, then the
    // reminder again once its 120 ms are over.
    ASSERT_TRUE(Within(std::chrono::seconds(15), [] { return Count(Started(), 2500) >= 3; }))
        << "started: " << testing::PrintToString(Started());
    const std::vector<S32> started = Started();
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.front(), 1500) << "the initial burst comes first";
    EXPECT_EQ(Count(started, 1500), 1u) << "and only once";
    EXPECT_EQ(T_ALARM_sState().s32Shown, DEPTH_ALARM);

    auto *pKey = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvMalloc(sizeof(MSG_KEY_CHANGE)));
    *pKey = shell_test::Key(KEYBIT_EXIT);
    ASSERT_EQ(lsSUCCESS, L_MBOX_Send(M_ALARM, &pKey->header, EXTREMELY_HIGH_PRIORITY, 0));
    ASSERT_TRUE(Within(std::chrono::seconds(10), [] { return T_ALARM_sState().u32Active == 0; }));
    EXPECT_EQ(s_nCancelled.load(), 1);
    EXPECT_EQ(T_ALARM_sState().ticksReminderRemaining, 0u) << "no more reminders";
}

} // namespace
