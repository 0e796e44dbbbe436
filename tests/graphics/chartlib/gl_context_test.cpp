// Chart-drawing library, interface layer: the context and its defaults, the
// clip area, the pen, colours, the settings' refusals, the tables and the
// rotation context.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "chartlib_canvas.h"
#include "gp_gl.h"

namespace {

// Sets up contexts through the library's own calls and then reads the struct fields or the pixels
// back. Canvas supplies a context over a buffer of 32-bit words; At and Lit read that buffer.
// Callers give y counted up from the bottom, while the context stores rows counted down from the
// top, so the expected y values in the clip and pen tests are flipped. The palette and the font,
// pattern and bitmap tables outlive a context, so a test that fills an entry clears it before it
// ends.
TEST(GlContext, FreshContextOverTheScreen) {
    Canvas c(800, 480);
    const GR_CONTEXT &gc = c.gc;
    EXPECT_EQ(gc.vsptr, c.words.data());
    EXPECT_EQ(gc.npix, 2);
    EXPECT_EQ(gc.scrdim.rowsize, 400);
    EXPECT_EQ(gc.scrdim.nrows, 480);
    // Two 16-bit pixels share a word: 800 / 2 = 400 words a row, and 400 x 480 rows x 4 bytes =
    // 768000.
    EXPECT_EQ(gc.nbytes, 768000u);
    EXPECT_EQ(gc.cliporig.px, 0);
    EXPECT_EQ(gc.cliporig.py, 0);
    EXPECT_EQ(gc.cliplim.px, 799);
    EXPECT_EQ(gc.cliplim.py, 479);
    EXPECT_EQ(gc.cp.px, 0);
    EXPECT_EQ(gc.cp.py, 0);
    EXPECT_EQ(gc.mode, GL_MODE_REPLACE);
    EXPECT_EQ(gc.PixelSize, 1);
    EXPECT_EQ(gc.DrTool, STD_PEN);
    EXPECT_EQ(gc.status, GC_VIRTUAL);
    EXPECT_EQ(gc.fntattrib.zx, 1);
    EXPECT_EQ(gc.fntattrib.zy, 1);

    // A zeroed struct shows that the white comes from gr_InitGC itself and not from anything
    // Canvas may do.
    GR_CONTEXT fresh{};
    gr_InitGC(&fresh, 800, 480, c.words.data());
    EXPECT_EQ(fresh.colour, 0xFFFFu);
}

TEST(GlContext, InitLeavesPatternAndBitmapState) {
    Canvas c(16, 16);
    gr_SetPatternStatus(&c.gc, 1);
    gr_SetBitmapZoom(&c.gc, 3, 4);
    // A second init on the same context is not a full reset: the pattern status and bitmap zoom
    // set above must survive it.
    gr_InitGC(&c.gc, 16, 16, c.words.data());
    EXPECT_EQ(c.gc.ptrnattrib.status, GL_BOOL_TRUE);
    EXPECT_EQ(c.gc.bmpattrib.zx, 3);
    EXPECT_EQ(c.gc.bmpattrib.zy, 4);
}

TEST(GlContext, OddWidthRoundsRowUpToWholeWords) {
    Canvas c(21, 21);
    // (21 + 1) / 2 = 11 words, so the second half of each row's last word is padding.
    EXPECT_EQ(c.gc.scrdim.rowsize, 11);
    EXPECT_EQ(c.gc.nbytes, 21u * 11u * 4u);
    // The last column is usable and does not spill into the next row.
    gf_PutPixel(&c.gc, 20, 0);
    EXPECT_EQ(c.At(20, 0), 0xFFFF);
    // With only 10 words a row, pixel 20 of row 0 would be the first pixel of row 1.
    EXPECT_EQ(c.At(0, 1), 0);
}

struct ClipAreaCase {
    const char *name;
    // The request in logical coordinates, with y from the bottom; w and h may be negative.
    SINT x, y, w, h;
    // The stored result in physical rows; all four edges are inclusive, so top is the smaller
    // number.
    SINT left, top, right, bottom;
    UINT32 rc;
};

TEST(GlContext, SetClipAreaConvertsAndReducesToTheBuffer) {
    const ClipAreaCase cases[] = {
        {"whole screen", 0, 0, 800, 480, 0, 0, 799, 479, GL_OK},
        {"left part outside", -10, 0, 20, 10, 0, 470, 9, 479, GL_CLIPPED},
        {"inside", 100, 200, 50, 30, 100, 250, 149, 279, GL_OK},
        {"negative sizes extend left and down", 149, 229, -50, -30, 100, 250, 149, 279, GL_OK},
        {"beyond the top and right", 700, 400, 200, 200, 700, 0, 799, 79, GL_CLIPPED},
        {"below the bottom", 0, -5, 10, 10, 0, 475, 9, 479, GL_CLIPPED},
    };
    for (const ClipAreaCase &k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(800, 480);
        EXPECT_EQ(gr_SetClipArea(&c.gc, k.x, k.y, k.w, k.h), k.rc);
        EXPECT_EQ(c.gc.cliporig.px, k.left);
        EXPECT_EQ(c.gc.cliporig.py, k.top);
        EXPECT_EQ(c.gc.cliplim.px, k.right);
        EXPECT_EQ(c.gc.cliplim.py, k.bottom);
    }
}

TEST(GlContext, ClipAreaWhollyOutsideIsEmptyAndDrawsNothing) {
    // Only the name and the request are read here; the zeros fill the expected columns, which this
    // test does not use. The last row sits at the integer limits, where x + w and y + h leave the
    // range of SINT.
    const ClipAreaCase cases[] = {
        {"right of the buffer", 900, 0, 10, 10, 0, 0, 0, 0, 0},
        {"above the buffer", 0, 600, 10, 10, 0, 0, 0, 0, 0},
        {"zero width", 10, 10, 0, 10, 0, 0, 0, 0, 0},
        {"extreme values", std::numeric_limits<SINT>::max(), std::numeric_limits<SINT>::min(), 100, -100, 0, 0, 0, 0, 0},
    };
    for (const ClipAreaCase &k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(80, 48);
        gr_SetClipArea(&c.gc, k.x, k.y, k.w, k.h);
        // An empty area is stored as an origin beyond its limit on at least one axis. The exact
        // numbers are left open; code that reads the fields should compare them rather than look
        // for a special value.
        EXPECT_TRUE(c.gc.cliporig.px > c.gc.cliplim.px || c.gc.cliporig.py > c.gc.cliplim.py);
        gr_SetAbsPenPos(&c.gc, 0, 0);
        // The line runs from corner to corner, so a clip area left open by mistake would very
        // likely show lit pixels.
        EXPECT_EQ(gr_DrawAbsLine(&c.gc, 79, 47), GL_CLIPPED);
        gr_SetPixelSize(&c.gc, 3);
        // The second line uses the brush at pixel size 3, so the empty area has to hold for both
        // drawing tools.
        gr_SetDrawingTool(&c.gc, BRUSH);
        gr_DrawAbsLine(&c.gc, 0, 47);
        EXPECT_TRUE(c.Lit().empty());
    }
}

TEST(GlContext, PenIsConvertedToPhysicalRows) {
    Canvas c(800, 480);
    EXPECT_EQ(gr_SetAbsPenPos(&c.gc, 5, 0), GL_OK);
    EXPECT_EQ(c.gc.cp.px, 5);
    EXPECT_EQ(c.gc.cp.py, 479);
    PIXELPOS logical{};
    gr_GetLogicPosition(&c.gc, &logical);
    EXPECT_EQ(logical.px, 5);
    EXPECT_EQ(logical.py, 0);
    // Outside the clip area the pen still moves.
    EXPECT_EQ(gr_SetAbsPenPos(&c.gc, -3, 500), GL_CLIPPED);
    EXPECT_EQ(c.gc.cp.px, -3);
    // 479 - 500 = -21. GL_CLIPPED is only a warning here, and the position is stored unclamped, so
    // a later line can start outside the area.
    EXPECT_EQ(c.gc.cp.py, -21);
}

TEST(GlContext, ColourByPaletteIndexOrDirect) {
    Canvas c(8, 8);
    gr_SetColorPalette(nullptr); // the default: the colour table from entry 148
    gr_SetColor(&c.gc, 3);
    // Index 3 counts from the default base: 148 + 3 = 151.
    EXPECT_EQ(c.gc.colour, gCOLOR_pcolColorTable[151]);
    // A Direct value is stored as it is, without a palette lookup.
    gr_SetColor(&c.gc, Direct(0xF800));
    EXPECT_EQ(c.gc.colour, 0xF800u);

    const COLOR palette[4] = {0x1111, 0x2222, 0x3333, 0x4444};
    gr_SetColorPalette(palette);
    gr_SetColor(&c.gc, 2);
    EXPECT_EQ(c.gc.colour, 0x3333u);
    // The palette is set without a context, so it would stay in force for later tests unless the
    // default is put back.
    gr_SetColorPalette(nullptr);

    // An index past the colour table is refused and the colour kept.
    EXPECT_EQ(gr_SetColor(&c.gc, GL_PALETTE_ENTRIES - 1), GL_OK);
    // 148 + GL_PALETTE_ENTRIES - 1 = 255, the last index that is accepted with the default
    // palette.
    EXPECT_EQ(c.gc.colour, gCOLOR_pcolColorTable[255]);
    EXPECT_EQ(gr_SetColor(&c.gc, GL_PALETTE_ENTRIES), GL_BAD_INDEX);
    EXPECT_EQ(gr_SetColor(&c.gc, 0x7FFFFFFF), GL_BAD_INDEX);
    EXPECT_EQ(c.gc.colour, gCOLOR_pcolColorTable[255]);
}

TEST(GlContext, SettingsRefuseOrWarnAsDocumented) {
    Canvas c(8, 8);
    EXPECT_EQ(gr_SetPixelSize(&c.gc, 0), GL_BAD_PIXEL_SIZE);
    EXPECT_EQ(gr_SetPixelSize(&c.gc, -4), GL_BAD_PIXEL_SIZE);
    // A refused size leaves the earlier one in place.
    EXPECT_EQ(c.gc.PixelSize, 1);
    EXPECT_EQ(gr_SetPixelSize(&c.gc, 3), GL_OK);
    EXPECT_EQ(c.gc.PixelSize, 3);

    // XOR and the brush together only warn; both settings take effect.
    EXPECT_EQ(gr_SetGMode(&c.gc, GL_MODE_XOR), GL_OK);
    EXPECT_EQ(gr_SetDrawingTool(&c.gc, BRUSH), GL_BRUSH_WITH_XOR);
    EXPECT_EQ(c.gc.DrTool, BRUSH);
    EXPECT_EQ(gr_SetGMode(&c.gc, GL_MODE_OR), GL_OK);
    // The warning depends on which call completes the pair: choosing the brush under XOR gives one
    // code, choosing XOR with the brush set gives the other.
    EXPECT_EQ(gr_SetGMode(&c.gc, GL_MODE_XOR), GL_XOR_WITH_BRUSH);
    EXPECT_EQ(c.gc.mode, GL_MODE_XOR);

    EXPECT_EQ(gr_SetPrintingDirection(&c.gc, 359), GL_OK);
    EXPECT_EQ(gr_SetPrintingDirection(&c.gc, 360), GL_BAD_DIRECTION);
    EXPECT_EQ(gr_SetPrintingDirection(&c.gc, -1), GL_BAD_DIRECTION);
    // Directions run from 0 to 359; neither refused value is wrapped into range or stored.
    EXPECT_EQ(c.gc.PrintDir, 359);

    EXPECT_EQ(gr_SetVideoGraphMode(&c.gc), GL_OK);
    EXPECT_EQ(c.gc.status, GC_PHYSICAL);
    EXPECT_EQ(gr_ResetVideoGraphMode(&c.gc), GL_OK);
    EXPECT_EQ(c.gc.status, GC_VIRTUAL);
}

TEST(GlContext, TableIndexesOutsideTheirTablesAreRefused) {
    Canvas c(8, 8);
    static const UCHAR data[8] = {};
    static const FONT font{};
    // The font table has entries 0 to 69, so 70 is the first index past its end.
    EXPECT_EQ(gr_AddFont(&font, 70), GL_BAD_INDEX);
    EXPECT_EQ(gr_AddFont(&font, -1), GL_BAD_INDEX);
    EXPECT_EQ(gr_AddFont(&font, 69), GL_OK);
    EXPECT_EQ(gr_SetFontType(&c.gc, 69), GL_OK);
    EXPECT_EQ(c.gc.fntattrib.Fptr, &font);
    EXPECT_EQ(gr_SetFontType(&c.gc, 70), GL_BAD_INDEX);
    // The refused selection keeps font 69 chosen.
    EXPECT_EQ(c.gc.fntattrib.Ftyp, 69);
    // Entry 69 is emptied again because the table is shared by all contexts.
    gr_AddFont(nullptr, 69);

    EXPECT_EQ(gr_InitPattern(data, GL_PATTERN_TYPES, 8, 1, 1), GL_BAD_INDEX);
    EXPECT_EQ(gr_SetPatternType(&c.gc, GL_PATTERN_TYPES), GL_BAD_INDEX);
    EXPECT_EQ(gr_InitBitmap(&c.gc, data, GL_BITMAP_TYPES, 2, 2, 2), GL_BAD_INDEX);
    EXPECT_EQ(gr_PrintBitmapWithType(&c.gc, 255, 0), GL_BAD_INDEX);
    EXPECT_TRUE(c.Lit().empty());
}

TEST(GlContext, PatternSelectionPointsIntoTheRegisteredBlock) {
    static const UCHAR block[3 * 8] = {};
    ASSERT_EQ(gr_InitPattern(block, 49, 8, 8, 8), GL_OK);
    Canvas c(8, 8);
    gr_SetPatternType(&c.gc, 49);
    EXPECT_EQ(c.gc.ptrnattrib.ptr, block);
    c.gc.ptrnattrib.curbit = 5;
    gr_SetPatternIndex(&c.gc, 2);
    // Each pattern in this block takes 8 bytes, so index 2 starts at 2 x 8 = 16.
    EXPECT_EQ(c.gc.ptrnattrib.ptr, block + 16);
    // Choosing another pattern starts it at its first bit; the 5 written by hand above must not
    // carry over.
    EXPECT_EQ(c.gc.ptrnattrib.curbit, 0);
    EXPECT_EQ(c.gc.ptrnattrib.zx, 1);
    // The zoom keeps the position, clears the repeat counters.
    c.gc.ptrnattrib.curbit = 3;
    c.gc.ptrnattrib.zxcounter = 1;
    gr_SetPatternZoom(&c.gc, 2, 2);
    EXPECT_EQ(c.gc.ptrnattrib.curbit, 3);
    EXPECT_EQ(c.gc.ptrnattrib.zxcounter, 0);
    gr_InitPattern(nullptr, 49, 0, 0, 0);
}

TEST(GlContext, BitmapRegistrationSelectsTheType) {
    static const UCHAR data[6] = {};
    Canvas c(8, 8);
    // Direction and zoom are set by hand to values other than the defaults, so the checks below
    // can see registration reset them.
    c.gc.bmpattrib.bmpdir = 2;
    c.gc.bmpattrib.zx = 4;
    ASSERT_EQ(gr_InitBitmap(&c.gc, data, 4, 3, 3, 6), GL_OK);
    // The row size is derived from the data: 6 bytes / 3 rows = 2.
    EXPECT_EQ(BitmapInfo[4].rowsize, 2);
    EXPECT_EQ(c.gc.bmpattrib.type, 4);
    EXPECT_EQ(c.gc.bmpattrib.bmpdir, 0);
    EXPECT_EQ(c.gc.bmpattrib.zx, 1);
    // A bitmap without rows has no row size rather than a division by zero.
    ASSERT_EQ(gr_InitBitmap(&c.gc, data, 4, 3, 0, 6), GL_OK);
    EXPECT_EQ(BitmapInfo[4].rowsize, 0);
    EXPECT_EQ(gr_PrintBitmapWithType(&c.gc, 4, 0), GL_OK);
    EXPECT_TRUE(c.Lit().empty());
    // The table entry points at this test's data and is shared, so it is cleared by hand.
    BitmapInfo[4] = BMAPINFO{};
}

// --- Rotation context ---

struct AngleCase {
    double degrees;     // requested
    double reduced;     // after the angle check, degrees
    // Quadrants are centred on 0, 90, 180 and -90 degrees, and normDegrees is the signed distance
    // from that centre: 123.4 lies in quadrant 2 at 33.4, and -30 stays in quadrant 1.
    SINT quadrant;
    double normDegrees; // angle within the quadrant
    // Fixed point with 1024 as 1.0, cut toward zero: cos 30 x 1024 = 886.8 gives 886. The shears
    // use the angle within the quadrant: -tan(a / 2) for X and sin(a) for Y.
    SLONG sin, cos, shearX, shearY;
    // x' = x cos + y sin and y' = y cos - x sin. At 30 degrees: (100 x 886 + 40 x 512) / 1024 =
    // 106.5, rounded to 107, and (40 x 886 - 100 x 512) / 1024 = -15.4, rounded to -15.
    SINT rotX, rotY;    // (100, 40) rotated
};

TEST(GlRotation, AngleCheckAndQ10SineCosine) {
    const AngleCase cases[] = {
        {0, 0, 1, 0, 0, 1024, 0, 0, 100, 40},
        {90, 90, 2, 0, 1024, 0, 0, 0, 40, -100},
        {180, 180, 3, 0, 0, -1024, 0, 0, -100, -40},
        {270, -90, 4, 0, -1024, 0, 0, 0, -40, 100},
        {30, 30, 1, 30, 512, 886, -274, 512, 107, -15},
        {-30, -30, 1, -30, -512, 886, 274, -512, 67, 85},
        {123.4, 123.4, 2, 33.4, 854, -563, -307, 563, -22, -105},
        {200, -160, 3, 20, -350, -962, -180, 350, -108, -3},
        {540, 180, 3, 0, 0, -1024, 0, 0, -100, -40},
        {-180, 180, 3, 0, 0, -1024, 0, 0, -100, -40},
        {360, 0, 1, 0, 0, 1024, 0, 0, 100, 40},
        {-90, -90, 4, 0, -1024, 0, 0, 0, -40, 100},
        {-540, 180, 3, 0, 0, -1024, 0, 0, -100, -40},
    };
    // About 9e-13 larger than pi / 180. At 180 degrees that adds up to 1.7e-10, more than the
    // 1e-12 tolerance below, so this factor cannot be swapped for a more exact one on its own.
    const double k = 0.017453292520882225;
    for (const AngleCase &c : cases) {
        SCOPED_TRACE(c.degrees);
        GP_ROTCONTEXT rc{};
        gr_ResetRotationContext(&rc);
        EXPECT_EQ(gr_SetRotationAngle(&rc, c.degrees), GL_OK);
        EXPECT_NEAR(rc.AngleRad, c.reduced * k, 1e-12);
        EXPECT_EQ(rc.Quadrant, c.quadrant);
        EXPECT_NEAR(rc.AngleNorm, c.normDegrees * k, 1e-12);
        EXPECT_EQ(rc.IntSinAngle, c.sin);
        EXPECT_EQ(rc.IntCosAngle, c.cos);
        EXPECT_EQ(rc.IntShearX, c.shearX);
        EXPECT_EQ(rc.IntShearY, c.shearY);
        SINT x = 0, y = 0;
        EXPECT_EQ(gr_PutStraightPoint(&rc, 100, 40, &x, &y), GL_OK);
        EXPECT_EQ(x, c.rotX);
        EXPECT_EQ(y, c.rotY);
    }
}

TEST(GlRotation, QuarterTurnOfAPointOnTheAxis) {
    GP_ROTCONTEXT rc{};
    gr_SetRotationAngle(&rc, 90);
    SINT x = 0, y = 0;
    gr_PutStraightPoint(&rc, 10, 0, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -10);
}

TEST(GlRotation, RoundingIsHalfAwayFromZeroAndFarPointsSaturate) {
    GP_ROTCONTEXT rc{};
    gr_SetRotationAngle(&rc, 0);
    rc.IntCosAngle = 512; // a half: 1 x 512 / 1024 = 0.5
    rc.IntSinAngle = 0;
    SINT x = 0, y = 0;
    gr_PutStraightPoint(&rc, 1, -1, &x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, -1);
    gr_SetRotationAngle(&rc, 45);
    gr_PutStraightPoint(&rc, std::numeric_limits<SINT>::max(), std::numeric_limits<SINT>::max(), &x, &y);
    // At 45 degrees sine and cosine are both 724, so x would be about 1.41 times the maximum and
    // is held at the limit. The two terms of y cancel, so y is no test of saturation.
    EXPECT_EQ(x, std::numeric_limits<SINT>::max());
}

TEST(GlRotation, StepAddsToTheCurrentAngle) {
    GP_ROTCONTEXT rc{};
    gr_SetRotationAngle(&rc, 350);
    gr_StepRotationAngle(&rc, 20);
    // 350 is first reduced to -10, and the step of 20 then gives 10.
    EXPECT_NEAR(rc.AngleRad, 10 * 0.017453292520882225, 1e-9);
    EXPECT_EQ(rc.Quadrant, 1);
    EXPECT_EQ(rc.IntSinAngle, 177); // sin 10 degrees x 1024 = 177.8
}

TEST(GlRotation, AngleZeroClearsTheDestinationAndResetClearsTheArea) {
    GP_ROTCONTEXT rc{};
    Canvas c(4, 4);
    gr_SetRotationAreaDestOrg(&rc, 7, 8);
    gr_SetRotationAngle(&rc, 45);
    EXPECT_EQ(rc.RotAreaDestOrg.px, 7);
    gr_SetRotationAngle(&rc, 360);
    // 360 reduces to 0, and angle 0 clears the destination origin; the 45 degrees above left it
    // alone.
    EXPECT_EQ(rc.RotAreaDestOrg.px, 0);
    EXPECT_EQ(rc.RotAreaDestOrg.py, 0);

    gr_SetCenterOfRotation(&rc, 3, 4);
    gr_SetRotationAreaSource(&rc, &c.gc);
    gr_SetRotationAreaSrcOrg(&rc, 1, 2);
    gr_SetRotationAreaDim(&rc, 10, 20);
    // The area is stored as size less one, the offset of its last column and row: 10 gives 9.
    EXPECT_EQ(rc.RotAreaDim.pw, 9);
    EXPECT_EQ(rc.RotAreaDim.ph, 19);
    gr_SetRotationAngle(&rc, 30);
    gr_ResetRotationContext(&rc);
    EXPECT_EQ(rc.AngleRad, 0.0);
    EXPECT_EQ(rc.IntCosAngle, 1024);
    EXPECT_EQ(rc.CenterX, 0);
    EXPECT_EQ(rc.pSrcGC, nullptr);
    EXPECT_EQ(rc.RotAreaSrcOrg.py, 0);
    EXPECT_EQ(rc.RotAreaDim.pw, 0);
}

TEST(GlRotation, NonFiniteAndHugeAnglesStayInRange) {
    const double angles[] = {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e300, 7.5e15};
    for (double a : angles) {
        SCOPED_TRACE(a);
        GP_ROTCONTEXT rc{};
        gr_SetRotationAngle(&rc, a);
        // Both comparisons are false for NaN, so this also proves that a NaN angle does not reach
        // the context. The range is open at -pi and closed at pi, which is why -180 is reduced to
        // 180 above.
        EXPECT_TRUE(rc.AngleRad > -3.1416 && rc.AngleRad <= 3.1416);
        EXPECT_GE(rc.Quadrant, 1);
        EXPECT_LE(rc.Quadrant, 4);
        EXPECT_LE(std::abs(rc.IntSinAngle), 1024);
        EXPECT_LE(std::abs(rc.IntShearX), 1024);
    }
}

} // namespace
