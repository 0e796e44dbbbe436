// Stand-ins until the real modules land: what the navigation task calls in
// the navigation data screens and their dialogs. Every body is
// weak and minimal: it keeps only what the task relies on.
#include <cstdio>
#include <ctime>

#include <cstring>

#include "g_types.h"
#include "h_database.h"
#include "item_priority.h"
#include "t_chart_peers.h"
#include "t_nav_peers.h"



// ---- Navigation data screens: no window, no dialogs; every waypoint visible.
__attribute__((weak)) void T_NAV_GROUP_vCheckWaypointInVisibleGroup(void) {}
__attribute__((weak)) BOOLEAN T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(U32)
{
    return TRUE;
}
__attribute__((weak)) void T_NAV_GROUP_vSetWaypointVisible(U32) {}

__attribute__((weak)) void T_NAV_GROUP_vWaypointSettings_Setup(void) {}
__attribute__((weak)) void T_NAV_GROUP_vSelectWaypointIconForMark(void) {}
__attribute__((weak)) void T_NAV_GROUP_vSelectWaypointIconForVesselMark(void) {}

// ---- Dialogs of the navigation data screens that the express menus open:
// none of these opens yet.
__attribute__((weak)) BOOLEAN T_NAV_EDIT_bSelectWaypointSetup(NAV_WAYPOINT_CHOSEN, BOOLEAN, const char *, BOOLEAN)
{
    return FALSE;
}
