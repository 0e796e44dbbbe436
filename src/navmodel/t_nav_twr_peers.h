// What the navigation store calls in the modules around it: the group tree
// and the transfer stream beside it in the navigation model, the navigation
// task's menus and current route, and the navigation data screens. Each is
// defined by its owner.
#pragma once

#include "types.h"
#include "u_nav_twr.h"

// ---- Group tree (t_nav_group_data) ----
// This unit's id bits in its track uids (64 to 1984 in steps of 64).
U16 T_NAV_GROUP_DATA_u16Getu7UnitID(void);
// Builds or repairs the tree at start-up (caller holds RES_NAV_DATA).
void T_NAV_GROUP_DATA_vInitGroups(void);
// Creates a new root group with its two bodies.
BOOLEAN T_NAV_GROUP_DATA_bBuildRootGroup(void);

// ---- Transfer stream (t_nav_data) ----
// Called for every slot file loaded, with the file's record version.
void T_NAV_DATA_vFixBadHoldfastIcon(U16 u16Index, U8 u8Version, WAYPOINT *pWaypt);
// Rewrites the slots loaded from files of older versions.
void T_NAV_DATA_vRewriteFlaggedWaypoints(WAYPOINT *pWaypoints);
// A received header and its payload to host order in place; u8Type 0 when
// the record cannot be converted.
void T_NAV_DATA_vBigEndianToHost(NAV_DATA_STRUCTURE_HEADER *pHeader, U8 *pSource);
// Upgrades the host-order record at pSource (header and payload) into a
// version-3 payload at pDestData; the new length (36 slot, 136 route, 0
// track or other).
S32 T_NAV_DATA_nConvertRecord(void *pDestHeader, void *pDestData, const U8 *pSource);

// ---- Navigation task (t_nav) ----
// Removes the first occurrence of a slot from the current route.
void T_NAV_vUpdateCurrentRouteArray(U32 u32Slot);
void T_NAV_vUpdateCursorWaypoint(U32 nCursorWaypoint);
void T_NAV_vUnregister_Last_Waypoint_Menu(void);
void T_NAV_vUnregister_Last_Saved_Route_Menu(void);
void T_NAV_vUpdateCursorToWaypointMenuRegistration(void);
void T_NAV_vRemoveTargetNow(void);
void T_NAV_vRemoveGridNow(void);

// ---- The route being navigated (t_nav_twr_route) ----
// The navigation task steers along it and keeps it; the store keeps its
// waypoints alive and renumbers them with the rest. Read and written under
// RES_NAV_DATA; empty while nothing is navigated.
ROUTE *T_NAV_pGetCurrentRoute(void);

