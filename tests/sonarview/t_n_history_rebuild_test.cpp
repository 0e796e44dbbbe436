// Picture rebuild from the sample store (span, view-change checks, bottom
// black, composed pictures) and the copies of a ring to the frame.
#include <vector>

#include "g_bmp.h"
#include "g_buffers.h"
#include "sonar_view_env.h"

using namespace sonar_view_test;

namespace {

// Rebuilds a window's ring from known store columns and reads single ring pixels back, then checks
// the copies from a ring to the frame. The fixture gives window 0 a span of 0 to 30 m. In stores
// and rings alike the next free column lies one past the newest, so a rebuild of n columns ends
// just before it and may wrap round the end. The rebuild tests replace echo colours where these
// could be mistaken for the black they look for. The copy tests make their own rings, in which a
// pixel's value tells where it came from.
class RebuildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWorld();
        SetView(SONAR_VIEW_PRIORITY);
        vVerifyAndUpdateWindowSettings(SONAR_VIEW_PRIORITY);
        SONAR_WINDOW &w = g_tHistInfo.SonarViewInfo.Window[0];
        w.fUpperDisplayedMetres = 0.0f;
        w.fLowerDisplayedMetres = 30.0f;
        w.u32UpperSample = 0;
        w.u32LowerSample = T_N_HISTORY_u32MetresToSamples(30.0f);
    }
};

TEST_F(RebuildTest, AHundredColumnRebuildAsksForAViewChangeAtMultiplesOfSixteen)
{
    AddStoreColumns(BEAM_200KHZ, 100, 10.0f, 20.0f);
    SONAR_WINDOW &w = g_tHistInfo.SonarViewInfo.Window[0];
    vTotalScreenUpdate(&w, 480, 100, POST_PROCESS_NONE, FALSE);
    // After the columns that leave 96, 80, 64, 48, 32, 16 and 0 to do.
    EXPECT_EQ(g_u32ViewQuestions, 7u);
    g_u32ViewQuestions = 0;
    g_u32ViewChangeAfter = 2;
    // The ring is cleared so that pixels left by the first, complete rebuild cannot count as
    // drawn. With the next free column at 100, the hundred columns land in ring columns 0 to 99,
    // oldest first.
    G_BMP_vSet(w.ScreenHistory.pBmp, 0);
    w.ScreenHistory.u16NextFreeColumn = 100;
    vTotalScreenUpdate(&w, 480, 100, POST_PROCESS_NONE, FALSE);
    EXPECT_EQ(g_u32ViewQuestions, 2u);
    // Stopped after 20 columns (4 + 16): ring columns 0-19 drawn, 20 on not.
    const COLOR bottomColour = g_tHistInfo.StandardBeamGrayScaleTable.acColor[250];
    (void)bottomColour;
    bool drawn19 = false;
    bool drawn20 = false;
    // The ring was filled with 0, so one pixel of another value anywhere in a column proves that
    // the rebuild reached it.
    for (U32 row = 0; row < 480; ++row) {
        drawn19 = drawn19 || RingPixel(w.ScreenHistory, 19, row) != 0;
        drawn20 = drawn20 || RingPixel(w.ScreenHistory, 20, row) != 0;
    }
    EXPECT_TRUE(drawn19);
    EXPECT_FALSE(drawn20);
}

TEST_F(RebuildTest, RebuildEndsWithTheNewestStoreColumnAtTheNewestRingColumn)
{
    AddStoreColumns(BEAM_200KHZ, 810, 5.0f, 5.0f);
    AddStoreColumns(BEAM_200KHZ, 30, 25.0f, 25.0f); // wraps the store: next free 20
    // Echo colours that can never be taken for the black bottom line.
    for (U32 a = 0; a < 256; ++a) {
        g_tHistInfo.StandardBeamGrayScaleTable.acColor[a] = static_cast<COLOR>(0x4000 + a);
    }
    SONAR_WINDOW &w = g_tHistInfo.SonarViewInfo.Window[0];
    w.ScreenHistory.u16NextFreeColumn = 10;
    g_tHistInfo.s_bDrawDepthLine = TRUE;
    // Of the 40 newest store columns the first 10 show 5 m and the last 30 show 25 m. Ring columns
    // 770 to 779 therefore get the shallow bottom, and 780 to 799 and 0 to 9 the deep one.
    vTotalScreenUpdate(&w, 480, 40, POST_PROCESS_NONE, FALSE);
    // Rows scale with samples. At 1463 m/s, 25 m is sample 1314 of the 1577 in 30 m, which is row
    // 399 of 480; 5 m is sample 263 and row 80.
    const U32 row25 = 480 * T_N_HISTORY_u32MetresToSamples(25.0f) / w.u32LowerSample;
    const U32 row5 = 480 * T_N_HISTORY_u32MetresToSamples(5.0f) / w.u32LowerSample;
    const COLOR line = gCOLOR_pcolColorTable[SONAR_COLOR_BOTTOM];
    // The ring's next column is 10, so the 40 columns are ring 770-799, 0-9.
    EXPECT_EQ(RingPixel(w.ScreenHistory, 9, row25), line);    // newest: the 25 m run
    EXPECT_EQ(RingPixel(w.ScreenHistory, 770, row5), line);   // oldest: the 5 m run
    EXPECT_NE(RingPixel(w.ScreenHistory, 770, row25), line);
}

TEST_F(RebuildTest, ALostBottomKeepsItsBlackForFiveColumns)
{
    AddStoreColumns(BEAM_200KHZ, 10, 15.0f, 15.0f);
    FULL_SCREEN_TSU *pStore = g_tHistInfo.s_sBeamInfo[BEAM_200KHZ].pTSUStore;
    for (U32 c = 1; c < 10; ++c) {
        pStore->aTsuStore[c].fDepthMetres = 0.0f; // the bottom drops out after column 0
    }
    g_tHistInfo.StandardBeamGrayScaleTable.ePostProcessMode = POST_PROCESS_BOTTOM_BLACK;
    for (U32 a = 0; a < 256; ++a) {
        g_tHistInfo.StandardBeamGrayScaleTable.acColor[a] = static_cast<COLOR>(0x4000 + a); // never the black entry
    }
    // With the depth line off, black can come only from the filling below the bottom.
    g_tHistInfo.s_bDrawDepthLine = FALSE;
    SONAR_WINDOW &w = g_tHistInfo.SonarViewInfo.Window[0];
    vTotalScreenUpdate(&w, 480, 10, POST_PROCESS_BOTTOM_BLACK, FALSE);
    const COLOR black = gCOLOR_pcolColorTable[SONAR_COLOR_BOTTOM];
    for (U32 c = 0; c < 10; ++c) {
        SCOPED_TRACE(c);
        // Row 470 lies far below the 15 m bottom, which is near row 240. Column 0 has its own
        // depth, columns 1 to 5 borrow the lost one, and from column 6 on the echo colours must
        // show again.
        EXPECT_EQ(RingPixel(w.ScreenHistory, 790 + c, 470) == black, c <= 5); // ring columns 790-799
    }
    g_tHistInfo.StandardBeamGrayScaleTable.ePostProcessMode = POST_PROCESS_NONE;
    g_tHistInfo.s_bDrawDepthLine = TRUE;
}

TEST_F(RebuildTest, NoisyLowFrequencyColumnsLeaveTheTwoHundredColoursAlone)
{
    g_tHistInfo.s_beamSelect = BEAM_BLENDED_2D;
    // The fixture has already applied this view, so the current view is cleared before the
    // settings are worked out again with the blended beam selected.
    g_tHistInfo.CurrentView = NO_VIEW_PRIORITY;
    vVerifyAndUpdateWindowSettings(SONAR_VIEW_PRIORITY);
    SONAR_WINDOW &w = g_tHistInfo.SonarViewInfo.Window[0];
    w.u32UpperSample = 0;
    // A span of 400 m puts row 400 at about 333 m, well below the 220 m down to which the 200 kHz
    // beam takes part in the blend.
    w.u32LowerSample = T_N_HISTORY_u32MetresToSamples(400.0f);
    AddStoreColumns(BEAM_LOW_FREQUENCY, 4, 300.0f, 300.0f);
    AddStoreColumns(BEAM_200KHZ, 4, 300.0f, 300.0f);
    for (U32 c = 0; c < 4; ++c) {
        g_tHistInfo.s_sBeamInfo[0].pTSUStore->aTsuStore[c].bNoiseTooHighForBlend = TRUE;
    }
    g_tHistInfo.s_bDrawDepthLine = FALSE;
    vTotalScreenUpdate(&w, 480, 4, POST_PROCESS_NONE, FALSE);
    // Below 220 m only the low-frequency beam would draw: background there.
    EXPECT_EQ(RingPixel(w.ScreenHistory, 796, 400), g_tHistAtomic.BackGroundColor);
    // The surface row is the 200 kHz colour of the column's first block.
    U8 au8Rows[480];
    // Four rebuilt columns fill ring columns 796 to 799, so 796 is drawn from store column 0.
    // Resampling that column to the same 480 rows gives the amplitude whose colour is expected.
    const TSU_STORE_COLUMN &col = g_tHistInfo.s_sBeamInfo[BEAM_200KHZ].pTSUStore->aTsuStore[0];
    S_FRESAMPLE_vFastResample(col.au8Data, w.u32LowerSample, col.u32SamplesInStore, au8Rows, 480);
    EXPECT_EQ(RingPixel(w.ScreenHistory, 796, 0), g_tHistInfo.StandardBeamGrayScaleTable.acColor[au8Rows[0]]);
    g_tHistInfo.s_bDrawDepthLine = TRUE;
}

TEST_F(RebuildTest, CopyTakesTheNewestColumnsAroundTheWrap)
{
    SONAR_HISTORY h{};
    // Pixels have 16 bits, so each U32 holds two of them and the element count is halved. Being
    // static keeps roughly 787 kB off the stack.
    static U32 ring[820 * 480 / 2];
    h.pBmp = G_BUFFERS_pCreateBitmap(820, 480, nullptr, ring);
    h.Resource = RES_HISTORY;
    auto *p = reinterpret_cast<U16 *>(h.pBmp->pBuffer);
    for (U32 row = 0; row < 480; ++row) {
        for (U32 x = 0; x < 820; ++x) {
            // Every pixel holds its own ring column, so a value read from the frame names the
            // column it was copied from.
            p[row * h.pBmp->__u32PixelWidthOfBuffer + x] = static_cast<U16>(x);
        }
    }
    BITMAP *pFrame = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
    auto *f = reinterpret_cast<U16 *>(pFrame->pBuffer);
    const U32 fw = pFrame->__u32PixelWidthOfBuffer;
    h.u16NextFreeColumn = 10;
    // Copies 100 columns ending at frame column 799. The newest, ring column 9, lands there, and
    // going left the source wraps from 0 at 790 to 819 at 789; frame column 700 is 99 columns
    // older, 9 - 99 + 820 = 730.
    vCopyHistoryToBitmap(pFrame, &h, 100, 799);
    EXPECT_EQ(f[799], 9);
    EXPECT_EQ(f[790], 0);
    EXPECT_EQ(f[789], 819);
    EXPECT_EQ(f[700], 730);
    h.u16NextFreeColumn = 0;
    // A full 800 of the 820 columns are copied. The newest is now 819, so the left edge shows
    // column 20 and the 20 oldest are left out.
    vCopyHistoryToBitmap(pFrame, &h, 800, 799);
    EXPECT_EQ(f[799], 819);
    EXPECT_EQ(f[0], 20);
    EXPECT_EQ(f[479 * fw + 5], 25);
    G_BUFFERS_vFreeBitmap(pFrame);
}

TEST_F(RebuildTest, VerticalCopyGrowsFromTheShallowCorner)
{
    SONAR_WINDOW w{};
    static U32 ring[480 * 800 / 2];
    w.ScreenHistory.pBmp = G_BUFFERS_pCreateBitmap(480, 800, nullptr, ring);
    w.ScreenHistory.Resource = RES_HISTORY;
    w.bVerticalScroll = TRUE;
    auto *p = reinterpret_cast<U16 *>(w.ScreenHistory.pBmp->pBuffer);
    const U32 stride = w.ScreenHistory.pBmp->__u32PixelWidthOfBuffer;
    for (U32 row = 0; row < 800; ++row) {
        for (U32 x = 0; x < 480; ++x) {
            // In a vertical ring the row is the depth and x the time, and the value encodes both.
            // Values leave the 16-bit range from row 66 on, but the exact checks below use only
            // rows 0 and 1.
            p[row * stride + x] = static_cast<U16>(row * 1000 + x);
        }
    }
    w.ScreenHistory.u16NextFreeColumn = 5;
    BITMAP *pFrame = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
    auto *f = reinterpret_cast<U16 *>(pFrame->pBuffer);
    const U32 fw = pFrame->__u32PixelWidthOfBuffer;
    const POINT deep{0, 0};
    const POINT shallow{399, 479};   // a left-looking picture: depth grows leftwards
    vCopyHistoryToBitmapGeneric(pFrame, &w, &deep, &shallow, DRAW_HISTORY_FULL);
    EXPECT_EQ(f[0 * fw + 399], 4);             // top row: newest column, shallowest sample
    EXPECT_EQ(f[0 * fw + 398], 1004);          // one pixel deeper
    EXPECT_EQ(f[1 * fw + 399], 3);             // next row: one column older
    // Ring column 4 is the newest, so frame row 4 shows column 0, row 5 shows 479 and row 6 shows
    // 478.
    EXPECT_EQ(f[6 * fw + 399], 478);           // wrapped into the ring's end
    BITMAP saved = *pFrame;
    // Without clearing, the full copy above would already have filled the rows that the strip must
    // leave alone.
    G_BMP_vSet(pFrame, 0);
    vCopyHistoryToBitmapGeneric(pFrame, &w, &deep, &shallow, DRAW_HISTORY_ONLY_OLDEST_STRIP);
    EXPECT_EQ(f[0 * fw + 399], 0);
    // The strip covers the bottom of the picture, where the oldest columns lie: rows 476 and 479
    // are written, while row 475 keeps the cleared 0.
    EXPECT_NE(f[479 * fw + 399], 0);
    EXPECT_NE(f[476 * fw + 398], 0);
    EXPECT_EQ(f[475 * fw + 398], 0);
    // The shallow corner lies above the deep one, which leaves a rectangle without rows. The copy
    // must then write nothing, so the cleared corner pixel stays 0.
    const POINT upsideDown{399, -5};
    G_BMP_vSet(pFrame, 0);
    vCopyHistoryToBitmapGeneric(pFrame, &w, &deep, &upsideDown, DRAW_HISTORY_FULL);
    EXPECT_EQ(f[479 * fw + 399], 0);
    (void)saved;
    G_BUFFERS_vFreeBitmap(pFrame);
}

} // namespace
