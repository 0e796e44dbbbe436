// The hook tables of the subsystems above the shell and their defaults.
#include "shell_hooks.h"

#include <atomic>

namespace {

void s_vNothing() {}
void s_vNoFlag(BOOLEAN) {}
BOOLEAN s_bFalse() { return FALSE; }

constexpr SHELL_STARTUP_HOOKS kNoStartup = {
    .pfRemoveQuickConfigMenu = s_vNothing,
    .pfRegisterSplashScreen = s_vNothing,
    .pfUnRegisterSplashScreen = s_vNothing,
};
constexpr SHELL_SONAR_HOOKS kNoSonar = {.pfSonarStandbyMode = s_vNoFlag};
constexpr SHELL_SONARVIEW_HOOKS kNoSonarView = {.pfInFlankviewView = s_bFalse};

// Each is read from the tasks of the shell while its owner's task starts: one
// atomic pointer per table, swapped whole.
std::atomic<const SHELL_STARTUP_HOOKS *> s_pStartup{&kNoStartup};
std::atomic<const SHELL_SONAR_HOOKS *> s_pSonar{&kNoSonar};
std::atomic<const SHELL_SONARVIEW_HOOKS *> s_pSonarView{&kNoSonarView};

} // namespace

void SHELL_vInstallStartupHooks(const SHELL_STARTUP_HOOKS *pHooks)
{
    s_pStartup.store(pHooks != nullptr ? pHooks : &kNoStartup);
}

void SHELL_vInstallSonarHooks(const SHELL_SONAR_HOOKS *pHooks) { s_pSonar.store(pHooks != nullptr ? pHooks : &kNoSonar); }

void SHELL_vInstallSonarViewHooks(const SHELL_SONARVIEW_HOOKS *pHooks)
{
    s_pSonarView.store(pHooks != nullptr ? pHooks : &kNoSonarView);
}

const SHELL_STARTUP_HOOKS &SHELL_rStartupHooks() { return *s_pStartup.load(); }
const SHELL_SONAR_HOOKS &SHELL_rSonarHooks() { return *s_pSonar.load(); }
const SHELL_SONARVIEW_HOOKS &SHELL_rSonarViewHooks() { return *s_pSonarView.load(); }
