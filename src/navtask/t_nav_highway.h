// Navigation on the highway (bird's-eye) view: rings, grid, alarm circles,
// the current route, tracks, waypoint pins, AIS targets and the boat, the
// heading compass along the horizon, and the outline of the bird's-eye field
// of view on the chart pane of the split views.
#pragma once

#include "g_string.h"
#include "t_chart.h"
#include "u_menu.h"

void T_NAV_vDrawHighwayOverlay(NAV_VIEW_INFO *pNVI);
void T_NAV_vDrawHighwayCompass(NAV_VIEW_INFO *pNVI);
// The chart pane's outline of the ground the bird's-eye pane covers (views
// 56 and 57 with "SPVO" on); the chart overlay calls it with RES_NAV_DATA.
void T_NAV_vRender3DViewOutline(NAV_VIEW_INFO *pNVI);

// One heading post of the compass: its label angle, ground pixel (before
// the lift of a screen without data-box column) and label.
inline constexpr S32 HIGHWAY_COMPASS_POSTS = 14;
typedef struct tag_HIGHWAY_COMPASS_POST {
    S32 nAngle;        // label angle, degrees 0..355
    POINT ptPixel;     // where it stands on the horizon
    BOOLEAN bLarge;    // every 15 degrees, with a label
    MENU_TEXT pDirection; // "N", "E", "S" or "W" at 0, 90, 180, 270; else null
    char acDigits[8];  // the angle in three digits, in the current language's form (wide: 6 + 2 bytes)
} HIGHWAY_COMPASS_POST;
// The text under a large post, in the current language's form: the
// direction, else the digits.
G_TEXT T_NAV_textHighwayCompassLabel(const HIGHWAY_COMPASS_POST *pPost);
// The same as bytes, for comparing with a text of the language.
const char *T_NAV_pcHighwayCompassLabel(const HIGHWAY_COMPASS_POST *pPost);
// The posts that stand within the view, left to right; returns how many.
S32 T_NAV_nHighwayCompassPosts(NAV_VIEW_INFO *pNVI, HIGHWAY_COMPASS_POST *pPosts);
// The scale-bar entry the target rings of a bird's-eye scale use.
S32 T_NAV_nHighwayRingScale(S32 nChartScale);

// The lowest compass post row so far back at its start value (tests).
void T_NAV_vResetHighwayForTest(void);
U32 T_NAV_u32BirdeyeEdgeForTest(void);
