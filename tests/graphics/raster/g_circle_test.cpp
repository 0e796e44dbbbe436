// Circles: outlines, bounded outlines and filled discs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "g_circle.h"
#include "raster_canvas.h"

using namespace raster_test;

namespace {

// Draws circles on small canvases and compares the sets of touched pixels. The outline without
// bound serves as the reference for both the bounded outline and the filled disc. The circle
// helper takes a fresh canvas for each call, so its sets stay separate.
constexpr COLOR kCircleInk = 0x07E0;

XYSet circle(U32 w, U32 h, POINT centre, U32 diameter, bool bound)
{
    Canvas canvas(w, h);
    if (bound) {
        G_CIRCLE_vDraw(&canvas.bmp, kCircleInk, &centre, diameter);
    } else {
        G_CIRCLE_vDrawWithNoBound(&canvas.bmp, kCircleInk, &centre, diameter);
    }
    return canvas.drawn();
}

TEST(GCircle, DiameterFourPlotsTheFirstAndThirdSteps)
{
    EXPECT_EQ(circle(20, 20, {10, 10}, 4, false),
              (XYSet{{10, 12}, {10, 8}, {12, 10}, {8, 10}, {11, 11}, {11, 9}, {9, 9}, {9, 11}}));
    EXPECT_EQ(circle(20, 20, {10, 10}, 0, false), (XYSet{{10, 10}}));
}

TEST(GCircle, BoundedOutlineFoldsOutsidePointsOntoTheEdges)
{
    // The same circle moved by (20, 20), where no point falls off the canvas. Taking 20 off again
    // gives the true position, and max folds negatives to 0: (17, 22) becomes (0, 2).
    const XYSet free = circle(140, 140, {22, 22}, 10, false);
    XYSet folded;
    for (const XY &p : free) {
        folded.insert({std::max(p.first - 20, 0), std::max(p.second - 20, 0)});
    }
    EXPECT_EQ(circle(100, 100, {2, 2}, 10, true), folded);
    EXPECT_TRUE(circle(100, 100, {2, 2}, 10, true).count({0, 2}));
}

TEST(GCircle, FilledDiscIsSymmetricAndHoldsTheOutline)
{
    Canvas canvas(40, 40);
    const POINT c{20, 20};
    G_CIRCLE_vDrawFilled(&canvas.bmp, kCircleInk, &c, 15);
    const XYSet disc = canvas.drawn();
    for (const XY &p : disc) {
        EXPECT_TRUE(disc.count({40 - p.first, p.second}) && disc.count({p.second, p.first}));
        // 7 is 15 / 2 rounded down. The limit, about 9.9, is the corner distance of the square
        // around that radius, so it bounds the disc loosely.
        EXPECT_LE(std::hypot(p.first - 20, p.second - 20), 7.0 * std::sqrt(2.0));
    }
    for (const XY &p : circle(40, 40, c, 15, false)) {
        EXPECT_TRUE(disc.count(p)) << p.first << "," << p.second;
    }
    Canvas dot(8, 8);
    const POINT d{3, 3};
    G_CIRCLE_vDrawFilled(&dot.bmp, kCircleInk, &d, 0);
    EXPECT_EQ(dot.drawn(), (XYSet{{3, 3}}));
    // A diameter that reads as negative draws nothing.
    G_CIRCLE_vDrawFilled(&dot.bmp, kCircleInk, &d, 0x80000000u);
    G_CIRCLE_vDraw(&dot.bmp, kCircleInk, &d, 0xFFFFFFF0u);
    EXPECT_EQ(dot.drawn(), (XYSet{{3, 3}}));
}

} // namespace
