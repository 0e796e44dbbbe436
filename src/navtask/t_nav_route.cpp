// The current route: GoTo, appending, travelling saved routes, reversing and
// recalculating the leg; arrival, skipping, cancelling, saving and ending
// navigation. Every change of the route, its points and the leg keys is made
// under RES_NAV_DATA (recursive).
#include <cstring>

#include "g_icons.h"
#include "h_database.h"
#include "item_priority.h"
#include "l_mutex.h"
#include "log_me.h"
#include "menu_priority.h"
#include "system_state.h"
#include "t_menu.h"
#include "t_messagebox.h"
#include "t_n_history.h"
#include "t_nav_alarm.h"
#include "t_nav_group_data.h"
#include "t_nav_peers.h"
#include "t_nav_priv.h"
#include "t_nav_group_names.h"
#include "t_nav_item_date.h"
#include "t_nav_screen_hooks.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): navigation readouts at P_NORMAL: a test-mode owner is
// meant to win; the next update writes again. A new route's link into the default group is refused only when
// already there.

namespace nav_task {


namespace {

// The route record that bTravelFrom was given, not a copy; null again once navigation has ended.
// The route being steered is g_tNavData.s_CurrentRoute.
ROUTE *s_pCurrentRoute = nullptr;
// Where the route began, kept outside the store so that T_NAV_vReverseRoute can add it again.
WAYPOINT s_RouteStartWaypoint;
// Set when Go To is pressed and read later by T_NAV_vHandleGoTo_Waypoint, when the menu entry
// runs: in a sonar cursor view the new waypoint does not become the chart cursor's.
BOOLEAN s_bSonarCursorView = FALSE;
// Slot of the saved route that the next save replaces, -1 for none.
S16 s_s16UnifiedRouteSave = -1;
// Tells T_NAV_vEndNavigationNow to delete the route in s_s16UnifiedRouteSave.
BOOLEAN s_bUnifiedTempRoute = FALSE;

// The array reference accepts only a key of four characters and its terminator, so fcidOf cannot
// read past the end.
void vPublishU32(const char (&acKey)[5], U32 u32Value, DATA_TYPE eType = D_UNKNOWN)
{
    (void)H_DATABASE_bUpdateEverythingU32(fcidOf(acKey), u32Value, P_NORMAL, eType, nullptr, DB_TIMEOUT_NEVER);
}

void vPublishTrack(double dTrack)
{
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("ITRK"), static_cast<float>(dTrack), P_NORMAL, D_HEADING, nullptr,
                                            DB_TIMEOUT_NEVER);
}

void vWaypointName(U32 u32Slot, char *pcName)
{
    // pcName must have room for NAV_WAYPOINT_NAME_BYTES + 2. The two extra zero bytes end a name
    // that fills its field, in 16-bit text as well.
    std::memset(pcName, 0, NAV_WAYPOINT_NAME_BYTES + 2);
    T_NAV_vCopyWaypointName(u32Slot, pcName, NAV_WAYPOINT_NAME_BYTES);
}

BOOLEAN bTemporary(U32 u32Slot)
{
    const WAYPOINT *pWaypoint = u32Slot != NO_SLOT ? T_NAV_pGetWaypoint(u32Slot) : nullptr;
    return (pWaypoint != nullptr && pWaypoint->u8Status == NAV_SLOT_TEMPORARY) ? TRUE : FALSE;
}

// The save question is not asked in the store demonstration.
BOOLEAN bSaveQuestionAllowed()
{
    // When the state cannot be read the answer is FALSE, and navigation ends without asking.
    U32 u32State = 0;
    BOOLEAN bValid = FALSE;
    return (H_DATABASE_bFetchU32(FCID("CCST"), &u32State, &bValid, nullptr) && u32State != STATE_POINT_OF_SALE)
               ? TRUE
               : FALSE;
}

void vAskSaveQuestion()
{
    // Both answers end navigation, one of them after saving. T_NAV_vEndNavigationNow takes the box
    // down by this same title text, so the two must stay alike.
    T_MESSAGEBOX_vSetupConfMessageWithTitle(Save_Current_Route[nCurrentLanguage()], T_NAV_vEndNavigationOnly,
                                            T_NAV_vSaveRouteAndEndNavigation, TRUE, 0);
}

// The last leg is done: a route of more than two points asks whether to keep
// it; pfnComplete runs when navigation has ended.
void vEndRoute(U32 u32Count, NAV_COMPLETION_FUNCTION pfnComplete)
{
    // Stored first, because both ways below finish in T_NAV_vEndNavigationNow, which takes the
    // function from here; after a question that happens only when the user answers. A start and
    // one destination count 2 and end at once, while a start and two destinations count 3 and ask.
    g_tNavAtomic.s_pEndNavigationComplete.store(pfnComplete);
    if (u32Count > 2 && bSaveQuestionAllowed()) {
        vAskSaveQuestion();
    } else {
        T_NAV_vEndNavigationNow();
    }
    vRestartAutoZoom();
}

void vDeleteRouteStart()
{
    // The index goes back to -1 whatever the deletion returns, so a second call does nothing.
    if (g_tNavData.s_s16RouteStartWPIndex >= 0) {
        (void)T_NAV_bDeleteTemporaryWaypoint(static_cast<U32>(g_tNavData.s_s16RouteStartWPIndex));
        g_tNavData.s_s16RouteStartWPIndex = -1;
    }
}

// The cursor waypoint, the target rings and the trolling grid let go of a
// temporary waypoint that navigation deleted.
void vForgetDeletedWaypoint(U32 u32Slot, U32 u32Cursor, U32 u32Target, U32 u32Grid)
{
    if (u32Slot == u32Cursor) {
        vUpdateCursorWaypoint(NO_SLOT);
    }
    if (u32Slot == u32Target) {
        (void)H_DATABASE_bUpdateValueU32(FCID("ITWP"), NO_SLOT, P_NORMAL);
        T_NAV_vRemoveTargetHotMenu();
    }
    if (u32Slot == u32Grid) {
        (void)H_DATABASE_bUpdateValueU32(FCID("IGWP"), NO_SLOT, P_NORMAL);
        T_NAV_vRemoveGridHotMenu();
    }
}

// Puts the recalculation origin into the drawn route before the target.
void vInsertRecalculationPoint()
{
    // A full array, or a target past it, leaves the drawn route as it is. Otherwise the points
    // from the target on move up one place: S, A, B with target 1 becomes S, O, A, B with target
    // 2, O being the origin.
    if (g_tNavData.s_nRoutePointUsed >= ROUTE_POINTS || g_tNavData.s_nRoutePointTarget >= ROUTE_POINTS) {
        return;
    }
    const U32 u32At = g_tNavData.s_nRoutePointTarget;
    if (u32At < g_tNavData.s_nRoutePointUsed) {
        std::memmove(&g_tNavData.s_ptRoutePoint[u32At + 1], &g_tNavData.s_ptRoutePoint[u32At],
                     (g_tNavData.s_nRoutePointUsed - u32At) * sizeof g_tNavData.s_ptRoutePoint[0]);
    }
    g_tNavData.s_ptRoutePoint[u32At] = g_tNavData.s_ptRecalculateOrigin;
    g_tNavData.s_nRoutePointUsed++;
    g_tNavData.s_nRoutePointTarget++;
}

// The boat goes on to the entry after destination p (not the last): a
// temporary destination is deleted, and the leg starts again at the boat.
// The caller holds RES_NAV_DATA.
void vDropDestination(U32 p)
{
    // INIP is not changed, because the entry behind p moves into its place. In S, A, B, C with p =
    // 1, A goes and entry 1 is then B. As p is not the last entry, there is one to move up.
    const U32 n = g_tNavData.s_CurrentRoute.nCount;
    const U32 u32Slot = g_tNavData.s_CurrentRoute.anWaypoint[p];
    if (bTemporary(u32Slot) && T_NAV_bDeleteTemporaryWaypoint(u32Slot)) {
        if (u32FetchU32(FCID("ICWP"), NO_SLOT) == u32Slot) {
            vUpdateCursorWaypoint(NO_SLOT);
        }
    }
    std::memmove(&g_tNavData.s_CurrentRoute.anWaypoint[p], &g_tNavData.s_CurrentRoute.anWaypoint[p + 1],
                 (n - p - 1) * sizeof g_tNavData.s_CurrentRoute.anWaypoint[0]);
    g_tNavData.s_CurrentRoute.nCount = n - 1;
    vPublishU32("IDWP", g_tNavData.s_CurrentRoute.anWaypoint[p], D_WAYPOINT);
    // Works only after the shift, since it takes the course to entry INIP. It also stores the boat
    // position as the origin that the next call inserts, so these two calls keep this order.
    T_NAV_vRecalculate();
    vInsertRecalculationPoint();
}

// Appends the waypoint to the route being travelled, clicking good or bad.
void vWaypointToCurrentRouteClick(U32 u32Slot)
{
    if (T_NAV_bWaypointToCurrentRoute(u32Slot)) {
        vGoodClick();
    } else {
        vBadClick();
    }
}

} // namespace

ROUTE *pGetCurrentRoute()
{
    // Takes no lock: the caller holds RES_NAV_DATA for as long as it uses the record.
    return &g_tNavData.s_CurrentRoute;
}

ROUTE *pGetTravelledSavedRoute()
{
    return s_pCurrentRoute;
}

void vResetRouteState()
{
    // Puts the route's variables back to their start values. The database keys, the menus and the
    // temporary waypoints are not touched; T_NAV_vEndNavigationNow deals with those.
    NavLock lock;
    std::memset(&g_tNavData.s_CurrentRoute, 0, sizeof g_tNavData.s_CurrentRoute);
    // The clearing above wipes this flag too, so it must be set again after each one.
    g_tNavData.s_CurrentRoute.bRtNotShared = 1;
    g_tNavData.s_nRoutePointUsed = 0;
    g_tNavData.s_nRoutePointTarget = 1;
    g_tNavData.s_s16RouteStartWPIndex = -1;
    g_tNavData.s_bRecalculate = FALSE;
    g_tNavData.s_bCurrentRouteHasChanged = FALSE;
    g_tNavData.s_bCurrentRouteIsInReverse = FALSE;
    s_pCurrentRoute = nullptr;
    s_s16UnifiedRouteSave = -1;
    g_tNavAtomic.s_pEndNavigationComplete.store(nullptr);
}

void vUpdateCurrentRouteArray(U32 u32Slot)
{
    NavLock lock;
    // Starts at 1, so the route's start entry stays. The first match is taken out: S, A, B without
    // A becomes S, B with a count of 2. INIP and the drawn points are left as they are.
    for (U32 i = 1; i < g_tNavData.s_CurrentRoute.nCount; i++) {
        if (g_tNavData.s_CurrentRoute.anWaypoint[i] == u32Slot) {
            std::memmove(&g_tNavData.s_CurrentRoute.anWaypoint[i], &g_tNavData.s_CurrentRoute.anWaypoint[i + 1],
                         (g_tNavData.s_CurrentRoute.nCount - i - 1) * sizeof g_tNavData.s_CurrentRoute.anWaypoint[0]);
            g_tNavData.s_CurrentRoute.nCount = g_tNavData.s_CurrentRoute.nCount - 1;
            break;
        }
    }
}

void vGoToWaypointInMenu()
{
    const U32 u32Cursor = u32FetchU32(FCID("ICWP"), NO_SLOT);
    if (u32Cursor == NO_SLOT) {
        return;
    }
    T_MENU_vRemoveMenus();
    T_NAV_vHandleGoTo_Waypoint(u32Cursor);
}

} // namespace nav_task

using namespace nav_task;

// ---- Starting and extending the current route.

BOOLEAN T_NAV_bStartRouteWithWayptOrigin(U32 u32Destination, POINT *pptOrigin)
{
    // Starts navigation from a point to one destination. The destination is not checked here:
    // T_NAV_bWaypointToCurrentRoute and bTravelFrom make sure that it exists before they call.
    NavLock lock;
    // IAZR gets the opposite of SARS; when SARS cannot be read, the default FALSE makes it TRUE.
    BOOLEAN bAutoRange = FALSE;
    BOOLEAN bValid = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SARS"), &bAutoRange, &bValid, nullptr);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("IAZR"), bAutoRange ? FALSE : TRUE, P_NORMAL);
    // 0 stands for no valid clock; T_NAV_vSaveCurrentRoute then takes a new item's date instead.
    U32 u32Now = 0;
    g_tNavData.s_CurrentRoute.u32DateTime =
        (H_DATABASE_bFetchU32(FCID("IDTM"), &u32Now, &bValid, nullptr) && bValid) ? u32Now : 0;

    const U16 u16Depth = u16DepthCentimetres();
    // A waypoint already at the origin is used as the start, so a temporary one is added only when
    // there is none.
    U16 u16Start = T_NAV_nFindWaypointAtPosition(*pptOrigin, TRUE);
    if (u16Start == NO_SLOT) {
        WAYPOINT start{};
        start.u8Status = NAV_SLOT_TEMPORARY;
        start.pt = *pptOrigin;
        start.u16Depth = u16Depth;
        // A temporary waypoint that a saved route makes permanent keeps this date.
        start.u32DateTime = T_NAV_u32NewItemDate();
        const char *pcName = Route_Start_Name[nCurrentLanguage()];
        // The record starts zeroed, and each form leaves its terminator room: two bytes for 16-bit
        // text, one for 8-bit text.
        if (U_WSTRING_bIsUnicodeLanguage()) {
            U_WSTRING_vw_strncpy(start.sName, pcName, NAV_WAYPOINT_NAME_BYTES - 2, TRUE);
        } else {
            std::strncpy(start.sName, pcName, NAV_WAYPOINT_NAME_BYTES - 1);
        }
        u16Start = T_NAV_nAddWaypoint(&start, TRUE);
    }
    // While an index is set, the start kept from earlier is not overwritten. If adding the
    // waypoint failed, NO_SLOT turned into S16 is -1 again.
    if (g_tNavData.s_s16RouteStartWPIndex == -1) {
        std::memset(&s_RouteStartWaypoint, 0, sizeof s_RouteStartWaypoint);
        s_RouteStartWaypoint.u8Status = NAV_SLOT_TEMPORARY;
        s_RouteStartWaypoint.pt = *pptOrigin;
        s_RouteStartWaypoint.u16Depth = u16Depth;
        s_RouteStartWaypoint.u32DateTime = T_NAV_u32NewItemDate();
        s_RouteStartWaypoint.u8Icon = 23;
        std::strncpy(s_RouteStartWaypoint.sName, "BEGIN", NAV_WAYPOINT_NAME_BYTES - 1);
        g_tNavData.s_s16RouteStartWPIndex = static_cast<S16>(u16Start);
    }
    // Fails before the route's entries or INIP are written, so no navigation begins.
    if (u16Start == NO_SLOT) {
        g_tNavData.s_s16RouteStartWPIndex = -1;
        T_NAV_vSetNavUIError(Waypoint_Memory_Full);
        return FALSE;
    }
    char acName[NAV_WAYPOINT_NAME_BYTES + 2];
    vWaypointName(u32Destination, acName);
    T_NAV_vSetNavUINote(Navigation_Started, acName, TRUE);

    // Entry 0 is where the route starts and the destinations follow from entry 1. The rest of the
    // code counts on this: saving leaves entry 0 out, and a count of 2 means a single destination.
    g_tNavData.s_CurrentRoute.nCount = 2;
    g_tNavData.s_CurrentRoute.anWaypoint[0] = u16Start;
    g_tNavData.s_CurrentRoute.anWaypoint[1] = static_cast<U16>(u32Destination);
    g_tNavData.s_nRoutePointTarget = 1;
    T_NAV_vCopyWaypointPoint(u16Start, &g_tNavData.s_ptRoutePoint[0]);
    T_NAV_vCopyWaypointPoint(u32Destination, &g_tNavData.s_ptRoutePoint[1]);
    g_tNavData.s_nRoutePointUsed = 2;

    // INIP is the index in anWaypoint of the destination being steered to; 0 means that nothing is
    // being navigated. IOWP and IDWP hold the slots at the two ends of the leg.
    vPublishU32("INIP", 1);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("IARO"), FALSE, P_NORMAL);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("IARA"), TRUE, P_NORMAL);
    vPublishU32("IOWP", u16Start, D_WAYPOINT);
    T_NAV_vCopyWaypointPoint(u16Start, &g_tNavTask.s_ptOWT);
    g_tNavTask.s_u32TimeOWT = g_tNavData.s_CurrentRoute.u32DateTime;
    g_tNavTask.s_u32NavStartTime = g_tNavData.s_CurrentRoute.u32DateTime;
    g_tNavTask.s_fDistTraveled = -1.0F;
    vPublishU32("IDWP", u32Destination, D_WAYPOINT);
    POINT dest{};
    T_NAV_vCopyWaypointPoint(u32Destination, &dest);
    // The course is taken from the origin that was passed in, even where a waypoint found there
    // serves as the start.
    vPublishTrack(dBearing(*pptOrigin, dest));

    if (!g_tNavAtomic.s_bTrackEnable.load()) {
        vUnregisterTrackHotMenus();
    }
    (void)U_MENU_bRegisterHotActionMenu(Cancel_Navigation, &CancelNav_icon, MENU_CANCEL_NAV, T_NAV_vCancelNavigation,
                                        TRUE, M_BASIC, USED_BY_ALL, SPLIT_FULL_WINDOW);
    return TRUE;
}

BOOLEAN T_NAV_bStartCurrentRouteWithWaypt(U32 u32Slot)
{
    NavLock lock;
    POINT boat{};
    // Shows the error but does not click: the FALSE goes back to the caller, and
    // vWaypointToCurrentRouteClick or T_NAV_vTravelRoute gives the bad click.
    if (!bBoatPositionOrFixError(&boat, FALSE)) {
        return FALSE;
    }
    return T_NAV_bStartRouteWithWayptOrigin(u32Slot, &boat);
}

BOOLEAN T_NAV_bWaypointToCurrentRoute(U32 u32Slot)
{
    NavLock lock;
    if (!bWaypointExists(u32Slot)) {
        return FALSE;
    }
    // The first waypoint starts navigation from the boat; later ones are appended.
    if (g_tNavData.s_CurrentRoute.nCount == 0) {
        return T_NAV_bStartCurrentRouteWithWaypt(u32Slot);
    }
    // Two entries are the start and one destination. The save action is offered from here on, the
    // same limit at which vEndRoute starts to ask about saving.
    if (g_tNavData.s_CurrentRoute.nCount == 2) {
        for (const NAV_PANE &pane : s_aNavViews) {
            (void)U_MENU_bRegisterHotActionMenu(Save_Current_Route, &Save_icon, MENU_SAVE_CROUTE,
                                                T_NAV_vSaveCurrentRoute, TRUE, M_BASIC, pane.eView, pane.eSplit);
        }
    }
    char acName[NAV_WAYPOINT_NAME_BYTES + 2];
    vWaypointName(u32Slot, acName);
    // Compares with the last entry only. Adding B to S, A, B changes nothing and still returns
    // TRUE, so the user hears a good click and bTravelFrom goes on; adding A gives S, A, B, A.
    if (g_tNavData.s_CurrentRoute.anWaypoint[g_tNavData.s_CurrentRoute.nCount - 1] == u32Slot) {
        T_NAV_vSetNavUINote(Waypoint_Already_In_Route, acName, TRUE);
        return TRUE;
    }
    if (g_tNavData.s_CurrentRoute.nCount >= NAV_ROUTE_WAYPOINTS) {
        T_NAV_vSetNavUIError(Route_Is_Full);
        return FALSE;
    }
    g_tNavData.s_CurrentRoute.anWaypoint[g_tNavData.s_CurrentRoute.nCount] = static_cast<U16>(u32Slot);
    g_tNavData.s_CurrentRoute.nCount = g_tNavData.s_CurrentRoute.nCount + 1;
    T_NAV_vSetNavUINote(Waypoint_Added_To_Route, acName, TRUE);
    // Recalculation points take places in this array as well, so it can fill before the route
    // does. The waypoint then still belongs to the route and just gets no drawn point.
    if (g_tNavData.s_nRoutePointUsed < ROUTE_POINTS) {
        T_NAV_vCopyWaypointPoint(u32Slot, &g_tNavData.s_ptRoutePoint[g_tNavData.s_nRoutePointUsed++]);
    }
    // Makes T_NAV_vStopNavigating ask about saving; bTravelFrom clears it again once its own
    // waypoints are in.
    g_tNavData.s_bCurrentRouteHasChanged = TRUE;
    return TRUE;
}

// ---- GoTo actions.

void T_NAV_vHandleGoTo(void)
{
    if (T_NAV_bIsMOBInProgress()) {
        T_NAV_vSetNavUINoteWithTimeout(MOB_In_Progress, nullptr, 2, FALSE);
        vBadClick();
        return;
    }
    // Only the presence of a fix matters here. The position is read again when the route starts,
    // which may be some time later, from the menu.
    POINT boat{};
    if (!bBoatPositionOrFixError(&boat, TRUE)) {
        return;
    }
    s_bSonarCursorView = T_N_HISTORY_bIsMyCursorView(U_VIEW_eCurrentView(), U_VIEW_eCurrentSplit());
    const LAYER_ID eView = U_VIEW_eCurrentView();
    const SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
    BOOLEAN bActive = FALSE;
    BOOLEAN bValid = FALSE;
    if ((T_NAV_bIsMyChartCursorView(eView, eSplit) || s_bSonarCursorView) &&
        H_DATABASE_bFetchBoolean(FCID("ICAC"), &bActive, &bValid, nullptr)) {
        if (!bActive) {
            T_NAV_vHandleGoTo_Common(FALSE);
        } else {
            S32 s32Lat = 0;
            S32 s32Lon = 0;
            // The values are not used here: this makes sure that a cursor position exists before a
            // menu offers to go there. T_NAV_vHandleGoTo_Waypoint reads the keys again.
            if (!H_DATABASE_bFetchS32(FCID("ICLT"), &s32Lat, &bValid, nullptr) ||
                !H_DATABASE_bFetchS32(FCID("ICLN"), &s32Lon, &bValid, nullptr)) {
                vBadClick();
                return;
            }
            const U32 u32Cursor = u32FetchU32(FCID("ICWP"), NO_SLOT);
            // A sonar cursor, or a chart cursor on no waypoint, gets the plain menu with the
            // cursor entry. A chart cursor on a waypoint that saved routes use gets the menu of
            // those routes, whose numbers the call below puts into s_aRoutesUnderCursor.
            if (s_bSonarCursorView || u32Cursor == NO_SLOT) {
                T_NAV_vHandleGoTo_Common(TRUE);
            } else if (T_NAV_vGetRoutesUsingWaypoint(u32Cursor, g_tNavTask.s_aRoutesUnderCursor) > 0) {
                T_NAV_vActivateGoToMenu();
            } else {
                T_NAV_vHandleGoTo_Common(TRUE);
            }
        }
        vViewUpdate();
        return;
    }
    T_NAV_vHandleGoTo_Common(FALSE);
}

void T_NAV_vHandleGoTo_Common(BOOLEAN bCursorActive)
{
    (void)U_MENU_bUnregisterFloatingMenu(Go_To);
    (void)U_MENU_bRegisterFloatingMenu(Go_To, bCursorActive ? T_NAV_vHandleGoTo_GoToCursorPosition : nullptr,
                                       nullptr, FALSE, nullptr);
    (void)U_MENU_bRegisterFloatingActionMenu(Go_To, Nav_Data, nullptr, MENU_GOTO_NAV, T_NAV_vHandleGoTo_NavData,
                                             FALSE, M_BASIC);
    // The menu was taken down and begun anew above, so it holds just the entries that fit this
    // moment.
    if (bCursorActive) {
        (void)U_MENU_bRegisterFloatingMenuActionExtItem(Go_To, GoTo_Position, nullptr, nullptr, FALSE, FALSE,
                                                        MENU_GOTO_POS, T_NAV_vHandleGoTo_GoToCursorPosition, FALSE,
                                                        M_BASIC);
    }
    U32 u32Inip = 0;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchU32(FCID("INIP"), &u32Inip, &bValid, nullptr) && bValid && u32Inip != 0) {
        // Starts TRUE, so Cancel Navigation is offered only when IPNE was read and is FALSE.
        BOOLEAN bNoEnd = TRUE;
        if (H_DATABASE_bFetchBoolean(FCID("IPNE"), &bNoEnd, &bValid, nullptr) && !bNoEnd) {
            (void)U_MENU_bRegisterFloatingActionMenu(Go_To, Cancel_Navigation, nullptr, MENU_GOTO_CANCEL_NAV,
                                                     T_NAV_vCancelNavigation, TRUE, M_BASIC);
        }
        // The count is copied out under the lock so that the menu calls below run without holding
        // it.
        U32 u32Count = 0;
        {
            NavLock lock;
            u32Count = g_tNavData.s_CurrentRoute.nCount;
        }
        if (u32Count > 0) {
            (void)U_MENU_bRegisterFloatingActionMenu(Go_To, Reset_XTE, nullptr, MENU_GOTO_RESET_XTE,
                                                     T_NAV_vResetXTE, FALSE, M_BASIC);
        }
        // More than two entries mean that another destination may follow the next one.
        if (u32Count > 2) {
            (void)U_MENU_bRegisterFloatingActionMenu(Go_To, Skip_Next_Waypoint, nullptr, MENU_GOTO_SKIP_NEXT_WPT,
                                                     T_NAV_vSkipNextWaypoint, TRUE, M_BASIC);
        }
    }
    (void)U_MENU_ActivateFloatingMenu(Go_To);
    g_tNavAtomic.s_bGoToMenu.store(TRUE);
}

void T_NAV_vHandleGoTo_GoToCursorPosition(void)
{
    U_MENU_vClearMenus();
    // NO_SLOT is an ordinary value here: the call then makes a waypoint at the cursor position.
    T_NAV_vHandleGoTo_Waypoint(u32FetchU32(FCID("ICWP"), NO_SLOT));
}

void T_NAV_vHandleGoTo_Waypoint(U32 u32CursorWaypoint)
{
    U32 u32Slot = u32CursorWaypoint;
    if (u32Slot == NO_SLOT) {
        S32 s32Lat = 0;
        S32 s32Lon = 0;
        BOOLEAN bValid = FALSE;
        if (!H_DATABASE_bFetchS32(FCID("ICLT"), &s32Lat, &bValid, nullptr) ||
            !H_DATABASE_bFetchS32(FCID("ICLN"), &s32Lon, &bValid, nullptr)) {
            vBadClick();
            return;
        }
        WAYPOINT target{};
        // Temporary waypoints of the route are deleted when navigation ends, unless the route was
        // saved first, which makes them permanent.
        target.u8Status = NAV_SLOT_TEMPORARY;
        // x takes the longitude key and y the latitude key.
        target.pt = POINT{s32Lon, s32Lat};
        target.u32DateTime = T_NAV_u32NewItemDate();
        u32Slot = T_NAV_nAddWaypoint(&target, FALSE);
        if (u32Slot == NO_SLOT) {
            T_NAV_vSetNavUIError(Waypoint_Memory_Full);
            vBadClick();
            return;
        }
        if (!s_bSonarCursorView) {
            vUpdateCursorWaypoint(u32Slot);
        }
    }
    vWaypointToCurrentRouteClick(u32Slot);
}

void T_NAV_vHandleGoTo_NavData(void)
{
    // Tested again, since man overboard may have begun while the menu was open.
    if (T_NAV_bIsMOBInProgress()) {
        T_NAV_vSetNavUINoteWithTimeout(MOB_In_Progress, nullptr, 2, FALSE);
        vBadClick();
        return;
    }
    if (!T_NAV_bWaypointsExist()) {
        T_NAV_vSetNavUIError(No_Saved_Waypoints);
        vBadClick();
        return;
    }
    (void)T_NAV_EDIT_bSelectTWRPointSetup(T_NAV_vGoToPoint, nullptr, Nav_Select_Point_To_Go_To[nCurrentLanguage()],
                                          TRUE, TRUE, TRUE);
    vGoodClick();
}

void T_NAV_vGoToPoint(ST_POINT_TYPE_INDEX *pPoint)
{
    if (pPoint != nullptr && pPoint->nType == TWR_POINT_TYPE_WPT) {
        T_NAV_vGoToWaypoint(pPoint->nIndex);
        return;
    }
    // For a route, nRouteStartEnd 2 travels forward and every other value in reverse.
    if (pPoint != nullptr && pPoint->nType == TWR_POINT_TYPE_ROUTE) {
        T_NAV_vTravelSavedRoute(pPoint->nIndex, 0, pPoint->nRouteStartEnd == 2 ? FALSE : TRUE);
    }
    vBadClick();
    vViewUpdate();
}

void T_NAV_vGoToCursorWaypoint(void)
{
    T_NAV_vGoToWaypoint(u32FetchU32(FCID("ICWP"), NO_SLOT));
    vGoodClick();
}

void T_NAV_vGoToLastWaypoint(void)
{
    T_NAV_vGoToWaypoint(u32FetchU32(FCID("CLWC"), NO_SLOT));
    vGoodClick();
}

void T_NAV_vGoToWaypoint(U32 u32Slot)
{
    vWaypointToCurrentRouteClick(u32Slot);
    vViewUpdate();
}

// ---- Saved routes.

void T_NAV_vTravelSavedRoute(U32 u32Route, U32 u32StartAt, BOOLEAN bReverse)
{
    // The end below only makes room for the new route, so a completion function left from an
    // earlier request must not run.
    g_tNavAtomic.s_pEndNavigationComplete.store(nullptr);
    T_NAV_vEndNavigationNow();
    vRestartAutoZoom();
    T_NAV_vUnregister_Current_Traveling_Route_Menu();
    // Covers both finding the record and using it. A null record is handled in T_NAV_vTravelRoute,
    // which gives a bad click.
    NavLock lock;
    T_NAV_vTravelRoute(T_NAV_pGetRoute(u32Route), u32Route, u32StartAt, bReverse, nullptr);
}

void T_NAV_vTravelSelectedRoute(U32 u32Route, U32 u32StartAt, BOOLEAN bReverse)
{
    T_NAV_vTravelSavedRoute(u32Route, u32StartAt, bReverse);
}

namespace {

// Builds the current route from a route: the first waypoint starts navigation
// from pptStart (the boat when null), the others are appended in travel
// order. TRUE on failure.
BOOLEAN bTravelFrom(ROUTE *pRoute, U32 u32StartAt, BOOLEAN bReverse, POINT *pptStart)
{
    log_me("[%d]%s: travel from %u %s", __LINE__, __func__, static_cast<unsigned>(u32StartAt),
           bReverse ? "reverse" : "forward");
    g_tNavAtomic.s_pEndNavigationComplete.store(nullptr);
    T_NAV_vEndNavigationNow();
    vRestartAutoZoom();
    T_NAV_vUnregister_Current_Traveling_Route_Menu();
    NavLock lock;
    // Read after the old navigation has ended. An empty route counts as a failure, and by then the
    // old one is gone.
    const U32 u32Count = pRoute->nCount;
    if (u32Count == 0) {
        return TRUE;
    }
    // The name and flags come over with the whole record; a count of 0 then lets the loop build
    // the entries again, the first one starting navigation. The saved route A, B, C becomes S, A,
    // B, C going forward and S, C, B, A in reverse, one entry longer than the saved one.
    const ROUTE copy = *pRoute;
    g_tNavData.s_CurrentRoute = copy;
    g_tNavData.s_CurrentRoute.nCount = 0;
    g_tNavData.s_bCurrentRouteIsInReverse = bReverse;
    s_pCurrentRoute = pRoute;
    g_tNavData.s_nRoutePointTarget = 1;
    g_tNavData.s_nRoutePointUsed = 0;
    BOOLEAN bFailed = FALSE;
    for (U32 i = 0; i < u32Count; i++) {
        const U32 u32Slot = copy.anWaypoint[bReverse ? u32Count - 1 - i : i];
        BOOLEAN bAppended = FALSE;
        if (i == 0 && pptStart != nullptr) {
            bAppended = bWaypointExists(u32Slot) ? T_NAV_bStartRouteWithWayptOrigin(u32Slot, pptStart) : FALSE;
        } else {
            bAppended = T_NAV_bWaypointToCurrentRoute(u32Slot);
        }
        // The first waypoint that is refused stops the build and makes the result TRUE, which
        // means failure here.
        if (!bAppended) {
            bFailed = TRUE;
            break;
        }
    }
    // The note takes the name in the language's form.
    char acName[NAV_ROUTE_NAME_BYTES + 2] = {};
    T_NAV_vNameInLanguageForm(copy.sName, NAV_ROUTE_NAME_BYTES, acName, sizeof acName);
    T_NAV_vSetNavUINote(bReverse ? Route_Navigation_Begun_Reverse : Route_Navigation_Begun, acName, TRUE);
    // u32StartAt counts in the saved route's order, while entry 0 here is the start. For A, B, C
    // and u32StartAt 1 (B), forward gives 1 + 1 = 2 in S, A, B, C and reverse gives 3 - 1 = 2 in
    // S, C, B, A: B both times. 0 keeps the first destination. A value past the end, or one that
    // wraps below zero, is cut to the last entry.
    if (u32StartAt != 0 && g_tNavData.s_CurrentRoute.nCount > 0) {
        U32 u32Index = bReverse ? u32Count - u32StartAt : u32StartAt + 1;
        if (u32Index >= g_tNavData.s_CurrentRoute.nCount) {
            u32Index = g_tNavData.s_CurrentRoute.nCount - 1;
        }
        // Published before T_NAV_vRecalculate, which finds the destination through INIP.
        vPublishU32("INIP", u32Index);
        g_tNavData.s_nRoutePointTarget = u32Index;
        vPublishU32("IDWP", g_tNavData.s_CurrentRoute.anWaypoint[u32Index], D_WAYPOINT);
        T_NAV_vRecalculate();
    }
    // The appends above set this flag; a route travelled as it was saved has no change to ask
    // about.
    g_tNavData.s_bCurrentRouteHasChanged = FALSE;
    return bFailed;
}

} // namespace

BOOLEAN T_NAV_vTravelMemoryRoute(ROUTE *pRoute, U32 u32StartAt, BOOLEAN bReverse)
{
    // CCRT stays at the -1 written when the old navigation ended, because this route has no slot;
    // T_NAV_vReverseRoute therefore does nothing for it.
    return bTravelFrom(pRoute, u32StartAt, bReverse, nullptr);
}

void T_NAV_vTravelRoute(ROUTE *pRoute, U32 u32Route, U32 u32StartAt, BOOLEAN bReverse, POINT *pptStart)
{
    // Stays TRUE for a null route, which then gets the bad click.
    BOOLEAN bFailed = TRUE;
    {
        NavLock lock;
        if (pRoute != nullptr) {
            bFailed = bTravelFrom(pRoute, u32StartAt, bReverse, pptStart);
        }
    }
    // CCRT must be written after the build, since bTravelFrom ends the old navigation first and
    // that sets CCRT to -1.
    if (!bFailed) {
        (void)H_DATABASE_bUpdateValueS32(FCID("CCRT"), static_cast<S32>(u32Route), P_NORMAL);
        vGoodClick();
    } else {
        vBadClick();
    }
}

void T_NAV_vUnifiedNextRouteWaypoint(U32 u32Route)
{
    NavLock lock;
    const U32 p = u32FetchU32(FCID("INIP"), 0);
    const U32 n = g_tNavData.s_CurrentRoute.nCount;
    // Nothing is being navigated, or the index does not fit the route.
    if (p == 0 || p >= n) {
        return;
    }
    // A destination follows, so the present one is dropped and the boat goes on to the next.
    if (p + 1 < n) {
        vDropDestination(p);
        return;
    }
    POINT boat{};
    if (!bBoatPositionOrFixError(&boat, TRUE)) {
        return;
    }
    // At the last destination the saved route is travelled again the other way, starting at the
    // boat.
    const BOOLEAN bBack = g_tNavData.s_bCurrentRouteIsInReverse ? FALSE : TRUE;
    T_NAV_vTravelRoute(T_NAV_pGetRoute(u32Route), u32Route, 0, bBack, &boat);
}

void T_NAV_vUpdateCurrentRoute(ROUTE *pRoute)
{
    NavLock lock;
    // The current route is longer than its saved form by the start entry; any other difference
    // means that they do not belong together.
    if (pRoute == nullptr || g_tNavData.s_CurrentRoute.nCount != pRoute->nCount + 1) {
        return;
    }
    g_tNavData.s_CurrentRoute.u32DateTime = pRoute->u32DateTime;
    // Replaces the destinations by the saved slots, shifted by one: S, t1, t2 with the saved route
    // A, B becomes S, A, B, and t1 and t2 are given up if they are temporary.
    for (U32 i = 1; i < g_tNavData.s_CurrentRoute.nCount; i++) {
        const U16 u16Saved = pRoute->anWaypoint[i - 1];
        // A temporary waypoint the saved route took over stays.
        if (g_tNavData.s_CurrentRoute.anWaypoint[i] != u16Saved) {
            (void)T_NAV_bClearTemporaryWaypoint(g_tNavData.s_CurrentRoute.anWaypoint[i]);
            g_tNavData.s_CurrentRoute.anWaypoint[i] = u16Saved;
        }
    }
    // The one-second update follows the leg by these keys.
    const U32 u32Inip = u32FetchU32(FCID("INIP"), 0);
    if (u32Inip != 0 && u32Inip < g_tNavData.s_CurrentRoute.nCount) {
        vPublishU32("IOWP", g_tNavData.s_CurrentRoute.anWaypoint[u32Inip - 1], D_WAYPOINT);
        vPublishU32("IDWP", g_tNavData.s_CurrentRoute.anWaypoint[u32Inip], D_WAYPOINT);
    }
}

namespace {

void vTravelFromKey(FOURCHARID fcid, BOOLEAN bReverse)
{
    // A missing key and a negative number both mean that there is no route to travel.
    S32 s32Route = -1;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchS32(fcid, &s32Route, &bValid, nullptr) || s32Route < 0) {
        vBadClick();
        return;
    }
    T_NAV_vTravelSavedRoute(static_cast<U32>(s32Route), 0, bReverse);
}

} // namespace

void T_NAV_vTravelForward(void)
{
    vTravelFromKey(FCID("CLRT"), FALSE);
}

void T_NAV_vTravelReverse(void)
{
    vTravelFromKey(FCID("CLRT"), TRUE);
}

void T_NAV_vReverseRoute(void)
{
    // Works only for a route travelled from a saved slot.
    const S32 s32Route = s32FetchS32(FCID("CCRT"), -1);
    if (s32Route < 0) {
        return;
    }
    // INIP, the count and the direction are all read before T_NAV_vTravelSavedRoute, whose first
    // step ends navigation and resets them.
    const U32 u32Inip = u32FetchU32(FCID("INIP"), 0);
    U32 u32Count = 0;
    {
        NavLock lock;
        // The call takes a pointer that it may write through, so it gets a copy and the kept start
        // stays as it is.
        WAYPOINT start = s_RouteStartWaypoint;
        g_tNavData.s_s16RouteStartWPIndex = static_cast<S16>(T_NAV_nAddWaypoint(&start, TRUE));
        u32Count = g_tNavData.s_CurrentRoute.nCount;
        log_me("[%d]%s: current stop = %u, start WP index = %d, WP name = %s", __LINE__, __func__,
               static_cast<unsigned>(u32Inip), static_cast<int>(g_tNavData.s_s16RouteStartWPIndex), start.sName);
    }
    // The boat is still on its way to the first destination, so there is no passed waypoint to
    // turn back to and navigation ends.
    if (u32Inip < 2) {
        g_tNavAtomic.s_pEndNavigationComplete.store(nullptr);
        T_NAV_vEndNavigationNow();
        vRestartAutoZoom();
        g_tNavData.s_bRecalculate = FALSE;
        return;
    }
    const BOOLEAN bWasReverse = g_tNavData.s_bCurrentRouteIsInReverse;
    // For the saved route A, B, C, D the count is 5. Going forward to C (INIP 3) gives 3 - 2 = 1,
    // B, the waypoint passed last. In reverse the entries are S, D, C, B, A; going to B (INIP 3)
    // gives 5 - 3 = 2, C, again the one passed last.
    const U32 u32StartAt = bWasReverse ? u32Count - u32Inip : u32Inip - 2;
    log_me("[%d]%s: currently going reverse, forward to wp index = %u, total WP = %u", __LINE__, __func__,
           static_cast<unsigned>(u32StartAt), static_cast<unsigned>(u32Count));
    T_NAV_vTravelSavedRoute(static_cast<U32>(s32Route), u32StartAt, bWasReverse ? FALSE : TRUE);
}

void T_NAV_vRecalculate(void)
{
    NavLock lock;
    const U32 u32Inip = u32FetchU32(FCID("INIP"), 0);
    POINT boat{};
    // Without navigation, with an index outside the route or without a valid fix, nothing is
    // changed.
    if (u32Inip == 0 || u32Inip >= g_tNavData.s_CurrentRoute.nCount || !bBoatPosition(&boat)) {
        return;
    }
    // Only notes the origin and publishes the new course. The drawn points are changed by
    // vInsertRecalculationPoint, which callers run afterwards.
    g_tNavData.s_ptRecalculateOrigin = boat;
    g_tNavData.s_bRecalculate = TRUE;
    POINT dest{};
    T_NAV_vCopyWaypointPoint(g_tNavData.s_CurrentRoute.anWaypoint[u32Inip], &dest);
    vPublishTrack(dBearing(boat, dest));
}

void T_NAV_vResetXTE(void)
{
    U_MENU_vClearMenus();
    {
        // One lock around both steps, so the chart drawing, which reads under it, does not see the
        // first without the second.
        NavLock lock;
        T_NAV_vRecalculate();
        vInsertRecalculationPoint();
    }
    vGoodClick();
}

// ---- Arrival, skipping and ending.

void T_NAV_vOnArrival(NAV_COMPLETION_FUNCTION pfnComplete)
{
    NavLock lock;
    const U32 p = u32FetchU32(FCID("INIP"), 0);
    const U32 n = g_tNavData.s_CurrentRoute.nCount;
    // A destination follows. In S, A, B with p = 1 the leg becomes A to B: INIP 2, IOWP A, IDWP B.
    // The reached entry stays in the route, unlike a skipped one.
    if (p > 0 && p + 1 < n) {
        g_tNavData.s_nRoutePointTarget++;
        vPublishU32("INIP", p + 1);
        vPublishU32("IOWP", g_tNavData.s_CurrentRoute.anWaypoint[p], D_WAYPOINT);
        vPublishU32("IDWP", g_tNavData.s_CurrentRoute.anWaypoint[p + 1], D_WAYPOINT);
        POINT boat{};
        // Without a valid fix the earlier start point of the leg stays.
        if (bBoatPosition(&boat)) {
            g_tNavTask.s_ptOWT = boat;
        }
        g_tNavTask.s_u32TimeOWT = u32FetchU32(FCID("IDTM"), 0);
        POINT reached{};
        POINT next{};
        // The course runs from the reached waypoint rather than from the boat. If its slot has
        // been emptied, the old course is left.
        if (bWaypointExists(g_tNavData.s_CurrentRoute.anWaypoint[p])) {
            T_NAV_vCopyWaypointPoint(g_tNavData.s_CurrentRoute.anWaypoint[p], &reached);
            T_NAV_vCopyWaypointPoint(g_tNavData.s_CurrentRoute.anWaypoint[p + 1], &next);
            vPublishTrack(dBearing(reached, next));
        }
        // Between legs the function runs at once, with RES_NAV_DATA held; at the last leg
        // vEndRoute keeps it until navigation has ended.
        if (pfnComplete != nullptr) {
            pfnComplete();
        }
        (void)H_DATABASE_bUpdateValueBoolean(FCID("IARO"), FALSE, P_NORMAL);
    } else {
        vEndRoute(n, pfnComplete);
    }
    g_tNavData.s_bRecalculate = FALSE;
}

void T_NAV_vSkipNextWaypoint(void)
{
    if (u32FetchU32(FCID("INIP"), 0) == 0) {
        vBadClick();
        return;
    }
    T_MENU_vRemoveMenus();
    T_NAV_vSkipCurrentRouteWaypoint();
    vGoodClick();
}

void T_NAV_vSkipCurrentRouteWaypoint(void)
{
    NavLock lock;
    const U32 p = u32FetchU32(FCID("INIP"), 0);
    const U32 n = g_tNavData.s_CurrentRoute.nCount;
    if (p == 0 || p >= n) {
        return;
    }
    // Skipping the last destination ends the route as an arrival would. Skipping an earlier one
    // takes it out of the entries, so a later save does not contain it.
    if (p == n - 1) {
        vEndRoute(n, nullptr);
        g_tNavData.s_bRecalculate = FALSE;
        return;
    }
    vDropDestination(p);
}

void T_NAV_vCancelNavigation(void)
{
    // With the express menu as the current menu, the menus are left up.
    if (g_tNavAtomic.s_eCurrentMenu.load() != EXPRESS_MENU) {
        T_MENU_vRemoveMenus();
    }
    U32 u32Count = 0;
    {
        NavLock lock;
        u32Count = g_tNavData.s_CurrentRoute.nCount;
    }
    // A cancelled navigation must not run the function of an earlier stop request.
    g_tNavAtomic.s_pEndNavigationComplete.store(nullptr);
    if (u32Count > 2 && bSaveQuestionAllowed()) {
        vAskSaveQuestion();
    } else {
        T_NAV_vEndNavigationNow();
    }
    vRestartAutoZoom();
    NavLock lock;
    g_tNavData.s_bRecalculate = FALSE;
    vDeleteRouteStart();
    vGoodClick();
}

void T_NAV_vEndNavigationNow(void)
{
    // Navigation is ending, so a save question still on the screen has nothing left to ask.
    T_MESSAGEBOX_vRemoveAllMatching(Save_Current_Route[nCurrentLanguage()]);
    // Read before it is set to 0: the old value decides whether there are menus and waypoints to
    // clean up.
    const U32 u32Was = u32FetchU32(FCID("INIP"), 0);
    (void)H_DATABASE_bUpdateValueU32(FCID("INIP"), 0, P_NORMAL);
    const S32 s32Route = s32FetchS32(FCID("CCRT"), -1);
    (void)H_DATABASE_bUpdateValueS32(FCID("CCRT"), -1, P_NORMAL);
    // The ended route may have an entry in the cursor's route menu. It is registered again now
    // that CCRT no longer names the route.
    if (s32Route >= 0) {
        for (S32 i = 0; i < 5; i++) {
            if (g_tNavTask.s_aRoutesUnderCursor[i] == s32Route) {
                T_NAV_vReregisterRoutesUnderCursorMenu(i);
                break;
            }
        }
    }
    // With no navigation running this part is skipped, but the completion function and the
    // clearing below still run, so callers need not check first.
    if (u32Was != 0) {
        (void)U_MENU_bUnregisterHotMenuItem(Cancel_Navigation, USED_BY_ALL, SPLIT_FULL_WINDOW);
        for (const NAV_PANE &pane : s_aNavViews) {
            // During man overboard these two actions stay registered.
            if (!T_NAV_bIsMOBInProgress()) {
                (void)U_MENU_bUnregisterHotMenuItem(Skip_Next_Waypoint, pane.eView, pane.eSplit);
                (void)U_MENU_bUnregisterHotMenuItem(Save_Current_Route, pane.eView, pane.eSplit);
            }
        }
        if (g_tNavAtomic.s_bTrackEnable.load()) {
            vRegisterTrackHotMenus();
        }
        // Read before the loop, which compares each deleted slot with these three values.
        const U32 u32Cursor = u32FetchU32(FCID("ICWP"), NO_SLOT);
        const U32 u32Target = u32FetchU32(FCID("ITWP"), NO_SLOT);
        const U32 u32Grid = u32FetchU32(FCID("IGWP"), NO_SLOT);
        NavLock lock;
        for (U32 i = 0; i < g_tNavData.s_CurrentRoute.nCount; i++) {
            const U32 u32Slot = g_tNavData.s_CurrentRoute.anWaypoint[i];
            // Permanent waypoints fail bTemporary and stay, which is why saving has to come before
            // ending.
            if (u32Slot != NO_SLOT && bTemporary(u32Slot) && T_NAV_bDeleteTemporaryWaypoint(u32Slot)) {
                // Both sides are S16, so a slot above 32767 compares as it was stored. The -1
                // keeps vDeleteRouteStart from deleting the same slot again.
                if (static_cast<S16>(u32Slot) == g_tNavData.s_s16RouteStartWPIndex) {
                    g_tNavData.s_s16RouteStartWPIndex = -1;
                }
                vForgetDeletedWaypoint(u32Slot, u32Cursor, u32Target, u32Grid);
            }
        }
        g_tNavData.s_CurrentRoute.nCount = 0;
        std::memset(g_tNavData.s_CurrentRoute.sName, 0, sizeof g_tNavData.s_CurrentRoute.sName);
        g_tNavData.s_CurrentRoute.u32DateTime = 0;
        g_tNavData.s_nRoutePointTarget = 1;
        g_tNavData.s_nRoutePointUsed = 0;
    }
    // Taking the pointer and clearing it is one step, so the function runs once, even if it ends
    // navigation itself.
    NAV_COMPLETION_FUNCTION pfnComplete = g_tNavAtomic.s_pEndNavigationComplete.exchange(nullptr);
    if (pfnComplete != nullptr) {
        pfnComplete();
        NavLock lock;
        vDeleteRouteStart();
    }
    {
        NavLock lock;
        std::memset(&g_tNavData.s_CurrentRoute, 0, sizeof g_tNavData.s_CurrentRoute);
        g_tNavData.s_CurrentRoute.bRtNotShared = 1;
        s_pCurrentRoute = nullptr;
        g_tNavData.s_bCurrentRouteIsInReverse = FALSE;
    }
    T_NAV_vUnregister_Current_Traveling_Route_Menu();
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("CCNC"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    if (s_s16UnifiedRouteSave >= 0) {
        // A save that replaced this route has already deleted it and set the slot to -1, so what
        // is left here is a route that was not replaced.
        if (s_bUnifiedTempRoute) {
            (void)T_NAV_bDeleteRoute(static_cast<U32>(s_s16UnifiedRouteSave), TRUE);
        }
        s_s16UnifiedRouteSave = -1;
    }
}

void T_NAV_vEndNavigationOnly(void)
{
    T_NAV_vEndNavigationNow();
    vGoodClick();
}

void T_NAV_vSaveRouteAndEndNavigation(void)
{
    // Saved first: ending clears the entries and deletes the temporary waypoints, which the save
    // makes permanent.
    T_NAV_vSaveCurrentRoute();
    T_NAV_vEndNavigationNow();
    vGoodClick();
}

void T_NAV_vSaveCurrentRoute(void)
{
    NavLock lock;
    const U32 n = g_tNavData.s_CurrentRoute.nCount;
    // With no route there is nothing to save, and this is not treated as an error.
    if (n == 0) {
        vGoodClick();
        return;
    }
    const char *pcDefault = T_NAV_GROUP_pGetDefaultRouteName();
    if (pcDefault == nullptr) {
        T_NAV_vSetNavUIError(Route_Memory_Full);
        vBadClick();
        return;
    }
    // The route dialogs give the name in the language's text form (16-bit
    // in the Unicode languages); the steps below take 8-bit text.
    // Half the record: the name is widened into it below.
    char acDefault[sizeof g_tNavData.s_CurrentRoute.sName / 2] = {};
    U_WSTRING_vUnicode2Ascii(acDefault, pcDefault, sizeof acDefault - 1, FALSE);
    const char *pcName = acDefault;
    std::memset(g_tNavData.s_CurrentRoute.sName, 0, sizeof g_tNavData.s_CurrentRoute.sName);
    // At most half the field less one is copied, because widening doubles the text and its
    // terminator in place; a field of 2N bytes takes N - 1 characters.
    std::memcpy(g_tNavData.s_CurrentRoute.sName, pcName, std::min(std::strlen(pcName), sizeof g_tNavData.s_CurrentRoute.sName / 2 - 1));
    U_WSTRING_vReplaceNarrowWithWide(g_tNavData.s_CurrentRoute.sName);
    // A new route of the shared area, where its default name was counted:
    // the current route's own locked flag only keeps it out of the store's
    // ranges while it is travelled.
    // A new item takes the language's form: the name as just widened.
    ROUTE saved{};
    std::memcpy(saved.sName, g_tNavData.s_CurrentRoute.sName, sizeof saved.sName);
    saved.u32DateTime = g_tNavData.s_CurrentRoute.u32DateTime != 0 ? g_tNavData.s_CurrentRoute.u32DateTime
                                                                    : T_NAV_u32NewItemDate();
    // A route being replaced passes its date on to its new version.
    const ROUTE *pReplaced = s_s16UnifiedRouteSave >= 0 ? T_NAV_pGetRoute(static_cast<U32>(s_s16UnifiedRouteSave))
                                                        : nullptr;
    if (pReplaced != nullptr) {
        saved.u32DateTime = pReplaced->u32DateTime;
    }
    // Entry 0, the start, is left out: S, A, B is saved as A, B with a count of 2.
    saved.nCount = n - 1;
    for (U32 i = 1; i < n; i++) {
        saved.anWaypoint[i - 1] = g_tNavData.s_CurrentRoute.anWaypoint[i];
        // Otherwise the end of navigation would delete a temporary waypoint that the saved route
        // uses.
        T_NAV_vMakeWaypointPermanent(g_tNavData.s_CurrentRoute.anWaypoint[i]);
    }
    const U16 u16Route = T_NAV_nAddRoute(&saved);
    g_tNavAtomic.s_bUpdateHideStatus.store(TRUE);
    if (u16Route == NO_SLOT) {
        T_NAV_vSetNavUIError(Route_Memory_Full);
        vBadClick();
        return;
    }
    if (!T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), static_cast<U16>(NAV_UID_ROUTE | u16Route))) {
        // A route in no group is swept by the next collection: not "Saved".
        (void)T_NAV_bDeleteRoute(u16Route, FALSE);
        T_NAV_vSetNavUIError(Route_Memory_Full);
        vBadClick();
        return;
    }
    // The old version goes only now, when the new one is stored and linked; each failure above
    // leaves it in place.
    if (pReplaced != nullptr) {
        (void)T_NAV_bDeleteRoute(static_cast<U32>(s_s16UnifiedRouteSave), FALSE);
        // Gone now: the end of navigation must not delete the slot again.
        s_s16UnifiedRouteSave = -1;
    }
    char acName[NAV_ROUTE_NAME_BYTES + 2] = {};
    // The note shows the name as it stands in the store. The two extra zero bytes end one that
    // fills its field.
    const ROUTE *pStored = T_NAV_pGetRoute(u16Route);
    if (pStored != nullptr) {
        std::memcpy(acName, pStored->sName, NAV_ROUTE_NAME_BYTES);
    }
    T_NAV_vSetNavUINote(Route_Saved, acName, FALSE);
    vGoodClick();
}

BOOLEAN T_NAV_bIsRouteActive(U32 u32Route)
{
    if (u32Route >= NAV_ROUTE_SLOTS) {
        return FALSE;
    }
    NavLock lock;
    const ROUTE *pRoute = T_NAV_pGetRoute(u32Route);
    if (pRoute == nullptr || pRoute->nCount == 0) {
        return FALSE;
    }
    // Asks whether the two routes share a waypoint, not whether this one is being travelled: the
    // route A, B is active while S, B, C is navigated, because of B.
    for (U32 i = 0; i < pRoute->nCount; i++) {
        if (T_NAV_bWaypointUsedInRoute(pRoute->anWaypoint[i], &g_tNavData.s_CurrentRoute)) {
            return TRUE;
        }
    }
    return FALSE;
}

void T_NAV_vDeleteRouteMenuInXPressMenu(ROUTE *pRoute)
{
    BOOLEAN bCurrent = FALSE;
    {
        NavLock lock;
        bCurrent = (pRoute != nullptr && T_NAV_bCompareRoutes1(pRoute, &g_tNavData.s_CurrentRoute) == 1) ? TRUE : FALSE;
    }
    // Decided under the lock but acted on after it is released. A null route compares as not
    // current, and nothing happens.
    if (bCurrent) {
        g_tNavAtomic.s_pEndNavigationComplete.store(nullptr);
        T_NAV_vEndNavigationNow();
    }
}

void T_NAV_vDeleteAllNavData(void)
{
    for (FOURCHARID fcid : {FCID("SGID"), FCID("SWCN"), FCID("SRCN")}) {
        (void)H_DATABASE_bUpdateEverythingS32(fcid, 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    }
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SWID"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    // The question is not put up while navigating, because the route in use needs its waypoints.
    // Otherwise the deletion runs from the box's handler, after the user agrees.
    if (u32FetchU32(FCID("INIP"), 0) != 0) {
        T_NAV_vSetNavUINote(Delete_Canceled_By_Nav, nullptr, FALSE);
        vBadClick();
        return;
    }
    T_MESSAGEBOX_vSetupConfMessageWithTitle(Delete_All_TW[nCurrentLanguage()], nullptr, T_NAV_vDoDeleteAllNavData,
                                            TRUE, 0);
    vGoodClick();
}

void T_NAV_vStopNavigating(BOOLEAN bConfirm, NAV_COMPLETION_FUNCTION pfnComplete)
{
    U32 u32Count = 0;
    {
        // The count is copied under the lock, which is released before vEndRoute may put up its
        // question or end navigation.
        NavLock lock;
        u32Count = g_tNavData.s_CurrentRoute.nCount;
    }
    // A route the user did not change, or an end without confirmation, has
    // nothing to ask about: it ends as a two-entry route would.
    vEndRoute(bConfirm && g_tNavData.s_bCurrentRouteHasChanged ? u32Count : 0, pfnComplete);
}

void T_NAV_vSaveChangedRouteAndEndNav(BOOLEAN bConfirm, NAV_COMPLETION_FUNCTION pfnComplete, S16 s16Slot,
                                      BOOLEAN bTempRoute)
{
    // Both are set before stopping, because T_NAV_vStopNavigating may end navigation at once, and
    // the save and the end read them.
    s_s16UnifiedRouteSave = s16Slot;
    s_bUnifiedTempRoute = bTempRoute;
    T_NAV_vStopNavigating(bConfirm, pfnComplete);
}
