// The chart and sonar combination views: registered with the view task when
// the connected transducer can feed them and removed when it cannot. Runs
// on the navigation task's thread; only sends messages to the view task.
#include <atomic>

#include "h_database.h"
#include "lang_text.h"
#include "log_me.h"
#include "s_transducer.h"
#include "system_state.h"
#include "t_chart.h"
#include "t_chart_peers.h"
#include "t_n_history_task.h"
#include "t_nav_peers.h"
#include "t_nav_priv.h"
#include "u_view.h"

namespace {

BOOLEAN s_bComboViewRegistered = FALSE;
BOOLEAN s_bChartFlasherViewRegistered = FALSE;
BOOLEAN s_bChartPlusSIViewRegistered = FALSE;
BOOLEAN s_bChart2DDIViewRegistered = FALSE;

// Beams of the transducer table's masks that make imaging pictures: side
// imaging 455/800/262/1210 kHz and the DODID ones, down imaging
// 800/455/1210 kHz and the DODID ones, and the 360-degree beam.
constexpr U32 kSideImagingBeams = 0x400U | 0x800U | 0x1000U | 0x2000U | 0x4000U | 0x4000000U | 0x8000000U;
constexpr U32 kDownImagingBeams = 0x100000U | 0x200000U | 0x400000U | 0x800000U | 0x20000000U | 0x40000000U;
constexpr U32 k360Beam = 0x1000000U;
constexpr U32 kImagingBeams = kSideImagingBeams | kDownImagingBeams | k360Beam;

// The sonar pane first, then the chart in the other pane; the sonar is on
// the left unless the view puts the chart there.
void vRegister(LAYER_ID eView, DRAW_FUNCTION pSonar, FOURCHARID fcidEnable, FOURCHARID fcidSplit,
               SPLIT_WINDOW_TYPE eSonarPane = SPLIT_LEFT_WINDOW)
{
    const SPLIT_WINDOW_TYPE eChartPane = eSonarPane == SPLIT_LEFT_WINDOW ? SPLIT_RIGHT_WINDOW : SPLIT_LEFT_WINDOW;
    (void)U_VIEW_bRegisterLayerSplit(pSonar, eView, USED_BY_NONE, 0, fcidEnable, TRUE, nullptr, nullptr,
                                     Optional_Accessory_Required, eSonarPane, fcidSplit);
    (void)U_VIEW_bRegisterLayerSplit(T_CHART_vDrawChartView, eView, USED_BY_NONE, 0, fcidEnable, TRUE, nullptr,
                                     nullptr, Optional_Accessory_Required, eChartPane, fcidSplit);
}

void vRemove(LAYER_ID eView)
{
    (void)U_VIEW_bUnRegisterLayerSplit(eView, SPLIT_LEFT_WINDOW);
    (void)U_VIEW_bUnRegisterLayerSplit(eView, SPLIT_RIGHT_WINDOW);
}

// The chart with the 2-D picture stacked over the down-looking one, for an
// imaging transducer; with one it stays while the sonar is off.
void vChart2DDIView(bool bEnable, bool bImaging, bool bIce)
{
    if (bEnable && !s_bChart2DDIViewRegistered && bImaging && !bIce) {
        log_me("[%d]%s: register Chart/2D/DI view\n", __LINE__, __func__);
        vRegister(CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY, T_N_HISTORY_vDrawKeelsightSonarSplit, FCID("SVC1"),
                  FCID("SZC1"), SPLIT_RIGHT_WINDOW);
        s_bChart2DDIViewRegistered = TRUE;
    } else if (s_bChart2DDIViewRegistered && !bImaging) {
        log_me("[%d]%s: unregister Chart/2D/DI view\n", __LINE__, __func__);
        vRemove(CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY);
        s_bChart2DDIViewRegistered = FALSE;
    }
}

// The demonstration waits for the transducer to be identified.
bool bWaitForTransducer()
{
    U32 u32State = STATE_NORMAL_RUN;
    (void)H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
    BOOLEAN bDemo = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SDEN"), &bDemo, nullptr, nullptr);
    if ((u32State != STATE_NORMAL_RUN && u32State != STATE_STARTUP) || !bDemo) {
        return false;
    }
    U32 u32Id = 0;
    BOOLEAN bValid = FALSE;
    return !H_DATABASE_bFetchU32(FCID("ITXD"), &u32Id, &bValid, nullptr) || !bValid || u32Id == 0 ||
           u32Id == 0xFFFFFFFF;
}

} // namespace

BOOLEAN T_NAV_bIsImagingTransducer(U32 u32Transducer)
{
    return (u32Transducer < 256 &&
            (S_TRANSDUCER_u32GetBeamsForTransducer(static_cast<U8>(u32Transducer)) & kImagingBeams) != 0)
               ? TRUE
               : FALSE;
}

// The callers hand over the sonar state; the transducer is the one selected
// in "SSTS".
void T_NAV_vEnableSonarDisplays(BOOLEAN bEnable)
{
    if (bWaitForTransducer()) {
        return;
    }
    U32 u32Transducer = 0;
    (void)H_DATABASE_bFetchU32(FCID("SSTS"), &u32Transducer, nullptr, nullptr);
    const bool bImaging = T_NAV_bIsImagingTransducer(u32Transducer) != FALSE;
    const bool bIce = nav_task::g_tNavAtomic.s_bInIceMode.load() != FALSE;
    if (bEnable) {
        if (!s_bComboViewRegistered) {
            if (bIce) {
                vRegister(CHART_PLUS_2D_ICE_VIEW_PRIORITY, T_N_HISTORY_vDrawSonarSplit, FCID("SV19"), FCID("SZCO"));
            } else {
                vRegister(CHART_PLUS_2D_VIEW_PRIORITY, T_N_HISTORY_vDrawSonarSplit, FCID("SVCO"), FCID("SZCO"));
            }
            s_bComboViewRegistered = TRUE;
        }
        if (bIce && !s_bChartFlasherViewRegistered) {
            vRegister(CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY, T_N_HISTORY_vDrawCircularFlasher, FCID("SV18"),
                      FCID("SZGZ"));
            s_bChartFlasherViewRegistered = TRUE;
        }
        if (!s_bChartPlusSIViewRegistered && bImaging && !bIce) {
            log_me("[%d]%s: register Chart/DI view\n", __LINE__, __func__);
            vRegister(CHART_PLUS_KEELSIGHT_VIEW_PRIORITY, T_N_HISTORY_vDrawKeelsightSplit, FCID("SVCQ"),
                      FCID("SZCD"));
            s_bChartPlusSIViewRegistered = TRUE;
        } else if (s_bChartPlusSIViewRegistered && (bIce || !bImaging)) {
            vRemove(CHART_PLUS_KEELSIGHT_VIEW_PRIORITY);
            s_bChartPlusSIViewRegistered = FALSE;
        }
        vChart2DDIView(true, bImaging, bIce);
        return;
    }
    if (s_bComboViewRegistered) {
        vRemove(CHART_PLUS_2D_VIEW_PRIORITY);
        vRemove(CHART_PLUS_2D_ICE_VIEW_PRIORITY);
    }
    if (s_bChartFlasherViewRegistered) {
        vRemove(CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY);
    }
    s_bComboViewRegistered = FALSE;
    s_bChartFlasherViewRegistered = FALSE;
    if (s_bChartPlusSIViewRegistered) {
        log_me("[%d]%s: unregister Chart/DI view\n", __LINE__, __func__);
        vRemove(CHART_PLUS_KEELSIGHT_VIEW_PRIORITY);
        s_bChartPlusSIViewRegistered = FALSE;
    }
    vChart2DDIView(false, bImaging, bIce);
}

void T_NAV_vResetSonarDisplaysForTest(void)
{
    s_bComboViewRegistered = FALSE;
    s_bChartFlasherViewRegistered = FALSE;
    s_bChartPlusSIViewRegistered = FALSE;
    s_bChart2DDIViewRegistered = FALSE;
}
