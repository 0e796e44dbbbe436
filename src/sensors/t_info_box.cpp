// Drawing one data box (bar, value with its tenths, units, title) and the
// layout queries that tell the views how wide the data-box column is.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "g_box.h"
#include "u_fonts.h"
#include "g_fonts.h"
#include "g_line.h"
#include "g_string.h"
#include "h_database.h"
#include "lang_text.h"
#include "t_info.h"
#include "t_info_internal.h"
#include "u_lang.h"
#include "u_wstring.h"

namespace {

// This is an index for T_INFO_colEntry, not a colour value. s_vText does the lookup, so callers
// hand over entry numbers and never a finished COLOR.
constexpr U32 TEXT_WHITE = 35;

// Ties a box key to its title. The two pointers lead to string tables that go to G_TEXT together
// with nLang, so a row holds no language of its own.
struct TitleRow {
    FOURCHARID fcid;
    const char *const * pText;
    const char *const * pNumbered; // with "SFEF" 1; null: no numbered form
};

} // namespace

namespace {

// Searched from the top, and the first match wins. A key with no row here, such as "INVL", gets no
// title at all. Keys may share a title, as "IDTG" and "IDTF" do.
const TitleRow s_aTitles[] = {
    {FCID("IBAT"), Battery, nullptr},   {FCID("IBRG"), Bearing, nullptr}, {FCID("ICMG"), CMG, nullptr},
    {FCID("IDEP"), Depth, nullptr},     {FCID("IDER"), R_Depth, nullptr}, {FCID("IDST"), DIST, nullptr},
    {FCID("IDTG"), DTG, nullptr},       {FCID("IDTF"), DTG, nullptr},     {FCID("IETA"), ETA, nullptr},
    {FCID("IETF"), ETA, nullptr},       {FCID("IHDC"), Heading, nullptr}, {FCID("IHDG"), COG, nullptr},
    {FCID("IPTH"), Pitch, nullptr},     {FCID("IROL"), Roll, nullptr},    {FCID("IRTP"), R_Temp, Temp_3},
    {FCID("IRTS"), R_A_Temp, Temp_4},   {FCID("ISMG"), SMG, nullptr},     {FCID("ISOG"), SOG, nullptr},
    {FCID("ISPD"), Speed, nullptr},     {FCID("ISTW"), STW, nullptr},     {FCID("ITAW"), Timer_, nullptr},
    {FCID("ITMO"), Time, nullptr},      {FCID("ITMP"), Temp, Temp_1},     {FCID("ITMT"), Temp, Temp_1},
    {FCID("ITMS"), Aux_Temp_InfoTitle, Temp_2}, {FCID("ITRK"), TRK, nullptr}, {FCID("ITTG"), TTG, nullptr},
    {FCID("ITTF"), TTG, nullptr},       {FCID("IVLT"), VLT, nullptr},     {FCID("IVMG"), VMG, nullptr},
    {FCID("IXTE"), XTE, nullptr},
};

// Titles that end at a fixed column instead of starting at the caller's x.
// T_INFO_vDrawInfoBoxTitle consults the list only when it draws in one of its two size 14 fonts.
const FOURCHARID s_aRightAlignedTitles[] = {FCID("IXTE"), FCID("IDTG"), FCID("IDST"), FCID("ITTG"),
                                            FCID("ICMG"), FCID("ISMG"), FCID("ITRK"), FCID("ITTF"),
                                            FCID("IDTF"), FCID("IETA"), FCID("IETF")};

bool s_bIn(FOURCHARID fcid, const FOURCHARID *pList, size_t uCount)
{
    for (size_t i = 0; i < uCount; ++i) {
        if (pList[i] == fcid) {
            return true;
        }
    }
    return false;
}

// A negative x counts from the right edge, a negative y from the top.
void s_vFromEdges(const BITMAP *pBitmap, S32 &x, S32 &y)
{
    // On a bitmap 800 wide, x = -100 becomes 700. A coordinate that is already zero or more passes
    // through unchanged, which lets T_INFO_nDrawDigitsInfoBox resolve a position and hand the
    // result to T_INFO_vDrawInfoBar, which resolves it again.
    if (x < 0) {
        x += pBitmap->pixels_wide;
    }
    if (y < 0) {
        y += pBitmap->pixels_high;
    }
}

void s_vFill(BITMAP *pBitmap, U32 u32Entry, S32 x, S32 y, S32 w, S32 h)
{
    // The size is checked while still signed, because the casts to U32 below would turn a negative
    // one into a huge box.
    if (w <= 0 || h <= 0) {
        return;
    }
    const POINT pt{static_cast<PIXEL>(x), static_cast<PIXEL>(y)};
    G_BOX_vDrawFilled(pBitmap, T_INFO_colEntry(u32Entry), &pt, static_cast<U32>(w), static_cast<U32>(h));
}

// Draws three outlines inside one another, each a pixel further in, and then fills what remains. A
// box 100 wide gets outlines 100, 98 and 96 wide around a fill 94 wide.
void s_vBorderedBar(BITMAP *pBitmap, S32 x, S32 y, S32 w, S32 h, bool bBlendFill)
{
    const COLOR colBorder = T_INFO_colEntry(130);
    POINT pt{static_cast<PIXEL>(x), static_cast<PIXEL>(y)};
    G_BOX_vDrawRounded(pBitmap, colBorder, &pt, static_cast<U32>(w), static_cast<U32>(h), 5);
    for (S32 i = 1; i <= 2; ++i) {
        pt = {static_cast<PIXEL>(x + i), static_cast<PIXEL>(y + i)};
        G_BOX_vDrawRounded(pBitmap, colBorder, &pt, static_cast<U32>(w - 2 * i), static_cast<U32>(h - 2 * i), 3);
    }
    pt = {static_cast<PIXEL>(x + 3), static_cast<PIXEL>(y + 3)};
    // The border takes three pixels on each side, so with 6 or less in either direction no
    // interior remains to fill.
    if (w <= 6 || h <= 6) {
        return;
    }
    if (bBlendFill) {
        G_BOX_vDrawRoundedFilledAlpha(pBitmap, T_INFO_colEntry(128), &pt, static_cast<U32>(w - 6),
                                      static_cast<U32>(h - 6), 3, T_INFO_u8Alpha());
    } else {
        G_BOX_vDrawRoundedFilled(pBitmap, T_INFO_colEntry(128), &pt, static_cast<U32>(w - 6), static_cast<U32>(h - 6),
                                 3);
    }
}

// The point goes on by pointer and callers continue from where the call leaves it: s_vDrawValue
// puts the tenths there, and T_INFO_nDrawDigitsInfoBox the units of a left-justified box.
void s_vText(BITMAP *pBitmap, U32 u32Entry, POINT *pt, const FONT_DEF *pFont, G_TEXT text)
{
    G_STRING_vPut(pBitmap, T_INFO_colEntry(u32Entry), pt, pFont, text);
}

// The value and units of a box, both in the language's form.
struct BoxStrings {
    char acValue[T_INFO_VALUE_SIZE];
    // Not owned by the struct. It points at g_acEmptyText or at the text T_INFO_nInfoStrings
    // chose.
    const char *pcUnits;
    // FALSE makes the value blink: while T_INFO_bBlinkState is FALSE too, the box shows its bar
    // and nothing else.
    BOOLEAN bValid;
    // Holds for one particular value font, so it has to be fetched again whenever that font
    // changes.
    S32 nValueWidth;
    S32 nUnitsWidth;
};

// Sets every field of the struct, so nothing from an earlier T_INFO_nInfoStrings call shows
// through. Marking the dashes valid keeps them from blinking, and the empty units suppress both
// the unit text and its tick.
void s_vDashes(BoxStrings &s, const FONT_DEF *pValueFont)
{
    char acWork[] = "---";
    U_WSTRING_vAscii2Unicode(s.acValue, acWork, 0, FALSE);
    s.pcUnits = g_acEmptyText;
    s.bValid = TRUE;
    s.nValueWidth = static_cast<S32>(G_STRING_u32GetWidth(pValueFont, G_TEXT::InForm(s.acValue)));
    s.nUnitsWidth = 0;
}

// A text in the language's form that is not empty; an 8-bit one is read no
// further than its terminator.
bool s_bHasText(const char *pcText)
{
    return U_WSTRING_bIsStringNull(pcText) == FALSE;
}

// The value, with its tenths in the tenths font when the fonts differ.
void s_vDrawValue(BITMAP *pBitmap, POINT *pt, BoxStrings &s, const FONT_DEF *pValueFont, const FONT_DEF *pTenthsFont)
{
    // Equal fonts need no split. LARGE_TENTHS relies on this, since the caller then makes the
    // tenths font the value font.
    if (pValueFont == pTenthsFont) {
        s_vText(pBitmap, TEXT_WHITE, pt, pValueFont, G_TEXT::InForm(s.acValue));
        return;
    }
    char acWhole[T_INFO_VALUE_SIZE] = {};
    char *pTenths = nullptr;
    // After a split both parts are drawn through the same pt, so the tenths follow directly behind
    // the whole part. A value that does not split is drawn in one piece in the value font.
    if (T_INFO_pSplitTenths(s.acValue, acWhole, &pTenths, FALSE) != FALSE) {
        s_vText(pBitmap, TEXT_WHITE, pt, pValueFont, G_TEXT::InForm(acWhole));
        s_vText(pBitmap, TEXT_WHITE, pt, pTenthsFont, G_TEXT::InForm(pTenths));
    } else {
        s_vText(pBitmap, TEXT_WHITE, pt, pValueFont, G_TEXT::InForm(s.acValue));
    }
}

// The forced format, or "SFMT" for DONT_FORCE.
DIGITS_FORMAT s_eDigitsFormat(DIGITS_FORMAT eForceFormat)
{
    if (eForceFormat != DONT_FORCE) {
        return eForceFormat;
    }
    // The preset is the format used when "SFMT" cannot be fetched, which is why the result of the
    // call is ignored.
    U32 u32Format = SMALL_TENTHS;
    (void)H_DATABASE_bFetchU32(FCID("SFMT"), &u32Format, nullptr, nullptr);
    return static_cast<DIGITS_FORMAT>(u32Format);
}

} // namespace

// Looks the style up in a table of plain fills first and turns to the switch for rounded, bordered
// and blended bars. A style found in neither, such as IBS_NONE, paints nothing, so text can be
// drawn over a background that is already there.
void T_INFO_vDrawInfoBar(BITMAP *pBitmap, S32 nBoxWidth, S32 nHeight, S32 nXPosition, S32 nYPosition,
                         INFO_BOX_STYLE eBoxStyle)
{
    S32 x = nXPosition;
    S32 y = nYPosition;
    s_vFromEdges(pBitmap, x, y);
    S32 h = nHeight;
    // Above the bottom row the bar grows by one row on each side so that stacked boxes meet. With
    // a height of 94, y = 97 covers rows 96 to 191 and y = 193 covers rows 192 to 287, leaving no
    // gap between them.
    if (y > 0) {
        y -= 1;
        h += 2;
    }
    const POINT pt{static_cast<PIXEL>(x), static_cast<PIXEL>(y)};
    if (nBoxWidth <= 0 || h <= 0) {
        return;
    }
    const U32 w = static_cast<U32>(nBoxWidth);
    // The plain filled bars, by the colour-table entry they fill with.
    static const struct {
        INFO_BOX_STYLE eStyle;
        U32 u32Entry;
    } s_aFills[] = {{IBS_BLACK_BAR, 131},         {IBS_RED_BAR, 132},
                    {IBS_WHITE_BAR, 128},         {IBS_ALWAYS_WHITE_BAR, 35},
                    {IBS_ZANTO_LIGHT_GRAY_BAR, 236}, {IBS_ZANTO_DARK_GRAY_BAR, 238},
                    {IBS_ZANTO_ORVANE_YELLOW_BAR, 241}};
    for (const auto &fill : s_aFills) {
        if (fill.eStyle == eBoxStyle) {
            s_vFill(pBitmap, fill.u32Entry, x, y, nBoxWidth, h);
            return;
        }
    }
    switch (eBoxStyle) {
    case IBS_GRAY_ROUNDED_BORDER:
        s_vBorderedBar(pBitmap, x, y, nBoxWidth, h, false);
        break;
    case IBS_SEMITRANSPARENT_GRAY_ROUNDED_BORDER:
        s_vBorderedBar(pBitmap, x, y, nBoxWidth, h, true);
        break;
    case IBS_ALWAYS_BLACK_ROUNDED_BAR:
    case IBS_DK_GRAY_ROUNDED_BAR:
    case IBS_LT_GRAY_ROUNDED_BAR:
    case IBS_WHITE_ROUNDED_BAR: {
        static const U32 s_au32Entry[] = {32, 130, 129, 128};
        // The subtraction needs the four rounded styles to have consecutive enum values in the
        // order of this table. Reordering the enum would pick a wrong colour or read outside the
        // array.
        G_BOX_vDrawRoundedFilled(pBitmap, T_INFO_colEntry(s_au32Entry[eBoxStyle - IBS_ALWAYS_BLACK_ROUNDED_BAR]), &pt,
                                 w, static_cast<U32>(h), 10);
        break;
    }
    case IBS_SEMITRANSPARENT_ZANTO_DARK_GRAY_BAR:
        // Uses the same colour entry as IBS_ZANTO_DARK_GRAY_BAR, but mixed by the alpha in force
        // at this moment, so the alpha has to be set before the box is drawn.
        G_BOX_vDrawFilledAlpha(pBitmap, T_INFO_colEntry(238), &pt, w, static_cast<U32>(h), T_INFO_u8Alpha());
        break;
    default:
        break;
    }
}

// ppt is both input and output: it brings the starting position and, once a title is drawn, takes
// the point as the text call left it. Without a title it stays untouched.
void T_INFO_vDrawInfoBoxTitle(BITMAP *pBitmap, POINT *ppt, FOURCHARID fcid, const FONT_DEF *pUnitsFont, U32 nLang)
{
    const char *const * pText = nullptr;
    for (const TitleRow &row : s_aTitles) {
        if (row.fcid == fcid) {
            // The && binds tighter than the ?:, so "SFEF" is looked up only for a row that has a
            // numbered form.
            pText = row.pNumbered != nullptr && T_INFO_bSetting(FCID("SFEF")) != FALSE ? row.pNumbered : row.pText;
            break;
        }
    }
    if (pText == nullptr) {
        return;
    }
    const bool bWide = U_LANG_bIsUnicodeLanguage(nLang) != FALSE;
    // A Unicode language overrides the caller's font, and with it always enters the size 14 layout
    // below.
    const FONT_DEF *pFont = bWide ? arialuni_size14_font_def_ptr : pUnitsFont;
    S32 x = ppt->x;
    S32 y = ppt->y;
    if (pFont == myriad_pro_bold_size14_font_def_ptr || pFont == arialuni_size14_font_def_ptr) {
        if (!bWide && fcid == FCID("ISPD")) {
            pText = SOG;
        }
        if (s_bIn(fcid, s_aRightAlignedTitles, std::size(s_aRightAlignedTitles))) {
            // The caller's x is ignored here. The title ends at column 156 of the bitmap, so one
            // 40 pixels wide starts at 116.
            x = 156 - static_cast<S32>(G_STRING_u32GetWidth(pFont, G_TEXT(pText, nLang)));
        } else {
            x += 2;
        }
        y += 1;
    }
    s_vFromEdges(pBitmap, x, y);
    POINT pt{static_cast<PIXEL>(x), static_cast<PIXEL>(y + 5)};
    s_vText(pBitmap, TEXT_WHITE, &pt, pFont, G_TEXT(pText, nLang));
    *ppt = pt;
}

// Settles the format and fonts first, then gets the strings and their widths, and only then draws
// bar, value, units and title, since the bar's width depends on the text. Returns the width used,
// or 0 with nothing drawn when there are no strings.
S32 T_INFO_nDrawDigitsInfoBox(BITMAP *pBitmap, S32 nMinWidth, S32 nHeight, S32 nXPosition, S32 nYPosition,
                              FOURCHARID fcid, const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont,
                              const FONT_DEF *pTenthsFont, DIGITS_FORMAT eForceFormat, INFO_BOX_STYLE eBoxStyle,
                              INFO_JUSTIFICATION eJustification, U32 nLang)
{
    const DIGITS_FORMAT eFormat = s_eDigitsFormat(eForceFormat);
    if (eFormat == LARGE_TENTHS) {
        pTenthsFont = pValueFont;
    }
    if (fcid == FCID("ITAW")) {
        pValueFont = T_INFO_pFont(44);
    }
    BoxStrings s{};
    s.pcUnits = g_acEmptyText;
    // "INVL" goes straight to the dashes and is never looked up.
    bool bDashes = fcid == FCID("INVL");
    if (!bDashes) {
        if (T_INFO_nInfoStrings(s.acValue, &s.pcUnits, &s.bValid, 0, fcid, pValueFont, pUnitsFont, pTenthsFont,
                                eFormat, nLang, T_INFO_VALUE_SIZE, &s.nValueWidth, &s.nUnitsWidth) == 0) {
            return 0;
        }
        // A value wider than 158 pixels in font 62 drops to font 44. The strings are then fetched
        // a second time, because the widths in s still belong to the larger font and would
        // misplace the text.
        if (s.nValueWidth > 158 && pValueFont == T_INFO_pFont(62)) {
            pValueFont = T_INFO_pFont(44);
            if (eFormat == LARGE_TENTHS) {
                pTenthsFont = pValueFont;
            }
            (void)T_INFO_nInfoStrings(s.acValue, &s.pcUnits, &s.bValid, 0, fcid, pValueFont, pUnitsFont,
                                      pTenthsFont, eFormat, nLang, T_INFO_VALUE_SIZE, &s.nValueWidth,
                                      &s.nUnitsWidth);
        }
        // Cross-track error and "IVMG" give way to dashes, but only while both settings are on.
        bDashes = (fcid == FCID("IXTE") || fcid == FCID("IVMG")) && T_INFO_bSetting(FCID("SNCM")) != FALSE &&
                  T_INFO_bSetting(FCID("CCNC")) != FALSE;
    }
    if (bDashes) {
        // Comes after every change of value font, so the dashes are measured in the font they are
        // drawn with.
        s_vDashes(s, pValueFont);
    }
    // The minimum is a floor, not a limit. With a minimum of 158, a value of 120 and units of 30
    // the box is 158 wide; with a minimum of 20 and a value of 60 it grows to 60.
    const S32 W = std::max({nMinWidth, s.nValueWidth, s.nUnitsWidth + 4});
    S32 X = nXPosition;
    S32 Y = nYPosition;
    s_vFromEdges(pBitmap, X, Y);
    T_INFO_vDrawInfoBar(pBitmap, W, nHeight, X, Y, eBoxStyle);
    // The full width is returned in the dark phase as well, so a blinking box does not change the
    // caller's layout.
    if (s.bValid == FALSE && T_INFO_bBlinkState() == FALSE) {
        return W;
    }
    const bool bUnits = s_bHasText(s.pcUnits);
    const S32 v = s.nValueWidth;
    const S32 u = s.nUnitsWidth;
    // The default places the value two pixels short of the right edge: at X = 0, with W = 158 and
    // v = 100, it starts at 56.
    S32 xValue = X + W - v - 2;
    bool bTopRight = true;
    bool bTick = W > 157;
    switch (eJustification) {
    case INSTRUMENTATION_JUSTIFY_LEFT:
        // In spite of the LEFT in the name, the value is placed from the right edge and leaves
        // room for the units. W = 158, v = 80 and u = 20 give an offset of 54.
        xValue = X + W - v - (bUnits ? u + 4 : 0);
        bTick = false;
        break;
    case INSTRUMENTATION_JUSTIFY_RIGHT_NO_TICK:
        xValue = X + W - v;
        bTick = false;
        break;
    case JUSTIFY_LEFT:
        xValue = X + 4;
        bTopRight = false;
        bTick = false;
        break;
    case JUSTIFY_RIGHT:
        xValue = X + W - v - (bUnits ? u + 6 : 0);
        bTopRight = false;
        bTick = false;
        break;
    default:
        break;
    }
    POINT pt{static_cast<PIXEL>(xValue), static_cast<PIXEL>(Y + 4)};
    s_vDrawValue(pBitmap, &pt, s, pValueFont, pTenthsFont);
    if (bUnits) {
        const FONT_DEF *pFont14 = T_INFO_pFont(14);
        const G_TEXT units = G_TEXT::InForm(s.pcUnits);
        POINT ptUnits{};
        if (bTopRight) {
            const S32 s32Gap = fcid == FCID("STLD") ? 1 : 2;
            ptUnits = {static_cast<PIXEL>(X + W - s32Gap - static_cast<S32>(G_STRING_u32GetWidth(pFont14, units))),
                       static_cast<PIXEL>(Y + nHeight + 7 - static_cast<S32>(G_FONTS_u32GetCoreHeight(pUnitsFont)))};
        } else {
            // Reads pt after s_vDrawValue has moved it to the end of the value, so the value must
            // be drawn first.
            ptUnits = {static_cast<PIXEL>(pt.x + 2), pt.y};
        }
        // s_vText moves ptUnits, while the tick is measured from where the units began.
        const POINT ptUnitsStart = ptUnits;
        s_vText(pBitmap, TEXT_WHITE, &ptUnits, pFont14, units);
        if (bTopRight && bTick) {
            for (S32 dx = 4; dx <= 5; ++dx) {
                const POINT a{static_cast<PIXEL>(ptUnitsStart.x - dx), ptUnitsStart.y};
                const POINT b{static_cast<PIXEL>(ptUnitsStart.x - dx), static_cast<PIXEL>(ptUnitsStart.y + 15)};
                G_LINE_vDraw(pBitmap, T_INFO_colEntry(236), &a, &b);
            }
        }
    }
    // The x given here holds for titles that are not right-aligned; T_INFO_vDrawInfoBoxTitle
    // replaces it for the others in its size 14 layout.
    POINT ptTitle{static_cast<PIXEL>(bTopRight ? X + 4 : X + 98),
                  static_cast<PIXEL>(Y + nHeight - 2 - static_cast<S32>(G_FONTS_u32GetCoreHeight(pUnitsFont)))};
    T_INFO_vDrawInfoBoxTitle(pBitmap, &ptTitle, fcid, bTopRight ? T_INFO_pFont(17) : pUnitsFont, nLang);
    return W;
}

S32 T_INFO_nDrawInfoBox(BITMAP *pBitmap, S32 nMinWidth, S32 nHeight, S32 nXPosition, S32 nYPosition,
                        FOURCHARID fcid, const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont,
                        INFO_BOX_STYLE eBoxStyle, INFO_JUSTIFICATION eJustification, U32 nLang)
{
    return T_INFO_nDrawDigitsInfoBox(pBitmap, nMinWidth, nHeight, nXPosition, nYPosition, fcid, pValueFont,
                                     pUnitsFont, pValueFont, DONT_FORCE, eBoxStyle, eJustification, nLang);
}

S32 T_INFO_nMeasureDigitsInfoBox(S32 nMinWidth, FOURCHARID fcid, const FONT_DEF *pValueFont,
                                 const FONT_DEF *pUnitsFont, const FONT_DEF *pTenthsFont, DIGITS_FORMAT eForceFormat,
                                 INFO_BOX_STYLE eBoxStyle, U32 nLang)
{
    const DIGITS_FORMAT eFormat = s_eDigitsFormat(eForceFormat);
    char acValue[T_INFO_VALUE_SIZE] = {};
    const char *pcUnits = nullptr;
    BOOLEAN bValid = FALSE;
    // No width pointers are passed, because only the returned sum matters here. The caller's fonts
    // are used as given; the switch to font 44 belongs to drawing.
    const S32 nSum = T_INFO_nInfoStrings(acValue, &pcUnits, &bValid, 0, fcid, pValueFont, pUnitsFont, pTenthsFont,
                                         eFormat, nLang, T_INFO_VALUE_SIZE, nullptr, nullptr);
    if (nSum == 0 && pcUnits == nullptr) {
        return 0;
    }
    const bool bBordered = eBoxStyle == IBS_GRAY_ROUNDED_BORDER || eBoxStyle == IBS_SEMITRANSPARENT_GRAY_ROUNDED_BORDER;
    // A bordered box adds 13 pixels and a plain one 1, so a sum of 60 measures 73 or 61 when the
    // minimum is smaller.
    return std::max(nMinWidth, nSum + (bBordered ? 13 : 1));
}

S32 T_INFO_nMeasureInfoBox(S32 nMinWidth, FOURCHARID fcid, const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont,
                           INFO_BOX_STYLE eBoxStyle, U32 nLang)
{
    return T_INFO_nMeasureDigitsInfoBox(nMinWidth, fcid, pValueFont, pUnitsFont, pValueFont, DONT_FORCE, eBoxStyle,
                                        nLang);
}

// Taking a pointer to an array of exactly 27 strings makes the compiler reject a table of another
// length.
void T_INFO_vDrawText(BITMAP *pBitmap, S32 nXPosition, S32 nYPosition, const char *(*pString)[27],
                      const FONT_DEF *pFont, U32 nLang)
{
    POINT pt{static_cast<PIXEL>(nXPosition), static_cast<PIXEL>(nYPosition)};
    s_vText(pBitmap, TEXT_WHITE, &pt, pFont, G_TEXT(*pString, nLang));
}

void T_INFO_vDrawInfoTitleText(BITMAP *pBitmap, S32 nXPosition, S32 nYPosition, const char *(*pString)[27],
                               const FONT_DEF *pFont, U32 nLang)
{
    T_INFO_vDrawText(pBitmap, nXPosition, nYPosition + 5, pString, pFont, nLang);
}

void T_INFO_vDrawTextRight(BITMAP *pBitmap, S32 nXPosition, S32 nYPosition, const char *(*pString)[27],
                           const FONT_DEF *pFont, U32 nLang)
{
    const G_TEXT text(*pString, nLang);
    // nXPosition is the right end of the text. A text 60 wide starts at 140 for position 200, but
    // at 0 for position 30, where it runs on past the requested end.
    const S32 x = std::max<S32>(0, nXPosition - static_cast<S32>(G_STRING_u32GetWidth(pFont, text)));
    POINT pt{static_cast<PIXEL>(x), static_cast<PIXEL>(nYPosition)};
    s_vText(pBitmap, 131, &pt, pFont, text);
}

// Tells the views how many pixels at the left belong to the data boxes: 160 for the column, 300
// for the big digits, or 0.
U32 T_INFO_u32XOrigin(void)
{
    const S32 v = T_INFO_eCurrentView();
    const bool bAlways = v == DIAGNOSTIC_SELF_TEST || v == DIAGNOSTIC_ACCESSORY_CATALOG ||
                         v == DIAGNOSTIC_GPS_CARTOGRAPHY || v == MEGA_DIGIT_VIEW_PRIORITY ||
                         v == MEGA_DIGIT_ICE_VIEW_PRIORITY;
    if (!bAlways && T_INFO_eDataBoxOption() != DATA_BOXES_ON) {
        return 0;
    }
    if ((v >= 0 && v <= 2) || (v >= 4 && v <= 7) || (v >= 60 && v <= 62) || v == 68 || (v >= 155 && v <= 159)) {
        return 0;
    }
    if (v == MEGA_DIGIT_VIEW_PRIORITY || v == MEGA_DIGIT_ICE_VIEW_PRIORITY) {
        return 300;
    }
    const FOURCHARID *pSlots = T_INFO_pSlotsInUse(fcidSelectionSonar);
    // One valid slot is enough to reserve the whole column.
    for (int i = 0; i < 5; ++i) {
        if (T_INFO_bFCIDIsValidSelection(pSlots[i]) != FALSE) {
            return 160;
        }
    }
    return 0;
}

// Answers 162 when a filled box meets the rows nMinY to nMaxY, and 0 otherwise. Slot k covers rows
// 382 - 96k to 482 - 96k, going down the screen.
S32 T_INFO_nBoxWidth_Common(S32 nMinY, S32 nMaxY, const FOURCHARID *fcidSelection)
{
    for (S32 k = 0; k < 5; ++k) {
        // Later slots lie lower still, so none of them can meet the range. For rows 300 to 350,
        // slot 0 is skipped as too high, slot 1 (286 to 386) is examined, and slot 2 ends the
        // search because 300 is above 290.
        if (nMinY > 482 - 96 * k) {
            return 0;
        }
        if (nMaxY <= 381 - 96 * k) {
            continue;
        }
        U32 u32Descriptor = 0;
        DB_ATTRIBUTES slot{};
        if (H_DATABASE_bFetchU32(fcidSelection[k], &u32Descriptor, nullptr, &slot) == FALSE ||
            slot.DataType != D_FCID || u32Descriptor == 0) {
            continue;
        }
        DB_DATA_TYPE dbTarget;
        DB_ATTRIBUTES descriptor{};
        if (H_DATABASE_bFetch(u32Descriptor, &dbTarget, nullptr, &descriptor) == FALSE) {
            continue;
        }
        DB_DATA_TYPE dbIgnored;
        // A descriptor holding a pointer counts at once, since a function draws that box. One
        // holding a key counts only if the key can be fetched.
        if (descriptor.DataType == D_POINTER ||
            (descriptor.DataType == D_FCID && H_DATABASE_bFetch(dbTarget.u32Val, &dbIgnored, nullptr, nullptr))) {
            return 162;
        }
    }
    return 0;
}

S32 T_INFO_nBoxWidth_SonarView(S32 nMinY, S32 nMaxY)
{
    return T_INFO_nBoxWidth_Common(nMinY, nMaxY, T_INFO_pSlotsInUse(fcidSelectionSonar));
}

S32 T_INFO_nBoxWidth_TrackChartView(S32 nMinY, S32 nMaxY)
{
    return T_INFO_nBoxWidth_Common(nMinY, nMaxY, T_INFO_pSlotsInUse(fcidSelectionTrackChart));
}

// Returns a colour-table entry for the overlay text and hands back the opposite one, 32 against
// 35, for its outline, so the two always contrast.
U32 T_INFO_u32GetDataBoxOverlayColor(LAYER_ID eView, U32 *pu32ColorOutline)
{
    static const S32 s_a2D[] = {21, 26, 29, 31, 32, 33, 37, 40, 51, 63, 64, 66, 69};
    static const S32 s_aDown[] = {23, 28, 59};
    static const S32 s_aSide[] = {24, 36, 39, 49, 50};
    auto bIn = [eView](const S32 *p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            if (p[i] == eView) {
                return true;
            }
        }
        return false;
    };
    auto u32Setting = [](FOURCHARID fcid) {
        // The preset stands for a setting that cannot be fetched. It lies outside both "SSPL"
        // ranges, giving the normal colours, but differs from 2, so the down and side views get
        // the inverse ones.
        U32 u32 = 0xFFFFFFFF;
        (void)H_DATABASE_bFetchU32(fcid, &u32, nullptr, nullptr);
        return u32;
    };
    bool bInverse = eView == RADAR_VIEW_PRIORITY;
    if (bIn(s_a2D, std::size(s_a2D))) {
        const U32 p = u32Setting(FCID("SSPL"));
        bInverse = (p >= 8 && p <= 17) || (p >= 19 && p <= 22);
    } else if (bIn(s_aDown, std::size(s_aDown))) {
        bInverse = u32Setting(FCID("SDSC")) != 2;
    } else if (bIn(s_aSide, std::size(s_aSide))) {
        bInverse = u32Setting(FCID("SSSC")) != 2;
    }
    // The outline is optional; null means the caller wants the text colour alone.
    if (pu32ColorOutline != nullptr) {
        *pu32ColorOutline = bInverse ? 32 : 35;
    }
    return bInverse ? 35 : 32;
}
