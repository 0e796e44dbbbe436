// Sonar cursor: views that take it, store column under the cross-hair with
// the ring's wrap, depth under the cross-hair, slant and ground range across
// the track and the Mercator shift.
#include <cmath>

#include "h_database.h"
#include "sonar_view_env.h"
#include "u_nav.h"

using namespace sonar_view_test;

namespace {

// Checks what the sonar cursor reads out, from the choice of view and pane to the depth and
// position it publishes. The small calculations (store index, slant range, shift across the track)
// are called directly with hand-made numbers. The two complete cases lay out a window, write
// synthetic columns into a store, place the cross-hair and run the update, then read the results
// back from the database through this helper. It starts from -999, far from the expected readings,
// so a value that was not delivered does not pass for a real one.
float Fetch(const char (&k)[5])
{
    float f = -999.0f;
    H_DATABASE_bFetchFloat(T_N_HISTORY_fcidOf(k), &f, nullptr, nullptr);
    return f;
}

TEST(CursorTest, ViewsAndPanesThatTakeTheCursor)
{
    ResetWorld();
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("YST3"), 3, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_TRUE(T_N_HISTORY_bIsMyCursorView(SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW));
    EXPECT_FALSE(T_N_HISTORY_bIsMyCursorView(SONAR_SIDEVIEW, SPLIT_FULL_WINDOW));
    // The side view takes the cursor or not depending on this setting, so the same question is
    // asked again after the change from 3 to 25.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("YST3"), 25, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_TRUE(T_N_HISTORY_bIsMyCursorView(SONAR_SIDEVIEW, SPLIT_FULL_WINDOW));
    EXPECT_TRUE(T_N_HISTORY_bIsMyCursorView(CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW));
    EXPECT_FALSE(T_N_HISTORY_bIsMyCursorView(CHART_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW));
    EXPECT_TRUE(T_N_HISTORY_bIsMyCursorView(SONAR_2D_PLUS_FLASHER_ICE_PRIORITY, SPLIT_RIGHT_WINDOW));
    EXPECT_FALSE(T_N_HISTORY_bIsMyCursorView(CHART_VIEW_PRIORITY, SPLIT_FULL_WINDOW));
}

TEST(CursorTest, StoreIndexCountsBackAroundTheRing)
{
    // The first argument is the next free column, so the newest one lies just before it: the index
    // is next - 1 - back, plus 820 when negative. For 5 and 819 that is -815 + 820 = 5, the oldest
    // column of a full ring.
    EXPECT_EQ(T_N_HISTORY_u32CursorStoreIndex(100, 0), 99u);
    EXPECT_EQ(T_N_HISTORY_u32CursorStoreIndex(100, 99), 0u);
    EXPECT_EQ(T_N_HISTORY_u32CursorStoreIndex(100, 100), 819u);
    EXPECT_EQ(T_N_HISTORY_u32CursorStoreIndex(0, 0), 819u);
    EXPECT_EQ(T_N_HISTORY_u32CursorStoreIndex(5, 819), 5u);
}

TEST(CursorTest, HorizontalCursorReadsDepthPositionAndBottom)
{
    ResetWorld();
    SetView(SONAR_VIEW_PRIORITY);
    vVerifyAndUpdateWindowSettings(SONAR_VIEW_PRIORITY);
    SONAR_WINDOW &w = g_tHistInfo.SonarViewInfo.Window[0];
    // The range is set after the window update, so that the cursor works with 0 to 40 m whatever
    // the update put there.
    w.fUpperDisplayedMetres = 0.0f;
    w.fLowerDisplayedMetres = 40.0f;
    AddStoreColumns(BEAM_200KHZ, 50, 10.0f, 20.0f);
    g_tHistCursor.CursorWindow = {0, 479, 799, 0};
    g_tHistCursor.s_CurrentCursorPosition = {799, 360};   // the newest column, a quarter down
    vUpdateSonarCursorPositionHorizScroll(799);
    // The cursor's y counts upwards from the lower edge: 0 reads the full 40 m, and 360 of 479
    // reads about 9.94 m.
    EXPECT_NEAR(Fetch("ICCD"), 40.0f - 40.0f * 360.0f / 479.0f, 1e-3f);
    EXPECT_NEAR(Fetch("ICDP"), 20.0f, 0.01f);
    S32 lon = 0;
    H_DATABASE_bFetchS32(FCID("ICLN"), &lon, nullptr, nullptr);
    EXPECT_EQ(lon, 1000000 + 49 * 3);
    // The right edge, 799, is the newest column, so x = 750 goes back 49 columns to store index 50
    // - 1 - 49 = 0, where the slope starts at 10 m.
    g_tHistCursor.s_CurrentCursorPosition = {750, 0};      // 49 columns back: the oldest written
    vUpdateSonarCursorPositionHorizScroll(799);
    EXPECT_NEAR(Fetch("ICCD"), 40.0f, 0.05f);
    EXPECT_NEAR(Fetch("ICDP"), 10.0f, 0.01f);
    BOOLEAN bValid = FALSE;
    H_DATABASE_bFetchBoolean(FCID("ICLV"), &bValid, nullptr, nullptr);
    EXPECT_TRUE(bValid);
}

TEST(CursorTest, SlantRangeAcrossTheTrack)
{
    const WINDOW_LOCATION pane{0, 479, 800, 0};
    // The sign tells the side: positive to the right, negative to the left. In the middle of an
    // 800 pixel pane a single side reads half of its 30 m.
    EXPECT_FLOAT_EQ(T_N_HISTORY_fSideSlantRange(400, &pane, 0.0f, 30.0f, SIDE_BEAM_RIGHT), 15.0f);
    EXPECT_FLOAT_EQ(T_N_HISTORY_fSideSlantRange(400, &pane, 0.0f, 30.0f, SIDE_BEAM_LEFT), -15.0f);
    // Both sides: the track in the middle, each half the full range.
    EXPECT_FLOAT_EQ(T_N_HISTORY_fSideSlantRange(600, &pane, 0.0f, 30.0f, SIDE_BEAM_BOTH), 15.0f);
    EXPECT_FLOAT_EQ(T_N_HISTORY_fSideSlantRange(200, &pane, 0.0f, 30.0f, SIDE_BEAM_BOTH), -15.0f);
    EXPECT_FLOAT_EQ(T_N_HISTORY_fSideSlantRange(800, &pane, 0.0f, 30.0f, SIDE_BEAM_BOTH), 30.0f);
    // A stored choice out of the list is read as both sides, not a stop.
    EXPECT_FLOAT_EQ(T_N_HISTORY_fSideSlantRange(600, &pane, 0.0f, 30.0f, 9), 15.0f);
}

TEST(CursorTest, GroundRangeShiftsThePositionAcrossTheHeading)
{
    // Heading east (90): a ground range to starboard moves south.
    S32 lon = 1000000;
    S32 lat = 0;
    T_N_HISTORY_vShiftAcrossTrack(&lon, &lat, 1024.0f, 90.0f);
    // The scale is taken at latitude 0, where the position starts. A range of 1024 cancels out of
    // the expected shift, which leaves only sine or cosine times the scale; the product is formed
    // in 64 bits before the division.
    const S32 m = U_NAV_u16ScalingMMPerKm(0);
    EXPECT_EQ(lat, -static_cast<S32>(static_cast<S64>(U_NAV_nIntSin(90)) * m / 65536));
    EXPECT_EQ(lon, 1000000 + static_cast<S32>(static_cast<S64>(U_NAV_nIntCos(90)) * m / 65536));
    S32 lon2 = 5;
    S32 lat2 = 7;
    // At 45 degrees both coordinates would move, so a range of zero must leave both as they were.
    T_N_HISTORY_vShiftAcrossTrack(&lon2, &lat2, 0.0f, 45.0f);
    EXPECT_EQ(lon2, 5);
    EXPECT_EQ(lat2, 7);
}

TEST(CursorTest, SideCursorAboveTheTrackReportsTheRecordedDepth)
{
    ResetWorld();
    SetView(SONAR_SIDEVIEW);
    // The side choice has to be in place before the window update, and the picture read here is
    // window 1, not window 0.
    g_tHistInfo.db_u32SideBeamView = SIDE_BEAM_BOTH;
    vVerifyAndUpdateWindowSettings(SONAR_SIDEVIEW);
    SONAR_WINDOW &w1 = g_tHistInfo.SonarViewInfo.Window[1];
    w1.fUpperDisplayedMetres = 0.0f;
    w1.fLowerDisplayedMetres = 30.0f;
    AddStoreColumns(BEAM_200KHZ, 10, 8.0f, 8.0f);
    g_tHistCursor.CursorWindow = {0, 479, 800, 0};
    g_tHistCursor.s_CurrentCursorPosition = {400, 479};
    vUpdateSonarCursorPositionVerticalScroll();
    EXPECT_NEAR(Fetch("ICCD"), 0.0f, 1e-4f);
    EXPECT_NEAR(Fetch("ICDP"), 8.0f, 1e-4f);
    S32 lon = 0;
    H_DATABASE_bFetchS32(FCID("ICLN"), &lon, nullptr, nullptr);
    EXPECT_EQ(lon, 1000000 + 9 * 3);  // the ping's own position: slant shorter than the depth
    // 300 pixels right of the track is 300 / 400 of 30 m, a slant of 22.5 m. That is longer than
    // the 8 m depth, so the recorded depth no longer applies and 0 is published.
    g_tHistCursor.s_CurrentCursorPosition = {700, 479};
    vUpdateSonarCursorPositionVerticalScroll();
    EXPECT_NEAR(Fetch("ICCD"), 22.5f, 1e-3f);
    EXPECT_FLOAT_EQ(Fetch("ICDP"), 0.0f);
}

} // namespace
