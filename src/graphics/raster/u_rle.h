// Byte run-length coding of arbitrary blocks. Byte 0 of a coded block is the
// marker (the least frequent byte value of the input, the lowest on a tie);
// then each item is a literal byte other than the marker, or
//   marker c          c = 0..2: c + 1 copies of the marker,
//   marker c s        c = 3..127: c + 1 copies of s,
//   marker 0x80|hi lo s   c = 128..32767 (big-endian): c + 1 copies of s.
#pragma once

#include "types.h"

// Codes u32Size bytes of pu8In into pu8Out, which holds at least
// u32Size * 257 / 256 + 1 bytes. Returns the coded length (0 for no input).
S32 U_RLE_Compress(const U8 *pu8In, U8 *pu8Out, U32 u32Size);
// Expands a coded block of u32Size bytes into pu8Out, which the caller sizes
// for the expanded length it knows. An item cut off by the end of the block
// ends the expansion.
void U_RLE_Uncompress(const U8 *pu8In, U8 *pu8Out, U32 u32Size);
