// Block copy, byte-order swap and base-36 digits shared by every subsystem.
#pragma once

#include "types.h"

// Forward copy of u32Count bytes between non-overlapping blocks; returns pvDest.
void *DD_UTIL_Memcpy(void *pvDest, const void *pvSrc, U32 u32Count);
// Whole-row picture copies; the same copy as DD_UTIL_Memcpy.
void *DD_UTIL_FastMemcpyProxy(void *pvDest, const void *pvSrc, U32 u32Count);
// The system library's copy and fill with the same arguments.
void *DD_UTIL_MemcpyProxy(void *pvDest, const void *pvSrc, U32 u32Count);
void *DD_UTIL_MemsetProxy(void *pvDest, int nValue, U32 u32Count);

// The four bytes of u32Value in reverse order (big-endian data on a little-endian CPU).
U32 DD_UTIL_EndianSwap(U32 u32Value);

// Base-36 digit of a character: '0'-'9' are 0-9, 'A'-'Z' are 10-35, anything
// else (lower case too) is 0. Only the low 7 bits of the character count.
U8 DD_UTIL_XlatCapNumeric(char cChar);
// Character of a base-36 digit value; values above 35 give '?' (no stored
// setting name can hold them).
char DD_UTIL_FormCapNumeric(U8 u8Value);
