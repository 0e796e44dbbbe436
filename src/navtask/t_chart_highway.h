// The highway (bird's-eye) view: the water ahead of the boat in perspective,
// turned so that the heading points up, with a sky band at the top. Its
// geometry is published for the chart pane's outline of the field of view.
#pragma once

#include "t_chart.h"
#include "u_view.h"

// The sky band's colour (RGB565) and first row.
inline constexpr COLOR HIGHWAY_SKY_COLOUR = 0x3B51;
inline constexpr S32 HIGHWAY_SKY_ROW = 385;

void T_CHART_vDrawHighwayView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_CHART_vCalculateHighwayParameters(NAV_VIEW_INFO *pNVI, S32 s32ClipLeft, S32 s32ClipRight, LAYER_ID eView);
// The visible stretch of the line y = nY (x = nX) in the unturned frame
// around the target; TRUE when its minimum lies below its maximum. Both
// limits are written either way.
BOOLEAN T_CHART_bPerspectiveLimitsX(S32 nY, S32 *nMinX, S32 *nMaxX, GP_ROTCONTEXT *pRotContext, S32 nEyeOffsetMM);
BOOLEAN T_CHART_bPerspectiveLimitsY(S32 nX, S32 *nMinY, S32 *nMaxY, GP_ROTCONTEXT *pRotContext, S32 nEyeOffsetMM);
S32 T_CHART_nCalculateHighwayEyeOffsetMM(S32 nChartScale);
S32 T_CHART_nCalculateHighwayPixelsPerMMM(S32 nChartScale);

// Forgets the highway's saved view (tests).
void T_CHART_vResetHighwayForTest(void);
