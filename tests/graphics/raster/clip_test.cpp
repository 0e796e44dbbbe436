// Every clipped drawing call, against every kind of clip window: inside the
// window it draws exactly what it draws unclipped, outside it nothing, and
// never past the buffer.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "g_arc.h"
#include "g_bmp.h"
#include "g_box.h"
#include "g_circle.h"
#include "g_icon.h"
#include "g_image.h"
#include "g_line.h"
#include "g_pixel.h"
#include "raster_canvas.h"

using namespace raster_test;

namespace {

// Draws each shape twice through the same callback, once on an unclipped canvas and once per
// window on a fresh clipped one, then compares the two pixel by pixel. The unclipped drawing is
// the only reference, so no expected pixels are written down here. It is checked first for intact
// guards and for having drawn something, since the comparisons mean nothing without that. A new
// shape needs only an entry in primitives().
constexpr U32 kW = 40;
constexpr U32 kH = 30;
// Not black, so that a stray write of 0 outside the window shows up as a change.
constexpr COLOR kBackground = 0x4208;
constexpr COLOR kInk = 0xFFE0;

// The callback takes nothing but the bitmap, so the reference and the clipped canvas get identical
// arguments; the name only labels failures.
struct Primitive {
    const char *name;
    std::function<void(BITMAP *)> draw;
};

const U8 kIndexed[] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF1, 0x23};
const ICON kIndexedIcon{kIndexed, nullptr, 6, 3, ICON_UNPADDED_BUFFERS};

// Gives n pixels of four bytes each, alpha last: 12 * 9 pixels make 432 bytes.
std::vector<U8> whiteRgba(int n, U8 alpha)
{
    std::vector<U8> out;
    for (int i = 0; i < n; ++i) {
        out.insert(out.end(), {255, 255, 255, alpha});
    }
    return out;
}
// Must stay above the two descriptors below and keep its size: they hold its data() pointer, and
// globals in one file are initialised in order of definition.
const std::vector<U8> kRgba = whiteRgba(12 * 9, 160);
const ICON kRgbaIcon{kRgba.data(), nullptr, 12, 9, ICON_PNG_IMAGE32};
// The same bytes as kRgbaIcon under the other descriptor type, because some picture calls take an
// ICON and others an IMAGE32.
const IMAGE32 kRgbaImage{kRgba.data(), nullptr, 12, 9, 0};

std::vector<Primitive> primitives()
{
    // Static because the block copy callback uses its address after this function has returned;
    // the pixel words are static for the same reason.
    static BITMAP source = [] {
        static U32 words[kW * kH / 2];
        // Two 16-bit pixels per word. The upper half stays 0x1234 and the lower runs from 0x5678
        // to 0x58CF, so no pixel equals the transparent colour 0xFFFE used in the block copy.
        for (U32 i = 0; i < kW * kH / 2; ++i) {
            words[i] = 0x12345678u + i;
        }
        BITMAP b;
        G_BUFFERS_pCreateBitmap(kW, kH, &b, words);
        return b;
    }();
    // Captured by value in the callbacks below, which outlive this local.
    auto pt = [](S32 x, S32 y) { return POINT{x, y}; };
    // The coordinates overrun the canvas on purpose, so the unclipped reference also tests the
    // buffer limits. The first entry, for instance, runs from (-1, 0) to (40, 30), both just
    // outside.
    return {
        {"pixels", [](BITMAP *b) { for (S32 x = -1; x <= S32(kW); ++x) G_PIXEL_vPut(b, x, x * 3 / 4, kInk); }},
        {"alpha pixels", [](BITMAP *b) { for (S32 y = -1; y <= S32(kH); ++y) G_PIXEL_vPutAlpha(b, y + 3, y, kInk, 90); }},
        {"shallow line", [=](BITMAP *b) { POINT s = pt(-7, 3), e = pt(47, 25); G_LINE_vDraw(b, kInk, &s, &e); }},
        {"steep line", [=](BITMAP *b) { POINT s = pt(30, -5), e = pt(4, 36); G_LINE_vDraw(b, kInk, &s, &e); }},
        {"alpha rows and columns", [=](BITMAP *b) {
             // Rows and columns cross, so some pixels blend twice, and the result depends on the
             // order. Both canvases see the same order, which keeps them comparable. From k = 31
             // on the rows lie above the canvas.
             for (S32 k = -2; k < 45; k += 3) {
                 POINT s = pt(-5, k), e = pt(50, k);
                 G_LINE_vDrawAlpha(b, kInk, &s, &e, 64);
                 s = pt(k, -5), e = pt(k, 50);
                 G_LINE_vDrawAlpha(b, 0x001F, &s, &e, 200);
             }
         }},
        {"thick line", [=](BITMAP *b) { POINT s = pt(-3, 2), e = pt(44, 20); G_LINE_vDrawThick(b, kInk, &s, &e, 5); }},
        {"box", [=](BITMAP *b) { POINT a = pt(-2, 3); G_BOX_vDraw(b, kInk, &a, 30, 30); }},
        {"filled box", [=](BITMAP *b) { POINT a = pt(3, -4); G_BOX_vDrawFilled(b, kInk, &a, 50, 20); }},
        {"alpha box", [=](BITMAP *b) { POINT a = pt(6, 2); G_BOX_vDrawAlpha(b, kInk, &a, 40, 40, 77); }},
        {"alpha filled box", [=](BITMAP *b) { POINT a = pt(-6, 5); G_BOX_vDrawFilledAlpha(b, kInk, &a, 30, 12, 77); }},
        {"rounded box", [=](BITMAP *b) { POINT a = pt(-3, -2); G_BOX_vDrawRounded(b, kInk, &a, 36, 28, 9); }},
        {"rounded filled box", [=](BITMAP *b) { POINT a = pt(8, 3); G_BOX_vDrawRoundedFilled(b, kInk, &a, 40, 40, 11); }},
        {"rounded alpha box", [=](BITMAP *b) { POINT a = pt(2, 1); G_BOX_vDrawRoundedAlpha(b, kInk, &a, 45, 25, 7, 100); }},
        {"rounded alpha filled box", [=](BITMAP *b) {
             POINT a = pt(-9, 6);
             G_BOX_vDrawRoundedFilledAlpha(b, kInk, &a, 35, 29, 10, 100);
         }},
        {"circle", [=](BITMAP *b) { POINT c = pt(12, 14); G_CIRCLE_vDrawWithNoBound(b, kInk, &c, 34); }},
        {"circle on the edges", [=](BITMAP *b) { POINT c = pt(30, 20); G_CIRCLE_vDraw(b, kInk, &c, 30); }},
        {"filled circle", [=](BITMAP *b) { POINT c = pt(35, 5); G_CIRCLE_vDrawFilled(b, kInk, &c, 26); }},
        {"arc", [=](BITMAP *b) { POINT c = pt(20, 14); G_ARC_vDraw(b, kInk, &c, 16, 100, 30); }},
        {"indexed icon", [=](BITMAP *b) {
             // Anchors climb diagonally from (-6, -2) to (27, 31), so the small icon meets the
             // edges at several offsets, both upright and rotated.
             for (S32 y = -2; y < 32; y += 3) {
                 POINT a = pt(y - 4, y);
                 G_ICON_vPut(b, &kIndexedIcon, &a);
                 G_ICON_vPutRotated(b, &kIndexedIcon, &a, G_ICON_ROTATE_90);
             }
         }},
        {"rgba icon", [=](BITMAP *b) {
             POINT a = pt(-4, 25);
             G_ICON_vPut(b, &kRgbaIcon, &a);
             a = pt(33, -3);
             G_ICON_vPut(b, &kRgbaIcon, &a);
         }},
        {"rotated picture", [=](BITMAP *b) {
             POINT a = pt(20, 15), c = pt(6, 4);
             G_IMAGE32_vPutRotated(b, &kRgbaImage, &a, &c, 0.6);
             a = pt(38, 28);
             G_IMAGE32_vPutRotatedOld(b, &kRgbaIcon, &a, &c, 2.2);
         }},
        {"partial pictures", [=](BITMAP *b) {
             POINT a = pt(-3, 22);
             G_IMAGE32_PART_vPutNew(b, &kRgbaImage, &a, 0.8f, 0.9f);
             POINT centre = pt(4, 26);
             a = pt(30, -2);
             G_IMAGE32_PART_vPut(b, &kRgbaImage, &a, &centre, 200);
         }},
        {"block copy", [=](BITMAP *b) {
             // The 50 columns asked for exceed the 40 of the source as well as the destination, so
             // the copy has to be cut on both sides.
             POINT at = pt(-5, 12), from = pt(0, 0);
             G_BMP_vCopyPhysicalToLogical(b, &at, &source, &from, 50, 25, 0xFFFE);
         }},
    };
}

// All four bounds are inclusive and y grows upwards: left == right is one column, left > right is
// empty.
struct ClipWindow {
    S32 left, bottom, right, top;
};

TEST(Clipping, InsideTheWindowAsUnclippedOutsideNothing)
{
    // For the empty and wholly outside windows no pixel counts as inside, so the whole canvas must
    // keep its background.
    const ClipWindow windows[] = {
        {5, 4, 30, 22},  // inside
        {0, 4, 30, 22},  // on the left edge
        {5, 0, 30, 22},  // on the bottom edge
        {5, 4, 39, 22},  // on the right edge
        {5, 4, 30, 29},  // on the top edge
        {10, 10, 10, 10}, // one pixel
        {20, 4, 10, 22}, // empty
        {50, 40, 60, 60}, {-20, -20, -5, -5}, {5, 35, 30, 40}, // wholly outside
        {-100, -100, 100, 100}, // larger than the buffer
    };
    for (const Primitive &p : primitives()) {
        Canvas full(kW, kH, kBackground);
        p.draw(&full.bmp);
        // Fatal checks: a damaged or blank reference would make the window comparisons below
        // worthless.
        ASSERT_TRUE(full.guardsIntact()) << p.name;
        ASSERT_FALSE(full.drawn(kBackground).empty()) << p.name;
        for (const ClipWindow &w : windows) {
            // A new canvas per window, as blended shapes would otherwise build up on the previous
            // result.
            Canvas clipped(kW, kH, kBackground);
            clipped.clip(w.left, w.bottom, w.right, w.top);
            p.draw(&clipped.bmp);
            EXPECT_TRUE(clipped.guardsIntact()) << p.name;
            for (S32 y = 0; y < S32(kH); ++y) {
                for (S32 x = 0; x < S32(kW); ++x) {
                    const bool inside = x >= w.left && x <= w.right && y >= w.bottom && y <= w.top;
                    // Stops the test at the first wrong pixel instead of reporting up to 1200 per
                    // window.
                    ASSERT_EQ(clipped.at(x, y), inside ? full.at(x, y) : kBackground)
                        << p.name << " window " << w.left << "," << w.bottom << "," << w.right << "," << w.top
                        << " at " << x << "," << y;
                }
            }
            // The padding column and row of the buffer stay untouched too.
            EXPECT_EQ(clipped.changedAnywhere(kBackground), clipped.drawn(kBackground).size()) << p.name;
        }
    }
}

} // namespace
