// The nibble run-length code of the indexed icons. A stream is read as
// nibbles, high half of each byte first. The first nibble is the marker M;
// then a nibble other than M stands for itself, and M c [c2] [v] is a run:
// c >= 8 extends the count to ((c - 8) << 4) | c2 (0..127); a count below 3
// stands for M itself count + 1 times, otherwise v follows and stands for
// itself count + 1 times. The stream has no length: the reader knows how
// many nibbles to take.
#pragma once

#include "types.h"

// Decoder state.
typedef struct tag_NIBBLE_RLE_STATE {
    const U8 *pu8Data; // byte holding the next nibble
    BOOLEAN bHighNibble; // the next nibble is the high half of *pu8Data
    U8 u8Marker;       // the stream's marker
    U8 u8Nibble;       // value being repeated
    S32 nRepeat;       // repeats still to deliver
} NIBBLE_RLE_STATE;

// Starts decoding the stream at pu8Data.
void U_RLE_NIBBLE_vInit(NIBBLE_RLE_STATE *pState, const U8 *pu8Data);
// The next decoded nibble (0..15).
U8 U_RLE_NIBBLE_u8GetNext(NIBBLE_RLE_STATE *pState);
// Codes the 2 * nLength nibbles of pu8Long into pu8Short (room for nLength
// bytes). Returns the coded length in bytes, or -1 when coding saves
// nothing (pu8Short then holds a partial stream).
S32 U_RLE_NIBBLE_nCompress(const U8 *pu8Long, U8 *pu8Short, S32 nLength);
// TRUE when decoding pu8Short gives back the 2 * nLength nibbles of pu8Long.
BOOLEAN U_RLE_NIBBLE_bVerify(const U8 *pu8Long, const U8 *pu8Short, S32 nLength);
// Decodes nLength bytes (two nibbles each, the first into the high half)
// into pu8Long.
void U_RLE_NIBBLE_vDecompress(U8 *pu8Long, const U8 *pu8Short, S32 nLength);
