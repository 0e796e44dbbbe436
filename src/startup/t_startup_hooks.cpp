// What the shell and the sonar call of the start-up task, installed at its
// start: it starts before the tasks that call.
#include "shell_hooks.h"
#include "sonar_hooks.h"
#include "t_startup.h"

namespace {

constexpr SHELL_STARTUP_HOOKS kShellHooks = {
    .pfRemoveQuickConfigMenu = T_STARTUP_vRemoveQuickConfigMenu,
    .pfRegisterSplashScreen = T_STARTUP_vRegisterSplashScreen,
    .pfUnRegisterSplashScreen = T_STARTUP_vUnRegisterSplashScreen,
};

constexpr S_STARTUP_HOOKS kSonarHooks = {.pfTransducerDetected = T_STARTUP_bIsSonarTransducerDetected};

} // namespace

void T_STARTUP_vInstallHooks(void)
{
    SHELL_vInstallStartupHooks(&kShellHooks);
    S_STARTUP_vInstallHooks(&kSonarHooks);
}
