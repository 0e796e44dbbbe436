// RGBA and 16-bit pictures: the two blends, run words, all-or-nothing and
// per-pixel clipping, rotation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "g_image.h"
#include "g_image_runs.h"
#include "raster_canvas.h"

using namespace raster_test;

namespace {

struct Px {
    U8 r, g, b, a;
};

// A run word: repeat the last real pixel n times.
Px run(U16 n) { return Px{0x5A, U8(n & 0xFF), U8(n >> 8), 0}; }

std::vector<U8> stream(std::initializer_list<Px> pixels)
{
    std::vector<U8> out;
    for (const Px &p : pixels) {
        out.insert(out.end(), {p.r, p.g, p.b, p.a});
    }
    return out;
}

IMAGE32 image(const std::vector<U8> &data, S32 w, S32 h) { return IMAGE32{data.data(), nullptr, w, h, 0}; }
ICON icon(const std::vector<U8> &data, S32 w, S32 h) { return ICON{data.data(), nullptr, w, h, ICON_PNG_IMAGE32}; }

constexpr Px kRed{255, 0, 0, 255};
constexpr Px kGreen{0, 255, 0, 255};
constexpr Px kBlue{0, 0, 255, 255};
constexpr Px kClear{0, 0, 0, 0};

TEST(GImage32, OpaqueAndInvisiblePixels)
{
    const std::vector<U8> data = stream({{200, 100, 50, 255}, kClear, kBlue, kGreen});
    const IMAGE32 img = image(data, 2, 2);
    Canvas canvas(6, 6, 0x1111);
    const POINT at{1, 1};
    G_IMAGE32_vPut(&canvas.bmp, &img, &at);
    // First stored row is the bottom row.
    EXPECT_EQ(canvas.at(1, 1), COLOR((25 << 11) | (25 << 5) | 6));
    EXPECT_EQ(canvas.at(2, 1), 0x1111);
    EXPECT_EQ(canvas.at(1, 2), 0x001F);
    EXPECT_EQ(canvas.at(2, 2), 0x07E0);
}

TEST(GImage32, EachReaderKeepsItsOwnBlend)
{
    // Source 31 over destination 31 at alpha 128: 30 by the 256 rule, 31 by
    // the 255 rule.
    const std::vector<U8> data = stream({{255, 0, 0, 128}});
    const POINT at{0, 0};
    Canvas put(2, 2, 0xF800), old(2, 2, 0xF800);
    const IMAGE32 img = image(data, 1, 1);
    const ICON ico = icon(data, 1, 1);
    G_IMAGE32_vPut(&put.bmp, &img, &at);
    G_IMAGE32_vPutOld(&old.bmp, &ico, &at);
    EXPECT_EQ(put.at(0, 0) >> 11, 30);
    EXPECT_EQ(old.at(0, 0) >> 11, 31);
}

TEST(GImage32, RunWordsRepeatTheLastRealPixel)
{
    struct Case {
        const char *what;
        std::vector<U8> data;
        std::vector<COLOR> row0; // expected bottom row over 0x0841
        std::vector<COLOR> row1;
    };
    const COLOR bg = 0x0841;
    const COLOR half = COLOR(((31 * 128 + 1 * 127) >> 8) << 11 | ((2 * 127) >> 8) << 5 | ((1 * 127) >> 8));
    const Case cases[] = {
        {"after an invisible pixel", stream({kClear, run(3), kRed, run(3)}), {bg, bg, bg, bg}, {0xF800, 0xF800, 0xF800, 0xF800}},
        {"after a half-transparent pixel", stream({{255, 0, 0, 128}, run(3), kGreen, kGreen, kGreen, kGreen}),
         {half, half, half, half}, {0x07E0, 0x07E0, 0x07E0, 0x07E0}},
        {"cut at the row end, carried to the next row", stream({kBlue, run(9), run(4)}),
         {0x001F, 0x001F, 0x001F, 0x001F}, {0x001F, 0x001F, 0x001F, 0x001F}},
        {"before any pixel: opaque black", stream({run(2), kRed, kRed, kRed, kRed, kRed, kRed}), {0, 0, 0xF800, 0xF800},
         {0xF800, 0xF800, 0xF800, 0xF800}},
    };
    for (const Case &c : cases) {
        Canvas canvas(4, 2, bg);
        const IMAGE32 img = image(c.data, 4, 2);
        const POINT at{0, 0};
        G_IMAGE32_vPut(&canvas.bmp, &img, &at);
        for (S32 x = 0; x < 4; ++x) {
            EXPECT_EQ(canvas.at(x, 0), c.row0[x]) << c.what << " x " << x;
            EXPECT_EQ(canvas.at(x, 1), c.row1[x]) << c.what << " x " << x;
        }
        // The icon reader understands the same runs.
        Canvas viaIcon(4, 2, bg);
        const ICON ico = icon(c.data, 4, 2);
        G_IMAGE32_vPutOld(&viaIcon.bmp, &ico, &at);
        EXPECT_EQ(viaIcon.at(3, 1), c.row1[3]) << c.what;
    }
}

TEST(GImage32, UprightPicturesAreAllOrNothingIconsArePerPixel)
{
    std::vector<Px> pixels(9, kRed);
    std::vector<U8> data;
    for (const Px &p : pixels) {
        data.insert(data.end(), {p.r, p.g, p.b, p.a});
    }
    struct Case {
        POINT at;
        size_t iconPixels;
    };
    // Clip window x 2..9, y 2..9; a 3 x 3 picture.
    const Case cases[] = {{{2, 2}, 9}, {{8, 4}, 6}, {{4, 8}, 6}, {{1, 4}, 6}, {{4, 1}, 6}, {{-5, 4}, 0}, {{INT32_MAX, 4}, 0}};
    for (const Case &c : cases) {
        Canvas all(12, 12), per(12, 12);
        all.clip(2, 2, 9, 9);
        per.clip(2, 2, 9, 9);
        const IMAGE32 img = image(data, 3, 3);
        const ICON ico = icon(data, 3, 3);
        G_IMAGE32_vPut(&all.bmp, &img, &c.at);
        G_IMAGE32_vPutOld(&per.bmp, &ico, &c.at);
        EXPECT_EQ(all.drawn().size(), c.iconPixels == 9 ? 9u : 0u) << c.at.x << "," << c.at.y;
        EXPECT_EQ(per.drawn().size(), c.iconPixels) << c.at.x << "," << c.at.y;
        EXPECT_EQ(per.drawn(), clipSet(per.drawn(), 2, 2, 9, 9));
    }
}

// An icon wholly inside the clip window and the same icon cut by each edge:
// every pixel it keeps lands where it lands uncut (bottom row first, columns
// from the left, transparent ones leaving the background) and nothing else
// changes.
TEST(GImage32, IconInsideAndCutPutTheSamePixels)
{
    const Px kHalf{255, 0, 0, 128};
    const std::vector<U8> data = stream({kRed, kClear, kBlue, kHalf, run(2), kGreen, kBlue, kRed});
    const ICON ico = icon(data, 3, 3);
    const COLOR bg = 0x0841;
    Canvas whole(16, 16, bg);
    const POINT home{5, 6};
    G_IMAGE32_vPutOld(&whole.bmp, &ico, &home);
    const COLOR half = COLOR(((31 * 128 + 1 * 127) / 255) << 11 | ((2 * 127) / 255) << 5 | ((1 * 127) / 255));
    const COLOR expected[3][3] = {{0xF800, bg, 0x001F}, {half, half, half}, {0x07E0, 0x001F, 0xF800}};
    for (S32 row = 0; row < 3; ++row) {
        for (S32 c = 0; c < 3; ++c) {
            EXPECT_EQ(whole.at(home.x + c, home.y + row), expected[row][c]) << c << "," << row;
        }
    }
    EXPECT_EQ(whole.changedAnywhere(bg), 8u);
    struct Case {
        const char *what;
        POINT at;
    };
    // Clip window x 2..9, y 2..9.
    const Case cases[] = {{"inside, on the low corner", {2, 2}}, {"inside, on the high corner", {7, 7}},
                          {"cut on the left", {1, 4}},           {"cut on the right", {8, 4}},
                          {"cut at the bottom", {4, 1}},         {"cut at the top", {4, 8}}};
    for (const Case &k : cases) {
        Canvas cut(12, 12, bg);
        cut.clip(2, 2, 9, 9);
        G_IMAGE32_vPutOld(&cut.bmp, &ico, &k.at);
        size_t kept = 0;
        for (S32 row = 0; row < 3; ++row) {
            for (S32 c = 0; c < 3; ++c) {
                const S32 x = k.at.x + c;
                const S32 y = k.at.y + row;
                if (x < 2 || x > 9 || y < 2 || y > 9) {
                    continue;
                }
                EXPECT_EQ(cut.at(x, y), expected[row][c]) << k.what << " " << c << "," << row;
                kept += expected[row][c] != bg ? 1 : 0;
            }
        }
        EXPECT_EQ(cut.changedAnywhere(bg), kept) << k.what;
    }
}

// Fills a canvas with a different colour at every pixel, so that a blend
// that read the wrong pixel, or a pixel written twice, shows.
void Pattern(Canvas &canvas)
{
    for (S32 y = 0; y < canvas.bmp.pixels_high; ++y) {
        for (S32 x = 0; x < canvas.bmp.pixels_wide; ++x) {
            canvas.set(x, y, COLOR(0x9E37 * U32(x + 1) + 0x79B9 * U32(y + 3)));
        }
    }
}

// The icon reader's runs (opaque spans copied, translucent ones blended,
// invisible ones left out) put exactly the pixels of the per-pixel reader:
// for pictures with every kind of span and run word, placed inside the clip
// window and cut by each of its edges, corners and the buffer's own edge.
TEST(GImage32, IconRunsPutThePixelsOfThePerPixelReader)
{
    const Px kHalf{255, 40, 0, 128};
    const Px kFaint{10, 200, 90, 1};
    const Px kAlmost{90, 10, 250, 254};
    const Px kGrey{128, 128, 128, 255};
    struct Picture {
        const char *what;
        std::vector<U8> data;
        S32 w, h;
    };
    const Picture pictures[] = {
        {"one opaque pixel", stream({kRed}), 1, 1},
        {"one translucent pixel", stream({kHalf}), 1, 1},
        {"one invisible pixel", stream({kClear}), 1, 1},
        {"each kind of pixel side by side",
         stream({kRed, kHalf, kClear, kFaint, kAlmost, kGreen, kGreen, kClear, kBlue, kGrey}), 5, 2},
        // Rows of 7: a run of an invisible pixel, of an opaque one, of a
        // translucent one, a run cut at the row end (the next row starts
        // with the next word), a run of length 0 and a run before any real
        // pixel (opaque black).
        {"run words",
         stream({run(3), kRed, kClear, run(2), kGreen,                     // row 0
                 kHalf, run(4), kBlue, kBlue,                             // row 1
                 kAlmost, kClear, run(0), kGrey, run(40),                 // row 2
                 kFaint, run(6),                                          // row 3
                 kClear, kRed, run(1), kClear, run(1), kHalf, kGreen}),  // row 4
         7, 5},
    };
    struct Place {
        const char *what;
        POINT at;
    };
    // Canvas 20 x 16; clip window x 3..14, y 2..11 (or the whole canvas).
    const Place places[] = {
        {"inside", {5, 4}},          {"on the low corner", {3, 2}},   {"on the high corner", {8, 7}},
        {"cut on the left", {1, 5}}, {"cut on the right", {12, 5}},  {"cut at the bottom", {6, 0}},
        {"cut at the top", {6, 10}}, {"cut at a corner", {-2, -3}}, {"outside to the left", {-9, 4}},
        {"outside above", {5, 30}},  {"far outside", {-70000, 90000}},
    };
    for (const Picture &pic : pictures) {
        const ICON ico = icon(pic.data, pic.w, pic.h);
        const U32 u32Bytes = G_IMAGE32_u32RunBytes(&ico);
        ASSERT_GT(u32Bytes, 0u) << pic.what;
        std::vector<std::max_align_t> storage(u32Bytes / sizeof(std::max_align_t) + 1);
        for (const Place &place : places) {
            for (bool bClipped : {true, false}) {
                SCOPED_TRACE(std::string(pic.what) + ", " + place.what + (bClipped ? ", clipped" : ""));
                Canvas byRuns(20, 16), perPixel(20, 16);
                for (Canvas *c : {&byRuns, &perPixel}) {
                    Pattern(*c);
                    if (bClipped) {
                        c->clip(3, 2, 14, 11);
                    }
                }
                ASSERT_TRUE(G_IMAGE32_bPutOldByRuns(&byRuns.bmp, &ico, &place.at, storage.data(), u32Bytes));
                G_IMAGE32_vPutOldPerPixel(&perPixel.bmp, &ico, &place.at);
                EXPECT_TRUE(byRuns.guardsIntact());
                for (S32 y = 0; y < 16; ++y) {
                    for (S32 x = 0; x < 20; ++x) {
                        ASSERT_EQ(byRuns.at(x, y), perPixel.at(x, y)) << "at " << x << "," << y;
                    }
                }
            }
        }
    }
    // Nothing to derive from a picture without pixels.
    const std::vector<U8> none;
    const ICON empty = icon(none, 0, 3);
    EXPECT_EQ(G_IMAGE32_u32RunBytes(&empty), 0u);
}

// A picture made by the caller is drawn as it is at each call, never from
// runs derived from what it held before.
TEST(GImage32, CallersIconIsDrawnAsItIsNow)
{
    std::vector<U8> data = stream({kRed, kRed});
    const ICON ico = icon(data, 2, 1);
    const POINT at{1, 1};
    Canvas canvas(4, 4, 0x0000);
    G_IMAGE32_vPutOld(&canvas.bmp, &ico, &at);
    EXPECT_EQ(canvas.at(2, 1), 0xF800);
    EXPECT_FALSE(G_IMAGE32_bHasRuns(&ico));
    data[4 + 0] = 0;
    data[4 + 2] = 255; // second pixel now blue
    G_IMAGE32_vPutOld(&canvas.bmp, &ico, &at);
    EXPECT_EQ(canvas.at(1, 1), 0xF800);
    EXPECT_EQ(canvas.at(2, 1), 0x001F);
}

TEST(GImage32, RotationTurnsAboutTheCentreOntoTheAnchor)
{
    // A 3 x 1 picture: red, green, blue from the left.
    const std::vector<U8> data = stream({kRed, kGreen, kBlue});
    const IMAGE32 img = image(data, 3, 1);
    const ICON ico = icon(data, 3, 1);
    const POINT anchor{10, 10};
    const POINT centre{0, 0};
    Canvas flat(24, 24);
    G_IMAGE32_vPutRotated(&flat.bmp, &img, &anchor, &centre, 0.0);
    EXPECT_EQ(flat.drawn(), (XYSet{{10, 10}, {11, 10}, {12, 10}}));
    EXPECT_EQ(flat.at(10, 10), 0xF800);
    EXPECT_EQ(flat.at(12, 10), 0x001F);

    // A quarter turn anticlockwise: the right end points up.
    for (bool iconForm : {false, true}) {
        Canvas up(24, 24);
        if (iconForm) {
            G_IMAGE32_vPutRotatedOld(&up.bmp, &ico, &anchor, &centre, M_PI / 2);
        } else {
            G_IMAGE32_vPutRotated(&up.bmp, &img, &anchor, &centre, M_PI / 2);
        }
        EXPECT_EQ(up.at(10, 10), 0xF800) << iconForm;
        EXPECT_EQ(up.at(10, 11), 0x07E0) << iconForm;
        EXPECT_EQ(up.at(10, 12), 0x001F) << iconForm;
    }
}

TEST(GImage32, FaintRotatedFringeIsLeftAlone)
{
    // A destination pixel whose summed alpha weight is 0x10000 or less (one
    // full-weight neighbour of alpha 1) keeps its colour; alpha 2 blends.
    const POINT anchor{5, 5};
    const POINT centre{0, 0};
    for (U8 alpha : {U8(1), U8(2)}) {
        const std::vector<U8> data = stream({{0, 0, 0, alpha}});
        const IMAGE32 img = image(data, 1, 1);
        Canvas canvas(12, 12, 0xFFFF);
        G_IMAGE32_vPutRotated(&canvas.bmp, &img, &anchor, &centre, 0.0);
        EXPECT_EQ(canvas.drawn(0xFFFF).empty(), alpha == 1) << int(alpha);
    }
}

TEST(GImage32, RotatedPicturesStayInsideTheClip)
{
    std::vector<U8> data;
    for (int i = 0; i < 40 * 30; ++i) {
        data.insert(data.end(), {255, 255, 255, 255});
    }
    const IMAGE32 img = image(data, 40, 30);
    const ICON ico = icon(data, 40, 30);
    const POINT centre{20, 15};
    for (double angle : {0.0, 0.3, 1.0, 2.5, -4.0, 1e9, std::nan("")}) {
        for (const POINT &anchor : {POINT{0, 0}, POINT{30, 20}, POINT{59, 47}, POINT{INT32_MIN / 2, 7}}) {
            Canvas canvas(60, 48);
            canvas.clip(5, 6, 50, 40);
            G_IMAGE32_vPutRotated(&canvas.bmp, &img, &anchor, &centre, angle);
            G_IMAGE32_vPutRotatedOld(&canvas.bmp, &ico, &anchor, &centre, angle);
            EXPECT_TRUE(canvas.guardsIntact());
            EXPECT_EQ(canvas.drawn(), clipSet(canvas.drawn(), 5, 6, 50, 40));
        }
    }
}

TEST(GImage32, PartialReadersDrawTheirShare)
{
    std::vector<U8> data;
    for (int i = 0; i < 16; ++i) {
        data.insert(data.end(), {255, 255, 255, 255});
    }
    const IMAGE32 img = image(data, 4, 4);
    const POINT at{1, 1};
    Canvas part(8, 8);
    G_IMAGE32_PART_vPutNew(&part.bmp, &img, &at, 0.5f, 0.75f);
    XYSet expected;
    for (S32 y = 1; y <= 3; ++y) {
        for (S32 x = 1; x <= 2; ++x) {
            expected.insert({x, y});
        }
    }
    EXPECT_EQ(part.drawn(), expected);

    Canvas half(8, 8);
    G_IMAGE32_vPut_Half(&half.bmp, &img, &at, 1, 2);
    expected.clear();
    for (S32 row = 0; row <= 2; ++row) {
        for (S32 c = 2; c <= 3; ++c) {
            expected.insert({1 + c, 1 + row});
        }
    }
    EXPECT_EQ(half.drawn(), expected);

    Canvas whole(8, 8);
    G_IMAGE32_vPut_Half(&whole.bmp, &img, &at, 0, 0);
    EXPECT_EQ(whole.drawn().size(), 16u);
}

TEST(GImage16, RunsRepeatTheRowsLastColourAndEndAtTheRowEnd)
{
    // Row 0: A, then 0xFFFF 5 (cut at the row end); row 1 starts after it:
    // 0xFFFF 1 with no colour yet (0), then B, B, B.
    const std::vector<U16> data = {0x1111, 0xFFFF, 5, 0xFFFF, 1, 0x2222, 0x2222, 0x2222};
    const IMAGE img{data.data(), nullptr, 4, 2, 0};
    Canvas canvas(6, 4, 0x0F0F);
    const POINT at{1, 1};
    G_IMAGE_vPut(&canvas.bmp, &img, &at);
    EXPECT_EQ(canvas.at(1, 1), 0x1111);
    EXPECT_EQ(canvas.at(4, 1), 0x1111);
    EXPECT_EQ(canvas.at(1, 2), 0x0000);
    EXPECT_EQ(canvas.at(4, 2), 0x2222);

    const std::vector<U16> plain = {1, 2, 3, 4, 5, 6};
    const IMAGE flat{plain.data(), nullptr, 3, 2, 0};
    Canvas part(6, 4, 0);
    G_IMAGE_PART_vPut(&part.bmp, &flat, &at, 0.67f, 1.0f);
    EXPECT_EQ(part.drawn(), (XYSet{{1, 1}, {2, 1}, {1, 2}, {2, 2}}));
    EXPECT_EQ(part.at(1, 2), 4);
}

TEST(GImage32, ConditionDrawsOnlyInsideTheSector)
{
    std::vector<U8> data;
    for (int i = 0; i < 20 * 20; ++i) {
        data.insert(data.end(), {255, 255, 255, 255});
    }
    const IMAGE32 img = image(data, 20, 20);
    const POINT at{0, 0};
    POINT centre{10, 10};
    Canvas canvas(20, 20);
    G_IMAGE32_vPutCondition(&canvas.bmp, &img, &at, 8, 10.0f, 80.0f, &centre, 1);
    ASSERT_FALSE(canvas.drawn().empty());
    for (const XY &p : canvas.drawn()) {
        EXPECT_GE(p.first, 10);
        EXPECT_GE(p.second, 10);
    }
}

} // namespace
