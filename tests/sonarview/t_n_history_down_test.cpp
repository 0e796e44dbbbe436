// The down-looking imaging views drawn from a synthetic scene of the true
// imaging beam (a sloping bottom with a fish) and compared with the reviewed
// pictures in png/ (history.cmake says how to regenerate them), and the
// pane geometry of the split.
#include <gtest/gtest.h>

#include <cmath>

#include "g_buffers.h"
#include "shell_test_support.h"
#include "sonar_history_fixture.h"
#include "t_n_history_task.h"
#include "t_n_history_view.h"

using namespace history_test;

namespace {

// The imaging beam alone makes the picture: its colour goes in unchanged.
COLOR Opaque(COLOR colour, U32, BOOLEAN) { return colour; }

// 820 columns of the imaging beam over a bottom between 8 and 14 m under a
// 0-20 m window w, a fish at 5 m in the middle.
void ImagingScene(U32 w)
{
    FreshPictures(20.0f);
    g_tHistAtomic.s_bIsTrueDI = TRUE;
    g_tHistInfo.s_sBeamInfo[BEAM_DOWN_IMAGING].pfBlend = Opaque;
    g_tHistInfo.s_sBeamInfo[BEAM_DOWN_IMAGING].beamBlend = BEAM_DOWN_IMAGING_PICTURE;
    for (U32 a = 0; a < 256; ++a) {
        g_tHistInfo.KeelsightGrayScaleTable[0].acColor[a] = gCOLOR_pcolColorTable[a / 8];
    }
    g_tHistInfo.KeelsightGrayScaleTable[0].ePostProcessMode = POST_PROCESS_NONE;
    if (w != 0) {
        LayOutWindow(0, BEAM_BLENDED_2D, 20.0f);
    }
    LayOutWindow(w, BEAM_DOWN_IMAGING_PICTURE, 20.0f);
    g_tHistInfo.s_sBeamInfo[BEAM_DOWN_IMAGING].bPinging = TRUE;
    SineBottomColumns({BEAM_DOWN_IMAGING});
}

WINDOW_SPECIFICATION Pane(LAYER_ID eLayer, SPLIT_WINDOW_TYPE eType, WINDOW_LOCATION where)
{
    WINDOW_SPECIFICATION spec{};
    spec.currentLayer = eLayer;
    spec.activeWindow = SPLIT_LEFT_WINDOW;
    spec.drawWindowType = eType;
    spec.drawWindow = where;
    return spec;
}

struct TrueDiOff {
    ~TrueDiOff()
    {
        g_tHistAtomic.s_bIsTrueDI = FALSE;
        g_tHistInfo.s_sBeamInfo[BEAM_DOWN_IMAGING].beamBlend = BEAM_NONE;
        g_tHistInfo.s_sBeamInfo[BEAM_DOWN_IMAGING].pfBlend = nullptr;
    }
};

} // namespace

// The full-screen picture takes the whole width and the cursor; with fish
// identification on, a true imaging beam still shows no fish symbols.
TEST(DownImaging, FullScreen)
{
    TrueDiOff restore;
    ImagingScene(0);
    g_tHistInfo.SonarViewInfo.bFishID = TRUE;
    g_tHistInfo.SonarViewInfo.Window[0].bTriggerTotalScreenUpdate = TRUE;
    Screen screen(32);
    WINDOW_SPECIFICATION spec = Pane(KEELSIGHT_VIEW_PRIORITY, SPLIT_FULL_WINDOW, {0, 479, 799, 0});
    T_N_HISTORY_vDrawKeelsight(screen.p, &spec);
    EXPECT_EQ(g_tHistView.CursorWindow.s32ClipLeft, 0);
    EXPECT_EQ(g_tHistView.CursorWindow.s32ClipRight, 799);
    EXPECT_FALSE(g_tHistInfo.SonarViewInfo.Window[0].bTriggerTotalScreenUpdate);
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "sonar_down_full", 8, 200), "");
}

// Beside the 2-D pane the imaging pane shows window 1, leaves the cursor to
// the active left pane, and carries a second depth scale at the right edge.
TEST(DownImaging, SplitBeside2D)
{
    TrueDiOff restore;
    ImagingScene(1);
    Screen screen(32);
    g_tHistView.CursorWindow = {0, 479, 399, 0};
    WINDOW_SPECIFICATION spec = Pane(KEELSIGHT_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, {400, 479, 799, 0});
    T_N_HISTORY_vDrawKeelsightSplit(screen.p, &spec);
    EXPECT_EQ(g_tHistView.CursorWindow.s32ClipRight, 399);
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "sonar_down_split", 8, 200), "");
}

// A pane whose ring does not exist stays untouched; an expedited frame keeps
// the rebuild flag for the next normal frame.
TEST(DownImaging, NothingToDrawAndExpedited)
{
    TrueDiOff restore;
    ImagingScene(0);
    Screen screen(32);
    WINDOW_SPECIFICATION spec = Pane(KEELSIGHT_VIEW_PRIORITY, SPLIT_FULL_WINDOW, {0, 479, 799, 0});
    BITMAP *pRing = g_tHistInfo.SonarViewInfo.Window[0].ScreenHistory.pBmp;
    g_tHistInfo.SonarViewInfo.Window[0].ScreenHistory.pBmp = nullptr;
    T_N_HISTORY_vDrawKeelsight(screen.p, &spec);
    g_tHistInfo.SonarViewInfo.Window[0].ScreenHistory.pBmp = pRing;
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "sonar_down_blank", 0, 0), "");
    g_tHistInfo.SonarViewInfo.Window[0].bTriggerTotalScreenUpdate = TRUE;
    spec.bExpedited = TRUE;
    T_N_HISTORY_vDrawKeelsight(screen.p, &spec);
    EXPECT_TRUE(g_tHistInfo.SonarViewInfo.Window[0].bTriggerTotalScreenUpdate);
}
