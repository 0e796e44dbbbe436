// Degrees <-> Mercator metres, angle helpers and unit conversions.
#include "nv_conv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>

namespace {

// Preset for both output fields; at about 1.5 billion it lies far outside the easting and northing
// ranges, so no successful conversion can produce it by chance.
constexpr S32 kUntouched = 0x5A5A5A5A;

// On a failure, x and y show how far the conversion got. Latitude is judged first: a bad one sets
// y to 0 and leaves x alone. A bad longitude sets x to 0 after the northing has been stored, so y
// holds the converted value.
struct DegrCase {
    const char *name;
    double lat, lon;
    NV_RESULT code;
    S32 x, y; // expected output (kUntouched: must stay as it was)
};

TEST(NvConvTest, DegreesToMeters) {
    // The two directions have different limits. Latitudes up to 80 convert, but 79.9 gives
    // 15433200, two more than the largest northing nv_MeterToDegr takes. At 180 degrees the plain
    // scale would give 20038297, and the edge value 20038300 is expected instead. NaN must be
    // refused, though every ordered comparison with it is false.
    const DegrCase cases[] = {
        {"origin", 0.0, 0.0, NV_SUCCESS, 0, 0},
        {"north limit (the worked value)", 80.0, 0.0, NV_SUCCESS, 0, 15496980},
        {"south limit", -80.0, 0.0, NV_SUCCESS, 0, -15496980},
        {"79.9 degrees lies beyond the stored range", 79.9, 0.0, NV_SUCCESS, 0, 15433200},
        {"east edge clamped", 0.0, 180.0, NV_SUCCESS, 20038300, 0},
        {"west edge clamped", 0.0, -180.0, NV_SUCCESS, -20038300, 0},
        {"one degree east", 0.0, 1.0, NV_SUCCESS, 111324, 0},
        {"latitude just past 80", 80.0000001, 10.0, NV_ERR_LATITUDE, kUntouched, 0},
        {"latitude past -80", -80.5, 10.0, NV_ERR_LATITUDE, kUntouched, 0},
        {"longitude past 180", 0.0, 180.0001, NV_ERR_LONGITUDE, 0, 0},
        {"longitude past -180 keeps the northing", 80.0, -181.0, NV_ERR_LONGITUDE, 0, 15496980},
        {"latitude not a number", NAN, 0.0, NV_ERR_LATITUDE, kUntouched, 0},
        {"longitude not a number", 0.0, NAN, NV_ERR_LONGITUDE, 0, 0},
    };
    for (const DegrCase &c : cases) {
        SCOPED_TRACE(c.name);
        const POSITION in = {c.lat, c.lon};
        POINT out = {kUntouched, kUntouched};
        EXPECT_EQ(nv_DegrToMeter(&in, &out), c.code);
        EXPECT_EQ(out.x, c.x);
        EXPECT_EQ(out.y, c.y);
    }
}

// Here too latitude goes first: a bad northing sets lat to 0 and leaves lon alone, while a bad
// easting sets lon to 0 and keeps the converted latitude.
struct MeterCase {
    const char *name;
    S32 x, y;
    NV_RESULT code;
    double lat, lon; // NAN: must stay as it was
};

TEST(NvConvTest, MetersToDegrees) {
    const MeterCase cases[] = {
        {"origin", 0, 0, NV_SUCCESS, 0.0, 0.0},
        {"northing limit", 0, 15433198, NV_SUCCESS, 79.9, 0.0},
        {"southern limit", 0, -15433198, NV_SUCCESS, -79.9, 0.0},
        {"northing one past the limit", 100, 15433199, NV_ERR_LATITUDE, 0.0, NAN},
        {"easting limit", 20038300, 0, NV_SUCCESS, 0.0, 180.0},
        {"easting one past the limit", 20038301, 0, NV_ERR_LONGITUDE, 0.0, 0.0},
        {"western easting past the limit", -20038301, 1000, NV_ERR_LONGITUDE, 0.009, 0.0},
    };
    for (const MeterCase &c : cases) {
        SCOPED_TRACE(c.name);
        const POINT in = {c.x, c.y};
        POSITION out = {-999.0, -999.0};
        EXPECT_EQ(nv_MeterToDegr(&in, &out), c.code);
        // The table rounds its latitudes, hence the wide tolerance: 1000 MM north is nearer
        // 0.00904 degrees than 0.009.
        EXPECT_NEAR(out.lat, c.lat, 1e-3);
        // NaN compares unequal to everything, so it serves as a marker here and the preset -999 is
        // checked instead.
        if (std::isnan(c.lon)) {
            EXPECT_EQ(out.lon, -999.0);
        } else {
            EXPECT_NEAR(out.lon, c.lon, 1e-9);
        }
    }
}

// Stored positions are integers: turning one into degrees and back must give
// the same point, or every save and load would move waypoints.
TEST(NvConvTest, StoredPointsSurviveTheRoundTrip) {
    std::mt19937 rng(20150101);
    // The last three MM before the easting limit are closer to 180 degrees
    // than a double can tell apart from it; see the edge test below.
    std::uniform_int_distribution<S32> xs(-20038296, 20038296);
    // These are the largest northings nv_MeterToDegr accepts; one more would fail the assertion in
    // the loop.
    std::uniform_int_distribution<S32> ys(-15433198, 15433198);
    // Mismatches are counted, so a broken conversion reports one total and not up to 200000
    // failures.
    int nMismatches = 0;
    for (int i = 0; i < 200000; i++) {
        const POINT pt = {xs(rng), ys(rng)};
        POSITION pos;
        POINT back;
        ASSERT_EQ(nv_MeterToDegr(&pt, &pos), NV_SUCCESS);
        ASSERT_EQ(nv_DegrToMeter(&pos, &back), NV_SUCCESS);
        if (back.x != pt.x || back.y != pt.y) {
            nMismatches++;
        }
    }
    EXPECT_EQ(nMismatches, 0);
    // Random draws would hardly ever hit the corners of the range, so they are tried by name.
    for (const POINT pt : {POINT{20038296, 15433198}, POINT{-20038296, -15433198}, POINT{1, -1}, POINT{0, 0}}) {
        POSITION pos;
        POINT back;
        nv_MeterToDegr(&pt, &pos);
        nv_DegrToMeter(&pos, &back);
        EXPECT_EQ(back.x, pt.x);
        EXPECT_EQ(back.y, pt.y);
    }
}

// The conversions give what the published formulas give (with their
// rounded pi/2), to the metre and to a nanodegree: points stored by any
// earlier version keep their places.
TEST(NvConvTest, ConversionsFollowThePublishedFormulas) {
    // This exceeds the true pi/2 by about 2e-10, which moves a northing by about 1.3 mm at the
    // equator and more towards the poles. That is enough to tip a value near a half metre to the
    // other integer, so a more exact constant would break the comparison.
    const double halfPi = 1.570796327;
    // The tangent factor turns the geodetic latitude into one on the sphere before the Mercator
    // formula is applied. The factor in the inverse below is its reciprocal.
    auto northing = [&](double lat) {
        const double sphereLat = std::atan(std::tan(lat * 0.017453292519944003) * 0.9932811555305968);
        return std::lrint(6378388.0 * std::log(std::tan((sphereLat + halfPi) * 0.5)));
    };
    auto latitude = [&](S32 y) {
        const double sphereLat = 2.0 * std::atan(std::exp(y * 1.5677942451917318e-07)) - halfPi;
        return std::atan(std::tan(sphereLat) * 1.0067642927) * 57.29577951308;
    };
    std::mt19937 rng(6101);
    std::uniform_real_distribution<double> lats(-80.0, 80.0);
    std::uniform_int_distribution<S32> ys(-15433198, 15433198);
    int nNorthings = 0;
    double dWorst = 0;
    for (int i = 0; i < 300000; i++) {
        // Every thousandth sample comes from an even grid, from 0 up to 299 * 80 / 300 = 79.73
        // degrees; the others are random.
        const POSITION pos = {i % 1000 == 0 ? (i / 1000) * (80.0 / 300) : lats(rng), 0.0};
        POINT pt;
        ASSERT_EQ(nv_DegrToMeter(&pos, &pt), NV_SUCCESS);
        nNorthings += pt.y != northing(pos.lat);
        const POINT stored = {0, ys(rng)};
        POSITION back;
        ASSERT_EQ(nv_MeterToDegr(&stored, &back), NV_SUCCESS);
        dWorst = std::max(dWorst, std::fabs(back.lat - latitude(stored.y)));
    }
    EXPECT_EQ(nNorthings, 0);
    EXPECT_LT(dWorst, 1e-9);
}

// Eastings at the wrap edge read as the 180-degree meridian and go back to
// the edge itself, on both sides.
TEST(NvConvTest, EastingEdgeIsTheMeridian) {
    // Half the circumference for radius 6378388 is 20038296.9, so by plain scale these four
    // eastings would lie just past 180 degrees. The trip back is not exact for them: 20038297
    // returns as 20038300.
    for (S32 x = 20038297; x <= 20038300; x++) {
        for (const S32 sign : {1, -1}) {
            const POINT pt = {sign * x, 0};
            POSITION pos;
            POINT back;
            ASSERT_EQ(nv_MeterToDegr(&pt, &pos), NV_SUCCESS);
            EXPECT_EQ(pos.lon, sign * 180.0) << pt.x;
            ASSERT_EQ(nv_DegrToMeter(&pos, &back), NV_SUCCESS);
            EXPECT_EQ(back.x, sign * 20038300) << pt.x;
        }
    }
    // Just inside the meridian the plain scale applies.
    const POSITION inside = {0.0, 179.99999};
    POINT pt;
    ASSERT_EQ(nv_DegrToMeter(&inside, &pt), NV_SUCCESS);
    // 0.00001 degree is about 1.1 MM, so the easting is 20038296.9 - 1.1 = 20038295.8, rounded to
    // 20038296.
    EXPECT_EQ(pt.x, 20038296);
}

TEST(NvConvTest, DegreesMinutesSeconds) {
    // Split: 45.5 N 93.25 W.
    POSITION pos = {45.5, -93.25};
    POINT pt;
    ASSERT_EQ(nv_DegrToMeter(&pos, &pt), NV_SUCCESS);
    DMS lat;
    DMS lon;
    ASSERT_EQ(nv_MetersToGeographic(&pt, &lat, &lon), NV_SUCCESS);
    EXPECT_EQ(lat.Degrees, 45.0);
    // Storing the point rounds it by up to half a MM, at most 0.00027 minutes, so the minutes
    // can't be compared exactly.
    EXPECT_NEAR(lat.Minutes, 30.0, 1e-3);
    // Each part carries the sign: -93.25 splits into -93 degrees and -15 minutes. The fraction
    // stays in the minutes, and the seconds are 0.
    EXPECT_EQ(lon.Degrees, -93.0);
    EXPECT_NEAR(lon.Minutes, -15.0, 1e-3);
    EXPECT_EQ(lat.Seconds, 0.0);

    const POINT badPt = {0, 15433199};
    EXPECT_EQ(nv_MetersToGeographic(&badPt, &lat, &lon), NV_ERR_LATITUDE);

    // Join: the same position from its parts.
    const DMS joinLat = {45.0, 30.0, 0.0};
    const DMS joinLon = {-93.0, -15.0, 0.0};
    POINT joined;
    ASSERT_EQ(nv_GeographicToMeters(&joinLat, &joinLon, &joined), NV_SUCCESS);
    EXPECT_EQ(joined.x, pt.x);
    EXPECT_EQ(joined.y, pt.y);

    // Minutes and seconds must stay below 60 in size, with either sign. The error code names the
    // coordinate at fault, not the part.
    const DMS sixtyMinutes = {10.0, 60.0, 0.0};
    const DMS sixtySeconds = {10.0, 0.0, -60.0};
    const DMS fine = {10.0, 0.0, 0.0};
    EXPECT_EQ(nv_GeographicToMeters(&sixtyMinutes, &fine, &joined), NV_ERR_LATITUDE);
    EXPECT_EQ(nv_GeographicToMeters(&fine, &sixtySeconds, &joined), NV_ERR_LONGITUDE);
}

// Unlike in DMS, the sign stands only on the first nonzero part: -33 52 30 is -(33 + 52/60 +
// 30/3600) = -33.875, and with zero degrees the minutes or seconds carry it. The total may reach
// 360 but not pass it. INT_MIN has no positive counterpart in an S32, so it must be refused and
// not negated. A refusal sets the value to 0.
TEST(NvConvTest, SexagesimalToDecimal) {
    struct Case {
        S32 d, m, s;
        NV_RESULT code;
        double value;
    };
    const Case cases[] = {
        {33, 52, 30, NV_SUCCESS, 33.875},     {-33, 52, 30, NV_SUCCESS, -33.875},
        {0, -30, 0, NV_SUCCESS, -0.5},        {0, 0, -36, NV_SUCCESS, -0.01},
        {360, 0, 0, NV_SUCCESS, 360.0},       {360, 0, 1, NV_ERR_ANGLE, 0.0},
        {361, 0, 0, NV_ERR_ANGLE, 0.0},       {10, 60, 0, NV_ERR_ANGLE, 0.0},
        {10, 0, 60, NV_ERR_ANGLE, 0.0},       {INT_MIN, 0, 0, NV_ERR_ANGLE, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.d << " " << c.m << " " << c.s);
        double value = 99.0;
        EXPECT_EQ(nv_SessToDecm(c.d, c.m, c.s, &value), c.code);
        EXPECT_NEAR(value, c.value, 1e-12);
    }
}

// A conversion of one S32 into another that always succeeds, on its cases.
struct IntCase {
    S32 in, out;
};
// N is deduced from the array, so a table can grow without a separate count. The preset -1 is not
// an expected result in either table.
template <size_t N>
void ExpectIntCases(NV_RESULT (*fn)(S32, S32 *), const IntCase (&cases)[N]) {
    for (const IntCase &c : cases) {
        S32 out = -1;
        EXPECT_EQ(fn(c.in, &out), NV_SUCCESS) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
}

TEST(NvConvTest, EastingAllAround) {
    // Nonnegative eastings wrap into 0 to 40076599. Negative ones get the world width added to
    // their remainder, so an exact negative multiple gives 40076600 and not 0.
    const IntCase cases[] = {
        {0, 0},
        {20038300, 20038300},
        {40076599, 40076599},
        {40076600, 0},
        {80153199, 40076599},
        {80153200, 0},
        {-1, 40076599},
        {-20038300, 20038300},
        {-40076600, 40076600},
        {INT_MAX, static_cast<S32>(2147483647 % 40076600)},
        {INT_MIN, static_cast<S32>(40076600 - (2147483648LL % 40076600))},
    };
    ExpectIntCases(nv_AllAround, cases);
}

TEST(NvConvTest, AngleHelpers) {
    // nv_Coangle keeps 180 and maps 190 to -170. Adding 360 to -1e-20 rounds to exactly 360.0 in a
    // double, yet nv_RoundTo360 must stay below 360, so 0 is expected.
    const struct {
        double in, to360, coangle;
    } cases[] = {
        {0.0, 0.0, 0.0},       {359.5, 359.5, -0.5},  {360.0, 0.0, 0.0},     {-10.0, 350.0, -10.0},
        {720.5, 0.5, 0.5},     {190.0, 190.0, -170.0}, {-190.0, 170.0, 170.0}, {180.0, 180.0, 180.0},
        {-1e-20, 0.0, -1e-20},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(nv_RoundTo360(c.in), c.to360) << c.in;
        EXPECT_DOUBLE_EQ(nv_Coangle(c.in), c.coangle) << c.in;
        EXPECT_LT(nv_RoundTo360(c.in), 360.0) << c.in;
    }
    double heading = -1.0;
    // nv_MagHead subtracts its second argument and nv_TrueHead adds it; both wrap: 10 - 15 gives
    // 355, and 350 + 15 gives 5.
    EXPECT_EQ(nv_MagHead(10.0, 15.0, &heading), NV_SUCCESS);
    EXPECT_DOUBLE_EQ(heading, 355.0);
    EXPECT_EQ(nv_TrueHead(350.0, 15.0, &heading), NV_SUCCESS);
    EXPECT_DOUBLE_EQ(heading, 5.0);
}

TEST(NvConvTest, ExpOfTwo) {
    // The result is the base-2 logarithm rounded to the nearest integer, with 0 for inputs below
    // 1. The switch from 10 to 11 lies at 2^10.5 = 1448.15, between 1448 and 1449.
    const IntCase cases[] = {{INT_MIN, 0}, {0, 0},     {1, 0},     {2, 1},     {3, 2},
                             {1024, 10},   {1448, 10}, {1449, 11}, {INT_MAX, 31}};
    ExpectIntCases(nv_ExpOfTwo, cases);
}

TEST(NvConvTest, UnitConversionsGoBothWays) {
    struct Case {
        double (*fn)(double, int);
        double oneForward; // the value of 1 with direction set
    };
    // Forward does not always follow the order in the name: feet become metres, but
    // nv_NMilesKilometers turns 1 kilometre into 0.5399 nautical miles.
    const Case cases[] = {
        {nv_FeetMeters, 0.3048},      {nv_FathomsMeters, 1.8288},    {nv_NMilesKilometers, 0.5399},
        {nv_NMilesTMiles, 0.8687},    {nv_LitersGallons, 0.2642},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(c.fn(1.0, 1), c.oneForward, 1e-3);
        EXPECT_NEAR(c.fn(c.fn(123.0, 1), 0), 123.0, 1e-3);
        // Any nonzero direction counts as forward, not just 1.
        EXPECT_DOUBLE_EQ(c.fn(2.0, 7), 2.0 * c.fn(1.0, 1));
    }
}

} // namespace
