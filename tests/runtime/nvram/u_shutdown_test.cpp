// The orderly shut-down broadcast against stand-in tasks that answer at once,
// late or never: who is asked, in which order, and whose acknowledgement
// ends each wait.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <mutex>
#include <thread>
#include <vector>

#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "linuxsvc.h"
#include "u_shutdown.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Arrival {
    MBOX mbox;
    Clock::time_point when;
};

// How the n-th task asked answers: milliseconds before it acknowledges, or
// kNever. Tasks beyond the script answer at once.
constexpr int kNever = -1;

std::mutex s_mutex;
std::vector<Arrival> s_arrivals;  // under s_mutex
std::vector<int> s_script;        // under s_mutex

void s_vHandle(MBOX mbox, GENERIC_MESSAGE *pMsg)
{
    int nDelay = 0;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        size_t n = s_arrivals.size();
        s_arrivals.push_back({mbox, Clock::now()});
        nDelay = n < s_script.size() ? s_script[n] : 0;
    }
    if (pMsg->Cmd != CMD_ID_SHUTDOWN || nDelay == kNever) {
        return; // kept for good
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(nDelay));
    H_MEMORY_vDumpMail(pMsg);
}

// A task's loop as the system's tasks run it: wait on the mailbox's
// semaphore, then drain the mailbox.
void s_vServe(MBOX mbox)
{
    SEMA sema = 0;
    for (const LSVC_MBOX_BINDING &binding : g_LSVC_MboxBindings) {
        if (binding.mbox == mbox) {
            sema = binding.sema;
        }
    }
    for (;;) {
        L_SEMA_Wait(sema);
        while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(mbox)) {
            s_vHandle(mbox, pMsg);
        }
    }
}

} // namespace

// Task bodies of other subsystems, standing in as tasks that take part in a
// shut-down.
void T_NAV_vMain() { s_vServe(M_NAV); }
void T_CHART_vMain() { s_vServe(M_CHART); }
void T_NMEA_vMain() { s_vServe(M_NMEA); }
void T_ALARM_vMain() { s_vServe(M_ALARM); }
void T_PCC_vMain() { s_vServe(M_PCCOM); }
void T_BATTERY_vMain() { s_vServe(M_BATTERY); }

namespace {

class Shutdown : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool s_bStarted = false;
        if (!s_bStarted) {
            s_bStarted = true;
            for (const LSVC_MBOX_BINDING &binding : g_LSVC_MboxBindings) {
                L_MBOX_DefineSema(binding.mbox, binding.sema);
            }
            for (TASK task : {NAVTASK, CHARTTASK, NMEATASK, ALARMTASK, PCCTASK, BATTTASK}) {
                L_TASK_Start(task);
            }
        }
    }
    void SetUp() override
    {
        H_DATABASE_vInit();
        std::lock_guard<std::mutex> lock(s_mutex);
        s_arrivals.clear();
        s_script.clear();
    }
    static void Publish(std::initializer_list<std::pair<FOURCHARID, MBOX>> keys)
    {
        for (const auto &[fcid, mbox] : keys) {
            EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(fcid, static_cast<U32>(mbox), P_NORMAL, D_MAILBOX, nullptr,
                                                         DB_TIMEOUT_NEVER));
        }
    }
    static std::vector<Arrival> Arrivals()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_arrivals;
    }
    static long Millis(Clock::time_point from, Clock::time_point to)
    {
        return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
    }
};

// The keyboard task and the kept tasks are never asked; the settings task is
// asked last even when the keep list names it.
TEST_F(Shutdown, SparesKeptTasksAndAsksTheSettingsTaskLast)
{
    Publish({{FCID("TNAV"), M_NAV}, {FCID("TNVR"), M_ALARM}, {FCID("TCRT"), M_CHART}, {FCID("TKBD"), M_NMEA},
             {FCID("TDSP"), M_PCCOM}, {FCID("TSND"), M_BATTERY}});
    const FOURCHARID aKeep[] = {FCID("TDSP"), FCID("TSND"), FCID("TNVR"), 0};
    EXPECT_EQ(0, U_SHUTDOWN_vShutdown(aKeep));
    std::vector<Arrival> arrivals = Arrivals();
    ASSERT_EQ(3u, arrivals.size());
    std::multiset<MBOX> first{arrivals[0].mbox, arrivals[1].mbox};
    EXPECT_EQ((std::multiset<MBOX>{M_NAV, M_CHART}), first);
    EXPECT_EQ(M_ALARM, arrivals[2].mbox);
}

TEST_F(Shutdown, WithoutTheSettingsTaskReturnsAfterTheOthers)
{
    Publish({{FCID("TNAV"), M_NAV}, {FCID("TCRT"), M_CHART}});
    EXPECT_EQ(0, U_SHUTDOWN_vShutdown(nullptr));
    EXPECT_EQ(2u, Arrivals().size());
}

// The first task answers after its wait ran out, during the second task's
// wait; the second never answers. The late answer must not end the second
// wait: each of the first two tasks is given its full time (500 ms). The
// times are taken where each task woke for its request, which a loaded
// machine may delay by some tens of milliseconds: the first task's wait is
// looked for as 400 ms at least, and the two waits together as 900 ms at
// least, where a second wait ended by the late answer would end near 700 ms.
TEST_F(Shutdown, LateAcknowledgementIsNotTakenForTheNextTask)
{
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_script = {700, kNever, 0};
    }
    Publish({{FCID("TNAV"), M_NAV}, {FCID("TCRT"), M_CHART}, {FCID("TNME"), M_NMEA}, {FCID("TNVR"), M_ALARM}});
    EXPECT_EQ(0, U_SHUTDOWN_vShutdown(nullptr));
    std::vector<Arrival> arrivals = Arrivals();
    ASSERT_EQ(4u, arrivals.size());
    EXPECT_GE(Millis(arrivals[0].when, arrivals[1].when), 400);
    EXPECT_GE(Millis(arrivals[0].when, arrivals[2].when), 900);
    EXPECT_EQ(M_ALARM, arrivals[3].mbox);
}

// The settings task is waited for without a time-out; a long wait shows in
// the log.
TEST_F(Shutdown, WaitsForTheSettingsTaskAndLogsTheStall)
{
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_script = {5300};
    }
    Publish({{FCID("TNVR"), M_ALARM}});
    testing::internal::CaptureStdout();
    Clock::time_point start = Clock::now();
    EXPECT_EQ(0, U_SHUTDOWN_vShutdown(nullptr));
    EXPECT_GE(Millis(start, Clock::now()), 5300);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, log.find("SHUTDOWN: waiting for M_ALARM for 5 s")) << log;
}

} // namespace
