// Drawing of the menu controls: the action arrow, the action-list and
// sub-menu fly-outs, the numeric box, progress bar and slider, the selection
// box, the check marks, the left-right action, the combo box, drawn arrows
// and the number text. Stateless; any thread; colours are table entries.
#include <algorithm>
#include <cstdio>

#include "g_box.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "h_keyboard.h"
#include "t_menu_paint.h"
#include "t_menu_state.h"

namespace {

// The language is asked on each call and nothing is kept, so a language change shows at the next
// draw. Both tables passed in must be meant for the same size, because callers place text by fixed
// offsets whichever one comes back.
const FONT_DEF *s_pFont(const FONT_DEF *pNarrow, const FONT_DEF *pUnicode)
{
    return U_WSTRING_bIsUnicodeLanguage() ? pUnicode : pNarrow;
}

const FONT_DEF *s_pRegular26(void)
{
    return s_pFont(myriad_pro_size26_font_def_ptr, arialuni_size26_font_def_ptr);
}
const FONT_DEF *s_pBold38(void)
{
    return s_pFont(myriad_pro_bold_size38_font_def_ptr, arialuni_size38_font_def_ptr);
}
const FONT_DEF *s_pBold9(void)
{
    return s_pFont(myriad_pro_bold_size9_font_def_ptr, arialuni_size9_font_def_ptr);
}

// No table is no text.
G_TEXT s_Text(MENU_TEXT pText)
{
    return pText == nullptr ? G_TEXT() : G_TEXT(pText);
}

// A framed box: u32Lines outlines in u32Line stepping inward, then the fill.
void s_vBoldFilledBox(BITMAP *pBitmap, S32 x, S32 y, S32 w, S32 h, U32 u32Lines, U32 u32Line, U32 u32Fill)
{
    // Each outline is one pixel further in, so both dimensions shrink by two per step. With three
    // outlines a box 39 high is outlined at 39, 37 and 35, and the fill below covers the remaining
    // 33. The width and height must exceed twice u32Lines, or the fill has no area left.
    for (U32 i = 0; i < u32Lines; ++i) {
        const S32 d = static_cast<S32>(i);
        T_MENU_vBox(pBitmap, u32Line, x + d, y + d, w - 2 * d, h - 2 * d, FALSE);
    }
    const S32 d = static_cast<S32>(u32Lines);
    T_MENU_vBox(pBitmap, u32Fill, x + d, y + d, w - 2 * d, h - 2 * d, TRUE);
}

// Arrows of one-pixel lines; an even size loses one pixel so the tip is one.
void s_vArrow(BITMAP *pBitmap, POINT anchor, U32 u32Size, COLOR color, S32 dx, S32 dy, BOOLEAN bVertical)
{
    if (u32Size == 0) {
        return;
    }
    const S32 h = static_cast<S32>((u32Size & 1U) != 0 ? u32Size : u32Size - 1);
    for (S32 k = 0; k < (h + 1) / 2; ++k) {
        POINT a;
        POINT b;
        if (bVertical) {
            a = POINT{anchor.x + dx * k, anchor.y + k};
            b = POINT{anchor.x + dx * k, anchor.y + h - 1 - k};
        } else {
            a = POINT{anchor.x + k, anchor.y + dy * k};
            b = POINT{anchor.x + h - 1 - k, anchor.y + dy * k};
        }
        G_LINE_vDraw(pBitmap, color, &a, &b);
    }
}

} // namespace

void U_MENU_vDrawArrowLeft(BITMAP *pBitmap, POINT anchor, U32 u32Height, COLOR color)
{
    s_vArrow(pBitmap, anchor, u32Height, color, -1, 0, TRUE);
}

void U_MENU_vDrawArrowRight(BITMAP *pBitmap, POINT anchor, U32 u32Height, COLOR color)
{
    s_vArrow(pBitmap, anchor, u32Height, color, 1, 0, TRUE);
}

// The tip of the up arrow lies at a larger y than its base, since y grows upward on these bitmaps.
// All placement below depends on this: adding to y raises an item, and the first entry of a list
// has the largest y.
void U_MENU_vDrawArrowUp(BITMAP *pBitmap, POINT anchor, U32 u32Width, COLOR color)
{
    s_vArrow(pBitmap, anchor, u32Width, color, 0, 1, FALSE);
}

void U_MENU_vDrawArrowDown(BITMAP *pBitmap, POINT anchor, U32 u32Width, COLOR color)
{
    s_vArrow(pBitmap, anchor, u32Width, color, 0, -1, FALSE);
}

// Formats in narrow characters first and leaves widening and the destination limit, given in
// bytes, to T_MENU_vWidenInto.
void U_MENU_vPrecisionFormat(char *pDest, float fValue, U8 u8Precision, U32 u32DestBytes)
{
    // Large enough for any float: the largest has 39 digits before the point, so sign, point,
    // three decimals and terminator bring it to 45 bytes. Raising the precision limit below beyond
    // 6 would need a larger buffer.
    char acNarrow[48];
    const int nPrecision = u8Precision > 3 ? 3 : u8Precision;
    std::snprintf(acNarrow, sizeof acNarrow, "%.*f", nPrecision, static_cast<double>(fValue));
    T_MENU_vWidenInto(pDest, u32DestBytes, acNarrow);
}

// Right-aligns the arrow, ending two pixels short of the menu's right edge. The choice and the row
// height have no influence; the closed forms of the action list and the sub-menu are drawn through
// here as well.
void U_MENU_vDrawControlAction(BITMAP *pBitmap, POINT anchor, U32, U32 u32MenuWidth, U32)
{
    const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&OV_Zanto_Action_Arrow));
    T_MENU_vIcon(pBitmap, &OV_Zanto_Action_Arrow, anchor.x + static_cast<S32>(u32MenuWidth) - w - 2, anchor.y);
}

// Draws a closed list as just the arrow, and an open one as a framed column beside the menu with
// choice 0 on top. Geometry is settled first, then the frame is filled, then the rows go over it;
// filling later would erase them.
void U_MENU_vDrawControlActionList(BITMAP *pBitmap, POINT anchor, U32 u32Choice,
                                   const M_ACTION_LIST_PARAMETERS *pParams, U32 u32MenuWidth, U32)
{
    if (!pParams->bIsActive || pParams->numberChoices == 1) {
        U_MENU_vDrawControlAction(pBitmap, anchor, u32Choice, u32MenuWidth, 0);
        return;
    }
    const FONT_DEF *pReg = T_MENU_pFontRegular17();
    const S32 n = static_cast<S32>(pParams->numberChoices);
    const S32 H = 39 * std::min<S32>(n, 11);
    S32 s32Widest = 0;
    for (S32 i = 0; i < n && pParams->pActionListChoices != nullptr; ++i) {
        s32Widest = std::max<S32>(s32Widest, G_STRING_u32GetWidth(pReg, s_Text(pParams->pActionListChoices[i])));
    }
    const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&OV_Zanto_Action_Arrow)) + s32Widest + 12;
    const S32 F = std::max<S32>(210, w + 32);
    const S32 I = F - 2;
    S32 o = anchor.x + static_cast<S32>(u32MenuWidth);
    if (o + I >= 800) {
        o -= o + I - 797;
    }
    const S32 x0 = o + 1;
    // b is the bottom of the frame, chosen so that its top row lands on anchor.y + 54. The list
    // therefore hangs down from the menu line it belongs to.
    S32 b = anchor.y + 55 - (H + 2);
    S32 s = 0;
    // Too little room below: the frame is set on y = 1 and s records how far it moved, so the rows
    // can follow. With five choices H is 195; at anchor.y = 100, b would be -42, so s is 43. Row 0
    // then starts at 158 and row 4 at 2, just inside the bottom outline. Changing b without s
    // would separate the rows from their frame.
    if (anchor.y + 54 < H + 2) {
        s = 1 - b;
        b = 1;
    }
    s_vBoldFilledBox(pBitmap, x0, b, F, H + 2, 1, 32, 237);
    T_MENU_vLine(pBitmap, 236, x0 + 1, b + H, x0 + I, b + H);
    for (S32 j = 0; j < n; ++j) {
        const S32 yj = anchor.y + s + 15 - 39 * j;
        // The chosen row gets a box of its own with three outlines. Other rows get only a line
        // along their bottom edge: inset by 10 between choices, and across the full inner width
        // under the last one.
        if (static_cast<U32>(j) == u32Choice) {
            s_vBoldFilledBox(pBitmap, x0 + 1, yj, I, 39, 3, 241, 237);
        } else if (j < n - 1) {
            T_MENU_vLine(pBitmap, 236, o + 10, yj, o + I - 10, yj);
        } else {
            T_MENU_vLine(pBitmap, 239, o + 2, yj, o + I + 1, yj);
        }
        if (pParams->pActionListChoices != nullptr) {
            T_MENU_vText(pBitmap, 35, o + 10, yj + 12, pReg, s_Text(pParams->pActionListChoices[j]));
        }
        // Drawn after the row's box, whose fill would otherwise cover it. The 32 pixels added to
        // the frame width above keep this place clear of the longest text.
        if (static_cast<U32>(j) == u32Choice) {
            T_MENU_vIcon(pBitmap, &OV_Zanto_Action_Arrow, x0 + I - 32, yj + 3);
        }
    }
}

namespace {

BOOLEAN s_bEqual(DB_DATA_TYPE a, DB_DATA_TYPE b, DATA_FORMAT eFormat)
{
    // Floats are compared exactly, so a value that rounding has left a hair away from a limit does
    // not count as being at it. Every other format goes through the u32Val comparison.
    if (eFormat == DF_FLOAT) {
        return a.fVal == b.fVal;
    }
    return a.u32Val == b.u32Val;
}

} // namespace

// Shows the formatted value in a box with a label on either side and an arrow for each direction
// still open. At a limit the arrow on that side disappears, and the record's own text for that
// limit, if it has one, replaces the number.
void U_MENU_vDrawControlNumericEntry(BITMAP *pBitmap, POINT anchor, DB_DATA_TYPE value,
                                     const M_NUMERIC_ENTRY_PARAMETERS *pParams, DATA_FORMAT eFormat,
                                     U32 u32BoxWidth, U32 u32BoxHeight)
{
    const FONT_DEF *pBold = T_MENU_pFontBold17();
    const S32 W = static_cast<S32>(u32BoxWidth);
    const S32 H = static_cast<S32>(u32BoxHeight);
    const S32 hF = static_cast<S32>(G_STRING_u32GetHeight(pBold));
    const S32 d = static_cast<S32>(G_FONTS_u32GetDescenderHeight(pBold));
    const G_TEXT left = T_MENU_LeftLabel(*pParams);
    const S32 yLabel = anchor.y + (H - 4) / 2 + d - hF / 2 + 1;
    // The label is placed by its own width so that it ends clear of the left arrow, which is about
    // H / 2 deep. With H = 25 the arrow covers anchor.x - 16 to anchor.x - 4, and the label's
    // space ends at anchor.x - 20.
    T_MENU_vText(pBitmap, 68, anchor.x - H / 2 - static_cast<S32>(G_STRING_u32GetWidth(pBold, left)) - 8, yLabel,
                 pBold, left);
    T_MENU_vText(pBitmap, 68, anchor.x + W + H / 2 + 4, yLabel, pBold, T_MENU_RightLabel(*pParams));

    char acValue[MENU_VALUE_STRING_BYTES];
    T_MENU_vFormatValue(acValue, sizeof acValue, eFormat, value, pParams->u8precision);
    G_TEXT shown = G_TEXT::InForm(acValue); // formatted in the language's form
    BOOLEAN bLeftArrow = TRUE;
    BOOLEAN bRightArrow = TRUE;
    // The limit test looks at the raw value, not at the formatted text: a value that merely rounds
    // to the same digits as the minimum keeps its number and its left arrow.
    if (s_bEqual(value, pParams->minValue, eFormat)) {
        if (pParams->pCtrlTextLeft != nullptr) {
            shown = pParams->pCtrlTextLeft;
        }
        bLeftArrow = FALSE;
    } else if (s_bEqual(value, pParams->maxValue, eFormat)) {
        if (pParams->pCtrlTextRight != nullptr) {
            shown = pParams->pCtrlTextRight;
        }
        bRightArrow = FALSE;
    }
    if (bLeftArrow) {
        U_MENU_vDrawArrowLeft(pBitmap, POINT{anchor.x - 4, anchor.y}, u32BoxHeight, T_MENU_colEntry(67));
    }
    if (bRightArrow) {
        U_MENU_vDrawArrowRight(pBitmap, POINT{anchor.x + W + 1, anchor.y}, u32BoxHeight, T_MENU_colEntry(67));
    }
    // Outline, fill, then text: the fill covers the whole inside, so the value has to be drawn
    // after it.
    T_MENU_vBox(pBitmap, 67, anchor.x, anchor.y, W, H, FALSE);
    T_MENU_vBox(pBitmap, 66, anchor.x + 1, anchor.y + 1, W - 2, H - 2, TRUE);
    const S32 tw = static_cast<S32>(G_STRING_u32GetWidth(pBold, shown));
    T_MENU_vText(pBitmap, 68, anchor.x + 1 + (W - tw - 4) / 2, anchor.y + 1 + (H - 4) / 2 + d - hF / 2, pBold, shown);
}

namespace {

// The progress bar and the slider share one drawing over their own records.
void s_vDrawBar(BITMAP *pBitmap, POINT anchor, DB_DATA_TYPE value, DATA_FORMAT eFormat, U32 u32BarWidth,
                DB_DATA_TYPE minValue, DB_DATA_TYPE maxValue, G_TEXT left, G_TEXT right)
{
    const FONT_DEF *pReg = T_MENU_pFontRegular17();
    const S32 W = static_cast<S32>(u32BarWidth);
    T_MENU_vText(pBitmap, 35, anchor.x - static_cast<S32>(G_STRING_u32GetWidth(pReg, left)) - 5, anchor.y + 8, pReg,
                 left);
    T_MENU_vText(pBitmap, 35, anchor.x + W + 5, anchor.y + 8, pReg, right);
    T_MENU_vIcon(pBitmap, &OV_Zanto_Slider_Tray, anchor.x - 3, anchor.y + 3);
    S64 L = 0;
    if (eFormat == DF_FLOAT) {
        // Equal limits would divide by zero, and a value under the minimum has nothing to fill.
        // The same guard opens each of the three branches.
        if (value.fVal < minValue.fVal || minValue.fVal == maxValue.fVal) {
            return;
        }
        const float f = (value.fVal - minValue.fVal) * 126.0F / (maxValue.fVal - minValue.fVal);
        L = static_cast<S64>(f * (1.0F / 126.0F) * static_cast<float>(W - 6));
    } else if (eFormat == DF_UNSIGNED32) {
        // The guard also protects the subtraction below, which is unsigned and would wrap to a
        // huge length for a value under the minimum.
        if (value.u32Val < minValue.u32Val || minValue.u32Val == maxValue.u32Val) {
            return;
        }
        // Widened to 64 bits because a span above about 34 million times 126 no longer fits in 32.
        // Both divisions round down: for value 1 in 0 to 3 with W = 206, q is 42 and L is 200 * 42
        // / 126 = 66.
        const U64 q = static_cast<U64>(value.u32Val - minValue.u32Val) * 126U / (maxValue.u32Val - minValue.u32Val);
        L = static_cast<S64>(static_cast<U64>(W - 6) * q / 126U);
    } else {
        if (value.s32Val < minValue.s32Val || minValue.s32Val == maxValue.s32Val) {
            return;
        }
        // Widened before subtracting, since the distance between two signed 32-bit values can
        // itself exceed 32 bits, as from -2000000000 to 2000000000. This branch also takes any
        // format that is neither float nor unsigned.
        const S64 q = (static_cast<S64>(value.s32Val) - minValue.s32Val) * 126 /
                      (static_cast<S64>(maxValue.s32Val) - minValue.s32Val);
        L = static_cast<S64>(W - 6) * q / 126;
    }
    // A value above the maximum fills the tray and no more.
    L = std::clamp<S64>(L, 0, std::max<S64>(W - 6, 0));
    // The fill icon is repeated at one-pixel steps, so the bar can end on any pixel.
    for (S64 i = 0; i < L; ++i) {
        T_MENU_vIcon(pBitmap, &OV_Zanto_Slider_Fill, anchor.x + static_cast<S32>(i), anchor.y + 11);
    }
}

} // namespace

void U_MENU_vDrawControlProgressBar(BITMAP *pBitmap, POINT anchor, DB_DATA_TYPE value,
                                    const M_PROGRESS_BAR_PARAMETERS *pParams, DATA_FORMAT eFormat,
                                    U32 u32BarWidth, U32)
{
    s_vDrawBar(pBitmap, anchor, value, eFormat, u32BarWidth, pParams->minValue, pParams->maxValue,
               T_MENU_LeftLabel(*pParams), T_MENU_RightLabel(*pParams));
}

void U_MENU_vDrawControlSlider(BITMAP *pBitmap, POINT anchor, DB_DATA_TYPE value, const M_SLIDER_PARAMETERS *pParams,
                               DATA_FORMAT eFormat, U32 u32BarWidth, U32)
{
    s_vDrawBar(pBitmap, anchor, value, eFormat, u32BarWidth, pParams->minValue, pParams->maxValue,
               T_MENU_LeftLabel(*pParams), T_MENU_RightLabel(*pParams));
}

// Centres the chosen text, or the chosen icon if there is no text list, and sets an arrow on each
// side where another selection exists. u8Selection indexes the list directly and must be below
// numberSelections.
void U_MENU_vDrawControlSelectionBox(BITMAP *pBitmap, POINT anchor, U8 u8Selection,
                                     const M_SELECTION_BOX_PARAMETERS *pParams, U32 u32SelectorWidth, U32, COLOR)
{
    const S32 W = static_cast<S32>(u32SelectorWidth);
    S32 wO = 0;
    if (pParams->pSelectionList != nullptr) {
        // The selector's width is measured in the 14-point face.
        char acCut[MENU_VALUE_STRING_BYTES];
        const MENU_FITTED_TEXT option = T_MENU_sFitText(s_Text(pParams->pSelectionList[u8Selection]),
                                                        T_MENU_pFontBold17(), T_MENU_pFontBold14(), W, acCut,
                                                        sizeof acCut);
        wO = static_cast<S32>(G_STRING_u32GetWidth(option.pFont, option.text));
        // An option wider than the selector spreads evenly over both sides: with W = 100 and wO =
        // 120 it starts 10 pixels left of the anchor.
        const S32 x = W >= wO ? anchor.x + (W - wO) / 2 : anchor.x - (wO - W) / 2;
        T_MENU_vText(pBitmap, 35, x, anchor.y + 4, option.pFont, option.text);
    } else if (pParams->pSelectionIcons != nullptr) {
        const ICON *pIcon = pParams->pSelectionIcons[u8Selection];
        wO = pIcon != nullptr ? static_cast<S32>(G_ICON_u32GetWidth(pIcon)) : 0;
        const S32 x = W >= wO ? anchor.x + (W - wO) / 2 : anchor.x - (wO - W) / 2;
        // Records with this identifier have their icons raised 4 above the anchor; all others sit
        // 2 below it.
        T_MENU_vIcon(pBitmap, pIcon, x, pParams->FourCharId == FCID("CPSM") ? anchor.y + 4 : anchor.y - 2);
    }
    // Worked out again outside the branches because the arrows are placed against the option's
    // real edges. Without a list or icons wO is 0, and the arrows flank the middle of the
    // selector.
    const S32 x = W >= wO ? anchor.x + (W - wO) / 2 : anchor.x - (wO - W) / 2;
    if (u8Selection != 0) {
        T_MENU_vIcon(pBitmap, &OV_Zanto_Selection_Arrow_Left,
                     x - static_cast<S32>(G_ICON_u32GetWidth(&OV_Zanto_Selection_Arrow_Left)) - 3, anchor.y - 2);
    }
    // Selections do not wrap round, so the last one has no right arrow, as the first has no left
    // one. The sum is unsigned int, so 255 gives 256 and not 0.
    if (u8Selection + 1U != pParams->numberSelections) {
        T_MENU_vIcon(pBitmap, &OV_Zanto_Selection_Arrow_Right, x + wO + 3, anchor.y - 2);
    }
}

// Any non-zero value counts as on. The icon's own width is used, so the on and off forms both end
// 5 pixels from the right edge.
void U_MENU_vDrawControlCheckList(BITMAP *pBitmap, POINT anchor, U32 u32Value, U32 u32MenuWidth, U32)
{
    const ICON *pIcon = u32Value != 0 ? &Zanto_9_10_Radio_On : &Zanto_9_10_Radio_Off;
    T_MENU_vIcon(pBitmap, pIcon,
                 anchor.x + static_cast<S32>(u32MenuWidth) - static_cast<S32>(G_ICON_u32GetWidth(pIcon)) - 5, anchor.y);
}

void U_MENU_vDrawControlCheckBox(BITMAP *pBitmap, POINT anchor, U32 u32Value, U32 u32MenuWidth, U32 u32RowHeight)
{
    U_MENU_vDrawControlCheckList(pBitmap, anchor, u32Value, u32MenuWidth, u32RowHeight);
}

namespace {

// The open sub-menu column; the current choice is marked by the action arrow
// (bArrowIcon) or by a drawn arrow.
void s_vSubMenuColumn(BITMAP *pBitmap, POINT anchor, U32 u32Choice, const M_SUB_MENU_PARAMETERS *pParams,
                      U32 u32MenuWidth, U32 u32RowHeight, BOOLEAN bArrowIcon)
{
    // A closed sub-menu shows the action arrow or, in the form without the icon, nothing at all.
    if (!pParams->bIsActive || pParams->numberChoices == 1) {
        if (bArrowIcon) {
            U_MENU_vDrawControlAction(pBitmap, anchor, u32Choice, u32MenuWidth, u32RowHeight);
        }
        return;
    }
    const FONT_DEF *pBold = T_MENU_pFontBold17();
    const S32 n = static_cast<S32>(pParams->numberChoices);
    const S32 R = static_cast<S32>(u32RowHeight);
    S32 Wc = 0;
    for (S32 i = 0; i < n && pParams->pSubMenuChoices != nullptr; ++i) {
        Wc = std::max<S32>(Wc, G_STRING_u32GetWidth(pBold, s_Text(pParams->pSubMenuChoices[i])));
    }
    // Room beside the widest text: 4 pixels before it and the rest behind it for the arrow of the
    // chosen row.
    Wc += 22;
    // Starts one pixel inside the menu's right edge, and is pulled back to end flush with the
    // bitmap when it would run past it.
    S32 x = anchor.x + static_cast<S32>(u32MenuWidth) - 1;
    if (x + Wc >= pBitmap->pixels_wide) {
        x = pBitmap->pixels_wide - Wc;
    }
    // y0 is the bottom of the topmost row, half the column's height above the anchor, which
    // centres the column roughly on the menu line. Four rows of 40 put it at anchor.y + 80.
    S32 y0 = anchor.y + static_cast<S32>(static_cast<U32>(R) * static_cast<U32>(n) / 2U);
    // Moves the column by whole rows until it fits, looking at the top first. On a bitmap 480 high
    // with R = 40, a y0 of 480 goes to 440, still too high, and then to 400. Both loops step by R,
    // so the row height must be greater than zero.
    if (y0 + R >= pBitmap->pixels_high) {
        while (y0 + R >= pBitmap->pixels_high) {
            y0 -= R;
        }
    } else if (y0 - (n - 1) * R <= 0) {
        while (y0 - (n - 1) * R <= 0) {
            y0 += R;
        }
    }
    for (S32 i = 0; i < n; ++i) {
        // Rows are R - 1 apart, so that neighbouring outlines fall on the same pixel line and do
        // not show as a double border.
        const S32 y = y0 - i * (R - 1);
        const POINT at{x, y};
        G_BOX_vDrawRoundedFilled(pBitmap, T_MENU_colEntry(static_cast<U32>(i) == u32Choice ? 64 : 65), &at,
                                 static_cast<U32>(Wc), static_cast<U32>(R), 4);
        G_BOX_vDrawRounded(pBitmap, T_MENU_colEntry(67), &at, static_cast<U32>(Wc), static_cast<U32>(R), 4);
        if (pParams->pSubMenuChoices != nullptr) {
            T_MENU_vText(pBitmap, 68, x + 4, y + 4, pBold, s_Text(pParams->pSubMenuChoices[i]));
        }
        if (static_cast<U32>(i) != u32Choice) {
            continue;
        }
        if (bArrowIcon) {
            T_MENU_vIcon(pBitmap, &OV_Zanto_Action_Arrow,
                         x + Wc - static_cast<S32>(G_ICON_u32GetWidth(&OV_Zanto_Action_Arrow)) - 2, y);
        } else {
            // The drawn arrow is 23 high and centred in the row: with R = 40 it covers y + 9 to y
            // + 31.
            U_MENU_vDrawArrowRight(pBitmap, POINT{x + Wc - R / 2, y + (R - 23) / 2 + 1}, 23, T_MENU_colEntry(67));
        }
    }
}

} // namespace

void U_MENU_vDrawControlSubMenu(BITMAP *pBitmap, POINT anchor, U32 u32Choice, const M_SUB_MENU_PARAMETERS *pParams,
                                U32 u32MenuWidth, U32 u32RowHeight)
{
    s_vSubMenuColumn(pBitmap, anchor, u32Choice, pParams, u32MenuWidth, u32RowHeight, TRUE);
}

void U_MENU_vDrawControlSubMenuWithNoArrow(BITMAP *pBitmap, POINT anchor, U32 u32Choice,
                                           const M_SUB_MENU_PARAMETERS *pParams, U32 u32MenuWidth,
                                           U32 u32RowHeight)
{
    s_vSubMenuColumn(pBitmap, anchor, u32Choice, pParams, u32MenuWidth, u32RowHeight, FALSE);
}

// Each side is drawn only if it has a text; without one its arrow is left out too. The highlighted
// arrow appears while the matching cursor key is the last key and the press is continuous.
void U_MENU_vDrawLeftRightAction(BITMAP *pBitmap, POINT anchor, const M_LEFT_RIGHT_ACTION_PARAMETERS *pParams,
                                 U32 u32ControlWidth, U32, BOOLEAN bContinuousPress, U32 u32LastKey)
{
    const FONT_DEF *pBold14 = T_MENU_pFontBold14();
    const S32 W = static_cast<S32>(u32ControlWidth);
    if (pParams->left.pText != nullptr) {
        const BOOLEAN bHeld = bContinuousPress && u32LastKey == CURSOR_WEST;
        T_MENU_vIcon(pBitmap, bHeld ? &arrow_left_highlight_icon : &OV_Zanto_Action_Arrow_Left, anchor.x - 6,
                     anchor.y - 5);
        // Placed by the width of the normal arrow even when the highlighted one is showing, so the
        // label stays still while the key is held. The right side does the same.
        T_MENU_vText(pBitmap, 35, anchor.x - 6 + static_cast<S32>(G_ICON_u32GetWidth(&OV_Zanto_Action_Arrow_Left)),
                     anchor.y + 5, pBold14, s_Text(pParams->left.pText));
    }
    if (pParams->right.pText != nullptr) {
        const G_TEXT right = s_Text(pParams->right.pText);
        const S32 t = static_cast<S32>(G_STRING_u32GetWidth(pBold14, right));
        T_MENU_vText(pBitmap, 35, anchor.x + W - static_cast<S32>(G_ICON_u32GetWidth(&OV_Zanto_Action_Arrow)) - t - 13,
                     anchor.y + 5, pBold14, right);
        const BOOLEAN bHeld = bContinuousPress && u32LastKey == CURSOR_EAST;
        const ICON *pIcon = bHeld ? &arrow_right_highlight_icon : &OV_Zanto_Action_Arrow;
        // Here the width of the icon actually shown is used, which keeps its right edge 12 pixels
        // inside the control in both states.
        T_MENU_vIcon(pBitmap, pIcon, anchor.x + W - static_cast<S32>(G_ICON_u32GetWidth(pIcon)) - 12, anchor.y - 5);
    }
}

namespace {

// The active icon needs all three: the key held, a button marked for continuous action, and an
// active icon to show. It is drawn at the position worked out from the normal icon, so a pair
// should match in size.
void s_vComboButton(BITMAP *pBitmap, const COMBO_BOX_ACTION &button, BOOLEAN bHeld, S32 x, S32 y)
{
    const ICON *pIcon = (bHeld && button.bContinuousAction && button.pActiveIcon != nullptr) ? button.pActiveIcon
                                                                                              : button.pIcon;
    T_MENU_vIcon(pBitmap, pIcon, x, y);
}

// An absent icon counts as zero wide, so the centring sums can be written without testing for it.
S32 s_s32IconW(const ICON *pIcon)
{
    return pIcon != nullptr ? static_cast<S32>(G_ICON_u32GetWidth(pIcon)) : 0;
}

S32 s_s32IconH(const ICON *pIcon)
{
    return pIcon != nullptr ? static_cast<S32>(G_ICON_u32GetHeight(pIcon)) : 0;
}

} // namespace

// Lays everything out from the centre cx, cy: four buttons round the edge with their texts on the
// inner side, and the title with an icon or number in the middle. The texts of the top and lower
// buttons decide how the middle is arranged, so they are handled before the title.
void U_MENU_vDrawControlComboBox(BITMAP *pBitmap, POINT anchor, DB_DATA_TYPE value,
                                 const M_COMBO_BOX_PARAMETERS *pParams, DATA_FORMAT, U32 u32BoxWidth,
                                 U32 u32BoxHeight, BOOLEAN bActive, U32 u32LastKey, BOOLEAN bDisabled)
{
    const FONT_DEF *pReg = T_MENU_pFontRegular17();
    // Disabling changes only the colour of the texts; the icons are drawn as usual.
    const U32 u = bDisabled ? 239 : 35;
    // An inactive box drops the last key, so a key meant for another control does not show the top
    // or lower button as held.
    const U32 key = bActive ? u32LastKey : 0;
    const S32 W = static_cast<S32>(u32BoxWidth);
    const S32 cx = anchor.x + W / 2;
    const S32 cy = anchor.y + static_cast<S32>(u32BoxHeight) / 2;
    auto width = [&](const FONT_DEF *pFont, G_TEXT text) { return static_cast<S32>(G_STRING_u32GetWidth(pFont, text)); };

    const COMBO_BOX_ACTION &l = pParams->left;
    const COMBO_BOX_ACTION &r = pParams->right;
    const COMBO_BOX_ACTION &t = pParams->top;
    const COMBO_BOX_ACTION &lo = pParams->lower;
    if (l.pText != nullptr) {
        T_MENU_vText(pBitmap, u, anchor.x + 12, cy - 32, pReg, s_Text(l.pText));
    }
    s_vComboButton(pBitmap, l, key == CURSOR_WEST, anchor.x + 5, cy - s_s32IconH(l.pIcon) / 2);
    if (r.pText != nullptr) {
        const G_TEXT text = s_Text(r.pText);
        T_MENU_vText(pBitmap, u, anchor.x + W - width(pReg, text) - 12, cy - 32, pReg, text);
    }
    s_vComboButton(pBitmap, r, key == CURSOR_EAST, anchor.x + W - s_s32IconW(r.pIcon) - 5,
                   cy - s_s32IconH(r.pIcon) / 2);
    s_vComboButton(pBitmap, t, key == 32, cx - s_s32IconW(t.pIcon) / 2, cy - s_s32IconH(t.pIcon) / 2 + 59);
    // Set as soon as the top or the lower button has a text. The title then moves to the middle in
    // the larger face, and the dividers at the end are left out.
    BOOLEAN bLargeCentre = FALSE;
    if (t.pText != nullptr) {
        const G_TEXT text = s_Text(t.pText);
        T_MENU_vText(pBitmap, u, cx - width(pReg, text) / 2, cy + 28, pReg, text);
        bLargeCentre = TRUE;
    }
    if (lo.pText != nullptr) {
        const G_TEXT text = s_Text(lo.pText);
        T_MENU_vText(pBitmap, u, cx - width(pReg, text) / 2, cy - 44, pReg, text);
        bLargeCentre = TRUE;
    }
    s_vComboButton(pBitmap, lo, key == 64, cx - s_s32IconW(lo.pIcon) / 2, cy - s_s32IconH(lo.pIcon) / 2 - 59);
    // The icon and the number belong to the title and are not drawn without one. An icon takes
    // precedence over the number.
    if (pParams->pTitle != nullptr) {
        if (pParams->pIcon != nullptr) {
            T_MENU_vIcon(pBitmap, pParams->pIcon, cx - s_s32IconW(pParams->pIcon) / 2,
                         cy - s_s32IconH(pParams->pIcon) / 2 + 14);
        } else if (pParams->bDisplayNumeric) {
            char acNarrow[32];
            // The value is read as a float here whatever the control's format, so a record that
            // asks for the number must be given a float.
            std::snprintf(acNarrow, sizeof acNarrow, "%.1f", static_cast<double>(value.fVal));
            const G_STRING_IN_FORM number(acNarrow);
            // Raised by three pixels when a unit follows, to make room for the small unit text
            // beneath it.
            const S32 ny = pParams->eUnitType != 0 ? cy + 3 : cy;
            T_MENU_vText(pBitmap, u, cx - width(s_pBold38(), number.text()) / 2, ny, s_pBold38(), number.text());
            if (pParams->eUnitType != 0) {
                // The current language's own unit text.
                const G_TEXT unit = G_TEXT::InForm(
                    H_DATABASE_pcUnitsString(pParams->eUnitType, static_cast<U32>(nCurrentLanguage())));
                T_MENU_vText(pBitmap, u, cx - width(s_pBold9(), unit) / 2, cy - 11, s_pBold9(), unit);
            }
        }
        const G_TEXT title = s_Text(pParams->pTitle);
        const FONT_DEF *pTitleFont = bLargeCentre ? s_pRegular26() : pReg;
        T_MENU_vText(pBitmap, u, cx - width(pTitleFont, title) / 2, bLargeCentre ? cy - 11 : cy - 32, pTitleFont,
                     title);
    }
    // The dividers stand 45 pixels either side of the centre and set the left and right buttons
    // apart from the title. Top and lower texts are centred on the same cx and may be wider than
    // those 90 pixels.
    if (!bLargeCentre) {
        T_MENU_vLine(pBitmap, 236, cx - 45, cy + 62, cx - 45, cy - 62);
        T_MENU_vLine(pBitmap, 236, cx + 45, cy + 62, cx + 45, cy - 62);
    }
}
