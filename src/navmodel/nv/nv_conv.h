// NV_CONV: conversions between degrees and Mercator metres, angle helpers and
// unit conversions.
#pragma once

#include "nv_types.h"

// Degrees to MM. |lat| > 80 (or not a number): out->y = 0, out->x untouched,
// NV_ERR_LATITUDE. |lon| > 180 (or not a number): out->x = 0 (y already
// set), NV_ERR_LONGITUDE. x is clamped to +-20038300.
NV_RESULT nv_DegrToMeter(const POSITION *in, POINT *out);
// MM to degrees. |y| > 15433198: out->lat = 0, out->lon untouched,
// NV_ERR_LATITUDE. |x| > 20038300: out->lon = 0, NV_ERR_LONGITUDE.
NV_RESULT nv_MeterToDegr(const POINT *in, POSITION *out);

// MM to degrees and minutes (seconds 0); minutes reaching +-60 carry a degree.
NV_RESULT nv_MetersToGeographic(const POINT *in, DMS *lat, DMS *lon);
// Degrees, minutes and seconds to MM; |minutes| or |seconds| >= 60 gives
// NV_ERR_LATITUDE (latitude) or NV_ERR_LONGITUDE (longitude).
NV_RESULT nv_GeographicToMeters(const DMS *lat, const DMS *lon, POINT *out);
// Integer degrees, minutes, seconds to decimal degrees; any negative part
// makes the result negative. Out of range: NV_ERR_ANGLE with *out = 0.
NV_RESULT nv_SessToDecm(S32 degrees, S32 minutes, S32 seconds, double *out);
// Easting brought into 0..40076600.
NV_RESULT nv_AllAround(S32 easting, S32 *out);
// floor(0.5 + log2(x)); 0 for x below 1.
NV_RESULT nv_ExpOfTwo(S32 x, S32 *out);

// A non-negative amount of degrees (or hours) as whole degrees, minutes and
// seconds rounded to the nearest second, all whole numbers: 60 seconds carry
// into the minutes and 60 minutes into the degrees.
void nv_SplitToSeconds(double value, DMS *out);

// Angle in [0, 360).
double nv_RoundTo360(double angle);
// Angle in (-180, 180].
double nv_Coangle(double angle);
// Magnetic heading (heading - variation) and true heading (heading +
// variation), in [0, 360).
NV_RESULT nv_MagHead(double heading, double variation, double *out);
NV_RESULT nv_TrueHead(double heading, double variation, double *out);

// Unit conversions: the value times the first factor when direction is
// non-zero, else times the second (feet -> metres with direction set, ...).
double nv_FeetMeters(double value, int direction);
double nv_FathomsMeters(double value, int direction);
double nv_NMilesKilometers(double value, int direction);
double nv_NMilesTMiles(double value, int direction);
double nv_LitersGallons(double value, int direction);
