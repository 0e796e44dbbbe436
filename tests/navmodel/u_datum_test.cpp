// Datum shift between WGS 84 and the map datums.
#include "u_datum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kDeg = M_PI / 180.0;
constexpr double kMetresPerDegree = 111320.0; // near enough to turn degrees into a distance

// The exact transformation the Molodensky formulas approximate: datum
// geodetic -> datum Cartesian -> shifted by (dx, dy, dz) -> WGS 84 geodetic.
void ExactToWgs84(DATUM_PLANE dp, double lat, double lon, double *pLat, double *pLon) {
    const GEODETIC_DATUM *row = U_DATUM_pFindDatum(dp);
    const ELLIPSOID_SPEC *e = U_DATUM_pGetEllipsoid(row->ellipsoid);
    const double a = e->EquatorialRadius;
    const double e2 = e->eccentricitySquared;
    // Radius of curvature in the prime vertical; with height zero it scales x and y directly, and
    // z after the factor (1 - e2).
    const double n = a / std::sqrt(1.0 - e2 * std::sin(lat * kDeg) * std::sin(lat * kDeg));
    const double x = n * std::cos(lat * kDeg) * std::cos(lon * kDeg) + row->deltas.dx;
    const double y = n * std::cos(lat * kDeg) * std::sin(lon * kDeg) + row->deltas.dy;
    const double z = n * (1.0 - e2) * std::sin(lat * kDeg) + row->deltas.dz;
    // WGS 84 is written out here instead of being read from the ellipsoid table, so a wrong WGS 84
    // row cannot cancel itself out in the comparison.
    const double wa = 6378137.0;
    const double wf = 1.0 / 298.257223563;
    const double we2 = wf * (2.0 - wf);
    const double p = std::hypot(x, y);
    // This first guess would be exact if the shifted point lay on the WGS 84 ellipsoid. The shift
    // usually leaves it above or below, so the loop refines latitude and height together.
    double phi = std::atan2(z, p * (1.0 - we2));
    for (int i = 0; i < 10; i++) {
        const double wn = wa / std::sqrt(1.0 - we2 * std::sin(phi) * std::sin(phi));
        // Dividing by cos(phi) breaks down at the poles, so test positions have to stay away from
        // them.
        const double h = p / std::cos(phi) - wn;
        phi = std::atan2(z, p * (1.0 - we2 * wn / (wn + h)));
    }
    *pLat = phi / kDeg;
    *pLon = std::atan2(y, x) / kDeg;
}

// Shortest way round between two longitudes in degrees. For 179.9 and -179.9 the plain difference
// is 359.8, which is over 180 and so becomes 0.2.
double LonGap(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

TEST(UDatumTest, WgsEquivalentDatumsPassThrough) {
    for (const DATUM_PLANE dp : {DATUM_WGS_84, DATUM_Ghana, DATUM_Montjong_Lowe, DATUM_Sierra_Leone_1960}) {
        double lat = 0.0;
        double lon = 0.0;
        WGS84_2_Datum(12.345678901, -98.7654321, &lat, &lon, dp);
        // Compared exactly, not within a tolerance: for these datums the input must come back bit
        // for bit, with no trip through radians and no folding. Note that the datum is the last
        // argument in one direction and the first in the other.
        EXPECT_EQ(lat, 12.345678901) << dp;
        EXPECT_EQ(lon, -98.7654321) << dp;
        Datum_2_WGS84(dp, -12.5, 179.25, &lat, &lon);
        EXPECT_EQ(lat, -12.5) << dp;
        EXPECT_EQ(lon, 179.25) << dp;
    }
}

TEST(UDatumTest, DatumsWithoutARowGetNoShift) {
    for (const int n : {int{DATUM_Cape}, int{DATUM_Custom_Datum}, 77, int{NO_MORE_DATUMS}, -5, 999}) {
        const DATUM_PLANE dp = static_cast<DATUM_PLANE>(n);
        // The lookup answers an unknown datum with the NO_MORE_DATUMS row, never a null pointer in
        // these cases, which is why the result is dereferenced unchecked.
        EXPECT_EQ(U_DATUM_pFindDatum(dp)->datum, NO_MORE_DATUMS) << n;
        double lat = 0.0;
        double lon = 0.0;
        WGS84_2_Datum(-33.9, 18.4, &lat, &lon, dp);
        EXPECT_NEAR(lat, -33.9, 1e-12);
        EXPECT_NEAR(lon, 18.4, 1e-12);
        // The longitude comes back folded into (-180, 180].
        WGS84_2_Datum(0.0, -180.0, &lat, &lon, dp);
        EXPECT_NEAR(lon, 180.0, 1e-12);
    }
}

TEST(UDatumTest, ShiftsMatchTheExactTransformation) {
    // Every datum with a row, at positions spread over the map.
    const double positions[][2] = {{40.0, -100.0}, {51.5, -0.1}, {-33.9, 151.2}, {35.7, 139.7},
                                   {0.0, 0.0},     {64.0, -150.0}, {-60.0, -60.0}};
    for (int n = 1; n <= 29; n++) {
        const DATUM_PLANE dp = static_cast<DATUM_PLANE>(n);
        // Without this check a datum missing its row would silently be compared using the fallback
        // row's deltas. ASSERT ends the whole test at the first such datum.
        ASSERT_EQ(U_DATUM_pFindDatum(dp)->datum, dp);
        for (const auto &pos : positions) {
            double lat = 0.0;
            double lon = 0.0;
            double exactLat = 0.0;
            double exactLon = 0.0;
            Datum_2_WGS84(dp, pos[0], pos[1], &lat, &lon);
            ExactToWgs84(dp, pos[0], pos[1], &exactLat, &exactLon);
            // One metre is about 0.000009 degrees of latitude, which bounds the error of the
            // Molodensky approximation against the exact route.
            EXPECT_LT(std::fabs(lat - exactLat) * kMetresPerDegree, 1.0) << n << " " << pos[0];
            // Degrees of longitude shrink with latitude: at 64 degrees cos is about 0.438, so one
            // degree is roughly 48.8 km instead of 111.3 km.
            EXPECT_LT(LonGap(lon, exactLon) * kMetresPerDegree * std::cos(pos[0] * kDeg), 1.0) << n << " " << pos[1];
        }
    }
}

TEST(UDatumTest, NorthAmerican1927MovesByTensOfMetres) {
    double lat = 0.0;
    double lon = 0.0;
    WGS84_2_Datum(40.0, -100.0, &lat, &lon, DATUM_North_American_1927_Mean);
    const double north = (lat - 40.0) * kMetresPerDegree;
    const double east = (lon + 100.0) * kMetresPerDegree * std::cos(40.0 * kDeg);
    const double shift = std::hypot(north, east);
    // The lower bound catches a datum that fell back to no shift at all; the upper one catches a
    // shift that is far too large.
    EXPECT_GT(shift, 10.0);
    EXPECT_LT(shift, 100.0);
}

// Where each datum is used, there and back again lands within centimetres
// (the datums that move furthest, Tokyo's about 700 m, come back within 6 cm).
TEST(UDatumTest, RoundTripWithinCentimetres) {
    const struct {
        DATUM_PLANE dp;
        double lat, lon;
    } homes[] = {
        {DATUM_WGS_84, 10.0, 10.0},
        {DATUM_Chatham_1971, -44.0, -176.5},
        {DATUM_European_1950_mean, 48.0, 10.0},
        {DATUM_European_1979_mean, 48.0, 10.0},
        {DATUM_Ireland_1965, 53.3, -8.0},
        {DATUM_Ordnance_Survey_of_Great_Britain_36, 52.0, -1.5},
        {DATUM_Rome_1940, 42.0, 12.5},
        {DATUM_Australian_Geodetic_1966, -25.0, 135.0},
        {DATUM_Australian_Geodetic_1984, -25.0, 135.0},
        {DATUM_Swiss_CH_1903, 46.8, 8.2},
        {DATUM_Bermuda_1957, 32.3, -64.8},
        {DATUM_Cape_Canaveral_Mean, 28.4, -80.6},
        {DATUM_Geodetic_Datum_1949, -41.0, 174.0},
        {DATUM_LC_5_Astro, 19.7, -79.9},
        {DATUM_North_American_1927_Alaska, 61.0, -150.0},
        {DATUM_North_American_1927_Bahamas, 24.0, -77.0},
        {DATUM_North_American_1927_Canada_Mean, 55.0, -100.0},
        {DATUM_North_American_1927_Canal_Zone, 9.0, -79.6},
        {DATUM_North_American_1927_Carribean, 18.0, -66.0},
        {DATUM_North_American_1927_Central_America, 14.0, -87.0},
        {DATUM_North_American_1927_Cuba, 22.0, -80.0},
        {DATUM_North_American_1927_Greenland, 70.0, -45.0},
        {DATUM_North_American_1927_Mean, 40.0, -100.0},
        {DATUM_North_American_1927_Mexico, 23.0, -102.0},
        {DATUM_North_American_1927_San_Salvador, 24.0, -74.5},
        {DATUM_North_American_1983, 40.0, -100.0},
        {DATUM_Old_Hawaiian_Mean, 20.0, -157.0},
        {DATUM_Puerto_Rico, 18.2, -66.5},
        {DATUM_South_American_1969_Mean, -15.0, -55.0},
        {DATUM_Tokyo_Mean, 35.7, 139.7},
    };
    for (const auto &h : homes) {
        // Nine points per datum: the home position and its neighbours two degrees away in each
        // direction.
        for (const double dLat : {-2.0, 0.0, 2.0}) {
            for (const double dLon : {-2.0, 0.0, 2.0}) {
                const double lat = h.lat + dLat;
                const double lon = h.lon + dLon;
                double datumLat = 0.0;
                double datumLon = 0.0;
                double wLat = 0.0;
                double wLon = 0.0;
                WGS84_2_Datum(lat, lon, &datumLat, &datumLon, h.dp);
                // The way back starts from the shifted position, so a small remainder is expected.
                // An error that cancels between the two directions would not show here;
                // ShiftsMatchTheExactTransformation pins down the direction towards WGS 84.
                Datum_2_WGS84(h.dp, datumLat, datumLon, &wLat, &wLon);
                EXPECT_LT(std::fabs(wLat - lat) * kMetresPerDegree, 0.06) << h.dp << " " << lat << " " << lon;
                EXPECT_LT(LonGap(wLon, lon) * kMetresPerDegree * std::cos(lat * kDeg), 0.06)
                    << h.dp << " " << lat << " " << lon;
            }
        }
    }
}

// Anywhere on the chart the round trip stays within half a metre even for the
// datums that move furthest, and the longitude stays folded.
TEST(UDatumTest, RoundTripEverywhere) {
    for (int n = 0; n <= 29; n++) {
        const DATUM_PLANE dp = static_cast<DATUM_PLANE>(n);
        for (double lat = -80.0; lat <= 80.0; lat += 10.0) {
            // Whole-number steps are exact in a double, so both -180 and 180 are visited although
            // they are the same meridian.
            for (double lon = -180.0; lon <= 180.0; lon += 30.0) {
                double dLat = 0.0;
                double dLon = 0.0;
                double wLat = 0.0;
                double wLon = 0.0;
                WGS84_2_Datum(lat, lon, &dLat, &dLon, dp);
                Datum_2_WGS84(dp, dLat, dLon, &wLat, &wLon);
                EXPECT_LT(std::fabs(wLat - lat) * kMetresPerDegree, 0.5) << n << " " << lat << " " << lon;
                // An input of -180 can come back as about 180; LonGap counts that as no distance,
                // where a plain difference would give 360 degrees.
                EXPECT_LT(LonGap(wLon, lon) * kMetresPerDegree * std::cos(lat * kDeg), 0.5) << n << " " << lat << " " << lon;
                if (n != DATUM_WGS_84) { // WGS 84 itself passes the input through as it is
                    EXPECT_GT(wLon, -180.0);
                    EXPECT_LE(wLon, 180.0);
                }
            }
        }
    }
}

TEST(UDatumTest, LongitudeFoldsAcrossTheMeridian) {
    // Tokyo's datum lies west of WGS 84 at 180 degrees: a WGS 84 position
    // just west of the meridian lands just east of it.
    double lat = 0.0;
    double lon = 0.0;
    WGS84_2_Datum(35.0, 179.99999, &lat, &lon, DATUM_Tokyo_Mean);
    EXPECT_GT(lon, -180.0);
    // At latitude 35, 0.01 degrees is about 910 m, enough room for Tokyo's shift of some 700 m,
    // while the starting point is only about 0.9 m from the meridian.
    EXPECT_LT(lon, -179.99);
    double backLat = 0.0;
    double backLon = 0.0;
    Datum_2_WGS84(DATUM_Tokyo_Mean, lat, lon, &backLat, &backLon);
    // A plain comparison is intended: the result must be folded back to the positive side, and an
    // equivalent such as -180.00001 would fail.
    EXPECT_NEAR(backLon, 179.99999, 1e-6);
}

TEST(UDatumTest, MolodenskyHeightChange) {
    // At the equator on the prime meridian the height change is dx - da
    // (no flattening term there).
    DATUM_INFO info = {U_DATUM_pFindDatum(DATUM_European_1950_mean)->deltas,
                       *U_DATUM_pGetEllipsoid(_INTERNATIONAL)};
    GEODETIC_POSITION pos = {0.0, 0.0, 0.0};
    POSITION_DELTAS deltas;
    datum_Molodensky(&info, &pos, &deltas);
    // dx is -87 and da is 6378137 - 6378388 = -251, so the expected height change is 164 m.
    EXPECT_NEAR(deltas.dh, -87.0 - -251.0, 1e-6);
    // d_lambda is in radians, so multiplying by the equatorial radius gives metres; at this point
    // the eastward shift is simply dy, -98.
    EXPECT_NEAR(deltas.d_lambda * 6378388.0, -98.0, 1e-6);
}

TEST(UDatumTest, EllipsoidTable) {
    EXPECT_EQ(U_DATUM_pGetEllipsoid(_AIRY)->EquatorialRadius, 6377563.396);
    EXPECT_EQ(U_DATUM_pGetEllipsoid(_INTERNATIONAL)->EquatorialRadius, 6378388.0);
    EXPECT_EQ(U_DATUM_pGetEllipsoid(_CLARKE_1866)->EquatorialRadius, 6378206.4);
    EXPECT_EQ(U_DATUM_pGetEllipsoid(_WGS_84)->EquatorialRadius, 6378137.0);
    // Derived from the flattening as f * (2 - f), the same value ExactToWgs84 computes for itself,
    // hence a tolerance where the radii are compared exactly.
    EXPECT_NEAR(U_DATUM_pGetEllipsoid(_WGS_84)->eccentricitySquared, 0.00669437999014, 1e-14);
    // The end marker and an out-of-range value both yield a row with radius zero, so an unknown
    // ellipsoid is recognised by its radius and not by a null pointer.
    EXPECT_EQ(U_DATUM_pGetEllipsoid(_NO_MORE_ELLIPSOIDS)->EquatorialRadius, 0.0);
    EXPECT_EQ(U_DATUM_pGetEllipsoid(static_cast<ELLIPSOID>(99))->EquatorialRadius, 0.0);
}

} // namespace
