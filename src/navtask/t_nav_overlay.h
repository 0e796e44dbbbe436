// The chart navigation overlay: everything navigation puts on a chart pane
// (tracks, routes, waypoints, the boat, the north-up indicator), drawn once
// per frame on the view task, and the geometry conventions every element
// renderer shares.
#pragma once

#include "t_chart.h"
#include "u_nav_twr.h"

// Half the world's width and the whole of it, Mercator metres.
inline constexpr S32 NAV_HALF_WORLD_MM = 20038300;
inline constexpr S32 NAV_WORLD_MM = 40076600;

void T_NAV_vDrawChartOverlay(NAV_VIEW_INFO *pNVI, BOOLEAN bRenderCursorWaypoint, BOOLEAN bLeftPane);
// The boat and the listed items (uids, ended by 0xFFFF) in a popup chart.
void T_NAV_vDrawChartTwrSelected(NAV_VIEW_INFO *pNVI, U16 *pTwrItemsSelected);

// Offset of a position from the pane centre, x the short way across 180.
POINT T_NAV_ptOffsetFromCenter(const NAV_VIEW_INFO *pNVI, POINT ptMM);
// The offset 800 pixels from the centre, Mercator metres.
S32 T_NAV_nClipLimitMM(const NAV_VIEW_INFO *pNVI);
// Strictly inside the clip limit on both axes.
BOOLEAN T_NAV_bInsideClipLimit(const NAV_VIEW_INFO *pNVI, POINT ptOffset);
// An offset turned into the pane's pixel.
POINT T_NAV_ptOffsetToPixel(const NAV_VIEW_INFO *pNVI, POINT ptOffset);
// The record of a slot that holds a waypoint (stored, temporary or man
// overboard); null for a free slot, a group slot or a number past the table.
const WAYPOINT *T_NAV_pGetUsedWaypoint(U32 u32Slot);
// Puts the context back to the thin solid pen after an element.
void T_NAV_vResetPen(NAV_VIEW_INFO *pNVI);
