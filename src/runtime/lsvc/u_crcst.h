// Word-wise CRC-32, polynomial 0x04C11DB7, most significant bit first, no
// reflection and no final XOR. Started at 0xFFFFFFFF it gives the
// CRC-32/MPEG-2 of the words' bytes taken in big-endian order.
#pragma once

#include "types.h"

// Feeds the four bytes of each of u32Words words, most significant first,
// into u32Crc; 0 words return u32Crc unchanged.
U32 U_CRCST_u32Calc(U32 u32Crc, const U32 *pu32Words, U32 u32Words);
