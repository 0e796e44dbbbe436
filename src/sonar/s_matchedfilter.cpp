// Matched filter: a pulse-length row of coefficients slid over the samples.
#include "s_matchedfilter.h"

#include <algorithm>
#include <cstring>

// Correlates each sample and up to 63 following ones with a weight row chosen by the stretched
// pulse length in samples, scaling the sum by 128 and saturating it to 8 bits; lengths up to 1
// just copy.
void S_MATCHEDFILTER_vFilter(const U8 *pu8Input, U8 *pu8Output, U32 u32OutLength, U32 u32TxFrequencyHertz,
                             U8 u8TxCycles, U8 u8PulseStretchingFactor)
{
    // The stretching factor counts 64ths of 26 us samples.
    const U64 F = static_cast<U64>(u32TxFrequencyHertz) * 1664;
    U64 d = 127;
    if (F != 0) {
        // Adding half the divisor rounds to nearest: factor 64 and 16 cycles at 200 kHz give 3,
        // the third row.
        d = std::min<U64>(127, (static_cast<U64>(u8PulseStretchingFactor) * u8TxCycles * 1000000 + F / 2) / F);
    }
    if (d <= 1) {
        if (pu8Input != pu8Output) {
            std::memmove(pu8Output, pu8Input, u32OutLength);
        }
        return;
    }
    const S8 *w = as8FilterWeights[d - 1];
    for (U32 i = 0; i < u32OutLength; ++i) {
        // Fewer taps near the end keep reads inside the input.
        const U32 u32Taps = std::min<U32>(64, u32OutLength - i);
        S32 acc = 0;
        for (U32 k = 0; k < u32Taps; ++k) {
            acc += static_cast<S32>(pu8Input[i + k]) * w[k];
        }
        pu8Output[i] = static_cast<U8>(acc > 32767 ? 255 : (acc < -127 ? 0 : acc / 128));
    }
}
