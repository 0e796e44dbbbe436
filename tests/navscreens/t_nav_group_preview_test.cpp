// The chart preview of the highlighted row: the items listed for a route or
// group, the scale that fits them ("INCN"), the centre, and the repair of a
// group chain that loops back on itself.
#include <cstring>

#include "nav_window_fixture.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_twr.h"

using namespace nav_window_test;
using nav_task_test::GetS32;
using nav_task_test::SetS32;

namespace {

class NavPreviewTest : public NavWindowTest {
protected:
    // Stores a waypoint and links it into the group, so that it counts towards the group's box.
    // The check is an EXPECT because a fatal assertion cannot be used in a function that returns a
    // value.
    U16 At(S32 x, S32 y, U16 u16Group)
    {
        WAYPOINT wp = nav_task_test::Waypoint("P", x, y);
        wp.u32DateTime = 5000;
        const U16 u16Slot = T_NAV_nAddWaypoint(&wp, FALSE);
        EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(u16Group, u16Slot));
        return u16Slot;
    }
    // Stores a route through the given waypoints in order and links it into Home, where ScaleOf
    // looks for it. The same waypoint may be given twice, which makes a route of no extent.
    U16 Route(std::initializer_list<U16> waypoints)
    {
        ROUTE r{};
        r.u32DateTime = 3000;
        // The record starts zeroed and the copy stops one short of the field, so the name always
        // ends in a zero.
        std::strncpy(r.sName, "R", sizeof r.sName - 1);
        for (U16 u : waypoints) {
            r.anWaypoint[r.nCount] = u;
            r.nCount = r.nCount + 1;
        }
        // The store returns an index; the route tag is added to turn it into the uid that groups
        // link to.
        const U16 u16Uid = static_cast<U16>(NAV_UID_ROUTE | T_NAV_nAddRoute(&r));
        EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(t.u16Root, u16Uid));
        return u16Uid;
    }
    // Highlights the item in Home, which chooses the preview's scale, and
    // returns the scale then stored.
    S32 ScaleOf(U16 u16Item)
    {
        // No scale in the table is -1, so getting it back means that no scale was stored for the
        // item.
        SetS32(FCID("INCN"), -1);
        EXPECT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Root, u16Item));
        EXPECT_EQ(T_NAV_GROUP_u16HighlightedItem(), u16Item);
        return GetS32(FCID("INCN"));
    }
};

TEST_F(NavPreviewTest, ScalesByTheHighlightedKindAndSpan)
{
    Open();
    // The box runs from (0, 0) to (100000, 50000), which puts its centre at (50000, 25000) as
    // checked below.
    const U16 u16Wide = NewGroup("Wide", t.u16Root);
    At(0, 0, u16Wide);
    At(100000, 50000, u16Wide);
    const U16 u16Far = NewGroup("Far", t.u16Root);
    At(-20000000, 0, u16Far);
    At(20000000, 0, u16Far);
    // This group only gives the routes' waypoints a place in the tree; its own scale is not
    // tested.
    const U16 u16Spot = NewGroup("Spot", t.u16Root);
    const U16 u16S = At(7000, 7000, u16Spot);
    const U16 u16M1 = At(1000, 5000, u16Spot);
    const U16 u16M2 = At(2000, 5000, u16Spot);
    struct Case {
        const char *pcWhat;
        U16 u16Item;
        S32 s32Scale;
    } cases[] = {
        {"a waypoint", t.u16Solo, 16},
        {"a track", t.u16Track, 15},
        {"a route 1000 m wide on one latitude", Route({u16M1, u16M2}), 14},
        {"a route at one point", Route({u16S, u16S}), 9},
        {"a group 100 km by 50 km", u16Wide, 21},
        {"a group spanning the world", u16Far, 23},
        {"a group of 13 waypoints 12 m apart", t.u16Thirteen, 9},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ScaleOf(c.u16Item), c.s32Scale) << c.pcWhat;
    }
    // The group's centre is the middle of its box.
    (void)ScaleOf(u16Wide);
    ASSERT_TRUE(T_NAV_GROUP_bPreviewItems());
    EXPECT_EQ(S.positionChartCenter.x, 50000);
    EXPECT_EQ(S.positionChartCenter.y, 25000);
    // The two waypoints fill entries 0 and 1, and NAV_UID_NONE in entry 2 ends the list.
    EXPECT_EQ(S.au16ItemsToDisplayOnChart[2], NAV_UID_NONE);
}

TEST_F(NavPreviewTest, ATrackIsCentredOnItsFirstPointAndAWaypointOnItself)
{
    Open();
    (void)ScaleOf(t.u16Track);
    ASSERT_TRUE(T_NAV_GROUP_bPreviewItems());
    EXPECT_EQ(S.au16ItemsToDisplayOnChart[0], t.u16Track);
    EXPECT_EQ(S.au16ItemsToDisplayOnChart[1], NAV_UID_NONE);
    EXPECT_EQ(S.positionChartCenter.x, 0);
    (void)ScaleOf(t.u16Solo);
    ASSERT_TRUE(T_NAV_GROUP_bPreviewItems());
    EXPECT_EQ(S.positionChartCenter.x, 400);
    EXPECT_EQ(S.positionChartCenter.y, 1000);
}

TEST_F(NavPreviewTest, AGroupListsItsSubgroupsContentsInPlace)
{
    Open();
    (void)ScaleOf(t.u16A);
    ASSERT_EQ(S.u16ShowGroupListCount, 1);
    // None of the groups passed through on the way down is listed, only the waypoint found at the
    // end.
    EXPECT_EQ(S.au16ShowGroupListIDs[0], t.u16WC);
    EXPECT_EQ(S.au16ShowGroupListIDs[1], NAV_UID_NONE);
    // The root lists waypoints, routes and this unit's track, never groups
    // or the other unit's track.
    T_NAV_GROUP_vShowGroupList(t.u16Root);
    // Flags are gathered over the whole list because the order of the items is not part of what is
    // tested.
    bool bTrack = false, bForeign = false, bRoute = false;
    for (U16 i = 0; i < S.u16ShowGroupListCount; ++i) {
        const U16 u = S.au16ShowGroupListIDs[i];
        EXPECT_FALSE(NAV_bIsGroupUid(u)) << u;
        bTrack |= u == t.u16Track;
        bForeign |= u == t.u16ForeignTrack;
        bRoute |= u == t.u16Route;
    }
    EXPECT_TRUE(bTrack && bRoute);
    EXPECT_FALSE(bForeign);
}

TEST_F(NavPreviewTest, AnEmptySubgroupLeavesScaleAndCentreAsTheyWere)
{
    Open();
    const U16 u16Outer = NewGroup("Outer", t.u16Root);
    (void)NewGroup("Inner", u16Outer);
    // An arbitrary centre is set first, so that an unchanged one can be told from one computed as
    // zero.
    S.positionChartCenter = POINT{123, 456};
    EXPECT_EQ(ScaleOf(u16Outer), -1);
    EXPECT_EQ(S.u16ShowGroupListCount, 0);
    // The preview still succeeds with nothing to show: the item list is just its end mark.
    ASSERT_TRUE(T_NAV_GROUP_bPreviewItems());
    EXPECT_EQ(S.au16ItemsToDisplayOnChart[0], NAV_UID_NONE);
    EXPECT_EQ(S.positionChartCenter.x, 123);
    EXPECT_EQ(S.positionChartCenter.y, 456);
}

TEST_F(NavPreviewTest, AChainLoopingBackIsCutAndStoredTheFirstTime)
{
    Open();
    // Thirteen's 13 links fill two bodies; the second is made to link back
    // to the first.
    const GROUP_SLOT *pHead = T_NAV_pGetGroupSlot(t.u16Thirteen);
    const U16 u16First = pHead->header.u16FirstBodyIndex;
    const U16 u16Second = T_NAV_pGetGroupSlot(u16First)->body.u16NextIndex;
    ASSERT_TRUE(NAV_bIsGroupUid(u16Second));
    // The slot is copied, changed and written back through the store's setter, since the getter's
    // result is held here as read-only.
    GROUP_SLOT tLoop = *T_NAV_pGetGroupSlot(u16Second);
    tLoop.body.u16NextIndex = u16First;
    ASSERT_TRUE(T_NAV_bSetGroupSlot(u16Second, &tLoop));
    // These two checks make sure that the loop is really in the store. Otherwise the test could
    // pass on an undamaged chain.
    ASSERT_EQ(T_NAV_pGetGroupSlot(u16Second)->body.u16NextIndex, u16First);
    ASSERT_EQ(T_NAV_pGetGroupSlot(t.u16Thirteen)->header.u16FirstBodyIndex, u16First);

    (void)ScaleOf(t.u16Thirteen);
    // The pass that meets the loop cuts it but lists only 12 of the 13 waypoints. The next pass
    // walks the mended chain and lists all 13, so the first preview after such damage is one item
    // short.
    EXPECT_EQ(S.u16ShowGroupListCount, 12);
    EXPECT_EQ(T_NAV_pGetGroupSlot(u16Second)->body.u16NextIndex, NAV_UID_NONE);
    (void)ScaleOf(t.u16Thirteen);
    EXPECT_EQ(S.u16ShowGroupListCount, 13);
    // Stored: a reload of the store reads the cut link.
    T_NAV_NVRAM_vInit();
    EXPECT_EQ(T_NAV_pGetGroupSlot(u16Second)->body.u16NextIndex, NAV_UID_NONE);
}

TEST_F(NavPreviewTest, RoutesWithoutAUsableCountListNothing)
{
    Open();
    // This pointer leads into the store itself, so the counts written below take effect without a
    // setter call.
    ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(t.u16Route));
    HighlightRowOf(t.u16Route);
    // One count is empty and the other too large. Both must be turned down before any waypoint is
    // read, leaving the scale at -1 and the list empty.
    for (U32 u32Count : {0U, 51U}) {
        pRoute->nCount = u32Count;
        SetS32(FCID("INCN"), -1);
        // The highlight does not move between passes, so the scale is computed by a direct call.
        T_NAV_GROUP_vComputeChartScale();
        EXPECT_EQ(GetS32(FCID("INCN")), -1) << u32Count;
        EXPECT_EQ(S.u16ShowGroupListCount, 0);
    }
}

} // namespace
