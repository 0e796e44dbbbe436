// The display task's power-key menu driven by key events on the test thread:
// opening, navigation, the row actions, night mode and its backlight, jig
// charge on an injected clock, standby and the alarm's wake call, factory
// reset, the system states, and pictures of the menu and the jig screen.
#include "t_display.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "g_bmp.h"
#include "g_buffers.h"
#include "h_database.h"
#include "kernel_test_support.h"
#include "shell_test_support.h"
#include "test_root.h"
#include "test_text.h"

using namespace shell_test;

namespace {

// The time the display task sees. Tests only move it forward and SetUp does not reset it, so
// checks must rely on differences, not on absolute values.
U32 s_u32Now = 50000;
U32 s_u32Clock() { return s_u32Now; }

S32 Fetch(const char (&acKey)[5])
{
    // -1 comes back if the fetch leaves the variable untouched, which keeps a missing key distinct
    // from a stored 0 or FALSE.
    S32 s32 = -1;
    BOOLEAN bValid = FALSE;
    (void)H_DATABASE_bFetchS32(Fcid(acKey), &s32, &bValid, nullptr);
    return s32;
}

void Set(const char (&acKey)[5], S32 s32Value)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(Fcid(acKey), s32Value, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF));
}

// Reads the backlight PWM's run file under the host root; the standby tests expect "0" while in
// standby and "1" after leaving it.
std::string PwmRun() { return test_support::FileText(test_support::HostPath("/sys/class/pwm/ehrpwm.2:0/run")); }

// Each test starts with the menu closed, normal run, quick configuration done, no ice model, light
// level 8, palette 1 and sonar on. The keyboard and view tasks are replaced by their mailboxes,
// which the tests read with Drain.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        T_DISPLAY_vReset();
        T_DISPLAY_vSetClock(s_u32Clock);
        Publish("TKBD", M_KEYB);
        Publish("TVUE", M_VIEW);
        Set("CCST", STATE_NORMAL_RUN);
        Set("SQCD", TRUE);
        Set("SICE", FALSE);
        Set("SBAK", 8);
        Set("SPAL", 1);
        Set("SSEN", 1);
        Set("CSBM", FALSE);
        // The state change is handed straight to the handler as a new-data notice, so the task has
        // taken it in before the test body starts.
        MESSAGE_NEW_DATA state = {};
        state.Header.Cmd = CMD_ID_NEW_DATA;
        state.FourCharId = FCID("CCST");
        state.dbValue.u32Val = STATE_NORMAL_RUN;
        T_DISPLAY_vHandleMessage(&state.Header);
        // Whatever the setup itself posted or clicked is dropped, so a test counts only its own
        // messages.
        Drain(M_KEYB);
        Drain(M_VIEW);
        TakeClick();
        m_pScreen = NewScreen(65);
    }
    void TearDown() override
    {
        T_DISPLAY_vSetClock(nullptr);
        G_BUFFERS_vFreeFullScreenBitmap(m_pScreen);
    }

    static void Send(U32 u32Key, KEY_STATE eState = KEY_DOWN, CURSOR_POSITION eCursor = CURSOR_UP)
    {
        MSG_KEY_CHANGE key = Key(u32Key, eState, eCursor);
        // The handler runs to its end on this thread, so its effects can be checked as soon as
        // Send returns.
        T_DISPLAY_vHandleMessage(&key.header);
    }
    static void Cursor(CURSOR_POSITION eCursor) { Send(KEYBIT_CURSOR, KEY_DOWN, eCursor); }
    void Draw() { T_DISPLAY_vDrawLayer(m_pScreen, nullptr); }
    // Opens the menu and draws it once (the draw lays out the rows).
    void Open()
    {
        Send(KEYBIT_POWER);
        // A failed ASSERT leaves only this helper, not the calling test, which then carries on
        // with the menu closed.
        ASSERT_TRUE(T_DISPLAY_sMenuState().bMenuOpen);
        Draw();
        Drain(M_KEYB);
        Drain(M_VIEW);
        TakeClick();
    }
    // Highlights the row of that kind.
    void Select(POWER_KEY_MENU_ITEMS eKind)
    {
        // South wraps from the last row to the first, and the menu has at most five rows in these
        // tests, so six looks reach every row from any start.
        for (int i = 0; i < 6; ++i) {
            const DISPLAY_MENU_STATE m = T_DISPLAY_sMenuState();
            if (m.au32Items[m.u32ActiveIndex] == static_cast<U32>(eKind)) {
                // Drops the clicks of the moves, so that the caller's next TakeClick reports only
                // its own key.
                TakeClick();
                return;
            }
            Cursor(CURSOR_SOUTH);
        }
        FAIL() << "no row of kind " << eKind;
    }

    BITMAP *m_pScreen = nullptr;
};

TEST_F(DisplayTest, PowerOpensTheMenuOnlyOnceTheQuickConfigurationIsDone)
{
    Set("SQCD", FALSE);
    Send(KEYBIT_POWER);
    // The key is acknowledged with a good click even though the menu stays closed; the empty
    // mailboxes show that no keys or layer were requested.
    EXPECT_EQ(TakeClick(), CLICK_GOOD);
    EXPECT_FALSE(T_DISPLAY_sMenuState().bMenuOpen);
    EXPECT_TRUE(Drain(M_KEYB).empty());
    EXPECT_TRUE(Drain(M_VIEW).empty());

    Set("SQCD", TRUE);
    Send(KEYBIT_POWER);
    EXPECT_EQ(TakeClick(), CLICK_GOOD);
    EXPECT_TRUE(T_DISPLAY_sMenuState().bMenuOpen);
    std::vector<U32> keys;
    for (const RECEIVED &r : Drain(M_KEYB)) {
        ASSERT_EQ(r.eCmd, CMD_ID_REGISTER_FOR_KEYS);
        EXPECT_EQ(r.reg.usage, REGISTER_CONTRAST);
        EXPECT_EQ(r.reg.state, KEY_CHANGE);
        keys.push_back(r.reg.keys);
    }
    // The order matters as well: the plain menu keys are registered first, then the repeating
    // ones.
    EXPECT_EQ(keys, (std::vector<U32>{DISPLAY_MENU_KEYS, DISPLAY_MENU_REPEAT_KEYS}));
    const std::vector<RECEIVED> view = Drain(M_VIEW);
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view[0].s32Layer, CONTRAST_LAYER);
}

TEST_F(DisplayTest, StoreDemoOpensWithoutQuickConfigurationAndSetsKeyClicks)
{
    Set("SQCD", FALSE);
    // SetUp left the task in normal run. The notice switches it to the store demonstration, where
    // the FALSE in "SQCD" no longer blocks the menu.
    MESSAGE_NEW_DATA state = {};
    state.Header.Cmd = CMD_ID_NEW_DATA;
    state.FourCharId = FCID("CCST");
    state.dbValue.u32Val = STATE_POINT_OF_SALE;
    T_DISPLAY_vHandleMessage(&state.Header);
    Send(KEYBIT_POWER);
    EXPECT_TRUE(T_DISPLAY_sMenuState().bMenuOpen);
    // "CKCK" is on from the press of the power key until its release, so both events have to be
    // sent.
    EXPECT_EQ(Fetch("CKCK"), TRUE);
    Send(KEYBIT_POWER, KEY_UP);
    EXPECT_EQ(Fetch("CKCK"), FALSE);
}

TEST_F(DisplayTest, IceModelsShowTheJigChargeRow)
{
    for (BOOLEAN bIce : {FALSE, TRUE}) {
        // The previous pass leaves the menu open. Without the reset, the power key would act on
        // that menu instead of opening one with the new model's rows.
        T_DISPLAY_vReset();
        Set("SICE", bIce);
        Open();
        const DISPLAY_MENU_STATE m = T_DISPLAY_sMenuState();
        const std::vector<U32> expected =
            bIce ? std::vector<U32>{PwrMnu_Sonar_Control, PwrMnu_Jig_Charge, PwrMnu_Backlight_Adj, PwrMnu_Contrast_Adj,
                                    PwrMnu_Standby}
                 : std::vector<U32>{PwrMnu_Sonar_Control, PwrMnu_Backlight_Adj, PwrMnu_Contrast_Adj, PwrMnu_Standby};
        EXPECT_EQ(std::vector<U32>(m.au32Items, m.au32Items + m.u32ItemCount), expected);
        // The bottom index is the last visible row, so with four rows it must be 3 and with five
        // rows 4.
        EXPECT_EQ(m.u32BottomIndex, m.u32ItemCount - 1) << "every row fits";
    }
}

TEST_F(DisplayTest, CursorAndPowerMoveTheHighlightAndClose)
{
    Open();
    // The steps build on each other: each starts on the row the one before left, beginning at row
    // 0 of four. Inserting or reordering a step changes the expected rows of those after it.
    const struct {
        const char *what;
        U32 u32Key;
        CURSOR_POSITION eCursor;
        U32 u32Active; // after the key
        bool bOpen;
        CLICK click;
    } kSteps[] = {
        {"north on the first row wraps to the last", KEYBIT_CURSOR, CURSOR_NORTH, 3, true, CLICK_GOOD},
        {"south on the last row wraps to the first", KEYBIT_CURSOR, CURSOR_SOUTH, 0, true, CLICK_GOOD},
        {"south", KEYBIT_CURSOR, CURSOR_SOUTH, 1, true, CLICK_GOOD},
        {"south", KEYBIT_CURSOR, CURSOR_SOUTH, 2, true, CLICK_GOOD},
        {"north", KEYBIT_CURSOR, CURSOR_NORTH, 1, true, CLICK_GOOD},
        {"a diagonal does nothing", KEYBIT_CURSOR, CURSOR_SOUTH_WEST, 1, true, CLICK_BAD},
        {"view is no menu key", KEYBIT_VIEW, CURSOR_UP, 1, true, CLICK_BAD},
        {"power goes back to the first row", KEYBIT_POWER, CURSOR_UP, 0, true, CLICK_GOOD},
        {"exit on the first row closes", KEYBIT_EXIT, CURSOR_UP, 0, false, CLICK_GOOD},
    };
    for (const auto &s : kSteps) {
        SCOPED_TRACE(s.what);
        Send(s.u32Key, KEY_DOWN, s.eCursor);
        const DISPLAY_MENU_STATE m = T_DISPLAY_sMenuState();
        EXPECT_EQ(m.u32ActiveIndex, s.u32Active);
        EXPECT_EQ(m.bMenuOpen, s.bOpen);
        EXPECT_EQ(TakeClick(), s.click);
    }
    // Closing gave the keys and the layer back.
    const std::vector<RECEIVED> keys = Drain(M_KEYB);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back().eCmd, CMD_ID_UNREGISTER_FOR_KEYS);
    EXPECT_EQ(keys.back().unreg.keys, DISPLAY_GIVE_BACK_KEYS);
    const std::vector<RECEIVED> view = Drain(M_VIEW);
    // A single message in the view mailbox also shows that moving the highlight neither registers
    // nor unregisters a layer.
    ASSERT_EQ(view.size(), 1u);
    EXPECT_EQ(view[0].eCmd, CMD_ID_UNREGISTER_LAYER);
}

TEST_F(DisplayTest, LightRowStepsWithinItsLimitsAndClosingKeepsAChangedLevel)
{
    // The level runs from 0 to 10. A step beyond either end leaves it alone with a bad click; a
    // step inside moves it by one.
    const struct {
        S32 s32Level;
        CURSOR_POSITION eCursor;
        S32 s32After;
        CLICK click;
    } kSteps[] = {
        {10, CURSOR_EAST, 10, CLICK_BAD},
        {0, CURSOR_WEST, 0, CLICK_BAD},
        {5, CURSOR_EAST, 6, CLICK_GOOD},
        {5, CURSOR_WEST, 4, CLICK_GOOD},
    };
    for (const auto &s : kSteps) {
        SCOPED_TRACE(s.s32Level);
        T_DISPLAY_vReset();
        // The level must be set before Open, because the menu remembers the level it finds on
        // opening and may write it back on closing.
        Set("SBAK", s.s32Level);
        Open();
        Select(PwrMnu_Backlight_Adj);
        Cursor(s.eCursor);
        EXPECT_EQ(Fetch("SBAK"), s.s32After);
        EXPECT_EQ(TakeClick(), s.click);
        // The first press returns from the light row to the first row; only the second, made
        // there, closes the menu.
        Send(KEYBIT_POWER);
        Send(KEYBIT_POWER);
        EXPECT_FALSE(T_DISPLAY_sMenuState().bMenuOpen);
        EXPECT_EQ(Fetch("SBAK"), s.s32After) << "a level changed in the menu stays";
    }
}

TEST_F(DisplayTest, ClosingUnchangedWritesTheRememberedLevelBack)
{
    Set("SBAK", 3);
    Open();
    Set("SBAK", 9); // changed elsewhere while the menu is open
    Send(KEYBIT_EXIT);
    // Only a change made through the menu replaces the remembered level. Here 3 was remembered on
    // opening, so the 9 written meanwhile is overwritten.
    EXPECT_EQ(Fetch("SBAK"), 3);
}

TEST_F(DisplayTest, SonarAndNightModeSelectors)
{
    Open();
    // No Select is needed, as the sonar row is the first one and the highlight starts there.
    Cursor(CURSOR_EAST); // sonar already on
    EXPECT_EQ(TakeClick(), CLICK_BAD);
    Cursor(CURSOR_WEST);
    EXPECT_EQ(Fetch("SSEN"), 0);
    EXPECT_EQ(TakeClick(), CLICK_GOOD);
    Cursor(CURSOR_WEST);
    EXPECT_EQ(TakeClick(), CLICK_BAD);

    Set("SBAK", 9);
    Draw(); // the first drawing records the palette
    Select(PwrMnu_Contrast_Adj);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(Fetch("SPAL"), 3);
    // The cursor key only writes the palette key. The light level follows at the next drawing,
    // when the palette is seen to have changed.
    Draw();
    EXPECT_EQ(Fetch("SBAK"), 6) << "the night palette dims to 6";
    Cursor(CURSOR_WEST);
    EXPECT_EQ(Fetch("SPAL"), 1);
    Draw();
    // Going back to the day palette sets full brightness, not the 9 that was there before the
    // night palette.
    EXPECT_EQ(Fetch("SBAK"), 10);
    EXPECT_TRUE(T_DISPLAY_sMenuState().bBacklightChanged);
}

// Sonar is used as an on/off value, so opening the menu normalises a stored 7 to 1.
TEST_F(DisplayTest, SonarAboveOneIsWrittenBackAsOne)
{
    Set("SSEN", 7);
    Open();
    EXPECT_EQ(Fetch("SSEN"), 1);
}

TEST_F(DisplayTest, JigChargeCountsDownWithTheRedrawsAndRestoresTheLevel)
{
    Set("SICE", TRUE);
    Set("SBAK", 4);
    Open();
    Select(PwrMnu_Jig_Charge);
    Cursor(CURSOR_EAST);
    EXPECT_TRUE(T_DISPLAY_sMenuState().bJigChargeOn);
    EXPECT_EQ(Fetch("SBAK"), 10);
    // Jig charge starts at 10, and each drawing a full second after the last step takes one off,
    // so nine rounds leave 1.
    for (int i = 0; i < 9; ++i) {
        s_u32Now += 1000;
        Draw();
    }
    EXPECT_EQ(T_DISPLAY_sMenuState().u8JigChargeCounter, 1);
    // The drawing at 999 ms must not restart the second: the 1 ms added next completes it, takes
    // the counter to 0 and brings back level 4.
    s_u32Now += 999;
    Draw();
    EXPECT_TRUE(T_DISPLAY_sMenuState().bJigChargeOn) << "one step per full second";
    s_u32Now += 1;
    Draw();
    EXPECT_FALSE(T_DISPLAY_sMenuState().bJigChargeOn);
    EXPECT_EQ(Fetch("SBAK"), 4);

    // West adds 10 s, never beyond 60 s; exit ends it at once.
    Cursor(CURSOR_WEST);
    EXPECT_EQ(TakeClick(), CLICK_BAD) << "nothing to extend";
    Cursor(CURSOR_EAST);
    // East has restarted the count at 10, so the first west gives 20. The fifth reaches 60 and the
    // sixth stays there.
    const U8 au8Expected[] = {20, 30, 40, 50, 60, 60};
    for (U8 u8Count : au8Expected) {
        Cursor(CURSOR_WEST);
        EXPECT_EQ(T_DISPLAY_sMenuState().u8JigChargeCounter, u8Count);
    }
    Send(KEYBIT_EXIT);
    EXPECT_FALSE(T_DISPLAY_sMenuState().bJigChargeOn);
    EXPECT_TRUE(T_DISPLAY_sMenuState().bMenuOpen) << "exit only ends jig charge";
    EXPECT_EQ(Fetch("SBAK"), 4);
}

TEST_F(DisplayTest, StandbySwallowsKeysUntilPower)
{
    Open();
    Select(PwrMnu_Standby);
    Cursor(CURSOR_WEST);
    EXPECT_EQ(TakeClick(), CLICK_BAD);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(TakeClick(), CLICK_GOOD);
    EXPECT_FALSE(T_DISPLAY_sMenuState().bMenuOpen);
    EXPECT_EQ(Fetch("CSBM"), TRUE);
    EXPECT_EQ(PwmRun(), "0");
    // Entering standby closed the menu and posted messages for that. They are dropped here so that
    // the count of one below covers only the wake-up.
    Drain(M_KEYB);
    Send(KEYBIT_MENU);
    Cursor(CURSOR_NORTH);
    // No click at all, not even a bad one: in standby these keys are ignored, unlike an unusable
    // key in the open menu.
    EXPECT_EQ(TakeClick(), CLICK_NONE);
    Send(KEYBIT_POWER);
    EXPECT_EQ(TakeClick(), CLICK_GOOD);
    EXPECT_EQ(Fetch("CSBM"), FALSE);
    EXPECT_EQ(PwmRun(), "1");
    EXPECT_FALSE(T_DISPLAY_sMenuState().bMenuOpen) << "leaving standby opens no menu";
    const std::vector<RECEIVED> keys = Drain(M_KEYB);
    ASSERT_EQ(keys.size(), 1u);
    // Drain fills unreg only for an unregister command and leaves it zeroed for others.
    EXPECT_EQ(keys[0].unreg.keys, DISPLAY_GIVE_BACK_KEYS);
}

TEST_F(DisplayTest, AlarmTaskWakesTheUnitFromStandby)
{
    T_DISPLAY_vStandbyMode(TRUE);
    ASSERT_EQ(Fetch("CSBM"), TRUE);
    std::atomic<bool> bDone{false};
    // The wake call runs as the alarm task on its own thread, so leaving standby is exercised from
    // outside the test thread. bDone is atomic because both threads use it.
    ASSERT_EQ(KTEST_s32Start(ALARMTASK,
                             [&] {
                                 T_DISPLAY_vStandbyMode(FALSE);
                                 bDone = true;
                             }),
              0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The wait is bounded to five seconds, so a wake call that never returns fails the test
    // instead of hanging it.
    while (!bDone && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(bDone);
    EXPECT_EQ(Fetch("CSBM"), FALSE);
    EXPECT_EQ(PwmRun(), "1");
}

TEST_F(DisplayTest, FactoryResetClosesTheMenu)
{
    for (SYSTEM_STATE eState : {STATE_NORMAL_RUN, STATE_POINT_OF_SALE}) {
        SCOPED_TRACE(eState);
        T_DISPLAY_vReset();
        // The state is given through the key alone here, with no notice handed in.
        Set("CCST", eState);
        Set("SBAK", 5);
        Set("SPAL", 3);
        Open();
        GENERIC_MESSAGE reset = {};
        reset.Cmd = CMD_ID_RESET_POS;
        T_DISPLAY_vHandleMessage(&reset);
        EXPECT_FALSE(T_DISPLAY_sMenuState().bMenuOpen);
        EXPECT_EQ(Fetch("SPAL"), 1);
        // The palette returns to 1 in both states, but the light level is raised to 10 only in the
        // store demonstration; in normal run the 5 stays.
        EXPECT_EQ(Fetch("SBAK"), eState == STATE_POINT_OF_SALE ? 10 : 5);
    }
}

TEST_F(DisplayTest, SystemStateSetsBacklightAndPalette)
{
    const struct {
        SYSTEM_STATE eState;
        S32 s32Backlight;
        S32 s32Palette;
    } kStates[] = {
        {STATE_POINT_OF_SALE, 10, 1}, {STATE_INLINE_TEST, 10, 1}, {STATE_BURN_IN, 10, 1}, {STATE_NORMAL_RUN, 4, 3},
        {STATE_SIMULATION, 4, 3},
    };
    for (const auto &s : kStates) {
        SCOPED_TRACE(s.eState);
        // Both keys are put back to 4 and 3 for each state, so an unchanged pair proves that the
        // state left them alone rather than showing an earlier pass's values.
        Set("SBAK", 4);
        Set("SPAL", 3);
        MESSAGE_NEW_DATA notice = {};
        notice.Header.Cmd = CMD_ID_NEW_DATA;
        notice.FourCharId = FCID("CCST");
        notice.dbValue.u32Val = s.eState;
        T_DISPLAY_vHandleMessage(&notice.Header);
        EXPECT_EQ(Fetch("SBAK"), s.s32Backlight);
        EXPECT_EQ(Fetch("SPAL"), s.s32Palette);
        EXPECT_EQ(T_DISPLAY_sMenuState().eState, s.eState);
    }
}

TEST_F(DisplayTest, MenuAndJigChargePictures)
{
    Set("SICE", TRUE);
    Set("SBAK", 7);
    Open();
    Select(PwrMnu_Backlight_Adj);
    // Select moved the highlight after Open's drawing, so the screen has to be drawn again before
    // it is compared.
    Draw();
    EXPECT_EQ(CompareWithPng(m_pScreen, "power_key_menu"), "");
    // Wipes the menu with the same colour entry SetUp used, so none of it remains in the jig
    // charge picture.
    G_BMP_vSet(m_pScreen, gCOLOR_pcolColorTable[65]);
    Select(PwrMnu_Jig_Charge);
    Cursor(CURSOR_EAST);
    // The injected clock stands still between the key and this drawing, so the counter has the
    // same value in each run.
    Draw();
    EXPECT_EQ(CompareWithPng(m_pScreen, "jig_charge"), "");
    Send(KEYBIT_EXIT);
}

} // namespace
