// Program entry: the command-line options, the data directory and helper
// threads.
#pragma once

#include <pthread.h>

#include "linuxsvc.h"

// Process-wide switches: written by the option parsing before any other
// thread exists, read-only afterwards.
extern U8 task_disabled[ntasks];   // flag k-1 set: task k is not started
extern S64 quit_seconds;           // milliseconds of log clock at which the process ends; 0 off
extern S32 debug_seconds;          // logging watchdog period in seconds; 0 off
extern S32 opt_fakekey;            // key index 0..12 the keypad driver toggles itself; -1 off
extern S64 opt_sleeper;            // microseconds before each simulated ping return
extern U8 opt_fake_transducer;     // transducer detection reports a transducer
extern U8 opt_nolog;               // log lines are not printed
extern U8 opt_noadc;               // the coprocessor's analog inputs are not read
extern U8 opt_fsync;               // standard output is forced to storage after each line
extern U8 opt_nodisclaimer;        // set by "nodisclaimer"; nothing reads it
extern U8 opt_notone;              // the buzzer is never opened

// The model token of this unit, written into the first log line.
extern const char *const model_string;

// Ignores SIGPIPE, logs "%s start" and reads the options left to right. A bad
// option ends the process with status 1 (bail_out).
void L_UTILS_vParseOptions(int argc, char **argv);

// Creates the tables of the kernel interface: mutexes, semaphores, memory
// partitions, timers, mailboxes, queues, tasks (services that are not linked
// in are passed over).
void L_UTILS_vInitKernel();

// Writes the formatted text as one log line (also with "no_log"), logs the
// exit line and ends the process with status 1.
[[noreturn]] void bail_out(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The data directory without a trailing "/": $CORVEL_CWD, else "/usr/corvel";
// read at the first call and kept. Open it through PLATFORM_bMapPath.
const char *L_UTILS_cpGetPathnamePtr();

// Creates a helper thread (it counts as task 72); its handle, or 0.
pthread_t L_UTILS_threadCreateSimpleThread(const char *name, void *(*function)(void *), void *argument);
