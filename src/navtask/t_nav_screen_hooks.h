// What the navigation task asks of the navigation data screens, which sit
// above it: the waypoint management window installs its operations here
// when its library is part of the program. Without them the menu entry
// opens nothing and every key and notice stays with the task.
#pragma once

#include "datadict.h"
#include "types.h"
#include "u_keyboard.h"

typedef struct tag_NAV_SCREEN_HOOKS {
    void (*pfnSetup)(void);                                // open the window (menu action)
    BOOLEAN (*pfnHandleKeys)(const MSG_KEY_CHANGE *pKey);  // TRUE when the window took the key
    void (*pfnHandleNewData)(FOURCHARID fcid, U32 u32Value);
    void (*pfnReset)(U32 u32Priority);                     // factory defaults: close with garbage collection
    void (*pfnShutdown)(void);                             // close quickly
    void (*pfnSetCurrentHighlight)(U32 u32Slot);           // the waypoint the last mark created
    void (*pfnUpdateUITimer)(void);                        // the one-second tick of the screens' notes
    // Opens "Edit Waypoint" for a stored waypoint of the chart; FALSE when
    // refused.
    BOOLEAN (*pfnEditWaypoint)(U32 u32Slot);

    // Waypoint settings and the icon of a mark: "Waypoint Settings" (menu
    // action), and "New Waypoint Icon" for a mark at the cursor or boat, or
    // at the boat.
    void (*pfnWaypointSettings)(void);
    void (*pfnSelectIconForMark)(void);
    void (*pfnSelectIconForVesselMark)(void);
    // "Edit Route" for a route of the chart (FALSE when refused).
    BOOLEAN (*pfnEditRoute)(U16 u16Index);
} NAV_SCREEN_HOOKS;

// Installs the screens' table (static data that lives to the end; null
// removes it).
void T_NAV_vInstallScreenHooks(const NAV_SCREEN_HOOKS *pHooks);

// The task's calls through the table; each does nothing (FALSE) without it.
void T_NAV_vScreenSetup(void);
BOOLEAN T_NAV_bScreenHandleKeys(const MSG_KEY_CHANGE *pKey);
void T_NAV_vScreenHandleNewData(FOURCHARID fcid, U32 u32Value);
void T_NAV_vScreenReset(U32 u32Priority);
void T_NAV_vScreenShutdown(void);
void T_NAV_vScreenSetCurrentHighlight(U32 u32Slot);
void T_NAV_vScreenUpdateUITimer(void);
BOOLEAN T_NAV_bScreenEditWaypoint(U32 u32Slot);

// Without the screens these open nothing (and a mark that would ask for its
// icon is not placed).
void T_NAV_vScreenWaypointSettings(void);
void T_NAV_vScreenSelectIconForMark(void);
void T_NAV_vScreenSelectIconForVesselMark(void);
BOOLEAN T_NAV_bScreenEditRoute(U16 u16Index);
