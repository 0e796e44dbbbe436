// The program's one check of internal invariants.
//
// ASSERT(condition) states something the code relies on and that no caller or
// input can make false; when it is false anyway the program is broken, so the
// file, line and condition go to FATAL.LOG and the log, and the unit ends
// through the fatal path (the reset, exit status 10). It is never compiled
// out: the board runs the same checks as the tests.
//
// Caller mistakes and bad input are not invariants: they get result codes.
#pragma once

#include "types.h"

// Records "assert <condition>" as a fatal error at the given place, then
// resets. Never returns.
[[noreturn]] void ERROR_vAssertFailed(const char *pFilename, U32 u32LineNumber, const char *pCondition);

#define ASSERT(condition)                                                                                         \
    do {                                                                                                          \
        if (!(condition)) [[unlikely]] {                                                                          \
            ERROR_vAssertFailed(__FILE__, static_cast<U32>(__LINE__), #condition);                                \
        }                                                                                                         \
    } while (0)
