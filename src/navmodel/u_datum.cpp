// Datum shift between WGS 84 and the user's map datum.
#include "u_datum.h"

#include <cmath>

#include "u_datum_table.h"

namespace {

// Converts positions between WGS 84 and a selected datum in either direction. Both public
// conversions go through one helper, which looks up the datum's row, evaluates the Molodensky
// deltas in radians and adds or subtracts them according to the sign. The lookups fall back to a
// closing table row instead of returning null, so their results are dereferenced without a check.
constexpr double s_dWgs84A = 6378137.0;
constexpr double s_dWgs84F = 0.00335281066474748;
constexpr double s_dDegToRad = 0.017453292519943295;
constexpr double s_dRadToDeg = 57.29577951308232;

constexpr int s_nDatumRows = static_cast<int>(sizeof(s_aGeodeticDatum) / sizeof(s_aGeodeticDatum[0]));
constexpr int s_nEllipsoidRows = static_cast<int>(sizeof(s_aEllipsoid) / sizeof(s_aEllipsoid[0]));
// U_DATUM_pFindDatum falls back to the last row, so a new datum must go in before it.
static_assert(s_nDatumRows == 31 && s_aGeodeticDatum[s_nDatumRows - 1].datum == NO_MORE_DATUMS,
              "the datum table ends with its NO_MORE_DATUMS row");
// Ellipsoids are indexed directly by enum value, so the row order must follow the enum and the
// last row must be _NO_MORE_ELLIPSOIDS.
static_assert(s_nEllipsoidRows == _NO_MORE_ELLIPSOIDS + 1);

// Datums that coincide with WGS 84 are passed through untouched.
bool s_bSameAsWgs84(DATUM_PLANE dp) {
    return dp == DATUM_WGS_84 || dp == DATUM_Ghana || dp == DATUM_Montjong_Lowe || dp == DATUM_Sierra_Leone_1960;
}

double s_dFoldLongitude(double lon) {
    // One turn at most is added or removed, enough for a longitude just past the meridian: 180.5
    // becomes -179.5, and -180 becomes 180.
    if (lon > 180.0) {
        lon -= 360.0;
    }
    if (lon <= -180.0) {
        lon += 360.0;
    }
    return lon;
}

// Shifts a position by the datum's Molodensky deltas computed at that
// position: sign -1 from WGS 84 into the datum, +1 from the datum to WGS 84.
void s_vShift(DATUM_PLANE dp, double latDeg, double lonDeg, double sign, double *pLatDeg, double *pLonDeg) {
    if (s_bSameAsWgs84(dp)) {
        *pLatDeg = latDeg;
        *pLonDeg = lonDeg;
        return;
    }
    const GEODETIC_DATUM *pRow = U_DATUM_pFindDatum(dp);
    DATUM_INFO info = {pRow->deltas, *U_DATUM_pGetEllipsoid(pRow->ellipsoid)};
    // Height is taken as 0, on the ellipsoid; the dh result is not used here.
    GEODETIC_POSITION input = {latDeg * s_dDegToRad, lonDeg * s_dDegToRad, 0.0};
    POSITION_DELTAS deltas;
    datum_Molodensky(&info, &input, &deltas);
    *pLatDeg = (input.lat + sign * deltas.d_phi) * s_dRadToDeg;
    *pLonDeg = s_dFoldLongitude((input.lon + sign * deltas.d_lambda) * s_dRadToDeg);
}

} // namespace

const GEODETIC_DATUM *U_DATUM_pFindDatum(DATUM_PLANE dp) {
    for (const GEODETIC_DATUM &row : s_aGeodeticDatum) {
        // The closing row also matches, which ends the search for a datum that has no row.
        if (row.datum == dp || row.datum == NO_MORE_DATUMS) {
            return &row;
        }
    }
    return &s_aGeodeticDatum[s_nDatumRows - 1];
}

const ELLIPSOID_SPEC *U_DATUM_pGetEllipsoid(ELLIPSOID e) {
    const int n = static_cast<int>(e);
    return &s_aEllipsoid[(n >= 0 && n < s_nEllipsoidRows) ? n : _NO_MORE_ELLIPSOIDS];
}

void WGS84_2_Datum(double WLatDeg, double WLonDeg, double *pLatDeg, double *pLonDeg, DATUM_PLANE dp) {
    s_vShift(dp, WLatDeg, WLonDeg, -1.0, pLatDeg, pLonDeg);
}

void Datum_2_WGS84(DATUM_PLANE dp, double WLatDeg, double WLonDeg, double *pLatDeg, double *pLonDeg) {
    s_vShift(dp, WLatDeg, WLonDeg, 1.0, pLatDeg, pLonDeg);
}

void datum_Molodensky(DATUM_INFO *pDatum, GEODETIC_POSITION *pInput, POSITION_DELTAS *pOutput) {
    const ELLIPSOID_DELTAS &d = pDatum->deltas;
    // The table holds df times 10^4, so it is scaled back before use.
    const double df = d.df * 1e-4;
    // The datum's own ellipsoid, from WGS 84 and the differences.
    const double a = s_dWgs84A - d.da;
    const double f = s_dWgs84F - df;
    const double e2 = (2.0 - f) * f;
    const double b = (1.0 - f) * a;

    const double sinLat = std::sin(pInput->lat);
    const double cosLat = std::cos(pInput->lat);
    const double sinLon = std::sin(pInput->lon);
    const double cosLon = std::cos(pInput->lon);
    const double w = 1.0 - e2 * sinLat * sinLat;
    const double rn = a / std::sqrt(w);                  // prime vertical radius
    const double rm = a * (1.0 - e2) / std::pow(w, 1.5); // meridian radius
    const double alt = pInput->alt;

    // At latitude 0, longitude 0 and height 0 this reduces to dz / rm: with da and df zero, dz =
    // 100 m gives 100 / 6335439 rad, about 0.0009 degrees.
    pOutput->d_phi = (-d.dx * sinLat * cosLon - d.dy * sinLat * sinLon + d.dz * cosLat +
                      d.da * rn * e2 * sinLat * cosLat / a + df * (rm * a / b + rn * b / a) * sinLat * cosLat) /
                     (rm + alt);
    // The radius of the parallel shrinks with cosLat, so the same shift in metres turns into a
    // larger longitude angle at higher latitudes.
    pOutput->d_lambda = (-d.dx * sinLon + d.dy * cosLon) / ((rn + alt) * cosLat);
    pOutput->dh = d.dx * cosLat * cosLon + d.dy * cosLat * sinLon + d.dz * sinLat - d.da * a / rn +
                  df * (b / a) * rn * sinLat * sinLat;
}
