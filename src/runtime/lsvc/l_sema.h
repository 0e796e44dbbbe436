// Semaphores: numbered binary events with at most one waiting task. A task
// waits on a zero-terminated list and learns which one fired; any thread may
// signal. Mailboxes, queues and timers signal semaphores.
#pragma once

#include "linuxsvc.h"

// Creates the nsemas semaphores, all idle.
S32 SEMA_Init();

// 0; -lsSEMA_INVALID bad number; -lsSEMA_OVERRUN when still signalled (this signal is lost).
S32 L_SEMA_Signal(SEMA sema);
// Signals each valid number of a zero-terminated list, passing over those
// still signalled; -lsSEMA_INVALID when the list is null, empty or has no valid number.
S32 L_SEMA_SignalMultiple(const SEMA *list);

// Waits until signalled and takes the signal: 0, or a negated code.
S32 L_SEMA_Wait(SEMA sema);
// The same with a time-out: -lsTIMEOUT when it runs out.
S32 L_SEMA_WaitTicks(SEMA sema, TICKS milliseconds);
S32 L_SEMA_WaitSeconds(SEMA sema, U32 seconds);
// Waits on a zero-terminated list and takes one signal: the number of the
// semaphore taken (the earliest signalled; on equal times the first listed),
// -lsSEMA_INVALID when the list holds no valid number, -lsSEMA_WAIT_CONFLICT when a listed semaphore already
// has a waiting task.
S32 L_SEMA_WaitMultiple(const SEMA *list);

// Drops a pending signal unless a task waits on the semaphore: 0, or -2.
S32 L_SEMA_SetPending(SEMA sema);
S32 L_SEMA_SetPendingMultiple(const SEMA *list);

// The waiting task's number; -lsSEMA_DONE nobody waits and it is signalled; -lsSEMA_PENDING nobody
// waits and it is not; -lsSEMA_INVALID bad number.
S32 L_SEMA_GetWaitingTaskID(SEMA sema);

// Prints all semaphores to the log.
void L_SEMA_Debug();

// Name of semaphore 0..nsemas; -lsTIMEOUT gives "RC_TIMEOUT"; otherwise "INVALID".
const char *get_semaphore_name(S32 value);
