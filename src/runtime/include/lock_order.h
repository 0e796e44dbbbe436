// The program's lock order, written once.
//
// A thread that holds a lock of some level may only take locks of a higher
// level; locks of one level are never held together unless the entry says in
// which order. Every mutex of the program has its place here, and the file
// that declares it names the level beside the declaration
// ("lock level LOCK_...").
//
// The kernel's owned mutexes (RES_..., taken with L_MUTEX_Lock) come first:
// the value database lock RES_DATABASE is the innermost of them, so any task
// may read or write values while it holds its own resource.
#pragma once

enum LOCK_LEVEL {
    // Task-level resources (RES_... other than RES_DATABASE): a task holds at
    // most one of them, except where the owning module documents a pair.
    LOCK_RES_TASK = 10,
    // The transducer switch (s_transducer): a recursive module mutex held
    // around a whole switch, which the history and the ping task both run;
    // the ping task may hold RES_SONAR_SHARE when it takes it. Inside it only
    // the database and message sends are used.
    LOCK_SONAR_TRANSDUCER = 15,
    // RES_DATABASE: the value database.
    LOCK_RES_DATABASE = 20,
    // Mailboxes: a mailbox's mutex, then (inside it) the bound semaphore.
    LOCK_MBOX = 30,
    // Queues: a queue's mutex, then its bound semaphores.
    LOCK_QUEUE = 32,
    // Memory partitions: one partition mutex at a time.
    LOCK_MEM_PARTITION = 40,
    // Semaphores: the listed semaphores' mutexes in ascending number.
    LOCK_SEMA = 50,
    // Timers: the allocation mutex is never held with a slot mutex.
    LOCK_TIMER = 52,
    // A task's wake record (taken inside a semaphore mutex by a signaller).
    LOCK_TASK_WAKE = 60,
    // The host stand-ins: the device table, then one device's own lock.
    LOCK_HOST_TABLE = 70,
    LOCK_HOST_DEVICE = 72,
    // The control channel's picture maker: its requests and last picture
    // (never held while a picture is taken).
    LOCK_HOST_CONTROL = 74,
    // Leaf locks: the log writer, the file-system sync thread's state.
    LOCK_LEAF = 90,
};
