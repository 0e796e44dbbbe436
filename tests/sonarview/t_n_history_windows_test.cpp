// Window set-up per view: beams, heights, look-back, scroll direction, the
// beam links, the strip beam ("CSRB") and the ping list the view asks for.
#include <vector>

#include "h_database.h"
#include "s_transducer.h"
#include "sonar_view_env.h"
#include "t_n_ping.h"

using namespace sonar_view_test;

namespace {

// Tests here set the inputs in g_tHistInfo and the database, let Show run the set-up, and then
// read the results: the windows and beam links in g_tHistInfo, the stored strip beam and the ping
// list. These are globals, so tests that loop over cases call ResetWorld again for each row.
class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }

    // SetView has to come first: vVerifyAndUpdateWindowSettings is passed the view but not the
    // pane, and takes the pane from what SetView left. Inputs such as the beam choice must be in
    // place before Show is called.
    void Show(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit = SPLIT_FULL_WINDOW)
    {
        SetView(eView, eSplit);
        vVerifyAndUpdateWindowSettings(eView);
    }

    // Reads the strip beam back from the database, apart from the copy in SonarViewInfo.RTSBeam,
    // so that tests can check that the set-up wrote the same beam to both places.
    static U32 Csrb()
    {
        U32 u = 0;
        H_DATABASE_bFetchU32(FCID("CSRB"), &u, nullptr, nullptr);
        return u;
    }

    // Keeps only the first n entries the call reports, out of room for eight. Comparing the
    // resulting vectors checks the number and the order of the beams as well as which ones they
    // are.
    static std::vector<BEAM> PingList()
    {
        BEAM beams[8] = {};
        const U8 n = T_N_PING_u8GetPingList(beams, 8);
        return std::vector<BEAM>(beams, beams + n);
    }
};

// One row of the view table. Where w0 or w1 is BEAM_NONE the height and look-back beside it are
// not checked, and a strip of 255 means that the view has no strip beam.
struct ViewCase {
    LAYER_ID view;
    U32 beamSelect;
    BEAM w0;
    U32 h0;
    U32 lookback0;
    BEAM w1;
    U32 h1;
    U32 strip;
};

TEST_F(WindowsTest, EachViewSetsItsWindowsAndStrip)
{
    // Select 5 shows the blended picture but its strip falls to beam 1, while select 0 uses beam 0
    // for both. The view with chart, 2-D and DI gives its picture 240 rows, half of the 480 of the
    // other views.
    const ViewCase cases[] = {
        {SONAR_VIEW_PRIORITY, 1, BEAM_200KHZ, 480, 40, BEAM_NONE, 0, 1},
        {SONAR_VIEW_PRIORITY, 5, BEAM_BLENDED_2D, 480, 40, BEAM_NONE, 0, 1},
        {SONAR_VIEW_PRIORITY, 0, BEAM_LOW_FREQUENCY, 480, 40, BEAM_NONE, 0, 0},
        {KEELSIGHT_VIEW_PRIORITY, 1, BEAM_DOWN_IMAGING_PICTURE, 480, 40, BEAM_NONE, 0, 6},
        {KEELSIGHT_PLUS_2D_VIEW_PRIORITY, 1, BEAM_200KHZ, 480, 40, BEAM_DOWN_IMAGING_PICTURE, 480, 1},
        {SONAR_ZOOM_VIEW_PRIORITY, 1, BEAM_200KHZ, 480, 200, BEAM_200KHZ, 480, 1},
        {SONAR_DUAL_BEAM_VIEW_PRIORITY, 1, BEAM_200KHZ, 480, 40, BEAM_LOW_FREQUENCY, 480, 255},
        {CHART_PLUS_KEELSIGHT_VIEW_PRIORITY, 1, BEAM_DOWN_IMAGING_PICTURE, 480, 40, BEAM_NONE, 0, 255},
        {CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY, 1, BEAM_200KHZ, 240, 40, BEAM_NONE, 0, 255},
        {SONAR_FLASHER_ICE_PRIORITY, 1, BEAM_200KHZ, 480, 40, BEAM_NONE, 0, 1},
        {CHART_VIEW_PRIORITY, 1, BEAM_NONE, 0, 0, BEAM_NONE, 0, 255},
    };
    for (const ViewCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.view << " select " << c.beamSelect);
        // The first three rows show the same view in the same pane, and for those the set-up does
        // nothing the second time. Without the reset, the rows for select 5 and 0 would see the
        // windows of the first row.
        ResetWorld();
        g_tHistInfo.s_beamSelect = c.beamSelect;
        Show(c.view);
        const SONAR_WINDOW &w0 = g_tHistInfo.SonarViewInfo.Window[0];
        EXPECT_EQ(w0.Beam, c.w0);
        // BEAM_NONE names no beam, so it must not be used as an index into s_sBeamInfo.
        if (c.w0 != BEAM_NONE) {
            EXPECT_EQ(w0.u32HistoryHeight, c.h0);
            EXPECT_EQ(w0.u32DepthRangeLookback, c.lookback0);
            EXPECT_EQ(g_tHistInfo.s_sBeamInfo[c.w0].pMain, &w0);
        }
        EXPECT_EQ(g_tHistInfo.SonarViewInfo.Window[1].Beam, c.w1);
        if (c.w1 != BEAM_NONE) {
            EXPECT_EQ(g_tHistInfo.SonarViewInfo.Window[1].u32HistoryHeight, c.h1);
        }
        EXPECT_EQ(g_tHistInfo.SonarViewInfo.RTSBeam, c.strip);
        EXPECT_EQ(Csrb(), c.strip);
    }
}

TEST_F(WindowsTest, ZoomViewLinksTheZoomWindowAndCapsTheLookBack)
{
    // The table above expects a look-back of 200 for this view. With the normal picture only 150
    // columns wide, the look-back comes down to 150.
    g_tHistInfo.s_u32UnZoomedWidth = 150;
    Show(SONAR_ZOOM_VIEW_PRIORITY);
    EXPECT_EQ(g_tHistInfo.SonarViewInfo.Window[0].u32DepthRangeLookback, 150u);
    // Both windows show the same beam, so its entry needs two links: pMain to the normal picture
    // and pZoom to the zoomed one.
    EXPECT_EQ(g_tHistInfo.s_sBeamInfo[BEAM_200KHZ].pZoom, &g_tHistInfo.SonarViewInfo.Window[1]);
    EXPECT_EQ(g_tHistInfo.s_sBeamInfo[BEAM_200KHZ].pMain, &g_tHistInfo.SonarViewInfo.Window[0]);
}

TEST_F(WindowsTest, SideView24WidthsFollowTheSidesAndDataBoxes)
{
    struct Case { U32 side; BOOLEAN narrow; U32 w1; U32 w2; BEAM b1; BEAM b2; };
    // With both sides shown, 398 and 400 leave two of the 800 columns between the pictures. A
    // single side takes the whole 800, while the hidden one keeps its half width but gets no beam.
    // Data boxes reduce the 800 to 640, and the halves to 318 and 320.
    const Case cases[] = {
        {SIDE_BEAM_BOTH, FALSE, 398, 400, BEAM_SIDE_LEFT, BEAM_SIDE_RIGHT},
        {SIDE_BEAM_LEFT, FALSE, 800, 400, BEAM_SIDE_LEFT, BEAM_NONE},
        {SIDE_BEAM_RIGHT, FALSE, 398, 800, BEAM_NONE, BEAM_SIDE_RIGHT},
        {SIDE_BEAM_LEFT, TRUE, 640, 320, BEAM_SIDE_LEFT, BEAM_NONE},
        {SIDE_BEAM_BOTH, TRUE, 318, 320, BEAM_SIDE_LEFT, BEAM_SIDE_RIGHT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " narrow " << int(c.narrow));
        ResetWorld();
        g_tHistInfo.db_u32SideBeamView = c.side;
        // The narrow layout is asked for with both values: the option on and at least one box in
        // use.
        g_tHistInfo.s_eDataBoxOption = c.narrow != FALSE ? DATA_BOXES_ON : DATA_BOXES_OFF;
        g_tHistInfo.s_bAtLeastOneDataboxOn = c.narrow;
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingBoolean(FCID("SIRO"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        Show(SONAR_SIDEVIEW);
        const SONAR_WINDOW *w = g_tHistInfo.SonarViewInfo.Window;
        EXPECT_EQ(w[0].Beam, BEAM_200KHZ);
        EXPECT_EQ(w[0].u32HistoryHeight, 240u);
        EXPECT_EQ(w[1].u32HistoryHeight, c.w1);
        EXPECT_EQ(w[2].u32HistoryHeight, c.w2);
        EXPECT_EQ(w[1].Beam, c.b1);
        EXPECT_EQ(w[2].Beam, c.b2);
        EXPECT_TRUE(w[1].bVerticalScroll);
        // The side rings lie the other way round from the 2-D ring: 480 wide and 800 high, because
        // these pictures scroll vertically and their range runs across the screen.
        EXPECT_EQ(w[1].ScreenHistory.pBmp->pixels_wide, 480);
        EXPECT_EQ(w[1].ScreenHistory.pBmp->pixels_high, 800);
        // In this view a hidden side loses its link, unlike the view with six side windows, where
        // the links stay whatever the panes show.
        EXPECT_EQ(g_tHistInfo.s_sBeamInfo[BEAM_SIDE_RIGHT].pMain, c.b2 == BEAM_NONE ? nullptr : &w[2]);
        EXPECT_EQ(Csrb(), 255u);
    }
}

TEST_F(WindowsTest, View36LinksBothSidesToAllSixWindowsWhateverThePanesShow)
{
    // Three panes, each with its own choice: the full pane (windows 1 and 2) left, the lower (3
    // and 4) right, the upper (5 and 6) left. The links must come out the same for the hidden
    // windows 2, 3 and 6.
    g_tHistInfo.db_u32SideBeamView = SIDE_BEAM_LEFT;
    g_tHistInfo.db_u32SideBeamViewLower = SIDE_BEAM_RIGHT;
    g_tHistInfo.db_u32SideBeamViewUpper = SIDE_BEAM_LEFT;
    Show(SONAR_SIDE_PLUS_SIDE_VIEW_PRIORITY);
    const SONAR_WINDOW *w = g_tHistInfo.SonarViewInfo.Window;
    EXPECT_EQ(g_tHistInfo.s_sBeamInfo[BEAM_SIDE_LEFT].pMain, &w[1]);
    EXPECT_EQ(g_tHistInfo.s_sBeamInfo[BEAM_SIDE_RIGHT].pMain, &w[2]);
    EXPECT_EQ(g_tHistInfo.s_sBeamInfo[BEAM_SIDE_LEFT].pLowerMain, &w[3]);
    EXPECT_EQ(g_tHistInfo.s_sBeamInfo[BEAM_SIDE_RIGHT].pLowerMain, &w[4]);
    EXPECT_EQ(g_tHistInfo.s_sBeamInfo[BEAM_SIDE_LEFT].pUpperMain, &w[5]);
    EXPECT_EQ(g_tHistInfo.s_sBeamInfo[BEAM_SIDE_RIGHT].pUpperMain, &w[6]);
    EXPECT_EQ(w[2].Beam, BEAM_NONE);  // the full pane shows the left side only
    EXPECT_EQ(w[3].Beam, BEAM_NONE);  // the lower pane the right side only
    // The side that is shown alone gets the full 800 in its pane: window 1 in the full pane, 4 in
    // the lower and 5 in the upper.
    EXPECT_EQ(w[1].u32HistoryHeight, 800u);
    EXPECT_EQ(w[4].u32HistoryHeight, 800u);
    EXPECT_EQ(w[5].u32HistoryHeight, 800u);
    // Window 6 is hidden, since the upper pane shows the left side only, and keeps its half width
    // of 400.
    EXPECT_EQ(w[6].u32HistoryHeight, 400u);
}

TEST_F(WindowsTest, SameViewAndPaneDoNothingAPaneChangeRedoesTheSetUp)
{
    Show(SONAR_VIEW_PRIORITY);
    // Cleared by hand, because the first set-up asks for a redraw. If the flag is set again after
    // the next call, that call has redone the set-up.
    g_tHistInfo.SonarViewInfo.Window[0].bTriggerTotalScreenUpdate = FALSE;
    vVerifyAndUpdateWindowSettings(SONAR_VIEW_PRIORITY);
    EXPECT_FALSE(g_tHistInfo.SonarViewInfo.Window[0].bTriggerTotalScreenUpdate);
    // The view stays the same and only the pane changes, so a check of the view alone would miss
    // it. The set-up must run again and remember the new pane in CurrentSplit.
    SetView(SONAR_VIEW_PRIORITY, SPLIT_LEFT_WINDOW);
    vVerifyAndUpdateWindowSettings(SONAR_VIEW_PRIORITY);
    EXPECT_TRUE(g_tHistInfo.SonarViewInfo.Window[0].bTriggerTotalScreenUpdate);
    EXPECT_EQ(g_tHistInfo.CurrentSplit, SPLIT_LEFT_WINDOW);
}

TEST_F(WindowsTest, SetUpClearsTheRingsAndKeepsTheNextColumnInsideTheNarrowerRing)
{
    // Column 815 does not exist in the 800-wide ring that this view sets up. Left as it was, the
    // index would put the next column outside the ring.
    g_tHistInfo.SonarViewInfo.Window[0].ScreenHistory.u16NextFreeColumn = 815;
    Show(SONAR_VIEW_PRIORITY);
    EXPECT_EQ(g_tHistInfo.SonarViewInfo.Window[0].ScreenHistory.pBmp->pixels_wide, 800);
    EXPECT_LT(g_tHistInfo.SonarViewInfo.Window[0].ScreenHistory.u16NextFreeColumn, 800);
}

TEST_F(WindowsTest, PingListFollowsViewsSettingsAndTransducer)
{
    struct Case { U8 transducer; LAYER_ID view; U32 select; U32 dip; std::vector<BEAM> expected; };
    // Select 5 pings both frequencies, since the blended picture needs them, and so does the
    // dual-beam view whatever is selected. In the DI views a dip of 1 leaves only the 200 kHz
    // beam, even with select 5, and 0 pings both. Transducer 19 has only the low frequency to
    // offer, and 20 neither.
    const Case cases[] = {
        {1, SONAR_VIEW_PRIORITY, 1, 0, {BEAM_200KHZ}},
        {1, SONAR_VIEW_PRIORITY, 5, 0, {BEAM_LOW_FREQUENCY, BEAM_200KHZ}},
        {1, SONAR_DUAL_BEAM_VIEW_PRIORITY, 1, 0, {BEAM_LOW_FREQUENCY, BEAM_200KHZ}},
        {1, KEELSIGHT_VIEW_PRIORITY, 0, 1, {BEAM_200KHZ}},
        {1, CHART_PLUS_KEELSIGHT_VIEW_PRIORITY, 5, 1, {BEAM_200KHZ}},
        {1, KEELSIGHT_VIEW_PRIORITY, 0, 0, {BEAM_LOW_FREQUENCY, BEAM_200KHZ}},
        {19, SONAR_VIEW_PRIORITY, 0, 0, {BEAM_LOW_FREQUENCY}},
        {20, SONAR_VIEW_PRIORITY, 1, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "transducer " << int(c.transducer) << " view " << c.view);
        ResetWorld();
        // Enabled after the reset and before Show, so that the set-up works with this row's
        // transducer.
        S_TRANSDUCER_vEnable(c.transducer);
        g_tHistInfo.s_beamSelect = c.select;
        g_tHistInfo.s_u32DIPingsSource = c.dip;
        Show(c.view);
        // A copy, since the rows are const and the beams added below depend on the transducer.
        // They have to be added in ping order, the sides before BEAM_DOWN_IMAGING, because the
        // vectors are compared element by element.
        std::vector<BEAM> expected = c.expected;
        // Side and DI beams come with the transducer's own capability.
        if (S_TRANSDUCER_bIsFlankview() != FALSE) {
            expected.push_back(BEAM_SIDE_LEFT);
            expected.push_back(BEAM_SIDE_RIGHT);
        }
        if (S_TRANSDUCER_bIsKeelsight() != FALSE) {
            expected.push_back(BEAM_DOWN_IMAGING);
        }
        EXPECT_EQ(PingList(), expected);
        // The list and the bPinging flags are kept separately, so each beam in the list must be
        // marked as well.
        for (BEAM b : expected) {
            EXPECT_TRUE(g_tHistInfo.s_sBeamInfo[b].bPinging);
        }
    }
}

TEST_F(WindowsTest, ViewQueriesNameTheirPanes)
{
    // The first queries take view and pane as arguments, so nothing has to be set up. In the split
    // views the answer depends on the pane: side scan with 2-D scrolls vertically on the right
    // only.
    EXPECT_TRUE(bVerticalScrollingWindow(SONAR_SIDEVIEW, SPLIT_FULL_WINDOW));
    EXPECT_TRUE(bVerticalScrollingWindow(SONAR_SIDESCAN_PLUS_2D_PRIORITY, SPLIT_RIGHT_WINDOW));
    EXPECT_FALSE(bVerticalScrollingWindow(SONAR_SIDESCAN_PLUS_2D_PRIORITY, SPLIT_LEFT_WINDOW));
    EXPECT_TRUE(T_N_HISTORY_bIsKeelsightView(KEELSIGHT_PLUS_2D_VIEW_PRIORITY, SPLIT_RIGHT_WINDOW));
    EXPECT_FALSE(T_N_HISTORY_bIsKeelsightView(KEELSIGHT_PLUS_2D_VIEW_PRIORITY, SPLIT_LEFT_WINDOW));
    EXPECT_TRUE(T_N_HISTORY_bIsFlasherView(SONAR_FLASHER_ICE_PRIORITY, SPLIT_FULL_WINDOW));
    EXPECT_TRUE(T_N_HISTORY_bIsFlasherView(SONAR_2D_PLUS_FLASHER_ICE_PRIORITY, SPLIT_LEFT_WINDOW));
    EXPECT_FALSE(T_N_HISTORY_bIsFlasherView(SONAR_2D_PLUS_FLASHER_ICE_PRIORITY, SPLIT_RIGHT_WINDOW));
    // The queries below take no arguments and answer for the current view. SetView is enough for
    // them; the window set-up is not run.
    SetView(SONAR_SIDE_PLUS_SIDE_VIEW_PRIORITY);
    EXPECT_TRUE(T_N_HISTORY_bInFlankviewView());
    EXPECT_FALSE(T_N_HISTORY_bInKeelsightView());
    EXPECT_TRUE(T_N_HISTORY_bInSideImageView());
    EXPECT_FALSE(T_N_HISTORY_bInDownImageView());
    EXPECT_TRUE(T_N_HISTORY_bIsFlankviewViewWithoutSplit(static_cast<LAYER_ID>(-3)));
    SetView(KEELSIGHT_VIEW_PRIORITY);
    EXPECT_TRUE(T_N_HISTORY_bInDownImageView());
    EXPECT_FALSE(T_N_HISTORY_bInSideImageView());
    SetView(SONAR_VIEW_PRIORITY);
    EXPECT_FALSE(T_N_HISTORY_bInDownImageView());
    EXPECT_FALSE(T_N_HISTORY_bInSideImageView());
}

TEST_F(WindowsTest, StoredSideChoicesOutOfTheListShowBothSides)
{
    EXPECT_EQ(T_N_HISTORY_u32SideBeamView(1), 1u);
    EXPECT_EQ(T_N_HISTORY_u32SideBeamView(3), 3u);
    // 7 and 0 lie on either side of the valid choices and both come back as 3, both sides, so a
    // bad stored value cannot leave the view without a picture.
    EXPECT_EQ(T_N_HISTORY_u32SideBeamView(7), 3u);
    EXPECT_EQ(T_N_HISTORY_u32SideBeamView(0), 3u);
}

} // namespace
