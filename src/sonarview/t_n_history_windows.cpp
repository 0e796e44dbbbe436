// Sonar windows and view layout: which beam each of the seven windows shows
// in the current view, how tall it is and which way it scrolls, the check a
// renderer makes for a view change, the beams the ping task must transmit
// for them, and the view queries the other tasks ask.
#include <algorithm>

#include "color.h"
#include "g_bmp.h"
#include "h_database.h"
#include "h_keyboard.h"
#include "l_mutex.h"
#include "lsvc_config.h"
#include "s_transducer.h"
#include "system_state.h"
#include "t_n_history_internal.h"
#include "t_n_ping.h"
#include "t_view.h"
#include "u_keyboard.h"
#include "u_view.h"

// Value-database writes in this file are (void): display values of the sonar view: a test-mode owner's value is
// meant to win.

namespace {

constexpr U32 kRingRows = SONAR_HISTORY_ROWS;
// s_vRedimension combines the two in either order: a ring is 800 wide and kRingRows high, or the
// reverse when its window has bVerticalScroll set.
constexpr U32 kVerticalRingRows = 800;

SONAR_WINDOW &window(U32 i) { return g_tHistInfo.SonarViewInfo.Window[i]; }

// The lists passed in hold layer numbers as plain integers, so renumbering LAYER_ID means updating
// each list by hand.
BOOLEAN bIsIn(S32 value, std::initializer_list<S32> values)
{
    return std::find(values.begin(), values.end(), value) != values.end() ? TRUE : FALSE;
}

// The selected 2-D beam shown in window 0 with the standard 2-D geometry.
void s_vMain2D(U32 u32Window, U32 u32Rows)
{
    SONAR_WINDOW &w = window(u32Window);
    w.Beam = static_cast<BEAM>(g_tHistInfo.s_beamSelect);
    w.u32HistoryHeight = u32Rows;
    w.u32DepthRangeLookback = 40;
    // Only beams below SONAR_BEAM_COUNT may index s_sBeamInfo. A selection beyond that still goes
    // into the window but gets no link.
    if (w.Beam < SONAR_BEAM_COUNT) {
        g_tHistInfo.s_sBeamInfo[w.Beam].pMain = &w;
    }
}

void s_vStrip2D(void)
{
    // A blended selection puts the 200 kHz beam here; another selection is taken as it is.
    // vSetupSonarWindows later publishes the result under "CSRB".
    g_tHistInfo.SonarViewInfo.RTSBeam =
        g_tHistInfo.s_beamSelect == BEAM_BLENDED_2D ? BEAM_200KHZ : static_cast<BEAM>(g_tHistInfo.s_beamSelect);
}

void s_vBeamWindow(U32 u32Window, BEAM beam, U32 u32Rows, BOOLEAN bLink)
{
    SONAR_WINDOW &w = window(u32Window);
    w.Beam = beam;
    w.u32HistoryHeight = u32Rows;
    w.u32DepthRangeLookback = 40;
    if (bLink != FALSE) {
        g_tHistInfo.s_sBeamInfo[beam].pMain = &w;
    }
}

BOOLEAN bShowsLeft(U32 u32Side) { return u32Side == SIDE_BEAM_LEFT || u32Side == SIDE_BEAM_BOTH; }
BOOLEAN bShowsRight(U32 u32Side) { return u32Side == SIDE_BEAM_RIGHT || u32Side == SIDE_BEAM_BOTH; }

// A pair of side windows scrolling downwards; u the full width, h1/h2 the
// halves when both sides share the pane.
void s_vSidePair(U32 u32Left, U32 u32Right, U32 u32Side, U32 u, U32 h1, U32 h2)
{
    SONAR_WINDOW &l = window(u32Left);
    SONAR_WINDOW &r = window(u32Right);
    l.Beam = bShowsLeft(u32Side) != FALSE ? BEAM_SIDE_LEFT : BEAM_NONE;
    r.Beam = bShowsRight(u32Side) != FALSE ? BEAM_SIDE_RIGHT : BEAM_NONE;
    // A side shown alone gets the full width. With u = 800, h1 = 398 and h2 = 400, SIDE_BEAM_LEFT
    // gives 800 to the left window, while SIDE_BEAM_BOTH gives 398 and 400. A hidden side keeps
    // its half size but has BEAM_NONE. The beam links are left to the caller.
    l.u32HistoryHeight = u32Side == SIDE_BEAM_LEFT ? u : h1;
    r.u32HistoryHeight = u32Side == SIDE_BEAM_RIGHT ? u : h2;
    l.u32DepthRangeLookback = 40;
    r.u32DepthRangeLookback = 40;
    l.bVerticalScroll = TRUE;
    r.bVerticalScroll = TRUE;
}

void s_vLinkSides(U32 u32Left, U32 u32Right)
{
    // Reads the beams s_vSidePair has just set, so it must run after it. A side that is not shown
    // gets a null link rather than a window without a beam.
    g_tHistInfo.s_sBeamInfo[BEAM_SIDE_LEFT].pMain = window(u32Left).Beam == BEAM_SIDE_LEFT ? &window(u32Left) : nullptr;
    g_tHistInfo.s_sBeamInfo[BEAM_SIDE_RIGHT].pMain =
        window(u32Right).Beam == BEAM_SIDE_RIGHT ? &window(u32Right) : nullptr;
}

void s_vSetupSideView24(void)
{
    s_vBeamWindow(0, BEAM_200KHZ, 240, TRUE);
    const U32 u32Side = g_tHistInfo.db_u32SideBeamView;
    const BOOLEAN bNarrow =
        g_tHistInfo.s_eDataBoxOption == DATA_BOXES_ON && g_tHistInfo.s_bAtLeastOneDataboxOn != FALSE;
    BOOLEAN bReadouts = TRUE;
    H_DATABASE_bFetchBoolean(FCID("SIRO"), &bReadouts, nullptr, nullptr);
    // The side panes shrink from 800 to 640 only when data boxes are on, at least one is shown and
    // "SIRO" is on. The halves, 318 and 320 or 398 and 400, add up to two less than the full
    // width.
    if (bNarrow != FALSE && bReadouts != FALSE) {
        s_vSidePair(1, 2, u32Side, 640, 318, 320);
    } else {
        s_vSidePair(1, 2, u32Side, 800, 398, 400);
    }
    s_vLinkSides(1, 2);
}

void s_vSetupSideView29(void)
{
    s_vMain2D(0, kRingRows);
    s_vStrip2D();
    S32 s32Percent = 50;
    H_DATABASE_bFetchS32(FCID("SZS2"), &s32Percent, nullptr, nullptr);
    const U32 w = static_cast<U32>(std::max<S32>(T_VIEW_s32SplitViewRightWidth(800, s32Percent), 0));
    s_vSidePair(1, 2, g_tHistInfo.db_u32SideBeamView, w, w / 2 - 1, w / 2);
    s_vLinkSides(1, 2);
}

void s_vSetupSideView36(void)
{
    s_vMain2D(0, kRingRows);
    const U32 u =
        g_tHistInfo.s_eDataBoxOption == DATA_BOXES_ON && g_tHistInfo.s_bAtLeastOneDataboxOn != FALSE ? 640 : 800;
    s_vSidePair(1, 2, g_tHistInfo.db_u32SideBeamView, u, u / 2 - 1, u / 2);
    s_vSidePair(3, 4, g_tHistInfo.db_u32SideBeamViewLower, u, u / 2 - 1, u / 2);
    s_vSidePair(5, 6, g_tHistInfo.db_u32SideBeamViewUpper, u, u / 2 - 1, u / 2);
    // The panes change sides on their own settings; the links stay fixed so
    // that a pane switched to one side later still receives both beams.
    g_tHistInfo.s_sBeamInfo[BEAM_SIDE_LEFT].pMain = &window(1);
    g_tHistInfo.s_sBeamInfo[BEAM_SIDE_RIGHT].pMain = &window(2);
    g_tHistInfo.s_sBeamInfo[BEAM_SIDE_LEFT].pLowerMain = &window(3);
    g_tHistInfo.s_sBeamInfo[BEAM_SIDE_RIGHT].pLowerMain = &window(4);
    g_tHistInfo.s_sBeamInfo[BEAM_SIDE_LEFT].pUpperMain = &window(5);
    g_tHistInfo.s_sBeamInfo[BEAM_SIDE_RIGHT].pUpperMain = &window(6);
}

// Expects the state vSetupSonarWindows has just reset, with windows at BEAM_NONE and links null: a
// case sets only what its view uses. A view missing from the table therefore ends up with no beam
// in any window. Both RES_S_INFO and RES_HISTORY are held by the caller.
void s_vApplyViewTable(LAYER_ID eView)
{
    switch (eView) {
    case SONAR_VIEW_PRIORITY: case MEGA_DIGIT_VIEW_PRIORITY: case SONAR_3D_PLUS_2D_VIEW_PRIORITY:
    case CHART_PLUS_2D_VIEW_PRIORITY: case SONAR_2D_PLUS_FLASHER_ICE_PRIORITY: case SONAR_FLASHER_ICE_PRIORITY:
    case SONAR_ICE_VIEW_PRIORITY: case MEGA_DIGIT_ICE_VIEW_PRIORITY: case CHART_PLUS_FLASHER_ICE_VIEW_PRIORITY:
    case CHART_PLUS_2D_ICE_VIEW_PRIORITY:
        s_vMain2D(0, kRingRows);
        s_vStrip2D();
        break;
    case KEELSIGHT_VIEW_PRIORITY:
        s_vBeamWindow(0, BEAM_DOWN_IMAGING_PICTURE, kRingRows, TRUE);
        g_tHistInfo.SonarViewInfo.RTSBeam = BEAM_DOWN_IMAGING_PICTURE;
        break;
    case SONAR_SIDEVIEW:
        s_vSetupSideView24();
        break;
    case KEELSIGHT_PLUS_2D_VIEW_PRIORITY:
        s_vMain2D(0, kRingRows);
        s_vBeamWindow(1, BEAM_DOWN_IMAGING_PICTURE, kRingRows, TRUE);
        s_vStrip2D();
        break;
    case SONAR_SIDESCAN_PLUS_2D_PRIORITY:
        s_vSetupSideView29();
        break;
    case SONAR_ZOOM_VIEW_PRIORITY: case SONAR_2D_ZOOM_PLUS_FLASHER_ICE_PRIORITY: case SONAR_ZOOM_ICE_VIEW_PRIORITY: {
        s_vMain2D(0, kRingRows);
        // Must follow s_vMain2D, which sets 40. An unzoomed width of 300 gives 200 and one of 150
        // gives 150.
        window(0).u32DepthRangeLookback = std::min<U32>(g_tHistInfo.s_u32UnZoomedWidth, 200);
        SONAR_WINDOW &z = window(1);
        // The zoom window shows the same beam as window 0, and it is linked through pZoom so that
        // the pMain link made by s_vMain2D stays in place.
        z.Beam = window(0).Beam;
        z.u32HistoryHeight = kRingRows;
        if (z.Beam < SONAR_BEAM_COUNT) {
            g_tHistInfo.s_sBeamInfo[z.Beam].pZoom = &z;
        }
        s_vStrip2D();
        break;
    }
    case SONAR_DUAL_BEAM_VIEW_PRIORITY: case SONAR_DUAL_BEAM_ICE_VIEW_PRIORITY:
        s_vBeamWindow(0, BEAM_200KHZ, kRingRows, TRUE);
        s_vBeamWindow(1, BEAM_LOW_FREQUENCY, kRingRows, TRUE);
        break;
    case SONAR_SIDE_PLUS_SIDE_VIEW_PRIORITY:
        s_vSetupSideView36();
        break;
    case CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY:
        s_vMain2D(0, 240);
        s_vBeamWindow(3, BEAM_DOWN_IMAGING_PICTURE, 240, TRUE);
        break;
    case CHART_PLUS_KEELSIGHT_VIEW_PRIORITY:
        s_vBeamWindow(0, BEAM_DOWN_IMAGING_PICTURE, kRingRows, TRUE);
        break;
    default:
        break;
    }
}

void s_vRedimension(SONAR_WINDOW &w)
{
    BITMAP *pBmp = w.ScreenHistory.pBmp;
    if (pBmp == nullptr) {
        return;
    }
    // Only the bitmap's measurements change, not its pixel memory. Both shapes cover the same
    // number of pixels, 800 times kRingRows.
    const S32 wide = w.bVerticalScroll != FALSE ? static_cast<S32>(kRingRows) : static_cast<S32>(kVerticalRingRows);
    const S32 high = w.bVerticalScroll != FALSE ? static_cast<S32>(kVerticalRingRows) : static_cast<S32>(kRingRows);
    pBmp->pixels_wide = pBmp->pixels_wide_full_screen = wide;
    pBmp->pixels_high = pBmp->pixels_high_full_screen = high;
    pBmp->s32ClipLeft = pBmp->s32ClipLeft_full_screen = 0;
    pBmp->s32ClipBottom = pBmp->s32ClipBottom_full_screen = 0;
    pBmp->s32ClipRight = pBmp->s32ClipRight_full_screen = wide - 1;
    pBmp->s32ClipTop = pBmp->s32ClipTop_full_screen = high - 1;
    pBmp->__u32PixelWidthOfBuffer = static_cast<U32>(wide);
    pBmp->__u32PixelHeightOfBuffer = static_cast<U32>(high);
    // A ring narrowed from its 820 columns at creation must not keep a next
    // column past its new width: the next write would leave the row.
    if (w.ScreenHistory.u16NextFreeColumn >= wide) {
        w.ScreenHistory.u16NextFreeColumn = 0;
    }
}

// Keys of the flasher and of the sonar cursor that follow the view.
void s_vFlasherKeyHandOver(LAYER_ID LayerId, SPLIT_WINDOW_TYPE eSplit)
{
    // The old view is read from g_tHistInfo, so this has to run before the caller stores the new
    // one; afterwards old and new would be equal and neither hand-over branch would run.
    const BOOLEAN bWasFlasher = T_N_HISTORY_bIsFlasherView(g_tHistInfo.CurrentView, g_tHistInfo.CurrentSplit);
    const BOOLEAN bIsFlasher = T_N_HISTORY_bIsFlasherView(LayerId, eSplit);
    const BOOLEAN bFlasherCursorOn = T_N_HISTORY_tFlasherKeys().s_bFlasherCurorOn;
    // Leaving a flasher with ICE on gives back the keys taken on entry. The exit key is released
    // only while the flasher cursor is on, matching the test under which it was registered.
    if (bWasFlasher != FALSE && bIsFlasher == FALSE && g_tHistInfo.s_bFlasherICEOn != FALSE) {
        if (bFlasherCursorOn != FALSE) {
            U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEYBIT_EXIT);
        }
        U_KEYBOARD_bUnregisterKeys(M_HISTORY, KEYBIT_CURSOR);
        g_tHistTask.s_bFlasherCursorRegistered = FALSE;
        vCheckKeyRegistration(LayerId, eSplit);
    } else if (bWasFlasher == FALSE && bIsFlasher != FALSE) {
        // With ICE off the flasher takes no keys here, so leaving it with ICE still off goes to
        // the last branch, which just calls vCheckKeyRegistration.
        if (g_tHistInfo.s_bFlasherICEOn == FALSE) {
            S_TRANSDUCER_vSet2DSonarColorModeMenu(TRUE);
        } else {
            if (bFlasherCursorOn != FALSE) {
                U_KEYBOARD_bRegisterKeys(M_HISTORY, KEYBIT_EXIT, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY, REGISTER_VIEW);
            }
            U_KEYBOARD_bRegisterKeys(M_HISTORY, KEYBIT_CURSOR, KEY_CHANGE, FALSE, FALSE, CURSOR_8, REGISTER_VIEW);
            g_tHistTask.s_bFlasherCursorRegistered = TRUE;
        }
    } else {
        vCheckKeyRegistration(LayerId, eSplit);
    }
}

void s_vActivateBeam(BEAM beam)
{
    L_MUTEX_LockWait(RES_PINGLIST);
    T_N_PING_bAddBeamToPingList(beam, FALSE);
    L_MUTEX_Unlock(RES_PINGLIST);
    g_tHistInfo.s_sBeamInfo[beam].bPinging = TRUE;
}

// Clearing the flag is enough, since vSelectPingMode empties the ping list first and an inactive
// beam is simply not added again.
void s_vDeactivateBeam(BEAM beam) { g_tHistInfo.s_sBeamInfo[beam].bPinging = FALSE; }

LAYER_ID s_eView(LAYER_ID eView) { return eView == UNKNOWN_VIEW ? U_VIEW_eCurrentView() : eView; }
SPLIT_WINDOW_TYPE s_eSplit(SPLIT_WINDOW_TYPE eSplit)
{
    return eSplit == UNKNOWN_SPLIT ? U_VIEW_eCurrentSplit() : eSplit;
}

} // namespace

U32 T_N_HISTORY_u32SideBeamView(U32 u32Stored)
{
    // A stored value out of the list (an older or damaged settings file)
    // shows both sides rather than stopping the unit on every start.
    return u32Stored >= SIDE_BEAM_LEFT && u32Stored <= SIDE_BEAM_BOTH ? u32Stored : SIDE_BEAM_BOTH;
}

void vSetupSonarWindows(void)
{
    // The lock order is RES_S_INFO, then RES_HISTORY; code needing both must take them the same
    // way round or two tasks can block each other. vVerifyAndUpdateWindowSettings calls in with
    // RES_S_INFO already held, so that lock has to admit its owner a second time.
    L_MUTEX_LockWait(RES_S_INFO);
    for (BEAM_INFO &b : g_tHistInfo.s_sBeamInfo) {
        b.pMain = b.pZoom = b.pLowerMain = b.pUpperMain = nullptr;
    }
    // The rings are cleared and re-dimensioned under their own lock too, so a
    // column the process task is drawing never lands in a ring half set up.
    L_MUTEX_LockWait(RES_HISTORY);
    for (SONAR_WINDOW &w : g_tHistInfo.SonarViewInfo.Window) {
        w.Beam = BEAM_NONE;
        w.bVerticalScroll = FALSE;
        // Filling the ring drops the history drawn so far, so each call starts the windows from a
        // picture of one uniform colour.
        if (w.ScreenHistory.pBmp != nullptr) {
            G_BMP_vSet(w.ScreenHistory.pBmp, COLOR_colorEntry(0));
        }
    }
    g_tHistInfo.SonarViewInfo.RTSBeam = BEAM_NONE;
    s_vApplyViewTable(g_tHistInfo.CurrentView);
    // Has to come after the table, because the shape depends on the bVerticalScroll that
    // s_vSidePair sets.
    for (SONAR_WINDOW &w : g_tHistInfo.SonarViewInfo.Window) {
        s_vRedimension(w);
    }
    L_MUTEX_Unlock(RES_HISTORY);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CSRB"), g_tHistInfo.SonarViewInfo.RTSBeam, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_TIMEOUT_NEVER);
    L_MUTEX_Unlock(RES_S_INFO);
}

void vVerifyAndUpdateWindowSettings(LAYER_ID LayerId)
{
    L_MUTEX_LockWait(RES_S_INFO);
    const SPLIT_WINDOW_TYPE eSplit = U_VIEW_eCurrentSplit();
    // Nothing is rebuilt while view and split stay the same, which keeps repeated calls cheap and
    // preserves the drawn history. A changed split alone is enough to rebuild.
    if (LayerId == g_tHistInfo.CurrentView && eSplit == g_tHistInfo.CurrentSplit) {
        L_MUTEX_Unlock(RES_S_INFO);
        return;
    }
    s_vFlasherKeyHandOver(LayerId, eSplit);
    T_N_HISTORY_vCircularFlasherSetup(g_tHistInfo.s_bFlasherICEOn);
    g_tHistInfo.CurrentView = LayerId;
    g_tHistInfo.CurrentSplit = eSplit;
    vSetupSonarWindows();
    g_tHistInfo.bRtsWindowUpdateable = bIsIn(LayerId, {5, 21, 22, 26, 29, 32, 40, 51, 60, 61, 63, 64, 65, 69});
    if (bIsIn(LayerId, {32, 61, 64}) != FALSE) {
        window(0).fUpperDisplayedMetres = 0.0f;
    } else {
        float fUpper = 0.0f;
        H_DATABASE_bFetchFloat(FCID("SSUD"), &fUpper, nullptr, nullptr);
        window(0).fUpperDisplayedMetres = fUpper;
    }
    // The general ranges must be settled first, since vSetSplitSonarRange below copies what window
    // 0 holds. At most one of the three branches runs; views 40 and 41 take the side beam branch
    // and not the split one.
    vCalculateDisplayedDepthRanges(TRUE);
    if (bIsIn(LayerId, {32, 61, 64}) != FALSE) {
        vSetupZoomRange(TRUE, 0);
    } else if (bSideBeamViewActive(LayerId) != FALSE) {
        vSetSideBeamRange();
    } else if (bIsIn(LayerId, {26, 33, 66, 53}) != FALSE) {
        vSetSplitSonarRange();
    }
    vTriggerAllTotalScreenUpdate();
    g_tHistAtomic.bForceResample = TRUE;
    // Comes after the window setup, because the choice of beams depends on the new view and on the
    // beams now in the windows.
    vSelectPingMode();
    L_MUTEX_Unlock(RES_S_INFO);
}

BOOLEAN bIsBeamInWindow(BEAM beam)
{
    const BEAM blend =
        beam < SONAR_BEAM_COUNT ? g_tHistInfo.s_sBeamInfo[beam].beamBlend.load(std::memory_order_acquire) : BEAM_NONE;
    // A beam counts as shown when a window shows it or the blend it feeds. The test against
    // BEAM_NONE is needed because unused windows hold BEAM_NONE, and a beam without a blend would
    // otherwise match them.
    for (const SONAR_WINDOW &w : g_tHistInfo.SonarViewInfo.Window) {
        if (w.Beam == beam || (blend != BEAM_NONE && w.Beam == blend)) {
            return TRUE;
        }
    }
    return FALSE;
}

void vSelectPingMode(void)
{
    U32 u32State = STATE_NORMAL_RUN;
    H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
    const U8 u8Transducer = S_TRANSDUCER_u8CurrentTransducer();
    const BOOLEAN bPos = u32State == STATE_POINT_OF_SALE ? TRUE : FALSE;
    L_MUTEX_LockWait(RES_PINGLIST);
    T_N_PING_vClearPingList(FALSE);
    L_MUTEX_Unlock(RES_PINGLIST);

    const BOOLEAN bDiWithoutLow =
        g_tHistInfo.s_u32DIPingsSource == 1 && bIsIn(g_tHistInfo.CurrentView, {23, 59}) != FALSE;
    const BOOLEAN bLow =
        (g_tHistInfo.s_beamSelect == BEAM_LOW_FREQUENCY || g_tHistInfo.s_beamSelect == BEAM_BLENDED_2D ||
         bIsBeamInWindow(BEAM_LOW_FREQUENCY) != FALSE) &&
        bDiWithoutLow == FALSE;
    // The position in the array is the beam number handed to s_vActivateBeam, so the entries must
    // keep BEAM order. STATE_POINT_OF_SALE forces the last three on, whatever the windows or
    // transducer; the second depends on the transducer alone.
    const BOOLEAN bActive[5] = {
        bLow,
        static_cast<BOOLEAN>(u8Transducer != 19 && u8Transducer != 20 ? TRUE : FALSE),
        static_cast<BOOLEAN>(bPos != FALSE || bIsBeamInWindow(BEAM_SIDE_LEFT) != FALSE || S_TRANSDUCER_bIsFlankview() != FALSE),
        static_cast<BOOLEAN>(bPos != FALSE || bIsBeamInWindow(BEAM_SIDE_RIGHT) != FALSE || S_TRANSDUCER_bIsFlankview() != FALSE),
        static_cast<BOOLEAN>(bPos != FALSE || bIsBeamInWindow(BEAM_DOWN_IMAGING) != FALSE || S_TRANSDUCER_bIsKeelsight() != FALSE),
    };
    for (U8 beam = 0; beam < 5; ++beam) {
        if (bActive[beam] != FALSE) {
            s_vActivateBeam(beam);
        } else {
            s_vDeactivateBeam(beam);
        }
    }
}

// Copies the depth range only. Beam, size, scroll direction and ring stay the target's own, and a
// redraw has to be requested separately, as vSetSplitSonarRange does.
void T_N_HISTORY_vCopyDisplayedRange(SONAR_WINDOW &to, const SONAR_WINDOW &from)
{
    to.fUpperDisplayedMetres = from.fUpperDisplayedMetres;
    to.fLowerDisplayedMetres = from.fLowerDisplayedMetres;
    to.u32UpperDigits = from.u32UpperDigits;
    to.u32LowerDigits = from.u32LowerDigits;
    to.u32UpperSample = from.u32UpperSample;
    to.u32LowerSample = from.u32LowerSample;
    to.bManualDepthRange = from.bManualDepthRange;
}

void vSetSplitSonarRange(void)
{
    L_MUTEX_LockWait(RES_S_INFO);
    // The second pane is window 3 in views 53, 40 and 41 and window 1 otherwise; window 0 is the
    // source in both cases.
    SONAR_WINDOW &slave = bIsIn(g_tHistInfo.CurrentView, {53, 40, 41}) != FALSE ? window(3) : window(1);
    const SONAR_WINDOW &master = window(0);
    T_N_HISTORY_vCopyDisplayedRange(slave, master);
    slave.bTriggerTotalScreenUpdate = master.bTriggerTotalScreenUpdate;
    L_MUTEX_Unlock(RES_S_INFO);
}

BOOLEAN bSideBeamViewActive(LAYER_ID eLayer)
{
    // Takes the layer as given: UNKNOWN_VIEW is not replaced by the current view here or in
    // bVerticalScrollingWindow, unlike in the T_N_HISTORY_bIs queries.
    return bIsIn(eLayer, {24, 28, 29, 30, 36, 39, 40, 41, 49, 50});
}

BOOLEAN T_N_HISTORY_bIsFlasherView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    eView = s_eView(eView);
    eSplit = s_eSplit(eSplit);
    if (eView == SONAR_FLASHER_ICE_PRIORITY) {
        return TRUE;
    }
    // Views 60, 61 and 68 have the flasher in the left pane only, so the same view gives TRUE for
    // SPLIT_LEFT_WINDOW and FALSE for the right one.
    return bIsIn(eView, {60, 61, 68}) != FALSE && eSplit == SPLIT_LEFT_WINDOW ? TRUE : FALSE;
}

BOOLEAN bVerticalScrollingWindow(LAYER_ID eLayer, SPLIT_WINDOW_TYPE eSplit)
{
    // Views 24 and 36 count whatever the split. View 29 scrolls downwards in its right pane only,
    // so with SPLIT_LEFT_WINDOW it gives FALSE.
    return (eLayer == 24 || eLayer == 36 || (eLayer == 29 && eSplit == SPLIT_RIGHT_WINDOW) ||
            (eLayer == 49 && eSplit == SPLIT_LEFT_WINDOW) ||
            ((eLayer == 39 || eLayer == 40) && eSplit == SPLIT_LEFT_WINDOW) ||
            (eLayer == 41 && eSplit == SPLIT_RIGHT_WINDOW))
               ? TRUE
               : FALSE;
}

BOOLEAN T_N_HISTORY_bIsKeelsightViewWithoutSplit(LAYER_ID eView)
{
    return bIsIn(s_eView(eView), {23, 26, 39, 40, 41, 53, 59});
}

BOOLEAN T_N_HISTORY_bIsFlankviewViewWithoutSplit(LAYER_ID eView)
{
    return bIsIn(s_eView(eView), {24, 36, 39, 40, 41});
}

BOOLEAN T_N_HISTORY_bIsFlankviewView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    eView = s_eView(eView);
    eSplit = s_eSplit(eSplit);
    // Views 24 and 36 need no split; in 39 and 40 the left pane is the flankview one, and the
    // right pane answers to T_N_HISTORY_bIsKeelsightView.
    return (eView == 24 || eView == 36 || ((eView == 39 || eView == 40) && eSplit == SPLIT_LEFT_WINDOW) ||
            (eView == 41 && eSplit == SPLIT_RIGHT_WINDOW))
               ? TRUE
               : FALSE;
}

BOOLEAN T_N_HISTORY_bIsKeelsightView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit)
{
    eView = s_eView(eView);
    eSplit = s_eSplit(eSplit);
    // View 23 counts for every split, 26 and 53 for the right pane, and 59 for the left pane.
    return (eView == 23 || ((eView == 26 || eView == 53) && eSplit == SPLIT_RIGHT_WINDOW) ||
            (eView == 59 && eSplit == SPLIT_LEFT_WINDOW) ||
            ((eView == 39 || eView == 40 || eView == 41) && eSplit == SPLIT_RIGHT_WINDOW))
               ? TRUE
               : FALSE;
}

BOOLEAN T_N_HISTORY_bInFlankviewView(void)
{
    return T_N_HISTORY_bIsFlankviewView(U_VIEW_eCurrentView(), U_VIEW_eCurrentSplit());
}

BOOLEAN T_N_HISTORY_bInKeelsightView(void)
{
    return T_N_HISTORY_bIsKeelsightView(U_VIEW_eCurrentView(), U_VIEW_eCurrentSplit());
}

// The data boxes' cursor turns white over the dark imaging pictures.
BOOLEAN T_N_HISTORY_bInSideImageView(void)
{
    // Follows the flankview query, so changing that query's views also changes where the cursor
    // turns white.
    return T_N_HISTORY_bInFlankviewView();
}

BOOLEAN T_N_HISTORY_bInDownImageView(void)
{
    return T_N_HISTORY_bInKeelsightView();
}
