// The express (hot) menus of the navigation panes that follow the chart
// cursor and the navigation state: "Mark" or the cursor waypoint's
// "Waypoint" list with one "Route" list per saved route through it, the last
// created waypoint and last saved route, "Cursor To Waypoint", and the
// actions behind them. Registrations only post messages to the menu task;
// the flags and the routes under the cursor change under RES_NAV_DATA, as
// the navigation task (cursor events) and the menu task (actions) both
// switch them.
#pragma once

#include "layer_id.h"
#include "split_window_type.h"
#include "t_nav_twr.h"
#include "types.h"
#include "u_menu.h"

// Switches the pane's items for a new cursor waypoint (0xFFFF: none). The
// caller has written "ICWP".
void T_NAV_vSwitchCursorWaypointMenus(U32 nCursorWaypoint);

// Routes-under-cursor slot k (0..4) in a pane; a negative index removes all.
void T_NAV_vRegister_Routes_Under_Cursor_Menu(U32 u32CurrentView, U32 u32CurrentSplit, U32 u32Index,
                                              U32 u32RouteIndex);
void T_NAV_vUnregister_Routes_Under_Cursor_Menu(U32 u32CurrentView, U32 u32CurrentSplit, S32 s32Index);

// Actions of the cursor "Waypoint" and the "Route" lists (menu task).
void T_NAV_vEditCursorWaypoint(void);
void T_NAV_vDeleteCursorWaypoint(void);
void T_NAV_vEditCursoredRoute0(void);
void T_NAV_vEditCursoredRoute1(void);
void T_NAV_vEditCursoredRoute2(void);
void T_NAV_vEditCursoredRoute3(void);
void T_NAV_vEditCursoredRoute4(void);
void T_NAV_vDeleteCursoredRoute0(void);
void T_NAV_vDeleteCursoredRoute1(void);
void T_NAV_vDeleteCursoredRoute2(void);
void T_NAV_vDeleteCursoredRoute3(void);
void T_NAV_vDeleteCursoredRoute4(void);
void T_NAV_vDeleteCursoredRoute(U32 u32Index);
void T_NAV_vTravelForwardRoute0(void);
void T_NAV_vTravelForwardRoute1(void);
void T_NAV_vTravelForwardRoute2(void);
void T_NAV_vTravelForwardRoute3(void);
void T_NAV_vTravelForwardRoute4(void);
void T_NAV_vTravelReverseRoute0(void);
void T_NAV_vTravelReverseRoute1(void);
void T_NAV_vTravelReverseRoute2(void);
void T_NAV_vTravelReverseRoute3(void);
void T_NAV_vTravelReverseRoute4(void);

// The last items.
void T_NAV_vEditLastSavedRoute(void);
void T_NAV_vDeleteLastSavedRoute(void);
void T_NAV_vUnregisterLastWaypointMenu(void);
void T_NAV_vUnregisterLastSavedRouteMenu(void);

// "Cursor To Waypoint".
void T_NAV_vUnregister_CursorTo_Waypoint_Menu(void);
BOOLEAN T_NAV_bCursorToWaypointMenuCreated(void);
void T_NAV_vSelectWaypointToCursorTo(void);

// The current pane: the view in "CVEW", whole window for views 54 and 67,
// else the pane in "CVAS".
void T_NAV_vCurrentPane(LAYER_ID *peView, SPLIT_WINDOW_TYPE *peSplit);
// The items of the route-aware "GoTo Menu" for the routes now in
// g_tNavTask.s_aRoutesUnderCursor; returns their count (at most 12).
U32 T_NAV_u32GoToMenuItems(MENU_TEXT *pItems, U32 u32Room, const char **ppcSecondTitle);
// Registers the "GoTo Menu" information menu and its items once; each item
// runs the navigation action of the same name.
void T_NAV_vRegisterGoToMenu(void);
// Its route items: travel the one route through the cursor waypoint forward
// or reversed from that waypoint, or from the route's start; travel the
// route of entry k; travel again the route being travelled.
void T_NAV_vGoToMenuForwardFromPoint(void);
void T_NAV_vGoToMenuReverseFromPoint(void);
void T_NAV_vGoToMenuTravelForward(void);
void T_NAV_vGoToMenuTravelReverse(void);
void T_NAV_vGoToMenuRoute0(void);
void T_NAV_vGoToMenuRoute1(void);
void T_NAV_vGoToMenuRoute2(void);
void T_NAV_vGoToMenuRoute3(void);
void T_NAV_vGoToMenuRoute4(void);
void T_NAV_vGoToMenuTravelledRoute(void);

// Back to the start state: nothing registered (start-up, tests).
void T_NAV_vResetHotMenus(void);
