// Navigation records shared by the navigation store, the navigation task and
// the plotter. (For now the track records, which the track delta ring in
// u_nav works on; the store adds its waypoint, group and route records here.)
//
// Records are little-endian in memory and in the item files; the transfer
// stream carries them big-endian, written field by field.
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
