// Route info and route editing in the waypoint management window: the route
// information popup (rows, scrolling, legs, magnetic bearings, the boat's
// row), its legs against GeographicLib's RhumbSolve, the re-order mode and
// its backup, "Delete" inside a route, "Add/Remove" and the Travel actions,
// on the seeded tree of nav_window_fixture.h plus routes made per case.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "g_buffers.h"
#include "lang_text.h"
#include "nav_window_fixture.h"
#include "nv_conv.h"
#include "rhumb_reference.h"
#include "t_nav_group_edit.h"
#include "shell_hooks.h"
#include "shell_test_support.h"
#include "t_nav.h"
#include "t_nav_twr.h"
#include "u_convert.h"

using namespace nav_window_test;
using nav_task_test::GetU32;
using nav_task_test::SetFloat;
using nav_task_test::SetS32;
using nav_task_test::SetU32;

namespace {

// Fixture for the route cases. SetUp pins units, clock and date format so texts and pictures do
// not hang on defaults. NewRoute makes a route with its own waypoints, RouteMenu reaches it by
// keys as a user would, and ShowRoute jumps straight inside it. Stored, OnFile and Listed then
// read the route in three places, the live one, the filed one and the window's list, so a case can
// tell which of them an edit has changed.
class NavRouteTest : public NavWindowTest {
protected:
    void SetUp() override
    {
        InstallNoDataBoxColumn();
        NavWindowTest::SetUp();
        SetU32(FCID("SUDS"), U_NAUT_MILES_FT);
        SetU32(FCID("SUHD"), U_DEG_TRUE);
        SetU32(FCID("SITF"), 0); // 12-hour clock
        SetU32(FCID("SIDF"), 0); // month/day/year
        SetS32(FCID("SLTZ"), 0);
    }
    // The MOB waypoint is a global that outlives the case. NavTravelTest sets it, and left set it
    // would make a later case's Travel be refused, so it goes back to NO_SLOT here.
    void TearDown() override
    {
        nav_task::g_tNavAtomic.s_u16MOBWaypoint.store(nav_task::NO_SLOT);
        NavWindowTest::TearDown();
    }
    // A boat with a full fix: Mercator position and the degree readouts.
    static void Fix(S32 x, S32 y)
    {
        Boat(x, y);
        // Both degree readouts stay 0 whatever x and y are, so the two forms of the position do
        // not agree. A case must reckon distances from its Mercator point, not from these.
        SetFloat(FCID("ILTD"), 0.0F);
        SetFloat(FCID("ILND"), 0.0F);
    }
    // A route of waypoints at the given Mercator points, linked into the root.
    U16 NewRoute(const char *pcName, const std::vector<POINT> &vPoints)
    {
        // The zeroed route has nCount 0, and nCount then serves as the next free entry: each slot
        // is stored at anWaypoint[nCount] before the count goes up. Entries past nCount are not
        // part of the route.
        ROUTE r{};
        r.u32DateTime = 1700000000U;
        std::snprintf(r.sName, sizeof r.sName, "%s", pcName);
        for (size_t i = 0; i < vPoints.size(); ++i) {
            char acName[64];
            // Names count from 1, so index 1 of the route "DISC" is "DISC-2". Later checks use the
            // name to recognise a waypoint.
            std::snprintf(acName, sizeof acName, "%s-%d", pcName, static_cast<int>(i + 1));
            WAYPOINT wp = nav_task_test::Waypoint(acName, vPoints[i].x, vPoints[i].y);
            wp.u32DateTime = 1000;
            const U16 u16Slot = T_NAV_nAddWaypoint(&wp, FALSE);
            // EXPECT and not ASSERT, because the method returns a value and GoogleTest's ASSERT
            // macros need a void function.
            EXPECT_LT(u16Slot, NAV_WAYPOINT_SLOTS);
            r.anWaypoint[r.nCount] = u16Slot;
            r.nCount = r.nCount + 1;
        }
        const U16 u16Index = T_NAV_nAddRoute(&r);
        EXPECT_LT(u16Index, NAV_ROUTE_SLOTS);
        // A route's list ID is its table index with NAV_UID_ROUTE or-ed in. NAV_u16RouteIndex
        // takes it back to the index wherever a T_NAV function wants one.
        const U16 u16Uid = static_cast<U16>(NAV_UID_ROUTE | u16Index);
        // Linking into the root gives the route a row in the window's first list, which
        // HighlightRowOf needs. The waypoints get no link of their own, so the route is all that
        // holds them.
        EXPECT_TRUE(T_NAV_GROUP_DATA_bAddLink(t.u16Root, u16Uid));
        return u16Uid;
    }
    // Points on one straight line, (0,0), (1000,2000), (2000,4000) and so on. Neighbours never
    // coincide, so each leg has a length above zero. Line(1) gives only the origin and no leg.
    static std::vector<POINT> Line(int n)
    {
        std::vector<POINT> v;
        for (int i = 0; i < n; ++i) {
            v.push_back(POINT{1000 * i, 2000 * i});
        }
        return v;
    }
    // Opens the window with the route's menu and chooses an entry.
    void RouteMenu(U16 u16Route, const std::vector<std::string> &vPath)
    {
        // Works by keys alone: highlight the route's row, East for its menu, then the entry by its
        // text. The closing TakeClicks drops the clicks made on the way, so the case counts only
        // its own. A failed ASSERT in here ends this helper but not the case, which is why callers
        // check the state they build on.
        Open();
        HighlightRowOf(u16Route);
        Cursor(CURSOR_EAST);
        ASSERT_EQ(OpenMenu(), NAV_MENU_ROUTE_OPEN);
        ChooseMenuEntry(vPath);
        (void)TakeClicks();
    }
    // The route shown in the open window with a waypoint row highlighted.
    void ShowRoute(U16 u16Route, U16 u16ListIndex)
    {
        ASSERT_TRUE(T_NAV_GROUP_bEnterRoute(u16Route, NAV_UID_NONE));
        // Splits the list position into a page start and a row on that page. With a page of five,
        // position 6 gives first item 5 and row 1. The rows are filled only after both are set,
        // otherwise the screen would still show the page that entering the route chose.
        S.u16FirstShowItemIndexInList = static_cast<U16>(u16ListIndex - u16ListIndex % S.u16MaxShowItems);
        S.u16HighlightIndex = static_cast<U16>(u16ListIndex % S.u16MaxShowItems);
        T_NAV_GROUP_vFillRows();
        S.eInputState = STATE_ITEM_LIST;
    }
    // The live route in memory, cut to its nCount entries. Edits show up here first.
    static std::vector<U16> Stored(U16 u16Route)
    {
        const ROUTE *p = T_NAV_pGetRoute(NAV_u16RouteIndex(u16Route));
        return std::vector<U16>(p->anWaypoint, p->anWaypoint + p->nCount);
    }
    // The second copy, from T_NAV_pGetOldRoute. A re-order leaves it as it was, while Delete
    // changes it at once, and the cases below hold the code to both.
    static std::vector<U16> OnFile(U16 u16Route)
    {
        const ROUTE *p = T_NAV_pGetOldRoute(NAV_u16RouteIndex(u16Route));
        return std::vector<U16>(p->anWaypoint, p->anWaypoint + p->nCount);
    }
    std::vector<U16> Listed() const { return std::vector<U16>(S.au16ListIDs, S.au16ListIDs + S.u16ListCount); }
    // A reference, so each read sees the popup's present state without fetching it again, and
    // const, so a case cannot change that state by mistake.
    const NAV_ROUTE_INFO_STATE &R = g_tNavRouteInfo;
};

// ---- The route information popup.

TEST_F(NavRouteTest, InfoOfOneWaypointShowsOneRowAndNoLeg)
{
    Fix(-3000, -4000);
    const U16 u16Route = NewRoute("ONE", {POINT{0, 0}});
    RouteMenu(u16Route, {"Info"});
    ASSERT_TRUE(T_NAV_GROUP_bPopupActive());
    EXPECT_EQ(R.u16CurrentGroupIDForRouteInfo, u16Route);
    // One waypoint gives a list count of 2, because the boat takes an entry of its own. The shown
    // count leaves the boat out and is 1.
    EXPECT_EQ(R.u16ListCountForRouteInfo, 2);
    EXPECT_EQ(R.u16ShowItemsCountForRouteInfo, 1);
    for (CURSOR_POSITION e : {CURSOR_SOUTH, CURSOR_NORTH, CURSOR_EAST, CURSOR_WEST}) {
        // Cursor must return true even for a refused move: the popup takes the key, so it cannot
        // reach the list underneath and move that highlight.
        EXPECT_TRUE(Cursor(e));
        EXPECT_EQ(TakeClicks().bad, 1) << e;
    }
    EXPECT_EQ(R.u16HighlightIndexForRouteInfo, 0);
    // Shot returns an empty text when the drawing matches the stored picture, so any other text is
    // the failure message.
    EXPECT_EQ(Shot("nav_route_info_one"), "");
    // EXIT closes the popup and gives the list the keys again.
    EXPECT_TRUE(Key(KEYBIT_EXIT));
    EXPECT_FALSE(T_NAV_GROUP_bPopupActive());
    EXPECT_EQ(S.eInputState, STATE_ITEM_LIST);
    EXPECT_TRUE(T_NAV_GROUP_bIsWPMWindowUp());
}

// Seven waypoints in six rows. Five Souths take the highlight from 0 to 5. The sixth leaves it at
// 5 and moves the first shown item from 0 to 1. Now 1 + 5 = 6 is the last index, so the seventh is
// refused.
TEST_F(NavRouteTest, InfoOfSevenWaypointsScrollsOneWaypointAtATime)
{
    Fix(-3000, -4000);
    const U16 u16Route = NewRoute("SEVEN", Line(7));
    RouteMenu(u16Route, {"Info"});
    EXPECT_EQ(R.u16ShowItemsCountForRouteInfo, 6);
    EXPECT_TRUE(Cursor(CURSOR_NORTH));
    EXPECT_EQ(TakeClicks().bad, 1) << "north on the first row of an unscrolled list";
    EXPECT_EQ(Shot("nav_route_info_seven"), "");
    for (int i = 0; i < 5; ++i) {
        Cursor(CURSOR_SOUTH);
        EXPECT_EQ(TakeClicks().good, 1);
    }
    EXPECT_EQ(R.u16HighlightIndexForRouteInfo, 5);
    Cursor(CURSOR_SOUTH);
    EXPECT_EQ(TakeClicks().good, 1);
    EXPECT_EQ(R.u16FirstShowItemIndexInListForRouteInfo, 1);
    EXPECT_EQ(R.u16HighlightIndexForRouteInfo, 5);
    EXPECT_EQ(R.u16ShowItemsCountForRouteInfo, 6);
    EXPECT_EQ(Shot("nav_route_info_seven_scrolled"), "");
    Cursor(CURSOR_SOUTH);
    EXPECT_EQ(TakeClicks().bad, 1) << "the last waypoint is shown";
    // Back up: the highlight climbs, then the list scrolls back.
    for (int i = 0; i < 6; ++i) {
        // Six steps undo the six above: five bring the highlight from 5 to 0, and the sixth brings
        // the first shown item from 1 to 0. Each gives the good click, so neither kind of step is
        // taken for a refused one.
        Cursor(CURSOR_NORTH);
        EXPECT_EQ(TakeClicks().good, 1);
    }
    EXPECT_EQ(R.u16FirstShowItemIndexInListForRouteInfo, 0);
    EXPECT_EQ(R.u16HighlightIndexForRouteInfo, 0);
}

TEST_F(NavRouteTest, InfoBearingsFollowTheHeadingUnit)
{
    Fix(0, -100000);
    // A leg of true bearing 5 degrees (tan 5 = 0.0875).
    const U16 u16Route = NewRoute("MAG", {POINT{0, 0}, POINT{8749, 100000}});
    // The variation is stored before the first opening, where the unit is still true. That opening
    // must show 5 degrees, which proves the variation is left alone unless the unit asks for it.
    SetFloat(FCID("IMGV"), 10.0F);
    RouteMenu(u16Route, {"Info"});
    EXPECT_NEAR(R.adBRGArray[0], 5.0, 0.05);
    Key(KEYBIT_EXIT);
    SetU32(FCID("SUHD"), U_DEG_MAGNETIC);
    RouteMenu(u16Route, {"Info"});
    // 5 degrees true less 10 degrees of variation is -5, which must wrap to 355 and not show as a
    // negative bearing.
    EXPECT_NEAR(R.adBRGArray[0], 355.0, 0.05);
    EXPECT_EQ(Shot("nav_route_info_magnetic"), "");
    // Without the variation the bearing stays true.
    Key(KEYBIT_EXIT);
    // The heading unit is still magnetic here. Only the variation is gone, so this is the fallback
    // and not a return to the true setting.
    H_DATABASE_vDeleteEntry(FCID("IMGV"));
    RouteMenu(u16Route, {"Info"});
    EXPECT_NEAR(R.adBRGArray[0], 5.0, 0.05);
}

TEST_F(NavRouteTest, InfoWithoutAFixStillShowsTheLegs)
{
    // Fix is not called. Legs run from waypoint to waypoint, so three waypoints still give two
    // distances, at index 0 and 1, with no boat position.
    const U16 u16Route = NewRoute("NOFIX", Line(3));
    RouteMenu(u16Route, {"Info"});
    EXPECT_GT(R.adDTGArray[0], 0.0);
    EXPECT_GT(R.adDTGArray[1], 0.0);
    EXPECT_EQ(Shot("nav_route_info_no_fix"), "");
}

// In a 16-bit language the title, the names, the numbers, the bearings with
// their unit and the separators of the popup are drawn as 16-bit text (no
// stray 8-bit bytes read as characters): Chinese and Korean, whose tables
// hold the same texts, draw the same picture.
TEST_F(NavRouteTest, InfoInASixteenBitLanguage)
{
    Fix(-3000, -4000);
    const U16 u16Route = NewRoute("WIDE", Line(3));
    for (U32 u32Language : {U32(LANGUAGE_CHINESE_SIMPLIFIED), U32(LANGUAGE_KOREAN)}) {
        SCOPED_TRACE(u32Language);
        shell_test::SetLanguage(u32Language);
        Open();
        HighlightRowOf(u16Route);
        T_NAV_GROUP_vRouteInfo(0);
        // Both languages are compared with the one picture name, which is what holds them to the
        // same drawing. The result is kept until the popup is closed and English is back, so the
        // message and the next round start from the usual state.
        const std::string sShot = Shot("nav_route_info_wide");
        Key(KEYBIT_EXIT);
        shell_test::SetLanguage(LANGUAGE_ENGLISH);
        EXPECT_EQ(sShot, "");
    }
}

TEST_F(NavRouteTest, InfoOnAnItemThatIsNoRouteShowsTheRouteShownLast)
{
    const U16 u16Route = NewRoute("LAST", Line(2));
    RouteMenu(u16Route, {"Info"});
    Key(KEYBIT_EXIT);
    // The highlight is on a single waypoint, so the handler finds no route there. It must open the
    // popup on the ID it kept from the opening before, not on the waypoint's.
    HighlightRowOf(t.u16Solo);
    T_NAV_GROUP_vRouteInfo(0);
    EXPECT_TRUE(T_NAV_GROUP_bPopupActive());
    EXPECT_EQ(R.u16CurrentGroupIDForRouteInfo, u16Route);
}

// Legs of long and short routes over the chart against RhumbSolve (WGS 84,
// metres / 1852).
TEST_F(NavRouteTest, InfoLegsAgreeWithRhumbSolveWithinSevenTenthsOfAPercent)
{
    // CORVEL_RHUMBSOLVE is empty when the tool was not found. The case then fails instead of
    // passing with nothing compared.
    ASSERT_STRNE(CORVEL_RHUMBSOLVE, "") << "RhumbSolve not found (geographiclib-tools, tools/deps/navmath.txt)";
    // A fixed seed draws the same points on each run, so a failing leg can be looked at again by
    // its number.
    std::mt19937 rng(112);
    std::uniform_int_distribution<S32> xs(-15000000, 15000000);
    std::uniform_int_distribution<S32> ys(-12000000, 12000000);
    std::uniform_int_distribution<S32> near(-40000, 40000);
    struct Leg {
        POINT a, b;
        double dMiles;
    };
    std::vector<Leg> legs;
    std::vector<std::vector<POINT>> vRoutes;
    std::vector<U16> vUids;
    for (int r = 0; r < 4; ++r) {
        std::vector<POINT> v{POINT{xs(rng), ys(rng)}};
        for (int i = 1; i < 50; ++i) {
            // Even routes jump anywhere on the chart, odd ones walk from the last point in steps
            // of at most 40000 per axis. Over 49 steps a walk drifts at most 1960000, so x stays
            // within 16960000, short of the Mercator edge near 20037508. The braces fix the order
            // of the draws, x before y.
            v.push_back(r % 2 == 0 ? POINT{xs(rng), ys(rng)} : POINT{v.back().x + near(rng), v.back().y + near(rng)});
        }
        vRoutes.push_back(v);
        vUids.push_back(NewRoute(r % 2 == 0 ? "LONG" : "SHORT", v));
    }
    // Opened after all four routes exist, so that each has a row. Two routes share each name,
    // which does no harm because rows are looked up by ID.
    Open();
    for (size_t r = 0; r < vRoutes.size(); ++r) {
        HighlightRowOf(vUids[r]);
        T_NAV_GROUP_vRouteInfo(0);
        // Fifty waypoints make 49 legs, and entry k is the leg from waypoint k to k + 1. The
        // popup's state is copied before EXIT, because the next route's opening fills the same
        // array. Four routes give 196 legs.
        for (int k = 0; k < 49; ++k) {
            legs.push_back(
                {vRoutes[r][k], vRoutes[r][k + 1], dConvertFromInternal(R.adDTGArray[k], D_DISTANCE, U_NAUT_MILES)});
        }
        Key(KEYBIT_EXIT);
    }
    std::vector<std::pair<POINT, POINT>> vPairs;
    for (const Leg &leg : legs) {
        vPairs.emplace_back(leg.a, leg.b);
    }
    const std::vector<double> vMetres = rhumb_reference::Metres(vPairs);
    EXPECT_EQ(vMetres.size(), legs.size());
    // The count check above does not stop the case, so the loop runs only as far as both lists
    // reach. A short answer from the tool then fails without reading past its end.
    const size_t n = std::min(vMetres.size(), legs.size());
    double dWorst = 0.0;
    for (size_t k = 0; k < n; ++k) {
        const double dReference = vMetres[k] / 1852.0;
        const double dError = std::fabs(legs[k].dMiles - dReference) / dReference;
        dWorst = std::fmax(dWorst, dError);
        EXPECT_LT(dError, 0.007) << "leg " << k << ": " << legs[k].dMiles << " NM, RhumbSolve " << dReference;
    }
    std::printf("route info legs vs RhumbSolve: %zu legs, worst relative error %.4f%%\n", n, dWorst * 100.0);
}

// ---- Re-ordering.

struct ReorderCase {
    // Becomes the last part of the GoogleTest case name, so it has to be unique in the table and
    // made of letters and digits only.
    const char *pcName;
    U16 u16Row;                // list position of the highlighted waypoint
    CURSOR_POSITION eCursor;   // the key pressed in the re-order mode
    std::vector<int> vOrder;   // the route afterwards, as indexes of the original
    U16 u16Highlight;          // list position highlighted afterwards
};

class NavReorderTest : public NavRouteTest, public testing::WithParamInterface<ReorderCase> {};

// One cursor key in the re-order mode must move the waypoint in the live route and in the window's
// list, with the highlight following it. The filed copy must stay as it was.
TEST_P(NavReorderTest, MovesTheWaypointInMemoryOnly)
{
    const ReorderCase &c = GetParam();
    const U16 u16Route = NewRoute("ORDER", Line(4));
    const std::vector<U16> vBefore = Stored(u16Route);
    Open();
    ShowRoute(u16Route, c.u16Row);
    Cursor(CURSOR_EAST);
    ASSERT_EQ(OpenMenu(), NAV_MENU_WAYPOINT_REORDER_IN_ROUTE);
    ChooseMenuEntry({"Reorder"});
    ASSERT_EQ(S.eMode, MODE_REORDER_WAYPOINT_IN_ROUTE);
    EXPECT_STREQ(S.acInstructionText, "Up/Down to move waypoint, right arrow to place");
    Cursor(c.eCursor);
    std::vector<U16> vWant;
    // vOrder holds indexes into the route as made, turned into slots here. {0, 1, 3, 2} therefore
    // means that the last two have changed places.
    for (int i : c.vOrder) {
        vWant.push_back(vBefore[i]);
    }
    EXPECT_EQ(Stored(u16Route), vWant);
    EXPECT_EQ(Listed(), vWant);
    EXPECT_EQ(S.u16FirstShowItemIndexInList + S.u16HighlightIndex, c.u16Highlight);
    EXPECT_EQ(OnFile(u16Route), vBefore) << "written only when the edit is saved";
    // The route as it was is kept for "Exit and Discard?".
    EXPECT_EQ(g_tNavEdit.u16RouteIndexBackupForEdit, u16Route);
    EXPECT_EQ(std::vector<U16>(g_tNavEdit.tRouteBackupForEdit.anWaypoint,
                               g_tNavEdit.tRouteBackupForEdit.anWaypoint + g_tNavEdit.tRouteBackupForEdit.nCount),
              vBefore);
}

// A step past either end changes neither order nor highlight. Any other step swaps two neighbours:
// South on row 2 turns 0, 1, 2, 3 into 0, 1, 3, 2 and leaves row 3 highlighted.
INSTANTIATE_TEST_SUITE_P(Table, NavReorderTest,
                         testing::Values(ReorderCase{"NorthOnFirst", 0, CURSOR_NORTH, {0, 1, 2, 3}, 0},
                                         ReorderCase{"SouthOnLast", 3, CURSOR_SOUTH, {0, 1, 2, 3}, 3},
                                         ReorderCase{"NorthOnSecond", 1, CURSOR_NORTH, {1, 0, 2, 3}, 0},
                                         ReorderCase{"SouthOnFirst", 0, CURSOR_SOUTH, {1, 0, 2, 3}, 1},
                                         ReorderCase{"SouthInTheMiddle", 2, CURSOR_SOUTH, {0, 1, 3, 2}, 3}),
                         [](const testing::TestParamInfo<ReorderCase> &i) { return std::string(i.param.pcName); });

TEST_F(NavRouteTest, ReorderInsideAnAddRemoveEditKeepsTheBackupFromItsStart)
{
    const U16 u16Route = NewRoute("EDIT", Line(3));
    const std::vector<U16> vBefore = Stored(u16Route);
    RouteMenu(u16Route, {"Add/Remove"});
    ASSERT_EQ(S.eMode, MODE_EDIT_ROUTE);
    EXPECT_STREQ(S.acInstructionText, "Edit Route: EDIT, then select Save");
    EXPECT_STREQ(S.acLowSelectionBarText, "Save EDIT");
    EXPECT_EQ(S.u16CurrentEditGroupID, u16Route);
    // East opens the route; a waypoint appended by the edit, then moved up:
    // the backup stays the route before the edit.
    Cursor(CURSOR_EAST);
    ASSERT_EQ(S.u16CurrentGroupID, u16Route);
    // Appended through the data layer, without the window knowing. ShowRoute then enters the route
    // again, so the list is read afresh and the new waypoint can be highlighted at position 3.
    ASSERT_TRUE(T_NAV_GROUP_DATA_bRouteAddLink(u16Route, t.u16Solo));
    ShowRoute(u16Route, 3);
    Cursor(CURSOR_EAST);
    ASSERT_EQ(OpenMenu(), NAV_MENU_ROUTE_EDIT_REORDER);
    ChooseMenuEntry({"Reorder"});
    Cursor(CURSOR_NORTH);
    // Solo climbs from position 3 to 2. The backup below must have neither Solo nor the swap: had
    // the re-order taken a fresh one, discarding the edit would bring Solo back into the route.
    EXPECT_EQ(Stored(u16Route), (std::vector<U16>{vBefore[0], vBefore[1], t.u16Solo, vBefore[2]}));
    EXPECT_EQ(std::vector<U16>(g_tNavEdit.tRouteBackupForEdit.anWaypoint,
                               g_tNavEdit.tRouteBackupForEdit.anWaypoint + g_tNavEdit.tRouteBackupForEdit.nCount),
              vBefore);
    // East places the waypoint and returns to the route edit.
    Cursor(CURSOR_EAST);
    // The re-order began inside the route edit, so placing the waypoint goes back to that edit and
    // not to browsing.
    EXPECT_EQ(S.eMode, MODE_EDIT_ROUTE);
}

TEST_F(NavRouteTest, ReorderOfAShortRouteOnlyRedraws)
{
    const U16 u16Route = NewRoute("SHORT", Line(1));
    Open();
    ShowRoute(u16Route, 0);
    T_NAV_GROUP_vRouteEditReorder(0);
    // With a single waypoint there is nothing to swap, so the mode stays at browse. The edit group
    // is set all the same.
    EXPECT_EQ(S.eMode, MODE_BROWSE);
    EXPECT_EQ(S.u16CurrentEditGroupID, u16Route);
}

TEST_F(NavRouteTest, ANavigatedRouteIsNeitherReorderedNorEdited)
{
    const U16 u16Route = NewRoute("BUSY", Line(3));
    Fix(-3000, -4000);
    T_NAV_vTravelSavedRoute(NAV_u16RouteIndex(u16Route), 0, FALSE);
    ASSERT_TRUE(T_NAV_bIsRouteActive(NAV_u16RouteIndex(u16Route)));
    (void)AlarmTexts();
    // The first refusal. RouteMenu takes its clicks away, so the single bad click counted further
    // down belongs to the re-order alone, while the alarm texts of both refusals add up to two.
    RouteMenu(u16Route, {"Add/Remove"});
    EXPECT_EQ(S.eMode, MODE_BROWSE);
    ShowRoute(u16Route, 1);
    (void)TakeClicks();
    T_NAV_GROUP_vRouteEditReorder(0);
    EXPECT_EQ(S.eMode, MODE_BROWSE);
    EXPECT_EQ(TakeClicks().bad, 1);
    const std::vector<std::string> vNotes = AlarmTexts();
    ASSERT_EQ(vNotes.size(), 2U);
    EXPECT_EQ(vNotes[0], "The selected data is in use and cannot be edited");
    EXPECT_EQ(vNotes[1], "The selected data is in use and cannot be edited");
}

// ---- Delete inside a route.

struct DeleteCase {
    const char *pcName;
    std::vector<int> vRoute;   // waypoints by index into the seeded thirteen
    U16 u16Row;                // list position highlighted
    std::vector<int> vAfter;
    U16 u16Highlight;          // list position highlighted afterwards
};

class NavRouteDeleteTest : public NavRouteTest, public testing::WithParamInterface<DeleteCase> {};

TEST_P(NavRouteDeleteTest, RemovesTheFirstOccurrenceAndKeepsTheRow)
{
    const DeleteCase &c = GetParam();
    ROUTE r{};
    r.u32DateTime = 1700000000U;
    std::snprintf(r.sName, sizeof r.sName, "DEL");
    // Built from the seeded waypoints and not with NewRoute, which makes a fresh waypoint for each
    // point and so could not put one waypoint into a route twice.
    for (int i : c.vRoute) {
        r.anWaypoint[r.nCount] = t.au16W[i];
        r.nCount = r.nCount + 1;
    }
    const U16 u16Route = static_cast<U16>(NAV_UID_ROUTE | T_NAV_nAddRoute(&r));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(t.u16Root, u16Route));
    Open();
    ShowRoute(u16Route, c.u16Row);
    // The edit mode and its route are set by hand instead of through "Add/Remove". They decide
    // which menu East opens: the route edit's, where browsing would give
    // NAV_MENU_WAYPOINT_REORDER_IN_ROUTE.
    S.eMode = MODE_EDIT_ROUTE;
    S.u16CurrentEditGroupID = u16Route;
    Cursor(CURSOR_EAST);
    ASSERT_EQ(OpenMenu(), NAV_MENU_ROUTE_EDIT_REORDER);
    ChooseMenuEntry({"Delete"});
    std::vector<U16> vWant;
    for (int i : c.vAfter) {
        vWant.push_back(t.au16W[i]);
    }
    EXPECT_EQ(Stored(u16Route), vWant);
    EXPECT_EQ(OnFile(u16Route), vWant) << "the removal is written at once";
    EXPECT_EQ(Listed(), vWant);
    EXPECT_EQ(S.u16FirstShowItemIndexInList + S.u16HighlightIndex, c.u16Highlight);
}

// In 0, 1, 0 with the last row highlighted, the entry at index 0 is the one that goes, since the
// waypoint is looked up from the front. That leaves 1, 0, and row 2 no longer exists, so the
// highlight drops to 1. Where the row still exists it stays and shows the waypoint that moved up.
INSTANTIATE_TEST_SUITE_P(
    Table, NavRouteDeleteTest,
    testing::Values(DeleteCase{"SameWaypointTwiceFirstGoes", {0, 1, 0}, 2, {1, 0}, 1},
                    DeleteCase{"MiddleRowStays", {0, 1, 2, 3}, 1, {0, 2, 3}, 1},
                    DeleteCase{"RowOnTheSecondPageStays", {0, 1, 2, 3, 4, 5, 6, 7}, 6, {0, 1, 2, 3, 4, 5, 7}, 6},
                    DeleteCase{"LastRowClamps", {0, 1, 2}, 2, {0, 1}, 1}),
    [](const testing::TestParamInfo<DeleteCase> &i) { return std::string(i.param.pcName); });

// A waypoint that only the edited route holds survives its Delete until the
// edit ends: "Exit and Discard?" puts it back into the route, so the
// collection after the Delete must not free its slot.
TEST_F(NavRouteTest, DiscardAfterDeleteInAnEditKeepsTheRoutesOnlyWaypoint)
{
    const U16 u16Route = NewRoute("DISC", Line(3));
    const std::vector<U16> vBefore = Stored(u16Route);
    RouteMenu(u16Route, {"Add/Remove"});
    ASSERT_EQ(S.eMode, MODE_EDIT_ROUTE);
    Cursor(CURSOR_EAST);
    ASSERT_EQ(S.u16CurrentGroupID, u16Route);
    ShowRoute(u16Route, 1);
    Cursor(CURSOR_EAST);
    ASSERT_EQ(OpenMenu(), NAV_MENU_ROUTE_EDIT_REORDER);
    ChooseMenuEntry({"Delete"});
    // An ASSERT, because if the Delete had done nothing the comparison after the discard would
    // pass without testing anything.
    ASSERT_EQ(Stored(u16Route), (std::vector<U16>{vBefore[0], vBefore[2]}));
    T_NAV_GROUP_vDiscardChangesConfirm();
    EXPECT_EQ(Stored(u16Route), vBefore);
    const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(vBefore[1]);
    ASSERT_NE(pWaypoint, nullptr);
    // The route may name the right slot while the slot itself was freed or given to another
    // waypoint. Status and name together rule out both.
    EXPECT_EQ(pWaypoint->u8Status, NAV_SLOT_WAYPOINT) << "the route names a freed slot";
    EXPECT_STREQ(pWaypoint->sName, "DISC-2");
}

// ---- Add/Remove on a group.

TEST_F(NavRouteTest, AddRemoveOnAGroupEntersTheGroupEdit)
{
    Open();
    HighlightRowOf(t.u16A);
    // A value the edit could not have left by itself, so the 0 below proves that entering the edit
    // clears the undo list.
    S.u32GroupEditUndoListCount = 7;
    Cursor(CURSOR_EAST);
    ASSERT_EQ(OpenMenu(), NAV_MENU_GROUP_OPEN);
    ChooseMenuEntry({"Add/Remove"});
    EXPECT_EQ(S.eMode, MODE_EDIT_GROUP);
    EXPECT_EQ(S.u16CurrentEditGroupID, t.u16A);
    EXPECT_EQ(S.u32GroupEditUndoListCount, 0U);
    EXPECT_STREQ(S.acInstructionText, "Edit Group: A, then select Save");
    EXPECT_STREQ(S.acLowSelectionBarText, "Save A");
}

// ---- Travel.

struct TravelCase {
    const char *pcName;
    const char *pcEntry;
    bool bMob;
};

class NavTravelTest : public NavRouteTest, public testing::WithParamInterface<TravelCase> {};

TEST_P(NavTravelTest, HandsTheRouteOverAndCloses)
{
    const TravelCase &c = GetParam();
    Fix(-3000, -4000);
    const U16 u16Route = NewRoute("TRIP", Line(3));
    const std::vector<U16> v = Stored(u16Route);
    if (c.bMob) {
        // A set MOB slot counts as MOB navigation under way, which must block both directions of
        // Travel.
        nav_task::g_tNavAtomic.s_u16MOBWaypoint.store(t.u16Mob);
    }
    (void)AlarmTexts();
    Open();
    HighlightRowOf(u16Route);
    Cursor(CURSOR_EAST);
    ChooseMenuEntry({"Travel", c.pcEntry});
    Tick();
    if (c.bMob) {
        EXPECT_TRUE(T_NAV_GROUP_bIsWPMWindowUp());
        EXPECT_EQ(S.eInputState, STATE_ITEM_LIST);
        EXPECT_EQ(TakeClicks().bad, 1);
        EXPECT_EQ(AlarmTexts(), std::vector<std::string>{"MOB navigation is in progress"});
        // The default of 0 covers INIP not being in the database at all, since nothing in this
        // branch has started a navigation.
        EXPECT_NE(GetU32(FCID("INIP"), 0), 1U);
        return;
    }
    EXPECT_FALSE(T_NAV_GROUP_bIsWPMWindowUp());
    EXPECT_EQ(S.eInputState, STATE_SLEEP);
    EXPECT_EQ(GetU32(FCID("INIP")), 1U);
    // The entry's text also picks the expected target: Forward starts at the route's first
    // waypoint, Reverse at its last.
    EXPECT_EQ(GetU32(FCID("IDWP")), std::string(c.pcEntry) == "Forward" ? v.front() : v.back());
    EXPECT_TRUE(T_NAV_bIsRouteActive(NAV_u16RouteIndex(u16Route)));
}

INSTANTIATE_TEST_SUITE_P(Table, NavTravelTest,
                         testing::Values(TravelCase{"Forward", "Forward", false},
                                         TravelCase{"Reverse", "Reverse", false},
                                         TravelCase{"ForwardDuringMob", "Forward", true},
                                         TravelCase{"ReverseDuringMob", "Reverse", true}),
                         [](const testing::TestParamInfo<TravelCase> &i) { return std::string(i.param.pcName); });

TEST_F(NavRouteTest, TravelOnAnItemThatIsNoRouteDoesNothing)
{
    Open();
    HighlightRowOf(t.u16Solo);
    // Both handlers are called with a single waypoint highlighted. They must leave the window open
    // and INIP unset, as there is no route to hand over.
    T_NAV_GROUP_vTravelRouteForward(0);
    T_NAV_GROUP_vTravelRouteReverse(0);
    EXPECT_TRUE(T_NAV_GROUP_bIsWPMWindowUp());
    EXPECT_EQ(GetU32(FCID("INIP"), 0), 0U);
}

} // namespace
