// The window's popup menus, notes and the relay of yes/no answers, and the
// actions run from the item menus, on the seeded tree of
// nav_window_fixture.h. A yes answer is given by calling the relay the
// message box task would call.
#include <set>

#include "h_database.h"
#include "lang_text.h"
#include "layer_id.h"
#include "nav_window_fixture.h"
#include "t_nav.h"
#include "t_nav_twr.h"

using namespace nav_window_test;
using nav_task_test::GetU32;
using nav_task_test::SetBool;
using nav_task_test::SetU32;

namespace {

// Only the first u16ListCount entries are read, because what lies beyond the count is not part of
// the list. The answer covers the directory now shown, so an item can be missing here and still be
// linked in another group. Tests that care about other groups ask GroupHolds instead.
bool Listed(const NAV_GROUP_STATE &s, U16 u16Uid)
{
    for (U16 i = 0; i < s.u16ListCount; ++i) {
        if (s.au16ListIDs[i] == u16Uid) {
            return true;
        }
    }
    return false;
}

// A null pointer and a slot with another status both count as not stored, so callers need not know
// which of the two a dropped waypoint leaves behind.
bool WaypointStored(U16 u16Slot)
{
    const WAYPOINT *p = T_NAV_pGetWaypoint(u16Slot);
    return p != nullptr && p->u8Status == NAV_SLOT_WAYPOINT;
}

class NavPopupTest : public NavWindowTest {
protected:
    // The item must have a row in the directory shown. The assertion ends only this helper, not
    // the calling test, so a test goes on with no menu open if it fails. The clicks made on the
    // way are thrown away, so that the next TakeClicks counts from here.
    void OpenItemMenu(U16 u16Item)
    {
        HighlightRowOf(u16Item);
        Cursor(CURSOR_EAST);
        // NAV_MENU_COUNT is what OpenMenu gives when no menu is up.
        ASSERT_NE(OpenMenu(), NAV_MENU_COUNT);
        (void)TakeClicks();
    }
    // The menu entry as the user reaches it, then the yes answer.
    void ChooseAndConfirm(U16 u16Item, const std::vector<std::string> &vPath)
    {
        OpenItemMenu(u16Item);
        ChooseMenuEntry(vPath);
        // The relay does nothing when no step is stored, so this helper also suits a choice that
        // is refused before the question: the yes answer then changes nothing.
        T_NAV_GROUP_vNavConfYes();
    }
};

// ---- Menu keys.

TEST_F(NavPopupTest, CursorKeysWalkTheMenuAndItsSubmenus)
{
    Open();
    OpenItemMenu(t.u16Solo);
    EXPECT_EQ(HighlightedMenuText(), "Edit");
    Cursor(CURSOR_NORTH); // from the first entry to the last
    EXPECT_EQ(HighlightedMenuText(), "Grid");
    EXPECT_EQ(TakeClicks().good, 1);
    Cursor(CURSOR_SOUTH); // and back round
    EXPECT_EQ(HighlightedMenuText(), "Edit");
    EXPECT_EQ(TakeClicks().good, 1);
    Cursor(CURSOR_SOUTH);
    Cursor(CURSOR_EAST); // "Delete" opens its submenu on "Selected"
    EXPECT_EQ(HighlightedMenuText(), "Selected");
    // "Delete" is the second entry, hence the head's next. The pointer is kept because the item's
    // status is read again below, after the menu has closed.
    GROUP_MGR_MENU_ITEM *pDelete = T_NAV_GROUP_pMenuHead(NAV_MENU_WAYPOINT_EDIT)->next;
    EXPECT_EQ(pDelete->status, GROUP_MGR_MENU_ITEM_STATE_EXPANDED);
    // Opening the submenu highlights its first child alone; the second stays idle.
    EXPECT_EQ(pDelete->first_child->next->status, GROUP_MGR_MENU_ITEM_STATE_IDLE);
    Cursor(CURSOR_WEST); // back to "Delete"
    EXPECT_EQ(HighlightedMenuText(), "Delete");
    // Going back must clear the child's highlight too, or two levels would be marked at once.
    EXPECT_EQ(pDelete->first_child->status, GROUP_MGR_MENU_ITEM_STATE_IDLE);
    Cursor(CURSOR_EAST);
    Key(KEYBIT_EXIT); // EXIT inside the submenu closes the whole menu
    EXPECT_EQ(OpenMenu(), NAV_MENU_COUNT);
    // Closing from inside the submenu has to fold "Delete" up again, since the menu items outlive
    // the closed menu and would carry the expanded state into the next opening.
    EXPECT_EQ(pDelete->status, GROUP_MGR_MENU_ITEM_STATE_IDLE);
    // Opened again, the menu starts on its first entry.
    OpenItemMenu(t.u16Solo);
    EXPECT_EQ(HighlightedMenuText(), "Edit");
    Cursor(CURSOR_WEST); // West at the top closes
    EXPECT_EQ(OpenMenu(), NAV_MENU_COUNT);
    EXPECT_EQ(TakeClicks().good, 1);
}

TEST_F(NavPopupTest, AMenuLeftOpenAtAShutDownIsGoneWhenTheWindowOpensAgain)
{
    Open();
    OpenItemMenu(t.u16Solo);
    // The highlight is moved off "Edit" so that finding it on "Edit" at the end proves a reset and
    // not merely an untouched menu.
    Cursor(CURSOR_SOUTH);
    static const char s_acText[] = "note";
    // With a timeout of 0 the note never runs out by itself, so only the shutdown and reopening
    // can have removed it.
    T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(s_acText, 0);
    T_NAV_GROUP_vShutdown();
    Open();
    EXPECT_EQ(OpenMenu(), NAV_MENU_COUNT);
    EXPECT_EQ(Note(), "");
    Cursor(CURSOR_SOUTH); // the list's key, not the old menu's
    // The list's highlight moves from row 0 to row 1. Had the old menu still held the keys, the
    // index would not have changed.
    EXPECT_EQ(S.u16HighlightIndex, 1);
    OpenItemMenu(t.u16Solo);
    EXPECT_EQ(HighlightedMenuText(), "Edit");
}

TEST_F(NavPopupTest, AOneEntryListRefusesNorthAndSouthAndOtherKeys)
{
    Open();
    // In this mode a group's menu has a single entry, so North and South have nowhere to go. They
    // are refused instead of wrapping round onto the same entry.
    S.eMode = MODE_MULTI_SELECT;
    S.eMultiSelectMode = GROUP_MULTI_SELECT_SHARE;
    HighlightRowOf(t.u16A);
    Cursor(CURSOR_EAST);
    ASSERT_EQ(OpenMenu(), NAV_MENU_MSB_SELECT_FOR_SHARE_OR_LOCK);
    (void)TakeClicks();
    for (CURSOR_POSITION e : {CURSOR_NORTH, CURSOR_SOUTH, CURSOR_NORTH_EAST}) {
        Cursor(e);
        EXPECT_EQ(TakeClicks().bad, 1) << e;
        EXPECT_EQ(HighlightedMenuText(), "Select");
    }
    // A key the menu has no use for gets one bad click as well, and the menu stays open: the East
    // that follows still chooses "Select".
    Key(0x80);
    EXPECT_EQ(TakeClicks().bad, 1);
    // "Select" toggles the group into the selection; the menu then says
    // "Deselect".
    Cursor(CURSOR_EAST);
    EXPECT_EQ(S.u16SelectedCount, 1);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(OpenMenu(), NAV_MENU_MSB_DESELECT_FOR_SHARE_OR_LOCK);
}

TEST_F(NavPopupTest, TheSelectionMenuFollowsOpenWithSelectOrDeselect)
{
    Open();
    S.eMode = MODE_MULTI_SELECT;
    S.eMultiSelectMode = GROUP_MULTI_SELECT_DELETE;
    HighlightRowOf(t.u16Route);
    Cursor(CURSOR_EAST);
    ASSERT_EQ(OpenMenu(), NAV_MENU_MSB_OPEN);
    ChooseMenuEntry({"Select"});
    EXPECT_EQ(S.u16SelectedCount, 1);
    Cursor(CURSOR_EAST);
    // "Open" keeps the first place whether or not the route is selected, so one step South reaches
    // the toggling entry.
    Cursor(CURSOR_SOUTH);
    EXPECT_EQ(HighlightedMenuText(), "Deselect");
    Cursor(CURSOR_EAST);
    EXPECT_EQ(S.u16SelectedCount, 0);
    // "Open" opens the route.
    Cursor(CURSOR_EAST);
    ChooseMenuEntry({"Open"});
    EXPECT_EQ(S.u16CurrentGroupID, t.u16Route);
    // For a duplicate selection a group has "Open" alone.
    Cursor(CURSOR_WEST);
    S.eMultiSelectMode = GROUP_MULTI_SELECT_DUPLICATE;
    HighlightRowOf(t.u16A);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(OpenMenu(), NAV_MENU_MSB_OPEN_FOR_DUPLICATE);
}

TEST_F(NavPopupTest, TheOptionsMenuOpensBesideTheLowerBar)
{
    Open();
    S.eInputState = STATE_OPTIONS_MENU;
    // No row is highlighted, so East must be steered by the input state alone. The default set
    // below is therefore the directory shown, Home, and not an item.
    S.u16HighlightIndex = NAV_GROUP_NO_HIGHLIGHT;
    S.ptItemListRightClickMenu = POINT{400, 100};
    Cursor(CURSOR_EAST);
    ASSERT_EQ(OpenMenu(), NAV_MENU_OPTIONS);
    EXPECT_EQ(T_NAV_GROUP_pMenuWindow()->parent.ptAnchor.x, 397);
    EXPECT_EQ(T_NAV_GROUP_pMenuWindow()->parent.ptAnchor.y, 385);
    EXPECT_FALSE(T_NAV_GROUP_pMenuWindow()->bVeticalCentered);
    ChooseMenuEntry({"Set As Default"});
    EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), t.u16Root);
}

// ---- Notes and answers.

TEST_F(NavPopupTest, ANoteLivesForItsTicksOrUntilTheNextKey)
{
    Open();
    static const char s_acText[] = "note";
    struct Case {
        S32 nCountdown;
        int nTicksToGo; // -1: never by time
    };
    // A countdown of 2 leaves the note up after the first tick and clears it on the second; 1
    // clears it on the first. Both 0 and 65535 mean no time limit, so those notes outlast all
    // three ticks.
    for (const Case &c : {Case{2, 2}, Case{1, 1}, Case{0, -1}, Case{65535, -1}}) {
        T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(s_acText, c.nCountdown);
        for (int i = 1; i <= 3; ++i) {
            T_NAV_vHandleUpdateNAVUITimer();
            // One comparison checks both directions: the note must be empty exactly when its time
            // is up. For a countdown of 2, ticks 1, 2 and 3 expect shown, gone, gone.
            EXPECT_EQ(Note() == "", c.nTicksToGo != -1 && i >= c.nTicksToGo) << c.nCountdown << " tick " << i;
        }
        // This key matters for the two cases without a limit, whose notes are still up here.
        Cursor(CURSOR_SOUTH);
        EXPECT_EQ(Note(), "");
    }
    // A change notice dismisses it too.
    T_NAV_GROUP_vSetNavUIRawNoteLeftWithTimeout(s_acText, 2);
    // The left variant puts "<" in front of the text, so the note reads back one character longer
    // than it was given.
    EXPECT_EQ(Note(), "<note");
    T_NAV_GROUP_vHandleNewData(FCID("CLRT"), 0);
    EXPECT_EQ(Note(), "");
}

TEST_F(NavPopupTest, TheYesRelayRunsTheStoredStepOnce)
{
    Open();
    T_NAV_GROUP_vNavConfYes(); // nothing stored: nothing happens
    EXPECT_TRUE(T_NAV_GROUP_bIsWPMWindowUp());
    // The stored step is a plain function pointer, so the lambda cannot capture a local counter
    // and needs a static one. It is zeroed on a separate line because a static's initialiser runs
    // once per process, while the test may be repeated.
    static int s_nRuns;
    s_nRuns = 0;
    T_NAV_GROUP_vAskConfirm(Delete_Waypoint, [] { ++s_nRuns; });
    T_NAV_GROUP_vNavConfYes();
    // The first yes takes the step out of the store, so a second answer finds nothing and the
    // count stays at 1.
    T_NAV_GROUP_vNavConfYes();
    EXPECT_EQ(s_nRuns, 1);
}

// ---- Actions.

TEST_F(NavPopupTest, GoToAndCursorToHandTheWaypointOverAndClose)
{
    Open();
    Boat(0, 0);
    OpenItemMenu(t.u16Solo);
    ChooseMenuEntry({"Go To"});
    EXPECT_EQ(S.eInputState, STATE_SLEEP);
    EXPECT_FALSE(T_NAV_GROUP_bIsWPMWindowUp());
    // The hand-off is read after a tick of the task, not straight after the menu choice.
    Tick();
    EXPECT_EQ(GetU32(FCID("INIP")), 1U);
    EXPECT_EQ(GetU32(FCID("IDWP")), t.u16Solo);

    // Cursor To switches to the chart view, or the ice chart in ice mode.
    for (BOOLEAN bIce : {FALSE, TRUE}) {
        // The view starts at 21, which is neither expected result, so 54 or 67 can only come from
        // the menu action. The window is opened anew in each pass because "Cursor To" closes it.
        SetU32(FCID("CVEW"), 21);
        SetBool(FCID("SICE"), bIce);
        Open();
        OpenItemMenu(t.u16Solo);
        ChooseMenuEntry({"Cursor To"});
        EXPECT_FALSE(T_NAV_GROUP_bIsWPMWindowUp());
        EXPECT_EQ(GetU32(FCID("CVEW")), bIce ? 67U : 54U);
    }
    // On a route row the hand-off does nothing.
    Open();
    HighlightRowOf(t.u16Route);
    // The action is called directly, past the menu, so it has to check the kind of the highlighted
    // row itself. The window staying up shows that it stopped before the hand-off.
    T_NAV_GROUP_vWaypointGoTo(0);
    EXPECT_TRUE(T_NAV_GROUP_bIsWPMWindowUp());
}

TEST_F(NavPopupTest, DeletingAWaypointRemovesItsRowAndTheStoreDropsItAtClose)
{
    Open();
    ChooseAndConfirm(t.u16Solo, {"Delete", "Selected"});
    // Deletion runs in two stages. The yes answer removes the row, while the waypoint's slot stays
    // filled until the window closes, so code that runs in between can still meet it in the store.
    EXPECT_FALSE(Listed(S, t.u16Solo));
    EXPECT_TRUE(WaypointStored(t.u16Solo)); // until the collection
    Key(KEYBIT_EXIT);
    Key(KEYBIT_EXIT);
    EXPECT_FALSE(T_NAV_GROUP_bIsWPMWindowUp());
    EXPECT_FALSE(WaypointStored(t.u16Solo));
}

TEST_F(NavPopupTest, DeletingARouteDropsItAtOnceUnlessItIsNavigated)
{
    Open();
    // The navigation and route calls take the index within the routes, not the item's uid.
    const U16 u16Index = NAV_u16RouteIndex(t.u16Route);
    Boat(500, 1000);
    T_NAV_vTravelSavedRoute(u16Index, 0, FALSE);
    ASSERT_TRUE(T_NAV_bIsRouteActive(u16Index));
    ChooseAndConfirm(t.u16Route, {"Delete", "Selected"});
    // The route keeps its row even though a yes answer was given, because it is being navigated.
    EXPECT_TRUE(Listed(S, t.u16Route));
    EXPECT_GE(TakeClicks().bad, 1);
    // A waypoint of the navigated route is refused before the question.
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Thirteen, NAV_UID_NONE));
    OpenItemMenu(t.au16W[1]);
    ChooseMenuEntry({"Delete", "Selected"});
    EXPECT_GE(TakeClicks().bad, 1);
    // No stored step means that no question is pending, so a later yes could not delete the
    // waypoint after all.
    EXPECT_EQ(S.pfnNavConfYes, nullptr);
    OpenItemMenu(t.au16W[1]);
    ChooseMenuEntry({"Delete", "All Instances"});
    EXPECT_GE(TakeClicks().bad, 1);

    // Ending navigation lifts the refusal, and the same choice now succeeds. Home is entered again
    // first because the route's row is there and not in Thirteen.
    T_NAV_vEndNavigationNow();
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Root, NAV_UID_NONE));
    ChooseAndConfirm(t.u16Route, {"Delete", "Selected"});
    EXPECT_FALSE(Listed(S, t.u16Route));
    const ROUTE *pRoute = T_NAV_pGetRoute(u16Index);
    // A dropped route may come back as null or as a record with a zero time; either counts as
    // gone.
    EXPECT_TRUE(pRoute == nullptr || pRoute->u32DateTime == 0);
}

TEST_F(NavPopupTest, AllInstancesOfAWaypointLeaveEveryGroupAndRoute)
{
    Open();
    const U16 u16W = t.au16W[0]; // in Thirteen and twice in the route
    // The extra link gives the waypoint a second group, so the test shows that groups other than
    // the one on screen are cleared too.
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(t.u16A, u16W));
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Thirteen, NAV_UID_NONE));
    OpenItemMenu(u16W);
    ChooseMenuEntry({"Delete", "All Instances"});
    // The confirming step is called by name here and not through the relay.
    T_NAV_GROUP_vDeleteAllInstancesWaypointMsgConfirm();
    EXPECT_FALSE(GroupHolds(t.u16Thirteen, u16W));
    EXPECT_FALSE(GroupHolds(t.u16A, u16W));
    const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(t.u16Route));
    ASSERT_NE(pRoute, nullptr);
    // Both places of the waypoint go and the rest closes up, so the other waypoint now stands at
    // index 0.
    EXPECT_EQ(pRoute->nCount, 1U);
    EXPECT_EQ(pRoute->anWaypoint[0], t.au16W[1]);
    // Unlike "Selected", this deletion empties the slot without waiting for the window to close.
    EXPECT_FALSE(WaypointStored(u16W));
    EXPECT_FALSE(Listed(S, u16W));
}

TEST_F(NavPopupTest, AllInstancesOfATrackCollectAtOnce)
{
    Open();
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(t.u16A, t.u16Track));
    OpenItemMenu(t.u16Track);
    ChooseMenuEntry({"Delete", "All Instances"});
    // The links are gone right after the menu choice, with no yes answer given in this test.
    EXPECT_FALSE(GroupHolds(t.u16Root, t.u16Track));
    EXPECT_FALSE(GroupHolds(t.u16A, t.u16Track));
    const TRACK_HEADER *pTrack = T_NAV_pGetTrackHeader(NAV_u16TrackIndex(t.u16Track));
    EXPECT_TRUE(pTrack == nullptr || pTrack->u16Count == 0);
}

// Deleting group A (Home > A > B > C) with the default group at A, B or C.
class NavDeleteGroupTest : public NavPopupTest, public ::testing::WithParamInterface<int> {};

TEST_P(NavDeleteGroupTest, DeletingAGroupAtOrAboveTheDefaultGroupResetsItToHome)
{
    // Parameter 0 makes A itself the default, 1 its child B and 2 its grandchild C. Each is lost
    // with A, so a default left alone would name a group that is gone.
    const U16 au16Default[] = {t.u16A, t.u16B, t.u16C};
    ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(au16Default[GetParam()]));
    Open();
    // A's row is in Home, while the default group lies at A or below it, so Home is entered
    // explicitly.
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Root, NAV_UID_NONE));
    ChooseAndConfirm(t.u16A, {"Delete"});
    EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), t.u16Root);
    // The stored setting must follow the default held in the data, or the two would disagree.
    EXPECT_EQ(GetU32(FCID("SNDG")), t.u16Root);
    EXPECT_FALSE(Listed(S, t.u16A));
    EXPECT_STREQ(S.acInstructionText, "Default Group: Home");
    const GROUP_SLOT *pA = T_NAV_pGetGroupSlot(t.u16A);
    EXPECT_TRUE(pA == nullptr || pA->header.u8Status != NAV_SLOT_GROUP_HEADER);
}

// The values index the array of three groups in the test, so a value of 3 or more would read past
// its end.
INSTANTIATE_TEST_SUITE_P(DefaultAt, NavDeleteGroupTest, ::testing::Values(0, 1, 2));

TEST_F(NavPopupTest, SetAsDefaultActsOnTheDirectoryShown)
{
    Open();
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Thirteen, NAV_UID_NONE));
    T_NAV_GROUP_vSetAsDefaultGroup(0);
    EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), t.u16Thirteen);
    EXPECT_STREQ(S.acInstructionText, "Default Group: Home/Thirteen");
    // A route can be entered like a directory but cannot be the default. The refusal leaves the
    // earlier default, Thirteen, in place.
    ASSERT_TRUE(T_NAV_GROUP_bEnterRoute(t.u16Route, NAV_UID_NONE));
    (void)TakeClicks();
    T_NAV_GROUP_vSetAsDefaultGroup(0);
    EXPECT_EQ(Note(), "Only groups can be set as the default");
    EXPECT_EQ(TakeClicks().bad, 1);
    EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), t.u16Thirteen);
}

TEST_F(NavPopupTest, DuplicateAndMovePrepareThePaste)
{
    Open();
    OpenItemMenu(t.u16Route);
    ChooseMenuEntry({"Duplicate"});
    EXPECT_EQ(S.eMode, MODE_PASTE);
    EXPECT_STREQ(S.acLowSelectionBarText, "Paste here");
    EXPECT_STREQ(S.acInstructionText, "Select Directory to Paste Items");
    // This flag is what tells a duplicate from a move; the paste mode is the same for both.
    EXPECT_FALSE(S.bCutSelectedItems);
    EXPECT_EQ(S.u16SelectedCount, 1);
    EXPECT_EQ(S.au16SelectedIDs[0], t.u16Route);
    // The parent is kept beside the uid because an item can be linked in several groups, and the
    // uid alone would not say which link was picked.
    EXPECT_EQ(S.au16SelectedIDParents[0], t.u16Root);
    EXPECT_EQ(S.u16HighlightIndex, 0);

    T_NAV_GROUP_vSwitchToBrowseMode();
    // The selection is emptied by hand so that the next action starts from a count of zero.
    S.u16SelectedCount = 0;
    OpenItemMenu(t.u16A);
    ChooseMenuEntry({"Move"});
    EXPECT_EQ(S.eMode, MODE_PASTE);
    EXPECT_TRUE(S.bCutSelectedItems);

    // A man-overboard point is neither duplicated nor moved.
    T_NAV_GROUP_vSwitchToBrowseMode();
    S.u16SelectedCount = 0;
    HighlightRowOf(t.u16Mob);
    (void)TakeClicks();
    // Called directly, the move must refuse the point itself: one bad click, no change of mode and
    // nothing selected.
    T_NAV_GROUP_vMoveRoute(0);
    EXPECT_EQ(TakeClicks().bad, 1);
    EXPECT_EQ(S.eMode, MODE_BROWSE);
    EXPECT_EQ(S.u16SelectedCount, 0);
}

TEST_F(NavPopupTest, RemovingFromTheEditedGroupIsRecordedForUndo)
{
    Open();
    S.eMode = MODE_EDIT_GROUP;
    S.u16CurrentEditGroupID = t.u16Root;
    HighlightRowOf(t.u16Solo);
    // While a group is edited, East acts on the row's item and no menu entry is chosen.
    Cursor(CURSOR_EAST);
    T_NAV_GROUP_vNavConfYes();
    EXPECT_FALSE(Listed(S, t.u16Solo));
    ASSERT_EQ(S.u32GroupEditUndoListCount, 1U);
    // The record is the item's uid with the top bit set to mark a removal. A uid of 0x0005 would
    // be stored as 0x80000005; uids have 16 bits, so the mark cannot clash with one.
    EXPECT_EQ(S.au32GroupEditUndoList[0], 0x80000000u | t.u16Solo);
}

} // namespace
