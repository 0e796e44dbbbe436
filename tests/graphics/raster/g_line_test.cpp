// Lines: the worked end-point examples, the double-step walk against a
// plain step-by-step model of it, clipping, thick and patterned lines.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>

#include "g_line.h"
#include "raster_canvas.h"

using namespace raster_test;

namespace {

// Checks the line drawing calls pixel by pixel. The tests build a Canvas, in some cases narrow its
// clip window, draw through canvas.bmp and read the result back as a set of coordinates. That set
// is compared with pixels worked by hand or with modelLine, which walks the whole line and drops a
// pixel only when it falls outside the window. Pixels pile up on a canvas, so a case that needs
// its own set takes a new one. The ink must differ from the background 0, because drawn() finds
// pixels by that difference.
constexpr COLOR kLineInk = 0xF800;

// The symmetric double-step walk, one step after another from both ends
// over the whole line, with no clipping and no skipping ahead: the model
// that the clipped, skip-ahead drawing must agree with.
// Only the pixels inside the window (inclusive) are kept.
struct Window {
    // The defaults cover the whole S32 range, so a pixel that passes the test in keep can be
    // narrowed to S32 without loss.
    S64 left = INT32_MIN, bottom = INT32_MIN, right = INT32_MAX, top = INT32_MAX;
};

// Plots both ends, then moves a front and a back position toward each other, two pixels each per
// round, steered by the error term d. Work grows with the full length of the line, not with the
// window, so keep the ends within a few million pixels.
XYSet modelLine(POINT s, POINT e, Window w = {})
{
    XYSet out;
    auto keep = [&](S64 x, S64 y) {
        if (x >= w.left && x <= w.right && y >= w.bottom && y <= w.top) {
            out.insert({S32(x), S32(y)});
        }
    };
    // Straight lines are filled directly. Coinciding ends also land here and give one pixel, so dx
    // is at least 1 in the walk below.
    if (s.x == e.x || s.y == e.y) {
        for (S64 x = std::min(s.x, e.x); x <= std::max(s.x, e.x); ++x) {
            for (S64 y = std::min(s.y, e.y); y <= std::max(s.y, e.y); ++y) {
                keep(x, y);
            }
        }
        return out;
    }
    // The subtraction is done in 64 bits because two S32 ends can lie further apart than S32 can
    // hold. An exact diagonal counts as x-major.
    const bool yMajor = std::llabs(S64(e.y) - s.y) > std::llabs(S64(e.x) - s.x);
    auto major = [&](POINT p) { return S64(yMajor ? p.y : p.x); };
    auto minor = [&](POINT p) { return S64(yMajor ? p.x : p.y); };
    // After the swap the major coordinate always rises, and only st carries a direction. Drawing
    // from e to s therefore gives the same set.
    if (major(e) < major(s)) {
        std::swap(s, e);
    }
    const S64 a0 = major(s), b0 = minor(s), a1 = major(e), b1 = minor(e);
    const S64 dx = a1 - a0, dy = std::llabs(b1 - b0), st = (b1 >= b0) ? 1 : -1;
    auto plot = [&](S64 a, S64 b) { yMajor ? keep(b, a) : keep(a, b); };
    S64 fa = a0, fb = b0, ba = a1, bb = b1;
    plot(fa, fb);
    plot(ba, bb);
    // The two ends, four pixels per round and the tail add up to dx + 1 pixels. With dx 10 that is
    // 2 + 4 * 2 + 1 = 11.
    const S64 steps = (dx - 1) / 4, tail = (dx - 1) % 4;
    // Both arguments are minor offsets from the position before the pair: (0, 1) steps on the
    // second pixel, (1, 1) on the first, (1, 2) on both. The back position mirrors the pattern
    // with the signs turned round.
    auto pair = [&](S64 first, S64 second) {
        plot(fa + 1, fb + st * first);
        plot(fa + 2, fb + st * second);
        plot(ba - 1, bb - st * first);
        plot(ba - 2, bb - st * second);
        fa += 2, ba -= 2, fb += st * second, bb -= st * second;
    };
    // At most three pixels remain between the two positions. The front takes up to two and the
    // back takes the third, which needs only a first offset.
    auto tailPixels = [&](S64 first, S64 second, S64 back) {
        if (tail >= 1) plot(fa + 1, fb + st * first);
        if (tail >= 2) plot(fa + 2, fb + st * second);
        if (tail >= 3) plot(ba - 1, bb - st * back);
    };
    // Slope below one half: a pair rises by one at most. For (0,0) to (10,3), c is 6 and d starts
    // at 2, giving pair(0, 1); d drops to -6, giving pair(0, 0); d is then 6, so the tail pixel
    // steps up to (5,2).
    if (4 * dy - 2 * dx < 0) {
        const S64 c = 2 * dy;
        S64 d = 4 * dy - dx;
        for (S64 i = 0; i < steps; ++i) {
            if (d < 0) {
                pair(0, 0);
                d += 4 * dy;
            } else {
                (d < c) ? pair(0, 1) : pair(1, 1);
                d += 4 * dy - 2 * dx;
            }
        }
        if (d < 0) tailPixels(0, 0, 0);
        else if (d >= c) tailPixels(1, 1, 1);
        else tailPixels(0, 1, 0);
    } else {
        // Slope of one half or more: a pair rises by at least one. For (0,0) to (5,7), y is major,
        // c is -4 and d starts at -1, giving pair(1, 1); d becomes 5, so the two tail pixels both
        // step, to (2,3) and (3,4).
        const S64 c = 2 * (dy - dx);
        S64 d = dx + 4 * (dy - dx);
        for (S64 i = 0; i < steps; ++i) {
            if (d > 0) {
                pair(1, 2);
                d += 4 * (dy - dx);
            } else {
                (d < c) ? pair(0, 1) : pair(1, 1);
                d += 4 * dy - 2 * dx;
            }
        }
        if (d > 0) tailPixels(1, 2, 1);
        else if (d < c) tailPixels(0, 1, 0);
        else tailPixels(1, 1, d > c ? 1 : 0);
    }
    return out;
}

XYSet drawLine(Canvas &canvas, POINT s, POINT e)
{
    G_LINE_vDraw(&canvas.bmp, kLineInk, &s, &e);
    return canvas.drawn();
}

struct WorkedLine {
    POINT start;
    POINT end;
    XYSet pixels;
};

TEST(GLine, WorkedExamplesDrawExactlyTheirPixels)
{
    const WorkedLine cases[] = {
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {{0, 0},
         {10, 3},
         {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}}},
        {{0, 0}, {5, 7}, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {4, 6}, {5, 7}}},
    };
    for (const WorkedLine &c : cases) {
        // The walk is symmetric, so swapping the ends must not move a single pixel.
        for (bool reversed : {false, true}) {
            Canvas canvas(20, 20);
            const POINT s = reversed ? c.end : c.start;
            const POINT e = reversed ? c.start : c.end;
            EXPECT_EQ(drawLine(canvas, s, e), c.pixels) << "to " << c.end.x << "," << c.end.y << " reversed " << reversed;
        }
    }
}

TEST(GLine, AgreesWithTheStepByStepWalkInEveryDirection)
{
    // A fixed seed repeats the same lines on each run, so a failing pair can be drawn again.
    std::mt19937 rng(7);
    std::uniform_int_distribution<S32> coord(-20, 60);
    for (int i = 0; i < 3000; ++i) {
        const POINT s{coord(rng), coord(rng)};
        const POINT e{coord(rng), coord(rng)};
        Canvas canvas(41, 37);
        // An inner clip window, so that lines also cross every edge.
        canvas.clip(3, 2, 35, 30);
        EXPECT_EQ(drawLine(canvas, s, e), modelLine(s, e, {3, 2, 35, 30}))
            << s.x << "," << s.y << " - " << e.x << "," << e.y;
        ASSERT_TRUE(canvas.guardsIntact());
    }
}

TEST(GLine, LongLinesThroughTheWindowMatchTheWalk)
{
    // Ends far outside the bitmap: only the visible steps are walked, and
    // they must be the steps the whole walk would make there.
    const std::pair<POINT, POINT> cases[] = {
        {{-1000003, -7}, {1000001, 40}},  {{-200000, 300000}, {250000, -299999}},
        {{5, -1234567}, {31, 1234560}},   {{-999999, -999998}, {1000001, 1000000}},
        {{-77777, 90001}, {88888, -3}},
    };
    for (const auto &[s, e] : cases) {
        Canvas canvas(64, 48);
        EXPECT_EQ(drawLine(canvas, s, e), modelLine(s, e, {0, 0, 63, 47}))
            << s.x << "," << s.y << " - " << e.x << "," << e.y;
    }
}

TEST(GLine, ExtremeCoordinatesStayInsideTheBuffer)
{
    const POINT ends[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX},
                          {INT32_MAX, INT32_MIN}, {0, INT32_MAX},         {INT32_MIN, 5},
                          {10, 10},               {INT32_MAX, 20}};
    for (const POINT &s : ends) {
        for (const POINT &e : ends) {
            Canvas canvas(50, 40);
            canvas.clip(5, 5, 44, 34);
            G_LINE_vDraw(&canvas.bmp, kLineInk, &s, &e);
            G_LINE_vDrawAlpha(&canvas.bmp, kLineInk, &s, &e, 100);
            G_LINE_vDrawThick(&canvas.bmp, kLineInk, &s, &e, 9);
            EXPECT_TRUE(canvas.guardsIntact());
            // Clipping the drawn set must leave it unchanged, which proves that nothing lies
            // outside the window. modelLine is not used here because it would walk billions of
            // steps.
            EXPECT_EQ(canvas.drawn(), clipSet(canvas.drawn(), 5, 5, 44, 34));
        }
    }
}

TEST(GLine, VerticalLinesAreCutToTheClipRows)
{
    Canvas canvas(4, 480);
    POINT s{1, -10}, e{1, 1000};
    G_LINE_vDraw(&canvas.bmp, kLineInk, &s, &e);
    const XYSet drawn = canvas.drawn();
    EXPECT_EQ(drawn.size(), 480u);
    EXPECT_TRUE(drawn.count({1, 0}) && drawn.count({1, 479}));

    Canvas above(4, 480);
    s = {1, 500}, e = {1, 600};
    G_LINE_vDraw(&above.bmp, kLineInk, &s, &e);
    EXPECT_TRUE(above.drawn().empty());
}

// Only horizontal and vertical lines blend. At alpha 128 white over black gives 31 * 128 >> 8 = 15
// and 63 * 128 >> 8 = 31, which packs to 0x7BEF. The vertical line then crosses the blended row at
// (4,3) with alpha 0, which replaces the pixel.
TEST(GLine, AlphaBlendsStraightLinesAndDrawsOthersOpaque)
{
    Canvas canvas(12, 12, 0x0000);
    POINT s{0, 0}, e{5, 7};
    G_LINE_vDrawAlpha(&canvas.bmp, 0xFFFF, &s, &e, 128);
    EXPECT_EQ(canvas.drawn(), modelLine(s, e));
    EXPECT_EQ(canvas.at(1, 2), 0xFFFF);

    Canvas row(12, 12, 0x0000);
    s = {2, 3}, e = {9, 3};
    G_LINE_vDrawAlpha(&row.bmp, 0xFFFF, &s, &e, 128);
    for (S32 x = 2; x <= 9; ++x) {
        EXPECT_EQ(row.at(x, 3), 0x7BEF) << x;
    }
    s = {4, 0}, e = {4, 11};
    G_LINE_vDrawAlpha(&row.bmp, 0xFFFF, &s, &e, 0);
    EXPECT_EQ(row.at(4, 3), 0xFFFF);
}

TEST(GLine, ThickLinesAddParallelCopies)
{
    struct Case {
        U8 thickness;
        std::vector<S32> rows;
    };
    // An even thickness puts its extra copy on the lower side: 4 covers offsets -2 to 1 around row
    // 10. Thickness 0 draws nothing.
    const Case cases[] = {{0, {}}, {1, {10}}, {2, {9, 10}}, {3, {9, 10, 11}}, {4, {8, 9, 10, 11}}};
    for (const Case &c : cases) {
        Canvas canvas(24, 24);
        POINT s{0, 10}, e{20, 10};
        G_LINE_vDrawThick(&canvas.bmp, kLineInk, &s, &e, c.thickness);
        std::set<S32> rows;
        for (const XY &p : canvas.drawn()) {
            rows.insert(p.second);
        }
        EXPECT_EQ(rows, std::set<S32>(c.rows.begin(), c.rows.end())) << int(c.thickness);
    }
    // A steep line is widened along x.
    Canvas steep(24, 24);
    POINT s{10, 0}, e{11, 20};
    G_LINE_vDrawThick(&steep.bmp, kLineInk, &s, &e, 3);
    EXPECT_TRUE(steep.drawn().count({9, 0}) && steep.drawn().count({11, 0}));
}

TEST(GLine, PatternedLinesFollowTheDashBits)
{
    Canvas canvas(40, 4);
    POINT s{2, 1}, e{17, 1};
    // The highest bit belongs to the first pixel, so 0xF0F0 sets offsets 0 to 3 and 8 to 11 of the
    // sixteen pixels from x 2 to 17.
    G_LINE_vDrawPatterned(&canvas.bmp, kLineInk, &s, &e, 0xF0F0);
    XYSet expected;
    for (S32 i : {0, 1, 2, 3, 8, 9, 10, 11}) {
        expected.insert({2 + i, 1});
    }
    EXPECT_EQ(canvas.drawn(), expected);

    // Walked from the start: a line drawn right to left starts its dashes
    // at the right end.
    Canvas back(40, 4);
    s = {17, 1}, e = {2, 1};
    G_LINE_vDrawPatterned(&back.bmp, kLineInk, &s, &e, 0xC000);
    EXPECT_EQ(back.drawn(), (XYSet{{17, 1}, {16, 1}}));
}

TEST(GLine, PatternedLinesClampAndReportTheirEnds)
{
    Canvas canvas(10, 20);
    POINT s{4, -5}, e{4, 30};
    // The call writes the clamped ends back into s and e, so they must be set again before each
    // further call.
    G_LINE_vDrawPatterned(&canvas.bmp, kLineInk, &s, &e, 0xFFFF);
    EXPECT_EQ(s.y, 0);
    EXPECT_EQ(e.y, 19);
    EXPECT_EQ(canvas.drawn().size(), 20u);

    // The ends are clamped to the whole picture; the pixels also keep to a
    // narrowed clip window.
    Canvas window(10, 20);
    window.clip(0, 5, 9, 9);
    s = {4, -5}, e = {4, 30};
    G_LINE_vDrawPatterned(&window.bmp, kLineInk, &s, &e, 0xFFFF);
    EXPECT_EQ(s.y, 0);
    EXPECT_EQ(window.drawn().size(), 5u);

    // Coinciding ends draw their pixel whatever the pattern.
    Canvas dot(10, 20);
    s = {3, 3}, e = {3, 3};
    G_LINE_vDrawPatterned(&dot.bmp, kLineInk, &s, &e, 0);
    EXPECT_EQ(dot.drawn(), (XYSet{{3, 3}}));

    // Wholly outside, or neither horizontal nor vertical: nothing, and the
    // ends are left as they were.
    Canvas none(10, 20);
    s = {4, 25}, e = {4, 30};
    G_LINE_vDrawPatterned(&none.bmp, kLineInk, &s, &e, 0xFFFF);
    s = {0, 0}, e = {5, 5};
    G_LINE_vDrawPatterned(&none.bmp, kLineInk, &s, &e, 0xFFFF);
    EXPECT_TRUE(none.drawn().empty());
    EXPECT_EQ(e.x, 5);
}

} // namespace
