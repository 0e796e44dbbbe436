// Chart-drawing library, raster layer: line clipping, the solid line, the
// dashed (pattern) line and the brush (thick) line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>
#include <string>

#include "chartlib_canvas.h"
#include "gf_raster.h"
#include "gp_gl.h"

namespace {

// --- Clipping ---

struct ClipCase {
    const char *name;
    SINT x0, y0, x1, y1;          // given
    UINT32 rc;
    SINT ex0, ey0, ex1, ey1;      // returned (when rc is GL_OK)
    SINT clipped, skip;
};

// Clip area: columns 10 .. 29, rows 20 .. 39.
TEST(GfClipLine, CasesInsideCrossingAndOutsideEachEdge) {
    const ClipCase cases[] = {
        {"inside", 15, 25, 20, 30, GL_OK, 15, 25, 20, 30, 0, 0},
        {"on the corners", 10, 20, 29, 39, GL_OK, 10, 20, 29, 39, 0, 0},
        // Start inside, end beyond one edge: the end moves to the boundary.
        {"leaves right", 15, 25, 40, 25, GL_OK, 15, 25, 29, 25, 1, 0},
        {"leaves left", 15, 25, 0, 25, GL_OK, 15, 25, 10, 25, 1, 0},
        {"leaves bottom", 12, 30, 12, 50, GL_OK, 12, 30, 12, 39, 1, 0},
        {"leaves top", 12, 30, 12, 0, GL_OK, 12, 30, 12, 20, 1, 0},
        {"leaves top diagonally", 15, 25, 5, 5, GL_OK, 15, 25, 12, 20, 1, 0},
        {"leaves right diagonally", 25, 30, 35, 35, GL_OK, 25, 30, 29, 32, 1, 0},
        // Start outside: reversed, the inside end (not drawn) moved or skipped.
        {"enters from the left", 0, 25, 20, 25, GL_OK, 19, 25, 10, 25, 1, 0},
        {"enters from the right", 40, 25, 20, 25, GL_OK, 21, 25, 29, 25, 1, 0},
        {"enters from the top", 12, 0, 12, 30, GL_OK, 12, 29, 12, 20, 1, 0},
        {"enters from the bottom", 12, 50, 12, 30, GL_OK, 12, 31, 12, 39, 1, 0},
        {"enters from the left diagonally", 0, 30, 20, 35, GL_OK, 20, 35, 10, 32, 1, 1},
        {"enters from below diagonally", 20, 45, 15, 35, GL_OK, 15, 35, 17, 39, 1, 1},
        {"ends on the boundary it came through", 0, 25, 10, 25, GL_CLIPPED, 0, 0, 0, 0, 1, 0},
        {"ends on the top row coming from above", 12, 5, 12, 20, GL_CLIPPED, 0, 0, 0, 0, 1, 0},
        // Both ends outside, crossing: boundary to boundary.
        {"vertical through", 12, 0, 12, 60, GL_OK, 12, 20, 12, 39, 1, 0},
        {"vertical through upward", 12, 60, 12, 0, GL_OK, 12, 20, 12, 39, 1, 0},
        {"horizontal through", 0, 25, 50, 25, GL_OK, 10, 25, 29, 25, 1, 0},
        {"horizontal through leftward", 50, 25, 0, 25, GL_OK, 10, 25, 29, 25, 1, 0},
        {"diagonal through", 0, 10, 40, 50, GL_OK, 10, 20, 29, 39, 1, 0},
        {"diagonal through reversed", 40, 50, 0, 10, GL_OK, 10, 20, 29, 39, 1, 0},
        {"diagonal through the sides", 0, 25, 40, 35, GL_OK, 10, 27, 29, 32, 1, 0},
        {"passes the corner", 0, 30, 15, 0, GL_CLIPPED, 0, 0, 0, 0, 1, 0},
        // Both beyond one edge.
        {"both left", 0, 20, 9, 39, GL_CLIPPED, 0, 0, 0, 0, 1, 0},
        {"both right", 30, 20, 50, 39, GL_CLIPPED, 0, 0, 0, 0, 1, 0},
        {"both above", 10, 0, 29, 19, GL_CLIPPED, 0, 0, 0, 0, 1, 0},
        {"both below", 10, 40, 29, 60, GL_CLIPPED, 0, 0, 0, 0, 1, 0},
        {"far away", -2000000000, 2000000000, 2000000000, 2000000000, GL_CLIPPED, 0, 0, 0, 0, 1, 0},
    };
    for (const ClipCase &k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(64, 64);
        c.SetClip(10, 20, 29, 39);
        SINT x0 = k.x0, y0 = k.y0, x1 = k.x1, y1 = k.y1, clipped = -1, skip = -1;
        EXPECT_EQ(gf_ClipLine(&c.gc, &x0, &y0, &x1, &y1, &clipped, &skip), k.rc);
        EXPECT_EQ(clipped, k.clipped);
        if (k.rc != GL_OK) continue;
        EXPECT_EQ(x0, k.ex0);
        EXPECT_EQ(y0, k.ey0);
        EXPECT_EQ(x1, k.ex1);
        EXPECT_EQ(y1, k.ey1);
        EXPECT_EQ(skip, k.skip);
    }
}

// --- Solid line ---

TEST(GfSolidLine, DrawsItsStartNotItsEndAndMovesThePen) {
    Canvas c(40, 40);
    EXPECT_EQ(gf_DrawSolidLine(&c.gc, 10, 10, 20, 10, 1), GL_OK);
    EXPECT_EQ(c.Lit(), Rect(10, 10, 19, 10));
    EXPECT_EQ(c.gc.cp.px, 20);
    EXPECT_EQ(c.gc.cp.py, 10);
    // The next line from the pen starts with the joint.
    gr_SetColor(&c.gc, Direct(0x0F0F));
    gf_DrawAbsLine(&c.gc, 20, 15);
    EXPECT_EQ(c.At(20, 10), 0x0F0F);
    EXPECT_EQ(c.At(20, 15), 0);
}

TEST(GfSolidLine, NeighbouringEndDrawsOnlyTheStart) {
    Canvas c(8, 8);
    EXPECT_EQ(gf_DrawSolidLine(&c.gc, 0, 0, 1, 1, 1), GL_OK);
    EXPECT_EQ(c.Lit(), (PIXELS{{0, 0}}));
    c.SetClip(2, 2, 7, 7);
    EXPECT_EQ(gf_DrawSolidLine(&c.gc, 1, 1, 2, 2, 1), GL_CLIPPED);
    EXPECT_EQ(c.Lit(), (PIXELS{{0, 0}}));
}

TEST(GfSolidLine, WhollyOutsideDrawsNothingButMovesThePen) {
    Canvas c(40, 40);
    c.SetClip(10, 10, 30, 30);
    EXPECT_EQ(gf_DrawSolidLine(&c.gc, 0, 5, 8, 25, 1), GL_CLIPPED);
    EXPECT_TRUE(c.Lit().empty());
    EXPECT_EQ(c.gc.cp.px, 8);
    EXPECT_EQ(c.gc.cp.py, 25);
}

TEST(GfSolidLine, ClippedStraightLinesDrawTheVisiblePartOfTheUnclipped) {
    struct Case {
        const char *name;
        SINT x0, y0, x1, y1;
        PIXELS expected;
    };
    const Case cases[] = {
        {"enters from the left", -5, 3, 10, 3, Rect(0, 3, 9, 3)},
        {"leaves to the right", 30, 3, 50, 3, Rect(30, 3, 39, 3)},
        {"enters from the top", 4, -10, 4, 6, Rect(4, 0, 4, 5)},
        {"crosses upward", 4, 50, 4, -10, Rect(4, 0, 4, 39)},
        {"crosses leftward", 45, 7, -3, 7, Rect(0, 7, 39, 7)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(40, 40);
        EXPECT_EQ(gf_DrawSolidLine(&c.gc, k.x0, k.y0, k.x1, k.y1, 1), GL_OK);
        EXPECT_EQ(c.Lit(), k.expected) << Describe(c.Lit());
    }
}

// Lines inside the clip area draw max(|dx|, |dy|) pixels from the start,
// each within half a pixel of the ideal line along the minor axis, never
// the end.
TEST(GfSolidLine, UnclippedLinesFollowTheIdealLine) {
    std::srand(7);
    for (int n = 0; n < 200; ++n) {
        Canvas c(64, 64);
        const SINT x0 = std::rand() % 64, y0 = std::rand() % 64, x1 = std::rand() % 64, y1 = std::rand() % 64;
        SCOPED_TRACE(testing::Message() << x0 << "," << y0 << " -> " << x1 << "," << y1);
        gf_DrawSolidLine(&c.gc, x0, y0, x1, y1, 1);
        const PIXELS lit = c.Lit();
        const int dx = x1 - x0, dy = y1 - y0;
        const int major = std::max(std::abs(dx), std::abs(dy));
        if (major <= 1) {
            EXPECT_EQ(lit, (PIXELS{{x0, y0}}));
            continue;
        }
        EXPECT_EQ(static_cast<int>(lit.size()), major);
        EXPECT_TRUE(lit.count({x0, y0}));
        EXPECT_FALSE(lit.count({x1, y1}));
        for (const PX &p : lit) {
            if (std::abs(dx) >= std::abs(dy)) {
                const double ideal = y0 + static_cast<double>(dy) * (p.first - x0) / dx;
                EXPECT_LE(std::abs(p.second - ideal), 0.5 + 1e-9);
            } else {
                const double ideal = x0 + static_cast<double>(dx) * (p.second - y0) / dy;
                EXPECT_LE(std::abs(p.first - ideal), 0.5 + 1e-9);
            }
        }
    }
}

// The joints of a polyline are drawn once: drawn with XOR the picture is the
// same as drawn with replace.
TEST(GfSolidLine, PolylineJointsAreDrawnOnce) {
    const SINT points[][2] = {{5, 5}, {30, 8}, {30, 30}, {12, 40}, {5, 20}, {5, 5}};
    Canvas replace(48, 48);
    Canvas xorred(48, 48);
    gr_SetGMode(&xorred.gc, GL_MODE_XOR);
    for (Canvas *c : {&replace, &xorred}) {
        gr_SetAbsPenPos(&c->gc, points[0][0], c->Height() - 1 - points[0][1]);
        for (size_t i = 1; i < sizeof(points) / sizeof(points[0]); ++i) gr_DrawAbsLine(&c->gc, points[i][0], c->Height() - 1 - points[i][1]);
    }
    EXPECT_EQ(xorred.Lit(), replace.Lit()) << xorred.Picture(0, 0, 47, 47);
}

TEST(GfSolidLine, ClippedDiagonalStaysInsideAndIncludesTheBoundary) {
    Canvas c(64, 64);
    c.SetClip(10, 20, 29, 39);
    // Entering from the left: the boundary pixel is drawn, the end is not.
    EXPECT_EQ(gf_DrawSolidLine(&c.gc, 0, 30, 20, 35, 1), GL_OK);
    PIXELS lit = c.Lit();
    EXPECT_TRUE(lit.count({10, 32}));
    EXPECT_FALSE(lit.count({20, 35}));
    EXPECT_EQ(lit.size(), 10u) << Describe(lit);
    for (const PX &p : lit) EXPECT_TRUE(p.first >= 10 && p.first <= 29 && p.second >= 20 && p.second <= 39);
}

TEST(GfSolidLine, ExtremeCoordinatesDoNotOverflow) {
    Canvas c(32, 32);
    const SINT big = std::numeric_limits<SINT>::max();
    const SINT small = std::numeric_limits<SINT>::min();
    gf_DrawSolidLine(&c.gc, small, 5, big, 5, 1);
    EXPECT_EQ(c.Lit(), Rect(0, 5, 31, 5));
    c.Clear();
    gf_DrawSolidLine(&c.gc, small, small, big, big, 1);
    for (const PX &p : c.Lit()) EXPECT_EQ(p.first, p.second);
    gf_DrawRelLine(&c.gc, big, big);
    gr_DrawAbsLine(&c.gc, 0, small);
}

TEST(GfSolidLine, ContextFieldsBeyondTheBufferAreKeptInside) {
    Canvas c(16, 16);
    c.SetClip(-100, -100, 1000, 1000); // filled in by hand, larger than the buffer
    gf_DrawSolidLine(&c.gc, -50, 3, 50, 3, 1);
    EXPECT_EQ(c.Lit(), Rect(0, 3, 15, 3));
    gf_HorLine(&c.gc, -20, 5, 100);
    gf_VertLine(&c.gc, 40, 0, 16);
    gf_PutPixel(&c.gc, 16, 0);
    EXPECT_EQ(c.Lit(), Union(Rect(0, 3, 15, 3), Rect(0, 5, 15, 5)));
}

// gr_ClipAndDrawAbsLine picks the pattern line first, then the brush; its
// clip flag no longer trusts the caller: a line outside is clipped anyway.
TEST(GfSolidLine, CallerClipFlagCannotWriteOutsideTheClipArea) {
    Canvas c(32, 32);
    gr_SetClipArea(&c.gc, 0, 0, 16, 32); // columns 0 .. 15
    gr_SetAbsPenPos(&c.gc, 5, 10);
    EXPECT_EQ(gr_ClipAndDrawAbsLine(&c.gc, 30, 10, 0), GL_OK);
    EXPECT_EQ(c.Lit(), Rect(5, 21, 15, 21));

    static const UCHAR dots[1] = {0xAA};
    gr_InitPattern(dots, 5, 8, 1, 1);
    c.Clear();
    gr_SetPixelSize(&c.gc, 3);
    gr_SetDrawingTool(&c.gc, BRUSH);
    gr_SetPatternType(&c.gc, 5);
    gr_SetPatternStatus(&c.gc, 1);
    gr_SetAbsPenPos(&c.gc, 0, 10);
    gr_ClipAndDrawAbsLine(&c.gc, 8, 10, 1);
    EXPECT_EQ(c.Lit(), (PIXELS{{0, 21}, {2, 21}, {4, 21}, {6, 21}})); // dashed, one pixel wide
    // A pattern gap leaves a single point undrawn.
    c.Clear();
    gr_ResetPattern(&c.gc);
    EXPECT_EQ(gr_SetPixel(&c.gc, 3, 3), GL_OK); // bit 1: set
    EXPECT_EQ(gr_SetPixel(&c.gc, 4, 3), GL_OK); // bit 2: clear
    EXPECT_EQ(c.Lit(), Rect(1, 26, 5, 30)); // the 5 x 5 brush of pen size 3
    gr_InitPattern(nullptr, 5, 0, 0, 0);
}

// --- Dashed (pattern) line ---

class GfPatternLine : public testing::Test {
protected:
    // The plotter's registration: pattern type 49, three 8 x 8 patterns of
    // 8 bytes; pattern 0 (every byte 0xCC) is the dashed line.
    UCHAR block[24];
    void SetUp() override {
        for (int i = 0; i < 8; ++i) block[i] = 0xCC;
        for (int i = 8; i < 16; ++i) block[i] = 0x01;
        for (int i = 16; i < 24; ++i) block[i] = 0xFF;
        gr_InitPattern(block, 49, 8, 8, 8);
    }
    void TearDown() override { gr_InitPattern(nullptr, 49, 0, 0, 0); }
    void Dashed(Canvas &c, PTTRNTABLENDX index) {
        gr_SetPatternType(&c.gc, 49);
        gr_SetPatternIndex(&c.gc, index);
        gr_SetPatternStatus(&c.gc, 1);
    }
    // A canvas of a known fill, ready for blocks in the given mode, with a
    // pattern or a brush as asked, the pen on (1, 1).
    void PrepareBlocks(Canvas &c, UCHAR mode, bool dashed, SINT brush) {
        std::fill(c.words.begin(), c.words.end(), 0x0F0F0F0Fu);
        gr_SetGMode(&c.gc, mode);
        gr_SetColor(&c.gc, Direct(0x3C3C));
        if (dashed) Dashed(c, 0);
        if (brush > 1) {
            gr_SetDrawingTool(&c.gc, BRUSH);
            gr_SetPixelSize(&c.gc, brush);
        }
        c.gc.cp = PIXELPOS{1, 1};
    }
};

TEST_F(GfPatternLine, DashedPatternDrawsTheListedColumns) {
    Canvas c(16, 16);
    Dashed(c, 0);
    gr_ResetPattern(&c.gc);
    EXPECT_EQ(gf_DrawPttrnLine(&c.gc, 0, 5, 8, 5, 1), GL_OK);
    EXPECT_EQ(c.Lit(), (PIXELS{{1, 5}, {2, 5}, {5, 5}, {6, 5}})) << Describe(c.Lit());
}

// The block the plotter registers: 8 x 8 patterns of 8 bytes, and its dashed
// line draws the listed columns.
TEST_F(GfPatternLine, PlotterBlockDrawsTheListedColumns) {
    ASSERT_EQ(gr_InitPlotterPatterns(), GL_OK);
    const PTTRNINFO &info = PatternInfo[GL_PLOTTER_PATTERNS];
    EXPECT_EQ((std::vector<SINT>{info.width, info.height, info.size}), (std::vector<SINT>{8, 8, 8}));
    Canvas c(16, 16);
    Dashed(c, GL_PLOTTER_DASH);
    gr_ResetPattern(&c.gc);
    EXPECT_EQ(gf_DrawPttrnLine(&c.gc, 0, 5, 8, 5, 1), GL_OK);
    EXPECT_EQ(c.Lit(), (PIXELS{{1, 5}, {2, 5}, {5, 5}, {6, 5}})) << Describe(c.Lit());
}

TEST_F(GfPatternLine, PatternRunsOnAcrossSegmentsFromThePen) {
    Canvas one(40, 8);
    Canvas two(40, 8);
    Dashed(one, 0);
    Dashed(two, 0);
    gf_DrawPttrnLine(&one.gc, 0, 5, 30, 5, 1);
    gf_DrawPttrnLine(&two.gc, 0, 5, 11, 5, 1);
    gf_DrawAbsLine(&two.gc, 30, 5);
    EXPECT_EQ(two.Lit(), one.Lit());
}

TEST_F(GfPatternLine, BitsAreReadLeastSignificantFirstAfterAdvancing) {
    // Bytes 0x01: only bit 0 is set, and bit 0 of a byte is read first when
    // the position wraps into that byte, so every 8th pixel from the 8th on.
    Canvas c(40, 8);
    Dashed(c, 1);
    gf_DrawPttrnLine(&c.gc, 0, 2, 33, 2, 1);
    EXPECT_EQ(c.Lit(), (PIXELS{{7, 2}, {15, 2}, {23, 2}, {31, 2}})) << Describe(c.Lit());
}

TEST_F(GfPatternLine, ZoomRepeatsEachBit) {
    Canvas c(24, 8);
    Dashed(c, 0);
    gr_SetPatternZoom(&c.gc, 2, 1);
    gf_DrawPttrnLine(&c.gc, 0, 1, 16, 1, 1);
    // Each bit twice, the first pixel still on bit 0 of the first byte.
    EXPECT_EQ(c.Lit(), Union(Rect(3, 1, 6, 1), Rect(11, 1, 14, 1))) << Describe(c.Lit());
}

TEST_F(GfPatternLine, VerticalAndShortLinesAskThePattern) {
    Canvas c(16, 16);
    Dashed(c, 0);
    gf_DrawPttrnLine(&c.gc, 3, 0, 3, 8, 1);
    EXPECT_EQ(c.Lit(), (PIXELS{{3, 1}, {3, 2}, {3, 5}, {3, 6}}));
    // A neighbouring end: the start pixel only if the pattern says so.
    c.Clear();
    gr_ResetPattern(&c.gc);
    gf_DrawPttrnLine(&c.gc, 9, 9, 10, 9, 1); // bit 1: off
    gf_DrawPttrnLine(&c.gc, 10, 9, 11, 9, 1); // bit 2: on
    EXPECT_EQ(c.Lit(), (PIXELS{{10, 9}}));
}

TEST_F(GfPatternLine, ClippedDashedLineDrawsItsBoundaryEnd) {
    Canvas c(16, 16);
    Dashed(c, 2); // 0xFF: every pixel
    c.SetClip(0, 0, 9, 15);
    EXPECT_EQ(gf_DrawPttrnLine(&c.gc, 2, 4, 20, 4, 1), GL_OK);
    EXPECT_EQ(c.Lit(), Rect(2, 4, 9, 4));
    EXPECT_EQ(gf_DrawPttrnLine(&c.gc, 12, 6, 20, 6, 1), GL_CLIPPED);
}

// A block of points is the same as its points set one by one, row by row
// from the bottom: the pixels, the pen and the answer, inside the clip area
// and cut by each edge of it, in the raster modes, and with a pattern
// (which advances per point) or a brush (which stamps its square per point)
// in use.
TEST_F(GfPatternLine, PixelBlockIsItsPointsOneByOne) {
    struct Case {
        const char *name;
        SINT x, y, w, h;
        UCHAR mode;
        bool dashed;
        SINT brush;
    };
    // Clip area: columns 4 .. 19, rows 4 .. 19 (logical y 4 .. 19 too).
    const Case cases[] = {
        {"inside", 8, 9, 3, 3, GL_MODE_REPLACE, false, 1},
        {"inside, from an odd column", 9, 9, 2, 2, GL_MODE_REPLACE, false, 1},
        {"one pixel, even column", 8, 9, 1, 1, GL_MODE_REPLACE, false, 1},
        {"one pixel, odd column", 9, 9, 1, 1, GL_MODE_REPLACE, false, 1},
        {"odd column to odd column", 9, 9, 3, 3, GL_MODE_REPLACE, false, 1},
        {"odd column to even column", 9, 9, 4, 2, GL_MODE_REPLACE, false, 1},
        {"the clip area's whole width", 4, 9, 16, 1, GL_MODE_REPLACE, false, 1},
        {"cut at the bottom left corner", 3, 3, 3, 3, GL_MODE_REPLACE, false, 1},
        {"cut at the top right corner", 18, 18, 3, 3, GL_MODE_REPLACE, false, 1},
        {"cut on the left", 3, 9, 3, 2, GL_MODE_REPLACE, false, 1},
        {"cut on the right", 18, 9, 3, 2, GL_MODE_REPLACE, false, 1},
        {"cut at the bottom", 8, 3, 2, 3, GL_MODE_REPLACE, false, 1},
        {"cut at the top", 8, 18, 2, 3, GL_MODE_REPLACE, false, 1},
        {"wholly outside", 30, 9, 2, 2, GL_MODE_REPLACE, false, 1},
        {"xor", 8, 9, 3, 3, GL_MODE_XOR, false, 1},
        {"or", 9, 8, 3, 2, GL_MODE_OR, false, 1},
        {"dashed", 6, 6, 6, 3, GL_MODE_REPLACE, true, 1},
        {"brush", 8, 9, 2, 2, GL_MODE_REPLACE, false, 2},
        {"empty", 8, 9, 0, 3, GL_MODE_REPLACE, false, 1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Canvas block(24, 24);
        Canvas single(24, 24);
        for (Canvas *c : {&block, &single}) {
            c->SetClip(4, 4, 19, 19);
            PrepareBlocks(*c, k.mode, k.dashed, k.brush);
        }
        UINT32 rc = GL_CLIPPED;
        for (SINT dy = 0; dy < k.h; ++dy)
            for (SINT dx = 0; dx < k.w; ++dx)
                if (gr_SetPixel(&single.gc, k.x + dx, k.y + dy) == GL_OK) rc = GL_OK;
        EXPECT_EQ(gr_SetPixelBlock(&block.gc, k.x, k.y, k.w, k.h), rc);
        EXPECT_EQ(block.words, single.words);
        EXPECT_EQ(block.gc.cp.px, single.gc.cp.px);
        EXPECT_EQ(block.gc.cp.py, single.gc.cp.py);
        EXPECT_EQ(block.gc.ptrnattrib.curbit, single.gc.ptrnattrib.curbit);
    }
}

// Blocks handed over together are the same as the blocks set one by one:
// the pixels, the pen and the answer, for each size, with blocks inside,
// overlapping, on and cut by each edge of the clip area (or of an odd-width
// buffer), and far outside, in the raster modes and with a pattern or a
// brush in use. The pen ends on the last block, inside or outside.
TEST_F(GfPatternLine, PixelBlocksAreTheirBlocksOneByOne) {
    const SINT big = std::numeric_limits<SINT>::max();
    const SINT small = std::numeric_limits<SINT>::min();
    // Logical origins; the clip area is columns and rows 4 .. 19 when set.
    const std::vector<PIXELPOS> spread = {
        {8, 9},  {9, 10},  {4, 4},   {16, 16}, {3, 9},    {18, 9},     {9, 3},     {9, 18},   {2, 2},
        {19, 19}, {20, 9}, {9, -4},  {0, 0},   {21, 22},  {22, 0},     {big - 1, 5}, {5, small}, {12, 12},
    };
    std::vector<PIXELPOS> endingOutside = spread;
    endingOutside.push_back(PIXELPOS{40, 7});
    const std::vector<PIXELPOS> allOutside = {{40, 7}, {-9, 9}, {small, big}, {9, 30}};
    struct Setting {
        const char *name;
        UCHAR mode;
        bool dashed;
        SINT brush;
        bool clipped; // the clip area set inside the buffer, else the whole buffer
    };
    const Setting settings[] = {
        {"replace", GL_MODE_REPLACE, false, 1, true},
        {"replace, whole odd-width buffer", GL_MODE_REPLACE, false, 1, false},
        {"xor", GL_MODE_XOR, false, 1, true},
        {"or", GL_MODE_OR, false, 1, false},
        {"and", GL_MODE_AND, false, 1, true},
        {"dashed", GL_MODE_REPLACE, true, 1, true},
        {"brush", GL_MODE_REPLACE, false, 2, true},
        {"brush at the buffer's edge", GL_MODE_REPLACE, false, 3, false},
    };
    const std::pair<const char *, const std::vector<PIXELPOS> *> lists[] = {
        {"ending inside", &spread}, {"ending outside", &endingOutside}, {"all outside", &allOutside}};
    for (const Setting &k : settings) {
        for (const auto &[listName, pList] : lists) {
            for (SINT size = 1; size <= 4; ++size) {
                for (const SINT h : {size, 1, 3}) {
                    SCOPED_TRACE(std::string(k.name) + ", " + listName + ", " + std::to_string(size) + " x " +
                                 std::to_string(h));
                    Canvas batch(23, 24);
                    Canvas single(23, 24);
                    for (Canvas *c : {&batch, &single}) {
                        if (k.clipped) c->SetClip(4, 4, 19, 19);
                        PrepareBlocks(*c, k.mode, k.dashed, k.brush);
                    }
                    UINT32 rc = GL_CLIPPED;
                    for (const PIXELPOS &o : *pList)
                        if (gr_SetPixelBlock(&single.gc, o.px, o.py, size, h) == GL_OK) rc = GL_OK;
                    EXPECT_EQ(gr_SetPixelBlocks(&batch.gc, pList->data(), static_cast<SINT>(pList->size()), size, h),
                              rc);
                    EXPECT_EQ(batch.words, single.words) << batch.Picture(0, 0, 22, 23);
                    EXPECT_EQ(batch.gc.cp.px, single.gc.cp.px);
                    EXPECT_EQ(batch.gc.cp.py, single.gc.cp.py);
                    EXPECT_EQ(batch.gc.ptrnattrib.curbit, single.gc.ptrnattrib.curbit);
                }
            }
        }
    }
    // No blocks, or blocks of no size: nothing drawn, the pen left.
    Canvas c(23, 24);
    c.gc.cp = PIXELPOS{1, 1};
    EXPECT_EQ(gr_SetPixelBlocks(&c.gc, spread.data(), 0, 2, 2), GL_CLIPPED);
    EXPECT_EQ(gr_SetPixelBlocks(&c.gc, spread.data(), static_cast<SINT>(spread.size()), 0, 2), GL_CLIPPED);
    EXPECT_EQ(gr_SetPixelBlocks(&c.gc, spread.data(), static_cast<SINT>(spread.size()), 2, -1), GL_CLIPPED);
    EXPECT_EQ(c.Lit(), PIXELS{});
    EXPECT_EQ(c.gc.cp.px, 1);
    EXPECT_EQ(c.gc.cp.py, 1);
}

TEST_F(GfPatternLine, AnyPatternDataIsAccepted) {
    // A type with no data draws solid; a type of 3-byte patterns wraps after
    // 3 bytes; a zoom of 0 counts as 1.
    static const UCHAR three[3] = {0xFF, 0x00, 0x00};
    gr_InitPattern(three, 7, 24, 1, 3);
    Canvas c(64, 8);
    gr_SetPatternType(&c.gc, 8);
    gr_SetPatternStatus(&c.gc, 1);
    gf_DrawPttrnLine(&c.gc, 0, 0, 10, 0, 1);
    EXPECT_EQ(c.Lit(), Rect(0, 0, 9, 0));

    c.Clear();
    gr_SetPatternType(&c.gc, 7);
    gr_SetPatternStatus(&c.gc, 1);
    c.gc.ptrnattrib.zx = 0;
    gf_DrawPttrnLine(&c.gc, 0, 1, 49, 1, 1);
    // Bits 1..7 of byte 0, then 16 off, then bit 0 of byte 0 again at 23.
    EXPECT_EQ(c.Lit(), Union(Union(Rect(0, 1, 6, 1), Rect(23, 1, 30, 1)), Rect(47, 1, 48, 1))) << Describe(c.Lit());
    gr_InitPattern(nullptr, 7, 0, 0, 0);
}

// --- The walk's jump ---

using gf_raster::WALK;

struct WalkState {
    S64 x, y, d, step;
    bool operator==(const WalkState &) const = default;
};

WalkState StateOf(const WALK &w) { return WalkState{w.x, w.y, w.d, w.step}; }

// A jump to step n lands on the point, decision value and step count that n
// single steps reach, for every octant and for slopes near 0, 1/2 and 1.
TEST(GfWalk, JumpLandsWhereTheWalkGoes) {
    struct Line {
        SINT x0, y0, x1, y1;
    };
    const Line lines[] = {
        {0, 0, 1000, 1},         {0, 0, 1000, 999},         {0, 0, 1001, 500},
        {5, -3, -9994, 4003},    {-7, 11, 3004, -7000},     {100, 100, -900, -900},
        {0, 0, 1, 65521},        {-40000, 0, 30011, -29989},
    };
    for (const Line &l : lines) {
        WALK walked;
        walked.Init(l.x0, l.y0, l.x1, l.y1);
        const S64 major = walked.major;
        for (S64 n = 1; n <= major; ++n) {
            walked.Next();
            if (n > 3 && n != major / 3 && n != major / 2 && n < major - 2) continue;
            WALK jumped;
            jumped.Init(l.x0, l.y0, l.x1, l.y1);
            ASSERT_TRUE(jumped.Seek(l.x0, l.y0, n));
            ASSERT_EQ(StateOf(walked), StateOf(jumped)) << l.x0 << "," << l.y0 << " -> " << l.x1 << "," << l.y1
                                                         << " step " << n;
        }
    }
}

// Between points 2^32 apart the jump's product needs more than 64 bits; the
// landing points are exact (worked out with unbounded integers), and walking
// on from a landing point agrees with a longer jump.
TEST(GfWalk, JumpBetweenTheFarthestPointsIsExact) {
    struct Case {
        SINT x0, y0, x1, y1;
        S64 n;
        WalkState expect;
    };
    const Case cases[] = {
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX - 1000000007, 3000000000,
         {852516352, 154024416, 2177433521, 3000000000}},
        {INT32_MAX, INT32_MIN, INT32_MIN + 77777, INT32_MAX, 4000000001,
         {-1852443919, 1852516353, 206682837, 4000000001}},
    };
    for (const Case &c : cases) {
        WALK w;
        w.Init(c.x0, c.y0, c.x1, c.y1);
        ASSERT_TRUE(w.Seek(c.x0, c.y0, c.n));
        EXPECT_EQ(c.expect, StateOf(w)) << "step " << c.n;
        for (int i = 0; i < 1000; ++i) w.Next();
        WALK further;
        further.Init(c.x0, c.y0, c.x1, c.y1);
        ASSERT_TRUE(further.Seek(c.x0, c.y0, c.n + 1000));
        EXPECT_EQ(StateOf(further), StateOf(w));
    }
}

// --- Brush (thick) line ---

TEST(GfBrushLine, SquareOnThePenThenUncoveredEdges) {
    Canvas c(32, 32);
    gr_SetPixelSize(&c.gc, 2);
    gr_SetDrawingTool(&c.gc, BRUSH);
    c.gc.cp = PIXELPOS{10, 10};
    EXPECT_EQ(gf_DrawAbsLine(&c.gc, 13, 10), GL_OK);
    EXPECT_EQ(c.Lit(), Rect(9, 9, 13, 11)) << c.Picture(5, 5, 16, 14);
    EXPECT_EQ(c.gc.cp.px, 13);
    // The next line from the pen starts with the whole square around it.
    gr_SetColor(&c.gc, Direct(0x00F0));
    gf_DrawAbsLine(&c.gc, 13, 20);
    EXPECT_EQ(Rect(12, 9, 14, 11), [&] {
        PIXELS p = c.Lit(0x00F0);
        PIXELS square;
        for (const PX &px : p)
            if (px.second <= 11) square.insert(px);
        return square;
    }());
}

// Each brush step draws only what it uncovers, so no pixel is drawn twice:
// drawn with XOR the line looks the same as drawn with replace.
TEST(GfBrushLine, NoPixelIsDrawnTwice) {
    const SINT ends[][2] = {{30, 20}, {30, 26}, {24, 36}, {20, 36}, {8, 30}, {8, 20}, {11, 5}, {20, 4}, {33, 11}};
    for (SINT size : {2, 3}) {
        for (const auto &e : ends) {
            SCOPED_TRACE(testing::Message() << "size " << size << " to " << e[0] << "," << e[1]);
            Canvas replace(48, 48);
            Canvas xorred(48, 48);
            gr_SetGMode(&xorred.gc, GL_MODE_XOR);
            for (Canvas *c : {&replace, &xorred}) {
                gr_SetPixelSize(&c->gc, size);
                gr_SetDrawingTool(&c->gc, BRUSH);
                c->gc.cp = PIXELPOS{20, 20};
                gf_DrawAbsLine(&c->gc, e[0], e[1]);
            }
            EXPECT_EQ(xorred.Lit(), replace.Lit()) << xorred.Picture(0, 0, 47, 47);
            EXPECT_TRUE(replace.Lit().count({20 - size + 1, 20 - size + 1}));
        }
    }
}

// Lines whose whole band lies inside the clip area (drawn without a test per
// pixel), lines whose band just touches the clip edge and lines one pixel
// beyond it, from odd and even columns, over a background that every pixel
// of the buffer holds: the line's pixels take the colour and every other
// pixel (the other half of each word included) keeps the background. The
// line's pixels are those the general path draws with XOR over a blank
// buffer inside the same clip area.
TEST(GfBrushLine, BandAtTheClipEdgeOverABackground) {
    struct Case {
        const char *name;
        SINT size, x0, y0, x1, y1;
    };
    // Clip area: columns 4 .. 27, rows 4 .. 27.
    const Case cases[] = {
        {"inside, from an even column", 2, 10, 10, 20, 14},
        {"inside, from an odd column, leftward", 2, 21, 9, 7, 12},
        {"inside, steep upward", 3, 15, 25, 18, 7},
        {"inside, exact diagonal", 2, 7, 7, 24, 24},
        {"band on the left and right edges", 2, 5, 16, 26, 18},
        {"band on the top and bottom edges", 3, 13, 6, 15, 25},
        {"band one past the left edge", 2, 4, 16, 20, 16},
        {"band one past the bottom edge", 3, 14, 10, 16, 26},
        {"band one past the right edge, odd column", 2, 9, 11, 27, 13},
    };
    const U16 background = 0x1111;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Canvas drawn(32, 32);
        Canvas xorred(32, 32);
        std::fill(drawn.words.begin(), drawn.words.end(), background * 0x10001u);
        gr_SetGMode(&xorred.gc, GL_MODE_XOR);
        for (Canvas *c : {&drawn, &xorred}) {
            c->SetClip(4, 4, 27, 27);
            gr_SetPixelSize(&c->gc, k.size);
            gr_SetDrawingTool(&c->gc, BRUSH);
            gr_SetColor(&c->gc, Direct(0xF00F));
            c->gc.cp = PIXELPOS{k.x0, k.y0};
            EXPECT_EQ(gf_DrawAbsLine(&c->gc, k.x1, k.y1), GL_OK);
            EXPECT_EQ(c->gc.cp.px, k.x1);
            EXPECT_EQ(c->gc.cp.py, k.y1);
        }
        const PIXELS line = xorred.Lit();
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(drawn.Lit(0xF00F), line) << drawn.Picture(0, 0, 31, 31);
        EXPECT_EQ(drawn.Lit(background).size(), 32u * 32u - line.size());
    }
}

// The brush line as the library defines it, point by point through
// gf_PutBrushPixel from a pen at (penx, peny): what gf_DrawBrushLine must
// draw however it draws it.
void BrushByPoints(Canvas &c, SINT penx, SINT peny, SINT x0, SINT y0, SINT x1, SINT y1) {
    c.gc.cp = PIXELPOS{penx, peny};
    if (x0 == x1 && y0 == y1) return;
    gf_raster::WALK w;
    w.Init(x0, y0, x1, y1);
    for (S64 i = 0; i < w.major; ++i) {
        S64 sx = 0, sy = 0;
        if (i > 0) {
            const S64 px = w.x, py = w.y;
            w.Next();
            sx = w.x - px;
            sy = w.y - py;
        }
        gf_PutBrushPixel(&c.gc, static_cast<SINT>(w.x), static_cast<SINT>(w.y), static_cast<SINT>(sx), static_cast<SINT>(sy));
    }
    c.gc.cp = PIXELPOS{x1, y1};
}

// Draws the brush line from (x0, y0) to (x1, y1) with the pen at (penx,
// peny) in `drawn`, and point by point in `expected`, both over a buffer
// holding a different value in every pixel (so a half-word written in place
// of its neighbour or a pixel drawn beyond the clip area shows), and reports
// the pixels where they differ.
struct BrushSetup {
    int xlo, rowlo, xhi, rowhi; // clip area
    UCHAR mode;
    SINT size;
};
void ExpectBrushAsByPoints(Canvas &drawn, Canvas &expected, const BrushSetup &k, SINT penx, SINT peny, SINT x0, SINT y0,
                           SINT x1, SINT y1) {
    for (Canvas *c : {&drawn, &expected}) {
        for (size_t i = 0; i < c->words.size(); ++i) c->words[i] = static_cast<U32>(i * 0x00030001u + 0x5A5A0101u);
        c->SetClip(k.xlo, k.rowlo, k.xhi, k.rowhi);
        gr_SetGMode(&c->gc, k.mode);
        gr_SetPixelSize(&c->gc, k.size);
        gr_SetDrawingTool(&c->gc, BRUSH);
        gr_SetColor(&c->gc, Direct(0xF00F));
    }
    drawn.gc.cp = PIXELPOS{penx, peny};
    EXPECT_EQ(gf_DrawBrushLine(&drawn.gc, x0, y0, x1, y1), GL_OK);
    BrushByPoints(expected, penx, peny, x0, y0, x1, y1);
    if (drawn.words != expected.words) {
        PIXELS differ;
        for (int row = 0; row < expected.Height(); ++row)
            for (int x = 0; x < expected.Width(); ++x)
                if (drawn.At(x, row) != expected.At(x, row)) differ.insert({x, row});
        ADD_FAILURE() << "pixels that differ: " << Describe(differ);
    }
    EXPECT_EQ(drawn.gc.cp.px, expected.gc.cp.px);
    EXPECT_EQ(drawn.gc.cp.py, expected.gc.cp.py);
}

// Every brush width the span drawing takes and the first it leaves to the
// walk, lines in all eight octants, level, upright and exact diagonals, of
// length 0 and 1, from even and odd columns, inside the clip area and
// crossing each of its edges (the buffer's edge too), long lines from far
// outside; in replace mode from the pen, and in the cases that must keep
// the point-by-point drawing (XOR mode, a start away from the pen).
TEST(GfBrushLine, SpansDrawWhatTheBrushWalkDraws) {
    const SINT sizes[] = {2, 3, 4, 8, 9};
    struct Clip {
        const char *name;
        int xlo, rowlo, xhi, rowhi;
    };
    const Clip clips[] = {{"clip area", 6, 5, 33, 30}, {"whole buffer", 0, 0, 39, 35}};
    const SINT starts[][2] = {{18, 16}, {19, 15}, {7, 17},  {32, 18}, {20, 6},  {19, 29},
                              {2, 17},  {37, 16}, {19, 1},  {20, 34}, {-400, 9}, {21, -300}};
    const SINT ends[][2] = {{9, 4},   {4, 9},   {-4, 9}, {-9, 4}, {-9, -4}, {-4, -9}, {4, -9},  {9, -4},
                            {13, 0},  {0, 13},  {-13, 0}, {0, -13}, {7, 7},  {-7, 7},  {-7, -7}, {7, -7},
                            {1, 0},   {-1, 1},  {0, -1},  {0, 0},   {31, 3}, {-3, 29}, {850, 20}, {-12, 640}};
    struct Way {
        const char *name;
        UCHAR mode;
        bool bPenOnStart;
    };
    const Way ways[] = {{"replace from the pen", GL_MODE_REPLACE, true},
                        {"xor from the pen", GL_MODE_XOR, true},
                        {"replace, pen elsewhere", GL_MODE_REPLACE, false}};
    Canvas drawn(40, 36);
    Canvas expected(40, 36);
    for (const Clip &k : clips) {
        for (const Way &way : ways) {
            for (SINT size : sizes) {
                for (const auto &s : starts) {
                    for (const auto &e : ends) {
                        const SINT x1 = s[0] + e[0], y1 = s[1] + e[1];
                        SCOPED_TRACE(testing::Message() << k.name << ", " << way.name << ", size " << size << ", from "
                                                        << s[0] << "," << s[1] << " to " << x1 << "," << y1);
                        const SINT penx = way.bPenOnStart ? s[0] : 20, peny = way.bPenOnStart ? s[1] : 18;
                        ExpectBrushAsByPoints(drawn, expected, BrushSetup{k.xlo, k.rowlo, k.xhi, k.rowhi, way.mode, size},
                                              penx, peny, s[0], s[1], x1, y1);
                    }
                }
            }
        }
    }
}

// The spans follow the walk a row at a time: a shallow line's rows hold
// runs of points whose lengths alternate with its slope, a steep line's
// column steps come where the walk's would. Every slope up to 24 pixels
// each way from inside the clip area; and long lines at many slopes from
// far outside, which the walk enters part way along a run.
TEST(GfBrushLine, SpansFollowTheWalkAtEverySlope) {
    Canvas drawn(40, 36);
    Canvas expected(40, 36);
    for (SINT size : {2, 3}) {
        const BrushSetup k{6, 5, 33, 30, GL_MODE_REPLACE, size};
        for (SINT dx = -24; dx <= 24; ++dx) {
            for (SINT dy = -24; dy <= 24; ++dy) {
                SCOPED_TRACE(testing::Message() << "size " << size << ", by " << dx << "," << dy);
                ExpectBrushAsByPoints(drawn, expected, k, 19, 17, 19, 17, 19 + dx, 17 + dy);
            }
        }
        for (SINT minor = 1; minor <= 60; ++minor) {
            for (const SINT major : {97, 331, 1000}) {
                SCOPED_TRACE(testing::Message() << "size " << size << ", from afar, slope " << minor << "/" << major);
                // Across the clip area, shallow and steep, both ways.
                ExpectBrushAsByPoints(drawn, expected, k, -major + 20, 10, -major + 20, 10, major + 20, 10 + 2 * minor);
                ExpectBrushAsByPoints(drawn, expected, k, 25, major + 17, 25, major + 17, 25 - minor, -major + 17);
            }
        }
    }
}

// With a pattern on, a line from the pen is the thin dashed line whatever
// the tool and pen size: the brush (and its spans) never draws it.
TEST(GfBrushLine, DashedLineWithTheBrushIsTheThinDashedLine) {
    static const UCHAR dashed[8] = {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
    gr_InitPattern(dashed, 49, 8, 8, 8);
    const SINT ends[][2] = {{30, 12}, {11, 30}, {2, 3}, {16, 16}, {40, 14}};
    for (SINT size : {2, 3}) {
        for (const auto &e : ends) {
            SCOPED_TRACE(testing::Message() << "size " << size << " to " << e[0] << "," << e[1]);
            Canvas brush(32, 32);
            Canvas thin(32, 32);
            for (Canvas *c : {&brush, &thin}) {
                gr_SetPatternType(&c->gc, 49);
                gr_SetPatternStatus(&c->gc, 1);
                c->gc.cp = PIXELPOS{16, 16};
            }
            gr_SetPixelSize(&brush.gc, size);
            gr_SetDrawingTool(&brush.gc, BRUSH);
            gf_DrawAbsLine(&brush.gc, e[0], e[1]);
            gf_DrawPttrnLine(&thin.gc, 16, 16, e[0], e[1], 1);
            EXPECT_EQ(brush.Lit(), thin.Lit()) << brush.Picture(0, 0, 31, 31);
        }
    }
    gr_InitPattern(nullptr, 49, 0, 0, 0);
}

TEST(GfBrushLine, PixelsOutsideTheClipAreaAreNotDrawn) {
    Canvas c(32, 32);
    c.SetClip(5, 5, 20, 20);
    gr_SetPixelSize(&c.gc, 3);
    gr_SetDrawingTool(&c.gc, BRUSH);
    c.gc.cp = PIXELPOS{0, 10};
    EXPECT_EQ(gf_DrawAbsLine(&c.gc, 31, 10), GL_OK);
    EXPECT_EQ(c.Lit(), Rect(5, 8, 20, 12));
}

TEST(GfBrushLine, LongLineFarOutsideDrawsOnlyItsVisiblePart) {
    Canvas c(64, 32);
    gr_SetPixelSize(&c.gc, 2);
    gr_SetDrawingTool(&c.gc, BRUSH);
    c.gc.cp = PIXELPOS{-2000000000, 16};
    gf_DrawAbsLine(&c.gc, 2000000000, 16);
    EXPECT_EQ(c.Lit(), Rect(0, 15, 63, 17));
    // A steep one: the same pixels as the part of it that is near.
    Canvas far(64, 32);
    Canvas near(64, 32);
    for (Canvas *k : {&far, &near}) {
        gr_SetPixelSize(&k->gc, 2);
        gr_SetDrawingTool(&k->gc, BRUSH);
    }
    far.gc.cp = PIXELPOS{0, -1000000000};
    gf_DrawAbsLine(&far.gc, 40, 1000000000);
    EXPECT_FALSE(far.Lit().empty());
    for (const PX &p : far.Lit()) EXPECT_TRUE(p.first >= 19 && p.first <= 21) << p.first;
    near.gc.cp = PIXELPOS{20, -1};
    gf_DrawAbsLine(&near.gc, 20, 40);
    EXPECT_EQ(far.Lit().size(), near.Lit().size());
}

TEST(GfBrushLine, ZeroLengthDrawsNothing) {
    Canvas c(16, 16);
    gr_SetPixelSize(&c.gc, 2);
    EXPECT_EQ(gf_DrawBrushLine(&c.gc, 5, 5, 5, 5), GL_OK);
    EXPECT_TRUE(c.Lit().empty());
}

TEST(GfBrushLine, SinglePixelWithThePenUsesTheBrush) {
    Canvas c(16, 16);
    gr_SetPixelSize(&c.gc, 2);
    gr_SetDrawingTool(&c.gc, BRUSH);
    EXPECT_EQ(gr_SetPixel(&c.gc, 5, 10), GL_OK); // row 5
    EXPECT_EQ(c.Lit(), Rect(4, 4, 6, 6));
    EXPECT_EQ(gr_SetPixel(&c.gc, 40, 10), GL_CLIPPED);
}

} // namespace
