// Stand-in until the real module lands: a private copy of the store's
// declarations (records, store calls, the module-internal tables), taken
// from the store being built beside this code. Deleted after the rebase.
#pragma once
#include "u_nav_twr.h"
#include "types.h"

typedef TRACK_HEADER_V3 TRACK_HEADER;
typedef TRACK_V3 TRACK;

// ---- Capacities of the store ------------------------------------------------

inline constexpr U32 NAV_WAYPOINT_SLOTS = 3000; // waypoint array: waypoints, MOBs, temporary waypoints, groups
inline constexpr U32 NAV_ROUTE_SLOTS = 50;
inline constexpr U32 NAV_TRACK_SLOTS = 50;       // saved tracks
inline constexpr U32 NAV_ROUTE_WAYPOINTS = 50;   // waypoints a route holds at most
inline constexpr U32 NAV_GROUP_BODY_ITEMS = 12;  // links per group body
inline constexpr U32 NAV_WAYPOINT_NAME_BYTES = 12;
inline constexpr U32 NAV_ROUTE_NAME_BYTES = 20;
inline constexpr U32 NAV_TRACK_NAME_BYTES = 20;

// ---- Slot status (u8Status of every record of the waypoint array) -----------

typedef enum tag_NAV_SLOT_STATUS : U8 {
    NAV_SLOT_FREE = 0,
    NAV_SLOT_WAYPOINT = 1,
    NAV_SLOT_TEMPORARY = 2,    // a GoTo's start point at the boat; never written to a file
    NAV_SLOT_MOB = 3,
    NAV_SLOT_GROUP_HEADER = 16,
    NAV_SLOT_GROUP_BODY = 17,
    NAV_SLOT_GROUP_RESERVED = 63, // group slot allocated, record not yet written
} NAV_SLOT_STATUS;

// Waypoint icons the store itself tells apart (tag_NAV_ICON_TYPE, 0-82).
inline constexpr U8 MOB_ICON = 30;
inline constexpr U8 WENDRIX_HOLDFAST_ICON = 71;
inline constexpr U8 NAV_ICON_COUNT = 83;

// ---- Records of the waypoint array (28 bytes each) ---------------------------

typedef struct tag_WAYPOINT_V1 {
    U8 u8Status : 6;     // NAV_SLOT_STATUS
    U8 bHide : 1;        // hidden on the chart
    U8 bWpNotShared : 1; // locked: not shared with other units, kept in the locked area
    U8 u8Icon;           // tag_NAV_ICON_TYPE, 0-82
    U16 u16Depth;        // depth at the mark, centimetres
    U32 u32DateTime;     // creation date and time ("IDTM"); 0 = not set
    POINT pt;            // position, Mercator metres
    char sName[NAV_WAYPOINT_NAME_BYTES]; // 8-bit or 16-bit big-endian text, NUL-terminated
} WAYPOINT_V1;

typedef struct tag_GROUP_HEADER_V1 {
    U8 u8Status : 6;     // NAV_SLOT_GROUP_HEADER
    U8 bHide : 1;        // group hidden
    U8 bWpNotShared : 1; // group in the locked area
    U8 u8Icon;
    U16 u16Depth;
    U32 u32DateTime;
    U16 u16ParentIndex;    // uid of the parent group; 0xFFFF for the root
    U16 u16Reserved1;
    U16 u16FirstBodyIndex; // group uid of the first body; 0xFFFF none
    U16 u16Reserved2;
    char sName[NAV_WAYPOINT_NAME_BYTES];
} GROUP_HEADER_V1;

typedef struct tag_GROUP_BODY_V1 {
    U8 u8Status : 6;     // NAV_SLOT_GROUP_BODY
    U8 bHide : 1;
    U8 bWpNotShared : 1; // body in the locked area
    U8 u8Icon;
    U16 u16NextIndex;    // group uid of the next body; 0xFFFF end, 0xCFFF on to the root's locked chain
    U16 u16Item[NAV_GROUP_BODY_ITEMS]; // item uids; 0xFFFF empty
} GROUP_BODY_V1;

typedef union tag_GROUP_SLOT {
    GROUP_HEADER_V1 header;
    GROUP_BODY_V1 body;
} GROUP_SLOT;

static_assert(sizeof(WAYPOINT_V1) == 28);
static_assert(sizeof(GROUP_HEADER_V1) == 28);
static_assert(sizeof(GROUP_BODY_V1) == 28);
static_assert(sizeof(GROUP_SLOT) == 28);

typedef WAYPOINT_V1 WAYPOINT_V2;
typedef WAYPOINT_V1 WAYPOINT;
typedef GROUP_HEADER_V1 GROUP_HEADER;
typedef GROUP_BODY_V1 GROUP_BODY;

// ---- Routes (128 bytes) -------------------------------------------------------

typedef struct tag_ROUTE_V3 {
    U32 nCount : 30;      // waypoints in anWaypoint, 0-50
    U32 bHide : 1;        // route hidden
    U32 bRtNotShared : 1; // locked: kept in the locked route range
    U32 u32DateTime;      // creation date and time; 0 = not set (slot free when nCount is 0 too)
    char sName[NAV_ROUTE_NAME_BYTES];
    U16 anWaypoint[NAV_ROUTE_WAYPOINTS]; // waypoint uids (slots) in travel order
} ROUTE_V3;

static_assert(sizeof(ROUTE_V3) == 128);
typedef ROUTE_V3 ROUTE;

// ---- A detached set of tables of the store's shape (memory only) -------------

typedef struct tag_NAV_DATA_SPACE {
    WAYPOINT *pWaypoint;         // NAV_WAYPOINT_SLOTS slots
    ROUTE *pRoute;               // NAV_ROUTE_SLOTS routes
    TRACK_HEADER *pTrackHeader;  // NAV_TRACK_SLOTS headers
    U16 u16WaypointCount;
    U16 u16RouteCount;
    U16 u16TrackCount;
} NAV_DATA_SPACE;

// ---- Header of a record of the transfer stream (8 bytes on the wire) ---------

typedef struct tag_NAV_DATA_STRUCTURE_HEADER {
    U8 u8Type;       // NAV_ITEM_TYPE
    U8 u8Version;    // record version; the unit writes 3
    U16 u16Size;     // record length with the header (0 for a version-3 track)
    U16 u16Index;    // table index of the item
    U16 u16Reserved;
} NAV_DATA_STRUCTURE_HEADER;
static_assert(sizeof(NAV_DATA_STRUCTURE_HEADER) == 8);

// Item types of the item files and the transfer stream.
typedef enum tag_NAV_ITEM_TYPE : U8 {
    NAV_ITEM_TRACK = 1,
    NAV_ITEM_SLOT = 2,  // waypoint-array slot: waypoint, MOB, group header or body
    NAV_ITEM_ROUTE = 3,
} NAV_ITEM_TYPE;
inline constexpr U8 NAV_RECORD_VERSION = 3;

// ---- Item uids ------------------------------------------------------------------
// A U16 by which group bodies, routes, lists and selections name an item.

inline constexpr U16 NAV_UID_NONE = 0xFFFF;
inline constexpr U16 NAV_UID_GROUP = 0xC000;         // + slot
inline constexpr U16 NAV_UID_ROOT_LOCKED = 0xCFFF;   // slot 2999: head of the root's locked chain
inline constexpr U16 NAV_UID_ROUTE = 0x8800;         // + route index
inline constexpr U16 NAV_UID_TRACK = 0x8000;         // | unit id | track index

// A waypoint uid: bits 12-15 clear and a slot below 3000 (a uid with bit 12
// or 13 set names no slot, even below 0x4000).
constexpr bool NAV_bIsWaypointUid(U16 uid)
{
    return (uid & 0xF000) == 0 && uid < NAV_WAYPOINT_SLOTS;
}
// A group uid: both top bits set and a slot part below 3000 without bits 12
// and 13; 0xCFFF is the second form of slot 2999.
constexpr bool NAV_bIsGroupUid(U16 uid)
{
    return uid == NAV_UID_ROOT_LOCKED || ((uid >> 14) == 3 && (uid & 0x3FFF) < NAV_WAYPOINT_SLOTS);
}
// The slot a group uid names (valid group uids only).
constexpr U16 NAV_u16GroupSlot(U16 uid)
{
    return uid == NAV_UID_ROOT_LOCKED ? static_cast<U16>(NAV_WAYPOINT_SLOTS - 1) : static_cast<U16>(uid & 0x3FFF);
}
// A route uid: 0x8800 + index 0-49. Bits 12 and 13 must be clear, one rule
// everywhere, so that no uid names a route under two forms.
constexpr bool NAV_bIsRouteUid(U16 uid)
{
    return (uid & 0xF800) == NAV_UID_ROUTE && (uid & 0x07FF) < NAV_ROUTE_SLOTS;
}
constexpr U16 NAV_u16RouteIndex(U16 uid)
{
    return static_cast<U16>(uid & 0x07FF);
}
// A track uid of any unit (0x8000 | unit id | index); whether it is this
// unit's own is told by the unit id (T_NAV_GROUP_DATA_u16Getu7UnitID).
constexpr bool NAV_bIsTrackUidOfUnit(U16 uid, U16 u16UnitId)
{
    return (uid & 0xC800) == NAV_UID_TRACK && (uid & 0x3F) < NAV_TRACK_SLOTS && (uid & 0x17C0) == u16UnitId;
}
constexpr U16 NAV_u16TrackIndex(U16 uid)
{
    return static_cast<U16>(uid & 0x3F);
}

static_assert(NAV_bIsGroupUid(0xCFFF) && NAV_u16GroupSlot(0xCFFF) == 2999);
static_assert(NAV_bIsGroupUid(0xC000 + 2999) && !NAV_bIsGroupUid(0xD000) && !NAV_bIsGroupUid(0xC000 + 3000));
static_assert(NAV_bIsRouteUid(0x8800 + 49) && !NAV_bIsRouteUid(0x8800 + 50) && !NAV_bIsRouteUid(0x9800));
static_assert(!NAV_bIsWaypointUid(0x1000) && !NAV_bIsWaypointUid(3000) && NAV_bIsWaypointUid(2999));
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
BOOLEAN T_NAV_bSetGroupSlot(U16 u16GroupUid, GROUP_SLOT *pSlot);
// Caller holds the lock: FALSE when the area has no room for one more item.
BOOLEAN T_NAV_vRoomForWptOrGroup(BOOLEAN bNotShared);
U16 T_NAV_nFindWaypointAtPosition(POINT position, BOOLEAN bUnused);
U16 T_NAV_nFindNearbyWaypoint(POINT position, S32 nWidth, S32 nLength, U16 u16Direction);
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
BOOLEAN T_NAV_bSaveRoute(U32 u32Index, ROUTE *pRoute, BOOLEAN bOverridePointOfSale);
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
BOOLEAN T_NAV_bSetTrackStyle(U32 u32Index, U32 u32Value);
BOOLEAN T_NAV_bSetTrackColor(U32 u32Index, U32 u32Value);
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

// ---- Area statistics and compaction (t_nav_twr_area.cpp) --------------------------------

// Recomputes the waypoint-array boundaries and separator; with FALSE also
// compacts the two areas. Takes the lock.
void T_NAV_TWR_vStatisticWaypointStore(BOOLEAN bOnlyStatistic);
// The same for the route slots.
void T_NAV_TWR_vStatisticRouteStore(BOOLEAN bOnlyStatistic);
// The navigation store's tables and bookkeeping, shared by the files of the
// t_nav_twr module (t_nav_twr*.cpp) and nobody else: every other module goes
// through t_nav_twr.h. Everything here is guarded by RES_NAV_DATA (lock
// level LOCK_RES_TASK); NavDataLock takes it for a scope.


namespace nav_store {

extern WAYPOINT s_Waypoint[NAV_WAYPOINT_SLOTS];        // the waypoint array
extern U16 s_WaypointHashTable[NAV_WAYPOINT_SLOTS];    // CRC-16 of waypoint slots; 0 free and group slots
extern S32 s_bDeclutterWaypoints[NAV_WAYPOINT_SLOTS];  // declutter value per slot (one table, all panes)
extern ROUTE s_Route[NAV_ROUTE_SLOTS];
extern ROUTE s_RouteBackup[NAV_ROUTE_SLOTS];           // each route as last written to its file
extern TRACK_HEADER s_TrackHeader[NAV_TRACK_SLOTS];

extern S32 s_nMaxUsedWaypointIndex;   // scans visit slots 0 to this - 1
extern S32 s_nMaxShareWaypointIndex;  // highest shared slot; -1 none
extern S32 s_nMinLockWaypointIndex;   // lowest locked slot; 2999 none
extern S32 s_nSeperateWaypointIndex;  // separator; -1 not computed
extern S16 s_nMaxShareRouteIndex;
extern S16 s_nMinLockRouteIndex;
extern S16 s_nSeperateRouteIndex;
extern BOOLEAN s_bDisableShareLockSeperator;
extern BOOLEAN s_bMultiWaypointAddDelete;
extern S32 s_bTemporarilyDisableDeclutterScan;
extern S32 s_bTemporarilyEnableCLWCUpdateForAllModels;

// RES_NAV_DATA for a scope (recursive: a caller may hold it already).
class NavDataLock {
public:
    NavDataLock();
    ~NavDataLock();
    NavDataLock(const NavDataLock &) = delete;
    NavDataLock &operator=(const NavDataLock &) = delete;
};
void vLock();
void vUnlock();

// TRUE for a slot that holds a waypoint, MOB or temporary waypoint.
constexpr bool bIsPointStatus(U32 u32Status)
{
    return u32Status == NAV_SLOT_WAYPOINT || u32Status == NAV_SLOT_TEMPORARY || u32Status == NAV_SLOT_MOB;
}
constexpr bool bIsGroupStatus(U32 u32Status)
{
    return u32Status == NAV_SLOT_GROUP_HEADER || u32Status == NAV_SLOT_GROUP_BODY ||
           u32Status == NAV_SLOT_GROUP_RESERVED;
}
// A route slot is in use when it has waypoints or a date.
inline bool bRouteUsed(const ROUTE &route)
{
    return route.nCount != 0 || route.u32DateTime != 0;
}
// Longitude difference the short way across the 180-degree meridian.
S32 s32WrapDx(S32 dx);
// "IDTM", 0 when missing.
U32 u32DateTimeNow(void);

} // namespace nav_store
// Item files of the navigation store and the log of the current track.
//
// Every waypoint-array slot, route and saved track lives in a file of its own
// ("/usr/corvel/wpts/<slot>", "/usr/corvel/routes/<index>",
// "/usr/corvel/tracks/<index>"), an 8-byte little-endian header followed by
// the record. A file is written to a temporary name beside it, forced to
// storage and renamed over the old one, so that a power cut leaves each item
// either as it was or as it became. The current track is logged as two
// append-only files ("/usr/corvel/cr_track/track.1", the previous one, and
// "track.2", the one in use) from which it is rebuilt after a restart.
//
// The functions take no navigation lock of their own: callers hold
// RES_NAV_DATA while they change the tables and write them through.
// RES_STATIC_TRACK (lock level LOCK_RES_TASK, taken after RES_NAV_DATA)
// guards the one saved-track buffer from T_NAV_NVRAM_pLoadTrack to
// T_NAV_NVRAM_vReleaseTrack.


// The item directories and the log's files (board paths).
inline constexpr const char *NAV_DIR_WAYPOINTS = "/usr/corvel/wpts";
inline constexpr const char *NAV_DIR_ROUTES = "/usr/corvel/routes";
inline constexpr const char *NAV_DIR_TRACKS = "/usr/corvel/tracks";
inline constexpr const char *NAV_DIR_CURRENT_TRACK = "/usr/corvel/cr_track";
inline constexpr const char *NAV_LOG_PREVIOUS = "/usr/corvel/cr_track/track.1";
inline constexpr const char *NAV_LOG_CURRENT = "/usr/corvel/cr_track/track.2";

// Header of an item file (8 bytes, little-endian).
inline constexpr U32 NAV_FS_VERSION = 0x24210;
inline constexpr U32 NAV_FILE_HEADER_BYTES = 8;
typedef struct tag_FILE_HEADER {
    U32 U32FSVersion; // NAV_FS_VERSION
    U8 u8Type;        // NAV_ITEM_TYPE
    U8 u8Version;     // record version, 3
    U16 u16Index;     // slot or table index
} FILE_HEADER;
static_assert(sizeof(FILE_HEADER) == NAV_FILE_HEADER_BYTES);

// Bytes of a slot and of a route record in its file.
inline constexpr U32 NAV_SLOT_RECORD_BYTES = 28;
inline constexpr U32 NAV_ROUTE_RECORD_BYTES = 128;
inline constexpr U32 NAV_TRACK_HEADER_BYTES = 60;
inline constexpr U32 NAV_TRACK_RECORD_BYTES = 131072;

// The log rolls over to a new file once it is longer than this.
inline constexpr S32 NAV_LOG_ROLLOVER_BYTES = 131019;

// What the last load (T_NAV_NVRAM_vScan) met: files loaded, and files passed
// over or removed as damaged (wrong version, index out of range, a record cut
// short or failing its checks). Diagnostics and tests.
typedef struct tag_NAV_SCAN_REPORT {
    U32 u32Loaded;
    U32 u32Skipped; // left in place: other names, other types, unreadable
    U32 u32Removed; // deleted: wrong file-system version, index out of range
    U32 u32Refused; // kept on flash but not loaded: record fails its checks
} NAV_SCAN_REPORT;

// Creates any of the four directories that cannot be opened.
void T_NAV_NVRAM_vInit(void);
// Deletes every entry of the four directories and the directories themselves.
void T_NAV_NVRAM_vErase(void);
void T_NAV_NVRAM_vRemoveDir(const char *pFullDirName);

// Loads every item file into the tables: slots (raising *pnWaypointsUsed to
// the highest loaded slot + 1), then routes, then track headers.
void T_NAV_NVRAM_vScan(TRACK_HEADER *pTrackHeader, WAYPOINT *pWaypoint, S32 *pnWaypointsUsed, ROUTE *pRoute);
// One directory; pNavData is the table of the directory's item type.
void T_NAV_NVRAM_vScanData(void *pNavData, const char *pDirName, S32 *s32Out);
// What the last scan met.
const NAV_SCAN_REPORT *T_NAV_NVRAM_pLastScanReport(void);

// Write one item file; nothing for an index out of range or, unless
// bOverridePointOfSale, in the point-of-sale state (or with no "CCST").
void T_NAV_NVRAM_vSaveWaypoint(const WAYPOINT *pWaypoint, U16 u16Index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vSaveRoute(const ROUTE *pRoute, U16 u16Index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vSaveTrack(const TRACK *pTrack, U16 u16Index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vDeleteWaypoint(U16 u16Index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vDeleteRoute(U16 u16Index, BOOLEAN bOverridePointOfSale);
void T_NAV_NVRAM_vDeleteTrack(U16 u16Index, BOOLEAN bOverridePointOfSale);

// Takes RES_STATIC_TRACK (waiting) and reads saved track nIndex into the one
// track buffer: a missing or damaged file gives an empty track. The caller
// gives the lock back with T_NAV_NVRAM_vReleaseTrack.
TRACK *T_NAV_NVRAM_pLoadTrack(S32 nIndex);
void T_NAV_NVRAM_vReleaseTrack(void);

// Appends the ring entry nDeltaIndex of the current track to the log (a gap
// marker and its point when bGapPoint); nLastDeltaIndex is the ring index of
// the newest entry, 0xFFFF while the track holds only its base point.
void T_NAV_NVRAM_vAddCurrentTrackPoint(const TRACK *pTrack, U16 nDeltaIndex, U16 nLastDeltaIndex, BOOLEAN bGapPoint);
// Rebuilds the current track from the log (in the normal-run state only).
void T_NAV_NVRAM_vScanCurrentTrack(TRACK *pTrack);
// Reads one log file into the track; the bytes consumed.
S32 T_NAV_NVRAM_vScanCurrentTrackFile(TRACK *pTrack, const char *pFullFileName);
// Deletes both log files (in the normal-run state only).
void T_NAV_NVRAM_vEraseCurrentTrack(void);
// The log's length in bytes (diagnostics and tests).
S32 T_NAV_NVRAM_s32CurrentTrackOffset(void);
// What the navigation store calls in the modules around it: the group tree
// and the transfer stream beside it in the navigation model, the navigation
// task's menus and current route, and the navigation data screens. Each is
// defined by its owner; until an owner is built, standin_navstore.cpp keeps
// the store linking with weak minimal bodies.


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
ROUTE *T_NAV_pGetCurrentRoute(void);

// ---- Navigation data screens (t_nav_group) ----
// The next default waypoint name (8-bit / 16-bit text); advances "SWID".
char *T_NAV_GROUP_pGetDefaultWaypointName(void);
char *T_NAV_GROUP_pGetDefaultWaypointNameForUNICODE(void);
U16 T_NAV_GROUP_u16FindWaypoint(WAYPOINT *pWaypoint);
void T_NAV_GROUP_vSetNavUIRawNoteWithTimeout(const char *pText, S32 nTicks);
BOOLEAN T_NAV_GROUP_vKeepInputStateMode(void);
void T_NAV_GROUP_vRefreshData(void);

// ---- Data screens (not built yet) ----
U16 T_NAV_GROUP_u16CopyContentForAddLink(BOOLEAN bNotShared, U16 target, U16 link);
