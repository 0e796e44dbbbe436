// The store's way up to the waypoint window, through the table it installs.
#include "t_nav_window_hooks.h"

#include <atomic>
#include <cstdio>

#include "h_database.h"
#include "item_priority.h"
#include "t_nav_twr.h"

namespace {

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

const char *T_NAV_TWR_pcDefaultWaypointName(BOOLEAN bWide)
{
    const NAV_WINDOW_HOOKS *pHooks = s_pHooks.load();
    if (pHooks != nullptr && pHooks->pfnDefaultWaypointName != nullptr) {
        return pHooks->pfnDefaultWaypointName(bWide);
    }
    static char s_acName[24];
    const S32 nNumber = T_NAV_s32GetMaxWayPointCounter() + 1;
    char acNarrow[12];
    std::snprintf(acNarrow, sizeof acNarrow, "%03d", static_cast<int>(nNumber));
    if (bWide) {
        for (U32 i = 0; i < sizeof acNarrow; i++) {
            s_acName[2 * i] = 0;
            s_acName[2 * i + 1] = acNarrow[i];
        }
    } else {
        std::snprintf(s_acName, sizeof s_acName, "WP%s", acNarrow);
    }
    (void)H_DATABASE_bUpdateValueS32(FCID("SWID"), nNumber, P_NORMAL);
    return s_acName;
}

U16 T_NAV_TWR_u16WindowFindWaypoint(WAYPOINT *pWaypoint)
{
    const NAV_WINDOW_HOOKS *pHooks = s_pHooks.load();
    if (pWaypoint == nullptr || pHooks == nullptr || pHooks->pfnFindWaypoint == nullptr) {
        return NAV_UID_NONE;
    }
    return pHooks->pfnFindWaypoint(pWaypoint);
}

U16 T_NAV_TWR_u16WindowCopyContentForAddLink(BOOLEAN bNotShared, U16 u16Target, U16 u16Item)
{
    const NAV_WINDOW_HOOKS *pHooks = s_pHooks.load();
    if (pHooks == nullptr || pHooks->pfnCopyContentForAddLink == nullptr) {
        return u16Item;
    }
    return pHooks->pfnCopyContentForAddLink(bNotShared, u16Target, u16Item);
}
