// Screen projection, integer trigonometry and clipping; the track delta ring.
#include "u_nav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A rotation context with only the fields the projections read.
GP_ROTCONTEXT Rotation(double degrees) {
    GP_ROTCONTEXT rot = {};
    rot.IntSinAngle = static_cast<SLONG>(std::sin(degrees * M_PI / 180.0) * 1024.0);
    rot.IntCosAngle = static_cast<SLONG>(std::cos(degrees * M_PI / 180.0) * 1024.0);
    return rot;
}

// --- Integer trigonometry and heading arithmetic -----------------------------

TEST(UNavTrigTest, IntegerSineAndCosine) {
    const struct {
        S32 angle, sin;
    } cases[] = {
        {0, 0},         {30, 32768},     {90, 65536},   {180, 0},       {210, -32768}, {270, -65536},
        {-30, -32768},  {-90, -65536},   {390, 32768},  {1000, -64540}, {280, -64540}, {-360, 0},
        {719, -1144},   {720, 0},        {INT_MAX, 52339}, {INT_MIN, -51643},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(U_NAV_nIntSin(c.angle), c.sin) << c.angle;
    }
    EXPECT_EQ(U_NAV_nIntCos(0), 65536);
    EXPECT_EQ(U_NAV_nIntCos(90), 0);
    EXPECT_EQ(U_NAV_nIntCos(180), -65536);
    EXPECT_EQ(U_NAV_nIntCos(-60), 32768);
    EXPECT_EQ(U_NAV_nIntCos(INT_MAX), U_NAV_nIntSin(127 + 90));
    // Every whole degree agrees with the library sine to the table's rounding.
    for (S32 a = -1080; a <= 1080; a++) {
        EXPECT_NEAR(U_NAV_nIntSin(a), 65536.0 * std::sin(a * M_PI / 180.0), 0.5) << a;
        EXPECT_NEAR(U_NAV_nIntCos(a), 65536.0 * std::cos(a * M_PI / 180.0), 0.5) << a;
    }
}

TEST(UNavTrigTest, IntegerLog2) {
    const struct {
        S32 in, out;
    } cases[] = {{0, 0}, {1, 0}, {-1, 0}, {2, 1}, {3, 1}, {0x8000, 15}, {-8, 3}, {INT_MAX, 30}, {INT_MIN, 31}};
    for (const auto &c : cases) {
        EXPECT_EQ(U_NAV_nIntLog2(c.in), c.out) << c.in;
    }
}

TEST(UNavTrigTest, HeadingArithmetic) {
    const struct {
        U16 a, b;
        S16 diff;
    } diffs[] = {{10, 350, 20}, {350, 10, -20}, {0, 180, 180}, {180, 0, 180}, {0, 181, 179},
                 {181, 0, -179}, {725, 0, 5}, {0, 0, 0}, {65535, 0, 15}};
    for (const auto &c : diffs) {
        EXPECT_EQ(U_NAV_nHeadingDiff(c.a, c.b), c.diff) << c.a << " " << c.b;
    }
    for (U16 a = 0; a < 360; a++) {
        for (U16 b = 0; b < 360; b += 7) {
            const S16 d = U_NAV_nHeadingDiff(a, b);
            EXPECT_GE(d, -179);
            EXPECT_LE(d, 180);
            EXPECT_EQ(U_NAV_nHeadingSum(b, d), a);
        }
    }
    const struct {
        U16 h;
        S16 off;
        U16 sum;
    } sums[] = {{350, 20, 10}, {5, -10, 355}, {0, -360, 0}, {359, 1, 0}, {65535, 0, 15}, {0, -32768, 352}};
    for (const auto &c : sums) {
        EXPECT_EQ(U_NAV_nHeadingSum(c.h, c.off), c.sum) << c.h << " " << c.off;
    }
}

TEST(UNavTrigTest, DistanceWithinRadius) {
    const struct {
        POINT pt;
        S32 t;
        BOOLEAN within;
    } cases[] = {
        {{3, 4}, 5, TRUE},
        {{3, 4}, 4, FALSE},
        {{-3, -4}, 5, TRUE},
        {{100000, 0}, 100000, TRUE},
        {{0, 0}, 0, TRUE},
        {{1, 0}, -1, FALSE},
        {{70000, 70000}, 99000, TRUE},  // 98995 long
        {{70000, 70000}, 98990, FALSE},
        {{23169, 23169}, 32767, TRUE},  // 32766 long, squares in plain 32 bits
        {{23170, 23170}, 32767, FALSE}, // 32767.4 long
        {{INT_MIN, 0}, INT_MAX, FALSE},
        // Large thresholds compare 15-bit scaled values: a coarse answer.
        {{1500000000, 1500000000}, 2122000000, TRUE},
        {{1500000000, 1500000000}, 2100000000, FALSE},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(U_NAV_bDistanceLessThanOrEqual(c.pt, c.t), c.within) << c.pt.x << "," << c.pt.y << " " << c.t;
    }
}

TEST(UNavTrigTest, ScalingByLatitude) {
    const struct {
        S32 northing;
        U16 factor;
    } cases[] = {
        {0, 1019},           {32767, 1019},         {-32768, 1019},     {3 * 65536, 1019},   {10 * 65536, 1025},
        {-50 * 65536, 1160}, {85 * 65536, 1443},    {128 * 65536, 2055}, {200 * 65536, 4094}, {235 * 65536, 5820},
        {255 * 65536, 7129}, {255 * 65536 + 32767, 7129},
        {16744448, 7129},    {INT_MAX, 7129},       {INT_MIN, 7129},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(U_NAV_u16ScalingMMPerKm(c.northing), c.factor) << c.northing;
    }
    // The rows between follow 1024 / cos(latitude) within 1 % and rise steadily.
    U16 previous = 0;
    for (S32 band = 0; band < 256; band++) {
        const U16 f = U_NAV_u16ScalingMMPerKm(band * 65536);
        const double lat = 2.0 * std::atan(std::exp(band * 65536.0 / 6378388.0)) - M_PI / 2.0;
        EXPECT_NEAR(f * std::cos(lat) / 1024.0, 1.0, 0.01) << band;
        EXPECT_GE(f, previous) << band;
        previous = f;
    }
}

// --- Projection --------------------------------------------------------------

// Each case through the conversion, the projector that draws many points of
// one view, and (without a context) the conversion without rotation: one
// arithmetic, so the fixed pixels below catch a fault in it wherever it is
// reached from. The values follow (rotate(mm) x ppm + 2^19) >> 20 + centre,
// the rotation rounded at whole MM, or at sixteenths of an MM above 65536
// pixels per 2^20 MM.
TEST(UNavProjectionTest, FixedPixels) {
    struct Case {
        const char *name;
        POINT mm;
        S32 ppm;
        double rotation; // NAN: no context
        POINT centre;
        POINT px;
    };
    const Case cases[] = {
        {"scale 17: 32 MM is a pixel", {32, 64}, 32768, NAN, {400, 240}, {401, 242}},
        {"a half pixel rounds up", {16, -16}, 32768, NAN, {400, 240}, {401, 240}},
        {"just under a half pixel", {15, -17}, 32768, NAN, {400, 240}, {400, 239}},
        {"one pixel per MM", {-7, 9}, 1 << 20, NAN, {400, 240}, {393, 249}},
        {"scale 9", {1000, -1000}, 1 << 23, NAN, {400, 240}, {8400, -7760}},
        {"scale 23", {12345, -98765}, 1 << 9, NAN, {400, 240}, {406, 192}},
        {"a quarter turn", {100, 0}, 1 << 20, 90.0, {400, 240}, {400, 340}},
        {"a half turn", {100, 50}, 1 << 20, 180.0, {300, 190}, {200, 140}},
        // At 16 pixels per MM the rotation rounds at 1/16 MM, not at whole MM.
        {"fine rotation", {1, 0}, 1 << 24, 30.0, {400, 240}, {414, 248}},
        // 9 MM turned is 8 whole MM ahead: a pixel at 1/16 pixel per MM; in
        // sixteenths it is 125/16 MM, under a half pixel.
        {"whole MM up to 65536", {0, 9}, 65536, 30.0, {400, 240}, {400, 241}},
        {"sixteenths past 65536", {0, 9}, 65537, 30.0, {400, 240}, {400, 240}},
        {"a context at no angle", {511, -512}, 1 << 15, 0.0, {400, 240}, {416, 224}},
        {"second quadrant", {12345, -98765}, 1 << 15, 135.5, {0, 0}, {1886, 2470}},
        {"fourth quadrant", {12345, -98765}, 1 << 15, 271.0, {-17, 901}, {-3094, 464}},
        {"turned back", {-98765, 12345}, 1 << 12, -45.0, {400, 240}, {161, 547}},
        {"the clip limit at scale 17", {25600, -25600}, 1 << 15, 33.0, {400, 240}, {1505, 5}},
        {"far out at the finest scale", {0x3FFFFFFF, -0x3FFFFFFF}, 1, 200.5, {400, 240}, {-917, 841}},
        {"absurd offsets", {INT32_MAX, INT32_MIN}, INT32_MAX, 45.0, {-17, 901}, {-47761, -507}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const GP_ROTCONTEXT rot = Rotation(std::isnan(c.rotation) ? 0.0 : c.rotation);
        const GP_ROTCONTEXT *pRot = std::isnan(c.rotation) ? nullptr : &rot;
        POINT pt = c.mm;
        U_NAV_vConvertMMToPixel(&pt, pRot, &c.centre, c.ppm);
        EXPECT_EQ(pt.x, c.px.x);
        EXPECT_EQ(pt.y, c.px.y);
        const POINT fromProjector = U_NAV_PIXEL_PROJECTOR(pRot, &c.centre, c.ppm).ptPixel(c.mm);
        EXPECT_EQ(fromProjector.x, c.px.x);
        EXPECT_EQ(fromProjector.y, c.px.y);
        if (pRot == nullptr) {
            POINT pt2 = c.mm;
            U_NAV_vConvertMMToPixelNoRotation(&pt2, &c.centre, c.ppm);
            EXPECT_EQ(pt2.x, c.px.x);
            EXPECT_EQ(pt2.y, c.px.y);
        }
    }
    const GP_ROTCONTEXT rot = Rotation(90.0);
    POINT before = {10, 3};
    POINT after;
    U_NAV_vRotatePoint(&rot, &before, &after);
    EXPECT_EQ(after.x, -3);
    EXPECT_EQ(after.y, 10);
}

// The step within which two offsets come out within n pixels of each other:
// fixed values where they follow plainly from the scale and the turn, and
// pairs of offsets that far apart, from many places and in every direction,
// never further apart in pixels than the step promises.
TEST(UNavProjectionTest, StepWithinPixels) {
    struct Case {
        const char *name;
        S32 ppm;
        double rotation; // NAN: no context
        S32 pixels;
        S32 step;        // -1: none; kAny: not checked by value
    };
    constexpr S32 kAny = INT32_MIN;
    const Case cases[] = {
        // 32 MM a pixel: (3 x 2^30 - 2^15 x 2^10) / (1024 x 2^15) = 95 MM.
        {"scale 17, north up", 1 << 15, NAN, 3, 95},
        {"a context at no angle", 1 << 15, 0.0, 3, 95},
        // 2048 MM a pixel: 3 x 2048 - 2 MM.
        {"scale 23", 1 << 9, NAN, 3, 6143},
        {"one pixel", 1 << 15, NAN, 1, 31},
        // A pixel per MM, in sixteenths: 3 - 1/16 MM.
        {"one pixel per MM", 1 << 20, NAN, 3, 2},
        // Three pixels per MM: only the same offset is certain.
        {"three pixels per MM", 3 << 20, NAN, 3, 0},
        {"turned 45 degrees", 1 << 15, 45.0, 3, kAny},
        {"turned 200.5 degrees", 1 << 13, 200.5, 3, kAny},
        {"sixteenths, turned", 1 << 19, 33.0, 3, kAny},
        {"scale 9, turned", 1 << 23, 271.0, 3, kAny},
        // The rounding of a unit alone is over the pixels allowed.
        {"no room", 1 << 20, NAN, 0, -1},
    };
    const POINT centre = {400, 240};
    U32 r = 12345;
    auto next = [&r](S32 n) {
        r = r * 1103515245u + 12345u;
        return static_cast<S32>((r >> 4) % static_cast<U32>(2 * n + 1)) - n;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const GP_ROTCONTEXT rot = Rotation(std::isnan(c.rotation) ? 0.0 : c.rotation);
        const U_NAV_PIXEL_PROJECTOR proj(std::isnan(c.rotation) ? nullptr : &rot, &centre, c.ppm);
        const S32 step = proj.s32StepWithin(c.pixels);
        if (c.step != kAny) {
            EXPECT_EQ(step, c.step);
        }
        if (step < 0) {
            continue;
        }
        // Not needlessly small where the scale leaves room: at least a
        // third of the pixels allowed.
        if (c.ppm <= (1 << 20)) {
            EXPECT_GE(S64{step} * c.ppm * 3, S64{c.pixels} << 20);
        }
        S32 nWorst = 0;
        for (int i = 0; i < 20000; ++i) {
            const POINT a = {next(1 << 20), next(1 << 20)};
            // Corners of the step's square half the time, anywhere in it else.
            const POINT b = (i & 1) ? POINT{a.x + (next(1) < 0 ? -step : step), a.y + (next(1) < 0 ? -step : step)}
                                    : POINT{a.x + next(step), a.y + next(step)};
            const POINT pa = proj.ptPixel(a);
            const POINT pb = proj.ptPixel(b);
            nWorst = std::max({nWorst, std::abs(pa.x - pb.x), std::abs(pa.y - pb.y)});
        }
        EXPECT_LE(nWorst, c.pixels);
    }
}

TEST(UNavProjectionTest, HighwayPerspective) {
    POINT centre = {400, 100};
    struct Case {
        const char *name;
        POINT mm;
        S32 alt;
        S32 ppm;
        POINT px;
    };
    const Case cases[] = {
        {"the view centre", {0, 0}, 0, 1 << 18, {400, -25}},
        {"ahead shrinks toward the horizon", {200, 1000}, 0, 1 << 18, {425, 38}},
        {"the same at a finer scale", {200, 1000}, 0, 1 << 20, {500, -150}},
        {"a raised point", {0, 1000}, 500, 1 << 20, {400, 100}},
        // 1.5 and -2.5 MM across round away from zero, to 2 and -3 MM (half
        // and three quarters of a pixel at this scale).
        {"halves round away from zero", {3, 1000}, 0, 1 << 18, {401, 38}},
        {"and on the left too", {-5, 1000}, 0, 1 << 18, {399, 38}},
        {"just in front of the eye", {10, -999}, 0, 1 << 20, {10400, -499900}},
        {"at the eye", {10, -1000}, 0, 1 << 20, {0, 0}},
        {"behind the eye", {10, -5000}, 0, 1 << 20, {0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        POINT pt = c.mm;
        U_NAV_vConvertMMToHighwayViewPixel(&pt, c.alt, nullptr, &centre, c.ppm, 1000);
        EXPECT_EQ(pt.x, c.px.x);
        EXPECT_EQ(pt.y, c.px.y);
    }
    // Turned a quarter, a point to the east lies ahead.
    GP_ROTCONTEXT rot = Rotation(90.0);
    POINT pt = {1000, 0};
    U_NAV_vConvertMMToHighwayViewPixel(&pt, 0, &rot, &centre, 1 << 20, 1000);
    EXPECT_EQ(pt.x, 400);
    EXPECT_EQ(pt.y, -150);
}

// --- Intersection and clipping ----------------------------------------------

TEST(UNavClipTest, SegmentIntersection) {
    struct Case {
        const char *name;
        POINT p1, p2, p3, p4;
        S32 u, cross;
    };
    const Case cases[] = {
        {"crossing in the middle", {0, 0}, {10, 0}, {5, -5}, {5, 5}, 0x8000, 100},
        {"the other way round", {0, 0}, {10, 0}, {5, 5}, {5, -5}, 0x8000, -100},
        {"beyond the end", {0, 0}, {10, 0}, {20, -1}, {20, 1}, 0x20000, 20},
        {"before the start", {0, 0}, {10, 0}, {-10, -1}, {-10, 1}, -0x10000, 20},
        {"parallel", {0, 0}, {10, 0}, {0, 5}, {10, 5}, 0x7FFFFFFF, 0},
        {"collinear", {0, 0}, {10, 10}, {20, 20}, {30, 30}, 0x7FFFFFFF, 0},
        {"degenerate segment", {3, 3}, {3, 3}, {0, 0}, {0, 1}, 0x7FFFFFFF, 0},
        {"far beyond: saturated", {0, 0}, {1, 0}, {1 << 20, -1}, {1 << 20, 1}, 0x7FFFFFFF, 2},
        {"far before: saturated", {0, 0}, {1, 0}, {-(1 << 20), -1}, {-(1 << 20), 1}, static_cast<S32>(0x80000000u), 2},
        // Products beyond 47 bits take the scaled path.
        {"large coordinates", {0, 0}, {1 << 29, 0}, {1 << 28, -(1 << 29)}, {1 << 28, 1 << 29}, 0x8000, 0x7FFFFFFF},
        {"large, a third of the way", {0, 0}, {3 << 27, 0}, {1 << 27, -(1 << 29)}, {1 << 27, 1 << 29}, 0x5555, 0x7FFFFFFF},
        {"large negative cross product", {0, 0}, {1 << 29, 0}, {1 << 28, 1 << 29}, {1 << 28, -(1 << 29)}, 0x8000,
         static_cast<S32>(0x80000000u)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        S32 cross = 12345;
        EXPECT_EQ(U_NAV_s32LineSegmentIntersection(c.p1, c.p2, c.p3, c.p4, &cross), c.u);
        EXPECT_EQ(cross, c.cross);
        EXPECT_EQ(U_NAV_s32LineSegmentIntersection(c.p1, c.p2, c.p3, c.p4, nullptr), c.u);
    }
}

TEST(UNavClipTest, BoxClipping) {
    const S32 lo = -100;
    const S32 hi = 100;
    struct Case {
        const char *name;
        POINT p0, p1;
        POINT want0, want1;
    };
    const Case cases[] = {
        {"inside stays", {-50, 20}, {60, -70}, {-50, 20}, {60, -70}},
        {"on the border stays", {-100, 100}, {100, -100}, {-100, 100}, {100, -100}},
        {"crossing both sides", {-200, 0}, {200, 0}, {-100, 0}, {99, 0}},
        {"crossing leftwards", {200, 10}, {-200, 10}, {99, 10}, {-100, 10}},
        {"leaving at the top", {0, 0}, {0, 300}, {0, 0}, {0, 99}},
        {"entering from below", {10, -300}, {10, 0}, {10, -100}, {10, 0}},
        {"across a corner", {-200, -200}, {200, 200}, {-100, -100}, {99, 99}},
        {"steep, clipped by both axes", {-150, -300}, {150, 300}, {-50, -100}, {49, 99}},
        {"wholly outside: squeezed onto the border", {200, 200}, {300, 300}, {100, 100}, {100, 100}},
        {"a point inside", {5, 5}, {5, 5}, {5, 5}, {5, 5}},
        {"a point outside", {500, -500}, {500, -500}, {100, -100}, {100, -100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        POINT p0 = c.p0;
        POINT p1 = c.p1;
        U_NAV_vClipLineToBox(&p0, &p1, lo, hi);
        EXPECT_NEAR(p0.x, c.want0.x, 1);
        EXPECT_NEAR(p0.y, c.want0.y, 1);
        EXPECT_NEAR(p1.x, c.want1.x, 1);
        EXPECT_NEAR(p1.y, c.want1.y, 1);
        for (const POINT &p : {p0, p1}) {
            EXPECT_GE(p.x, lo);
            EXPECT_LE(p.x, hi);
            EXPECT_GE(p.y, lo);
            EXPECT_LE(p.y, hi);
        }
    }
    // A segment 2^32 MM long: the Q30 parameter resolves it to 4 MM.
    POINT h0 = {INT_MIN, 0};
    POINT h1 = {INT_MAX, 0};
    U_NAV_vClipLineToBox(&h0, &h1, lo, hi);
    EXPECT_NEAR(h0.x, -100, 4);
    EXPECT_NEAR(h1.x, 100, 5);

    // Clipped ends stay on the original line.
    POINT p0 = {-12345, 6789};
    POINT p1 = {23456, -9876};
    U_NAV_vClipLineToBox(&p0, &p1, -1000, 1000);
    const double cross0 = (23456.0 + 12345.0) * (p0.y - 6789.0) - (-9876.0 - 6789.0) * (p0.x + 12345.0);
    const double cross1 = (23456.0 + 12345.0) * (p1.y - 6789.0) - (-9876.0 - 6789.0) * (p1.x + 12345.0);
    const double length = std::hypot(23456.0 + 12345.0, -9876.0 - 6789.0);
    EXPECT_LT(std::fabs(cross0) / length, 2.0);
    EXPECT_LT(std::fabs(cross1) / length, 2.0);
}

TEST(UNavClipTest, HighwayWedge) {
    // Eye 1000 MM behind the centre: near corners (+-250, -500), roof corners
    // (+-2167, 3334), apex (0, 4000); the side lines reach x = +-500 at y = 0.
    const S32 e = 1000;
    struct Case {
        const char *name;
        POINT p0, p1;
        BOOLEAN visible;
        POINT want0, want1;
    };
    const Case cases[] = {
        {"inside stays", {0, 0}, {100, 100}, TRUE, {0, 0}, {100, 100}},
        {"crossing the near edge", {0, -800}, {0, 0}, TRUE, {0, -500}, {0, 0}},
        {"across the whole view", {-5000, 0}, {5000, 0}, TRUE, {-500, 0}, {500, 0}},
        {"through the apex", {0, 0}, {0, 5000}, TRUE, {0, 0}, {0, 4000}},
        {"through the roof", {1000, 3000}, {1000, 5000}, TRUE, {1000, 3000}, {1000, 3692}},
        {"off to the side", {3000, 0}, {3000, 100}, FALSE, {}, {}},
        {"beyond the apex", {0, 5000}, {10, 6000}, FALSE, {}, {}},
        {"between the eye and the near edge", {-100, -900}, {100, -900}, FALSE, {}, {}},
        {"behind the eye, along the view", {0, -3000}, {0, -2000}, FALSE, {}, {}},
        {"a point inside", {7, 7}, {7, 7}, TRUE, {7, 7}, {7, 7}},
        {"a point outside", {-7, -700}, {-7, -700}, FALSE, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        POINT p0 = c.p0;
        POINT p1 = c.p1;
        EXPECT_EQ(U_NAV_bClipLineToHighwayView(&p0, &p1, nullptr, e), c.visible);
        if (c.visible) {
            EXPECT_NEAR(p0.x, c.want0.x, 2);
            EXPECT_NEAR(p0.y, c.want0.y, 2);
            EXPECT_NEAR(p1.x, c.want1.x, 2);
            EXPECT_NEAR(p1.y, c.want1.y, 2);
        }
    }
    // The wedge turns with the chart: east of the centre is ahead when the
    // context turns a quarter, and the clipped ends are given unturned.
    GP_ROTCONTEXT rot = Rotation(90.0);
    POINT p0 = {2000, 0};
    POINT p1 = {2100, 0};
    EXPECT_FALSE(U_NAV_bClipLineToHighwayView(&p0, &p1, nullptr, e));
    EXPECT_TRUE(U_NAV_bClipLineToHighwayView(&p0, &p1, &rot, e));
    EXPECT_EQ(p0.x, 2000);
    EXPECT_EQ(p1.x, 2100);
    p0 = {0, 0};
    p1 = {5000, 0};
    EXPECT_TRUE(U_NAV_bClipLineToHighwayView(&p0, &p1, &rot, e));
    EXPECT_NEAR(p1.x, 4000, 2);
    EXPECT_EQ(p1.y, 0);
}

// --- Track delta ring --------------------------------------------------------

struct Scanned {
    POINT pt;
    U16 depth;
    TRACKPOINT_TYPE type;
};

std::vector<Scanned> Scan(TRACK *track) {
    std::vector<Scanned> out;
    U16 it = 0;
    POINT pt = {0, 0};
    U16 depth = 0;
    for (;;) {
        const TRACKPOINT_TYPE type = U_NAV_eScanTrack(track, &it, &pt, &depth);
        if (type == TRACKPOINT_INVALID) {
            break;
        }
        out.push_back({pt, depth, type});
        if (out.size() > 70000) {
            ADD_FAILURE() << "the scan does not end";
            break;
        }
    }
    return out;
}

class UNavTrackTest : public testing::Test {
protected:
    std::unique_ptr<TRACK> m_track = std::make_unique<TRACK>();
    TRACK *t() { return m_track.get(); }
    TRACK_HEADER &h() { return m_track->sHeader; }
    void SetUp() override { U_NAV_vClearTrack(&m_track->sHeader); }
};

TEST_F(UNavTrackTest, TwoPoints) {
    U_NAV_vAddTrackPoint(t(), POINT{0, 0}, 123, FALSE);
    U_NAV_vAddTrackPoint(t(), POINT{100, 50}, 700, FALSE);
    EXPECT_EQ(h().u16Count, 2);
    EXPECT_EQ(t()->aDelta[0].x, 100);
    EXPECT_EQ(t()->aDelta[0].y, 50);
    EXPECT_EQ(t()->aDelta[0].u16Depth, 700);
    EXPECT_EQ(h().ptLast.x, 100);
    EXPECT_EQ(h().ptLast.y, 50);
    EXPECT_EQ(h().ptLowerLeft.x, 0);
    EXPECT_EQ(h().ptLowerLeft.y, 0);
    EXPECT_EQ(h().ptUpperRight.x, 100);
    EXPECT_EQ(h().ptUpperRight.y, 50);
    const std::vector<Scanned> s = Scan(t());
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].pt.x, 0);
    EXPECT_EQ(s[0].depth, 0); // the base point keeps no depth
    EXPECT_EQ(s[0].type, TRACKPOINT_NORMAL);
    EXPECT_EQ(s[1].pt.x, 100);
    EXPECT_EQ(s[1].pt.y, 50);
    EXPECT_EQ(s[1].depth, 700);
    EXPECT_EQ(s[1].type, TRACKPOINT_NORMAL);
    // Past the end the iterator keeps moving and the answer stays "no more".
    U16 it = 2;
    POINT pt;
    U16 depth;
    EXPECT_EQ(U_NAV_eScanTrack(t(), &it, &pt, &depth), TRACKPOINT_INVALID);
    EXPECT_EQ(it, 3);
}

TEST_F(UNavTrackTest, EmptyAndClear) {
    EXPECT_TRUE(Scan(t()).empty());
    U_NAV_vAddTrackPoint(t(), POINT{5, 6}, 0, FALSE);
    U_NAV_vAddTrackPoint(t(), POINT{7, 8}, 0, FALSE);
    h().u32DateTime = 77;
    U_NAV_vClearTrack(&h());
    EXPECT_EQ(h().u16Count, 0);
    EXPECT_EQ(h().u16FirstDelta, 0);
    EXPECT_EQ(h().u32DateTime, 77u);
    EXPECT_EQ(h().ptLast.x, 7);
    EXPECT_TRUE(Scan(t()).empty());
}

TEST_F(UNavTrackTest, LongStepsAreSplit) {
    U_NAV_vAddTrackPoint(t(), POINT{0, 0}, 0, FALSE);
    U_NAV_vAddTrackPoint(t(), POINT{70000, 0}, 9, FALSE);
    const std::vector<Scanned> s = Scan(t());
    ASSERT_EQ(s.size(), 5u);
    const S32 xs[] = {0, 17500, 35000, 52500, 70000};
    for (size_t i = 0; i < 5; i++) {
        EXPECT_EQ(s[i].pt.x, xs[i]);
        EXPECT_EQ(s[i].pt.y, 0);
        EXPECT_EQ(s[i].type, TRACKPOINT_NORMAL);
        if (i > 0) {
            EXPECT_EQ(s[i].depth, 9);
        }
    }
    // A diagonal jump across half the world keeps every step within 16 bits.
    U_NAV_vAddTrackPoint(t(), POINT{-15000000, -9000000}, 1, FALSE);
    const std::vector<Scanned> all = Scan(t());
    EXPECT_EQ(all.back().pt.x, -15000000);
    EXPECT_EQ(all.back().pt.y, -9000000);
    EXPECT_EQ(all.size(), h().u16Count);
}

TEST_F(UNavTrackTest, MeridianSteps) {
    struct Case {
        const char *name;
        S32 from, to;
        S16 step;
    };
    const Case cases[] = {
        {"east across the 180-degree meridian", 20038000, -20038000, 600},
        {"west across it", -20038000, 20038000, -600},
        {"across the zero meridian", 100, -100, -200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        U_NAV_vClearTrack(&h());
        U_NAV_vAddTrackPoint(t(), POINT{c.from, 1000}, 0, FALSE);
        U_NAV_vAddTrackPoint(t(), POINT{c.to, 1000}, 0, FALSE);
        ASSERT_EQ(h().u16Count, 2);
        EXPECT_EQ(t()->aDelta[h().u16FirstDelta].x, c.step);
        EXPECT_EQ(h().ptLast.x, c.to);
        const std::vector<Scanned> s = Scan(t());
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[1].pt.x, c.to);
    }
}

TEST_F(UNavTrackTest, NorthernLimit) {
    // Latitude 80 converts to a northing past the track's limit: the point is
    // kept at the limit, and adding it must not hang.
    U_NAV_vAddTrackPoint(t(), POINT{0, 15400000}, 0, FALSE);
    U_NAV_vAddTrackPoint(t(), POINT{0, 15496980}, 0, FALSE);
    U_NAV_vAddTrackPoint(t(), POINT{0, 15496980}, 0, FALSE);
    EXPECT_EQ(h().ptLast.y, 15433198);
    EXPECT_EQ(h().ptUpperRight.y, 15433198);
    for (const Scanned &s : Scan(t())) {
        EXPECT_LE(s.pt.y, 15433198);
    }
    // Wild eastings come back into the plane too.
    U_NAV_vAddTrackPoint(t(), POINT{INT_MAX, INT_MIN}, 0, FALSE);
    EXPECT_LE(h().ptLast.x, 20038300);
    EXPECT_GE(h().ptLast.x, -20038300);
    EXPECT_EQ(h().ptLast.y, -15433198);
    EXPECT_EQ(Scan(t()).back().pt.x, h().ptLast.x);
}

TEST_F(UNavTrackTest, GapPoints) {
    U_NAV_vAddTrackPoint(t(), POINT{0, 0}, 0, FALSE);
    U_NAV_vAddTrackPoint(t(), POINT{10, 10}, 1, FALSE);
    U_NAV_vAddTrackPoint(t(), POINT{1000, 1000}, 2, TRUE);
    U_NAV_vAddTrackPoint(t(), POINT{1010, 1000}, 3, FALSE);
    EXPECT_EQ(h().u16Count, 6); // base, one step, the marker's two, two steps
    EXPECT_FALSE(U_NAV_bTrackDeltaIsGapPoint(t(), 0));
    EXPECT_TRUE(U_NAV_bTrackDeltaIsGapPoint(t(), 1));
    EXPECT_FALSE(U_NAV_bTrackDeltaIsGapPoint(t(), 2));
    const std::vector<Scanned> s = Scan(t());
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[1].type, TRACKPOINT_NORMAL);
    EXPECT_EQ(s[2].type, TRACKPOINT_GAP);
    EXPECT_EQ(s[2].pt.x, 1000);
    EXPECT_EQ(s[2].depth, 2);
    EXPECT_EQ(s[3].type, TRACKPOINT_NORMAL);
    EXPECT_EQ(s[3].pt.x, 1010);

    // A jump that needs splitting puts a marker before every piece.
    U_NAV_vAddTrackPoint(t(), POINT{1010 + 100000, 1000}, 4, TRUE);
    const std::vector<Scanned> after = Scan(t());
    ASSERT_EQ(after.size(), 4u + 4u);
    for (size_t i = 4; i < after.size(); i++) {
        EXPECT_EQ(after[i].type, TRACKPOINT_GAP) << i;
        EXPECT_EQ(after[i].depth, 4);
    }
    EXPECT_EQ(after.back().pt.x, 101010);
}

TEST_F(UNavTrackTest, GapTestNeedsStepsInUse) {
    // Nothing in use: whatever the ring holds is no marker.
    t()->aDelta[0] = {0x7FFF, 0x7FFF, 0};
    t()->aDelta[1] = {-32768, -32768, 0};
    EXPECT_FALSE(U_NAV_bTrackDeltaIsGapPoint(t(), 0));
    EXPECT_FALSE(U_NAV_bTrackDeltaIsGapPoint(t(), TRACK_DELTA_COUNT));
    EXPECT_FALSE(U_NAV_bTrackDeltaIsGapPoint(t(), 0xFFFF));

    // A wrapped ring whose newest step happens to be (32767, 32767), with
    // the second half of an old marker in the unused slot after it.
    h().u16FirstDelta = TRACK_DELTA_COUNT - 2;
    h().u16Count = 5; // steps at 21833, 21834, 0, 1
    h().ptFirst = {0, 0};
    t()->aDelta[TRACK_DELTA_COUNT - 2] = {1, 1, 1};
    t()->aDelta[TRACK_DELTA_COUNT - 1] = {2, 2, 2};
    t()->aDelta[0] = {3, 3, 3};
    t()->aDelta[1] = {0x7FFF, 0x7FFF, 4};
    t()->aDelta[2] = {-32768, -32768, 0};
    EXPECT_FALSE(U_NAV_bTrackDeltaIsGapPoint(t(), 1));
    const std::vector<Scanned> s = Scan(t());
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[4].type, TRACKPOINT_NORMAL);
    EXPECT_EQ(s[4].pt.x, 1 + 2 + 3 + 32767);
    EXPECT_EQ(s[4].depth, 4);

    // A marker whose halves straddle the wrap of the ring.
    U_NAV_vClearTrack(&h());
    h().u16FirstDelta = TRACK_DELTA_COUNT - 1;
    h().u16Count = 4;
    t()->aDelta[TRACK_DELTA_COUNT - 1] = {0x7FFF, 0x7FFF, 0};
    t()->aDelta[0] = {-32768, -32768, 0};
    t()->aDelta[1] = {5, 6, 7};
    EXPECT_TRUE(U_NAV_bTrackDeltaIsGapPoint(t(), TRACK_DELTA_COUNT - 1));
    const std::vector<Scanned> w = Scan(t());
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[1].type, TRACKPOINT_GAP);
    EXPECT_EQ(w[1].pt.x, 5);

    // A marker at the very end with no point after it (a damaged file).
    h().u16Count = 3;
    EXPECT_EQ(Scan(t()).size(), 1u);
}

TEST_F(UNavTrackTest, FullRingDropsTheOldest) {
    // Points 0, 1, 2, ... metres east: the full ring holds 21836 of them.
    for (S32 i = 0; i < TRACK_MAX_POINTS; i++) {
        U_NAV_vAddTrackPoint(t(), POINT{i, 0}, static_cast<U16>(i), FALSE);
    }
    EXPECT_EQ(h().u16Count, TRACK_MAX_POINTS);
    EXPECT_EQ(h().u16FirstDelta, 0);
    U_NAV_vAddTrackPoint(t(), POINT{TRACK_MAX_POINTS, 0}, 1, FALSE);
    EXPECT_EQ(h().u16Count, TRACK_MAX_POINTS);
    EXPECT_EQ(h().u16FirstDelta, 1);
    EXPECT_EQ(h().ptFirst.x, 1);
    EXPECT_EQ(h().ptLowerLeft.x, 0); // the box does not shrink

    // Keep going well past the wrap: the scan always gives the newest points
    // in order.
    const S32 nTotal = 3 * TRACK_MAX_POINTS + 17;
    for (S32 i = TRACK_MAX_POINTS + 1; i < nTotal; i++) {
        U_NAV_vAddTrackPoint(t(), POINT{i % 30000, i / 30000}, static_cast<U16>(i), FALSE);
    }
    EXPECT_EQ(h().u16Count, TRACK_MAX_POINTS);
    const std::vector<Scanned> s = Scan(t());
    ASSERT_EQ(s.size(), TRACK_MAX_POINTS);
    for (size_t k = 0; k < s.size(); k++) {
        const S32 i = nTotal - TRACK_MAX_POINTS + static_cast<S32>(k);
        ASSERT_EQ(s[k].pt.x, i % 30000) << k;
        ASSERT_EQ(s[k].pt.y, i / 30000) << k;
        if (k > 0) {
            ASSERT_EQ(s[k].depth, static_cast<U16>(i)) << k;
        }
    }
}

TEST_F(UNavTrackTest, FullRingWithGaps) {
    for (S32 i = 0; i < TRACK_MAX_POINTS; i++) {
        U_NAV_vAddTrackPoint(t(), POINT{i, 0}, 0, FALSE);
    }
    // A gap point in a full ring drops three steps to make room for itself.
    U_NAV_vAddTrackPoint(t(), POINT{50000, 0}, 0, TRUE);
    EXPECT_EQ(h().u16Count, TRACK_MAX_POINTS);
    EXPECT_EQ(h().ptFirst.x, 3);

    // Start over with the oldest step being a marker: one plain point then
    // drops all three and the point behind the marker becomes the base.
    U_NAV_vClearTrack(&h());
    U_NAV_vAddTrackPoint(t(), POINT{0, 0}, 0, FALSE);
    U_NAV_vAddTrackPoint(t(), POINT{5000, 0}, 0, TRUE);
    for (S32 i = 1; h().u16Count < TRACK_MAX_POINTS; i++) {
        U_NAV_vAddTrackPoint(t(), POINT{5000 + i, 0}, 0, FALSE);
    }
    ASSERT_TRUE(U_NAV_bTrackDeltaIsGapPoint(t(), h().u16FirstDelta));
    U_NAV_vAddTrackPoint(t(), POINT{0, 7}, 0, FALSE);
    EXPECT_EQ(h().u16Count, TRACK_MAX_POINTS - 2);
    EXPECT_EQ(h().ptFirst.x, 5000);
    const std::vector<Scanned> s = Scan(t());
    EXPECT_EQ(s.front().type, TRACKPOINT_NORMAL);
    EXPECT_EQ(s.back().pt.y, 7);
    for (size_t k = 1; k < s.size(); k++) {
        EXPECT_EQ(s[k].type, TRACKPOINT_NORMAL);
    }
}

TEST_F(UNavTrackTest, DamagedCountComesBack) {
    U_NAV_vAddTrackPoint(t(), POINT{0, 0}, 0, FALSE);
    h().u16Count = 60000;
    h().u16FirstDelta = 50000;
    U_NAV_vAddTrackPoint(t(), POINT{10, 0}, 0, FALSE);
    EXPECT_LE(h().u16Count, TRACK_MAX_POINTS);
    EXPECT_LE(Scan(t()).size(), TRACK_MAX_POINTS);
}

// The batch scan must give what U_NAV_eScanTrack gives, point for point and
// type for type, whatever the batch size: over plain and gapped tracks, the
// wrap of the ring (a marker straddling it), markers at the end or in an
// unused slot, the 180-degree meridian, the northern limit and a damaged
// header whose count runs past the ring.
TEST_F(UNavTrackTest, BatchScanMatchesScan) {
    auto addRun = [&](S32 x0, S32 y0, S32 n, S32 dx, S32 dy, S32 gapEvery) {
        for (S32 i = 0; i < n; i++) {
            U_NAV_vAddTrackPoint(t(), POINT{x0 + i * dx, y0 + (i * dy) % 7000}, static_cast<U16>(i),
                                 gapEvery > 0 && i % gapEvery == gapEvery - 1 ? TRUE : FALSE);
        }
    };
    auto ring = [&](U16 first, U16 count, POINT base) {
        h().u16FirstDelta = first;
        h().u16Count = count;
        h().ptFirst = base;
        for (U32 i = 0; i < TRACK_DELTA_COUNT; i++) {
            t()->aDelta[i] = {static_cast<S16>(i % 61 - 30), static_cast<S16>(i % 37 - 18), 0};
        }
    };
    auto marker = [&](U32 index) {
        t()->aDelta[index % TRACK_DELTA_COUNT] = {0x7FFF, 0x7FFF, 0};
        t()->aDelta[(index + 1) % TRACK_DELTA_COUNT] = {-32768, -32768, 0};
    };
    struct Case {
        const char *name;
        std::function<void()> build;
    };
    const Case cases[] = {
        {"empty", [] {}},
        {"one point", [&] { addRun(5, 6, 1, 0, 0, 0); }},
        {"a short line", [&] { addRun(-500, 300, 40, 25, 37, 0); }},
        {"gaps, one split over several pieces",
         [&] {
             addRun(0, 0, 30, 10, 10, 7);
             U_NAV_vAddTrackPoint(t(), POINT{200000, 9000}, 1, TRUE);
             addRun(200010, 9000, 5, 10, 0, 0);
         }},
        {"across the 180-degree meridian", [&] { addRun(20037000, 1000, 200, 300, 11, 50); }},
        {"a full ring with gaps, wrapped twice", [&] { addRun(0, 0, 3 * TRACK_MAX_POINTS, 3, 7, 997); }},
        {"a marker straddling the wrap",
         [&] {
             ring(TRACK_DELTA_COUNT - 1, 6, POINT{100, 100});
             marker(TRACK_DELTA_COUNT - 1);
         }},
        {"a marker with no point after it",
         [&] {
             ring(10, 5, POINT{0, 0});
             marker(13);
         }},
        {"marker values in the unused slot after the newest step",
         [&] {
             ring(TRACK_DELTA_COUNT - 2, 5, POINT{0, 0});
             marker(1);
         }},
        {"two markers in a row",
         [&] {
             ring(0, 12, POINT{0, 0});
             marker(3);
             marker(5);
         }},
        {"the northern limit", [&] {
             ring(0, 400, POINT{0, 15433198 - 3000});
             for (U32 i = 0; i < 400; i++) {
                 t()->aDelta[i].y = static_cast<S16>(i < 200 ? 32767 : -32767);
             }
         }},
        {"a damaged count past the ring",
         [&] {
             ring(50000 % TRACK_DELTA_COUNT, 60000, POINT{-20038000, 0});
             marker(7);
             marker(21000);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(t(), 0, sizeof *t());
        c.build();
        const std::vector<Scanned> want = Scan(t());
        for (const U32 nBatch : {1u, 2u, 3u, 128u, 100000u}) {
            SCOPED_TRACE(nBatch);
            std::vector<POINT> pts(nBatch);
            std::vector<TRACKPOINT_TYPE> types(nBatch);
            U_NAV_TRACK_SCAN scan;
            U_NAV_vStartTrackScan(&scan);
            size_t k = 0;
            bool bSame = true;
            for (U32 n = U_NAV_u32ScanTrackBatch(t(), &scan, pts.data(), types.data(), nBatch); n > 0 && bSame;
                 n = U_NAV_u32ScanTrackBatch(t(), &scan, pts.data(), types.data(), nBatch)) {
                ASSERT_LE(n, nBatch);
                for (U32 i = 0; i < n && bSame; i++, k++) {
                    bSame = k < want.size() && pts[i].x == want[k].pt.x && pts[i].y == want[k].pt.y &&
                            types[i] == want[k].type;
                }
            }
            EXPECT_TRUE(bSame) << "differs at point " << k - 1;
            EXPECT_EQ(k, want.size());
            // Once ended it stays ended.
            EXPECT_EQ(U_NAV_u32ScanTrackBatch(t(), &scan, pts.data(), types.data(), nBatch), 0u);
        }
    }
}

TEST_F(UNavTrackTest, RemovePoint) {
    const auto make = [&] {
        U_NAV_vClearTrack(&h());
        for (S32 x : {0, 100, 200, 300}) {
            U_NAV_vAddTrackPoint(t(), POINT{x, x / 2}, 0, FALSE);
        }
    };
    make();
    EXPECT_FALSE(U_NAV_bRemoveTrackPoint(t(), POINT{1000, 1000}));
    EXPECT_EQ(h().u16Count, 4);

    // On the segment 100 -> 200: 200 and 300 go.
    EXPECT_TRUE(U_NAV_bRemoveTrackPoint(t(), POINT{150, 75}));
    EXPECT_EQ(h().u16Count, 2);
    EXPECT_EQ(h().ptLast.x, 100);
    EXPECT_EQ(h().ptUpperRight.x, 100);
    EXPECT_EQ(Scan(t()).back().pt.x, 100);

    // The newest point itself.
    make();
    EXPECT_TRUE(U_NAV_bRemoveTrackPoint(t(), POINT{300, 150}));
    EXPECT_EQ(h().u16Count, 3);
    EXPECT_EQ(h().ptLast.x, 200);

    // The base point empties the track.
    make();
    EXPECT_TRUE(U_NAV_bRemoveTrackPoint(t(), POINT{0, 0}));
    EXPECT_EQ(h().u16Count, 0);

    // One point.
    U_NAV_vClearTrack(&h());
    EXPECT_FALSE(U_NAV_bRemoveTrackPoint(t(), POINT{0, 0}));
    U_NAV_vAddTrackPoint(t(), POINT{4, 4}, 0, FALSE);
    EXPECT_FALSE(U_NAV_bRemoveTrackPoint(t(), POINT{5, 5}));
    EXPECT_TRUE(U_NAV_bRemoveTrackPoint(t(), POINT{4, 4}));
    EXPECT_EQ(h().u16Count, 0);

    // Across a gap nothing lies between the points; the gap point itself
    // goes with its marker.
    U_NAV_vClearTrack(&h());
    U_NAV_vAddTrackPoint(t(), POINT{0, 0}, 0, FALSE);
    U_NAV_vAddTrackPoint(t(), POINT{1000, 0}, 0, TRUE);
    EXPECT_FALSE(U_NAV_bRemoveTrackPoint(t(), POINT{500, 0}));
    EXPECT_TRUE(U_NAV_bRemoveTrackPoint(t(), POINT{1000, 0}));
    EXPECT_EQ(h().u16Count, 1);
    EXPECT_EQ(h().ptLast.x, 0);
}

} // namespace
