// The window's selection at work, on the seeded tree of nav_window_fixture.h:
// the lower bar's keys, starting a selection from the Options menu, the
// paste of a duplicate or a move, the deletion with its question, the new
// icon of many waypoints, the export list, and the busy notice that a long
// change shows. A yes or no answer is given by calling the relay the message
// box task would call.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "g_buffers.h"
#include "h_database.h"
#include "l_mutex.h"
#include "l_task.h"
#include "lang_text.h"
#include "layer_id.h"
#include "nav_window_fixture.h"
#include "shell_test_support.h"
#include "t_nav.h"
#include "t_nav_group_edit.h"
#include "t_nav_twr.h"

using namespace nav_window_test;
using nav_task_test::GetU32;

namespace {

bool Stored(U16 u16Slot)
{
    const WAYPOINT *p = T_NAV_pGetWaypoint(u16Slot);
    return p != nullptr && (p->u8Status == NAV_SLOT_WAYPOINT || p->u8Status == NAV_SLOT_GROUP_HEADER);
}

std::string NameOf(U16 u16Uid)
{
    char ac[32] = {};
    T_NAV_GROUP_vCopyItemName(u16Uid, ac, sizeof ac);
    return ac;
}

class NavMultiTest : public NavWindowTest {
protected:
    void SetUp() override
    {
        NavWindowTest::SetUp();
        Open();
    }
    // The lower bar from the list (EXIT), or where entering an empty
    // directory put the focus.
    void ToLowerBar()
    {
        if (S.eInputState == STATE_ITEM_LIST) {
            Key(KEYBIT_EXIT);
        }
        ASSERT_EQ(S.eInputState, STATE_OPTIONS_MENU);
    }
    // "Select Multiple and . . ." > verb, from the lower bar's Options menu.
    void Start(const char *pcVerb)
    {
        ToLowerBar();
        Cursor(CURSOR_EAST);
        ChooseMenuEntry({"Select Multiple and . . .", pcVerb});
        ASSERT_EQ(S.eMode, MODE_MULTI_SELECT);
        (void)TakeClicks();
    }
    void Enter(U16 u16Directory)
    {
        if (NAV_bIsRouteUid(u16Directory)) {
            // The fixture's route lies in Home: entered from there.
            ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Root, NAV_UID_NONE));
            ASSERT_TRUE(T_NAV_GROUP_bEnterRoute(u16Directory, NAV_UID_NONE));
        } else {
            ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(u16Directory, NAV_UID_NONE));
        }
        if (S.u16ShowItemsCount > 0) {
            S.eInputState = STATE_ITEM_LIST;
            S.u16HighlightIndex = 0;
        }
    }
    // Toggles a row of the directory shown as the user does: East, through
    // the small popup's "Select" or "Deselect" for a group or a route.
    void Pick(U16 u16Item)
    {
        HighlightRowOf(u16Item);
        Cursor(CURSOR_EAST);
        if (OpenMenu() != NAV_MENU_COUNT) {
            const std::string sText = T_NAV_GROUP_bItemSelected(u16Item, S.u16CurrentGroupID, S.u16ParentGroupID)
                                          ? "Deselect"
                                          : "Select";
            ChooseMenuEntry({sText});
        }
        (void)TakeClicks();
    }
    // An entry put into the selection as the keys could not.
    void vAddEntry(U16 u16Item, U16 u16Directory)
    {
        S.au16SelectedIDs[S.u16SelectedCount] = u16Item;
        S.au16SelectedIDParents[S.u16SelectedCount] = u16Directory;
        S.au16SelectedIDGrandparents[S.u16SelectedCount] = NAV_UID_NONE;
        S.u16SelectedCount++;
    }
    // East on the lower bar.
    void Done()
    {
        ToLowerBar();
        Cursor(CURSOR_EAST);
    }
    U16 LockedWaypoint(const char *pcName, S32 x, U16 u16Group)
    {
        WAYPOINT wp = nav_task_test::Waypoint(pcName, x, 1000);
        wp.u32DateTime = 1000 + static_cast<U32>(x);
        wp.bWpNotShared = 1;
        const U16 u16Slot = T_NAV_nAddWaypoint(&wp, FALSE);
        EXPECT_LT(u16Slot, NAV_WAYPOINT_SLOTS);
        EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Group, u16Slot));
        return u16Slot;
    }
};

// ---- Starting a selection.

TEST_F(NavMultiTest, EachSelectMultipleEntryStartsItsOwnSelection)
{
    struct Case {
        const char *pcVerb;
        const char *pcBar;
        GROUP_MGR_MULTI_SELECT_MODE eMode;
    };
    for (const Case &c : {Case{"Delete", "Done", GROUP_MULTI_SELECT_DELETE},
                          Case{"Duplicate", "Paste here", GROUP_MULTI_SELECT_DUPLICATE},
                          Case{"Move", "Paste here", GROUP_MULTI_SELECT_MOVE},
                          Case{"Set Waypoint Icon", "Select Icon", GROUP_MULTI_SELECT_SETWAYPOINTICON}}) {
        S.u16SelectedCount = 5; // left over from an earlier selection
        Start(c.pcVerb);
        EXPECT_EQ(S.eMultiSelectMode, c.eMode) << c.pcVerb;
        EXPECT_NE(S.pfnMultiSelectDone, nullptr) << c.pcVerb;
        EXPECT_STREQ(S.acLowSelectionBarText, c.pcBar);
        EXPECT_EQ(std::string(S.acInstructionText), std::string("Select items to ") + c.pcVerb);
        EXPECT_EQ(S.u16SelectedCount, 0);
        EXPECT_EQ(S.eInputState, STATE_ITEM_LIST);
        EXPECT_EQ(S.u16HighlightIndex, 0);
        Key(KEYBIT_EXIT);
        Key(KEYBIT_EXIT); // from the bar: back to browsing
        ASSERT_EQ(S.eMode, MODE_BROWSE);
    }
    // Export is started only by its entry point: the menus do not show it.
    T_NAV_GROUP_vSelectMultipleAndExport(0);
    EXPECT_EQ(S.eMultiSelectMode, GROUP_MULTI_SELECT_EXPORT);
    EXPECT_STREQ(S.acLowSelectionBarText, "Export Selected");
    EXPECT_STREQ(S.acInstructionText, "Select items to Export");
}

TEST_F(NavMultiTest, NoMenuOffersAnExport)
{
    for (const GROUP_MGR_MENU_ITEM *pTop = T_NAV_GROUP_pMenuHead(NAV_MENU_OPTIONS); pTop != nullptr;
         pTop = pTop->next) {
        EXPECT_NE(std::string(U_LANG_pcText(pTop->strName)), "Export");
        for (const GROUP_MGR_MENU_ITEM *p = pTop->first_child; p != nullptr; p = p->next) {
            EXPECT_NE(std::string(U_LANG_pcText(p->strName)), "Export") << U_LANG_pcText(pTop->strName);
        }
    }
}

// ---- The lower bar's keys.

TEST_F(NavMultiTest, LowerBarKeys)
{
    enum Click { NONE, GOOD, BAD };
    struct Case {
        const char *pcName;
        GROUP_MGR_MODE eMode;
        U16 Tree::*pDirectory;
        U32 u32Key;
        CURSOR_POSITION eCursor;
        Click eClick;
        GROUP_MGR_INPUT_STATE eFocus; // after the key
        GROUP_MGR_MODE eModeAfter;
    };
    const Case aCases[] = {
        {"NorthToSortBar", MODE_BROWSE, &Tree::u16Root, KEYBIT_CURSOR, CURSOR_NORTH, GOOD, STATE_SORTBY_MENU,
         MODE_BROWSE},
        {"SouthIntoList", MODE_MULTI_SELECT, &Tree::u16Root, KEYBIT_CURSOR, CURSOR_SOUTH, GOOD, STATE_ITEM_LIST,
         MODE_MULTI_SELECT},
        {"SouthIntoEmpty", MODE_BROWSE, &Tree::u16Empty, KEYBIT_CURSOR, CURSOR_SOUTH, BAD, STATE_OPTIONS_MENU,
         MODE_BROWSE},
        {"WestAtRoot", MODE_PASTE, &Tree::u16Root, KEYBIT_CURSOR, CURSOR_WEST, BAD, STATE_OPTIONS_MENU, MODE_PASTE},
        {"WestUp", MODE_PASTE, &Tree::u16B, KEYBIT_CURSOR, CURSOR_WEST, GOOD, STATE_ITEM_LIST, MODE_PASTE},
        {"WestFromRoute", MODE_MULTI_SELECT, &Tree::u16Route, KEYBIT_CURSOR, CURSOR_WEST, GOOD, STATE_ITEM_LIST,
         MODE_MULTI_SELECT},
        {"WestWhileReordering", MODE_REORDER_WAYPOINT_IN_ROUTE, &Tree::u16Route, KEYBIT_CURSOR, CURSOR_WEST, BAD,
         STATE_OPTIONS_MENU, MODE_REORDER_WAYPOINT_IN_ROUTE},
        {"Diagonal", MODE_BROWSE, &Tree::u16Root, KEYBIT_CURSOR, CURSOR_NORTH_EAST, NONE, STATE_OPTIONS_MENU,
         MODE_BROWSE},
        {"OtherKey", MODE_BROWSE, &Tree::u16Root, 0x100, CURSOR_UP, BAD, STATE_OPTIONS_MENU, MODE_BROWSE},
        {"EastEndsGroupEdit", MODE_EDIT_GROUP, &Tree::u16A, KEYBIT_CURSOR, CURSOR_EAST, GOOD, STATE_OPTIONS_MENU,
         MODE_BROWSE},
        {"EastEndsRouteEdit", MODE_EDIT_ROUTE, &Tree::u16Route, KEYBIT_CURSOR, CURSOR_EAST, GOOD,
         STATE_OPTIONS_MENU, MODE_BROWSE},
        {"EastWithNothingPending", MODE_MULTI_SELECT, &Tree::u16Root, KEYBIT_CURSOR, CURSOR_EAST, GOOD,
         STATE_OPTIONS_MENU, MODE_MULTI_SELECT},
        {"EastInWaypointSettings", MODE_WAYPOINTSETTINGS, &Tree::u16Root, KEYBIT_CURSOR, CURSOR_EAST, NONE,
         STATE_OPTIONS_MENU, MODE_WAYPOINTSETTINGS},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pcName);
        Enter(t.*c.pDirectory);
        S.eMode = c.eMode;
        S.u16CurrentEditGroupID = t.*c.pDirectory;
        S.pfnMultiSelectDone = nullptr;
        S.eInputState = STATE_OPTIONS_MENU;
        S.u16HighlightIndex = NAV_GROUP_NO_HIGHLIGHT;
        (void)TakeClicks();
        EXPECT_TRUE(Key(c.u32Key, c.eCursor));
        const Clicks k = TakeClicks();
        EXPECT_EQ(k.good, c.eClick == GOOD ? 1 : 0);
        EXPECT_EQ(k.bad, c.eClick == BAD ? 1 : 0);
        EXPECT_EQ(S.eInputState, c.eFocus);
        EXPECT_EQ(S.eMode, c.eModeAfter);
    }
}

TEST_F(NavMultiTest, WestClimbsOneDirectoryWithTheOneLeftHighlighted)
{
    Enter(t.u16C);
    S.eMode = MODE_PASTE;
    ToLowerBar();
    Cursor(CURSOR_WEST);
    EXPECT_EQ(S.u16CurrentGroupID, t.u16B);
    EXPECT_EQ(T_NAV_GROUP_u16HighlightedItem(), t.u16C);
    Enter(t.u16Route);
    ToLowerBar();
    Cursor(CURSOR_WEST);
    EXPECT_EQ(S.u16CurrentGroupID, t.u16Root);
    EXPECT_EQ(T_NAV_GROUP_u16HighlightedItem(), t.u16Route);
}

TEST_F(NavMultiTest, SouthWhileReorderingExplainsTheKeys)
{
    Enter(t.u16Route);
    S.eMode = MODE_REORDER_WAYPOINT_IN_ROUTE;
    S.eInputState = STATE_OPTIONS_MENU;
    Cursor(CURSOR_SOUTH);
    EXPECT_STREQ(S.acInstructionText, "Up/Down to move waypoint, right arrow to place");
    EXPECT_STREQ(S.acLowSelectionBarText, "Options");
    EXPECT_EQ(S.eInputState, STATE_ITEM_LIST);
}

// ---- Duplicate and move.

TEST_F(NavMultiTest, DuplicatingLinksTheItemsAgainButNoGroup)
{
    Start("Duplicate");
    Enter(t.u16Thirteen);
    Pick(t.au16W[0]);
    Pick(t.au16W[1]);
    // A group cannot be picked for a duplicate (its popup only opens it),
    // but a selection may still hold one.
    vAddEntry(t.u16A, t.u16Root);
    Enter(t.u16Empty);
    (void)AlarmTexts();
    Done();
    EXPECT_EQ(GroupItems(t.u16Empty), (std::vector<U16>{t.au16W[0], t.au16W[1]}));
    EXPECT_TRUE(GroupHolds(t.u16Thirteen, t.au16W[0]));
    EXPECT_TRUE(GroupHolds(t.u16Root, t.u16A));
    EXPECT_EQ(AlarmTexts(), (std::vector<std::string>{"All items except groups will be copied"}));
    EXPECT_EQ(S.eMode, MODE_BROWSE);
    EXPECT_EQ(S.eMultiSelectMode, GROUP_MULTI_SELECT_INVALID);
    EXPECT_EQ(S.u16SelectedCount, 0);
    EXPECT_EQ(S.u16CurrentGroupID, t.u16Empty);
}

TEST_F(NavMultiTest, PastingIntoARouteTakesWaypointsOnly)
{
    struct Case {
        bool bMove;
        const char *pcNote;
    };
    for (const Case &c : {Case{false, "Total 1 items copied."}, Case{true, "Total 1 items moved."}}) {
        SCOPED_TRACE(c.bMove ? "move" : "duplicate");
        const U16 u16Solo = NewWaypoint(c.bMove ? "Mv" : "Cp", c.bMove ? 600 : 700, t.u16Root);
        Enter(t.u16Root);
        Start(c.bMove ? "Move" : "Duplicate");
        Pick(u16Solo);
        Pick(t.u16Track);
        if (c.bMove) {
            Pick(t.u16A); // (a duplicate would say that groups are not copied)
        }
        Enter(t.u16Route);
        const U32 u32Before = T_NAV_pGetRoute(NAV_u16RouteIndex(t.u16Route))->nCount;
        (void)AlarmTexts();
        Done();
        const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(t.u16Route));
        ASSERT_EQ(pRoute->nCount, u32Before + 1);
        EXPECT_EQ(pRoute->anWaypoint[u32Before], u16Solo);
        EXPECT_EQ(GroupHolds(t.u16Root, u16Solo), !c.bMove);
        EXPECT_TRUE(GroupHolds(t.u16Root, t.u16Track));
        EXPECT_TRUE(GroupHolds(t.u16Root, t.u16A));
        EXPECT_EQ(AlarmTexts(), (std::vector<std::string>{c.pcNote}));
    }
}

TEST_F(NavMultiTest, MovingLinksIntoTheTargetAndOutOfWhereEachWasPicked)
{
    Start("Move");
    Pick(t.u16Solo);
    Pick(t.u16A);
    Enter(t.u16Thirteen);
    Pick(t.au16W[12]);
    Enter(t.u16Empty);
    (void)AlarmTexts();
    Done();
    EXPECT_EQ(GroupItems(t.u16Empty), (std::vector<U16>{t.u16Solo, t.u16A, t.au16W[12]}));
    EXPECT_FALSE(GroupHolds(t.u16Root, t.u16Solo));
    EXPECT_FALSE(GroupHolds(t.u16Root, t.u16A));
    EXPECT_FALSE(GroupHolds(t.u16Thirteen, t.au16W[12]));
    EXPECT_EQ(T_NAV_pGetGroupSlot(t.u16A)->header.u16ParentIndex, t.u16Empty);
    EXPECT_EQ(AlarmTexts(), (std::vector<std::string>{"Total 3 items moved."}));
    // Nothing moved is lost when the window closes and collects.
    Key(KEYBIT_EXIT);
    Key(KEYBIT_EXIT);
    EXPECT_TRUE(Stored(t.u16Solo));
    EXPECT_TRUE(Stored(t.u16WC));
    EXPECT_TRUE(Stored(t.au16W[12]));
}

TEST_F(NavMultiTest, MovingAGroupIntoItselfOrBelowItIsRefused)
{
    struct Case {
        const char *pcName;
        U16 Tree::*pPickIn;
        U16 Tree::*pPicked;
        U16 Tree::*pTarget;
    };
    for (const Case &c : {Case{"ItsParentSelected", &Tree::u16Root, &Tree::u16A, &Tree::u16B},
                          Case{"TwoLevelsAbove", &Tree::u16Root, &Tree::u16A, &Tree::u16C},
                          Case{"ItselfShown", &Tree::u16Root, &Tree::u16A, &Tree::u16A},
                          Case{"PickedWhereTheTargetIs", &Tree::u16A, &Tree::u16B, &Tree::u16C}}) {
        SCOPED_TRACE(c.pcName);
        Enter(t.*c.pPickIn);
        Start("Move");
        Pick(t.*c.pPicked);
        Enter(t.*c.pTarget);
        (void)AlarmTexts();
        Done();
        EXPECT_EQ(AlarmTexts(), (std::vector<std::string>{"The items cannot be moved into the desired directory."}));
        EXPECT_TRUE(GroupHolds(t.*c.pPickIn, t.*c.pPicked));
        EXPECT_EQ(T_NAV_pGetGroupSlot(t.*c.pPicked)->header.u16ParentIndex, t.*c.pPickIn);
        EXPECT_EQ(S.eMode, MODE_BROWSE);
    }
    // A group linked in two directories, picked in the one that does not
    // lead to it when it is shown, is still the target itself.
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(t.u16Thirteen, t.u16B)); // B's parent is now Thirteen
    Enter(t.u16A);
    Start("Move");
    Pick(t.u16B);
    Enter(t.u16B);
    ASSERT_EQ(S.u16ParentGroupID, t.u16Thirteen);
    (void)AlarmTexts();
    Done();
    EXPECT_EQ(AlarmTexts(), (std::vector<std::string>{"The items cannot be moved into the desired directory."}));
    EXPECT_FALSE(GroupHolds(t.u16B, t.u16B));
    EXPECT_TRUE(GroupHolds(t.u16A, t.u16B));
}

TEST_F(NavMultiTest, MovingALockedWaypointIntoASharedGroupLinksItsSharedCounterpart)
{
    const U16 u16Locked = LockedWaypoint("LK", 800, t.u16Root);
    Enter(t.u16Root);
    Start("Move");
    Pick(u16Locked);
    Enter(t.u16Empty);
    (void)AlarmTexts();
    Done();
    const std::vector<U16> v = GroupItems(t.u16Empty);
    ASSERT_EQ(v.size(), 1U);
    const WAYPOINT *pCounterpart = T_NAV_pGetWaypoint(v[0]);
    EXPECT_NE(v[0], u16Locked);
    EXPECT_EQ(pCounterpart->bWpNotShared, 0);
    EXPECT_EQ(NameOf(v[0]), "LK");
    EXPECT_EQ(pCounterpart->pt.x, 800);
    EXPECT_FALSE(GroupHolds(t.u16Root, u16Locked));
    EXPECT_FALSE(Stored(u16Locked)); // linked nowhere: collected
    EXPECT_EQ(AlarmTexts(), (std::vector<std::string>{"Total 1 items moved."}));
}

TEST_F(NavMultiTest, MovingAGroupOfTheOtherAreaLeavesAtMostOneCounterpart)
{
    GROUP_HEADER h{};
    h.u8Status = NAV_SLOT_GROUP_HEADER;
    h.bWpNotShared = 1;
    h.u32DateTime = 7;
    h.u16ParentIndex = t.u16Root;
    h.u16FirstBodyIndex = NAV_UID_NONE;
    std::strncpy(h.sName, "Locked", sizeof h.sName - 1);
    const U16 u16Locked = T_NAV_GROUP_DATA_nNewGroup(&h);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(t.u16Root, u16Locked));
    Enter(t.u16Root);
    Start("Move");
    Pick(u16Locked);
    Enter(t.u16Empty);
    Done();
    int nCopies = 0;
    for (U16 u : GroupItems(t.u16Empty)) {
        nCopies += NameOf(u) == "Locked" ? 1 : 0;
        EXPECT_NE(u, u16Locked); // the locked group itself never goes in
    }
    EXPECT_LE(nCopies, 1);
    // The source keeps its link exactly when no copy was made.
    EXPECT_EQ(GroupHolds(t.u16Root, u16Locked), nCopies == 0);
}

TEST_F(NavMultiTest, ASplitSelectionMovesTheItemsLeftInIt)
{
    Start("Move");
    Pick(t.u16Thirteen);
    Enter(t.u16Thirteen);
    Pick(t.au16W[4]); // deselects one item of the selected group
    ASSERT_EQ(S.u16SelectedCount, 12);
    Enter(t.u16Empty);
    Done();
    EXPECT_EQ(GroupItems(t.u16Empty).size(), 12U);
    EXPECT_EQ(GroupItems(t.u16Thirteen), (std::vector<U16>{t.au16W[4]}));
    EXPECT_TRUE(GroupHolds(t.u16Root, t.u16Thirteen));
}

TEST_F(NavMultiTest, DuplicateAndMoveOfTheHighlightedWaypoint)
{
    struct Case {
        const char *pcEntry;
        bool bStaysInSource;
        const char *pcNote;
    };
    for (const Case &c :
         {Case{"Duplicate", true, "Total 1 items copied."}, Case{"Move", false, "Total 1 items moved."}}) {
        SCOPED_TRACE(c.pcEntry);
        const U16 u16Item = NewWaypoint(c.pcEntry, c.bStaysInSource ? 900 : 901, t.u16Thirteen);
        Enter(t.u16Thirteen);
        HighlightRowOf(u16Item);
        Cursor(CURSOR_EAST);
        ChooseMenuEntry({c.pcEntry});
        ASSERT_EQ(S.eMode, MODE_PASTE);
        Enter(t.u16Empty);
        (void)AlarmTexts();
        Done();
        EXPECT_TRUE(GroupHolds(t.u16Empty, u16Item));
        EXPECT_EQ(GroupHolds(t.u16Thirteen, u16Item), c.bStaysInSource);
        EXPECT_EQ(AlarmTexts(), (std::vector<std::string>{c.pcNote}));
        EXPECT_EQ(S.eMode, MODE_BROWSE);
    }
    // A man-overboard point is neither duplicated nor moved.
    Enter(t.u16Root);
    HighlightRowOf(t.u16Mob);
    (void)TakeClicks();
    for (void (*pfn)(U32) : {T_NAV_GROUP_vCopyHighlightedItem, T_NAV_GROUP_vCutHighlightedItem}) {
        pfn(0);
        EXPECT_EQ(TakeClicks().bad, 1);
        EXPECT_EQ(S.eMode, MODE_BROWSE);
    }
}

// ---- Delete.

TEST_F(NavMultiTest, DeletionAsksAndNoKeepsTheSelection)
{
    Start("Delete");
    Pick(t.u16Solo);
    Pick(t.u16A);
    Done();
    ASSERT_EQ(S.pfnNavConfNo, T_NAV_GROUP_vCancelDeleteSelectedItemsEx);
    ASSERT_EQ(S.pfnNavConfYes, T_NAV_GROUP_vDeleteSelectedItemsEx);
    T_NAV_GROUP_vNavConfNo();
    EXPECT_EQ(S.eMultiSelectMode, GROUP_MULTI_SELECT_DELETE);
    EXPECT_EQ(S.u16SelectedCount, 2);
    EXPECT_TRUE(GroupHolds(t.u16Root, t.u16Solo));
    // A further pick, then yes.
    Pick(t.u16Route);
    Done();
    T_NAV_GROUP_vNavConfYes();
    for (U16 u : {t.u16Solo, t.u16A, t.u16Route}) {
        EXPECT_FALSE(GroupHolds(t.u16Root, u)) << u;
    }
    EXPECT_FALSE(Stored(t.u16Solo));
    EXPECT_FALSE(Stored(t.u16A));
    EXPECT_FALSE(Stored(t.u16WC)); // below A
    EXPECT_EQ(T_NAV_pGetRoute(NAV_u16RouteIndex(t.u16Route))->u32DateTime, 0U);
    EXPECT_TRUE(Stored(t.au16W[0])); // in the route and in Thirteen
    EXPECT_EQ(S.eMode, MODE_BROWSE);
    EXPECT_EQ(S.u16SelectedCount, 0);
    EXPECT_EQ(S.eMultiSelectMode, GROUP_MULTI_SELECT_INVALID);
}

// Group A (Home > A > B > C) deleted with the default group at A or at C.
class NavMultiDefaultTest : public NavMultiTest, public testing::WithParamInterface<int> {};

TEST_P(NavMultiDefaultTest, DeletingTheDefaultGroupOrAGroupAboveItResetsItToHome)
{
    const U16 au16Default[] = {t.u16A, t.u16C};
    ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(au16Default[GetParam()]));
    Start("Delete");
    Pick(t.u16A);
    Done();
    (void)AlarmTexts();
    T_NAV_GROUP_vNavConfYes();
    EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), t.u16Root);
    EXPECT_EQ(GetU32(FCID("SNDG")), t.u16Root);
    EXPECT_EQ(AlarmTexts(), (std::vector<std::string>{"The default group will be deleted and reset to Home."}));
    EXPECT_STREQ(S.acInstructionText, "Default Group: Home");
}

INSTANTIATE_TEST_SUITE_P(DefaultAt, NavMultiDefaultTest, testing::Values(0, 1));

TEST_F(NavMultiTest, DeletingWhatTheRouteNavigatedUsesIsRefused)
{
    Boat(500, 1000);
    T_NAV_vTravelSavedRoute(NAV_u16RouteIndex(t.u16Route), 0, FALSE);
    ASSERT_NE(GetU32(FCID("INIP")), 0U);
    struct Case {
        U16 Tree::*pDirectory;
        U16 u16Item;
    };
    for (const Case &c : {Case{&Tree::u16Root, t.u16Route}, Case{&Tree::u16Thirteen, t.au16W[1]}}) {
        Enter(t.*c.pDirectory);
        Start("Delete");
        Pick(c.u16Item);
        Done();
        (void)AlarmTexts();
        (void)TakeClicks();
        T_NAV_GROUP_vNavConfYes();
        EXPECT_EQ(AlarmTexts(), (std::vector<std::string>{"Some of the selected data is in use and cannot be deleted"}));
        EXPECT_EQ(TakeClicks().bad, 1);
        EXPECT_TRUE(GroupHolds(t.*c.pDirectory, c.u16Item));
        // The selection waits for another try.
        EXPECT_EQ(S.eMode, MODE_MULTI_SELECT);
        EXPECT_EQ(S.eMultiSelectMode, GROUP_MULTI_SELECT_DELETE);
        EXPECT_EQ(S.u16SelectedCount, 1);
        Key(KEYBIT_EXIT);
        Key(KEYBIT_EXIT);
    }
    // Once navigation ends the same deletion goes through.
    T_NAV_vEndNavigationNow();
    Enter(t.u16Root);
    Start("Delete");
    Pick(t.u16Route);
    Done();
    T_NAV_GROUP_vNavConfYes();
    EXPECT_FALSE(GroupHolds(t.u16Root, t.u16Route));
}

// ---- Icons.

TEST_F(NavMultiTest, ANewIconForManyWaypoints)
{
    Start("Set Waypoint Icon");
    Enter(t.u16Thirteen);
    Pick(t.au16W[0]);
    Pick(t.au16W[1]);
    Done();
    auto *pDialog = reinterpret_cast<POPUP_EDIT_WINDOW *>(S.pPopupWindow);
    ASSERT_NE(pDialog, nullptr);
    ASSERT_TRUE(pDialog->parent.bActive);
    EXPECT_STREQ(U_LANG_pcText(pDialog->parent.strTitle), "New Waypoint Icon");
    EXPECT_EQ(pDialog->parent.nWidth, 410);
    EXPECT_EQ(pDialog->parent.nHeight, 202);
    // Cancel: the selection goes on.
    T_NAV_GROUP_vEditWindowCancelAndExit();
    EXPECT_EQ(S.eMultiSelectMode, GROUP_MULTI_SELECT_SETWAYPOINTICON);
    EXPECT_EQ(S.u16SelectedCount, 2);
    // A man-overboard point among the selected keeps its own icon.
    vAddEntry(t.u16Mob, t.u16Root);
    Done();
    pDialog = reinterpret_cast<POPUP_EDIT_WINDOW *>(S.pPopupWindow);
    ASSERT_NE(pDialog, nullptr);
    // The category row steps to "Fish" (West twice), whose list the icon
    // row then shows; its second icon is 32.
    Cursor(CURSOR_WEST);
    Cursor(CURSOR_WEST);
    ASSERT_EQ(pDialog->pEditFields[1].nDisplayList, 9);
    pDialog->pEditFields[1].value_string[0] = 1;
    T_NAV_GROUP_vEditWindowSaveAndExit();
    EXPECT_EQ(T_NAV_pGetWaypoint(t.au16W[0])->u8Icon, 32);
    EXPECT_EQ(T_NAV_pGetWaypoint(t.au16W[1])->u8Icon, 32);
    EXPECT_EQ(T_NAV_pGetWaypoint(t.au16W[2])->u8Icon, 2);
    EXPECT_EQ(T_NAV_pGetWaypoint(t.u16Mob)->u8Icon, 2);
    EXPECT_EQ(S.eMode, MODE_BROWSE);
    EXPECT_EQ(S.u16SelectedCount, 0);
}

TEST_F(NavMultiTest, DoneWithNoWaypointPickedForAnIconOpensNothing)
{
    Start("Set Waypoint Icon");
    Done();
    EXPECT_FALSE(T_NAV_GROUP_bPopupActive());
    EXPECT_EQ(S.eMode, MODE_BROWSE);
    EXPECT_EQ(S.eInputState, STATE_ITEM_LIST);
    EXPECT_EQ(S.eMultiSelectMode, GROUP_MULTI_SELECT_INVALID);
}

TEST_F(NavMultiTest, SetIconGivesWaypointsAndGroupsTheIcon)
{
    S.eMode = MODE_MULTI_SELECT;
    Pick(t.u16Solo);
    Pick(t.u16A);
    Pick(t.u16Route);
    T_NAV_GROUP_vSetIconOfSelectedItems(0);
    auto *pDialog = reinterpret_cast<POPUP_EDIT_WINDOW *>(S.pPopupWindow);
    ASSERT_NE(pDialog, nullptr);
    EXPECT_STREQ(U_LANG_pcText(pDialog->parent.strTitle), "Set Icon");
    EXPECT_EQ(pDialog->parent.nHeight, 148);
    pDialog->pEditFields[0].value_string[0] = 12;
    T_NAV_GROUP_vEditWindowSaveAndExit();
    EXPECT_EQ(T_NAV_pGetWaypoint(t.u16Solo)->u8Icon, 12);
    EXPECT_EQ(T_NAV_pGetGroupSlot(t.u16A)->header.u8Icon, 12);
    EXPECT_EQ(S.eMode, MODE_BROWSE);
}

// ---- Select all.

TEST_F(NavMultiTest, SelectAllAndDelete)
{
    // While navigating the delete-all is refused; "delete shared" does
    // nothing at all.
    Boat(500, 1000);
    T_NAV_vTravelSavedRoute(NAV_u16RouteIndex(t.u16Route), 0, FALSE);
    (void)AlarmTexts();
    (void)TakeClicks();
    ToLowerBar();
    Cursor(CURSOR_EAST);
    ChooseMenuEntry({"Select All and. . .", "Delete"});
    EXPECT_EQ(AlarmTexts(), (std::vector<std::string>{"Some navigation data is being used for navigation and cannot be "
                                                 "deleted.  Delete all has been canceled."}));
    EXPECT_GE(TakeClicks().bad, 1);
    const std::vector<U16> vBefore = GroupItems(t.u16Root);
    T_NAV_GROUP_vSelectAllAndDeleteShared(0);
    EXPECT_EQ(GroupItems(t.u16Root), vBefore);
    for (U16 u : {t.u16Solo, t.u16WC, t.au16W[0]}) {
        EXPECT_TRUE(Stored(u));
    }
}

// ---- Export.

TEST_F(NavMultiTest, AConfirmedExportHandsOutAtMost3000IdentifiersOnce)
{
    T_NAV_GROUP_vSelectMultipleAndExport(0);
    for (U16 i = 0; i < NAV_GROUP_LIST_MAX; ++i) {
        S.au16SelectedIDs[i] = i;
        S.au16SelectedIDParents[i] = t.u16Root;
    }
    S.u16SelectedCount = NAV_GROUP_LIST_MAX;
    Done();
    // No keeps the selection for another try.
    T_NAV_GROUP_vCancelExportSelectedItems();
    EXPECT_EQ(S.eMultiSelectMode, GROUP_MULTI_SELECT_EXPORT);
    Done();
    T_NAV_GROUP_vDoExportSelectedItems();
    EXPECT_EQ(S.eMode, MODE_BROWSE);
    EXPECT_EQ(S.u16SelectedCount, 0);
    static SELECT_EXPORT_DATA s_tOut;
    std::memset(&s_tOut, 0xAB, sizeof s_tOut);
    T_NAV_TWR_vExportSelectedDataItems(&s_tOut); // as the store asks for it
    ASSERT_EQ(s_tOut.SelectedExportCount, NAV_EXPORT_IDS);
    for (U16 i = 0; i < NAV_EXPORT_IDS; ++i) {
        ASSERT_EQ(s_tOut.SelectedExportIDs[i], i);
    }
    EXPECT_EQ(T_NAV_GROUP_vExportSelectedDataItems(&s_tOut)->SelectedExportCount, 0);
}

// ---- The busy notice.

// A long change lets go of the store's lock for the notice's pause, so the
// view task's next frame, which draws the window under that lock, is drawn
// with the notice while the pause lasts. Here a thread of its own stands in
// for the view task: it waits for the notice, then draws a frame as the view
// task does while the key is handled on this thread.
class NavBusyTest : public NavMultiTest {
protected:
    void SetUp() override
    {
        NavMultiTest::SetUp();
        shell_test::Publish("TVUE", M_VIEW);
        m_pScreen = shell_test::NewScreen(237);
    }
    void TearDown() override
    {
        G_BUFFERS_vFreeFullScreenBitmap(m_pScreen);
        shell_test::Unpublish("TVUE");
        NavMultiTest::TearDown();
    }
    // TRUE when the frame was drawn while the notice was still up.
    bool DrawnDuringThePause(const std::function<void()> &fnPress)
    {
        (void)shell_test::Drain(M_VIEW);
        std::atomic<bool> bPressed{false};
        std::atomic<bool> bDrawnWhileBusy{false};
        std::thread view([&] {
            L_TASK_tlsTaskNo = VIEWTASK; // a task of its own for the kernel's locks
            while (!T_NAV_bIsBusyNotice() && !bPressed.load()) {
                std::this_thread::yield();
            }
            if (bPressed.load()) {
                return;
            }
            (void)L_MUTEX_LockWait(RES_NAV_DATA);
            WINDOW_SPECIFICATION spec{};
            T_NAV_GROUP_vRender(m_pScreen, &spec);
            T_NAV_vBusyNoticeDisplay(m_pScreen, &spec);
            bDrawnWhileBusy.store(T_NAV_bIsBusyNotice() != FALSE);
            (void)L_MUTEX_Unlock(RES_NAV_DATA);
        });
        fnPress();
        bPressed.store(true);
        view.join();
        // The notice's layer came and went, and the lock is back as it was.
        std::vector<S32> vLayers;
        for (const auto &r : shell_test::Drain(M_VIEW)) {
            if (r.eCmd == CMD_ID_REGISTER_LAYER || r.eCmd == CMD_ID_UNREGISTER_LAYER) {
                vLayers.push_back(r.eCmd == CMD_ID_REGISTER_LAYER ? r.s32Layer : -r.s32Layer);
            }
        }
        EXPECT_EQ(vLayers, (std::vector<S32>{NOTE_LAYER, -NOTE_LAYER}));
        EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_NAV_DATA), 0);
        return bDrawnWhileBusy.load();
    }
    BITMAP *m_pScreen = nullptr;
};

TEST_F(NavBusyTest, ThePasteOfTheLowerBar)
{
    Start("Duplicate");
    Pick(t.u16Solo);
    Enter(t.u16Empty);
    ToLowerBar();
    EXPECT_TRUE(DrawnDuringThePause([this] { Cursor(CURSOR_EAST); }));
    EXPECT_TRUE(GroupHolds(t.u16Empty, t.u16Solo));
    EXPECT_EQ(shell_test::CompareWithPng(m_pScreen, "nav_multi_busy_notice"), "");
}

// The dialog's save runs inside the key handling and the engine's own hold:
// the lock is held twice there.
TEST_F(NavBusyTest, TheSaveOfADialog)
{
    S.eMode = MODE_MULTI_SELECT;
    Pick(t.u16Solo);
    T_NAV_GROUP_vSetIconOfSelectedItems(0);
    Cursor(CURSOR_SOUTH); // to "Set"
    EXPECT_TRUE(DrawnDuringThePause([this] { Cursor(CURSOR_EAST); }));
    EXPECT_EQ(S.eMode, MODE_BROWSE);
}

} // namespace
