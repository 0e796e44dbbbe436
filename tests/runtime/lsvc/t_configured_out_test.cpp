// Entries of configured-out functions: every one ends its task at once.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "kernel_test_support.h"
#include "t_configured_out.h"

namespace {

// Finds the tasks by their entry function rather than by number, so a reordered task table does
// not break the test.
TEST(TConfiguredOutTest, EveryConfiguredOutTaskEndsAtOnce)
{
    std::vector<TASK> tasks;
    // Task numbers start at 1 and the table at index 0, hence the task - 1.
    for (TASK task = 1; task <= ntasks; ++task) {
        TASK_ENTRY entry = TaskParams[task - 1].TParamStartFunction;
        if (entry == rtxcbug || entry == T_BTNC_vMain || entry == T_SPURL_NETWORKING_vMain || entry == T_RADAR_vMain ||
            entry == T_SLPD_vMain || entry == T_DUMMY_vMain || entry == T_FCIDSERVER_vMain) {
            tasks.push_back(task);
        }
    }
    // One task for each of the seven entries compared above; a row missing from the table or
    // present twice stops the test here.
    ASSERT_EQ(tasks.size(), 7U);
    testing::internal::CaptureStdout();
    for (TASK task : tasks) {
        EXPECT_EQ(L_TASK_Start(task), lsSUCCESS) << task;
    }
    // One limit of five seconds is shared by all tasks. A thread value of 0 marks an ended task;
    // one that never ends fails the check after the loop instead of hanging the test.
    auto start = std::chrono::steady_clock::now();
    for (TASK task : tasks) {
        while (L_TASK_GetThread(task) != 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(L_TASK_GetThread(task), 0U) << task;
    }
    // Ended tasks can be started again (they end again).
    EXPECT_EQ(L_TASK_Start(BTNCTASK), lsSUCCESS);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, testing::ContainsRegex("42 SLPDTASK \\[[0-9]+\\]T_SLPD_vMain: LWP ID [0-9]+\r\n"));
    EXPECT_THAT(out, testing::ContainsRegex("52 RADARTASK \\[[0-9]+\\] T_RADAR_vMain TERMINATED -+\n\r\n"));
}

TEST(TConfiguredOutTest, ClientStubsGiveTheirFixedResults)
{
    EXPECT_FLOAT_EQ(U_RADAR_fConvertIdxToRange(7, 99), 0.125F);
    char acIp[20];
    char acMac[20];
    // Both buffers are longer than what gets cleared and start out non-zero, so the zeros must
    // come from the call, and bytes 16 and 18 show where it stopped.
    std::memset(acIp, 'x', sizeof acIp);
    std::memset(acMac, 'y', sizeof acMac);
    EXPECT_EQ(U_RADAR_bRadarIpAndMacAddress(1, acIp, acMac), FALSE);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(acIp[i], 0) << i;
    }
    EXPECT_EQ(acIp[16], 'x') << "cleared beyond 16 characters";
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(acMac[i], 0) << i;
    }
    EXPECT_EQ(acMac[18], 'y');
}

} // namespace
