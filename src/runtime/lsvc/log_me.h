// The diagnostic log on standard output: one line per event, stamped with the
// time since the previous line, the log clock and the calling task.
//
// Line format: "%5d.%03d %5d.%03d %2d %s %s\r\n" (seconds.milliseconds since
// the previous line, seconds.milliseconds of the log clock, task number, task
// name, text). On the PC the log clock counts from the start of the process.
#pragma once

#include <cstdio>
#include <sys/time.h>

#include "types.h"

// Writes one line; the text is cut to 255 characters.
void log_me(const char *msg, ...) __attribute__((format(printf, 1, 2)));

// The same line, printed also when "no_log" was given (option errors).
void lm_log_always(const char *msg, ...) __attribute__((format(printf, 1, 2)));

// The log clock in milliseconds. When tvptr is given it also receives the
// monotonic clock in seconds and microseconds (task time accounting).
S32 lm_gettime(struct timeval *tvptr);

// Logs "exit from file %s line #%d status %d", flushes the log and ends the
// process with status. Other threads keep running until the end, so no static
// destructor is run.
[[noreturn]] void lm_exit(const char *fname, int lineno, int status);

// Name of task 0..72 (0 gives ""); "INVALID" otherwise.
const char *get_task_name(S32 value);

// For the debugging aids: the log-clock time of the last line (also kept
// with "no_log"), the stream lines go to, and the switch to standard error
// that a table dump makes for good.
S32 lm_last_time();
FILE *lm_output();
void lm_use_stderr();
