// The side-looking imaging view drawn from synthetic side-beam rings and
// compared with the reviewed pictures in png/ (8 levels per channel of
// tolerance for the antialiased labels; history.cmake says how to
// regenerate them), and the panes' cursor windows and rebuild flags.
#include <gtest/gtest.h>

#include <cmath>

#include "g_buffers.h"
#include "h_database.h"
#include "shell_test_support.h"
#include "sonar_history_fixture.h"
#include "t_n_history_task.h"
#include "t_n_history_view.h"

using namespace history_test;

namespace {

// A side ring as the window set-up leaves it: 480 columns of time, 800
// rows across the track.
void SideRing(U32 w, BEAM Beam, U32 u32RangeMetres, U32 u32Phase)
{
    SONAR_WINDOW &win = g_tHistInfo.SonarViewInfo.Window[w];
    win.Beam = Beam;
    win.bVerticalScroll = TRUE;
    win.u32HistoryHeight = 400;
    win.u32LowerDigits = u32RangeMetres;
    win.bTriggerTotalScreenUpdate = FALSE;
    BITMAP *p = win.ScreenHistory.pBmp;
    ASSERT_NE(p, nullptr);
    p->pixels_wide = p->pixels_wide_full_screen = 480;
    p->pixels_high = p->pixels_high_full_screen = 800;
    p->s32ClipRight = p->s32ClipRight_full_screen = 479;
    p->s32ClipTop = p->s32ClipTop_full_screen = 799;
    p->__u32PixelWidthOfBuffer = 480;
    p->__u32PixelHeightOfBuffer = 800;
    win.ScreenHistory.u16NextFreeColumn = 130;
    auto *px = reinterpret_cast<U16 *>(p->pBuffer);
    for (U32 c = 0; c < 480; ++c) {
        // Time counts from the oldest column, so the pattern runs on
        // across the ring's wrap.
        const U32 t = (c + 480 - 130) % 480;
        // Water under the boat out to the bottom, then a bright first
        // return fading with range, and a rock ridge crossing the track.
        const U32 u32Water = 40 + static_cast<U32>(15.0 * std::sin((t + u32Phase) / 35.0));
        const U32 u32Ridge = 200 + (t * 3 + u32Phase) % 150;
        for (U32 j = 0; j < 800; ++j) {
            U32 e = 0;
            if (j >= u32Water) {
                e = 28 - std::min<U32>(20, (j - u32Water) / 20) - ((j * 7 + t * 13) % 5);
            }
            if (j >= u32Ridge && j < u32Ridge + 12) {
                e = 31;
            } else if (j >= u32Ridge + 12 && j < u32Ridge + 40) {
                e = 1;
            }
            px[j * 480 + c] = gCOLOR_pcolColorTable[e];
        }
    }
}

void SideScene()
{
    FreshPictures(20.0f);
    for (U32 w = 1; w <= 5; w += 2) {
        SideRing(w, BEAM_SIDE_LEFT, 30, w * 17);
        SideRing(w + 1, BEAM_SIDE_RIGHT, 30, w * 29);
    }
    g_tHistInfo.db_u32SideBeamView = SIDE_BEAM_BOTH;
    g_tHistInfo.db_u32SideBeamViewUpper = SIDE_BEAM_LEFT;
    g_tHistInfo.db_u32SideBeamViewLower = SIDE_BEAM_RIGHT;
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("ICAC"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, 0));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSVL"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, 0));
}

WINDOW_SPECIFICATION SidePane(LAYER_ID eLayer, SPLIT_WINDOW_TYPE eDraw, SPLIT_WINDOW_TYPE eActive)
{
    WINDOW_SPECIFICATION spec{};
    spec.currentLayer = eLayer;
    spec.activeWindow = eActive;
    spec.drawWindowType = eDraw;
    spec.drawWindow = {0, 479, 799, 0};
    if (eDraw == SPLIT_LEFT_WINDOW) {
        spec.drawWindow = {0, 479, 799, 240};
    } else if (eDraw == SPLIT_RIGHT_WINDOW) {
        spec.drawWindow = {0, 239, 799, 0};
    }
    return spec;
}

} // namespace

// Both beams meet at a divider under the boat; with the side lines on they
// carry their ranges and the cursor stays below the boat and labels.
TEST(SideView, BothBeams)
{
    SideScene();
    Screen screen;
    WINDOW_SPECIFICATION spec = SidePane(SONAR_SIDEVIEW, SPLIT_FULL_WINDOW, SPLIT_FULL_WINDOW);
    T_N_HISTORY_vDrawVerticalScrollView(screen.p, &spec);
    EXPECT_EQ(g_tHistCursor.CursorWindow.s32ClipLeft, 0);
    EXPECT_EQ(g_tHistCursor.CursorWindow.s32ClipTop, 424);
    EXPECT_EQ(g_tHistCursor.CursorWindow.s32ClipRight, 799);
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "sonar_side_both", 8, 400), "");
}

// Terrain mode: the pictures meet at the centre column without a divider,
// and the side lines carry no numbers.
TEST(SideView, TerrainMode)
{
    SideScene();
    g_tHistInfo.s_bTerrainMode = TRUE;
    Screen screen;
    WINDOW_SPECIFICATION spec = SidePane(SONAR_SIDEVIEW, SPLIT_FULL_WINDOW, SPLIT_FULL_WINDOW);
    T_N_HISTORY_vDrawVerticalScrollView(screen.p, &spec);
    g_tHistInfo.s_bTerrainMode = FALSE;
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "sonar_side_terrain", 8, 400), "");
}

// The stacked view: the upper pane shows the left beam over the whole
// width with the boat at its right edge, the lower the right beam with the
// boat at its left; the cursor pane loses its top 56 rows to the labels.
TEST(SideView, StackedPanes)
{
    SideScene();
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSVL"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, 0));
    Screen screen;
    g_tHistCursor.CursorWindow = {1, 2, 3, 4};
    WINDOW_SPECIFICATION lower = SidePane(SONAR_SIDE_PLUS_SIDE_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, SPLIT_LEFT_WINDOW);
    T_N_HISTORY_vDrawVerticalScrollView(screen.p, &lower);
    EXPECT_EQ(g_tHistCursor.CursorWindow.s32ClipLeft, 1) << "the inactive lower pane leaves the cursor window alone";
    EXPECT_EQ(g_tHistView.s_eHorizontalWindowSplit, static_cast<S32>(SPLIT_RIGHT_WINDOW));
    WINDOW_SPECIFICATION upper = SidePane(SONAR_SIDE_PLUS_SIDE_VIEW_PRIORITY, SPLIT_LEFT_WINDOW, SPLIT_LEFT_WINDOW);
    T_N_HISTORY_vDrawVerticalScrollView(screen.p, &upper);
    EXPECT_EQ(g_tHistCursor.CursorWindow.s32ClipTop, 479 - 56);
    EXPECT_EQ(g_tHistCursor.CursorWindow.s32ClipBottom, 240);
    EXPECT_EQ(g_tHistView.s_eHorizontalWindowSplit, static_cast<S32>(SPLIT_LEFT_WINDOW));
    EXPECT_EQ(g_tHistCursor.s_eHorizontalWindowActive, static_cast<S32>(SPLIT_LEFT_WINDOW));
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "sonar_side_stacked", 8, 400), "");
}

// Only a shown beam's rebuild flag is taken by a normal frame; an expedited
// frame leaves both, and a pane whose ring is missing stays untouched.
TEST(SideView, RebuildFlagsAndMissingRing)
{
    SideScene();
    g_tHistInfo.db_u32SideBeamView = SIDE_BEAM_LEFT;
    Screen screen;
    WINDOW_SPECIFICATION spec = SidePane(SONAR_SIDEVIEW, SPLIT_FULL_WINDOW, SPLIT_FULL_WINDOW);
    g_tHistInfo.SonarViewInfo.Window[1].bTriggerTotalScreenUpdate = TRUE;
    g_tHistInfo.SonarViewInfo.Window[2].bTriggerTotalScreenUpdate = TRUE;
    spec.bExpedited = TRUE;
    T_N_HISTORY_vDrawVerticalScrollView(screen.p, &spec);
    EXPECT_TRUE(g_tHistInfo.SonarViewInfo.Window[1].bTriggerTotalScreenUpdate);
    EXPECT_TRUE(g_tHistInfo.SonarViewInfo.Window[2].bTriggerTotalScreenUpdate);
    spec.bExpedited = FALSE;
    T_N_HISTORY_vDrawVerticalScrollView(screen.p, &spec);
    EXPECT_FALSE(g_tHistInfo.SonarViewInfo.Window[1].bTriggerTotalScreenUpdate);
    EXPECT_TRUE(g_tHistInfo.SonarViewInfo.Window[2].bTriggerTotalScreenUpdate);

    Screen blank;
    BITMAP *pRing = g_tHistInfo.SonarViewInfo.Window[1].ScreenHistory.pBmp;
    g_tHistInfo.SonarViewInfo.Window[1].ScreenHistory.pBmp = nullptr;
    T_N_HISTORY_vDrawVerticalScrollView(blank.p, &spec);
    g_tHistInfo.SonarViewInfo.Window[1].ScreenHistory.pBmp = pRing;
    EXPECT_EQ(shell_test::CompareWithPng(blank.p, "sonar_2d_blank", 0, 0), "");
}
