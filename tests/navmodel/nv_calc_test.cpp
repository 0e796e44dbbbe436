// Rhumb-line bearings, positions at a bearing and distance, middles, squares,
// range and bearing, time to go and fuel.
#include "nv_calc.h"

#include <gtest/gtest.h>

#include <cmath>

#include "navmath_test_support.h"
#include "nv_conv.h"

namespace {

// Takes latitude first, while the point it returns has the easting in x and the northing in y.
// Expected points thus go through the same conversion as the results. A position that does not
// convert fails the test here but still returns a point, so the tables below use only positions
// the conversion accepts.
POINT MM(double lat, double lon) {
    const POSITION pos = {lat, lon};
    POINT pt = {0, 0};
    EXPECT_EQ(nv_DegrToMeter(&pos, &pt), NV_SUCCESS);
    return pt;
}

using navmath_test::AngleGap;

TEST(NvCalcTest, RouteAngle) {
    struct Case {
        const char *name;
        POINT from, to;
        NV_RESULT code;
        double bearing;
    };
    // The easting wraps at 20038300: from 20038000 to -20038000 is 300 up to the meridian and 300
    // beyond it, 600 east in all, so 600 north with it makes 45 degrees. One unit west in a
    // million north is 0.0000573 degrees, hence 359.9999427.
    const Case cases[] = {
        {"due north", {0, 0}, {0, 1000}, NV_SUCCESS, 0.0},
        {"due east", {0, 0}, {1000, 0}, NV_SUCCESS, 90.0},
        {"due south", {0, 0}, {0, -1000}, NV_SUCCESS, 180.0},
        {"due west", {0, 0}, {-1000, 0}, NV_SUCCESS, 270.0},
        {"north-east", {0, 0}, {1000, 1000}, NV_SUCCESS, 45.0},
        {"south-west", {500, 500}, {-500, -500}, NV_SUCCESS, 225.0},
        {"just west of north", {0, 0}, {-1, 1000000}, NV_SUCCESS, 359.9999427},
        {"east across the 180-degree meridian", {20038000, 0}, {-20038000, 0}, NV_SUCCESS, 90.0},
        {"west across the 180-degree meridian", {-20038000, 0}, {20038000, 0}, NV_SUCCESS, 270.0},
        {"north-east across the meridian", {20038000, 0}, {-20038000, 600}, NV_SUCCESS, 45.0},
        {"identical points", {123, 456}, {123, 456}, NV_WARN_SAME_POINTS, 0.0},
        {"northing 15433199 is accepted", {0, 0}, {0, 15433199}, NV_SUCCESS, 0.0},
        {"northing past it is refused", {0, 0}, {0, 15433200}, NV_ERR_MM_POINT, 0.0},
        {"southern origin past it is refused", {0, -15433200}, {0, 0}, NV_ERR_MM_POINT, 0.0},
        {"easting past the limit is refused", {20038301, 0}, {0, 0}, NV_ERR_MM_POINT, 0.0},
        {"latitude 79.95 converts but is refused", {0, 0}, MM(79.95, 0.0), NV_ERR_MM_POINT, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double bearing = -1.0;
        EXPECT_EQ(nv_RouteAngle(&c.from, &c.to, &bearing), c.code);
        // The gap treats 0 and 360 as equal, which lets a bearing just under 360 pass for north.
        // The two range checks below are therefore needed to refuse 360 itself. Since the bearing
        // starts at -1, a refused call must also have written 0 to get through.
        EXPECT_NEAR(AngleGap(bearing, c.bearing), 0.0, 1e-6);
        EXPECT_GE(bearing, 0.0);
        EXPECT_LT(bearing, 360.0);
    }
}

TEST(NvCalcTest, GeoRouteAngleConvertsFirst) {
    const POSITION a = {10.0, 20.0};
    const POSITION b = {11.0, 20.0};
    const POSITION tooFar = {80.5, 20.0};
    const POSITION badLon = {10.0, 190.0};
    double bearing = -1.0;
    EXPECT_EQ(nv_GeoRouteAngle(&a, &b, &bearing), NV_SUCCESS);
    EXPECT_NEAR(bearing, 0.0, 1e-6);
    EXPECT_EQ(nv_GeoRouteAngle(&b, &a, &bearing), NV_SUCCESS);
    EXPECT_NEAR(bearing, 180.0, 1e-6);
    // Set back to -1 so that the 0 expected after a refusal can only come from the call itself.
    bearing = -1.0;
    EXPECT_EQ(nv_GeoRouteAngle(&a, &tooFar, &bearing), NV_ERR_LATITUDE);
    EXPECT_EQ(bearing, 0.0);
    bearing = -1.0;
    EXPECT_EQ(nv_GeoRouteAngle(&badLon, &a, &bearing), NV_ERR_LONGITUDE);
    EXPECT_EQ(bearing, 0.0);
}

TEST(NvCalcTest, PolarToGeographic) {
    struct Case {
        const char *name;
        POINT origin;
        double distance, bearing;
        double lat, lon; // expected position
    };
    // Distances are nautical miles, 60 to a degree of latitude. A degree of longitude shrinks with
    // the cosine of the latitude, which is 0.5 at 60 N, so the same 60 miles east cover two
    // degrees there.
    const Case cases[] = {
        {"60 NM north is one degree", {0, 0}, 60.0, 0.0, 1.0, 0.0},
        {"60 NM east on the equator", {0, 0}, 60.0, 90.0, 0.0, 1.0},
        {"south", {0, 0}, 60.0, 180.0, -1.0, 0.0},
        {"west", {0, 0}, 60.0, 270.0, 0.0, -1.0},
        {"bearing 360 is north", {0, 0}, 60.0, 360.0, 1.0, 0.0},
        {"negative bearing is west", {0, 0}, 60.0, -90.0, 0.0, -1.0},
        {"east at 60 N covers two degrees", MM(60.0, 10.0), 60.0, 90.0, 60.0, 12.0},
        {"east across the 180-degree meridian", MM(0.0, 179.5), 60.0, 90.0, 0.0, -179.5},
        {"west across the 180-degree meridian", MM(0.0, -179.5), 60.0, 270.0, 0.0, 179.5},
        {"zero distance", MM(45.0, 45.0), 0.0, 123.0, 45.0, 45.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        POINT out = {0, 0};
        ASSERT_EQ(nv_PolarToGeographic(c.origin, c.distance, c.bearing, &out), NV_SUCCESS);
        const POINT want = MM(c.lat, c.lon);
        // Points hold whole units, so the result and the expected point are each rounded; two
        // units leave room for that.
        EXPECT_NEAR(out.x, want.x, 2);
        EXPECT_NEAR(out.y, want.y, 2);
    }

    // North-east: the rhumb line from the result back points the same way.
    POINT ne = {0, 0};
    ASSERT_EQ(nv_PolarToGeographic(MM(30.0, -40.0), 100.0, 45.0, &ne), NV_SUCCESS);
    double back = 0.0;
    const POINT origin = MM(30.0, -40.0);
    // The return code is not looked at: a refusal would leave or write a bearing far from 45 and
    // fail the next check.
    nv_RouteAngle(&origin, &ne, &back);
    EXPECT_NEAR(back, 45.0, 0.5);
}

TEST(NvCalcTest, PolarToGeographicRefusesBadInput) {
    struct Case {
        const char *name;
        POINT origin;
        double distance, bearing;
        NV_RESULT code;
    };
    // The NAN row matters because every ordered comparison with it is false: a check that only
    // asks for too small or too large would let it through.
    const Case cases[] = {
        {"distance past 21600", {0, 0}, 21600.5, 0.0, NV_ERR_DISTANCE},
        {"negative distance", {0, 0}, -1.0, 0.0, NV_ERR_DISTANCE},
        {"distance not a number", {0, 0}, NAN, 0.0, NV_ERR_DISTANCE},
        {"bearing past 360", {0, 0}, 1.0, 360.5, NV_ERR_ANGLE},
        {"northing past the limit", {0, 15433200}, 1.0, 0.0, NV_ERR_LATITUDE},
        {"easting past the limit", {-20038301, 0}, 1.0, 0.0, NV_ERR_LONGITUDE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        POINT out = {77, 88};
        // A refused call must leave the output alone, hence the odd starting values. nv_RouteAngle
        // differs here: it sets its bearing to 0 on an error.
        EXPECT_EQ(nv_PolarToGeographic(c.origin, c.distance, c.bearing, &out), c.code);
        EXPECT_EQ(out.x, 77);
        EXPECT_EQ(out.y, 88);
    }
    // Running off the top of the chart is a latitude error of the conversion.
    POINT out = {0, 0};
    // 120 miles north of 79 degrees is latitude 81, which has no place on the chart although
    // origin, distance and bearing are each valid.
    EXPECT_EQ(nv_PolarToGeographic(MM(79.0, 0.0), 120.0, 0.0, &out), NV_ERR_LATITUDE);
}

TEST(NvCalcTest, MiddlePosition) {
    struct Case {
        POSITION a, b, mid;
    };
    // The middle lies on the shorter way round. 170 and -170 are 20 degrees apart across the
    // meridian, so it is 180 and not the plain mean 0; -170 and 160 are 30 apart, giving 175. -100
    // and 60 are 160 apart without crossing, so their mean -20 stands.
    const Case cases[] = {
        {{10.0, 10.0}, {20.0, 30.0}, {15.0, 20.0}},
        {{10.0, 170.0}, {20.0, -170.0}, {15.0, 180.0}},
        {{0.0, -170.0}, {0.0, 160.0}, {0.0, 175.0}},
        {{0.0, -10.0}, {0.0, 20.0}, {0.0, 5.0}},
        {{-30.0, -100.0}, {-40.0, 60.0}, {-35.0, -20.0}},
    };
    for (const Case &c : cases) {
        POSITION mid = {0.0, 0.0};
        EXPECT_EQ(nv_MiddlePosition(&c.a, &c.b, &mid), NV_SUCCESS);
        EXPECT_NEAR(mid.lat, c.mid.lat, 1e-9);
        // Compared as a gap because 180 and -180 are the same meridian.
        EXPECT_NEAR(AngleGap(mid.lon, c.mid.lon), 0.0, 1e-9) << c.a.lon << " " << c.b.lon;
    }
    const POSITION ok = {0.0, 0.0};
    const POSITION badLat = {81.0, 0.0};
    const POSITION badLon = {0.0, -181.0};
    POSITION mid;
    EXPECT_EQ(nv_MiddlePosition(&ok, &badLat, &mid), NV_ERR_LATITUDE);
    EXPECT_EQ(nv_MiddlePosition(&badLon, &ok, &mid), NV_ERR_LONGITUDE);

    const POINT a = MM(0.0, 179.0);
    const POINT b = MM(2.0, -179.0);
    POINT midPt;
    ASSERT_EQ(nv_MiddleMMPosition(&a, &b, &midPt), NV_SUCCESS);
    // The middle is wanted halfway in degrees, latitude 1 between 0 and 2, and then converted. The
    // easting is compared without wrapping, so the side of the meridian counts.
    const POINT want = MM(1.0, 180.0);
    EXPECT_NEAR(midPt.x, want.x, 1);
    EXPECT_NEAR(midPt.y, want.y, 1);
    // The highest northing nv_RouteAngle accepts is still refused here, with the latitude error of
    // the conversion.
    const POINT bad = {0, 15433199};
    EXPECT_EQ(nv_MiddleMMPosition(&a, &bad, &midPt), NV_ERR_LATITUDE);
}

TEST(NvCalcTest, CenteredSquare) {
    POINT ll = {0, 0};
    POINT ur = {0, 0};
    // The distance runs from the centre to each side, so 60 miles give corners one degree out and
    // a square 120 miles wide.
    ASSERT_EQ(nv_CenteredSquare(POINT{0, 0}, 60.0, &ll, &ur), NV_SUCCESS);
    const POINT wantLl = MM(-1.0, -1.0);
    const POINT wantUr = MM(1.0, 1.0);
    EXPECT_NEAR(ll.x, wantLl.x, 1);
    EXPECT_NEAR(ll.y, wantLl.y, 1);
    EXPECT_NEAR(ur.x, wantUr.x, 1);
    EXPECT_NEAR(ur.y, wantUr.y, 1);

    // Around the 180-degree meridian the corners wrap.
    ASSERT_EQ(nv_CenteredSquare(MM(0.0, 179.5), 60.0, &ll, &ur), NV_SUCCESS);
    // 179.5 plus 1 wraps to -179.5, so the lower left corner has the larger easting. Code using
    // the square cannot take ll.x to be below ur.x.
    EXPECT_NEAR(ll.x, MM(0.0, 178.5).x, 1);
    EXPECT_NEAR(ur.x, MM(0.0, -179.5).x, 1);

    EXPECT_EQ(nv_CenteredSquare(POINT{0, 15433200}, 1.0, &ll, &ur), NV_ERR_LATITUDE);
    EXPECT_EQ(nv_CenteredSquare(POINT{20038301, 0}, 1.0, &ll, &ur), NV_ERR_LONGITUDE);
    EXPECT_EQ(nv_CenteredSquare(POINT{0, 0}, -1.0, &ll, &ur), NV_ERR_DISTANCE);
    EXPECT_EQ(nv_CenteredSquare(POINT{0, 0}, 21601.0, &ll, &ur), NV_ERR_DISTANCE);
    // A square reaching past 80 degrees fails on its corner.
    ur = POINT{5, 5};
    EXPECT_EQ(nv_CenteredSquare(MM(79.0, 0.0), 120.0, &ll, &ur), NV_ERR_LATITUDE);
    // The upper right corner is the one past the limit, and it keeps its old value.
    EXPECT_EQ(ur.x, 5);
}

TEST(NvCalcTest, RangeAndBearing) {
    const POINT from = MM(10.0, 20.0);
    const POINT to = MM(11.0, 20.0);
    POLAR polar = {0.0, 0.0};
    ASSERT_EQ(nv_CalcRngBrg(&from, &to, 10.0, &polar), NV_SUCCESS);
    EXPECT_NEAR(polar.Range, 60.0, 1e-3);
    // The third argument is a reference direction taken off the true bearing and the result
    // brought into 0 to 360: north less 10 is 350, and below, 180 less -15 is 195.
    EXPECT_NEAR(polar.Bearing, 350.0, 1e-6);

    ASSERT_EQ(nv_CalcRngBrg(&to, &from, -15.0, &polar), NV_SUCCESS);
    EXPECT_NEAR(polar.Bearing, 195.0, 1e-6);

    EXPECT_EQ(nv_CalcRngBrg(&from, &from, 0.0, &polar), NV_WARN_SAME_POINTS);
    // The range still held 60 from the calls above, so the warning does come with a written
    // result.
    EXPECT_EQ(polar.Range, 0.0);
    EXPECT_EQ(nv_CalcRngBrg(&from, &to, 361.0, &polar), NV_ERR_ANGLE);
    const POINT bad = {0, 15433200};
    EXPECT_EQ(nv_CalcRngBrg(&from, &bad, 0.0, &polar), NV_ERR_MM_POINT);
    // 15433199 passes the bearing but not the conversion.
    const POINT edge = {0, 15433199};
    EXPECT_EQ(nv_CalcRngBrg(&from, &edge, 0.0, &polar), NV_ERR_LATITUDE);
}

TEST(NvCalcTest, TimeToGo) {
    struct Case {
        const char *name;
        double distance, speed;
        NV_RESULT code;
        S32 h;
        int m, s;
    };
    // One mile at 7 knots is 514.3 seconds, or 8 minutes 34. 0.99999 hours is 3599.96 seconds,
    // which rounds to 3600 and must show as 1:00:00, not 0:59:60. Going backwards, hours and
    // minutes each carry the sign. 1e13 hours do not fit the hour field, so it stops at its
    // largest value.
    const Case cases[] = {
        {"two hours", 10.0, 5.0, NV_SUCCESS, 2, 0, 0},
        {"an hour and a half", 7.5, 5.0, NV_SUCCESS, 1, 30, 0},
        {"seconds", 1.0, 7.0, NV_SUCCESS, 0, 8, 34},
        {"seconds that round to 60 carry into the hour", 0.99999, 1.0, NV_SUCCESS, 1, 0, 0},
        {"standing still", 10.0, 0.05, NV_WARN_SPEED_TOO_SMALL, 0, 0, 0},
        {"no speed", 10.0, NAN, NV_WARN_SPEED_TOO_SMALL, 0, 0, 0},
        {"negative distance", -1.0, 5.0, NV_ERR_DISTANCE, 0, 0, 0},
        {"arrived", 0.0, 5.0, NV_SUCCESS, 0, 0, 0},
        {"beyond 21600 NM is a warning", 21601.0, 1.0, NV_WARN_DISTANCE_TOO_LARGE, 21601, 0, 0},
        {"too long to count saturates", 1e12, 0.1, NV_WARN_DISTANCE_TOO_LARGE, 0x7FFFFFFF, 0, 0},
        {"backwards", 7.5, -5.0, NV_SUCCESS, -1, -30, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from nines shows that errors and warnings write all three fields too.
        TIME_TO_GO t = {9, 9, 9};
        EXPECT_EQ(nv_CalcTimeToGo(c.distance, c.speed, &t), c.code);
        EXPECT_EQ(t.Hours, c.h);
        EXPECT_EQ(t.Minutes, c.m);
        EXPECT_EQ(t.Seconds, c.s);
    }
}

TEST(NvCalcTest, DieselConsumption) {
    struct Case {
        double distance, speed, rate;
        NV_RESULT code;
        double fuel;
    };
    // Distance over speed times rate is 20 in the first row and gives 3.8 before rounding, a
    // factor of 0.19. The last row has 300 and gives 57, so the distance warning still delivers a
    // computed amount, while the other refusals deliver 0.
    const Case cases[] = {
        {100.0, 10.0, 2.0, NV_SUCCESS, 4.0},   // 3.8 rounds to 4
        {100.0, -10.0, 2.0, NV_SUCCESS, 4.0},  // the speed's sign does not matter
        {-1.0, 10.0, 2.0, NV_ERR_DISTANCE, 0.0},
        {100.0, 0.0, 2.0, NV_WARN_SPEED_TOO_SMALL, 0.0},
        {100.0, 10.0, 0.0, NV_ERR_FUEL_RATE, 0.0},
        {30000.0, 100.0, 1.0, NV_WARN_DISTANCE_TOO_LARGE, 57.0},
    };
    for (const Case &c : cases) {
        // Starts at -1 so that a refused call has to write the 0 itself.
        double fuel = -1.0;
        EXPECT_EQ(nv_DieselConsumption(c.distance, c.speed, c.rate, &fuel), c.code) << c.distance;
        EXPECT_EQ(fuel, c.fuel) << c.distance;
    }
}

} // namespace
