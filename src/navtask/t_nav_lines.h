// Route and track lines on a chart pane (the overlay calls them with
// RES_NAV_DATA held). Positions are offsets in Mercator metres from the pane
// centre; every renderer leaves the context at the thin solid pen.
#pragma once

#include "t_chart.h"
#include "u_nav_twr.h"

// Registers the dash pattern of the dashed route and track lines.
void T_NAV_vInitLinePatterns(void);
void T_NAV_vRenderPolyLineMM(POINT *pptBuffer, S32 nPointCount, NAV_VIEW_INFO *pNVI);
void T_NAV_vRenderRoute(NAV_VIEW_INFO *pNVI);
void T_NAV_vRenderSavedRoute(ROUTE *pRoute, NAV_VIEW_INFO *pNVI, BOOLEAN bHighlightedRoute);
void T_NAV_vRenderTrack(TRACK *pTrack, NAV_VIEW_INFO *pNVI, BOOLEAN bCurrentTrack, U32 u32Style, U32 u32Color);
void T_NAV_vRenderRouteForPopupWindow(ROUTE *pRoute, NAV_VIEW_INFO *pNVI);
// "SCTV" holds FALSE: the current track is not drawn (missing: drawn).
BOOLEAN T_NAV_bCurrentTrackHidden(void);
// The pen of a track line: its colour (a chart-library palette index,
// swapped where it would vanish on the palette's background), dashed for
// style 1, wide for style 3.
void T_NAV_vStartTrackPen(NAV_VIEW_INFO *pNVI, U32 u32Style, U32 u32Color);
// The point mark of a track in dot style at pixel p, in the context's colour.
void T_NAV_vPutTrackDot(GR_CONTEXT *gc, POINT p, BOOLEAN bCurrentTrack);
