// What the shell calls of the start-up task, installed at its start: it
// starts before the tasks that call.
#include "shell_hooks.h"
#include "t_startup.h"

namespace {

constexpr SHELL_STARTUP_HOOKS kShellHooks = {
    .pfRemoveQuickConfigMenu = T_STARTUP_vRemoveQuickConfigMenu, // takes the quick configuration menu down
    .pfRegisterSplashScreen = T_STARTUP_vRegisterSplashScreen,   // puts the splash view up for the store demonstration
    // and takes it down
    .pfUnRegisterSplashScreen = T_STARTUP_vUnRegisterSplashScreen,
};

} // namespace

void T_STARTUP_vInstallHooks(void)
{
    SHELL_vInstallStartupHooks(&kShellHooks);
}
