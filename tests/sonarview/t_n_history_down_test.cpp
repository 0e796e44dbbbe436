// The down-looking imaging views drawn from a synthetic scene of the true
// imaging beam (a sloping bottom with a fish) and compared with the reviewed
// pictures in png/ (history.cmake says how to regenerate them), and the
// pane geometry of the split and of the chart view's stacked pane; a new
// imaging palette colours the kept picture again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "case_language.h"
#include "g_buffers.h"
#include "g_icon.h"
#include "g_pixel.h"
#include "h_database.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "shell_test_support.h"
#include "sonar_history_fixture.h"
#include "t_n_history_task.h"
#include "t_n_history_view.h"
#include "t_n_history_vozir.h"
#include "xdcr_menu_tables.h"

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

WINDOW_SPECIFICATION DownPane(LAYER_ID eLayer, SPLIT_WINDOW_TYPE eType, WINDOW_LOCATION where)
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
    WINDOW_SPECIFICATION spec = DownPane(KEELSIGHT_VIEW_PRIORITY, SPLIT_FULL_WINDOW, {0, 479, 799, 0});
    T_N_HISTORY_vDrawKeelsight(screen.p, &spec);
    EXPECT_EQ(g_tHistCursor.CursorWindow.s32ClipLeft, 0);
    EXPECT_EQ(g_tHistCursor.CursorWindow.s32ClipRight, 799);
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
    g_tHistCursor.CursorWindow = {0, 479, 399, 0};
    WINDOW_SPECIFICATION spec = DownPane(KEELSIGHT_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW, {400, 479, 799, 0});
    T_N_HISTORY_vDrawKeelsightSplit(screen.p, &spec);
    EXPECT_EQ(g_tHistCursor.CursorWindow.s32ClipRight, 399);
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "sonar_down_split", 8, 200), "");
}

// A pane whose ring does not exist stays untouched; an expedited frame keeps
// the rebuild flag for the next normal frame.
TEST(DownImaging, NothingToDrawAndExpedited)
{
    TrueDiOff restore;
    ImagingScene(0);
    Screen screen(32);
    WINDOW_SPECIFICATION spec = DownPane(KEELSIGHT_VIEW_PRIORITY, SPLIT_FULL_WINDOW, {0, 479, 799, 0});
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

namespace {

// The chart view's stacked pane at the right of the screen: the blended 2-D
// picture in window 0 over 0-20 m, the imaging picture in window 3, both
// 240 rows. Window 3 had a range of its own (0-40 m) when its columns came
// in; the next frame must give it the 2-D window's range and rebuild both.
WINDOW_SPECIFICATION StackedScene()
{
    FreshPictures(20.0f);
    g_tHistAtomic.s_bIsTrueDI = TRUE;
    g_tHistInfo.s_sBeamInfo[BEAM_DOWN_IMAGING].pfBlend = Opaque;
    g_tHistInfo.s_sBeamInfo[BEAM_DOWN_IMAGING].beamBlend = BEAM_DOWN_IMAGING_PICTURE;
    for (U32 a = 0; a < 256; ++a) {
        g_tHistInfo.KeelsightGrayScaleTable[0].acColor[a] = gCOLOR_pcolColorTable[a / 8];
    }
    g_tHistInfo.KeelsightGrayScaleTable[0].ePostProcessMode = POST_PROCESS_NONE;
    LayOutWindow(0, BEAM_BLENDED_2D, 20.0f);
    LayOutWindow(3, BEAM_DOWN_IMAGING_PICTURE, 40.0f);
    g_tHistInfo.SonarViewInfo.Window[0].u32HistoryHeight = 240;
    g_tHistInfo.SonarViewInfo.Window[3].u32HistoryHeight = 240;
    g_tHistInfo.s_sBeamInfo[BEAM_DOWN_IMAGING].bPinging = TRUE;
    SineBottomColumns({BEAM_LOW_FREQUENCY, BEAM_200KHZ, BEAM_DOWN_IMAGING});
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY, P_NORMAL,
                                                 D_UNKNOWN, nullptr, 0));
    WINDOW_SPECIFICATION spec = DownPane(CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW,
                                     {400, 479, 799, 0});
    spec.activeWindow = SPLIT_RIGHT_WINDOW;
    return spec;
}

// The labels' DODID bands for the length of a case: the 2-D high band
// (type 13) sweeping 185-225 kHz, the imaging 455 kHz element 420-520 kHz.
class DodidBands {
public:
    explicit DodidBands(bool bOn) : m_bOn(bOn) { Set(bOn ? 1 : 0); }
    ~DodidBands() { Set(0); }
    DodidBands(const DodidBands &) = delete;
    DodidBands &operator=(const DodidBands &) = delete;

private:
    void Set(U32 u32On) const
    {
        if (!m_bOn) {
            return;
        }
        Notice("SCFT", u32On != 0 ? 13 : 0);
        struct KEY { const char *pcKey; U32 u32Value; };
        for (const KEY &key : {KEY{"SCHL", 185}, KEY{"SCHU", 225}, KEY{"SC4L", 420}, KEY{"SC4U", 520},
                               KEY{"SCFE", 1}, KEY{"SCIE", 1}, KEY{"SCIC", 1}}) {
            DB_DATA_TYPE v{};
            v.u32Val = u32On != 0 ? key.u32Value : 0;
            T_N_HISTORY_vVozirNotice(shell_test::Fcid(key.pcKey), v);
        }
    }
    bool m_bOn;
};

} // namespace

// 2-D above, imaging below, a divider between them: the imaging half takes
// the 2-D range in the same frame, both halves are rebuilt, and only the
// upper half takes the cursor. Each half carries its frequency label: the
// fixed frequencies, then the DODID bands in English and in Korean, whose
// label is drawn in its own 16-bit form.
TEST(DownImaging, StackedBeneathThe2DPicture)
{
    struct CASE {
        const char *pcPicture;
        U32 u32Language;
        bool bDodid;
    };
    for (const CASE &c : {CASE{"sonar_down_stacked", LANGUAGE_ENGLISH, false},
                          CASE{"sonar_down_stacked_dodid", LANGUAGE_ENGLISH, true},
                          CASE{"sonar_down_stacked_korean", LANGUAGE_KOREAN, true}}) {
        SCOPED_TRACE(c.pcPicture);
        TrueDiOff restore;
        const test_support::CaseLanguage language(c.u32Language);
        const DodidBands bands(c.bDodid);
        WINDOW_SPECIFICATION spec = StackedScene();
        g_tHistInfo.SonarViewInfo.bFishID = TRUE;
        g_tHistInfo.SonarViewInfo.u32DepthLines = 3;
        g_tHistInfo.SonarViewInfo.Window[0].bTriggerTotalScreenUpdate = TRUE;
        Screen screen(32);
        T_N_HISTORY_vDrawKeelsightSonarSplit(screen.p, &spec);
        const SONAR_WINDOW &w0 = g_tHistInfo.SonarViewInfo.Window[0];
        const SONAR_WINDOW &w3 = g_tHistInfo.SonarViewInfo.Window[3];
        EXPECT_EQ(w3.fLowerDisplayedMetres, w0.fLowerDisplayedMetres);
        EXPECT_EQ(w3.u32LowerSample, w0.u32LowerSample);
        EXPECT_EQ(w3.u32LowerDigits, 20U);
        EXPECT_FALSE(w0.bTriggerTotalScreenUpdate);
        EXPECT_FALSE(w3.bTriggerTotalScreenUpdate);
        EXPECT_EQ(g_tHistCursor.CursorWindow.s32ClipLeft, 400);
        EXPECT_EQ(g_tHistCursor.CursorWindow.s32ClipBottom, 240);
        EXPECT_EQ(g_tHistCursor.CursorWindow.s32ClipTop, 479);
        // The divider's middle rows (y upward) in entry 131.
        const COLOR divider = gCOLOR_pcolColorTable[SONAR_COLOR_DIVIDER];
        EXPECT_EQ(G_PIXEL_colorGetPhysicalPixel(screen.p, 600, 479 - 239), divider);
        EXPECT_EQ(G_PIXEL_colorGetPhysicalPixel(screen.p, 600, 479 - 240), divider);
        BOOLEAN bShown = FALSE;
        EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("CCLO"), &bShown, nullptr, nullptr));
        EXPECT_TRUE(bShown) << "the last label drawn";
        EXPECT_EQ(shell_test::CompareWithPng(screen.p, c.pcPicture, 8, 200), "");
    }
}

// Drawn while another view is current, the pane leaves the screen alone; an
// expedited frame keeps the rebuild flag for the next normal frame.
TEST(DownImaging, StackedOnlyInItsViewAndExpedited)
{
    TrueDiOff restore;
    WINDOW_SPECIFICATION spec = StackedScene();
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), CHART_PLUS_KEELSIGHT_VIEW_PRIORITY, P_NORMAL, D_UNKNOWN,
                                                 nullptr, 0));
    Screen screen(32);
    T_N_HISTORY_vDrawKeelsightSonarSplit(screen.p, &spec);
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "sonar_down_blank", 0, 0), "");
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY, P_NORMAL,
                                                 D_UNKNOWN, nullptr, 0));
    g_tHistInfo.SonarViewInfo.Window[0].bTriggerTotalScreenUpdate = TRUE;
    spec.bExpedited = TRUE;
    T_N_HISTORY_vDrawKeelsightSonarSplit(screen.p, &spec);
    EXPECT_TRUE(g_tHistInfo.SonarViewInfo.Window[0].bTriggerTotalScreenUpdate);
    EXPECT_TRUE(g_tHistInfo.SonarViewInfo.Window[3].bTriggerTotalScreenUpdate);
}

namespace {

struct Imaging {
    COLOR acColours[32];
};

Imaging ImagingColours()
{
    Imaging c{};
    for (U32 k = 0; k < 32; ++k) {
        c.acColours[k] = gCOLOR_pcolColorTable[SONAR_COLOR_IMAGING_FIRST + k];
    }
    return c;
}

std::vector<COLOR> Pixels(const BITMAP *pBmp)
{
    std::vector<COLOR> v;
    for (PIXEL y = 0; y < 480; ++y) {
        for (PIXEL x = 0; x < 800; ++x) {
            v.push_back(G_PIXEL_colorGetPhysicalPixel(pBmp, x, y));
        }
    }
    return v;
}

// The thumbnail the express line "DI Colors" shows for the current value.
const ICON *Thumbnail(U32 u32Value)
{
    const XDCR_CHOICES &choices = *g_asXdcrItems[XI_DI_COLORS].psChoices;
    for (U32 c = 0; c < choices.u32Count; ++c) {
        if (choices.pu32Values[c] == u32Value) {
            return choices.ppIcons[c];
        }
    }
    return nullptr;
}

} // namespace

// A new DI palette colours the whole kept picture again from the sample
// store: every pixel that showed imaging colour k of the old palette shows
// colour k of the new one, so no echo of the history is lost. The reviewed
// picture carries the thumbnail that the express line "DI Colors" shows for
// the new palette, drawn over the picture it previews.
TEST(DownImaging, ANewPaletteRecoloursTheKeptPicture)
{
    TrueDiOff restore;
    ImagingScene(0);
    Screen screen(32);
    WINDOW_SPECIFICATION spec = DownPane(KEELSIGHT_VIEW_PRIORITY, SPLIT_FULL_WINDOW, {0, 479, 799, 0});
    Notice("SDSC", 6);
    T_N_HISTORY_vDrawKeelsight(screen.p, &spec);
    const Imaging amber = ImagingColours();
    const std::vector<COLOR> before = Pixels(screen.p);
    Notice("SDSC", 3);
    T_N_HISTORY_vDrawKeelsight(screen.p, &spec);
    const Imaging green = ImagingColours();
    const std::vector<COLOR> after = Pixels(screen.p);
    U32 u32Echo = 0;
    U32 u32Wrong = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        const COLOR *pAt = std::find(std::begin(amber.acColours), std::end(amber.acColours), before[i]);
        if (pAt == std::end(amber.acColours)) {
            continue; // lines, scale and texts
        }
        ++u32Echo;
        u32Wrong += after[i] != green.acColours[pAt - std::begin(amber.acColours)] ? 1U : 0U;
    }
    EXPECT_GT(u32Echo, 800U * 400U) << "the picture before the change";
    EXPECT_EQ(u32Wrong, 0U) << "pixels of the kept picture not in their new colour";
    const ICON *pThumbnail = Thumbnail(3);
    ASSERT_NE(pThumbnail, nullptr);
    const POINT pt{250, 380};
    G_ICON_vPut(screen.p, pThumbnail, &pt);
    EXPECT_EQ(shell_test::CompareWithPng(screen.p, "sonar_down_palette_changed", 8, 200), "");
}

// The view task rebuilds and draws the imaging picture while, on the test's
// thread, the history task handles setting notices as its message loop does
// (inside RES_S_INFO) and the intake moves the rings on: the notices rebuild
// the grey-scale table the rebuild colours through, change the settings it
// reads, and set the windows up again. Under ThreadSanitizer
// (sonar_history_tsan) no frame may read a table, setting, window or ring
// position another thread is writing; everywhere the frames go on.
TEST(DownImaging, RebuildsWhileTheHistoryTaskChangesSettings)
{
    TrueDiOff restore;
    ImagingScene(0);
    Screen screen(32);
    WINDOW_SPECIFICATION spec = DownPane(KEELSIGHT_VIEW_PRIORITY, SPLIT_FULL_WINDOW, {0, 479, 799, 0});
    std::atomic<bool> bDone{false};
    std::atomic<U32> u32Frames{0};
    (void)L_SEMA_SetPending(SEMA_USER_TEST);
    ASSERT_EQ(RunAsTask([&] {
                  while (!bDone.load()) {
                      vTriggerAllTotalScreenUpdate();
                      T_N_HISTORY_vDrawKeelsight(screen.p, &spec);
                      u32Frames.fetch_add(1);
                  }
                  (void)L_SEMA_Signal(SEMA_USER_TEST);
              }),
              lsSUCCESS);
    for (U32 i = 0; i < 40 || u32Frames.load() < 6; ++i) {
        ASSERT_EQ(L_MUTEX_LockWait(RES_S_INFO), lsSUCCESS);
        Notice("SDSS", 5 + i % 3); // the imaging grey-scale table
        Notice("SSWF", 20 + i % 5); // the 2-D one
        Notice("SITM", i % 2);
        Notice("SDLN", (i / 2) % 2);
        Notice("SDSL", i % 4);
        if (i % 8 == 0) {
            Notice("SIRO", (i / 8) % 2); // the windows set up again
        }
        ASSERT_EQ(L_MUTEX_Unlock(RES_S_INFO), lsSUCCESS);
        g_aFake[BEAM_DOWN_IMAGING].eStatus = ACCUMULATOR_HAD_NEW_DATA;
        T_N_HISTORY_vAddColumns(1, BEAM_DOWN_IMAGING, 0);
    }
    bDone = true;
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_USER_TEST, 60000), lsSUCCESS);
    EXPECT_GE(u32Frames.load(), 6U);
    // The settings back as the program starts, for the cases after this one.
    for (const char *pcKey : {"SDSS", "SSWF", "SITM", "SDLN", "SDSL"}) {
        MESSAGE_NEW_DATA msg{};
        msg.FourCharId = T_N_HISTORY_fcidOf(pcKey);
        T_N_HISTORY_vHandleNewData(&msg);
    }
}
