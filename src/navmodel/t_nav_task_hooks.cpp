// The store's way up to the navigation task: each call goes through the
// table the task installed, or keeps the store's minimal behaviour without it.
#include "t_nav_task_hooks.h"

#include <atomic>

#include "h_database.h"
#include "item_priority.h"
#include "t_nav_twr_peers.h"

namespace {

// Null until the task installs a table, and null again if it passes null. The atomic covers the
// pointer alone: the entries behind it are read without a lock, so a table must not change once
// installed.
std::atomic<const NAV_TASK_HOOKS *> s_pHooks{nullptr};

} // namespace

// Keeps the address and copies nothing, which is why the table has to outlive every later call.
void T_NAV_TWR_vInstallTaskHooks(const NAV_TASK_HOOKS *pHooks)
{
    s_pHooks.store(pHooks);
}

void T_NAV_vUpdateCurrentRouteArray(U32 u32Slot)
{
    // Loaded once into a local, so that the null test and the call see the same table even if
    // another is installed in between.
    const NAV_TASK_HOOKS *pHooks = s_pHooks.load();
    // The entry is tested as well as the table, so a task may leave operations it does not offer
    // null.
    if (pHooks != nullptr && pHooks->pfnUpdateCurrentRouteArray != nullptr) {
        pHooks->pfnUpdateCurrentRouteArray(u32Slot);
    }
}

// An installed hook replaces the database write: "ICWP" is written here only when the table or
// this entry is null.
void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint)
{
    const NAV_TASK_HOOKS *pHooks = s_pHooks.load();
    if (pHooks != nullptr && pHooks->pfnUpdateCursorWaypoint != nullptr) {
        pHooks->pfnUpdateCursorWaypoint(nCursorWaypoint);
    } else {
        // The cursor's waypoint is a display value; a stronger owner's (test mode) wins.
        (void)H_DATABASE_bUpdateValueU32(FCID("ICWP"), nCursorWaypoint, P_NORMAL);
    }
}

void T_NAV_vUnregister_Last_Waypoint_Menu(void)
{
    const NAV_TASK_HOOKS *pHooks = s_pHooks.load();
    if (pHooks != nullptr && pHooks->pfnUnregisterLastWaypointMenu != nullptr) {
        pHooks->pfnUnregisterLastWaypointMenu();
    }
}

void T_NAV_vUnregister_Last_Saved_Route_Menu(void)
{
    const NAV_TASK_HOOKS *pHooks = s_pHooks.load();
    if (pHooks != nullptr && pHooks->pfnUnregisterLastSavedRouteMenu != nullptr) {
        pHooks->pfnUnregisterLastSavedRouteMenu();
    }
}

void T_NAV_vUpdateCursorToWaypointMenuRegistration(void)
{
    const NAV_TASK_HOOKS *pHooks = s_pHooks.load();
    if (pHooks != nullptr && pHooks->pfnUpdateCursorToWaypointMenuRegistration != nullptr) {
        pHooks->pfnUpdateCursorToWaypointMenuRegistration();
    }
}

// The hook runs on the caller's thread before this returns, under whatever locks the caller holds,
// so locks it takes must fit the lock order.
void T_NAV_vRemoveTargetNow(void)
{
    const NAV_TASK_HOOKS *pHooks = s_pHooks.load();
    if (pHooks != nullptr && pHooks->pfnRemoveTargetNow != nullptr) {
        pHooks->pfnRemoveTargetNow();
    }
}

void T_NAV_vRemoveGridNow(void)
{
    const NAV_TASK_HOOKS *pHooks = s_pHooks.load();
    if (pHooks != nullptr && pHooks->pfnRemoveGridNow != nullptr) {
        pHooks->pfnRemoveGridNow();
    }
}

void T_NAV_TWR_vActivateUpdateHideStatus(void)
{
    const NAV_TASK_HOOKS *pHooks = s_pHooks.load();
    if (pHooks != nullptr && pHooks->pfnActivateUpdateHideStatus != nullptr) {
        pHooks->pfnActivateUpdateHideStatus();
    }
}
