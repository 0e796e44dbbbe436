// Client calls of the serial-port task. Each returns TRUE when the request
// was sent (not when it was done); FALSE for a port above 2 or while the
// task's mailbox ("TURT") is not registered.
#pragma once

#include "linuxsvc.h"

// semaphore 0: take the port if free; -1: take it outright; other: a
// conditional lock on byteMatchChar that signals semaphore.
BOOLEAN U_UART_bRegisterForChannel(U8 u8Port, BYTE byteMatchChar, SEMA semaphore);
BOOLEAN U_UART_bAllocateChannel(U8 u8Port);
// Takes the port outright and waits up to u32Ms for the task's answer on
// semaphore (one of the caller's own). Unlike the calls above it tells what
// was done: a port that a trigger gave to another task stays with it.
typedef enum { UART_TAKE_DONE, UART_TAKE_REFUSED, UART_TAKE_UNANSWERED } UART_TAKE;
UART_TAKE U_UART_eTakeChannel(U8 u8Port, SEMA semaphore, U32 u32Ms);
BOOLEAN U_UART_bReleaseChannel(U8 u8Port, BOOLEAN bForce4800);
BOOLEAN U_UART_bChangeBaudRate(U8 u8Port, U32 u32BaudRate);
// Queues the bytes for the port, waiting while the queue is full (no byte
// is dropped); FALSE only for a port above 2.
BOOLEAN U_UART_bTransmitData(U8 u8Port, const char *pcData, int nSize);

// The talk on port 2. A production test or PC link that takes the port for
// a conversation writes its state under this lock before its first answer,
// and the NMEA task looks at the state and queues a poll of the port, or
// changes the port's rate, under it: nothing of that task's goes out on the
// port once a conversation has begun, and a poll queued before goes out
// whole, ahead of the first answer.
void U_UART_vLockTalk(void);
void U_UART_vUnlockTalk(void);
