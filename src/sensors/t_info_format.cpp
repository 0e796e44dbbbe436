// Readout formatting: the one place where a database value becomes the text
// a readout shows, with the time, date, distance and depth formatters the
// data boxes and other screens share.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "g_fonts.h"
#include "g_string.h"
#include "h_database.h"
#include "lang_text.h"
#include "t_info.h"
#include "t_info_internal.h"
#include "t_nav_twr.h"
#include "u_clock.h"
#include "u_convert.h"
#include "u_lang.h"
#include "u_nav.h"
#include "u_wstring.h"

namespace {

// Counts the terminating zero, so at most 31 characters of 8-bit text fit.
constexpr U32 WORK_SIZE = 32;
constexpr const char DASHES[] = "---";

// The 8-bit work text into the caller's buffer, widened in a Unicode
// language (or always with bForceUnicode). A text that does not fit the
// 32-character work buffer, or whose wide form would not fit the caller's
// 40 bytes, shows dashes.
void s_vPutValue(char *sOut, const char *pcWork, BOOLEAN bWiden, BOOLEAN bForceUnicode)
{
    // In effect bWiden is the master switch: without it the text stays 8-bit whatever the language
    // or bForceUnicode say.
    const bool bWide = bWiden != FALSE && (bForceUnicode != FALSE || U_WSTRING_bIsUnicodeLanguage() != FALSE);
    // Wide characters take two bytes and one pair goes to the terminator, so 40 bytes hold 19
    // characters. The 8-bit limit is that of the work buffer, 31.
    const size_t uMax = bWide ? static_cast<size_t>(T_INFO_VALUE_SIZE) / 2 - 1 : WORK_SIZE - 1;
    const char *pcText = std::strlen(pcWork) <= uMax ? pcWork : DASHES;
    if (bWide) {
        U_WSTRING_vAscii2Unicode(sOut, pcText, 0, TRUE);
    } else {
        std::strcpy(sOut, pcText);
    }
}

// snprintf into the work buffer; output that is cut or fails gives dashes.
// Values are stored as floats in internal units: a threshold is compared
// within the float's precision (a millionth), so that a stored 9.95 kn
// (9.9499993 after the round trip through metres per second) counts as 9.95.
bool s_bAtLeast(double d, float fLimit)
{
    // The margin is relative and lowers the limit, so fLimit must be positive for it to work in
    // the lenient direction. For 9.95 it is about 0.00001, far below the digits shown.
    return d >= static_cast<double>(fLimit) * (1.0 - 1e-6);
}

// Every formatter here writes its work text through this, so pcWork must point to at least
// WORK_SIZE bytes. The arguments reach snprintf unchecked by type, so each must match its
// conversion in pcFormat.
template <typename... Args>
void s_vFormat(char *pcWork, const char *pcFormat, Args... args)
{
    const int n = std::snprintf(pcWork, WORK_SIZE, pcFormat, args...);
    // snprintf returns the length the full text would have had, without the terminator: 31 still
    // fits, 32 means it was cut. The negative test comes first because an error code cast to U32
    // would be a huge length.
    if (n < 0 || static_cast<U32>(n) >= WORK_SIZE) {
        std::strcpy(pcWork, DASHES);
    }
}

double s_dConvert(float fValue, DATA_TYPE eType, UNIT_TYPE eUnits)
{
    return dConvertFromInternal(static_cast<double>(fValue), eType, eUnits);
}

// Waypoint names are cut by width: characters stay while their widths in
// the value font add up to no more than nMinWidth.
void s_vCutToWidth(char *sValue, const FONT_DEF *pFont, S32 nMinWidth)
{
    if (nMinWidth < 0) {
        // Two zero bytes make the text empty in both the 8-bit and the wide form.
        sValue[0] = 0;
        sValue[1] = 0;
        return;
    }
    const bool bWide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    S32 s32Sum = 0;
    for (U32 i = 0;; ++i) {
        char *pChar = bWide ? sValue + 2 * i : sValue + i;
        // Wide characters are stored high byte first, so the width is looked up by the second byte
        // of the pair.
        const U8 u8Char = bWide ? static_cast<U8>(pChar[1]) : static_cast<U8>(pChar[0]);
        // The wide end mark needs both bytes zero; a single zero high byte is just an ordinary
        // Latin character.
        if ((bWide && pChar[0] == 0 && pChar[1] == 0) || (!bWide && pChar[0] == 0)) {
            return;
        }
        s32Sum += static_cast<S32>(G_FONTS_u32GetWidth(pFont, u8Char));
        if (s32Sum > nMinWidth) {
            pChar[0] = 0;
            if (bWide) {
                pChar[1] = 0;
            }
            return;
        }
    }
}

// What a formatter hands back to T_INFO_nInfoStrings. The flag matters because some formatters
// fill sValue themselves and leave the work text empty; copying that over would wipe their result.
struct Formatted {
    const char *pcUnits; // never null
    bool bWork;          // TRUE: 8-bit work text still to put in place; else sValue is done
};

// Gives three digits with leading zeros, 7 degrees as "007". In magnetic degrees the variation is
// read from the database on each call; without it no magnetic heading can be given, so dashes
// appear with empty units.
Formatted s_fmtHeading(char *pcWork, float fValue, U32 nLang)
{
    const UNIT_TYPE eUnits = H_DATABASE_CurrentUnits(D_HEADING);
    double d = s_dConvert(fValue, D_HEADING, eUnits);
    if (eUnits == U_DEG_MAGNETIC) {
        float fVariation = 0.0f;
        if (H_DATABASE_bFetchFloat(FCID("IMGV"), &fVariation, nullptr, nullptr) == FALSE) {
            std::strcpy(pcWork, DASHES);
            return {g_acEmptyText, true};
        }
        // Adding 360 first keeps the result from going negative, since fmod keeps the sign of its
        // first argument: heading 5 with variation 10 gives 355, not -5.
        d = std::fmod(d + 360.0 - static_cast<double>(fVariation), 360.0);
    }
    // From 359.5 up, rounding to whole degrees would print "360"; north is shown as "000" instead.
    if (d >= 359.5) {
        d = 0.0;
    }
    s_vFormat(pcWork, "%03.0f", d);
    return {H_DATABASE_pcUnitsString(eUnits, nLang), true};
}

// The long form is hh:mm:ss, the short one h:mm from an hour up and m:ss below. 3725 seconds give
// "01:02:05" or "1:02", and 125 seconds give "2:05" in the short form. Leftover seconds are
// dropped, not rounded, and a negative span shows dashes.
Formatted s_fmtTimeSpan(char *pcWork, S32 s32Seconds, bool bLong)
{
    if (s32Seconds < 0) {
        std::strcpy(pcWork, DASHES);
    } else if (bLong) {
        s_vFormat(pcWork, "%02d:%02d:%02d", s32Seconds / 3600, (s32Seconds / 60) % 60, s32Seconds % 60);
    } else if (s32Seconds >= 3600) {
        s_vFormat(pcWork, "%d:%02d", s32Seconds / 3600, (s32Seconds / 60) % 60);
    } else {
        s_vFormat(pcWork, "%d:%02d", s32Seconds / 60, s32Seconds % 60);
    }
    return {g_acEmptyText, true};
}

// The unit is looked up once and serves both the conversion and the label, so number and units
// text agree. Only temperature, speed and pressure are sent here; a further type would fall into
// the pressure rule.
Formatted s_fmtMeasured(char *pcWork, DATA_TYPE eType, float fValue, DIGITS_FORMAT eFormat, U32 nLang)
{
    const UNIT_TYPE eUnits = H_DATABASE_CurrentUnits(eType);
    const double d = s_dConvert(fValue, eType, eUnits);
    const bool bNoTenths = eFormat == NO_TENTHS;
    switch (eType) {
    case D_TEMPERATURE:
        s_vFormat(pcWork, bNoTenths ? "%.0f" : "%.1f", d);
        break;
    case D_SPEED:
        // Tenths stop at 9.95 because "%.1f" would round up to "10.0" there; 9.94 shows "9.9" and
        // 9.96 shows "10". The absolute value applies the same limit to negative speeds.
        s_vFormat(pcWork, bNoTenths || s_bAtLeast(std::fabs(d), 9.95f) ? "%.0f" : "%.1f", d);
        break;
    default: // D_PRESSURE
        s_vFormat(pcWork, eUnits == U_INCHESHG && !bNoTenths ? "%.1f" : "%.0f", d);
        break;
    }
    return {H_DATABASE_pcUnitsString(eUnits, nLang), true};
}

// Formats the fetched value by its data type into the work text (or, for
// text that is already in the language's form, straight into sValue).
Formatted s_fmtValue(char *pcWork, char *sValue, DB_DATA_TYPE dbValue, const DB_ATTRIBUTES &extras,
                     DIGITS_FORMAT eFormat, U32 nLang, S32 nMinWidth, S32 nValueStringSize,
                     const FONT_DEF *pValueFont)
{
    // The data type also decides which member of dbValue is read, so a new case must pick the
    // member its type is stored in. Cases that fill sValue directly must return false for bWork.
    switch (extras.DataType) {
    case D_UNKNOWN:
        s_vFormat(pcWork, "%u", dbValue.u32Val);
        return {g_acEmptyText, true};
    case D_TEMPERATURE:
    case D_SPEED:
    case D_PRESSURE:
        return s_fmtMeasured(pcWork, extras.DataType, dbValue.fVal, eFormat, nLang);
    case D_DISTANCE: {
        UNIT_TYPE eUnits = H_DATABASE_CurrentUnits(D_DISTANCE);
        // The formatter may change eUnits, for instance to feet at short range, so the units text
        // has to be fetched after this call.
        T_INFO_vFormatDistance(static_cast<double>(dbValue.fVal), &eUnits, sValue);
        return {H_DATABASE_pcUnitsString(eUnits, nLang), false};
    }
    case D_HEADING:
        return s_fmtHeading(pcWork, dbValue.fVal, nLang);
    case D_DEPTH: {
        const UNIT_TYPE eUnits = H_DATABASE_CurrentUnits(D_DEPTH);
        T_INFO_vFormatDepth(static_cast<double>(dbValue.fVal), eUnits, sValue, eFormat == NO_TENTHS ? TRUE : FALSE);
        return {H_DATABASE_pcUnitsString(eUnits, nLang), false};
    }
    case D_DATETIME:
        T_INFO_vFormatTime(static_cast<time_t>(dbValue.u32Val), FALSE, FALSE, sValue, nullptr, nullptr);
        return {g_acEmptyText, false};
    case D_TIME:
        return s_fmtTimeSpan(pcWork, dbValue.s32Val, false);
    case D_LONG_TIME:
        return s_fmtTimeSpan(pcWork, dbValue.s32Val, true);
    case D_VOLTAGE:
        s_vFormat(pcWork, eFormat == NO_TENTHS ? "%.0f" : "%.1f", static_cast<double>(dbValue.fVal));
        return {U_LANG_pcTextIn(V, nLang), true};
    case D_POSITION_LAT:
    case D_POSITION_LON: {
        U32 u32Format = 0;
        // The position format is a database setting of its own. If it cannot be read, dashes are
        // shown rather than a position in an arbitrary format.
        if (H_DATABASE_bFetchU32(FCID("SIPF"), &u32Format, nullptr, nullptr) == FALSE) {
            std::strcpy(pcWork, DASHES);
            return {g_acEmptyText, true};
        }
        char acPosition[U_NAV_POSITION_TEXT_BYTES] = {};
        U_NAV_vFormatPosition(extras.DataType, static_cast<double>(dbValue.fVal), acPosition,
                              static_cast<NAV_FORMAT_ENUM>(u32Format), nLang, IPS_SPACE);
        U_WSTRING_vw_strncpy(sValue, acPosition, T_INFO_VALUE_SIZE - 2, FALSE);
        return {g_acEmptyText, false};
    }
    case D_PERCENT:
        s_vFormat(pcWork, "%u", dbValue.u32Val);
        return {U_LANG_pcTextIn(Percent, nLang), true};
    // A low half of 0xFFFF stands for no waypoint and leaves the name empty. The value is emptied
    // beforehand so that s_vCutToWidth finds a terminator even when no name is copied.
    case D_WAYPOINT:
        sValue[0] = 0;
        sValue[1] = 0;
        if ((dbValue.u32Val & 0xFFFF) != 0xFFFF && nValueStringSize > 0) {
            T_NAV_vCopyWaypointName(dbValue.u32Val, sValue, static_cast<U32>(nValueStringSize));
        }
        s_vCutToWidth(sValue, pValueFont, nMinWidth);
        return {g_acEmptyText, false};
    case D_FLOAT:
        s_vFormat(pcWork, "%.2f", static_cast<double>(dbValue.fVal));
        return {g_acEmptyText, true};
    case D_SIGNED32:
        s_vFormat(pcWork, "%d", dbValue.s32Val);
        return {g_acEmptyText, true};
    case D_FIXED_POINT:
        // The value has 16 fraction bits, so one unit is 65536: a stored 98304 shows "1.50".
        s_vFormat(pcWork, "%.2f", static_cast<double>(dbValue.s32Val) / 65536.0);
        return {g_acEmptyText, true};
    case D_ELEVATION_ANGLE:
        s_vFormat(pcWork, "%d", dbValue.s32Val);
        return {H_DATABASE_pcUnitsString(U_DEG_GEOMETRIC, nLang), true};
    default:
        // Types without a case of their own show their raw 32 bits as eight hex digits.
        s_vFormat(pcWork, "%08x", dbValue.u32Val);
        return {g_acEmptyText, true};
    }
}

// The width of a value in the language's form.
S32 s_nValueWidth(const char *sValue, const FONT_DEF *pValueFont, const FONT_DEF *pTenthsFont, DIGITS_FORMAT eFormat)
{
    if (eFormat == SMALL_TENTHS && pValueFont != pTenthsFont) {
        char acWhole[T_INFO_VALUE_SIZE];
        char *pTenths = nullptr;
        char acCopy[T_INFO_VALUE_SIZE];
        // T_INFO_pSplitTenths takes a writable source, hence the copy. It reads T_INFO_VALUE_SIZE
        // bytes whatever the text length, so sValue must point to a buffer of at least that size.
        std::memcpy(acCopy, sValue, sizeof(acCopy));
        if (T_INFO_pSplitTenths(acCopy, acWhole, &pTenths, FALSE) != FALSE) {
            return static_cast<S32>(G_STRING_u32GetWidth(pValueFont, G_TEXT::InForm(acWhole)) +
                                    G_FONTS_u32GetWidth(pTenthsFont, '4')) +
                   8;
        }
    }
    return static_cast<S32>(G_STRING_u32GetWidth(pValueFont, G_TEXT::InForm(sValue)));
}

} // namespace

BOOLEAN T_INFO_bLocalTime(time_t nTime, struct tm *pTm)
{
    return U_CLOCK_bLocalTime(nTime, pTm);
}

// Fetches the value, formats it, puts it in the language's form and then measures it. Returns the
// value and units widths added together; the two width pointers may be null. sValue needs
// T_INFO_VALUE_SIZE bytes.
S32 T_INFO_nInfoStrings(char *sValue, const char **psUnits, BOOLEAN *pbDataValid, S32 nMinWidth, FOURCHARID fcid,
                        const FONT_DEF *pValueFont, const FONT_DEF *pUnitsFont, const FONT_DEF *pTenthsFont,
                        DIGITS_FORMAT eDigitsFormat, U32 nLang, S32 nValueStringSize, S32 *pnValueWidth,
                        S32 *pnUnitsWidth)
{
    DB_DATA_TYPE dbValue;
    DB_ATTRIBUTES extras{};
    // On a failed fetch sValue, *psUnits and both widths stay untouched. T_INFO_vGetData relies on
    // this to tell that there are no units.
    if (H_DATABASE_bFetch(fcid, &dbValue, pbDataValid, &extras) == FALSE) {
        return 0;
    }
    char acWork[WORK_SIZE] = {};
    const Formatted fmt =
        s_fmtValue(acWork, sValue, dbValue, extras, eDigitsFormat, nLang, nMinWidth, nValueStringSize, pValueFont);
    if (fmt.bWork) {
        s_vPutValue(sValue, acWork, TRUE, FALSE);
    }
    *psUnits = fmt.pcUnits;
    // An invalid "IHDC" shows dashes but keeps its units. For other values the caller learns of
    // invalid data through *pbDataValid alone. This must come before the measuring, so that the
    // width is that of the dashes.
    if (fcid == FCID("IHDC") && *pbDataValid == FALSE) {
        s_vPutValue(sValue, DASHES, TRUE, FALSE);
    }
    const S32 nValueWidth = s_nValueWidth(sValue, pValueFont, pTenthsFont, eDigitsFormat);
    const S32 nUnitsWidth = static_cast<S32>(G_STRING_u32GetWidth(pUnitsFont, G_TEXT::InForm(*psUnits)));
    if (pnValueWidth != nullptr) {
        *pnValueWidth = nValueWidth;
    }
    if (pnUnitsWidth != nullptr) {
        *pnUnitsWidth = nUnitsWidth;
    }
    return nValueWidth + nUnitsWidth;
}

// Writes the size of the distance without its sign. *punits is both input and output: short
// distances switch to a smaller unit, so callers must take their units text from it afterwards.
void T_INFO_vFormatDistance(double dDistance, UNIT_TYPE *punits, char *sValue)
{
    char acWork[WORK_SIZE];
    double x = std::fabs(dConvertFromInternal(dDistance, D_DISTANCE, *punits));
    // The limits sit where rounding would add a digit: 9.99 shows "9.99", 9.996 shows "10.0" and
    // 99.96 shows "100".
    const char *pcFormat = s_bAtLeast(x, 99.95f) ? "%.0f" : (s_bAtLeast(x, 9.995f) ? "%.1f" : "%.2f");
    // Below a tenth, 0.05 of this unit becomes 303.8 and shows "304" with *punits set to feet.
    // Each branch replaces the format chosen above, and the last one picks its factor before it
    // overwrites *punits, because the factor depends on the old unit.
    if (*punits == U_NAUT_MILES_FT && x < 0.1) {
        *punits = U_FEET;
        x *= 6076.1;
        pcFormat = "%.0f";
    } else if (*punits == U_NAUT_MILES_M && x < 0.1) {
        *punits = U_METRES;
        x *= 1852.0;
        pcFormat = "%.0f";
    } else if (*punits == U_KM && x < 1.0) {
        *punits = U_METRES;
        x *= 1000.0;
        pcFormat = "%.2f";
    } else if (*punits != U_NAUT_MILES_FT && *punits != U_NAUT_MILES_M && *punits != U_KM && x < 0.1) {
        // Feet of the unit's own mile: a plain nautical mile has 6076.1.
        x *= *punits == U_NAUT_MILES ? 6076.1 : 5280.0;
        *punits = U_FEET;
        pcFormat = "%.0f";
    }
    s_vFormat(acWork, pcFormat, x);
    s_vPutValue(sValue, acWork, TRUE, FALSE);
}

void T_INFO_vFormatDepth(double dDistance, UNIT_TYPE units, char *sValue, BOOLEAN bNoTenths)
{
    char acWork[WORK_SIZE];
    const double v = dConvertFromInternal(dDistance, D_DEPTH, units);
    const bool bTenthsUnit = units == U_METRES || units == U_FEET || units == U_FATHOMS;
    // Only metres, feet and fathoms show tenths, and only below 99.95, where "%.1f" would start to
    // print "100.0": 99.94 gives "99.9", 99.96 gives "100".
    s_vFormat(acWork, !bTenthsUnit || bNoTenths != FALSE || s_bAtLeast(v, 99.95f) ? "%.0f" : "%.1f", v);
    s_vPutValue(sValue, acWork, TRUE, FALSE);
}

void T_INFO_vFormatTimeAscii(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN bIncludeAMPM, char *sTime, char *sDate,
                             BOOLEAN *pbBlinkStateOn, BOOLEAN bForceUnicode)
{
    // The blink state is optional; callers that do not blink anything pass null.
    if (pbBlinkStateOn != nullptr) {
        *pbBlinkStateOn = T_INFO_bBlinkState();
    }
    U_CLOCK_vFormat(nTime, bIncludeSeconds, bIncludeAMPM, sTime, sDate, bForceUnicode);
}

// The same as T_INFO_vFormatTimeAscii with bForceUnicode set, which that function leaves to its
// caller.
void T_INFO_vFormatTime(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN bIncludeAMPM, char *sTime, char *sDate,
                        BOOLEAN *pbBlinkStateOn)
{
    T_INFO_vFormatTimeAscii(nTime, bIncludeSeconds, bIncludeAMPM, sTime, sDate, pbBlinkStateOn, TRUE);
}

// Splits at the first dot: "12.5" gives "12" in pInteger, or "12." with bKeepDecimal, and
// *ppTenths points at ".5". That pointer leads into pSource, which is not changed and must outlive
// it. Without a dot the result is FALSE, pInteger holds the whole text and *ppTenths is null.
BOOLEAN T_INFO_pSplitTenths(char *pSource, char *pInteger, char **ppTenths, BOOLEAN bKeepDecimal)
{
    if (pInteger == nullptr || ppTenths == nullptr) {
        return FALSE;
    }
    // The language alone does not settle the form, so the text itself is checked as well before it
    // is walked in pairs.
    const bool bWide = U_WSTRING_bIsUnicodeLanguage() != FALSE && U_WSTRING_bIsWideText(pSource) != FALSE;
    const U32 u32Step = bWide ? 2 : 1;
    // The length is used as a count of bytes, not characters. pInteger must have room for it plus
    // a terminator of one or two bytes.
    const U32 u32Bytes = U_WSTRING_u32w_strlen(pSource, bWide ? TRUE : FALSE);
    std::memcpy(pInteger, pSource, u32Bytes);
    std::memset(pInteger + u32Bytes, 0, u32Step);
    *ppTenths = nullptr;
    for (U32 i = 0; i < u32Bytes; i += u32Step) {
        const bool bDot = bWide ? (pSource[i] == 0 && pSource[i + 1] == '.') : pSource[i] == '.';
        if (bDot) {
            *ppTenths = pSource + i;
            // Keeping the decimal moves the cut one character on, which is at most the place of
            // the terminator already written.
            const U32 u32Cut = bKeepDecimal != FALSE ? i + u32Step : i;
            std::memset(pInteger + u32Cut, 0, u32Step);
            return TRUE;
        }
    }
    return FALSE;
}

void T_INFO_vGetData(FOURCHARID fcid, BOOLEAN *pbDataValid, char *psValue, char *psUnits,
                     const FONT_DEF *pValueFont, const FONT_DEF *pUnitFont, U32 nLang)
{
    // Stays null only when the fetch fails, since a formatted value brings a units text, if
    // perhaps an empty one. In that case psValue keeps what the caller had in it, and just the
    // units are filled in.
    const char *pcUnits = nullptr;
    (void)T_INFO_nInfoStrings(psValue, &pcUnits, pbDataValid, 1, fcid, pValueFont, pUnitFont, pValueFont, DONT_FORCE,
                              nLang, 4, nullptr, nullptr);
    if (pcUnits != nullptr) {
        U_WSTRING_vw_strncpy(psUnits, pcUnits, 20, FALSE);
    } else {
        // No units: two blanks, in the language's form like the units.
        const G_STRING_IN_FORM blanks("  ");
        U_WSTRING_vw_strncpy(psUnits, blanks.text().pc(), 20, FALSE);
    }
}

void T_INFO_vAddAmPm(char *sUnits, const struct tm *pTime)
{
    U_CLOCK_vAddAmPm(sUnits, pTime);
}
