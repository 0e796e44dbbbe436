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
void T_NAV_TWR_vStatisticRouteStore(BOOLEAN bOnlyStatistic);
U16 T_NAV_u16MoveWaypoint(S32 slot);
U16 T_NAV_u16MoveRoute(U16 index);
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
