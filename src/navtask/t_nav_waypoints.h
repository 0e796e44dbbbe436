// Waypoints on a chart pane (the overlay calls these with RES_NAV_DATA
// held): icons and names with decluttering, casting rings, proximity flags
// and the trolling grid, and the frame's proximity table.
#pragma once

#include "t_chart.h"
#include "u_nav_twr.h"

// s32DeclutterWaypoint: -1 covered by a neighbour's icon, else the room for
// the name in Mercator metres (0x7FFFFFFF: nothing limits it).
void T_NAV_vRenderWaypoint(S32 nIndex, WAYPOINT *pWaypoint, NAV_VIEW_INFO *pNVI, S32 s32DeclutterWaypoint);
void T_NAV_vDrawCastingRings(NAV_VIEW_INFO *pNVI, POINT *pt);
// WP_Dist in internal distance units (metres).
void T_NAV_vDrawProximityFlag(NAV_VIEW_INFO *pNVI, POINT *pt, float WP_Dist);
void T_NAV_vRenderWaypointGrid(NAV_VIEW_INFO *pNVI);

// The waypoints whose proximity flag is due this frame.
void T_NAV_vClearProximityTable(void);
U32 T_NAV_u32ProximityCount(void);
const U16 *T_NAV_pu16ProximityTable(void);
// Puts back a table as the waypoints' drawing left it (u32Count entries of
// pu16Table): a frame that takes the waypoints from the plotter's item layer.
void T_NAV_vSetProximityTable(const U16 *pu16Table, U32 u32Count);
