// The menu task's messages: opening and closing by the menu and exit keys,
// the exit-key hold-over after a close, and the change notices it follows.
#include "menu_test_support.h"

#include <vector>

#include "l_timer.h"

namespace {

const TestText kMenuLine("A");

// Timers nobody owns: taken one by one until none is left, then given back.
int s_nFreeTimers(void)
{
    std::vector<TIMER_INFO *> taken;
    while (TIMER_INFO *pTimer = L_TIMER_Allocate()) {
        taken.push_back(pTimer);
    }
    for (TIMER_INFO *pTimer : taken) {
        L_TIMER_Release(pTimer);
    }
    return static_cast<int>(taken.size());
}

} // namespace

class MenuTaskTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        U_MENU_bRegisterTab(kSetupTab, SETUP_TAB_PRIORITY, nullptr, M_BASIC);
        U_MENU_bRegisterMainActionMenu(kMenuLine, kSetupTab, MENU_PRIORITY_1, NoAction, FALSE, M_BASIC);
        Drain();
    }
};

TEST_F(MenuTaskTest, AThousandOpenCloseCyclesUseNoFurtherTimer)
{
    const int nFree = s_nFreeTimers();
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(Key(0x04), 'G'); // opens the main menu (no express menu here)
        ASSERT_EQ(g_tMenu.activeMenu, MAIN_MENU);
        ASSERT_EQ(Key(0x04), 'G'); // closes it; the hold-over starts
        ASSERT_EQ(g_tMenu.activeMenu, NO_MENU);
        ASSERT_TRUE(g_tMenu.bExitHoldOver);
        T_MENU_vExitHoldOverExpired();
        ASSERT_FALSE(g_tMenu.bExitHoldOver);
    }
    EXPECT_EQ(s_nFreeTimers(), nFree);
}

TEST_F(MenuTaskTest, ExitDuringTheHoldOverIsSwallowedAndAnotherKeyEndsIt)
{
    Key(0x04);
    Key(0x08); // tab row: exit closes
    ASSERT_EQ(g_tMenu.activeMenu, NO_MENU);
    ASSERT_TRUE(g_tMenu.bExitHoldOver);
    EXPECT_EQ(Key(0x08), '-') << "no click, no effect";
    EXPECT_TRUE(g_tMenu.bExitHoldOver);
    EXPECT_EQ(Key(0x04), 'G');
    EXPECT_FALSE(g_tMenu.bExitHoldOver);
    EXPECT_EQ(g_tMenu.activeMenu, MAIN_MENU);
}

TEST_F(MenuTaskTest, HoldOverTimerFiresAfterItsTime)
{
    Key(0x04);
    Key(0x04);
    ASSERT_TRUE(g_tMenu.bExitHoldOver);
    const SEMA aList[] = {SEMA_TIMER_EXIT_KEY, 0};
    EXPECT_EQ(L_SEMA_WaitMultiple(aList), SEMA_TIMER_EXIT_KEY);
    T_MENU_vExitHoldOverExpired();
    EXPECT_FALSE(g_tMenu.bExitHoldOver);
}

TEST_F(MenuTaskTest, OpeningAFloatingMenuEndsTheHoldOver)
{
    const TestText kFloating("Floating");
    U_MENU_bRegisterFloatingMenu(kFloating, nullptr, nullptr, FALSE, nullptr);
    U_MENU_bRegisterFloatingActionMenu(kFloating, kMenuLine, nullptr, MENU_PRIORITY_1, NoAction, FALSE, M_BASIC);
    Drain();
    Key(0x04);
    Key(0x04);
    ASSERT_TRUE(g_tMenu.bExitHoldOver);
    U_MENU_ActivateFloatingMenu(kFloating);
    Drain();
    EXPECT_FALSE(g_tMenu.bExitHoldOver);
    EXPECT_EQ(g_tMenu.activeMenu, FLOATING_MENU);
    EXPECT_EQ(FetchU32(FCID("CMNU")), static_cast<U32>(FLOATING_MENU));
}

TEST_F(MenuTaskTest, ViewChangeWhileClosedOnlyMovesTheMainMenu)
{
    for (const auto &[view, offset] : std::vector<std::pair<S32, S32>>{{58, 38}, {21, 0}}) {
        MESSAGE_NEW_DATA notice{};
        notice.Header.Cmd = CMD_ID_NEW_DATA;
        notice.FourCharId = FCID("CVEW");
        notice.dbValue = DB_xS32(view);
        T_MENU_vHandleMessage(&notice.Header);
        EXPECT_EQ(g_tMenu.s32MainMenuOffset, offset);
        EXPECT_EQ(g_tMenu.activeMenu, NO_MENU);
    }
}

TEST_F(MenuTaskTest, ClearShutdownAndUnknownCommands)
{
    U_MENU_bRegisterSubMenu(kSetupTab, MENU_PRIORITY_1, nullptr, M_BASIC);
    Drain();
    EXPECT_FALSE(g_tMenu.subMenus[0].menuRegistered) << "sub-menus come into being through their lines";
    Key(0x04);
    U_MENU_vClearMenus();
    Drain();
    EXPECT_EQ(g_tMenu.activeMenu, NO_MENU);
    MakeU32(FCID("CUSR"), M_ADVANCED);
    GENERIC_MESSAGE shutdown{};
    shutdown.Cmd = CMD_ID_SHUTDOWN;
    T_MENU_vHandleMessage(&shutdown);
    EXPECT_EQ(FetchU32(FCID("SUSR")), static_cast<U32>(M_ADVANCED));
}

TEST_F(MenuTaskTest, HiddenMenuTakesOnlyExit)
{
    Key(0x04);
    U_MENU_vHideMenus();
    Drain();
    EXPECT_EQ(Cursor(CURSOR_SOUTH), '-');
    EXPECT_FALSE(g_tMenu.bMenuItemActive);
    EXPECT_EQ(Key(0x08), 'G');
    EXPECT_FALSE(g_tMenu.bMenuHidden);
}
