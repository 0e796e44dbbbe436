// The data boxes' way up to the navigation task and the waypoint window,
// through the tables they install.
#include <atomic>
#include <cstring>

#include "t_info_peers.h"

namespace {

// Holds two tables of callbacks that higher layers install and lets the data boxes call up through
// them. Each wrapper checks both the table and the entry it needs, and otherwise answers FALSE or
// draws nothing. The pointers are atomic and the tables are not copied, so a table must stay alive
// while it is installed.
std::atomic<const T_INFO_NAV_HOOKS *> s_pHooks{nullptr};
std::atomic<const T_INFO_WINDOW_HOOKS *> s_pWindowHooks{nullptr};

} // namespace

void T_INFO_vInstallNavHooks(const T_INFO_NAV_HOOKS *pHooks)
{
    s_pHooks.store(pHooks);
}

BOOLEAN T_INFO_bNavMOBInProgress(void)
{
    // One load into a local keeps the null checks and the call on the same table, even if another
    // is installed meanwhile.
    const T_INFO_NAV_HOOKS *pHooks = s_pHooks.load();
    return (pHooks != nullptr && pHooks->pfIsMOBInProgress != nullptr) ? pHooks->pfIsMOBInProgress() : FALSE;
}

BOOLEAN T_INFO_bNavChartCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    const T_INFO_NAV_HOOKS *pHooks = s_pHooks.load();
    return (pHooks != nullptr && pHooks->pfIsMyChartCursorView != nullptr) ? pHooks->pfIsMyChartCursorView(eView, eSplit)
                                                                           : FALSE;
}

void T_INFO_vNavRenderTimeOnlyZentaInfoBox(BITMAP *pBitmap, POINT *ppt, U32 nLang, S32 nWidth, S32 nHeight)
{
    const T_INFO_NAV_HOOKS *pHooks = s_pHooks.load();
    if (pHooks != nullptr && pHooks->pfRenderTimeOnlyZentaInfoBox != nullptr) {
        pHooks->pfRenderTimeOnlyZentaInfoBox(pBitmap, ppt, nLang, nWidth, nHeight);
    }
}


void T_INFO_vInstallWindowHooks(const T_INFO_WINDOW_HOOKS *pHooks)
{
    s_pWindowHooks.store(pHooks);
}

BOOLEAN T_INFO_bWindowUp(void)
{
    const T_INFO_WINDOW_HOOKS *pHooks = s_pWindowHooks.load();
    return (pHooks != nullptr && pHooks->pfIsWPMWindowUp != nullptr) ? pHooks->pfIsWPMWindowUp() : FALSE;
}
