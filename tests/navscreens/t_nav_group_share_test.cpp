// Sharing, locking, showing and hiding many items, and the waypoints' flags
// of lying in a visible part of the group tree as the navigation task's
// waypoint timer works them out.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "nav_window_fixture.h"
#include "t_nav_screen_hooks.h"
#include "t_nav_twr.h"

using namespace nav_window_test;

namespace {

// Hides, shows, shares and locks items of the group tree, one at a time, from a selection or a
// whole directory at once, then checks the stored items. Hiding or showing writes an item's own
// hide bit, or a track's visibility; whether a waypoint lies in a visible part of the tree is a
// separate flag, which Tick recomputes, so a test ticks before it reads Visible. For a selection,
// the start function sets the mode and the done callback, Select fills the list, and the test then
// calls that callback.
class NavShareTest : public NavWindowTest {
protected:
    // The navigation task's waypoint timer: recomputes the flags when a
    // change asked for it.
    static void Tick() { nav_task::vHandleSemaphore(SEMA_TIMER_WAYPOINT_TIMER); }
    static bool Visible(U16 u16Slot) { return T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(u16Slot) != FALSE; }
    // The kind of UID decides where the state is read. A waypoint UID serves directly as its slot,
    // while routes and tracks are first turned into an index. Tracks are asked for their
    // visibility, so the answer is inverted, and an item that matches none of the three tests is
    // taken for a track.
    static bool Hidden(U16 u16Item)
    {
        if (NAV_bIsWaypointUid(u16Item)) {
            return T_NAV_pGetWaypoint(u16Item)->bHide != 0;
        }
        if (NAV_bIsRouteUid(u16Item)) {
            return T_NAV_pGetRoute(NAV_u16RouteIndex(u16Item))->bHide != 0;
        }
        if (NAV_bIsGroupUid(u16Item)) {
            return T_NAV_pGetGroupSlot(u16Item)->header.bHide != 0;
        }
        return T_NAV_bGetTrackVisibility(NAV_u16TrackIndex(u16Item)) == FALSE;
    }
    // The selection as the user leaves it: (item, directory) entries.
    void Select(const std::vector<std::pair<U16, U16>> &vEntries)
    {
        // Entries are appended at the current count, so a second selection starts cleanly only
        // because the done callback has set the count back to zero. The grandparent is always
        // NAV_UID_NONE, which fits items picked directly in the root.
        for (const auto &e : vEntries) {
            S.au16SelectedIDs[S.u16SelectedCount] = e.first;
            S.au16SelectedIDParents[S.u16SelectedCount] = e.second;
            S.au16SelectedIDGrandparents[S.u16SelectedCount] = NAV_UID_NONE;
            S.u16SelectedCount++;
        }
    }
    // Stores a waypoint with the not-shared bit set and links it nowhere; the test adds the links
    // it needs. The time follows from x, so x = 41 gives 9041. The slot check does not stop the
    // test, so a full store would still hand its return value to the caller.
    U16 Locked(const char *pcName, S32 x)
    {
        WAYPOINT wp = nav_task_test::Waypoint(pcName, x, 500, NAV_SLOT_WAYPOINT);
        wp.bWpNotShared = 1;
        wp.u8Icon = 7;
        wp.u16Depth = 120;
        wp.u32DateTime = 9000 + static_cast<U32>(x);
        const U16 u16Slot = T_NAV_nAddWaypoint(&wp, FALSE);
        EXPECT_LT(u16Slot, NAV_WAYPOINT_SLOTS);
        return u16Slot;
    }
    U16 LockedGroup(const char *pcName, U16 u16Parent)
    {
        GROUP_HEADER h = GroupHeader(pcName, u16Parent, 77);
        h.bWpNotShared = 1;
        return AddGroup(h);
    }
    // Tells a live slot from a deleted one by its status alone. Man-overboard waypoints have a
    // status of their own and count as stored too.
    static bool Stored(U16 u16Slot)
    {
        const U8 u8Status = T_NAV_pGetWaypoint(u16Slot)->u8Status;
        return u8Status == NAV_SLOT_WAYPOINT || u8Status == NAV_SLOT_MOB;
    }
    static int StoredWaypoints()
    {
        int n = 0;
        for (U16 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
            n += Stored(i) ? 1 : 0;
        }
        return n;
    }
    // Looks for the text anywhere in a message. The pending alarms are taken from the queue by the
    // call, so a second call does not see the same message again.
    static bool NoteShown(const std::string &sText)
    {
        for (const nav_task_test::AlarmMessage &m : nav_task_test::TakeAlarms()) {
            if (m.sText.find(sText) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

// ---- Visibility flags.

TEST_F(NavShareTest, HidingASelectedGroupHidesWhatLiesBelowItUntilItIsShown)
{
    // Tick recomputes only after a request, so this asks for one to get a known starting state.
    T_NAV_vActivateUpdateHideStatus();
    Tick();
    ASSERT_TRUE(Visible(t.au16W[5]));
    ASSERT_TRUE(Visible(t.u16WC));
    Open();
    T_NAV_GROUP_vSelectMultipleAndHide(0);
    EXPECT_EQ(S.eMode, MODE_MULTI_SELECT);
    EXPECT_EQ(S.eMultiSelectMode, GROUP_MULTI_SELECT_HIDE);
    EXPECT_STREQ(S.acInstructionText, "Select items to Hide");
    EXPECT_STREQ(S.acLowSelectionBarText, "Done");
    // This must stop the test, because the callback is called through the pointer just below.
    ASSERT_NE(S.pfnMultiSelectDone, nullptr);
    Select({{t.u16Thirteen, t.u16Root}, {t.u16A, t.u16Root}});
    S.pfnMultiSelectDone();
    EXPECT_EQ(S.eMode, MODE_BROWSE);
    EXPECT_EQ(S.u16SelectedCount, 0);
    EXPECT_TRUE(Hidden(t.u16Thirteen));
    EXPECT_TRUE(Hidden(t.u16A));
    // The flags keep their values until the task's next tick.
    EXPECT_TRUE(Visible(t.au16W[5]));
    Tick();
    // Starts at index 2 because W01 and W02 also belong to the route. The eleven waypoints W03 to
    // W13 lose their flag through the group alone, and their own hide bits stay clear.
    for (int i = 2; i < 13; ++i) {
        EXPECT_FALSE(Visible(t.au16W[i])) << i;
        EXPECT_FALSE(Hidden(t.au16W[i])) << i;
    }
    // Three levels below a hidden group, with bits of their own left clear.
    EXPECT_FALSE(Visible(t.u16WC));
    EXPECT_FALSE(Hidden(t.u16B));
    EXPECT_FALSE(Hidden(t.u16WC));
    // W01 and W02 are also in the shown route at the root.
    EXPECT_TRUE(Visible(t.au16W[0]));
    EXPECT_TRUE(Visible(t.au16W[1]));
    EXPECT_TRUE(Visible(t.u16Solo));

    // Nothing below the two groups was changed by hiding them, so clearing those two bits is
    // enough to bring the whole subtree back.
    T_NAV_GROUP_vSelectMultipleAndShow(0);
    EXPECT_STREQ(S.acInstructionText, "Select items to Show");
    Select({{t.u16Thirteen, t.u16Root}, {t.u16A, t.u16Root}});
    S.pfnMultiSelectDone();
    Tick();
    EXPECT_FALSE(Hidden(t.u16Thirteen));
    EXPECT_TRUE(Visible(t.au16W[5]));
    EXPECT_TRUE(Visible(t.u16WC));
}

TEST_F(NavShareTest, AHiddenWaypointOfAShownRouteIsVisible)
{
    // A shown route makes its waypoints visible whatever their own hide bit says. Without such a
    // route, W02 needs its own bit clear and a shown group, which is why it disappears with the
    // route and returns once it is shown itself.
    T_NAV_GROUP_vHideOneItem(t.au16W[1]);
    Tick();
    EXPECT_TRUE(Hidden(t.au16W[1]));
    EXPECT_TRUE(Visible(t.au16W[1]));
    // Hiding the route leaves W02 to its own hidden bit; W01 is shown in its group.
    T_NAV_GROUP_vHideOneItem(t.u16Route);
    Tick();
    EXPECT_FALSE(Visible(t.au16W[1]));
    EXPECT_TRUE(Visible(t.au16W[0]));
    T_NAV_GROUP_vShowOneItem(t.au16W[1]);
    Tick();
    EXPECT_TRUE(Visible(t.au16W[1]));
}

TEST_F(NavShareTest, OneWaypointIsSetVisibleAtOnceAndSlotsBeyondTheStoreNeverAre)
{
    // This waypoint is in no route, so hiding its only group is enough to clear its flag.
    const U16 u16Loose = NewWaypoint("Loose", 900, t.u16Thirteen);
    T_NAV_GROUP_vHideOneItem(t.u16Thirteen);
    Tick();
    ASSERT_FALSE(Visible(u16Loose));
    // Sets the flag directly, with no tick in between, although the group stays hidden.
    T_NAV_GROUP_vSetWaypointVisible(u16Loose);
    EXPECT_TRUE(Visible(u16Loose));
    struct Case {
        S32 s32Slot;
        bool bVisible;
    };
    // Visible takes a U16, so -1 is read back as slot 65535, the same as the last case, while 3000
    // passes unchanged.
    for (const Case &c : {Case{-1, false}, Case{3000, false}, Case{65535, false}}) {
        T_NAV_GROUP_vSetWaypointVisible(c.s32Slot);
        EXPECT_EQ(Visible(static_cast<U16>(c.s32Slot)), c.bVisible) << c.s32Slot;
    }
    EXPECT_FALSE(T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(3000));
    EXPECT_FALSE(T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(0xFFFFFFFFU));
}

TEST_F(NavShareTest, ARecomputationEndsOnAGroupLinkedBelowItself)
{
    // Works on a copy of C's first body slot and writes it back whole. With A as C's second item
    // the tree becomes A > B > C > A, so a walk that followed every link would never finish. WC
    // must still be reached.
    GROUP_SLOT body = *T_NAV_pGetGroupSlot(T_NAV_pGetGroupSlot(t.u16C)->header.u16FirstBodyIndex);
    body.body.u16Item[1] = t.u16A;
    ASSERT_TRUE(T_NAV_bSetGroupSlot(T_NAV_pGetGroupSlot(t.u16C)->header.u16FirstBodyIndex, &body));
    // Called directly, so the recomputation needs neither a request nor a tick.
    T_NAV_GROUP_vCheckWaypointInVisibleGroup();
    EXPECT_TRUE(Visible(t.u16WC));
}

TEST_F(NavShareTest, SelectAllAndHideLeavesManOverboardWaypointsWithTheBadClick)
{
    // With the root's own man-overboard waypoint this makes two refused items, yet one click is
    // expected.
    const U16 u16Mob2 = NewWaypoint("MOB2", 310, t.u16Root, NAV_SLOT_MOB);
    Open();
    T_NAV_GROUP_vSelectAllAndHide(0);
    // The click semaphore holds one click however many are signalled.
    EXPECT_EQ(TakeClicks().bad, 1);
    EXPECT_EQ(S.eMode, MODE_BROWSE);
    for (U16 u16Item : {t.u16A, t.u16Thirteen, t.u16Empty, t.u16Solo, t.u16Route, t.u16Track}) {
        EXPECT_TRUE(Hidden(u16Item)) << u16Item;
    }
    EXPECT_FALSE(Hidden(t.u16Mob));
    EXPECT_FALSE(Hidden(u16Mob2));
    // Only what the root holds directly.
    EXPECT_FALSE(Hidden(t.au16W[4]));
    // The man-overboard waypoint stays visible. W05 loses its flag although its own bit is clear,
    // because its group is now hidden.
    Tick();
    EXPECT_TRUE(Visible(t.u16Mob));
    EXPECT_FALSE(Visible(t.u16Solo));
    EXPECT_FALSE(Visible(t.au16W[4]));

    T_NAV_GROUP_vSelectAllAndShow(0);
    EXPECT_EQ(TakeClicks().bad, 1);
    for (U16 u16Item : {t.u16A, t.u16Thirteen, t.u16Solo, t.u16Route, t.u16Track}) {
        EXPECT_FALSE(Hidden(u16Item)) << u16Item;
    }
    // A group without man-overboard waypoints: no bad click.
    EXPECT_EQ(T_NAV_GROUP_s32ChangeAllItemShareOrHide(t.u16Thirteen, CHANGE_ITEM_TO_HIDE), 1);
    EXPECT_EQ(TakeClicks().bad, 0);
    EXPECT_TRUE(Hidden(t.au16W[12]));
}

TEST_F(NavShareTest, HidingATrackChangesOnlyAVisibleOne)
{
    struct Case {
        bool bVisibleBefore;
        void (*pfnChange)(U16);
        bool bVisibleAfter;
    };
    // Covers both operations on both starting states: repeating an operation leaves the track as
    // it is.
    const Case aCases[] = {
        {true, T_NAV_GROUP_vHideOneItem, false},
        {false, T_NAV_GROUP_vHideOneItem, false},
        {false, T_NAV_GROUP_vShowOneItem, true},
        {true, T_NAV_GROUP_vShowOneItem, true},
    };
    const U32 u32Track = NAV_u16TrackIndex(t.u16Track);
    for (const Case &c : aCases) {
        T_NAV_vSetTrackVisibility(u32Track, c.bVisibleBefore ? TRUE : FALSE);
        c.pfnChange(t.u16Track);
        EXPECT_EQ(T_NAV_bGetTrackVisibility(u32Track) != FALSE, c.bVisibleAfter);
    }
    // Another unit's track and no item change nothing.
    T_NAV_GROUP_vHideOneItem(t.u16ForeignTrack);
    T_NAV_GROUP_vHideOneItem(NAV_UID_NONE);
    // The last case left the track shown, so a hide that reached it by mistake would be seen here.
    EXPECT_TRUE(T_NAV_bGetTrackVisibility(u32Track));
}

// ---- Share and lock.

TEST_F(NavShareTest, SharingALockedWaypointReplacesOnlyTheGivenParentsLink)
{
    const U16 u16L = LockedGroup("L", t.u16Root);
    const U16 u16W = Locked("Both", 41);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(t.u16Root, u16W));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16L, u16W));
    // The last argument picks the direction: FALSE shares, TRUE locks. The locked original must
    // survive, since group L still links to it.
    EXPECT_EQ(T_NAV_GROUP_s32HandleShareLockSelectedItem(u16W, t.u16Root, FALSE), 1);
    EXPECT_FALSE(GroupHolds(t.u16Root, u16W));
    EXPECT_TRUE(GroupHolds(u16L, u16W));
    EXPECT_TRUE(Stored(u16W));
    // The shared counterpart gets a slot of its own, so it is looked up by content: a copy of the
    // locked waypoint with only the not-shared bit cleared.
    WAYPOINT shared{};
    T_NAV_vCopyWaypoint(u16W, &shared);
    shared.bWpNotShared = 0;
    const U16 u16Shared = T_NAV_GROUP_u16FindWaypoint(&shared);
    ASSERT_NE(u16Shared, NAV_UID_NONE);
    EXPECT_TRUE(GroupHolds(t.u16Root, u16Shared));

    // Shared already: nothing to do.
    EXPECT_EQ(T_NAV_GROUP_s32HandleShareLockSelectedItem(u16Shared, t.u16Root, FALSE), 1);
    EXPECT_TRUE(GroupHolds(t.u16Root, u16Shared));
}

TEST_F(NavShareTest, SharingReusesAStoredCounterpartAndDeletesWhatIsLinkedNowhere)
{
    const U16 u16W = Locked("Twin", 42);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(t.u16Root, u16W));
    WAYPOINT twin{};
    T_NAV_vCopyWaypoint(u16W, &twin);
    twin.bWpNotShared = 0;
    const U16 u16Twin = T_NAV_nAddWaypoint(&twin, FALSE);
    ASSERT_LT(u16Twin, NAV_WAYPOINT_SLOTS);
    const int nBefore = StoredWaypoints();
    EXPECT_EQ(T_NAV_GROUP_s32HandleShareLockSelectedItem(u16W, t.u16Root, FALSE), 1);
    EXPECT_TRUE(GroupHolds(t.u16Root, u16Twin));
    EXPECT_FALSE(Stored(u16W));
    // The twin takes over the link and the original, now linked nowhere, is deleted, hence one
    // fewer. Had a new copy been added instead, the count would equal nBefore.
    EXPECT_EQ(StoredWaypoints(), nBefore - 1);
}

TEST_F(NavShareTest, LockingAGroupMovesItsCopyInAndTheDefaultGroupFollows)
{
    // Set before locking, so that the default has to move to the copy. The test also learns the
    // copy's UID this way, as the lock call returns only a result code.
    ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(t.u16Thirteen));
    EXPECT_EQ(T_NAV_GROUP_s32HandleShareLockSelectedItem(t.u16Thirteen, t.u16Root, TRUE), 1);
    EXPECT_FALSE(GroupHolds(t.u16Root, t.u16Thirteen));
    const U16 u16Copy = T_NAV_GROUP_DATA_nGetDefaultGroup();
    ASSERT_NE(u16Copy, t.u16Thirteen);
    EXPECT_TRUE(GroupHolds(t.u16Root, u16Copy));
    EXPECT_EQ(T_NAV_pGetGroupSlot(u16Copy)->header.bWpNotShared, 1);
    const std::vector<U16> vItems = GroupItems(u16Copy);
    ASSERT_EQ(vItems.size(), 13U);
    for (U16 u16Item : vItems) {
        EXPECT_EQ(T_NAV_pGetWaypoint(u16Item)->bWpNotShared, 1);
    }
}

TEST_F(NavShareTest, SharingARouteWithoutAFreeRouteSlotKeepsItAndSaysSo)
{
    const U16 u16W = Locked("RW", 43);
    ROUTE r{};
    r.bRtNotShared = 1;
    r.nCount = 1;
    r.u32DateTime = 5151;
    // The route starts zeroed and at most size - 1 characters are copied, so the name stays
    // terminated.
    std::strncpy(r.sName, "LockedRt", sizeof r.sName - 1);
    r.anWaypoint[0] = u16W;
    const U16 u16Index = T_NAV_nAddRoute(&r);
    ASSERT_LT(u16Index, NAV_ROUTE_SLOTS);
    const U16 u16Route = static_cast<U16>(NAV_UID_ROUTE | u16Index);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(t.u16Root, u16Route));
    ROUTE filler{};
    filler.nCount = 1;
    filler.u32DateTime = 1;
    filler.anWaypoint[0] = t.u16Solo;
    // Fills the remaining route slots until an add fails, with the slot count as the upper bound.
    // The time changes on each turn so that no two fillers are alike. The locked route must be
    // stored before this, or it would find no slot.
    for (int i = 0; i < static_cast<int>(NAV_ROUTE_SLOTS) && T_NAV_nAddRoute(&filler) != NAV_UID_NONE; ++i) {
        filler.u32DateTime++;
    }
    (void)nav_task_test::TakeAlarms();
    Open();
    T_NAV_GROUP_vSelectMultipleAndShare(0);
    EXPECT_EQ(S.eMultiSelectMode, GROUP_MULTI_SELECT_SHARE);
    EXPECT_STREQ(S.acInstructionText, "Select items to Share");
    // The route is the item that cannot be converted; Solo is shared already and needs no new
    // slot.
    Select({{u16Route, t.u16Root}, {t.u16Solo, t.u16Root}});
    S.pfnMultiSelectDone();
    EXPECT_TRUE(NoteShown("Out of waypoint/route memory."));
    // A failed share leaves the link and the not-shared bit as they were, and the window still
    // returns to browsing with an empty selection.
    EXPECT_TRUE(GroupHolds(t.u16Root, u16Route));
    EXPECT_EQ(T_NAV_pGetRoute(u16Index)->bRtNotShared, 1U);
    EXPECT_EQ(S.eMode, MODE_BROWSE);
    EXPECT_EQ(S.u16CurrentGroupID, t.u16Root);
    EXPECT_EQ(S.u16SelectedCount, 0);
}

TEST_F(NavShareTest, ASelectionToShareOrLockStartsOnlyInADirectoryOfTheRightArea)
{
    const U16 u16L = LockedGroup("L", t.u16Root);
    Open();
    struct Case {
        U16 u16Directory;
        void (*pfnStart)(U32);
        const char *pcRefusal; // null: the selection starts
    };
    // The root accepts both operations. Below it, a shared group or route refuses locking and a
    // locked group refuses sharing, while the operation that matches the directory's own area may
    // start.
    const Case aCases[] = {
        {t.u16Root, T_NAV_GROUP_vSelectMultipleAndShare, nullptr},
        {t.u16Root, T_NAV_GROUP_vSelectMultipleAndLock, nullptr},
        {t.u16Thirteen, T_NAV_GROUP_vSelectMultipleAndShare, nullptr},
        {t.u16Thirteen, T_NAV_GROUP_vSelectMultipleAndLock, "Cannot be locked"},
        {t.u16Route, T_NAV_GROUP_vSelectMultipleAndLock, "Cannot be locked"},
        {u16L, T_NAV_GROUP_vSelectMultipleAndShare, "Cannot be shared"},
        {u16L, T_NAV_GROUP_vSelectMultipleAndLock, nullptr},
    };
    for (const Case &c : aCases) {
        // Ends the selection left by the previous case; otherwise the browse-mode check after a
        // refusal would see the old mode.
        T_NAV_GROUP_vReturnToBrowseState();
        S.u16CurrentGroupID = c.u16Directory;
        (void)nav_task_test::TakeAlarms();
        c.pfnStart(0);
        if (c.pcRefusal != nullptr) {
            EXPECT_EQ(S.eMode, MODE_BROWSE) << c.pcRefusal;
            EXPECT_TRUE(NoteShown(c.pcRefusal)) << c.pcRefusal;
        } else {
            EXPECT_EQ(S.eMode, MODE_MULTI_SELECT);
        }
    }
}

TEST_F(NavShareTest, LockingAndSharingEverythingMovesTheRootsItemsAndBack)
{
    Open();
    T_NAV_GROUP_vSelectAllAndLock(0);
    EXPECT_EQ(TakeClicks().bad, 1); // the man-overboard waypoint stays
    EXPECT_EQ(S.eMode, MODE_BROWSE);
    EXPECT_EQ(S.u16CurrentGroupID, t.u16Root);
    int nLocked = 0;
    // The root is read again because locking replaced its items with copies under other UIDs, so
    // the fixture's UIDs no longer name what it holds.
    for (U16 u16Item : GroupItems(t.u16Root)) {
        if (u16Item == t.u16Mob || NAV_GROUP_bIsTrackUid(u16Item)) {
            continue;
        }
        EXPECT_TRUE(T_NAV_bIsNotSharedLink(u16Item)) << u16Item;
        nLocked++;
    }
    EXPECT_EQ(nLocked, 5); // A, Thirteen, Empty, Solo and the route, each replaced
    EXPECT_FALSE(Stored(t.u16Solo));

    T_NAV_GROUP_vSelectAllAndShare(0);
    // Only tracks are skipped this time: the man-overboard waypoint was never locked, so it has to
    // pass as shared too.
    for (U16 u16Item : GroupItems(t.u16Root)) {
        if (!NAV_GROUP_bIsTrackUid(u16Item)) {
            EXPECT_FALSE(T_NAV_bIsNotSharedLink(u16Item)) << u16Item;
        }
    }
}

} // namespace
