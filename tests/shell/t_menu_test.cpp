// The menu task's messages: opening and closing by the menu and exit keys,
// the exit-key hold-over after a close, and the change notices it follows.
#include "menu_test_support.h"

#include <functional>
#include <map>
#include <vector>

#include "h_memory.h"
#include "l_mbox.h"
#include "l_timer.h"
#include "test_text.h"
#include "u_keyboard.h"
#include "u_wstring.h"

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

// The title shown instead of a menu's name (a route's name over the GoTo
// menu) arrives whole in either text form, and one too long for the menu's
// record is cut and still ends within it.
TEST_F(MenuTaskTest, AlternativeTitlesArriveWholeInEitherForm)
{
    const std::string sKorean = test_support::WideText(u"\xACBD\xB85C 1");
    const std::string sLongWide = test_support::WideText(std::u16string(30, u'\xAC00'));
    const struct {
        U32 u32Language;
        std::string sName;  // what the caller passes, terminator included
        std::string sShown; // what the menu keeps, up to its terminator
    } aCases[] = {
        {LANGUAGE_ENGLISH, std::string("Route 1") + '\0', "Route 1"},
        {LANGUAGE_ENGLISH, std::string(60, 'R') + '\0', std::string(MENU_ALT_NAME_BYTES - 2, 'R')},
        {LANGUAGE_KOREAN, sKorean, sKorean.substr(0, sKorean.size() - 2)},
        {LANGUAGE_KOREAN, sLongWide, sLongWide.substr(0, MENU_ALT_NAME_BYTES - 2)},
    };
    const TestText kFloating("Floating");
    const MENU_TEXT aActive[] = {kMenuLine};
    const TestText kInfo("Info");
    U_MENU_bRegisterInfoMenu(kInfo);
    U_MENU_bRegisterInfoActionMenu(kMenuLine, kInfo, MENU_PRIORITY_1, NoAction, FALSE, M_BASIC);
    for (const auto &c : aCases) {
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), c.u32Language, P_NORMAL));
        U_WSTRING_vUpdateCurrentLanguage();
        U_MENU_bRegisterFloatingMenu(kFloating, nullptr, nullptr, TRUE, c.sName.c_str());
        U_MENU_bRegisterFloatingActionMenu(kFloating, kMenuLine, nullptr, MENU_PRIORITY_1, NoAction, FALSE, M_BASIC);
        Drain();
        U_MENU_ActivateFloatingMenu(kFloating);
        Drain();
        ASSERT_EQ(g_tMenu.activeMenu, FLOATING_MENU);
        const char *pcFloating = g_tMenu.floatingMenus[g_tMenu.activeFloatingMenu].aStrAltName;
        U_MENU_vClearMenus();
        U_MENU_ActivateInfoMenu(kInfo, aActive, 1, TRUE, c.sName.c_str());
        Drain();
        ASSERT_EQ(g_tMenu.activeMenu, INFO_MENU);
        const char *pcInfo = g_tMenu.infoMenus[g_tMenu.activeInfoMenu].aStrAltName;
        for (const char *pcKept : {pcFloating, pcInfo}) {
            const U32 u32Len = U_WSTRING_u32w_strlen(pcKept, FALSE);
            ASSERT_LE(u32Len, MENU_ALT_NAME_BYTES - 2) << c.sShown;
            EXPECT_EQ(std::string(pcKept, u32Len), c.sShown);
        }
        U_MENU_vClearMenus();
        U_MENU_bUnregisterFloatingMenu(kFloating);
        Drain();
    }
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), LANGUAGE_ENGLISH, P_NORMAL));
    U_WSTRING_vUpdateCurrentLanguage();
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

// ---- The keys an open menu takes from the keyboard task.

// The menu task's registrations as the keyboard task keeps them: each
// registration adds a record per key, each unregistration removes one record
// of the key if there is one. The keys the keyboard task routes (view, exit,
// cursor) are counted.
class MenuKeysHeldTest : public MenuTaskTest {
protected:
    void SetUp() override
    {
        MenuTaskTest::SetUp();
        MakeU32(FCID("TKBD"), M_KEYB, D_MAILBOX);
        MakeU32(FCID("CVEW"), SONAR_VIEW_PRIORITY, D_UNKNOWN);
        U_MENU_bRegisterHotActionMenu(kMenuLine, nullptr, MENU_PRIORITY_1, NoAction, FALSE, M_BASIC,
                                      SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
        U_MENU_bRegisterInfoMenu(kInfo);
        U_MENU_bRegisterInfoActionMenu(kMenuLine, kInfo, MENU_PRIORITY_1, NoAction, FALSE, M_BASIC);
        Drain();
        Held();
        m_held.clear();
    }
    void TearDown() override
    {
        Held();
        MenuTaskTest::TearDown();
    }
    // The records of the menu task per key after the messages sent so far.
    const std::map<U32, int> &Held()
    {
        while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_KEYB)) {
            for (U32 u32Key : {0x02U, 0x08U, 0x10U}) {
                if (pMsg->Cmd == CMD_ID_REGISTER_FOR_KEYS) {
                    const auto *pReg = reinterpret_cast<MSG_REGISTER_FOR_KEYS *>(pMsg);
                    if (pReg->mailbox == M_MENU && (pReg->keys & u32Key) != 0) {
                        ++m_held[u32Key];
                    }
                } else if (pMsg->Cmd == CMD_ID_UNREGISTER_FOR_KEYS) {
                    const auto *pUnreg = reinterpret_cast<MSG_UNREGISTER_FOR_KEYS *>(pMsg);
                    if (pUnreg->mailbox == M_MENU && (pUnreg->keys & u32Key) != 0 && m_held[u32Key] > 0) {
                        --m_held[u32Key];
                    }
                }
            }
            H_MEMORY_vDumpMail(pMsg);
        }
        return m_held;
    }
    void OpenInfoMenu()
    {
        const MENU_TEXT aActive[] = {kMenuLine};
        U_MENU_ActivateInfoMenu(kInfo, aActive, 1, FALSE, nullptr);
        Drain();
    }

    const TestText kInfo{"Info"};
    std::map<U32, int> m_held;
};

// However a menu came to be opened over another, the close gives the keys
// back: a record left with the menu task would take the chart cursor's keys,
// view and exit from the views while no menu is open.
TEST_F(MenuKeysHeldTest, ClosingGivesBackEveryKeyTheOpeningsTook)
{
    struct Case {
        const char *pcName;
        std::function<void()> fOpen;
        ACTIVE_MENU eOpen;
    };
    const Case aCases[] = {
        {"information menu opened while no menu is open", [this] { OpenInfoMenu(); }, INFO_MENU},
        {"information menu opened from the express menu's line",
         [this] {
             Key(0x04);
             OpenInfoMenu();
         },
         INFO_MENU},
        {"express menu named by another task over the open one",
         [this] {
             Key(0x04);
             U_MENU_vActivateSpecifiedHotMenu(SONAR_VIEW_PRIORITY);
             Drain();
         },
         EXPRESS_MENU},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pcName);
        c.fOpen();
        ASSERT_EQ(g_tMenu.activeMenu, c.eOpen);
        for (U32 u32Key : {0x02U, 0x08U, 0x10U}) {
            EXPECT_EQ(Held().at(u32Key), 1) << "key " << u32Key << " while the menu is open";
        }
        Key(0x08);
        ASSERT_EQ(g_tMenu.activeMenu, NO_MENU);
        T_MENU_vExitHoldOverExpired();
        for (U32 u32Key : {0x02U, 0x08U, 0x10U}) {
            EXPECT_EQ(Held().at(u32Key), 0) << "key " << u32Key << " once the menu is closed";
        }
        m_held.clear();
    }
}
