// Depth lines and their labels, the scale boxes and the frequency texts.
#include <cstring>
#include <string>

#include "g_bmp.h"
#include "g_buffers.h"
#include "h_database.h"
#include "sonar_view_env.h"
#include "u_wstring.h"

using namespace sonar_view_test;

namespace {

// Checks the depth-line labels, the frequency texts and two cases in which the drawing must hold
// back. The label test is pure arithmetic: a line index and depth range become tenths of a unit,
// and this helper turns those into text. The other tests pass their inputs through database
// settings, so each setting has to be written before the call that depends on it. The two drawing
// tests also use an 800 by 480 bitmap, which they free at the end, and judge the result by a
// database flag or by the pixels.
std::string Label(U32 tenths)
{
    char ac[16];
    T_N_HISTORY_vDepthLineLabel(tenths, ac, sizeof ac);
    return ac;
}

TEST(ScalesTest, DepthLineValuesAndLabels)
{
    struct Case { U32 upper; U32 lower; U32 height; const char *labels[3]; };
    const Case cases[] = {
        {0, 40, 480, {"30", "20", "10"}},
        {0, 7, 480, {"5.3", "3.5", "1.8"}},
        {0, 600, 480, {"450", "300", "150"}},
        {10, 20, 480, {"17.5", "15", "12.5"}},
    };
    for (const Case &c : cases) {
        for (U32 i = 0; i < 3; ++i) {
            EXPECT_EQ(Label(T_N_HISTORY_u32DepthLineTenths(i, 3, c.upper, c.lower, c.height)), c.labels[i])
                << c.upper << "-" << c.lower << " line " << i;
        }
    }
    EXPECT_EQ(Label(5), "0.5");
    // A zero tenth is dropped with its point, so 120 tenths read "12".
    EXPECT_EQ(Label(120), "12");
    EXPECT_EQ(Label(125), "12.5");
    EXPECT_EQ(Label(0), "0");
}

TEST(ScalesTest, FrequencyTextsByBeamSelect)
{
    ResetWorld();
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SCFE"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    struct Case { U32 transducer; U32 select; const char *text; };
    // The same select value means different texts on different transducers: 0 is 83 kHz on 1 but
    // 455 kHz on 15. Select 5 names two frequencies, and the last pair expects an empty text.
    const Case cases[] = {
        {1, 0, "83 kHz"}, {1, 1, "200 kHz"}, {1, 2, "455 kHz"}, {1, 5, "83/200 kHz"},
        {15, 0, "455 kHz"}, {25, 5, "50/200 kHz"}, {3, 3, ""},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSTS"), c.transducer, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSSV"), c.select, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        char ac[64];
        T_N_HISTORY_vGet2DFreqencyString(ac, sizeof ac, 10, TRUE);
        EXPECT_STREQ(ac, c.text) << c.transducer << "/" << c.select;
    }
}

TEST(ScalesTest, ALabelThatDoesNotFitIsNotDrawn)
{
    ResetWorld();
    BITMAP *pFrame = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSSV"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    g_tHistInfo.s_bFrequencyLabelOn = TRUE;
    // In a 16-bit language the label is 16-bit text, whose first byte is 0.
    for (U32 u32Language : {U32(LANGUAGE_ENGLISH), U32(LANGUAGE_KOREAN)}) {
        (void)H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), u32Language, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_TIMEOUT_NEVER);
        U_WSTRING_vUpdateCurrentLanguage();
        // Starts as TRUE so that a fetch that stores nothing cannot pass for a hidden label.
        BOOLEAN bShown = TRUE;
        T_N_HISTORY_vDrawSonar2DFreqency(pFrame, 700, 10, 720, 10);
        H_DATABASE_bFetchBoolean(FCID("CCLO"), &bShown, nullptr, nullptr);
        EXPECT_FALSE(bShown) << u32Language;
        // Only the horizontal limits differ from the first draw: 20 pixels there, 789 here. The
        // width therefore decides the flag.
        T_N_HISTORY_vDrawSonar2DFreqency(pFrame, 10, 10, 799, 10);
        H_DATABASE_bFetchBoolean(FCID("CCLO"), &bShown, nullptr, nullptr);
        EXPECT_TRUE(bShown) << u32Language;
    }
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), LANGUAGE_ENGLISH, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_TIMEOUT_NEVER);
    // Writing the setting is followed by this refresh, as in the loop, so the test ends in
    // English.
    U_WSTRING_vUpdateCurrentLanguage();
    G_BUFFERS_vFreeBitmap(pFrame);
}

TEST(ScalesTest, SimplifiedSonarDrawsNoLinesInIceViews)
{
    ResetWorld();
    BITMAP *pFrame = G_BUFFERS_pCreateBitmap(800, 480, nullptr, nullptr);
    // A known fill value makes any drawn pixel of another value show up in the scan below.
    G_BMP_vSet(pFrame, 0x0001);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SICS"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    SetView(SONAR_ICE_VIEW_PRIORITY);
    vDrawDepthLines(pFrame, 3, 0, 799, 480, 0, 0, 40, FALSE);
    vDrawDepthScale(pFrame, 0, 799, 0, 40, 480, 0, FALSE, TRUE, FALSE);
    const auto *p = reinterpret_cast<const U16 *>(pFrame->pBuffer);
    bool untouched = true;
    // Rows are stepped by the buffer's own width, which may differ from the 800 visible pixels.
    for (U32 i = 0; i < pFrame->__u32PixelWidthOfBuffer * 480; ++i) {
        untouched = untouched && p[i] == 0x0001;
    }
    EXPECT_TRUE(untouched);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SICS"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    G_BUFFERS_vFreeBitmap(pFrame);
}

} // namespace
