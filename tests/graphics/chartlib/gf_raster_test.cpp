// Chart-drawing library, raster layer: raster operations, spans, pixels,
// the 4-bit bitmaps, and the wavy and ticked lines.
#include <gtest/gtest.h>

#include <vector>

#include "chartlib_canvas.h"
#include "gf_raster.h"
#include "gp_gl.h"

namespace {

// --- Raster operations, spans and pixels ---

TEST(GfSpans, RasterOperationsTouchOnlyTheirPixel) {
    struct Case {
        UCHAR mode;
        U16 expected;
    };
    const Case cases[] = {{GL_MODE_REPLACE, 0x00FF}, {GL_MODE_AND, 0x000F}, {GL_MODE_OR, 0x0FFF}, {GL_MODE_XOR, 0x0FF0}, {5, 0x0F0F}};
    for (const Case &k : cases) {
        for (int x : {2, 3}) {
            SCOPED_TRACE(testing::Message() << "mode " << int(k.mode) << " x " << x);
            Canvas c(8, 4);
            for (int px = 0; px < 8; ++px) {
                c.gc.mode = GL_MODE_REPLACE;
                c.gc.colour = 0x0F0F;
                gf_PutPixel(&c.gc, px, 1);
            }
            c.gc.mode = k.mode;
            c.gc.colour = 0x00FF;
            gf_PutPixel(&c.gc, x, 1);
            gf_HorLine(&c.gc, x, 2, 1);
            gf_VertLine(&c.gc, x, 3, 1);
            EXPECT_EQ(c.At(x, 1), k.expected);
            EXPECT_EQ(c.At(x ^ 1, 1), 0x0F0F); // the other half of the word
            EXPECT_EQ(c.At(x, 2), k.mode == GL_MODE_REPLACE || k.mode == GL_MODE_OR || k.mode == GL_MODE_XOR ? 0x00FF : 0);
            EXPECT_EQ(c.At(x ^ 1, 2), 0);
        }
    }
}

// Spans are written by whole words; the pixels covered must be exactly those
// of the signed length, whatever the alignment.
TEST(GfSpans, SpansCoverTheirSignedLength) {
    for (int x = 0; x < 6; ++x) {
        for (int n = -7; n <= 7; ++n) {
            SCOPED_TRACE(testing::Message() << "x " << x << " n " << n);
            Canvas c(24, 24);
            gr_SetGMode(&c.gc, GL_MODE_XOR);
            gf_HorLine(&c.gc, x + 7, 3, n);
            gf_VertLine(&c.gc, 12, x + 7, n);
            const int lo = n >= 0 ? x + 7 : x + 7 + n + 1;
            const int hi = n >= 0 ? x + 7 + n - 1 : x + 7;
            PIXELS expected;
            for (int v = lo; v <= hi; ++v) {
                expected.insert({v, 3});
                expected.insert({12, v});
            }
            EXPECT_EQ(c.Lit(), expected) << Describe(c.Lit());
        }
    }
}

TEST(GfSpans, NegativeLengthCoversBackToTheStart) {
    Canvas c(16, 4);
    gf_HorLine(&c.gc, 10, 1, -3);
    EXPECT_EQ(c.Lit(), Rect(8, 1, 10, 1));
}

TEST(GfSpans, AreaPatternSpanFollowsThePicturesRows) {
    static const UCHAR pattern[2] = {0x0F, 0xF0}; // 8 x 2, row 0 on top
    gr_InitPattern(pattern, 3, 8, 2, 2);
    Canvas c(24, 16);
    gr_SetPatternType(&c.gc, 3);
    gf_HorLineWithPattern(&c.gc, 0, 15, 15); // logical y 0: the pattern's last row
    gf_HorLineWithPattern(&c.gc, 20, 14, -4); // y 1: the first row, columns 17 .. 21
    EXPECT_EQ(c.Lit(), Union(Union(Rect(4, 15, 7, 15), Rect(12, 15, 15, 15)), Rect(17, 14, 19, 14))) << Describe(c.Lit());
    gr_InitPattern(nullptr, 3, 0, 0, 0);
}

TEST(GfSpans, HalfWordWritesAndReads) {
    U32 word = 0x12345678;
    gf_SetBit(&word, 16, 0xABCD, GL_MODE_REPLACE);
    EXPECT_EQ(word, 0xABCD5678u);
    gf_SetBit(&word, 0, 0x00FF, GL_MODE_XOR);
    EXPECT_EQ(word, 0xABCD5687u);
    gf_SetBit(&word, 32, 0xFFFF, GL_MODE_REPLACE);
    gf_SetBit(&word, -1, 0xFFFF, GL_MODE_REPLACE);
    EXPECT_EQ(word, 0xABCD5687u);

    Canvas c(4, 2);
    c.words[1] = 0xBEEF1234; // row 0, pixels 2 and 3
    EXPECT_EQ(c.At(2, 0), 0x1234);
    EXPECT_EQ(c.At(3, 0), 0xBEEF);
    EXPECT_EQ(c.At(4, 0), 0); // outside
}

// A span stored in replace mode takes exactly its pixels, whatever its
// length and whichever half of a word it starts and ends in: every start
// along a row and every length, past the longest stored as two overlapping
// stores, the row's first and last pixels among the ends. The row lies
// between guard words and every pixel holds a different value, so a store
// that reaches one pixel too far, or one that leaves a pixel out, shows.
TEST(GfSpans, StoredSpanTakesExactlyItsPixels) {
    constexpr int kWidth = 26;
    const U32 pair = 0xC3A5C3A5u;
    for (int xlo = 0; xlo < kWidth; ++xlo) {
        for (int xhi = xlo; xhi < kWidth; ++xhi) {
            SCOPED_TRACE(testing::Message() << "columns " << xlo << " .. " << xhi);
            std::vector<U32> stored(kWidth / 2 + 2);
            for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<U32>(i * 0x00030001u + 0x5A5A0101u);
            std::vector<U32> expected = stored;
            for (int x = xlo; x <= xhi; ++x) {
                U32 &word = expected[1 + x / 2];
                word = (x & 1) ? (word & 0x0000FFFFu) | (pair & 0xFFFF0000u) : (word & 0xFFFF0000u) | (pair & 0x0000FFFFu);
            }
            gf_raster::StoreSpan(stored.data() + 1, xlo, xhi, pair);
            EXPECT_EQ(stored, expected);
        }
    }
}

// --- Bitmaps ---

class GfBitmap : public testing::Test {
protected:
    // A 3 x 3 bitmap, rows [1 2 3] [4 5 6] [7 8 9], two per byte, high nibble first.
    UCHAR data[12] = {0x12, 0x30, 0x45, 0x60, 0x78, 0x90, 0xAB, 0xC0, 0xDE, 0xF0, 0x11, 0x10};
    COLOR palette[16];
    void SetUp() override {
        for (int v = 0; v < 16; ++v) palette[v] = static_cast<COLOR>(0x1000 + v);
        gr_SetColorPalette(palette);
    }
    void TearDown() override {
        gr_SetColorPalette(nullptr);
        BitmapInfo[4] = BMAPINFO{};
        BitmapInfo[20] = BMAPINFO{};
    }
    void Register(Canvas &c) {
        gr_InitBitmap(&c.gc, data, 4, 3, 3, 6);
        c.gc.cp = PIXELPOS{10, 10};
    }
};

TEST_F(GfBitmap, FastPrintPutsTheFirstRowAtThePenAndGoesUp) {
    Canvas c(24, 24);
    Register(c);
    const COLOR before = static_cast<COLOR>(c.gc.colour);
    EXPECT_EQ(gr_PrintBitmapWithType(&c.gc, 4, 0), GL_OK);
    const int values[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) EXPECT_EQ(c.At(10 + col, 10 - r), 0x1000 + values[r][col]);
    EXPECT_EQ(c.Lit().size(), 9u);
    EXPECT_EQ(c.gc.colour, before);
    // The second bitmap of the type.
    c.Clear();
    gr_PrintBitmapWithType(&c.gc, 4, 1);
    EXPECT_EQ(c.At(10, 10), 0x100A);
    EXPECT_EQ(c.At(12, 8), 0x1001);
}

TEST_F(GfBitmap, DirectionsAndZoom) {
    struct Probe {
        int x, row, value;
    };
    struct Case {
        const char *name;
        PRINTDIR dir;
        ZOOMFACTOR zx, zy;
        int xlo, rowlo, xhi, rowhi; // bounding box
        Probe probes[3];
    };
    const Case cases[] = {
        {"0: columns right, rows up, zoomed", 0, 2, 3, 10, 2, 15, 10, {{11, 8, 1}, {12, 10, 2}, {15, 2, 9}}},
        {"1: columns down, rows right", 1, 1, 1, 10, 10, 12, 12, {{10, 11, 2}, {11, 10, 4}, {12, 12, 9}}},
        {"2: columns left, rows down", 2, 1, 1, 8, 10, 10, 12, {{9, 10, 2}, {10, 11, 4}, {8, 12, 9}}},
        {"3: columns up, rows left", 3, 1, 1, 8, 8, 10, 10, {{10, 9, 2}, {9, 10, 4}, {8, 8, 9}}},
        {"1 zoomed: pixels repeat downward", 1, 2, 1, 10, 10, 12, 15, {{10, 13, 2}, {11, 11, 4}, {12, 15, 9}}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(24, 24);
        Register(c);
        gr_SetBitmapDirection(&c.gc, k.dir);
        gr_SetBitmapZoom(&c.gc, k.zx, k.zy);
        EXPECT_EQ(gr_PrintBitmapWithType(&c.gc, 4, 0), GL_OK);
        const PIXELS lit = c.Lit();
        EXPECT_EQ(lit, Rect(k.xlo, k.rowlo, k.xhi, k.rowhi)) << c.Picture(0, 0, 23, 23);
        for (const Probe &p : k.probes) EXPECT_EQ(c.At(p.x, p.row), 0x1000 + p.value) << p.x << "," << p.row;
    }
}

TEST_F(GfBitmap, GeneralFormAtDirectionZeroMatchesTheFastForm) {
    Canvas fast(24, 24);
    Canvas general(24, 24);
    Register(fast);
    Register(general);
    gf_PrintFastBitmap(&fast.gc, 0);
    gf_PrintBitmap(&general.gc, 0);
    EXPECT_EQ(general.words, fast.words);
}

TEST_F(GfBitmap, TransparentValueIsLeftOut) {
    Canvas c(24, 24);
    Register(c);
    gr_SetTranspAttr(&c.gc, 1, 5);
    gr_PrintBitmapWithType(&c.gc, 4, 0);
    EXPECT_EQ(c.At(11, 9), 0);
    EXPECT_EQ(c.Lit().size(), 8u);
    // Zoomed, a transparent pixel still takes its place.
    c.Clear();
    gr_SetBitmapZoom(&c.gc, 2, 1);
    gr_PrintBitmapWithType(&c.gc, 4, 0);
    EXPECT_EQ(c.At(12, 9), 0);
    EXPECT_EQ(c.At(13, 9), 0);
    EXPECT_EQ(c.At(14, 9), 0x1006);
}

TEST_F(GfBitmap, PixelsOutsideTheClipAreaAreReported) {
    Canvas c(24, 24);
    Register(c);
    c.gc.cp = PIXELPOS{22, 1};
    EXPECT_EQ(gr_PrintBitmapWithType(&c.gc, 4, 0), GL_CLIPPED);
    EXPECT_EQ(c.Lit(), (PIXELS{{22, 1}, {23, 1}, {22, 0}, {23, 0}}));
    gr_SetBitmapZoom(&c.gc, 3, 3);
    gr_SetBitmapDirection(&c.gc, 2);
    c.gc.cp = PIXELPOS{1, 22};
    EXPECT_EQ(gr_PrintBitmapWithType(&c.gc, 4, 0), GL_CLIPPED);
}

TEST_F(GfBitmap, AnyBitmapGeometryReadsOnlyItsBytes) {
    Canvas c(24, 24);
    // Exactly `size` bytes, so AddressSanitizer catches any read beyond them.
    std::vector<UCHAR> wide(4, 0x77);
    gr_InitBitmap(&c.gc, wide.data(), 20, 10, 2, 4); // 10 wide, but 2 bytes per row hold 4
    c.gc.cp = PIXELPOS{5, 5};
    EXPECT_EQ(gr_PrintBitmapWithType(&c.gc, 20, 0), GL_OK);
    EXPECT_EQ(c.Lit(), Rect(5, 4, 8, 5));

    std::vector<UCHAR> tall(6, 0x33);
    gr_InitBitmap(&c.gc, tall.data(), 20, 2, 40, 6); // 40 rows of 6 bytes: row size 0
    EXPECT_EQ(gr_PrintBitmapWithType(&c.gc, 20, 0), GL_OK);
    gr_InitBitmap(&c.gc, tall.data(), 20, 2, 4, 6); // 1 byte per row
    c.Clear();
    c.gc.cp = PIXELPOS{5, 10};
    gr_SetBitmapZoom(&c.gc, 255, 255);
    gr_SetBitmapDirection(&c.gc, 7); // only the quarter turns count
    EXPECT_EQ(gr_PrintBitmapWithType(&c.gc, 20, 0), GL_CLIPPED);
    gr_InitBitmap(&c.gc, nullptr, 20, 3, 3, 6);
    EXPECT_EQ(gr_PrintBitmapWithType(&c.gc, 20, 0), GL_OK);
}

// --- Wavy and ticked lines ---

class GfSpecialLine : public testing::Test {
protected:
    void Select(Canvas &c, PTTRNTABLENDX index) {
        gr_SetPatternType(&c.gc, 0);
        gr_SetPatternIndex(&c.gc, index);
        gr_SetPatternStatus(&c.gc, 1);
    }
    static PIXELS Row(const PIXELS &p, int row) {
        PIXELS r;
        for (const PX &px : p)
            if (px.second == row) r.insert(px);
        return r;
    }
    static PIXELS Columns(std::initializer_list<int> xs, int row) {
        PIXELS r;
        for (int x : xs) r.insert({x, row});
        return r;
    }
};

TEST_F(GfSpecialLine, WavyLineHasHalfCirclesOnAlternatingSides) {
    Canvas c(40, 40);
    Select(c, GL_PATTERN_WAVY_INDEX);
    c.gc.cp = PIXELPOS{10, 20};
    EXPECT_EQ(gf_DrawAbsLine(&c.gc, 30, 20), GL_OK);
    const PIXELS lit = c.Lit();
    EXPECT_EQ(Row(lit, 18), Columns({11, 12, 13, 19, 20, 21, 27, 28, 29}, 18)) << c.Picture(8, 16, 32, 24);
    EXPECT_EQ(Row(lit, 22), Columns({15, 16, 17, 23, 24, 25}, 22));
    for (const PX &p : lit) EXPECT_TRUE(p.first >= 10 && p.first <= 30 && p.second >= 18 && p.second <= 22);
    // The pen stays; the pattern is back on.
    EXPECT_EQ(c.gc.cp.px, 10);
    EXPECT_EQ(c.gc.ptrnattrib.status, GL_BOOL_TRUE);

    // Drawn the other way round, the same half circles on the other side.
    Canvas back(40, 40);
    Select(back, GL_PATTERN_WAVY_INDEX);
    back.gc.cp = PIXELPOS{30, 20};
    gf_DrawAbsLine(&back.gc, 10, 20);
    PIXELS mirrored;
    for (const PX &p : back.Lit()) mirrored.insert({p.first, 40 - p.second});
    EXPECT_EQ(mirrored, lit) << back.Picture(8, 16, 32, 24);
}

TEST_F(GfSpecialLine, WavyLineOfNoLengthIsOnePointThroughThePen) {
    Canvas c(16, 16);
    Select(c, GL_PATTERN_WAVY_INDEX);
    gr_SetPixelSize(&c.gc, 2);
    gr_SetDrawingTool(&c.gc, BRUSH);
    EXPECT_EQ(gf_DrawUndulatedLine(&c.gc, 5, 6, 5, 6), GL_OK);
    EXPECT_EQ(c.Lit(), Rect(4, 5, 6, 7));
    EXPECT_EQ(c.gc.cp.px, 5);
    EXPECT_EQ(c.gc.cp.py, 6);
    EXPECT_EQ(c.gc.ptrnattrib.status, GL_BOOL_TRUE);
}

TEST_F(GfSpecialLine, TickedLineHasTicksEverySeventhPixelAndGaps) {
    Canvas c(40, 20);
    Select(c, GL_PATTERN_TICKED_INDEX);
    c.gc.cp = PIXELPOS{0, 10};
    EXPECT_EQ(gf_DrawAbsLine(&c.gc, 30, 10), GL_OK);
    PIXELS line;
    for (int x = 0; x <= 30; ++x)
        if (x % 7 != 3 && x % 7 != 4) line.insert({x, 10});
    PIXELS ticks;
    for (int x : {0, 7, 14, 21, 28})
        for (int row : {8, 9, 11, 12}) ticks.insert({x, row});
    EXPECT_EQ(c.Lit(), Union(line, ticks)) << c.Picture(0, 6, 32, 14);
    EXPECT_EQ(c.gc.cp.px, 0);

    // A diagonal line's ticks stand across it.
    c.Clear();
    EXPECT_EQ(gf_DrawCrossLine(&c.gc, 2, 2, 16, 16, 0), GL_OK);
    for (const PX &p : PIXELS{{10, 8}, {8, 10}, {11, 7}, {7, 11}, {9, 9}, {5, 5}, {6, 6}}) EXPECT_TRUE(c.Lit().count(p)) << p.first << "," << p.second;
}

// Both special lines test every pixel against the clip area.
TEST_F(GfSpecialLine, OnlyPixelsInsideTheClipArea) {
    struct Case {
        PTTRNTABLENDX index;
        SINT x0, y0, x1, y1;
    };
    const Case cases[] = {
        {GL_PATTERN_WAVY_INDEX, 0, 0, 63, 50},   {GL_PATTERN_WAVY_INDEX, 63, 5, 0, 40},
        {GL_PATTERN_WAVY_INDEX, 30, -5, 33, 70}, {GL_PATTERN_WAVY_INDEX, -100000, 30, 100000, 31},
        {GL_PATTERN_TICKED_INDEX, 0, 0, 63, 50}, {GL_PATTERN_TICKED_INDEX, 30, 63, 34, 0},
        {GL_PATTERN_TICKED_INDEX, -100000, 30, 100000, 31},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.index) << ": " << k.x0 << "," << k.y0 << " -> " << k.x1 << "," << k.y1);
        Canvas c(64, 64);
        Select(c, k.index);
        c.SetClip(20, 20, 40, 40);
        c.gc.cp = PIXELPOS{k.x0, k.y0};
        const UINT32 rc = gf_DrawAbsLine(&c.gc, k.x1, k.y1);
        const PIXELS lit = c.Lit();
        EXPECT_FALSE(lit.empty());
        for (const PX &p : lit) EXPECT_TRUE(p.first >= 20 && p.first <= 40 && p.second >= 20 && p.second <= 40) << p.first << "," << p.second;
        if (k.index == GL_PATTERN_TICKED_INDEX) {
            EXPECT_EQ(rc, GL_CLIPPED);
        }
    }
}

} // namespace
