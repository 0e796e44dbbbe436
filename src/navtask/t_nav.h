// The navigation task (NAVTASK, mailbox "TNAV"): the current route and
// track, the one-second navigation update, GoTo and routes, arrival, marks,
// the chart cursor, the boat simulator of the store demonstration and the
// navigation settings. Operations run on the thread that calls them: menu
// actions on the menu task, the update on the navigation task; every change
// of the current route or track is made under RES_NAV_DATA.
#pragma once

#include "t_nav_twr.h"
#include "types.h"
#include "u_keyboard.h"
#include "u_view.h"

// ---- Task (start-up, loop, messages).
void T_NAV_vMain(void);
// The layer draw functions of the busy notices.
void T_NAV_vBusyNoticeDisplay(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_NAV_vBusyFormatNoticeDisplay(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
// Proximity comparators: ascending by the first float (boat) or the second
// (screen centre) of two-float entries.
int T_NAV_iProximitySortBoat(const void *pA, const void *pB);
int T_NAV_iProximitySortCenter(const void *pA, const void *pB);

// ---- Settings.
// Writes every navigation default: at P_DEFAULT_SETTING at start (stored
// values stay), at P_NORMAL on a factory reset or ice-mode change.
void T_NAV_vSetDefaultSettings(BOOLEAN bRestoreDefaults);
// The main-menu items of the navigation settings (at GPS detection).
void T_NAV_vRegisterSettingsMenus(void);
// The off-course and arrival alarm sliders of the Alarms tab, or their removal.
void T_NAV_vRegisterArrivalAlarms(BOOLEAN bRemove);

// ---- One-second update.
void T_NAV_vHandleUpdateTimer(void);

// ---- GoTo and the current route (caller of the start holds RES_NAV_DATA).
BOOLEAN T_NAV_bStartRouteWithWayptOrigin(U32 u32Destination, POINT *pptOrigin);
// Starts navigation from the boat to the waypoint (FALSE without a fix).
BOOLEAN T_NAV_bStartCurrentRouteWithWaypt(U32 u32Slot);
BOOLEAN T_NAV_bWaypointToCurrentRoute(U32 u32Slot);
void T_NAV_vHandleGoTo(void);
void T_NAV_vHandleGoTo_Common(BOOLEAN bCursorActive);
void T_NAV_vHandleGoTo_GoToCursorPosition(void);
void T_NAV_vHandleGoTo_Waypoint(U32 u32CursorWaypoint);
void T_NAV_vHandleGoTo_NavData(void);
void T_NAV_vGoToPoint(ST_POINT_TYPE_INDEX *pPoint);
void T_NAV_vGoToCursorWaypoint(void);
void T_NAV_vGoToLastWaypoint(void);
void T_NAV_vGoToWaypoint(U32 u32Slot);
void T_NAV_vTravelSavedRoute(U32 u32Route, U32 u32StartAt, BOOLEAN bReverse);
void T_NAV_vTravelSelectedRoute(U32 u32Route, U32 u32StartAt, BOOLEAN bReverse);
// TRUE on failure.
BOOLEAN T_NAV_vTravelMemoryRoute(ROUTE *pRoute, U32 u32StartAt, BOOLEAN bReverse);
// Travels a route from pptStart (the boat when null) and makes u32Route the
// travelled route ("CCRT"); the click tells whether it was built whole.
void T_NAV_vTravelRoute(ROUTE *pRoute, U32 u32Route, U32 u32StartAt, BOOLEAN bReverse, POINT *pptStart);
// The shuttle along the travelled route u32Route: at its final waypoint the
// route is travelled again the other way from the boat; before it, the boat
// goes on to the next entry.
void T_NAV_vUnifiedNextRouteWaypoint(U32 u32Route);
// Takes the waypoints of a saved route that the current route stands for
// (one entry shorter: no start), releasing the temporary ones they replace,
// and its date.
void T_NAV_vUpdateCurrentRoute(ROUTE *pRoute);
void T_NAV_vTravelForward(void);
void T_NAV_vTravelReverse(void);
void T_NAV_vReverseRoute(void);
void T_NAV_vRecalculate(void);
void T_NAV_vResetXTE(void);

// ---- Arrival, skipping and ending.
typedef void (*NAV_COMPLETION_FUNCTION)(void);
void T_NAV_vOnArrival(NAV_COMPLETION_FUNCTION pfnComplete);
void T_NAV_vSkipNextWaypoint(void);
void T_NAV_vSkipCurrentRouteWaypoint(void);
void T_NAV_vCancelNavigation(void);
void T_NAV_vEndNavigationNow(void);
void T_NAV_vEndNavigationOnly(void);
void T_NAV_vSaveRouteAndEndNavigation(void);
void T_NAV_vSaveCurrentRoute(void);
// Ends navigation, asking first whether to save the current route when
// bConfirm is set, the user added waypoints to it, it has more than two
// entries and the unit is not in the store demonstration; pfnComplete runs
// once navigation has ended.
void T_NAV_vStopNavigating(BOOLEAN bConfirm, NAV_COMPLETION_FUNCTION pfnComplete);
// The same for a current route built from the saved route s16Slot: saving
// the current route then replaces that route (keeping its date), and when
// bTempRoute is set the saved route and its temporary waypoints go when
// navigation ends.
void T_NAV_vSaveChangedRouteAndEndNav(BOOLEAN bConfirm, NAV_COMPLETION_FUNCTION pfnComplete, S16 s16Slot,
                                      BOOLEAN bTempRoute);
BOOLEAN T_NAV_bIsRouteActive(U32 u32Route);
// Navigation along a route that is going away ends with it.
void T_NAV_vDeleteRouteMenuInXPressMenu(ROUTE *pRoute);
// The "Reverse" hot action of a travelled route goes from the chart panes.
void T_NAV_vUnregister_Current_Traveling_Route_Menu(void);
void T_NAV_vDeleteAllNavData(void);

// ---- Current track.
void T_NAV_vStartTrack(void);
void T_NAV_vStopTrack(void);
void T_NAV_vClearCurrentTrack(void);
void T_NAV_vSaveCurrentTrack(void);
void T_NAV_vCurrentTrackAppearance(void);
void T_NAV_vTrackDefaults(void);
void T_NAV_vTrackMemoryWarning(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_NAV_vDoDeleteAllNavData(void);
void T_NAV_bWipeFlash(void);
TRACK *T_NAV_pGetCurrentTrackPtr(void);

// ---- Marks and the chart cursor.
BOOLEAN T_NAV_bIsMyView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
BOOLEAN T_NAV_bIsMyChartView(LAYER_ID eView);
BOOLEAN T_NAV_bIsMyChartCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
// The chart pane of a view whose chart is the whole window or its right pane.
BOOLEAN T_NAV_bIsMyChartMainView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
BOOLEAN T_NAV_bIsMyBirdsEyeView(LAYER_ID eView);
// The chart-instrument views, 55 and 57 (UNKNOWN_VIEW: the view shown).
BOOLEAN T_NAV_bIsInstrumentView(LAYER_ID eView);
// The pane of the bird's-eye cursor: view 58, or the left pane of 56 and 57
// (UNKNOWN_VIEW / UNKNOWN_SPLIT: the view shown, the active pane).
BOOLEAN T_NAV_bIsBirdsEyeCursorPane(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
void T_NAV_vHandleCursor(CURSOR_POSITION eCursor, S32 nCount, KEY_STATE eState);
void T_NAV_vMakeCursorActive(void);
// The cursor gives way to the boat: off, EXIT no longer the task's, no
// cursor waypoint.
void T_NAV_vMakeCursorInactive(void);
void T_NAV_vCursorToWaypoint(U32 u32Slot);
void T_NAV_vUpdateCursorDistAndBearing(POINT ptBoatMM, POINT ptCursorMM);
float T_NAV_fDistanceBetweenPoints(const POINT *pptA, const POINT *pptB);
BOOLEAN T_NAV_bGPSDetected(void);
void T_NAV_vHandleMark(void);
void T_NAV_vHandleMarkPreCheck(void);
void T_NAV_vHandleNamedMarkWithIcon(const char *sWaypointName, U8 u8Icon, POINT *pptMark, BOOLEAN *pbMarkValid);
BOOLEAN T_NAV_vGetPosBeforeMark(POINT *pptMark, BOOLEAN bVesselPosition);
void T_NAV_vHandleNamedMarkWithoutUpdatingPos(const char *sWaypointName, U8 u8Icon, POINT *pptMark,
                                              BOOLEAN *pbMarkValid);
void T_NAV_vHandleNamedMark(const char *sWaypointName);
void T_NAV_vHandleMarkAtPosition(void);
void T_NAV_vHandleMarkKey(void);
void T_NAV_vHandleMarkCNLiveIce(void);
void T_NAV_vRemoveMarkMenu(void);
void T_NAV_vBTRemoteHandleMarkPreCheck(void);
void T_NAV_vBTRemoteHandleMarkCNLiveIce(void);
// Rhumb-line bearing from the boat to an entry of the current route; 0 without
// a fix or a waypoint there.
float T_NAV_vGetTargetBearing(U32 Navigation_target);

// ---- Services.
BOOLEAN T_NAV_bIsMOBInProgress(void);
U16 T_NAV_u16GetMOBWaypoint(void);
void T_NAV_vSetupAISMenuItems(void);
BOOLEAN T_NAV_bIsAISAvailable(void);
BOOLEAN T_NAV_bIsBusyNotice(void);
void T_NAV_vSetBusyNotice(BOOLEAN bNotice);
void T_NAV_vStartBusy(void);
void T_NAV_vStopBusy(void);
void T_NAV_vRefreshBusy(void);
void T_NAV_vUpdateChartMenu(void);
void T_NAV_vOnMarkedWaypoint(BOOLEAN bMoved);
void T_NAV_vActivateUpdateHideStatus(void);
