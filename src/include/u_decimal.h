// Strict reading of a whole decimal number from outside input (a line of a
// test station, a field of an image header). strtol and strtoul stop at the
// first stray character, read nothing as 0, and saturate or wrap with the
// width of long, which differs between the board (32 bits) and a PC (64
// bits): the same text would give two values. This reading gives one answer
// on both.
#pragma once

#include "types.h"

// Reads pcText whole: an optional '-' (only when s64Min is below 0), then at
// least one digit 0-9, then the end of the text. TRUE with *ps64Value set when the number lies within
// [s64Min, s64Max]; FALSE, *ps64Value untouched, for anything else (an empty
// text, a '+', blanks, any other character, a number out of range however
// many digits it has).
inline BOOLEAN U_DECIMAL_bParse(const char *pcText, S64 s64Min, S64 s64Max, S64 *ps64Value)
{
    if (pcText == nullptr) {
        return FALSE;
    }
    const bool bNegative = *pcText == '-';
    if (bNegative && s64Min >= 0) {
        return FALSE;
    }
    const char *pc = bNegative ? pcText + 1 : pcText;
    if (*pc == '\0') {
        return FALSE;
    }
    // Beyond this the number is out of any 32-bit range, however it goes on:
    // the accumulation stops there, so no length of digits can overflow it.
    constexpr S64 kCeiling = S64{1} << 40;
    S64 s64Magnitude = 0;
    for (; *pc != '\0'; ++pc) {
        if (*pc < '0' || *pc > '9') {
            return FALSE;
        }
        if (s64Magnitude < kCeiling) {
            s64Magnitude = s64Magnitude * 10 + (*pc - '0');
        }
    }
    const S64 s64Value = bNegative ? -s64Magnitude : s64Magnitude;
    if (s64Magnitude >= kCeiling || s64Value < s64Min || s64Value > s64Max) {
        return FALSE;
    }
    *ps64Value = s64Value;
    return TRUE;
}
