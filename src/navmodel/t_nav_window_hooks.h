// What the navigation store asks of the waypoint window, which sits above
// it: the window installs its operations here when its library is linked.
// Without them there is no window to keep or refresh.
#pragma once

#include "types.h"
#include "u_nav_twr.h"

// The items the user marked for export in the window, as the window hands
// them out (at most 3000, fewer than a selection may hold).
inline constexpr U32 NAV_EXPORT_IDS = 3000;
typedef struct tag_SELECT_EXPORT_DATA {
    U16 SelectedExportCount;
    U16 SelectedExportIDs[NAV_EXPORT_IDS];
} SELECT_EXPORT_DATA;

typedef struct tag_NAV_WINDOW_HOOKS {
    BOOLEAN (*pfnKeepInputStateMode)(void); // TRUE: the window needs no refresh now
    void (*pfnRefreshData)(void);           // the stored items changed under the window
    // Shows a note in the window for nTicks seconds; the text must outlive it.
    void (*pfnSetNote)(const char *pcText, S32 nTicks);
    // Copies the uids marked for export into *pOut and forgets them.
    SELECT_EXPORT_DATA *(*pfnExportSelectedDataItems)(SELECT_EXPORT_DATA *pOut);
} NAV_WINDOW_HOOKS;

// Installs the window's table (static data; null removes it).
void T_NAV_TWR_vInstallWindowHooks(const NAV_WINDOW_HOOKS *pHooks);
BOOLEAN T_NAV_TWR_bWindowKeepsInputState(void);
void T_NAV_TWR_vRefreshWindow(void);
void T_NAV_TWR_vWindowNote(const char *pcText, S32 nTicks);
// The window's export list; an empty one without the window.
void T_NAV_TWR_vExportSelectedDataItems(SELECT_EXPORT_DATA *pOut);
