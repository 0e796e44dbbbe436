// The data-box layers on screen, compared with reviewed pictures in png/
// (tolerance 8 per channel, no pixel over it): the column with invalid
// values in both blink phases and an empty slot between drawn ones, the big
// digits without a temperature sensor, the cursor bar, the three overlays and
// the chart instrument view with and without the column.
// Regenerate with CORVEL_REGENERATE_PNG=1 ctest -L readout (from the build
// folder), then look at every picture before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "g_buffers.h"
#include "g_pixel.h"
#include "h_database.h"
#include "lang_text.h"
#include "shell_test_support.h"
#include "t_info.h"
#include "t_info_internal.h"
#include "t_n_history.h"
#include "t_n_history_state.h"
#include "u_convert.h"
#include "u_wstring.h"

namespace {

void U32Key(FOURCHARID fcid, U32 u32, DATA_TYPE eType = D_UNKNOWN, const char *const *ppcText = nullptr)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(fcid, u32, P_NORMAL, eType, ppcText, DB_TIMEOUT_NEVER));
}

void FloatKey(FOURCHARID fcid, float f, DATA_TYPE eType, U32 u32TimeOut = DB_TIMEOUT_NEVER)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(fcid, f, P_NORMAL, eType, nullptr, u32TimeOut));
}

class InfoScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        U_CONVERT_vInitialiseConversionUtility();
        T_INFO_vReset();
        U32Key(FCID("SUDP"), U_FEET);
        U32Key(FCID("SUSP"), U_KNOTS);
        U32Key(FCID("SUTE"), U_FAHRENHEIT);
        U32Key(FCID("SUHD"), 30);
        U32Key(FCID("SUDS"), U_NAUT_MILES_FT);
        U32Key(FCID("SITF"), 4);
        U32Key(FCID("SFMT"), SMALL_TENTHS);
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("SLTZ"), 0, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER));
        U32Key(FCID("SDST"), 0);
        U32Key(FCID("SICE"), 0);
        U32Key(FCID("INIP"), 0);
        U32Key(FCID("ICAC"), 0);
        U32Key(FCID("SSPL"), 0);
        FloatKey(FCID("IDEP"), static_cast<float>(23.4 * 0.3048), D_DEPTH);
        FloatKey(FCID("ISPD"), static_cast<float>(dConvertToInternal(5.2, D_SPEED, U_KNOTS)), D_SPEED);
        FloatKey(FCID("ITMP"), static_cast<float>(dConvertToInternal(61.5, D_TEMPERATURE, U_FAHRENHEIT)), D_TEMPERATURE);
        U32Key(FCID("IDTM"), 1363790700, D_DATETIME); // 2013-03-20 14:45 UTC
        U32Key(FCID("BDEP"), FCID("IDEP"), D_FCID, Depth);
        U32Key(FCID("BSPD"), FCID("ISPD"), D_FCID, Speed);
        U32Key(FCID("BTMP"), FCID("ITMP"), D_FCID, Temp);
        FloatKey(FCID("IHDG"), 123.4f, D_HEADING);
        U32Key(FCID("BHDG"), FCID("IHDG"), D_FCID, COG);
        // The column's slots at their defaults: a case before may have
        // chosen other readouts for them.
        for (const FOURCHARID fcid : {FCID("SIS1"), FCID("SIS2"), FCID("SIS3"), FCID("SIS4"), FCID("SIS5")}) {
            H_DATABASE_vDeleteEntry(fcid);
        }
        T_INFO_vInit();
        m_pScreen = shell_test::NewScreen(0);
    }
    void TearDown() override { G_BUFFERS_vFreeFullScreenBitmap(m_pScreen); }
    // The down-imaging cursor bar drawn while the magnifier shows
    // pMagnified (2x, 100 x 100 at 600,200); the magnifier is put back after.
    void DrawCursorOverMagnifier(BITMAP *pMagnified)
    {
        SI_ZOOM_WINDOW_TYPE &z = g_tHistView.DiZoomWin;
        const SI_ZOOM_WINDOW_TYPE saved = z;
        z.bActive = TRUE;
        z.pBitmap = pMagnified;
        z.s32ZoomFactor = 2;
        z.s32ZoomWidth = 100;
        z.s32ZoomHeight = 100;
        z.ptWindow = POINT{600, 200};
        m_spec.currentLayer = KEELSIGHT_VIEW_PRIORITY;
        m_spec.drawWindowType = SPLIT_FULL_WINDOW;
        T_INFO_vDrawInfoLayer_ActiveCursor(m_pScreen, &m_spec, POINT{-2, 0});
        z = saved;
    }
    void View(LAYER_ID eView)
    {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CVEW"), eView, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER));
    }
    void Option(DATA_BOXES_OPTION e)
    {
        U32Key(FCID("SDBO"), e, D_FCID);
        T_INFO_vUpdateInfoboxChoices(FALSE); // first call: takes "SDBO"
    }
    BITMAP *m_pScreen = nullptr;
    WINDOW_SPECIFICATION m_spec = {};
};

TEST_F(InfoScreens, ColumnWithAnEmptySlotAndBlinkingValues)
{
    View(SONAR_VIEW_PRIORITY);
    Option(DATA_BOXES_ON);
    U32Key(FCID("SIS1"), FCID("BDEP"), D_FCID);
    U32Key(FCID("SIS2"), 0, D_FCID);
    U32Key(FCID("SIS3"), FCID("BSPD"), D_FCID);
    U32Key(FCID("SIS4"), FCID("BTMP"), D_FCID);
    U32Key(FCID("SIS5"), 0, D_FCID);
    // The temperature goes stale (its sensor stopped): it blinks.
    H_DATABASE_vDeleteEntry(FCID("ITMP"));
    FloatKey(FCID("ITMP"), 16.4f, D_TEMPERATURE, 2);
    H_DATABASE_vSetClock([] { return std::time(nullptr) + 100; });
    m_spec.u32User = 128;
    ASSERT_EQ(T_INFO_bBlinkState(), FALSE);
    T_INFO_vDrawInfoLayer_Instrumentation_SonarView(m_pScreen, &m_spec);
    EXPECT_EQ(shell_test::CompareWithPng(m_pScreen, "info_column_blink_off"), "");
    G_BUFFERS_vFreeFullScreenBitmap(m_pScreen);
    m_pScreen = shell_test::NewScreen(0);
    T_INFO_vOnBlinkTimer();
    T_INFO_vDrawInfoLayer_Instrumentation_SonarView(m_pScreen, &m_spec);
    EXPECT_EQ(shell_test::CompareWithPng(m_pScreen, "info_column_blink_on"), "");
    T_INFO_vOnBlinkTimer();
    H_DATABASE_vSetClock(nullptr);
}

TEST_F(InfoScreens, BigDigitsWithoutTemperatureShowTheTime)
{
    View(MEGA_DIGIT_VIEW_PRIORITY);
    Option(DATA_BOXES_OVERLAY);
    H_DATABASE_vDeleteEntry(FCID("ITMP"));
    m_spec.u32User = 200;
    T_INFO_vDrawInfoLayer_Instrumentation_SonarView(m_pScreen, &m_spec);
    EXPECT_EQ(shell_test::CompareWithPng(m_pScreen, "info_big_digits"), "");
}

TEST_F(InfoScreens, Overlays)
{
    Option(DATA_BOXES_OVERLAY);
    View(SONAR_VIEW_PRIORITY);
    T_INFO_vDrawInfoLayer_Instrumentation_SonarView(m_pScreen, &m_spec);
    EXPECT_EQ(shell_test::CompareWithPng(m_pScreen, "info_overlay_sonar"), "");
    G_BUFFERS_vFreeFullScreenBitmap(m_pScreen);
    m_pScreen = shell_test::NewScreen(80);
    View(CHART_VIEW_PRIORITY);
    T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(m_pScreen, &m_spec);
    EXPECT_EQ(shell_test::CompareWithPng(m_pScreen, "info_overlay_chart"), "");
    G_BUFFERS_vFreeFullScreenBitmap(m_pScreen);
    m_pScreen = shell_test::NewScreen(0);
    View(SONAR_ICE_VIEW_PRIORITY);
    U32Key(FCID("SICE"), 1);
    FloatKey(FCID("ILTD"), 45.0f, D_POSITION_LAT);
    FloatKey(FCID("ILND"), -93.0f, D_POSITION_LON);
    U32Key(FCID("IBAT"), 87, D_PERCENT);
    U32Key(FCID("BBAT"), FCID("IBAT"), D_FCID, Battery);
    T_INFO_vDrawInfoLayer_Instrumentation_SonarView(m_pScreen, &m_spec);
    EXPECT_EQ(shell_test::CompareWithPng(m_pScreen, "info_overlay_ice"), "");
}

// Each choice of the distance menu shows the distance to go in its own unit:
// nautical miles (with feet or metres for short distances) must not turn into
// statute miles beside the other distances in nautical miles.
TEST(InfoDistanceToGo, ShownInTheChosenDistanceUnit)
{
    struct CASE {
        UNIT_TYPE eChosen;
        UNIT_TYPE eShown;
    };
    for (const CASE &c : {CASE{U_NAUT_MILES_FT, U_NAUT_MILES}, CASE{U_NAUT_MILES_M, U_NAUT_MILES},
                          CASE{U_NAUT_MILES, U_NAUT_MILES}, CASE{U_KM, U_KM}, CASE{U_STAT_MILES, U_STAT_MILES}}) {
        EXPECT_EQ(c.eShown, T_INFO_eDistanceToGoUnits(c.eChosen)) << "chosen " << c.eChosen;
    }
}

TEST_F(InfoScreens, ChartInstrumentViewWithAndWithoutColumn)
{
    View(CHART_INSTRUMENT_VIEW_PRIORITY);
    FloatKey(FCID("IHDG"), 47.0f, D_HEADING);
    FloatKey(FCID("IBRG"), 60.0f, D_HEADING);
    U32Key(FCID("INIP"), 1);
    FloatKey(FCID("SNAO"), 100.0f, D_DISTANCE);
    FloatKey(FCID("IXTE"), 250.0f, D_DISTANCE); // beyond the limit: red boat right
    Option(DATA_BOXES_OFF);
    m_spec.u32User = 128;
    T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView(m_pScreen, &m_spec);
    EXPECT_EQ(shell_test::CompareWithPng(m_pScreen, "info_instrument_full"), "");
    G_BUFFERS_vFreeFullScreenBitmap(m_pScreen);
    m_pScreen = shell_test::NewScreen(0);
    U32Key(FCID("SDBO"), DATA_BOXES_ON, D_FCID);
    T_INFO_vReset();
    T_INFO_vInit();
    U32Key(FCID("SC50"), FCID("BDEP"), D_FCID);
    FloatKey(FCID("IXTE"), 50.0f, D_DISTANCE);
    T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView(m_pScreen, &m_spec);
    EXPECT_EQ(shell_test::CompareWithPng(m_pScreen, "info_instrument_column"), "");
    U32Key(FCID("INIP"), 0);
}

// The instrument view's bars by the heading: a magnetic heading without its
// variation leaves out the tape and the bottom bar with it, while a missing
// heading leaves out only the tape; the top bar stays in every case.
TEST_F(InfoScreens, ChartInstrumentViewBarsByTheHeading)
{
    View(CHART_INSTRUMENT_VIEW_PRIORITY);
    U32Key(FCID("INIP"), 1);
    FloatKey(FCID("SNAO"), 100.0f, D_DISTANCE);
    FloatKey(FCID("IXTE"), 50.0f, D_DISTANCE);
    FloatKey(FCID("IBRG"), 60.0f, D_HEADING);
    Option(DATA_BOXES_OFF);
    const struct {
        const char *pcWhat;
        U32 u32Unit;
        bool bHeading;
        bool bVariation;
        bool bBottomBar;
    } aCases[] = {
        {"magnetic without variation", U_DEG_MAGNETIC, true, false, false},
        {"magnetic with variation", U_DEG_MAGNETIC, true, true, true},
        {"true, no heading", 30, false, false, true},
    };
    // The pixels (every fourth column) of screen rows s32First to s32Last,
    // top first, that differ from the background.
    auto drawn = [this](S32 s32First, S32 s32Last) {
        const COLOR colBack = G_PIXEL_colorGetPhysicalPixel(m_pScreen, 400, 240);
        U32 n = 0;
        for (S32 y = s32First; y <= s32Last; ++y) {
            for (S32 x = 0; x < 800; x += 4) {
                const COLOR col = G_PIXEL_colorGetPhysicalPixel(m_pScreen, static_cast<PIXEL>(x), static_cast<PIXEL>(y));
                n += col != colBack ? 1 : 0;
            }
        }
        return n;
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.pcWhat);
        G_BUFFERS_vFreeFullScreenBitmap(m_pScreen);
        m_pScreen = shell_test::NewScreen(0);
        U32Key(FCID("SUHD"), c.u32Unit);
        H_DATABASE_vDeleteEntry(FCID("IMGV"));
        if (c.bVariation) {
            FloatKey(FCID("IMGV"), 2.0f, D_HEADING);
        }
        H_DATABASE_vDeleteEntry(FCID("IHDG"));
        if (c.bHeading) {
            FloatKey(FCID("IHDG"), 47.0f, D_HEADING);
        }
        T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView(m_pScreen, &m_spec);
        EXPECT_GT(drawn(0, 83), 0U);
        EXPECT_EQ(drawn(399, 479) > 0, c.bBottomBar);
    }
    H_DATABASE_vDeleteEntry(FCID("IMGV"));
    U32Key(FCID("INIP"), 0);
}

TEST_F(InfoScreens, CursorBars)
{
    View(SONAR_VIEW_PRIORITY);
    Option(DATA_BOXES_ON);
    U32Key(FCID("SIS1"), FCID("BDEP"), D_FCID);
    U32Key(FCID("ICAC"), 1);
    U32Key(FCID("ICLV"), 1);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("HACH"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("ICPX"), 500, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("ICPY"), 200, P_NORMAL, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER));
    FloatKey(FCID("ICBH"), 212.0f, D_HEADING);
    FloatKey(FCID("ICBD"), 1500.0f, D_DISTANCE);
    FloatKey(FCID("ICDP"), static_cast<float>(31.2 * 0.3048), D_DEPTH);
    FloatKey(FCID("ICCD"), static_cast<float>(12.5 * 0.3048), D_DEPTH);
    // With a position (ICLV): bearing, distance, depth and the cursor's depth,
    // right of the column.
    T_INFO_vDrawInfoLayer_Instrumentation_SonarView(m_pScreen, &m_spec);
    EXPECT_EQ(shell_test::CompareWithPng(m_pScreen, "info_cursor_sonar_position"), "");
    G_BUFFERS_vFreeFullScreenBitmap(m_pScreen);
    m_pScreen = shell_test::NewScreen(0);
    // Without: depth and the cursor's depth; no column in the overlay mode.
    U32Key(FCID("ICLV"), 0);
    Option(DATA_BOXES_OVERLAY);
    T_INFO_vReset();
    T_INFO_vInit();
    T_INFO_vDrawInfoLayer_ActiveCursor(m_pScreen, &m_spec, POINT{-2, 0});
    EXPECT_EQ(shell_test::CompareWithPng(m_pScreen, "info_cursor_sonar"), "");
    // Over the dark down-imaging picture (a dark background here) the
    // cursor is drawn white.
    G_BUFFERS_vFreeFullScreenBitmap(m_pScreen);
    m_pScreen = shell_test::NewScreen(239);
    View(KEELSIGHT_VIEW_PRIORITY);
    T_INFO_vDrawInfoLayer_ActiveCursor(m_pScreen, &m_spec, POINT{-2, 0});
    EXPECT_EQ(shell_test::CompareWithPng(m_pScreen, "info_cursor_down_imaging"), "");
    // The chart's cursor bar needs the navigation task's cursor pane: none yet.
    G_BUFFERS_vFreeFullScreenBitmap(m_pScreen);
    m_pScreen = shell_test::NewScreen(0);
    View(CHART_VIEW_PRIORITY);
    T_INFO_vDrawInfoLayer_ActiveCursor(m_pScreen, &m_spec, POINT{-2, 0});
    EXPECT_EQ(shell_test::CompareWithPng(m_pScreen, "info_cursor_none"), "");
    U32Key(FCID("ICAC"), 0);
}

// With a position and the down-imaging magnifier on, the bearing column
// shows the bearing on its label's line and, under a rule, the magnifier's
// zoom; the other three columns stay as they are.
TEST_F(InfoScreens, MagnifierCursorBarWithAPosition)
{
    View(KEELSIGHT_VIEW_PRIORITY);
    Option(DATA_BOXES_OVERLAY);
    U32Key(FCID("ICAC"), 1);
    U32Key(FCID("ICLV"), 1);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("HACH"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    FloatKey(FCID("ICBH"), 212.0f, D_HEADING);
    FloatKey(FCID("ICBD"), 1500.0f, D_DISTANCE);
    FloatKey(FCID("ICDP"), static_cast<float>(31.2 * 0.3048), D_DEPTH);
    FloatKey(FCID("ICCD"), static_cast<float>(12.5 * 0.3048), D_DEPTH);
    // A plain magnified picture: its pixels are the magnifier's, not the bar's.
    BITMAP *pMagnified = G_BUFFERS_pCreateBitmap(100, 100, nullptr, nullptr);
    U16 *pPixels = reinterpret_cast<U16 *>(pMagnified->pBuffer);
    std::fill(pPixels, pPixels + pMagnified->__u32PixelWidthOfBuffer * pMagnified->__u32PixelHeightOfBuffer,
              static_cast<U16>(0x4208));
    DrawCursorOverMagnifier(pMagnified);
    G_BUFFERS_vFreeBitmap(pMagnified);
    U32Key(FCID("ICAC"), 0);
    U32Key(FCID("ICLV"), 0);
    EXPECT_EQ(shell_test::CompareWithPng(m_pScreen, "info_cursor_magnifier_position"), "");
}

} // namespace

TEST_F(InfoScreens, BigDigitsInAUnicodeLanguage)
{
    // The room kept for the tenths is measured in the language's own text
    // form: 16-bit here (an 8-bit measure read past its text). The value
    // rows of the top box (above its title) show the depth.
    shell_test::SetLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
    View(MEGA_DIGIT_VIEW_PRIORITY);
    Option(DATA_BOXES_OVERLAY);
    m_spec.u32User = 200;
    T_INFO_vDrawInfoLayer_Instrumentation_SonarView(m_pScreen, &m_spec);
    const U16 *pPixels = reinterpret_cast<const U16 *>(m_pScreen->pBuffer);
    const U32 u32Stride = m_pScreen->__u32PixelWidthOfBuffer;
    const std::vector<U16> valueRows(pPixels + 6 * u32Stride, pPixels + 125 * u32Stride);
    const U16 u16Background = valueRows.front();
    EXPECT_GT(std::count_if(valueRows.begin(), valueRows.end(), [&](U16 u) { return u != u16Background; }), 500);
    H_DATABASE_vDeleteEntry(FCID("SLNG"));
    U_WSTRING_vUpdateCurrentLanguage();
}

TEST_F(InfoScreens, MagnifierCursorBarInAUnicodeLanguage)
{
    // The magnifier's zoom ("2x") beside the cursor bar is drawn in the
    // language's own text form: 16-bit here (8-bit text read as 16-bit ran
    // past its end).
    shell_test::SetLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
    View(KEELSIGHT_VIEW_PRIORITY);
    Option(DATA_BOXES_OVERLAY);
    U32Key(FCID("ICAC"), 1);
    U32Key(FCID("ICLV"), 0);
    FloatKey(FCID("ICCD"), static_cast<float>(12.5 * 0.3048), D_DEPTH);
    BITMAP *pMagnified = G_BUFFERS_pCreateBitmap(100, 100, nullptr, nullptr);
    DrawCursorOverMagnifier(pMagnified);
    G_BUFFERS_vFreeBitmap(pMagnified);
    U32Key(FCID("ICAC"), 0);
    H_DATABASE_vDeleteEntry(FCID("SLNG"));
    U_WSTRING_vUpdateCurrentLanguage();
}
