// Imaging water-column boost: brightens echoes that stand out above the
// bottom (positive level) or darkens the water column (negative), both
// tapering off over the five samples above the bottom found by a step fit.
#include <algorithm>

#include "t_n_process_internal.h"

namespace {

// Entry b + 1 of the profile and the refinement's reads up to nstop + 8
// must stay inside the buffers.
constexpr U32 kLastUsable = PROCESS_BUFFER_BYTES - 10;

// A mean above 220 gives 255, which no sample can exceed, so nothing there is boosted.
U8 s_u8Threshold(U32 u32Mean) { return static_cast<U8>(u32Mean > 220 ? 255 : u32Mean + 35); }

// Adds with a ceiling of 255: at a correction of 75, sample 100 becomes 175 and sample 200 becomes
// 255. u32Corr must not exceed 255, or the unsigned subtraction wraps.
U8 s_u8Raise(U8 u8Sample, U32 u32Corr) { return static_cast<U8>(255 - u32Corr > u8Sample ? u8Sample + u32Corr : 255); }

// Compares each sample with the mean of a sliding 100-sample window plus 35. The thresholds go
// into T before x is changed, so boosted samples cannot raise the means. Needs b above 140, so
// that the first window, 40 to 139, lies above the bottom.
void s_vBoostProfile(U8 *x, U8 *T, U32 b, U32 end, U32 corr)
{
    U32 u32Sum = 0;
    for (U32 k = 40; k < 140; ++k) {
        u32Sum += x[k];
    }
    U8 u8Last = s_u8Threshold(u32Sum / 100);
    std::fill(T + 40, T + 90, u8Last);
    for (U32 w = 140; w < b; ++w) {
        u32Sum += x[w];
        u32Sum -= x[w - 100];
        u8Last = s_u8Threshold(u32Sum / 100);
        // The window ends at w and its threshold belongs to the middle; both ends of the profile
        // repeat the nearest one.
        T[w - 50] = u8Last;
    }
    std::fill(T + (b - 50), T + b + 2, u8Last);
    for (U32 i = 40; i < b; ++i) {
        // With corr 50 the samples b - 5 to b - 1 get 50, 40, 30, 20 and 10.
        const U32 u32Corr = i < end ? corr : corr * (b - i) / 5;
        if (x[i] > T[i]) {
            x[i] = s_u8Raise(x[i], u32Corr);
        }
    }
}

void s_vBoostShallow(U8 *x, U32 b, U32 end, U32 corr)
{
    U32 u32Peak = 0;
    U32 u32Sum = 0;
    for (U32 i = end / 2; i < end; ++i) {
        u32Peak = std::max<U32>(u32Peak, x[i]);
        u32Sum += x[i];
    }
    const U32 u32Count = end - end / 2;
    const U32 u32Mean = u32Count != 0 ? u32Sum / u32Count : 0;
    // Puts the threshold about two thirds of the way from mean to peak, but at least 35 above the
    // mean: peak 200 and mean 80 give 80 + 80 = 160.
    const U32 u32Offset = std::max<U32>(35, 2 * ((u32Peak - u32Mean) / 3));
    const U32 u32Upper = u32Mean > 255 - std::min<U32>(u32Offset, 255) ? 255 : u32Mean + u32Offset;
    for (U32 i = 40; i < b; ++i) {
        const U32 u32Corr = i < end ? corr : corr * (b - i) / 5;
        if (x[i] > u32Upper) {
            x[i] = s_u8Raise(x[i], u32Corr);
        }
    }
}

void s_vCut(U8 *x, U32 b, U32 end, U32 corr)
{
    for (U32 i = 0; i < b; ++i) {
        const U32 u32Corr = i < end ? corr : corr * (b - i) / 5;
        x[i] = static_cast<U8>(x[i] > u32Corr ? x[i] - u32Corr : 0);
    }
}

} // namespace

// Slides a template over squared amplitudes: eight samples at the minimum, three rising in quarter
// steps, eight at the maximum. The position with the least squared error wins, the shallower one
// on a tie; too little data returns the estimate unchanged.
U32 u32RefineDepthEstimate2(const U8 *x, U32 nBytesinLine, U32 u32Bottom)
{
    if (u32Bottom < 30) {
        return u32Bottom;
    }
    U32 nstart = u32Bottom > 500 ? u32Bottom - 70 : (u32Bottom > 250 ? u32Bottom - 50 : u32Bottom - 30);
    nstart = std::max<U32>(nstart, 25);
    if (nBytesinLine < 20 || nBytesinLine - 20 < nstart) {
        return u32Bottom;
    }
    // Both limits leave room for the template, which reads from i - 9 to i + 9.
    const U32 nstop = std::min(u32Bottom + 3, nBytesinLine - 20);
    if (nstart + 1 >= nstop) {
        return u32Bottom;
    }
    U32 nmin = 255, nmax = 0;
    for (U32 k = nstart - 9; k <= nstop + 8; ++k) {
        nmin = std::min<U32>(nmin, x[k]);
        nmax = std::max<U32>(nmax, x[k]);
    }
    const double dmin = static_cast<double>(nmin) * nmin;
    const double dmax = static_cast<double>(nmax) * nmax;
    const double dq = (dmax - dmin) / 4;
    auto sq = [](double v) { return v * v; };
    auto x2 = [&](U32 k) { return static_cast<double>(x[k]) * x[k]; };
    // Above any reachable error: 19 terms of at most 65025 squared make about 8e10.
    double dBest = 1e11;
    U32 u32Best = u32Bottom;
    for (U32 i = nstart; i < nstop; ++i) {
        double e = 0.0;
        for (U32 k = i - 9; k <= i - 2; ++k) {
            e += sq(x2(k) - dmin);
        }
        e += sq(x2(i - 1) - (dmin + dq)) + sq(x2(i) - (dmin + 2 * dq)) + sq(x2(i + 1) - (dmin + 3 * dq));
        for (U32 k = i + 2; k <= i + 9; ++k) {
            e += sq(x2(k) - dmax);
        }
        if (e < dBest) {
            dBest = e;
            u32Best = i;
        }
    }
    return u32Best;
}

// Works in place on pu8TvgdData; FALSE means the samples were left as they were. The bottom is
// counted in the ping's own sample period, not in 26 us samples.
BOOLEAN bWaterColBoost(PING_DESCRIPTOR *pReturn, U8 *pu8TvgdData, S32 s32Level)
{
    if (pReturn->fDepthMetres < 0.5f || s32Level == 0) {
        return FALSE;
    }
    const U32 u32Bottom = T_N_PROCESS_u32MetresToSamples(pReturn->fDepthMetres, pReturn->u32SamplePeriodMicroSeconds);
    // A bottom (from the depth chosen across the beams) beyond the buffers
    // is not processed at all rather than cut.
    if (u32Bottom <= 24 || u32Bottom >= kLastUsable) {
        return FALSE;
    }
    const U32 b = u32RefineDepthEstimate2(pu8TvgdData, pReturn->u32NumberOfSamples, u32Bottom);
    if (b <= 30) {
        return FALSE;
    }
    const U32 end = b - 5;
    const U32 corr = 25 * static_cast<U32>(s32Level < 0 ? -s32Level : s32Level);
    if (s32Level > 0 && b > 140) {
        s_vBoostProfile(pu8TvgdData, s_u8TmpTvgData, b, end, corr);
    } else if (s32Level > 0) {
        s_vBoostShallow(pu8TvgdData, b, end, corr);
    } else {
        s_vCut(pu8TvgdData, b, end, corr);
    }
    return TRUE;
}
