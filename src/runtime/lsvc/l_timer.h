// Timers: ntmrs slots owned by tasks. A running timer signals its semaphore
// from the "timer" thread on each expiry, once or cyclically; times are in
// milliseconds.
#pragma once

#include "linuxsvc.h"

typedef struct tag_TIMER_INFO TIMER_INFO; // a timer handle points to its slot
typedef TIMER_INFO CLKBLK;

// Creates the slots, the "timer" thread and the host timers.
S32 TIMER_Init();

// The first free slot, owned by the caller, idle and without semaphore; null
// when all are owned.
TIMER_INFO *L_TIMER_Allocate();
// Starts a timer (null tiptr: allocate one first) with the first delay tStart
// and the period tRecur (0: once). sSemaphore 0 means none, a negative value
// keeps the one given before. A pending signal of the semaphore is dropped;
// tStart 0 signals at once. Returns the handle, or null when no slot is free
// or the timer belongs to another task.
TIMER_INFO *L_TIMER_Start(TIMER_INFO *tiptr, TICKS tStart, TICKS tRecur, SEMA sSemaphore);
// -lsTIMER_ILLEGAL null or not the caller's, -lsTIMER_INACTIVE idle, else 0.
S32 L_TIMER_Stop(TIMER_INFO *tiptr);
// Stops it if it runs and frees the slot: -lsTIMER_UNINIT timers not created, -lsTIMER_ILLEGAL as
// for stop, else 0.
S32 L_TIMER_Release(TIMER_INFO *tiptr);
// Milliseconds to the next expiry, rounded; 0 for null or idle.
TICKS L_TIMER_GetRemaining(TIMER_INFO *tiptr);
// Reads the tick clock, returns the (wrapping) difference to *ptrTicks and
// stores the new reading there.
TICKS L_TIMER_GetElapsed(TICKS *ptrTicks);
// Clears a slot, gives it an owner and a new host timer: -lsNO_TIMER when the host
// refuses, -lsTIMER_ILLEGAL for null.
S32 L_TIMER_InitTimer(TIMER_INFO *tiptr, TASK OwnerTaskID);

// Prints all timers to the log.
void L_TIMER_Debug();
