// Matched filter over a ping's samples (no caller in this system).
#pragma once

#include "types.h"

extern const S8 as8FilterWeights[127][64];

void S_MATCHEDFILTER_vFilter(const U8 *pu8Input, U8 *pu8Output, U32 u32OutLength, U32 u32TxFrequencyHertz,
                             U8 u8TxCycles, U8 u8PulseStretchingFactor);
