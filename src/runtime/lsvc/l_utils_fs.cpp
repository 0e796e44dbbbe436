// Setting the system clock, and the number/text helpers.
#include "l_utils_fs.h"

#include <cstdio>
#include <ctime>

#include "l_lock.h"
#include "log_me.h"

#ifndef CORVEL_HOST_BUILD
#include "platform_run.h"
#endif

namespace {

// The value of the last call that set the clock; 0 at start. Guarded by
// s_dateMutex (the date dialog and the production test may both set it).
U32 s_u32LastSysDate = 0;
L_LOCK s_dateMutex; // lock level LOCK_LEAF

// Changes within this distance of the last setting are ignored.
constexpr S64 SYSDATE_MIN_STEP = 3600;


} // namespace

void L_UTILS_vSetSysDate(U32 u32DateTime)
{
    {
        std::lock_guard<L_LOCK> lock(s_dateMutex);
        const S64 s64Step = static_cast<S64>(u32DateTime) - static_cast<S64>(s_u32LastSysDate);
        if (s64Step < SYSDATE_MIN_STEP && s64Step > -SYSDATE_MIN_STEP) {
            return;
        }
        s_u32LastSysDate = u32DateTime;
    }
    const std::time_t tTime = static_cast<std::time_t>(u32DateTime);
    struct tm tmUtc {};
    if (gmtime_r(&tTime, &tmUtc) == nullptr) {
        return;
    }
    char acStamp[64];
    std::snprintf(acStamp, sizeof(acStamp), "%4d.%02d.%02d-%02d:%02d:%02d", tmUtc.tm_year + 1900,
                  tmUtc.tm_mon + 1, tmUtc.tm_mday, tmUtc.tm_hour, tmUtc.tm_min, tmUtc.tm_sec);
#ifdef CORVEL_HOST_BUILD
    // A simulated unit must not change the machine's clock: record the request.
    log_me("set system date %s UTC (host: clock not changed)", acStamp);
#else
    // No shell: the stamp is one argument, so nothing in it can become a command.
    const char *const apcArgs[] = {"date", "-u", "-s", acStamp, nullptr};
    (void)PLATFORM_nRunProgramQuietly(apcArgs);
#endif
}

char *itoa(int nValue, char *optr, int nRadix)
{
    if (optr == nullptr) {
        return optr;
    }
    if (nRadix < 2 || nRadix > 36) {
        optr[0] = '\0';
        return optr;
    }
    static constexpr char acDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Work on the magnitude in 64 bits: the most negative int has no positive
    // counterpart in int.
    S64 s64Magnitude = nValue;
    if (s64Magnitude < 0) {
        s64Magnitude = -s64Magnitude;
    }
    char acReverse[40]; // 32 binary digits at most
    int nDigits = 0;
    do {
        acReverse[nDigits++] = acDigits[s64Magnitude % nRadix];
        s64Magnitude /= nRadix;
    } while (s64Magnitude != 0 && nDigits < static_cast<int>(sizeof(acReverse)));

    int nOut = 0;
    if (nValue < 0) {
        optr[nOut++] = '-';
    }
    // Most significant first; digits beyond the room are cut at the end.
    for (int i = nDigits - 1; i >= 0 && (nDigits - 1 - i) < ITOA_MAX_DIGITS; --i) {
        optr[nOut++] = acReverse[i];
    }
    optr[nOut] = '\0';
    return optr;
}

U32 atoh(const char *cptr)
{
    U32 u32Value = 0;
    if (cptr == nullptr) {
        return 0;
    }
    for (; *cptr != '\0'; ++cptr) {
        const char c = *cptr;
        U32 u32Digit = 0;
        if (c >= '0' && c <= '9') {
            u32Digit = static_cast<U32>(c - '0');
        } else if (c >= 'A' && c <= 'Z') {
            u32Digit = static_cast<U32>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'z') {
            u32Digit = static_cast<U32>(c - 'a' + 10);
        } else {
            break;
        }
        u32Value = u32Value * 16U + u32Digit;
    }
    return u32Value;
}
