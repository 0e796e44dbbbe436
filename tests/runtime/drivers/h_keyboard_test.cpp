// Key events from the keypad device: presses, releases, repeat timing and
// the cursor direction, driven through the simulated input device.
#include "dd_keyboard.h"
#include "h_keyboard.h"
#include "host_devices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <ostream>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr U16 CODE_POWER = 46;
constexpr U16 CODE_MENU = 50;
constexpr U16 CODE_EXIT = 30;
constexpr U16 CODE_VIEW = 28;
constexpr U16 CODE_NORTH = 105;
constexpr U16 CODE_SOUTH = 108;
constexpr U16 CODE_WEST = 23;
constexpr U16 CODE_EAST = 49;
// The input event type of a key (the kernel header's names clash with ours).
constexpr U16 EVENT_KEY = 1;

struct EVENT {
    HKEY_ID hKey;
    KEY_STATE eState;
    U32 u32Count;
    CURSOR_POSITION eCursor;
    double dMs; // after the press
};

class KeypadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        H_KEYBOARD_vInit();
        // The "keyboard" thread opens the device on its own time: wait for it
        // (code 0 is no switch, so the probe changes nothing).
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (HOST_KEYPAD_u32Inject(0, 0) == 0 && Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    void SetUp() override
    {
        H_KEYBOARD_vSetCursorKeyMode(1);
        for (U32 k = 0; k < HKEY_NUM_KEYS; ++k) {
            H_KEYBOARD_vSetupKey(static_cast<HKEY_ID>(k), FALSE, FALSE, k == HKEY_CURSOR ? CURSOR_4 : NOT_CURSOR_KEY);
        }
        Drain();
    }

    void TearDown() override
    {
        for (U16 u16Code : {CODE_POWER, CODE_MENU, CODE_EXIT, CODE_VIEW, CODE_NORTH, CODE_SOUTH, CODE_WEST, CODE_EAST}) {
            Send(u16Code, 0);
        }
        Drain();
    }

    // Injects an event and waits until the driver has stored it.
    static void Send(U16 u16Code, S32 s32Value)
    {
        ASSERT_EQ(HOST_KEYPAD_u32Inject(u16Code, s32Value), 1u);
        const S32 s32Switch = DD_KEYBOARD_s32SwitchOfCode(u16Code);
        const auto end = Clock::now() + std::chrono::seconds(2);
        BOOLEAN ab[DD_KEYBOARD_NUM_SWITCHES];
        do {
            DD_KEYBOARD_vGetState(ab);
        } while (ab[s32Switch] != s32Value && Clock::now() < end);
        ASSERT_EQ(ab[s32Switch], s32Value);
    }

    // Polls every 5 ms for the given time and collects the events.
    std::vector<EVENT> Poll(int nMs)
    {
        std::vector<EVENT> v;
        const auto end = Clock::now() + std::chrono::milliseconds(nMs);
        while (Clock::now() < end) {
            if (H_KEYBOARD_bProcessKeys()) {
                EVENT e;
                while (H_KEYBOARD_bFetchKeyEvent(&e.hKey, &e.eState, &e.u32Count, &e.eCursor)) {
                    e.dMs = std::chrono::duration<double, std::milli>(Clock::now() - m_pressed).count();
                    v.push_back(e);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return v;
    }

    void Drain()
    {
        H_KEYBOARD_bProcessKeys();
        EVENT e;
        while (H_KEYBOARD_bFetchKeyEvent(&e.hKey, &e.eState, &e.u32Count, &e.eCursor)) {
        }
    }

    void Press(U16 u16Code)
    {
        Send(u16Code, 1);
        m_pressed = Clock::now();
    }

    Clock::time_point m_pressed = Clock::now();
};

struct REPEAT_CASE {
    const char *pcName;
    U16 u16Code;
    HKEY_ID hKey;
    BOOLEAN bAccelerate;
    U32 u32CursorMode;   // H_KEYBOARD_vSetCursorKeyMode
    double dFirstRepeat; // milliseconds after the press
};

void PrintTo(const REPEAT_CASE &c, std::ostream *pOut)
{
    *pOut << c.pcName;
}

class RepeatTest : public KeypadTest, public ::testing::WithParamInterface<REPEAT_CASE> {};

TEST_P(RepeatTest, RepeatsAtTheKeysPace)
{
    const REPEAT_CASE &c = GetParam();
    H_KEYBOARD_vSetCursorKeyMode(c.u32CursorMode);
    H_KEYBOARD_vSetupKey(c.hKey, TRUE, c.bAccelerate, c.hKey == HKEY_CURSOR ? CURSOR_4 : NOT_CURSOR_KEY);
    Press(c.u16Code);
    std::vector<EVENT> vEvents;
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (vEvents.size() < 4 && Clock::now() < end) {
        const std::vector<EVENT> v = Poll(10);
        vEvents.insert(vEvents.end(), v.begin(), v.end());
    }
    ASSERT_GE(vEvents.size(), 4u) << c.pcName;
    // Times count from the poll that saw the press, where the repeat starts.
    // A repeat is never early; a late poll only delays it (the overshoot is
    // carried into the next one), so the bounds below hold on a busy machine.
    const double adDue[4] = {0, c.dFirstRepeat, c.dFirstRepeat + 125, c.dFirstRepeat + 250};
    for (std::size_t i = 0; i < 4; ++i) {
        const double dAfterPress = vEvents[i].dMs - vEvents[0].dMs;
        EXPECT_EQ(vEvents[i].hKey, c.hKey);
        EXPECT_EQ(vEvents[i].eState, KEY_DOWN);
        EXPECT_EQ(vEvents[i].u32Count, c.bAccelerate ? i + 1 : 1u) << c.pcName << " event " << i;
        EXPECT_GE(dAfterPress, adDue[i] - 2.0) << c.pcName << " event " << i;
        EXPECT_LE(dAfterPress, adDue[i] + 250.0) << c.pcName << " event " << i;
    }
    Send(c.u16Code, 0);
    const std::vector<EVENT> vRelease = Poll(30);
    ASSERT_FALSE(vRelease.empty());
    EXPECT_EQ(vRelease.back().eState, KEY_UP);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RepeatTest,
    ::testing::Values(REPEAT_CASE{"menu_accelerated", CODE_MENU, HKEY_MENU, TRUE, 1, 500},
                      REPEAT_CASE{"view_plain", CODE_VIEW, HKEY_VIEW, FALSE, 1, 500},
                      REPEAT_CASE{"cursor", CODE_NORTH, HKEY_CURSOR, TRUE, 1, 400},
                      REPEAT_CASE{"cursor_fast", CODE_NORTH, HKEY_CURSOR, TRUE, 3, 200}),
    [](const ::testing::TestParamInfo<REPEAT_CASE> &info) { return info.param.pcName; });

TEST_F(KeypadTest, WithoutRepeatOnlyPressAndRelease)
{
    Press(CODE_POWER);
    std::vector<EVENT> v = Poll(700);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].hKey, HKEY_POWER);
    EXPECT_EQ(v[0].u32Count, 0u);
    EXPECT_TRUE(H_KEYBOARD_bIsDown(HKEY_POWER));
    EXPECT_TRUE(H_KEYBOARD_bIsPowerPressed());
    Send(CODE_POWER, 0);
    v = Poll(20);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].eState, KEY_UP);
}

TEST_F(KeypadTest, KeyHeldAtStartGivesNoPressButItsRelease)
{
    Send(CODE_VIEW, 1);
    H_KEYBOARD_vInit();
    EXPECT_TRUE(Poll(30).empty());
    EXPECT_TRUE(H_KEYBOARD_bIsDown(HKEY_VIEW));
    Send(CODE_VIEW, 0);
    const std::vector<EVENT> v = Poll(20);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].hKey, HKEY_VIEW);
    EXPECT_EQ(v[0].eState, KEY_UP);
}

// A key poll held off for longer than a short press (a loaded system) still
// sees the press, then its release; the power check does not take it away.
TEST_F(KeypadTest, PressAndReleaseBetweenTwoPollsAreBothSeen)
{
    for (U16 u16Code : {CODE_MENU, CODE_POWER}) {
        DD_KEYBOARD_vHandleEvent(EVENT_KEY, u16Code, 1);
        DD_KEYBOARD_vHandleEvent(EVENT_KEY, u16Code, 0);
        EXPECT_FALSE(H_KEYBOARD_bIsPowerPressed());
        const std::vector<EVENT> v = Poll(30);
        ASSERT_EQ(v.size(), 2u) << u16Code;
        EXPECT_EQ(v[0].hKey, v[1].hKey);
        EXPECT_EQ(v[0].eState, KEY_DOWN);
        EXPECT_EQ(v[1].eState, KEY_UP);
    }
}

// The stand-in's tap, on a unit whose key poll a busy machine holds off for
// longer than the first repeat once it saw the press: still one press and its
// release, never a repeat (a release timed on the PC would come as late as the
// unit, and the key would read held).
TEST_F(KeypadTest, ATapStaysOnePressHoweverLateThePollRuns)
{
    H_KEYBOARD_vSetCursorKeyMode(3);
    H_KEYBOARD_vSetupKey(HKEY_CURSOR, TRUE, TRUE, CURSOR_4);
    ASSERT_EQ(HOST_KEYPAD_u32Tap({CODE_NORTH}), 1u);
    std::vector<EVENT> v;
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (v.empty() && Clock::now() < end) {
        v = Poll(5);
    }
    ASSERT_FALSE(v.empty()) << "the tap never came";
    EXPECT_EQ(v[0].eState, KEY_DOWN);
    EXPECT_EQ(v[0].eCursor, CURSOR_NORTH);
    std::this_thread::sleep_for(std::chrono::milliseconds(H_KEYBOARD_FAST_CURSOR_REPEAT_MS + 100));
    const std::vector<EVENT> vNow = Poll(30);
    v.insert(v.end(), vNow.begin(), vNow.end());
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[1].eState, KEY_UP);
    EXPECT_EQ(v[1].eCursor, CURSOR_UP);
}

TEST_F(KeypadTest, DeviceAutoRepeatChangesNothing)
{
    ASSERT_EQ(HOST_KEYPAD_u32Inject(CODE_MENU, 2), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(Poll(20).empty());
}

TEST_F(KeypadTest, PendingEventsComeInKeyOrder)
{
    for (U16 u16Code : {CODE_NORTH, CODE_VIEW, CODE_EXIT, CODE_MENU, CODE_POWER}) {
        Send(u16Code, 1);
    }
    const std::vector<EVENT> v = Poll(20);
    std::vector<HKEY_ID> vKeys;
    for (const EVENT &e : v) {
        vKeys.push_back(e.hKey);
    }
    EXPECT_EQ(vKeys, (std::vector<HKEY_ID>{HKEY_POWER, HKEY_MENU, HKEY_EXIT, HKEY_VIEW, HKEY_CURSOR}));
}

struct CURSOR_CASE {
    std::initializer_list<U16> codes;
    CURSOR_MODE eMode;
    CURSOR_POSITION eWant;
};

TEST_F(KeypadTest, CursorDirections)
{
    const CURSOR_CASE cases[] = {
        {{CODE_NORTH}, CURSOR_4, CURSOR_NORTH},
        {{CODE_SOUTH, CODE_WEST}, CURSOR_8, CURSOR_SOUTH_WEST},
        {{CODE_NORTH, CODE_EAST}, CURSOR_8, CURSOR_NORTH_EAST},
        {{CODE_NORTH, CODE_EAST}, CURSOR_4, CURSOR_ILLEGAL},
        {{CODE_NORTH, CODE_SOUTH}, CURSOR_8, CURSOR_ILLEGAL},
        {{CODE_WEST, CODE_EAST}, CURSOR_8, CURSOR_ILLEGAL},
    };
    for (const CURSOR_CASE &c : cases) {
        H_KEYBOARD_vSetupKey(HKEY_CURSOR, FALSE, FALSE, c.eMode);
        std::vector<EVENT> v;
        for (U16 u16Code : c.codes) {
            Send(u16Code, 1);
            const std::vector<EVENT> vNow = Poll(15);
            v.insert(v.end(), vNow.begin(), vNow.end());
        }
        ASSERT_FALSE(v.empty());
        // Sliding onto the second switch while held reports the new direction.
        EXPECT_EQ(v.back().hKey, HKEY_CURSOR);
        EXPECT_EQ(v.back().eState, KEY_DOWN);
        EXPECT_EQ(v.back().eCursor, c.eWant) << "mode " << c.eMode;
        EXPECT_TRUE(H_KEYBOARD_bIsDown(HKEY_CURSOR));
        for (U16 u16Code : c.codes) {
            Send(u16Code, 0);
        }
        v = Poll(15);
        ASSERT_FALSE(v.empty());
        EXPECT_EQ(v.back().eState, KEY_UP);
        EXPECT_EQ(v.back().eCursor, CURSOR_UP);
    }
}

} // namespace
