/*
 * Unpacks four distances by shift and mask, ignoring bits above 29.
 */
#include "PosDimDecoder.h"

void PosDimDecoder::Init(long lValue)
{
    const U32 u = static_cast<U32>(lValue);
    D = u & 0x3Fu;
    C = (u >> 6) & 0x3Fu;
    B = (u >> 12) & 0x1FFu;
    A = (u >> 21) & 0x1FFu;
}
