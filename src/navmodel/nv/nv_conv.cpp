// NV_CONV: degrees <-> Mercator metres, angle helpers and unit conversions.
#include "nv_conv.h"

#include <cmath>
#include <cstdlib>

namespace {

// Radius of the Mercator sphere and its reciprocal.
constexpr double s_dSphereRadius = 6378388.0;
constexpr double s_dOneOverRadius = 1.5677942451917318e-07;
// Geodetic latitude is first turned into the sphere's latitude by
// atan(tan(lat) x 0.99328...); 1.0067642927 undoes it on the way back.
constexpr double s_dLatitudeSquash = 0.9932811555305968;
constexpr double s_dLatitudeStretch = 1.0067642927;
// The northing is R ln(tan((atan(k tan(lat)) + pi/2) / 2)), which is
// R asinh(k tan(lat)): one tangent and one logarithm instead of two
// tangents, an arc tangent and the logarithm. The way back, atan(tan(2
// atan(exp(y / R)) - pi/2) / k), is atan(sinh(y / R) / k): one exponential
// and one arc tangent. The stored points were made with pi/2 rounded to
// 1.570796327, which moves every northing by 1 to 8 mm; the first-order
// terms of that rounding are kept, so that each point and each latitude
// comes out as it always did.
constexpr double s_dHalfPiError = NV_PI_2 - 1.5707963267948966;
// MM per degree of longitude, and degrees per MM.
constexpr double s_dMMPerDegree = 111323.8715697006;
constexpr double s_dDegreesPerMM = 8.982799339438115e-06;

// |v| <= limit, FALSE for not-a-number, so that a NaN never reaches lrint.
inline bool s_bWithin(double v, double limit) { return std::fabs(v) <= limit; }

S32 s_s32Clamp(long v, S32 lo, S32 hi) { return v < lo ? lo : (v > hi ? hi : static_cast<S32>(v)); }

// Splits a value in degrees into degrees and minutes (seconds 0).
void s_vSplitDegrees(double value, DMS *out) {
    out->Degrees = std::trunc(value);
    out->Minutes = (value - out->Degrees) * 60.0;
    out->Seconds = 0.0;
    if (std::fabs(out->Minutes) >= 60.0) {
        out->Degrees += out->Minutes > 0.0 ? 1.0 : -1.0;
        out->Minutes = 0.0;
    }
}

double s_dJoinDegrees(const DMS *in) {
    return in->Degrees + in->Minutes * NV_ONE_60TH + in->Seconds * NV_ONE_3600TH;
}

} // namespace

NV_RESULT nv_DegrToMeter(const POSITION *in, POINT *out) {
    const double lat = in->lat;
    if (!s_bWithin(lat, NV_MAX_LATITUDE)) {
        out->y = 0;
        return NV_ERR_LATITUDE;
    }
    // asinh by its logarithm, on the magnitude (the logarithm of the
    // negative side would cancel); the rounding of pi/2 adds
    // e sec(phi) = e sqrt(1 + t^2).
    const double t = std::tan(lat * NV_DEG_TO_RAD) * s_dLatitudeSquash;
    const double secant = std::sqrt(1.0 + t * t);
    const double asinh = std::log(std::fabs(t) + secant);
    out->y = static_cast<S32>(
        std::lrint(s_dSphereRadius * (std::copysign(asinh, t) + s_dHalfPiError * secant)));

    const double lon = in->lon;
    if (!s_bWithin(lon, NV_MAX_LONGITUDE)) {
        out->x = 0;
        return NV_ERR_LONGITUDE;
    }
    // The 180-degree meridian itself lands on the easting limit, where the
    // world wraps: 180 x the scale alone would stop 3 MM short of it, and
    // the two sides of the meridian would not meet.
    if (std::fabs(lon) == NV_MAX_LONGITUDE) {
        out->x = lon > 0.0 ? NV_MAX_EASTING_MM : -NV_MAX_EASTING_MM;
    } else {
        out->x = s_s32Clamp(std::lrint(lon * s_dMMPerDegree), -NV_MAX_EASTING_MM, NV_MAX_EASTING_MM);
    }
    return NV_SUCCESS;
}

NV_RESULT nv_MeterToDegr(const POINT *in, POSITION *out) {
    if (in->y < -NV_MAX_NORTHING_MM || in->y > NV_MAX_NORTHING_MM) {
        out->lat = 0.0;
        return NV_ERR_LATITUDE;
    }
    if (in->y == 0) {
        out->lat = 0.0;
    } else {
        // tan(gd(u) - e) = sinh(u) - e cosh^2(u) to first order in e.
        const double e = std::exp(in->y * s_dOneOverRadius);
        const double sinh = (e - 1.0 / e) * 0.5;
        const double cosh = (e + 1.0 / e) * 0.5;
        out->lat = std::atan((sinh - s_dHalfPiError * cosh * cosh) * s_dLatitudeStretch) * NV_RAD_TO_DEG;
    }

    if (in->x < -NV_MAX_EASTING_MM || in->x > NV_MAX_EASTING_MM) {
        out->lon = 0.0;
        return NV_ERR_LONGITUDE;
    }
    const double lon = in->x * s_dDegreesPerMM;
    out->lon = lon < -NV_MAX_LONGITUDE ? -NV_MAX_LONGITUDE : (lon > NV_MAX_LONGITUDE ? NV_MAX_LONGITUDE : lon);
    return NV_SUCCESS;
}

NV_RESULT nv_MetersToGeographic(const POINT *in, DMS *lat, DMS *lon) {
    POSITION pos;
    const NV_RESULT code = nv_MeterToDegr(in, &pos);
    if (!nv_bUsable(code)) {
        return code;
    }
    s_vSplitDegrees(pos.lat, lat);
    s_vSplitDegrees(pos.lon, lon);
    return NV_SUCCESS;
}

NV_RESULT nv_GeographicToMeters(const DMS *lat, const DMS *lon, POINT *out) {
    // The negated comparisons also refuse not-a-number parts.
    if (!(std::fabs(lat->Minutes) < 60.0) || !(std::fabs(lat->Seconds) < 60.0)) {
        return NV_ERR_LATITUDE;
    }
    if (!(std::fabs(lon->Minutes) < 60.0) || !(std::fabs(lon->Seconds) < 60.0)) {
        return NV_ERR_LONGITUDE;
    }
    const POSITION pos = {s_dJoinDegrees(lat), s_dJoinDegrees(lon)};
    return nv_DegrToMeter(&pos, out);
}

NV_RESULT nv_SessToDecm(S32 degrees, S32 minutes, S32 seconds, double *out) {
    const bool bNegative = degrees < 0 || minutes < 0 || seconds < 0;
    const S64 d = std::llabs(static_cast<S64>(degrees));
    const S64 m = std::llabs(static_cast<S64>(minutes));
    const S64 s = std::llabs(static_cast<S64>(seconds));
    if (d > 360 || m > 59 || s > 59 || (d == 360 && (m != 0 || s != 0))) {
        *out = 0.0;
        return NV_ERR_ANGLE;
    }
    const double value = static_cast<double>(d) + static_cast<double>(m) * NV_ONE_60TH +
                         static_cast<double>(s) * NV_ONE_3600TH;
    *out = bNegative ? -value : value;
    return NV_SUCCESS;
}

NV_RESULT nv_AllAround(S32 easting, S32 *out) {
    // 64 bits: the magnitude of the most negative S32 does not fit 32.
    S64 magnitude = std::llabs(static_cast<S64>(easting));
    if (magnitude > NV_WORLD_WIDTH_MM - 1) {
        if (magnitude <= 2 * static_cast<S64>(NV_WORLD_WIDTH_MM) - 1) {
            magnitude -= NV_WORLD_WIDTH_MM;
        } else {
            magnitude %= NV_WORLD_WIDTH_MM;
        }
    }
    *out = static_cast<S32>(easting < 0 ? NV_WORLD_WIDTH_MM - magnitude : magnitude);
    return NV_SUCCESS;
}

NV_RESULT nv_ExpOfTwo(S32 x, S32 *out) {
    *out = x < 1 ? 0 : static_cast<S32>(std::floor(0.5 + std::log(static_cast<double>(x)) * 1.4426950420544162));
    return NV_SUCCESS;
}

double nv_RoundTo360(double angle) {
    double r = std::fmod(angle, 360.0);
    if (r < 0.0) {
        r += 360.0;
        // A tiny negative angle would otherwise come out as 360 itself.
        if (r >= 360.0) {
            r = 0.0;
        }
    }
    return r;
}

void nv_SplitToSeconds(double value, DMS *out) {
    double d = std::floor(value);
    const double t = (value - d) * 60.0;
    double m = std::floor(t);
    double s = std::floor((t - m) * 60.0 + 0.5);
    if (s >= 60.0) {
        s = 0.0;
        m += 1.0;
    }
    // 59 minutes 59.6 seconds must read as the next degree, not "60 minutes".
    if (m >= 60.0) {
        m = 0.0;
        d += 1.0;
    }
    out->Degrees = d;
    out->Minutes = m;
    out->Seconds = s;
}

double nv_Coangle(double angle) {
    double r = std::fmod(angle, 360.0);
    if (r > 180.0) {
        r -= 360.0;
    } else if (r < -180.0) {
        r += 360.0;
    }
    return r;
}

NV_RESULT nv_MagHead(double heading, double variation, double *out) {
    *out = nv_RoundTo360(heading - variation);
    return NV_SUCCESS;
}

NV_RESULT nv_TrueHead(double heading, double variation, double *out) {
    *out = nv_RoundTo360(heading + variation);
    return NV_SUCCESS;
}

double nv_FeetMeters(double value, int direction) {
    return value * (direction != 0 ? 0.3048000000012192 : 3.280839895);
}

double nv_FathomsMeters(double value, int direction) {
    return value * (direction != 0 ? 1.8280867578532185 : 0.54701999);
}

double nv_NMilesKilometers(double value, int direction) {
    return value * (direction != 0 ? 0.5398780945933315 : 1.8522700032);
}

double nv_NMilesTMiles(double value, int direction) {
    return value * (direction != 0 ? 0.8686663045037588 : 1.1511900425);
}

double nv_LitersGallons(double value, int direction) {
    return value * (direction != 0 ? 0.26420009458363386 : 3.78501);
}
