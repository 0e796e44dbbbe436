// What the shell asks of the navigation task, which sits above it: the task
// installs its operations here when it starts. Without them no view is a
// navigation view and the GoTo menu calls do nothing.
#pragma once

#include "layer_id.h"
#include "split_window_type.h"
#include "types.h"

typedef struct tag_SHELL_NAV_HOOKS {
    void (*pfnClearGoToMenu)(void);          // a floating menu the task opened was closed
    void (*pfnGoToWaypointInMenu)(void);     // GoTo the cursor waypoint from a menu key
    BOOLEAN (*pfnIsMyInstrumentView)(LAYER_ID eView);
    BOOLEAN (*pfnIsMyBirdsEyeCursorView)(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
} SHELL_NAV_HOOKS;

// Installs the task's table (static data; null removes it).
void SHELL_vInstallNavHooks(const SHELL_NAV_HOOKS *pHooks);
