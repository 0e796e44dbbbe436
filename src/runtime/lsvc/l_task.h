// Tasks: threads with a fixed number, name, stack size, priority number and
// entry function, all given by the task table (data/lsvc/tasks.txt).
//
// A task knows itself by number (L_TASK_GetID); the number owns timers and
// memory blocks and is printed in every log line. Threads that are no task
// (helper threads, the main thread) all count as MAINTHREAD (72) here.
#pragma once

#include <ctime>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "linuxsvc.h"

typedef void (*TASK_ENTRY)();

// One row of the task table (row k-1 for task k).
typedef struct tag_TASK_PARAM {
    U16 TParamStackSize;             // stack bytes the task asks for (the host gives at least 256 KiB)
    PRIORITY TParamPriority;         // priority number; in the task information: the mapped host priority
    TASK_ENTRY TParamStartFunction;  // the task body; null when the body is not linked in
} TASK_PARAM;

extern const TASK_PARAM TaskParams[ntasks]; // generated from data/lsvc/tasks.txt

// Builds the task information of tasks 1..72 (task 72 is the calling thread).
S32 TASK_Init();

// Starts a task and returns once its thread runs: 0 (also when the task is
// disabled by the options), -lsTASK_INVALID bad number, -lsTASK_PARAMS attributes refused, -lsTASK_START thread
// not created. A task that still runs is not started twice (-lsTASK_START).
S32 L_TASK_Start(TASK task);

// Task number of a thread (0: the calling thread); 72 for a thread that is
// no task.
TASK L_TASK_GetID(pthread_t thread);

// The calling thread's task number, 0 for a thread that is no task: written
// once by the task's own thread when it starts. Read through L_TASK_GetSelf.
extern constinit thread_local TASK L_TASK_tlsTaskNo;

// L_TASK_GetID(0) without the call: the calling thread's task number, 72 for
// a thread that is no task. (The mutexes tell such threads apart: each is an
// owner of its own, l_mutex.cpp.)
inline TASK L_TASK_GetSelf()
{
    const TASK task = L_TASK_tlsTaskNo;
    return task != 0 ? task : static_cast<TASK>(MAINTHREAD);
}

// 100 minus the stored host priority.
PRIORITY L_TASK_GetPriority(TASK task);
// Maps and stores a new priority number and applies it to the running
// thread; -lsTASK_PARAMS when the host refuses it.
S32 L_TASK_SetPriority(TASK task, PRIORITY priority);

// Ends a task. A task that ends itself (task 0 or its own number) gets 0 and
// must then return from its entry: its thread ends there. Another task is
// asked to end: it leaves its thread at its next kernel wait. Returns 0, or
// -lsTASK_INVALID for a bad number.
S32 L_TASK_Terminate(TASK task);

// Time accounting of the calling task around a blocking call.
void L_TASK_Activate();
void L_TASK_Deactivate();

// The wake-up primitive of a task: its mutex and its condition (monotonic
// clock). Each is a no-op returning 0 when the task has no thread. The timed
// wait returns -lsTIMEOUT when the absolute deadline passes.
S32 L_TASK_LockMutex(TASK task);
S32 L_TASK_UnlockMutex(TASK task);
S32 L_TASK_WaitConditional(TASK task);
S32 L_TASK_WaitConditionalTimed(TASK task, const struct timespec *deadline);
S32 L_TASK_SignalConditional(TASK task);

// The thread of a running task, 0 when it has none (never started, ended
// itself or terminated).
pthread_t L_TASK_GetThread(TASK task);

// A pending request from another task to end the calling task: the kernel
// waits call this where they hold no lock and leave the thread when it is set.
void L_TASK_vLeaveIfTerminated();

// Prints the task table to the log.
void L_TASK_Debug();

// Logs "sched priorities min %d max %d" once, then the calling thread's
// priority and policy under text.
void show_linux_priority(const char *text);

// The first statement of every task body: "[%d]%s: LWP ID %ld" with the
// source line, the body's function name and the kernel thread id.
#define L_TASK_LOG_ENTRY() \
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, static_cast<long>(syscall(SYS_gettid)))
