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
    .pfAddColumns = T_N_HISTORY_vAddColumns,
    .pfLowerRangeForDisplay = T_N_HISTORY_fGetLowerRangeForDisplay,
    .pfDisplayedLowerRangeInFeet = T_N_HISTORY_u32GetDisplayedLowerRangeInFeet,
    .pfCompositeDIMode = T_N_HISTORY_bGetCompositeDIMode,
    .pfFeature = s_vFeature,
    .pfTransducerSelectMenu = vTransducerSelectMenu,
    .pfRegisterSonarTab = S_TRANSDUCER_vRegisterSonarTab,
    .pfRegisterExpressMenus = S_TRANSDUCER_vRegisterExpressMenus,
    .pfMenuDIFrequency = vMenuDIFrequency,
    .pfMenuSIFrequency = vMenuSIFrequency,
    .pfUpdateBeamSelect = S_TRANSDUCER_vUpdateBeamSelect,
    .pfUpdateVozirFreqMenu = S_TRANSDUCER_vUpdateVozirFreqMenu,
    .pfConeAngleHotItem = S_TRANSDUCER_vConeAngleHotItem,
    .pfMenu2DSonarColors = vMenu2DSonarColors,
    .pfMenuVozirConfig = vMenuVozirConfig,
    .pfCrossCheckDIPingsSource = S_TRANSDUCER_vCrossCheckDIPingsSource,
};

constexpr SHELL_SONARVIEW_HOOKS kShellHooks = {.pfInFlankviewView = T_N_HISTORY_bInFlankviewView};

} // namespace

void T_N_HISTORY_vInstallHooks(void)
{
    S_VIEW_vInstallHooks(&kHooks);
    SHELL_vInstallSonarViewHooks(&kShellHooks);
}
