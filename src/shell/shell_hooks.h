// What the shell calls of the subsystems above it: the start-up task, the
// ping task and the sonar history. Each owner installs its table at its
// task's start; the shell never names their functions. Until then, and in a
// program without the owner (the shell's tests), the calls do nothing and
// the question answers FALSE.
#pragma once

#include "types.h"

typedef struct {
    // Takes the quick configuration menu down (EXIT on it).
    void (*pfRemoveQuickConfigMenu)(void);
    // The start-up splash view, put up and taken down around the store
    // demonstration's script.
    void (*pfRegisterSplashScreen)(void);
    void (*pfUnRegisterSplashScreen)(void);
} SHELL_STARTUP_HOOKS;

typedef struct {
    // Sets (TRUE) or clears the ping task's sonar standby flag.
    void (*pfSonarStandbyMode)(BOOLEAN bOn);
} SHELL_SONAR_HOOKS;

typedef struct {
    // The current view is a side-looking picture.
    BOOLEAN (*pfInFlankviewView)(void);
} SHELL_SONARVIEW_HOOKS;

// Each installs its owner's table (it must outlive its use); nullptr goes
// back to the do-nothing one.
void SHELL_vInstallStartupHooks(const SHELL_STARTUP_HOOKS *pHooks);
void SHELL_vInstallSonarHooks(const SHELL_SONAR_HOOKS *pHooks);
void SHELL_vInstallSonarViewHooks(const SHELL_SONARVIEW_HOOKS *pHooks);

const SHELL_STARTUP_HOOKS &SHELL_rStartupHooks();
const SHELL_SONAR_HOOKS &SHELL_rSonarHooks();
const SHELL_SONARVIEW_HOOKS &SHELL_rSonarViewHooks();
