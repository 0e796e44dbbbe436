// The navigation data boxes. Every call reads the live values again and draws
// the whole cell; positions are offsets from the cell's lower-left corner,
// y growing upward. Readouts go through the information task's box drawing
// so that titles, units, "---" and blinking follow its rules.
#include "t_nav_infobox.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "CAstroInfo.h"
#include "g_box.h"
#include "g_fonts.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_string.h"
#include "h_database.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "linuxsvc.h"
#include "t_nav_twr.h"
#include "t_nav_twr_peers.h"
#include "u_assert.h"
#include "u_fonts.h"
#include "u_lang.h"
#include "u_nav.h"
#include "u_wstring.h"

namespace {

constexpr U32 F_24HOUR = 4;
// Indexes into gCOLOR_pcolColorTable: TEXT_ENTRY colours everything vText draws, LINE_ENTRY the
// filled rules of vFill.
constexpr U32 TEXT_ENTRY = 35;
constexpr U32 LINE_ENTRY = 236;
// Size of the time and date buffers handed to T_INFO_vFormatTime.
constexpr U32 TEXT_BYTES = 2 * T_INFO_VALUE_SIZE;

// One font size with its two faces. The members point at the font pointers, not at the fonts, so
// the current font pointer is read at each lookup rather than when the table is built.
struct BOX_FONT {
    U32 u32Size;
    const FONT_DEF *const *ppNarrow;
    const FONT_DEF *const *ppWide;
};

// The bold face of each size the boxes use, or the Unicode face of the same
// size in a Unicode language.
const FONT_DEF *pFont(U32 u32Size)
{
    // A size passed to pFont needs a row here; a new box with another size must add one first.
    static const BOX_FONT s_aFonts[] = {
        {9, &myriad_pro_bold_size9_font_def_ptr, &arialuni_size9_font_def_ptr},
        {14, &myriad_pro_bold_size14_font_def_ptr, &arialuni_size14_font_def_ptr},
        {16, &myriad_pro_bold_size16_font_def_ptr, &arialuni_size16_font_def_ptr},
        {17, &myriad_pro_bold_size17_font_def_ptr, &arialuni_size17_font_def_ptr},
        {26, &myriad_pro_bold_size26_font_def_ptr, &arialuni_size26_font_def_ptr},
        {32, &myriad_pro_bold_size32_font_def_ptr, &arialuni_size32_font_def_ptr},
        {44, &myriad_pro_bold_size44_font_def_ptr, &arialuni_size44_font_def_ptr},
        {100, &myriad_pro_bold_size100_font_def_ptr, &arialuni_size100_font_def_ptr},
    };
    // Asked on every call, so a language change takes effect at the next drawing.
    const bool bWide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    for (const BOX_FONT &f : s_aFonts) {
        if (f.u32Size == u32Size) {
            return bWide ? *f.ppWide : *f.ppNarrow;
        }
    }
    // Reached only for a size without a row. Should ASSERT return, the caller still gets a usable
    // font, the narrow size 9, instead of a null pointer.
    ASSERT(false);
    return *s_aFonts[0].ppNarrow;
}

COLOR colEntry(U32 u32Entry)
{
    return gCOLOR_pcolColorTable[u32Entry];
}

// Signed on purpose, like s32Height: callers subtract the result from positions and widths, and an
// unsigned difference would wrap for a text wider than its space.
S32 s32Width(const FONT_DEF *pf, G_TEXT text)
{
    return static_cast<S32>(G_STRING_u32GetWidth(pf, text));
}

S32 s32Height(const FONT_DEF *pf)
{
    return static_cast<S32>(G_STRING_u32GetHeight(pf));
}

// Takes absolute bitmap coordinates: the caller has already added the cell's corner. The sums are
// made in S32 and narrowed to PIXEL only here.
void vText(BITMAP *pBitmap, S32 x, S32 y, const FONT_DEF *pf, G_TEXT text)
{
    POINT pt{static_cast<PIXEL>(x), static_cast<PIXEL>(y)};
    G_STRING_vPut(pBitmap, colEntry(TEXT_ENTRY), &pt, pf, text);
}

// Centred in the cell: the division truncates.
void vTextCentred(BITMAP *pBitmap, const POINT &cell, S32 y, const FONT_DEF *pf, G_TEXT text)
{
    // A text wider than the cell gives a negative offset and starts left of it: 3 pixels too wide
    // gives -3 / 2 = -1, so it begins one pixel outside.
    vText(pBitmap, cell.x + (NAV_INFOBOX_WIDTH - s32Width(pf, text)) / 2, y, pf, text);
}

// Ends at xEnd.
void vTextRight(BITMAP *pBitmap, S32 xEnd, S32 y, const FONT_DEF *pf, G_TEXT text)
{
    // xEnd is the first column after the text. With xEnd 156 and a width of 40 the text starts at
    // 116 and its last column is 155.
    vText(pBitmap, xEnd - s32Width(pf, text), y, pf, text);
}

// Draws the separating lines; x and y are the lower-left corner in absolute coordinates, and the
// height extends upward.
void vFill(BITMAP *pBitmap, S32 x, S32 y, U32 u32Width, U32 u32Height)
{
    const POINT pt{static_cast<PIXEL>(x), static_cast<PIXEL>(y)};
    G_BOX_vDrawFilled(pBitmap, colEntry(LINE_ENTRY), &pt, u32Width, u32Height);
}

// Covers the whole cell, so it has to be drawn before any text, line or icon of the box.
void vBackground(BITMAP *pBitmap, const POINT &cell)
{
    T_INFO_vDrawInfoBar(pBitmap, NAV_INFOBOX_WIDTH, NAV_INFOBOX_HEIGHT, cell.x, cell.y,
                        IBS_SEMITRANSPARENT_ZANTO_DARK_GRAY_BAR);
}

// Two one-pixel lines from x + 4 to x + 155 at height h and h + 1.
void vDoubleLine(BITMAP *pBitmap, const POINT &cell, S32 h)
{
    // 152 columns starting at x + 4 end at x + 155, and the height of 2 makes the pair of lines.
    vFill(pBitmap, cell.x + 4, cell.y + h, 152, 2);
}

void vIcon(BITMAP *pBitmap, const ICON *pIcon, S32 x, S32 y)
{
    // Null is accepted because pWaypointIcon returns it for a number outside the table; the box is
    // then drawn without a picture.
    if (pIcon != nullptr) {
        const POINT pt{static_cast<PIXEL>(x), static_cast<PIXEL>(y)};
        G_ICON_vPut(pBitmap, pIcon, &pt);
    }
}

// Stored icon numbers come from records: only the table's entries are read.
const ICON *pWaypointIcon(U8 u8Icon)
{
    // U8 cannot be negative, so the upper bound is the whole check. Callers must expect null.
    return u8Icon < NAV_ICON_COUNT ? g_NAV_Icons_Large[u8Icon] : nullptr;
}

// Reads "INIP" afresh each time, so two calls during one drawing can differ if navigation starts
// or stops in between.
bool bNavigating()
{
    return T_INFO_bFCIDNonZero(FCID("INIP")) != FALSE;
}

// Only the first font, the value's, differs between boxes; the second stays at size 14. IBS_NONE
// is passed because the caller has already painted the background of the whole cell.
void vReadout(BITMAP *pBitmap, S32 nMinWidth, S32 nHeight, S32 x, S32 y, FOURCHARID fcid, U32 u32ValueSize,
              U32 nLang)
{
    (void)T_INFO_nDrawInfoBox(pBitmap, nMinWidth, nHeight, x, y, fcid, pFont(u32ValueSize), pFont(14), IBS_NONE,
                              JUSTIFY_LEFT, nLang);
}

// "---" in the text form of the current language.
void vNoName(char *pcName)
{
    U_WSTRING_vAscii2Unicode(pcName, "---", NAV_INFOBOX_NAME_LIMIT, FALSE);
}

// The destination's name (cut to the box's limit), or "---" when not navigating.
void vDestinationName(char *pcName)
{
    // The order of the tests matters: the slot is compared with the limit only after a successful
    // fetch, and it reaches T_NAV_vCopyWaypointName only when it is in range.
    U32 u32Slot = 0;
    if (!bNavigating() || H_DATABASE_bFetchU32(FCID("IDWP"), &u32Slot, nullptr, nullptr) == FALSE ||
        u32Slot >= NAV_WAYPOINT_SLOTS) {
        vNoName(pcName);
        return;
    }
    T_NAV_vCopyWaypointName(u32Slot, pcName, NAV_INFOBOX_NAME_LIMIT);
}

// ---- Two-row boxes.

void vRenderDualInfoBox2(BITMAP *pBitmap, const POINT &cell, U32 nLang, FOURCHARID fcidUpper, FOURCHARID fcidLower)
{
    // Without navigation the cell is left untouched, background included. The three-row waypoint
    // boxes differ: they are still drawn, with "---" as the name.
    if (!bNavigating()) {
        return;
    }
    vBackground(pBitmap, cell);
    vDoubleLine(pBitmap, cell, 48);
    // The rows meet the double line without overlap: the lower one spans -1 to 47, the lines take
    // 48 and 49, and the upper one spans 50 to 93.
    vReadout(pBitmap, NAV_INFOBOX_WIDTH, 44, cell.x, cell.y + 50, fcidUpper, 26, nLang);
    vReadout(pBitmap, NAV_INFOBOX_WIDTH, 49, cell.x, cell.y - 1, fcidLower, 26, nLang);
}

// ---- Three-row waypoint boxes.

enum WAYPOINT_CHOICE { NEXT_WAYPOINT, FINAL_WAYPOINT };

// The slot of the box's waypoint; FALSE when not navigating or none is known.
bool bChosenWaypoint(WAYPOINT_CHOICE eChoice, U32 *pu32Slot)
{
    // The result may be used only when this returns true: on some failing paths *pu32Slot has
    // already been overwritten with an out-of-range value.
    if (!bNavigating()) {
        return false;
    }
    // The next waypoint is a single database value and needs no lock here, unlike the route read
    // below.
    if (eChoice == NEXT_WAYPOINT) {
        return H_DATABASE_bFetchU32(FCID("IDWP"), pu32Slot, nullptr, nullptr) != FALSE &&
               *pu32Slot < NAV_WAYPOINT_SLOTS;
    }
    // The route being navigated is read under RES_NAV_DATA.
    L_MUTEX_Hold lock(RES_NAV_DATA);
    // The pointer is used only while the lock is held, which lasts until the function returns;
    // just the slot number leaves the function.
    const ROUTE *pRoute = T_NAV_pGetCurrentRoute();
    const U32 u32Count = pRoute != nullptr ? pRoute->nCount : 0;
    // Guards the index below: a count of 0 would wrap at u32Count - 1, and one above
    // NAV_ROUTE_WAYPOINTS would read past the array. A count of 3 picks anWaypoint[2].
    if (u32Count == 0 || u32Count > NAV_ROUTE_WAYPOINTS) {
        return false;
    }
    *pu32Slot = pRoute->anWaypoint[u32Count - 1];
    // A route entry can hold a number that is no waypoint slot, so it is checked before callers
    // use it as one.
    return *pu32Slot < NAV_WAYPOINT_SLOTS;
}

// Draws the three rows from values already chosen by vRenderWaypointBox. From the bottom: readout
// at -1 to 29, line at 30 and 31, icon with label and name at 32 to 61, line at 62 and 63, readout
// from 64.
void vRender3RowWaypointInfoBox(BITMAP *pBitmap, const POINT &cell, U32 nLang, G_TEXT label, G_TEXT name,
                                FOURCHARID fcidTop, FOURCHARID fcidBottom, U8 u8Icon)
{
    vBackground(pBitmap, cell);
    vFill(pBitmap, cell.x + 2, cell.y + 62, 154, 2);
    vFill(pBitmap, cell.x + 2, cell.y + 30, 154, 2);
    vReadout(pBitmap, NAV_INFOBOX_WIDTH, 30, cell.x + 2, cell.y + 64, fcidTop, 26, nLang);
    const ICON *pIcon = pWaypointIcon(u8Icon);
    if (pIcon != nullptr) {
        // Centres the icon on height 47, the middle of its row: an icon 30 high starts at 47 - 15
        // = 32 and ends at 61.
        vIcon(pBitmap, pIcon, cell.x + 2, cell.y + 47 - static_cast<S32>(G_ICON_u32GetHeight(pIcon)) / 2);
    }
    const FONT_DEF *p9 = pFont(9);
    // Subtracting the font height keeps the label's top edge in place whichever face pFont
    // returns. Label and name both end at column 155, level with the lines, which run from 2 to
    // 155.
    vTextRight(pBitmap, cell.x + 156, cell.y + 64 - s32Height(p9), p9, label);
    vTextRight(pBitmap, cell.x + 156, cell.y + 36, pFont(14), name);
    vReadout(pBitmap, NAV_INFOBOX_WIDTH, 31, cell.x + 2, cell.y - 1, fcidBottom, 26, nLang);
}

// Shared by the next and final waypoint boxes. It draws in every case: with no known waypoint the
// name is "---", the icon is number 0, and the readouts are drawn as usual.
void vRenderWaypointBox(BITMAP *pBitmap, const POINT &cell, U32 nLang, WAYPOINT_CHOICE eChoice, FOURCHARID fcidTop,
                        FOURCHARID fcidBottom)
{
    char acName[NAV_INFOBOX_NAME_LIMIT] = {};
    U8 u8Icon = 0;
    U32 u32Slot = 0;
    if (bChosenWaypoint(eChoice, &u32Slot)) {
        T_NAV_vCopyWaypointName(u32Slot, acName, NAV_INFOBOX_NAME_LIMIT);
        u8Icon = T_NAV_u8GetWaypointIcon(u32Slot);
    } else {
        vNoName(acName);
    }
    // The label is looked up by nLang, while acName already holds finished text in the current
    // language's form and is wrapped with InForm.
    const G_TEXT label(eChoice == NEXT_WAYPOINT ? NEXT : END, nLang);
    vRender3RowWaypointInfoBox(pBitmap, cell, nLang, label, G_TEXT::InForm(acName), fcidTop, fcidBottom, u8Icon);
}

// ---- Time boxes.

// "IDTM" as a time, FALSE when it is missing or invalid.
bool bGpsTime(time_t *pnTime)
{
    // Both tests are needed: the value can exist and yet be flagged invalid. *pnTime is written
    // only on success.
    U32 u32Time = 0;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchU32(FCID("IDTM"), &u32Time, &bValid, nullptr) == FALSE || bValid == FALSE) {
        return false;
    }
    *pnTime = static_cast<time_t>(u32Time);
    return true;
}

// The position and UTC date the almanac is asked for. Nothing until the three
// values exist (before the first fix they hold nothing worth an almanac), and
// nothing for a position that is no place on earth.
struct ALMANAC_INPUT {
    double dLatitude;
    double dLongitude;
    // Calendar values as people write them: full year, month counted from 1. The offsets of struct
    // tm are already removed.
    U32 u32Year;
    U32 u32Month;
    U32 u32Day;
};

bool bAlmanacInput(ALMANAC_INPUT *pIn)
{
    float fLatitude = 0.0F;
    float fLongitude = 0.0F;
    U32 u32Time = 0;
    // No validity flag is asked for, so a value that exists but is flagged invalid still yields an
    // almanac. bGpsTime is stricter with the same "IDTM".
    if (H_DATABASE_bFetchFloat(FCID("ILTD"), &fLatitude, nullptr, nullptr) == FALSE ||
        H_DATABASE_bFetchFloat(FCID("ILND"), &fLongitude, nullptr, nullptr) == FALSE ||
        H_DATABASE_bFetchU32(FCID("IDTM"), &u32Time, nullptr, nullptr) == FALSE) {
        return false;
    }
    // The isfinite tests are not redundant: NaN compares false with everything and would slip
    // through the range tests. The limits themselves, 90 and 180 degrees, are accepted.
    if (!std::isfinite(fLatitude) || !std::isfinite(fLongitude) || std::fabs(fLatitude) > 90.0F ||
        std::fabs(fLongitude) > 180.0F) {
        return false;
    }
    const time_t nTime = static_cast<time_t>(u32Time);
    struct tm tmUtc {};
    // gmtime_r fills the local structure instead of a shared static one. It counts years from 1900
    // and months from 0, so tm_year 124 with tm_mon 0 becomes year 2024, month 1 below.
    if (gmtime_r(&nTime, &tmUtc) == nullptr) {
        return false;
    }
    *pIn = {fLatitude, fLongitude, static_cast<U32>(tmUtc.tm_year + 1900), static_cast<U32>(tmUtc.tm_mon + 1),
            static_cast<U32>(tmUtc.tm_mday)};
    return true;
}

// Hours and minutes on the date of the ALMANAC_INPUT, taken as UTC by vSunEventTexts.
struct SUN_TIMES {
    U32 u32RiseHour, u32RiseMinute, u32SetHour, u32SetMinute;
};

bool bSunTimes(const ALMANAC_INPUT &in, SUN_TIMES *pTimes)
{
    // Needed only to receive the call's last two results, which are dropped.
    U32 u32TomorrowHour = 0;
    U32 u32TomorrowMinute = 0;
    return ASTRO_bGetSunriseSunsetTimes(in.dLatitude, in.dLongitude, in.u32Year, in.u32Month, in.u32Day, 0.0,
                                        &pTimes->u32RiseHour, &pTimes->u32RiseMinute, &pTimes->u32SetHour,
                                        &pTimes->u32SetMinute, &u32TomorrowHour, &u32TomorrowMinute) != FALSE;
}

// One sun event of the date: its time with the local offset and suffix.
void vSunEventTexts(const ALMANAC_INPUT &in, U32 u32Hour, U32 u32Minute, char *pcTime, char *pcSuffix)
{
    // Zeroing the structure sets the seconds to 0. The lines below undo the conversion of
    // bAlmanacInput: year 2024, month 1 goes back to tm_year 124, tm_mon 0.
    struct tm tmEvent {};
    tmEvent.tm_year = static_cast<int>(in.u32Year) - 1900;
    tmEvent.tm_mon = static_cast<int>(in.u32Month) - 1;
    tmEvent.tm_mday = static_cast<int>(in.u32Day);
    tmEvent.tm_hour = static_cast<int>(u32Hour);
    tmEvent.tm_min = static_cast<int>(u32Minute);
    // timegm reads the fields as UTC. mktime would apply the process's time zone here, and the
    // local offset added during formatting would then come on top.
    const time_t nEvent = timegm(&tmEvent);
    T_INFO_vFormatTime(nEvent, FALSE, FALSE, pcTime, nullptr, nullptr);
    // The suffix is derived from the same nEvent as the time text, so the two agree even when the
    // local offset moves the event past noon or midnight.
    struct tm tmLocal {};
    (void)T_INFO_bLocalTime(nEvent, &tmLocal);
    T_INFO_vAddAmPm(pcSuffix, &tmLocal);
}

// The time in font 26 and its suffix in font 16 directly after it, the pair
// ending at x + 155.
void vSunEvent(BITMAP *pBitmap, const POINT &cell, S32 y, G_TEXT time, G_TEXT suffix)
{
    // Works back from the right edge, so both widths are needed before the time can be placed.
    // With a time 70 wide and a suffix 20 wide, the time starts at x + 65 and the suffix at x +
    // 135.
    const FONT_DEF *p26 = pFont(26);
    const FONT_DEF *p16 = pFont(16);
    const S32 s32SuffixWidth = s32Width(p16, suffix);
    vText(pBitmap, cell.x + 155 - s32Width(p26, time) - s32SuffixWidth, y, p26, time);
    vText(pBitmap, cell.x + 155 - s32SuffixWidth, y, p16, suffix);
}

// One moon quarter: the picture centred in its half, the date under it,
// centred unless it is as wide as the half.
void vMoonQuarter(BITMAP *pBitmap, S32 xHalf, S32 yTop, S32 yDate, const ICON *pPicture, G_TEXT date)
{
    // yTop is the picture's upper edge, while drawing needs the lower one, hence the subtraction
    // of its height. A picture 39 wide is moved in by (79 - 39) / 2 = 20. The picture must not be
    // null, as its size is read here.
    vIcon(pBitmap, pPicture, xHalf + (79 - static_cast<S32>(G_ICON_u32GetWidth(pPicture))) / 2,
          yTop - static_cast<S32>(G_ICON_u32GetHeight(pPicture)));
    const FONT_DEF *p16 = pFont(16);
    const S32 s32DateWidth = s32Width(p16, date);
    // A date 60 wide starts 9 columns in. From 79 on it starts at the half's left edge, so it can
    // run over only to the right.
    vText(pBitmap, s32DateWidth < 79 ? xHalf + (79 - s32DateWidth) / 2 : xHalf, yDate, p16, date);
}

} // namespace

// ---- The descriptors' render functions.

void IBRF_vRenderCrossTrackOverErrorDistanceToGoInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang)
{
    // *ppt is only read here. Among these render functions IBRF_vRenderWayPointOverTimeToGoInfoBox
    // alone moves it.
    vRenderDualInfoBox2(pBitmap, *ppt, nLang, FCID("IXTE"), FCID("IDTG"));
}

void IBRF_vRenderTimeToGoOverSpeedInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang)
{
    vRenderDualInfoBox2(pBitmap, *ppt, nLang, FCID("ITTG"), FCID("ISPD"));
}

void IBRF_vRenderCourseMadeGoodOverSpeedMadeGoodInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang)
{
    vRenderDualInfoBox2(pBitmap, *ppt, nLang, FCID("ICMG"), FCID("ISMG"));
}

void IBRF_vRenderCurrentTrackOverCourseMadeGoodInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang)
{
    vRenderDualInfoBox2(pBitmap, *ppt, nLang, FCID("ITRK"), FCID("ICMG"));
}

void IBRF_vRenderDistanceToGoOverTimeToGoInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang)
{
    // The first field is the upper row: the time "ITTG" stands above the distance "IDTG", whatever
    // order the function's name suggests.
    vRenderWaypointBox(pBitmap, *ppt, nLang, NEXT_WAYPOINT, FCID("ITTG"), FCID("IDTG"));
}

void IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang)
{
    vRenderWaypointBox(pBitmap, *ppt, nLang, NEXT_WAYPOINT, FCID("IETA"), FCID("IDTG"));
}

void IBRF_vRenderDistanceToGoOverTimeToGoFinalInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang)
{
    // Name and icon come from the last waypoint of the current route, the readouts from their own
    // fields. Navigating without a route therefore shows "---" as the name, with both readouts
    // still drawn.
    vRenderWaypointBox(pBitmap, *ppt, nLang, FINAL_WAYPOINT, FCID("ITTF"), FCID("IDTF"));
}

void IBRF_vRenderDistanceToGoOverEstimatedTimeArrivalFinalInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION,
                                                                  U32 nLang)
{
    vRenderWaypointBox(pBitmap, *ppt, nLang, FINAL_WAYPOINT, FCID("IETF"), FCID("IDTF"));
}

void IBRF_vRenderWayPointOverTimeToGoInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION eDirection, U32 nLang)
{
    // Copied because *ppt may be moved at the end; all drawing uses the copy. The box is drawn
    // without navigation too, with "---" as the name.
    const POINT cell = *ppt;
    vBackground(pBitmap, cell);
    char acName[NAV_INFOBOX_NAME_LIMIT] = {};
    vDestinationName(acName);
    const FONT_DEF *p14 = pFont(14);
    // The name hangs from a fixed upper edge at 98, so its lower edge depends on the font's
    // height.
    vTextRight(pBitmap, cell.x + 156, cell.y + 98 - s32Height(p14), p14, G_TEXT::InForm(acName));
    // Always the first waypoint icon, whatever the destination's own.
    const ICON *pIcon = pWaypointIcon(0);
    vIcon(pBitmap, pIcon, cell.x + 2, cell.y + 71 - static_cast<S32>(G_ICON_u32GetHeight(pIcon)) / 2);
    vDoubleLine(pBitmap, cell, 48);
    vReadout(pBitmap, 156, 49, cell.x, cell.y - 1, FCID("ITTG"), 32, nLang);
    // Moves the caller's point one cell to the right, so that a following box can be drawn beside
    // this one. Other directions leave the point as it was.
    if (eDirection == VIBD_RIGHT) {
        ppt->x = static_cast<PIXEL>(ppt->x + NAV_INFOBOX_WIDTH);
    }
}

void IBRF_vRenderPositionInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang)
{
    const POINT cell = *ppt;
    float fLatitude = 0.0F;
    BOOLEAN bValid = FALSE;
    // Without a latitude nothing is drawn at all, not even the background.
    if (H_DATABASE_bFetchFloat(FCID("ILTD"), &fLatitude, &bValid, nullptr) == FALSE) {
        return;
    }
    vBackground(pBitmap, cell);
    // Read once for both lines, so latitude and longitude blink in step when both are invalid.
    const BOOLEAN bBlinkOn = T_INFO_bBlinkState();
    // Comes after the background on purpose: in the off phase the empty box stays visible and only
    // the text disappears.
    if (bValid == FALSE && bBlinkOn == FALSE) {
        return;
    }
    // Preset because the result of the fetch below is ignored.
    U32 u32Format = F_DD_MM_MMM;
    (void)H_DATABASE_bFetchU32(FCID("SIPF"), &u32Format, nullptr, nullptr);
    const auto eFormat = static_cast<NAV_FORMAT_ENUM>(u32Format);
    const FONT_DEF *p16 = pFont(16);
    char acText[U_NAV_POSITION_TEXT_BYTES] = {};
    U_NAV_vFormatPosition(D_POSITION_LAT, fLatitude, acText, eFormat, nLang, IPS_SPACE);
    vTextCentred(pBitmap, cell, cell.y + 55, p16, G_TEXT::InForm(acText));
    float fLongitude = 0.0F;
    // The longitude has its own validity, so bValid is fetched again. If only the longitude is
    // missing, or is invalid in the off phase, the latitude drawn above stands alone.
    if (H_DATABASE_bFetchFloat(FCID("ILND"), &fLongitude, &bValid, nullptr) == FALSE ||
        (bValid == FALSE && bBlinkOn == FALSE)) {
        return;
    }
    // The buffer is reused, so it is cleared of the latitude text first.
    std::memset(acText, 0, sizeof acText);
    U_NAV_vFormatPosition(D_POSITION_LON, fLongitude, acText, eFormat, nLang, IPS_SPACE);
    // The longitude's upper edge is at 47 and the latitude's lower edge at 55, which leaves the
    // same gap for any font height.
    vTextCentred(pBitmap, cell, cell.y + 47 - s32Height(p16), p16, G_TEXT::InForm(acText));
}

void IBRF_vRenderTimeDateInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32)
{
    const POINT cell = *ppt;
    time_t nTime = 0;
    // A missing or invalid time leaves the cell undrawn instead of showing "---".
    if (!bGpsTime(&nTime)) {
        return;
    }
    char acTime[TEXT_BYTES] = {};
    char acDate[TEXT_BYTES] = {};
    T_INFO_vFormatTime(nTime, TRUE, TRUE, acTime, acDate, nullptr);
    vBackground(pBitmap, cell);
    // 120 columns from x + 18 reach x + 137; the line separates the time above from the date
    // below.
    vFill(pBitmap, cell.x + 18, cell.y + 46, 120, 2);
    const FONT_DEF *p17 = pFont(17);
    vTextCentred(pBitmap, cell, cell.y + 63, p17, G_TEXT::InForm(acTime));
    vTextCentred(pBitmap, cell, cell.y + 15, p17, G_TEXT::InForm(acDate));
}

void IBRF_vRenderTimeOnlyInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32 nLang)
{
    const POINT cell = *ppt;
    time_t nTime = 0;
    if (!bGpsTime(&nTime)) {
        return;
    }
    char acTime[TEXT_BYTES] = {};
    T_INFO_vFormatTime(nTime, FALSE, FALSE, acTime, nullptr, nullptr);
    vBackground(pBitmap, cell);
    vTextCentred(pBitmap, cell, cell.y + 4, pFont(44), G_TEXT::InForm(acTime));
    const FONT_DEF *p17 = pFont(17);
    // The caption's core height is subtracted from 97 to fix its upper edge near the top of the
    // cell.
    vText(pBitmap, cell.x + 5, cell.y + 97 - static_cast<S32>(G_FONTS_u32GetCoreHeight(p17)), p17,
          G_TEXT(Time, nLang));
}

// Variant for a cell of any size: the caller gives width and height, and no background is painted
// here, so the caller has to provide one.
void IBRF_vRenderTimeOnlyZentaInfoBox(BITMAP *pBitmap, POINT *ppt, U32 nLang, S32 nWidth, S32 nHeight)
{
    const POINT cell = *ppt;
    time_t nTime = 0;
    if (!bGpsTime(&nTime)) {
        return;
    }
    char acTime[TEXT_BYTES] = {};
    T_INFO_vFormatTime(nTime, FALSE, FALSE, acTime, nullptr, nullptr);
    const FONT_DEF *p100 = pFont(100);
    const G_TEXT time = G_TEXT::InForm(acTime);
    vText(pBitmap, cell.x + (nWidth - s32Width(p100, time)) / 2, cell.y + 6, p100, time);
    const FONT_DEF *p17 = pFont(17);
    // The caption follows the given height: 96 gives 97 minus the core height, the same place as
    // in IBRF_vRenderTimeOnlyInfoBox.
    vText(pBitmap, cell.x + 5, cell.y + nHeight + 1 - static_cast<S32>(G_FONTS_u32GetCoreHeight(p17)), p17,
          G_TEXT(Time, nLang));
}

BOOLEAN T_NAV_INFOBOX_bSunriseSunsetTexts(NAV_SUN_TEXTS *pTexts)
{
    ALMANAC_INPUT in{};
    SUN_TIMES sun{};
    // The input must be filled before the almanac is asked, which the short circuit ensures. On
    // FALSE the caller's texts are left unwritten.
    if (!bAlmanacInput(&in) || !bSunTimes(in, &sun)) {
        return FALSE;
    }
    vSunEventTexts(in, sun.u32RiseHour, sun.u32RiseMinute, pTexts->acRise, pTexts->acRiseSuffix);
    vSunEventTexts(in, sun.u32SetHour, sun.u32SetMinute, pTexts->acSet, pTexts->acSetSuffix);
    return TRUE;
}

BOOLEAN T_NAV_INFOBOX_bMoonPhaseTexts(char (*pacDates)[NAV_MOON_DATE_BYTES])
{
    ALMANAC_INPUT in{};
    SUN_TIMES sun{};
    // The sun times compute the almanac the moon dates are read from.
    if (!bAlmanacInput(&in) || !bSunTimes(in, &sun)) {
        return FALSE;
    }
    // Zeroed because the result of the call is ignored: a date it does not fill in is printed as
    // "00/00".
    U32 au32New[2] = {}, au32Full[2] = {}, au32First[2] = {}, au32Last[2] = {};
    (void)ASTRO_bGetMoonPhaseDates(in.dLatitude, in.dLongitude, in.u32Year, in.u32Month, in.u32Day, 0.0, &au32New[0],
                                   &au32New[1], &au32Full[0], &au32Full[1], &au32First[0], &au32First[1],
                                   &au32Last[0], &au32Last[1]);
    // The call delivers new, full, first, last; this table puts them in the order of the box: new,
    // first, full, last. IBRF_vRenderMoonPhaseInfoBox pairs its pictures with the dates by this
    // index.
    const U32 *apDates[4] = {au32New, au32First, au32Full, au32Last};
    for (U32 i = 0; i < 4; i++) {
        char acNarrow[NAV_MOON_DATE_BYTES] = {};
        // The remainder keeps each number to two digits, so the text has five characters: 7 and 4
        // give "07/04".
        std::snprintf(acNarrow, sizeof acNarrow, "%02u/%02u", static_cast<unsigned>(apDates[i][0] % 100),
                      static_cast<unsigned>(apDates[i][1] % 100));
        // The caller wraps the dates with InForm, so they must be in the current language's form
        // and not plain ASCII.
        U_WSTRING_vAscii2Unicode(pacDates[i], acNarrow, NAV_MOON_DATE_BYTES, FALSE);
    }
    return TRUE;
}

void IBRF_vRenderSunriseSunsetInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32)
{
    const POINT cell = *ppt;
    NAV_SUN_TEXTS texts{};
    // Fetched before the background is painted, so a failed almanac leaves the cell untouched.
    if (T_NAV_INFOBOX_bSunriseSunsetTexts(&texts) == FALSE) {
        return;
    }
    vBackground(pBitmap, cell);
    const ICON *pIcon = &OV_Sunrise_Sunset_Icon;
    const S32 s32IconWidth = static_cast<S32>(G_ICON_u32GetWidth(pIcon));
    // The line fills what the icon leaves free, up to x + 155. An icon 40 wide gives a start at 48
    // and a width of 155 - 48 + 1 = 108.
    vFill(pBitmap, cell.x + s32IconWidth + 8, cell.y + 48, static_cast<U32>(155 - (s32IconWidth + 8) + 1), 2);
    vIcon(pBitmap, pIcon, cell.x + 4, cell.y + (NAV_INFOBOX_HEIGHT - static_cast<S32>(G_ICON_u32GetHeight(pIcon))) / 2);
    // Sunrise goes above the line and sunset below it, since y grows upward.
    vSunEvent(pBitmap, cell, cell.y + 54, G_TEXT::InForm(texts.acRise), G_TEXT::InForm(texts.acRiseSuffix));
    vSunEvent(pBitmap, cell, cell.y + 4, G_TEXT::InForm(texts.acSet), G_TEXT::InForm(texts.acSetSuffix));
}

void IBRF_vRenderMoonPhaseInfoBox(BITMAP *pBitmap, POINT *ppt, VIB_DIRECTION, U32)
{
    const POINT cell = *ppt;
    char acDates[4][NAV_MOON_DATE_BYTES] = {};
    if (T_NAV_INFOBOX_bMoonPhaseTexts(acDates) == FALSE) {
        return;
    }
    vBackground(pBitmap, cell);
    vDoubleLine(pBitmap, cell, 46);
    // Crosses the horizontal pair at 46 and 47, dividing the cell into four quarters; it runs from
    // height 2 to 90.
    vFill(pBitmap, cell.x + 78, cell.y + 2, 2, 89);
    // New moon and first quarter above, full moon and last quarter below.
    const S32 xLeft = cell.x;
    // Each half is 79 columns wide, the width vMoonQuarter centres in: 0 to 78 on the left, 79 to
    // 157 on the right.
    const S32 xRight = cell.x + 79;
    vMoonQuarter(pBitmap, xLeft, cell.y + 91, cell.y + 51, &OV_Zanto_9_Moon_Phase_Databox_New,
                 G_TEXT::InForm(acDates[0]));
    vMoonQuarter(pBitmap, xRight, cell.y + 91, cell.y + 51, &OV_Zanto_9_Moon_Phase_Databox_First,
                 G_TEXT::InForm(acDates[1]));
    vMoonQuarter(pBitmap, xLeft, cell.y + 43, cell.y + 2, &OV_Zanto_9_Moon_Phase_Databox_Full,
                 G_TEXT::InForm(acDates[2]));
    vMoonQuarter(pBitmap, xRight, cell.y + 43, cell.y + 2, &OV_Zanto_9_Moon_Phase_Databox_Third,
                 G_TEXT::InForm(acDates[3]));
}

// Passes straight on to the track chart view's layer, so a change to that layer also shows in the
// big-digit views.
void T_NAV_INFOBOX_vDrawInfoLayer_Instrumentation_BigDigitsViews(BITMAP *pBitmap,
                                                                  WINDOW_SPECIFICATION *psWindowSpec)
{
    T_INFO_vDrawInfoLayer_Instrumentation_TrackChartView(pBitmap, psWindowSpec);
}
