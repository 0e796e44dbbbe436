// Small utilities beside the file layer: setting the system clock and the
// number/text helpers.
#pragma once

#include "types.h"

// Sets the system clock to u32DateTime (seconds since 1970-01-01 00:00 UTC).
// A value within an hour of the last one that set the clock is ignored, so
// that re-saving the date dialog does not make the clock jump. On the PC the
// machine's clock is never touched: the request is only logged.
void L_UTILS_vSetSysDate(U32 u32DateTime);

// Room itoa needs: a sign, ITOA_MAX_DIGITS digits and the terminator.
constexpr int ITOA_MAX_DIGITS = 15;
constexpr int ITOA_BUFFER_SIZE = ITOA_MAX_DIGITS + 2;

// Writes nValue in radix 2..36 (digits 0-9, then A-Z) into optr, with a
// leading "-" when negative, and a terminating zero; at most ITOA_MAX_DIGITS
// digits are written (a longer text is cut at its end), so optr needs
// ITOA_BUFFER_SIZE bytes. Another radix writes an empty text. Returns optr.
char *itoa(int nValue, char *optr, int nRadix);

// Reads hexadecimal text: digits count as their value, letters from 10
// upward (A or a = 10); reading stops at the first other character.
U32 atoh(const char *cptr);
