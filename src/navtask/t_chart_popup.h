// The small chart in a popup window of the navigation data screens: a
// north-up plotter picture around a chosen position with the boat and the
// items the user is looking at. While it is on and the group menu is open
// the plotter view draws only its background, so the two never fill the
// shared picture cache at the same time.
#pragma once

#include "t_chart.h"
#include "u_view.h"

void T_CHART_vEnableChartInPopupWindow(BOOLEAN bEnable);
// pTwrItemsToShow: item uids ending with 0xFFFF (null: none).
void T_CHART_vDrawChartInPopupWindow(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec,
                                     POINT *pChartCenterPosition, U16 *pTwrItemsToShow);
// The boat and the listed items on a chart pane.
void T_NAV_vDrawChartTwrSelected(NAV_VIEW_INFO *pNVI, U16 *pTwrItemsSelected);

// Forgets the popup's saved view (tests).
void T_CHART_vResetPopupForTest(void);
