// The zoom view drawn from a synthetic scene (a bottom between 8 and 14 m,
// a fish at 5 m) and compared with the reviewed pictures in png/ (8 levels
// per channel of tolerance for the antialiased text; history.cmake says how
// to regenerate them), and the layout of its two pictures and strips.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "g_buffers.h"
#include "shell_test_support.h"
#include "sonar_history_fixture.h"
#include "t_n_history_view.h"

using namespace history_test;

namespace {

// Window 0 the blended picture over 0-20 m, window 1 its zoom over 5-15 m;
// both rebuilt from the store by the first frame.
void ZoomScene()
{
    FreshPictures(20.0f);
    SONAR_WINDOW &zoom = g_tHistInfo.SonarViewInfo.Window[1];
    LayOutWindow(1, BEAM_BLENDED_2D, 15.0f);
    g_tHistInfo.s_sBeamInfo[BEAM_BLENDED_2D].pMain = &g_tHistInfo.SonarViewInfo.Window[0];
    g_tHistInfo.s_sBeamInfo[BEAM_BLENDED_2D].pZoom = &zoom;
    zoom.fUpperDisplayedMetres = 5.0f;
    zoom.u32UpperDigits = 5;
    zoom.u32UpperSample = T_N_HISTORY_u32MetresToSamples(5.0f);
    SineBottomColumns({BEAM_LOW_FREQUENCY, BEAM_200KHZ}, TRUE);
    g_tHistInfo.SonarViewInfo.Window[0].bTriggerTotalScreenUpdate = TRUE;
    zoom.bTriggerTotalScreenUpdate = TRUE;
    g_tHistInfo.SonarViewInfo.RTSBeam = BEAM_200KHZ;
    g_tHistInfo.s_u32UnZoomedWidth = 300;
    g_tHistInfo.s_u32SonarZoomRtsWidth = 0;
    g_tHistInfo.s_u32SonarFlasherZoomRtsWidth = 0;
}

} // namespace

struct ZoomCase {
    const char *pcPng;
    LAYER_ID eLayer;
    U32 u32UnZoomed;
    U32 u32Strip;       // strip kind (multiplier 1.5 when 67)
    BOOLEAN bBottomLock;
    S32 s32Left;
};

// Names the case by its picture, so that test names stay the same from run
// to run (the default printer shows the bytes of the pointer).
void PrintTo(const ZoomCase &c, std::ostream *os) { *os << c.pcPng; }

class ZoomView : public ::testing::TestWithParam<ZoomCase> {};

// The layouts: the zoomed picture beside the normal one with its zoom box,
// a 100-wide strip pair (zoom picture 0-299, zoom strip 301-400, separator
// 400-402, normal picture 403-699, its strip 700-799), the zoomed picture
// alone, the bottom-lock bracket, and the right pane of the flasher view.
TEST_P(ZoomView, MatchesReviewedPicture)
{
    const ZoomCase &c = GetParam();
    ZoomScene();
    g_tHistInfo.s_u32UnZoomedWidth = c.u32UnZoomed;
    g_tHistInfo.s_u32SonarZoomRtsWidth = c.u32Strip;
    g_tHistInfo.s_u32SonarFlasherZoomRtsWidth = c.u32Strip;
    g_tHistInfo.s_fZoomViewRtsWidthMultiplier = c.u32Strip == 67 ? 1.5f : 1.0f;
    if (c.bBottomLock != FALSE) {
        g_tHistInfo.SonarViewInfo.bBottomLockZoom = TRUE;
        SONAR_WINDOW &zoom = g_tHistInfo.SonarViewInfo.Window[1];
        zoom.u32UpperSample = T_N_HISTORY_u32MetresToSamples(4.0f);  // above the bottom
        zoom.u32LowerSample = T_N_HISTORY_u32MetresToSamples(2.0f);  // below it
        zoom.u32UpperDigits = 4;
        zoom.u32LowerDigits = 2;
    }
    Screen screen;
    WINDOW_SPECIFICATION spec = FullScreenSpec(c.eLayer, c.s32Left);
    if (c.eLayer == SONAR_2D_ZOOM_PLUS_FLASHER_ICE_PRIORITY) {
        T_N_HISTORY_vDrawZoomSonarFlasherSplit(screen.p, &spec);
    } else {
        T_N_HISTORY_vDrawZoomSonar(screen.p, &spec);
    }
    g_tHistInfo.s_fZoomViewRtsWidthMultiplier = 1.0f;
    g_tHistInfo.SonarViewInfo.bBottomLockZoom = FALSE;
    EXPECT_FALSE(g_tHistInfo.SonarViewInfo.Window[1].bTriggerTotalScreenUpdate);
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, c.pcPng, 8, 400), "");
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ZoomView,
    ::testing::Values(ZoomCase{"sonar_zoom_box", SONAR_ZOOM_VIEW_PRIORITY, 300, 0, FALSE, 0},
                      ZoomCase{"sonar_zoom_strips", SONAR_ZOOM_VIEW_PRIORITY, 300, 100, FALSE, 0},
                      ZoomCase{"sonar_zoom_alone", SONAR_ZOOM_VIEW_PRIORITY, 0, 0, FALSE, 0},
                      ZoomCase{"sonar_zoom_bottom_lock", SONAR_ZOOM_VIEW_PRIORITY, 300, 100, TRUE, 0},
                      ZoomCase{"sonar_zoom_flasher", SONAR_2D_ZOOM_PLUS_FLASHER_ICE_PRIORITY, 300, 0, FALSE, 300}),
    [](const ::testing::TestParamInfo<ZoomCase> &i) { return std::string(i.param.pcPng); });

// The normal picture's range collapsed or a bottom lock without a band
// above the bottom: nothing is drawn.
TEST(ZoomViewEdges, NothingToDraw)
{
    struct CASE { U32 u32LowerDigits; BOOLEAN bLock; U32 u32ZoomUpper; };
    for (const CASE &c : {CASE{0, FALSE, 10}, CASE{20, TRUE, 0}}) {
        ZoomScene();
        g_tHistInfo.SonarViewInfo.Window[0].u32LowerDigits = c.u32LowerDigits;
        g_tHistInfo.SonarViewInfo.bBottomLockZoom = c.bLock;
        g_tHistInfo.SonarViewInfo.Window[1].u32UpperSample = c.u32ZoomUpper;
        Screen screen;
        WINDOW_SPECIFICATION spec = FullScreenSpec(SONAR_ZOOM_VIEW_PRIORITY);
        T_N_HISTORY_vDrawZoomSonar(screen.p, &spec);
        g_tHistInfo.SonarViewInfo.bBottomLockZoom = FALSE;
        EXPECT_EQ(shell_test::CompareWithPng(screen.p, "sonar_2d_blank", 0, 0), "") << c.u32LowerDigits;
    }
}

// In a Unicode language the bottom-lock scale's labels ("4" above, "0" at
// the bottom) are 16-bit text, drawn as in English.
TEST(ZoomViewEdges, BottomLockScaleInAUnicodeLanguage)
{
    auto scaleColumns = [](U32 u32Language) {
        ZoomScene();
        shell_test::SetLanguage(u32Language);
        g_tHistInfo.s_u32SonarZoomRtsWidth = 100;
        g_tHistInfo.SonarViewInfo.bBottomLockZoom = TRUE;
        SONAR_WINDOW &zoom = g_tHistInfo.SonarViewInfo.Window[1];
        zoom.u32UpperSample = T_N_HISTORY_u32MetresToSamples(4.0f);
        zoom.u32LowerSample = T_N_HISTORY_u32MetresToSamples(2.0f);
        zoom.u32UpperDigits = 4;
        zoom.u32LowerDigits = 2;
        Screen screen;
        WINDOW_SPECIFICATION spec = FullScreenSpec(SONAR_ZOOM_VIEW_PRIORITY, 0);
        T_N_HISTORY_vDrawZoomSonar(screen.p, &spec);
        g_tHistInfo.SonarViewInfo.bBottomLockZoom = FALSE;
        // The zoomed picture's right edge, where the scale's labels stand.
        const U16 *pPixels = reinterpret_cast<const U16 *>(screen.p->pBuffer);
        std::vector<U16> columns;
        for (S32 y = 0; y < 480; ++y) {
            const U16 *pRow = pPixels + y * screen.p->__u32PixelWidthOfBuffer;
            columns.insert(columns.end(), pRow + 250, pRow + 300);
        }
        return columns;
    };
    const std::vector<U16> chinese = scaleColumns(LANGUAGE_CHINESE_SIMPLIFIED);
    const std::vector<U16> english = scaleColumns(LANGUAGE_ENGLISH);
    EXPECT_TRUE(chinese == english);
}
