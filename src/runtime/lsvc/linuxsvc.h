// The kernel interface: numbered tasks, semaphores, mutexes ("resources"),
// mailboxes, queues, timers and memory partitions on POSIX threads.
//
// Every kernel call returns 0 or a negated LINUX_SVC_RETURN_CODES value
// (timed waits that run out return -1). The numbers of the configured objects
// (SEMA_..., RES_..., M_..., Q_..., task names) come from lsvc_config.h, which
// the build generates from the tables in data/lsvc/.
#pragma once

#include "types.h"
#include "lsvc_config.h"

typedef S32 TASK;       // 1..ntasks, MAINTHREAD (72) for threads that are no task; 0 = the caller
typedef S32 SEMA;       // 1..nsemas; 0 = none
typedef S32 MBOX;       // 1..nmboxes
typedef S32 RESOURCE;   // 1..nres
typedef RESOURCE MUTEX; // the same numbers under their other name
typedef S32 QUEUE;      // 1..nqueues
typedef S32 MAP;        // memory partition 1..dnmaps
typedef U32 TICKS;      // milliseconds
typedef U16 PRIORITY;   // smaller is more urgent

enum LINUX_SVC_RETURN_CODES : S32 {
    lsSUCCESS = 0,
    lsTIMEOUT = 1,             // a timed wait ran out (returned as -1)
    lsSEMA_INVALID = 2,        // semaphore number outside 1..nsemas, or no valid number in a list
    lsSEMA_OVERRUN = 3,        // signal of a semaphore that is still signalled
    lsSEMA_PENDING = 4,        // state query: not signalled, nobody waits
    lsSEMA_DONE = 5,           // state query: signalled, nobody waits
    lsSEMA_WAIT_CONFLICT = 6,  // a listed semaphore already has a waiting task
    lsTASK_INVALID = 7,        // task number outside 0..72
    lsTASK_PARAMS = 8,         // thread attributes or host priority refused
    lsTASK_MEMORY = 9,         // no memory for a task stack
    lsTASK_START = 10,         // thread creation failed
    lsNO_TIMER = 11,           // a host timer could not be created
    lsTIMER_ILLEGAL = 12,      // null timer, or a timer owned by another task
    lsTIMER_UNINIT = 13,       // timers not initialised
    lsTIMER_INACTIVE = 14,     // stop of a timer that is not running
    lsNO_CLOCK = 15,           // not used
    lsQUEUE_INVALID = 16,      // queue number outside 1..nqueues, or no buffer
    lsQCOND_INVALID = 17,      // queue condition above 3
    lsQUEUE_NO_MEMORY = 18,    // no memory for a queue buffer
    lsQUEUE_FULL = 19,         // put into a full queue
    lsQUEUE_EMPTY = 20,        // get from an empty queue
    lsMUTEX_INVALID = 21,      // mutex number outside 1..nres
    lsMUTEX_BUSY = 22,         // held by another task, or unlock by a non-owner
    lsMUTEX_NESTED = 23,       // locked again by its owner, or unlock that leaves it held
    lsMAP_INVALID = 24,        // partition number outside 1..dnmaps or bad creation arguments
    lsMAP_CROSSED = 25,        // freed pointer is not a block of that partition
    lsMAP_NO_MEMORY = 26,      // no memory for partition bookkeeping
    lsMAP_NONE_AVAIL = 27,     // all partition slots in use
    lsMBOX_INVALID = 28,       // mailbox number outside 1..nmboxes
    lsCOUNT = 29,              // number of codes, never returned
};

// The kernel core's own modules need only the types above.
#include "log_me.h"
#include "l_clock.h"
#include "l_task.h"
#include "l_sema.h"
#include "l_mutex.h"
#include "l_timer.h"
#include "l_utils.h"
// The services built on these (l_mbox.h, l_queue.h, l_mem.h, message.h)
// include this header themselves; include them where they are used.
