// Calendar time helpers: whole seconds and nanoseconds (the POSIX timespec),
// built from milliseconds, a clock time or a calendar date, compared, added
// and subtracted; the real-time clock read and the system clock set.
#pragma once

#include <ctime>

#include "types.h"

typedef struct timespec GTIME;

BOOLEAN GTIME_bInitTime(GTIME *pTime, int nMilliseconds);
BOOLEAN GTIME_bMakeTime(GTIME *pTime, int nHours, int nMinutes, int nSeconds, int nMilliseconds);
// Midnight of the date, as UTC (timegm) or as local time (mktime); FALSE and
// the time unchanged when the date cannot be represented.
BOOLEAN GTIME_bMakeDate(GTIME *pTime, int nYear, int nMonth, int nDay, BOOLEAN bFromUtc);
BOOLEAN GTIME_bGetTime(GTIME *pTime);
// Set the system clock (on the PC only logged, see PLATFORM_nRunClockCommand).
BOOLEAN GTIME_bSetTime(const GTIME *pTime);
// From a network time server; a name with anything but letters, digits, '.',
// '-' and ':' is refused and nothing runs.
BOOLEAN GTIME_bSetTimeWithNtpServer(const char *pcServer);
int GTIME_nCompareTime(const GTIME *pA, const GTIME *pB);
BOOLEAN GTIME_bAddTime(const GTIME *pA, const GTIME *pB, GTIME *pSum);
BOOLEAN GTIME_bSubTime(const GTIME *pA, const GTIME *pB, GTIME *pDifference);
BOOLEAN GTIME_bAbsTime(GTIME *pTime);
// The server name check on its own (tests).
BOOLEAN GTIME_bServerNameAllowed(const char *pcServer);
