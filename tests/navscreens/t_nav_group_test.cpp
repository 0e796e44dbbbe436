// The waypoint management window's state, keys and lists on a seeded tree
// (see nav_window_fixture.h).
#include <set>

#include "lang_text.h"
#include "nav_window_fixture.h"
#include "t_nav.h"
#include "t_nav_twr.h"

using namespace nav_window_test;
using nav_task_test::GetS32;
using nav_task_test::SetS32;

namespace {

// Checks the state a fresh Open() leaves in S, which the other window tests here take as their
// starting point before sending keys. Clicks are read through TakeClicks, which hands over those
// since its last call, so a test drops old ones before the key it wants to judge.
TEST_F(NavWindowTest, OpeningShowsTheDefaultGroupOnItsFirstRow)
{
    Open();
    EXPECT_EQ(S.eInputState, STATE_ITEM_LIST);
    EXPECT_EQ(S.eMode, MODE_BROWSE);
    EXPECT_TRUE(T_NAV_GROUP_bIsWPMWindowUp());
    EXPECT_FALSE(T_NAV_GROUP_vKeepInputStateMode());
    EXPECT_EQ(S.u16CurrentGroupID, t.u16Root);
    EXPECT_EQ(S.u16HighlightIndex, 0);
    // The list holds seven entries, but a page has six rows, so the last one is listed without
    // being shown.
    EXPECT_EQ(S.u16ShowItemsCount, 6);
    EXPECT_STREQ(S.acHighSelectionBarText, "Sort By");
    EXPECT_STREQ(S.acLowSelectionBarText, "Options");
    EXPECT_STREQ(S.acInstructionText, "Default Group: Home");
    EXPECT_EQ(S.u16CurrentGroupPathDepth, 1);
    EXPECT_STREQ(S.aacGroupPath[0], "Home");
    // Every kind the window knows is listed; the other unit's track is not.
    const std::set<U16> listed(S.au16ListIDs, S.au16ListIDs + S.u16ListCount);
    for (U16 u : {t.u16A, t.u16Thirteen, t.u16Empty, t.u16Mob, t.u16Solo, t.u16Route, t.u16Track}) {
        EXPECT_EQ(listed.count(u), 1U) << u;
    }
    EXPECT_EQ(listed.count(t.u16ForeignTrack), 0U);
}

TEST_F(NavWindowTest, ItemSevenOfAGroupIsShownOnTheSecondPage)
{
    Open();
    // Entered once without a wanted item, just to fill the list so that an id can be picked from
    // it.
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Thirteen, S.u16ListCount ? NAV_UID_NONE : NAV_UID_NONE));
    ASSERT_EQ(S.u16ListCount, 13);
    const U16 u16Seventh = S.au16ListIDs[7];
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Thirteen, u16Seventh));
    // Index 7 counts from 0. Pages start at multiples of six, so it falls on the page starting at
    // 6, in row 7 - 6 = 1. That page shows indexes 6 to 11 of 0 to 12.
    EXPECT_EQ(S.u16FirstShowItemIndexInList, 6);
    EXPECT_EQ(S.u16HighlightIndex, 1);
    EXPECT_EQ(S.u16ShowItemsCount, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(S.au16ShowItemIDs[i], S.au16ListIDs[6 + i]);
    }
    // An item that is not there leaves the first page, row 0.
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Thirteen, t.u16Solo));
    EXPECT_EQ(S.u16FirstShowItemIndexInList, 0);
    EXPECT_EQ(S.u16HighlightIndex, 0);
}

// The selected entry is the first shown index plus the highlighted row. Inside the page only the
// row moves; at the edge the row stays and the page slides by one entry, unlike the jump by whole
// pages when an item is looked up.
TEST_F(NavWindowTest, ScrollingMovesOneRowAtTheEdgesAndStopsAtTheLastEntry)
{
    Open();
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Thirteen, NAV_UID_NONE));
    for (int i = 0; i < 5; ++i) {
        Cursor(CURSOR_SOUTH);
        EXPECT_EQ(TakeClicks().good, 1);
    }
    EXPECT_EQ(S.u16HighlightIndex, 5);
    Cursor(CURSOR_SOUTH);
    EXPECT_EQ(TakeClicks().good, 1);
    // The sixth move South goes from entry 5 to entry 6: the page now starts at 1 and the row
    // stays 5.
    EXPECT_EQ(S.u16FirstShowItemIndexInList, 1);
    EXPECT_EQ(S.u16HighlightIndex, 5);
    EXPECT_EQ(S.au16ShowItemIDs[5], S.au16ListIDs[6]);
    for (int i = 0; i < 6; ++i) {
        Cursor(CURSOR_SOUTH);
    }
    // Six more moves lead from entry 6 to 12, the last of thirteen.
    EXPECT_EQ(S.u16FirstShowItemIndexInList + S.u16HighlightIndex, 12);
    (void)TakeClicks();
    Cursor(CURSOR_SOUTH);
    EXPECT_EQ(TakeClicks().bad, 1);
    // A repeated move gives no click.
    Key(KEYBIT_CURSOR, CURSOR_NORTH, 3);
    EXPECT_EQ(TakeClicks().good, 0);
    // The repeated key is silent but still moves, from entry 12 to 11.
    EXPECT_EQ(S.u16FirstShowItemIndexInList + S.u16HighlightIndex, 11);
}

TEST_F(NavWindowTest, NorthOnTheFirstEntryAndExitGiveTheLowerBar)
{
    Open();
    Cursor(CURSOR_NORTH);
    EXPECT_EQ(S.eInputState, STATE_OPTIONS_MENU);
    // While a bar has the input no row is highlighted, so code that reads the row must allow for
    // this value.
    EXPECT_EQ(S.u16HighlightIndex, NAV_GROUP_NO_HIGHLIGHT);
    Cursor(CURSOR_SOUTH);
    ASSERT_EQ(S.eInputState, STATE_ITEM_LIST);
    // EXIT from the list takes the bar; a second EXIT closes the window.
    EXPECT_TRUE(Key(KEYBIT_EXIT));
    EXPECT_EQ(S.eInputState, STATE_OPTIONS_MENU);
    EXPECT_TRUE(T_NAV_GROUP_bIsWPMWindowUp());
    EXPECT_TRUE(Key(KEYBIT_EXIT));
    EXPECT_EQ(S.eInputState, STATE_SLEEP);
    EXPECT_FALSE(T_NAV_GROUP_bIsWPMWindowUp());
    // The answer is the reverse of the one given while the window is open.
    EXPECT_TRUE(T_NAV_GROUP_vKeepInputStateMode());
    // Closed, the window takes no key.
    EXPECT_FALSE(Key(KEYBIT_EXIT));
}

// EXIT on the lower bar closes the window only in browse mode. Search, multi-select, paste and
// waypoint settings fall back to the list in browse mode. The three edit modes stay as they are
// and put up a question, since leaving would drop changes.
TEST_F(NavWindowTest, ExitFromABarByMode)
{
    struct Case {
        GROUP_MGR_MODE eMode;
        GROUP_MGR_INPUT_STATE eAfter;
        GROUP_MGR_MODE eModeAfter;
        bool bAsks;
    };
    const Case cases[] = {
        {MODE_BROWSE, STATE_SLEEP, MODE_BROWSE, false},
        {MODE_SEARCH, STATE_ITEM_LIST, MODE_BROWSE, false},
        {MODE_EDIT_GROUP, STATE_OPTIONS_MENU, MODE_EDIT_GROUP, true},
        {MODE_EDIT_ROUTE, STATE_OPTIONS_MENU, MODE_EDIT_ROUTE, true},
        {MODE_REORDER_WAYPOINT_IN_ROUTE, STATE_OPTIONS_MENU, MODE_REORDER_WAYPOINT_IN_ROUTE, true},
        {MODE_MULTI_SELECT, STATE_ITEM_LIST, MODE_BROWSE, false},
        {MODE_PASTE, STATE_ITEM_LIST, MODE_BROWSE, false},
        {MODE_WAYPOINTSETTINGS, STATE_ITEM_LIST, MODE_BROWSE, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.eMode);
        Open();
        S.eMode = c.eMode;
        S.eInputState = STATE_OPTIONS_MENU;
        // Cleared for each case, so that a handler left by an earlier edit mode cannot pass for a
        // new question.
        S.pfnNavConfYes = nullptr;
        EXPECT_TRUE(Key(KEYBIT_EXIT));
        EXPECT_EQ(S.eInputState, c.eAfter);
        EXPECT_EQ(S.eMode, c.eModeAfter);
        EXPECT_EQ(S.pfnNavConfYes == T_NAV_GROUP_vDiscardChangesConfirm, c.bAsks);
        // Closed by hand because most cases leave the window up, and the next round must begin
        // with a real opening.
        T_NAV_GROUP_vShutdown();
    }
}

// Key 0x20 lowers INCN by one and 0x40 raises it. At a limit the value stays and the bad click
// sounds: 10 goes to 9, but 9 stays 9. The key counts as handled either way, so it is not offered
// elsewhere.
TEST_F(NavWindowTest, PreviewScaleKeysStayWithinNineToTwentyThree)
{
    Open();
    struct Case {
        S32 s32Before;
        U32 u32Key;
        S32 s32After;
        bool bGood;
    };
    const Case cases[] = {
        {9, 0x20, 9, false}, {10, 0x20, 9, true}, {23, 0x40, 23, false}, {22, 0x40, 23, true}, {16, 0x40, 17, true},
    };
    for (const Case &c : cases) {
        SetS32(FCID("INCN"), c.s32Before);
        EXPECT_TRUE(Key(c.u32Key));
        EXPECT_EQ(GetS32(FCID("INCN")), c.s32After) << c.s32Before;
        const Clicks k = TakeClicks();
        EXPECT_EQ(k.good, c.bGood ? 1 : 0);
        EXPECT_EQ(k.bad, c.bGood ? 0 : 1);
    }
}

TEST_F(NavWindowTest, GoToKeyNavigatesOnlyToAWaypoint)
{
    Open();
    HighlightRowOf(t.u16Route);
    EXPECT_TRUE(Key(0x100));
    // A route is refused with the bad click, yet the key is consumed and the window stays open.
    EXPECT_TRUE(T_NAV_GROUP_bIsWPMWindowUp());
    EXPECT_EQ(TakeClicks().bad, 1);
    Boat(0, 0);
    HighlightRowOf(t.u16Solo);
    EXPECT_TRUE(Key(0x100));
    EXPECT_EQ(S.eInputState, STATE_SLEEP);
    // The navigation values are read only after a tick has run; the window itself is already
    // closed by the key.
    Tick();
    EXPECT_EQ(nav_task_test::GetU32(FCID("INIP")), 1U);
    EXPECT_EQ(nav_task_test::GetU32(FCID("IDWP")), t.u16Solo);
}

TEST_F(NavWindowTest, EastInBrowseOpensThePopupOfTheKind)
{
    Open();
    const struct {
        U16 u16Item;
        bool bPopup;
        NAV_GROUP_MENU eMenu;
    } cases[] = {
        {t.u16A, true, NAV_MENU_GROUP_OPEN},     {t.u16Solo, true, NAV_MENU_WAYPOINT_EDIT},
        {t.u16Route, true, NAV_MENU_ROUTE_OPEN}, {t.u16Track, true, NAV_MENU_TRACK_EDIT},
    };
    for (const auto &c : cases) {
        HighlightRowOf(c.u16Item);
        Cursor(CURSOR_EAST);
        EXPECT_EQ(OpenMenu(), c.eMenu) << c.u16Item;
        EXPECT_EQ(TakeClicks().good, 1);
        Key(KEYBIT_EXIT);
        // NAV_MENU_COUNT stands for no menu open. EXIT takes away just the popup, so the next case
        // finds the list still there.
        EXPECT_EQ(OpenMenu(), NAV_MENU_COUNT);
    }
    // A waypoint inside a route has the reorder menu.
    ASSERT_TRUE(T_NAV_GROUP_bEnterRoute(t.u16Route, NAV_UID_NONE));
    // Set by hand so that East acts on the highlighted row and not on a bar. The menu depends on
    // the directory as well as the kind: the same sort of item gives the edit menu in a group.
    S.eInputState = STATE_ITEM_LIST;
    Cursor(CURSOR_EAST);
    EXPECT_EQ(OpenMenu(), NAV_MENU_WAYPOINT_REORDER_IN_ROUTE);
}

TEST_F(NavWindowTest, EastInTheEditModes)
{
    Open();
    // Editing group A: a waypoint of another directory is added; the note
    // says so; the same again is "already in the Group" with the good click.
    S.eMode = MODE_EDIT_GROUP;
    // Mode and target are set directly. The group being edited is separate from the group shown,
    // which is still the root, so items are picked in one place and linked in another.
    S.u16CurrentEditGroupID = t.u16A;
    HighlightRowOf(t.u16Solo);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(Note(), "Waypoint Solo added to Group A");
    // An added link is recorded in the undo list, which is what lets the edit be taken back.
    EXPECT_EQ(S.u32GroupEditUndoListCount, 1U);
    EXPECT_EQ(TakeClicks().good, 1);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(Note(), "Waypoint Solo is already in the Group A");
    EXPECT_EQ(TakeClicks().good, 1);
    // A man-overboard point is never added (and the key dismissed the note).
    HighlightRowOf(t.u16Mob);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(TakeClicks().bad, 1);
    EXPECT_EQ(Note(), "");
    // A group opens.
    HighlightRowOf(t.u16Thirteen);
    Cursor(CURSOR_EAST);
    // East on a group browses into it even while another group is being edited.
    EXPECT_EQ(S.u16CurrentGroupID, t.u16Thirteen);
    EXPECT_EQ(S.u16HighlightIndex, 0);

    // Editing the route: a waypoint of a group is appended; the route's last
    // waypoint again is refused with the left-aligned note.
    S.eMode = MODE_EDIT_ROUTE;
    S.u16CurrentEditGroupID = t.u16Route;
    // The list still shows Thirteen, opened just above, so its waypoints have rows; index 5 is the
    // sixth, W06.
    HighlightRowOf(t.au16W[5]);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(Note(), "Waypoint W06 added to route RTE");
    // The route had three waypoints before this one.
    EXPECT_EQ(T_NAV_pGetRoute(NAV_u16RouteIndex(t.u16Route))->nCount, 4U);
    (void)TakeClicks();
    Cursor(CURSOR_EAST);
    // Only a repeat of the last waypoint is refused; the same waypoint may appear elsewhere in a
    // route, as the fixture's own route shows. The leading '<' is how Note() marks left alignment.
    EXPECT_EQ(Note(), "<Waypoint W06 was the last added, please select a different waypoint");
    EXPECT_EQ(TakeClicks().bad, 1);
}

TEST_F(NavWindowTest, AGroupLinkRefusedForWantOfRoomIsNotCalledAlreadyThere)
{
    Open();
    S.eMode = MODE_EDIT_GROUP;
    S.u16CurrentEditGroupID = 0xC000 + 2990; // no group there: the store refuses the link
    HighlightRowOf(t.u16Solo);
    Cursor(CURSOR_EAST);
    EXPECT_NE(Note().find("not added to Group"), std::string::npos) << Note();
    EXPECT_EQ(TakeClicks().bad, 1);
    // No undo entry may exist for a link that was never made, or undoing would act on something
    // the edit did not do.
    EXPECT_EQ(S.u32GroupEditUndoListCount, 0U);
}

// Each opening adds one name to the path, giving Home, A, B, C with depth 4. West goes to the
// parent and highlights the group just left, so the user returns to the same row.
TEST_F(NavWindowTest, GroupsThreeDeepBuildThePathAndWestComesBack)
{
    Open();
    HighlightRowOf(t.u16A);
    T_NAV_GROUP_vOpenDirectory(0);
    HighlightRowOf(t.u16B);
    T_NAV_GROUP_vOpenDirectory(0);
    HighlightRowOf(t.u16C);
    T_NAV_GROUP_vOpenDirectory(0);
    EXPECT_EQ(S.u16CurrentGroupID, t.u16C);
    ASSERT_EQ(S.u16CurrentGroupPathDepth, 4);
    EXPECT_STREQ(S.aacGroupPath[0], "Home");
    EXPECT_STREQ(S.aacGroupPath[3], "C");
    EXPECT_EQ(S.au16ShowItemIDs[0], t.u16WC);
    Cursor(CURSOR_WEST);
    EXPECT_EQ(S.u16CurrentGroupID, t.u16B);
    EXPECT_EQ(S.u16CurrentGroupPathDepth, 3);
    EXPECT_EQ(S.au16ShowItemIDs[S.u16HighlightIndex], t.u16C);
    Cursor(CURSOR_WEST);
    Cursor(CURSOR_WEST);
    EXPECT_EQ(S.u16CurrentGroupID, t.u16Root);
    // Two more steps West lead from B through A to the root, where A is the row just left.
    EXPECT_EQ(S.au16ShowItemIDs[S.u16HighlightIndex], t.u16A);
    (void)TakeClicks();
    Cursor(CURSOR_WEST); // the root has no parent
    EXPECT_EQ(TakeClicks().bad, 1);
}

// A route's list follows the route and not the chosen sort, and a waypoint used twice gets two
// rows: first, second, first again.
TEST_F(NavWindowTest, ARouteListsItsWaypointsInOrderTwiceOverAndKeepsItsParent)
{
    Open();
    HighlightRowOf(t.u16Thirteen);
    T_NAV_GROUP_vOpenDirectory(0);
    ASSERT_TRUE(T_NAV_GROUP_bEnterRoute(t.u16Route, NAV_UID_NONE));
    EXPECT_EQ(S.u16ParentGroupID, t.u16Thirteen);
    ASSERT_EQ(S.u16ListCount, 3);
    EXPECT_EQ(S.au16ListIDs[0], t.au16W[0]);
    EXPECT_EQ(S.au16ListIDs[1], t.au16W[1]);
    EXPECT_EQ(S.au16ListIDs[2], t.au16W[0]);
    EXPECT_STREQ(S.acHighSelectionBarText, "Reverse");
    ASSERT_TRUE(T_NAV_GROUP_bEnterRoute(t.u16Route, t.au16W[1]));
    // Entering the route while already in it must keep the old parent. Taking the current
    // directory as the parent would make the route its own, and West could not leave it.
    EXPECT_EQ(S.u16ParentGroupID, t.u16Thirteen);
    EXPECT_EQ(S.u16HighlightIndex, 1);
    // East on the upper bar reverses it, in the list and in the store.
    S.eInputState = STATE_SORTBY_MENU;
    (void)TakeClicks();
    Cursor(CURSOR_EAST);
    EXPECT_EQ(TakeClicks().good, 1);
    const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(t.u16Route));
    EXPECT_EQ(pRoute->anWaypoint[0], t.au16W[0]);
    EXPECT_EQ(pRoute->anWaypoint[1], t.au16W[1]);
    // With a route shown the upper bar offers one action, on East; West has nothing to do.
    Cursor(CURSOR_WEST);
    EXPECT_EQ(TakeClicks().bad, 1);
}

// The six orders form a line without wrap-around. A fresh window stands on the first, so West is
// refused at once, five moves East reach SORTBY_ICON, and a sixth is refused.
TEST_F(NavWindowTest, UpperBarSortChoiceStopsAtBothEnds)
{
    Open();
    S.eInputState = STATE_SORTBY_MENU;
    Cursor(CURSOR_WEST);
    EXPECT_EQ(TakeClicks().bad, 1);
    for (int i = 0; i < 5; ++i) {
        Cursor(CURSOR_EAST);
        EXPECT_EQ(TakeClicks().good, 1);
    }
    EXPECT_EQ(S.eSortByOrder, SORTBY_ICON);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(TakeClicks().bad, 1);
    EXPECT_EQ(S.u16HighlightIndex, NAV_GROUP_NO_HIGHLIGHT);
    Cursor(CURSOR_NORTH);
    EXPECT_EQ(TakeClicks().bad, 1);
    Key(KEYBIT_MENU);
    EXPECT_EQ(TakeClicks().bad, 1);
    Cursor(CURSOR_SOUTH);
    // South leads from the upper bar to the lower one, and from there to the list.
    EXPECT_EQ(S.eInputState, STATE_OPTIONS_MENU);
}

// With no row to highlight, the input goes to the lower bar. The first shown id is NAV_UID_NONE,
// so a reader of that slot does not find an entry of the group shown before.
TEST_F(NavWindowTest, AnEmptyGroupLeavesNoRowAndTheLowerBar)
{
    Open();
    HighlightRowOf(t.u16Empty);
    T_NAV_GROUP_vOpenDirectory(0);
    EXPECT_EQ(S.u16ShowItemsCount, 0);
    EXPECT_EQ(S.au16ShowItemIDs[0], NAV_UID_NONE);
    EXPECT_EQ(S.u16HighlightIndex, NAV_GROUP_NO_HIGHLIGHT);
    EXPECT_EQ(S.eInputState, STATE_OPTIONS_MENU);
    EXPECT_STREQ(S.acHighSelectionBarText, "Sort By");
    (void)TakeClicks();
    Cursor(CURSOR_SOUTH);
    // South from the lower bar normally enters the list; here there is no row to enter.
    EXPECT_EQ(TakeClicks().bad, 1);
}

TEST_F(NavWindowTest, DamagedChainsEndTheWalk)
{
    Open();
    // Thirteen's chain: two bodies (12 + 1). The second body pointed back at
    // the first loops; the walk lists each link once and ends.
    const GROUP_SLOT *pHead = T_NAV_pGetGroupSlot(t.u16Thirteen);
    const U16 u16First = pHead->header.u16FirstBodyIndex;
    const U16 u16Second = T_NAV_pGetGroupSlot(u16First)->body.u16NextIndex;
    // The damage below needs a second body; without one the test would prove nothing.
    ASSERT_NE(u16Second, NAV_UID_NONE);
    // Written into the table itself: the store's own writes refuse loops.
    GROUP_SLOT *pSecond = T_NAV_pGetGroupSlot(u16Second);
    pSecond->body.u16NextIndex = u16First;
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Thirteen, NAV_UID_NONE));
    EXPECT_EQ(S.u16ListCount, 13);
    // A body that names itself: its links are not read.
    pSecond->body.u16NextIndex = u16Second;
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Thirteen, NAV_UID_NONE));
    // The twelve links of the first body remain; the thirteenth sat in the body that names itself.
    EXPECT_EQ(S.u16ListCount, 12);
    // A parent cycle: the path stops at its 16 entries.
    T_NAV_pGetGroupSlot(t.u16A)->header.u16ParentIndex = t.u16C;
    T_NAV_GROUP_vGenerateGroupPath(t.u16C);
    EXPECT_EQ(S.u16CurrentGroupPathDepth, 16);
    T_NAV_GROUP_vUpdateDefaultGroup(); // the default group (root) is attached: nothing happens
    EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), t.u16Root);
}

TEST_F(NavWindowTest, ANewWaypointNoticeHighlightsIt)
{
    Open();
    // Made after the window opened, so its list does not hold the waypoint until the notice is
    // handled.
    const U16 u16New = NewWaypoint("NEW", 900, t.u16Root);
    nav_task_test::SetU32(FCID("CLWC"), u16New);
    T_NAV_GROUP_vHandleNewData(FCID("CLWC"), u16New);
    EXPECT_EQ(S.eInputState, STATE_ITEM_LIST);
    EXPECT_EQ(S.au16ShowItemIDs[S.u16HighlightIndex], u16New);
}

TEST_F(NavWindowTest, NamesAreCopiedTerminatedFromUnterminatedRecords)
{
    WAYPOINT *pWp = T_NAV_pGetWaypoint(t.u16Solo);
    // The name fills its field to the last byte, so a copy that looked for a terminator would run
    // on into the rest of the record.
    std::memset(pWp->sName, 'X', sizeof pWp->sName);
    char acName[NAV_WAYPOINT_NAME_BYTES + 2];
    T_NAV_GROUP_vCopyItemName(t.u16Solo, acName, sizeof acName);
    EXPECT_EQ(std::string(acName), std::string(NAV_WAYPOINT_NAME_BYTES, 'X'));
    char acShort[6];
    T_NAV_GROUP_vCopyItemName(t.u16Solo, acShort, sizeof acShort);
    // Two bytes of the buffer are kept for the terminator, enough for 16-bit text too: 6 - 2
    // leaves four letters. The larger buffer above has those two bytes beyond the full name.
    EXPECT_STREQ(acShort, "XXXX");
    T_NAV_GROUP_vCopyItemName(t.u16ForeignTrack, acShort, sizeof acShort);
    // An item the window does not list gives an empty name and not the text left from the call
    // before.
    EXPECT_STREQ(acShort, "");
}

} // namespace
