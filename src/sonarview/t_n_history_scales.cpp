// Scales, depth lines and frequency labels: the furniture every sonar
// renderer draws over a window's picture. Runs on the view task; y grows
// upwards from the bottom row of the 480-row screen.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "color.h"
#include "g_box.h"
#include "shell_hooks.h"
#include "g_fonts.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "h_database.h"
#include "u_convert.h"
#include "t_n_history.h"
#include "t_n_history_internal.h"
#include "t_n_history_vozir.h"
#include "u_fonts.h"
#include "u_lang.h"
#include "u_wstring.h"

// Value-database writes in this file are (void): display value of the sonar view: a test-mode owner's value is
// meant to win.

void S_FISHID_vDrawStandardFishHistory(BITMAP *pBmp, const FISH_TARGET_HISTORY *pTargetHistory, const PIXEL OldestColumn,
                                       const PIXEL NewestColumn, PIXEL BottomPixel, PIXEL TopPixel,
                                       const U32 u32UpperSamples, const U32 u32LowerSamples, const UNIT_TYPE DepthUnits,
                                       const COLOR NumberColor, const BOOLEAN bSlanted);

namespace {

constexpr COLOR kLabelBox = 0x3A08;
constexpr U32 kScreenRows = 480;

// Picks the face by language as well as size, and any size other than 21 or 17 falls back to 14.
// Text must be measured with the size it is drawn in, or its box will not match it.
const FONT_DEF *pFont(U32 u32Size)
{
    const BOOLEAN bWide = U_WSTRING_bIsUnicodeLanguage();
    switch (u32Size) {
    case 21:
        return bWide != FALSE ? arialuni_size21_font_def_ptr : myriad_pro_bold_size21_font_def_ptr;
    case 17:
        return bWide != FALSE ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    default:
        return bWide != FALSE ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
    }
}

COLOR colour(U32 u32Entry) { return COLOR_colorEntry(u32Entry); }

U8 u8LabelAlpha(void) { return SHELL_INFO_u8ConvertAlphaVector(0x333333); }

void vText(BITMAP *pBitmap, S32 x, S32 y, U32 u32Size, G_TEXT text, COLOR c)
{
    POINT anchor{x, y};
    G_STRING_vPut(pBitmap, c, &anchor, pFont(u32Size), text);
}

void vBox(BITMAP *pBitmap, S32 x, S32 y, U32 w, U32 h)
{
    POINT anchor{x, y};
    G_BOX_vDrawFilledAlpha(pBitmap, kLabelBox, &anchor, w, h, u8LabelAlpha());
}

// A reversed span draws nothing. Callers work out the ends from label and data-box widths, and in
// a narrow window these can cross; equal ends still draw.
void vHLine(BITMAP *pBitmap, S32 x0, S32 x1, S32 y, COLOR c)
{
    if (x1 < x0) {
        return;
    }
    POINT a{x0, y};
    POINT b{x1, y};
    G_LINE_vDraw(pBitmap, c, &a, &b);
}

BOOLEAN bIsView(std::initializer_list<S32> views)
{
    return std::find(views.begin(), views.end(), static_cast<S32>(g_tHistInfo.CurrentView)) != views.end() ? TRUE
                                                                                                           : FALSE;
}

// The x where a depth line starts at row y.
S32 s32LineStart(U32 u32Left, S32 y, BOOLEAN bTrackChartOnly)
{
    S32 x0 = static_cast<S32>(u32Left);
    // Data boxes push the start of a line to the right, and just for a window whose left edge lies
    // below 160. The box width is asked for at row y, so lines at different depths may start at
    // different columns.
    if (g_tHistInfo.s_eDataBoxOption == DATA_BOXES_ON && u32Left < 160) {
        // The white lines pass TRUE and so measure views 103 and 104 as plain sonar views;
        // vDrawDepthLines passes FALSE and counts them as track-chart views.
        const BOOLEAN bTrack = bTrackChartOnly != FALSE ? bIsView({51, 59, 69}) : bIsView({51, 59, 69, 103, 104});
        x0 = std::max(x0, bTrack != FALSE ? SHELL_INFO_nBoxWidth_TrackChartView(y, y) : SHELL_INFO_nBoxWidth_SonarView(y, y));
    }
    return x0;
}

// Row of a depth line of v tenths.
S32 s32LineRow(U32 v, U32 u32Height, U32 u32TopOffset, U32 U, U32 L)
{
    // The lower limit must be greater than the upper one, because S is the divisor below. Both
    // callers return early when it is not.
    const U32 S = L - U;
    // Adding 5 * S rounds to the nearest row. With a height of 480, no top offset, limits 0 and 40
    // and v = 100 (10.0), this is (480 * 300 + 200) / 400 = 360, a quarter of the way down from
    // the top. The arithmetic is unsigned, so v must not exceed 10 * L.
    return static_cast<S32>((u32Height * (10 * L - v) + 5 * S) / (10 * S)) +
           static_cast<S32>(kScreenRows - u32Height - u32TopOffset);
}

// A depth line's label: an 8-bit number.
void vLabel(BITMAP *pBitmap, S32 x, S32 y, const char *pcNumber)
{
    const G_STRING_IN_FORM number(pcNumber);
    const FONT_DEF *pF = pFont(14);
    const U32 w = G_STRING_u32GetWidth(pF, number.text());
    const U32 a = G_FONTS_u32GetAscenderHeight(pF);
    // The box is five wider than the text, three of them to its left. The test on the ascender
    // keeps the unsigned height from wrapping when a face is 23 or more high.
    vBox(pBitmap, x, y - 9, w + 5, 23 > a ? 23 - a : 1);
    vText(pBitmap, x + 3, y - 9 + 3, 14, number.text(), colour(SONAR_COLOR_HIGHLIGHT));
}

// Must use the size vLabel draws with, since the callers place the label and end the line by this
// width before vLabel measures the text itself.
U32 u32LabelWidth(const char *pcNumber) { return G_STRING_u32GetWidthNarrow(pFont(14), pcNumber); }

} // namespace

// Reads the setting and the view from the value database on each call instead of using the stored
// CurrentView. Anything but 1 in "SICS", or a view that cannot be fetched, means not simplified.
BOOLEAN T_N_HISTORY_bSonarSimplified(void)
{
    U32 u32Simplified = 0;
    S32 s32View = 0;
    H_DATABASE_bFetchU32(FCID("SICS"), &u32Simplified, nullptr, nullptr);
    if (u32Simplified != 1 || H_DATABASE_bFetchS32(FCID("CVEW"), &s32View, nullptr, nullptr) == FALSE) {
        return FALSE;
    }
    switch (s32View) {
    case 60: case 61: case 63: case 64: case 65: case 66: case 69:
        return TRUE;
    default:
        return FALSE;
    }
}

// Spreads n lines evenly between the two limits, the deepest first. For n = 3 and limits 0 and 40
// the lines are 300, 200 and 100 tenths. Needs i < n and a lower limit above the upper one, as the
// differences are unsigned.
U32 T_N_HISTORY_u32DepthLineTenths(U32 i, U32 n, U32 u32UpperDigits, U32 u32LowerDigits, U32 u32Height)
{
    const U32 S = u32LowerDigits - u32UpperDigits;
    U32 v = ((n - i) * 10 * S + (n + 1) / 2) / (n + 1) + 10 * u32UpperDigits;
    // With fewer than two rows to a unit the tenths are dropped: for limits 0 and 300 on 480 rows
    // with seven lines, the first comes out as 2625 and is rounded to 2630, so its label reads
    // "263". The line moves with it, because the row is computed from the rounded value.
    if (S > u32Height / 2) {
        v = ((v + 5) / 10) * 10;
    }
    return v;
}

// A whole value loses its decimal: 300 gives "30" and 125 gives "12.5". A buffer of size 0 is left
// untouched.
void T_N_HISTORY_vDepthLineLabel(U32 u32Tenths, char *pcText, U32 u32Size)
{
    if (u32Size == 0) {
        return;
    }
    const U32 whole = u32Tenths / 10;
    const U32 tenth = u32Tenths % 10;
    if (tenth == 0) {
        std::snprintf(pcText, u32Size, "%u", whole);
    } else {
        std::snprintf(pcText, u32Size, "%u.%u", whole, tenth);
    }
}

void vDrawDepthLines(BITMAP *pBitmap, U32 u32DepthLines, U32 u32LeftPixel, U32 u32RightPixel, U32 u32Height,
                     U32 u32TopOffset, U32 u32UpperDigits, U32 u32LowerDigits, BOOLEAN bDrawOnLeft)
{
    // An empty or reversed range is refused here because the line position divides by the
    // difference of the limits.
    if (T_N_HISTORY_bSonarSimplified() != FALSE || u32DepthLines == 0 || u32LowerDigits <= u32UpperDigits) {
        return;
    }
    const COLOR background = g_tHistAtomic.BackGroundColor;
    const COLOR line = colour(background == 0xFFFF ? SONAR_COLOR_BOTTOM : SONAR_COLOR_HIGHLIGHT);
    for (U32 i = 0; i < u32DepthLines; ++i) {
        const U32 v = T_N_HISTORY_u32DepthLineTenths(i, u32DepthLines, u32UpperDigits, u32LowerDigits, u32Height);
        const S32 y = s32LineRow(v, u32Height, u32TopOffset, u32UpperDigits, u32LowerDigits);
        char acText[16];
        T_N_HISTORY_vDepthLineLabel(v, acText, sizeof acText);
        S32 x0 = s32LineStart(u32LeftPixel, y, FALSE);
        // In these two views the line starts at the screen's own origin, whatever the data boxes
        // take up.
        if (bIsView({22, 65}) != FALSE) {
            x0 = static_cast<S32>(SHELL_INFO_u32XOrigin());
        }
        const S32 w = static_cast<S32>(u32LabelWidth(acText));
        S32 x1 = static_cast<S32>(u32RightPixel);
        // A negative labelX means no label. View 26 leaves it so and gets bare lines that stop
        // three columns short of the right edge.
        S32 labelX = -1;
        if (bIsView({26}) != FALSE) {
            x1 = static_cast<S32>(u32RightPixel) - 3;
        } else if (bDrawOnLeft != FALSE) {
            labelX = static_cast<S32>(u32LeftPixel);
            // The line starts where the label box ends: the box is w + 5 wide from the left pixel.
            // This discards the start worked out from the data boxes.
            x0 = static_cast<S32>(u32LeftPixel) + 5 + w;
        } else {
            // With a right pixel of 799 and a label 20 wide, the text starts at 778, its box at
            // 775 and the line ends at 774. The box is 25 wide and so reaches exactly to 799.
            labelX = static_cast<S32>(u32RightPixel) - 1 - w;
            x1 = labelX - 4;
        }
        // The rows above and below take the background colour, which sets the line off from the
        // echoes it crosses.
        vHLine(pBitmap, x0, x1, y - 1, background);
        vHLine(pBitmap, x0, x1, y + 1, background);
        vHLine(pBitmap, x0, x1, y, line);
        if (labelX >= 0) {
            vLabel(pBitmap, bDrawOnLeft != FALSE ? labelX : labelX - 3, y, acText);
        }
    }
}

// The down-imaging counterpart of vDrawDepthLines: it shares the line positions and labels but has
// no framing rows, puts the labels on the right and does not look at the simplified setting.
void vDrawDepthLinesWhite(BITMAP *pBitmap, U32 u32DepthLines, U32 u32LeftPixel, U32 u32RightPixel, U32 u32Height,
                          U32 u32TopOffset, U32 u32UpperDigits, U32 u32LowerDigits)
{
    if (u32DepthLines == 0 || u32LowerDigits <= u32UpperDigits) {
        return;
    }
    const COLOR line = colour(g_tHistInfo.s_u32DIColor == 2 ? SONAR_COLOR_BOTTOM : SONAR_COLOR_HIGHLIGHT);
    for (U32 i = 0; i < u32DepthLines; ++i) {
        const U32 v = T_N_HISTORY_u32DepthLineTenths(i, u32DepthLines, u32UpperDigits, u32LowerDigits, u32Height);
        const S32 y = s32LineRow(v, u32Height, u32TopOffset, u32UpperDigits, u32LowerDigits);
        char acText[16];
        T_N_HISTORY_vDepthLineLabel(v, acText, sizeof acText);
        // View 103 ignores the data boxes. For the other views TRUE is passed, which makes view
        // 104 use the sonar-view box width.
        const S32 x0 =
            g_tHistInfo.CurrentView == 103 ? static_cast<S32>(u32LeftPixel) : s32LineStart(u32LeftPixel, y, TRUE);
        const S32 labelX = static_cast<S32>(u32RightPixel) - 1 - static_cast<S32>(u32LabelWidth(acText));
        vHLine(pBitmap, x0, labelX - 4, y, line);
        vLabel(pBitmap, labelX - 3, y, acText);
    }
}

void vDrawDepthScale(BITMAP *pBitmap, U32 u32LeftPixel, U32 u32RightPixel, U32 u32UpperDigits, U32 u32LowerDigits,
                     U32 u32Height, U32 u32TopOffset, BOOLEAN bManualFlag, BOOLEAN bSuppressDivider,
                     BOOLEAN bDrawOnLeft)
{
    char acUpper[16];
    char acLower[16];
    std::snprintf(acUpper, sizeof acUpper, "%u", u32UpperDigits);
    std::snprintf(acLower, sizeof acLower, "%u", u32LowerDigits);
    const G_STRING_IN_FORM upper(acUpper);
    const G_STRING_IN_FORM lower(acLower);
    const FONT_DEF *pF = pFont(21);
    const S32 wU = static_cast<S32>(G_STRING_u32GetWidth(pF, upper.text()));
    const S32 wL = static_cast<S32>(G_STRING_u32GetWidth(pF, lower.text()));
    const S32 A = static_cast<S32>(G_FONTS_u32GetAscenderHeight(pF));
    const S32 yLower = static_cast<S32>(kScreenRows - u32Height - u32TopOffset);
    const S32 yUpper = 450 + A - static_cast<S32>(u32TopOffset);
    const S32 right = static_cast<S32>(u32RightPixel);
    S32 shift = 3;
    // Column 799 is the last on the screen, so a window ending there needs no divider. Otherwise
    // three columns go to the divider and the numbers move left by as many: with right = 402 it
    // takes 400 to 402, and an upper number 30 wide gets a box from 365 to 399.
    if (bSuppressDivider == FALSE && u32RightPixel != 799) {
        const U32 entries[3] = {SONAR_COLOR_HIGHLIGHT, SONAR_COLOR_DIVIDER, SONAR_COLOR_HIGHLIGHT};
        for (S32 k = 0; k < 3; ++k) {
            POINT a{right - k, yLower};
            POINT b{right - k, static_cast<S32>(kScreenRows - 1 - u32TopOffset)};
            G_LINE_vDraw(pBitmap, colour(entries[k]), &a, &b);
        }
        shift = 6;
    }
    S32 xUpper = right - 1 - wU - shift;
    S32 xLower = right - 1 - wL - shift;
    // The upper number's position is published even when the simplified sonar leaves the numbers
    // out. It is held at 0 because the field is unsigned.
    g_tHistView.s_u32ScaleBoxLeft = static_cast<U32>(std::max(xUpper, 0));
    if (bDrawOnLeft != FALSE) {
        xUpper = xLower = static_cast<S32>(u32LeftPixel);
        g_tHistView.s_u32ScaleBoxLeft = u32LeftPixel;
        g_tHistView.s_u32Flasher2DZoomIconX = u32LeftPixel + static_cast<U32>(wU) + 5;
    }
    // The simplified sonar hides just the numbers; the divider above and the manual icon below are
    // drawn regardless.
    if (T_N_HISTORY_bSonarSimplified() == FALSE) {
        const U32 h = 32 > A ? static_cast<U32>(32 - A) : 1;
        // The upper box hangs over the window's top row; a face taller
        // than the box allows would lose the tops of its digits there, so
        // the text comes down (its box with it) until its ink ends a row
        // below the top.
        const S32 s32Top = static_cast<S32>(kScreenRows) - 2 - static_cast<S32>(u32TopOffset);
        const S32 s32Ink = static_cast<S32>(G_STRING_u32GetInkAbove(pF, upper.text()));
        // Take an offset of 0 and an ascender of 18: the text sits at 471, and ink 12 rows high
        // would end at 482, four past the limit of 478. Text and box then go down by 4, and the
        // box grows by 4 so that its upper edge stays put.
        const S32 s32Drop = std::max(yUpper + 3 + s32Ink - 1 - s32Top, 0);
        vBox(pBitmap, xUpper, yUpper - s32Drop, static_cast<U32>(wU + 5), h + static_cast<U32>(s32Drop));
        vBox(pBitmap, xLower, yLower, static_cast<U32>(wL + 5), h);
        vText(pBitmap, xUpper + 3, yUpper + 3 - s32Drop, 21, upper.text(), colour(SONAR_COLOR_HIGHLIGHT));
        vText(pBitmap, xLower + 3, yLower + 3, 21, lower.text(), colour(SONAR_COLOR_HIGHLIGHT));
    }
    if (bManualFlag != FALSE && g_tHistInfo.CurrentView != SONAR_2D_PLUS_FLASHER_ICE_PRIORITY) {
        POINT at{xLower + 3 - static_cast<S32>(G_ICON_u32GetWidth(&manual_icon)) - 3, yLower + 3 - 3};
        G_ICON_vPut(pBitmap, &manual_icon, &at);
    }
}

// Builds a window from back to front: the echo history, the fish symbols, the depth lines, then
// the scale. Later layers cover earlier ones, so the order matters.
void vDrawSonarWindow(BITMAP *pBitmap, SONAR_WINDOW *pWindow, U32 u32LeftPixel, U32 u32RightPixel, U32 u32Height,
                      UNIT_TYPE unitsDepth, U32 u32DepthLines, BOOLEAN bFishID, BOOLEAN bDrawScale)
{
    vCopyHistoryToBitmap(pBitmap, &pWindow->ScreenHistory, u32RightPixel - u32LeftPixel + 1, u32RightPixel);
    // The beam number indexes s_sBeamInfo below, so values outside the table are refused. A
    // blended window has no single beam; the fish of the beams from low frequency to 200 kHz are
    // drawn in turn.
    if (bFishID != FALSE && pWindow->Beam < SONAR_BEAM_COUNT) {
        const BEAM first = pWindow->Beam == BEAM_BLENDED_2D ? BEAM_LOW_FREQUENCY : pWindow->Beam;
        const BEAM last = pWindow->Beam == BEAM_BLENDED_2D ? BEAM_200KHZ : pWindow->Beam;
        for (BEAM b = first; b <= last; ++b) {
            S_FISHID_vDrawStandardFishHistory(
                pBitmap, &g_tHistInfo.s_sBeamInfo[b].FishHistory, static_cast<PIXEL>(u32LeftPixel),
                static_cast<PIXEL>(u32RightPixel), static_cast<PIXEL>(kScreenRows - u32Height), 479,
                pWindow->u32UpperSample, pWindow->u32LowerSample, unitsDepth, colour(SONAR_COLOR_HIGHLIGHT), FALSE);
        }
    }
    const BOOLEAN bLeft = g_tHistInfo.CurrentView == SONAR_2D_PLUS_FLASHER_ICE_PRIORITY ? TRUE : FALSE;
    // Down imaging gets its lines even while the scale is switched off. Any other picture without
    // a scale is finished here.
    if (pWindow->Beam == BEAM_DOWN_IMAGING_PICTURE) {
        vDrawDepthLinesWhite(pBitmap, u32DepthLines, u32LeftPixel, u32RightPixel, u32Height, 0, pWindow->u32UpperDigits,
                             pWindow->u32LowerDigits);
    } else if (g_tHistView.s_bSonarDoNotDisplayScale == FALSE) {
        vDrawDepthLines(pBitmap, u32DepthLines, u32LeftPixel, u32RightPixel, u32Height, 0, pWindow->u32UpperDigits,
                        pWindow->u32LowerDigits, bLeft);
    } else {
        return;
    }
    if (bDrawScale != FALSE && g_tHistView.s_bSonarDoNotDisplayScale == FALSE) {
        // The scale is given three columns beyond the window, which is where its divider goes: a
        // window ending at 399 gets it at 400 to 402. Limited to 799, the value that also
        // suppresses the divider.
        vDrawDepthScale(pBitmap, u32LeftPixel, std::min<U32>(u32RightPixel + 3, 799), pWindow->u32UpperDigits,
                        pWindow->u32LowerDigits, u32Height, 0, pWindow->bManualDepthRange, FALSE, bLeft);
    }
}

namespace {

void vSetLabelShown(BOOLEAN bShown)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("CCLO"), bShown, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

BOOLEAN bIn(U32 v, std::initializer_list<U32> values)
{
    return std::find(values.begin(), values.end(), v) != values.end() ? TRUE : FALSE;
}

// Draws a label box and its text when it fits before xEnd; "CCLO" tells
// whether it did. An empty text is not drawn.
void vFrequencyBox(BITMAP *pBitmap, U32 x, U32 y, U32 xEnd, G_TEXT text, U32 u32Lift)
{
    const FONT_DEF *pF = pFont(17);
    const U32 w = G_STRING_u32GetWidth(pF, text);
    // The text needs ten columns more than its own width: from x = 100 with a width of 60 it fits
    // for xEnd = 170 but not for 169.
    if (w == 0 || x + 10 + w > xEnd) {
        vSetLabelShown(FALSE);
        return;
    }
    const U32 a = G_FONTS_u32GetAscenderHeight(pF);
    // The lift raises the text and heightens the box by the same amount, so the lower edge of the
    // box stays at y.
    const U32 h = G_STRING_u32GetHeight(pF) + 4 + u32Lift;
    vBox(pBitmap, static_cast<S32>(x), static_cast<S32>(y), w + 5, h > a ? h - a : 1);
    vText(pBitmap, static_cast<S32>(x + 3), static_cast<S32>(y + 3 + u32Lift), 17, text, colour(SONAR_COLOR_HIGHLIGHT));
    vSetLabelShown(TRUE);
}

} // namespace

void T_N_HISTORY_vGet2DFreqencyString(char *sFreq, U32 u32Size, U32 u32VozirType, BOOLEAN bAddUnits)
{
    if (sFreq == nullptr || u32Size == 0) {
        return;
    }
    // Emptied first, so an unknown beam selection leaves an empty text, which vFrequencyBox takes
    // as nothing to draw.
    sFreq[0] = '\0';
    const U32 t = T_N_HISTORY_u32Setting("SSTS", 0);
    const VozirInfo info = T_N_HISTORY_GetVozirInfo();
    // Type 10 asks for the plain frequency even while the local setting is on.
    if (info.bLocalVozirOn != FALSE && u32VozirType != 10) {
        T_N_HISTORY_vVozir2DBandText(sFreq, u32Size, info, u32VozirType, bAddUnits);
        return;
    }
    const BOOLEAN bFifty = bIn(t, {4, 5, 8, 18, 22, 25});
    U32 F = 200;
    if (bIn(t, {27, 28, 29, 30, 31, 33, 34, 35, 36, 37}) != FALSE) {
        F = T_N_HISTORY_u32Setting("SICA", 0) == 1 ? 170 : 210;
    }
    switch (T_N_HISTORY_u32Setting("SSSV", 1)) {
    case 0:
        std::snprintf(sFreq, u32Size, "%u", t == 15 ? 455u : (bFifty != FALSE || t == 19 ? 50u : 83u));
        break;
    case 1: std::snprintf(sFreq, u32Size, "%u", F); break;
    case 2: std::snprintf(sFreq, u32Size, "%u", 455u); break;
    // Both beams are named, so transducer 4 gives "50/200", and "50/200 kHz" with units.
    case 5: std::snprintf(sFreq, u32Size, "%u/%u", bFifty != FALSE ? 50u : 83u, F); break;
    default:
        vSetLabelShown(FALSE);
        return;
    }
    if (bAddUnits != FALSE) {
        const size_t n = std::strlen(sFreq);
        std::snprintf(sFreq + n, u32Size - n, " kHz");
    }
    // Has to come last: the strlen and snprintf above work on narrow characters.
    U_WSTRING_vReplaceNarrowWithWide(sFreq);
}

void T_N_HISTORY_vDrawSonar2DFreqency(BITMAP *pBitmap, U32 u32x, U32 u32y, U32 u32xEnd, U32 u32VozirType)
{
    // Returns without touching "CCLO"; the settings code clears that flag when the label is
    // switched off.
    if (g_tHistInfo.s_bFrequencyLabelOn == FALSE || T_N_HISTORY_bSonarSimplified() != FALSE) {
        return;
    }
    char acText[64];
    T_N_HISTORY_vGet2DFreqencyString(acText, sizeof acText, u32VozirType, TRUE);
    vFrequencyBox(pBitmap, u32x, u32y, u32xEnd, G_TEXT::InForm(acText), 0);
}

void T_N_HISTORY_vDrawImagingFreqency(BITMAP *pBitmap, U32 u32x, U32 u32y, U32 u32xEnd, U32 eSourceType)
{
    if (g_tHistInfo.s_bFrequencyLabelOn == FALSE) {
        return;
    }
    char acText[64];
    const BOOLEAN bNotSupported = T_N_HISTORY_bImagingFrequencyText(acText, sizeof acText, eSourceType,
                                                                         T_N_HISTORY_bZentaImagingCapable());
    // When the text says the imaging is not supported, it is raised by 4 inside a taller box.
    vFrequencyBox(pBitmap, u32x, u32y, u32xEnd, G_TEXT::InForm(acText), bNotSupported != FALSE ? 4 : 0);
}

const char *T_N_HISTORY_pcDepthUnit(U32 u32Units)
{
    return u32Units == U_METRES ? "m" : (u32Units == U_FEET ? "ft" : "fthm");
}

namespace {

// One line of the cross-hair: white between two dark lines, so that it
// shows on every palette's background and over every echo colour.
void vCrossLine(BITMAP *pBitmap, POINT a, POINT b, bool bHorizontal)
{
    // The dark lines are offset at right angles to the line: by a row for a horizontal one, by a
    // column for a vertical one.
    const S32 dx = bHorizontal ? 0 : 1;
    const S32 dy = bHorizontal ? 1 : 0;
    for (S32 s : {-1, 1}) {
        POINT a2{a.x + s * dx, a.y + s * dy};
        POINT b2{b.x + s * dx, b.y + s * dy};
        G_LINE_vDraw(pBitmap, colour(SONAR_COLOR_BOTTOM), &a2, &b2);
    }
    G_LINE_vDraw(pBitmap, colour(SONAR_COLOR_HIGHLIGHT), &a, &b);
}

} // namespace

void T_N_HISTORY_vDrawSonarCursor(BITMAP *pBitmap, UNIT_TYPE unitsDepth)
{
    if (g_tHistAtomic.s_bCursorActive.load() == FALSE || pBitmap == nullptr) {
        return;
    }
    // The history task moves the cross-hair meanwhile: one copy per frame.
    const T_N_HISTORY_CURSOR cursor = T_N_HISTORY_tCursor();
    const WINDOW_LOCATION &w = cursor.CursorWindow;
    // An empty clip window has no place for a cross-hair, and std::clamp below requires its lower
    // bound not to exceed the upper.
    if (w.s32ClipRight < w.s32ClipLeft || w.s32ClipTop < w.s32ClipBottom) {
        return;
    }
    const S32 x = std::clamp(cursor.s_CurrentCursorPosition.x, w.s32ClipLeft, w.s32ClipRight);
    const S32 y = std::clamp(cursor.s_CurrentCursorPosition.y, w.s32ClipBottom, w.s32ClipTop);
    vCrossLine(pBitmap, POINT{w.s32ClipLeft, y}, POINT{w.s32ClipRight, y}, true);
    vCrossLine(pBitmap, POINT{x, w.s32ClipBottom}, POINT{x, w.s32ClipTop}, false);

    float fMetres = 0.0f;
    // Without a stored depth the cross-hair stays, but without its label.
    if (H_DATABASE_bFetchFloat(FCID("ICCD"), &fMetres, nullptr, nullptr) == FALSE) {
        return;
    }
    BOOLEAN bOverData = TRUE;
    (void)H_DATABASE_bFetchBoolean(FCID("ICCV"), &bOverData, nullptr, nullptr);
    if (bOverData == FALSE) {
        return; // over the amplitude strip there is no depth to show
    }
    char acText[32];
    std::snprintf(acText, sizeof acText, "%.1f %s", dConvertFromInternal(fMetres, D_DEPTH, unitsDepth),
                  T_N_HISTORY_pcDepthUnit(unitsDepth));
    const G_STRING_IN_FORM text(acText);
    const FONT_DEF *pF = pFont(17);
    const S32 tw = static_cast<S32>(G_STRING_u32GetWidth(pF, text.text()));
    const S32 bw = tw + 8;
    const S32 bh = static_cast<S32>(G_FONTS_u32GetCoreHeight(pF)) + 8;
    // Up and to the right of the cross-hair; mirrored where that would leave
    // the picture.
    constexpr S32 kGap = 6;
    S32 bx = x + kGap;
    // With a clip edge at 399, x = 380 and a box 50 wide, the right side would reach 435, so the
    // box goes to 324 and ends at 373, six columns clear of the cross-hair.
    if (bx + bw - 1 > w.s32ClipRight) {
        bx = x - kGap - bw;
    }
    S32 by = y + kGap;
    if (by + bh - 1 > w.s32ClipTop) {
        by = y - kGap - bh;
    }
    // If the window is too small for the box on either side, the left and bottom edges win and the
    // box runs over the opposite ones.
    bx = std::max(bx, w.s32ClipLeft);
    by = std::max(by, w.s32ClipBottom);
    vBox(pBitmap, bx, by, static_cast<U32>(bw), static_cast<U32>(bh));
    vText(pBitmap, bx + 4, by + 4, 17, text.text(), colour(SONAR_COLOR_HIGHLIGHT));
}
