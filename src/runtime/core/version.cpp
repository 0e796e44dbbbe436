// The software's version record and the software-change detection.
#include "version.h"

#include <cstdio>
#include <cstring>

#include "h_database.h"
#include "item_priority.h"
#include "log_me.h"
#include "u_wstring.h"

namespace {

constexpr const char *kBuildDate = "Aug  7 2019";
constexpr U32 kClockMhz = 800;

// Seconds since 1970 of 00:00 UTC on the day the date text ("Mmm dd yyyy",
// as the compiler writes __DATE__) names.
constexpr U32 s_u32DayOf(const char *pc)
{
    constexpr const char *kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    int nMonth = 0;
    while (nMonth < 12 && !(kMonths[3 * nMonth] == pc[0] && kMonths[3 * nMonth + 1] == pc[1] &&
                            kMonths[3 * nMonth + 2] == pc[2])) {
        ++nMonth;
    }
    const int nDay = (pc[4] == ' ' ? 0 : pc[4] - '0') * 10 + (pc[5] - '0');
    int nYear = (pc[7] - '0') * 1000 + (pc[8] - '0') * 100 + (pc[9] - '0') * 10 + (pc[10] - '0');
    // Days from the civil date (March-based years, 400-year eras).
    const int nM = nMonth + 1;
    nYear -= nM <= 2 ? 1 : 0;
    const int nEra = nYear / 400;
    const int nYoe = nYear - nEra * 400;
    const int nDoy = (153 * (nM + (nM > 2 ? -3 : 9)) + 2) / 5 + nDay - 1;
    const int nDoe = nYoe * 365 + nYoe / 4 - nYoe / 100 + nDoy;
    return static_cast<U32>(nEra * 146097 + nDoe - 719468) * 86400u;
}

constexpr U32 kBuildDayUtc = s_u32DayOf(kBuildDate);
static_assert(s_u32DayOf("Jan  1 1970") == 0 && s_u32DayOf("Mar  1 2000") == 951868800u);

VERSION_INFO s_VersionInfo; // refilled by every call; its callers read it at once
BOOLEAN s_bVersionChanged = FALSE;
BOOLEAN s_bUpgradingToGroupedWaypointManagement = FALSE;

// Puts the text into the field in the current language's encoding, cut to
// the field and always terminated.
template <size_t N> void s_vPut(char (&acField)[N], const char *pcText)
{
    std::memset(acField, 0, N);
    if (U_WSTRING_bIsUnicodeLanguage()) {
        U_WSTRING_vAscii2Unicode(acField, pcText, N - 2, FALSE);
    } else {
        std::snprintf(acField, N, "%s", pcText);
    }
}

bool s_bFreshU32(FOURCHARID fcid, U32 *pu32Value)
{
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchU32(fcid, pu32Value, &bValid, nullptr) && bValid;
}

} // namespace

U32 VERSION_u32BuildDayUtc(void)
{
    return kBuildDayUtc;
}

VERSION_INFO *VERSION_pversion_infoGetCurrentVersion(void)
{
    char acText[24];
    std::snprintf(acText, sizeof acText, "%1d.%03d", static_cast<int>(VERSION_MAJOR),
                  static_cast<int>(VERSION_MINOR));
    s_vPut(s_VersionInfo.version, acText);
    s_vPut(s_VersionInfo.date, kBuildDate);
    std::snprintf(acText, sizeof acText, "%dMhz", static_cast<int>(kClockMhz));
    s_vPut(s_VersionInfo.speed, acText);
    U32 u32Rev = 0;
    if (H_DATABASE_bFetchU32(FCID("CREV"), &u32Rev, nullptr, nullptr)) {
        std::snprintf(acText, sizeof acText, "%d", static_cast<int>(u32Rev));
        s_vPut(s_VersionInfo.rev, acText);
    } else {
        s_vPut(s_VersionInfo.rev, "---");
    }
    return &s_VersionInfo;
}

BOOLEAN VERSION_bDetectVersionChange(void)
{
    U32 u32Stored = 0;
    bool bStored = s_bFreshU32(FCID("SFVR"), &u32Stored);
    s_bVersionChanged = bStored && u32Stored == VERSION_NUMBER ? FALSE : TRUE;

    // Software without grouped waypoints kept no "SAGS"; this software keeps
    // it equal to "SAGE".
    U32 u32Sags = 0;
    U32 u32Sage = 0;
    bool bGrouped = bStored && s_bFreshU32(FCID("SAGS"), &u32Sags) && s_bFreshU32(FCID("SAGE"), &u32Sage) &&
                    u32Sags == u32Sage;
    s_bUpgradingToGroupedWaypointManagement = bGrouped ? FALSE : TRUE;

    if (s_bVersionChanged) {
        if (H_DATABASE_bUpdateValueU32(FCID("SFVR"), VERSION_NUMBER, P_NORMAL)) {
            // The next start then sees a changed version again and repeats its upgrade steps.
            log_me("VERSION: \"SFVR\" not written (a stronger owner holds it, or no memory)");
        }
    }
    return s_bVersionChanged;
}

BOOLEAN VERSION_bIsVersionChanged(void)
{
    return s_bVersionChanged;
}

BOOLEAN VERSION_bIsUpgradingToGroupedWaypointManagement(void)
{
    return s_bUpgradingToGroupedWaypointManagement;
}
