// The sonar's and the shell's calls into the sonar view: the history task
// installs these tables at its start, before the ping and process tasks may
// use them.
#include "s_transducer_menus.h"
#include "shell_hooks.h"
#include "sonar_hooks.h"
#include "t_n_history.h"
#include "t_n_history_task.h"

namespace {

void s_vFeature(U32 u32Row, BOOLEAN bEnable) { TransducerFeatureHandlers[u32Row](bEnable); }

constexpr S_VIEW_HOOKS kHooks = {
    .pfAddColumns = T_N_HISTORY_vAddColumns,                        // new columns for the sonar pictures (process task)
    .pfLowerRangeForDisplay = T_N_HISTORY_fGetLowerRangeForDisplay, // the displayed lower range, metres
    // and in whole feet
    .pfDisplayedLowerRangeInFeet = T_N_HISTORY_u32GetDisplayedLowerRangeInFeet,
    .pfCompositeDIMode = T_N_HISTORY_bGetCompositeDIMode,           // the composite DI view is shown
    .pfFeature = s_vFeature,                                        // a transducer feature row on or off
    .pfTransducerSelectMenu = vTransducerSelectMenu,                // the menus the transducer switch refreshes
    .pfRegisterSonarTab = S_TRANSDUCER_vRegisterSonarTab,           // the sonar tab
    .pfRegisterExpressMenus = S_TRANSDUCER_vRegisterExpressMenus,   // the express menus
    .pfMenuDIFrequency = vMenuDIFrequency,                          // the DI frequency menu
    .pfMenuSIFrequency = vMenuSIFrequency,                          // the SI frequency menu
    .pfUpdateBeamSelect = S_TRANSDUCER_vUpdateBeamSelect,           // the beam selection
    .pfUpdateVozirFreqMenu = S_TRANSDUCER_vUpdateVozirFreqMenu,     // the frequency menu of the 2-D beams
    .pfConeAngleHotItem = S_TRANSDUCER_vConeAngleHotItem,           // the cone angle hot item
    .pfMenu2DSonarColors = vMenu2DSonarColors,                      // the 2-D sonar colours menu
    .pfMenuVozirConfig = vMenuVozirConfig,                          // the 2-D beam configuration menu
    // the digital depth source changed: the beam menus check
    .pfCrossCheckDIPingsSource = S_TRANSDUCER_vCrossCheckDIPingsSource,
};

constexpr SHELL_SONARVIEW_HOOKS kShellHooks = {
    .pfInFlankviewView = T_N_HISTORY_bInFlankviewView, // the current view is a side-looking picture
};

} // namespace

void T_N_HISTORY_vInstallHooks(void)
{
    S_VIEW_vInstallHooks(&kHooks);
    SHELL_vInstallSonarViewHooks(&kShellHooks);
}
