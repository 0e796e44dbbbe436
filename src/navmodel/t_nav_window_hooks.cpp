// The store's way up to the waypoint window, through the table it installs.
#include "t_nav_window_hooks.h"

#include <atomic>


namespace {

// The store's calls go up to the window through one atomic pointer, which stays null until a table
// is installed. Each forwarder loads it once into a local, so a table swapped in meanwhile cannot
// come between test and call. A null table or entry yields FALSE, no action or an empty list.
std::atomic<const NAV_WINDOW_HOOKS *> s_pHooks{nullptr};

} // namespace

void T_NAV_TWR_vInstallWindowHooks(const NAV_WINDOW_HOOKS *pHooks)
{
    s_pHooks.store(pHooks);
}

BOOLEAN T_NAV_TWR_bWindowKeepsInputState(void)
{
    const NAV_WINDOW_HOOKS *pHooks = s_pHooks.load();
    return (pHooks != nullptr && pHooks->pfnKeepInputStateMode != nullptr) ? pHooks->pfnKeepInputStateMode() : FALSE;
}

void T_NAV_TWR_vRefreshWindow(void)
{
    const NAV_WINDOW_HOOKS *pHooks = s_pHooks.load();
    if (pHooks != nullptr && pHooks->pfnRefreshData != nullptr) {
        pHooks->pfnRefreshData();
    }
}

void T_NAV_TWR_vWindowNote(const char *pcText, S32 nTicks)
{
    const NAV_WINDOW_HOOKS *pHooks = s_pHooks.load();
    if (pHooks != nullptr && pHooks->pfnSetNote != nullptr) {
        pHooks->pfnSetNote(pcText, nTicks);
    }
}

void T_NAV_TWR_vExportSelectedDataItems(SELECT_EXPORT_DATA *pOut)
{
    // Zeroed first, so callers get a valid count even when no hook runs. The IDs are not cleared
    // here; only the first SelectedExportCount entries count.
    pOut->SelectedExportCount = 0;
    const NAV_WINDOW_HOOKS *pHooks = s_pHooks.load();
    if (pHooks != nullptr && pHooks->pfnExportSelectedDataItems != nullptr) {
        (void)pHooks->pfnExportSelectedDataItems(pOut);
    }
    // Whatever the window says, the list has room for no more.
    if (pOut->SelectedExportCount > NAV_EXPORT_IDS) {
        pOut->SelectedExportCount = NAV_EXPORT_IDS;
    }
}
