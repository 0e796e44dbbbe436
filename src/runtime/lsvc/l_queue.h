// Queues: fixed-width elements copied in and out of a ring buffer, first in,
// first out. A queue can signal up to four semaphores on its state changes
// and also offers blocking put and get calls.
#pragma once

#include "linuxsvc.h"

// One queue's geometry.
typedef struct tag_QUEUE_PARAM {
    U32 QParamWidth; // bytes per element
    U32 QParamDepth; // elements
} QUEUE_PARAM;

// Index of a queue's semaphores.
enum QUEUE_CONDITION : S32 {
    QNE = 0, // not empty: signalled on every put
    QNF = 1, // not full: signalled by a get from a full queue
    QF = 2,  // full: signalled by the put that fills it
    QE = 3,  // empty: signalled by the get that empties it, and by a purge
    QCOND_COUNT = 4,
};

// Resets the nqueues queues to their configured width and depth, empty,
// without buffers and without semaphores (buffers the kernel made are
// released); 0.
S32 QUEUE_Init();

// Sets width and depth and the buffer; elements the queue held are dropped.
// With QueueBuffer, QueueCount elements (at most the depth) are taken as
// already present at its start; without, a buffer of width x depth bytes is
// allocated. 0; -lsQUEUE_INVALID bad queue or a width
// or depth of 0; -lsQUEUE_NO_MEMORY when no buffer can be allocated.
S32 L_QUEUE_Define(QUEUE queue, U32 QueueWidth, U32 QueueDepth, void *QueueBuffer, U32 QueueCount);

// Binds a semaphore to a condition (0 unbinds): 0; -lsQUEUE_INVALID bad queue; -lsQCOND_INVALID
// condition outside QNE..QE; -lsSEMA_INVALID semaphore outside 0..nsemas.
S32 L_QUEUE_DefineSema(QUEUE queue, SEMA sema, S32 qcond);

// Copies one element in: 0; -lsQUEUE_FULL when full; -lsQUEUE_INVALID bad queue or no buffer.
[[nodiscard]] S32 L_QUEUE_Put(QUEUE queue, const void *ptrElement);
// The same, waiting while full: 0.
[[nodiscard]] S32 L_QUEUE_PutWait(QUEUE queue, const void *ptrElement);
// The same with a time-out: -lsQUEUE_FULL when it runs out.
[[nodiscard]] S32 L_QUEUE_PutWaitTicks(QUEUE queue, const void *ptrElement, TICKS milliseconds);
[[nodiscard]] S32 L_QUEUE_PutWaitSeconds(QUEUE queue, const void *ptrElement, U32 seconds);

// Copies the oldest element out: 0; -lsQUEUE_EMPTY when empty; -lsQUEUE_INVALID bad queue or no buffer.
[[nodiscard]] S32 L_QUEUE_Get(QUEUE queue, void *ptrElement);
// The same, waiting while empty: 0.
[[nodiscard]] S32 L_QUEUE_GetWait(QUEUE queue, void *ptrElement);
// The same with a time-out: -lsQUEUE_EMPTY when it runs out.
[[nodiscard]] S32 L_QUEUE_GetWaitTicks(QUEUE queue, void *ptrElement, TICKS milliseconds);
[[nodiscard]] S32 L_QUEUE_GetWaitSeconds(QUEUE queue, void *ptrElement, U32 seconds);

// Drops every element: 0 (-lsQUEUE_INVALID bad queue).
S32 L_QUEUE_Purge(QUEUE queue);
// Elements held (-lsQUEUE_INVALID bad queue).
S32 L_QUEUE_Inquire(QUEUE queue);

// Prints every queue to the log.
void L_QUEUE_Debug();

// Name of queue 0..nqueues (0 gives ""); otherwise "INVALID".
const char *get_queue_name(S32 value);
