// GoTo and the current route: starting at a stored waypoint or a temporary
// start, appending up to 50 entries, travelling saved routes both ways,
// Reverse, Reset XTE; arrival five ticks after the circle is reached, the
// next legs, the end of a GoTo and the save question of a longer route.
#include "nav_task_fixture.h"

#include "lang_text.h"
#include "t_nav_group_data.h"

using namespace nav_task_test;

class NavRouteTest : public NavTaskTest {
protected:
    static const ROUTE &Current() { return nav_task::g_tNavData.s_CurrentRoute; }
    static bool IsTemporary(U32 u32Slot)
    {
        const WAYPOINT *pWaypoint = T_NAV_pGetWaypoint(u32Slot);
        return pWaypoint != nullptr && pWaypoint->u8Status == NAV_SLOT_TEMPORARY;
    }
    // A saved route of waypoints 1 km apart going north from the boat.
    U16 SavedRoute(U32 u32Points, U16 *pu16Slots, U32 u32Date = 0)
    {
        ROUTE route{};
        route.u32DateTime = u32Date;
        std::strncpy(route.sName, "HOME", sizeof route.sName - 1);
        for (U32 i = 0; i < u32Points; i++) {
            char acName[16];
            std::snprintf(acName, sizeof acName, "R%u", static_cast<unsigned>(i % 100));
            pu16Slots[i] = AddWaypoint(acName, X0, Y0 + 1000 * static_cast<S32>(i + 1));
            route.anWaypoint[i] = pu16Slots[i];
        }
        route.nCount = u32Points;
        return T_NAV_nAddRoute(&route);
    }
};

namespace {

TEST_F(NavRouteTest, GoToFromAStoredWaypointMakesNoTemporaryStart)
{
    const U16 u16Here = AddWaypoint("HERE", X0, Y0);
    const U16 u16There = AddWaypoint("THERE", X0, Y0 + 2000);
    Boat(X0, Y0);
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(u16There));
    ASSERT_EQ(Current().nCount, 2U);
    EXPECT_EQ(Current().anWaypoint[0], u16Here);
    EXPECT_EQ(Current().anWaypoint[1], u16There);
    EXPECT_EQ(GetU32(FCID("INIP")), 1U);
    EXPECT_EQ(GetU32(FCID("IOWP")), u16Here);
    EXPECT_EQ(GetU32(FCID("IDWP")), u16There);
    EXPECT_NEAR(GetFloat(FCID("ITRK")), 0.0F, 0.01F);
    std::vector<AlarmMessage> notes = TakeAlarms();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().sText, "Navigation started toward waypoint THERE");
    // The same waypoint again: a note, nothing changes.
    EXPECT_TRUE(T_NAV_bWaypointToCurrentRoute(u16There));
    EXPECT_EQ(Current().nCount, 2U);
    notes = TakeAlarms();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().sText, "Waypoint THERE already in the current route");
}

TEST_F(NavRouteTest, GoToElsewhereStartsAtATemporaryStartAndWithoutAFixNothingStarts)
{
    const U16 u16There = AddWaypoint("THERE", X0, Y0 + 2000);
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(u16There) == FALSE);
    EXPECT_EQ(Current().nCount, 0U);
    std::vector<AlarmMessage> notes = TakeAlarms();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().sText, "GPS Fix required for this operation");
    Boat(X0 + 5, Y0);
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(u16There));
    EXPECT_TRUE(IsTemporary(Current().anWaypoint[0]));
    char acName[NAV_WAYPOINT_NAME_BYTES] = {};
    T_NAV_vCopyWaypointName(Current().anWaypoint[0], acName, sizeof acName);
    EXPECT_STREQ(acName, "START");
}

TEST_F(NavRouteTest, TheFiftiethEntryIsAcceptedTheFiftyFirstRefused)
{
    Boat(X0, Y0);
    for (int i = 1; i <= 49; i++) {
        char acName[16];
        std::snprintf(acName, sizeof acName, "W%d", i % 100);
        ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(AddWaypoint(acName, X0, Y0 + 100 * i))) << i;
    }
    EXPECT_EQ(Current().nCount, 50U);
    TakeAlarms();
    EXPECT_FALSE(T_NAV_bWaypointToCurrentRoute(AddWaypoint("W50", X0, Y0 + 5000)));
    EXPECT_EQ(Current().nCount, 50U);
    const std::vector<AlarmMessage> notes = TakeAlarms();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().sText, "No more waypoints can be added to the route");
}

TEST_F(NavRouteTest, TravelForwardAndReversed)
{
    U16 au16Slots[3];
    const U16 u16Route = SavedRoute(3, au16Slots);
    ASSERT_NE(u16Route, nav_task::NO_SLOT);
    Boat(X0 + 500, Y0);
    T_NAV_vTravelSavedRoute(u16Route, 0, FALSE);
    ASSERT_EQ(Current().nCount, 4U);
    EXPECT_EQ(Current().anWaypoint[1], au16Slots[0]);
    EXPECT_EQ(Current().anWaypoint[3], au16Slots[2]);
    EXPECT_EQ(GetU32(FCID("INIP")), 1U);
    EXPECT_EQ(GetS32(FCID("CCRT")), u16Route);

    T_NAV_vTravelSavedRoute(u16Route, 0, TRUE);
    ASSERT_EQ(Current().nCount, 4U);
    EXPECT_EQ(Current().anWaypoint[1], au16Slots[2]);
    EXPECT_EQ(Current().anWaypoint[3], au16Slots[0]);
    EXPECT_TRUE(T_NAV_bIsRouteActive(u16Route));
}

TEST_F(NavRouteTest, ReverseOnTheFirstLegEndsLaterItTurnsAround)
{
    U16 au16Slots[3];
    const U16 u16Route = SavedRoute(3, au16Slots);
    Boat(X0, Y0 - 100);
    T_NAV_vTravelSavedRoute(u16Route, 0, FALSE);
    T_NAV_vReverseRoute();
    EXPECT_EQ(GetU32(FCID("INIP")), 0U);
    EXPECT_EQ(Current().nCount, 0U);

    T_NAV_vTravelSavedRoute(u16Route, 0, FALSE);
    T_NAV_vOnArrival(nullptr);
    T_NAV_vOnArrival(nullptr); // on the third leg, toward R2
    ASSERT_EQ(GetU32(FCID("INIP")), 3U);
    T_NAV_vReverseRoute();
    // The route reversed, back toward R1, the waypoint just passed.
    EXPECT_EQ(GetU32(FCID("IDWP")), au16Slots[1]);
    EXPECT_EQ(Current().anWaypoint[1], au16Slots[2]);
    EXPECT_EQ(Current().anWaypoint[3], au16Slots[0]);
}

TEST_F(NavRouteTest, ResetXteStartsTheLegAtTheBoat)
{
    const U16 u16There = AddWaypoint("THERE", X0, Y0 + 5000);
    Boat(X0, Y0);
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(u16There));
    Boat(X0 + 300, Y0 + 1000);
    Tick();
    EXPECT_GT(GetFloat(FCID("IXTE")), 250.0F);
    const U32 u32PointsBefore = nav_task::g_tNavData.s_nRoutePointUsed;
    T_NAV_vResetXTE();
    Tick();
    EXPECT_NEAR(GetFloat(FCID("IXTE")), 0.0F, 0.5F);
    EXPECT_EQ(nav_task::g_tNavData.s_nRoutePointUsed, u32PointsBefore + 1);
    EXPECT_EQ(nav_task::g_tNavData.s_ptRoutePoint[1].x, X0 + 300);
}

TEST_F(NavRouteTest, GoToArrivesFiveTicksAfterTheCircleAndCleansUp)
{
    const U16 u16There = AddWaypoint("THERE", X0, Y0 + 2000);
    Boat(X0, Y0);
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(u16There));
    const U16 u16Start = Current().anWaypoint[0];
    ASSERT_TRUE(IsTemporary(u16Start));
    TakeAlarms();
    Boat(X0, Y0 + 1970);
    Tick();
    EXPECT_EQ(Count(TakeAlarms(), CMD_ID_SET_ALARM, NAV_ARRIVAL_ALARM), 1);
    Tick(4);
    EXPECT_EQ(GetU32(FCID("INIP")), 1U);
    Tick();
    EXPECT_EQ(GetU32(FCID("INIP")), 0U);
    EXPECT_EQ(Count(TakeAlarms(), CMD_ID_CLEAR_ALARM, NAV_ARRIVAL_ALARM), 1);
    EXPECT_FALSE(nav_task::bWaypointExists(u16Start)) << "the temporary start is deleted";
    EXPECT_TRUE(nav_task::bWaypointExists(u16There));
    EXPECT_EQ(GetU32(FCID("CCNC")) & 0xFF, 0U);
    // The next arrival is possible again.
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(AddWaypoint("AGAIN", X0, Y0 + 1990)));
    Tick();
    EXPECT_EQ(Count(TakeAlarms(), CMD_ID_SET_ALARM, NAV_ARRIVAL_ALARM), 1);
}

// Arrivals move leg by leg; the final one of a longer route asks whether to
// save it (navigation goes on meanwhile), except in the store demonstration.
TEST_F(NavRouteTest, LegsAdvanceAndTheLastAsksUnlessInTheDemonstration)
{
    for (U32 u32State : {STATE_NORMAL_RUN, STATE_POINT_OF_SALE}) {
        SCOPED_TRACE(u32State);
        SetUp();
        SetU32(FCID("CCST"), u32State);
        U16 au16Slots[3];
        const U16 u16Route = SavedRoute(3, au16Slots);
        Boat(X0, Y0);
        T_NAV_vTravelSavedRoute(u16Route, 0, FALSE);
        for (U32 u32Leg = 1; u32Leg <= 2; u32Leg++) {
            T_NAV_vOnArrival(nullptr);
            EXPECT_EQ(GetU32(FCID("INIP")), u32Leg + 1);
            EXPECT_EQ(GetU32(FCID("IOWP")), au16Slots[u32Leg - 1]);
            EXPECT_EQ(GetU32(FCID("IDWP")), au16Slots[u32Leg]);
            EXPECT_NEAR(GetFloat(FCID("ITRK")), 0.0F, 0.01F);
        }
        T_NAV_vOnArrival(nullptr);
        EXPECT_EQ(GetU32(FCID("INIP")), u32State == STATE_POINT_OF_SALE ? 0U : 3U);
        if (u32State == STATE_NORMAL_RUN) {
            T_NAV_vSaveRouteAndEndNavigation();
            EXPECT_EQ(GetU32(FCID("INIP")), 0U);
            const ROUTE *pSaved = T_NAV_pGetRoute(static_cast<U32>(u16Route) + 1);
            ASSERT_NE(pSaved, nullptr);
            EXPECT_EQ(pSaved->nCount, 3U);
            // Named after the route slot it takes.
            EXPECT_STREQ(pSaved->sName, "RT002");
        }
        TearDown();
    }
}

TEST_F(NavRouteTest, SavingMakesTheTemporaryTargetsPermanent)
{
    Boat(X0, Y0);
    WAYPOINT target = Waypoint("", X0, Y0 + 3000, NAV_SLOT_TEMPORARY);
    const U16 u16Target = T_NAV_nAddWaypoint(&target, FALSE);
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(u16Target));
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(AddWaypoint("NEXT", X0, Y0 + 6000)));
    T_NAV_vSaveCurrentRoute();
    EXPECT_FALSE(IsTemporary(u16Target));
    const std::vector<AlarmMessage> notes = TakeAlarms();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().sText, "Route RT001 Saved");
}

// Each save is a new route of the shared area, named after the slot it
// takes: the current route's own locked flag once sent the saves to the
// locked slots 49, 48, ... while their names, counted from the shared area,
// were all "RT001".
TEST_F(NavRouteTest, SavingTheCurrentRouteTwiceGivesTwoNamesInTheSharedArea)
{
    Boat(X0, Y0);
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(AddWaypoint("THERE", X0, Y0 + 3000)));
    ASSERT_NE(Current().bRtNotShared, 0U) << "the case: a current route flagged locked";
    TakeAlarms();
    const char *apcNames[] = {"RT001", "RT002"};
    for (U32 u32Save = 0; u32Save < 2; u32Save++) {
        SCOPED_TRACE(u32Save);
        T_NAV_vSaveCurrentRoute();
        const std::vector<AlarmMessage> notes = TakeAlarms();
        ASSERT_FALSE(notes.empty());
        EXPECT_EQ(notes.back().sText, std::string("Route ") + apcNames[u32Save] + " Saved");
        const ROUTE *pSaved = T_NAV_pGetRoute(u32Save);
        ASSERT_NE(pSaved, nullptr);
        EXPECT_STREQ(pSaved->sName, apcNames[u32Save]);
        EXPECT_EQ(pSaved->nCount, 1U);
        EXPECT_EQ(pSaved->bRtNotShared, 0U);
    }
    EXPECT_EQ(T_NAV_pGetRoute(NAV_ROUTE_SLOTS - 1)->nCount, 0U);
    // Both filed in a group: the collections of the window's close and of
    // the next start keep them.
    T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
    StartTask();
    for (U32 u32Slot = 0; u32Slot < 2; u32Slot++) {
        EXPECT_STREQ(T_NAV_pGetRoute(u32Slot)->sName, apcNames[u32Slot]);
    }
}

TEST_F(NavRouteTest, DeleteAllIsRefusedWhileNavigating)
{
    Boat(X0, Y0);
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(AddWaypoint("THERE", X0, Y0 + 3000)));
    TakeAlarms();
    T_NAV_vDeleteAllNavData();
    const std::vector<AlarmMessage> notes = TakeAlarms();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().sText, Delete_Canceled_By_Nav[0]);
    EXPECT_EQ(GetS32(FCID("SWID")), 0);
    EXPECT_EQ(GetS32(FCID("SGID")), 1);
}

} // namespace

namespace {

int s_nEnded = 0;
void s_vEnded()
{
    ++s_nEnded;
}

} // namespace

// Stopping asks about the route only when the user added to it and asked
// for confirmation; the callback runs when navigation has ended either way.
TEST_F(NavRouteTest, StopNavigatingAsksOnlyAboutAChangedRoute)
{
    SetU32(FCID("CCST"), STATE_NORMAL_RUN);
    U16 au16Slots[3];
    const U16 u16Route = SavedRoute(3, au16Slots);
    Boat(X0, Y0);
    T_NAV_vTravelSavedRoute(u16Route, 0, FALSE);
    s_nEnded = 0;
    T_NAV_vStopNavigating(TRUE, s_vEnded);
    EXPECT_EQ(GetU32(FCID("INIP")), 0U) << "a travelled route is not the user's to save";
    EXPECT_EQ(s_nEnded, 1);

    for (BOOLEAN bConfirm : {TRUE, FALSE}) {
        SCOPED_TRACE(bConfirm);
        for (U16 u16Slot : au16Slots) {
            ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(u16Slot));
        }
        const U32 u32Leg = GetU32(FCID("INIP"));
        ASSERT_NE(u32Leg, 0U);
        T_NAV_vStopNavigating(bConfirm, s_vEnded);
        if (bConfirm) {
            EXPECT_EQ(GetU32(FCID("INIP")), u32Leg) << "the question is open";
            T_NAV_vEndNavigationOnly();
        }
        EXPECT_EQ(GetU32(FCID("INIP")), 0U);
    }
    EXPECT_EQ(s_nEnded, 3);
}

// Saving a changed route that stands for a saved one replaces that route
// and keeps its date.
TEST_F(NavRouteTest, SaveChangedRouteReplacesTheRouteItCameFrom)
{
    SetU32(FCID("CCST"), STATE_NORMAL_RUN);
    U16 au16Slots[3];
    const U32 u32Date = 0x5F5E1000u;
    const U16 u16Route = SavedRoute(3, au16Slots, u32Date);
    ASSERT_EQ(T_NAV_pGetRoute(u16Route)->u32DateTime, u32Date);
    Boat(X0, Y0);
    for (U16 u16Slot : au16Slots) {
        ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(u16Slot));
    }
    T_NAV_vSaveChangedRouteAndEndNav(TRUE, nullptr, static_cast<S16>(u16Route), FALSE);
    ASSERT_NE(GetU32(FCID("INIP")), 0U) << "the question is open";
    T_NAV_vSaveRouteAndEndNavigation();
    EXPECT_EQ(GetU32(FCID("INIP")), 0U);
    std::vector<U32> vRoutes;
    for (U32 u = 0; u < NAV_ROUTE_SLOTS; u++) {
        const ROUTE *pRoute = T_NAV_pGetRoute(u);
        if (pRoute != nullptr && pRoute->nCount != 0) {
            vRoutes.push_back(u);
        }
    }
    ASSERT_EQ(vRoutes.size(), 1U) << "the new version only";
    EXPECT_NE(vRoutes[0], static_cast<U32>(u16Route));
    const ROUTE *pSaved = T_NAV_pGetRoute(vRoutes[0]);
    EXPECT_EQ(pSaved->nCount, 3U);
    EXPECT_EQ(pSaved->u32DateTime, u32Date);
}

namespace {

POINT PositionOf(U32 u32Slot)
{
    POINT pt{};
    T_NAV_vCopyWaypointPoint(u32Slot, &pt);
    return pt;
}

} // namespace

// Navigation from the boat needs a fix; with one, the boat's spot is the
// start and the waypoint the first destination.
TEST_F(NavRouteTest, StartingFromTheBoatNeedsAFix)
{
    const U16 u16There = AddWaypoint("THERE", X0, Y0 + 2000);
    EXPECT_FALSE(T_NAV_bStartCurrentRouteWithWaypt(u16There));
    EXPECT_EQ(Current().nCount, 0U);
    std::vector<AlarmMessage> notes = TakeAlarms();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().sText, "GPS Fix required for this operation");

    Boat(X0 + 7, Y0);
    ASSERT_TRUE(T_NAV_bStartCurrentRouteWithWaypt(u16There));
    ASSERT_EQ(Current().nCount, 2U);
    EXPECT_EQ(PositionOf(Current().anWaypoint[0]).x, X0 + 7);
    EXPECT_EQ(Current().anWaypoint[1], u16There);
    EXPECT_EQ(GetU32(FCID("INIP")), 1U);
    EXPECT_EQ(GetU32(FCID("IDWP")), u16There);
}

// A route travelled from a given point starts there; a missing route changes
// nothing.
TEST_F(NavRouteTest, TravelRouteStartsAtTheGivenPoint)
{
    U16 au16Slots[3];
    const U16 u16Route = SavedRoute(3, au16Slots);
    Boat(X0, Y0);
    POINT start{X0 - 400, Y0 - 300};
    T_NAV_vTravelRoute(T_NAV_pGetRoute(u16Route), u16Route, 0, FALSE, &start);
    ASSERT_EQ(Current().nCount, 4U);
    EXPECT_EQ(PositionOf(Current().anWaypoint[0]).x, start.x);
    EXPECT_EQ(PositionOf(Current().anWaypoint[0]).y, start.y);
    EXPECT_EQ(Current().anWaypoint[1], au16Slots[0]);
    EXPECT_EQ(GetS32(FCID("CCRT")), u16Route);

    T_NAV_vTravelRoute(nullptr, u16Route + 1, 0, TRUE, &start);
    EXPECT_EQ(Current().nCount, 4U);
    EXPECT_EQ(Current().anWaypoint[1], au16Slots[0]);
    EXPECT_EQ(GetS32(FCID("CCRT")), u16Route);
}

// The shuttle: before the final waypoint the boat goes on to the next entry,
// from where it is; at the final one the route is travelled back from there.
TEST_F(NavRouteTest, TheShuttleTurnsAroundAtTheFinalWaypoint)
{
    U16 au16Slots[3];
    const U16 u16Route = SavedRoute(3, au16Slots);
    Boat(X0, Y0);
    T_NAV_vTravelSavedRoute(u16Route, 0, FALSE);
    Boat(X0 + 200, Y0 + 500);
    T_NAV_vUnifiedNextRouteWaypoint(u16Route);
    ASSERT_EQ(Current().nCount, 3U);
    EXPECT_EQ(GetU32(FCID("INIP")), 1U);
    EXPECT_EQ(GetU32(FCID("IDWP")), au16Slots[1]);
    EXPECT_TRUE(nav_task::g_tNavData.s_bRecalculate);
    EXPECT_EQ(nav_task::g_tNavData.s_ptRecalculateOrigin.x, X0 + 200);

    T_NAV_vOnArrival(nullptr);
    ASSERT_EQ(GetU32(FCID("INIP")), 2U) << "on the final leg";
    Boat(X0 + 30, Y0 + 3000);
    T_NAV_vUnifiedNextRouteWaypoint(u16Route);
    ASSERT_EQ(Current().nCount, 4U);
    EXPECT_EQ(PositionOf(Current().anWaypoint[0]).x, X0 + 30);
    EXPECT_EQ(Current().anWaypoint[1], au16Slots[2]);
    EXPECT_EQ(Current().anWaypoint[3], au16Slots[0]);
    EXPECT_TRUE(nav_task::g_tNavData.s_bCurrentRouteIsInReverse);
    EXPECT_EQ(GetU32(FCID("INIP")), 1U);
    EXPECT_EQ(GetS32(FCID("CCRT")), u16Route);
}

// The current route takes the waypoints and date of the saved route it
// stands for; the temporary ones it replaces go. A route of another length
// is left alone.
TEST_F(NavRouteTest, UpdateCurrentRouteTakesTheSavedRoutesWaypoints)
{
    Boat(X0, Y0);
    U16 au16Temporary[2];
    for (U32 i = 0; i < 2; i++) {
        WAYPOINT target = Waypoint("", X0, Y0 + 1000 * static_cast<S32>(i + 1), NAV_SLOT_TEMPORARY);
        au16Temporary[i] = T_NAV_nAddWaypoint(&target, FALSE);
        ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(au16Temporary[i]));
    }
    const U16 u16Start = Current().anWaypoint[0];
    U16 au16Three[3];
    const ROUTE *pLonger = T_NAV_pGetRoute(SavedRoute(3, au16Three));
    ROUTE longer = *pLonger;
    T_NAV_vUpdateCurrentRoute(&longer);
    EXPECT_EQ(Current().anWaypoint[1], au16Temporary[0]) << "another length";

    ROUTE saved{};
    saved.nCount = 2;
    saved.u32DateTime = 0x12345678u;
    saved.anWaypoint[0] = au16Three[0];
    saved.anWaypoint[1] = au16Temporary[1]; // kept by the saved route
    T_NAV_vUpdateCurrentRoute(&saved);
    ASSERT_EQ(Current().nCount, 3U);
    EXPECT_EQ(Current().anWaypoint[0], u16Start);
    EXPECT_EQ(Current().anWaypoint[1], au16Three[0]);
    EXPECT_EQ(Current().anWaypoint[2], au16Temporary[1]);
    EXPECT_EQ(Current().u32DateTime, 0x12345678u);
    EXPECT_FALSE(nav_task::bWaypointExists(au16Temporary[0]));
    EXPECT_TRUE(IsTemporary(au16Temporary[1]));
    EXPECT_EQ(GetU32(FCID("IOWP")), u16Start);
    EXPECT_EQ(GetU32(FCID("IDWP")), au16Three[0]);
}
