// Depth ranges: samples of a depth, the automatic lower range and its 5 s
// hold, the zoom window (bottom lock, following the bottom, moved by the
// user, level changes) and the side-looking range.
#include "h_database.h"
#include "s_transducer.h"
#include "sonar_neighbours.h"
#include "sonar_view_env.h"
#include "u_convert.h"

using namespace sonar_view_test;

namespace {

// Checks how depths become window ranges, held as metres, as rounded digits and as sample numbers.
// Each test starts from a reset world, puts a depth, and where needed a clock time, into the
// globals, calls one range function and reads back the windows and the values published in the
// database. Window 0 is the main window; window 1 is the zoom window, or in the side view one of
// the two side windows together with window 2. The range functions remember earlier calls, such as
// a held depth or the top of the zoom window, so the order of calls inside a test is part of what
// it checks.
constexpr float kFoot = 0.3048f;

class RangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWorld();
        SetView(SONAR_ZOOM_VIEW_PRIORITY);
        // No test here runs vVerifyAndUpdateWindowSettings, so the current view is stored by hand
        // next to the SetView call.
        g_tHistInfo.CurrentView = SONAR_ZOOM_VIEW_PRIORITY;
    }
    SONAR_WINDOW &W(U32 i) { return g_tHistInfo.SonarViewInfo.Window[i]; }
};

TEST_F(RangeTest, SamplesOfADepthAtBothSpeedsOfSound)
{
    EXPECT_EQ(T_N_HISTORY_u32MetresToSamples(220.0f), 11567u);
    // Worked through for 10 m at 1463 m/s: the echo takes 13670 microseconds there and back, and
    // (13670 + 13) / 26 gives 526 samples. Adding 13, half the divisor, rounds to the nearest
    // sample. At 1500 m/s the same depth gives 513.
    EXPECT_EQ(u32CalculateSamples(10, U_METRES), (U32(10.0f * 2000000 / 1463) + 13) / 26);
    g_u32SpeedOfSoundInWater = 1500;
    EXPECT_EQ(u32CalculateSamples(10, U_METRES), (U32(10.0f * 2000000 / 1500) + 13) / 26);
    // Samples come from the rounded digits: 33 ft, not 10 m.
    EXPECT_EQ(u32CalculateSamples(33, U_FEET), T_N_HISTORY_u32MetresToSamples(static_cast<float>(33 * 0.3048)));
}

TEST_F(RangeTest, AutomaticRangeHoldsTheDeepestDepthForFiveSecondsThenDecays)
{
    g_u64NowMs = 1000;
    g_tHistInfo.s_fCurrentDepth = 30.0f;
    vAutoSelectLowerDepthRange();
    const float fDeep = W(0).fLowerDisplayedMetres;
    EXPECT_GE(fDeep, 30.0f);
    g_tHistInfo.s_fCurrentDepth = 10.0f;
    // This is 4.9 s after the first call, just inside the hold, so the range for 30 m has to
    // survive the shallower depth. The next call at 60 s lies well past it.
    g_u64NowMs = 5900;
    vAutoSelectLowerDepthRange();
    EXPECT_FLOAT_EQ(W(0).fLowerDisplayedMetres, fDeep);
    g_u64NowMs = 60000;
    vAutoSelectLowerDepthRange();
    EXPECT_LT(W(0).fLowerDisplayedMetres, fDeep);
    // Starts out FALSE so that the check below passes only if a true value was really fetched.
    BOOLEAN bChanged = FALSE;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(FCID("CLDC"), &bChanged, nullptr, nullptr));
    EXPECT_TRUE(bChanged);
}

TEST_F(RangeTest, ConversionMarksWindowsAndPublishesTheLowerRange)
{
    W(0).fUpperDisplayedMetres = 2.0f;
    // The fraction separates the two outputs: digits and samples use the rounded 20, while the
    // published lower range keeps 20.4.
    W(0).fLowerDisplayedMetres = 20.4f;
    vCalculateDisplayedDepthRanges(TRUE);
    EXPECT_EQ(W(0).u32UpperDigits, 2u);
    EXPECT_EQ(W(0).u32LowerDigits, 20u);
    EXPECT_EQ(W(0).u32LowerSample, u32CalculateSamples(20, U_METRES));
    EXPECT_TRUE(W(0).bTriggerTotalScreenUpdate);
    float f = 0.0f;
    H_DATABASE_bFetchFloat(FCID("CSLD"), &f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(f, 20.4f);
}

TEST_F(RangeTest, BottomLockWithAFifteenFootSpan)
{
    g_tHistInfo.SonarViewInfo.unitsDepth = U_FEET;
    g_tHistInfo.SonarViewInfo.bBottomLockZoom = TRUE;
    g_tHistInfo.SonarViewInfo.fBottomRange = 15 * kFoot;
    g_tHistInfo.s_fCurrentDepth = 12.0f;
    vSetupZoomRange(TRUE, 0);
    // With the bottom locked, the range counts distances from the bottom rather than from the
    // surface. The band starts 15 ft (4.572 m) above it and reaches a fifth of that, about 0.91 m,
    // below it, although the lower digits read 0.
    EXPECT_EQ(W(1).u32UpperDigits, 15u);
    EXPECT_EQ(W(1).u32LowerDigits, 0u);
    EXPECT_EQ(W(1).u32LowerSample, W(1).u32UpperSample / 5);
    EXPECT_NEAR(W(1).fLowerDisplayedMetres, 0.2f * W(1).fUpperDisplayedMetres, 1e-5f);
}

TEST_F(RangeTest, ZoomWindowFollowsTheBottomBetweenSixtyAndNinetyPercent)
{
    // 0-40 m at zoom 2x: the window is 20 m high.
    W(0).fUpperDisplayedMetres = 0.0f;
    W(0).fLowerDisplayedMetres = 40.0f;
    g_tHistInfo.s_bTrackBottomZoom = TRUE;
    struct Step { float depth; U32 top; };
    const Step steps[] = {
        {10.0f, 0},   // p 0.5: 10 - 17 lies above the surface, so 0
        {30.0f, 17},  // p 1.5: 30 - 0.65 x 20
        {31.0f, 17},  // p 0.7: stays
        {27.0f, 10},  // p 0.5: 27 - 0.85 x 20
        {29.9f, 17},  // p 0.995: 29.9 - 13
    };
    // The steps build on each other: p is (depth - top) / 20 with the top left by the step before.
    // After 30 m has set the top to 17, 31 m gives 14 / 20 = 0.7 and nothing moves, whereas 27 m
    // gives 0.5 and puts the bottom at 85 percent. Changing the order changes the expected tops.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.depth);
        g_tHistInfo.s_fCurrentDepth = s.depth;
        vSetupZoomRange(FALSE, 0);
        EXPECT_EQ(W(1).u32UpperDigits, s.top);
        EXPECT_EQ(W(1).u32LowerDigits, s.top + 20);
        EXPECT_FALSE(W(1).bManualDepthRange);
    }
}

TEST_F(RangeTest, ZeroDepthLeavesTheZoomWindowAlone)
{
    // The 7 is a marker that no calculation here would leave by chance. It has to survive a zero
    // depth and also a negative depth combined with a request to move by one.
    W(1).u32UpperDigits = 7;
    g_tHistInfo.s_fCurrentDepth = 0.0f;
    vSetupZoomRange(TRUE, 0);
    EXPECT_EQ(W(1).u32UpperDigits, 7u);
    g_tHistInfo.s_fCurrentDepth = -3.0f;
    vSetupZoomRange(TRUE, 1);
    EXPECT_EQ(W(1).u32UpperDigits, 7u);
}

TEST_F(RangeTest, UserMovedWindowStaysAtTheSurfaceAndKeepsItsSpanOnLevelJumps)
{
    W(0).fUpperDisplayedMetres = 0.0f;
    W(0).fLowerDisplayedMetres = 48.0f;
    g_tHistInfo.s_fCurrentDepth = 5.0f;
    g_tHistInfo.s_bTrackBottomZoom = TRUE;
    vSetupZoomRange(TRUE, 0);                // top at the surface
    g_tHistInfo.s_bTrackBottomZoom = FALSE;
    vSetupZoomRange(FALSE, -1);
    EXPECT_EQ(W(1).u32UpperDigits, 0u);      // not above the surface
    vSetupZoomRange(FALSE, 3);
    EXPECT_EQ(W(1).u32UpperDigits, 3u);
    // The levels jump up, down and past the end of the zoom table. Level 9 is limited to a factor
    // of 8, so its height is 48 / 8 = 6 m. The top may shift between levels; only the height and
    // the order of the two ends are fixed.
    for (U32 level : {3u, 0u, 2u, 9u}) {
        SCOPED_TRACE(level);
        g_tHistInfo.SonarViewInfo.u32ZoomLevel = level;
        vSetupZoomRange(FALSE, 0);
        const U32 H = static_cast<U32>(48.0f / T_N_HISTORY_fZoomFactor(level, FALSE) + 0.5f);
        EXPECT_LT(W(1).u32UpperDigits, W(1).u32LowerDigits);
        EXPECT_EQ(W(1).u32LowerDigits - W(1).u32UpperDigits, H);
    }
    EXPECT_FLOAT_EQ(T_N_HISTORY_fZoomFactor(9, FALSE), 8.0f);
    EXPECT_FLOAT_EQ(T_N_HISTORY_fZoomFactor(1, TRUE), 3.0f);
}

TEST_F(RangeTest, AutomaticSideRangeByDepth)
{
    SetView(SONAR_SIDEVIEW);
    g_tHistInfo.s_db_TransducerSelect = 1; // no side beams: the side range follows window 0
    struct Case { float feet; float rangeFeet; };
    // The expected range is 5 times the depth at 10 and 15 ft, 4 times at 30 ft and 2.4 times at
    // 100 ft. Ending with 15 ft after 100 ft shows that the range also comes back down.
    for (const Case c : {Case{10, 50}, Case{30, 120}, Case{45, 150}, Case{100, 240}, Case{15, 75}}) {
        SCOPED_TRACE(c.feet);
        W(0).fLowerDisplayedMetres = 1.0f; // a window-0 range of 2 m or less asks for the automatic one
        g_tHistInfo.s_fCurrentDepth = c.feet * kFoot;
        vSetSideBeamRange();
        EXPECT_NEAR(W(1).fLowerDisplayedMetres, c.rangeFeet * kFoot, 0.01f);
        EXPECT_FLOAT_EQ(W(2).fLowerDisplayedMetres, W(1).fLowerDisplayedMetres);
        float csir = 0.0f;
        H_DATABASE_bFetchFloat(FCID("CSIR"), &csir, nullptr, nullptr);
        EXPECT_FLOAT_EQ(csir, W(1).fLowerDisplayedMetres);
        g_tHistInfo.s_fCurrentDepth = -100.0f; // make the next case's depth a jump of 2 m or more
        vSetSideBeamRange();
    }
}

TEST_F(RangeTest, StoredSideRangeOfASideTransducerIsUsedAsItStands)
{
    SetView(SONAR_SIDEVIEW);
    g_tHistInfo.s_db_TransducerSelect = 25;
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("SSSR"), 45.0f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER));
    vSetSideBeamRange();
    EXPECT_FLOAT_EQ(W(1).fLowerDisplayedMetres, 45.0f);
    EXPECT_TRUE(W(1).bManualDepthRange);
    EXPECT_EQ(W(1).u32UpperSample, 0u);
    // Starts at -1 so that an untouched variable cannot pass for the expected 0. A stored range
    // publishes 0 here, unlike the automatic one, which publishes the range itself.
    float csir = -1.0f;
    H_DATABASE_bFetchFloat(FCID("CSIR"), &csir, nullptr, nullptr);
    EXPECT_FLOAT_EQ(csir, 0.0f);
}

} // namespace
