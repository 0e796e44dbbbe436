// Amplitude strips, the flasher dial's geometry and the DI magnifier's
// placement and panel.
#include <vector>

#include "g_bmp.h"
#include "g_buffers.h"
#include "h_database.h"
#include "sonar_view_env.h"

using namespace sonar_view_test;

namespace {

// Gives each strip case a fresh 800 by 480 page whose two colours tell drawing apart: 0x0001 is a
// pixel nothing has touched, 0x0002 the background a strip lays under its bars. The strip
// functions read global state, so that is reset before every case.
class StripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWorld();
        pFrame = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
        G_BMP_vSet(pFrame, 0x0001);
        g_tHistAtomic.BackGroundColor = 0x0002;
    }
    void TearDown() override { G_BUFFERS_vFreeBitmap(pFrame); }
    // Takes y upwards from the bottom of the page, while the buffer's first row is y = 479. The
    // row step is the buffer's own pixel width, which need not be 800. Nothing checks the range,
    // so x and y must lie on the page.
    U16 At(S32 x, S32 y) const
    {
        return reinterpret_cast<const U16 *>(pFrame->pBuffer)[(479 - y) * pFrame->__u32PixelWidthOfBuffer + x];
    }
    // Rightmost x of row y drawn in colour c between left and left + w - 1.
    S32 BarEnd(S32 left, S32 w, S32 y, COLOR c) const
    {
        // Stays -1 when the row has no pixel of colour c. A gap does not end the scan, so a stray
        // pixel further right counts as the end.
        S32 end = -1;
        for (S32 x = left; x < left + w; ++x) {
            if (At(x, y) == c) {
                end = x;
            }
        }
        return end;
    }
    BITMAP *pFrame = nullptr;
};

// Sample i lands on row 479 - i, so amp[0] is read at 479 and amp[10] at 469.
TEST_F(StripTest, MonoStripBarLengths)
{
    std::vector<U8> amp(480, 0);
    amp[0] = 255;
    amp[10] = 128;
    const COLOR ret = gCOLOR_pcolColorTable[SONAR_COLOR_BOTTOM];
    g_tHistInfo.s_bSelectTvgView = FALSE;
    vDrawMonoAScopeRTS(pFrame, amp.data(), 700, 66);
    // 255 * 66 / 256 is 65, so the last lit column is 765. The scan takes in 67 columns so that a
    // bar one pixel too long would show.
    EXPECT_EQ(BarEnd(700, 67, 479, ret), 700 + (255 * 66) / 256);
    EXPECT_EQ(BarEnd(700, 67, 469, ret), 700 + (128 * 66) / 256);
    EXPECT_EQ(At(700, 300), 0x0002);   // empty rows: the background box alone
    EXPECT_EQ(At(766, 300), 0x0001);   // nothing right of the strip
    g_tHistInfo.s_bSelectTvgView = TRUE;
    // Wipes the first pass's bars, which would otherwise be measured again.
    G_BMP_vSet(pFrame, 0x0001);
    vDrawMonoAScopeRTS(pFrame, amp.data(), 700, 66);
    // The TVG view's scale would carry the strongest echoes past the strip:
    // they stop at its last column and leave the picture beside it alone.
    EXPECT_EQ(BarEnd(700, 100, 479, ret), 765);
    // The scale is 66 * 65536 / 180 = 24029, and 128 * 24029 >> 16 is 46, so the bar ends at 746.
    // Amplitude 255 would give 93 and end at 793, hence the 100-column scan above.
    EXPECT_EQ(BarEnd(700, 100, 469, ret), 700 + static_cast<S32>((128u * ((66u * 65536u) / 180u)) >> 16));
    EXPECT_EQ(At(766, 479), 0x0001);
}

TEST_F(StripTest, ColourStripBarsAreCentredAndIndexZeroFillsTheRow)
{
    std::vector<U8> amp(480, 0);
    amp[0] = 255;   // index 31: the full width
    amp[1] = 8;     // index 1: 16/256 of 8 is 0 wide
    amp[2] = 128;   // index 16: 136/256 of 66 = 35
    for (U32 a = 0; a < 256; ++a) {
        // Each amplitude gets its own colour, so a pixel shows which table entry painted it.
        g_tHistInfo.StandardBeamGrayScaleTable.acColor[a] = static_cast<COLOR>(0x1000 + a);
    }
    vDrawColorAScopeRTS(pFrame, amp.data(), 700, 66, 0);
    EXPECT_EQ(At(700, 479), 0x1000 + 255);
    EXPECT_EQ(At(765, 479), 0x1000 + 255);
    EXPECT_EQ(At(700, 300), gCOLOR_pcolColorTable[SONAR_COLOR_HIGHLIGHT]); // colour 0x1000 is not 0
    const S32 n = (136 * 66) / 256;
    // n is 35 and (66 - 35) / 2 is 15, so the bar covers columns 715 to 749, with background at
    // 714 and 750.
    const S32 c = 700 + (66 - n) / 2;
    EXPECT_EQ(At(c, 477), 0x1000 + 128);
    EXPECT_EQ(At(c - 1, 477), 0x0002);
    EXPECT_EQ(At(c + n, 477), 0x0002);
    G_BMP_vSet(pFrame, 0x0001);
    // On a strip 8 wide, amplitude 8 works out at 16 * 8 / 256 = 0 columns, and its row must show
    // the highlight colour.
    vDrawColorAScopeRTS(pFrame, amp.data(), 700, 8, 0);
    EXPECT_EQ(At(703, 478), gCOLOR_pcolColorTable[SONAR_COLOR_HIGHLIGHT]);
}

TEST(FlasherTest, DialGeometryByViewAndMode)
{
    ResetWorld();
    for (BOOLEAN ice : {FALSE, TRUE}) {
        SetView(SONAR_FLASHER_ICE_PRIORITY);
        T_N_HISTORY_vCircularFlasherSetup(ice);
        EXPECT_EQ(g_tHistInfo.FlasherDescriptor.CenterX, 400);
        EXPECT_EQ(g_tHistInfo.FlasherDescriptor.CenterY, 240);
        EXPECT_EQ(g_tHistInfo.FlasherDescriptor.TickMark[0].Start.x, 400);
        EXPECT_EQ(g_tHistInfo.FlasherDescriptor.TickMark[0].Start.y, 358);
        EXPECT_EQ(g_tHistInfo.FlasherDescriptor.TickMark[2].Start.x, 518);
        for (LAYER_ID v : {SONAR_2D_PLUS_FLASHER_ICE_PRIORITY, SONAR_2D_ZOOM_PLUS_FLASHER_ICE_PRIORITY,
                           CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY}) {
            SetView(v, SPLIT_LEFT_WINDOW);
            T_N_HISTORY_vCircularFlasherSetup(ice);
            EXPECT_EQ(g_tHistInfo.FlasherDescriptor.CenterX, ice != FALSE ? 247 : 236);
            // The label marks move left by 152 in both modes, although the centre moves by 153
            // with ice on and by 164 with it off. The marks therefore cannot be derived from the
            // centre.
            EXPECT_EQ(g_tHistInfo.FlasherDescriptor.TickMark[2].Start.x, 518 - 152);
            EXPECT_EQ(g_tHistInfo.FlasherDescriptor.TickMark[9].Finish.x, 327 - 152);
            EXPECT_EQ(g_tHistInfo.FlasherDescriptor.TickMark[9].Justification, JUST_BOTTOM_CENTER);
        }
    }
    // Reads what the loop's last set-up left: ice on, chart view.
    EXPECT_EQ(g_tHistInfo.FlasherDescriptor.au32CircleRadii[2], 235u);
    EXPECT_EQ(g_tHistInfo.FlasherDescriptor.au8LineThickness[1], 4);
}

TEST(MagnifierTest, PlacementKeepsTheWindowInsideThePane)
{
    // Pane 160..800 x 0..479: W = 640, a quarter 160; heights 479, a quarter 119.
    struct Case { S32 cx; S32 cy; S32 x; S32 y; };
    // The corner is the cursor less a quarter of the pane, held between the pane's near edge and
    // its far edge less half the pane. For x, 200 - 160 = 40 is raised to 160 and 700 - 160 = 540
    // is lowered to 480. For y, 50 - 119 is raised to 0 and 470 - 119 = 351 is lowered to 479 -
    // 239 = 240.
    const Case cases[] = {
        {200, 240, 160, 121},   // near the left edge: the frame starts at the edge
        {700, 240, 480, 121},   // near the right edge: right - W/2
        {400, 240, 240, 121},   // in the middle: centred on the cursor
        {400, 50, 240, 0},      // near the bottom
        {400, 470, 240, 240},   // near the top
        {400, 479, 240, 240},
    };
    for (const Case &c : cases) {
        const POINT p = T_N_HISTORY_ptDiZoomPlacement(c.cx, c.cy, 160, 800, 479, 0);
        EXPECT_EQ(p.x, c.x) << c.cx << "," << c.cy;
        EXPECT_EQ(p.y, c.y) << c.cx << "," << c.cy;
    }
}

TEST(MagnifierTest, BuildsFromTheStoreAndDrawsInsideTheFrame)
{
    ResetWorld();
    SetView(KEELSIGHT_VIEW_PRIORITY);
    vVerifyAndUpdateWindowSettings(KEELSIGHT_VIEW_PRIORITY);
    g_tHistInfo.s_db_TransducerSelect = 26;
    T_N_HISTORY_vSetDIBeamBlend();
    SONAR_WINDOW &w = g_tHistInfo.SonarViewInfo.Window[0];
    w.u32UpperSample = 0;
    w.u32LowerSample = T_N_HISTORY_u32MetresToSamples(30.0f);
    AddStoreColumns(BEAM_DOWN_IMAGING, 820, 12.0f, 18.0f);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingBoolean(FCID("ICAC"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("IDIZ"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    // A cursor at (790, 5) sits in the bottom right corner, so both coordinates of the placement
    // are held at a limit.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("ICPX"), 790, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("ICPY"), 5, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    WINDOW_SPECIFICATION spec{};
    spec.currentLayer = KEELSIGHT_VIEW_PRIORITY;
    spec.drawWindowType = SPLIT_FULL_WINDOW;
    spec.drawWindow = {0, 479, 799, 0};
    EXPECT_TRUE(T_N_HISTORY_bUpdateDiZoomWindow(&spec));
    EXPECT_EQ(g_tHistView.DiZoomWin.s32ZoomFactor, 2);
    // 799 - 399 is 400, and the 4 pixel inset makes it 404; the bottom limit 0 becomes 4 in the
    // same way.
    EXPECT_EQ(g_tHistView.DiZoomWin.ptWindow.x, 799 - 799 / 2 + 4);
    EXPECT_EQ(g_tHistView.DiZoomWin.ptWindow.y, 4);
    BITMAP *pFrame = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
    // Starting at -1, a value the checks below don't accept, shows that the draw call really
    // writes both results.
    S32 factor = -1;
    S32 offset = -1;
    EXPECT_TRUE(T_N_HISTORY_bDrawDiZoomWindow(pFrame, &spec, &factor, &offset));
    EXPECT_EQ(factor, 2);
    EXPECT_EQ(offset, 0);
    // With the setting back at 0, update and draw must both report nothing to show, and the draw
    // must overwrite the old factor of 2 with 0.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("IDIZ"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(T_N_HISTORY_bUpdateDiZoomWindow(&spec));
    EXPECT_FALSE(T_N_HISTORY_bDrawDiZoomWindow(pFrame, &spec, &factor, &offset));
    EXPECT_EQ(factor, 0);
    G_BUFFERS_vFreeBitmap(pFrame);
}

} // namespace
