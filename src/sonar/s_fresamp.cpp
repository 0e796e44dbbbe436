// Column resampling in 15-bit fixed point.
#include "s_fresamp.h"

#include <algorithm>
#include <cstring>

namespace {

// Fits a run of samples to another length by walking the input in steps of input length over
// output length. The entry point deals with null and empty arguments, then compares the two
// lengths to choose a copy, interpolation or block averaging. Both walkers take their step from
// the spanned length but stop at the samples that exist, so a short input keeps its scale and the
// rest of the column is zeroed.
constexpr U32 kOne = 32768; // 1.0 in 15-bit fixed point

void s_vFastUpSample(const U8 *pu8In, U32 u32L, U32 u32E, U8 *pu8Out, U32 u32N)
{
    const U32 u32Usable = std::min(u32L, u32E);
    if (u32L == 0 || u32E == 0) {
        std::memset(pu8Out, 0, u32N);
        return;
    }
    const U32 u32Step = static_cast<U32>((static_cast<U64>(u32L) * kOne) / u32N);
    pu8Out[0] = pu8In[0];
    U64 u64Pos = 0;
    U32 u32PrevK = 0;
    U32 i = 1;
    // The walk ends once the position has reached the extent. With length 4, extent 2 and 8
    // outputs the step is 16384 (0.5): outputs 0 to 4 come from the two samples, output 5 repeats
    // the last one, and 6 and 7 are zeroed.
    for (; i < u32N && u32PrevK < u32Usable; ++i) {
        u64Pos += u32Step;
        const U32 k = static_cast<U32>(u64Pos / kOne);
        const U32 f = static_cast<U32>(u64Pos % kOne);
        const U32 a = pu8In[std::min(k, u32Usable - 1)];
        const U32 b = pu8In[std::min(k + 1, u32Usable - 1)];
        pu8Out[i] = static_cast<U8>(((kOne - f) * a + f * b) / kOne);
        u32PrevK = k;
    }
    if (i < u32N) {
        pu8Out[i++] = pu8In[u32Usable - 1];
    }
    if (i < u32N) {
        std::memset(pu8Out + i, 0, u32N - i);
    }
}

void s_vFastDownSample(const U8 *pu8In, U32 u32L, U32 u32E, U8 *pu8Out, U32 u32N)
{
    if (u32N == 0) {
        return;
    }
    if (u32L == 0 || u32E == 0) {
        std::memset(pu8Out, 0, u32N);
        return;
    }
    const U64 u64Step = (static_cast<U64>(u32L) * kOne) / u32N;
    U64 u64Pos = u64Step; // block i ends at position (i + 1) x step
    U32 u32Start = 0;
    U32 i = 0;
    while (i < u32N && u32Start < u32L && u32Start < u32E) {
        // Ends are inclusive and capped at the last existing sample. Ten samples into 4 outputs
        // give a step of 2.5, so the blocks are 0-2, 3-5, 6-7 and 8-9; the last would end at 10
        // without the cap.
        const U32 u32End = static_cast<U32>(std::min<U64>(u64Pos / kOne, u32E - 1));
        pu8Out[i++] = S_FRESAMPLE_u8FindAvg(pu8In + u32Start, pu8In + std::max(u32End, u32Start));
        u32Start = std::max(u32End, u32Start) + 1;
        u64Pos += u64Step;
    }
    if (i < u32N) {
        std::memset(pu8Out + i, 0, u32N - i);
    }
}

} // namespace

U8 S_FRESAMPLE_u8FindAvg(const U8 *pu8FirstElement, const U8 *pu8LastElement)
{
    if (pu8LastElement < pu8FirstElement) {
        return 0;
    }
    // A 32-bit sum and count: the 16-bit original overflows on blocks of
    // 257 samples and more, which a long ping into a short column can reach.
    U32 u32Sum = 0;
    U32 u32Count = 0;
    for (const U8 *p = pu8FirstElement; p <= pu8LastElement; ++p) {
        u32Sum += *p;
        ++u32Count;
    }
    return static_cast<U8>(u32Sum / u32Count);
}

U8 S_FRESAMPLE_u8FindMax(const U8 *pu8FirstElement, const U8 *pu8LastElement)
{
    if (pu8LastElement < pu8FirstElement) {
        return 0;
    }
    // max_element takes a half-open range, hence the one added to the inclusive last element.
    return *std::max_element(pu8FirstElement, pu8LastElement + 1);
}

void S_FRESAMPLE_vFastResample(const U8 *pu8InData, U32 u32InputLength, U32 u32ExtentOfInputData, U8 *pu8OutData,
                               U32 u32OutputLength)
{
    if (pu8OutData == nullptr || u32OutputLength == 0) {
        return;
    }
    if (pu8InData == nullptr) {
        std::memset(pu8OutData, 0, u32OutputLength);
        return;
    }
    if (u32OutputLength == u32InputLength) {
        const U32 u32Copy = std::min(u32OutputLength, u32ExtentOfInputData);
        // memmove lets the two buffers overlap or be the same.
        std::memmove(pu8OutData, pu8InData, u32Copy);
        std::memset(pu8OutData + u32Copy, 0, u32OutputLength - u32Copy);
    } else if (u32OutputLength > u32InputLength) {
        s_vFastUpSample(pu8InData, u32InputLength, u32ExtentOfInputData, pu8OutData, u32OutputLength);
    } else {
        s_vFastDownSample(pu8InData, u32InputLength, u32ExtentOfInputData, pu8OutData, u32OutputLength);
    }
}
