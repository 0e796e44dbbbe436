// The data-box layers: the column of five boxes at the left edge, the three
// big-digit boxes, the destination and man-overboard bars and the cursor
// information bar. All run on the view task while it composes a frame.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "g_box.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "h_database.h"
#include "lang_text.h"
#include "t_info.h"
#include "t_info_internal.h"
#include "t_info_peers.h"
#include "t_nav_twr.h"
#include "u_lang.h"
#include "u_nav.h"
#include "u_wstring.h"

namespace {

// The box is two pixels narrower than the column; s_vDrawColumn fills those two with the column's
// right edge.
constexpr S32 BOX_W = 158;
constexpr S32 BOX_H = 94;
constexpr S32 COLUMN_W = 160;
// Slot 0 is the topmost box, as y grows upward. The step of 96 is the box height plus two rows for
// a separating rule. T_INFO_nBoxWidth_Common steps its rows by the same 96, so the two must change
// together.
constexpr S32 BOX_Y[5] = {385, 289, 193, 97, 1};

bool s_bIn(S32 v, std::initializer_list<S32> list)
{
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Together with s_bChartView this selects which overlay a view gets when the boxes are in overlay
// mode. A view in neither list gets none.
bool s_bSonarView(S32 v)
{
    return s_bIn(v, {21, 22, 23, 24, 26, 28, 29, 30, 32, 33, 36, 39, 40, 41, 49, 50, 51, 53, 59, 63, 64, 65, 66, 69});
}

bool s_bChartView(S32 v)
{
    return s_bIn(v, {48, 52, 54, 55, 56, 57, 58, 67, 160});
}

// All of these are sonar views as well. While "SIRO" is off they show the overlay in place of the
// column.
bool s_bSideImagingView(S32 v)
{
    return s_bIn(v, {24, 36, 39, 40});
}

void s_vFill(BITMAP *pBitmap, U32 u32Entry, S32 x, S32 y, S32 w, S32 h)
{
    // Callers pass computed sizes such as 800 - x0 or w - 8. One that comes out at zero or below
    // paints nothing, instead of wrapping in the casts to U32.
    if (w <= 0 || h <= 0) {
        return;
    }
    const POINT pt{static_cast<PIXEL>(x), static_cast<PIXEL>(y)};
    G_BOX_vDrawFilled(pBitmap, T_INFO_colEntry(u32Entry), &pt, static_cast<U32>(w), static_cast<U32>(h));
}

void s_vSetAlphaFrom(const WINDOW_SPECIFICATION *psWindowSpec)
{
    // A missing window specification means an alpha of 0. The entry points call this before they
    // draw, because the blended bars read the alpha as they are painted.
    T_INFO_vSetAlpha(psWindowSpec != nullptr ? psWindowSpec->u32User : 0);
}

// Listed keys get their tenths in the smaller font 32. The rest get font 62, the value font
// s_bDrawSlot uses, so their value normally needs no split.
const FONT_DEF *s_pTenthsFontFor(FOURCHARID fcidTarget)
{
    static const FOURCHARID s_aSmallTenths[] = {FCID("ISPD"), FCID("ISOG"), FCID("ISTW"), FCID("ITMP"),
                                                FCID("ITMS"), FCID("IVLT"), FCID("IVMG"), FCID("IDEP"),
                                                FCID("IRTP"), FCID("IRTS"), FCID("ITMT")};
    for (FOURCHARID f : s_aSmallTenths) {
        if (f == fcidTarget) {
            return T_INFO_pFont(32);
        }
    }
    return T_INFO_pFont(62);
}

// One slot of the column; TRUE when something was drawn.
bool s_bDrawSlot(BITMAP *pBitmap, FOURCHARID fcidSlot, S32 y, INFO_BOX_STYLE eStyle, U32 nLang)
{
    U32 u32Descriptor = 0;
    DB_ATTRIBUTES slot{};
    // A slot does not name a value directly. It holds the key of a descriptor, which in turn holds
    // either a drawing function or the key of the value. Zero marks an empty slot.
    if (H_DATABASE_bFetchU32(fcidSlot, &u32Descriptor, nullptr, &slot) == FALSE || u32Descriptor == 0) {
        return false;
    }
    DB_DATA_TYPE dbDescriptor;
    DB_ATTRIBUTES descriptor{};
    if (H_DATABASE_bFetch(u32Descriptor, &dbDescriptor, nullptr, &descriptor) == FALSE) {
        return false;
    }
    if (descriptor.DataType == D_POINTER) {
        // The stored pointer must be a function of exactly this type, since nothing can check it
        // after the cast.
        auto pfnRender = reinterpret_cast<INFO_BOX_RENDERING_FUNCTION>(dbDescriptor.vpPointer);
        if (pfnRender == nullptr) {
            return false;
        }
        POINT pt{0, static_cast<PIXEL>(y)};
        // The function reports nothing back, so the slot counts as drawn whatever it painted.
        pfnRender(pBitmap, &pt, VIBD_DOWN, nLang);
        return true;
    }
    if (descriptor.DataType != D_FCID) {
        return false;
    }
    const FOURCHARID fcidTarget = dbDescriptor.u32Val;
    // A width of 0 means there were no strings and no bar was painted, so the slot is reported as
    // empty and gets no separators.
    return T_INFO_nDrawDigitsInfoBox(pBitmap, BOX_W, BOX_H, 0, y, fcidTarget, T_INFO_pFont(62), T_INFO_pFont(17),
                                     s_pTenthsFontFor(fcidTarget), DONT_FORCE, eStyle, INSTRUMENTATION_JUSTIFY_RIGHT,
                                     nLang) != 0;
}

// Paints a backing where needed, then the boxes from the top down, adding the rules between
// neighbours as it goes. The fcidSelection array needs at least as many entries as boxes are asked
// for, up to five.
void s_vDrawColumn(BITMAP *pBitmap, LAYER_ID eView, const FOURCHARID *fcidSelection, S32 nBoxes, U32 nLang)
{
    const bool bWpm = s_bIn(eView, {53, 54, 55, 56, 58, 67}) && T_INFO_bWindowUp() != FALSE;
    if ((s_bIn(eView, {24, 36, 39, 40, 49}) || bWpm) && T_INFO_u32XOrigin() != 0) {
        // Has to come before the boxes, whose bars are mostly semi-transparent and let this solid
        // strip show through. It is skipped when no space is reserved for a column.
        s_vFill(pBitmap, 238, 0, 0, COLUMN_W, 480);
    }
    const INFO_BOX_STYLE eStyle =
        eView == SONAR_PPI_DISPLAY_VIEW_PRIORITY ? IBS_ZANTO_DARK_GRAY_BAR : IBS_SEMITRANSPARENT_ZANTO_DARK_GRAY_BAR;
    bool bAboveDrawn = false;
    // The limit of 5 keeps i inside BOX_Y whatever count the caller passes.
    for (S32 i = 0; i < nBoxes && i < 5; ++i) {
        const S32 y = BOX_Y[i];
        const bool bDrawn = s_bDrawSlot(pBitmap, fcidSelection[i], y, eStyle, nLang);
        // Each pass settles the boundary with the box above, once both bars are painted, so
        // neither covers the rule. Between two drawn boxes it is short and inset: for i = 1 it
        // takes rows 383 and 384. Where only one of the two is drawn, a full-width edge in entry
        // 239 closes it off.
        if (i > 0) {
            if (bDrawn && bAboveDrawn) {
                s_vFill(pBitmap, 236, 4, y + 94, 152, 2);
            } else if (bDrawn) {
                s_vFill(pBitmap, 239, 0, y + 94, 158, 2);
            } else if (bAboveDrawn) {
                s_vFill(pBitmap, 239, 0, y + 93, 158, 2);
            }
        }
        if (bDrawn) {
            s_vFill(pBitmap, 239, 158, y, 2, BOX_H);
        }
        bAboveDrawn = bDrawn;
    }
}

// Draws a bar 48 rows high along the bottom, from x0 to column 800, split by two dividers into
// icon, position and elapsed time.
void s_vDrawMobBar(BITMAP *pBitmap, S32 x0, U32 nLang)
{
    s_vFill(pBitmap, 238, x0, 0, 800 - x0, 48);
    s_vFill(pBitmap, 239, x0, 0, 1, 48);
    s_vFill(pBitmap, 239, x0, 47, 800 - x0, 1);
    s_vFill(pBitmap, 36, x0 + 46, 2, 2, 43);
    s_vFill(pBitmap, 36, x0 + 356, 2, 2, 43);
    U32 u32Destination = 0xFFFF;
    (void)H_DATABASE_bFetchU32(FCID("IDWP"), &u32Destination, nullptr, nullptr);
    const U8 u8Icon = T_NAV_u8GetWaypointIcon(u32Destination);
    // The icon number is checked against the table before it is used as an index. A number beyond
    // the end, like a null entry, leaves the icon out while the rest of the bar is still drawn.
    const ICON *pIcon = u8Icon < std::size(g_NAV_Icons_Large) ? g_NAV_Icons_Large[u8Icon] : nullptr;
    if (pIcon != nullptr) {
        // Centres the icon in the 48 rows: one 32 high starts at row 8.
        const POINT pt{static_cast<PIXEL>(x0 + 4), static_cast<PIXEL>((48 - static_cast<S32>(G_ICON_u32GetHeight(pIcon))) / 2)};
        G_ICON_vPut(pBitmap, pIcon, &pt);
    }
    POINT ptLabel{static_cast<PIXEL>(x0 + 50), 28};
    G_STRING_vPut(pBitmap, T_INFO_colEntry(35), &ptLabel, T_INFO_pFont(14), G_TEXT(MOB_at, nLang));
    const S32 s32Label = static_cast<S32>(G_STRING_u32GetWidth(T_INFO_pFont(17), G_TEXT(MOB_at, nLang)));
    const FONT_DEF *p17 = T_INFO_pFont(17);
    // The label's width is added to the start and taken from the width, so the right end stays at
    // x0 + 352 in every language, just before the divider at x0 + 356. "MOBY" goes in the lower
    // half of the bar. IBS_NONE leaves the fill behind both visible.
    T_INFO_nDrawDigitsInfoBox(pBitmap, 304 - s32Label, 24, x0 + 48 + s32Label, 24, FCID("MOBX"), p17, p17, p17,
                              DONT_FORCE, IBS_NONE, JUSTIFY_RIGHT, nLang);
    T_INFO_nDrawDigitsInfoBox(pBitmap, 304 - s32Label, 24, x0 + 48 + s32Label, 0, FCID("MOBY"), p17, p17, p17,
                              DONT_FORCE, IBS_NONE, JUSTIFY_RIGHT, nLang);
    POINT ptElapsed{static_cast<PIXEL>(x0 + 360), 28};
    G_STRING_vPut(pBitmap, T_INFO_colEntry(35), &ptElapsed, T_INFO_pFont(14), G_TEXT(Elapsed_Time, nLang));
    // Takes what is left of the bitmap less six pixels. At 800 wide with x0 = 160, the box starts
    // at 520, is 274 wide and ends at 794.
    T_INFO_nDrawDigitsInfoBox(pBitmap, pBitmap->pixels_wide - (x0 + 360) - 6, 48, x0 + 360, 2, FCID("MOBT"),
                              T_INFO_pFont(32), T_INFO_pFont(21), T_INFO_pFont(32), DONT_FORCE, IBS_NONE,
                              JUSTIFY_RIGHT, nLang);
}

// The whole part of a value string as an 8-bit number (0 for 16-bit text).
long s_lWholePart(const char *pcValue)
{
    // Parsing stops at the first character that is not a digit, so "12.3" gives 12. A text that
    // does not start with a number gives 0.
    return std::strtol(pcValue, nullptr, 10);
}

void s_vDrawBigDigitBox(BITMAP *pBitmap, FOURCHARID fcid, S32 y, S32 w, U32 nLang)
{
    T_INFO_vDrawInfoBar(pBitmap, w, 160, 0, y == 0 ? 0 : y, IBS_SEMITRANSPARENT_ZANTO_DARK_GRAY_BAR);
    // The time has its own drawing function, which gets the same width and height. The bar is
    // already painted by then, so only the contents differ.
    if (fcid == FCID("IDTM")) {
        POINT pt{0, static_cast<PIXEL>(y)};
        T_INFO_vNavRenderTimeOnlyZentaInfoBox(pBitmap, &pt, nLang, w, 160);
        return;
    }
    U32 u32Format = SMALL_TENTHS;
    (void)H_DATABASE_bFetchU32(FCID("SFMT"), &u32Format, nullptr, nullptr);
    char acValue[T_INFO_VALUE_SIZE] = {};
    const char *pcUnits = g_acEmptyText;
    BOOLEAN bValid = FALSE;
    const FONT_DEF *p100 = T_INFO_pFont(100);
    const FONT_DEF *p62 = T_INFO_pFont(62);
    const FONT_DEF *p14 = T_INFO_pFont(14);
    DIGITS_FORMAT eFormat = fcid == FCID("IBAT") ? NO_TENTHS : static_cast<DIGITS_FORMAT>(u32Format);
    (void)T_INFO_nInfoStrings(acValue, &pcUnits, &bValid, 0, fcid, p100, p14, p62, SMALL_TENTHS, nLang,
                              T_INFO_VALUE_SIZE, nullptr, nullptr);
    const long lWhole = s_lWholePart(acValue);
    // Long numbers give up their tenths to fit the box. 1234.5 is shown as 1234, 123.4 keeps small
    // tenths even if large ones are set, and 12.3 follows the setting.
    if (eFormat != NO_TENTHS && (lWhole >= 1000 || lWhole <= -1000)) {
        eFormat = NO_TENTHS;
    } else if (eFormat != NO_TENTHS && (lWhole >= 100 || lWhole <= -100)) {
        eFormat = SMALL_TENTHS;
    }
    POINT ptTitle{static_cast<PIXEL>(5), static_cast<PIXEL>(y + 134)};
    // Title, units and tick are drawn before the blink test, so only the number itself disappears
    // while a value is invalid.
    T_INFO_vDrawInfoBoxTitle(pBitmap, &ptTitle, fcid, T_INFO_pFont(17), nLang);
    const G_TEXT units = G_TEXT::InForm(pcUnits);
    const S32 s32Units = static_cast<S32>(G_STRING_u32GetWidth(p14, units));
    POINT ptUnits{static_cast<PIXEL>(w - s32Units - 3), static_cast<PIXEL>(y + 141)};
    G_STRING_vPut(pBitmap, T_INFO_colEntry(35), &ptUnits, p14, units);
    // The units start 3 pixels plus their own width from the right edge, so these two lines stand
    // 3 and 4 pixels to the left of them.
    for (S32 dx : {6, 7}) {
        const POINT a{static_cast<PIXEL>(w - s32Units - dx), static_cast<PIXEL>(y + 141)};
        const POINT b{static_cast<PIXEL>(w - s32Units - dx), static_cast<PIXEL>(y + 159)};
        G_LINE_vDraw(pBitmap, T_INFO_colEntry(236), &a, &b);
    }
    if ((bValid == FALSE && T_INFO_bBlinkState() == FALSE)) {
        return;
    }
    char acWhole[T_INFO_VALUE_SIZE] = {};
    char *pTenths = nullptr;
    const bool bSplit = T_INFO_pSplitTenths(acValue, acWhole, &pTenths, FALSE) != FALSE;
    const FONT_DEF *pTenthsFont = eFormat == LARGE_TENTHS ? p100 : p62;
    // Room for a typical tenths part.
    const S32 s32Reserved =
        eFormat == NO_TENTHS || !bSplit ? 0 : static_cast<S32>(G_STRING_u32GetWidthNarrow(pTenthsFont, ".4"));
    // The value was made in the language's form, and so are its two parts.
    const G_TEXT whole = G_TEXT::InForm(acWhole);
    // Places the whole part from the right. For w = 300, a whole part 150 wide and 40 reserved, it
    // starts at 105 and leaves five pixels after the tenths.
    POINT pt{static_cast<PIXEL>(w - static_cast<S32>(G_STRING_u32GetWidth(p100, whole)) - s32Reserved - 5),
             static_cast<PIXEL>(y + 6)};
    G_STRING_vPut(pBitmap, T_INFO_colEntry(35), &pt, p100, whole);
    if (bSplit && eFormat != NO_TENTHS) {
        G_STRING_vPut(pBitmap, T_INFO_colEntry(35), &pt, pTenthsFont, G_TEXT::InForm(pTenths));
    }
}

// Stacks three boxes of 160 rows each, which fill 480 rows from the bottom up. Ice mode replaces
// the first two keys.
void s_vDrawBigDigits(BITMAP *pBitmap, U32 nLang)
{
    const bool bIce = T_INFO_bSetting(FCID("SICE")) != FALSE;
    FOURCHARID aKeys[3] = {FCID("ISPD"), FCID("ITMP"), FCID("IDEP")};
    if (bIce) {
        aKeys[0] = FCID("IBAT");
        aKeys[1] = FCID("IDTM");
    }
    const S32 w = static_cast<S32>(T_INFO_u32XOrigin());
    for (S32 i = 0; i < 3; ++i) {
        DB_DATA_TYPE dbIgnored;
        // A key that cannot be fetched turns into the time box, so no third is left blank and the
        // time may appear more than once. "IDTM" itself is not tested.
        if (aKeys[i] != FCID("IDTM") && H_DATABASE_bFetch(aKeys[i], &dbIgnored, nullptr, nullptr) == FALSE) {
            aKeys[i] = FCID("IDTM");
        }
        s_vDrawBigDigitBox(pBitmap, aKeys[i], 160 * i, w, nLang);
        s_vFill(pBitmap, 239, w - 1, 160 * i, 2, 160);
    }
    // The rules wait until all the boxes are painted. A bar above row 0 grows by one row on each
    // side and would paint over a rule drawn earlier.
    for (S32 yBoundary : {160, 320}) {
        s_vFill(pBitmap, 236, 4, yBoundary - 1, w - 8, 1);
        s_vFill(pBitmap, 236, 4, yBoundary, w - 8, 1);
    }
}

// The column of the cursor bar: label near the top, the value below.
void s_vCursorColumn(BITMAP *pBitmap, S32 x, S32 y, S32 c, const char *const *pLabel, FOURCHARID fcid, U32 nLang)
{
    // A null label or a zero key leaves that part of the column empty, which is how callers keep
    // room for something they draw themselves.
    if (pLabel != nullptr) {
        POINT pt{static_cast<PIXEL>(x + 5), static_cast<PIXEL>(y + 40)};
        G_STRING_vPut(pBitmap, T_INFO_colEntry(35), &pt, T_INFO_pFont(14), G_TEXT(pLabel, nLang));
    }
    if (fcid != 0) {
        const FONT_DEF *p32 = T_INFO_pFont(32);
        T_INFO_nDrawDigitsInfoBox(pBitmap, c, 56, x, y, fcid, p32, p32, p32, DONT_FORCE, IBS_NONE, JUSTIFY_RIGHT,
                                  nLang);
    }
}

// Paints the bar and its edges, puts the cursor icon at the left, and then sets the columns from
// the right end inward. pLabels and pKeys are therefore read right to left and need nColumns
// entries each.
void s_vCursorBar(BITMAP *pBitmap, S32 x, S32 y, S32 nColumns, S32 c, S32 s32BarWidth, const char *const *const *pLabels,
                  const FOURCHARID *pKeys, U32 nLang)
{
    s_vFill(pBitmap, 239, x, y, 1, 56);
    T_INFO_vDrawInfoBar(pBitmap, s32BarWidth, 56, x + 1, y, IBS_ZANTO_DARK_GRAY_BAR);
    s_vFill(pBitmap, 239, x + 1, y, s32BarWidth, 1);
    s_vFill(pBitmap, 239, x + s32BarWidth, y, 1, 56);
    const POINT ptIcon{static_cast<PIXEL>(x + 4),
                       static_cast<PIXEL>(y + (56 - static_cast<S32>(G_ICON_u32GetHeight(&WhiteCursor_icon))) / 2)};
    G_ICON_vPut(pBitmap, &WhiteCursor_icon, &ptIcon);
    S32 xRight = x + s32BarWidth;
    for (S32 i = 0; i < nColumns; ++i) {
        // Each column takes c pixels plus two for the rule on its left. With x = 0, a bar of 600
        // and c = 180, the columns start at 420 and 238, with rules at 418 and 236.
        xRight -= c;
        s_vCursorColumn(pBitmap, xRight, y, c, pLabels[i], pKeys[i], nLang);
        xRight -= 2;
        s_vFill(pBitmap, 236, xRight, y + 2, 2, 52);
    }
}

// The bearing column beside an active magnifier: the bearing on the label's
// line, a rule, and the magnifier's zoom under it.
void s_vZoomBearingColumn(BITMAP *pBitmap, S32 xLeft, S32 y, S32 c, S32 s32Zoom, U32 nLang)
{
    const FONT_DEF *p14 = T_INFO_pFont(14);
    const S32 s32Room = static_cast<S32>(G_STRING_u32GetWidthNarrow(p14, " 000ot"));
    T_INFO_nDrawDigitsInfoBox(pBitmap, c - 6 - s32Room, 28, xLeft + c - 5 - s32Room, y + 36, FCID("ICBH"), p14, p14,
                              p14, DONT_FORCE, IBS_NONE, JUSTIFY_LEFT, nLang);
    s_vFill(pBitmap, 236, xLeft, y + 28, c, 2);
    const G_TEXT zoom(Zoom, nLang);
    char acText[16] = {};
    // The buffer fits any int: a blank, up to eleven characters, the "x" and the terminator come
    // to 14.
    std::snprintf(acText, sizeof acText, " %dx", static_cast<int>(s32Zoom));
    const S32 w = static_cast<S32>(G_STRING_u32GetWidth(p14, zoom) + G_STRING_u32GetWidthNarrow(p14, acText));
    // Centres the zoom text as one unit. The word and the number are measured together but drawn
    // by two calls, and the second continues at the point where the first stopped. For c = 180 and
    // w = 60 the text starts 60 pixels in.
    POINT pt{static_cast<PIXEL>(xLeft + (c - w) / 2), static_cast<PIXEL>(y + 8)};
    G_STRING_vPut(pBitmap, T_INFO_colEntry(35), &pt, p14, zoom);
    G_STRING_vPutNarrow(pBitmap, T_INFO_colEntry(35), &pt, p14, acText);
}

} // namespace

void T_INFO_vDrawCursor(BITMAP *pBitmap, U32, BOOLEAN)
{
    S32 x = 0;
    S32 y = 0;
    // Both coordinates are needed; if either cannot be fetched, no cursor is drawn.
    if (H_DATABASE_bFetchS32(FCID("ICPX"), &x, nullptr, nullptr) == FALSE ||
        H_DATABASE_bFetchS32(FCID("ICPY"), &y, nullptr, nullptr) == FALSE) {
        return;
    }
    const bool bWhite = T_N_HISTORY_bInSideImageView() != FALSE || T_N_HISTORY_bInDownImageView() != FALSE;
    const ICON *pIcon = bWhite ? &WhiteCursor_icon : &Cursor_icon;
    const S32 w = static_cast<S32>(G_ICON_u32GetWidth(pIcon));
    const S32 h = static_cast<S32>(G_ICON_u32GetHeight(pIcon));
    // Turns the cursor position into the icon's corner, so that the icon is centred on it. At x =
    // 100 an icon 17 wide starts at 93.
    const POINT pt{static_cast<PIXEL>(x - w / 2 + 1), static_cast<PIXEL>(y - h / 2)};
    G_ICON_vPut(pBitmap, pIcon, &pt);
    const LAYER_ID eView = T_INFO_eCurrentView();
    // These two split views show the same cursor in both halves. Here the copy sits 240 rows
    // lower, half the height of a 480-row screen.
    if (eView == CHART_PLUS_2D_PLUS_KEELSIGHT_VIEW_PRIORITY) {
        const POINT pt2{pt.x, static_cast<PIXEL>(pt.y - 240)};
        G_ICON_vPut(pBitmap, pIcon, &pt2);
    } else if (eView == SI_ON_TOP_AND_2D_DI_ON_BOTTOM_VIEW_PRIORITY) {
        // The copy moves left by half of the width that remains beside the data boxes. With 160
        // reserved that is 80 - 400 = -320, half of the 640 left over; with none reserved it is
        // -400.
        const POINT pt2{static_cast<PIXEL>(pt.x + static_cast<S32>(T_INFO_u32XOrigin()) / 2 - 400), pt.y};
        G_ICON_vPut(pBitmap, pIcon, &pt2);
    }
}

void T_INFO_vDrawInfoLayer_ActiveCursor(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec, POINT pt)
{
    if (T_INFO_bFCIDNonZero(FCID("ICAC")) == FALSE ||
        T_NAV_bIsMyBirdsEyeCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT) != FALSE) {
        return;
    }
    const LAYER_ID eView = T_INFO_eCurrentView();
    const U32 nLang = T_INFO_u32Language();
    S32 s32Hach = 0;
    (void)H_DATABASE_bFetchS32(FCID("HACH"), &s32Hach, nullptr, nullptr);
    // The bar is 56 high, so starting at 423 it reaches row 479 at the top. "HACH" moves it down
    // by its value, and an instrument view by another 86.
    S32 y = 423 - s32Hach - (T_NAV_bIsMyInstrumentView(UNKNOWN_VIEW) != FALSE ? 86 : 0);
    S32 x = pt.x + 2;
    // Callers pass pt.x as -2, so the bar starts at 0 without the column and at 159 beside it.
    // Views 24 and 36 count as having no column while "SIRO" is off, matching the early exit in
    // T_INFO_vDrawInfoLayer_Instrumentation_SonarView.
    if (T_INFO_eDataBoxOption() == DATA_BOXES_ON &&
        !((eView == 24 || eView == 36) && T_INFO_bSetting(FCID("SIRO")) == FALSE)) {
        x = pt.x + 161;
    }
    const S32 s32Icon = static_cast<S32>(G_ICON_u32GetWidth(&WhiteCursor_icon));
    if (T_N_HISTORY_bIsMyCursorView(eView, UNKNOWN_SPLIT) != FALSE) {
        S32 s32Zoom = 0;
        S32 s32Top = 0;
        // When the magnifier window is drawn it takes the place of the ordinary cursor, and
        // s32Zoom then feeds the zoom column of the bar.
        const bool bZoom = T_N_HISTORY_bDrawDiZoomWindow(pBitmap, psWindowSpec, &s32Zoom, &s32Top) != FALSE;
        if (!bZoom) {
            T_INFO_vDrawCursor(pBitmap, nLang, FALSE);
        }
        // The zoom views show the bar only while "ICCV" is set. The cursor or magnifier has
        // already been drawn at this point and stays.
        if ((eView == SONAR_ZOOM_VIEW_PRIORITY || eView == SONAR_ZOOM_ICE_VIEW_PRIORITY) &&
            T_INFO_bFCIDNonZero(FCID("ICCV")) == FALSE) {
            return;
        }
        // Shares the width among four columns and keeps the remainder in r, so that the bar below
        // still ends exactly at column 800. With x = 0 and an icon 21 wide, c is 190 and r is 0,
        // and 21 + 760 + 19 gives 800.
        const S32 c = (781 - x - s32Icon) / 4;
        const S32 r = (781 - x - s32Icon) % 4;
        if (T_INFO_bFCIDNonZero(FCID("ICLV")) != FALSE) {
            // Listed from the right end leftward.
            const char *const *const apLabels[] = {BRG, Distance, Depth, Cursor};
            // A zero key leaves a column without a value. That happens to the bearing while the
            // magnifier is on, because s_vZoomBearingColumn draws it instead, and to the depth
            // while "ICDP" is zero.
            const FOURCHARID aKeys[] = {bZoom ? 0 : FCID("ICBH"), FCID("ICBD"),
                                        T_INFO_bFCIDNonZero(FCID("ICDP")) != FALSE ? FCID("ICDP") : 0, FCID("ICCD")};
            const S32 s32Bar = s32Icon + 4 * c + 19 + r;
            s_vCursorBar(pBitmap, x, y, 4, c, s32Bar, apLabels, aKeys, nLang);
            if (bZoom) {
                s_vZoomBearingColumn(pBitmap, x + s32Bar - c, y, c, s32Zoom, nLang);
            }
        } else {
            const FOURCHARID fcidDepth = T_INFO_bFCIDNonZero(FCID("ICDP")) != FALSE ? FCID("ICDP") : 0;
            const char *const *const apZoomLabels[] = {Zoom, Depth, Cursor};
            const FOURCHARID aZoomKeys[] = {0, fcidDepth, FCID("ICCD")};
            const char *const *const apLabels[] = {Depth, Cursor};
            const FOURCHARID aKeys[] = {fcidDepth, FCID("ICCD")};
            const S32 nColumns = bZoom ? 3 : 2;
            // The columns keep the quarter width worked out above, so the bar is shorter here.
            // With c = 190, an icon of 21 and r = 0, two columns need 416 pixels and three need
            // 608.
            s_vCursorBar(pBitmap, x, y, nColumns, c, (c + 2) * nColumns + s32Icon + 11 + r,
                         bZoom ? apZoomLabels : apLabels, bZoom ? aZoomKeys : aKeys, nLang);
            if (bZoom) {
                char acZoom[16] = {};
                std::snprintf(acZoom, sizeof acZoom, "%d", static_cast<int>(s32Zoom));
                // This is the left edge of the rightmost column plus five pixels, the same inset
                // its label has. The "x" follows in a smaller font at the point where the number
                // ended.
                POINT ptZoom{static_cast<PIXEL>(x + (c + 2) * nColumns + s32Icon + 11 + r - c + 5),
                             static_cast<PIXEL>(y + 6)};
                G_STRING_vPutNarrow(pBitmap, T_INFO_colEntry(128), &ptZoom, T_INFO_pFont(32), acZoom);
                G_STRING_vPutNarrow(pBitmap, T_INFO_colEntry(128), &ptZoom, T_INFO_pFont(14), "x");
            }
        }
        return;
    }
    if (T_INFO_bNavChartCursorView(eView, UNKNOWN_SPLIT) != FALSE) {
        // Works like the four-column split but with three, and the bar again ends at column 800.
        // The third column has neither label nor key, as the two position rows are drawn into it
        // below.
        const S32 c = (783 - x - s32Icon) / 3;
        const S32 r = (783 - x - s32Icon) % 3;
        const char *const *const apLabels[] = {BRG, Distance, nullptr};
        const FOURCHARID aKeys[] = {FCID("ICBH"), FCID("ICBD"), 0};
        const S32 s32Bar = s32Icon + 3 * c + 17 + r;
        s_vCursorBar(pBitmap, x, y, 3, c, s32Bar, apLabels, aKeys, nLang);
        const FONT_DEF *p17 = T_INFO_pFont(17);
        // Three columns and the two rules between them lie to the right of this point, which makes
        // it the same x that s_vCursorBar reached for its last column.
        const S32 xColumn = x + s32Bar - 3 * c - 4; // the position, leftmost
        for (const auto &row : {std::pair<FOURCHARID, S32>{FCID("ICND"), 4}, {FCID("ICTD"), 28}}) {
            // Measured with a minimum of 0 to get the row's natural width, which is then used both
            // to centre the box and as its minimum. For c = 250 and w = 120 it starts 65 pixels
            // in.
            const S32 w = T_INFO_nMeasureInfoBox(0, row.first, p17, p17, IBS_NONE, nLang);
            T_INFO_nDrawDigitsInfoBox(pBitmap, w, 28, xColumn + (c - w) / 2, y + row.second, row.first, p17, p17,
                                      p17, DONT_FORCE, IBS_NONE, INSTRUMENTATION_JUSTIFY_RIGHT, nLang);
        }
        T_INFO_vDrawCursor(pBitmap, nLang, FALSE);
    }
}

// Draws a framed bar with the destination's icon and name, sized to fit them, with ppt as its
// lower left corner. ppt is only read and keeps its value.
void T_INFO_vDrawInfoLayer_WaypointIndicatorBar(BITMAP *pBitmap, POINT *ppt)
{
    if (T_INFO_eDataBoxOption() != DATA_BOXES_ON) {
        return;
    }
    const U32 nLang = T_INFO_u32Language();
    char acName[T_INFO_VALUE_SIZE] = {};
    const ICON *pIcon = nullptr;
    S32 h = 47;
    S32 wIcon = 0;
    if (T_INFO_bFCIDNonZero(FCID("INIP")) != FALSE) {
        U32 u32Destination = 0xFFFF;
        (void)H_DATABASE_bFetchU32(FCID("IDWP"), &u32Destination, nullptr, nullptr);
        T_NAV_vCopyWaypointName(u32Destination, acName, 12);
        const U8 u8Icon = T_NAV_u8GetWaypointIcon(u32Destination);
        pIcon = u8Icon < std::size(g_NAV_Icons_Large) ? g_NAV_Icons_Large[u8Icon] : nullptr;
        if (pIcon != nullptr) {
            wIcon = static_cast<S32>(G_ICON_u32GetWidth(pIcon));
            // The bar is at least 47 high and grows for a tall icon: one of 50 rows makes it 53.
            h = std::max<S32>(47, static_cast<S32>(G_ICON_u32GetHeight(pIcon)) + 3);
        }
    }
    const S32 s32Raise = T_NAV_bIsMyInstrumentView(UNKNOWN_VIEW) != FALSE ? 81 : 0;
    const S32 x = ppt->x;
    const S32 y = ppt->y + s32Raise;
    const FONT_DEF *p17 = T_INFO_pFont(17);
    // The copy of the name is in the language's form.
    const G_TEXT name = G_TEXT::InForm(acName);
    // The name starts 10 pixels after the icon's width, which leaves 19 behind it. An icon of 40
    // and a name of 100 give a bar of 169.
    const S32 w = wIcon + 29 + static_cast<S32>(G_STRING_u32GetWidth(p17, name));
    const POINT pt{static_cast<PIXEL>(x), static_cast<PIXEL>(y)};
    G_BOX_vDraw(pBitmap, T_INFO_colEntry(32), &pt, static_cast<U32>(w), static_cast<U32>(h));
    const POINT pt1{static_cast<PIXEL>(x + 1), static_cast<PIXEL>(y + 1)};
    G_BOX_vDraw(pBitmap, T_INFO_colEntry(32), &pt1, static_cast<U32>(w - 2), static_cast<U32>(h - 2));
    s_vFill(pBitmap, 238, x + 2, y + 2, w - 4, h - 4);
    if (pIcon != nullptr) {
        const POINT ptIcon{static_cast<PIXEL>(x + 5),
                           static_cast<PIXEL>(y + (h - static_cast<S32>(G_ICON_u32GetHeight(pIcon))) / 2)};
        G_ICON_vPut(pBitmap, pIcon, &ptIcon);
    }
    POINT ptName{static_cast<PIXEL>(x + wIcon + 10), static_cast<PIXEL>(ppt->y + (h - 23) / 2 + 2 + s32Raise)};
    G_STRING_vPut(pBitmap, T_INFO_colEntry(35), &ptName, p17, name);
    // These edges go on last, over the dark outlines drawn above. On the left and the lower side
    // they replace the outline with the fill colour.
    s_vFill(pBitmap, 238, x, y, 2, h);
    s_vFill(pBitmap, 238, x, y, w, 2);
    s_vFill(pBitmap, 236, x, y + h - 1, w, 1);
    s_vFill(pBitmap, 239, x + w - 1, y, 1, h);
    (void)nLang;
}

// Decides between column, overlay and neither, and then adds the cursor bar and the destination or
// man-overboard bar. These come last so that they lie on top of the boxes.
void T_INFO_vDrawInfoLayer_Instrumentation_Common(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec,
                                                  const FOURCHARID *fcidSelection, S32 number_of_infoboxes)
{
    const LAYER_ID eView = T_INFO_eCurrentView();
    const bool bIce = T_INFO_bSetting(FCID("SICE")) != FALSE;
    U32 u32Simple = 0;
    (void)H_DATABASE_bFetchU32(FCID("SICS"), &u32Simple, nullptr, nullptr);
    // "SICS" has an effect only in ice mode; outside it the value is fetched but ignored.
    const bool bSimple = bIce && u32Simple == 1;
    const U32 nLang = T_INFO_u32Language();
    bool bColumn = false;
    // These three views get the column whatever the data-box option says.
    if (s_bIn(eView, {151, 152, 153})) {
        bColumn = true;
    } else if (T_INFO_eDataBoxOption() == DATA_BOXES_OVERLAY) {
        if (s_bSonarView(eView)) {
            if (!(bSimple && s_bIn(eView, {63, 64, 65, 66, 69}))) {
                bIce ? T_INFO_vDrawIceDataBoxOverlay(pBitmap, eView) : T_INFO_vDrawSonarDataBoxOverlay(pBitmap, eView);
            }
        } else if (s_bChartView(eView)) {
            bIce ? T_INFO_vDrawIceDataBoxOverlay(pBitmap, eView) : T_INFO_vDrawChartDataBoxOverlay(pBitmap, eView);
        }
    } else if (T_INFO_eDataBoxOption() == DATA_BOXES_ON) {
        bColumn = true;
    }
    // Withdraws the column again for views that never show it, even when the option is on. The
    // simple ice mode below extends this to further views.
    if (bColumn && s_bIn(eView, {60, 61, 68})) {
        bColumn = false;
    }
    if (bColumn && bSimple && s_bIn(eView, {60, 61, 63, 64, 65, 66, 69})) {
        bColumn = false;
    }
    if (bColumn) {
        s_vDrawColumn(pBitmap, eView, fcidSelection, number_of_infoboxes, nLang);
    }
    T_INFO_vDrawInfoLayer_ActiveCursor(pBitmap, psWindowSpec, POINT{-2, 0});
    if (T_INFO_bFCIDNonZero(FCID("INIP")) != FALSE) {
        // The bar lies along the bottom and would run across the lowest box, so it starts to the
        // right of the column when one is drawn and "SC54" holds a valid selection.
        const S32 x0 = bColumn && T_INFO_bFCIDIsValidSelection(FCID("SC54")) != FALSE ? 160 : 0;
        if (T_INFO_bNavMOBInProgress() != FALSE) {
            s_vDrawMobBar(pBitmap, x0, nLang);
        } else {
            POINT pt{static_cast<PIXEL>(x0), 0};
            T_INFO_vDrawInfoLayer_WaypointIndicatorBar(pBitmap, &pt);
        }
    }
}

void T_INFO_vDrawInfoLayer_Instrumentation_SonarView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    s_vSetAlphaFrom(psWindowSpec);
    const LAYER_ID eView = T_INFO_eCurrentView();
    // The big-digit views end here, without a cursor bar or a destination bar. The alpha is
    // already set at this point, which their blended bars need.
    if (eView == MEGA_DIGIT_VIEW_PRIORITY || eView == MEGA_DIGIT_ICE_VIEW_PRIORITY) {
        s_vDrawBigDigits(pBitmap, T_INFO_u32Language());
        return;
    }
    // With "SIRO" off the side imaging views use the overlay for any option except off. The common
    // routine is bypassed, so no destination bar is drawn either.
    if (T_INFO_bSetting(FCID("SIRO")) == FALSE && s_bSideImagingView(eView)) {
        T_INFO_vDrawInfoLayer_ActiveCursor(pBitmap, psWindowSpec, POINT{-2, 0});
        if (T_INFO_eDataBoxOption() != DATA_BOXES_OFF) {
            T_INFO_bSetting(FCID("SICE")) != FALSE ? T_INFO_vDrawIceDataBoxOverlay(pBitmap, eView)
                                                   : T_INFO_vDrawSonarDataBoxOverlay(pBitmap, eView);
        }
        return;
    }
    T_INFO_vDrawInfoLayer_Instrumentation_Common(pBitmap, psWindowSpec, T_INFO_pSlotsInUse(fcidSelectionSonar), 5);
}

void T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    s_vSetAlphaFrom(psWindowSpec);
    T_INFO_vDrawInfoLayer_Instrumentation_Common(pBitmap, psWindowSpec, T_INFO_pSlotsInUse(fcidSelectionTrackChart),
                                                 5);
}

void T_INFO_vDrawInfoLayer_Instrumentation_Bare(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    // Draws the cursor bar alone. Neither data boxes nor the destination bar appear, and the alpha
    // is left as it was.
    T_INFO_vDrawInfoLayer_ActiveCursor(pBitmap, psWindowSpec, POINT{-2, 421});
}

void T_INFO_vDrawInfoLayer_Debug(BITMAP *pBitmap, INFO_JUSTIFICATION eJustify, U32 nLang)
{
    static const FOURCHARID s_aKeys[] = {FCID("DDB1"), FCID("DDB2"), FCID("DDB3"),
                                         FCID("DDB4"), FCID("DDB5"), FCID("DDB6")};
    const FONT_DEF *p14 = T_INFO_pFont(14);
    for (S32 i = 0; i < 6; ++i) {
        // The negative y stacks the rows down from the top edge: on a bitmap 480 high they start
        // at 456, 432 and so on to 336. A key without strings leaves its row empty, and the others
        // do not move up.
        T_INFO_nDrawDigitsInfoBox(pBitmap, 20, 24, 0, -24 * (i + 1), s_aKeys[i], p14, p14, p14, DONT_FORCE,
                                  IBS_WHITE_BAR, eJustify, nLang);
    }
}
