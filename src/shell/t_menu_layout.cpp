// The menus' text and geometry: the value text of each line with its limits
// in display units, the width of the panel and of its selector, and where
// the panel stands. RES_MENU held by the caller (menu or view task).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "g_icon.h"
#include "shell_hooks.h"
#include "g_icons.h"
#include "g_string.h"
#include "h_database.h"
#include "lang_text.h"
#include "log_me.h"
#include "t_menu_paint.h"
#include "t_menu_peers.h"
#include "t_menu_state.h"
#include "u_convert.h"

// ---- Bounded text helpers (8-bit or 16-bit by the current language).

void T_MENU_vWidenInto(char *pDest, U32 u32Bytes, const char *pNarrow)
{
    // Capacity depends on the text form: 24 bytes hold 11 two-byte characters plus a two-byte
    // terminator, or 23 one-byte characters plus one. u32Bytes must cover at least the terminator,
    // because the subtraction is unsigned.
    const BOOLEAN bWide = U_WSTRING_bIsUnicodeLanguage();
    const U32 u32MaxChars = bWide ? (u32Bytes - 2) / 2 : u32Bytes - 1;
    const size_t n = strnlen(pNarrow, u32MaxChars);
    std::memmove(pDest, pNarrow, n);
    // Zeroing the whole remainder, not just one byte, leaves a terminator in either form and gives
    // the in-place widening below clean space to grow into.
    std::memset(pDest + n, 0, u32Bytes - n);
    U_WSTRING_vReplaceNarrowWithWide(pDest);
}

// Adds pText, already in the current language's form, behind what pDest holds and cuts it to fit.
// Lengths here are in bytes, not characters. A null pText leaves pDest as it was.
void T_MENU_vTextAppend(char *pDest, U32 u32Bytes, const char *pText)
{
    if (pText == nullptr) {
        return;
    }
    const BOOLEAN bWide = U_WSTRING_bIsUnicodeLanguage();
    const U32 u32Term = bWide ? 2 : 1;
    const U32 u32Len = U_WSTRING_u32w_strlen(pDest, FALSE);
    // No space is left even for the terminator. Returning here also keeps the unsigned u32Room
    // below from wrapping to a huge number.
    if (u32Len + u32Term > u32Bytes) {
        return;
    }
    U32 u32Add = U_WSTRING_u32w_strlen(pText, FALSE);
    const U32 u32Room = u32Bytes - u32Term - u32Len;
    if (u32Add > u32Room) {
        // An odd room is rounded down so that a two-byte character is not split: room for 5 bytes
        // takes 4.
        u32Add = bWide ? (u32Room & ~1U) : u32Room;
    }
    std::memcpy(pDest + u32Len, pText, u32Add);
    std::memset(pDest + u32Len + u32Add, 0, u32Term);
}

// Clearing first makes the append start at length 0, so a null pText gives an empty string. For
// the same reason pText must not point into pDest.
void T_MENU_vTextCopy(char *pDest, U32 u32Bytes, const char *pText)
{
    std::memset(pDest, 0, u32Bytes);
    T_MENU_vTextAppend(pDest, u32Bytes, pText);
}

// Tries the text in pDrawn, then in pMeasured, and as a last resort cuts a copy from the end until
// it fits in pMeasured. In that last case the returned text lies in pBuffer, so the buffer must
// outlive the result, and the incoming text must not already be stored there.
MENU_FITTED_TEXT T_MENU_sFitText(G_TEXT text, const FONT_DEF *pDrawn, const FONT_DEF *pMeasured, S32 s32Room,
                                 char *pBuffer, U32 u32Bytes)
{
    // Negative room counts as 0, so a caller may pass the plain result of a subtraction.
    const S32 s32Room0 = std::max<S32>(s32Room, 0);
    if (text.pc() == nullptr || static_cast<S32>(G_STRING_u32GetWidth(pDrawn, text)) <= s32Room0) {
        return MENU_FITTED_TEXT{pDrawn, text};
    }
    if (static_cast<S32>(G_STRING_u32GetWidth(pMeasured, text)) <= s32Room0) {
        return MENU_FITTED_TEXT{pMeasured, text};
    }
    T_MENU_vTextCopy(pBuffer, u32Bytes, text.pc());
    const G_TEXT cut = G_TEXT::InForm(pBuffer); // the copy keeps the text's form
    const U32 u32Char = U_WSTRING_bIsUnicodeLanguage() ? 2 : 1;
    U32 u32Len = U_WSTRING_u32w_strlen(pBuffer, FALSE);
    // Drops one character at a time from the end and measures again; cut refers to pBuffer, so
    // each zeroed character shortens it. The loop ends at the first length that fits, or at the
    // empty string.
    while (u32Len >= u32Char && static_cast<S32>(G_STRING_u32GetWidth(pMeasured, cut)) > s32Room0) {
        u32Len -= u32Char;
        std::memset(pBuffer + u32Len, 0, u32Char);
    }
    return MENU_FITTED_TEXT{pMeasured, cut};
}

// pTitle is a table with one entry per language. pBuffer is written when the fallback applies, and
// the result then points into it; otherwise the table itself is wrapped.
G_TEXT T_MENU_Title(MENU_TEXT pTitle, BOOLEAN bFallback, char *pBuffer, U32 u32BufferBytes)
{
    if (pTitle == nullptr) {
        return G_TEXT::InForm(g_acEmptyText); // empty in either form
    }
    const int nLanguage = nCurrentLanguage();
    // The fallback needs all three: it is allowed, the current language has no entry, and entry 0
    // has one. Entry 0 is then treated as narrow text and widened to the current form.
    if (!bFallback || pTitle[nLanguage] != nullptr || pTitle[0] == nullptr) {
        return G_TEXT(pTitle);
    }
    T_MENU_vWidenInto(pBuffer, u32BufferBytes, pTitle[0]);
    return G_TEXT::InForm(pBuffer);
}

// Finds the number of decimals needed to show a step, working in whole thousandths: 5.0 gives 5000
// and 0 decimals, 0.5 gives 500 and 1, 0.25 gives 250 and 2, 0.125 gives 125 and 3. A step of 0
// gives 0 decimals.
U8 T_MENU_u8FindPrecision(float fStep)
{
    const S32 n = static_cast<S32>(fStep * 1000.0F);
    if (n % 1000 == 0) {
        return 0;
    }
    if (n % 100 == 0) {
        return 1;
    }
    return n % 10 == 0 ? 2 : 3;
}

namespace {

// ---- Navigation names.

void s_vCopyRoute(U16 u16Slot, T_MENU_NAV_COPY *pCopy)
{
    T_MENU_vCopyRouteName(u16Slot, pCopy->acName, MENU_NAV_NAME_BYTES);
}

// Unlike a route, a waypoint also brings its icon number, which T_MENU_bNavName later turns into a
// picture.
void s_vCopyWaypoint(U16 u16Slot, T_MENU_NAV_COPY *pCopy)
{
    T_MENU_vCopyWaypointName(u16Slot, pCopy->acName, MENU_NAV_NAME_BYTES, &pCopy->u8Icon);
}

// Maps a key to the menu's own copy of that navigation item and reports through pbRoute which kind
// of copy it is, so that the caller picks the matching fetch and icon. An unknown key returns null
// with pbRoute left TRUE, so test the pointer first.
T_MENU_NAV_COPY *s_pNavCopy(FOURCHARID fcid, BOOLEAN *pbRoute)
{
    *pbRoute = TRUE;
    switch (fcid) {
    case FCID("IRT0"):
    case FCID("IRT1"):
    case FCID("IRT2"):
    case FCID("IRT3"):
    case FCID("IRT4"):
        // The key's fourth character sits in its top byte, so "IRT3" selects cursorRoutes[3]. The
        // case labels above keep the index within 0 to 4.
        return &g_tMenu.cursorRoutes[((fcid >> 24) & 0xFF) - '0'];
    case FCID("CLRT"):
        return &g_tMenu.lastSavedRoute;
    case FCID("CLWC"):
        *pbRoute = FALSE;
        return &g_tMenu.lastCreatedWaypoint;
    case FCID("ICWP"):
        *pbRoute = FALSE;
        return &g_tMenu.cursorWaypoint;
    default:
        return nullptr;
    }
}

// An action-list line bound to a key that names no navigation list cannot
// show a name: it is logged (once per key) and drawn with its title.
void s_vLogUnknownNavKey(FOURCHARID fcid)
{
    // Remembers the last key logged, so a line that is laid out again and again with the same
    // unknown key does not flood the log.
    static FOURCHARID s_fcidLogged = 0;
    if (fcid != s_fcidLogged) {
        s_fcidLogged = fcid;
        log_me("menu: FCID Not in menu list: 0x%08X", static_cast<unsigned>(fcid));
    }
}

// Refreshes the menu's copy of the navigation item named by fcid.
BOOLEAN s_bRefreshNavCopy(FOURCHARID fcid)
{
    BOOLEAN bRoute = TRUE;
    T_MENU_NAV_COPY *pCopy = s_pNavCopy(fcid, &bRoute);
    if (pCopy == nullptr) {
        s_vLogUnknownNavKey(fcid);
        return FALSE;
    }
    // The slot starts at 0xFFFF, so if the fetch writes nothing, that number is what the name copy
    // receives.
    U32 u32Slot = 0xFFFF;
    BOOLEAN bValid = FALSE;
    H_DATABASE_bFetchU32(fcid, &u32Slot, &bValid, nullptr);
    if (bRoute) {
        s_vCopyRoute(static_cast<U16>(u32Slot), pCopy);
    } else {
        s_vCopyWaypoint(static_cast<U16>(u32Slot), pCopy);
    }
    return TRUE;
}

} // namespace

const ICON *T_MENU_pNavIconLarge(U8 u8Icon)
{
    // The icon table is drawing data below the shell; an icon number from a
    // damaged record past its end shows no icon.
    return u8Icon < std::size(g_NAV_Icons_Large) ? g_NAV_Icons_Large[u8Icon] : nullptr;
}

// Hands out the name and icon from the menu's copy without fetching anything, so s_bRefreshNavCopy
// must have run for this key to get a current name. The name pointer leads into g_tMenu and its
// text changes with the next refresh. On FALSE neither output is written.
BOOLEAN T_MENU_bNavName(FOURCHARID fcid, const char **ppcName, const ICON **ppIcon)
{
    BOOLEAN bRoute = TRUE;
    const T_MENU_NAV_COPY *pCopy = s_pNavCopy(fcid, &bRoute);
    if (pCopy == nullptr) {
        s_vLogUnknownNavKey(fcid);
        return FALSE;
    }
    *ppcName = pCopy->acName;
    // Routes share one fixed icon; a waypoint's icon follows the number stored with its copy and
    // may be null.
    if (fcid == FCID("CLRT") || bRoute) {
        *ppIcon = &route_icon_menu;
    } else {
        *ppIcon = T_MENU_pNavIconLarge(pCopy->u8Icon);
    }
    return TRUE;
}

// ---- Value text.

namespace {

// Result of a limits search. The index is kept as well as the row because s_vSliderText uses it to
// read a second table that runs parallel to the limits.
struct LIMITS_ROW {
    UNIT_TYPE eUnits;      // unit the value is shown in
    const MENU_LIMITS *pRow; // the row used, or none
    S32 s32Index;          // its index in the table
};

// Walks the table to the row for eUnits. The table must end with a U_NONE row: it stops the search
// and also serves as the default row when the unit is not listed. Without a table the row is null
// and the index 0.
LIMITS_ROW s_FindRow(const MENU_LIMITS *pLimits, UNIT_TYPE eUnits)
{
    LIMITS_ROW row{eUnits, nullptr, 0};
    if (pLimits == nullptr) {
        return row;
    }
    S32 i = 0;
    while (pLimits[i].Units != U_NONE && pLimits[i].Units != eUnits) {
        ++i;
    }
    row.pRow = &pLimits[i];
    row.s32Index = i;
    return row;
}

// The unit and limits row of a line; sliders of distances fall back to the
// metres or feet row when the current distance unit has none.
LIMITS_ROW s_LimitsFor(MENU_ITEM *pItem, const MENU_LIMITS *pLimits, BOOLEAN bDistanceFallback)
{
    LIMITS_ROW row = s_FindRow(pLimits, H_DATABASE_CurrentUnits(pItem->DataType));
    // True when the search ran to the closing U_NONE row although a real distance unit is set,
    // meaning that the table does not list that unit.
    if (bDistanceFallback && pItem->DataType == D_DISTANCE && row.pRow != nullptr && row.pRow->Units == U_NONE &&
        row.eUnits != U_NONE) {
        const UNIT_TYPE eDistance = row.eUnits;
        // The second search also changes row.eUnits, so the value is converted to and labelled in
        // the substitute unit. With U_KM set and no such row, the line is shown in U_METRES.
        row = s_FindRow(pLimits, (eDistance == U_KM || eDistance == U_NAUT_MILES_M) ? U_METRES : U_FEET);
    }
    // Stored for the later steps that look up the unit's text, both when the tail is appended and
    // when widths are measured.
    pItem->units = row.eUnits;
    return row;
}

// Reads the union member that dataFormat names and widens it to double for the conversion; a
// format not listed is read as signed.
double s_dInternal(const MENU_ITEM *pItem)
{
    switch (pItem->dataFormat) {
    case DF_FLOAT:
        return pItem->value.fVal;
    case DF_UNSIGNED32:
        return pItem->value.u32Val;
    default:
        return pItem->value.s32Val;
    }
}

// Display values of a ranged line (sliders, progress bars, numeric entries).
struct RANGE {
    DB_DATA_TYPE *pMin;
    DB_DATA_TYPE *pMax;
    DB_DATA_TYPE *pStep;
    char *pcMinString;
    char *pcMaxString;
    U8 *pu8Precision;
};

// Converts the stored value to the display unit and fills the range in the line's own data format.
// The limits are already in display units and are copied unconverted. pItem->value keeps the
// internal value; the display value goes to unitsValue.
void s_vSetRange(MENU_ITEM *pItem, const LIMITS_ROW &row, const RANGE &r)
{
    // Stands in when the line has no limits table. Both bounds are then 0, and s_bRangedText pins
    // the shown value to 0.
    const MENU_LIMITS zero{U_NONE, 0.0F, 0.0F, 0.0F};
    const MENU_LIMITS &lim = row.pRow != nullptr ? *row.pRow : zero;
    const double dShown = dConvertFromInternal(s_dInternal(pItem), pItem->DataType, row.eUnits);
    if (pItem->dataFormat == DF_FLOAT) {
        pItem->unitsValue = DB_xFloat(static_cast<float>(dShown));
        *r.pMin = DB_xFloat(lim.fMinimum);
        *r.pMax = DB_xFloat(lim.fMaximum);
        *r.pStep = DB_xFloat(lim.fIncrement);
        *r.pu8Precision = T_MENU_u8FindPrecision(lim.fIncrement);
    } else if (pItem->dataFormat == DF_UNSIGNED32) {
        // The detour through S64 matters for negative numbers: converting a negative floating
        // value straight to an unsigned type is undefined, while going through S64 wraps it in a
        // defined way.
        pItem->unitsValue = DB_xU32(static_cast<U32>(static_cast<S64>(dShown)));
        *r.pMin = DB_xU32(static_cast<U32>(static_cast<S64>(lim.fMinimum)));
        *r.pMax = DB_xU32(static_cast<U32>(static_cast<S64>(lim.fMaximum)));
        *r.pStep = DB_xU32(static_cast<U32>(static_cast<S64>(lim.fIncrement)));
        *r.pu8Precision = 0;
    } else {
        // The cast drops the fraction toward zero, so 12.7 is shown as 12.
        pItem->unitsValue = DB_xS32(static_cast<S32>(dShown));
        *r.pMin = DB_xS32(static_cast<S32>(lim.fMinimum));
        *r.pMax = DB_xS32(static_cast<S32>(lim.fMaximum));
        *r.pStep = DB_xS32(static_cast<S32>(lim.fIncrement));
        *r.pu8Precision = 0;
    }
    // Must come after the branches above, which set both the limits and the precision used here.
    // The strings later serve as end labels when the widths are measured.
    T_MENU_vFormatValue(r.pcMaxString, MENU_LIMIT_STRING_BYTES, pItem->dataFormat, *r.pMax, *r.pu8Precision);
    T_MENU_vFormatValue(r.pcMinString, MENU_LIMIT_STRING_BYTES, pItem->dataFormat, *r.pMin, *r.pu8Precision);
}

// Compares in display units and in the line's own format, so unsigned values above the signed
// range still order correctly. Equality counts as having reached the limit.
BOOLEAN s_bAtOrBelow(const MENU_ITEM *pItem, const DB_DATA_TYPE &limit)
{
    switch (pItem->dataFormat) {
    case DF_FLOAT:
        return pItem->unitsValue.fVal <= limit.fVal;
    case DF_UNSIGNED32:
        return pItem->unitsValue.u32Val <= limit.u32Val;
    default:
        return pItem->unitsValue.s32Val <= limit.s32Val;
    }
}

BOOLEAN s_bAtOrAbove(const MENU_ITEM *pItem, const DB_DATA_TYPE &limit)
{
    switch (pItem->dataFormat) {
    case DF_FLOAT:
        return pItem->unitsValue.fVal >= limit.fVal;
    case DF_UNSIGNED32:
        return pItem->unitsValue.u32Val >= limit.u32Val;
    default:
        return pItem->unitsValue.s32Val >= limit.s32Val;
    }
}

// The value text of a ranged line; TRUE when it is a number (a left or right
// text takes no suffix or units).
BOOLEAN s_bRangedText(MENU_ITEM *pItem, const RANGE &r, MENU_TEXT pLeft, MENU_TEXT pRight, BOOLEAN bTimeRule)
{
    char *pText = pItem->value_string;
    // The shown value is clamped into the range, while pItem->value is left alone. The minimum is
    // tested first, so when both limits are equal the left text wins. Without a text for that end,
    // the clamped number is printed below.
    if (s_bAtOrBelow(pItem, *r.pMin)) {
        pItem->unitsValue = *r.pMin;
        if (pLeft != nullptr) {
            T_MENU_vTextCopy(pText, MENU_VALUE_STRING_BYTES, U_LANG_pcText(pLeft));
            return FALSE;
        }
    } else if (s_bAtOrAbove(pItem, *r.pMax)) {
        pItem->unitsValue = *r.pMax;
        if (pRight != nullptr) {
            T_MENU_vTextCopy(pText, MENU_VALUE_STRING_BYTES, U_LANG_pcText(pRight));
            return FALSE;
        }
    }
    // Whole-number times are shown as minutes and seconds: 125 becomes "2:05". Sliders ask for
    // this rule; progress bars and numeric entries pass FALSE.
    if (bTimeRule && pItem->DataType == D_TIME && pItem->dataFormat != DF_FLOAT) {
        const S32 s32 = pItem->dataFormat == DF_UNSIGNED32 ? static_cast<S32>(pItem->unitsValue.u32Val)
                                                           : pItem->unitsValue.s32Val;
        char acNarrow[24];
        std::snprintf(acNarrow, sizeof acNarrow, "%d:%02d", s32 / 60, s32 % 60);
        T_MENU_vWidenInto(pText, MENU_VALUE_STRING_BYTES, acNarrow);
        return TRUE;
    }
    T_MENU_vFormatValue(pText, MENU_VALUE_STRING_BYTES, pItem->dataFormat, pItem->unitsValue, *r.pu8Precision);
    return TRUE;
}

// Rebuilds a slider's value, range and text in a fixed order: fetch, choose unit and limits,
// convert, clamp and format, then add the tail. Each step reads what the one before it stored in
// pItem.
void s_vSliderText(MENU_ITEM *pItem, BOOLEAN bForceUpdate)
{
    M_SLIDER_PARAMETERS &p = pItem->parameters.slider;
    // Hidden is a marker recognised by its address, not by its text, so it must not be translated
    // or appended as a suffix.
    const BOOLEAN bHidden = p.valueStrSuffix == Hidden;
    const char *pcSuffix = (p.valueStrSuffix == nullptr || bHidden) ? nullptr : U_LANG_pcText(p.valueStrSuffix);
    // While a repeat is active the line keeps the value it already holds, unless the caller forces
    // a fetch. If the fetch fails, the old value also stays, and the text is still rebuilt from
    // it.
    if (!g_tMenu.repeatActive || bForceUpdate) {
        DB_DATA_TYPE dbValue;
        BOOLEAN bValid = FALSE;
        if (H_DATABASE_bFetch(p.FourCharId, &dbValue, &bValid, nullptr)) {
            pItem->value = dbValue;
        }
    }
    const LIMITS_ROW row = s_LimitsFor(pItem, p.pLimits, TRUE);
    const RANGE r{&p.minValue, &p.maxValue, &p.stepValue, p.minString, p.maxString, &p.u8precision};
    s_vSetRange(pItem, row, r);
    // pLevels runs parallel to pLimits and is read with the same index. It needs an entry for the
    // closing U_NONE row too, since s_FindRow returns that index for an unlisted unit.
    if (pItem->control == M_SLIDER_VARIABLE_STEP && p.pLevels != nullptr) {
        p.accelStep1 = DB_xFloat(p.pLevels[row.s32Index].fStep1);
        p.accelStep2 = DB_xFloat(p.pLevels[row.s32Index].fStep2);
    }
    BOOLEAN bNumber = s_bRangedText(pItem, r, p.pCtrlTextLeft, p.pCtrlTextRight, TRUE);
    char acNarrow[32];
    // Frequencies overwrite whatever s_bRangedText wrote, end texts included, but still use the
    // clamped value: 121.5 becomes "121.500 " before Freq_MHz is added.
    if (pItem->DataType == D_FREQUENCY_MHZ && pItem->dataFormat == DF_FLOAT) {
        std::snprintf(acNarrow, sizeof acNarrow, "%.3f ", static_cast<double>(pItem->unitsValue.fVal));
        T_MENU_vWidenInto(pItem->value_string, MENU_VALUE_STRING_BYTES, acNarrow);
        T_MENU_vTextAppend(pItem->value_string, MENU_VALUE_STRING_BYTES, U_LANG_pcText(Freq_MHz));
        bNumber = TRUE;
    } else if (pItem->DataType == D_FREQUENCY && pItem->dataFormat != DF_FLOAT) {
        std::snprintf(acNarrow, sizeof acNarrow, "%d ", static_cast<int>(pItem->unitsValue.s32Val));
        T_MENU_vWidenInto(pItem->value_string, MENU_VALUE_STRING_BYTES, acNarrow);
        T_MENU_vTextAppend(pItem->value_string, MENU_VALUE_STRING_BYTES, U_LANG_pcText(Freq_kHz));
        bNumber = TRUE;
    }
    // Emptied last, so a hidden slider still has its value, limits and steps kept up to date.
    if (bHidden) {
        T_MENU_vTextCopy(pItem->value_string, MENU_VALUE_STRING_BYTES, g_acEmptyText);
    } else if (bNumber) {
        // A suffix that is empty in the current language counts as no suffix, and the unit's text
        // is used instead.
        const char *pcTail = pcSuffix != nullptr && U_WSTRING_bIsStringNull(pcSuffix) == FALSE
                                 ? pcSuffix
                                 : H_DATABASE_pcUnitsString(pItem->units, static_cast<U32>(nCurrentLanguage()));
        T_MENU_vTextAppend(pItem->value_string, MENU_VALUE_STRING_BYTES, pcTail);
    }
}

// Shared by progress bars and numeric entries, whose parameter types use the same field names.
// Unlike a slider, it demands a valid value: otherwise it returns early and the line keeps its
// previous value, range and text.
template <typename PARAMS>
void s_vRangedLineText(MENU_ITEM *pItem, PARAMS &p)
{
    DB_DATA_TYPE dbValue;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetch(p.FourCharId, &dbValue, &bValid, nullptr) || !bValid) {
        return;
    }
    pItem->value = dbValue;
    const LIMITS_ROW row = s_LimitsFor(pItem, p.pLimits, FALSE);
    const RANGE r{&p.minValue, &p.maxValue, &p.stepValue, p.minString, p.maxString, &p.u8precision};
    s_vSetRange(pItem, row, r);
    if (!s_bRangedText(pItem, r, p.pCtrlTextLeft, p.pCtrlTextRight, FALSE)) {
        return;
    }
    const char *pcTail = p.valueStrSuffix != nullptr
                             ? U_LANG_pcText(p.valueStrSuffix)
                             : H_DATABASE_pcUnitsString(pItem->units, static_cast<U32>(nCurrentLanguage()));
    T_MENU_vTextAppend(pItem->value_string, MENU_VALUE_STRING_BYTES, pcTail);
}

void s_vSelectionText(MENU_ITEM *pItem)
{
    M_SELECTION_BOX_PARAMETERS &p = pItem->parameters.selector;
    DB_DATA_TYPE dbValue;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetch(p.FourCharId, &dbValue, &bValid, nullptr) || !bValid) {
        return;
    }
    pItem->value = dbValue;
    // The first entry is the default, so a value that is not in the array shows entry 0.
    p.CurSelection = 0;
    for (U8 i = 0; p.pSelectionValueArray != nullptr && i < p.numberSelections; ++i) {
        if (p.pSelectionValueArray[i] == dbValue.u32Val) {
            p.CurSelection = i;
            break;
        }
        // i is a U8, and stepping past 255 would wrap it to 0. Leaving here ends the search
        // however long the list is.
        if (i == 0xFF) {
            break;
        }
    }
    const char *pcText =
        (p.pSelectionList != nullptr && p.numberSelections > 0) ? U_LANG_pcText(p.pSelectionList[p.CurSelection])
                                                                : g_acEmptyText;
    T_MENU_vTextCopy(pItem->value_string, MENU_VALUE_STRING_BYTES, pcText);
}

} // namespace

// Brings the line's value fields and text up to date for its kind of control. It has to run before
// the line is measured, because s_vItemWidths reads value_string, units and the limit strings
// filled here. Kinds not listed are left untouched.
void T_MENU_vUpdateDisplayStrings(MENU_ITEM *pItem, BOOLEAN bForceUpdate)
{
    switch (pItem->control) {
    case M_SLIDER:
    case M_SLIDER_VARIABLE_STEP:
    case M_SLIDER_IMMEDIATE:
        s_vSliderText(pItem, bForceUpdate);
        break;
    case M_PROGRESS_BAR:
        s_vRangedLineText(pItem, pItem->parameters.progress);
        break;
    case M_NUMERIC_ENTRY:
        s_vRangedLineText(pItem, pItem->parameters.numEntry);
        break;
    case M_SELECTION_BOX:
        s_vSelectionText(pItem);
        break;
    case M_ACTION:
    case M_SUB_MENU:
    case M_ACTION_HOT:
    case M_SUB_MENU_HOT:
    case M_ACTION_EXT:
        T_MENU_vTextCopy(pItem->value_string, MENU_VALUE_STRING_BYTES, g_acEmptyText);
        break;
    case M_CHECK_LIST:
    case M_CHECK_BOX: {
        const M_CHECK_LIST_PARAMETERS &p = pItem->parameters.checkList;
        // Check lines have no value text; their state is kept in unitsValue, and a line without a
        // callback counts as 0.
        pItem->unitsValue = DB_xU32(p.getCheck != nullptr ? p.getCheck(p.context) : 0);
        break;
    }
    default:
        break;
    }
}

// ---- Widths and anchors.

U32 T_MENU_u32FindNumericEntryBoxWidth(const M_NUMERIC_ENTRY_PARAMETERS *pParams, DATA_FORMAT eFormat)
{
    // Counts the places a limit needs. A float takes its integer digits plus the precision: 150.5
    // with precision 1 gives 3 + 1 = 4. A positive signed value gets one place more than its
    // digits, so 250 gives 4. Zero is handled apart because its logarithm is not finite.
    auto u32DigitsOf = [&](const DB_DATA_TYPE &v) -> U32 {
        if (eFormat == DF_FLOAT) {
            const U32 u = static_cast<U32>(static_cast<S64>(v.fVal));
            return (u == 0 ? 1U : static_cast<U32>(std::floor(std::log10(static_cast<double>(u)))) + 1U) +
                   pParams->u8precision;
        }
        if (eFormat == DF_UNSIGNED32) {
            return v.u32Val == 0 ? 1U : static_cast<U32>(std::floor(std::log10(static_cast<double>(v.u32Val)))) + 1U;
        }
        if (v.s32Val <= 0) {
            return 2U;
        }
        return static_cast<U32>(std::floor(std::log10(static_cast<double>(v.s32Val)))) + 2U;
    };
    U32 u32Digits = std::max(u32DigitsOf(pParams->maxValue), u32DigitsOf(pParams->minValue));
    // The upper bound keeps the row of zeros inside acZeros, whose remaining 4 bytes stay zero and
    // end the string.
    u32Digits = std::min<U32>(std::max<U32>(u32Digits, 1), 20);
    char acZeros[24] = {};
    std::memset(acZeros, '0', u32Digits);
    return G_STRING_u32GetWidth(T_MENU_pFontBold14(), G_STRING_IN_FORM(acZeros).text()) + 6;
}

// Centres the panel in the space right of the x origin if it fits there, otherwise on the full
// 800. With origin 100, width 400 gives 100 + 300 / 2 - 1 = 249, while width 750 does not fit and
// gives 50 / 2 - 1 = 24. It reads g_tMenu.minMenuWidth, so that must be set first. A width near or
// above 800 gives a negative result, which the callers here clamp to 0.
S32 T_MENU_s32FindLeftMenuAnchor(void)
{
    const S32 s32Width = static_cast<S32>(g_tMenu.minMenuWidth);
    const S32 s32X0 = static_cast<S32>(SHELL_INFO_u32XOrigin());
    if (800 - s32Width > s32X0) {
        return s32X0 + (800 - s32X0 - s32Width) / 2 - 1;
    }
    return ((800 - s32Width) >> 1) - 1;
}

namespace {

// Arrow width of the selector from its text or icon height (made odd, halved, plus one).
U32 s_u32ArrowFor(U32 u32Height)
{
    // Both branches amount to half the height rounded up: 17 and 18 both give 9.
    return (u32Height & 1U) != 0 ? (u32Height - 1) / 2 + 1 : u32Height / 2;
}

} // namespace

// Measures the widest entry, text or icon, and returns the full box width with arrows and margins.
// It also raises the shared g_tMenu.minSelectorWidth, so calling it is not a pure query.
U32 T_MENU_u32FindMinSelBoxWidth(const M_SELECTION_BOX_PARAMETERS *pParams)
{
    U32 u32Widest = 0;
    U32 u32Arrow = 0;
    if (pParams->pSelectionList != nullptr && pParams->numberSelections > 0) {
        const FONT_DEF *pFont = T_MENU_pFontBold14();
        for (U32 i = 0; i < pParams->numberSelections; ++i) {
            // Adds a margin and rounds up to an even width: 37 + 4 = 41 becomes 42.
            U32 u32 = G_STRING_u32GetWidth(pFont, pParams->pSelectionList[i]) + 4;
            u32 += u32 & 1U;
            u32Widest = std::max(u32Widest, u32);
        }
        u32Arrow = s_u32ArrowFor(G_FONTS_u32GetHeight(pFont));
    } else if (pParams->pSelectionIcons != nullptr && pParams->numberSelections > 0) {
        U32 u32Tallest = 0;
        for (U32 i = 0; i < pParams->numberSelections; ++i) {
            const ICON *pIcon = pParams->pSelectionIcons[i];
            if (pIcon != nullptr) {
                u32Widest = std::max(u32Widest, G_ICON_u32GetWidth(pIcon) + 2);
                u32Tallest = std::max(u32Tallest, G_ICON_u32GetHeight(pIcon));
            }
        }
        u32Arrow = s_u32ArrowFor(u32Tallest);
    }
    // Keeps the running maximum with a floor of 148. T_MENU_u32FindMinMenuWidths sets it back to 0
    // first, otherwise it could not shrink from one menu to the next.
    g_tMenu.minSelectorWidth = std::max({g_tMenu.minSelectorWidth, 148U, u32Widest});
    // During a layout pass this anchor still rests on the previous pass's panel width, because the
    // new one is stored after the last line is measured. An anchor of 249 leaves room for 750 -
    // 249 = 501.
    const S32 s32Anchor = std::max<S32>(T_MENU_s32FindLeftMenuAnchor(), 0);
    const U32 u32Room = static_cast<U32>(std::max<S32>(750 - s32Anchor, 0));
    if (g_tMenu.minSelectorWidth > u32Room) {
        g_tMenu.minSelectorWidth = u32Room;
    }
    // With the floor of 148 and an arrow of 9 this gives 148 + 18 + 28 = 194.
    return g_tMenu.minSelectorWidth + 2 * u32Arrow + 28;
}

namespace {

// A language table converts to its text; no table measures 0.
U32 s_u32Width(const FONT_DEF *pFont, G_TEXT text)
{
    return G_STRING_u32GetWidth(pFont, text);
}

// The value text with every character a "4": the widest the number can get.
U32 s_u32FoursWidth(const MENU_ITEM *pItem)
{
    char acFours[MENU_VALUE_STRING_BYTES];
    // The length comes back in bytes and is turned into characters here. Any unit or suffix
    // already appended to the value text is counted as well.
    const U32 u32Chars =
        U_WSTRING_u32w_strlen(pItem->value_string, FALSE) / (U_WSTRING_bIsUnicodeLanguage() != FALSE ? 2 : 1);
    char acNarrow[MENU_VALUE_STRING_BYTES] = {};
    std::memset(acNarrow, '4', std::min<U32>(u32Chars, sizeof acNarrow - 1));
    T_MENU_vWidenInto(acFours, sizeof acFours, acNarrow);
    return G_STRING_u32GetWidth(T_MENU_pFontBold17(), G_TEXT::InForm(acFours));
}

// Widths of the two rows a line may occupy: title and value on top, the control below.
struct WIDTHS {
    U32 u32Top;
    U32 u32Bottom;
};

G_TEXT s_Units(const MENU_ITEM *pItem)
{
    // The current language's own unit text.
    return G_TEXT::InForm(H_DATABASE_pcUnitsString(pItem->units, static_cast<U32>(nCurrentLanguage())));
}

// Works out the space one line needs, assuming its display strings are fresh. It is more than a
// measurement: it can also refresh navigation names and, for an active selection box, raise the
// shared selector width.
void s_vItemWidths(MENU_ITEM *pItem, BOOLEAN bActiveRow, WIDTHS *pW)
{
    const FONT_DEF *pReg = T_MENU_pFontRegular17();
    const FONT_DEF *pBold = T_MENU_pFontBold17();
    const U32 t = s_u32Width(pReg, pItem->pMenuTitle);
    const G_TEXT value = G_TEXT::InForm(pItem->value_string);
    const CONTROL_PARAMETERS &p = pItem->parameters;
    switch (pItem->control) {
    case M_ACTION_EXT:
        pW->u32Top = p.actionExt.bDispIconOnly ? s_u32Width(pBold, value)
                                               : t + 20 + s_u32Width(pBold, value);
        break;
    case M_SELECTION_BOX:
        pW->u32Top = t + 20;
        // The full selector is reckoned for the active row; a selection box on another row needs
        // space for its current value.
        pW->u32Bottom = bActiveRow ? T_MENU_u32FindMinSelBoxWidth(&p.selector)
                                   : s_u32Width(pReg, value) + 20;
        break;
    case M_SLIDER:
    case M_SLIDER_VARIABLE_STEP:
    case M_SLIDER_IMMEDIATE: {
        const BOOLEAN bSuffix = p.slider.valueStrSuffix != nullptr && p.slider.valueStrSuffix != Hidden;
        pW->u32Top = t + 20 + s_u32FoursWidth(pItem) + (bSuffix ? s_u32Width(pBold, p.slider.valueStrSuffix) : 0);
        const U32 u32Left = p.slider.pCtrlTextLeft != nullptr ? s_u32Width(pBold, p.slider.pCtrlTextLeft) + 4
                                                              : s_u32Width(pBold, G_TEXT::InForm(p.slider.minString));
        pW->u32Bottom = u32Left + s_u32Width(pBold, T_MENU_RightLabel(p.slider)) + 162;
        break;
    }
    case M_PROGRESS_BAR: {
        // The wider end label is reserved on the top row in place of the current value, so the
        // panel does not change width as the bar moves.
        const U32 u32Side = std::max(s_u32Width(pReg, T_MENU_LeftLabel(p.progress)), s_u32Width(pReg, T_MENU_RightLabel(p.progress)));
        pW->u32Top = t + 30 + u32Side + s_u32Width(pReg, s_Units(pItem)) + s_u32Width(pReg, p.progress.valueStrSuffix);
        pW->u32Bottom = s_u32Width(pBold, T_MENU_LeftLabel(p.progress)) + s_u32Width(pBold, T_MENU_RightLabel(p.progress)) + 164;
        break;
    }
    case M_NUMERIC_ENTRY: {
        const U32 u32L = s_u32Width(pBold, T_MENU_LeftLabel(p.numEntry)) + 4;
        const U32 u32R = s_u32Width(pBold, T_MENU_RightLabel(p.numEntry)) + 4;
        // As with the progress bar, the top row reserves the wider end label, not the number now
        // shown.
        pW->u32Top = t + 32 + std::max(u32L, u32R) + s_u32Width(pBold, s_Units(pItem)) +
                     s_u32Width(pBold, p.numEntry.valueStrSuffix);
        pW->u32Bottom = u32L + u32R + T_MENU_u32FindNumericEntryBoxWidth(&p.numEntry, pItem->dataFormat) + 56;
        break;
    }
    case M_ACTION_LIST:
        if (p.actionList.FourCharId != 0) {
            const char *pcName = nullptr;
            const ICON *pIcon = nullptr;
            // The refresh must come first, since T_MENU_bNavName reads the copy it fills. If the
            // key is unknown, the second call is skipped and the line is as wide as its title plus
            // the margin.
            const BOOLEAN bKnown = s_bRefreshNavCopy(p.actionList.FourCharId) &&
                                   T_MENU_bNavName(p.actionList.FourCharId, &pcName, &pIcon);
            pW->u32Top = t + 20 +
                         (bKnown ? G_STRING_u32GetWidthNarrow(pReg, "-") + s_u32Width(pReg, G_TEXT::InForm(pcName)) : 0);
        } else {
            pW->u32Top = t + 20 + s_u32Width(pBold, value);
        }
        break;
    case M_LEFT_RIGHT_ACTION: {
        const CONTINUOUS_ACTION &l = p.leftRightAction.left;
        const CONTINUOUS_ACTION &r = p.leftRightAction.right;
        pW->u32Top = t + 20;
        // The left text is tested because it also decides the gap; the right one needs no test, as
        // a missing table measures 0.
        pW->u32Bottom = (l.pText != nullptr ? s_u32Width(pReg, l.pText) + 20 : 20) + s_u32Width(pReg, r.pText) +
                        G_ICON_u32GetWidth(&OV_Zanto_Action_Arrow) + G_ICON_u32GetWidth(&OV_Zanto_Action_Arrow_Left);
        break;
    }
    case M_CHECK_LIST:
    case M_CHECK_BOX:
        pW->u32Top = t + G_ICON_u32GetWidth(&Zanto_9_10_Radio_Off) + 22;
        break;
    case M_ACTION:
        // Refreshes the stored name of the active route as a side effect; the width below does not
        // include it. A failed fetch or a negative route number leaves the earlier name in place.
        if (pItem->priority == MENU_CURRENT_ACTIVE_ROUTE) {
            S32 s32Route = -1;
            BOOLEAN bValid = FALSE;
            if (H_DATABASE_bFetchS32(FCID("CCRT"), &s32Route, &bValid, nullptr) && s32Route >= 0) {
                T_MENU_vCopyRouteName(static_cast<U16>(s32Route), g_tMenu.activeRoute.acName, MENU_NAV_NAME_BYTES);
            }
        }
        pW->u32Top = t + 20 + s_u32Width(pBold, value);
        break;
    default:
        pW->u32Top = t + 20 + s_u32Width(pBold, value);
        break;
    }
}

} // namespace

// Updates and measures the active lines, then stores and returns the panel width that fits the
// widest row. Without lines, the width comes from the No_Menus_Available text.
U32 T_MENU_u32FindMinMenuWidths(S16 s16NumItems)
{
    g_tMenu.minSelectorWidth = 0;
    U32 u32Max = 0;
    if (s16NumItems <= 0) {
        u32Max = G_STRING_u32GetWidth(T_MENU_pFontRegular17(), No_Menus_Available) + 12;
    }
    // Not reset between lines. A control that sets just the top width leaves an older bottom width
    // behind, but that one is already part of u32Max and cannot widen the panel.
    WIDTHS w{0, 0};
    for (S16 i = 0; i < s16NumItems && i < g_tMenu.numActiveMenuItems; ++i) {
        MENU_ITEM *pItem = g_tMenu.activeMenuList[i];
        T_MENU_vUpdateDisplayStrings(pItem, FALSE);
        s_vItemWidths(pItem, i == g_tMenu.activeMenuItemIndex, &w);
        u32Max = std::max({u32Max, w.u32Top, w.u32Bottom});
    }
    // Has to be stored before the anchor is asked for, since the anchor is computed from this
    // field.
    g_tMenu.minMenuWidth = u32Max;
    const S32 s32Anchor = std::max<S32>(T_MENU_s32FindLeftMenuAnchor(), 0);
    // Limits the panel to the space right of its anchor. A needed width of 900 gives a negative
    // anchor, clamped to 0; 902 exceeds 800, so the width becomes 797.
    if (static_cast<S32>(u32Max) + 2 > 800 - s32Anchor) {
        g_tMenu.minMenuWidth = static_cast<U32>(797 - s32Anchor);
    }
    return g_tMenu.minMenuWidth;
}
