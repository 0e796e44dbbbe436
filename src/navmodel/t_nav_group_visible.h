// Which waypoints the chart shows by the group tree: a waypoint lies in a
// visible part of the tree when a shown group below the root links it, or a
// shown route of such a group passes it. The flags are recomputed from the
// store (the navigation task's timer after a change); a fresh mark is set at
// once so that it shows before the next recomputation.
#pragma once

#include "types.h"

// Recomputes every waypoint's flag from the root (takes RES_NAV_DATA).
void T_NAV_GROUP_vCheckWaypointInVisibleGroup(void);
// Marks the waypoints below one group, adding to the flags.
void T_NAV_GROUP_vCheckWPVisible(U16 u16Group);
// Sets one waypoint's flag (a slot out of range is ignored).
void T_NAV_GROUP_vSetWaypointVisible(S32 s32Slot);
// One waypoint's flag; FALSE for slots of 3000 and more. The reader holds
// RES_NAV_DATA.
BOOLEAN T_NAV_GROUP_bCheckWaypointIsInVisibleGroup(U32 u32Slot);
