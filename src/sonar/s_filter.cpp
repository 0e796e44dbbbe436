// Ping-to-ping echo filters.
#include "s_filter.h"

#include <algorithm>
#include <cstring>

// Smooths and cleans echo arrays by weighing each sample against the same sample of earlier pings.
// That memory sits partly here, in the per-beam averages, and partly in buffers the caller passes
// in and must keep between calls: the previous ping, or the three-line ring with its line index.
// The averages carry on from ping to ping until the init function restarts them from zero.
U8 s_u8ExponentialAverageData[5][89000];

namespace {

constexpr U32 kFlankMaxSamples = 800;
// Each kernel sums to 4, which the later shift by 2 divides out, so a flat area keeps its level. A
// centre of 100 with sides of 80 becomes (800 - 320) >> 2 = 120 with the first kernel and 160 with
// the third.
constexpr int kSharpKernels[3][9] = {
    {0, -1, 0, -1, 8, -1, 0, -1, 0},  // SHARP_FILTER_1L
    {0, -2, 0, -2, 12, -2, 0, -2, 0}, // SHARP_FILTER_1M
    {0, -3, 0, -3, 16, -3, 0, -3, 0}, // SHARP_FILTER_1H
};

} // namespace

void S_FILTER_vInitExponentialAverageData() { std::memset(s_u8ExponentialAverageData, 0, sizeof s_u8ExponentialAverageData); }

void S_FILTER_vGetExponentialAverageData(U32 u32NumberOfSamples, BEAM Beam, const U8 *pu8RawSonarData,
                                         U8 *pu8DecayedAverageData, U8 u8AveragingFactor)
{
    // A factor of 0 would divide by zero. On this exit the output array is left as it was.
    if (pu8RawSonarData == nullptr || pu8DecayedAverageData == nullptr || u32NumberOfSamples == 0 ||
        u8AveragingFactor <= 1 || Beam >= 5) {
        return;
    }
    const U32 f = u8AveragingFactor;
    U8 *pu8Avg = s_u8ExponentialAverageData[Beam];
    const U32 n = std::min<U32>(u32NumberOfSamples, 89000);
    for (U32 i = 0; i < n; ++i) {
        // Both divisions round down, so a steady 100 at factor 4 climbs from 0 through 25 and 43
        // and settles at 97.
        pu8Avg[i] = static_cast<U8>(((f - 1) * pu8Avg[i]) / f + pu8RawSonarData[i] / f);
        pu8DecayedAverageData[i] = pu8Avg[i];
    }
}

void S_FILTER_v2of2Filter(U32 u32NumberOfSamples, const U8 *pu8Input, U8 *pu8PrevInput, U8 *pu8Output,
                          BOOLEAN bMinFilter)
{
    for (U32 i = 0; i < u32NumberOfSamples; ++i) {
        const U32 u32New = pu8Input[i];
        const U32 u32Old = pu8PrevInput[i];
        if (bMinFilter != FALSE) {
            pu8Output[i] = static_cast<U8>(std::min(u32New, u32Old));
        } else {
            // A sample that rose by a quarter or more is held until a second ping confirms it.
            pu8Output[i] = static_cast<U8>(u32New < (u32Old * 5) / 4 ? u32New : u32Old);
        }
        // The raw sample is kept, not the output: after 100, a 125 is held back as 100, but a
        // second 125 passes because the limit is now 156.
        pu8PrevInput[i] = static_cast<U8>(u32New);
    }
}

void S_FILTER_vNoiseRemoval(U32 u32NumberOfSamples, const U8 *pu8NoiseIn, const U8 *pu8FilterIn, U8 *pu8FilterOut,
                            U8 u8NoiseLevel)
{
    for (U32 i = 0; i < u32NumberOfSamples; ++i) {
        pu8FilterOut[i] = pu8NoiseIn[i] < u8NoiseLevel ? 0 : pu8FilterIn[i];
    }
}

void S_FILTER_vFilterAndNoiseRemoval(U32 u32NumberOfSamples, const U8 *pu8RawSonarData, U8 *pu8FilteredData,
                                     U8 *pu8PreviousRawData, BOOLEAN b2Of2FilterActive, U8 u8BackgroundNoiseLevel)
{
    for (U32 i = 0; i < u32NumberOfSamples; ++i) {
        const U32 u32New = pu8RawSonarData[i];
        if (b2Of2FilterActive != FALSE) {
            if (u32New < u8BackgroundNoiseLevel) {
                pu8FilteredData[i] = 0;
                // With the memory cleared, an echo coming back out of the noise has a limit of 0
                // and waits one ping again.
                pu8PreviousRawData[i] = 0;
            } else {
                const U32 u32Prev = pu8PreviousRawData[i];
                pu8FilteredData[i] = static_cast<U8>(u32New < (u32Prev * 5) / 4 ? u32New : u32Prev);
                pu8PreviousRawData[i] = static_cast<U8>(u32New);
            }
        } else {
            pu8FilteredData[i] = static_cast<U8>(u32New < u8BackgroundNoiseLevel ? 0 : u32New);
            pu8PreviousRawData[i] = pu8FilteredData[i];
        }
    }
}

void S_FILTER_v2D_Flankview_Filter(U32 u32NumberOfSamples, const U8 *pu8In, U8 *pu8Out, FILTER_TYPE eFilter,
                                   S32 *ps32Line, U8 *pu8FilterBuffer, U32 u32PixelsInRow)
{
    if (eFilter > SHARP_FILTER_1H) {
        return;
    }
    const U32 n = u32NumberOfSamples;
    // On this path the ring is neither fed nor advanced, and the output is the current column, not
    // the one before.
    if (eFilter == NO_FILTER || *ps32Line < 0 || *ps32Line > 2 || n > kFlankMaxSamples || n > u32PixelsInRow) {
        if (pu8In != pu8Out) {
            std::memmove(pu8Out, pu8In, std::min(n, kFlankMaxSamples));
        }
        return;
    }
    const int *pKernel = kSharpKernels[eFilter - 1];
    const U32 u32Newest = static_cast<U32>(*ps32Line);
    const U8 *pu8New = pu8FilterBuffer + u32Newest * u32PixelsInRow;
    const U8 *pu8Mid = pu8FilterBuffer + ((u32Newest + 2) % 3) * u32PixelsInRow;
    const U8 *pu8Old = pu8FilterBuffer + ((u32Newest + 1) % 3) * u32PixelsInRow;
    // Storing the input before any output is written lets pu8Out be pu8In.
    std::memcpy(pu8FilterBuffer + u32Newest * u32PixelsInRow, pu8In, n);
    for (U32 i = 1; i + 1 < n; ++i) {
        const int s = pKernel[0] * pu8Old[i - 1] + pKernel[1] * pu8Old[i] + pKernel[2] * pu8Old[i + 1] +
                      pKernel[3] * pu8Mid[i - 1] + pKernel[4] * pu8Mid[i] + pKernel[5] * pu8Mid[i + 1] +
                      pKernel[6] * pu8New[i - 1] + pKernel[7] * pu8New[i] + pKernel[8] * pu8New[i + 1];
        pu8Out[i] = static_cast<U8>(s < 0 ? 0 : std::min(s >> 2, 255));
    }
    if (n > 0) {
        // The end samples lack a neighbour, so they are taken unsharpened from the same delayed
        // column.
        pu8Out[0] = pu8Mid[0];
        pu8Out[n - 1] = pu8Mid[n - 1];
    }
    *ps32Line = (*ps32Line + 1) % 3;
}
