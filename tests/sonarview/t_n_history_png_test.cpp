// Pictures of whole windows drawn from synthetic store columns through the
// rebuild, the copy, the depth lines, the scale and the strip, compared with
// the reviewed pictures in pictures/ (menu_png.h gives the tolerance;
// windows.cmake says how to regenerate them).
#include <vector>

#include "g_bmp.h"
#include "g_buffers.h"
#include "h_database.h"
#include "menu_png.h"
#include "sonar_view_env.h"

using namespace sonar_view_test;

namespace {

// Draws complete sonar windows into an 800 by 480 frame and compares the result with a stored
// reference picture, an empty mismatch text meaning that they agree. The window tests choose a
// view, let the window settings follow it, fill the sample stores with sloping bottoms and only
// then set the depth range. vTotalScreenUpdate turns store columns into the window's ring, and
// vDrawSonarWindow puts that ring into the frame with its lines and scale. The enhance panel needs
// neither store nor ring and is rendered straight into the frame.
class PictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWorld();
        pFrame = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
        G_BMP_vSet(pFrame, 0);
    }
    void TearDown() override { G_BUFFERS_vFreeBitmap(pFrame); }

    // Shows a view, gives window i the range 0..lower metres and rebuilds it.
    static void Range(U32 i, U32 u32LowerMetres)
    {
        // Only the range fields are written here. The view must be set up before this call, and
        // the test has to run the rebuild afterwards for the new span to reach the picture.
        SONAR_WINDOW &w = g_tHistInfo.SonarViewInfo.Window[i];
        w.fUpperDisplayedMetres = 0.0f;
        w.fLowerDisplayedMetres = static_cast<float>(u32LowerMetres);
        w.u32UpperDigits = 0;
        w.u32LowerDigits = u32LowerMetres;
        w.u32UpperSample = 0;
        // Metres, digits and samples describe the same span and have to agree. The sample count is
        // taken from the whole-metre digits, as it is when the ranges are calculated in normal
        // use.
        w.u32LowerSample = u32CalculateSamples(u32LowerMetres, U_METRES);
    }

    BITMAP *pFrame = nullptr;
};

TEST_F(PictureTest, TwoDWindowWithLinesScaleAndStrip)
{
    SetView(SONAR_VIEW_PRIORITY);
    vVerifyAndUpdateWindowSettings(SONAR_VIEW_PRIORITY);
    // The two runs add up to 800 columns, as many as the rebuild below asks for, with the bottom
    // sinking from 9 m to 16 m and rising again to 11 m.
    AddStoreColumns(BEAM_200KHZ, 400, 9.0f, 16.0f);
    AddStoreColumns(BEAM_200KHZ, 400, 16.0f, 11.0f);
    Range(0, 20);
    SONAR_WINDOW &w = g_tHistInfo.SonarViewInfo.Window[0];
    w.bManualDepthRange = TRUE;
    vTotalScreenUpdate(&w, 480, 800, POST_PROCESS_NONE, FALSE);
    // The window ends at column 733, and the strip starts at 734 with a width of 66, so the two
    // together fill the 800 columns without overlapping.
    vDrawSonarWindow(pFrame, &w, 0, 733, 480, U_METRES, 3, FALSE, TRUE);
    std::vector<U8> amp(480);
    for (U32 i = 0; i < 480; ++i) {
        // A strong surface in rows 0 to 19, a bottom echo in rows 301 to 329 and a weaker tail
        // from row 331. Rows 300 and 330 fail both strict comparisons and get the water level of
        // 30.
        amp[i] = static_cast<U8>(i < 20 ? 220 : (i > 300 && i < 330 ? 250 : (i > 330 ? 120 : 30)));
    }
    vDrawColorAScopeRTS(pFrame, amp.data(), 734, 66, 0);
    EXPECT_EQ(MenuPictureMismatch(*pFrame, "sonar_2d_window"), "");
}

TEST_F(PictureTest, DIWindowFromATrueDIChannel)
{
    g_tHistInfo.s_db_TransducerSelect = 26;
    T_N_HISTORY_vSetDIBeamBlend();
    SetView(KEELSIGHT_VIEW_PRIORITY);
    vVerifyAndUpdateWindowSettings(KEELSIGHT_VIEW_PRIORITY);
    T_N_HISTORY_vSetSonarColorTable(6, 1);
    AddStoreColumns(BEAM_DOWN_IMAGING, 800, 14.0f, 8.0f);
    Range(0, 20);
    SONAR_WINDOW &w = g_tHistInfo.SonarViewInfo.Window[0];
    vTotalScreenUpdate(&w, 480, 800, POST_PROCESS_NONE, FALSE);
    vDrawSonarWindow(pFrame, &w, 0, 799, 480, U_METRES, 4, FALSE, TRUE);
    EXPECT_EQ(MenuPictureMismatch(*pFrame, "sonar_di_window"), "");
}

TEST_F(PictureTest, TwoDAndDISplit)
{
    g_tHistInfo.s_db_TransducerSelect = 26;
    T_N_HISTORY_vSetDIBeamBlend();
    SetView(KEELSIGHT_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
    vVerifyAndUpdateWindowSettings(KEELSIGHT_PLUS_2D_VIEW_PRIORITY);
    // Both beams get the same slope, and both windows the same 15 m range, so the bottom should
    // run at the same height in the two halves.
    AddStoreColumns(BEAM_200KHZ, 400, 12.0f, 6.0f);
    AddStoreColumns(BEAM_DOWN_IMAGING, 400, 12.0f, 6.0f);
    Range(0, 15);
    Range(1, 15);
    SONAR_WINDOW &left = g_tHistInfo.SonarViewInfo.Window[0];
    SONAR_WINDOW &right = g_tHistInfo.SonarViewInfo.Window[1];
    vTotalScreenUpdate(&left, 480, 400, POST_PROCESS_NONE, FALSE);
    vTotalScreenUpdate(&right, 480, 400, POST_PROCESS_NONE, FALSE);
    vDrawSonarWindow(pFrame, &left, 0, 396, 480, U_METRES, 3, FALSE, TRUE);
    vDrawSonarWindow(pFrame, &right, 400, 799, 480, U_METRES, 3, FALSE, TRUE);
    EXPECT_EQ(MenuPictureMismatch(*pFrame, "sonar_2d_di_split"), "");
}

} // namespace

namespace {

// The enhance panel with its texts from the language tables, the sharpness
// item in focus at "Med".
TEST_F(PictureTest, EnhancePanel)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("SDSS"), 4, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SDSN"), 12, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    // The two values are put back at the end. EXPECT does not leave the test on a mismatch, so the
    // restore also runs when the picture differs.
    const U32 u32Filter = g_tHistInfo.s_u32KeelsightFilter;
    const S32 s32Item = g_tHistTask.s_s32DiActiveDialogItem;
    g_tHistInfo.s_u32KeelsightFilter = 2;
    g_tHistTask.s_s32DiActiveDialogItem = 3;
    g_tHistView.s_bDiEnhanceModeNeedsInit = TRUE;
    T_N_HISTORY_vRenderDiEnhance(pFrame, nullptr);
    EXPECT_FALSE(g_tHistView.s_bDiEnhanceModeNeedsInit) << "the texts are fetched once per language";
    EXPECT_EQ(MenuPictureMismatch(*pFrame, "sonar_di_enhance"), "");
    g_tHistInfo.s_u32KeelsightFilter = u32Filter;
    g_tHistTask.s_s32DiActiveDialogItem = s32Item;
}

} // namespace
