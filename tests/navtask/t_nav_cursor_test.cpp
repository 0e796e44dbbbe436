// The chart cursor: its accelerating steps, the snap onto a waypoint after
// the key is let go, the wrap at 180 degrees, the latitude limit, a plotter
// without a scale; marks at the boat and at the cursor, named marks, the
// ice models' mark menu and the remote's marks; the bearing to a route entry.
#include "nav_task_fixture.h"

#include <cmath>

#include "l_sema.h"
#include "lang_text.h"
#include "shell_peers.h"
#include "u_menu.h"

using namespace nav_task_test;

namespace {

constexpr S32 ONE_PIXEL_PER_METRE = 1 << 20;

class NavCursorTest : public NavTaskTest {
protected:
    void SetUp() override
    {
        NavTaskTest::SetUp();
        SetU32(FCID("CVEW"), CHART_VIEW_PRIORITY);
        SetU32(FCID("CVAS"), SPLIT_FULL_WINDOW);
        SetS32(FCID("ICPM"), ONE_PIXEL_PER_METRE);
        SetFloat(FCID("ICHH"), 0.0F);
        Boat(X0, Y0);
        L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
        L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
    }
    static POINT Cursor() { return POINT{GetS32(FCID("ICLN")), GetS32(FCID("ICLT"))}; }
    static bool Clicked(SEMA sema) { return L_SEMA_WaitTicks(sema, 0) == 0; }
};

TEST_F(NavCursorTest, HeldKeyStepsAccelerate)
{
    const S32 as32Steps[] = {1, 7, 13, 19, 25, 31, 37, 43, 49, 55, 57, 59};
    T_NAV_vHandleCursor(CURSOR_EAST, 1, KEY_DOWN);
    EXPECT_EQ(GetU32(FCID("ICAC")) & 0xFF, 1U);
    S32 s32X = Cursor().x;
    EXPECT_EQ(s32X, X0 + 1);
    for (S32 n = 2; n <= 12; n++) {
        T_NAV_vHandleCursor(CURSOR_EAST, n, KEY_DOWN);
        EXPECT_EQ(Cursor().x - s32X, as32Steps[n - 1]) << "repeat " << n;
        s32X = Cursor().x;
    }
    EXPECT_EQ(Cursor().y, Y0);
    // A long hold counts on in 64 bits: no overflow, the step only grows.
    T_NAV_vHandleCursor(CURSOR_WEST, 0x7FFFFFFF, KEY_DOWN);
    EXPECT_LT(Cursor().x, s32X);
}

TEST_F(NavCursorTest, AtMoreThanOnePixelPerMetreAStepIsAtLeastAMetre)
{
    SetS32(FCID("ICPM"), 4 * ONE_PIXEL_PER_METRE);
    T_NAV_vHandleCursor(CURSOR_NORTH, 1, KEY_DOWN);
    EXPECT_EQ(Cursor().y, Y0 + 1);
}

TEST_F(NavCursorTest, MissingOrZeroScaleIsABadClick)
{
    for (bool bMissing : {true, false}) {
        if (bMissing) {
            H_DATABASE_vDeleteEntry(FCID("ICPM"));
        } else {
            SetS32(FCID("ICPM"), 0);
        }
        T_NAV_vHandleCursor(CURSOR_EAST, 1, KEY_DOWN);
        EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
        EXPECT_FALSE(Exists(FCID("ICLN")));
    }
}

TEST_F(NavCursorTest, LetGoNextToAWaypointSnapsOntoIt)
{
    const U16 u16Slot = AddWaypoint("NEAR", X0 + 9, Y0);
    T_NAV_vHandleCursor(CURSOR_EAST, 1, KEY_DOWN);
    T_NAV_vHandleCursor(CURSOR_EAST, 1, KEY_UP);
    EXPECT_EQ(GetU32(FCID("ICWP")), u16Slot);
    EXPECT_EQ(Cursor().x, X0 + 9);
    // The next press frees it again.
    T_NAV_vHandleCursor(CURSOR_NORTH, 1, KEY_DOWN);
    EXPECT_EQ(GetU32(FCID("ICWP")), nav_task::NO_SLOT);
    EXPECT_EQ(Cursor().y, Y0 + 1);
}

TEST_F(NavCursorTest, LongitudeWrapsLatitudeStopsWithABadClick)
{
    Boat(20038300 - 3, Y0);
    T_NAV_vHandleCursor(CURSOR_EAST, 1, KEY_DOWN);
    T_NAV_vHandleCursor(CURSOR_EAST, 2, KEY_DOWN);
    EXPECT_EQ(Cursor().x, 20038300 - 3 + 8 - 40076600);
    L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
    Boat(X0, 15433198 - 3);
    EXPECT_FALSE(H_DATABASE_bUpdateValueBoolean(FCID("ICAC"), FALSE, P_NORMAL));
    T_NAV_vHandleCursor(CURSOR_NORTH, 1, KEY_DOWN);
    EXPECT_FALSE(Clicked(SEMA_KEYCLICK_BAD));
    T_NAV_vHandleCursor(CURSOR_NORTH, 2, KEY_DOWN);
    EXPECT_EQ(Cursor().y, 15433198);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
}

TEST_F(NavCursorTest, OutsideANavigationViewTheKeyIsRefused)
{
    SetU32(FCID("CVEW"), 1);
    T_NAV_vHandleCursor(CURSOR_EAST, 1, KEY_DOWN);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_FALSE(Exists(FCID("ICAC")));
}

// After the GPS is lost the last fix goes stale but stays: the cursor still
// moves and goes to waypoints, measured from that last position. Only a
// position that cannot be read at all refuses the key.
TEST_F(NavCursorTest, AStaleFixStillMovesTheCursorAMissingOneDoesNot)
{
    const U16 u16Wp = AddWaypoint("W", X0 + 300, Y0);
    const struct {
        const char *pcName;
        void (*pfnLoseFix)();
        bool bMoves;
    } aCases[] = {
        {"stale", [] { H_DATABASE_vRelinquishOwnership(FCID("ILAT")); }, true},
        {"missing", [] { H_DATABASE_vDeleteEntry(FCID("ILON")); }, false},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.pcName);
        Boat(X0, Y0);
        H_DATABASE_vDeleteEntry(FCID("ICAC"));
        c.pfnLoseFix();
        T_NAV_vHandleCursor(CURSOR_EAST, 1, KEY_DOWN);
        EXPECT_EQ(Clicked(SEMA_KEYCLICK_GOOD), c.bMoves);
        EXPECT_EQ(Clicked(SEMA_KEYCLICK_BAD), !c.bMoves);
        if (c.bMoves) {
            EXPECT_EQ(Cursor().x, X0 + 1);
            // Measured from the last fix: one metre east of it.
            EXPECT_NEAR(GetFloat(FCID("ICBD")), 1.0F, 0.05F);
        }
        T_NAV_vCursorToWaypoint(u16Wp);
        EXPECT_EQ(Clicked(SEMA_KEYCLICK_GOOD), c.bMoves);
        EXPECT_EQ(Clicked(SEMA_KEYCLICK_BAD), !c.bMoves);
        EXPECT_EQ(GetU32(FCID("ICWP")), u16Wp);
        if (c.bMoves) {
            EXPECT_EQ(Cursor().x, X0 + 300);
        }
    }
}

TEST_F(NavCursorTest, MarksStoreAtTheBoatWithDepthOrAtTheCursorWithout)
{
    SetFloat(FCID("IDEP"), 700.0F);
    T_NAV_vHandleMark();
    const U32 u32AtBoat = T_NAV_nFindWaypointAtPosition(POINT{X0, Y0}, FALSE);
    ASSERT_NE(u32AtBoat, nav_task::NO_SLOT);
    EXPECT_EQ(T_NAV_pGetWaypoint(u32AtBoat)->u16Depth, 65535U);
    std::vector<AlarmMessage> notes = TakeAlarms();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().sText.rfind("Waypoint ", 0), 0U);
    EXPECT_NE(notes.back().sText.find(" Created"), std::string::npos);

    T_NAV_vHandleMark();
    notes = TakeAlarms();
    ASSERT_FALSE(notes.empty());
    EXPECT_NE(notes.back().sText.find("already exists at this location"), std::string::npos);

    T_NAV_vHandleCursor(CURSOR_NORTH, 1, KEY_DOWN);
    T_NAV_vHandleMark();
    const U32 u32AtCursor = T_NAV_nFindWaypointAtPosition(POINT{X0, Y0 + 1}, FALSE);
    ASSERT_NE(u32AtCursor, nav_task::NO_SLOT);
    EXPECT_EQ(T_NAV_pGetWaypoint(u32AtCursor)->u16Depth, 0U);
    EXPECT_EQ(GetU32(FCID("ICWP")), u32AtCursor);
}

TEST_F(NavCursorTest, NoFixNoMark)
{
    H_DATABASE_vDeleteEntry(FCID("ILAT"));
    T_NAV_vHandleMark();
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    const std::vector<AlarmMessage> notes = TakeAlarms();
    ASSERT_EQ(notes.size(), 1U);
    EXPECT_EQ(notes[0].sText, "GPS Fix required for this operation");
}

// A mark at the vessel ignores the cursor's position: it stores at the boat
// with the default icon, without the depth while the cursor is up.
TEST_F(NavCursorTest, MarkAtVesselStoresAtTheBoatWhereverTheCursorIs)
{
    SetFloat(FCID("IDEP"), 12.5F);
    SetU32(FCID("SWDI"), 7);
    T_NAV_vHandleMarkAtPosition();
    U32 u32Slot = T_NAV_nFindWaypointAtPosition(POINT{X0, Y0}, FALSE);
    ASSERT_NE(u32Slot, nav_task::NO_SLOT);
    EXPECT_EQ(T_NAV_pGetWaypoint(u32Slot)->u16Depth, 1250U);
    EXPECT_EQ(T_NAV_pGetWaypoint(u32Slot)->u8Icon, 7U);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_GOOD));
    (void)TakeAlarms();

    Boat(X0 + 500, Y0);
    T_NAV_vHandleCursor(CURSOR_NORTH, 1, KEY_DOWN);
    T_NAV_vHandleMarkAtPosition();
    u32Slot = T_NAV_nFindWaypointAtPosition(POINT{X0 + 500, Y0}, FALSE);
    ASSERT_NE(u32Slot, nav_task::NO_SLOT);
    EXPECT_EQ(T_NAV_pGetWaypoint(u32Slot)->u16Depth, 0U);
    EXPECT_EQ(T_NAV_nFindWaypointAtPosition(Cursor(), FALSE), nav_task::NO_SLOT);

    // With icon selection on, the choice of icon stores the mark, not this call.
    Boat(X0 + 900, Y0);
    SetBool(FCID("STOS"), TRUE);
    T_NAV_vHandleMarkAtPosition();
    EXPECT_EQ(T_NAV_nFindWaypointAtPosition(POINT{X0 + 900, Y0}, FALSE), nav_task::NO_SLOT);
}

// Every mark entry refuses without a fix, with the error and a bad click,
// and stores nothing.
TEST_F(NavCursorTest, MarkEntriesWithoutAFix)
{
    H_DATABASE_vDeleteEntry(FCID("ILAT"));
    const struct {
        const char *pcName;
        void (*pfnMark)();
    } aEntries[] = {
        {"at vessel", T_NAV_vHandleMarkAtPosition},
        {"pre-check", T_NAV_vHandleMarkPreCheck},
        {"remote", T_NAV_vBTRemoteHandleMarkPreCheck},
        {"mark key", T_NAV_vHandleMarkKey},
        {"named", [] { T_NAV_vHandleNamedMark("X"); }},
    };
    for (const auto &entry : aEntries) {
        SCOPED_TRACE(entry.pcName);
        entry.pfnMark();
        EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
        // The error replaces the one still shown from the entry before.
        const std::vector<AlarmMessage> notes = TakeAlarms();
        ASSERT_FALSE(notes.empty());
        EXPECT_EQ(notes.back().eCmd, CMD_ID_SET_ALARM);
        EXPECT_EQ(notes.back().sText, "GPS Fix required for this operation");
        EXPECT_EQ(Count(notes, CMD_ID_SET_ALARM, notes.back().ePriority), 1);
    }
    EXPECT_EQ(T_NAV_nFindWaypointAtPosition(POINT{X0, Y0}, FALSE), nav_task::NO_SLOT);
}

// A named mark keeps at most eleven bytes of its name and takes icon 0; the
// remote's waypoint action marks as the floating menu's "Waypoint" does.
TEST_F(NavCursorTest, NamedMarkAndTheRemotesWaypoint)
{
    SetU32(FCID("SWDI"), 5);
    T_NAV_vHandleNamedMark("A-VERY-LONG-NAME");
    U32 u32Slot = T_NAV_nFindWaypointAtPosition(POINT{X0, Y0}, FALSE);
    ASSERT_NE(u32Slot, nav_task::NO_SLOT);
    EXPECT_EQ(std::string(T_NAV_pGetWaypoint(u32Slot)->sName), "A-VERY-LONG");
    EXPECT_EQ(T_NAV_pGetWaypoint(u32Slot)->u8Icon, 0U);
    std::vector<AlarmMessage> notes = TakeAlarms();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().sText, "Waypoint A-VERY-LONG Created");

    Boat(X0 + 300, Y0);
    T_NAV_vBTRemoteHandleMarkPreCheck();
    u32Slot = T_NAV_nFindWaypointAtPosition(POINT{X0 + 300, Y0}, FALSE);
    ASSERT_NE(u32Slot, nav_task::NO_SLOT);
    EXPECT_EQ(T_NAV_pGetWaypoint(u32Slot)->u8Icon, 5U);
}

// The mark key of the ice models: in ice mode it opens the floating "Mark"
// menu ("Waypoint", "Contoura Live") and stores nothing; the live-mapping
// mark closes that menu and says so. Elsewhere it marks at once.
class NavIceMarkTest : public NavCursorTest {
protected:
    void SetUp() override
    {
        NavCursorTest::SetUp();
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
        DrainMailbox(M_MENU);
    }
    void TearDown() override
    {
        nav_task::g_tNavAtomic.s_bInIceMode.store(FALSE);
        T_NAV_vRemoveMarkMenu();
        DrainMailbox(M_MENU);
        H_DATABASE_vDeleteEntry(FCID("TMNU"));
        NavCursorTest::TearDown();
    }
    // The menu requests sent since the last call: the command and the title
    // of the menu or line.
    static std::vector<std::pair<CMD_ID, MENU_TEXT>> MenuRequests()
    {
        std::vector<std::pair<CMD_ID, MENU_TEXT>> out;
        for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_MENU); pMsg != nullptr; pMsg = L_MBOX_Receive(M_MENU)) {
            MENU_TEXT pText = nullptr;
            switch (pMsg->Cmd) {
            case CMD_ID_REGISTER_FLOATING_MENU:
                pText = reinterpret_cast<MSG_ADD_FLOATING_MENU *>(pMsg)->pFloatingMenuName;
                break;
            case CMD_ID_REGISTER_FLOATING_MENU_ITEM:
                pText = reinterpret_cast<MSG_ADD_MENU_ITEM *>(pMsg)->descriptor.pMenuName;
                break;
            case CMD_ID_ACTIVATE_FLOATING_MENU:
                pText = reinterpret_cast<MSG_ACTIVATE_FLOATING_MENU *>(pMsg)->pFloatingMenuName;
                break;
            case CMD_ID_UNREGISTER_FLOATING_MENU:
                pText = reinterpret_cast<MSG_REMOVE_FLOATING_MENU *>(pMsg)->pFloatingMenuName;
                break;
            default:
                break;
            }
            out.emplace_back(pMsg->Cmd, pText);
            H_MEMORY_vDumpMail(pMsg);
        }
        return out;
    }
    static int Count(const std::vector<std::pair<CMD_ID, MENU_TEXT>> &requests, CMD_ID eCmd, MENU_TEXT pText)
    {
        int n = 0;
        for (const auto &request : requests) {
            n += (request.first == eCmd && request.second == pText) ? 1 : 0;
        }
        return n;
    }
};

TEST_F(NavIceMarkTest, InIceModeTheMarkKeyOffersWaypointOrLiveMapping)
{
    nav_task::g_tNavAtomic.s_bInIceMode.store(TRUE);
    T_NAV_vHandleMarkKey();
    std::vector<std::pair<CMD_ID, MENU_TEXT>> requests = MenuRequests();
    EXPECT_EQ(Count(requests, CMD_ID_REGISTER_FLOATING_MENU, Mark), 1);
    EXPECT_EQ(Count(requests, CMD_ID_REGISTER_FLOATING_MENU_ITEM, Nav_Waypoint), 1);
    EXPECT_EQ(Count(requests, CMD_ID_REGISTER_FLOATING_MENU_ITEM, Remote_Contoura_Live), 1);
    EXPECT_EQ(Count(requests, CMD_ID_ACTIVATE_FLOATING_MENU, Mark), 1);
    EXPECT_EQ(T_NAV_nFindWaypointAtPosition(POINT{X0, Y0}, FALSE), nav_task::NO_SLOT);

    T_NAV_vHandleMarkCNLiveIce();
    requests = MenuRequests();
    EXPECT_EQ(Count(requests, CMD_ID_UNREGISTER_FLOATING_MENU, Mark), 1);
    std::vector<AlarmMessage> notes = TakeAlarms();
    ASSERT_EQ(notes.size(), 1U);
    EXPECT_EQ(notes[0].sText, "Contoura Live Recorded");
    // The menu is closed once: a second live mark has nothing to close.
    T_NAV_vHandleMarkCNLiveIce();
    EXPECT_EQ(Count(MenuRequests(), CMD_ID_UNREGISTER_FLOATING_MENU, Mark), 0);
    (void)TakeAlarms();

    // "Waypoint" from the open menu closes it and marks.
    T_NAV_vHandleMarkKey();
    (void)MenuRequests();
    T_NAV_vHandleMarkPreCheck();
    EXPECT_EQ(Count(MenuRequests(), CMD_ID_UNREGISTER_FLOATING_MENU, Mark), 1);
    EXPECT_NE(T_NAV_nFindWaypointAtPosition(POINT{X0, Y0}, FALSE), nav_task::NO_SLOT);
}

TEST_F(NavIceMarkTest, OutsideIceModeTheMarkKeyMarksAtOnce)
{
    T_NAV_vHandleMarkKey();
    const std::vector<std::pair<CMD_ID, MENU_TEXT>> requests = MenuRequests();
    EXPECT_EQ(Count(requests, CMD_ID_REGISTER_FLOATING_MENU, Mark), 0);
    EXPECT_EQ(Count(requests, CMD_ID_UNREGISTER_FLOATING_MENU, Mark), 1);
    EXPECT_NE(T_NAV_nFindWaypointAtPosition(POINT{X0, Y0}, FALSE), nav_task::NO_SLOT);
}

TEST_F(NavIceMarkTest, TheRemotesLiveMarkIsRefusedWhileTheCursorIsUp)
{
    T_NAV_vHandleCursor(CURSOR_NORTH, 1, KEY_DOWN);
    (void)Clicked(SEMA_KEYCLICK_GOOD);
    T_NAV_vBTRemoteHandleMarkCNLiveIce();
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_TRUE(TakeAlarms().empty());

    SetBool(FCID("ICAC"), FALSE);
    T_NAV_vBTRemoteHandleMarkCNLiveIce();
    const std::vector<AlarmMessage> notes = TakeAlarms();
    ASSERT_EQ(notes.size(), 1U);
    EXPECT_EQ(notes[0].sText, "Contoura Live Recorded");
}

// The bearing from the boat to an entry of the current route, 0 for an
// entry past the route's end and without a fix.
TEST_F(NavCursorTest, TargetBearingOfRouteEntries)
{
    const U16 u16East = AddWaypoint("EAST", X0 + 2000, Y0);
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(u16East));
    ASSERT_EQ(nav_task::g_tNavData.s_CurrentRoute.nCount, 2U);
    Boat(X0 + 1000, Y0 + 1000);
    EXPECT_NEAR(T_NAV_vGetTargetBearing(1), 135.0F, 0.5F);
    Boat(X0 + 1000, Y0 - 1000);
    EXPECT_NEAR(T_NAV_vGetTargetBearing(1), 45.0F, 0.5F);
    EXPECT_NEAR(T_NAV_vGetTargetBearing(0), 315.0F, 0.5F);
    EXPECT_EQ(T_NAV_vGetTargetBearing(2), 0.0F);
    EXPECT_EQ(T_NAV_vGetTargetBearing(0xFFFFFFFF), 0.0F);
    H_DATABASE_vDeleteEntry(FCID("ILON"));
    EXPECT_EQ(T_NAV_vGetTargetBearing(1), 0.0F);
}

} // namespace

namespace {

// The chart pane of each view that has one, and where that pane is: the
// whole window, the right pane or the left one; the main-view test leaves
// out the charts on the left.
TEST_F(NavCursorTest, TheChartPaneOfEachView)
{
    const struct {
        LAYER_ID eView;
        SPLIT_WINDOW_TYPE eSplit;
        bool bCursor;
        bool bMain;
    } aCases[] = {
        {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, true, true},
        {CHART_ICE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, true, true},
        {CHART_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, true, true},
        {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, true, true},
        {CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, false, false},
        {CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, true, true},
        {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, true, true},
        {CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, true, false},
        {CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, true, false},
        {CHART_ON_LEFT_PLUS_SI_DI_ON_RIGHT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, false, false},
        {BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW, false, false},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(testing::Message() << c.eView << "/" << c.eSplit);
        EXPECT_EQ(T_NAV_bIsMyChartCursorView(c.eView, c.eSplit) != FALSE, c.bCursor);
        EXPECT_EQ(T_NAV_bIsMyChartMainView(c.eView, c.eSplit) != FALSE, c.bMain);
    }
    // The current view and pane stand in for unknown ones.
    SetU32(FCID("CVEW"), CHART_PLUS_2D_VIEW_PRIORITY);
    SetU32(FCID("CVAS"), SPLIT_RIGHT_WINDOW);
    EXPECT_TRUE(T_NAV_bIsMyChartMainView(UNKNOWN_VIEW, static_cast<SPLIT_WINDOW_TYPE>(-3)));
}

// The instrument views and the pane of the bird's-eye cursor, as the
// data boxes, the banners and the bird's-eye picture ask for them: by name,
// and as the view shown with its active pane.
TEST_F(NavCursorTest, InstrumentViewsAndTheBirdsEyeCursorPane)
{
    const struct {
        LAYER_ID eView;
        SPLIT_WINDOW_TYPE eSplit;
        bool bInstrument;
        bool bBirdsEyeCursor;
    } aCases[] = {
        {CHART_INSTRUMENT_VIEW_PRIORITY, SPLIT_FULL_WINDOW, true, false},
        {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, true, true},
        {CHART_PLUS_BIRDS_EYE_INSTRUMENT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, true, false},
        {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, false, true},
        {CHART_PLUS_BIRDS_EYE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, false, false},
        {BIRDS_EYE_VIEW_PRIORITY, SPLIT_FULL_WINDOW, false, true},
        {CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW, false, false},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(testing::Message() << c.eView << "/" << c.eSplit);
        EXPECT_EQ(T_NAV_bIsMyInstrumentView(c.eView) != FALSE, c.bInstrument);
        EXPECT_EQ(T_NAV_bIsMyBirdsEyeCursorView(c.eView, c.eSplit) != FALSE, c.bBirdsEyeCursor);
        SetU32(FCID("CVEW"), c.eView);
        SetU32(FCID("CVAS"), c.eSplit);
        EXPECT_EQ(T_NAV_bIsMyInstrumentView(UNKNOWN_VIEW) != FALSE, c.bInstrument);
        EXPECT_EQ(T_NAV_bIsMyBirdsEyeCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT) != FALSE, c.bBirdsEyeCursor);
        // A named view with the active pane.
        EXPECT_EQ(T_NAV_bIsMyBirdsEyeCursorView(c.eView, UNKNOWN_SPLIT) != FALSE, c.bBirdsEyeCursor);
    }
}

// Put away, the cursor is off and lets go of its waypoint.
TEST_F(NavCursorTest, MakingTheCursorInactiveLetsGoOfItsWaypoint)
{
    const U16 u16Wp = AddWaypoint("W", X0 + 300, Y0);
    T_NAV_vCursorToWaypoint(u16Wp);
    ASSERT_EQ(GetU32(FCID("ICWP")), u16Wp);
    ASSERT_NE(GetU32(FCID("ICAC")) & 0xFF, 0U);
    T_NAV_vMakeCursorInactive();
    EXPECT_EQ(GetU32(FCID("ICAC")) & 0xFF, 0U);
    EXPECT_EQ(GetU32(FCID("ICWP")), 0xFFFFU);
}

} // namespace
