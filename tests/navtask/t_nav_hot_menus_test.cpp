// The express items that follow the cursor, read back from the menu task's
// own registry: the navigation task's messages are handed to the real menu
// task code, so "in that pane only" means what the menu would show.
#include <algorithm>
#include <vector>

#include "color.h"
#include "g_icons.h"
#include "g_truetype.h"
#include "guarded_canvas.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "menu_png.h"
#include "nav_task_fixture.h"
#include "t_menu.h"
#include "t_menu_state.h"
#include "t_nav.h"
#include "t_nav_hot_menus.h"
#include "t_nav_overlay.h"
#include "t_nav_peers.h"
#include "t_nav_target_grid.h"
#include "t_nav_twr.h"

using namespace nav_task_test;

namespace {

// Each test follows the same route: a navigation call changes its own state and posts mail to
// M_MENU, Apply feeds that mail to the menu task's code, and Items, Count and Item walk the
// resulting lists in g_tMenu. A test that reads g_tMenu without Apply first sees the menu as it
// was before the call. Values read with GetU32 and GetS32 don't depend on Apply.
class HotMenuTest : public NavTaskTest {
protected:
    void SetUp() override
    {
        NavTaskTest::SetUp();
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
        (void)L_MUTEX_LockWait(RES_MENU);
        T_MENU_vInit();
        (void)L_MUTEX_Unlock(RES_MENU);
        // Mail left from before must go now, or the first Apply would replay it into the freshly
        // initialised menu. What the calls below post stays queued until that Apply.
        DrainMailbox(M_MENU);
        T_NAV_vResetHotMenus();
        SetS32(FCID("CVEW"), CHART_VIEW_PRIORITY);
        SetU32(FCID("CVAS"), SPLIT_FULL_WINDOW);
        nav_task::g_tNavAtomic.s_b_GPSDetected.store(TRUE);
        // Items are looked up under the hot menu whose view and split match, so each pane needs
        // its express menu before an item can appear in it.
        for (const nav_task::NAV_PANE &pane : nav_task::s_aNavViews) {
            (void)U_MENU_bRegisterExpressMenu(pane.eView, pane.eSplit);
        }
        // Every test starts with the cursor on no waypoint, the state in which the chart pane
        // offers "Mark".
        nav_task::vUpdateCursorWaypoint(nav_task::NO_SLOT);
        Apply();

        // ALPHA lies on both routes, BRAVO only on FIRST and CHARLIE only on SECOND, so the choice
        // of waypoint decides how many route items a test gets. Mail posted from here on waits for
        // the test's own first Apply or Cursor call.
        u16A = AddWaypoint("ALPHA", 1000, 1000);
        u16B = AddWaypoint("BRAVO", 2000, 1000);
        u16C = AddWaypoint("CHARLIE", 3000, 1000);
        s32First = AddRoute("FIRST", {u16A, u16B});
        s32Second = AddRoute("SECOND", {u16C, u16A});
    }

    void TearDown() override
    {
        // Handles and releases the mail the test left queued, before the base fixture is taken
        // down.
        Apply();
        // The flag lives in a global that outlasts the fixture, so it is put back for the tests
        // that follow.
        nav_task::g_tNavAtomic.s_b_GPSDetected.store(FALSE);
        NavTaskTest::TearDown();
    }

    // Returns the store's index as a signed number, so that it compares directly with the -1 that
    // stands for "no route". The list must fit in anWaypoint, because the copy doesn't check its
    // length.
    static S32 AddRoute(const char *pcName, std::vector<U16> waypoints)
    {
        ROUTE route{};
        route.nCount = static_cast<U16>(waypoints.size());
        // The route starts zeroed and one byte is held back, so a name that is too long is cut but
        // still ends in a null.
        std::strncpy(route.sName, pcName, sizeof route.sName - 1);
        std::copy(waypoints.begin(), waypoints.end(), route.anWaypoint);
        return static_cast<S32>(T_NAV_nAddRoute(&route));
    }

    // The menu task applies what the navigation task sent.
    static void Apply()
    {
        (void)L_MUTEX_LockWait(RES_MENU);
        // Runs until the mailbox is empty, so a message posted to M_MENU while another is being
        // handled is applied in the same call.
        for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_MENU); pMsg != nullptr; pMsg = L_MBOX_Receive(M_MENU)) {
            T_MENU_vHandleMessage(pMsg);
            // The message is released only after the handler has finished reading it.
            H_MEMORY_vDumpMail(pMsg);
        }
        (void)L_MUTEX_Unlock(RES_MENU);
    }

    // The titles of one pane's express menu.
    static std::vector<MENU_TEXT> Items(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
    {
        std::vector<MENU_TEXT> titles;
        // Walks the whole table and doesn't stop at the first match, so items of a pane registered
        // twice would be counted twice. A pane without an express menu gives an empty list.
        for (const HOT_MENU &hot : g_tMenu.hotMenus) {
            if (hot.view == eView && hot.type == eSplit) {
                for (const MENU_ITEM *p = hot.pFirstItem; p != nullptr; p = p->pNextMenu) {
                    titles.push_back(p->pMenuTitle);
                }
            }
        }
        return titles;
    }

    // Gives a number, not a yes or no: the tests expect exactly 1, so an item that was added twice
    // fails as surely as one that is missing. Titles are compared as MENU_TEXT keys, not as the
    // words shown in some language.
    static int Count(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit, MENU_TEXT pTitle)
    {
        const std::vector<MENU_TEXT> titles = Items(eView, eSplit);
        return static_cast<int>(std::count(titles.begin(), titles.end(), pTitle));
    }

    // Adds up the five route slots. On ALPHA slots 0 and 1 count 1 each, so a sum of 2 also proves
    // that slots 2 to 4 are empty.
    static int RouteItems(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
    {
        int n = 0;
        for (MENU_TEXT p : {Cursor_Route_0, Cursor_Route_1, Cursor_Route_2, Cursor_Route_3, Cursor_Route_4}) {
            n += Count(eView, eSplit, p);
        }
        return n;
    }

    // Returns the registry's own item and not a copy, so read it before the next Apply can change
    // the list. Null means the pane has no such item.
    static const MENU_ITEM *Item(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit, MENU_TEXT pTitle)
    {
        for (const HOT_MENU &hot : g_tMenu.hotMenus) {
            if (hot.view == eView && hot.type == eSplit) {
                for (const MENU_ITEM *p = hot.pFirstItem; p != nullptr; p = p->pNextMenu) {
                    if (p->pMenuTitle == pTitle) {
                        return p;
                    }
                }
            }
        }
        return nullptr;
    }

    // Moves the cursor and applies the menu mail in one step; pass NO_SLOT to take it off every
    // waypoint.
    static void Cursor(U32 u32Slot)
    {
        nav_task::vUpdateCursorWaypoint(u32Slot);
        Apply();
    }

    // Until SetUp fills them, 0xFFFF means no waypoint and -1 no route, the same markers the tests
    // look for in the stored values.
    U16 u16A = 0xFFFF;
    U16 u16B = 0xFFFF;
    U16 u16C = 0xFFFF;
    S32 s32First = -1;
    S32 s32Second = -1;
};

// The pane under test, matching the CVEW and CVAS values written in SetUp.
constexpr LAYER_ID kChart = CHART_VIEW_PRIORITY;
constexpr SPLIT_WINDOW_TYPE kFull = SPLIT_FULL_WINDOW;

TEST_F(HotMenuTest, SnapOntoAWaypointOfTwoRoutesGivesItsItemsInThatPaneOnly)
{
    EXPECT_EQ(Count(kChart, kFull, Mark), 1);
    Cursor(u16A);
    EXPECT_EQ(Count(kChart, kFull, Cursor_Waypoint), 1);
    EXPECT_EQ(Count(kChart, kFull, Cursor_Route_0), 1);
    EXPECT_EQ(Count(kChart, kFull, Cursor_Route_1), 1);
    EXPECT_EQ(RouteItems(kChart, kFull), 2);
    EXPECT_EQ(Count(kChart, kFull, Mark), 0);
    // IRT0 and IRT1 tie each numbered item to its route, so slot 0 must act on FIRST and slot 1 on
    // SECOND.
    EXPECT_EQ(GetU32(FCID("IRT0")), static_cast<U32>(s32First));
    EXPECT_EQ(GetU32(FCID("IRT1")), static_cast<U32>(s32Second));
    // Every other pane keeps "Mark" and gets none of the cursor's items.
    for (const nav_task::NAV_PANE &pane : nav_task::s_aNavViews) {
        // Skips by view alone, so a chart pane with another split isn't checked here either.
        if (pane.eView == kChart) {
            continue;
        }
        SCOPED_TRACE(static_cast<int>(pane.eView));
        EXPECT_EQ(Count(pane.eView, pane.eSplit, Cursor_Waypoint), 0);
        EXPECT_EQ(RouteItems(pane.eView, pane.eSplit), 0);
        EXPECT_EQ(Count(pane.eView, pane.eSplit, Mark), 1);
    }

    Cursor(nav_task::NO_SLOT);
    EXPECT_EQ(Count(kChart, kFull, Cursor_Waypoint), 0);
    EXPECT_EQ(RouteItems(kChart, kFull), 0);
    EXPECT_EQ(Count(kChart, kFull, Mark), 1);
    // This is -1 read as unsigned: the slot no longer points at a route.
    EXPECT_EQ(GetU32(FCID("IRT0")), 0xFFFFFFFFU);
}

TEST_F(HotMenuTest, ARouteBeingTravelledOffersOnlyEditAndDelete)
{
    // Set before the cursor moves, so the route items are built with SECOND already known as the
    // travelled one. On ALPHA slot 0 is FIRST and slot 1 is SECOND.
    SetS32(FCID("CCRT"), s32Second);
    Cursor(u16A);
    const MENU_ITEM *pOther = Item(kChart, kFull, Cursor_Route_0);
    const MENU_ITEM *pTravelled = Item(kChart, kFull, Cursor_Route_1);
    ASSERT_NE(pOther, nullptr);
    ASSERT_NE(pTravelled, nullptr);
    EXPECT_EQ(pOther->parameters.actionList.numberChoices, 4U);
    // The travelled route has two choices fewer than the four of the other route.
    EXPECT_EQ(pTravelled->parameters.actionList.numberChoices, 2U);
}

TEST_F(HotMenuTest, DeletingARouteFromItsItemRebuildsTheOthers)
{
    Cursor(u16A);
    T_NAV_vDeleteCursoredRoute0();
    Apply();
    // A deleted route keeps its place in the store with a count of 0, so the pointer can still be
    // read and the other routes' indices stay as they were.
    EXPECT_EQ(T_NAV_pGetRoute(static_cast<U32>(s32First))->nCount, 0);
    EXPECT_EQ(RouteItems(kChart, kFull), 1);
    // The slots close up: SECOND was in slot 1 and moves to slot 0 once FIRST is gone. Its index
    // in the store doesn't change.
    EXPECT_EQ(GetU32(FCID("IRT0")), static_cast<U32>(s32Second));
    EXPECT_EQ(Count(kChart, kFull, Cursor_Waypoint), 1);
}

TEST_F(HotMenuTest, AWaypointARouteUsesIsNotDeleted)
{
    Cursor(u16A);
    T_NAV_vDeleteCursorWaypoint();
    // ALPHA is on two routes, so the delete is refused. This reads the store and not the menu, so
    // no Apply is needed.
    EXPECT_NE(T_NAV_pGetUsedWaypoint(u16A), nullptr);
    // LONE is on no route, so the same call does delete it.
    const U16 u16Free = AddWaypoint("LONE", 5000, 5000);
    Cursor(u16Free);
    T_NAV_vDeleteCursorWaypoint();
    Apply();
    EXPECT_EQ(T_NAV_pGetUsedWaypoint(u16Free), nullptr);
    // The store cleared the cursor: "Mark" is back.
    EXPECT_EQ(GetU32(FCID("ICWP")), 0xFFFFU);
    EXPECT_EQ(Count(kChart, kFull, Mark), 1);
    EXPECT_EQ(Count(kChart, kFull, Cursor_Waypoint), 0);
}

TEST_F(HotMenuTest, GoToMenuListsTheRoutesThroughTheWaypoint)
{
    struct CASE {
        const char *pcName;
        std::vector<S32> routes;
        S32 s32Travelled;
        std::vector<MENU_TEXT> expected;
    };
    // The travelled route is listed under its own title and not under its slot number: with 7 in
    // slot 2 and travelled, the list has GoTo_Route_0, GoTo_Route_1 and GoTo_Route_Travelled, but
    // no GoTo_Route_2. With a single route, travelling it drops the two Travel lines and keeps the
    // two that start from the point.
    const std::vector<CASE> cases = {
        {"one route", {s32First}, -1,
         {GoTo_Position, Forward_From_Point, Reverse_From_Point, Travel_Forward, Travel_Reverse, Nav_Data}},
        {"one route, travelled", {s32First}, s32First,
         {GoTo_Position, Forward_From_Point, Reverse_From_Point, Nav_Data}},
        {"three routes", {s32First, s32Second, 7}, 7, {GoTo_Position, GoTo_Route_0, GoTo_Route_1, GoTo_Route_Travelled, Nav_Data}},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.pcName);
        for (U32 k = 0; k < 5; ++k) {
            // Writes all five slots, with -1 in the spare ones, so nothing is left over from the
            // previous case.
            nav_task::g_tNavTask.s_aRoutesUnderCursor[k] = k < c.routes.size() ? c.routes[k] : -1;
        }
        SetS32(FCID("CCRT"), c.s32Travelled);
        MENU_TEXT items[12] = {};
        const char *pcSecond = nullptr;
        const U32 n = T_NAV_u32GoToMenuItems(items, 12, &pcSecond);
        // Only the first n entries were filled in; the rest of the array is still zero.
        EXPECT_EQ(std::vector<MENU_TEXT>(items, items + n), c.expected);
        // The route's name comes back only when there is exactly one. With several routes the
        // pointer stays null.
        if (c.routes.size() == 1) {
            ASSERT_NE(pcSecond, nullptr);
            EXPECT_STREQ(pcSecond, "FIRST");
        } else {
            EXPECT_EQ(pcSecond, nullptr);
        }
    }
}

// The "GoTo Menu" opens over the chart with the items its list names, and
// each item travels as the navigation action of that name does.
TEST_F(HotMenuTest, GoToMenuOpensAndItsItemsTravel)
{
    T_NAV_vRegisterGoToMenu();
    T_NAV_vRegisterGoToMenu(); // registered once, whatever calls it again
    // Both registrations are applied together, so a second copy of the lines would show up in the
    // comparison below.
    Apply();
    const INFO_MENU_TYPE *pInfo = nullptr;
    for (const INFO_MENU_TYPE &info : g_tMenu.infoMenus) {
        pInfo = info.pInfoMenuName == GoTo_Menu ? &info : pInfo;
    }
    ASSERT_NE(pInfo, nullptr);
    // The menu shows its active lines in this order: the route lines
    // before "Nav Data" and the navigation lines.
    std::vector<MENU_TEXT> lines;
    // This list holds every registered line, shown or not: 15 here, while T_NAV_u32GoToMenuItems
    // picks at most six of them in the cases of the test above.
    for (const MENU_ITEM *p = pInfo->pFirstItem; p != nullptr; p = p->pNextMenu) {
        lines.push_back(p->pMenuTitle);
    }
    const std::vector<MENU_TEXT> expected = {GoTo_Position,     Forward_From_Point, Reverse_From_Point,
                                             Travel_Forward,    Travel_Reverse,     GoTo_Route_Travelled,
                                             GoTo_Route_0,      GoTo_Route_1,       GoTo_Route_2,
                                             GoTo_Route_3,      GoTo_Route_4,       Nav_Data,
                                             Cancel_Navigation, Reset_XTE,          Skip_Next_Waypoint};
    EXPECT_EQ(lines, expected);

    Boat(500, 500);
    const U16 u16Lone = AddWaypoint("LONE", 9000, 9000);
    // THIRD runs LONE, BRAVO, CHARLIE. From BRAVO, either direction heads for BRAVO first;
    // travelling the whole route forward heads for LONE, and in reverse for CHARLIE.
    const S32 s32Third = AddRoute("THIRD", {u16Lone, u16B, u16C});
    struct CASE {
        const char *pcName;
        void (*pfnItem)();
        bool bReverse;
        U16 u16Destination; // the first waypoint travelled to
    };
    const CASE aCases[] = {
        {"forward from point", T_NAV_vGoToMenuForwardFromPoint, false, u16B},
        {"reverse from point", T_NAV_vGoToMenuReverseFromPoint, true, u16B},
        {"travel forward", T_NAV_vGoToMenuTravelForward, false, u16Lone},
        {"travel reverse", T_NAV_vGoToMenuTravelReverse, true, u16C},
    };
    for (const CASE &c : aCases) {
        SCOPED_TRACE(c.pcName);
        // Ends the previous case's journey, so the CCRT and IDWP read below can only come from
        // this item.
        T_NAV_vEndNavigationNow();
        Cursor(u16B);
        // B is on FIRST and THIRD: keep THIRD alone for the one-route items.
        for (U32 k = 0; k < 5; ++k) {
            // Must follow the Cursor call, which fills these slots itself and would overwrite
            // them.
            nav_task::g_tNavTask.s_aRoutesUnderCursor[k] = k == 0 ? s32Third : -1;
        }
        T_NAV_vActivateGoToMenu();
        Apply();
        EXPECT_EQ(g_tMenu.activeMenu, INFO_MENU);
        c.pfnItem();
        EXPECT_EQ(GetS32(FCID("CCRT")), s32Third);
        EXPECT_EQ(GetU32(FCID("IDWP")), c.u16Destination);
        (void)L_MUTEX_LockWait(RES_MENU);
        // Closes the menu, so the next case has to open it again for the INFO_MENU check to hold.
        T_MENU_vRemoveMenus();
        (void)L_MUTEX_Unlock(RES_MENU);
    }
    // An entry of several routes travels its own route from the start.
    T_NAV_vEndNavigationNow();
    for (U32 k = 0; k < 5; ++k) {
        // Slot 1 holds THIRD, so GoToMenuRoute1 must pick it over FIRST in slot 0, and it starts
        // at LONE even though the cursor is on BRAVO.
        nav_task::g_tNavTask.s_aRoutesUnderCursor[k] = k == 0 ? s32First : (k == 1 ? s32Third : -1);
    }
    T_NAV_vGoToMenuRoute1();
    EXPECT_EQ(GetS32(FCID("CCRT")), s32Third);
    EXPECT_EQ(GetU32(FCID("IDWP")), u16Lone);
    T_NAV_vGoToMenuTravelledRoute();
    EXPECT_EQ(GetS32(FCID("CCRT")), s32Third);
    // An entry with no route behind it only clicks.
    T_NAV_vEndNavigationNow();
    // Slot 3 was set to -1 above, so no journey may start.
    T_NAV_vGoToMenuRoute3();
    EXPECT_EQ(GetS32(FCID("CCRT"), -1), -1);
}

TEST_F(HotMenuTest, TargetAndGridExcludeEachOther)
{
    T_NAV_vAddWaypointTarget(u16A);
    Apply();
    EXPECT_EQ(GetU32(FCID("ITWP")), u16A);
    // Adding the grid also clears the target, so ITWP falls back to 0xFFFF without a separate
    // remove call.
    T_NAV_vAddWaypointGrid(u16B);
    Apply();
    EXPECT_EQ(GetU32(FCID("ITWP")), 0xFFFFU);
    EXPECT_EQ(GetU32(FCID("IGWP")), u16B);
    for (const nav_task::NAV_PANE &pane : nav_task::s_aNavViews) {
        SCOPED_TRACE(static_cast<int>(pane.eView));
        // Unlike the cursor's items, the remove item belongs in every pane.
        EXPECT_EQ(Count(pane.eView, pane.eSplit, Remove_Grid), 1);
        EXPECT_EQ(Count(pane.eView, pane.eSplit, Remove_Target), 0);
    }
    // Rings on the cursor waypoint move there and take the grid away.
    Cursor(u16C);
    T_NAV_vTargetCursorWaypoint();
    Apply();
    EXPECT_EQ(GetU32(FCID("ITWP")), u16C);
    EXPECT_EQ(GetU32(FCID("IGWP")), 0xFFFFU);
    EXPECT_EQ(Count(kChart, kFull, Remove_Target), 1);
    EXPECT_EQ(Count(kChart, kFull, Remove_Grid), 0);
    T_NAV_vRemoveTarget();
    Apply();
    EXPECT_EQ(GetU32(FCID("ITWP")), 0xFFFFU);
    EXPECT_EQ(Count(kChart, kFull, Remove_Target), 0);
}

TEST_F(HotMenuTest, CursorToWaypointFollowsWhetherWaypointsExist)
{
    // SetUp has stored waypoints, so this update has a reason to create the item.
    T_NAV_vUpdateCursorToWaypointMenu();
    Apply();
    EXPECT_TRUE(T_NAV_bCursorToWaypointMenuCreated());
    EXPECT_EQ(Count(kChart, kFull, Cursor_To_Waypoint), 1);
    // The item belongs to the chart; the bird's eye view must not get it.
    EXPECT_EQ(Count(BIRDS_EYE_VIEW_PRIORITY, kFull, Cursor_To_Waypoint), 0);
    T_NAV_vUnregister_CursorTo_Waypoint_Menu();
    Apply();
    EXPECT_FALSE(T_NAV_bCursorToWaypointMenuCreated());
    EXPECT_EQ(Count(kChart, kFull, Cursor_To_Waypoint), 0);
}

// A GoTo to the cursor makes its target a temporary waypoint, and "Cursor To
// Waypoint" comes for it; when the GoTo ends, cancelled or arrived, with the
// cursor gone from the target, the item leaves with the last waypoint
// instead of offering an empty picker.
TEST_F(HotMenuTest, CursorToWaypointLeavesWithTheLastGoToTarget)
{
    const struct {
        const char *pcName;
        bool bArrive;
    } aCases[] = {{"cancelled", false}, {"arrived", true}};
    // The navigation mailbox is emptied first, because handling its messages can post new mail to
    // the menu. The other way round, that mail would be left waiting.
    auto Handle = [] {
        for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_NAV); pMsg != nullptr; pMsg = L_MBOX_Receive(M_NAV)) {
            nav_task::vHandleMessage(pMsg);
        }
        Apply();
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.pcName);
        // Clears SetUp's three waypoints and what the previous case left, so the GoTo's target
        // becomes the only waypoint in the store.
        T_NAV_vDeleteAllTracksWaypointsRoutes(TRUE);
        Handle();
        ASSERT_FALSE(T_NAV_bWaypointsExist());
        ASSERT_EQ(Count(kChart, kFull, Cursor_To_Waypoint), 0);

        Boat(500, 500);
        SetS32(FCID("ICLT"), 2500);
        SetS32(FCID("ICLN"), 500);
        // NO_SLOT names no stored waypoint, so the target is made at the cursor position set just
        // above.
        T_NAV_vHandleGoTo_Waypoint(nav_task::NO_SLOT);
        Handle();
        ASSERT_EQ(GetU32(FCID("INIP")), 1U);
        EXPECT_EQ(Count(kChart, kFull, Cursor_To_Waypoint), 1);
        // Takes the cursor off the new target before the GoTo ends, so that the temporary waypoint
        // can go.
        Cursor(nav_task::NO_SLOT);

        if (c.bArrive) {
            // The target's ICLT of 2500 pairs with Boat's second argument, so 2470 puts the boat
            // 30 units short of it. The ticks then let the arrival be noticed.
            Boat(500, 2470);
            Tick(6);
        } else {
            T_NAV_vEndNavigationNow();
        }
        Handle();
        EXPECT_EQ(GetU32(FCID("INIP")), 0U);
        EXPECT_FALSE(T_NAV_bWaypointsExist());
        EXPECT_FALSE(T_NAV_bCursorToWaypointMenuCreated());
        EXPECT_EQ(Count(kChart, kFull, Cursor_To_Waypoint), 0);
    }
}

// A setting whose choice hides a thing reads "Hidden" (the menu's own
// hidden-item marker is an empty text): the proximity flags at their
// default, the course projection line and the AIS MMSI label; the Nav tab
// shows it against the reviewed picture.
TEST_F(HotMenuTest, HiddenChoicesReadHidden)
{
    ASSERT_TRUE(G_TRUETYPE_bInit());
    COLOR_vSetStandardPalette();
    SetU32(FCID("CUSR"), M_ADVANCED);
    for (const char *pc : {"SCCP", "SNWP", "SLBL"}) {
        // 0 is the choice that reads "Hidden" for each of these three settings.
        SetU32(nav_task::fcidOf(pc), 0);
    }
    (void)U_MENU_bRegisterTab(Nav_Tab, NAV_TAB_PRIORITY, &Navtab_icon, M_BASIC);
    (void)U_MENU_bRegisterTab(Startup_Tab_Accessories, ACCESSORY_TAB_PRIORITY, &acc_icon, M_BASIC);
    // The tabs are registered before the items, so each item finds its tab in place.
    T_NAV_vRegisterSettingsMenus();
    T_NAV_vSetupAISMenuItems();
    Apply();
    // Returns the last line with this title, or null if there is none or the list is empty.
    auto Line = [](MENU_ITEM *pFirst, MENU_TEXT pTitle) {
        MENU_ITEM *pFound = nullptr;
        for (MENU_ITEM *p = pFirst; p != nullptr; p = p->pNextMenu) {
            pFound = p->pMenuTitle == pTitle ? p : pFound;
        }
        return pFound;
    };
    MENU_ITEM *pAis = nullptr;
    for (const SUB_MENU &sub : g_tMenu.subMenus) {
        // The MMSI label sits in the AIS sub menu, which is kept in a table apart from the main
        // tabs.
        pAis = sub.pSubMenuName == AIS ? sub.pFirstItem : pAis;
    }
    MENU_ITEM *pNav = g_tMenu.mainMenuTabs[NAV_TAB_PRIORITY].pFirstItem;
    const struct {
        MENU_ITEM *pList;
        MENU_TEXT pTitle;
    } aCases[] = {{pNav, Course_Projection_Line}, {pNav, Waypoint_Proximity_Flags}, {pAis, MMSI_Label}};
    for (const auto &c : aCases) {
        MENU_ITEM *pItem = Line(c.pList, c.pTitle);
        ASSERT_NE(pItem, nullptr) << U_LANG_pcTextIn(c.pTitle, LANGUAGE_ENGLISH);
        (void)L_MUTEX_LockWait(RES_MENU);
        // The shown value is text stored in the item, so it has to be rebuilt from the setting
        // before it is compared.
        T_MENU_vUpdateDisplayStrings(pItem, TRUE);
        (void)L_MUTEX_Unlock(RES_MENU);
        EXPECT_STREQ(pItem->value_string, "Hidden") << U_LANG_pcTextIn(c.pTitle, LANGUAGE_ENGLISH);
    }

    // The Nav tab, its window ending at the proximity flags' line.
    (void)L_MUTEX_LockWait(RES_MENU);
    // The tab is chosen before the main menu is activated, so that the active list read below is
    // that of the Nav tab.
    g_tMenu.activeTab = NAV_TAB_PRIORITY;
    T_MENU_vActivateMainMenu();
    S32 s32Flags = -1;
    for (S32 i = 0; i < g_tMenu.numActiveMenuItems; ++i) {
        // An index into the active list, which is the numbering that activeMenuItemIndex and
        // topMenuItem use.
        s32Flags = g_tMenu.activeMenuList[i]->pMenuTitle == Waypoint_Proximity_Flags ? i : s32Flags;
    }
    ASSERT_GE(s32Flags, 0);
    g_tMenu.bMenuItemActive = TRUE;
    g_tMenu.activeMenuItemIndex = s32Flags;
    g_tMenu.pActiveItemTitle = Waypoint_Proximity_Flags;
    // Puts the flags on the last visible row. With eight rows, say, and the flags at index 10, the
    // top is 3 and rows 3 to 10 show; a short list starts at 0. The cast keeps the subtraction
    // signed, so it can go below zero before the limit applies.
    g_tMenu.topMenuItem = std::max<S32>(0, s32Flags - static_cast<S32>(MENU_ROWS) + 1);
    T_MENU_vUpdateBottomMenuIndex(MENU_ROWS, &g_tMenu.topMenuItem);
    // Every line's text is refreshed, since the picture shows the neighbours' values as well.
    for (S32 i = 0; i < g_tMenu.numActiveMenuItems; ++i) {
        T_MENU_vUpdateDisplayStrings(g_tMenu.activeMenuList[i], TRUE);
    }
    (void)L_MUTEX_Unlock(RES_MENU);
    test_support::GuardedCanvas canvas(800, 480, 0x1926);
    T_MENU_vDrawMainMenuLayer(&canvas.bmp, nullptr);
    // The drawing must stay inside the 800 by 480 picture and leave the guard areas around it
    // untouched.
    EXPECT_TRUE(canvas.guardsIntact());
    EXPECT_EQ(MenuPictureMismatch(canvas.bmp, "nav_tab_hidden_choices"), "");
    (void)L_MUTEX_LockWait(RES_MENU);
    T_MENU_vRemoveMenus();
    (void)L_MUTEX_Unlock(RES_MENU);
}

// The travelled route's "Reverse" item is in every navigation pane while the
// route is travelled and leaves them all at once; the route goes on.
TEST_F(HotMenuTest, TheTravelledRoutesReverseItemLeavesEveryPane)
{
    Boat(500, 500);
    T_NAV_vTravelSavedRoute(static_cast<U32>(s32First), 0, FALSE);
    // The travel call may leave work in the navigation task's own mailbox; it is handled first so
    // that the panes' items reach the menu in the Apply below.
    for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_NAV); pMsg != nullptr; pMsg = L_MBOX_Receive(M_NAV)) {
        nav_task::vHandleMessage(pMsg);
    }
    Apply();
    for (const nav_task::NAV_PANE &pane : nav_task::s_aNavViews) {
        EXPECT_EQ(Count(pane.eView, pane.eSplit, Reverse), 1) << pane.eView << "/" << pane.eSplit;
    }
    T_NAV_vUnregister_Current_Traveling_Route_Menu();
    Apply();
    for (const nav_task::NAV_PANE &pane : nav_task::s_aNavViews) {
        EXPECT_EQ(Count(pane.eView, pane.eSplit, Reverse), 0) << pane.eView << "/" << pane.eSplit;
    }
    // Removing the item changes only the menus: CCRT still names the travelled route.
    EXPECT_EQ(GetS32(FCID("CCRT")), s32First);
}

// A route that is going away takes navigation along it with it; another
// route leaves navigation alone.
TEST_F(HotMenuTest, DeletingTheTravelledRouteEndsNavigation)
{
    Boat(500, 500);
    T_NAV_vTravelSavedRoute(static_cast<U32>(s32First), 0, FALSE);
    ROUTE other = nav_task::g_tNavData.s_CurrentRoute;
    // FIRST is ALPHA, BRAVO; this copy becomes ALPHA, CHARLIE with the same name and count.
    // Navigation must go on, so a match on name or length alone is not enough.
    other.anWaypoint[1] = u16C;
    T_NAV_vDeleteRouteMenuInXPressMenu(&other);
    EXPECT_EQ(GetU32(FCID("INIP")), 1U);
    // Also a copy, so the travelled route has to be recognised by its contents and not by its
    // address.
    ROUTE same = nav_task::g_tNavData.s_CurrentRoute;
    T_NAV_vDeleteRouteMenuInXPressMenu(&same);
    EXPECT_EQ(GetU32(FCID("INIP")), 0U);
    EXPECT_EQ(GetS32(FCID("CCRT")), -1);
}

// The off-course and arrival alarm sliders come into the Alarms tab and go
// from it.
TEST_F(HotMenuTest, ArrivalAlarmSlidersComeAndGo)
{
    (void)U_MENU_bRegisterTab(Alarms, ALARM_TAB_PRIORITY, nullptr, M_BASIC);
    // The Alarms tab has to be in the menu before sliders can be added to it.
    Apply();
    auto Lines = [](MENU_TEXT pTitle) {
        int n = 0;
        for (const MENU_TAB &tab : g_tMenu.mainMenuTabs) {
            // A tab with another title starts from null, so its lines are never visited. The count
            // therefore covers the Alarms tab alone.
            for (const MENU_ITEM *p = tab.pTabTitle == Alarms ? tab.pFirstItem : nullptr; p != nullptr;
                 p = p->pNextMenu) {
                n += p->pMenuTitle == pTitle ? 1 : 0;
            }
        }
        return n;
    };
    T_NAV_vRegisterArrivalAlarms(FALSE);
    Apply();
    EXPECT_EQ(Lines(Off_Course_Alarm_Item), 1);
    EXPECT_EQ(Lines(Arrival_Alarm_Item), 1);
    // The argument works as a remove switch: FALSE adds the two sliders and TRUE takes both away.
    T_NAV_vRegisterArrivalAlarms(TRUE);
    Apply();
    EXPECT_EQ(Lines(Off_Course_Alarm_Item), 0);
    EXPECT_EQ(Lines(Arrival_Alarm_Item), 0);
}

} // namespace
