// Types, limits and result codes of the navigation math library (nv_).
//
// Every stored, drawn and compared position is a POINT of signed 32-bit
// Mercator metres (MM) on a sphere of radius 6378388 m. The library keeps no
// state, takes no lock and allocates nothing: any thread may call it.
#pragma once

#include "types.h"

// A geographic position in degrees, north and east positive.
typedef struct tag_position {
    double lat; // degrees, valid -80..80
    double lon; // degrees, valid -180..180
} POSITION;

// A range and bearing.
typedef struct tag_polar {
    double Range;   // nautical miles
    double Bearing; // degrees clockwise from north, 0..360
} POLAR;

// An angle split into degrees, minutes and seconds (each carries the sign).
typedef struct tag_dms {
    double Degrees;
    double Minutes;
    double Seconds;
} DMS;

// A duration split for display.
typedef struct tag_time_to_go {
    S32 Hours;
    S8 Minutes;
    S8 Seconds;
} TIME_TO_GO;

// Result codes. A code whose top nibble is zero is an error; any other code
// means the outputs are usable (0x1000xxxx are warnings).
typedef U32 NV_RESULT;
inline constexpr NV_RESULT NV_SUCCESS = 0x80000000u;
inline constexpr NV_RESULT NV_WARN_SPEED_TOO_SMALL = 0x10002001u;    // below 0.1 (time to go) or the epsilon (fuel)
inline constexpr NV_RESULT NV_WARN_DISTANCE_TOO_LARGE = 0x10002002u; // above 21600 NM
inline constexpr NV_RESULT NV_WARN_SAME_POINTS = 0x10002007u;        // bearing between identical points is 0
inline constexpr NV_RESULT NV_ERR_LATITUDE = 0x2001u;                // latitude or northing out of range
inline constexpr NV_RESULT NV_ERR_LONGITUDE = 0x2002u;               // longitude or easting out of range
inline constexpr NV_RESULT NV_ERR_MM_POINT = 0x2003u;                // a Mercator point out of range
inline constexpr NV_RESULT NV_ERR_DISTANCE = 0x2004u;                // distance negative or above 21600 NM
inline constexpr NV_RESULT NV_ERR_ANGLE = 0x2005u;                   // angle above 360 or bad d/m/s triple
inline constexpr NV_RESULT NV_ERR_FUEL_RATE = 0x2006u;               // fuel rate zero

// TRUE when the outputs of a call that returned the code are usable.
inline constexpr BOOLEAN nv_bUsable(NV_RESULT code) { return (code >> 28) != 0 ? TRUE : FALSE; }

// Limits of the Mercator plane (MM). x beyond the easting limit wraps by the
// world width; the northing limit is latitude 79.9 degrees.
inline constexpr S32 NV_MAX_EASTING_MM = 20038300;
inline constexpr S32 NV_WORLD_WIDTH_MM = 40076600;
inline constexpr S32 NV_MAX_NORTHING_MM = 15433198;
// Bearings between points accept one metre more of northing.
inline constexpr S32 NV_MAX_ROUTE_NORTHING_MM = 15433199;
inline constexpr double NV_MAX_LATITUDE = 80.0;
inline constexpr double NV_MAX_LONGITUDE = 180.0;
// 360 degrees of arc at 60 NM per degree.
inline constexpr double NV_MAX_DISTANCE_NM = 21600.0;

// The library's constants, kept bit for bit: results are compared with
// stored positions and with peers that use the same values.
inline constexpr double NV_DEG_TO_RAD = 0.017453292519944003;
inline constexpr double NV_RAD_TO_DEG = 57.29577951308;
inline constexpr double NV_HALF_DEG_TO_RAD = 0.008726646259972002;
inline constexpr double NV_PI_2 = 1.570796327;
inline constexpr double NV_PI = 3.141592654;
inline constexpr double NV_2PI = 6.283185308;
inline constexpr double NV_EPSILON = 2.220446049250313e-16;
inline constexpr double NV_ONE_60TH = 0.016666666666666666;
inline constexpr double NV_ONE_3600TH = 0.0002777777777777778;
