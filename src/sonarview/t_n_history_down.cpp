// The down-looking imaging views: the full-screen picture, the imaging pane
// of a split, and the pane of the chart view that stacks the 2-D picture
// over the imaging one. All follow the 2-D frame (snapshot under RES_S_INFO,
// rebuild when flagged, ring copy; the imaging picture gets white depth
// lines) and end with the magnifier and the imaging frequency label.
#include "color.h"
#include "g_line.h"
#include "l_mutex.h"
#include "log_me.h"
#include "s_fishid.h"
#include "s_transducer.h"
#include "shell_hooks.h"
#include "shell_peers.h"
#include "t_n_history_internal.h"
#include "t_n_history_view.h"
#include "u_view.h"

namespace {

// A true imaging beam has no fish detection of its own, so fish symbols
// would belong to another beam's echoes: they are left out in every pane.
BOOLEAN s_bFishForImaging(BOOLEAN bFishID)
{
    return g_tHistAtomic.s_bIsTrueDI.load() != FALSE ? FALSE : bFishID;
}

// The stacked pane's halves: each ring is 240 rows, the 2-D one above.
constexpr S32 kHalfRows = 240;

// A picture copied from its ring's live write position, under the ring's
// mutex, so the intake never writes the ring during the copy.
void s_vCopyStackedPicture(BITMAP *pBitmap, SONAR_WINDOW &copy, U32 u32Window, S32 s32Left, S32 s32Right,
                           S32 s32Bottom)
{
    SONAR_HISTORY &live = g_tHistInfo.SonarViewInfo.Window[u32Window].ScreenHistory;
    L_MUTEX_LockWait(live.Resource);
    copy.ScreenHistory.pBmp = live.pBmp;
    copy.ScreenHistory.u16NextFreeColumn = live.u16NextFreeColumn;
    if (copy.ScreenHistory.pBmp != nullptr) {
        const POINT deep{s32Left, s32Bottom};
        const POINT shallow{s32Right, s32Bottom + kHalfRows - 1};
        vCopyHistoryToBitmapGeneric(pBitmap, &copy, &deep, &shallow, DRAW_HISTORY_FULL);
    }
    L_MUTEX_Unlock(live.Resource);
}

void s_vStackedRow(BITMAP *pBitmap, S32 s32Left, S32 s32Right, S32 y, COLOR c)
{
    POINT a{s32Left, y};
    POINT b{s32Right, y};
    G_LINE_vDraw(pBitmap, c, &a, &b);
}

} // namespace

void T_N_HISTORY_vDrawKeelsight(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    static constexpr U32 kWindows[] = {0};
    SONAR_FRAME frame;
    if (T_N_HISTORY_bTakeFrame(psWindowSpec, KEELSIGHT_VIEW_PRIORITY, kWindows, 1, &frame) == FALSE) {
        return;
    }
    SONAR_WINDOW &w0 = frame.aWindows[0];
    const BOOLEAN bFish = s_bFishForImaging(frame.bFishID);
    WINDOW_LOCATION cursorWindow = psWindowSpec->drawWindow;
    cursorWindow.s32ClipRight = 799;
    T_N_HISTORY_vSetCursorWindow(cursorWindow);
    if (psWindowSpec->bExpedited == FALSE && w0.bTriggerTotalScreenUpdate != FALSE) {
        vTotalScreenUpdate(&w0, 480, 800, frame.BottomView, FALSE);
    }
    vDrawSonarWindow(pBitmap, &w0, 0, 799, 480, frame.unitsDepth, frame.u32DepthLines, bFish, TRUE);
    (void)T_N_HISTORY_bUpdateDiZoomWindow(psWindowSpec);
    T_N_HISTORY_vDrawImagingFreqency(pBitmap, SHELL_INFO_u32XOrigin(),
                                     static_cast<U32>(psWindowSpec->drawWindow.s32ClipBottom),
                                     g_tHistView.s_u32ScaleBoxLeft, SONAR_SOURCE_DI);
    T_N_HISTORY_vDrawSonarCursor(pBitmap, frame.unitsDepth);
}

void T_N_HISTORY_vDrawKeelsightSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    const LAYER_ID eLayer = psWindowSpec->currentLayer;
    const bool bBeside2D = eLayer == KEELSIGHT_PLUS_2D_VIEW_PRIORITY;
    // Beside the 2-D pane the imaging picture is the second window.
    const U32 au32Windows[] = {bBeside2D ? 1U : 0U};
    SONAR_FRAME frame;
    if (T_N_HISTORY_bTakeFrame(psWindowSpec, eLayer, au32Windows, 1, &frame) == FALSE) {
        return;
    }
    SONAR_WINDOW &win = frame.aWindows[0];
    const BOOLEAN bFish = s_bFishForImaging(frame.bFishID);
    const bool bOwnsCursor = bCursorAppearsInThisWindow(psWindowSpec) != FALSE;
    if (bOwnsCursor) {
        T_N_HISTORY_vSetCursorWindow(psWindowSpec->drawWindow);
    }
    const S32 s32Left = psWindowSpec->drawWindow.s32ClipLeft;
    const S32 s32Right = psWindowSpec->drawWindow.s32ClipRight;
    if (s32Left < 0 || s32Right < s32Left) {
        return;
    }
    if (psWindowSpec->bExpedited == FALSE && win.bTriggerTotalScreenUpdate != FALSE) {
        vTotalScreenUpdate(&win, 480, static_cast<U32>(s32Right - s32Left + 1), frame.BottomView, FALSE);
    }
    vDrawSonarWindow(pBitmap, &win, static_cast<U32>(s32Left), static_cast<U32>(s32Right), 480, frame.unitsDepth,
                     frame.u32DepthLines, bFish, TRUE);
    if (bBeside2D) {
        // The 2-D pane's scale sits at the split line; the imaging half gets
        // its own at the screen's right edge.
        vDrawDepthScale(pBitmap, static_cast<U32>(s32Left), 799, win.u32UpperDigits, win.u32LowerDigits, 480, 0,
                        win.bManualDepthRange, FALSE, FALSE);
    }
    (void)T_N_HISTORY_bUpdateDiZoomWindow(psWindowSpec);
    T_N_HISTORY_vDrawImagingFreqency(pBitmap, static_cast<U32>(s32Left),
                                     static_cast<U32>(psWindowSpec->drawWindow.s32ClipBottom),
                                     static_cast<U32>(s32Left) + g_tHistView.s_u32ScaleBoxLeft, SONAR_SOURCE_DI);
    if (bOwnsCursor) {
        T_N_HISTORY_vDrawSonarCursor(pBitmap, frame.unitsDepth);
    }
}

void T_N_HISTORY_vDrawKeelsightSonarSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    const LAYER_ID eView = U_VIEW_eCurrentView();
    if (eView != CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY) {
        log_me("[%d]%s: invalid view %d, return", __LINE__, __func__, static_cast<int>(eView));
        return;
    }
    const S32 L = psWindowSpec->drawWindow.s32ClipLeft;
    const S32 R = psWindowSpec->drawWindow.s32ClipRight;
    if (L < 0 || R < L) {
        return;
    }
    const BOOLEAN bExpedited = psWindowSpec->bExpedited;

    // The imaging window follows the 2-D window's range, so that both halves
    // show the same depths in the same frame.
    L_MUTEX_LockWait(RES_S_INFO);
    vVerifyAndUpdateWindowSettings(CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY);
    SONAR_VIEW_INFO &info = g_tHistInfo.SonarViewInfo;
    SONAR_WINDOW &w0 = info.Window[0];
    SONAR_WINDOW &w3 = info.Window[3];
    w3.fUpperDisplayedMetres = w0.fUpperDisplayedMetres;
    w3.fLowerDisplayedMetres = w0.fLowerDisplayedMetres;
    w3.u32UpperDigits = w0.u32UpperDigits;
    w3.u32LowerDigits = w0.u32LowerDigits;
    w3.u32UpperSample = w0.u32UpperSample;
    w3.u32LowerSample = w0.u32LowerSample;
    w3.bManualDepthRange = w0.bManualDepthRange;
    w3.bTriggerTotalScreenUpdate = w0.bTriggerTotalScreenUpdate;
    SONAR_WINDOW sonar = T_N_HISTORY_tCopyWindow(0);
    SONAR_WINDOW imaging = T_N_HISTORY_tCopyWindow(3);
    const POST_PROCESS_MODE BottomView = info.BottomView;
    const UNIT_TYPE unitsDepth = info.unitsDepth;
    const BOOLEAN bFishID = info.bFishID;
    const U32 u32DepthLines = info.u32DepthLines;
    if (bExpedited == FALSE) {
        w0.bTriggerTotalScreenUpdate = FALSE;
    }
    L_MUTEX_Unlock(RES_S_INFO);
    if (sonar.ScreenHistory.pBmp == nullptr || imaging.ScreenHistory.pBmp == nullptr) {
        return;
    }

    const U32 u32Width = static_cast<U32>(R - L + 1);
    if (bExpedited == FALSE && sonar.bTriggerTotalScreenUpdate != FALSE) {
        vTotalScreenUpdate(&sonar, sonar.u32HistoryHeight, u32Width, BottomView, FALSE);
    }
    L_MUTEX_LockWait(RES_S_INFO);
    if (bExpedited == FALSE) {
        w3.bTriggerTotalScreenUpdate = FALSE;
    }
    L_MUTEX_Unlock(RES_S_INFO);
    if (bExpedited == FALSE && imaging.bTriggerTotalScreenUpdate != FALSE) {
        vTotalScreenUpdate(&imaging, imaging.u32HistoryHeight, u32Width, BottomView, FALSE);
    }

    // Only the 2-D half takes the cursor.
    const bool bOwnsCursor = bCursorAppearsInThisWindow(psWindowSpec) != FALSE;
    if (bOwnsCursor) {
        WINDOW_LOCATION cursorWindow = psWindowSpec->drawWindow;
        cursorWindow.s32ClipBottom = kHalfRows;
        T_N_HISTORY_vSetCursorWindow(cursorWindow);
    }

    s_vCopyStackedPicture(pBitmap, imaging, 3, L, R, 0);
    s_vCopyStackedPicture(pBitmap, sonar, 0, L, R, kHalfRows);

    const COLOR background = g_tHistAtomic.BackGroundColor.load();
    s_vStackedRow(pBitmap, L, R, kHalfRows - 2, background);
    s_vStackedRow(pBitmap, L, R, kHalfRows - 1, COLOR_colorEntry(SONAR_COLOR_DIVIDER));
    s_vStackedRow(pBitmap, L, R, kHalfRows, COLOR_colorEntry(SONAR_COLOR_DIVIDER));
    s_vStackedRow(pBitmap, L, R, kHalfRows + 1, background);

    if (bFishID != FALSE) {
        // The blended picture carries the fish of both of its beams.
        const BEAM first = sonar.Beam == BEAM_BLENDED_2D ? BEAM_LOW_FREQUENCY : sonar.Beam;
        const BEAM last = sonar.Beam == BEAM_BLENDED_2D ? BEAM_200KHZ : sonar.Beam;
        for (BEAM b = first; b <= last && b < SONAR_BEAM_COUNT; ++b) {
            S_FISHID_vDrawStandardFishHistory(pBitmap, &g_tHistInfo.s_sBeamInfo[b].FishHistory, static_cast<PIXEL>(L),
                                              static_cast<PIXEL>(R), kHalfRows, 479, sonar.u32UpperSample,
                                              sonar.u32LowerSample, unitsDepth,
                                              COLOR_colorEntry(SONAR_COLOR_HIGHLIGHT), FALSE);
        }
    }

    const U32 uL = static_cast<U32>(L);
    const U32 uR = static_cast<U32>(R);
    vDrawDepthLines(pBitmap, u32DepthLines, uL, uR, kHalfRows, 0, sonar.u32UpperDigits, sonar.u32LowerDigits, FALSE);
    vDrawDepthLinesWhite(pBitmap, u32DepthLines, uL, uR, kHalfRows, kHalfRows, sonar.u32UpperDigits,
                         sonar.u32LowerDigits);
    vDrawDepthScale(pBitmap, uL, uR, sonar.u32UpperDigits, sonar.u32LowerDigits, kHalfRows - 2, 0,
                    sonar.bManualDepthRange, TRUE, FALSE);
    vDrawDepthScale(pBitmap, uL, uR, sonar.u32UpperDigits, sonar.u32LowerDigits, kHalfRows - 2, kHalfRows + 2,
                    sonar.bManualDepthRange, TRUE, FALSE);

    (void)T_N_HISTORY_bUpdateDiZoomWindow(psWindowSpec);
    T_N_HISTORY_vDrawSonar2DFreqency(pBitmap, uL, kHalfRows + 2, g_tHistView.s_u32ScaleBoxLeft,
                                     T_N_HISTORY_u32VozirType());
    T_N_HISTORY_vDrawImagingFreqency(pBitmap, uL, static_cast<U32>(psWindowSpec->drawWindow.s32ClipBottom),
                                     uL + g_tHistView.s_u32ScaleBoxLeft, SONAR_SOURCE_DI);
    if (bOwnsCursor) {
        T_N_HISTORY_vDrawSonarCursor(pBitmap, unitsDepth);
    }
}
