// Magnetic variation (declination) from the World Magnetic Model 2015.
// A pure function: its scratch arrays live on the caller's stack, so any
// thread may call it.
#pragma once

#include "types.h"

// Declination in degrees, east positive, at altitude alt (km above the WGS 84
// ellipsoid; callers pass 0), geodetic latitude lat and longitude lon
// (degrees), at u32time (seconds since 1970-01-01 00:00 UTC). Times before
// 2015.0 use the model at 2015.0, times after 2020.0 the model at 2020.0.
double dMagneticVariation(double alt, double lat, double lon, U32 u32time);
