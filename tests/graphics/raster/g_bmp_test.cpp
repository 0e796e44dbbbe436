// Whole-bitmap fills and block copies.
#include <gtest/gtest.h>

#include "g_bmp.h"
#include "raster_canvas.h"

using namespace raster_test;

namespace {

// Gives every logical pixel a colour of its own, rowStep * y + x + 1, so
// that a copy shows where each pixel came from.
void numberPixels(Canvas &canvas, S32 rowStep)
{
    for (S32 y = 0; y < canvas.bmp.pixels_high; ++y) {
        for (S32 x = 0; x < canvas.bmp.pixels_wide; ++x) {
            canvas.set(x, y, COLOR(rowStep * y + x + 1));
        }
    }
}

TEST(GBmp, SetFillsTheWholeBufferIgnoringTheClip)
{
    Canvas canvas(3, 5, 0x0000);
    canvas.clip(1, 1, 1, 1);
    G_BMP_vSet(&canvas.bmp, 0xA5A5);
    // Stride 4 x 6 rows: the padding column and row are filled too.
    EXPECT_EQ(canvas.changedAnywhere(0x0000), 24u);
    EXPECT_EQ(canvas.changedAnywhere(0xA5A5), 0u);
    EXPECT_TRUE(canvas.guardsIntact());

    BITMAP none = canvas.bmp;
    none.pBuffer = nullptr;
    G_BMP_vSet(&none, 0x1111);
}

TEST(GBmp, CopyRegionMovesABandRowByRow)
{
    Canvas wide(10, 4);
    numberPixels(wide, 0x100);
    Canvas page(4, 4);
    // Physical columns 5..7 of the wide picture to columns 1..3 of the page.
    G_BMP_vCopyRegion(&wide.bmp, &page.bmp, 5, 1, 3);
    for (S32 y = 0; y < 4; ++y) {
        EXPECT_EQ(page.at(0, y), 0);
        for (S32 i = 0; i < 3; ++i) {
            EXPECT_EQ(page.at(1 + i, y), wide.at(5 + i, y));
        }
    }
    Canvas untouched(4, 4);
    G_BMP_vCopyRegion(&wide.bmp, &untouched.bmp, 0, 0, 0);
    EXPECT_TRUE(untouched.drawn().empty());
}

TEST(GBmp, CopiesThatWouldLeaveABufferAreCut)
{
    Canvas src(10, 4, 0x1111);
    Canvas dst(4, 4);
    G_BMP_vCopyRegion(&src.bmp, &dst.bmp, 0, 2, 10);
    G_BMP_vCopyRegion(&src.bmp, &dst.bmp, -30, 0, 100);
    G_BMP_vCopyRegion(&src.bmp, &dst.bmp, 0, INT32_MAX, 4);
    G_BMP_vCopyRegion(&src.bmp, &dst.bmp, INT32_MIN, -5, UINT32_MAX);
    EXPECT_TRUE(dst.guardsIntact());
    EXPECT_TRUE(src.guardsIntact());

    POINT at{2, 2}, from{-3, 1};
    G_BMP_vPlaceLogicalOnLogical(&dst.bmp, &at, &src.bmp, &from, 50, 50);
    at = {INT32_MIN, INT32_MAX};
    G_BMP_vPlaceLogicalOnLogical(&dst.bmp, &at, &src.bmp, &from, UINT32_MAX, UINT32_MAX);
    EXPECT_TRUE(dst.guardsIntact());
}

TEST(GBmp, PlaceLogicalOnLogicalCopiesByLowerLeftCorners)
{
    Canvas src(6, 6);
    numberPixels(src, 0x10);
    Canvas dst(8, 8);
    POINT at{3, 4}, from{1, 2};
    G_BMP_vPlaceLogicalOnLogical(&dst.bmp, &at, &src.bmp, &from, 3, 2);
    XYSet expected;
    for (S32 j = 0; j < 2; ++j) {
        for (S32 i = 0; i < 3; ++i) {
            EXPECT_EQ(dst.at(3 + i, 4 + j), src.at(1 + i, 2 + j));
            expected.insert({3 + i, 4 + j});
        }
    }
    EXPECT_EQ(dst.drawn(), expected);
}

TEST(GBmp, CopyPhysicalToLogicalFlipsRowsAndSkipsTheTransparentColour)
{
    Canvas src(4, 4);
    // Physical row 0 is the top row: fill rows 0..1 of columns 0..1.
    src.pixels()[0] = 0x0000;
    src.pixels()[1] = 0xFFFE;
    src.pixels()[4] = 0x1234;
    src.pixels()[5] = 0x5678;
    const POINT from{0, 0};
    const POINT at{2, 3};
    struct Case {
        COLOR transparency;
        XYSet drawn;
    };
    // The source's top row lands on the destination's upper row (y 4).
    const Case cases[] = {
        {0xFFFE, {{3, 4}, {2, 3}, {3, 3}}}, // every pixel copied; black at (2, 4) is invisible here
        {0x0000, {{3, 4}, {2, 3}, {3, 3}}}, // black skipped
        {0x1234, {{3, 4}, {3, 3}}},
    };
    for (const Case &c : cases) {
        Canvas dst(6, 6, 0x0000);
        dst.set(2, 4, 0x9999);
        G_BMP_vCopyPhysicalToLogical(&dst.bmp, &at, &src.bmp, &from, 2, 2, c.transparency);
        XYSet drawn = dst.drawn();
        drawn.erase({2, 4});
        EXPECT_EQ(drawn, c.drawn) << std::hex << c.transparency;
        EXPECT_EQ(dst.at(2, 4), c.transparency == 0x0000 ? 0x9999 : 0x0000);
        if (c.transparency != 0x1234) {
            EXPECT_EQ(dst.at(2, 3), 0x1234);
        }
        EXPECT_EQ(dst.at(3, 4), 0xFFFE);
    }
}

} // namespace
