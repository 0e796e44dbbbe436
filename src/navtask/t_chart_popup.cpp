// The popup chart on the view task (the enable call also comes from the
// menu task: the flag is atomic). It keeps its own saved view beside the
// plotter's, in the one shared picture.
#include "t_chart_popup.h"

#include <cmath>
#include <cstdlib>

#include "h_database.h"
#include "item_priority.h"
#include "l_mutex.h"
#include "t_chart_cache.h"
#include "t_nav_boat.h"
#include "t_nav_lines.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_overlay.h"
#include "t_nav_twr.h"
#include "t_nav_twr_peers.h"
#include "t_nav_waypoints.h"

// Writes in this file whose result is cast away ((void)): the pop-up's scale is a display value: a test-mode
// owner is meant to win.

using namespace chart_cache;

namespace {

NAV_VIEW_INFO s_SavedPopupNVI{};
S32 s_nLastPopupWidth = -1;

// Whether the saved picture stands for this frame (the plotter's rule:
// same layer, nothing invalidated, same scale and rotation, centre within
// half a pixel).
bool bReuseSaved(NAV_VIEW_INFO *pNVI, LAYER_ID eView)
{
    if (bFullRenderDue(eView) || s_stateMain.eSavedBitmapState != SBS_COMPLETE) {
        return false;
    }
    const S32 nHalf = ((1 << 20) / pNVI->nPixelsPerMMM) / 2;
    if (s_SavedPopupNVI.nChartScale != pNVI->nChartScale ||
        std::llabs(static_cast<S64>(s_SavedPopupNVI.ptCenterMM.x) - pNVI->ptCenterMM.x) >= nHalf ||
        std::llabs(static_cast<S64>(s_SavedPopupNVI.ptCenterMM.y) - pNVI->ptCenterMM.y) >= nHalf) {
        s_stateMain.eSavedBitmapState = SBS_NONE;
        return false;
    }
    pNVI->ptCenterMM = s_SavedPopupNVI.ptCenterMM;
    return true;
}

} // namespace

void T_CHART_vEnableChartInPopupWindow(BOOLEAN bEnable)
{
    s_bHasChartInPopupWindow.store(bEnable ? TRUE : FALSE);
    if (!bEnable) {
        T_CHART_vReRenderAll();
    }
}

void T_CHART_vDrawChartInPopupWindow(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec,
                                     POINT *pChartCenterPosition, U16 *pTwrItemsToShow)
{
    if (!s_bHasChartInPopupWindow.load() || pChartCenterPosition == nullptr) {
        return;
    }
    const WINDOW_LOCATION &w = psWindowSpec->drawWindow;
    vCheckPalettes();
    S32 nScale = 0;
    S32 nBoatLat = 0;
    S32 nBoatLon = 0;
    float fBoatHeading = 0.0F;
    if (!H_DATABASE_bFetchS32(FCID("INCN"), &nScale, nullptr, nullptr) ||
        !T_CHART_bCheckErrorConditions(&nBoatLat, &nBoatLon, &fBoatHeading)) {
        vFillPane(pBitmap, w, 100);
        return;
    }
    NAV_VIEW_INFO nvi{};
    BITMAP pane{};
    vInitPane(&nvi, pBitmap, &pane, w);
    nvi.ptBoatMM = POINT{nBoatLon, nBoatLat};
    nvi.fBoatHeading = std::isfinite(fBoatHeading) ? fBoatHeading : 0.0F;
    nvi.fHeading = nvi.fBoatHeading;
    nvi.ptCenterMM = *pChartCenterPosition;
    nvi.nChartScale = T_CHART_nClampScale(FCID("INCN"), nScale);
    nvi.nPixelsPerMMM = 1 << (32 - nvi.nChartScale);
    (void)gr_ResetRotationContext(&nvi.RotContext);
    nvi.nWindowHeight = w.s32ClipTop - w.s32ClipBottom + 1;
    nvi.CenterOffset = POINT{w.s32ClipLeft + nvi.nWindowWidth / 2, w.s32ClipBottom + nvi.nWindowHeight / 2};
    if (nvi.nWindowWidth != s_nLastPopupWidth) {
        s_stateMain.eSavedBitmapState = SBS_NONE;
        s_nLastPopupWidth = nvi.nWindowWidth;
    }
    const LAYER_ID eView = psWindowSpec->currentLayer;
    if (bReuseSaved(&nvi, eView)) {
        vCopyPane(&pane, FALSE);
    } else {
        vRenderBackground(&nvi, w, eView, nvi.CenterOffset.y);
        s_stateMain.eSavedBitmapState = SBS_COMPLETE;
        (void)H_DATABASE_bUpdateEverythingS32(FCID("ICPM"), nvi.nPixelsPerMMM, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_TIMEOUT_NEVER);
        vCopyPane(&pane, TRUE);
        s_SavedPopupNVI = nvi;
    }
    T_NAV_vDrawChartTwrSelected(&nvi, pTwrItemsToShow);
}

void T_CHART_vResetPopupForTest(void)
{
    s_SavedPopupNVI = NAV_VIEW_INFO{};
    s_nLastPopupWidth = -1;
}
