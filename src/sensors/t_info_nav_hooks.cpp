// The data boxes' way up to the navigation task, through the table it installs.
#include <atomic>

#include "t_info_peers.h"

namespace {

std::atomic<const T_INFO_NAV_HOOKS *> s_pHooks{nullptr};

} // namespace

void T_INFO_vInstallNavHooks(const T_INFO_NAV_HOOKS *pHooks)
{
    s_pHooks.store(pHooks);
}

BOOLEAN T_INFO_bNavMOBInProgress(void)
{
    const T_INFO_NAV_HOOKS *pHooks = s_pHooks.load();
    return (pHooks != nullptr && pHooks->pfIsMOBInProgress != nullptr) ? pHooks->pfIsMOBInProgress() : FALSE;
}

BOOLEAN T_INFO_bNavChartCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    const T_INFO_NAV_HOOKS *pHooks = s_pHooks.load();
    return (pHooks != nullptr && pHooks->pfIsMyChartCursorView != nullptr) ? pHooks->pfIsMyChartCursorView(eView, eSplit)
                                                                           : FALSE;
}
