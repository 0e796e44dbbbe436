// The first view after the start-up screen, drawn by the view task with the
// imaging view's renderer. The history task sets its rings up before the
// settings' first notices load the 2-D palette, so they stand in the colour
// table's start value there (white) until a whole frame rebuilds them. The
// first page shown of the view must be that rebuilt picture: compared with
// the reviewed picture in png/ (history.cmake says how to regenerate it) and
// at points of the picture where the white showed.
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "color.h"
#include "g_bmp.h"
#include "g_buffers.h"
#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "shell_test_support.h"
#include "sonar_history_fixture.h"
#include "t_n_history_task.h"
#include "t_n_history_view.h"
#include "t_view_task.h"
#include "u_view.h"

using namespace history_test;

// Named: the program compiles its sources together, several in one unit.
namespace first_view {

constexpr U32 kPageWords = 800 * 480 / 2;
U32 s_aPage[kPageWords];
std::vector<U32> s_shown; // the last page shown
U32 s_u32Now = 0;

U32 *s_pu32Get() { return s_aPage; }
void s_vShow(BITMAP *pBitmap)
{
    const U32 *p = pBitmap->pBuffer;
    s_shown.assign(p, p + kPageWords);
}
void s_vFree(U32 *) {}
U32 s_u32Clock() { return s_u32Now += 1000; } // every request a frame period after the last
const VIEW_PAGES s_Pages = {
    .pfGet = s_pu32Get,  // borrow the one page
    .pfShow = s_vShow,   // keep what is shown
    .pfFree = s_vFree,   // hand a page back unshown
    .pfNow = s_u32Clock, // millisecond clock
};

// The start-up screen: a plain colour.
void s_vStartUpScreen(BITMAP *pBitmap, WINDOW_SPECIFICATION *) { G_BMP_vSet(pBitmap, 0x1926); }

void s_vPump()
{
    for (GENERIC_MESSAGE *p = L_MBOX_Receive(M_VIEW); p != nullptr; p = L_MBOX_Receive(M_VIEW)) {
        T_VIEW_vHandleMessage(p);
    }
}

void s_vShowView(S32 s32Layer)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("CVEW"), s32Layer, P_NORMAL));
    s_vPump();
    T_VIEW_vHandleSemaphore(SEMA_VIEW_UPDATE);
}

// The imaging picture alone makes the colour of a pixel.
COLOR Opaque(COLOR colour, U32, BOOLEAN) { return colour; }

struct Restore {
    // The imaging grey-scale table the case fills with its own colours: the
    // down-imaging cases recolour their pictures through it.
    const std::remove_reference_t<decltype(g_tHistInfo.KeelsightGrayScaleTable[0])> grey =
        g_tHistInfo.KeelsightGrayScaleTable[0];
    ~Restore()
    {
        g_tHistInfo.KeelsightGrayScaleTable[0] = grey;
        T_VIEW_vReset();
        T_VIEW_vUsePages(nullptr);
        s_vPump();
        g_tHistAtomic.s_bIsTrueDI = FALSE;
        g_tHistInfo.s_sBeamInfo[BEAM_DOWN_IMAGING].beamBlend = BEAM_NONE;
        g_tHistInfo.s_sBeamInfo[BEAM_DOWN_IMAGING].pfBlend = nullptr;
    }
};

} // namespace first_view

TEST(FirstView, AfterTheStartUpScreenTheImagingViewIsShownRebuilt)
{
    first_view::Restore restore;
    FreshPictures(20.0f);
    // The start as the unit makes it: the colour table's start value where
    // the background goes, the task's set-up, then the palette's notice (a
    // palette on black) asking for a rebuild.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SSPL"), 8, P_NORMAL));
    const COLOR white = 0xFFFF;
    COLOR_vSetColorTableSection(0, 1, &white);
    T_N_HISTORY_vSetUpPictures();
    T_N_HISTORY_vSet2DColorTable(0);
    ASSERT_NE(gCOLOR_pcolColorTable[0], white);
    g_tHistAtomic.s_bIsTrueDI = TRUE;
    g_tHistInfo.s_sBeamInfo[BEAM_DOWN_IMAGING].pfBlend = first_view::Opaque;
    g_tHistInfo.s_sBeamInfo[BEAM_DOWN_IMAGING].beamBlend = BEAM_DOWN_IMAGING_PICTURE;
    g_tHistInfo.s_sBeamInfo[BEAM_DOWN_IMAGING].bPinging = TRUE;
    for (U32 a = 0; a < 256; ++a) {
        g_tHistInfo.KeelsightGrayScaleTable[0].acColor[a] = gCOLOR_pcolColorTable[a / 8];
    }
    g_tHistInfo.KeelsightGrayScaleTable[0].ePostProcessMode = POST_PROCESS_NONE;
    LayOutWindow(0, BEAM_DOWN_IMAGING_PICTURE, 20.0f);
    g_tHistInfo.SonarViewInfo.Window[0].bTriggerTotalScreenUpdate = TRUE;

    T_VIEW_vReset();
    first_view::s_vPump();
    T_VIEW_vUsePages(&first_view::s_Pages);
    T_VIEW_vInit();
    ASSERT_TRUE(U_VIEW_bRegisterLayer(first_view::s_vStartUpScreen, STARTUP_SPLASH_VIEW_PRIORITY, USED_BY_NONE, 0, 0, TRUE,
                                      nullptr, nullptr, nullptr));
    ASSERT_TRUE(U_VIEW_bRegisterLayer(T_N_HISTORY_vDrawKeelsight, KEELSIGHT_VIEW_PRIORITY, USED_BY_NONE, 0, 0, TRUE,
                                      nullptr, nullptr, nullptr));
    first_view::s_vPump();
    first_view::s_vShowView(STARTUP_SPLASH_VIEW_PRIORITY);
    first_view::s_shown.clear();
    first_view::s_vShowView(KEELSIGHT_VIEW_PRIORITY);
    ASSERT_EQ(first_view::s_shown.size(), first_view::kPageWords) << "no page of the view was shown";

    // Points of the picture between its depth lines and away from its labels.
    BITMAP *pShown = G_BUFFERS_pCreateFullScreenBitmapHeader();
    pShown->pBuffer = first_view::s_shown.data();
    const COLOR *pPixels = reinterpret_cast<const COLOR *>(pShown->pBuffer);
    for (const POINT at : {POINT{20, 460}, POINT{400, 300}, POINT{400, 180}, POINT{700, 60}, POINT{200, 420}}) {
        EXPECT_NE(pPixels[static_cast<size_t>(479 - at.y) * 800 + static_cast<size_t>(at.x)], white)
            << "at (" << at.x << ", " << at.y << ")";
    }
    EXPECT_EQ(shell_test::CompareWithPng(pShown, "sonar_first_view", 8, 200), "");
    G_BUFFERS_vFreeFullScreenBitmapHeader(pShown);
}
