// NV_DISTN: rhumb-line distance and the distance correction by latitude.
#include "nv_distn.h"

#include <cmath>

#include "nv_klat_table.h"

namespace {

// Longitude in [0, 360).
double s_dLongitude360(double lon) {
    const double r = std::fmod(lon, 360.0);
    return r < 0.0 ? r + 360.0 : r;
}

} // namespace

NV_RESULT nv_CalcDistance(const POSITION *from, const POSITION *to, double bearing, double *distanceNM) {
    *distanceNM = 0.0;
    if (!(std::fabs(from->lat) <= NV_MAX_LATITUDE) || !(std::fabs(to->lat) <= NV_MAX_LATITUDE)) {
        return NV_ERR_LATITUDE;
    }
    if (!(std::fabs(from->lon) <= NV_MAX_LONGITUDE) || !(std::fabs(to->lon) <= NV_MAX_LONGITUDE)) {
        return NV_ERR_LONGITUDE;
    }
    if (!(std::fabs(bearing) <= 360.0)) {
        return NV_ERR_ANGLE;
    }
    if (std::fabs(std::fabs(bearing - 180.0) - 90.0) > 5.0) {
        // Along the rhumb line the latitude changes by distance x cos(bearing).
        *distanceNM = std::fabs((to->lat - from->lat) * 60.0 / std::cos(bearing * NV_DEG_TO_RAD));
    } else {
        // Near east or west the latitude change says too little: use the
        // longitude change, shortened by the cosine of the mean latitude.
        double dLon = std::fmod(s_dLongitude360(to->lon) - s_dLongitude360(from->lon), 360.0);
        if (dLon > 180.0) {
            dLon -= 360.0;
        } else if (dLon < -180.0) {
            dLon += 360.0;
        }
        *distanceNM = std::fabs(dLon * 60.0 / std::sin(bearing * NV_DEG_TO_RAD) *
                                std::cos((from->lat + to->lat) * NV_HALF_DEG_TO_RAD));
    }
    return NV_SUCCESS;
}

NV_RESULT nv_DistCorrection(double lat, double *factor) {
    if (!(std::fabs(lat) <= NV_MAX_LATITUDE)) {
        *factor = 0.0;
        return NV_ERR_LATITUDE;
    }
    *factor = s_adKlatTable[static_cast<int>(std::lround(std::fabs(lat)))];
    return NV_SUCCESS;
}
