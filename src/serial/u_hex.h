// Bytes to hexadecimal text and back, for database values on the PC link.
#pragma once

#include "types.h"

// Two upper-case digits per byte, high nibble first; no terminator.
void U_HEX_v2ASCII(const U8 *u8Input, U8 *u8Output, U32 u32Count);
// Two characters per byte, the first the high nibble. Nothing is rejected: a
// character above '9' counts as its upper-case form minus 55 ('A' = 10).
void U_HEX_v2Hex(const U8 *pInput, U8 *pOutput, U32 u32Count);
