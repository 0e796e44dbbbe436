// Noise measurement of a ping's raw samples.
#include "s_noise.h"

#include <algorithm>

// Averages and peaks the raw samples behind a skipped start, giving 0 for both when the ping has
// no samples or no sample period.
U8 S_NOISE_u8Measure(const PING_DESCRIPTOR *pPing, U8 *pu8Max)
{
    const U32 n = pPing->u32NumberOfSamples;
    if (n == 0 || pPing->u32SamplePeriodMicroSeconds == 0) {
        if (pu8Max != nullptr) {
            *pu8Max = 0;
        }
        return 0;
    }
    // At 26 us this skips 32 samples; the cap leaves at least one, so the mean never divides by
    // zero.
    const U32 u32Skip = std::min(832 / pPing->u32SamplePeriodMicroSeconds, n - 1);
    U64 u64Sum = 0;
    U8 u8Max = 0;
    for (U32 i = u32Skip; i < n; ++i) {
        u64Sum += pPing->pu8RawSonarData[i];
        u8Max = std::max(u8Max, pPing->pu8RawSonarData[i]);
    }
    if (pu8Max != nullptr) {
        *pu8Max = u8Max;
    }
    return static_cast<U8>(std::min<U64>(255, u64Sum / (n - u32Skip)));
}
