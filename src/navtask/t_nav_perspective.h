// Lines in the highway (bird's-eye) view: which Mercator-metre offsets the
// eye sees, and the polyline, track and skipped-leg renderers. The highway
// overlay calls them on the view task with RES_NAV_DATA held.
#pragma once

#include "t_chart.h"
#include "u_nav_twr.h"

// The tests an offset passes (bits), visible when it passes all four.
inline constexpr U32 PERSPECTIVE_RIGHT = 1;   // 2x - y <= E (turned frame)
inline constexpr U32 PERSPECTIVE_LEFT = 2;    // 2x + y >= -E
inline constexpr U32 PERSPECTIVE_BACK = 4;    // not more than E/2 behind the target
inline constexpr U32 PERSPECTIVE_HORIZON = 8; // within 4E of the target
inline constexpr U32 PERSPECTIVE_VISIBLE = 15;

U32 T_NAV_u32PerspectiveTests(const NAV_VIEW_INFO *pNVI, POINT ptOffset);
BOOLEAN T_NAV_bPerspectiveVisible(const NAV_VIEW_INFO *pNVI, POINT ptOffset);
// The pixel of an offset on the ground.
POINT T_NAV_ptPerspectivePixel(NAV_VIEW_INFO *pNVI, POINT ptOffset);

void T_NAV_vRenderPerspectivePolyLineMM(POINT *pptBuffer, S32 nPointCount, NAV_VIEW_INFO *pNVI);
void T_NAV_vRenderPerspectiveTrack(TRACK *pTrack, NAV_VIEW_INFO *pNVI, BOOLEAN bCurrentTrack, U32 u32Style,
                                   U32 u32Color);
void T_NAV_vRenderPerspectiveSkipedLeg(ROUTE *pRoute, NAV_VIEW_INFO *pNVI);
