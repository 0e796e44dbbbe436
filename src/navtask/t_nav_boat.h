// The own boat on a chart pane (symbol, course projection, cursor and heading
// lines), the north-up indicator, and the scale-bar lengths per chart scale
// and distance unit that the scale bar and the rings share.
#pragma once

#include "t_chart.h"
#include "u_lang.h"

typedef struct tag_SCALE_BAR_LENGTHS {
    const char *sNumber;                 // one bar length (first ring)
    const char *sNumber2;                // two lengths (second ring)
    const char *sNumber3;                // three lengths (third ring)
    const ARRAY_OF_STRING_PTRS *sUnits;  // unit name after the number
    U32 nMeters;                         // one bar length in metres
} SCALE_BAR_LENGTHS;

// The entry for a scale in the current distance unit; null outside 9..23.
const SCALE_BAR_LENGTHS *T_NAV_pGetScaleBarLengths(S32 nChartScale);
void T_NAV_vRenderBoat(NAV_VIEW_INFO *pNVI);
// The bottom-right reference corner of the north-up box and its caption on
// the current view's chart pane; both place themselves from it.
POINT T_NAV_stNupCorner(const NAV_VIEW_INFO *pNVI);
void T_NAV_vRenderNupArrow(NAV_VIEW_INFO *pNVI);
