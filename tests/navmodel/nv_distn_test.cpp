// Rhumb-line distance and the distance correction by latitude.
#include "nv_distn.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The distance is normally the latitude difference in minutes divided by the cosine of the
// bearing. Near east or west that cosine nears zero, so the longitude difference, scaled by the
// cosine of the latitude, is divided by the sine instead: one degree at 60 N gives 60 * 0.5 = 30.
TEST(NvDistnTest, Distance) {
    struct Case {
        const char *name;
        POSITION from, to;
        double bearing;
        NV_RESULT code;
        double distance;
    };
    // The bearing is taken as given and not checked against the positions; the 85-degree case
    // relies on this, as its latitudes are equal. Longitude differences take the short way: 179.5
    // to -179.5 is 1 degree, not 359. Both latitudes are judged before either longitude.
    const Case cases[] = {
        {"one degree north is 60 NM", {10.0, 5.0}, {11.0, 5.0}, 0.0, NV_SUCCESS, 60.0},
        {"one degree south", {11.0, 5.0}, {10.0, 5.0}, 180.0, NV_SUCCESS, 60.0},
        {"bearing 360 is north", {10.0, 5.0}, {11.0, 5.0}, 360.0, NV_SUCCESS, 60.0},
        {"diagonal", {0.0, 0.0}, {1.0, 1.0}, 45.0, NV_SUCCESS, 60.0 * std::sqrt(2.0)},
        {"due east uses the longitudes", {0.0, 0.0}, {0.0, 1.0}, 90.0, NV_SUCCESS, 60.0},
        {"due west at 60 N is half as long", {60.0, 10.0}, {60.0, 9.0}, 270.0, NV_SUCCESS, 30.0},
        {"east across the 180-degree meridian", {0.0, 179.5}, {0.0, -179.5}, 90.0, NV_SUCCESS, 60.0},
        {"west across the 180-degree meridian", {0.0, -179.5}, {0.0, 179.5}, 270.0, NV_SUCCESS, 60.0},
        {"just inside the longitude branch", {0.0, 0.0}, {0.0, 1.0}, 85.0, NV_SUCCESS, 60.0 / std::sin(85.0 * M_PI / 180.0)},
        {"zero distance", {45.0, 45.0}, {45.0, 45.0}, 0.0, NV_SUCCESS, 0.0},
        {"near the northern limit", {79.0, 0.0}, {80.0, 0.0}, 0.0, NV_SUCCESS, 60.0},
        {"latitude past 80", {80.5, 0.0}, {0.0, 0.0}, 0.0, NV_ERR_LATITUDE, 0.0},
        {"second latitude past 80", {0.0, 0.0}, {-80.1, 0.0}, 180.0, NV_ERR_LATITUDE, 0.0},
        {"longitude past 180", {0.0, 181.0}, {0.0, 0.0}, 0.0, NV_ERR_LONGITUDE, 0.0},
        {"latitude wins over longitude", {0.0, 181.0}, {-81.0, 0.0}, 0.0, NV_ERR_LATITUDE, 0.0},
        {"bearing past 360", {0.0, 0.0}, {1.0, 0.0}, 360.1, NV_ERR_ANGLE, 0.0},
        {"bearing not a number", {0.0, 0.0}, {1.0, 0.0}, NAN, NV_ERR_ANGLE, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The preset -1 shows that a refused call still writes 0.
        double distance = -1.0;
        EXPECT_EQ(nv_CalcDistance(&c.from, &c.to, c.bearing, &distance), c.code);
        EXPECT_NEAR(distance, c.distance, 1e-6);
    }
}

TEST(NvDistnTest, CorrectionByLatitude) {
    // The sign of the latitude is ignored and the nearest whole degree is used, halves going up:
    // 44.5 gives the factor of 45.
    const struct {
        double lat, factor;
    } fixed[] = {{0.0, 1.0015}, {30.0, 0.8653}, {45.0, 0.7051}, {-45.0, 0.7051}, {60.0, 0.4972},
                 {80.0, 0.1707}, {29.6, 0.8653}, {44.5, 0.7051}};
    for (const auto &c : fixed) {
        double factor = -1.0;
        EXPECT_EQ(nv_DistCorrection(c.lat, &factor), NV_SUCCESS);
        EXPECT_DOUBLE_EQ(factor, c.factor) << c.lat;
    }
    // The filled rows follow the cosine law closely and fall steadily.
    double previous = 2.0;
    for (int lat = 0; lat <= 80; lat++) {
        double factor = 0.0;
        ASSERT_EQ(nv_DistCorrection(lat, &factor), NV_SUCCESS);
        EXPECT_LE(factor, previous) << lat;
        // The factors are not exact cosines: at 80 degrees 0.1707 / 0.1736 = 0.983, close to the 2
        // % allowed.
        EXPECT_NEAR(factor / std::cos(lat * M_PI / 180.0), 1.0, 0.02) << lat;
        previous = factor;
    }
    double factor = -1.0;
    EXPECT_EQ(nv_DistCorrection(80.6, &factor), NV_ERR_LATITUDE);
    EXPECT_EQ(factor, 0.0);
    EXPECT_EQ(nv_DistCorrection(NAN, &factor), NV_ERR_LATITUDE);
}

} // namespace
