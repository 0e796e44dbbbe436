// Copies across the shared and locked areas of the store: a route's or a
// group's counterpart in the other area, and the item the group tree links
// when an item joins a group of the other area.
#pragma once

#include "types.h"
#include "u_nav_twr.h"

// A new route made from the record (its waypoints' counterparts where their
// sharing differs); the new route's identifier, or NAV_UID_NONE.
U16 T_NAV_GROUP_u16CopyRouteContent(ROUTE *pRoute);
// A copy of group u16Source and everything below it, in the area
// bNotShared, inside group u16Target; the new group's identifier or
// NAV_UID_NONE.
U16 T_NAV_GROUP_u16CopySelectedGroupContent(U16 u16Source, U16 u16Target, BOOLEAN bNotShared);
// The first stored waypoint or man-overboard waypoint equal to the record in
// sharing, status, icon, depth, time, position and name (not in the hide
// bit); NAV_UID_NONE when there is none.
U16 T_NAV_GROUP_u16FindWaypoint(WAYPOINT *pWaypoint);
// The item to link into group u16Target of area bNotShared: the item itself,
// its counterpart there, or (for a group) the identifier of its copy, which
// is linked already; NAV_UID_NONE when the item is missing or no copy could
// be stored.
U16 T_NAV_GROUP_u16CopyContentForAddLink(BOOLEAN bNotShared, U16 u16Target, U16 u16Item);
// The group that the last group copy made directly under the root group.
extern U16 nFirstChildGroupIndex;
