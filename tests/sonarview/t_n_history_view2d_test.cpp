// The 2-D views drawn from a fixed synthetic scene (a sloping bottom with a
// fish) and compared with the reviewed pictures in png/ (8 levels per
// channel of tolerance for the antialiased text of scales and labels;
// history.cmake says how to regenerate them), and the frame's geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "g_buffers.h"
#include "g_pixel.h"
#include "h_database.h"
#include "shell_test_support.h"
#include "sonar_history_fixture.h"
#include "t_n_history_view.h"

using namespace history_test;

TEST(View2D, FullScreen)
{
    SineScene();
    Screen screen;
    WINDOW_SPECIFICATION spec = FullScreenSpec(SONAR_VIEW_PRIORITY);
    T_N_HISTORY_vDrawFullScreenSonar(screen.p, &spec);
    EXPECT_EQ(g_tHistCursor.CursorWindow.s32ClipRight, 799);
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "sonar_2d_full", 8, 200), "");
}

// Colour bar and a full-colour strip 1.5 times 66 wide: the picture ends
// three pixels left of the strip, the strip ends beside the bar.
TEST(View2D, FullScreenWithColourBarAndStrip)
{
    SineScene();
    g_tHistInfo.SonarViewInfo.bColorIntensityBar = TRUE;
    g_tHistInfo.SonarViewInfo.u32RTSWidth = 66;
    g_tHistInfo.SonarViewInfo.RTSBeam = BEAM_200KHZ;
    g_tHistInfo.s_fRtsWidthMultiplier = 1.5f;
    Screen screen;
    WINDOW_SPECIFICATION spec = FullScreenSpec(SONAR_VIEW_PRIORITY);
    T_N_HISTORY_vDrawFullScreenSonar(screen.p, &spec);
    g_tHistInfo.s_fRtsWidthMultiplier = 1.0f;
    EXPECT_EQ(g_tHistCursor.CursorWindow.s32ClipRight, 763 - 99 - 1);
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "sonar_2d_full_bar_strip", 8, 200), "");
}

// The big-digits picture draws its strip (and its label) only with a strip.
TEST(View2D, BigDigitsWithStrip)
{
    SineScene();
    g_tHistInfo.SonarViewInfo.u32RTSWidth = 100;
    g_tHistInfo.SonarViewInfo.RTSBeam = BEAM_200KHZ;
    Screen screen;
    WINDOW_SPECIFICATION spec = FullScreenSpec(MEGA_DIGIT_VIEW_PRIORITY);
    T_N_HISTORY_vDrawMegaDigitsScreenSonar(screen.p, &spec);
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "sonar_2d_big_digits", 8, 200), "");
}

TEST(View2D, DualBeam)
{
    SineScene(2);
    Screen screen;
    WINDOW_SPECIFICATION spec = FullScreenSpec(SONAR_DUAL_BEAM_VIEW_PRIORITY);
    T_N_HISTORY_vDrawDualBeamView(screen.p, &spec);
    EXPECT_EQ(g_tHistCursor.CursorWindow.s32ClipRight, 799);
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "sonar_2d_dual_beam", 8, 400), "");
}

// No beam selected: nothing is drawn at all. A window without its ring
// leaves the pane untouched and RES_S_INFO free.
TEST(View2D, NothingToDraw)
{
    SineScene();
    Screen screen;
    WINDOW_SPECIFICATION spec = FullScreenSpec(SONAR_VIEW_PRIORITY);
    const U32 u32Select = g_tHistInfo.s_beamSelect;
    g_tHistInfo.s_beamSelect = BEAM_NONE;
    T_N_HISTORY_vDrawFullScreenSonar(screen.p, &spec);
    g_tHistInfo.s_beamSelect = u32Select;
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "sonar_2d_blank", 0, 0), "");
    BITMAP *pRing = g_tHistInfo.SonarViewInfo.Window[0].ScreenHistory.pBmp;
    g_tHistInfo.SonarViewInfo.Window[0].ScreenHistory.pBmp = nullptr;
    T_N_HISTORY_vDrawFullScreenSonar(screen.p, &spec);
    g_tHistInfo.SonarViewInfo.Window[0].ScreenHistory.pBmp = pRing;
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "sonar_2d_blank", 0, 0), "");
}

// An expedited frame leaves the rebuild flags for the next normal frame.
TEST(View2D, ExpeditedFrameKeepsTheRebuildFlag)
{
    SineScene();
    g_tHistInfo.SonarViewInfo.Window[0].bTriggerTotalScreenUpdate = TRUE;
    Screen screen;
    WINDOW_SPECIFICATION spec = FullScreenSpec(SONAR_VIEW_PRIORITY);
    spec.bExpedited = TRUE;
    T_N_HISTORY_vDrawFullScreenSonar(screen.p, &spec);
    EXPECT_TRUE(g_tHistInfo.SonarViewInfo.Window[0].bTriggerTotalScreenUpdate);
    spec.bExpedited = FALSE;
    T_N_HISTORY_vDrawFullScreenSonar(screen.p, &spec);
    EXPECT_FALSE(g_tHistInfo.SonarViewInfo.Window[0].bTriggerTotalScreenUpdate);
}

TEST(View2D, StripWidths)
{
    struct CASE { U32 u32Kind; float fMultiplier; U32 u32Width; };
    for (const CASE &c : {CASE{67, 1.5f, 100}, CASE{66, 2.0f, 132}, CASE{100, 1.0f, 100}, CASE{0, 2.0f, 0}}) {
        EXPECT_EQ(T_N_HISTORY_u32StripWidth(c.u32Kind, c.fMultiplier), c.u32Width);
    }
}

// A strip kind without a beam to draw it (the blended or imaging picture, or
// none) draws no strip, so the split pane's picture reaches the pane's edge
// exactly as with the strip off: no three-pixel gap is left.
TEST(View2D, SplitPaneWithoutAStripBeamLeavesNoGap)
{
    SineScene();
    WINDOW_SPECIFICATION spec{};
    spec.currentLayer = KEELSIGHT_PLUS_2D_VIEW_PRIORITY;
    spec.activeWindow = SPLIT_LEFT_WINDOW;
    spec.drawWindowType = SPLIT_LEFT_WINDOW;
    spec.drawWindow = {0, 479, 398, 0};
    g_tHistInfo.SonarViewInfo.u32RTSWidth = 0;
    Screen off;
    T_N_HISTORY_vDrawSonarSplit(off.p, &spec);
    for (U32 u32Beam : {5U, 6U, 255U}) {
        g_tHistInfo.SonarViewInfo.u32RTSWidth = 67;
        g_tHistInfo.SonarViewInfo.RTSBeam = static_cast<BEAM>(u32Beam);
        Screen noBeam;
        T_N_HISTORY_vDrawSonarSplit(noBeam.p, &spec);
        EXPECT_EQ(std::memcmp(off.p->pBuffer, noBeam.p->pBuffer,
                              static_cast<size_t>(off.p->__u32PixelWidthOfBuffer) * 480 * sizeof(COLOR)),
                  0)
            << u32Beam;
    }
}

// The upper depth label hangs from its window's top row. Its digits must
// show whole, below that row: as tall as the same digits of the lower label
// and at least a row under the top (over the stacked view's divider when the
// window is the lower half). Three windows on one screen: the full screen
// at the right edge, and the stacked view's two halves at x 400.
TEST(View2D, UpperDepthLabelStaysInsideItsWindow)
{
    struct CASE { U32 u32Right; U32 u32Height; U32 u32TopOffset; };
    const CASE acCases[] = {{799, 480, 0}, {400, 238, 0}, {400, 238, 242}};
    FreshPictures();
    Screen screen(32);
    for (const CASE &c : acCases) {
        vDrawDepthScale(screen.p, 0, c.u32Right, 12, 12, c.u32Height, c.u32TopOffset, FALSE, TRUE, FALSE);
    }
    // Rows (y upward) of bright text pixels in the label columns left of
    // the right edge, between two rows.
    auto inkRows = [&](U32 u32Right, S32 y0, S32 y1) {
        S32 s32Low = 1000, s32High = -1;
        for (S32 y = y0; y <= y1; ++y) {
            for (S32 x = static_cast<S32>(u32Right) - 40; x <= static_cast<S32>(u32Right); ++x) {
                const COLOR p = G_PIXEL_colorGetPhysicalPixel(screen.p, x, 479 - y);
                if (((p >> 5) & 0x3F) > 48) {
                    s32Low = std::min(s32Low, y);
                    s32High = std::max(s32High, y);
                }
            }
        }
        return std::pair<S32, S32>{s32Low, s32High};
    };
    for (const CASE &c : acCases) {
        const S32 s32Top = 479 - static_cast<S32>(c.u32TopOffset);
        const S32 s32Bottom = s32Top + 1 - static_cast<S32>(c.u32Height);
        const auto upper = inkRows(c.u32Right, s32Top - 40, s32Top);
        const auto lower = inkRows(c.u32Right, s32Bottom, s32Bottom + 40);
        EXPECT_LT(upper.second, s32Top) << "top offset " << c.u32TopOffset;
        EXPECT_EQ(upper.second - upper.first, lower.second - lower.first) << "top offset " << c.u32TopOffset;
    }
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "sonar_depth_scale_upper_labels", 8, 20), "");
}
