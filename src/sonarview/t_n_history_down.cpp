// The down-looking imaging views: the full-screen picture and the imaging
// pane of a split. Both follow the 2-D frame (snapshot under RES_S_INFO,
// rebuild when flagged, ring copy through vDrawSonarWindow, which gives the
// imaging picture its white depth lines) and end with the magnifier and the
// imaging frequency label.
#include "s_transducer.h"
#include "shell_hooks.h"
#include "shell_peers.h"
#include "t_n_history_internal.h"
#include "t_n_history_view.h"

namespace {

// A true imaging beam has no fish detection of its own, so fish symbols
// would belong to another beam's echoes: they are left out in every pane.
BOOLEAN s_bFishForImaging(BOOLEAN bFishID)
{
    return s_bIsTrueDI.load() != FALSE ? FALSE : bFishID;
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
    CursorWindow = psWindowSpec->drawWindow;
    CursorWindow.s32ClipRight = 799;
    if (psWindowSpec->bExpedited == FALSE && w0.bTriggerTotalScreenUpdate != FALSE) {
        vTotalScreenUpdate(&w0, 480, 800, frame.BottomView, FALSE);
    }
    vDrawSonarWindow(pBitmap, &w0, 0, 799, 480, frame.unitsDepth, frame.u32DepthLines, bFish, TRUE);
    (void)T_N_HISTORY_bUpdateDiZoomWindow(psWindowSpec);
    T_N_HISTORY_vDrawImagingFreqency(pBitmap, SHELL_INFO_u32XOrigin(),
                                     static_cast<U32>(psWindowSpec->drawWindow.s32ClipBottom), s_u32ScaleBoxLeft,
                                     SONAR_SOURCE_DI);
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
        CursorWindow = psWindowSpec->drawWindow;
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
                                     static_cast<U32>(s32Left) + s_u32ScaleBoxLeft, SONAR_SOURCE_DI);
    if (bOwnsCursor) {
        T_N_HISTORY_vDrawSonarCursor(pBitmap, frame.unitsDepth);
    }
}
