// The overlay readouts (outlined digits stacked from a corner of the
// picture: sonar, chart and ice-fishing forms) and the chart instrument
// view's compass tape and cross-track bar. All run on the view task.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CAstroInfo.h"
#include "g_fonts.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_line.h"
#include "g_string.h"
#include "h_database.h"
#include "lang_text.h"
#include "t_info.h"
#include "t_info_internal.h"
#include "t_info_peers.h"
#include "u_convert.h"
#include "u_lang.h"
#include "u_wstring.h"

namespace {

// Draws readouts over a picture as rows of outlined text, and the bars of the chart instrument
// view. The three overlay entry points resolve a pen, pick a starting height and work downwards: a
// line helper fetches its value, converts it, draws it and reports whether it did, and the caller
// then moves y. Values are read from the value database at draw time, several through a descriptor
// key that names the live one. The instrument view first fixes a geometry and passes it to the
// tape and cross-track helpers; the alpha they draw with is shared state.
constexpr S32 LEFT = 10;

// The target and both colours, resolved once per overlay so that its rows match.
struct Pen {
    BITMAP *pBitmap;
    COLOR colText;
    COLOR colOutline;
};

Pen s_penFor(BITMAP *pBitmap, LAYER_ID eView)
{
    // The outline index is preset to 35, so it has a value even if the colour lookup does not
    // write one.
    U32 u32Outline = 35;
    const U32 u32Text = T_INFO_u32GetDataBoxOverlayColor(eView, &u32Outline);
    return {pBitmap, T_INFO_colEntry(u32Text), T_INFO_colEntry(u32Outline)};
}

// Callers put digits, tenths and units through the same pt without moving it themselves, so they
// rely on the put to advance pt past the text.
void s_vPut(const Pen &pen, POINT *pt, const FONT_DEF *pFont, G_TEXT text)
{
    G_STRING_vPutWithOutline(pen.pBitmap, pen.colText, pt, pFont, text, pen.colOutline);
}

// 8-bit text that reads the same in every language.
void s_vPutAscii(const Pen &pen, POINT *pt, const FONT_DEF *pFont, const char *pcAscii)
{
    G_STRING_vPutNarrowWithOutline(pen.pBitmap, pen.colText, pt, pFont, pcAscii, pen.colOutline);
}

// The live value a readout descriptor names; FALSE when either is missing or
// the value is not valid.
bool s_bReadout(FOURCHARID fcidDescriptor, float *pfValue, FOURCHARID *pfcidLive = nullptr)
{
    // Two steps: the descriptor key holds the key of the live value, and that key holds the
    // number. A descriptor of 0 means no source is assigned. Only the second fetch asks for
    // validity, so a stale number hides the row instead of being drawn.
    U32 u32Live = 0;
    if (H_DATABASE_bFetchU32(fcidDescriptor, &u32Live, nullptr, nullptr) == FALSE || u32Live == 0) {
        return false;
    }
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchFloat(u32Live, pfValue, &bValid, nullptr) == FALSE || bValid == FALSE) {
        return false;
    }
    if (pfcidLive != nullptr) {
        *pfcidLive = u32Live;
    }
    return true;
}

DIGITS_FORMAT s_eFormat()
{
    // Preset because the result of the fetch is ignored: without a stored format the tenths are
    // drawn small.
    U32 u32Format = SMALL_TENTHS;
    (void)H_DATABASE_bFetchU32(FCID("SFMT"), &u32Format, nullptr, nullptr);
    return static_cast<DIGITS_FORMAT>(u32Format);
}

// A numeric line: whole part in the value font, tenths by "SFMT", then the
// units in the 21-point font.
void s_vNumberLine(const Pen &pen, S32 y, double dValue, bool bWhole, const FONT_DEF *pValueFont,
                   G_TEXT units)
{
    // A text that does not fit the 32 bytes, or a failed conversion, becomes dashes. These hold no
    // dot, so the tenths step below is skipped and the units still follow.
    char acText[32];
    const int n = std::snprintf(acText, sizeof(acText), bWhole ? "%0.0f" : "%0.1f", dValue);
    if (n < 0 || n >= static_cast<int>(sizeof(acText))) {
        std::strcpy(acText, "---");
    }
    POINT pt{LEFT, static_cast<PIXEL>(y)};
    // The text is cut at the dot so that its two halves can use different fonts: 12.3 is drawn as
    // 12 and then, with the dot put back, as .3 from the same buffer. A whole-number line has no
    // dot and is drawn in one piece.
    char *pDot = std::strchr(acText, '.');
    if (pDot != nullptr) {
        *pDot = 0;
    }
    s_vPutAscii(pen, &pt, pValueFont, acText);
    if (pDot != nullptr) {
        *pDot = '.';
        // Any format other than these two draws no tenths at all. The whole part is then cut, not
        // rounded: 12.7 reads 12.
        const DIGITS_FORMAT eFormat = s_eFormat();
        if (eFormat == LARGE_TENTHS) {
            s_vPutAscii(pen, &pt, pValueFont, pDot);
        } else if (eFormat == SMALL_TENTHS) {
            s_vPutAscii(pen, &pt, T_INFO_pFont(32), pDot);
        }
    }
    s_vPut(pen, &pt, T_INFO_pFont(21), units);
}


// The result tells the caller whether the row was used. This line is last in all three stacks, so
// they ignore it.
bool s_bDepthLine(const Pen &pen, S32 y)
{
    float f = 0;
    if (!s_bReadout(FCID("BDEP"), &f)) {
        return false;
    }
    const UNIT_TYPE eUnits = H_DATABASE_CurrentUnits(D_DEPTH);
    const G_TEXT units = eUnits == U_FEET ? G_TEXT(ft) : eUnits == U_FATHOMS ? G_TEXT(fthm) : G_TEXT(m);
    // Label and conversion must name the same unit. Anything but feet or fathoms falls back to
    // metres in both, so an unexpected setting still gives a matching pair.
    const UNIT_TYPE eShown = eUnits == U_FEET || eUnits == U_FATHOMS ? eUnits : U_METRES;
    s_vNumberLine(pen, y, dConvertFromInternal(f, D_DEPTH, eShown), false, T_INFO_pFont(62), units);
    return true;
}

bool s_bSpeedLine(const Pen &pen, S32 y)
{
    float f = 0;
    if (!s_bReadout(FCID("BSPD"), &f)) {
        return false;
    }
    const UNIT_TYPE eUnits = H_DATABASE_CurrentUnits(D_SPEED);
    // The unit is settled first and the label chosen from it, so a setting other than knots or
    // km/h shows mph with an mph value.
    const UNIT_TYPE eShown = eUnits == U_KNOTS || eUnits == U_KPH ? eUnits : U_MPH;
    const G_TEXT units = eShown == U_KNOTS ? G_TEXT(kts_LC) : eShown == U_KPH ? G_TEXT(kph_LC) : G_TEXT(mph_LC);
    s_vNumberLine(pen, y, dConvertFromInternal(f, D_SPEED, eShown), false, T_INFO_pFont(44), units);
    return true;
}

bool s_bTemperatureLine(const Pen &pen, S32 y)
{
    float f = 0;
    if (!s_bReadout(FCID("BTMP"), &f)) {
        return false;
    }
    // One flag picks both the conversion and the label, with Celsius for any setting that is not
    // Fahrenheit.
    const bool bF = H_DATABASE_CurrentUnits(D_TEMPERATURE) == U_FAHRENHEIT;
    s_vNumberLine(pen, y, dConvertFromInternal(f, D_TEMPERATURE, bF ? U_FAHRENHEIT : U_CELSIUS), false,
                  T_INFO_pFont(44), bF ? G_TEXT(Degrees_F) : G_TEXT(Degrees_C));
    return true;
}

// Reads the clock key directly, without a descriptor, and draws nothing until the time is marked
// valid. The font is a parameter because the ice form shows a larger time than the other two.
bool s_bTimeLine(const Pen &pen, S32 y, const FONT_DEF *pFont)
{
    U32 u32Time = 0;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchU32(FCID("IDTM"), &u32Time, &bValid, nullptr) == FALSE || bValid == FALSE) {
        return false;
    }
    char acTime[T_INFO_VALUE_SIZE] = {};
    T_INFO_vFormatTime(static_cast<time_t>(u32Time), FALSE, FALSE, acTime, nullptr, nullptr);
    POINT pt{LEFT, static_cast<PIXEL>(y)};
    s_vPut(pen, &pt, pFont, G_TEXT::InForm(acTime));
    return true;
}

// The heading in the shown unit; FALSE without a valid heading. A magnetic
// heading without "IMGV" gives bDashes.
bool s_bHeading(double *pdHeading, bool *pbDashes)
{
    // With bDashes set the result is still true but pdHeading is left untouched, so a caller must
    // look at bDashes before using the number.
    float f = 0;
    *pbDashes = false;
    if (!s_bReadout(FCID("BHDG"), &f)) {
        return false;
    }
    double d = f;
    if (H_DATABASE_CurrentUnits(D_HEADING) == U_DEG_MAGNETIC) {
        float fVariation = 0;
        if (H_DATABASE_bFetchFloat(FCID("IMGV"), &fVariation, nullptr, nullptr) == FALSE) {
            *pbDashes = true;
            return true;
        }
        // Adding 360 first keeps the result from going negative: heading 5 with variation 10 gives
        // 355, and 350 with variation -15 gives 5. The step after it turns 359.5 and above into 0,
        // since printing without decimals would otherwise show 360 for north.
        d = std::fmod(d + 360.0 - fVariation, 360.0);
    }
    *pdHeading = d >= 359.5 ? 0.0 : d;
    return true;
}

S32 s_s32LabelLift()
{
    // The lift is the part of the 17-point font's height that is not ascender, plus 4 pixels; a
    // height of 20 and an ascender of 15 would give 9. The casts come before the subtraction so
    // that it is done on signed numbers.
    const FONT_DEF *p17 = T_INFO_pFont(17);
    return static_cast<S32>(G_FONTS_u32GetHeight(p17)) - static_cast<S32>(G_FONTS_u32GetAscenderHeight(p17)) + 4;
}

// On the chart a nonzero INIP hides the time, and the same key brings in the distance row. The
// four listed views show no time in either form; 38 is not among them. The ice overlay does not
// ask here.
bool s_bTimeAllowed(LAYER_ID eView, bool bChart)
{
    if (bChart && T_INFO_bFCIDNonZero(FCID("INIP")) != FALSE) {
        return false;
    }
    return eView != 36 && eView != 37 && eView != 39 && eView != 40;
}

// Only the four odd phases 1 to 7 have an icon. For any other number the caller gets null and
// draws the date alone, starting at the left margin.
const ICON *s_pMoonIcon(U32 u32Phase)
{
    switch (u32Phase) {
    case 1:
        return &OV_Moon_Phase_New;
    case 3:
        return &OV_Moon_Phase_First;
    case 5:
        return &OV_Moon_Phase_Full;
    case 7:
        return &OV_Moon_Phase_Third;
    default:
        return nullptr;
    }
}

// The next sun event after now, as a UTC time; FALSE without a sunrise (polar
// night) or without tomorrow's date.
struct SunAndMoon {
    time_t nSunEvent;    // 0: "----"
    U32 u32Phase, u32Month, u32Day;
};

bool s_bSunAndMoon(SunAndMoon *pOut)
{
    // Position must be valid before anything is computed, because the sun times depend on it. On a
    // false return the caller draws neither the sun nor the moon row.
    float fLat = 0, fLon = 0;
    BOOLEAN bLat = FALSE, bLon = FALSE;
    U32 u32Now = 0;
    BOOLEAN bNow = FALSE;
    if (H_DATABASE_bFetchFloat(FCID("ILTD"), &fLat, &bLat, nullptr) == FALSE || bLat == FALSE ||
        H_DATABASE_bFetchFloat(FCID("ILND"), &fLon, &bLon, nullptr) == FALSE || bLon == FALSE ||
        H_DATABASE_bFetchU32(FCID("IDTM"), &u32Now, &bNow, nullptr) == FALSE) {
        return false;
    }
    const time_t nNow = static_cast<time_t>(u32Now);
    struct tm tmNow {};
    if (gmtime_r(&nNow, &tmNow) == nullptr) {
        return false;
    }
    // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1. The
    // date is the UTC one, in line with the UTC midnight computed below.
    const U32 y = static_cast<U32>(tmNow.tm_year + 1900), mo = static_cast<U32>(tmNow.tm_mon + 1),
              d = static_cast<U32>(tmNow.tm_mday);
    U32 rh = 0, rm = 0, sh = 0, sm = 0, th = 0, tm = 0;
    if (ASTRO_bGetSunriseSunsetTimes(fLat, fLon, y, mo, d, 0.0, &rh, &rm, &sh, &sm, &th, &tm) == FALSE) {
        return false;
    }
    (void)ASTRO_bGetNextMoonPhase(fLat, fLon, y, mo, d, 0.0, &pOut->u32Phase, &pOut->u32Month, &pOut->u32Day);
    // Start of the current UTC day: at 15:30:20 this takes off 54000 + 1800 + 20 = 55820 seconds.
    // The rise and set times are added to it as offsets.
    const time_t nMidnight = nNow - (tmNow.tm_hour * 3600 + tmNow.tm_min * 60 + tmNow.tm_sec);
    const time_t nRise = nMidnight + static_cast<time_t>(rh * 3600 + rm * 60);
    // A sunset hour below 12 is counted as belonging to the next UTC day: 01:30 becomes 5400 +
    // 86400 = 91800 seconds after this midnight.
    const time_t nSet = nMidnight + static_cast<time_t>(sh * 3600 + sm * 60) + (sh < 12 ? 86400 : 0);
    U32 td = 0, tmo = 0, ty = 0;
    // The order of the tests picks the nearest event. With sunrise at 06:00 and sunset at 18:00, a
    // time of 05:00 gives the sunrise, 10:00 the sunset, and 19:00 falls through to tomorrow's
    // sunrise, taken from th and tm. If tomorrow's date cannot be had, the event is 0 and the
    // function still returns true.
    if (nRise > nNow) {
        pOut->nSunEvent = nRise;
    } else if (nSet > nNow) {
        pOut->nSunEvent = nSet;
    } else if (ASTRO_bGetDateTomorrow(&td, &tmo, &ty) != FALSE) {
        pOut->nSunEvent = nMidnight + 86400 + static_cast<time_t>(th * 3600 + tm * 60);
    } else {
        pOut->nSunEvent = 0;
    }
    return true;
}

// Returns the y for the next row: unchanged without data, 40 further for the sun row alone, and 80
// further when the moon row is drawn too, so 13 becomes 93 on a sonar view.
S32 s_s32SunAndMoonLines(const Pen &pen, LAYER_ID eView, bool bSonar, S32 y)
{
    // Zeroed because the result of the moon calculation is ignored: fields it does not fill stay
    // 0, which gives no icon and the date 00/00.
    SunAndMoon sm{};
    if (!s_bSunAndMoon(&sm)) {
        return y;
    }
    char acText[32];
    if (bSonar) {
        POINT pt{LEFT, static_cast<PIXEL>(y)};
        const ICON *pIcon = s_pMoonIcon(sm.u32Phase);
        if (pIcon != nullptr) {
            // The icon sits 2 pixels above the text row, and the text then starts 10 pixels after
            // the icon's right edge.
            const POINT ptIcon{pt.x, static_cast<PIXEL>(y - 2)};
            G_ICON_vPut(pen.pBitmap, pIcon, &ptIcon);
            pt.x = static_cast<PIXEL>(pt.x + static_cast<S32>(G_ICON_u32GetWidth(pIcon)) + 10);
        }
        // The remainders hold each number to two digits, so the text is at most five characters
        // long.
        std::snprintf(acText, sizeof(acText), "%02u/%02u", sm.u32Month % 100, sm.u32Day % 100);
        s_vPutAscii(pen, &pt, T_INFO_pFont(32), acText);
        y += 40;
    }
    // The icon follows the text colour: the white version goes with text entry 32 and the other
    // one with any other entry.
    const ICON *pSun = T_INFO_u32GetDataBoxOverlayColor(eView, nullptr) == 32 ? &OV_Sunrise_Sunset_Icon_Zanto_9_White
                                                                               : &OV_Sunrise_Sunset_Icon_Zanto_9;
    const POINT ptIcon{LEFT, static_cast<PIXEL>(y - 8)};
    G_ICON_vPut(pen.pBitmap, pSun, &ptIcon);
    POINT pt{static_cast<PIXEL>(LEFT + static_cast<S32>(G_ICON_u32GetWidth(pSun)) + 10), static_cast<PIXEL>(y)};
    // A time of 0 stands for no known event, so it must be caught before it is converted and shown
    // as a clock time.
    if (sm.nSunEvent == 0) {
        s_vPutAscii(pen, &pt, T_INFO_pFont(44), "----");
    } else {
        // The event was worked out in UTC and is turned into local time here, just before it is
        // shown.
        struct tm tmLocal {};
        (void)T_INFO_bLocalTime(sm.nSunEvent, &tmLocal);
        U32 u32Format = 0;
        // Only a stored 4 selects the 24-hour form; a missing setting gives the 12-hour one.
        const bool b24 = H_DATABASE_bFetchU32(FCID("SITF"), &u32Format, nullptr, nullptr) != FALSE && u32Format == 4;
        // Hours 0 and 12 both have remainder 0 and must read 12; 13 reads 1. The 24-hour form
        // keeps 0 and pads it to 00.
        const int nHour = b24 ? tmLocal.tm_hour : (tmLocal.tm_hour % 12 == 0 ? 12 : tmLocal.tm_hour % 12);
        std::snprintf(acText, sizeof(acText), b24 ? "%02d:%02d" : "%d:%02d", nHour, tmLocal.tm_min);
        s_vPutAscii(pen, &pt, T_INFO_pFont(32), acText);
        char acAmPm[T_INFO_AMPM_BYTES] = {};
        T_INFO_vAddAmPm(acAmPm, &tmLocal);
        s_vPut(pen, &pt, T_INFO_pFont(21), G_TEXT::InForm(acAmPm));
    }
    return y + 40;
}

} // namespace

void T_INFO_vDrawSonarDataBoxOverlay(BITMAP *pBitmap, LAYER_ID eView)
{
    if (T_INFO_eDataBoxOption() == DATA_BOXES_OFF) {
        return;
    }
    const Pen pen = s_penFor(pBitmap, eView);
    // Each row moves y only if it was drawn, so a missing value leaves no gap. With everything
    // shown and no label the rows start at 12, 51, 102 and 153.
    S32 y = 12 + (T_INFO_bVozirLabelOn() != FALSE ? s_s32LabelLift() : 0);
    if (s_bTimeAllowed(eView, false) && s_bTimeLine(pen, y, T_INFO_pFont(32))) {
        y += 39;
    }
    if (s_bTemperatureLine(pen, y)) {
        y += 51;
    }
    if (s_bSpeedLine(pen, y)) {
        y += 51;
    }
    (void)s_bDepthLine(pen, y);
}

UNIT_TYPE T_INFO_eDistanceToGoUnits(UNIT_TYPE eChosen)
{
    // The distance menu offers nautical miles with feet or with metres for
    // the short distances; the distance to go is shown in miles either way,
    // in the same unit as every other distance on the screen.
    switch (eChosen) {
    case U_NAUT_MILES:
    case U_NAUT_MILES_FT:
    case U_NAUT_MILES_M: return U_NAUT_MILES;
    case U_KM: return U_KM;
    // Any other unit is shown in statute miles. The chart overlay labels from this result and not
    // from the stored setting, so label and number agree.
    default: return U_STAT_MILES;
    }
}

void T_INFO_vDrawChartDataBoxOverlay(BITMAP *pBitmap, LAYER_ID eView)
{
    // The radar view of other models has its own top-down stack; this model
    // has no radar.
    if (T_INFO_eDataBoxOption() == DATA_BOXES_OFF || eView == RADAR_VIEW_PRIORITY) {
        return;
    }
    const Pen pen = s_penFor(pBitmap, eView);
    // The instrument view paints a bar 81 pixels high across the top, so its rows start below that
    // at 99.
    S32 y = T_NAV_bIsMyInstrumentView(eView) != FALSE ? 99 : 13;
    if (s_bTimeAllowed(eView, true) && s_bTimeLine(pen, y, T_INFO_pFont(32))) {
        y += 40;
    }
    // This is the key that keeps the time row away, so the distance takes the same place at the
    // top of the stack.
    if (T_INFO_bFCIDNonZero(FCID("INIP")) != FALSE) {
        float fDtg = 0;
        BOOLEAN bValid = FALSE;
        // The distance is read straight from its live key and must be marked valid; otherwise the
        // heading moves up into its place.
        if (H_DATABASE_bFetchFloat(FCID("IDTG"), &fDtg, &bValid, nullptr) != FALSE && bValid != FALSE) {
            const UNIT_TYPE eShown = T_INFO_eDistanceToGoUnits(H_DATABASE_CurrentUnits(D_DISTANCE));
            const G_TEXT units = eShown == U_NAUT_MILES ? G_TEXT(nm) : eShown == U_KM ? G_TEXT(km) : G_TEXT(sm);
            s_vNumberLine(pen, y, dConvertFromInternal(fDtg, D_DISTANCE, eShown), false, T_INFO_pFont(44), units);
            y += 52;
        }
    }
    double dHeading = 0;
    bool bDashes = false;
    if (s_bHeading(&dHeading, &bDashes)) {
        const bool bMagnetic = H_DATABASE_CurrentUnits(D_HEADING) == U_DEG_MAGNETIC;
        const G_TEXT units = bMagnetic ? G_TEXT(Degrees_M) : G_TEXT(Degrees_T);
        // The dashes are tested first because dHeading is then still its initial 0, which would
        // read as north. Either way the row is used up, so the speed below does not jump when the
        // variation comes or goes.
        if (bDashes) {
            POINT pt{LEFT, static_cast<PIXEL>(y)};
            s_vPutAscii(pen, &pt, T_INFO_pFont(44), "---");
        } else {
            s_vNumberLine(pen, y, dHeading, true, T_INFO_pFont(44), units);
        }
        y += 52;
    }
    if (s_bSpeedLine(pen, y)) {
        y += 52;
    }
    (void)s_bDepthLine(pen, y);
}

void T_INFO_vDrawIceDataBoxOverlay(BITMAP *pBitmap, LAYER_ID eView)
{
    if (T_INFO_eDataBoxOption() == DATA_BOXES_OFF) {
        return;
    }
    const Pen pen = s_penFor(pBitmap, eView);
    // The listed views are the ones treated as not sonar: they get neither the moon row nor the
    // extra room for the label.
    const bool bSonar = !(eView == 48 || eView == 52 || (eView >= 54 && eView <= 58) || eView == 67 || eView == 160);
    S32 y = 13 + (bSonar && T_INFO_bVozirLabelOn() != FALSE ? s_s32LabelLift() : 0);
    // Unlike the line helpers, this one returns the new y itself, since it may draw no row, one or
    // two.
    y = s_s32SunAndMoonLines(pen, eView, bSonar, y);
    // The time is drawn here whatever the view, in the 44-point font, which is why the row takes
    // 57 pixels and not 39 or 40.
    if (s_bTimeLine(pen, y, T_INFO_pFont(44))) {
        y += 57;
    }
    float fBattery = 0;
    if (s_bReadout(FCID("BBAT"), &fBattery)) {
        // The check above only establishes that a valid live value exists. The descriptor is then
        // followed again to read that value as a whole number for the percentage.
        U32 u32Live = 0;
        (void)H_DATABASE_bFetchU32(FCID("BBAT"), &u32Live, nullptr, nullptr);
        U32 u32Percent = 0;
        (void)H_DATABASE_bFetchU32(u32Live, &u32Percent, nullptr, nullptr);
        char acText[16];
        std::snprintf(acText, sizeof(acText), "%d", static_cast<int>(u32Percent));
        POINT pt{LEFT, static_cast<PIXEL>(y)};
        s_vPutAscii(pen, &pt, T_INFO_pFont(44), acText);
        s_vPut(pen, &pt, T_INFO_pFont(21), G_TEXT(Percent));
        y += 57;
    }
    (void)s_bDepthLine(pen, y);
}

namespace {

// The compass span in degrees for a half-width: the largest whole number
// from 100 down to 35 that divides it, else 34. Kept for the last width.
S32 s_s32CompassSpan(S32 s32HalfWidth)
{
    // The cache avoids the search on every frame. It starts at -1, which no drawn width matches,
    // so the first call computes. It is plain static state and relies on all drawing being on one
    // task.
    static S32 s_s32Width = -1;
    static S32 s_s32Span = 34;
    if (s32HalfWidth != s_s32Width) {
        s_s32Width = s32HalfWidth;
        s_s32Span = 34;
        // Counting down finds the largest divisor first. A half-width of 400 gives 100 at once;
        // 319 is 11 times 29, has no divisor in the range and keeps 34.
        for (S32 n = 100; n >= 35; --n) {
            if (s32HalfWidth % n == 0) {
                s_s32Span = n;
                break;
            }
        }
    }
    return s_s32Span;
}

// Size comes before position in the arguments: width, height, then x and y.
void s_vBar(BITMAP *pBitmap, S32 w, S32 h, S32 x, S32 y, INFO_BOX_STYLE eStyle)
{
    T_INFO_vDrawInfoBar(pBitmap, w, h, x, y, eStyle);
}

// Centres the text on xCentre. Text that would begin left of xMin is left out whole, not clipped,
// so a label near the left end cannot run out of the bar.
void s_vText17(BITMAP *pBitmap, S32 xCentre, S32 y, G_TEXT text, S32 xMin)
{
    const FONT_DEF *p17 = T_INFO_pFont(17);
    const S32 x = xCentre - static_cast<S32>(G_STRING_u32GetWidth(p17, text)) / 2;
    if (x < xMin) {
        return;
    }
    POINT pt{static_cast<PIXEL>(x), static_cast<PIXEL>(y)};
    G_STRING_vPut(pBitmap, T_INFO_colEntry(35), &pt, p17, text);
}

// left is a screen position, while centre, x0 and tapeEnd are measured from it, so drawing adds
// left to them. half and tape are lengths: the tape runs from x0 for tape pixels and ends at
// tapeEnd.
struct Geometry {
    S32 left, width, centre, half, tape, x0, tapeEnd;
};

// Draws ticks at multiples of 5 degrees, with h the heading from 0 to 359, span the degrees to the
// left of it and ppd the pixels per degree. The tape slides under the fixed mark that the caller
// draws.
void s_vCompassTape(BITMAP *pBitmap, const Geometry &g, S32 h, S32 span, S32 ppd)
{
    // The left end of the tape. Heading 20 with a span of 100 gives -80 and so 280; one turn is
    // enough because h is not negative and the span is at most 100.
    S32 start = h - span;
    if (start < 0) {
        start += 360;
    }
    // Rounds up to the next multiple of 5: a start of 283 gives 285, so at 4 pixels per degree the
    // first tick stands 8 pixels in.
    const S32 first = (start + 4) / 5 * 5;
    static const char *const *const s_apLetters[] = {Direction_N, Direction_E, Direction_S, Direction_W};
    // The loop ends only when x passes the tape, so ppd must be at least 1. The 3 extra pixels let
    // a tick centred just past the end still show the part that falls inside.
    for (S32 k = 0;; ++k) {
        const S32 dOffset = first - start + 5 * k;
        const S32 x = g.x0 + dOffset * ppd;
        if (x > g.tapeEnd + 3) {
            break;
        }
        // Positions use the unwrapped count, and only the shown direction is wrapped: a start of
        // 358 gives a first tick of 360, drawn at offset 2 and labelled 000.
        const S32 d = (first + 5 * k) % 360;
        S32 w = 4, th = 21;
        // The tests run from the largest step down, since a multiple of 90 also passes the other
        // two. Its tick keeps the short 21 pixels, ending at 420, which leaves room for the letter
        // at 428 above the number at 453.
        if (d % 90 == 0) {
            w = 6;
        } else if (d % 30 == 0) {
            w = 6;
            th = 45;
        } else if (d % 10 == 0) {
            th = 41;
        }
        S32 xl = x - w / 2;
        S32 xr = xl + w;
        // Ticks are clipped to the tape ends; one that is wholly outside ends up with no width and
        // is skipped.
        xl = std::max(xl, g.x0);
        xr = std::min(xr, g.tapeEnd);
        if (xr > xl) {
            s_vBar(pBitmap, xr - xl, th, g.left + xl, 399, IBS_ALWAYS_WHITE_BAR);
        }
        if (d % 30 == 0) {
            char acDegrees[8];
            std::snprintf(acDegrees, sizeof(acDegrees), "%03d", static_cast<int>(d));
            const G_STRING_IN_FORM degrees(acDegrees);
            s_vText17(pBitmap, g.left + x, 453, degrees.text(), g.left);
            if (d % 90 == 0) {
                // Dividing by 90 turns 0, 90, 180 and 270 into the indexes 0 to 3 of the letter
                // table.
                s_vText17(pBitmap, g.left + x, 428, G_TEXT(s_apLetters[d / 90]), g.left);
            }
        }
    }
}

void s_vXteBoat(BITMAP *pBitmap, const Geometry &g)
{
    float fLimit = 0, fXte = 0;
    if (H_DATABASE_bFetchFloat(FCID("SNAO"), &fLimit, nullptr, nullptr) == FALSE ||
        H_DATABASE_bFetchFloat(FCID("IXTE"), &fXte, nullptr, nullptr) == FALSE) {
        return;
    }
    const ICON *pNormal = T_INFO_bInvertedXteBoat() != FALSE ? &XTE_boat_inverted_icon : &XTE_boat_icon;
    const ICON *pIcon = pNormal;
    S32 x = 0;
    // A limit of 0 or less cannot scale the error: the boat is centred with
    // no error, else red on the side of its sign.
    if (fLimit > 0.0f && fXte >= -fLimit && fXte <= fLimit) {
        const S32 w = static_cast<S32>(G_ICON_u32GetWidth(pIcon));
        // The limit is scaled to end exactly at the yellow marks 75 pixels from the edges. At full
        // width the centre is 400 and the reach 325, so an error of 1 with a limit of 2 moves the
        // boat by 162.5, rounded to 163. Half the icon width is taken off to centre it there.
        x = g.centre + static_cast<S32>(std::lround((g.centre - 75) * static_cast<double>(fXte) / fLimit)) - w / 2;
    } else if (fLimit <= 0.0f && fXte == 0.0f) {
        x = g.centre - static_cast<S32>(G_ICON_u32GetWidth(pIcon)) / 2;
    } else {
        pIcon = &XTE_boat_red_icon;
        const S32 w = static_cast<S32>(G_ICON_u32GetWidth(pIcon));
        // Beyond the limit the red boat no longer moves with the error. It stands in the middle of
        // the 75-pixel strip outside the mark: 37 on the left, and (1600 - 75) / 2 = 762 on the
        // right at full width.
        x = fXte < 0.0f ? 37 - w / 2 : (2 * g.width - 75) / 2 - w / 2;
    }
    // The normal icon's height is used for all three icons, so the boat's top edge does not shift
    // when the icon changes.
    const POINT pt{static_cast<PIXEL>(g.left + x),
                   static_cast<PIXEL>((80 - static_cast<S32>(G_ICON_u32GetHeight(&XTE_boat_icon))) / 2)};
    G_ICON_vPut(pBitmap, pIcon, &pt);
}

void s_vLimitMarks(BITMAP *pBitmap, const Geometry &g, bool bColumn, U32 nLang, U8 u8Alpha)
{
    for (S32 y : {55, 5}) {
        // These marks must stay 75 pixels from both ends, because s_vXteBoat scales the error to
        // the same distance.
        s_vBar(pBitmap, 4, 20, g.left + 75, y, IBS_ZANTO_ORVANE_YELLOW_BAR);
        s_vBar(pBitmap, 4, 20, g.left + g.width - 75, y, IBS_ZANTO_ORVANE_YELLOW_BAR);
    }
    // Four short bars of 10 pixels with gaps of 10 make a dashed centre line.
    for (S32 y : {5, 25, 45, 65}) {
        s_vBar(pBitmap, 4, 10, g.left + g.centre - 2, y, IBS_ZANTO_LIGHT_GRAY_BAR);
    }
    const FONT_DEF *p17 = T_INFO_pFont(17);
    // The limit box is measured once, and both copies use that width, so they match at either end.
    const S32 m = T_INFO_nMeasureInfoBox(0, FCID("SNAO"), p17, p17, IBS_SEMITRANSPARENT_ZANTO_DARK_GRAY_BAR, nLang);
    const S32 r = static_cast<S32>(G_ICON_u32GetWidth(&XTE_boat_red_icon));
    // The base positions are screen positions with the left edge already counted in: 260 is 159 +
    // 101. Half the box and half the red icon are then taken off.
    const S32 xLeft = (bColumn ? 260 : 101) - m / 2 - r / 2;
    const S32 xRight = (bColumn ? 752 : 751) - m / 2 - r / 2;
    T_INFO_vSetAlpha(51);
    T_INFO_nDrawDigitsInfoBox(pBitmap, m, 26, xLeft, 27, FCID("SNAO"), p17, p17, p17, DONT_FORCE,
                              IBS_SEMITRANSPARENT_ZANTO_DARK_GRAY_BAR, JUSTIFY_RIGHT, nLang);
    T_INFO_vSetAlpha(0);
    T_INFO_vSetAlpha(51);
    T_INFO_nDrawDigitsInfoBox(pBitmap, m, 26, xRight, 27, FCID("SNAO"), p17, p17, p17, DONT_FORCE,
                              IBS_SEMITRANSPARENT_ZANTO_DARK_GRAY_BAR, JUSTIFY_RIGHT, nLang);
    // Puts back the alpha of the window, since the setting is shared and outlasts this call.
    T_INFO_vSetAlpha(u8Alpha);
}

} // namespace

void T_INFO_vDrawInfoLayer_Instrumentation_ChartInstrumentView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    // Without a window specification the alpha value is 0.
    const U32 u32User = psWindowSpec != nullptr ? psWindowSpec->u32User : 0;
    T_INFO_vSetAlpha(u32User);
    const U32 nLang = T_INFO_u32Language();
    const bool bColumn = T_INFO_u32XOrigin() != 0;
    // A nonzero x origin means a column stands at the left, so both bars start at 159, the tape is
    // inset by 2 pixels and a separator line is drawn there. Otherwise the bars fill the 800
    // pixels.
    const Geometry g = bColumn ? Geometry{159, 642, 321, 319, 638, 2, 640} : Geometry{0, 800, 400, 400, 800, 0, 800};
    s_vBar(pBitmap, g.width, 84, g.left, 396, IBS_ZANTO_DARK_GRAY_BAR);
    const POINT a{static_cast<PIXEL>(g.left), 394};
    const POINT b{static_cast<PIXEL>(g.left + g.width - 1), 394};
    G_LINE_vDrawThick(pBitmap, T_INFO_colEntry(131), &a, &b, 3);
    if (bColumn) {
        s_vBar(pBitmap, 1, 85, 159, 395, IBS_NONE);
        const POINT e1{159, 395};
        const POINT e2{159, 479};
        G_LINE_vDraw(pBitmap, T_INFO_colEntry(239), &e1, &e2);
    }
    const S32 span = s_s32CompassSpan(g.half);
    // The tape covers the span on both sides of the heading: 800 / 200 = 4 pixels per degree at
    // full width. The division drops any remainder.
    const S32 ppd = g.tape / (2 * span);
    float fHeading = 0;
    BOOLEAN bHeadingValid = FALSE;
    const bool bHeading = H_DATABASE_bFetchFloat(FCID("IHDG"), &fHeading, &bHeadingValid, nullptr) != FALSE &&
                          bHeadingValid != FALSE;
    double dVariation = 0;
    // Stays true for true headings, which need no variation. With magnetic headings it is false
    // until the variation can be read, so no uncorrected tape is drawn.
    bool bCompass = true;
    if (H_DATABASE_CurrentUnits(D_HEADING) == U_DEG_MAGNETIC) {
        float fVariation = 0;
        bCompass = H_DATABASE_bFetchFloat(FCID("IMGV"), &fVariation, nullptr, nullptr) != FALSE;
        dVariation = fVariation;
    }
    const bool bNavigating = T_INFO_bFCIDNonZero(FCID("INIP")) != FALSE;
    if (bHeading && bCompass) {
        // The second remainder is needed after rounding: 359.7 rounds to 360 and must become 0, as
        // the tape expects 0 to 359.
        const S32 h = static_cast<S32>(std::lround(std::fmod(fHeading + 360.0 - dVariation, 360.0))) % 360;
        s_vCompassTape(pBitmap, g, h, span, ppd);
        float fBearing = 0;
        BOOLEAN bBearing = FALSE;
        if (bNavigating && H_DATABASE_bFetchFloat(FCID("IBRG"), &fBearing, &bBearing, nullptr) != FALSE &&
            bBearing != FALSE) {
            // The difference is brought to -180 to 180 so that the needle takes the short way
            // round: bearing 10 at heading 350 gives -340, then 20, which is 80 pixels right of
            // centre at full width.
            S32 d = static_cast<S32>(std::lround(fBearing - dVariation)) - h;
            while (d > 180) {
                d -= 360;
            }
            while (d < -180) {
                d += 360;
            }
            const S32 x = g.centre + d * ppd;
            const S32 w = static_cast<S32>(G_ICON_u32GetWidth(&Bearing_needle_icon));
            // The needle is left out, not held at the edge, unless its centre is more than one
            // icon width from both ends.
            if (w < x && x < g.width - w) {
                const POINT pt{static_cast<PIXEL>(g.left + x - w / 2), 398};
                G_ICON_vPut(pBitmap, &Bearing_needle_icon, &pt);
            }
        }
        // The heading mark is drawn after the tape and the needle so that it stays on top of them.
        s_vBar(pBitmap, 4, 41, g.left + (g.width - 4) / 2, 399, IBS_RED_BAR);
    }
    // A magnetic heading without its variation leaves the instrument
    // bars out, the bottom one with the tape.
    if (bCompass) {
        // The top bar is painted before the boat and the marks, which would otherwise be covered.
        s_vBar(pBitmap, g.width, 81, g.left, 0, IBS_ZANTO_DARK_GRAY_BAR);
        const POINT c{static_cast<PIXEL>(g.left), 78};
        const POINT d{static_cast<PIXEL>(g.left + g.width - 1), 78};
        G_LINE_vDrawThick(pBitmap, T_INFO_colEntry(131), &c, &d, 3);
        if (bColumn) {
            const POINT e1{159, 0};
            const POINT e2{159, 80};
            G_LINE_vDraw(pBitmap, T_INFO_colEntry(239), &e1, &e2);
        }
        if (bNavigating) {
            s_vXteBoat(pBitmap, g);
            s_vLimitMarks(pBitmap, g, bColumn, nLang, T_INFO_u8ConvertAlphaVector(u32User));
        }
    }
    // The common layer starts with the window's alpha, whatever the helpers above have set.
    T_INFO_vSetAlpha(u32User);
    T_INFO_vDrawInfoLayer_Instrumentation_Common(pBitmap, psWindowSpec,
                                                 bNavigating ? fcidSelectionNavigation : fcidSelectionTrackChart, 5);
}
