// The kernel clock: monotonic time since the first clock reading (the
// origin), and the absolute deadlines of every timed kernel wait.
#pragma once

#include <ctime>

#include "types.h"

typedef U32 TICKS; // milliseconds (also in linuxsvc.h)

U64 L_CLOCK_qwGetTimeInNans();
U64 L_CLOCK_qwGetTimeInMicros();
U64 L_CLOCK_qwGetTimeInMillis();
U64 L_CLOCK_qwGetTimeInTicks();

// Absolute deadline on the monotonic clock: now plus the time-out.
void L_CLOCK_PrepTimeoutTicks(struct timespec *tsptr, TICKS sTicks);
void L_CLOCK_PrepTimeoutSeconds(struct timespec *tsptr, U32 sSecs);

// First delay and period in milliseconds to a host timer setting, exactly.
void L_CLOCK_StoreTimerspec(struct itimerspec *itptr, TICKS sStart, TICKS sRecur);
// A host timer's remaining time in milliseconds, rounded to the nearest.
TICKS L_CLOCK_ScanTimerspec(const struct itimerspec *itptr);

void L_CLOCK_Sleep(TICKS sTicks);

// For tests: while held, the relative readings above repeat the value of the
// moment the hold began (deadlines keep running), so that two events can be
// given the same time stamp.
void L_CLOCK_vHoldForTest(BOOLEAN bHold);

// The raw monotonic time (not relative to the origin); sets the origin on
// the first reading.
void CLOCK_internalGetTimespec(struct timespec *tsptr);
