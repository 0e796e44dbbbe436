// The navigation store's area statistics and compaction, its data spaces and
// its group-content searches (module t_nav_twr, kept in files of their own
// beside the slot stores). Everything runs under RES_NAV_DATA.
#pragma once

#include "t_nav_nvram_movinand.h"
#include "t_nav_twr.h"
#include "t_nav_twr_peers.h"
#include "u_nav_twr.h"
#include "types.h"

// Area statistics and compaction.
void T_NAV_TWR_vStatisticWaypointStore(BOOLEAN bOnlyStatistic);
// With TRUE, only the two area boundaries and the separator are recomputed; with FALSE, routes are
// moved first while the lowest locked index is within 2 of the highest shared one. Highest shared
// 10 and lowest locked 12 start a move, 10 and 13 do not. The separator is the halved sum, so 10
// and 40 give 25; it stays -1 while the areas overlap.
void T_NAV_TWR_vStatisticRouteStore(BOOLEAN bOnlyStatistic);
// Returns the new slot, or NAV_UID_NONE if the slot is out of range or free, or no target is
// found. Locked items search downward from the top, shared ones upward from slot 2, each stopping
// short of the other area's boundary, so the statistics must be current. The copy is saved before
// the old slot is deleted. The move is only recorded here; the compacting run rewrites the
// references afterwards.
U16 T_NAV_u16MoveWaypoint(S32 slot);
// A locked route takes the highest unused index above the shared boundary, a shared one the lowest
// below the locked boundary. The route is stored at its target before the old entry and its backup
// are zeroed, and NAV_UID_NONE means nothing was moved.
U16 T_NAV_u16MoveRoute(U16 index);
// Gives the route waypoints of its own sharing kind: a locked route holding shared waypoint 12 and
// locked 2990 gets a locked copy of 12 and keeps 2990. The original stays, since other routes may
// use it; route compaction deletes it once none does. With newIndex NAV_UID_NONE the route is
// rewritten in place, and only if a waypoint was replaced.
BOOLEAN T_NAV_bProcessRouteWaypoints(U16 oldIndex, U16 newIndex);

// Group-content searches.
typedef enum tag_COMPARE_STYLE {
    FIND_GROUPHEADER_IN_GROUP = 0,
    FIND_WAYPOINT_IN_GROUP = 1,
    FIND_ROUTE_IN_GROUP = 2,
    FIND_TRACK_IN_GROUP = 3,
} COMPARE_STYLE;
BOOLEAN T_NAV_bHasSameContentLinkInTargetGroup(U16 groupUid, U16 itemUid);
BOOLEAN T_NAV_bHasSameContentLinkInTargetRoute(U16 routeUid, U16 waypointUid);
// pRecord is untyped, so eStyle is the only argument that can tell which kind of record it points
// to; the two must agree.
U16 T_NAV_u16FindInGroup(COMPARE_STYLE eStyle, const void *pRecord, U16 groupUid);
BOOLEAN T_NAV_bFindRouteInGroup(ROUTE *pRoute, NAV_DATA_SPACE *pData, U16 groupUid);
BOOLEAN T_NAV_bCompareRoutesEX(ROUTE *pMain, ROUTE *pOther, NAV_DATA_SPACE *pData);
BOOLEAN T_NAV_bIsNotSharedLinkEX(NAV_DATA_SPACE *pData, U16 uid);

// Sync image of the shared data (big-endian, CRC-32 first).
U8 *T_NAV_pGetGroupNavData(U8 *pBuffer);
U8 *T_NAV_pBufferSendSyncedGroupNavDataBack(U8 *pBuffer);
U8 *T_NAV_pBufferSendSyncedGroupNavDataToMeshway(U8 *pBuffer);
U32 T_NAV_u32HashAllNavData();
U32 T_NAV_u32HashAllSharedNavData();
U32 T_NAV_u32HashAllSharedNavDataInBuffer(U8 *pRecords);

// Data-space forms: a null data space means the main store (the plain
// operation); otherwise the detached tables of the space.
WAYPOINT *T_NAV_pGetWaypointEX(NAV_DATA_SPACE *pData, U32 slot);
ROUTE *T_NAV_pGetRouteEX(NAV_DATA_SPACE *pData, U32 index);
TRACK_HEADER *T_NAV_pGetTrackHeaderEX(NAV_DATA_SPACE *pData, U32 index);
GROUP_SLOT *T_NAV_pGetGroupSlotEX(NAV_DATA_SPACE *pData, U16 uid);
U16 T_NAV_u16WaypointAddEX(NAV_DATA_SPACE *pData, WAYPOINT *pWaypoint, BOOLEAN bImport);
U16 T_NAV_nAddWaypointEX(NAV_DATA_SPACE *pData, WAYPOINT *pWaypoint, BOOLEAN bImport);
BOOLEAN T_NAV_bDeleteWaypointEX(NAV_DATA_SPACE *pData, U32 slot, BOOLEAN bOverridePointOfSale);
BOOLEAN T_NAV_bWaypointsExistEX(NAV_DATA_SPACE *pData);
U16 T_NAV_nAllocGroupSlotEX(NAV_DATA_SPACE *pData, BOOLEAN bNotShared);
void T_NAV_vFreeGroupSlotEX(NAV_DATA_SPACE *pData, U16 uid);
// A caller that drops this result gets a compiler warning, so a deliberate discard needs a (void)
// cast.
[[nodiscard]] BOOLEAN T_NAV_bSetGroupSlotEX(NAV_DATA_SPACE *pData, U16 uid, GROUP_SLOT *pSlot);
U16 T_NAV_u16FindAvailableRouteEX(NAV_DATA_SPACE *pData, BOOLEAN bNotShared);
U16 T_NAV_u16RouteAddEX(NAV_DATA_SPACE *pData, ROUTE *pRoute);
U16 T_NAV_nAddRouteEX(NAV_DATA_SPACE *pData, ROUTE *pRoute);
void T_NAV_vRouteStoreEX(NAV_DATA_SPACE *pData, U32 index, ROUTE *pRoute);
void T_NAV_vSaveRouteEX(NAV_DATA_SPACE *pData, U32 index, ROUTE *pRoute);
BOOLEAN T_NAV_bDeleteRouteEX(NAV_DATA_SPACE *pData, U32 index, BOOLEAN bOverridePointOfSale);
U16 T_NAV_nAddTrackEX(NAV_DATA_SPACE *pData, U32 index, TRACK *pTrack, U32 u32DateTime, const char *pName);
void T_NAV_vDeleteTrackEX(NAV_DATA_SPACE *pData, U32 index, BOOLEAN bOverridePointOfSale);
BOOLEAN T_NAV_bGetTrackVisibilityEX(NAV_DATA_SPACE *pData, U32 index);
GROUP_HEADER *T_NAV_pGetRootGroupSlotEX(NAV_DATA_SPACE *pData);
U16 T_NAV_vGetRootGroupIDEx(NAV_DATA_SPACE *pData);

// The selection data space and the import buffer.
void T_NAV_vInitializeNavDataBuffer();
void T_NAV_vFreeNavDataBuffer();
NAV_DATA_SPACE *T_NAV_nGetSelectNavDataSpace();
void T_NAV_vInitializeImportingBuffer();
void T_NAV_vFreeImportingBuffer();
WAYPOINT *T_NAV_pGetWaypointDataSpaceOnMMC();
WAYPOINT *T_NAV_pGetWaypointFromMMC(U32 slot);
ROUTE *T_NAV_pGetRouteFromMMC(U32 index);
TRACK_HEADER *T_NAV_pGetTrackHeaderFromMMC(U32 index);
GROUP_SLOT *T_NAV_pGetGroupSlotFromMMC(U16 uid);
GROUP_HEADER *T_NAV_pGetRootSlotFromMMC();
void T_NAV_TWR_vSetMaxUsedWaypointIndexMMC(S32 index);
S32 T_NAV_TWR_s32GetMaxUsedWaypointIndexMMC();
U16 T_NAV_u16WaypointAddFromMMC(WAYPOINT *pWaypoint);
U16 T_NAV_nAddWaypointFromMMC(WAYPOINT *pWaypoint);
U16 T_NAV_u16GroupAddFromMMC(GROUP_SLOT *pSlot);
U16 T_NAV_nAddGroupFromMMC(GROUP_SLOT *pSlot);
U16 T_NAV_u16ReplaceRootGroup(GROUP_SLOT *pSlot);
U16 T_NAV_nReplaceRootGroup(GROUP_SLOT *pSlot);
U16 T_NAV_nAddTrackFromMMC(TRACK *pTrack, U32 u32DateTime);
U16 T_NAV_u16FindAvailableRouteFromMMC();
void T_NAV_vSaveRouteFromMMC(U32 index, ROUTE *pRoute);

// Shared data received from or replaced by another unit.
void T_NAV_vStoreAllSyncedGroupNavDataReceived(WAYPOINT *pWaypoints, U32 nWaypoints, ROUTE *pRoutes, U32 nRoutes);
BOOLEAN T_NAV_bReplaceSharedNavDataSpace(NAV_DATA_SPACE *pData);
void T_NAV_vSaveGpWpSlot(U32 index, const U8 *pBigEndianSlot);
void T_NAV_vSaveRouteSlot(U32 index, const U8 *pBigEndianRoute);
void T_NAV_vDeleteRouteSlot(U32 index);
