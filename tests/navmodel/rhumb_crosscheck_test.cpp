// Cross-check of the rhumb-line bearing and distance against GeographicLib's
// RhumbSolve on the same sphere (radius 6378388 m), on a few hundred random
// pairs of stored points. The figures are summarised in README.md here.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "navmath_test_support.h"
#include "nv.h"

#ifndef CORVEL_RHUMBSOLVE
#define CORVEL_RHUMBSOLVE ""
#endif

namespace {

constexpr double kRadius = 6378388.0;
constexpr double kPi = 3.14159265358979323846;
// The library's nautical mile is one minute of arc of latitude; on this
// sphere that is R x pi / 10800 metres.
constexpr double kMetresPerNM = kRadius * kPi / 10800.0;

struct Leg {
    POINT a, b;
    double latA, lonA, latB, lonB; // on the sphere, degrees
    double azimuth = 0.0;          // RhumbSolve
    double metres = 0.0;           // RhumbSolve
};

// The short way between two eastings crosses the 180-degree meridian.
bool CrossesMeridian(const Leg &leg) {
    return std::llabs(static_cast<long long>(leg.b.x) - leg.a.x) > NV_MAX_EASTING_MM;
}

// Length of a leg in the Mercator plane (MM), the short way.
double PlaneLength(const Leg &leg) {
    double dx = static_cast<double>(leg.b.x) - leg.a.x;
    if (dx > NV_MAX_EASTING_MM) {
        dx -= NV_WORLD_WIDTH_MM;
    } else if (dx < -NV_MAX_EASTING_MM) {
        dx += NV_WORLD_WIDTH_MM;
    }
    return std::hypot(dx, static_cast<double>(leg.b.y) - leg.a.y);
}

// The sphere latitude a northing stands for (the Mercator plane's own).
double SphereLat(S32 y) { return (2.0 * std::atan(std::exp(y / kRadius)) - kPi / 2.0) * 180.0 / kPi; }
double SphereLon(S32 x) { return x / kRadius * 180.0 / kPi; }

using navmath_test::AngleGap;

std::vector<Leg> MakeLegs() {
    std::mt19937 rng(6378388);
    std::uniform_int_distribution<S32> xs(-NV_MAX_EASTING_MM, NV_MAX_EASTING_MM);
    std::uniform_int_distribution<S32> ys(-NV_MAX_NORTHING_MM, NV_MAX_NORTHING_MM);
    std::uniform_int_distribution<S32> near(-300000, 300000);
    std::vector<Leg> legs;
    for (int i = 0; i < 400; i++) {
        Leg leg;
        leg.a = {xs(rng), ys(rng)};
        if (i % 2 == 0) {
            leg.b = {xs(rng), ys(rng)}; // anywhere: long legs, some across the meridian
        } else {
            S32 x = leg.a.x + near(rng);
            if (x > NV_MAX_EASTING_MM) {
                x -= NV_WORLD_WIDTH_MM;
            } else if (x < -NV_MAX_EASTING_MM) {
                x += NV_WORLD_WIDTH_MM;
            }
            const S32 y = leg.a.y + near(rng);
            leg.b = {x, y < -NV_MAX_NORTHING_MM ? -NV_MAX_NORTHING_MM : (y > NV_MAX_NORTHING_MM ? NV_MAX_NORTHING_MM : y)};
        }
        if (leg.a.x == leg.b.x && leg.a.y == leg.b.y) {
            continue;
        }
        leg.latA = SphereLat(leg.a.y);
        leg.lonA = SphereLon(leg.a.x);
        leg.latB = SphereLat(leg.b.y);
        leg.lonB = SphereLon(leg.b.x);
        legs.push_back(leg);
    }
    return legs;
}

// Runs RhumbSolve's inverse problem on every leg (on the given ellipsoid, or
// WGS 84 when empty); false when it cannot run.
bool SolveWithGeographicLib(std::vector<Leg> &legs, const char *ellipsoid, std::string *why) {
    char path[] = "/tmp/navmath_rhumbXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        *why = "no temporary file";
        return false;
    }
    FILE *in = fdopen(fd, "w");
    for (const Leg &leg : legs) {
        std::fprintf(in, "%.15g %.15g %.15g %.15g\n", leg.latA, leg.lonA, leg.latB, leg.lonB);
    }
    std::fclose(in);
    const std::string command = std::string(CORVEL_RHUMBSOLVE) + " -i " + ellipsoid + " -p 9 < " + path;
    FILE *out = popen(command.c_str(), "r");
    size_t n = 0;
    if (out != nullptr) {
        double azimuth;
        double metres;
        double area;
        while (n < legs.size() && std::fscanf(out, "%lf %lf %lf", &azimuth, &metres, &area) == 3) {
            legs[n].azimuth = azimuth;
            legs[n].metres = metres;
            n++;
        }
        pclose(out);
    }
    unlink(path);
    if (n != legs.size()) {
        *why = "RhumbSolve (Debian package geographiclib-tools, see tools/deps/navmath.txt) gave " +
               std::to_string(n) + " of " + std::to_string(legs.size()) + " answers";
        return false;
    }
    return true;
}

struct Stray {
    double worst = 0.0; // largest relative distance error
    int count = 0;
    void Add(double e) {
        worst = std::fmax(worst, e);
        count++;
    }
};

TEST(RhumbCrossCheckTest, BearingAndDistanceAgreeWithGeographicLib) {
    ASSERT_STRNE(CORVEL_RHUMBSOLVE, "") << "RhumbSolve was not found when the build was configured";
    std::vector<Leg> legs = MakeLegs();
    ASSERT_GE(legs.size(), 300u);
    std::string why;
    ASSERT_TRUE(SolveWithGeographicLib(legs, "-e 6378388 0", &why)) << why;

    double worstBearing = 0.0;        // legs that stay on one side of the meridian
    double worstCrossingExcess = 0.0; // bearing error across it, as MM of sideways offset
    Stray byLatitude[3];  // legs < 100 NM, < 1000 NM, longer; the latitude branch
    Stray byLongitude[3]; // the same for the branch within 5 degrees of east or west
    Stray formulaOnly;    // latitude branch fed with the sphere's own latitudes
    for (const Leg &leg : legs) {
        SCOPED_TRACE(testing::Message() << leg.a.x << "," << leg.a.y << " -> " << leg.b.x << "," << leg.b.y);
        double bearing = -1.0;
        ASSERT_EQ(nv_RouteAngle(&leg.a, &leg.b, &bearing), NV_SUCCESS);
        const double azimuth = nv_RoundTo360(leg.azimuth);
        const double gap = AngleGap(bearing, azimuth);
        if (CrossesMeridian(leg)) {
            // The plane's world width, 40076600 MM, is 6.2 MM more than the
            // sphere's circumference: a leg across the meridian is that much
            // longer in x than the true one.
            const double sideways = gap * kPi / 180.0 * PlaneLength(leg);
            worstCrossingExcess = std::fmax(worstCrossingExcess, sideways);
            EXPECT_LT(sideways, 6.3);
        } else {
            worstBearing = std::fmax(worstBearing, gap);
            EXPECT_LT(gap, 1e-6);
        }

        POLAR polar;
        ASSERT_EQ(nv_CalcRngBrg(&leg.a, &leg.b, 0.0, &polar), NV_SUCCESS);
        const double exactNM = leg.metres / kMetresPerNM;
        const double error = std::fabs(polar.Range - exactNM) / exactNM;
        const int band = exactNM < 100.0 ? 0 : (exactNM < 1000.0 ? 1 : 2);
        const bool bLongitudeBranch = std::fabs(std::fabs(bearing - 180.0) - 90.0) <= 5.0;
        (bLongitudeBranch ? byLongitude : byLatitude)[band].Add(error);

        if (!bLongitudeBranch && !CrossesMeridian(leg)) {
            const POSITION a = {leg.latA, leg.lonA};
            const POSITION b = {leg.latB, leg.lonB};
            double nm = 0.0;
            ASSERT_EQ(nv_CalcDistance(&a, &b, bearing, &nm), NV_SUCCESS);
            formulaOnly.Add(std::fabs(nm - exactNM) / exactNM);
        }
    }

    // The bearing is the exact rhumb bearing of the Mercator plane.
    EXPECT_LT(worstBearing, 1e-6);
    // With the sphere's own latitudes the latitude formula is exact (but for
    // the library's short constants).
    EXPECT_LT(formulaOnly.worst, 1e-7);
    // The system feeds it geodetic latitudes, whose differences are up to
    // 0.68 % longer than the sphere's (the 0.99328 factor of the conversion).
    for (const Stray &s : byLatitude) {
        EXPECT_LT(s.worst, 0.0068);
    }
    // Near east and west the mid-latitude cosine adds its own error, which
    // grows with the length of the leg and its latitude.
    for (const Stray &s : byLongitude) {
        EXPECT_LT(s.worst, 0.03);
    }

    std::printf("rhumb cross-check over %zu legs: bearing error %.2g deg (%.2f MM sideways across the meridian); "
                "distance error, latitude branch <100/<1000/longer NM: %.3f%%/%.3f%%/%.3f%% (%d/%d/%d legs); "
                "longitude branch: %.3f%%/%.3f%%/%.3f%% (%d/%d/%d legs)\n",
                legs.size(), worstBearing, worstCrossingExcess, 100 * byLatitude[0].worst, 100 * byLatitude[1].worst,
                100 * byLatitude[2].worst, byLatitude[0].count, byLatitude[1].count, byLatitude[2].count,
                100 * byLongitude[0].worst, 100 * byLongitude[1].worst, 100 * byLongitude[2].worst,
                byLongitude[0].count, byLongitude[1].count, byLongitude[2].count);
}

// For the record: the same legs against the rhumb line on the WGS 84
// ellipsoid, with the geodetic positions the system shows and the 1852 m
// nautical mile. Bearings stray because the plane is a sphere's Mercator.
TEST(RhumbCrossCheckTest, StrayFromTheWgs84RhumbLine) {
    ASSERT_STRNE(CORVEL_RHUMBSOLVE, "") << "RhumbSolve was not found when the build was configured";
    std::vector<Leg> legs = MakeLegs();
    for (Leg &leg : legs) {
        POSITION a;
        POSITION b;
        ASSERT_EQ(nv_MeterToDegr(&leg.a, &a), NV_SUCCESS);
        ASSERT_EQ(nv_MeterToDegr(&leg.b, &b), NV_SUCCESS);
        leg.latA = a.lat;
        leg.lonA = a.lon;
        leg.latB = b.lat;
        leg.lonB = b.lon;
    }
    std::string why;
    ASSERT_TRUE(SolveWithGeographicLib(legs, "", &why)) << why;
    double worstBearing = 0.0;
    double worstDistance = 0.0;
    for (const Leg &leg : legs) {
        POLAR polar;
        ASSERT_EQ(nv_CalcRngBrg(&leg.a, &leg.b, 0.0, &polar), NV_SUCCESS);
        worstBearing = std::fmax(worstBearing, AngleGap(polar.Bearing, nv_RoundTo360(leg.azimuth)));
        worstDistance = std::fmax(worstDistance, std::fabs(polar.Range * 1852.0 - leg.metres) / leg.metres);
    }
    EXPECT_LT(worstBearing, 0.01);
    EXPECT_LT(worstDistance, 0.006);
    std::printf("against the WGS 84 rhumb line: worst bearing %.3f deg, worst distance %.3f%%\n", worstBearing,
                100 * worstDistance);
}

} // namespace
