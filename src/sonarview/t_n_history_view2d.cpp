// The sonar view frame and the 2-D views: the full-screen picture with its
// colour bar and amplitude strip, the split pane, the big-digits view and the
// two-beam view. All run on the view task.
//
// A renderer holds RES_S_INFO only while it copies the windows and settings
// it draws from (RES_HISTORY inside it for the rings' next columns); every
// rebuild, ring copy and strip fetch happens after it is released, so
// RES_S_INFO is never held with RES_TSU or an accumulator mutex, nor with
// RES_HISTORY while pixels are copied.
#include <algorithm>
#include <cmath>

#include "color.h"
#include "g_box.h"
#include "shell_hooks.h"
#include "g_line.h"
#include "g_string.h"
#include "h_database.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "shell_peers.h"
#include "t_n_history_internal.h"
#include "t_n_history_view.h"
#include "u_fonts.h"
#include "u_lang.h"
#include "u_wstring.h"

namespace {

// One amplitude byte per screen row, 480 in all, with a separate buffer for each view.
// T_N_HISTORY_vDrawStrip clears and refills the buffer it is given, so nothing in it has to
// survive from one frame to the next.
U8 s_u8RtsValuesFull[480];
U8 s_u8RtsValuesSplit[480];
U8 s_u8RtsValuesMega[480];

// DODID types of the two-beam labels by transducer id 1 to 37; 10 no band.
constexpr U8 kDualLeftTypes[37] = {12, 12, 10, 11, 11, 10, 10, 11, 12, 12, 12, 10, 10, 10, 17, 10, 12, 11, 11,
                                   10, 10, 11, 11, 12, 11, 12, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
// Indexed by id minus 1, like the left table, and the two must stay the same length. Id 1 gives
// types 12 and 13; id 19 gives 11 on the left and 10, no band, on the right.
constexpr U8 kDualRightTypes[37] = {13, 13, 10, 13, 13, 10, 10, 13, 13, 13, 13, 10, 10, 10, 13, 10, 13, 13, 10,
                                    12, 13, 13, 12, 13, 13, 13, 13, 13, 13, 13, 13, 10, 13, 13, 13, 13, 13};

void s_vFillRect(BITMAP *pBitmap, COLOR color, S32 x, S32 y, U32 w, U32 h)
{
    // An empty area is a normal request: the two-beam view passes width 0 when no data boxes are
    // docked on its left.
    if (w == 0 || h == 0) {
        return;
    }
    const POINT pt{x, y};
    G_BOX_vDrawFilled(pBitmap, color, &pt, w, h);
}

// Rows 0 to 479, both ends included, so the line covers the full screen height.
void s_vVerticalLine(BITMAP *pBitmap, COLOR color, S32 x)
{
    const POINT a{x, 0};
    const POINT b{x, 479};
    G_LINE_vDraw(pBitmap, color, &a, &b);
}

} // namespace

// The fraction is cut off, not rounded: kind 67 times 1.5 is 100.5 and gives 100. Kind 0 gives 0,
// which the renderers take as "no strip". The product must not be negative, since it is converted
// to an unsigned value.
U32 T_N_HISTORY_u32StripWidth(U32 u32Kind, float fMultiplier)
{
    return static_cast<U32>(std::trunc(static_cast<float>(u32Kind) * fMultiplier));
}

BOOLEAN T_N_HISTORY_bTakeFrame(WINDOW_SPECIFICATION *psWindowSpec, LAYER_ID eLayer, const U32 *pu32Windows,
                               U32 u32Count, SONAR_FRAME *pFrame)
{
    L_MUTEX_LockWait(RES_S_INFO);
    // The layout has to come before the copies and under the same lock, so that the copied windows
    // belong to eLayer.
    vVerifyAndUpdateWindowSettings(eLayer);
    for (U32 i = 0; i < u32Count; ++i) {
        // Copies are stored by position in the list, not by window number. u32Count must not
        // exceed SONAR_FRAME_WINDOWS, which is not checked here.
        pFrame->aWindows[i] = T_N_HISTORY_tCopyWindow(pu32Windows[i]);
        // This exit comes before any flag is cleared, so a pending rebuild request stays set for a
        // later frame. The frame is only partly filled then and must not be used.
        if (pFrame->aWindows[i].ScreenHistory.pBmp == nullptr) {
            L_MUTEX_Unlock(RES_S_INFO);
            return FALSE;
        }
    }
    // The copies taken above still hold the old flag values, and it is those the renderers test
    // before a rebuild. An expedited frame skips the rebuild, so it must leave the shared flags
    // set for the next ordinary frame.
    if (psWindowSpec->bExpedited == FALSE) {
        for (U32 i = 0; i < u32Count; ++i) {
            g_tHistInfo.SonarViewInfo.Window[pu32Windows[i]].bTriggerTotalScreenUpdate = FALSE;
        }
    }
    pFrame->RTSBeam = g_tHistInfo.SonarViewInfo.RTSBeam;
    pFrame->u32StripKind = g_tHistInfo.SonarViewInfo.u32RTSWidth;
    pFrame->u32StripWidth =
        T_N_HISTORY_u32StripWidth(g_tHistInfo.SonarViewInfo.u32RTSWidth, g_tHistInfo.s_fRtsWidthMultiplier);
    pFrame->u32DepthLines = g_tHistInfo.SonarViewInfo.u32DepthLines;
    pFrame->BottomView = g_tHistInfo.SonarViewInfo.BottomView;
    pFrame->unitsDepth = g_tHistInfo.SonarViewInfo.unitsDepth;
    pFrame->bFishID = g_tHistInfo.SonarViewInfo.bFishID;
    pFrame->bColorIntensityBar = g_tHistInfo.SonarViewInfo.bColorIntensityBar;
    // Only beams 0 to 4 have a gain to look up; for a larger value the test keeps the index in
    // range and the gain is 0.
    pFrame->s8Gain = pFrame->RTSBeam <= 4 ? g_tHistInfo.s_sBeamInfo[pFrame->RTSBeam].s8Gain : 0;
    L_MUTEX_Unlock(RES_S_INFO);
    return TRUE;
}

void T_N_HISTORY_vDrawStrip(BITMAP *pBitmap, const SONAR_FRAME &frame, const SONAR_WINDOW &window, U8 *pu8Buffer,
                            S32 x, U32 w)
{
    // Covers both "no strip" cases, so callers may pass a zero width or a frame without a strip
    // beam.
    if (w == 0 || frame.RTSBeam > 4) {
        return;
    }
    // The buffer is static and still holds the previous strip; clearing it makes every row the
    // fetch does not write read as zero.
    std::fill(pu8Buffer, pu8Buffer + 480, 0);
    // The samples are unsigned: with upper 300 and lower 200 a plain subtraction would wrap to
    // 4294967196, so an inverted or empty range becomes span 0.
    const U32 u32Span = window.u32LowerSample > window.u32UpperSample ? window.u32LowerSample - window.u32UpperSample : 0;
    T_N_PROCESS_vGetRtsDataForDisplay(frame.RTSBeam, pu8Buffer, window.u32UpperSample, u32Span, 480);
    // The strip kind selects the drawing style here, while the width drawn comes separately in w.
    // Kinds other than these three draw nothing.
    switch (frame.u32StripKind) {
    case 100: vDrawMonoAScopeRTS(pBitmap, pu8Buffer, static_cast<U32>(x), w); break;
    case 67: vDrawColorAScopeRTS(pBitmap, pu8Buffer, static_cast<U16>(x), static_cast<U16>(w), frame.s8Gain); break;
    case 66: vDrawFlasherRTS(pBitmap, pu8Buffer, static_cast<U32>(x), w, frame.s8Gain); break;
    default: break;
    }
}

void vDrawFlasherRTS(BITMAP *pBitmap, const U8 *pu8Amplitudes, U32 u32X, U32 u32Width, S8 s8Gain)
{
    // Static, so calls must not overlap: a second one would overwrite colours the first is still
    // drawing.
    static COLOR s_aStripColours[480];
    T_N_HISTORY_vCategorize(pu8Amplitudes, s_aStripColours, nullptr, 480, &g_tHistInfo.StandardBeamGrayScaleTable, 0,
                            s8Gain);
    // Rows count up from the bottom of the screen, so amplitude 0, the shallowest, goes to row 479
    // at the top and amplitude 479 to row 0. The width must be at least 1, or the right end would
    // fall left of u32X; T_N_HISTORY_vDrawStrip returns early on zero.
    for (U32 i = 0; i < 480; ++i) {
        const POINT a{static_cast<S32>(u32X), static_cast<S32>(479 - i)};
        const POINT b{static_cast<S32>(u32X + u32Width - 1), static_cast<S32>(479 - i)};
        G_LINE_vDraw(pBitmap, s_aStripColours[i], &a, &b);
    }
}

BOOLEAN bCursorAppearsInThisWindow(const WINDOW_SPECIFICATION *psWindowSpec)
{
    if (psWindowSpec->drawWindowType == SPLIT_FULL_WINDOW) {
        return TRUE;
    }
    // In a split, a pane that does not start at column 0 counts as the right one and has the
    // cursor only while the right window is active.
    if (psWindowSpec->drawWindow.s32ClipLeft != 0) {
        return psWindowSpec->activeWindow == SPLIT_RIGHT_WINDOW ? TRUE : FALSE;
    }
    // The left pane has the cursor when it is active, and in the side-plus-side layer also when
    // the right one is.
    return psWindowSpec->activeWindow == SPLIT_LEFT_WINDOW ||
                   (psWindowSpec->activeWindow == SPLIT_RIGHT_WINDOW &&
                    psWindowSpec->currentLayer == SONAR_SIDE_PLUS_SIDE_VIEW_PRIORITY)
               ? TRUE
               : FALSE;
}

void T_N_HISTORY_vDrawColorIntensityBar(BITMAP *pBitmap)
{
    // 32 colours of 15 rows fill the 480 rows exactly: entry 0 covers rows 0 to 14 at the bottom,
    // entry 31 rows 465 to 479. The boxes span columns 769 to 798, between the border lines drawn
    // below.
    for (S32 k = 31; k >= 0; --k) {
        s_vFillRect(pBitmap, COLOR_colorEntry(k), 769, 15 * k, 30, 15);
    }
    s_vVerticalLine(pBitmap, COLOR_colorEntry(35), 799);
    s_vVerticalLine(pBitmap, COLOR_colorEntry(35), 768);
    s_vVerticalLine(pBitmap, COLOR_colorEntry(131), 767);
    s_vVerticalLine(pBitmap, COLOR_colorEntry(35), 766);
}

void T_N_HISTORY_vDrawFullScreenSonar(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    // This lock is released before T_N_HISTORY_bTakeFrame takes the same mutex again. With no beam
    // selected the view returns without touching the windows or their rebuild flags.
    L_MUTEX_LockWait(RES_S_INFO);
    const bool bNoBeam = g_tHistInfo.s_beamSelect == BEAM_NONE;
    L_MUTEX_Unlock(RES_S_INFO);
    if (bNoBeam) {
        return;
    }
    const LAYER_ID eLayer = psWindowSpec->currentLayer;
    static constexpr U32 kWindows[] = {0};
    SONAR_FRAME frame;
    if (T_N_HISTORY_bTakeFrame(psWindowSpec, eLayer, kWindows, 1, &frame) == FALSE) {
        return;
    }
    SONAR_WINDOW &w0 = frame.aWindows[0];
    const U32 w = frame.u32StripWidth;
    // The first column right of the picture and strip together: 800, or 766 when the colour bar
    // occupies columns 766 to 799.
    U32 u32ScreenX = 800;
    if (frame.bColorIntensityBar != FALSE && (eLayer == SONAR_VIEW_PRIORITY || eLayer == SONAR_ICE_VIEW_PRIORITY)) {
        T_N_HISTORY_vDrawColorIntensityBar(pBitmap);
        u32ScreenX = 766;
    }
    U32 u32SonarWidth = 0;
    U32 u32Left = 0;
    U32 u32Right = 0;
    const S32 s32ClipLeft = psWindowSpec->drawWindow.s32ClipLeft;
    // Here the picture starts at the pane's left clip. With clip 400 and a strip of 100, the width
    // is 294 and the right edge 696; the strip starts at 700, leaving three columns between.
    // Without a strip the right edge is 799.
    if (eLayer == SONAR_2D_PLUS_FLASHER_ICE_PRIORITY) {
        u32SonarWidth = (w == 0 ? 797 : 794 - w) - static_cast<U32>(s32ClipLeft);
        u32Left = static_cast<U32>(s32ClipLeft);
        u32Right = u32Left + u32SonarWidth + 2;
    } else {
        // With a strip of 100 and no colour bar the picture is 697 wide and ends at column 696,
        // and the strip fills 700 to 799. With the bar it ends at 662 and the strip fills 666 to
        // 765.
        u32SonarWidth = w == 0 ? u32ScreenX : u32ScreenX - 3 - w;
        u32Right = u32SonarWidth - 1;
    }
    // Works on a copy, so the caller's window specification keeps its own clip while the cursor is
    // kept out of the strip.
    WINDOW_LOCATION cursorWindow = psWindowSpec->drawWindow;
    cursorWindow.s32ClipRight = static_cast<S32>(u32Left + u32SonarWidth - 1);
    T_N_HISTORY_vSetCursorWindow(cursorWindow);
    // Tests the flag in the copy, as the shared one has already been cleared. The rebuild must
    // come before vDrawSonarWindow, which draws from the same w0.
    if (psWindowSpec->bExpedited == FALSE && w0.bTriggerTotalScreenUpdate != FALSE) {
        vTotalScreenUpdate(&w0, 480, u32SonarWidth, frame.BottomView, FALSE);
    }
    vDrawSonarWindow(pBitmap, &w0, u32Left, u32Right, 480, frame.unitsDepth, frame.u32DepthLines, frame.bFishID, TRUE);
    T_N_HISTORY_vDrawStrip(pBitmap, frame, w0, s_u8RtsValuesFull, static_cast<S32>(u32ScreenX - w), w);
    if (eLayer != SONAR_2D_PLUS_FLASHER_ICE_PRIORITY) {
        T_N_HISTORY_vDrawSonar2DFreqency(pBitmap, SHELL_INFO_u32XOrigin(),
                                         static_cast<U32>(psWindowSpec->drawWindow.s32ClipBottom),
                                         g_tHistView.s_u32ScaleBoxLeft, T_N_HISTORY_u32VozirType());
    }
    // Drawn last so that the picture and strip do not cover it.
    T_N_HISTORY_vDrawSonarCursor(pBitmap, frame.unitsDepth);
}

void T_N_HISTORY_vDrawVerticalLine(BITMAP *pBitmap)
{
    s_vVerticalLine(pBitmap, COLOR_colorEntry(32), 0);
}

void T_N_HISTORY_vDrawSonarFlasherSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    T_N_HISTORY_vDrawFullScreenSonar(pBitmap, psWindowSpec);
    // Follows the picture, which may cover column 0. It is drawn even when the picture returned
    // early for lack of a beam or a screen history.
    T_N_HISTORY_vDrawVerticalLine(pBitmap);
}

void T_N_HISTORY_vDrawSonarSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    static constexpr U32 kWindows[] = {0};
    SONAR_FRAME frame;
    if (T_N_HISTORY_bTakeFrame(psWindowSpec, psWindowSpec->currentLayer, kWindows, 1, &frame) == FALSE) {
        return;
    }
    SONAR_WINDOW &w0 = frame.aWindows[0];
    const U32 w = frame.RTSBeam <= 4 ? frame.u32StripWidth : 0;
    const bool bOwnsCursor = bCursorAppearsInThisWindow(psWindowSpec) != FALSE;
    // Only the pane that owns the cursor sets its window; otherwise the other pane of the split
    // would replace it with its own area.
    if (bOwnsCursor) {
        T_N_HISTORY_vSetCursorWindow(psWindowSpec->drawWindow);
    }
    // For a pane of columns 0 to 399 and a strip of 100, the picture ends at 296 and the strip
    // starts at 300.
    const S32 s32Left = psWindowSpec->drawWindow.s32ClipLeft;
    // Without a beam for the strip nothing is drawn there, so the picture
    // takes the pane to its edge rather than leaving the strip's gap.
    const S32 s32Right = psWindowSpec->drawWindow.s32ClipRight - (w != 0 ? static_cast<S32>(w + 3) : 0);
    // A strip wider than the pane leaves no room for a picture; going on would turn a negative
    // width into a huge unsigned one.
    if (s32Right < s32Left) {
        return;
    }
    if (psWindowSpec->bExpedited == FALSE && w0.bTriggerTotalScreenUpdate != FALSE) {
        vTotalScreenUpdate(&w0, 480, static_cast<U32>(s32Right - s32Left + 1), frame.BottomView, FALSE);
    }
    vDrawSonarWindow(pBitmap, &w0, static_cast<U32>(s32Left), static_cast<U32>(s32Right), 480, frame.unitsDepth,
                     frame.u32DepthLines, frame.bFishID, TRUE);
    T_N_HISTORY_vDrawStrip(pBitmap, frame, w0, s_u8RtsValuesSplit,
                           psWindowSpec->drawWindow.s32ClipRight - static_cast<S32>(w) + 1, w);
    T_N_HISTORY_vDrawSonar2DFreqency(pBitmap, SHELL_INFO_u32XOrigin(),
                                     static_cast<U32>(psWindowSpec->drawWindow.s32ClipBottom),
                                     g_tHistView.s_u32ScaleBoxLeft, T_N_HISTORY_u32VozirType());
    if (bOwnsCursor) {
        T_N_HISTORY_vDrawSonarCursor(pBitmap, frame.unitsDepth);
    }
}

void T_N_HISTORY_vDrawMegaDigitsScreenSonar(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    static constexpr U32 kWindows[] = {0};
    SONAR_FRAME frame;
    // The layer is fixed here rather than taken from the window specification, so the windows are
    // laid out for the big-digits view whatever layer is current.
    if (T_N_HISTORY_bTakeFrame(psWindowSpec, MEGA_DIGIT_VIEW_PRIORITY, kWindows, 1, &frame) == FALSE) {
        return;
    }
    SONAR_WINDOW &w0 = frame.aWindows[0];
    const U32 w = frame.u32StripWidth;
    // A strip of 100 starts at column 700, so the picture stops at 696.
    const U32 u32Right = w == 0 ? 799 : 796 - w;
    if (psWindowSpec->bExpedited == FALSE && w0.bTriggerTotalScreenUpdate != FALSE) {
        vTotalScreenUpdate(&w0, 480, u32Right, frame.BottomView, FALSE);
    }
    vDrawSonarWindow(pBitmap, &w0, 0, u32Right, 480, frame.unitsDepth, frame.u32DepthLines, frame.bFishID, TRUE);
    // The frequency label is tied to the strip: without one, this view shows neither.
    if (w != 0 && frame.RTSBeam <= 4) {
        T_N_HISTORY_vDrawStrip(pBitmap, frame, w0, s_u8RtsValuesMega, static_cast<S32>(800 - w), w);
        T_N_HISTORY_vDrawSonar2DFreqency(pBitmap, SHELL_INFO_u32XOrigin(),
                                         static_cast<U32>(psWindowSpec->drawWindow.s32ClipBottom),
                                         g_tHistView.s_u32ScaleBoxLeft, T_N_HISTORY_u32VozirType());
    }
    // This view takes the cursor too, in the window the last cursor picture
    // left (its own picture is full-screen, like that of the plain view).
    T_N_HISTORY_vDrawSonarCursor(pBitmap, frame.unitsDepth);
}

namespace {

void s_vDualLabel(BITMAP *pBitmap, const FONT_DEF *pFont, G_TEXT text, S32 x)
{
    // The text starts 2 columns into the box, so the 5 extra leave 3 on its right.
    const U32 u32Width = G_STRING_u32GetWidth(pFont, text) + 5;
    // The box reaches from the bottom row over the text standing on row 3;
    // for a face whose line height is below its ascender the difference
    // would wrap, so the text's own height bounds it.
    const S32 s32Height = static_cast<S32>(G_FONTS_u32GetHeight(pFont)) - static_cast<S32>(pFont->u32Ascender) + 4;
    const U32 u32TextHeight = G_FONTS_u32GetCoreHeight(pFont) + 6;
    // With line height 20, ascender 14 and core height 12 the first value is 10, within 5 to 22,
    // and is used. With line height 12 it would be 2, so the core height plus 6, 18, is taken
    // instead.
    const U32 u32Height = s32Height > 4 && static_cast<U32>(s32Height) <= u32TextHeight + 4
                              ? static_cast<U32>(s32Height) : u32TextHeight;
    const POINT ptBox{x, 0};
    G_BOX_vDrawFilledAlpha(pBitmap, 0x3A08, &ptBox, u32Width, u32Height, 51);
    POINT ptText{x + 2, 3};
    G_STRING_vPut(pBitmap, COLOR_colorEntry(35), &ptText, pFont, text);
}

void s_vDualLabels(BITMAP *pBitmap, S32 s32CentreLine, U32 u32ModelBeams, BOOLEAN bLocalVozirOn)
{
    U32 u32Id = 0;
    (void)H_DATABASE_bFetchU32(FCID("SSTS"), &u32Id, nullptr, nullptr);
    const S32 s32X = static_cast<S32>(SHELL_INFO_u32XOrigin());
    // Two ways to label: plain frequency texts when the local switch is off or the type is 0,
    // otherwise the DODID types from the tables.
    if (bLocalVozirOn == FALSE || T_N_HISTORY_u32VozirType() == 0) {
        // Only beams that both the transducer and the model support count. Bit 0x2 is tested
        // first, so a mask of 0x6 is labelled 83 kHz; with neither bit the left label is 455 kHz.
        // The right label is 200 kHz in every case.
        const U32 u32Beams = S_TRANSDUCER_u32GetBeamsForTransducerAndSource(static_cast<U8>(u32Id), 0) & u32ModelBeams;
        const G_TEXT left = (u32Beams & 0x2) != 0   ? G_TEXT(Beam_83_kHz)
                            : (u32Beams & 0x4) != 0 ? G_TEXT(Beam_50_kHz)
                                                    : G_TEXT(Beam_455_kHz);
        const FONT_DEF *pFont = U_WSTRING_bIsUnicodeLanguage() != FALSE ? arialuni_size14_font_def_ptr
                                                                        : myriad_pro_bold_size14_font_def_ptr;
        s_vDualLabel(pBitmap, pFont, left, s32X);
        s_vDualLabel(pBitmap, pFont, Beam_200_kHz, s32CentreLine + 1);
        return;
    }
    // The range test guards the table index. Id 0, which u32Id holds until the setting is read,
    // and ids above 37 get type 10, no band.
    const U32 u32Left = u32Id >= 1 && u32Id <= 37 ? kDualLeftTypes[u32Id - 1] : 10;
    const U32 u32RightType = u32Id >= 1 && u32Id <= 37 ? kDualRightTypes[u32Id - 1] : 10;
    T_N_HISTORY_vDrawSonar2DFreqency(pBitmap, static_cast<U32>(s32X), 0, g_tHistView.s_u32ScaleBoxLeft, u32Left);
    T_N_HISTORY_vDrawSonar2DFreqency(pBitmap, static_cast<U32>(s32CentreLine + 1), 0, g_tHistView.s_u32ScaleBoxLeft,
                                     u32RightType);
}

} // namespace

void T_N_HISTORY_vDrawDualBeamView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    const U32 u32ModelBeams = S_TRANSDUCER_u32GetBeamsSupportedByModel();
    const S32 s32CentreLine = static_cast<S32>((SHELL_INFO_u32XOrigin() + 800) >> 1);
    // Read under a lock of its own, because the layer must be known before T_N_HISTORY_bTakeFrame,
    // which takes the same mutex itself.
    L_MUTEX_LockWait(RES_S_INFO);
    const bool bDocked = g_tHistInfo.s_eDataBoxOption == DATA_BOXES_ON && g_tHistInfo.s_bAtLeastOneDataboxOn != FALSE;
    const BOOLEAN bLocalVozirOn = T_N_HISTORY_bLocalVozirOn();
    const LAYER_ID eLayer =
        g_tHistInfo.s_bFlasherICEOn != FALSE ? SONAR_DUAL_BEAM_ICE_VIEW_PRIORITY : SONAR_DUAL_BEAM_VIEW_PRIORITY;
    L_MUTEX_Unlock(RES_S_INFO);
    // Docked data boxes push the picture right. With an origin of 200, the active width is 600 and
    // the centre 500; undocked they are 800 and 400.
    const S32 s32ActiveX = bDocked ? static_cast<S32>(SHELL_INFO_u32XOrigin()) : 0;
    const U32 u32ActiveWidth = static_cast<U32>(800 - s32ActiveX);
    const S32 s32Centre = bDocked ? s32CentreLine : 400;
    // Window 0 is the right pane and window 1 the left, so the order of this list must match the
    // two references below.
    static constexpr U32 kWindows[] = {0, 1};
    SONAR_FRAME frame;
    if (T_N_HISTORY_bTakeFrame(psWindowSpec, eLayer, kWindows, 2, &frame) == FALSE) {
        return;
    }
    SONAR_WINDOW &right = frame.aWindows[0];
    SONAR_WINDOW &left = frame.aWindows[1];
    // The cursor may move over both panes, so its window runs to the last column rather than
    // stopping at the centre.
    WINDOW_LOCATION cursorWindow = psWindowSpec->drawWindow;
    cursorWindow.s32ClipRight = 799;
    T_N_HISTORY_vSetCursorWindow(cursorWindow);
    // The widths must match the columns drawn below. Undocked, the left pane covers 0 to 397,
    // which is 398 or 800 / 2 - 2, and the right covers 401 to 799, which is 399 or 800 / 2 - 1.
    if (psWindowSpec->bExpedited == FALSE) {
        if (left.bTriggerTotalScreenUpdate != FALSE) {
            vTotalScreenUpdate(&left, 480, u32ActiveWidth / 2 - 2, frame.BottomView, FALSE);
        }
        if (right.bTriggerTotalScreenUpdate != FALSE) {
            vTotalScreenUpdate(&right, 480, u32ActiveWidth / 2 - 1, frame.BottomView, FALSE);
        }
    }
    // Both panes are drawn with 0 depth lines; the lines follow in one pass across the two, using
    // the right window's digits.
    vDrawSonarWindow(pBitmap, &left, static_cast<U32>(s32ActiveX), static_cast<U32>(s32Centre - 3), 480,
                     frame.unitsDepth, 0, frame.bFishID, TRUE);
    vDrawSonarWindow(pBitmap, &right, static_cast<U32>(s32Centre + 1), 799, 480, frame.unitsDepth, 0, frame.bFishID,
                     TRUE);
    vDrawDepthLines(pBitmap, frame.u32DepthLines, static_cast<U32>(s32ActiveX), 799, 480, 0, right.u32UpperDigits,
                    right.u32LowerDigits, FALSE);
    s_vDualLabels(pBitmap, s32CentreLine, u32ModelBeams, bLocalVozirOn);
    // Repaints the area left of the panes in the background colour, after the depth lines and
    // labels. When nothing is docked its width is 0 and nothing is drawn.
    s_vFillRect(pBitmap, g_tHistAtomic.BackGroundColor, 0, 0, static_cast<U32>(s32ActiveX), 480);
    T_N_HISTORY_vDrawSonarCursor(pBitmap, frame.unitsDepth);
}
