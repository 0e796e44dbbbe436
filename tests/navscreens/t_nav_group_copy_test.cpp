// Copies across the shared and locked areas: the search for an equal
// waypoint, the route and group copies with their counterparts, and the
// counterpart the group tree's link asks for.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "nav_window_fixture.h"
#include "t_nav_twr.h"

using namespace nav_window_test;

namespace {

// Builds locked items beside the shared ones of the fixture's tree and reads them back by value.
// Locked means that bWpNotShared or bRtNotShared is 1; shared means 0.
class NavCopyTest : public NavWindowTest {
protected:
    // A locked waypoint with looks of its own, filed into a locked group (or
    // only stored when u16Group is none).
    U16 LockedWaypoint(const char *pcName, S32 x, U16 u16Group, U8 u8Status = NAV_SLOT_WAYPOINT)
    {
        // Position, icon, depth and time all come from x, so waypoints made with different x
        // differ in several fields and an equality search cannot mix them up. With x 31 the depth
        // is 331 and the time 7031.
        WAYPOINT wp = nav_task_test::Waypoint(pcName, x, 2000 + x, u8Status);
        wp.bWpNotShared = 1;
        wp.u8Icon = static_cast<U8>(x % NAV_ICON_COUNT);
        wp.u16Depth = static_cast<U16>(300 + x);
        wp.u32DateTime = 7000 + static_cast<U32>(x);
        const U16 u16Slot = T_NAV_nAddWaypoint(&wp, FALSE);
        EXPECT_LT(u16Slot, NAV_WAYPOINT_SLOTS);
        if (u16Group != NAV_UID_NONE) {
            EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Group, u16Slot));
        }
        return u16Slot;
    }
    U16 LockedGroup(const char *pcName, U16 u16Parent, U8 u8Icon = 4)
    {
        GROUP_HEADER h = GroupHeader(pcName, u16Parent, 4242);
        h.bWpNotShared = 1;
        h.u8Icon = u8Icon;
        return AddGroup(h);
    }
    ROUTE Route(const char *pcName, bool bLocked, const std::vector<U16> &vWaypoints)
    {
        ROUTE r{};
        r.bRtNotShared = bLocked ? 1 : 0;
        r.bHide = 1;
        r.u32DateTime = 8100;
        // The record starts zeroed and the copy stops one byte short, so a long name still ends in
        // a zero.
        std::strncpy(r.sName, pcName, sizeof r.sName - 1);
        for (U16 u16Wp : vWaypoints) {
            // nCount is zero at first and serves as the next free index while the list is filled.
            r.anWaypoint[r.nCount] = u16Wp;
            r.nCount = r.nCount + 1;
        }
        return r;
    }
    static WAYPOINT Copy(U16 u16Slot)
    {
        WAYPOINT wp{};
        T_NAV_vCopyWaypoint(u16Slot, &wp);
        return wp;
    }
    static GROUP_HEADER Header(U16 u16Group)
    {
        const GROUP_SLOT *p = T_NAV_pGetGroupSlot(u16Group);
        EXPECT_NE(p, nullptr);
        // An empty header stands in for a missing group, so the failed expectation is reported
        // without reading through a null pointer.
        return p != nullptr ? p->header : GROUP_HEADER{};
    }
    // A counterpart is the same waypoint in the other area: everything but
    // the sharing flag is equal.
    static void ExpectCounterpart(U16 u16Copy, U16 u16Original, bool bLocked)
    {
        // A failed ASSERT leaves this helper only; the test that called it goes on.
        ASSERT_LT(u16Copy, NAV_WAYPOINT_SLOTS);
        // Without this an original that already lies in the wanted area would pass as its own
        // counterpart, since every field equals itself.
        ASSERT_NE(u16Copy, u16Original);
        const WAYPOINT c = Copy(u16Copy);
        const WAYPOINT o = Copy(u16Original);
        EXPECT_EQ(c.bWpNotShared, bLocked ? 1 : 0);
        EXPECT_EQ(c.u8Status, o.u8Status);
        EXPECT_EQ(c.bHide, o.bHide);
        EXPECT_EQ(c.u8Icon, o.u8Icon);
        EXPECT_EQ(c.u16Depth, o.u16Depth);
        EXPECT_EQ(c.u32DateTime, o.u32DateTime);
        EXPECT_EQ(c.pt.x, o.pt.x);
        EXPECT_EQ(c.pt.y, o.pt.y);
        // strnlen ends at the terminator or at the field's size, so a name that fills its field is
        // read no further, and bytes after the terminator do not count.
        EXPECT_EQ(std::string(c.sName, strnlen(c.sName, sizeof c.sName)),
                  std::string(o.sName, strnlen(o.sName, sizeof o.sName)));
    }
    // Counts both ordinary and man overboard waypoints. Taken before and after a copy, the number
    // shows whether new ones were stored.
    static int StoredWaypoints()
    {
        int n = 0;
        for (U16 i = 0; i < NAV_WAYPOINT_SLOTS; ++i) {
            const WAYPOINT *p = T_NAV_pGetWaypoint(i);
            n += (p->u8Status == NAV_SLOT_WAYPOINT || p->u8Status == NAV_SLOT_MOB) ? 1 : 0;
        }
        return n;
    }
};

// ---- The search for an equal waypoint.

struct FindCase {
    const char *pcWhat;
    // Changes one thing in a copy of the stored record; the lambdas capture nothing, so they
    // convert to a plain function pointer.
    void (*pfnChange)(WAYPOINT &wp);
    // Whether the changed record must still lead to the stored slot.
    bool bFound;
};

TEST_F(NavCopyTest, TheSearchComparesEveryFieldButTheHideBit)
{
    const U16 u16Stored = LockedWaypoint("Reef", 77, NAV_UID_NONE);
    // The three cases that still match are the unchanged record, the hide bit and a byte outside
    // the text: "Reef" ends at byte 4, so byte 10 is no part of the name. Every other case alters
    // a field that the search compares.
    const FindCase aCases[] = {
        {"the same record", [](WAYPOINT &) {}, true},
        {"another hide bit", [](WAYPOINT &w) { w.bHide = !w.bHide; }, true},
        {"a byte after the name's end", [](WAYPOINT &w) { w.sName[10] = 'x'; }, true},
        {"another sharing", [](WAYPOINT &w) { w.bWpNotShared = 0; }, false},
        {"man overboard", [](WAYPOINT &w) { w.u8Status = NAV_SLOT_MOB; }, false},
        {"another icon", [](WAYPOINT &w) { w.u8Icon++; }, false},
        {"another depth", [](WAYPOINT &w) { w.u16Depth++; }, false},
        {"another time", [](WAYPOINT &w) { w.u32DateTime++; }, false},
        {"another x", [](WAYPOINT &w) { w.pt.x++; }, false},
        {"another y", [](WAYPOINT &w) { w.pt.y++; }, false},
        {"another name", [](WAYPOINT &w) { w.sName[0] = 'X'; }, false},
    };
    for (const FindCase &c : aCases) {
        // Each case starts from a fresh copy of the stored record, so the changes do not add up
        // and the store itself stays as it was.
        WAYPOINT wp = Copy(u16Stored);
        c.pfnChange(wp);
        EXPECT_EQ(T_NAV_GROUP_u16FindWaypoint(&wp), c.bFound ? u16Stored : NAV_UID_NONE) << c.pcWhat;
    }
}

TEST_F(NavCopyTest, TheSearchFindsAManOverboardWaypointButNoFreeSlot)
{
    const U16 u16Mob = LockedWaypoint("MOB", 12, NAV_UID_NONE, NAV_SLOT_MOB);
    WAYPOINT wp = Copy(u16Mob);
    // The copy keeps the man overboard status and the old fields after the deletion below, so the
    // second search asks for exactly the record that was there.
    EXPECT_EQ(T_NAV_GROUP_u16FindWaypoint(&wp), u16Mob);
    ASSERT_TRUE(T_NAV_bDeleteWaypoint(u16Mob, TRUE));
    EXPECT_EQ(T_NAV_GROUP_u16FindWaypoint(&wp), NAV_UID_NONE);
}

// ---- The route copy.

TEST_F(NavCopyTest, ARouteCopyKeepsEveryWaypointInItsOwnAreaAndItsLooks)
{
    const U16 u16Locked = LockedWaypoint("Rock", 31, NAV_UID_NONE);
    // The route's own area is locked. Its list mixes areas and names one shared waypoint at both
    // index 0 and index 3, which lets the test see a counterpart being reused within one copy.
    ROUTE r = Route("Mixed", true, {t.au16W[0], u16Locked, t.au16W[1], t.au16W[0]});
    const U16 u16Route = T_NAV_GROUP_u16CopyRouteContent(&r);
    ASSERT_TRUE(NAV_bIsRouteUid(u16Route));
    ROUTE copy{};
    // Taken by value: the waypoint numbers of the first copy are compared again after the second
    // copy has changed the store.
    T_NAV_vCopyRoute(NAV_u16RouteIndex(u16Route), &copy);
    EXPECT_EQ(copy.bRtNotShared, 1U);
    EXPECT_EQ(copy.bHide, 1U);
    EXPECT_EQ(copy.u32DateTime, 8100U);
    EXPECT_STREQ(copy.sName, "Mixed");
    ASSERT_EQ(copy.nCount, 4U);
    // Shared waypoints are replaced by their locked counterparts, one per
    // waypoint even where it comes twice; the locked one stays itself.
    ExpectCounterpart(copy.anWaypoint[0], t.au16W[0], true);
    EXPECT_EQ(copy.anWaypoint[1], u16Locked);
    ExpectCounterpart(copy.anWaypoint[2], t.au16W[1], true);
    EXPECT_EQ(copy.anWaypoint[3], copy.anWaypoint[0]);

    // A second copy finds the counterparts instead of storing new ones.
    const int nBefore = StoredWaypoints();
    const U16 u16Again = T_NAV_GROUP_u16CopyRouteContent(&r);
    ASSERT_TRUE(NAV_bIsRouteUid(u16Again));
    // Only the waypoints are shared between the two copies; each copy takes a route slot of its
    // own.
    EXPECT_NE(u16Again, u16Route);
    EXPECT_EQ(StoredWaypoints(), nBefore);
    EXPECT_EQ(T_NAV_pGetRoute(NAV_u16RouteIndex(u16Again))->anWaypoint[0], copy.anWaypoint[0]);
}

TEST_F(NavCopyTest, ARouteCopyWithoutAFreeRouteSlotGivesNone)
{
    ROUTE filler = Route("Fill", true, {LockedWaypoint("F", 5, NAV_UID_NONE)});
    // The adding happens in the condition, so the body is empty. The loop ends when the store
    // refuses, and the counter bounds it even if that refusal did not come.
    for (int i = 0; i < static_cast<int>(NAV_ROUTE_SLOTS) && T_NAV_nAddRoute(&filler) != NAV_UID_NONE; ++i) {
    }
    // The waypoint is shared and the route locked, so this copy would need a counterpart as well
    // as a route slot.
    ROUTE r = Route("Late", true, {t.au16W[2]});
    EXPECT_EQ(T_NAV_GROUP_u16CopyRouteContent(&r), NAV_UID_NONE);
}

// ---- The group copy.

class NavGroupCopyTest : public NavCopyTest {
protected:
    // Locked: L { LW (hidden), LR (route of LW and LX), own track, L2 { L3 { WL3 } } }
    void SetUp() override
    {
        // The order matters: a group must exist before anything is linked into it, and the order
        // in which L gets its items is the order in which the tests look for them, with L2 at
        // index 3.
        NavCopyTest::SetUp();
        u16L = LockedGroup("L", t.u16Root, 9);
        u16LW = LockedWaypoint("LW", 61, u16L);
        // The search for an equal waypoint ignores the hide bit, so a hidden waypoint is needed to
        // show that a newly stored counterpart takes the bit over.
        WAYPOINT hidden = Copy(u16LW);
        hidden.bHide = 1;
        T_NAV_vSaveWaypoint(u16LW, &hidden, TRUE, FALSE);
        // Filed in no group, so a copy of L can reach LX only through the route.
        u16LX = LockedWaypoint("LX", 62, NAV_UID_NONE);
        ROUTE r = Route("LR", true, {u16LW, u16LX});
        const U16 u16Index = T_NAV_nAddRoute(&r);
        ASSERT_LT(u16Index, NAV_ROUTE_SLOTS);
        // The store returns a bare index, while links take a uid; the route bit must be added
        // first.
        u16LR = static_cast<U16>(NAV_UID_ROUTE | u16Index);
        ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16L, u16LR));
        ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16L, t.u16Track));
        u16L2 = LockedGroup("L2", u16L);
        u16L3 = LockedGroup("L3", u16L2);
        u16WL3 = LockedWaypoint("WL3", 63, u16L3);
    }
    U16 u16L = 0, u16LW = 0, u16LX = 0, u16LR = 0, u16L2 = 0, u16L3 = 0, u16WL3 = 0;
};

TEST_F(NavGroupCopyTest, ALockedGroupIsCopiedIntoTheSharedAreaLevelByLevel)
{
    // The last argument is the sharing flag of the target area: with FALSE the new header and
    // everything stored for it below must carry 0.
    const U16 u16New = T_NAV_GROUP_u16CopySelectedGroupContent(u16L, t.u16Root, FALSE);
    ASSERT_TRUE(NAV_bIsGroupUid(u16New));
    EXPECT_EQ(nFirstChildGroupIndex, u16New);
    const GROUP_HEADER h = Header(u16New);
    EXPECT_EQ(h.bWpNotShared, 0);
    EXPECT_EQ(h.u8Icon, 9);
    EXPECT_EQ(h.u32DateTime, 4242U);
    EXPECT_EQ(h.u16ParentIndex, t.u16Root);
    EXPECT_STREQ(h.sName, "L");
    const std::vector<U16> vRoot = GroupItems(t.u16Root);
    EXPECT_NE(std::find(vRoot.begin(), vRoot.end(), u16New), vRoot.end());

    // Body order: the waypoint, the route, the track, the child group.
    const std::vector<U16> vItems = GroupItems(u16New);
    ASSERT_EQ(vItems.size(), 4U);
    ExpectCounterpart(vItems[0], u16LW, false);
    EXPECT_EQ(Copy(vItems[0]).bHide, 1);
    ASSERT_TRUE(NAV_bIsRouteUid(vItems[1]));
    const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(vItems[1]));
    EXPECT_EQ(pRoute->bRtNotShared, 0U);
    ASSERT_EQ(pRoute->nCount, 2U);
    // The group's first item and the route's first waypoint are one slot: LW's counterpart is
    // stored once and found again for the route.
    EXPECT_EQ(pRoute->anWaypoint[0], vItems[0]);
    ExpectCounterpart(pRoute->anWaypoint[1], u16LX, false);
    // Tracks belong to no area: both groups list the same one.
    EXPECT_EQ(vItems[2], t.u16Track);
    const std::vector<U16> vL = GroupItems(u16L);
    EXPECT_NE(std::find(vL.begin(), vL.end(), t.u16Track), vL.end());

    const U16 u16NewL2 = vItems[3];
    ASSERT_TRUE(NAV_bIsGroupUid(u16NewL2));
    EXPECT_EQ(Header(u16NewL2).bWpNotShared, 0);
    // The parent must be the new L. Left pointing at the old one, the copy would lead back into
    // the locked tree.
    EXPECT_EQ(Header(u16NewL2).u16ParentIndex, u16New);
    EXPECT_STREQ(Header(u16NewL2).sName, "L2");
    const std::vector<U16> vL2 = GroupItems(u16NewL2);
    ASSERT_EQ(vL2.size(), 1U);
    EXPECT_EQ(Header(vL2[0]).u16ParentIndex, u16NewL2);
    EXPECT_STREQ(Header(vL2[0]).sName, "L3");
    const std::vector<U16> vL3 = GroupItems(vL2[0]);
    ASSERT_EQ(vL3.size(), 1U);
    ExpectCounterpart(vL3[0], u16WL3, false);

    // The source is left as it was.
    EXPECT_EQ(Header(u16L).bWpNotShared, 1);
    EXPECT_EQ(GroupItems(u16L).size(), 4U);
}

TEST_F(NavGroupCopyTest, CopyingTheDefaultGroupMakesTheCopyTheDefault)
{
    // Cleared first, so that the last expectation can tell whether copying under A writes it.
    nFirstChildGroupIndex = NAV_UID_NONE;
    ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(u16L2));
    const U16 u16New = T_NAV_GROUP_u16CopySelectedGroupContent(u16L2, t.u16A, FALSE);
    ASSERT_TRUE(NAV_bIsGroupUid(u16New));
    // The default moves from L2 to its copy, although nobody sets it a second time.
    EXPECT_EQ(T_NAV_GROUP_DATA_nGetDefaultGroup(), u16New);
    EXPECT_EQ(Header(u16New).u16ParentIndex, t.u16A);
    // Not directly under the root: not remembered as the root's last copy.
    EXPECT_EQ(nFirstChildGroupIndex, NAV_UID_NONE);
}

TEST_F(NavGroupCopyTest, AMissingSourceGroupGivesNone)
{
    // Solo is the uid of a waypoint, so it names no group to copy from.
    EXPECT_EQ(T_NAV_GROUP_u16CopySelectedGroupContent(t.u16Solo, t.u16Root, FALSE), NAV_UID_NONE);
    EXPECT_EQ(T_NAV_GROUP_u16CopySelectedGroupContent(NAV_UID_NONE, t.u16Root, FALSE), NAV_UID_NONE);
}

TEST_F(NavGroupCopyTest, AGroupThatHoldsItselfIsCopiedOnce)
{
    // A damaged tree: L3 links L again below itself.
    GROUP_SLOT body = *T_NAV_pGetGroupSlot(Header(u16L3).u16FirstBodyIndex);
    // WL3 is item 0 of this body, so the link back to L goes into item 1 and L3 now lists {WL3,
    // L}.
    body.body.u16Item[1] = u16L;
    ASSERT_TRUE(T_NAV_bSetGroupSlot(Header(u16L3).u16FirstBodyIndex, &body));
    const U16 u16New = T_NAV_GROUP_u16CopySelectedGroupContent(u16L, t.u16Root, FALSE);
    ASSERT_TRUE(NAV_bIsGroupUid(u16New));
    // Item 3 of the new L is the new L2, whose first item is the new L3. Its size of 1 means WL3
    // came along while the link back to L was dropped, which ends the recursion.
    const U16 u16NewL3 = GroupItems(GroupItems(u16New)[3])[0];
    EXPECT_EQ(GroupItems(u16NewL3).size(), 1U);
}

// ---- The counterpart a link asks for.

TEST_F(NavGroupCopyTest, ALinkIntoAGroupOfTheOtherAreaFilesACounterpartBeforeTheWindowOpens)
{
    ASSERT_EQ(S.eMode, MODE_INVALID);
    // A locked waypoint marked into a shared group.
    const U16 u16Mark = LockedWaypoint("Mark", 90, NAV_UID_NONE);
    // The call succeeds although another uid than the one passed gets linked, so the result has to
    // be read from the group's list.
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(t.u16Empty, u16Mark));
    std::vector<U16> v = GroupItems(t.u16Empty);
    ASSERT_EQ(v.size(), 1U);
    ExpectCounterpart(v[0], u16Mark, false);

    // A locked group: its shared copy is linked, the original stays where it is.
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(t.u16Empty, u16L2));
    v = GroupItems(t.u16Empty);
    // The same target is used throughout, so the list grows by one with each link: waypoint, then
    // group, then route.
    ASSERT_EQ(v.size(), 2U);
    EXPECT_EQ(Header(v[1]).bWpNotShared, 0);
    EXPECT_STREQ(Header(v[1]).sName, "L2");
    EXPECT_EQ(Header(u16L2).u16ParentIndex, u16L);

    // A locked route: a shared route whose waypoints are shared.
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(t.u16Empty, u16LR));
    v = GroupItems(t.u16Empty);
    ASSERT_EQ(v.size(), 3U);
    ASSERT_TRUE(NAV_bIsRouteUid(v[2]));
    const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(v[2]));
    EXPECT_EQ(pRoute->bRtNotShared, 0U);
    ASSERT_EQ(pRoute->nCount, 2U);
    // LX stands in no group, yet it needs a shared counterpart because the shared route lists it.
    ExpectCounterpart(pRoute->anWaypoint[1], u16LX, false);
}

TEST_F(NavGroupCopyTest, ItemsOfTheTargetsAreaAndTracksAreLinkedAsTheyAre)
{
    struct Case {
        U16 u16Target, u16Item;
    };
    // Locked items go to locked groups and shared ones to a shared group. The track is tried
    // against both areas, as it has no area of its own. No case may store a copy, so the uid
    // passed in must come back.
    const Case aCases[] = {{u16L2, u16LW}, {u16L2, u16LR}, {u16L, u16L3}, {t.u16Empty, t.au16W[5]},
                           {t.u16Empty, t.u16Track}, {u16L2, t.u16Track}};
    for (const Case &c : aCases) {
        // The first argument is taken from the target's own header, as the answer depends on that
        // area and not on the item's.
        EXPECT_EQ(T_NAV_GROUP_u16CopyContentForAddLink(Header(c.u16Target).bWpNotShared, c.u16Target, c.u16Item),
                  c.u16Item);
    }
    // Nothing stored, nothing to link.
    const U16 u16Free = static_cast<U16>(NAV_WAYPOINT_SLOTS - 100);
    // Checks that the slot is unused, for otherwise the expectations below would say nothing about
    // a missing item.
    ASSERT_EQ(T_NAV_pGetWaypoint(u16Free)->u8Status, NAV_SLOT_FREE);
    EXPECT_EQ(T_NAV_GROUP_u16CopyContentForAddLink(FALSE, t.u16Empty, u16Free), NAV_UID_NONE);
    EXPECT_EQ(T_NAV_GROUP_u16CopyContentForAddLink(FALSE, t.u16Empty, static_cast<U16>(NAV_UID_ROUTE | 40)), NAV_UID_NONE);
    EXPECT_FALSE(T_NAV_GROUP_DATA_bAddLink(t.u16Empty, u16Free));
}

} // namespace
