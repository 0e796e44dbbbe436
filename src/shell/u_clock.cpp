// The wall clock's local time and its time and date texts (see u_clock.h).
#include "u_clock.h"

#include <cstdio>
#include <cstring>

#include "h_database.h"
#include "lang_text.h"
#include "u_lang.h"
#include "u_wstring.h"

namespace {

constexpr U32 WORK_SIZE = 32; // the longest text, "12:59:59 PM", and room to spare
constexpr const char DASHES[] = "---";
// The settings are compared for equality, not tested as bits: any value other than these gives the
// 12-hour time or the month-first date.
constexpr U32 F_24HOUR = 4;
constexpr U32 F_DDMMYY = 1;
constexpr U32 F_YYMMDD = 2;

// The 8-bit work text into the caller's buffer, widened in a Unicode
// language when asked to.
void s_vPut(char *sOut, const char *pcWork, BOOLEAN bWiden)
{
    if (bWiden != FALSE && U_WSTRING_bIsUnicodeLanguage() != FALSE) {
        U_WSTRING_vAscii2Unicode(sOut, pcWork, 0, TRUE);
    } else {
        // An unbounded copy is enough here because the work text holds at most WORK_SIZE (32)
        // bytes, less than the U_CLOCK_TEXT_BYTES (40) a caller provides.
        std::strcpy(sOut, pcWork);
    }
}

// Builds the digits as 8-bit text in acWork, lets s_vPut copy or widen them, and only then appends
// a 16-bit suffix, since that text cannot pass through the 8-bit buffer.
void s_vTime(const struct tm &tmLocal, BOOLEAN bIncludeSeconds, BOOLEAN bIncludeAMPM, char *sTime, BOOLEAN bWiden)
{
    char acWork[WORK_SIZE];
    U32 u32Format = 0;
    const bool bWideLang = bWiden != FALSE && U_WSTRING_bIsUnicodeLanguage() != FALSE;
    // 12-hour form of tm_hour: 0 becomes 12, 1 to 12 stay as they are, 13 becomes 1 and 23 becomes
    // 11.
    const int nHour = tmLocal.tm_hour == 0 ? 12 : (tmLocal.tm_hour > 12 ? tmLocal.tm_hour - 12 : tmLocal.tm_hour);
    if (H_DATABASE_bFetchU32(FCID("SITF"), &u32Format, nullptr, nullptr) == FALSE) {
        std::strcpy(acWork, DASHES);
    } else if (u32Format == F_24HOUR) {
        if (bIncludeSeconds != FALSE) {
            std::snprintf(acWork, WORK_SIZE, "%02d:%02d:%02d", tmLocal.tm_hour, tmLocal.tm_min, tmLocal.tm_sec);
        } else {
            std::snprintf(acWork, WORK_SIZE, "%02d:%02d", tmLocal.tm_hour, tmLocal.tm_min);
        }
    } else if (bWideLang) {
        // The language's own am/pm follows, added as 16-bit text below.
        if (bIncludeSeconds != FALSE) {
            std::snprintf(acWork, WORK_SIZE, "%d:%02d:%02d ", nHour, tmLocal.tm_min, tmLocal.tm_sec);
        } else {
            std::snprintf(acWork, WORK_SIZE, "%d:%02d", nHour, tmLocal.tm_min);
        }
    } else {
        // The blank belongs to the suffix, so a time without AM/PM ends at its last digit. Hour 11
        // gives " AM", hour 12 gives " PM".
        const char *pcSuffix = bIncludeAMPM == FALSE ? "" : (tmLocal.tm_hour > 11 ? " PM" : " AM");
        if (bIncludeSeconds != FALSE) {
            std::snprintf(acWork, WORK_SIZE, "%d:%02d:%02d%s", nHour, tmLocal.tm_min, tmLocal.tm_sec, pcSuffix);
        } else {
            std::snprintf(acWork, WORK_SIZE, "%d:%02d%s", nHour, tmLocal.tm_min, pcSuffix);
        }
    }
    s_vPut(sTime, acWork, bWiden);
    // Must follow s_vPut, which writes sTime from its start. The comparison with DASHES keeps a
    // suffix off the placeholder, which the format test alone would let through when the setting
    // could not be read.
    if (bWideLang && u32Format != F_24HOUR && bIncludeAMPM != FALSE && std::strcmp(acWork, DASHES) != 0) {
        U_WSTRING_vw_strncat(sTime, U_LANG_pcText(tmLocal.tm_hour >= 12 ? pm : am), U_CLOCK_TEXT_BYTES - 2, TRUE);
    }
}

// tm_mon counts from 0, hence the + 1 in each form. 5 March 2024 reads 05.03.24 with F_DDMMYY,
// 24.03.05 with F_YYMMDD and 03/05/24 otherwise.
void s_vDate(const struct tm &tmLocal, char *sDate, BOOLEAN bWiden)
{
    char acWork[WORK_SIZE];
    U32 u32Format = 0;
    // Two digits of any year: 1969 is "69", not "-31".
    const int nYear = ((tmLocal.tm_year % 100) + 100) % 100;
    if (H_DATABASE_bFetchU32(FCID("SIDF"), &u32Format, nullptr, nullptr) == FALSE) {
        std::strcpy(acWork, DASHES);
    } else if (u32Format == F_DDMMYY) {
        std::snprintf(acWork, WORK_SIZE, "%02d.%02d.%02d", tmLocal.tm_mday, tmLocal.tm_mon + 1, nYear);
    } else if (u32Format == F_YYMMDD) {
        std::snprintf(acWork, WORK_SIZE, "%02d.%02d.%02d", nYear, tmLocal.tm_mon + 1, tmLocal.tm_mday);
    } else {
        std::snprintf(acWork, WORK_SIZE, "%02d/%02d/%02d", tmLocal.tm_mon + 1, tmLocal.tm_mday, nYear);
    }
    s_vPut(sDate, acWork, bWiden);
}

} // namespace

BOOLEAN U_CLOCK_bLocalTime(time_t nTime, struct tm *pTm)
{
    S32 s32Zone = 0;
    BOOLEAN bDst = FALSE;
    time_t nLocal = nTime;
    if (H_DATABASE_bFetchS32(FCID("SLTZ"), &s32Zone, nullptr, nullptr) != FALSE &&
        H_DATABASE_bFetchBoolean(FCID("SDST"), &bDst, nullptr, nullptr) != FALSE) {
        // The zone is signed minutes and is widened to time_t before the multiplication. With -300
        // and daylight saving on, the shift is -18000 + 3600 = -14400 seconds, four hours back. If
        // either setting cannot be read, neither is applied and the time stays UTC.
        nLocal += static_cast<time_t>(s32Zone) * 60 + (bDst != FALSE ? 3600 : 0);
    }
    return gmtime_r(&nLocal, pTm) != nullptr ? TRUE : FALSE;
}

void U_CLOCK_vFormat(time_t nTime, BOOLEAN bIncludeSeconds, BOOLEAN bIncludeAMPM, char *sTime, char *sDate,
                     BOOLEAN bWiden)
{
    // Tested on the UTC value before any zone shift, so a time that only becomes 0 locally is
    // still formatted.
    if (nTime == 0) {
        if (sTime != nullptr) {
            s_vPut(sTime, "", bWiden);
        }
        if (sDate != nullptr) {
            s_vPut(sDate, "", bWiden);
        }
        return;
    }
    struct tm tmLocal {};
    if (U_CLOCK_bLocalTime(nTime, &tmLocal) == FALSE) {
        // A failed conversion leaves a zeroed structure, so the formatters below still read
        // defined fields.
        tmLocal = {};
    }
    if (sTime != nullptr) {
        s_vTime(tmLocal, bIncludeSeconds, bIncludeAMPM, sTime, bWiden);
    }
    if (sDate != nullptr) {
        s_vDate(tmLocal, sDate, bWiden);
    }
}

void U_CLOCK_vAddAmPm(char *sUnits, const struct tm *pTime)
{
    // Clearing the whole buffer first makes the early return below an empty text in 8-bit and
    // 16-bit form alike.
    std::memset(sUnits, 0, U_CLOCK_AMPM_BYTES);
    U32 u32Format = 0;
    if (H_DATABASE_bFetchU32(FCID("SITF"), &u32Format, nullptr, nullptr) == FALSE || u32Format == F_24HOUR) {
        return;
    }
    const bool bAfternoon = pTime->tm_hour > 11;
    // There is no bWiden here: the language alone decides the width, so the caller must read
    // sUnits accordingly.
    if (U_WSTRING_bIsUnicodeLanguage() != FALSE) {
        // 16-bit text: the last two bytes stay zero as its terminator.
        U_WSTRING_vw_strncpy(sUnits, U_LANG_pcText(bAfternoon ? pm : am), U_CLOCK_AMPM_BYTES - 2, TRUE);
        sUnits[U_CLOCK_AMPM_BYTES - 2] = 0;
        sUnits[U_CLOCK_AMPM_BYTES - 1] = 0;
        return;
    }
    std::snprintf(sUnits, U_CLOCK_AMPM_BYTES, "%s", bAfternoon ? "PM" : "AM");
}
