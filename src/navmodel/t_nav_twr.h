// The navigation store: every waypoint, man-overboard mark, temporary
// waypoint, group slot, saved route and saved-track header of the unit, in
// fixed tables that live for the whole process, and the operations that
// read, change, list and search them. Every change is written through to the
// item's file (t_nav_nvram_movinand) on the caller's thread.
//
// Lock: RES_NAV_DATA (recursive, lock level LOCK_RES_TASK) guards every table
// and bookkeeping value. Where several are held the order is RES_NAV_EDIT,
// then RES_NAV_DATA, then RES_STATIC_TRACK or RES_AIS_DATA. Getters return
// pointers into the tables and take no lock (the caller holds RES_NAV_DATA
// while it uses them); copies, adds, saves, deletes, lists and searches take
// it themselves unless the comment says "caller holds the lock".
//
// A waypoint slot of 3000 or more is treated like 0xFFFF (none) everywhere.
#pragma once

#include "types.h"
#include "u_nav_twr.h"

// ---- Stored names ----------------------------------------------------------------
// A stored name keeps the bytes it was given: 8-bit text, or 16-bit
// big-endian text (U_WSTRING_bIsWideText tells which). Nothing that reads a
// name converts it in place; a reader that needs the current language's form
// widens a copy.

// Terminates the name inside its field, in its own form, only where no
// terminator stands inside the field already (the last byte for 8-bit text,
// the last 16-bit unit for 16-bit text).
void T_NAV_vTerminateName(char *pField, U32 u32FieldBytes);
// Fills the field with a name given in either form, kept in that form (a
// 16-bit copy would read an 8-bit name two bytes at a time), zero-filled
// after it and terminated inside the field.
void T_NAV_vCopyNameInItsForm(char *pField, U32 u32FieldBytes, const char *pName);
// TRUE when the name is empty in either form (its first two bytes are zero;
// a zero byte before another is a 16-bit Latin character).
BOOLEAN T_NAV_bIsNameEmpty(const char *pField);
// The name in the current language's form (8-bit names widened in a
// Unicode language), cut to u32OutBytes and terminated inside them.
void T_NAV_vNameInLanguageForm(const char *pField, U32 u32FieldBytes, char *pOut, U32 u32OutBytes);
// Orders two names in one form whatever each is stored in: both as 16-bit
// characters, 8-bit names widened. <0, 0, >0 as strcmp.
// The first u32TextBytes bytes of the name in the current language's form,
// terminated after them (pOut holds u32TextBytes + 2): a label's cut.
void T_NAV_vNameHeadInLanguageForm(const char *pField, U32 u32FieldBytes, char *pOut, U32 u32TextBytes);
S32 T_NAV_s32CompareNames(const char *pA, const char *pB, U32 u32FieldBytes);

// ---- Records, getters and copies ---------------------------------------------

WAYPOINT *T_NAV_pGetWaypoint(U32 u32Slot);
ROUTE *T_NAV_pGetRoute(U32 u32Index);
TRACK_HEADER *T_NAV_pGetTrackHeader(U32 u32Index);
// The slot of a valid group uid (0xCFFF = slot 2999) whose status is 16, 17
// or 63; null otherwise.
GROUP_SLOT *T_NAV_pGetGroupSlot(U16 u16Uid);
// The route as last written to its file (no range check beyond 49).
ROUTE *T_NAV_pGetOldRoute(U32 u32Index);
BOOLEAN T_NAV_bStoreOldRoute(U32 u32Index);
U16 *T_NAV_TWR_pu16GetWaypointsHash(void);
S32 *T_NAV_TWR_pGetDeclutterWaypointTable(BOOLEAN bLeftPane);
U16 T_NAV_TWR_u16GetMaxUsedWaypoint(void);
S16 T_NAV_s16GetMaxShareWaypointIndex(void);
S16 T_NAV_s16GetMinLockWaypointIndex(void);
S16 T_NAV_s16GetMaxShareRouteIndex(void);
S16 T_NAV_s16GetMinLockRouteIndex(void);
BOOLEAN T_NAV_TWR_bDisableShareLockSeperator(BOOLEAN bDisable);
BOOLEAN T_NAV_TWR_bIsFlashHashCorrect(void);
void T_NAV_TWR_vSetFlashHashCorrectFlag(BOOLEAN bCorrect);

void T_NAV_vCopyWaypoint(U32 u32Slot, WAYPOINT *pOut);
U8 T_NAV_u8GetWaypointIcon(U32 u32Slot);
// The name, cut to u32Limit bytes and terminated inside them (16-bit text in
// a Unicode language).
void T_NAV_vCopyWaypointName(U32 u32Slot, char *pOut, U32 u32Limit);
void T_NAV_vCopyWaypointPoint(U32 u32Slot, POINT *pOut);
void T_NAV_vCopyRoute(U32 u32Index, ROUTE *pOut);
S32 T_NAV_TWR_nGetWaypointCount(void);
S32 T_NAV_TWR_nGetGroupVisibleCount(void);
S32 T_NAV_TWR_nGetGroupTotalCount(void);
BOOLEAN T_NAV_bWaypointsExist(void);
// Caller holds the lock. bWpNotShared of a waypoint's or group's slot,
// bRtNotShared of a route; FALSE for anything else.
BOOLEAN T_NAV_bIsNotSharedLink(U16 u16Uid);
// Iterators without lock: start *pIndex at -1.
BOOLEAN T_NAV_bScanWaypoints(S32 *pnIndex, WAYPOINT **ppOut, BOOLEAN bUnused);
BOOLEAN T_NAV_bScanRoutes(S32 *pnIndex, ROUTE **ppOut);

// ---- Waypoint store ------------------------------------------------------------

typedef enum tag_DCLTR_TABLE : S32 {
    DCLTR_TABLE_RIGHT = 0, // the full or right pane: the one table
    DCLTR_TABLE_LEFT = 1,  // the left pane shares it: a scan for it does nothing
} DCLTR_TABLE;

// Declutter values: nothing near, or icons overlapping.
inline constexpr S32 NAV_DECLUTTER_CLEAR = 0x7FFFFFFF;
inline constexpr S32 NAV_DECLUTTER_OVERLAP = -1;

U16 T_NAV_u16WaypointAdd(WAYPOINT *pWaypoint, BOOLEAN bImport, BOOLEAN bFromGateway);
U16 T_NAV_nAddWaypoint(WAYPOINT *pWaypoint, BOOLEAN bImport);
void T_NAV_vSaveWaypoint(U32 u32Slot, WAYPOINT *pWaypoint, BOOLEAN bOverridePointOfSale, BOOLEAN bFromGateway);
BOOLEAN T_NAV_bDeleteWaypoint(U32 u32Slot, BOOLEAN bOverridePointOfSale);
// Caller holds the lock; releases it once when bUnLock.
void T_NAV_vProcessWaypointDeletion(U32 u32Slot, BOOLEAN bUnLock);
BOOLEAN T_NAV_bClearTemporaryWaypoint(U32 u32Slot);
BOOLEAN T_NAV_bDeleteTemporaryWaypoint(U32 u32Slot);
void T_NAV_vMakeWaypointPermanent(U32 u32Slot);
// Group slots (caller holds the lock, except T_NAV_bSetGroupSlot).
U16 T_NAV_nAllocGroupSlot(BOOLEAN bNotShared);
void T_NAV_vFreeGroupSlot(U16 u16GroupUid);
void T_NAV_vDeleteGpWpSlot(U32 u32Slot);
[[nodiscard]] BOOLEAN T_NAV_bSetGroupSlot(U16 u16GroupUid, GROUP_SLOT *pSlot);
// Caller holds the lock: FALSE when the area has no room for one more item.
BOOLEAN T_NAV_vRoomForWptOrGroup(BOOLEAN bNotShared);
U16 T_NAV_nFindWaypointAtPosition(POINT position, BOOLEAN bUnused);
U16 T_NAV_nFindNearbyWaypoint(POINT position, S32 nWidth, S32 nLength, U16 u16Direction);
// The AIS target closest to the point (rhumb distance, NM) within the
// maximum (none when 0 or less), while "SAIS" is on; the caller holds
// RES_AIS_DATA while it uses *ppTarget. Nothing in the unit calls it.
BOOLEAN T_NAV_bFindNearbyAisTarget(const POINT *pPoint, float fMaxDistance, struct tag_ais_DeviceInfo **ppTarget);
U16 T_NAV_TWR_u16FindWaypointEX(NAV_DATA_SPACE *pData, WAYPOINT *pWaypoint);
BOOLEAN T_NAV_bWaypointCompare(const WAYPOINT *pA, const WAYPOINT *pB);
BOOLEAN T_NAV_bGroupCompare(const GROUP_HEADER *pA, const GROUP_HEADER *pB);
// CRC-16 (polynomial 0x1021, started at 0, no augmentation) of a slot record.
U16 T_NAV_TWR_u16HashWaypoint(const WAYPOINT *pWaypoint);
void T_NAV_vUpdateWaypointHashTableItem(U16 u16Slot);
void T_NAV_TWR_vHashWaypoints(void);
void T_NAV_TWR_vInitialScan(void);
void T_NAV_TWR_vDeclutterWaypointsScan(DCLTR_TABLE eTable);
void T_NAV_TWR_vDeclutterWaypointsAdd(U32 u32Slot);
void T_NAV_TWR_vSetMultiWaypointFlag(BOOLEAN bSet);
BOOLEAN T_NAV_TWR_bGetMultiWaypointFlag(void);
void T_NAV_TWR_vTemporarilyDisableDeclutterWaypointsScan(BOOLEAN bDisable);
void T_NAV_TWR_vTemporarilyEnableCLWCUpdateForAllModels(BOOLEAN bEnable);
void T_NAV_TWR_vTemporarilyDisableCLWCUpdate(BOOLEAN bDisable);
S32 T_NAV_s32GetMaxWayPointCounter(void);
// 8-bit copy of a default-style name (pOut holds 13 bytes); FALSE when the
// name does not qualify.
BOOLEAN T_NAV_bConvertW2NforWaypointName(char *pOut, S32 nSlot);
void T_NAV_vUpdateWaypointCounter(U32 u32Slot);
void T_NAV_vCancelWaypointCounterIncrease(void);
void T_NAV_TWR_vEvalWP(U32 u32Slot, double *pdLat, double *pdLon, double *pdDistance);
BOOLEAN T_NAV_bCheckCurrentRoute(ROUTE *pRoute);
BOOLEAN T_NAV_bThereIsMoreRoomForWP(BOOLEAN bNotShared);
BOOLEAN T_NAV_bThereIsMoreRoomForGroup(BOOLEAN bNotShared);

// ---- Route store ------------------------------------------------------------------

// Caller holds the lock.
U16 T_NAV_u16FindAvailableRoute(BOOLEAN bNotShared);
U16 T_NAV_u16RouteAdd(ROUTE *pRoute);
U16 T_NAV_nAddRoute(ROUTE *pRoute);
[[nodiscard]] BOOLEAN T_NAV_bSaveRoute(U32 u32Index, ROUTE *pRoute, BOOLEAN bOverridePointOfSale);
// Caller holds the lock.
void T_NAV_vRouteStore(U32 u32Index, ROUTE *pRoute, BOOLEAN bOverridePointOfSale, BOOLEAN bFromGateway);
BOOLEAN T_NAV_bDeleteRoute(U32 u32Index, BOOLEAN bOverridePointOfSale);
// Searches without lock (caller holds it).
BOOLEAN T_NAV_bWaypointUsedInRoute(U32 u32Slot, const ROUTE *pRoute);
BOOLEAN T_NAV_bWaypointUsedInSavedRoute(U32 u32Slot);
S32 T_NAV_vGetRoutesUsingWaypoint(U32 u32Slot, S32 anList[5]);
U16 T_NAV_u16FindRoute(const ROUTE *pRoute);
BOOLEAN T_NAV_bCompareRoutes(const ROUTE *pA, const ROUTE *pB);
BOOLEAN T_NAV_bCompareRoutes1(const ROUTE *pA, const ROUTE *pB);
// pOut holds 20 bytes.
BOOLEAN T_NAV_TWR_bGetNameOfLastRouteStartingAt(U32 u32Slot, char *pOut);
S32 T_NAV_TWR_s32GetIndexOfLastRouteStartingAt(S32 nSlot);
U16 T_NAV_u16FindRouteByPts(const ROUTE *pRoute);
U16 T_NAV_TWR_u16GetMaxUsedRoute(void);

// ---- Saved tracks --------------------------------------------------------------------

U16 T_NAV_nAddTrack(TRACK *pTrack, U32 u32DateTime, const char *pName, BOOLEAN bOverridePointOfSale);
void T_NAV_vRenameTrack(U32 u32Index, const char *pName);
void T_NAV_vDeleteTrack(U32 u32Index, BOOLEAN bOverridePointOfSale);
void T_NAV_vCopyTrackInfo(U32 u32Index, char *pName, U32 u32Limit, U16 *pu16Count, U32 *pu32DateTime);
BOOLEAN T_NAV_bGetTrackVisibility(U32 u32Index);
void T_NAV_vSetTrackVisibility(U32 u32Index, BOOLEAN bVisible);
S32 T_NAV_nGetTrackStyle(U32 u32Index);
S32 T_NAV_nGetTrackColor(U32 u32Index);
[[nodiscard]] BOOLEAN T_NAV_bSetTrackStyle(U32 u32Index, U32 u32Value);
[[nodiscard]] BOOLEAN T_NAV_bSetTrackColor(U32 u32Index, U32 u32Value);
void T_NAV_vGetTracks(U32 *pu32Count, U16 *pu16Indexes);
// Caller holds the lock; start *pnIndex at -1.
BOOLEAN T_NAV_bScanVisibleTracks(const POINT *pCentre, S32 nClip, S32 *pnIndex, TRACK_HEADER **ppOut);

// ---- Start-up load and bulk operations -----------------------------------------------

void T_NAV_vInitTracksWaypointsRoutes(void);
void T_NAV_vDeleteAllTracksWaypointsRoutes(BOOLEAN bOverridePointOfSale);
// One received record: a NAV_DATA_STRUCTURE_HEADER and its payload, in the
// stream's byte order; converted in place.
void T_NAV_vConvertAndSaveItem(U8 *pu8Record);
void T_NAV_vDeleteAllTracksWaypointsRoutesForKeepDataOnNetwork(BOOLEAN bOverridePointOfSale);
BOOLEAN T_NAV_bBackupAllWaypointsRoutes(void);
BOOLEAN T_NAV_bRestoreAllWaypointsRoutes(void);
void T_NAV_vSolidStoreAllWaypointsRoutes(void);

// ---- Lists, sorting and search ----------------------------------------------------------

typedef enum tag_NAV_WPT_SORT_ORDER : S32 {
    NAV_WPT_SORT_BY_NAME = 0,
    NAV_WPT_SORT_BY_TIME = 1,
    NAV_WPT_SORT_BY_DISTANCE = 2,
    NAV_WPT_SORT_BY_WAYPOINTS = 3,
    NAV_WPT_SORT_BY_HOLDFASTS = 4,
    NAV_WPT_SORT_BY_ROUTES = 5,
    NAV_WPT_SORT_BY_WAKELINES = 6,
} NAV_WPT_SORT_ORDER;

typedef enum tag_TWR_POINT_TYPE : U32 {
    TWR_POINT_TYPE_WPT = 0,
    TWR_POINT_TYPE_ROUTE = 1,
} TWR_POINT_TYPE;

// One entry of a point list (8 bytes).
typedef struct tag_ST_POINT_TYPE_INDEX {
    U32 nIndex : 16;           // waypoint slot or route index
    U32 nReserved : 10;
    U32 nRouteStartEnd : 2;    // 0 the route as a whole, 1 its start, 2 its end
    U32 nWakelineStartEnd : 2; // not set by the store
    U32 nReserved2 : 2;
    U32 nType : 4;             // TWR_POINT_TYPE
    U32 nReserved3 : 28;       // left as the caller's buffer had it
} ST_POINT_TYPE_INDEX;
static_assert(sizeof(ST_POINT_TYPE_INDEX) == 8);

// Room the point list needs: every slot and both ends of every route.
inline constexpr U32 NAV_POINT_LIST_ENTRIES = 3100;

void T_NAV_vGetSortedWaypoints(NAV_WPT_SORT_ORDER eOrder, U32 *pu32Count, U16 *pu16Slots, BOOLEAN bIncludeTemporary,
                               BOOLEAN bUnused);
void T_NAV_vGetRoutes(U32 *pu32Count, U16 *pu16Indexes);
void T_NAV_vGetSortedPointsList(NAV_WPT_SORT_ORDER eOrder, U32 *pu32Count, ST_POINT_TYPE_INDEX *pList,
                                BOOLEAN bIncludeTemporary, BOOLEAN bUnused, BOOLEAN bWendrixConnected,
                                BOOLEAN bInclWakelineStartEnd);
void T_NAV_vGetTwrPointName(const ST_POINT_TYPE_INDEX *pPoint, char *pOut, S32 nLength, BOOLEAN bWithStartEnd);
void T_NAV_vGetTwrPointDateTime(const ST_POINT_TYPE_INDEX *pPoint, U32 *pu32DateTime, POINT *pOut);
double T_NAV_dGetTwrPointDistance(const ST_POINT_TYPE_INDEX *pPoint);
// Comparators (qsort order).
int T_NAV_nCompareWaypointsByName(const void *pA, const void *pB);
int T_NAV_nCompareWaypointsByTime(const void *pA, const void *pB);
int T_NAV_nCompareWaypointsByDistance(const void *pA, const void *pB);
int T_NAV_nCompareTwrPointsByName(const void *pA, const void *pB);
int T_NAV_nCompareTwrPointsByTime(const void *pA, const void *pB);
int T_NAV_nCompareTwrPointsByDistance(const void *pA, const void *pB);
int T_NAV_nCompareRouteNames(const void *pA, const void *pB);
int T_NAV_nCompareTracks(const void *pA, const void *pB);

// ---- What the menu lines show of the store (the menu task's calls).

// Name of route slot u16Slot (0xFFFF: none, pName left as it is), cut to
// u32Bytes; copied under the store's lock.
void T_MENU_vCopyRouteName(U16 u16Slot, char *pName, U32 u32Bytes);
// Name and large-icon number of waypoint slot u16Slot (0xFFFF: none).
void T_MENU_vCopyWaypointName(U16 u16Slot, char *pName, U32 u32Bytes, U8 *pu8Icon);

// ---- Area statistics and compaction (t_nav_twr_area.cpp) --------------------------------

// Recomputes the waypoint-array boundaries and separator; with FALSE also
// compacts the two areas. Takes the lock.
void T_NAV_TWR_vStatisticWaypointStore(BOOLEAN bOnlyStatistic);
// The same for the route slots.
void T_NAV_TWR_vStatisticRouteStore(BOOLEAN bOnlyStatistic);
