// Calendar time helpers.
#include "gtime.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "log_me.h"
#include "platform_dev.h"

namespace {

// Builds, reads, compares and adds times held as seconds and nanoseconds, and sets the system
// clock by running external commands. Results go through pointers, with a BOOLEAN for success.
// Addition and comparison expect nanoseconds below one second; subtraction gives both fields one
// sign, which GTIME_bAbsTime relies on.
constexpr long NS_PER_S = 1000000000L;

} // namespace

BOOLEAN GTIME_bInitTime(GTIME *pTime, int nMilliseconds)
{
    // Division and remainder share a sign: -1500 ms becomes -1 s and -500000000 ns.
    pTime->tv_sec = nMilliseconds / 1000;
    pTime->tv_nsec = static_cast<long>(nMilliseconds % 1000) * 1000000L;
    return TRUE;
}

// Makes a span, not a calendar time: 1 h, 2 min, 3 s and 2500 ms give 3725 s and 500000000 ns.
BOOLEAN GTIME_bMakeTime(GTIME *pTime, int nHours, int nMinutes, int nSeconds, int nMilliseconds)
{
    pTime->tv_sec = static_cast<time_t>(nHours) * 3600 + static_cast<time_t>(nMinutes) * 60 + nSeconds +
                    nMilliseconds / 1000;
    pTime->tv_nsec = static_cast<long>(nMilliseconds % 1000) * 1000000L;
    return TRUE;
}

BOOLEAN GTIME_bMakeDate(GTIME *pTime, int nYear, int nMonth, int nDay, BOOLEAN bFromUtc)
{
    struct tm tmDate {};
    tmDate.tm_year = nYear - 1900;
    tmDate.tm_mon = nMonth - 1;
    tmDate.tm_mday = nDay;
    // Matters for mktime, which then reads the date as local standard time.
    tmDate.tm_isdst = 0;
    const time_t t = bFromUtc != FALSE ? timegm(&tmDate) : mktime(&tmDate);
    // A UTC midnight is a multiple of 86400, so there -1 can only mean failure. The output is then
    // left unchanged.
    if (t == static_cast<time_t>(-1)) {
        return FALSE;
    }
    pTime->tv_sec = t;
    pTime->tv_nsec = 0;
    return TRUE;
}

BOOLEAN GTIME_bGetTime(GTIME *pTime)
{
    return clock_gettime(CLOCK_REALTIME, pTime) == 0 ? TRUE : FALSE;
}

BOOLEAN GTIME_bSetTime(const GTIME *pTime)
{
    struct tm tmUtc {};
    char acTime[32] = {};
    if (gmtime_r(&pTime->tv_sec, &tmUtc) == nullptr || asctime_r(&tmUtc, acTime) == nullptr) {
        log_me("Is sudo setup to work with 'date'?");
        return FALSE;
    }
    // asctime_r ends its text with a newline, which must not reach the date argument.
    char *pNewline = std::strchr(acTime, '\n');
    if (pNewline != nullptr) {
        *pNewline = 0;
    }
    // The text is UTC, hence -u; its fraction of a second is lost.
    const char *const apcArgv[] = {"sudo", "date", "-u", "-s", acTime, nullptr};
    const int nResult = PLATFORM_nRunClockCommand(apcArgv);
    if (nResult == -1) {
        std::perror("system");
    }
    if (nResult != 0) {
        log_me("Is sudo setup to work with 'date'?");
        return FALSE;
    }
    return TRUE;
}

BOOLEAN GTIME_bServerNameAllowed(const char *pcServer)
{
    if (pcServer == nullptr || pcServer[0] == 0 || std::strlen(pcServer) > 253) {
        return FALSE;
    }
    for (const char *p = pcServer; *p != 0; ++p) {
        // isalnum is undefined for negative values, which a plain char may hold.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (std::isalnum(c) == 0 && c != '.' && c != '-' && c != ':') {
            return FALSE;
        }
    }
    return TRUE;
}

BOOLEAN GTIME_bSetTimeWithNtpServer(const char *pcServer)
{
    // Must precede the log call too, since the name may be null.
    if (GTIME_bServerNameAllowed(pcServer) == FALSE) {
        return FALSE;
    }
    // The server name is one argument of its own: no shell reads it.
    const char *const apcArgv[] = {"sudo", "ntpdate", "-s", "-u", pcServer, nullptr};
    log_me("sudo ntpdate -s -u %s", pcServer);
    const int nResult = PLATFORM_nRunClockCommand(apcArgv);
    log_me("Return value = %d", nResult);
    if (nResult == -1) {
        std::perror("system");
        return FALSE;
    }
    return nResult == 0 ? TRUE : FALSE;
}

int GTIME_nCompareTime(const GTIME *pA, const GTIME *pB)
{
    if (pA->tv_sec != pB->tv_sec) {
        return pA->tv_sec > pB->tv_sec ? 1 : -1;
    }
    if (pA->tv_nsec != pB->tv_nsec) {
        return pA->tv_nsec > pB->tv_nsec ? 1 : -1;
    }
    return 0;
}

BOOLEAN GTIME_bAddTime(const GTIME *pA, const GTIME *pB, GTIME *pSum)
{
    pSum->tv_sec = pA->tv_sec + pB->tv_sec;
    pSum->tv_nsec = pA->tv_nsec + pB->tv_nsec;
    // One carry is enough, as two parts below a second add up to less than two.
    if (pSum->tv_nsec >= NS_PER_S) {
        pSum->tv_sec += 1;
        pSum->tv_nsec -= NS_PER_S;
    }
    return TRUE;
}

BOOLEAN GTIME_bSubTime(const GTIME *pA, const GTIME *pB, GTIME *pDifference)
{
    // Taken before any write, so pDifference may be one of the inputs.
    const bool bEarlier = GTIME_nCompareTime(pA, pB) < 0;
    pDifference->tv_sec = pA->tv_sec - pB->tv_sec;
    pDifference->tv_nsec = pA->tv_nsec - pB->tv_nsec;
    // 5.2 - 3.7 first gives 2 s and -0.5 s, then 1 s and 0.5 s; 3.7 - 5.2 ends as -1 s and -0.5 s.
    if (!bEarlier && pDifference->tv_nsec < 0) {
        pDifference->tv_sec -= 1;
        pDifference->tv_nsec += NS_PER_S;
    } else if (bEarlier && pDifference->tv_nsec > 0) {
        pDifference->tv_sec += 1;
        pDifference->tv_nsec -= NS_PER_S;
    }
    return TRUE;
}

// Negates each field alone, so both must share a sign: -1 s and -0.5 s become 1.5 s.
BOOLEAN GTIME_bAbsTime(GTIME *pTime)
{
    pTime->tv_sec = pTime->tv_sec < 0 ? -pTime->tv_sec : pTime->tv_sec;
    pTime->tv_nsec = pTime->tv_nsec < 0 ? -pTime->tv_nsec : pTime->tv_nsec;
    return TRUE;
}
