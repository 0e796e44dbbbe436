// The window's selection list: toggling the highlighted row, splitting a
// selected group or route when one of its items is toggled, and the test
// that marks selected rows.
#include <algorithm>
#include <tuple>
#include <vector>

#include "nav_window_fixture.h"
#include "t_nav_twr.h"

using namespace nav_window_test;

namespace {

using Entry = std::tuple<U16, U16, U16>; // item, directory, the directory's parent

class NavSelectTest : public NavWindowTest {
protected:
    void SetUp() override
    {
        NavWindowTest::SetUp();
        u16Five = NewGroup("Five", t.u16Root);
        for (int i = 0; i < 5; ++i) {
            au16Five[i] = NewWaypoint("F", 600 + i, u16Five);
        }
        Open();
        S.eMode = MODE_MULTI_SELECT;
        S.eMultiSelectMode = GROUP_MULTI_SELECT_DELETE;
    }
    void Toggle(U16 u16Item)
    {
        HighlightRowOf(u16Item);
        T_NAV_GROUP_vSelectItem(0);
    }
    std::vector<Entry> Entries() const
    {
        std::vector<Entry> v;
        for (U16 i = 0; i < S.u16SelectedCount; ++i) {
            v.emplace_back(S.au16SelectedIDs[i], S.au16SelectedIDParents[i], S.au16SelectedIDGrandparents[i]);
        }
        std::sort(v.begin(), v.end());
        return v;
    }
    bool Marked(U16 u16Item) const
    {
        return T_NAV_GROUP_bItemSelected(u16Item, S.u16CurrentGroupID, S.u16ParentGroupID) != FALSE;
    }

    U16 u16Five = 0;
    U16 au16Five[5] = {};
};

TEST_F(NavSelectTest, TogglingARowTwiceLeavesTheListAsItWas)
{
    Toggle(t.u16Solo);
    EXPECT_EQ(Entries(), (std::vector<Entry>{{t.u16Solo, t.u16Root, NAV_UID_NONE}}));
    Toggle(t.u16Solo);
    EXPECT_TRUE(Entries().empty());
}

TEST_F(NavSelectTest, AnItemToggledInsideASelectedGroupSplitsTheGroup)
{
    Toggle(u16Five);
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(u16Five, NAV_UID_NONE));
    EXPECT_TRUE(Marked(au16Five[2])); // every row below a selected group
    Toggle(au16Five[2]);
    std::vector<Entry> want;
    for (int i : {0, 1, 3, 4}) {
        want.emplace_back(au16Five[i], u16Five, t.u16Root);
    }
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Entries(), want);
    EXPECT_FALSE(Marked(au16Five[2]));
    EXPECT_TRUE(Marked(au16Five[3]));
}

TEST_F(NavSelectTest, AnItemDeepBelowASelectedGroupSplitsEachLevel)
{
    Toggle(t.u16A); // Home > A > B > C > WC
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16C, NAV_UID_NONE));
    Toggle(t.u16WC);
    // A held only B, B only C, C only WC: nothing is left selected.
    EXPECT_TRUE(Entries().empty());
    // With B holding a second item, B's other item stays selected.
    const U16 u16Other = NewWaypoint("Other", 700, t.u16B);
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Root, NAV_UID_NONE));
    Toggle(t.u16A);
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16C, NAV_UID_NONE));
    Toggle(t.u16WC);
    EXPECT_EQ(Entries(), (std::vector<Entry>{{u16Other, t.u16B, t.u16A}}));
}

TEST_F(NavSelectTest, TogglingAGroupReplacesItsPickedItems)
{
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(u16Five, NAV_UID_NONE));
    Toggle(au16Five[0]);
    Toggle(au16Five[3]);
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Root, NAV_UID_NONE));
    Toggle(u16Five);
    EXPECT_EQ(Entries(), (std::vector<Entry>{{u16Five, t.u16Root, NAV_UID_NONE}}));
}

TEST_F(NavSelectTest, AWaypointToggledInsideASelectedRouteSplitsTheRoute)
{
    Toggle(t.u16Route); // RTE: W01, W02, W01
    ASSERT_TRUE(T_NAV_GROUP_bEnterRoute(t.u16Route, NAV_UID_NONE));
    S.eInputState = STATE_ITEM_LIST;
    S.u16HighlightIndex = 1; // W02
    T_NAV_GROUP_vSelectItem(0);
    EXPECT_EQ(Entries(), (std::vector<Entry>{{t.au16W[0], t.u16Route, t.u16Root}, {t.au16W[0], t.u16Route, t.u16Root}}));
    EXPECT_TRUE(S.abSelectedWaypointInRoute[0]);
    EXPECT_FALSE(S.abSelectedWaypointInRoute[1]);
    EXPECT_TRUE(S.abSelectedWaypointInRoute[2]);
}

TEST_F(NavSelectTest, RowsAreMarkedOnlyWhereTheyWerePicked)
{
    Toggle(t.u16Solo); // in Home
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Thirteen, NAV_UID_NONE));
    Toggle(t.au16W[4]); // in Thirteen
    EXPECT_TRUE(Marked(t.au16W[4]));
    EXPECT_FALSE(Marked(t.au16W[5]));
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Root, NAV_UID_NONE));
    EXPECT_TRUE(Marked(t.u16Solo));
    EXPECT_FALSE(Marked(t.u16Thirteen));
    // Outside the selection modes nothing is marked.
    S.eMode = MODE_BROWSE;
    EXPECT_FALSE(Marked(t.u16Solo));
}

TEST_F(NavSelectTest, AFullListTakesNoFurtherEntry)
{
    for (U16 i = 0; i < NAV_GROUP_LIST_MAX; ++i) {
        S.au16SelectedIDs[i] = static_cast<U16>(2000 + (i % 900));
        S.au16SelectedIDParents[i] = 0xC000 + 2500;
        S.au16SelectedIDGrandparents[i] = NAV_UID_NONE;
    }
    S.u16SelectedCount = NAV_GROUP_LIST_MAX;
    Toggle(t.u16Solo);
    EXPECT_EQ(S.u16SelectedCount, NAV_GROUP_LIST_MAX);
    EXPECT_EQ(S.au16SelectedIDs[NAV_GROUP_LIST_MAX - 1], 2000 + ((NAV_GROUP_LIST_MAX - 1) % 900));
}

} // namespace
