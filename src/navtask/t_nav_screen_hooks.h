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
    void (*pfnDeleteAllInstancesFromGroup)(U16 u16Group, U16 u16Item); // every link to the item below the group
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
// Without the screens only the group's and the default group's links to the
// item go (the only places a mark or a new waypoint is filed).
void T_NAV_vScreenDeleteAllInstancesFromGroup(U16 u16Group, U16 u16Item);
