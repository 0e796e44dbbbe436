// Which waypoint carries the target rings ("ITWP") and which the trolling
// grid ("IGWP"), at most one of the two at a time, and the "Remove Target"
// and "Remove Grid" express items of the navigation panes. The overlay draws
// both from the keys.
#pragma once

#include "types.h"

void T_NAV_vAddWaypointTarget(U32 nIndex);
void T_NAV_vAddWaypointGrid(U32 nIndex);
void T_NAV_vTargetCursorWaypoint(void);
void T_NAV_vGridCursorWaypoint(void);
void T_NAV_vTargetWaypoint(U32 nIndex);
void T_NAV_vGridWaypoint(U32 nIndex);
void T_NAV_vRemoveTarget(void);
void T_NAV_vRemoveGrid(void);
