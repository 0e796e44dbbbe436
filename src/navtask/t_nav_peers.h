// What the navigation task calls in the modules around it: the plotter, the
// navigation data screens and the hot menus of the chart panes.
#pragma once

#include "t_nav_twr.h"
#include "types.h"
#include "u_keyboard.h"
#include "u_lang.h"
#include "u_view.h"

// ---- Plotter.
void T_CHART_vDrawChartView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_CHART_vDrawHighwayView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_NAV_vEnableSonarDisplays(BOOLEAN bEnable);

// ---- Navigation data screens.
BOOLEAN T_NAV_EDIT_bHandleKeys(const MSG_KEY_CHANGE *pKey);
void T_NAV_EDIT_vReset(U32 u32Priority);
// The point picker: waypoints and saved routes, the chosen entry handed to
// pfnChosen. pConfirmation, when not null, is asked (in the language of the
// moment) before pfnChosen runs; "no" closes the picker. bNetworked and
// bRouteEnds change nothing on this unit; bFlyOut is only kept. Opens even
// on an empty list, returning FALSE then.
typedef void (*NAV_POINT_CHOSEN)(ST_POINT_TYPE_INDEX *pPoint);
BOOLEAN T_NAV_EDIT_bSelectTWRPointSetup(NAV_POINT_CHOSEN pfnChosen, const ARRAY_OF_STRING_PTRS *pConfirmation,
                                        const char *pcTitle, BOOLEAN bNetworked, BOOLEAN bRouteEnds,
                                        BOOLEAN bFlyOut);
void T_NAV_EDIT_vCurrentTrackAppearanceSetup(void);
void T_NAV_EDIT_vTrackDefaultsSetup(void);

// ---- Hot menus, target rings and the trolling grid of the chart panes
// (t_nav_hot_menus, t_nav_target_grid).
void T_NAV_vWipeNav(void);
void T_NAV_vRegisterLastWaypointMenu(void);
void T_NAV_vRegisterLastSavedRouteMenu(void);
void T_NAV_vUpdateCursorToWaypointMenu(void);
void T_NAV_vReregisterRoutesUnderCursorMenu(S32 nIndex);
void T_NAV_vRebuildRoutesUnderCursorMenus(void);
void T_NAV_vActivateGoToMenu(void);
void T_NAV_vRemoveTargetHotMenu(void);
void T_NAV_vRemoveGridHotMenu(void);
// Entries of the last-waypoint action list and the AIS menu actions.
void T_NAV_vEditLastWaypoint(void);
void T_NAV_vDeleteLastWaypoint(void);
void T_NAV_vTargetLastWaypoint(void);
void T_NAV_vGridLastWaypoint(void);
void T_NAV_vAisCPALimit(void);
void T_NAV_vAisTargetList(void);

// ---- Dialogs of the navigation data screens the express menus open; each
// returns FALSE when it did not open.
// The waypoint picker: the chosen slot handed to pfnChosen, after the
// question pConfirmation when it is not null (as the point picker's).
typedef void (*NAV_WAYPOINT_CHOSEN)(U32 u32Slot);
BOOLEAN T_NAV_EDIT_bSelectWaypointSetup(NAV_WAYPOINT_CHOSEN pfnChosen, const ARRAY_OF_STRING_PTRS *pConfirmation,
                                        const char *pcTitle, BOOLEAN bNetworked);
BOOLEAN T_NAV_vAisTargetListSetup(void);
void T_NAV_EDIT_vAisLimitsSetUp(void);
// Takes an item out of a group and every group below it.

// ---- The AIS target list: a target left the table (no lock may be taken:
// the NMEA task's decode calls it inside RES_AIS_DATA when a full table
// makes room).
void T_NAV_vDeleteTargetListIndex(U32 nMMSI, S32 nIndex);
