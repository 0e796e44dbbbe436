// What the sonar views ask of the navigation task, which sits above them: the
// task installs its operations here when it starts. Without them the sonar
// cursor publishes its position but no distance or bearing from the boat.
#pragma once

#include "g_types.h"
#include "types.h"

typedef struct tag_T_N_HISTORY_NAV_HOOKS {
    // The sonar cursor moved: the task recomputes the cursor's distance and
    // bearing readouts from the boat (both in Mercator metres).
    void (*pfnUpdateCursorDistAndBearing)(POINT boat, POINT cursor);
} T_N_HISTORY_NAV_HOOKS;

// Installs the task's table (static data; null removes it).
void T_N_HISTORY_vInstallNavHooks(const T_N_HISTORY_NAV_HOOKS *pHooks);
