// The zoom view: a magnified band of the water column (window 1) beside the
// normal picture (window 0), with the zoom box or the bottom-lock bracket on
// the normal picture, both depth scales, the zoom-level label and the two
// amplitude strips. Runs on the view task.
//
// As in the 2-D views, RES_S_INFO is held only while the windows and
// settings are copied; the bottom read from the sample store takes RES_TSU
// on its own, so the renderer never holds two of the sonar locks at once.
#include <algorithm>
#include <cstdio>

#include "color.h"
#include "g_box.h"
#include "shell_hooks.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "shell_peers.h"
#include "t_n_history_internal.h"
#include "t_n_history_view.h"
#include "u_fonts.h"
#include "u_lang.h"
#include "u_wstring.h"

void S_FISHID_vDrawStandardFishHistory(BITMAP *pBmp, const FISH_TARGET_HISTORY *pTargetHistory, const PIXEL OldestColumn,
                                       const PIXEL NewestColumn, PIXEL BottomPixel, PIXEL TopPixel,
                                       const U32 u32UpperSamples, const U32 u32LowerSamples, const UNIT_TYPE DepthUnits,
                                       const COLOR NumberColor, const BOOLEAN bSlanted);

namespace {

constexpr U32 kLabelAlpha = 51;
constexpr COLOR kLabelBox = 0x3A08;

// The zoom-level texts by zoom level (the zoom tables hold four levels).
const char *const *const ZoomLevelList[4] = {Zoom_Level_2x, Zoom_Level_4x, Zoom_Level_6x, Zoom_Level_8x};

U8 u8RtsValues[480];
U8 u8ZoomRtsValues[480];

COLOR colour(U32 u32Entry) { return COLOR_colorEntry(u32Entry); }

// The bottom-lock scale's "0" in the current language's text form.
void s_vFill(BITMAP *pBitmap, COLOR c, S32 x, S32 y, S32 w, S32 h)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    const POINT pt{x, y};
    G_BOX_vDrawFilled(pBitmap, c, &pt, static_cast<U32>(w), static_cast<U32>(h));
}

void s_vColumn(BITMAP *pBitmap, COLOR c, S32 x)
{
    const POINT a{x, 0};
    const POINT b{x, 479};
    G_LINE_vDraw(pBitmap, c, &a, &b);
}

void s_vOutline(BITMAP *pBitmap, COLOR c, S32 x, S32 y, S32 w, S32 h)
{
    if (w <= 0 || h <= 0) {
        return;
    }
    s_vFill(pBitmap, c, x, y, w, 1);
    s_vFill(pBitmap, c, x, y + h - 1, w, 1);
    s_vFill(pBitmap, c, x, y, 1, h);
    s_vFill(pBitmap, c, x + w - 1, y, 1, h);
}

// A label on the translucent box: the box's lower-left corner at (x, y),
// the text three pixels in and three up.
void s_vLabel(BITMAP *pBitmap, const FONT_DEF *pFont, G_TEXT text, S32 x, S32 y, S32 s32BoxHeight,
              S32 s32TextDx = 3)
{
    const S32 s32Width = static_cast<S32>(G_STRING_u32GetWidth(pFont, text)) + 5;
    if (s32BoxHeight > 0) {
        const POINT ptBox{x, y};
        G_BOX_vDrawFilledAlpha(pBitmap, kLabelBox, &ptBox, static_cast<U32>(s32Width), static_cast<U32>(s32BoxHeight),
                               kLabelAlpha);
    }
    POINT ptText{x + s32TextDx, y + 3};
    G_STRING_vPut(pBitmap, colour(SONAR_COLOR_HIGHLIGHT), &ptText, pFont, text);
}

// A face whose line height is below its ascender would give a negative
// box; the text's own height bounds it then.
S32 s_s32BoxHeight(const FONT_DEF *pFont, S32 s32Base)
{
    const S32 s32 = s32Base - static_cast<S32>(pFont->u32Ascender);
    return s32 > 0 ? s32 : static_cast<S32>(G_FONTS_u32GetCoreHeight(pFont)) + 2;
}

// The depth scale of the bottom-lock zoom: a white-black-white rule and two
// labels, the band's upper edge (samples above the bottom, in digits) at the
// top and "0" on the bottom row.
void vDrawBottomZoomDepthScale(BITMAP *pBitmap, S32 R, S32 s32ClipLeft, bool bFlasher, const SONAR_WINDOW &zoom)
{
    s_vColumn(pBitmap, colour(SONAR_COLOR_HIGHLIGHT), R);
    s_vColumn(pBitmap, colour(131), R - 1);
    s_vColumn(pBitmap, colour(SONAR_COLOR_HIGHLIGHT), R - 2);
    const FONT_DEF *pFont = myriad_pro_bold_size21_font_def_ptr;
    const S32 g = s_s32BoxHeight(pFont, 28);
    char acUpper[16] = {};
    std::snprintf(acUpper, sizeof acUpper, "%u", static_cast<unsigned>(zoom.u32UpperDigits));
    const G_STRING_IN_FORM upper(acUpper);
    const G_STRING_IN_FORM zero("0");
    const U32 u32Span = zoom.u32UpperSample + zoom.u32LowerSample;
    const S32 s32Bottom = u32Span == 0 ? 0 : static_cast<S32>(zoom.u32LowerSample * 480 / u32Span);
    struct LABEL { G_TEXT text; S32 y; };
    const S32 s32ZeroY = std::clamp(s32Bottom - (g + 4) / 2, 0, 479 - g - 4);
    for (const LABEL &l : {LABEL{upper.text(), 478 - g}, LABEL{zero.text(), s32ZeroY}}) {
        const S32 s32Width = static_cast<S32>(G_STRING_u32GetWidth(pFont, l.text)) + 5;
        const S32 x = bFlasher ? s32ClipLeft : R - 7 - s32Width;
        s_vLabel(pBitmap, pFont, l.text, x, l.y, g + 4);
    }
}

struct ZOOM_SETTINGS {
    U32 u32UnZoomedWidth;
    U32 u32StripKind;
    float fMultiplier;
    U32 u32ZoomLevel;
    BOOLEAN bBottomLockZoom;
    DATA_BOXES_OPTION eDataBoxes;
};

// The sample index of the newest stored column's bottom of the store that
// serves the zoomed picture.
U32 s_u32NewestBottom(BEAM beam)
{
    U32 u32B = 0;
    L_MUTEX_LockWait(RES_TSU);
    const FULL_SCREEN_TSU *pStore = beam <= 4 ? g_tHistInfo.s_sBeamInfo[beam].pTSUStore : nullptr;
    if (pStore != nullptr) {
        const U32 n = pStore->u32NextFreeColumn;
        u32B = pStore->aTsuStore[n == 0 ? TSU_COLUMNS - 1 : n - 1].u32SmoothedDepthInSamples;
    }
    L_MUTEX_Unlock(RES_TSU);
    return u32B;
}

// What one frame of the zoom view draws from: the normal window (un) and the
// zoomed one as copied under RES_S_INFO, the settings read once and the
// columns they give.
struct ZOOM_FRAME {
    bool bFlasher;           // the zoom beside the circular flasher: no normal picture
    const WINDOW_LOCATION *pPane;
    SONAR_FRAME frame;
    ZOOM_SETTINGS z;
    S32 w;                   // the strip's width, in pixels
    S32 U;                   // the normal picture's width, in pixels
    S32 X0;                  // the columns left of the zoomed picture's right edge
    bool bLock;              // the bottom-lock zoom
    S32 s32ZoomWidth;        // the zoomed picture's width, in pixels
    BEAM zoomTSUtoUse;       // the beam whose store the zoomed picture follows
    U32 u32BandUpper;        // the zoomed band in the normal picture's samples, for its strip
    U32 u32BandSpan;
};

// Takes the frame, lays the cursor window out and rebuilds the pictures that
// ask for it. FALSE when there is nothing to draw: no range yet, or no room.
BOOLEAN s_bZoomSetUp(WINDOW_SPECIFICATION *psWindowSpec, bool bFlasher, ZOOM_FRAME *pF)
{
    ZOOM_FRAME &f = *pF;
    f.bFlasher = bFlasher;
    f.pPane = &psWindowSpec->drawWindow;
    static constexpr U32 kWindows[] = {0, 1};
    SONAR_FRAME &frame = f.frame;
    if (T_N_HISTORY_bTakeFrame(psWindowSpec, psWindowSpec->currentLayer, kWindows, 2, &frame) == FALSE) {
        return FALSE;
    }
    ZOOM_SETTINGS &z = f.z;
    z = ZOOM_SETTINGS{};
    L_MUTEX_LockWait(RES_S_INFO);
    z.u32UnZoomedWidth = g_tHistInfo.s_u32UnZoomedWidth;
    z.u32StripKind = bFlasher ? g_tHistInfo.s_u32SonarFlasherZoomRtsWidth : g_tHistInfo.s_u32SonarZoomRtsWidth;
    z.fMultiplier =
        bFlasher ? g_tHistInfo.s_fFlasherZoomViewRtsWidthMultiplier : g_tHistInfo.s_fZoomViewRtsWidthMultiplier;
    z.u32ZoomLevel = g_tHistInfo.SonarViewInfo.u32ZoomLevel;
    z.bBottomLockZoom = g_tHistInfo.SonarViewInfo.bBottomLockZoom;
    z.eDataBoxes = g_tHistInfo.s_eDataBoxOption;
    L_MUTEX_Unlock(RES_S_INFO);
    frame.u32StripKind = z.u32StripKind;
    frame.u32StripWidth = T_N_HISTORY_u32StripWidth(z.u32StripKind, z.fMultiplier);

    SONAR_WINDOW &un = frame.aWindows[0];
    SONAR_WINDOW &zoom = frame.aWindows[1];
    f.w = static_cast<S32>(frame.u32StripWidth);
    const S32 w = f.w;
    f.U = bFlasher ? 0 : static_cast<S32>(std::min<U32>(z.u32UnZoomedWidth, 797));
    f.X0 = bFlasher ? 0 : (w != 0 ? f.U + w - 3 : f.U);
    f.bLock = z.bBottomLockZoom != FALSE;

    WINDOW_LOCATION cursorWindow = psWindowSpec->drawWindow;
    cursorWindow.s32ClipRight = 800 - w;
    T_N_HISTORY_vSetCursorWindow(cursorWindow);
    if (un.u32UpperDigits == un.u32LowerDigits || un.u32UpperSample == un.u32LowerSample ||
        (f.bLock && zoom.u32UpperSample == 0)) {
        return FALSE;
    }
    f.s32ZoomWidth = 797 - f.X0 - w;
    if (f.s32ZoomWidth <= 0) {
        return FALSE;
    }
    if (psWindowSpec->bExpedited == FALSE) {
        if (f.U != 0 && un.bTriggerTotalScreenUpdate != FALSE) {
            vTotalScreenUpdate(&un, 480, static_cast<U32>(f.U), frame.BottomView, FALSE);
        }
        if (zoom.bTriggerTotalScreenUpdate != FALSE) {
            vTotalScreenUpdate(&zoom, 480, static_cast<U32>(797 - f.X0), frame.BottomView, z.bBottomLockZoom);
        }
    }
    return TRUE;
}

// The normal picture, the zoomed picture and its fish.
void s_vDrawZoomPicture(BITMAP *pBitmap, ZOOM_FRAME &f)
{
    SONAR_FRAME &frame = f.frame;
    const S32 w = f.w;
    const S32 X0 = f.X0;
    const S32 s32ClipLeft = f.pPane->s32ClipLeft;
    const S32 s32ClipRight = f.pPane->s32ClipRight;
    SONAR_WINDOW &un = frame.aWindows[0];
    SONAR_WINDOW &zoom = frame.aWindows[1];
    if (X0 != 0) {
        vDrawSonarWindow(pBitmap, &un, static_cast<U32>(800 - X0), static_cast<U32>(799 - w), 480, frame.unitsDepth, 0,
                         frame.bFishID, FALSE);
    }

    S32 s32FishLeft = 0;
    S32 s32FishRight = 796 - X0 - w;
    if (f.bFlasher) {
        const S32 s32Width = s32ClipRight - s32ClipLeft - w + 1;
        if (s32Width > 0) {
            vCopyHistoryToBitmap(pBitmap, &zoom.ScreenHistory, static_cast<U32>(s32Width),
                                 static_cast<U32>(s32ClipRight - w));
        }
        s32FishLeft = s32ClipLeft;
        s32FishRight = s32ClipRight - w - 3;
    } else {
        vCopyHistoryToBitmap(pBitmap, &zoom.ScreenHistory, static_cast<U32>(f.s32ZoomWidth),
                             static_cast<U32>(796 - X0 - w));
    }
    f.zoomTSUtoUse = zoom.Beam == BEAM_BLENDED_2D ? BEAM_200KHZ : zoom.Beam;
    const BEAM zoomTSUtoUse = f.zoomTSUtoUse;
    if (frame.bFishID != FALSE && zoom.Beam < SONAR_BEAM_COUNT && s32FishRight > s32FishLeft) {
        const BEAM first = zoom.Beam == BEAM_BLENDED_2D ? BEAM_LOW_FREQUENCY : zoomTSUtoUse;
        const BEAM last = zoom.Beam == BEAM_BLENDED_2D ? BEAM_200KHZ : zoomTSUtoUse;
        for (BEAM b = first; b <= last; ++b) {
            if (f.bLock) {
                // Locked to the bottom of the store the zoomed picture follows.
                S_FISHID_vDrawBottomLockFishHistory(
                    pBitmap, &g_tHistInfo.s_sBeamInfo[b].FishHistory, g_tHistInfo.s_sBeamInfo[zoomTSUtoUse].pTSUStore,
                    static_cast<PIXEL>(s32FishLeft), static_cast<PIXEL>(s32FishRight), 480, zoom.u32UpperSample,
                    zoom.u32LowerSample, frame.unitsDepth, colour(SONAR_COLOR_HIGHLIGHT));
                continue;
            }
            S_FISHID_vDrawStandardFishHistory(pBitmap, &g_tHistInfo.s_sBeamInfo[b].FishHistory,
                                              static_cast<PIXEL>(s32FishLeft), static_cast<PIXEL>(s32FishRight), 0, 479,
                                              zoom.u32UpperSample, zoom.u32LowerSample, frame.unitsDepth,
                                              colour(SONAR_COLOR_HIGHLIGHT), FALSE);
        }
    }
}

// The zoomed band on the normal picture: the bottom-lock bracket or the zoom
// box. Keeps the band, in the normal picture's samples, for its strip.
void s_vDrawZoomBand(BITMAP *pBitmap, ZOOM_FRAME &f)
{
    const SONAR_WINDOW &un = f.frame.aWindows[0];
    const SONAR_WINDOW &zoom = f.frame.aWindows[1];
    const S32 w = f.w;
    const S32 U = f.U;
    const U32 S = un.u32LowerSample - un.u32UpperSample;
    f.u32BandUpper = zoom.u32UpperSample;
    f.u32BandSpan = zoom.u32LowerSample > zoom.u32UpperSample ? zoom.u32LowerSample - zoom.u32UpperSample : 0;
    if (f.bLock) {
        const U32 B = s_u32NewestBottom(f.zoomTSUtoUse);
        const S32 zu = static_cast<S32>(zoom.u32UpperSample);
        const S32 zl = static_cast<S32>(zoom.u32LowerSample);
        const S32 s32S = static_cast<S32>(S);
        const S32 b = (static_cast<S32>(un.u32LowerSample) - static_cast<S32>(B)) * 480 / s32S;
        const S32 t = (static_cast<S32>(un.u32LowerSample) - static_cast<S32>(B) - zl) * 480 / s32S;
        const S32 top = b + zu * 480 / s32S;
        f.u32BandUpper = B < zoom.u32UpperSample ? 0 : B - zoom.u32UpperSample;
        f.u32BandSpan = zoom.u32UpperSample + zoom.u32LowerSample;
        if (!f.bFlasher && U != 0) {
            const COLOR edge = colour(SONAR_COLOR_HIGHLIGHT);
            const COLOR core = colour(131);
            if (t > 2) {
                s_vFill(pBitmap, edge, 786 - w, t - 3, 14, 4);
                s_vFill(pBitmap, core, 787 - w, t - 2, 12, 2);
            }
            const bool bUpperTick = top <= 478;
            if (bUpperTick) {
                s_vFill(pBitmap, edge, 786 - w, top, 14, 4);
                s_vFill(pBitmap, core, 787 - w, top + 1, 12, 2);
            }
            const S32 s32BarLow = std::max(t, 0);
            const S32 s32BarHigh = bUpperTick ? top : 479;
            s_vFill(pBitmap, edge, 794 - w, s32BarLow, 5, s32BarHigh - s32BarLow + 1);
            s_vFill(pBitmap, core, 795 - w, s32BarLow, 3, s32BarHigh - s32BarLow + 1);
            if (b >= 10 && b <= 478) {
                const FONT_DEF *pFont = myriad_pro_bold_size14_font_def_ptr;
                const S32 a = static_cast<S32>(pFont->u32Ascender);
                const G_STRING_IN_FORM zero("0");
                const S32 s32Text = static_cast<S32>(G_STRING_u32GetWidth(pFont, zero.text()));
                s_vLabel(pBitmap, pFont, zero.text(), 790 - w - s32Text, b - (19 - a) / 2 - 1, s_s32BoxHeight(pFont, 23));
            }
        }
    } else if (!f.bFlasher && U != 0 && zoom.u32UpperDigits < un.u32LowerDigits) {
        const S32 s32Span = static_cast<S32>(un.u32LowerDigits) - static_cast<S32>(un.u32UpperDigits);
        S32 h = (static_cast<S32>(zoom.u32LowerDigits) - static_cast<S32>(zoom.u32UpperDigits)) * 480 / s32Span;
        S32 y = (static_cast<S32>(un.u32LowerDigits) - static_cast<S32>(zoom.u32LowerDigits)) * 480 / s32Span;
        if (y < 0) {
            h = std::max(h + y, 0);
            y = 0;
        }
        const S32 s32BoxWidth = w != 0 ? U - 4 : U + 1;
        const S32 x = 799 - f.X0;
        static constexpr U32 kEntries[4] = {SONAR_COLOR_HIGHLIGHT, 32, 32, SONAR_COLOR_HIGHLIGHT};
        for (S32 i = 0; i < 4; ++i) {
            s_vOutline(pBitmap, colour(kEntries[i]), x + i, y + i, s32BoxWidth - 2 * i, h - 2 * i);
        }
    }
}

// Depth scales: the normal one first, so that the zoom scale lies over it
// when there is no normal picture.
void s_vDrawZoomScales(BITMAP *pBitmap, const ZOOM_FRAME &f)
{
    const SONAR_WINDOW &un = f.frame.aWindows[0];
    const SONAR_WINDOW &zoom = f.frame.aWindows[1];
    const S32 w = f.w;
    const S32 s32ClipLeft = f.pPane->s32ClipLeft;
    const S32 R = w != 0 ? 799 - f.X0 - (w + 1) : 799 - f.X0;
    if (!f.bFlasher) {
        vDrawDepthScale(pBitmap, static_cast<U32>(s32ClipLeft), static_cast<U32>(799 - w), un.u32UpperDigits,
                        un.u32LowerDigits, 480, 0, un.bManualDepthRange, FALSE, FALSE);
    }
    if (f.bLock) {
        vDrawBottomZoomDepthScale(pBitmap, R, s32ClipLeft, f.bFlasher, zoom);
    } else {
        vDrawDepthScale(pBitmap, static_cast<U32>(s32ClipLeft), static_cast<U32>(std::max(R, 0)), zoom.u32UpperDigits,
                        zoom.u32LowerDigits, 480, 0, FALSE, FALSE, f.bFlasher ? TRUE : FALSE);
    }
}

// The zoom level: a label beside the normal picture, an icon beside the
// flasher.
void s_vDrawZoomLabels(BITMAP *pBitmap, const ZOOM_FRAME &f)
{
    const U32 u32Level = std::min<U32>(f.z.u32ZoomLevel, 3);
    if (!f.bFlasher) {
        const FONT_DEF *pFont = f.bLock ? myriad_pro_bold_size17_font_def_ptr : myriad_pro_bold_size21_font_def_ptr;
        const G_TEXT text = f.bLock ? G_TEXT(Bottom_Lock) : G_TEXT(ZoomLevelList[u32Level]);
        const S32 s32Height = s_s32BoxHeight(pFont, static_cast<S32>(G_FONTS_u32GetHeight(pFont)));
        const S32 y = 478 - s32Height;
        const S32 x = f.z.eDataBoxes == DATA_BOXES_ON ? std::max(SHELL_INFO_nBoxWidth_SonarView(y, 479) - 3, 0) : 0;
        s_vLabel(pBitmap, pFont, text, x, y, s32Height + 4, 5);
    } else if (!f.bLock) {
        static const ICON *const s_p2DZoomIconList[4] = {&Ice_Flasher_Zoom_Icon_2x, &Ice_Flasher_Zoom_Icon_4x,
                                                          &Ice_Flasher_Zoom_Icon_6x, &Ice_Flasher_Zoom_Icon_8x};
        const ICON *pIcon = s_p2DZoomIconList[u32Level];
        const POINT at{static_cast<S32>(g_tHistView.s_u32Flasher2DZoomIconX) + 10,
                       480 - static_cast<S32>(G_ICON_u32GetHeight(pIcon))};
        G_ICON_vPut(pBitmap, pIcon, &at);
    }
}

// Depth lines over the zoomed picture.
void s_vDrawZoomDepthLines(BITMAP *pBitmap, const ZOOM_FRAME &f)
{
    const SONAR_WINDOW &zoom = f.frame.aWindows[1];
    const S32 w = f.w;
    if (f.bFlasher) {
        vDrawDepthLines(pBitmap, f.frame.u32DepthLines, static_cast<U32>(f.pPane->s32ClipLeft),
                        static_cast<U32>(799 - w), 480, 0, zoom.u32UpperDigits, zoom.u32LowerDigits, TRUE);
    } else {
        vDrawDepthLines(pBitmap, f.frame.u32DepthLines, 0,
                        static_cast<U32>(w != 0 ? 796 - f.X0 - (w + 1) : 796 - f.X0), 480, 0, zoom.u32UpperDigits,
                        zoom.u32LowerDigits, FALSE);
    }
}

// The strips and the separator between the two pictures.
void s_vDrawZoomStrips(BITMAP *pBitmap, const ZOOM_FRAME &f)
{
    const SONAR_FRAME &frame = f.frame;
    const S32 w = f.w;
    const S32 X0 = f.X0;
    if (w == 0 || frame.RTSBeam > 4) {
        return;
    }
    if (f.U != 0) {
        T_N_HISTORY_vDrawStrip(pBitmap, frame, frame.aWindows[0], u8RtsValues, 800 - w, static_cast<U32>(w));
    }
    SONAR_WINDOW band = frame.aWindows[1];
    band.u32UpperSample = f.u32BandUpper;
    band.u32LowerSample = f.u32BandUpper + f.u32BandSpan;
    T_N_HISTORY_vDrawStrip(pBitmap, frame, band, u8ZoomRtsValues, 798 - X0 - w, static_cast<U32>(w));
    s_vColumn(pBitmap, colour(SONAR_COLOR_HIGHLIGHT), 797 - X0);
    s_vColumn(pBitmap, colour(32), 798 - X0);
    s_vColumn(pBitmap, colour(SONAR_COLOR_HIGHLIGHT), 799 - X0);
}

void s_vDrawZoom(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec, bool bFlasher)
{
    ZOOM_FRAME f{};
    if (s_bZoomSetUp(psWindowSpec, bFlasher, &f) == FALSE) {
        return;
    }
    s_vDrawZoomPicture(pBitmap, f);
    s_vDrawZoomBand(pBitmap, f);
    s_vDrawZoomScales(pBitmap, f);
    s_vDrawZoomLabels(pBitmap, f);
    s_vDrawZoomDepthLines(pBitmap, f);
    s_vDrawZoomStrips(pBitmap, f);
    if (!bFlasher) {
        T_N_HISTORY_vDrawSonar2DFreqency(pBitmap, SHELL_INFO_u32XOrigin(),
                                         static_cast<U32>(psWindowSpec->drawWindow.s32ClipBottom),
                                         g_tHistView.s_u32ScaleBoxLeft, T_N_HISTORY_u32VozirType());
    }
    T_N_HISTORY_vDrawSonarCursor(pBitmap, f.frame.unitsDepth);
}

} // namespace

void T_N_HISTORY_vDrawZoomSonar(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    s_vDrawZoom(pBitmap, psWindowSpec, psWindowSpec->currentLayer == SONAR_2D_ZOOM_PLUS_FLASHER_ICE_PRIORITY);
}

void T_N_HISTORY_vDrawZoomSonarFlasherSplit(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    T_N_HISTORY_vDrawZoomSonar(pBitmap, psWindowSpec);
    T_N_HISTORY_vDrawVerticalLine(pBitmap);
}
