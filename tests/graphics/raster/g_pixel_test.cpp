// Single pixels: the clip bounds, the blend and the two addressings.
#include <gtest/gtest.h>

#include "g_pixel.h"
#include "raster_canvas.h"

using namespace raster_test;

namespace {

// Checks single-pixel writes and reads against the clip window, the edges of the buffer and the
// blend formula. Logical calls count rows from the bottom and obey the clip, while the physical
// ones count from the top and obey only the buffer. The tests write through one addressing and
// read through the other, or look at the raw buffer, to tie the two together.
TEST(GPixel, DrawsOnEveryClipBoundAndNotOneBeyond)
{
    struct Case {
        S32 x, y;
        bool drawn;
    };
    // Clip window x 2..7, y 3..9.
    const Case cases[] = {
        {2, 5, true},  {7, 5, true},  {4, 3, true},  {4, 9, true},  {2, 3, true}, {7, 9, true},
        {1, 5, false}, {8, 5, false}, {4, 2, false}, {4, 10, false}, {-1, -1, false}, {INT32_MAX, INT32_MIN, false},
    };
    for (const Case &c : cases) {
        Canvas canvas(12, 12);
        canvas.clip(2, 3, 7, 9);
        G_PIXEL_vPut(&canvas.bmp, c.x, c.y, 0x1234);
        // Alpha 0 writes the colour at full strength, so one expected set serves both calls.
        G_PIXEL_vPutAlpha(&canvas.bmp, c.x, c.y, 0x1234, 0);
        EXPECT_EQ(canvas.drawn(), (c.drawn ? XYSet{{c.x, c.y}} : XYSet{})) << c.x << "," << c.y;
    }
}

// Each channel is (new * (256 - alpha) + old * alpha) >> 8, computed on its own. The weights add
// up to 256, so equal colours come back unchanged.
TEST(GPixel, BlendWeighsTheOldPixelOverTwoHundredFiftySix)
{
    struct Case {
        COLOR color, old;
        U8 alpha;
        COLOR expected;
    };
    const Case cases[] = {
        {0xFFFF, 0x0000, 0, 0xFFFF},   // alpha 0 replaces
        {0xFFFF, 0x0000, 128, 0x7BEF}, // 15, 31, 15
        {0x0000, 0xFFFF, 128, 0x7BEF}, // the old pixel weighs the same
        {0xFFFF, 0x0000, 255, 0x0000}, // 31 >> 8 = 0: one step of the new colour at most
        {0xF800, 0x001F, 64, 0xB807},  // R 31*192>>8 = 23, B 31*64>>8 = 7
        {0x07E0, 0x07E0, 200, 0x07E0}, // equal colours stay: 63 * 256 >> 8 = 63
    };
    for (const Case &c : cases) {
        // The canvas is filled with the old colour, which makes it the pixel being blended over.
        Canvas canvas(2, 2, c.old);
        G_PIXEL_vPutAlpha(&canvas.bmp, 1, 1, c.color, c.alpha);
        EXPECT_EQ(canvas.at(1, 1), c.expected) << std::hex << c.color << " over " << c.old << " a " << int(c.alpha);
    }
}

TEST(GPixel, LogicalRowsCountUpFromTheBottomOfTheBuffer)
{
    Canvas canvas(800, 480);
    G_PIXEL_vPut(&canvas.bmp, 0, 0, 0x1111);
    G_PIXEL_vPut(&canvas.bmp, 0, 479, 0x2222);
    EXPECT_EQ(canvas.pixels()[800 * 479], 0x1111);
    EXPECT_EQ(canvas.pixels()[0], 0x2222);

    // Physical rows count down from the top.
    G_PIXEL_vPutDirect(&canvas.bmp, 5, 2, 0x3333);
    EXPECT_EQ(canvas.pixels()[2 * 800 + 5], 0x3333);
    EXPECT_EQ(G_PIXEL_colorGetPhysicalPixel(&canvas.bmp, 5, 2), 0x3333);
    // Physical row 2 of 480 is logical row 479 - 2 = 477.
    EXPECT_EQ(canvas.at(5, 477), 0x3333);
}

TEST(GPixel, PhysicalCallsIgnoreTheClipButNotTheBuffer)
{
    Canvas canvas(6, 5);
    canvas.clip(2, 2, 3, 3);
    G_PIXEL_vPutDirect(&canvas.bmp, 0, 0, 0x1111);
    EXPECT_EQ(canvas.pixels()[0], 0x1111);

    // Stride 6, 6 rows (5 rounded up): the padding row is still buffer.
    for (const XY &p : {XY{6, 0}, XY{-1, 0}, XY{0, 6}, XY{0, -1}, XY{INT32_MAX, INT32_MAX}}) {
        G_PIXEL_vPutDirect(&canvas.bmp, p.first, p.second, 0xFFFF);
        EXPECT_EQ(G_PIXEL_colorGetPhysicalPixel(&canvas.bmp, p.first, p.second), 0);
    }
    G_PIXEL_vPutDirect(&canvas.bmp, 5, 5, 0x4444);
    EXPECT_EQ(G_PIXEL_colorGetPhysicalPixel(&canvas.bmp, 5, 5), 0x4444);
    EXPECT_TRUE(canvas.guardsIntact());
}

TEST(GPixel, AClipRectangleWiderThanTheBufferIsCutToIt)
{
    Canvas canvas(4, 4);
    canvas.clip(-100, -100, 100, 100);
    for (S32 v : {-1, 4, 5, 100}) {
        G_PIXEL_vPut(&canvas.bmp, v, 1, 0xFFFF);
        G_PIXEL_vPut(&canvas.bmp, 1, v, 0xFFFF);
        G_PIXEL_vPutAlpha(&canvas.bmp, v, v, 0xFFFF, 3);
    }
    EXPECT_TRUE(canvas.guardsIntact());
    // A column past the edge could wrap onto a neighbouring row, where the guard words would not
    // notice it, so the picture itself must also be empty.
    EXPECT_TRUE(canvas.drawn().empty());

    // A record without a buffer draws nothing.
    BITMAP empty = canvas.bmp;
    empty.pBuffer = nullptr;
    G_PIXEL_vPut(&empty, 1, 1, 0xFFFF);
    EXPECT_EQ(G_PIXEL_colorGetPhysicalPixel(&empty, 1, 1), 0);
}

} // namespace
