// Conversion between the unit's two 8-bit character sets and 16-bit
// characters in host byte order (the table is charset.h, generated from
// data/text/charset.txt). Languages of font sets 2 and 3 have no 8-bit set.
#pragma once

#include "types.h"

// 8-bit text in the language's font set to 16-bit characters: at most
// nMaxLen - 1 input bytes; a byte without a character becomes '.'; the
// output ends with a 0 character. A language without an 8-bit set (or above
// 26) gives an empty text.
void U_UNICODE_vFromOV(U16 *uStr, const char *ovStr, int nMaxLen, U32 u32Language);
// 16-bit characters to 8-bit text in the language's font set, at most
// nMaxLen - 1 bytes and a terminator; characters the set lacks are dropped.
// No byte written (or no 8-bit set): "U-ERR", cut to fit nMaxLen.
void U_UNICODE_vToOV(char *ovStr, const U16 *uStr, int nMaxLen, U32 u32Language);
