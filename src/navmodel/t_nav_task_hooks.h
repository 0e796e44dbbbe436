// What the navigation store asks of the navigation task, which sits above
// it: the task installs its operations here when it starts. Until then (and
// in programs without the task) the store sees no cursor and no menus: the
// calls keep only what the store relies on.
#pragma once

#include "types.h"
#include "u_nav_twr.h"

typedef struct tag_NAV_TASK_HOOKS {
    void (*pfnUpdateCurrentRouteArray)(U32 u32Slot);      // a released slot leaves the current route
    void (*pfnUpdateCursorWaypoint)(U32 u32Slot);         // the waypoint under the chart cursor
    void (*pfnUnregisterLastWaypointMenu)(void);
    void (*pfnUnregisterLastSavedRouteMenu)(void);
    void (*pfnUpdateCursorToWaypointMenuRegistration)(void);
    void (*pfnRemoveTargetNow)(void);
    void (*pfnRemoveGridNow)(void);
    void (*pfnActivateUpdateHideStatus)(void);            // items' hidden state to be worked out again
} NAV_TASK_HOOKS;

// Installs the task's table (static data that lives to the end; null
// removes it). Called once, before anything else reads the store.
void T_NAV_TWR_vInstallTaskHooks(const NAV_TASK_HOOKS *pHooks);

// Asks the task to work out again which items are hidden; nothing without it.
void T_NAV_TWR_vActivateUpdateHideStatus(void);
