// Magnetic variation against the model's published test values.
#include "u_geomag.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Seconds since 1970 of a decimal year, in the years the function counts.
U32 SecondsOf(double year) { return static_cast<U32>(std::lround((year - 1970.0) / 3.168876464081849e-08)); }

TEST(UGeomagTest, PublishedTestValues) {
    // The test values published with WMM2015 (date, height km, lat, lon,
    // declination in degrees).
    const struct {
        double year, alt, lat, lon, decl;
    } cases[] = {
        {2015.0, 0.0, 80.0, 0.0, -3.85},     {2015.0, 0.0, 0.0, 120.0, 0.57},    {2015.0, 0.0, -80.0, 240.0, 69.81},
        {2015.0, 100.0, 80.0, 0.0, -4.27},   {2015.0, 100.0, 0.0, 120.0, 0.56},  {2015.0, 100.0, -80.0, 240.0, 69.22},
        {2017.5, 0.0, 80.0, 0.0, -2.75},     {2017.5, 0.0, 0.0, 120.0, 0.32},    {2017.5, 0.0, -80.0, 240.0, 69.58},
        {2017.5, 100.0, 80.0, 0.0, -3.17},   {2017.5, 100.0, 0.0, 120.0, 0.32},  {2017.5, 100.0, -80.0, 240.0, 69.00},
    };
    for (const auto &c : cases) {
        EXPECT_NEAR(dMagneticVariation(c.alt, c.lat, c.lon, SecondsOf(c.year)), c.decl, 0.1)
            << c.year << " " << c.alt << " " << c.lat << " " << c.lon;
        // The published values have two decimals; the synthesis should match them.
        EXPECT_NEAR(dMagneticVariation(c.alt, c.lat, c.lon, SecondsOf(c.year)), c.decl, 0.006);
    }
    // Longitude 240 and -120 are the same meridian.
    EXPECT_NEAR(dMagneticVariation(0.0, -80.0, -120.0, SecondsOf(2015.0)), 69.81, 0.006);
}

TEST(UGeomagTest, TimeIsClampedToTheModelLife) {
    const double lat = 44.5;
    const double lon = -109.0;
    const double at2015 = dMagneticVariation(0.0, lat, lon, SecondsOf(2015.0));
    const double at2020 = dMagneticVariation(0.0, lat, lon, SecondsOf(2020.0));
    // (The seconds of 2015.0 are rounded, hence the tiny tolerance.)
    EXPECT_NEAR(dMagneticVariation(0.0, lat, lon, 0), at2015, 1e-9);
    EXPECT_NEAR(dMagneticVariation(0.0, lat, lon, SecondsOf(2010.0)), at2015, 1e-9);
    EXPECT_NEAR(dMagneticVariation(0.0, lat, lon, SecondsOf(2030.0)), at2020, 1e-9);
    EXPECT_NEAR(dMagneticVariation(0.0, lat, lon, 0xFFFFFFFFu), at2020, 1e-9);
    EXPECT_EQ(dMagneticVariation(0.0, lat, lon, SecondsOf(2031.0)), dMagneticVariation(0.0, lat, lon, SecondsOf(2040.0)));
    // The secular variation moves it in between.
    EXPECT_NE(at2015, at2020);
    const double mid = dMagneticVariation(0.0, lat, lon, SecondsOf(2017.5));
    EXPECT_NEAR(mid, (at2015 + at2020) / 2.0, 0.01);
}

TEST(UGeomagTest, GeographicPoles) {
    for (const double lat : {90.0, -90.0, 89.9999}) {
        const double decl = dMagneticVariation(0.0, lat, 30.0, SecondsOf(2016.0));
        EXPECT_TRUE(std::isfinite(decl)) << lat;
        EXPECT_LE(std::fabs(decl), 180.0) << lat;
    }
}

} // namespace
