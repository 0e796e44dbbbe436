// stand-in until the real module lands: the sonar view renderers and
// actions of the history side and the information task's data-box layer,
// which the per-transducer handlers register. The renderers draw nothing
// and the actions do nothing.
#include "s_transducer_menus.h"

#define XDCR_STANDIN_DRAW(name) \
    __attribute__((weak)) void name(BITMAP *, WINDOW_SPECIFICATION *) {}
XDCR_STANDIN_DRAW(T_N_HISTORY_vDrawFullScreenSonar)
XDCR_STANDIN_DRAW(T_N_HISTORY_vDrawZoomSonar)
XDCR_STANDIN_DRAW(T_N_HISTORY_vDrawMegaDigitsScreenSonar)
XDCR_STANDIN_DRAW(T_N_HISTORY_vDrawDualBeamView)
XDCR_STANDIN_DRAW(T_N_HISTORY_vDrawVerticalScrollView)
XDCR_STANDIN_DRAW(T_N_HISTORY_vDrawKeelsight)
XDCR_STANDIN_DRAW(T_N_HISTORY_vDrawSonarSplit)
XDCR_STANDIN_DRAW(T_N_HISTORY_vDrawKeelsightSplit)
XDCR_STANDIN_DRAW(T_N_HISTORY_vDrawCircularFlasher)
XDCR_STANDIN_DRAW(T_N_HISTORY_vDrawSonarFlasherSplit)
XDCR_STANDIN_DRAW(T_N_HISTORY_vDrawZoomSonarFlasherSplit)
XDCR_STANDIN_DRAW(T_INFO_vDrawInfoLayer_Instrumentation_SonarView)
#undef XDCR_STANDIN_DRAW

__attribute__((weak)) void T_N_HISTORY_vActionOpenWater(void) {}
__attribute__((weak)) void T_N_HISTORY_vActionIceFishing(void) {}
__attribute__((weak)) void T_N_HISTORY_vResetBottomZoom(void) {}
__attribute__((weak)) void T_N_HISTORY_vShowCursor(void) {}
__attribute__((weak)) void T_N_HISTORY_vCreateDiEnhanceDialog(void) {}
