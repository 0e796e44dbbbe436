// NV_CALC: rhumb-line bearings, the position at a bearing and distance, middle
// positions, squares around a point, range and bearing, time to go and fuel.
#pragma once

#include "nv_types.h"

// Rhumb-line bearing in the Mercator plane, going the short way across the
// 180-degree meridian. Points out of range: *bearing = 0, NV_ERR_MM_POINT.
// Identical points: *bearing = 0, NV_WARN_SAME_POINTS.
NV_RESULT nv_RouteAngle(const POINT *from, const POINT *to, double *bearing);
// The same from degrees (a conversion error is returned with *bearing = 0).
NV_RESULT nv_GeoRouteAngle(const POSITION *from, const POSITION *to, double *bearing);
// The point at a distance (NM, 0..21600) and bearing from origin. On a range
// error the output is untouched.
NV_RESULT nv_PolarToGeographic(POINT origin, double distanceNM, double bearing, POINT *out);
// Range (NM) and bearing (degrees, minus the variation) from one point to
// another. |variation| > 360: NV_ERR_ANGLE.
NV_RESULT nv_CalcRngBrg(const POINT *from, const POINT *to, double variation, POLAR *out);
// The middle of two positions (the short way across the 180-degree meridian).
NV_RESULT nv_MiddlePosition(const POSITION *a, const POSITION *b, POSITION *out);
NV_RESULT nv_MiddleMMPosition(const POINT *a, const POINT *b, POINT *out);
// The square of half side halfSideNM around centre, as lower-left and
// upper-right corners.
NV_RESULT nv_CenteredSquare(POINT centre, double halfSideNM, POINT *lowerLeft, POINT *upperRight);
// Time to cover a distance (NM) at a speed (knots).
NV_RESULT nv_CalcTimeToGo(double distanceNM, double speed, TIME_TO_GO *out);
// Fuel for a distance at a speed and a consumption rate.
NV_RESULT nv_DieselConsumption(double distanceNM, double speed, double rate, double *fuel);
