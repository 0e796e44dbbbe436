// NV_CALC: rhumb-line bearings and positions in the Mercator plane.
#include "nv_calc.h"

#include <cmath>

#include "nv_conv.h"
#include "nv_distn.h"

namespace {

bool s_bRoutePointOk(const POINT *pt) {
    return pt->y >= -NV_MAX_ROUTE_NORTHING_MM && pt->y <= NV_MAX_ROUTE_NORTHING_MM &&
           pt->x >= -NV_MAX_EASTING_MM && pt->x <= NV_MAX_EASTING_MM;
}

bool s_bPositionOk(const POSITION *pos, NV_RESULT *code) {
    if (!(std::fabs(pos->lat) <= NV_MAX_LATITUDE)) {
        *code = NV_ERR_LATITUDE;
        return false;
    }
    if (!(std::fabs(pos->lon) <= NV_MAX_LONGITUDE)) {
        *code = NV_ERR_LONGITUDE;
        return false;
    }
    return true;
}

// The polar and square calls accept an origin one metre further north than
// the conversions do (the conversion then reports the northing).
NV_RESULT s_eCheckOrigin(const POINT *origin) {
    if (origin->y < -NV_MAX_ROUTE_NORTHING_MM || origin->y > NV_MAX_ROUTE_NORTHING_MM) {
        return NV_ERR_LATITUDE;
    }
    if (origin->x < -NV_MAX_EASTING_MM || origin->x > NV_MAX_EASTING_MM) {
        return NV_ERR_LONGITUDE;
    }
    return NV_SUCCESS;
}

bool s_bDistanceOk(double distanceNM) { return distanceNM >= 0.0 && distanceNM <= NV_MAX_DISTANCE_NM; }

// Converts both ends of a leg (degrees to MM or back); an unusable result for
// the first end stops there. Returns the result of the last conversion made.
template <typename In, typename Out>
NV_RESULT s_eConvertBoth(NV_RESULT (*convert)(const In *, Out *), const In *a, const In *b, Out *outA, Out *outB) {
    const NV_RESULT code = convert(a, outA);
    return nv_bUsable(code) ? convert(b, outB) : code;
}

} // namespace

NV_RESULT nv_RouteAngle(const POINT *from, const POINT *to, double *bearing) {
    if (!s_bRoutePointOk(from) || !s_bRoutePointOk(to)) {
        *bearing = 0.0;
        return NV_ERR_MM_POINT;
    }
    // Both eastings are within the limit, so the difference fits 32 bits.
    S32 nDx = to->x - from->x;
    if (nDx > NV_MAX_EASTING_MM) {
        nDx -= NV_WORLD_WIDTH_MM; // the short way, west across the 180-degree meridian
    } else if (nDx < -NV_MAX_EASTING_MM) {
        nDx += NV_WORLD_WIDTH_MM;
    }
    const double dx = nDx;
    const double dy = static_cast<double>(to->y) - static_cast<double>(from->y);

    if (std::fabs(dy) >= NV_EPSILON) {
        double a = std::atan(dx / dy);
        if (dy < NV_EPSILON) {
            a += NV_PI;
        } else if (a < NV_EPSILON && dy > NV_EPSILON) {
            a += NV_2PI;
        }
        *bearing = nv_RoundTo360(a * NV_RAD_TO_DEG);
        return NV_SUCCESS;
    }
    if (std::fabs(dx) < NV_EPSILON) {
        *bearing = 0.0;
        return NV_WARN_SAME_POINTS;
    }
    *bearing = dx > NV_EPSILON ? 90.0 : 270.0;
    return NV_SUCCESS;
}

NV_RESULT nv_GeoRouteAngle(const POSITION *from, const POSITION *to, double *bearing) {
    POINT ptFrom;
    POINT ptTo;
    const NV_RESULT code = s_eConvertBoth(nv_DegrToMeter, from, to, &ptFrom, &ptTo);
    if (!nv_bUsable(code)) {
        *bearing = 0.0;
        return code;
    }
    return nv_RouteAngle(&ptFrom, &ptTo, bearing);
}

NV_RESULT nv_PolarToGeographic(POINT origin, double distanceNM, double bearing, POINT *out) {
    NV_RESULT code = s_eCheckOrigin(&origin);
    if (!nv_bUsable(code)) {
        return code;
    }
    if (!(std::fabs(bearing) <= 360.0)) {
        return NV_ERR_ANGLE;
    }
    if (!s_bDistanceOk(distanceNM)) {
        return NV_ERR_DISTANCE;
    }
    POSITION pos0;
    code = nv_MeterToDegr(&origin, &pos0);
    if (!nv_bUsable(code)) {
        return code;
    }
    // The quadrant rule below covers [0, 360) only; 360 and negative
    // bearings are first brought into that range.
    bearing = nv_RoundTo360(bearing);

    const double a = std::fabs(std::fabs(bearing - 180.0) - 90.0) * NV_DEG_TO_RAD;
    const int nQuadrant = static_cast<int>(std::fabs(bearing / 90.0));
    const double s = std::sin(a);
    const double c = std::cos(a);
    const double dDegrees = distanceNM / 60.0;

    POSITION pos;
    pos.lat = (nQuadrant == 0 || nQuadrant == 3) ? pos0.lat + s * dDegrees : pos0.lat - s * dDegrees;
    const double dLonOffset = c * dDegrees / std::cos((pos.lat + pos0.lat) * NV_HALF_DEG_TO_RAD);
    pos.lon = nv_Coangle(nQuadrant <= 1 ? pos0.lon + dLonOffset : pos0.lon - dLonOffset);
    return nv_DegrToMeter(&pos, out);
}

NV_RESULT nv_CalcRngBrg(const POINT *from, const POINT *to, double variation, POLAR *out) {
    if (!(std::fabs(variation) <= 360.0)) {
        return NV_ERR_ANGLE;
    }
    double bearing;
    const NV_RESULT angleCode = nv_RouteAngle(from, to, &bearing);
    if (!nv_bUsable(angleCode)) {
        return angleCode;
    }
    POSITION posFrom;
    POSITION posTo;
    NV_RESULT code = s_eConvertBoth(nv_MeterToDegr, from, to, &posFrom, &posTo);
    if (!nv_bUsable(code)) {
        return code;
    }
    double range;
    code = nv_CalcDistance(&posFrom, &posTo, bearing, &range);
    if (!nv_bUsable(code)) {
        return code;
    }
    out->Range = range;
    out->Bearing = nv_RoundTo360(bearing - variation);
    // Identical points are worth reporting even though the range is fine.
    return angleCode != NV_SUCCESS ? angleCode : code;
}

NV_RESULT nv_MiddlePosition(const POSITION *a, const POSITION *b, POSITION *out) {
    NV_RESULT code = NV_SUCCESS;
    if (!s_bPositionOk(a, &code) || !s_bPositionOk(b, &code)) {
        return code;
    }
    out->lat = (a->lat + b->lat) / 2.0;
    const bool bAEast = a->lon >= NV_EPSILON;
    const bool bBEast = b->lon >= NV_EPSILON;
    if (bAEast != bBEast && std::fabs(a->lon) + std::fabs(b->lon) > 180.0) {
        // The two lie on either side of the 180-degree meridian and closer
        // across it: take the mean in 0..360 and fold it back.
        out->lon = nv_Coangle((nv_RoundTo360(a->lon) + nv_RoundTo360(b->lon)) / 2.0);
    } else {
        out->lon = (a->lon + b->lon) / 2.0;
    }
    return NV_SUCCESS;
}

NV_RESULT nv_MiddleMMPosition(const POINT *a, const POINT *b, POINT *out) {
    POSITION posA;
    POSITION posB;
    POSITION posMid;
    NV_RESULT code = s_eConvertBoth(nv_MeterToDegr, a, b, &posA, &posB);
    if (nv_bUsable(code)) {
        code = nv_MiddlePosition(&posA, &posB, &posMid);
    }
    if (nv_bUsable(code)) {
        code = nv_DegrToMeter(&posMid, out);
    }
    return code;
}

NV_RESULT nv_CenteredSquare(POINT centre, double halfSideNM, POINT *lowerLeft, POINT *upperRight) {
    NV_RESULT code = s_eCheckOrigin(&centre);
    if (!nv_bUsable(code)) {
        return code;
    }
    if (!s_bDistanceOk(halfSideNM)) {
        return NV_ERR_DISTANCE;
    }
    POSITION pos;
    code = nv_MeterToDegr(&centre, &pos);
    if (!nv_bUsable(code)) {
        return code;
    }
    const double d = halfSideNM / 60.0;
    const POSITION posLowerLeft = {pos.lat - d, nv_Coangle(pos.lon - d)};
    code = nv_DegrToMeter(&posLowerLeft, lowerLeft);
    if (nv_bUsable(code)) {
        const POSITION posUpperRight = {pos.lat + d, nv_Coangle(pos.lon + d)};
        code = nv_DegrToMeter(&posUpperRight, upperRight);
    }
    return code;
}

NV_RESULT nv_CalcTimeToGo(double distanceNM, double speed, TIME_TO_GO *out) {
    out->Hours = 0;
    out->Minutes = 0;
    out->Seconds = 0;
    if (!(std::fabs(speed) >= 0.1)) {
        return NV_WARN_SPEED_TOO_SMALL;
    }
    if (!(distanceNM >= 0.0)) {
        return NV_ERR_DISTANCE;
    }
    if (distanceNM == 0.0) {
        return NV_SUCCESS;
    }
    const double dHours = distanceNM / speed;
    // Split the magnitude and give every part the sign (a negative speed).
    const double dMagnitude = std::fabs(dHours);
    const int nSign = dHours < 0.0 ? -1 : 1;
    // A long distance at a crawl does not fit the hours field: saturate.
    const double dMaxHours = 2147483647.0;
    if (!(dMagnitude < dMaxHours)) {
        out->Hours = nSign * 0x7FFFFFFF;
        return NV_WARN_DISTANCE_TOO_LARGE;
    }
    DMS split;
    nv_SplitToSeconds(dMagnitude, &split);
    // Rounding up may carry one hour past the field.
    const S32 nHours = split.Degrees >= dMaxHours ? 0x7FFFFFFF : static_cast<S32>(split.Degrees);
    out->Hours = nSign * nHours;
    out->Minutes = static_cast<S8>(nSign * static_cast<int>(split.Minutes));
    out->Seconds = static_cast<S8>(nSign * static_cast<int>(split.Seconds));
    return distanceNM > NV_MAX_DISTANCE_NM ? NV_WARN_DISTANCE_TOO_LARGE : NV_SUCCESS;
}

NV_RESULT nv_DieselConsumption(double distanceNM, double speed, double rate, double *fuel) {
    if (!(distanceNM >= 0.0)) {
        *fuel = 0.0;
        return NV_ERR_DISTANCE;
    }
    if (!(std::fabs(speed) >= NV_EPSILON)) {
        // No sensible fuel figure without speed; report none.
        *fuel = 0.0;
        return NV_WARN_SPEED_TOO_SMALL;
    }
    if (!(rate >= NV_EPSILON)) {
        *fuel = 0.0;
        return NV_ERR_FUEL_RATE;
    }
    *fuel = std::floor(0.5 + rate * 0.19 * distanceNM / std::fabs(speed));
    return distanceNM > NV_MAX_DISTANCE_NM ? NV_WARN_DISTANCE_TOO_LARGE : NV_SUCCESS;
}
