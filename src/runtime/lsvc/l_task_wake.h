// Inside the kernel: the record a thread sleeps on while it waits on
// semaphores. Tasks use the one in their task information; the main thread
// uses task 72's; every other thread gets one of its own, so that two helper
// threads (both task 72) never wake each other by mistake.
#pragma once

#include <pthread.h>

struct TASK_WAKE {
    pthread_mutex_t mutex; // lock level LOCK_TASK_WAKE; default kind: condition variables need a mutex taken once
    pthread_cond_t cond;   // on the monotonic clock
};

// Initialises a record (monotonic condition).
void L_TASK_vInitWake(TASK_WAKE *pWake);

// The calling thread's record.
TASK_WAKE *L_TASK_pOwnWake();

// Whether another task asked the calling task to end (checked by the waits).
bool L_TASK_bTerminateRequested();
