// The shell's way up to the navigation task, through the table it installed.
#include "shell_nav_hooks.h"

#include <atomic>

#include "shell_peers.h"
#include "t_menu_peers.h"

namespace {

std::atomic<const SHELL_NAV_HOOKS *> s_pHooks{nullptr};

} // namespace

// Keeps the pointer and not a copy, so the table has to stay alive while it is installed.
void SHELL_vInstallNavHooks(const SHELL_NAV_HOOKS *pHooks)
{
    s_pHooks.store(pHooks);
}

void T_NAV_vClearGoToMenu(void)
{
    // Loaded once, so that the tests and the call use the same table even if another task swaps or
    // removes it in between.
    const SHELL_NAV_HOOKS *pHooks = s_pHooks.load();
    if (pHooks != nullptr && pHooks->pfnClearGoToMenu != nullptr) {
        pHooks->pfnClearGoToMenu();
    }
}

void T_NAV_vGoToWaypointInMenu(void)
{
    const SHELL_NAV_HOOKS *pHooks = s_pHooks.load();
    if (pHooks != nullptr && pHooks->pfnGoToWaypointInMenu != nullptr) {
        pHooks->pfnGoToWaypointInMenu();
    }
}

BOOLEAN T_NAV_bIsMyInstrumentView(LAYER_ID eView)
{
    const SHELL_NAV_HOOKS *pHooks = s_pHooks.load();
    // A table may leave an entry null: that question then answers FALSE, as it does with no table
    // at all.
    return (pHooks != nullptr && pHooks->pfnIsMyInstrumentView != nullptr) ? pHooks->pfnIsMyInstrumentView(eView)
                                                                          : FALSE;
}

BOOLEAN T_NAV_bIsMyBirdsEyeCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    const SHELL_NAV_HOOKS *pHooks = s_pHooks.load();
    return (pHooks != nullptr && pHooks->pfnIsMyBirdsEyeCursorView != nullptr)
               ? pHooks->pfnIsMyBirdsEyeCursorView(eView, eSplit)
               : FALSE;
}
