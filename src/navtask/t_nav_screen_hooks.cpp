// The navigation task's side of the screen hooks (see the header).
#include "t_nav_screen_hooks.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "t_nav_group_data.h"
#include "t_nav_twr.h"

// Writes in this file whose result is cast away ((void)): a removal of a link that is not there leaves the tree
// as wanted.

namespace {
// Passes the navigation task's calls on to a table of functions that the screens install, so the
// task can call them without depending on their code. The single shared state is this pointer,
// null until T_NAV_vInstallScreenHooks stores a table. The T_NAV screen calls load it once, test
// both the table and the wanted entry, and then call through or do nothing, so a partly filled
// table is allowed.
std::atomic<const NAV_SCREEN_HOOKS *> s_pHooks{nullptr};
}

// Fill the table before passing it in: the atomic store makes earlier writes visible to a thread
// that then loads the pointer. It does not wait for calls already running through the old table.
void T_NAV_vInstallScreenHooks(const NAV_SCREEN_HOOKS *pHooks) { s_pHooks.store(pHooks); }

void T_NAV_vScreenSetup(void)
{
    // One load serves both the test and the call, so a table removed in between cannot turn p into
    // null here.
    const NAV_SCREEN_HOOKS *p = s_pHooks.load();
    if (p != nullptr && p->pfnSetup != nullptr) {
        p->pfnSetup();
    }
}

BOOLEAN T_NAV_bScreenHandleKeys(const MSG_KEY_CHANGE *pKey)
{
    const NAV_SCREEN_HOOKS *p = s_pHooks.load();
    // FALSE stands for "not taken", so without a handler the key stays with the task.
    return (p != nullptr && p->pfnHandleKeys != nullptr) ? p->pfnHandleKeys(pKey) : FALSE;
}

void T_NAV_vScreenHandleNewData(FOURCHARID fcid, U32 u32Value)
{
    const NAV_SCREEN_HOOKS *p = s_pHooks.load();
    if (p != nullptr && p->pfnHandleNewData != nullptr) {
        p->pfnHandleNewData(fcid, u32Value);
    }
}

void T_NAV_vScreenReset(U32 u32Priority)
{
    const NAV_SCREEN_HOOKS *p = s_pHooks.load();
    if (p != nullptr && p->pfnReset != nullptr) {
        p->pfnReset(u32Priority);
    }
}

void T_NAV_vScreenShutdown(void)
{
    const NAV_SCREEN_HOOKS *p = s_pHooks.load();
    if (p != nullptr && p->pfnShutdown != nullptr) {
        p->pfnShutdown();
    }
}

void T_NAV_vScreenSetCurrentHighlight(U32 u32Slot)
{
    const NAV_SCREEN_HOOKS *p = s_pHooks.load();
    if (p != nullptr && p->pfnSetCurrentHighlight != nullptr) {
        p->pfnSetCurrentHighlight(u32Slot);
    }
}

void T_NAV_vScreenUpdateUITimer(void)
{
    const NAV_SCREEN_HOOKS *p = s_pHooks.load();
    if (p != nullptr && p->pfnUpdateUITimer != nullptr) {
        p->pfnUpdateUITimer();
    }
}

BOOLEAN T_NAV_bScreenEditWaypoint(U32 u32Slot)
{
    const NAV_SCREEN_HOOKS *p = s_pHooks.load();
    return (p != nullptr && p->pfnEditWaypoint != nullptr) ? p->pfnEditWaypoint(u32Slot) : FALSE;
}

void T_NAV_vScreenWaypointSettings(void)
{
    const NAV_SCREEN_HOOKS *p = s_pHooks.load();
    if (p != nullptr && p->pfnWaypointSettings != nullptr) {
        p->pfnWaypointSettings();
    }
}

void T_NAV_vScreenSelectIconForMark(void)
{
    const NAV_SCREEN_HOOKS *p = s_pHooks.load();
    if (p != nullptr && p->pfnSelectIconForMark != nullptr) {
        p->pfnSelectIconForMark();
    }
}

void T_NAV_vScreenSelectIconForVesselMark(void)
{
    const NAV_SCREEN_HOOKS *p = s_pHooks.load();
    if (p != nullptr && p->pfnSelectIconForVesselMark != nullptr) {
        p->pfnSelectIconForVesselMark();
    }
}

BOOLEAN T_NAV_bScreenEditRoute(U16 u16Index)
{
    const NAV_SCREEN_HOOKS *p = s_pHooks.load();
    return (p != nullptr && p->pfnEditRoute != nullptr) ? p->pfnEditRoute(u16Index) : FALSE;
}
