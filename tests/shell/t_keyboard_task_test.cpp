// The keyboard task running on its own thread with the simulated keypad:
// registrations through the client calls, repeat only for an owner that
// asked for it, and the shut-down request ending the process.
#include "t_keyboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "h_database.h"
#include "h_memory.h"
#include "host_devices.h"
#include "l_mbox.h"
#include <cstring>
#include "shell_test_support.h"

using namespace shell_test;

namespace {

using Clock = std::chrono::steady_clock;
constexpr U16 CODE_MENU = 50;
constexpr MBOX OWNER = M_NAV;
constexpr MBOX OTHER = M_CHART;

class KeyboardTaskTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The task's body comes from the shell library: name it, so that the
        // link takes it instead of leaving the task table's weak entry empty.
        ASSERT_EQ(TaskParams[KBDTASK - 1].TParamStartFunction, &T_KEYBOARD_vMain);
        Publish("TVUE", M_VIEW);
        ASSERT_EQ(L_TASK_Start(KBDTASK), 0);
        const auto end = Clock::now() + std::chrono::seconds(5);
        U32 u32 = 0;
        BOOLEAN bValid = FALSE;
        while (!H_DATABASE_bFetchU32(FCID("TKBD"), &u32, &bValid, nullptr) && Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The keypad's reader opens the device on its own time.
        while (HOST_KEYPAD_u32Inject(0, 0) == 0 && Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Holds menu for the time and collects the presses the owner receives.
    static U32 HoldMenu(MBOX mbox, int nMs)
    {
        Drain(mbox);
        EXPECT_EQ(HOST_KEYPAD_u32Inject(CODE_MENU, 1), 1u);
        std::this_thread::sleep_for(std::chrono::milliseconds(nMs));
        EXPECT_EQ(HOST_KEYPAD_u32Inject(CODE_MENU, 0), 1u);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        U32 u32Presses = 0;
        for (const RECEIVED &r : Drain(mbox)) {
            u32Presses += r.eCmd == CMD_ID_KEY_CHANGE && r.key.state == KEY_DOWN ? 1 : 0;
        }
        return u32Presses;
    }

    static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }
};

TEST_F(KeyboardTaskTest, RepeatsOnlyForAnOwnerThatAskedForIt)
{
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(OWNER, KEYBIT_MENU, KEY_CHANGE, TRUE, TRUE, NOT_CURSOR_KEY, REGISTER_MENU));
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(OTHER, KEYBIT_MENU, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW));
    Settle();
    // At least 800 ms: the press, then repeats from 500 ms on (a busy
    // machine may hold the key longer, never shorter).
    EXPECT_GE(HoldMenu(OWNER, 800), 3u);
    ASSERT_TRUE(U_KEYBOARD_bUnregisterKeys(OWNER, KEYBIT_MENU));
    Settle();
    EXPECT_EQ(HoldMenu(OTHER, 800), 1u);
    ASSERT_TRUE(U_KEYBOARD_bUnregisterKeys(OTHER, KEYBIT_MENU));
    Settle();
}

// "CKRL" counts the releases the poll took; a driver that waits for it to
// move after a tap knows the press has reached its owner already.
TEST_F(KeyboardTaskTest, AReleaseTakenMovesTheCountAfterThePressWasRouted)
{
    ASSERT_TRUE(U_KEYBOARD_bRegisterKeys(OWNER, KEYBIT_MENU, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_MENU));
    Settle();
    Drain(OWNER);
    U32 u32Before = 0;
    BOOLEAN bValid = FALSE;
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("CKRL"), &u32Before, &bValid, nullptr));
    EXPECT_TRUE(bValid);
    ASSERT_EQ(HOST_KEYPAD_u32Tap({CODE_MENU}), 1u);
    U32 u32Now = u32Before;
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (u32Now == u32Before && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        (void)H_DATABASE_bFetchU32(FCID("CKRL"), &u32Now, nullptr, nullptr);
    }
    EXPECT_EQ(u32Now, u32Before + 1);
    U32 u32Presses = 0;
    for (const RECEIVED &r : Drain(OWNER)) {
        u32Presses += r.eCmd == CMD_ID_KEY_CHANGE && r.key.state == KEY_DOWN ? 1 : 0;
    }
    EXPECT_EQ(u32Presses, 1u);
    ASSERT_TRUE(U_KEYBOARD_bUnregisterKeys(OWNER, KEYBIT_MENU));
    Settle();
}

TEST_F(KeyboardTaskTest, ResetRequestEndsTheProcessWithStatusTen)
{
    EXPECT_EXIT(
        {
            MSG_INITIATE_SHUTDOWN *pMsg = static_cast<MSG_INITIATE_SHUTDOWN *>(H_MEMORY_pvMalloc(sizeof(*pMsg)));
            std::memset(pMsg, 0, sizeof(*pMsg));
            pMsg->header.Cmd = CMD_ID_INITIATE_SHUTDOWN;
            pMsg->bReset = TRUE;
            // A refused send never shuts down: the death test then fails on its time-out.
            (void)L_MBOX_Send(M_KEYB, pMsg, NORMAL_PRIORITY, 0);
            for (;;) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        },
        ::testing::ExitedWithCode(10), "");
}

} // namespace
