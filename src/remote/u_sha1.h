// The SHA-1 digest of FIPS 180 on a context the caller owns. Calling order:
// U_SHA1_vReset, any number of U_SHA1_vInput, U_SHA1_bFinal, then read H.
#pragma once

#include "types.h"

typedef struct tag_SHA1_CTX {
    U32 H[5];            // chaining value; after finishing, the digest (H[0] first, each big-endian)
    U32 u32LengthLow;    // low word of the message length in bits
    U32 u32LengthHigh;   // high word of the message length in bits
    U8 au8Block[64];     // the message block being filled
    int nIndex;          // bytes now in au8Block (0-63 between calls)
    BOOLEAN bComputed;   // the digest has been finished
    BOOLEAN bCorrupted;  // input after finishing, or a message of 2^64 bits: no digest
} SHA1_CTX;

void U_SHA1_vReset(SHA1_CTX *pSha1);
// Adds message bytes; after U_SHA1_bFinal it marks the context corrupted.
void U_SHA1_vInput(SHA1_CTX *pSha1, const void *pvData, U32 u32Length);
// Pads and finishes; FALSE on success (the digest is in H), TRUE when the
// context is corrupted.
BOOLEAN U_SHA1_bFinal(SHA1_CTX *pSha1);
// The compression step over au8Block; sets nIndex to 0.
void U_SHA1_vProcessBlock(SHA1_CTX *pSha1);
U32 U_SHA1_u32CircularShift(int nBits, U32 u32Value);
