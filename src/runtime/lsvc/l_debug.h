// Debugging aids that ride on the log writer: the hold of other threads while
// a table dump is printed, the quit timer ("quit_sec"), the logging watchdog
// ("debug_sec") and the interrupt and terminate signals.
#pragma once

#include "linuxsvc.h"

// Called by log_me before a line: holds the caller while another thread
// dumps the tables; on the first call installs the signal handling.
void L_DEBUG_vBeforeLine();
// Called by log_me after a line (also when "no_log" suppressed it): the quit
// timer and the start of the watchdog.
void L_DEBUG_vAfterLine();

// Dumps all tables of the kernel to the log: tasks, timers, semaphores,
// queues, mutexes, mailboxes, memory partitions.
void L_DEBUG_vDumpAll();
