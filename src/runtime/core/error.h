// Fatal errors: recorded in "FATAL.LOG" in the data directory and in the log.
#pragma once

#include "types.h"

// Appends the calendar time line and "error: %s in %s at %d" to FATAL.LOG and
// logs the error line; returns. Every caller follows it with
// U_RESET_vReset(0, 0), as ERROR_vFatal does.
void ERROR_error(const char *pFilename, U32 u32LineNumber, const char *pDescription);

// The fatal path: records the error (ERROR_error), then resets. Never returns.
[[noreturn]] void ERROR_vFatal(const char *pFilename, U32 u32LineNumber, const char *pDescription);

// The run-time library's trap report: "rt_raise" as a fatal error, then the
// reset.
extern "C" [[noreturn]] void __rt_raise();
