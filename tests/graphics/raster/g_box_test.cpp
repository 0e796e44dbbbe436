// Rectangles, plain and rounded.
#include <gtest/gtest.h>

#include "g_box.h"
#include "g_line.h"
#include "raster_canvas.h"

using namespace raster_test;

namespace {

constexpr COLOR kBoxInk = 0xFFFF;

XYSet rect(S32 x0, S32 y0, S32 x1, S32 y1)
{
    XYSet out;
    for (S32 y = y0; y <= y1; ++y) {
        for (S32 x = x0; x <= x1; ++x) {
            out.insert({x, y});
        }
    }
    return out;
}

// Runs body(pixels of one vector) with each vector width the opaque fill can use on this
// processor (16 bytes everywhere, 32 and 64 where it has them), then gives
// the fill back its widest.
template <typename Body>
void forEachFillVector(Body &&body)
{
    U32 u32Last = 0;
    for (U32 u32Bytes : {16u, 32u, 64u}) {
        const U32 u32InUse = G_BOX_u32SetFillVector(u32Bytes);
        if (u32InUse != u32Last) {
            SCOPED_TRACE(testing::Message() << u32InUse << "-byte vectors");
            body(S32(u32InUse / sizeof(COLOR)));
        }
        u32Last = u32InUse;
    }
    G_BOX_u32SetFillVector(UINT32_MAX);
}

TEST(GBox, FilledCoversItsAnchoredArea)
{
    struct Case {
        POINT anchor;
        U32 w, h;
        XYSet pixels;
    };
    const Case cases[] = {
        {{2, 3}, 5, 0, {}},
        {{2, 3}, 0, 5, {}},
        {{2, 3}, 1, 1, {{2, 3}}},
        {{2, 3}, 4, 2, rect(2, 3, 5, 4)},
        {{-3, -3}, 5, 5, rect(0, 0, 1, 1)},
        {{10, 10}, UINT32_MAX, UINT32_MAX, rect(10, 10, 15, 15)},
        {{INT32_MIN, INT32_MIN}, UINT32_MAX, UINT32_MAX, rect(0, 0, 15, 15)},
        {{INT32_MAX, 0}, UINT32_MAX, 3, {}},
    };
    for (const Case &c : cases) {
        Canvas canvas(16, 16);
        G_BOX_vDrawFilled(&canvas.bmp, kBoxInk, &c.anchor, c.w, c.h);
        EXPECT_EQ(canvas.drawn(), c.pixels) << c.anchor.x << "," << c.anchor.y << " " << c.w << "x" << c.h;
        Canvas alpha(16, 16);
        G_BOX_vDrawFilledAlpha(&alpha.bmp, kBoxInk, &c.anchor, c.w, c.h, 0);
        EXPECT_EQ(alpha.drawn(), c.pixels);
        EXPECT_TRUE(canvas.guardsIntact() && alpha.guardsIntact());
    }
}

TEST(GBox, RowsOfEveryLengthAndAlignmentAreFilledExactly)
{
    // Each row length takes one of the fill paths (short, vector patterns,
    // aligned vector loop, library wide fill) from any start, with each
    // vector width.
    forEachFillVector([](S32) {
        for (COLOR color : {COLOR(0x4A69), COLOR(0xFFFF)}) {
            for (S32 x0 = 0; x0 < 4; ++x0) {
                for (U32 n : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 40u, 511u, 512u, 513u, 514u,
                              1001u}) {
                    Canvas canvas(1100, 3);
                    const POINT at{x0, 1};
                    G_BOX_vDrawFilled(&canvas.bmp, color, &at, n, 1);
                    ASSERT_EQ(canvas.drawn(), rect(x0, 1, x0 + S32(n) - 1, 1)) << x0 << " " << n;
                    ASSERT_EQ(canvas.changedAnywhere(0), n);
                    for (S32 x = x0; x < x0 + S32(n); ++x) {
                        ASSERT_EQ(canvas.at(x, 1), color);
                    }
                    ASSERT_TRUE(canvas.guardsIntact());
                }
            }
        }
    });
}

TEST(GBox, SmallBoxesOfEveryWidthAndOffsetMatchAPlainFill)
{
    // Boxes of several rows take the row loops the menus' and data boxes'
    // fills go through; each is compared pixel by pixel with a plain fill.
    // The starts cover every offset within a vector (the aligned stores
    // between a row's ends begin where the offset says), the widths
    // every store pattern of every vector width and the first rows of the
    // library fill. The canvas rows are not a whole number of vectors long,
    // so the rows of one box start at different offsets too.
    forEachFillVector([](S32 s32VectorPixels) {
        for (COLOR color : {COLOR(0x4A69), COLOR(0x0000), COLOR(0x1234)}) {
            for (S32 x0 = 0; x0 < s32VectorPixels; ++x0) {
                for (U32 w = 1; w <= 300; ++w) {
                    const U32 h = 3;
                    Canvas canvas(337, 6);
                    const POINT at{x0, 2};
                    G_BOX_vDrawFilled(&canvas.bmp, color, &at, w, h);
                    size_t uWrong = 0;
                    for (S32 y = 0; y < 6; ++y) {
                        for (S32 x = 0; x < 337; ++x) {
                            const bool bIn = x >= x0 && x < x0 + S32(w) && y >= 2 && y < 2 + S32(h);
                            uWrong += canvas.at(x, y) != (bIn ? color : COLOR(0));
                        }
                    }
                    ASSERT_EQ(uWrong, 0u) << "colour " << color << " at " << x0 << " width " << w;
                    ASSERT_EQ(canvas.changedAnywhere(0), color == 0 ? 0u : size_t(w) * h) << x0 << " " << w;
                    ASSERT_TRUE(canvas.guardsIntact()) << x0 << " " << w;
                }
            }
        }
    });
}

TEST(GBox, OutlineIsTheFourSides)
{
    Canvas canvas(16, 16);
    const POINT anchor{2, 3};
    G_BOX_vDraw(&canvas.bmp, kBoxInk, &anchor, 5, 4);
    XYSet expected = rect(2, 3, 6, 6);
    for (const XY &p : rect(3, 4, 5, 5)) {
        expected.erase(p);
    }
    EXPECT_EQ(canvas.drawn(), expected);

    // A zero size is no box at all, not a stray pair of lines.
    Canvas empty(16, 16);
    G_BOX_vDraw(&empty.bmp, kBoxInk, &anchor, 0, 0);
    G_BOX_vDraw(&empty.bmp, kBoxInk, &anchor, 5, 0);
    EXPECT_TRUE(empty.drawn().empty());
}

TEST(GBox, BlendedBoxesBlendEveryPixelOnce)
{
    // White over black at alpha 128 gives 0x7BEF once, 0x39E7 twice.
    struct Case {
        U32 w, h;
    };
    for (const Case &c : {Case{5, 4}, Case{1, 1}, Case{1, 5}, Case{6, 1}, Case{2, 2}}) {
        const POINT anchor{1, 1};
        Canvas outline(10, 10, 0x0000);
        G_BOX_vDrawAlpha(&outline.bmp, kBoxInk, &anchor, c.w, c.h, 128);
        Canvas opaque(10, 10, 0x0000);
        G_BOX_vDraw(&opaque.bmp, kBoxInk, &anchor, c.w, c.h);
        EXPECT_EQ(outline.drawn(), opaque.drawn()) << c.w << "x" << c.h;
        for (const XY &p : outline.drawn()) {
            EXPECT_EQ(outline.at(p.first, p.second), 0x7BEF) << p.first << "," << p.second;
        }
        Canvas filled(10, 10, 0x0000);
        G_BOX_vDrawFilledAlpha(&filled.bmp, kBoxInk, &anchor, c.w, c.h, 128);
        EXPECT_EQ(filled.drawn(), rect(1, 1, S32(c.w), S32(c.h)));
        for (const XY &p : filled.drawn()) {
            EXPECT_EQ(filled.at(p.first, p.second), 0x7BEF);
        }
    }
}

TEST(GBoxRounded, FilledWithRadiusTwoRoundsTheBottomRow)
{
    Canvas canvas(12, 12);
    const POINT anchor{1, 1};
    G_BOX_vDrawRoundedFilled(&canvas.bmp, kBoxInk, &anchor, 5, 6, 2);
    XYSet bottom;
    for (const XY &p : canvas.drawn()) {
        if (p.second == 1) {
            bottom.insert(p);
        }
    }
    EXPECT_EQ(bottom, (XYSet{{2, 1}, {3, 1}, {4, 1}}));
    // Middle band rows 3..4 are full width.
    for (S32 x = 1; x <= 5; ++x) {
        EXPECT_EQ(canvas.at(x, 3), kBoxInk);
        EXPECT_EQ(canvas.at(x, 4), kBoxInk);
    }
}

TEST(GBoxRounded, BlendedFillCoversTheOpaqueFillAndBlendsEachPixelOnce)
{
    for (U32 r = 0; r <= 30; ++r) {
        for (U32 h : {2 * r + 1, 2 * r + 2, 2 * r + 5, r + 1, 1u}) {
            const U32 w = 2 * r + 7;
            const POINT anchor{3, 2};
            Canvas opaque(80, 80, 0x0000);
            G_BOX_vDrawRoundedFilled(&opaque.bmp, kBoxInk, &anchor, w, h, r);
            Canvas alpha0(80, 80, 0x0000);
            G_BOX_vDrawRoundedFilledAlpha(&alpha0.bmp, kBoxInk, &anchor, w, h, r, 0);
            ASSERT_EQ(alpha0.drawn(), opaque.drawn()) << "r " << r << " h " << h;
            Canvas half(80, 80, 0x0000);
            G_BOX_vDrawRoundedFilledAlpha(&half.bmp, kBoxInk, &anchor, w, h, r, 128);
            ASSERT_EQ(half.drawn(), opaque.drawn());
            for (const XY &p : half.drawn()) {
                ASSERT_EQ(half.at(p.first, p.second), 0x7BEF) << "r " << r << " h " << h;
            }
        }
    }
}

TEST(GBoxRounded, TallBlendedFillIsGatheredAcrossRowBlocks)
{
    // More rows than one gathering block, starting below the bitmap.
    const POINT anchor{2, -40};
    Canvas opaque(30, 700, 0x0000), half(30, 700, 0x0000);
    G_BOX_vDrawRoundedFilled(&opaque.bmp, kBoxInk, &anchor, 25, 720, 9);
    G_BOX_vDrawRoundedFilledAlpha(&half.bmp, kBoxInk, &anchor, 25, 720, 9, 128);
    ASSERT_EQ(half.drawn(), opaque.drawn());
    for (const XY &p : half.drawn()) {
        ASSERT_EQ(half.at(p.first, p.second), 0x7BEF) << p.first << "," << p.second;
    }
}

TEST(GBoxRounded, OutlineIsSidesAndQuarterCircles)
{
    Canvas canvas(20, 20);
    const POINT anchor{2, 2};
    G_BOX_vDrawRounded(&canvas.bmp, kBoxInk, &anchor, 11, 9, 3);
    const XYSet drawn = canvas.drawn();
    // Straight parts stop r from each corner; the corners themselves stay
    // empty.
    for (S32 x = 5; x <= 9; ++x) {
        EXPECT_TRUE(drawn.count({x, 2}) && drawn.count({x, 10})) << x;
    }
    for (S32 y = 5; y <= 7; ++y) {
        EXPECT_TRUE(drawn.count({2, y}) && drawn.count({12, y})) << y;
    }
    for (const XY &corner : {XY{2, 2}, XY{12, 2}, XY{2, 10}, XY{12, 10}}) {
        EXPECT_FALSE(drawn.count(corner));
    }
    // Mirror symmetry about both centre lines.
    for (const XY &p : drawn) {
        EXPECT_TRUE(drawn.count({14 - p.first, p.second}) && drawn.count({p.first, 12 - p.second}));
    }

    Canvas alpha(20, 20, 0x0000);
    G_BOX_vDrawRoundedAlpha(&alpha.bmp, kBoxInk, &anchor, 11, 9, 3, 128);
    EXPECT_EQ(alpha.drawn(), drawn);
    for (const XY &p : alpha.drawn()) {
        EXPECT_EQ(alpha.at(p.first, p.second), 0x7BEF) << p.first << "," << p.second;
    }
}

TEST(GBoxRounded, RadiusZeroIsAPlainRectangle)
{
    const POINT anchor{1, 2};
    Canvas rounded(10, 10), plain(10, 10);
    G_BOX_vDrawRoundedFilled(&rounded.bmp, kBoxInk, &anchor, 4, 3, 0);
    G_BOX_vDrawFilled(&plain.bmp, kBoxInk, &anchor, 4, 3);
    EXPECT_EQ(rounded.drawn(), plain.drawn());
    Canvas roundedOutline(10, 10), plainOutline(10, 10);
    G_BOX_vDrawRounded(&roundedOutline.bmp, kBoxInk, &anchor, 4, 3, 0);
    G_BOX_vDraw(&plainOutline.bmp, kBoxInk, &anchor, 4, 3);
    EXPECT_EQ(roundedOutline.drawn(), plainOutline.drawn());
}

} // namespace
