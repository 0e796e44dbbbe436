/*
 * Unpacks four date fields by shift and mask, ignoring the higher bits.
 */
#include "ETADecoder.h"

void ETADecoder::Init(long lValue)
{
    const U32 u = static_cast<U32>(lValue);
    Minute = u & 0x3Fu;
    Hour = (u >> 6) & 0x1Fu;
    Day = (u >> 11) & 0x1Fu;
    Month = (u >> 16) & 0x0Fu;
}
