// Arcs: which part of the circle an angle range draws, and the ranges that
// draw nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "g_arc.h"
#include "raster_canvas.h"

using namespace raster_test;

namespace {

// Draws arcs on fresh 64 x 64 canvases and compares the resulting pixel sets with each other or
// with the angle of each pixel. Angles are in degrees, from 0 at the right, growing towards the
// top. A sweep from 0 to 359.9 serves as the whole circle that partial arcs are measured against.
constexpr COLOR kArcInk = 0x07E0;

XYSet arc(POINT centre, U32 radius, float start, float end)
{
    Canvas canvas(64, 64);
    G_ARC_vDraw(&canvas.bmp, kArcInk, &centre, radius, start, end);
    return canvas.drawn();
}

// Angle of a pixel around the centre, degrees in [0, 360).
double angleOf(const XY &p, POINT c)
{
    // atan2 gives -180 to 180, so a pixel straight below the centre comes out as -90 and is
    // returned as 270.
    double a = std::atan2(double(p.second - c.y), double(p.first - c.x)) * 180.0 / M_PI;
    return (a < 0) ? a + 360.0 : a;
}

TEST(GArc, QuarterFromZeroToNinetyIsTheUpperRight)
{
    const POINT c{30, 30};
    const XYSet quarter = arc(c, 20, 0, 90);
    ASSERT_FALSE(quarter.empty());
    for (const XY &p : quarter) {
        EXPECT_GE(p.first, 30);
        EXPECT_GE(p.second, 30);
    }
    // The pixels at exactly 0 and 90 degrees belong to the arc: both ends are inclusive.
    EXPECT_TRUE(quarter.count({50, 30}) && quarter.count({30, 50}));
    XYSet upperRight;
    for (const XY &p : arc(c, 20, 0, 359.9f)) {
        if (p.first >= 30 && p.second >= 30) {
            upperRight.insert(p);
        }
    }
    EXPECT_EQ(quarter, upperRight);
}

TEST(GArc, EachOctantAloneStaysInsideIt)
{
    const POINT c{32, 32};
    const XYSet whole = arc(c, 25, 0, 359.9f);
    for (int k = 0; k < 8; ++k) {
        // Starts and ends one degree inside the octant; k = 1 draws 46 to 89.
        const XYSet part = arc(c, 25, 45.0f * k + 1, 45.0f * k + 44);
        ASSERT_FALSE(part.empty()) << k;
        for (const XY &p : part) {
            const double a = angleOf(p, c);
            EXPECT_GE(a, 45.0 * k - 0.5) << "octant " << k;
            EXPECT_LE(a, 45.0 * k + 45.5) << "octant " << k;
            EXPECT_TRUE(whole.count(p));
        }
        // Well inside the octant every point of the circle is there.
        for (const XY &p : whole) {
            const double a = angleOf(p, c);
            // At radius 25 one pixel spans about 2.3 degrees, so pixels within 4 degrees of the
            // octant's limits are not required.
            if (a > 45.0 * k + 4 && a < 45.0 * k + 41) {
                EXPECT_TRUE(part.count(p)) << "octant " << k << " angle " << a;
            }
        }
    }
}

TEST(GArc, AnEndBeforeTheStartWrapsRoundTheCircle)
{
    const POINT c{32, 32};
    // Runs from 40 up through 360 to 10, leaving only the gap from 10 to 40 undrawn.
    const XYSet wrapped = arc(c, 25, 40, 10);
    const XYSet whole = arc(c, 25, 0, 359.9f);
    for (const XY &p : whole) {
        const double a = angleOf(p, c);
        // Pixels within two degrees of either end may fall on either side and are not checked.
        if (a > 12 && a < 38) {
            EXPECT_FALSE(wrapped.count(p)) << a;
        } else if (a < 8 || a > 42) {
            EXPECT_TRUE(wrapped.count(p)) << a;
        }
    }
}

TEST(GArc, AnglesReduceAndBadArgumentsDrawNothing)
{
    const POINT c{32, 32};
    // 450 reduces to 90, and 900 below to 180.
    EXPECT_EQ(arc(c, 20, 450, 180), arc(c, 20, 90, 180));
    EXPECT_EQ(arc(c, 20, 90, 900), arc(c, 20, 90, 180));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        U32 radius;
        float start, end;
    };
    // Negative angles are rejected, not wrapped, even one as small as -0.5; so are a zero or huge
    // radius and angles that are not finite.
    const Case none[] = {{20, -1, 90}, {20, 0, -0.5f}, {0, 0, 90}, {1u << 30, 0, 90}, {20, nan, 90}, {20, 0, inf}};
    for (const Case &k : none) {
        EXPECT_TRUE(arc(c, k.radius, k.start, k.end).empty()) << k.radius << " " << k.start << " " << k.end;
    }
    // A huge angle is reduced in one step rather than by endless subtraction.
    EXPECT_FALSE(arc(c, 20, 1e30f, 90).empty());
}

} // namespace
