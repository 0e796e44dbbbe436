// What the shell and the sonar call of the start-up task, installed at its
// start: it starts before the tasks that call.
#include "shell_hooks.h"
#include "sonar_hooks.h"
#include "t_startup.h"

namespace {

constexpr SHELL_STARTUP_HOOKS kShellHooks = {
    .pfRemoveQuickConfigMenu = T_STARTUP_vRemoveQuickConfigMenu, // takes the quick configuration menu down
    .pfRegisterSplashScreen = T_STARTUP_vRegisterSplashScreen,   // puts the splash view up for the store demonstration
    // and takes it down
    .pfUnRegisterSplashScreen = T_STARTUP_vUnRegisterSplashScreen,
};

constexpr S_STARTUP_HOOKS kSonarHooks = {
    .pfTransducerDetected = T_STARTUP_bIsSonarTransducerDetected, // the start-up probe found a transducer
};

} // namespace

void T_STARTUP_vInstallHooks(void)
{
    SHELL_vInstallStartupHooks(&kShellHooks);
    S_STARTUP_vInstallHooks(&kSonarHooks);
}
