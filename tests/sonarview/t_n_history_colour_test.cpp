// Column colouring: a column into a ring (heights, background, wrap), the
// blends of the composed pictures and their links, the composite DI mix and
// the imaging palettes and their thumbnails in the DI colour line.
#include <string>
#include <vector>

#include "g_bmp.h"
#include "g_buffers.h"
#include "g_icon.h"
#include "g_pixel.h"
#include "h_database.h"
#include "sonar_neighbours.h"
#include "sonar_view_env.h"
#include "xdcr_menu_tables.h"

using namespace sonar_view_test;

namespace {

// Checks how amplitudes and colours reach the picture: columns drawn into a ring, the blend
// functions and the beam links that choose them, the mix of left, right and down imaging samples,
// and the imaging palettes. SetUp rebuilds the shared records and the database before each case,
// so a case may change links, settings or palettes without undoing them. It then sets the
// background to 0x1234, a value that none of the cases pass in as a sample colour, so a background
// result cannot be mistaken for a drawn one. Cases that mix imaging beams must first publish the
// view and then have the window settings updated for it.
class ColourTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWorld();
        g_tHistAtomic.BackGroundColor = 0x1234;
    }
};

TEST_F(ColourTest, ColumnsFillTheirRowsAndTheRestIsBackground)
{
    SONAR_HISTORY &h = g_tHistInfo.SonarViewInfo.Window[0].ScreenHistory;
    std::vector<COLOR> column(480);
    // Each sample holds its own index plus one, so a ring pixel tells which sample landed there:
    // 480 in row 479 proves that the column was neither shifted nor scaled.
    for (U32 i = 0; i < 480; ++i) {
        column[i] = static_cast<COLOR>(i + 1);
    }
    vDrawColumnInHistory(column.data(), &h, 479, 0);
    EXPECT_EQ(RingPixel(h, 0, 0), 1);
    EXPECT_EQ(RingPixel(h, 0, 479), 480);
    // With 240 as the last argument the lower half of the ring column, rows 240 to 479, becomes
    // background although the samples go on; row 239 is the last to keep its own, 240.
    vDrawColumnInHistory(column.data(), &h, 479, 240);
    EXPECT_EQ(RingPixel(h, 1, 239), 240);
    EXPECT_EQ(RingPixel(h, 1, 240), 0x1234);
    EXPECT_EQ(RingPixel(h, 1, 479), 0x1234);
    EXPECT_EQ(h.u16NextFreeColumn, 2);
    // Column 819 is the last of the ring. The draw must still fill it, and only then does the
    // write position return to 0.
    h.u16NextFreeColumn = 819;
    vDrawColumnInHistory(column.data(), &h, 479, 0);
    EXPECT_EQ(h.u16NextFreeColumn, 0);
    EXPECT_EQ(RingPixel(h, 819, 5), 6);
}

TEST_F(ColourTest, BlendsOfTheTwoDPicture)
{
    // The limit depends on the speed of sound. At the reset value of 1463 it is (440000000 / 1463
    // + 13) / 26 = 11567 in whole numbers, so 11566 keeps its colour and 11567 is already
    // background.
    EXPECT_EQ(colorBlend200(0x00F0, 11566, FALSE), 0x00F0);
    EXPECT_EQ(colorBlend200(0x00F0, 11567, FALSE), 0x1234);
    g_u32SpeedOfSoundInWater = 1500;
    // Adding 13, half of the divisor 26, rounds to the nearest sample. At 1500 the limit comes to
    // 11282, which shows that the blend follows the current speed and not a fixed depth.
    const U32 limit = (440000000u / 1500 + 13) / 26;
    EXPECT_EQ(colorBlend200(0x00F0, limit - 1, FALSE), 0x00F0);
    EXPECT_EQ(colorBlend200(0x00F0, limit, FALSE), 0x1234);
    // The other blends have no such depth limit here: colorBlend83 gives way to the background on
    // its flag alone, and the two DI blends keep the colour even with the flag set.
    EXPECT_EQ(colorBlend83(0x00F0, 99999, FALSE), 0x00F0);
    EXPECT_EQ(colorBlend83(0x00F0, 1, TRUE), 0x1234);
    EXPECT_EQ(colorBlendDILeft(0x0F0F, 5, TRUE), 0x0F0F);
    EXPECT_EQ(colorBlendDIRight(0x0F0F, 5, TRUE), 0x0F0F);
}

TEST_F(ColourTest, DILinksFollowTheTransducerAndGiveBeamOneBack)
{
    struct Case { U32 id; U32 yst2; BOOLEAN trueDI; BEAM b1; BEAM b2; BEAM b3; BEAM b4; };
    const Case cases[] = {
        {26, 0, TRUE, BEAM_BLENDED_2D, BEAM_NONE, BEAM_NONE, BEAM_DOWN_IMAGING_PICTURE},
        {15, 0, TRUE, BEAM_BLENDED_2D, BEAM_NONE, BEAM_NONE, BEAM_DOWN_IMAGING_PICTURE},
        {25, 0, FALSE, BEAM_BLENDED_2D, BEAM_DOWN_IMAGING_PICTURE, BEAM_DOWN_IMAGING_PICTURE, BEAM_NONE},
        {34, 34, FALSE, BEAM_DOWN_IMAGING_PICTURE, BEAM_DOWN_IMAGING_PICTURE, BEAM_DOWN_IMAGING_PICTURE, BEAM_NONE},
        {1, 0, FALSE, BEAM_BLENDED_2D, BEAM_NONE, BEAM_NONE, BEAM_NONE},
    };
    // The links are not reset between the rows, so the order matters: the row with 34 moves beam 1
    // into the DI picture, and the row with 1 after it must bring beam 1 back to the blended
    // picture and unlink beams 2 and 3.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        g_tHistInfo.s_db_TransducerSelect = c.id;
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("YST2"), c.yst2, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        T_N_HISTORY_vSetDIBeamBlend();
        EXPECT_EQ(g_tHistAtomic.s_bIsTrueDI.load(), c.trueDI);
        EXPECT_EQ(g_tHistInfo.s_sBeamInfo[1].beamBlend.load(), c.b1);
        EXPECT_EQ(g_tHistInfo.s_sBeamInfo[2].beamBlend.load(), c.b2);
        EXPECT_EQ(g_tHistInfo.s_sBeamInfo[3].beamBlend.load(), c.b3);
        EXPECT_EQ(g_tHistInfo.s_sBeamInfo[4].beamBlend.load(), c.b4);
        for (U32 b = 1; b <= 4; ++b) {
            // A beam has a blend function exactly when it has a picture to blend into; one without
            // the other is an error in either direction.
            EXPECT_EQ(g_tHistInfo.s_sBeamInfo[b].pfBlend.load() == nullptr,
                      g_tHistInfo.s_sBeamInfo[b].beamBlend.load() == BEAM_NONE)
                << b;
        }
    }
    // The target alone does not prove that beam 1 was given back properly: its function must be
    // the 200 kHz blend again, not one left from the DI picture. Beam 0 stays in the blended
    // picture throughout.
    EXPECT_EQ(g_tHistInfo.s_sBeamInfo[1].pfBlend.load(), &colorBlend200);
    EXPECT_EQ(g_tHistInfo.s_sBeamInfo[0].beamBlend.load(), BEAM_BLENDED_2D);
}

TEST_F(ColourTest, CompositeDIMixByBeamWidth)
{
    SetView(KEELSIGHT_VIEW_PRIORITY);
    vVerifyAndUpdateWindowSettings(KEELSIGHT_VIEW_PRIORITY);
    std::vector<U8> left(480, 10), right(480, 20), down(480, 0), out(480, 0);
    struct Case { BOOLEAN present; U32 width; U8 expected; };
    // With 10 on the left and 20 on the right, the result shows the mix: a missing setting acts
    // like width 2 and gives 20, width 0 gives 10, and width 1 lies between them at 13.
    for (const Case c : {Case{FALSE, 0, 20}, Case{TRUE, 2, 20}, Case{TRUE, 0, 10}, Case{TRUE, 1, 13}}) {
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        if (c.present != FALSE) {
            EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SDBW"), c.width, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        } else {
            H_DATABASE_vDeleteEntry(FCID("SDBW"));
        }
        // The column settings are taken anew for each call, after the database write, so that they
        // cannot carry the width of the previous case.
        vCombineKeelsightBeams(left.data(), right.data(), down.data(), out.data(), 10.0f, FALSE,
                           T_N_HISTORY_tColumnSettings());
        EXPECT_EQ(out[0], c.expected);
        EXPECT_EQ(out[479], c.expected);
    }
}

TEST_F(ColourTest, CompositeDIBelowTheBottomStaysInASamplesRange)
{
    SetView(KEELSIGHT_VIEW_PRIORITY);
    vVerifyAndUpdateWindowSettings(KEELSIGHT_VIEW_PRIORITY);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SDBW"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("YST2"), 34, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("SSLD"), 40.0f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER));
    g_tHistInfo.s_u32AmplitudeAdjust = 50;
    // The output starts at 77, which neither check expects, so a sample the mix leaves unwritten
    // shows up. In eight bits 5 - 50 would come out as 211, a bright echo instead of none.
    std::vector<U8> left(480, 200), right(480, 200), down(480, 5), out(480, 77);
    vCombineKeelsightBeams(left.data(), right.data(), down.data(), out.data(), 10.0f, FALSE,
                           T_N_HISTORY_tColumnSettings());
    EXPECT_EQ(out[0], 200);   // above the bottom: left and right only
    EXPECT_EQ(out[479], 0);   // 5 - 50 would wrap; the mix keeps to 0
}

TEST_F(ColourTest, ImagingPalettesAndGamma)
{
    // The 32 imaging colours go to two places that must agree: the gamma-adjusted palette and
    // entries 200 to 231 of the common colour table.
    T_N_HISTORY_vSetSonarColorTable(2, 0);
    EXPECT_EQ(g_tHistInfo.acImagingPaletteGammaAdjusted[0], 0x0000);
    EXPECT_EQ(g_tHistInfo.acImagingPaletteGammaAdjusted[31], 0xFFFF);
    EXPECT_EQ(gCOLOR_pcolColorTable[200], 0x0000);
    EXPECT_EQ(gCOLOR_pcolColorTable[231], 0xFFFF);
    T_N_HISTORY_vSetSonarColorTable(2, 1);
    const COLOR begin[4] = {0x0000, 0x0821, 0x0841, 0x1082};
    const COLOR end[4] = {0xFFDF, 0xFFDF, 0xFFFF, 0xFFFF};
    for (U32 k = 0; k < 4; ++k) {
        EXPECT_EQ(g_tHistInfo.acImagingPaletteGammaAdjusted[k], begin[k]) << k;
        // The second list covers the last four entries, 28 to 31, so the gamma step is checked at
        // both ends of the palette.
        EXPECT_EQ(g_tHistInfo.acImagingPaletteGammaAdjusted[28 + k], end[k]) << k;
    }
    for (U32 palette : {0u, 13u, 6u}) {
        T_N_HISTORY_vSetSonarColorTable(palette, 0);
        EXPECT_EQ(g_tHistInfo.acImagingPaletteGammaAdjusted[1], 0xFFF5) << palette;
        EXPECT_EQ(g_tHistInfo.acImagingPaletteGammaAdjusted[31], 0x1020) << palette;
    }
}

// The thumbnail a DI colour choice shows is the preview of the picture: strip
// by strip it holds the 32 imaging colours that the choice's value loads
// (gamma off), so the menu never offers one palette and draws another.
TEST_F(ColourTest, DIColourThumbnailsShowThePaletteTheirValueLoads)
{
    const XDCR_CHOICES &choices = *g_asXdcrItems[XI_DI_COLORS].psChoices;
    ASSERT_EQ(choices.u32Count, 12u);
    ASSERT_NE(choices.ppIcons, nullptr);
    BITMAP *pBmp = G_BUFFERS_pCreateBitmap(120, 24, nullptr, nullptr);
    for (U32 c = 0; c < choices.u32Count; ++c) {
        const U32 u32Value = choices.pu32Values[c];
        ASSERT_EQ(G_ICON_u32GetWidth(choices.ppIcons[c]), 120u);
        T_N_HISTORY_vSetSonarColorTable(u32Value, 0);
        // Clears the previous choice's thumbnail, so that a strip the icon fails to draw cannot
        // pass with old pixels.
        G_BMP_vSet(pBmp, 0);
        const POINT pt{0, 0};
        G_ICON_vPut(pBmp, choices.ppIcons[c], &pt);
        // The strips are 116 / 32 pixels wide from x = 2; a strip's middle
        // pixel lies wholly inside it.
        std::string wrong;
        for (U32 k = 0; k < 32; ++k) {
            // The middle of strip k is (2k + 1) / 64 of the 116 pixels; multiplying first keeps
            // the fraction. Strip 0 gives 2 + 1 = 3 and strip 31 gives 2 + 114 = 116. Row 12 is
            // half way down the bitmap.
            const auto x = static_cast<PIXEL>(2 + 116 * (2 * k + 1) / 64);
            const COLOR shown = G_PIXEL_colorGetPhysicalPixel(pBmp, x, 12);
            if (shown != gCOLOR_pcolColorTable[SONAR_COLOR_IMAGING_FIRST + k]) {
                wrong += " " + std::to_string(k);
            }
        }
        EXPECT_EQ(wrong, "") << "choice " << c << " (value " << u32Value << "): strips that differ";
    }
    G_BUFFERS_vFreeBitmap(pBmp);
}

} // namespace
