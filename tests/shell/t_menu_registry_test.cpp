// The menu registry: where registrations land, in which order, which lines
// each user level sees, and the language-mode question.
#include "menu_test_support.h"

#include <vector>

#include "GUI.h"
#include "free_blocks.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "lang_text.h"
#include "system_state.h"

namespace {

const TestText kAlarmTab("Alarms");
// One-letter titles in index order, so a whole list can be checked as one short string such as
// "C,A,B".
const TestText kLine[] = {TestText("A"), TestText("B"), TestText("C"), TestText("D"), TestText("E"),
                          TestText("F"), TestText("G"), TestText("H"), TestText("I"), TestText("J")};

} // namespace

// ---- Insertion and replacement by MENU_PRIORITY.

struct InsertCase {
    // Becomes part of the test's name, so it has to be unique among the cases and made of letters,
    // digits and underscores.
    const char *name;
    std::vector<std::pair<int, int>> lines; // (line index, priority) in arrival order
    const char *expected;                   // titles in list order
};

class InsertOrderTest : public MenuTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertOrderTest, ListIsSortedByPriorityWithUnprioritisedLinesLastInArrivalOrder)
{
    // Both ends start as null; the first insertion has to set the two of them.
    MENU_ITEM *pHead = nullptr;
    MENU_ITEM *pTail = nullptr;
    for (const auto &[line, priority] : GetParam().lines) {
        MENU_ITEM *pItem = T_MENU_pNewItem();
        pItem->pMenuTitle = kLine[line];
        // The cases give -1 to a line without a priority. It is not compared as a number, or such
        // lines would come first instead of last.
        pItem->priority = static_cast<MENU_PRIORITY>(priority);
        ASSERT_TRUE(T_MENU_bInsertItem(&pHead, &pTail, pItem));
    }
    EXPECT_EQ(ListTitles(pHead), GetParam().expected);
    // Walks to the real last line and compares it with the tail that the insertions kept. A stale
    // tail would not show in the titles. For an empty list both are null.
    const MENU_ITEM *pLast = pHead;
    while (pLast != nullptr && pLast->pNextMenu != nullptr) {
        pLast = pLast->pNextMenu;
    }
    EXPECT_EQ(pTail, pLast);
    // The inserted items belong to the list by now and are freed through it, not one by one.
    T_MENU_vFreeList(&pHead, &pTail);
}

// The fourth case, step by step: A has no priority and starts the list, B (5) goes before it, C
// has none and goes to the end, D (3) goes before B, which gives D,B,A,C. With ties a new line
// goes behind its equals: in the last case D (5) follows A and B.
INSTANTIATE_TEST_SUITE_P(
    Orders, InsertOrderTest,
    ::testing::Values(InsertCase{"ascending", {{0, 5}, {1, 7}, {2, 9}}, "A,B,C"},
                      InsertCase{"descending", {{0, 9}, {1, 7}, {2, 5}}, "C,B,A"},
                      InsertCase{"middle", {{0, 5}, {1, 9}, {2, 7}}, "A,C,B"},
                      InsertCase{"unprioritised_last_in_arrival_order", {{0, -1}, {1, 5}, {2, -1}, {3, 3}}, "D,B,A,C"},
                      InsertCase{"prioritised_becomes_head_of_unprioritised", {{0, -1}, {1, -1}, {2, 700}}, "C,A,B"},
                      InsertCase{"ties_keep_arrival_order", {{0, 5}, {1, 5}, {2, 3}, {3, 5}}, "C,A,B,D"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MenuTest, SameTitleOverwritesInPlaceWithoutRaisingTheCount)
{
    U_MENU_bRegisterTab(kSetupTab, SETUP_TAB_PRIORITY, nullptr, M_BASIC);
    U_MENU_bRegisterMainActionMenu(kLine[0], kSetupTab, MENU_PRIORITY_1, NoAction, FALSE, M_BASIC);
    U_MENU_bRegisterMainActionMenu(kLine[1], kSetupTab, MENU_PRIORITY_2, NoAction, FALSE, M_BASIC);
    // Registered again with a priority that would sort it last: it keeps its place.
    U_MENU_bRegisterMainActionMenu(kLine[0], kSetupTab, MENU_PRIORITY_9, NoAction, TRUE, M_BASIC);
    // The registration calls only post messages. The registry changes when they are handled here,
    // so a check placed before this line would see the old state.
    Drain();
    const MENU_TAB &tab = g_tMenu.mainMenuTabs[SETUP_TAB_PRIORITY];
    EXPECT_EQ(ListTitles(tab.pFirstItem), "A,B");
    EXPECT_EQ(tab.numMenuItems, 2);
    // The new fields are taken over although the position is not, so after an overwrite the list
    // need not be in the order of its stored priorities: here 9 stands before 2.
    EXPECT_EQ(tab.pFirstItem->priority, MENU_PRIORITY_9);
    EXPECT_TRUE(tab.pFirstItem->parameters.action.confirm);
}

TEST_F(MenuTest, LinesForUnregisteredTabsAndSubMenusAreDropped)
{
    // No tab has been registered yet and no line has claimed a sub-menu slot, so neither message
    // finds an owner. A caller therefore has to register the tab or the calling line first.
    U_MENU_bRegisterMainActionMenu(kLine[0], kSetupTab, MENU_PRIORITY_1, NoAction, FALSE, M_BASIC);
    U_MENU_bRegisterSubMenuActionMenu(kLine[1], kAlarmTab, nullptr, MENU_PRIORITY_1, NoAction, FALSE, M_BASIC);
    Drain();
    EXPECT_EQ(g_tMenu.mainMenuTabs[SETUP_TAB_PRIORITY].pFirstItem, nullptr);
    EXPECT_FALSE(g_tMenu.subMenus[0].menuRegistered);
}

TEST_F(MenuTest, ClientCallsSendNothingWhileTheMenuTaskIsNotRegistered)
{
    // Client calls depend on this entry: without it they return FALSE and leave the mailbox M_MENU
    // empty.
    H_DATABASE_vDeleteEntry(FCID("TMNU"));
    EXPECT_FALSE(U_MENU_bRegisterTab(kSetupTab, SETUP_TAB_PRIORITY, nullptr, M_BASIC));
    EXPECT_EQ(L_MBOX_Receive(M_MENU), nullptr);
}

// ---- Express menus.

TEST_F(MenuTest, ExpressMenusInheritLinesRegisteredForEveryView)
{
    constexpr LAYER_ID kSonar = SONAR_VIEW_PRIORITY;
    constexpr LAYER_ID kKeel = KEELSIGHT_VIEW_PRIORITY;
    // Before any express menu exists a line for every view is kept nowhere.
    U_MENU_bRegisterHotActionMenu(kLine[0], nullptr, MENU_PRIORITY_1, NoAction, FALSE, M_BASIC, USED_BY_ALL,
                                  SPLIT_FULL_WINDOW);
    // Express menus take the slots of hotMenus in the order in which they are made, which the
    // indices used below rely on.
    U_MENU_bRegisterExpressMenu(kSonar, SPLIT_FULL_WINDOW);
    U_MENU_bRegisterExpressMenu(kKeel, SPLIT_FULL_WINDOW);
    U_MENU_bRegisterHotActionMenu(kLine[1], nullptr, MENU_PRIORITY_2, NoAction, FALSE, M_BASIC, USED_BY_ALL,
                                  SPLIT_FULL_WINDOW);
    // A line for a view without an express menu makes one for it.
    U_MENU_bRegisterHotActionMenu(kLine[2], nullptr, MENU_PRIORITY_0, NoAction, FALSE, M_BASIC,
                                  MEGA_DIGIT_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    // A line for another pane of an existing express menu is dropped.
    U_MENU_bRegisterHotActionMenu(kLine[3], nullptr, MENU_PRIORITY_0, NoAction, FALSE, M_BASIC, kSonar,
                                  SPLIT_LEFT_WINDOW);
    // One pass is enough because the messages are handled in the order sent. A is lost, B goes to
    // both menus and to the saved list, C makes the third menu, and D finds its view present but
    // with another pane.
    Drain();
    ASSERT_EQ(g_tMenu.hotMenus[0].view, kSonar);
    ASSERT_EQ(g_tMenu.hotMenus[1].view, kKeel);
    ASSERT_EQ(g_tMenu.hotMenus[2].view, MEGA_DIGIT_VIEW_PRIORITY);
    EXPECT_EQ(ListTitles(g_tMenu.hotMenus[0].pFirstItem), "B");
    EXPECT_EQ(ListTitles(g_tMenu.hotMenus[1].pFirstItem), "B");
    // The new menu started with the saved B, and C went before it because priority 0 sorts ahead
    // of 2.
    EXPECT_EQ(ListTitles(g_tMenu.hotMenus[2].pFirstItem), "C,B");
    EXPECT_EQ(g_tMenu.hotMenus[2].numMenuItems, 2);
    // Each express menu owns its copy.
    EXPECT_NE(g_tMenu.hotMenus[0].pFirstItem, g_tMenu.hotMenus[1].pFirstItem);

    // Removing it for every view takes it out of the saved list too.
    U_MENU_bUnregisterHotMenuItem(kLine[1], USED_BY_ALL, SPLIT_FULL_WINDOW);
    // Made after the removal on purpose: a B left in the saved list would be inherited here and
    // show as a count of 1 in slot 3.
    U_MENU_bRegisterExpressMenu(SONAR_SIDEVIEW, SPLIT_FULL_WINDOW);
    Drain();
    // Removing the last line empties the menu but leaves its slot in place, so the later slots do
    // not move up.
    EXPECT_EQ(ListTitles(g_tMenu.hotMenus[0].pFirstItem), "");
    EXPECT_EQ(ListTitles(g_tMenu.hotMenus[2].pFirstItem), "C");
    EXPECT_EQ(g_tMenu.hotMenus[3].numMenuItems, 0);
}

// The view-selection menu (a long VIEW press): its families are the lines
// of the express menu of the virtual display view; "Track" comes with a GPS
// source and holds the chart views whose layers the view task registered.
TEST_F(MenuTest, ViewSelectionMenuOffersTrackWithAGpsSource)
{
    for (FOURCHARID fcid : {FCID("SVSO"), FCID("SVNA"), FCID("SVST")}) {
        (void)H_DATABASE_bUpdateEverythingBoolean(fcid, TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    }
    for (LAYER_ID eLayer : {SONAR_VIEW_PRIORITY, CHART_VIEW_PRIORITY, DIAGNOSTIC_SELF_TEST}) {
        // These registrations are kept by the view code and not by the menu, which is why the end
        // of the test takes them back.
        GUI_vSetViewRegisteration(static_cast<U32>(eLayer), TRUE);
    }
    struct Case {
        U32 u32Source; // "CGPS"
        const char *pcFamilies;
    };
    for (const Case &c : {Case{0, "Sonar,System"}, Case{6, "Sonar,Track,System"}}) {
        SCOPED_TRACE(c.u32Source);
        (void)H_DATABASE_bUpdateEverythingU32(FCID("CGPS"), c.u32Source, P_NORMAL, D_UNSIGNED32, nullptr,
                                              DB_TIMEOUT_NEVER);
        // The menu is built from the source value of the moment, so each pass removes the old
        // lines before it registers them again.
        GUI_vUnRegisterSelectViewMenu();
        GUI_vRegisterSelectViewMenu();
        U_MENU_vActivateSpecifiedHotMenu(VIRTUAL_DISPLAY_VIEW_LAYER);
        Drain();
        ASSERT_EQ(g_tMenu.activeMenu, EXPRESS_MENU);
        EXPECT_EQ(Shown(), c.pcFamilies);
    }
    Cursor(CURSOR_SOUTH);
    // The express menu opens with its first line highlighted, so one step down reaches the second.
    // The main menu needs a step to reach even its first line, as the sub-menu tests show.
    ASSERT_EQ(Active()->pMenuTitle, static_cast<MENU_TEXT>(Track));
    PassGuard();
    // Cursor and Key return the click that answered the press: 'G' for one that was accepted, 'B'
    // for one that was refused.
    EXPECT_EQ(Cursor(CURSOR_EAST), 'G');
    Release();
    EXPECT_EQ(g_tMenu.activeMenu, EXPRESS_SUB_MENU);
    // Of the three registered layers just the chart view belongs to this family, so it is the
    // single line shown.
    EXPECT_EQ(Shown(), "Track View");
    for (LAYER_ID eLayer : {SONAR_VIEW_PRIORITY, CHART_VIEW_PRIORITY, DIAGNOSTIC_SELF_TEST}) {
        GUI_vSetViewRegisteration(static_cast<U32>(eLayer), FALSE);
    }
}

// ---- Sub-menus.

TEST_F(MenuTest, SubMenuChoiceOpensTheSlotStoredForItsName)
{
    const TestText kChoices[] = {TestText("One"), TestText("Two")};
    const TestText kNames[] = {TestText("Sub one"), TestText("Sub two")};
    const TestText kOther("Other sub");
    const MENU_TEXT aChoices[] = {kChoices[0], kChoices[1]};
    const MENU_TEXT aNames[] = {kNames[0], kNames[1]};
    const MENU_TEXT aOther[] = {kOther};
    U_MENU_bRegisterTab(kSetupTab, SETUP_TAB_PRIORITY, nullptr, M_BASIC);
    // "Sub one" and "Other sub" are claimed first, so "Sub two" is not the
    // slot after "Sub one".
    U_MENU_bRegisterMainSubMenu(kLine[0], kSetupTab, MENU_PRIORITY_1, aNames, aNames, nullptr, 1, M_BASIC);
    U_MENU_bRegisterMainSubMenu(kLine[1], kSetupTab, MENU_PRIORITY_2, aOther, aOther, nullptr, 1, M_BASIC);
    // "Sub one" already has slot 0 and "Other sub" slot 1, so this line claims slot 2 for "Sub
    // two". A lookup that added the choice's index to the first slot would reach 0 + 1 = 1 and
    // show "E" instead of "D".
    U_MENU_bRegisterMainSubMenu(kLine[2], kSetupTab, MENU_PRIORITY_3, aChoices, aNames, nullptr, 2, M_BASIC);
    U_MENU_bRegisterSubMenuActionMenu(kLine[3], kNames[1], nullptr, MENU_PRIORITY_1, NoAction, FALSE, M_BASIC);
    U_MENU_bRegisterSubMenuActionMenu(kLine[4], kOther, nullptr, MENU_PRIORITY_1, NoAction, FALSE, M_BASIC);
    Drain();
    ASSERT_EQ(g_tMenu.subMenus[2].pSubMenuName, static_cast<MENU_TEXT>(kNames[1]));

    Key(0x04); // express menu: none for this view, so the main menu
    ASSERT_EQ(g_tMenu.activeMenu, MAIN_MENU);
    // Three steps for the third line: the first one moves into the lines.
    Cursor(CURSOR_SOUTH);
    Cursor(CURSOR_SOUTH);
    Cursor(CURSOR_SOUTH);
    ASSERT_EQ(Active()->pMenuTitle, static_cast<MENU_TEXT>(kLine[2]));
    PassGuard();
    // A line with two names asks which one first. A line with a single name opens its sub-menu at
    // once, as in the next test.
    EXPECT_EQ(Cursor(CURSOR_EAST), 'G'); // opens the choice list
    Release();
    EXPECT_EQ(Cursor(CURSOR_SOUTH), 'G'); // choice "Two"
    PassGuard();
    Cursor(CURSOR_EAST);
    EXPECT_EQ(g_tMenu.activeMenu, MAIN_SUB_MENU);
    // The index is the depth, the value the slot in subMenus.
    EXPECT_EQ(g_tMenu.activeSubMenu[0], 2);
    EXPECT_EQ(Shown(), "D");
}

TEST_F(MenuTest, AFifthSubMenuLevelIsRefusedWithTheBadClick)
{
    TestText names[] = {TestText("L1"), TestText("L2"), TestText("L3"), TestText("L4"), TestText("L5")};
    // The registrations take arrays of names. &aNames[level] with a count of 1 serves as such an
    // array for one level.
    MENU_TEXT aNames[5];
    for (int i = 0; i < 5; ++i) {
        aNames[i] = names[i];
    }
    U_MENU_bRegisterTab(kSetupTab, SETUP_TAB_PRIORITY, nullptr, M_BASIC);
    U_MENU_bRegisterMainSubMenu(kLine[0], kSetupTab, MENU_PRIORITY_1, &aNames[0], &aNames[0], nullptr, 1, M_BASIC);
    // Chains the levels: the main line A opens L1, B in L1 opens L2, and so on until E in L4 opens
    // L5.
    for (int level = 0; level < 4; ++level) {
        U_MENU_bRegisterSubMenuSubMenu(kLine[level + 1], aNames[level], nullptr, MENU_PRIORITY_1, &aNames[level + 1],
                                       &aNames[level + 1], nullptr, 1, M_BASIC);
    }
    // Gives L5 a line of its own, so the refusal below comes from the depth and not from an empty
    // sub-menu.
    U_MENU_bRegisterSubMenuActionMenu(kLine[9], aNames[4], nullptr, MENU_PRIORITY_1, NoAction, FALSE, M_BASIC);
    Drain();
    Key(0x04);
    Cursor(CURSOR_SOUTH);
    const ACTIVE_MENU aExpected[] = {MAIN_SUB_MENU, MAIN_SUB_MENU_1, MAIN_SUB_MENU_2, MAIN_SUB_MENU_3};
    for (ACTIVE_MENU eState : aExpected) {
        PassGuard();
        EXPECT_EQ(Cursor(CURSOR_EAST), 'G');
        Release();
        EXPECT_EQ(g_tMenu.activeMenu, eState);
    }
    // The level counts the sub-menus that are open, so 4 means the last permitted one is showing.
    EXPECT_EQ(g_tMenu.menuLevel, 4);
    PassGuard();
    // A refused press must leave level and state as they were, or the way back would no longer
    // match the way in.
    EXPECT_EQ(Cursor(CURSOR_EAST), 'B');
    EXPECT_EQ(g_tMenu.menuLevel, 4);
    EXPECT_EQ(g_tMenu.activeMenu, MAIN_SUB_MENU_3);
    Release();

    // Exit backs out one level at a time, each highlighting the calling line;
    // the last returns to the main menu and publishes it.
    for (int level = 3; level >= 0; --level) {
        // The loop variable is the level expected after the key: 3 after the first press, 0 after
        // the fourth.
        EXPECT_EQ(Key(0x08), 'G');
        EXPECT_EQ(g_tMenu.menuLevel, level);
    }
    EXPECT_EQ(g_tMenu.activeMenu, MAIN_MENU);
    EXPECT_EQ(FetchU32(FCID("CMNU")), static_cast<U32>(MAIN_MENU));
    EXPECT_EQ(Active()->pMenuTitle, static_cast<MENU_TEXT>(kLine[0]));
}

// ---- User levels.

TEST_F(MenuTest, UserLevelDecidesTabsAndLines)
{
    // Four lines with four different levels follow. The basic user sees A and C, the advanced user
    // A and B: C disappears when the level rises, and D shows for neither.
    MakeU32(FCID("CUSR"), M_BASIC);
    U_MENU_bRegisterTab(kAlarmTab, ALARM_TAB_PRIORITY, nullptr, M_ADVANCED);
    U_MENU_bRegisterTab(kSetupTab, SETUP_TAB_PRIORITY, nullptr, M_BASIC);
    U_MENU_bRegisterMainActionMenu(kLine[0], kSetupTab, MENU_PRIORITY_1, NoAction, FALSE, M_BASIC);
    U_MENU_bRegisterMainActionMenu(kLine[1], kSetupTab, MENU_PRIORITY_2, NoAction, FALSE, M_ADVANCED);
    U_MENU_bRegisterMainActionMenu(kLine[2], kSetupTab, MENU_PRIORITY_3, NoAction, FALSE, M_EXCLUSIVE_BASIC);
    U_MENU_bRegisterMainActionMenu(kLine[3], kSetupTab, MENU_PRIORITY_4, NoAction, FALSE, M_SUPER_USER);
    Drain();
    // Points the menu at a tab this user may not see, so that opening it has to choose another
    // one.
    g_tMenu.activeTab = ALARM_TAB_PRIORITY;
    Key(0x04);
    ASSERT_EQ(g_tMenu.activeMenu, MAIN_MENU);
    // The alarm tab is for custom users: the Setup tab takes its place.
    EXPECT_FALSE(g_tMenu.mainMenuTabs[ALARM_TAB_PRIORITY].bTabActive);
    EXPECT_EQ(g_tMenu.activeTab, SETUP_TAB_PRIORITY);
    EXPECT_EQ(Shown(), "A,C");

    MakeU32(FCID("CUSR"), M_ADVANCED);
    // Changing the entry does not refresh an open menu; the notice does. FourCharId tells the
    // handler which value changed.
    MESSAGE_NEW_DATA notice{};
    notice.Header.Cmd = CMD_ID_NEW_DATA;
    notice.FourCharId = FCID("CUSR");
    T_MENU_vHandleMessage(&notice.Header);
    EXPECT_TRUE(g_tMenu.mainMenuTabs[ALARM_TAB_PRIORITY].bTabActive);
    EXPECT_EQ(Shown(), "A,B");
}

TEST_F(MenuTest, DataBoxOptionShowsTheReadoutLinesToCustomUsersOnly)
{
    // The global qualifier is needed because the test base class has a member named Setup, which
    // would hide the text of that name inside a test body.
    U_MENU_bRegisterTab(::Setup, SETUP_TAB_PRIORITY, nullptr, M_BASIC);
    U_MENU_bRegisterMainActionMenu(Select_Readouts, ::Setup, MENU_PRIORITY_1, NoAction, FALSE, M_SUPER_USER);
    U_MENU_bRegisterMainActionMenu(Select_Nav_Readouts, ::Setup, MENU_PRIORITY_2, NoAction, FALSE, M_SUPER_USER);
    Drain();
    struct {
        U32 u32Option;
        MENU_USER_LEVEL eLevel;
    } const aCases[] = {{2, M_ADVANCED}, {0, M_SUPER_USER}, {1, M_SUPER_USER}};
    for (const auto &c : aCases) {
        MESSAGE_NEW_DATA notice{};
        notice.Header.Cmd = CMD_ID_NEW_DATA;
        notice.FourCharId = FCID("SDBO");
        // Here the value travels in the notice itself; no database entry is written for it.
        notice.dbValue = DB_xU32(c.u32Option);
        T_MENU_vHandleMessage(&notice.Header);
        const MENU_ITEM *pFirst = g_tMenu.mainMenuTabs[SETUP_TAB_PRIORITY].pFirstItem;
        EXPECT_EQ(pFirst->activeLevel, c.eLevel) << c.u32Option;
        EXPECT_EQ(pFirst->pNextMenu->activeLevel, c.eLevel) << c.u32Option;
    }
}

TEST_F(MenuTest, RunSystemRestoresTheStoredUserModeAndAddsItsLine)
{
    // The tab must exist before the run message, because the line added there would otherwise be
    // dropped.
    U_MENU_bRegisterTab(::Setup, SETUP_TAB_PRIORITY, nullptr, M_BASIC);
    Drain();
    MakeU32(FCID("SUSR"), M_ADVANCED);
    MakeU32(FCID("CCST"), STATE_NORMAL_RUN);
    GENERIC_MESSAGE run{};
    run.Cmd = CMD_ID_RUN_SYSTEM;
    T_MENU_vHandleMessage(&run);
    // The stored mode in SUSR has been copied to CUSR, the level in force.
    EXPECT_EQ(FetchU32(FCID("CUSR")), static_cast<U32>(M_ADVANCED));
    const MENU_ITEM *pLine = g_tMenu.mainMenuTabs[SETUP_TAB_PRIORITY].pFirstItem;
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->pMenuTitle, static_cast<MENU_TEXT>(User_Mode));
    EXPECT_EQ(pLine->priority, MENU_USER_MODE);

    // In the point-of-sale state the stored mode is not used.
    MakeU32(FCID("CCST"), STATE_POINT_OF_SALE);
    // SUSR still holds M_ADVANCED, so this run has to set the level back to M_BASIC and not just
    // leave it alone.
    T_MENU_vHandleMessage(&run);
    EXPECT_EQ(FetchU32(FCID("CUSR")), static_cast<U32>(M_BASIC));
}

// ---- The language-mode question.

TEST_F(MenuTest, LanguageModeQuestionIsAskedOnceAndItsAnswersAct)
{
    MakeU32(FCID("SLNS"), LANGUAGE_REGION_WESTERN);
    // Writes the language first and then sends the notice, as the order of a real change would be:
    // when the handler runs, the entry already holds the new language.
    auto vLanguage = [&](U32 u32Language) {
        MakeU32(FCID("SLNG"), u32Language);
        MESSAGE_NEW_DATA notice{};
        notice.Header.Cmd = CMD_ID_NEW_DATA;
        notice.FourCharId = FCID("SLNG");
        T_MENU_vHandleMessage(&notice.Header);
    };
    vLanguage(LANGUAGE_GERMAN);
    // German belongs to the western region that is set, so nothing is asked. The Unicode English
    // below lies outside it and raises the question.
    EXPECT_FALSE(g_tMenu.bSwitchingLanguage);
    vLanguage(LANGUAGE_ENGLISH_UNICODE);
    EXPECT_TRUE(g_tMenu.bSwitchingLanguage);

    // "No": back to the last language of the western region, question closed.
    T_MENU_vCancelLanguageModeChange();
    // The answer does not restore the language in use before, which was German; it goes to a fixed
    // one.
    EXPECT_EQ(FetchU32(FCID("SLNG")), static_cast<U32>(LANGUAGE_TURKISH));
    EXPECT_FALSE(g_tMenu.bSwitchingLanguage);

    // "Yes": the region flips and the defaults are asked for.
    vLanguage(LANGUAGE_ENGLISH_UNICODE);
    T_MENU_vConfirmLanguageModeChange();
    EXPECT_EQ(FetchU32(FCID("SLNS")), static_cast<U32>(LANGUAGE_REGION_ASIAN));
    // Starts as FALSE, so a TRUE afterwards must have come from the database.
    BOOLEAN bValue = FALSE;
    BOOLEAN bValid = FALSE;
    H_DATABASE_bFetchBoolean(FCID("SRDF"), &bValue, &bValid, nullptr);
    EXPECT_TRUE(bValue);
    // Unlike "No", this answer leaves the flag set.
    EXPECT_TRUE(g_tMenu.bSwitchingLanguage);

    // The navigation task is told to wipe its store; a mailbox that refuses
    // the request keeps no block.
    for (U32 u32Mbox : {static_cast<U32>(M_NAV), 9999u}) {
        SCOPED_TRACE(u32Mbox);
        // TNAV holds the mailbox number the request is sent to. 9999 stands for one that does not
        // take it.
        MakeU32(FCID("TNAV"), u32Mbox);
        // Counted after the entry is written, so that the comparison covers the request alone.
        const long lFree = shell_test::FreeBlocks();
        T_MENU_vConfirmLanguageModeChange();
        GENERIC_MESSAGE *pWipe = L_MBOX_Receive(M_NAV);
        if (u32Mbox == M_NAV) {
            ASSERT_NE(pWipe, nullptr);
            EXPECT_EQ(pWipe->Cmd, CMD_ID_NAV_WIPE_FLASH);
            // The receiver owns the mail and has to give it back before the blocks are counted
            // again.
            H_MEMORY_vDumpMail(pWipe);
        } else {
            EXPECT_EQ(pWipe, nullptr);
        }
        EXPECT_EQ(lFree, shell_test::FreeBlocks());
    }
    // The language is shared state outside the menu, so it is put back and taken over before the
    // test ends.
    MakeU32(FCID("SLNG"), LANGUAGE_ENGLISH);
    U_WSTRING_vUpdateCurrentLanguage();
}
