// Stand-ins until the real modules land: what the navigation task calls in
// the highway view, the data boxes, the navigation data screens, the hot menus,
// target rings and trolling grid, and the AIS target list. Every body is
// weak and minimal: it keeps only what the task relies on.
#include <cstdio>
#include <ctime>

#include <cstring>

#include "g_box.h"
#include "g_types.h"
#include "h_database.h"
#include "item_priority.h"
#include "t_chart_peers.h"
#include "t_nav_peers.h"

// ---- Highway view: a plain chart background until it draws.
__attribute__((weak)) void T_CHART_vDrawHighwayView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
    const POINT anchor = {w.s32ClipLeft, w.s32ClipBottom};
    G_BOX_vDrawFilled(pBitmap, gCOLOR_pcolColorTable[100], &anchor,
                      static_cast<U32>(w.s32ClipRight - w.s32ClipLeft + 1),
                      static_cast<U32>(w.s32ClipTop - w.s32ClipBottom + 1));
}

// ---- Data boxes: nothing drawn yet.
__attribute__((weak)) void IBRF_vRenderPositionInfoBox(BITMAP *, void *) {}
__attribute__((weak)) void IBRF_vRenderTimeDateInfoBox(BITMAP *, void *) {}
__attribute__((weak)) void IBRF_vRenderSunriseSunsetInfoBox(BITMAP *, void *) {}
__attribute__((weak)) void IBRF_vRenderMoonPhaseInfoBox(BITMAP *, void *) {}
__attribute__((weak)) void IBRF_vRenderTimeOnlyInfoBox(BITMAP *, void *) {}
__attribute__((weak)) void IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox(BITMAP *, void *) {}
__attribute__((weak)) void IBRF_vRenderTimeToGoOverSpeedInfoBox(BITMAP *, void *) {}
__attribute__((weak)) void IBRF_vRenderWayPointOverTimeToGoInfoBox(BITMAP *, void *) {}
__attribute__((weak)) void IBRF_vRenderDistanceToGoOverTimeToGoInfoBox(BITMAP *, void *) {}
__attribute__((weak)) void IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalInfoBox(BITMAP *, void *) {}
__attribute__((weak)) void IBRF_vRenderDistanceToGoOverTimeToGoFinalInfoBox(BITMAP *, void *) {}
__attribute__((weak)) void IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalFinalInfoBox(BITMAP *, void *) {}
__attribute__((weak)) void IBRF_vRenderCourseMadeGoodOverSpeedMadeGoodInfoBox(BITMAP *, void *) {}
__attribute__((weak)) void IBRF_vRenderCurrentTrackOverCourseMadeGoodInfoBox(BITMAP *, void *) {}


// ---- Navigation data screens: no window, no dialogs; every waypoint visible.
__attribute__((weak)) void T_NAV_vHandleUpdateNAVUITimer(void) {}
__attribute__((weak)) void T_NAV_GROUP_vCheckWaypointInVisibleGroup(void) {}
__attribute__((weak)) BOOLEAN T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(U32)
{
    return TRUE;
}
__attribute__((weak)) void T_NAV_GROUP_vSetWaypointVisible(U32) {}

// The next free route number as the route dialogs name it.
__attribute__((weak)) char *T_NAV_GROUP_pGetDefaultRouteName(void)
{
    static char s_acName[8];
    for (U32 u32Number = 1; u32Number < 1000; u32Number++) {
        std::snprintf(s_acName, sizeof s_acName, "RT%03u", static_cast<unsigned>(u32Number));
        BOOLEAN bUsed = FALSE;
        for (U32 i = 0; i < NAV_ROUTE_SLOTS && !bUsed; i++) {
            const ROUTE *pRoute = T_NAV_pGetRoute(i);
            bUsed = (pRoute != nullptr && pRoute->nCount != 0 &&
                     std::strncmp(pRoute->sName, s_acName, sizeof pRoute->sName) == 0)
                        ? TRUE
                        : FALSE;
        }
        if (!bUsed) {
            return s_acName;
        }
    }
    return nullptr;
}

__attribute__((weak)) void T_NAV_GROUP_vWaypointSettings_Setup(void) {}
__attribute__((weak)) void T_NAV_GROUP_vSelectWaypointIconForMark(void) {}
__attribute__((weak)) void T_NAV_GROUP_vSelectWaypointIconForVesselMark(void) {}

// ---- Hot menus, target rings and trolling grid: nothing registered yet.
__attribute__((weak)) void T_NAV_vWipeNav(void) {}
__attribute__((weak)) void T_NAV_vRegisterLastWaypointMenu(void) {}
__attribute__((weak)) void T_NAV_vRegisterLastSavedRouteMenu(void) {}
__attribute__((weak)) void T_NAV_vUpdateCursorToWaypointMenu(void) {}
__attribute__((weak)) void T_NAV_vReregisterRoutesUnderCursorMenu(S32) {}
__attribute__((weak)) void T_NAV_vRebuildRoutesUnderCursorMenus(void) {}
__attribute__((weak)) void T_NAV_vActivateGoToMenu(void) {}
__attribute__((weak)) void T_NAV_vRemoveTargetHotMenu(void) {}
__attribute__((weak)) void T_NAV_vRemoveGridHotMenu(void) {}
__attribute__((weak)) void T_NAV_vEditLastWaypoint(void) {}
__attribute__((weak)) void T_NAV_vDeleteLastWaypoint(void) {}
__attribute__((weak)) void T_NAV_vTargetLastWaypoint(void) {}
__attribute__((weak)) void T_NAV_vGridLastWaypoint(void) {}
