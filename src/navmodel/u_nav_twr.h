// Navigation records shared by the navigation store, the navigation task and
// the plotter: waypoint-array slots (waypoints, man-overboard marks,
// temporary waypoints, group headers and bodies), routes, tracks, the item
// uids by which they refer to one another, and the capacities of the store.
//
// Records are little-endian in memory and in the item files; the transfer
// stream carries them big-endian, written field by field. The bit fields
// below rely on the compiler allocating bits from the least significant end,
// which GCC does on both the target and the PC; tests check every position.
#pragma once

#include "types.h"

// One step of a track: the Mercator-metre difference from the previous point
// and the depth at the new point.
typedef struct tag_TRACK_DELTA_DEPTH_TRIPLE {
    S16 x;         // MM east, -32767..32767 (gap markers use 0x7FFF and -32768)
    S16 y;         // MM north, the same range
    U16 u16Depth;  // depth at the point reached
} TRACK_DELTA_DEPTH_TRIPLE;

// Steps in a track's ring.
inline constexpr U16 TRACK_DELTA_COUNT = 21835;
// Points a track holds at most: the base point and a full ring.
inline constexpr U16 TRACK_MAX_POINTS = TRACK_DELTA_COUNT + 1;

typedef struct tag_TRACK_HEADER_V3 {
    U16 u16Count;       // points: base point + steps in use (gap markers included); 0 = empty / slot free
    U16 u16FirstDelta;  // ring index of the oldest step
    U32 u32DateTime;    // creation date and time (the value of "IDTM"); 0 = not set
    POINT ptFirst;      // the oldest point (the base point), normalised
    POINT ptLast;       // the newest point, normalised
    POINT ptLowerLeft;  // bounding box of every point added since the track started
    POINT ptUpperRight;
    char sName[20];     // 8-bit or 16-bit big-endian text, NUL-terminated
} TRACK_HEADER_V3;

typedef struct tag_TRACK_V3 {
    TRACK_HEADER_V3 sHeader;
    TRACK_DELTA_DEPTH_TRIPLE aDelta[TRACK_DELTA_COUNT]; // the ring of steps
    U16 u16Reserved;
} TRACK_V3;

static_assert(sizeof(TRACK_DELTA_DEPTH_TRIPLE) == 6);
static_assert(sizeof(TRACK_HEADER_V3) == 60);
static_assert(sizeof(TRACK_V3) == 131072);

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
