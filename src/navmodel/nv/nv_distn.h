// NV_DISTN: rhumb-line distance and the distance correction by latitude.
#pragma once

#include "nv_types.h"

// Rhumb-line distance (NM, 60 NM per degree of latitude) from `from` to `to`
// along `bearing`. |lat| > 80: NV_ERR_LATITUDE; |lon| > 180:
// NV_ERR_LONGITUDE; |bearing| > 360: NV_ERR_ANGLE; *distanceNM = 0 on error.
NV_RESULT nv_CalcDistance(const POSITION *from, const POSITION *to, double bearing, double *distanceNM);
// Length of a degree of longitude relative to a degree of latitude, by whole
// degree of latitude. |lat| > 80: NV_ERR_LATITUDE with *factor = 0.
NV_RESULT nv_DistCorrection(double lat, double *factor);
