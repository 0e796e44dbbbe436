// SHA-1: each 64-byte block is compressed the moment it fills.
#include "u_sha1.h"

#include <algorithm>
#include <cstring>

// Computes a digest piece by piece: input is collected in au8Block, each full block is mixed into
// H, and finishing adds the padding and the bit length before the last compression. All state is
// in the caller's context, so separate contexts do not disturb each other. This rotation serves
// both the message schedule and the rounds; nBits must be 1 to 31, as a shift by 32 is undefined.
U32 U_SHA1_u32CircularShift(int nBits, U32 u32Value)
{
    return (u32Value << nBits) | (u32Value >> (32 - nBits));
}

void U_SHA1_vReset(SHA1_CTX *pSha1)
{
    pSha1->H[0] = 0x67452301u;
    pSha1->H[1] = 0xEFCDAB89u;
    pSha1->H[2] = 0x98BADCFEu;
    pSha1->H[3] = 0x10325476u;
    pSha1->H[4] = 0xC3D2E1F0u;
    pSha1->u32LengthLow = 0;
    pSha1->u32LengthHigh = 0;
    pSha1->nIndex = 0;
    pSha1->bComputed = FALSE;
    pSha1->bCorrupted = FALSE;
}

void U_SHA1_vProcessBlock(SHA1_CTX *pSha1)
{
    static constexpr U32 K[4] = {0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u};
    U32 W[80];
    for (int t = 0; t < 16; ++t) {
        const U8 *p = pSha1->au8Block + 4 * t;
        // Words are assembled byte by byte, most significant first, so the result does not depend
        // on the byte order of the processor.
        W[t] = (static_cast<U32>(p[0]) << 24) | (static_cast<U32>(p[1]) << 16) | (static_cast<U32>(p[2]) << 8) | p[3];
    }
    for (int t = 16; t < 80; ++t) {
        W[t] = U_SHA1_u32CircularShift(1, W[t - 3] ^ W[t - 8] ^ W[t - 14] ^ W[t - 16]);
    }
    U32 A = pSha1->H[0], B = pSha1->H[1], C = pSha1->H[2], D = pSha1->H[3], E = pSha1->H[4];
    for (int t = 0; t < 80; ++t) {
        U32 f;
        if (t < 20) {
            f = (B & C) | ((~B) & D);
        } else if (t < 40 || t >= 60) {
            f = B ^ C ^ D;
        } else {
            f = (B & C) | (B & D) | (C & D);
        }
        // The sums wrap modulo 2^32, as the algorithm requires; t / 20 picks the constant of the
        // current group of twenty rounds.
        const U32 temp = U_SHA1_u32CircularShift(5, A) + f + E + W[t] + K[t / 20];
        E = D;
        D = C;
        C = U_SHA1_u32CircularShift(30, B);
        B = A;
        A = temp;
    }
    pSha1->H[0] += A;
    pSha1->H[1] += B;
    pSha1->H[2] += C;
    pSha1->H[3] += D;
    pSha1->H[4] += E;
    pSha1->nIndex = 0;
}

void U_SHA1_vInput(SHA1_CTX *pSha1, const void *pvData, U32 u32Length)
{
    if (pSha1->bComputed) {
        pSha1->bCorrupted = TRUE;
        return;
    }
    if (pSha1->bCorrupted) {
        return;
    }
    const U8 *pu8 = static_cast<const U8 *>(pvData);
    // The message may hold at most 2^64 - 8 bits; the bytes beyond are
    // dropped and the context is marked.
    const U64 u64Bits = (static_cast<U64>(pSha1->u32LengthHigh) << 32) | pSha1->u32LengthLow;
    // The free space in whole bytes: with 2^64 - 16 bits already counted, the complement is 15 and
    // one byte still fits.
    const U64 u64Room = (~u64Bits) >> 3;
    if (u32Length > u64Room) {
        u32Length = static_cast<U32>(u64Room);
        pSha1->bCorrupted = TRUE;
    }
    const U64 u64NewBits = u64Bits + (static_cast<U64>(u32Length) << 3);
    pSha1->u32LengthLow = static_cast<U32>(u64NewBits);
    pSha1->u32LengthHigh = static_cast<U32>(u64NewBits >> 32);
    // Whole pieces into the block, each block compressed the moment it fills.
    while (u32Length > 0) {
        // With 60 bytes waiting and 10 arriving, 4 complete the block and the other 6 start the
        // next one.
        const U32 u32Take = std::min<U32>(u32Length, static_cast<U32>(64 - pSha1->nIndex));
        std::memcpy(pSha1->au8Block + pSha1->nIndex, pu8, u32Take);
        pSha1->nIndex += static_cast<int>(u32Take);
        pu8 += u32Take;
        u32Length -= u32Take;
        if (pSha1->nIndex == 64) {
            // This also sets nIndex back to 0, without which the next turn would find no room.
            U_SHA1_vProcessBlock(pSha1);
        }
    }
}

BOOLEAN U_SHA1_bFinal(SHA1_CTX *pSha1)
{
    if (pSha1->bComputed || pSha1->bCorrupted) {
        return pSha1->bCorrupted;
    }
    // There is always room for this byte, because a full block is compressed at once and nIndex is
    // at most 63 here.
    pSha1->au8Block[pSha1->nIndex++] = 0x80;
    // The length needs the last 8 bytes. After 55 message bytes nIndex is 56 and one block is
    // enough; after 56 it is 57, so this block is filled with zeros and the length goes into
    // another.
    if (pSha1->nIndex > 56) {
        std::memset(pSha1->au8Block + pSha1->nIndex, 0, static_cast<std::size_t>(64 - pSha1->nIndex));
        U_SHA1_vProcessBlock(pSha1);
    }
    std::memset(pSha1->au8Block + pSha1->nIndex, 0, static_cast<std::size_t>(56 - pSha1->nIndex));
    // The padding is written straight into the block and not through U_SHA1_vInput, so these words
    // still count the message alone.
    const U32 au32Length[2] = {pSha1->u32LengthHigh, pSha1->u32LengthLow};
    for (int w = 0; w < 2; ++w) {
        for (int b = 0; b < 4; ++b) {
            pSha1->au8Block[56 + 4 * w + b] = static_cast<U8>(au32Length[w] >> (24 - 8 * b));
        }
    }
    U_SHA1_vProcessBlock(pSha1);
    pSha1->bComputed = TRUE;
    return pSha1->bCorrupted;
}
