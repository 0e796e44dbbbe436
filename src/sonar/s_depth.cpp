// Bottom detection: threshold, candidate scan, tracker choice and smoothing.
#include "s_depth.h"

#include <initializer_list>
#include <algorithm>
#include <cstring>
#include <iterator>

#include "h_database.h"
#include "s_depthalgorithms.h"
#include "sonar_neighbours.h"

// Turns one ping's samples into the bottom's round-trip time in microseconds. S_DEPTH_u32FindDepth
// refreshes the beam's raw average, builds either a threshold per sample or one level, and scans a
// moving average of the TVG samples for runs that reach it. Runs that pass the tests go into a
// list sorted by energy, a tracker picks one, and the result is blended with the beam's recent
// ones. The stages share static buffers, so they must run in that order and calls must not
// overlap. Trackers, averages and smoothing slots carry over from ping to ping until
// S_DEPTH_vResetState.
BottomTracker2018 bottomTrackerData[DEPTH_BEAMS];
BOTTOMTRACKER BottomTrackerInfo[DEPTH_BEAMS];

namespace {

constexpr U32 kMaxSamples = 89000;
constexpr U32 kSmoothSlots = 5;
constexpr U32 kSmoothWindowMs = 500;

// All of it belongs to the process task.
U8 u8Threshold[kMaxSamples];
U8 s_u8ExpAveragedData[DEPTH_BEAMS][kMaxSamples];
BOOLEAN s_bInitialized[DEPTH_BEAMS];
U32 s_u32ExpAvSamples[DEPTH_BEAMS];
BOOLEAN s_bBottomTracker2018Initialized = FALSE;
// Results per beam in samples, not microseconds. An index of 0 means no bottom and gets no weight
// in s_u32Smooth.
U32 u32Depth[DEPTH_BEAMS][50];
U32 u32Timestamp[DEPTH_BEAMS][50];
int nIndex[DEPTH_BEAMS];
BOOLEAN m_bUseEngergyAbvThreshold = TRUE;
BOOLEAN s_bIceMode = FALSE; // written by the history task; a byte

// Each table must ascend, because S_DEPTH_u16SelectDepthRange returns the first entry above the
// scaled depth. Its search starts at entry 1, so entry 0 must equal the u16Least used for that
// unit.
constexpr U16 u16StandardDepthRangesFeet[] = {6,   10,  16,  20,   30,   40,   60,   80,   100,  120,  160,
                                              200, 240, 320, 400,  480,  600,  800,  1000, 1200, 1400, 1600,
                                              1800, 2000, 2200, 2400, 2600, 2800, 3000, 3200, 3500};
constexpr U16 u16StandardDepthRangesMetres[] = {2,   4,   6,   8,   10,  12,  16,  20,  24,  30,
                                                40,  50,  60,  80,  100, 120, 160, 200, 240, 280,
                                                300, 400, 500, 600, 700, 800, 900, 1000};
constexpr U16 u16StandardDepthRangesFathoms[] = {2,  3,   5,   8,   10,  15,  20,  25,  30,  35,  40,  60, 70,
                                                 90, 100, 120, 160, 200, 250, 300, 350, 400, 450, 500, 550};

// Picks the column of the minimum-length table that s_u32MinimumLength uses between 250 and 500
// kHz.
BOOLEAN s_bGroupA(U8 u8Transducer)
{
    for (U8 id : {15, 17, 18, 26, 28, 30, 31, 33, 35, 36, 37}) {
        if (id == u8Transducer) {
            return TRUE;
        }
    }
    return FALSE;
}

// Blends the ping half and half with the stored average, so an old ping's share halves each time:
// 200 followed by 100 and 100 gives 150, then 125. The caller must cap n at kMaxSamples.
void s_vUpdateRawAverage(BEAM beam, const U8 *pu8Raw, U32 n)
{
    if (beam > 2) {
        return;
    }
    U8 *a = s_u8ExpAveragedData[beam];
    if (s_bInitialized[beam] == FALSE) {
        std::memcpy(a, pu8Raw, n);
        std::memset(a + n, 0, kMaxSamples - n);
        s_bInitialized[beam] = TRUE;
    } else {
        const U32 u32Prev = s_u32ExpAvSamples[beam];
        const U32 m = std::min(u32Prev, n);
        for (U32 i = 0; i < m; ++i) {
            a[i] = static_cast<U8>((pu8Raw[i] + a[i]) / 2);
        }
        // Samples past the previous length have no history. Averaging them with the zeros there
        // would halve them, so they are taken as they are.
        for (U32 i = m; i < n; ++i) {
            a[i] = pu8Raw[i];
        }
        // A shorter ping clears the tail, or a later longer ping would leave readers with echoes
        // from an older one.
        if (n < u32Prev) {
            std::memset(a + n, 0, u32Prev - n);
        }
    }
    s_u32ExpAvSamples[beam] = n;
}

// 13th smallest of 26 values taken every step samples; beyond the end counts as 0.
U8 s_u8Median26(const U8 *d, U32 n, U32 u32First, U32 u32Step)
{
    U8 w[26];
    for (U32 k = 0; k < 26; ++k) {
        const U32 pos = u32First + k * u32Step;
        w[k] = pos < n ? d[pos] : 0;
    }
    // Places the 13th smallest value at index 12 without sorting the rest.
    std::nth_element(w, w + 12, w + 26);
    // Zeros counted beyond the end can pull the median down; the floor of 10 keeps the threshold
    // off zero in quiet water.
    return std::max<U8>(w[12], 10);
}

U8 s_u8Clamp(S32 v) { return static_cast<U8>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Linear fill of t[p+1 .. i-1] between t[p] and t[i] in 16.16 fixed point.
void s_vInterpolate(U8 *t, U32 p, U32 i, U32 g)
{
    // g must equal i - p. From 20 to 30 over 20 samples the slope is 32768, so the 10th sample
    // gets 20 + 5 = 25.
    const S32 s = ((static_cast<S32>(t[i]) - t[p]) * 65536) / static_cast<S32>(g);
    for (U32 j = 1; p + j < i; ++j) {
        t[p + j] = s_u8Clamp(t[p] + ((static_cast<S32>(j) * s) >> 16));
    }
}

// Lifts the whole threshold by the mean excess of the samples that stand above it: excesses of 10,
// 20 and 30 add 20 everywhere, capped at 255. The first 120 samples and the last h are not
// measured, and a ping no longer than w is left unchanged.
void s_vRaiseByDeviation(U8 *t, const U8 *d, U32 n, U32 h, U32 w)
{
    U64 u64Abs = 0;
    U64 u64Above = 0;
    U64 u64Count = 0;
    for (U32 l = 120; l + h < n; ++l) {
        u64Abs += static_cast<U32>(std::abs(static_cast<int>(t[l]) - d[l]));
        if (d[l] > t[l]) {
            u64Above += d[l] - t[l];
            ++u64Count;
        }
    }
    if (n <= w) {
        return;
    }
    // With no sample above the threshold, the mean absolute distance over the measured stretch is
    // used instead; the count is that stretch's length.
    if (u64Count == 0) {
        u64Above = u64Abs;
        u64Count = n > h + 120 ? n - h - 120 : 0;
    }
    if (u64Count == 0) {
        return;
    }
    const U32 u32Dev = static_cast<U8>(u64Above / u64Count);
    for (U32 j = 0; j < n; ++j) {
        t[j] = static_cast<U8>(std::min<U32>(255, t[j] + u32Dev));
    }
}

// Replaces the first 150 thresholds with a line that starts below t[0] and heads for t[200], so n
// must exceed 200. More than 10 saturated raw samples from 30 to 199 lower the start by 30 instead
// of 15. With t[0] = 40, t[200] = 60 and no saturation, the line starts at 25 and reaches 42 at
// sample 100.
void s_vNearField(U8 *t, const U8 *raw, U32 n)
{
    const U32 m = std::min<U32>(n, 200);
    U32 u32Saturated = 0;
    for (U32 j = 30; j < m && u32Saturated <= 10; ++j) {
        u32Saturated += raw[j] == 255 ? 1 : 0;
    }
    S32 base = 0;
    if (u32Saturated > 10) {
        base = t[0] < 31 ? 0 : t[0] - 30;
    } else {
        base = t[0] < 16 ? 0 : t[0] - 15;
    }
    const S32 u = ((static_cast<S32>(t[200]) - base) * 65536) / 200;
    for (S32 j = 0; j < 150; ++j) {
        t[j] = s_u8Clamp(base + ((j * u) >> 16));
    }
}

// Widens the averaging window with depth in metres, half the round trip: 400000 us at 1500 m/s is
// 300 m and gives 8. Each result is a power of two, which lets u32Avg divide by shifting.
U32 s_u32HalfWidth(U32 x, U32 u32Period)
{
    const U32 m = static_cast<U32>(static_cast<float>(x * u32Period) *
                                   (static_cast<float>(g_u32SpeedOfSoundInWater) * 5e-7f));
    return m <= 250 ? 4 : (m <= 500 ? 8 : (m <= 750 ? 16 : 32));
}

U32 s_u32Log2(U32 v)
{
    U32 r = 0;
    while ((1U << (r + 1)) <= v) {
        ++r;
    }
    return r;
}

// The moving average of the TVG samples around x, with its running sum.
struct MOVING_SUM {
    const U8 *d;
    U32 u32Period;
    U32 W = 4;
    U32 u32Sum = 0;
    U32 x = 0;

    // Sums the 2W samples from x - W to x + W - 1. Positions before the ping repeat sample 0, so
    // the divisor stays right near the start.
    void vSetAt(U32 u32X)
    {
        x = u32X;
        W = s_u32HalfWidth(x, u32Period);
        u32Sum = 0;
        for (S32 k = static_cast<S32>(x) - static_cast<S32>(W); k < static_cast<S32>(x + W); ++k) {
            u32Sum += d[k < 0 ? 0 : k];
        }
    }
    U32 u32Avg() const { return u32Sum >> s_u32Log2(2 * W); }
    // Reads d[x + W], so the caller must first check that x + W is inside the ping. When the new
    // depth calls for another width, the running sum no longer matches the window and is rebuilt.
    void vStep()
    {
        const S32 s32Out = static_cast<S32>(x) - static_cast<S32>(W);
        u32Sum += d[x + W];
        u32Sum -= d[s32Out < 0 ? 0 : s32Out];
        ++x;
        if (s_u32HalfWidth(x, u32Period) != W) {
            vSetAt(x);
        }
    }
};

// The shortest run accepted, in microseconds: the row follows the peak's depth (below 10 ft, below
// 20 ft, deeper), the column the frequency. At 200 kHz a peak at 15 ft needs 400 us. Frequencies
// that match no band give 0, which rejects nothing.
U32 s_u32MinimumLength(const PING_DESCRIPTOR *pPing, U32 u32Peak, U32 L10, U32 L20)
{
    const U32 f = pPing->u32TransmitFrequencyHertz;
    int nBand = u32Peak < L10 ? 0 : (u32Peak < L20 ? 1 : 2);
    static constexpr U32 kTable[3][4] = {{300, 200, 200, 100}, {600, 400, 400, 200}, {800, 600, 600, 300}};
    if (f < 100000) {
        return kTable[nBand][0];
    }
    if (f > 100000 && f < 250000) {
        return kTable[nBand][1];
    }
    if (f > 250000 && f < 500000) {
        return kTable[nBand][s_bGroupA(pPing->u8Transducer) != FALSE ? 2 : 3];
    }
    return 0;
}

// Counts changes of side in both directions. A sample equal to the threshold keeps the current
// side: 5, 9, 7, 6 against 7 counts 2.
U32 s_u32Crossings(const U8 *d, const U8 *t, BOOLEAN bMedian, U8 u8Single, U32 u32Start, U32 u32End)
{
    BOOLEAN bAbove = FALSE;
    U32 u32Crossings = 0;
    for (U32 x = u32Start; x < u32End; ++x) {
        const U32 T = bMedian != FALSE ? t[x] : u8Single;
        if (T < d[x] && bAbove == FALSE) {
            bAbove = TRUE;
            ++u32Crossings;
        } else if (T > d[x] && bAbove != FALSE) {
            bAbove = FALSE;
            ++u32Crossings;
        }
    }
    return u32Crossings;
}

// Working state of one ping. u8Single is the threshold when bMedian is FALSE; otherwise
// u8Threshold holds one per sample.
struct SCAN {
    PING_DESCRIPTOR *pPing;
    U32 n;
    BOOLEAN bMedian;
    U8 u8Single;
    float fLowerRange;
    TARGETCANDIDATE list[DEPTH_CANDIDATES];
    U32 u32Count = 0;
};

// The tests of one run; TRUE keeps it.
BOOLEAN s_bKeep(const SCAN &s, const TARGETCANDIDATE &c, U32 u32End)
{
    const PING_DESCRIPTOR *p = s.pPing;
    const U8 *raw = p->pu8RawSonarData;
    const U32 L4 = S_DEPTH_u32FeetToIndex(p->fDepthOffsetFeet + 4, p->u32SamplePeriodMicroSeconds);
    // A peak within 4 ft of the depth offset is kept only if its raw value is nearly saturated.
    // Pings of up to 1499 samples get the lower bar of 210, except exactly at the limit.
    if (c.u32PeakIndex <= L4) {
        const BOOLEAN bOk = raw[c.u32PeakIndex] > 230 ||
                            (c.u32PeakIndex < L4 && raw[c.u32PeakIndex] > 210 && s.n <= 1499);
        if (bOk == FALSE) {
            return FALSE;
        }
    }
    const U32 L10 = S_DEPTH_u32FeetToIndex(p->fDepthOffsetFeet + 10, p->u32SamplePeriodMicroSeconds);
    const U32 L20 = S_DEPTH_u32FeetToIndex(p->fDepthOffsetFeet + 20, p->u32SamplePeriodMicroSeconds);
    if (c.u32ElongationMicroSeconds < s_u32MinimumLength(p, c.u32PeakIndex, L10, L20)) {
        return FALSE;
    }
    const U32 u32Crossings = s_u32Crossings(p->pu8TvgdData, u8Threshold, s.bMedian, s.u8Single, c.u32StartIndex, u32End);
    // Rejects ragged runs: there must be about three samples per crossing. A run of 31 samples
    // passes with 10 crossings (30 against 30) and fails with 11 (30 against 33).
    if (u32Crossings > 45 || (u32End - 1 - c.u32StartIndex) < 3 * u32Crossings) {
        return FALSE;
    }
    // Applies only with the median, since u8Threshold is not filled for this ping otherwise. The
    // allowed threshold falls with depth, to 127.5 at index 10000, and is enforced only deeper
    // than fLowerRange.
    if (s.bMedian != FALSE) {
        const double dLimit = 255.0 / (1.0 + 0.0001 * c.u32PeakIndex);
        const double dMetres = static_cast<double>(p->u32SamplePeriodMicroSeconds * c.u32PeakIndex) *
                               g_u32SpeedOfSoundInWater * 5e-7;
        if (u8Threshold[c.u32PeakIndex] > dLimit && dMetres > s.fLowerRange) {
            return FALSE;
        }
    }
    return TRUE;
}

void s_vScan(SCAN &s, U32 u32StartIndex)
{
    const PING_DESCRIPTOR *p = s.pPing;
    const U8 *d = p->pu8TvgdData;
    const U8 *raw = p->pu8RawSonarData;
    MOVING_SUM ms{d, p->u32SamplePeriodMicroSeconds};
    ms.vSetAt(u32StartIndex);
    auto T = [&](U32 x) -> U32 { return s.bMedian != FALSE ? u8Threshold[x] : s.u8Single; };
    while (ms.x + ms.W < s.n) {
        if (ms.u32Avg() < T(ms.x)) {
            ms.vStep();
            continue;
        }
        TARGETCANDIDATE c{};
        c.u32StartIndex = ms.x;
        c.u32PeakIndex = ms.x;
        c.u8RawPeak = raw[ms.x];
        // The threshold test also keeps the antilog index below from going negative. A run still
        // open when the window meets the end of the ping is closed there.
        while (ms.x + ms.W < s.n && ms.u32Avg() >= T(ms.x)) {
            c.u8TVGPeak = std::max(c.u8TVGPeak, d[ms.x]);
            c.u64Energy += g_pu32AntiLogTable[ms.u32Avg() - T(ms.x)];
            c.u64EnergyTotal += g_pu32AntiLogTable[d[ms.x]];
            // The strict comparison keeps the first of equal maxima, so a saturated plateau peaks
            // at its leading sample.
            if (raw[ms.x] > c.u8RawPeak) {
                c.u8RawPeak = raw[ms.x];
                c.u32PeakIndex = ms.x;
            }
            ms.vStep();
        }
        const U32 u32End = ms.x;
        c.u32StopIndex = u32End - 1;
        c.u32ElongationMicroSeconds = p->u32SamplePeriodMicroSeconds * (u32End - c.u32StartIndex);
        if (s_bKeep(s, c, u32End) != FALSE) {
            S_DEPTH_vAddCandidateToList(s.list, &s.u32Count, &c, DEPTH_CANDIDATES);
        }
        ms.vSetAt(u32End);
    }
}

// Chooses among the candidates; the depth index (0 none).
U32 s_u32Choose(SCAN &s)
{
    PING_DESCRIPTOR *p = s.pPing;
    const BEAM beam = p->Beam;
    const U32 period = p->u32SamplePeriodMicroSeconds;
    // 255 stands for no choice and 254 for holding the last locked depth; other values index the
    // list.
    U8 u8Choice = 255;
    if (beam <= 1) {
        u8Choice = S_DEPTH_u8DepthAlgorithmsWindowTest2018(s.list, p, s.u32Count, &bottomTrackerData[beam]);
    } else {
        BOTTOMTRACKER &info = BottomTrackerInfo[beam];
        u8Choice = S_DEPTHALGORITHMS_u8WindowTest(s.list, s.u32Count, period, &info, TRUE,
                                                  p->u32TimeStampMilliSeconds, m_bUseEngergyAbvThreshold);
        if (u8Choice == 255 && info.u8LockedCounter > 3) {
            u8Choice = 254;
        }
        U32 u32Shallowest = 0;
        for (U32 k = 1; k < s.u32Count; ++k) {
            if (s.list[k].u32StartIndex < s.list[u32Shallowest].u32StartIndex) {
                u32Shallowest = k;
            }
        }
        // The list is sorted, so entry 0 is the strongest run. The second-return test runs only if
        // that run starts within 10399 us (index 207 at 50 us) and the shallowest run is nearly
        // saturated; its answer replaces even a held depth.
        if (s.list[0].u32StartIndex * period <= 10399 && s.list[u32Shallowest].u8RawPeak > 229) {
            const U8 r = S_DEPTHALGORITHMS_u8SecondReturnTest(s.list, s.u32Count, period, &info, FALSE, TRUE);
            if (r != 255) {
                u8Choice = r;
            }
        }
    }
    if (u8Choice == 254) {
        return BottomTrackerInfo[beam].u32LastLockedDepthMicroseconds / period;
    }
    if (u8Choice >= s.u32Count) {
        return 0;
    }
    const TARGETCANDIDATE &c = s.list[u8Choice];
    U32 u32Index = 0;
    if (beam <= 1) {
        const U32 m = S_DEPTH_u32MedianFilt(c.u32PeakIndex, &bottomTrackerData[beam]);
        u32Index = m > 0 ? m - 1 : 0;
    } else if (beam == 4) {
        u32Index = c.u32PeakIndex > 7 ? c.u32PeakIndex - 7 : 0;
    } else {
        u32Index = c.u32StartIndex;
    }
    const U32 L4 = S_DEPTH_u32FeetToIndex(p->fDepthOffsetFeet + 4, period);
    // Repeats the near-surface test of s_bKeep, because the index reported can be shallower than
    // the peak tested there.
    if (u32Index < L4 && c.u8RawPeak < (s.n > 1499 ? 230 : 210)) {
        u32Index = 0;
    }
    return u32Index;
}

// Weights each result by how much younger it is than the window w. With 100 now and 110 from 100
// ms ago in a 500 ms window, the result is (100 x 500 + 110 x 400) / 900 = 104. A new index of 0
// is stored but not weighed, so earlier results can still carry the depth.
U32 s_u32Smooth(BEAM beam, U32 u32Index, U32 u32Now)
{
    const int slot = nIndex[beam];
    u32Depth[beam][slot] = u32Index;
    u32Timestamp[beam][slot] = u32Now;
    nIndex[beam] = (slot + 1) % static_cast<int>(kSmoothSlots);
    U32 u32MaxAge = 0;
    for (U32 j = 0; j < kSmoothSlots; ++j) {
        u32MaxAge = std::max(u32MaxAge, u32Now - u32Timestamp[beam][j]);
    }
    // A quarter beyond the oldest age leaves the oldest slot some weight; slots not yet filled
    // look very old and push the window to its 500 ms cap.
    const U64 w = std::min<U64>(u32MaxAge + u32MaxAge / 4, kSmoothWindowMs);
    U64 u64Total = 0;
    U64 u64Sum = 0;
    for (U32 j = 0; j < kSmoothSlots; ++j) {
        const U32 u32Age = u32Now - u32Timestamp[beam][j];
        if (u32Depth[beam][j] != 0 && u32Age < kSmoothWindowMs && w > u32Age) {
            u64Total += static_cast<U64>(u32Depth[beam][j]) * (w - u32Age);
            u64Sum += w - u32Age;
        }
    }
    // Slots whose weights are all 0 (results within a few ms of each other)
    // fall back to the new index instead of dividing by zero.
    if (u64Sum == 0) {
        return u32Index;
    }
    return static_cast<U32>((u64Total + u64Sum / 2) / u64Sum);
}

} // namespace

// Beams 3 and 4 get a buffer that s_vUpdateRawAverage does not fill.
const U8 *S_DEPTH_pu8RawAverage(BEAM Beam) { return Beam < DEPTH_BEAMS ? s_u8ExpAveragedData[Beam] : nullptr; }

U32 S_DEPTH_u32FeetToIndex(float fFeet, U32 u32SamplePeriodMicroSeconds)
{
    // 609600 is 2 x 0.3048 m x 1000000, the round trip of one foot. At 1500 m/s, 10 ft takes 4064
    // us, index 81 at 50 us. A negative distance gives 0.
    const float fUs = fFeet * 609600.0f / static_cast<float>(g_u32SpeedOfSoundInWater);
    const U32 u32Us = fUs > 0.0f ? static_cast<U32>(fUs) : 0;
    return u32SamplePeriodMicroSeconds == 0 ? 0 : (u32Us + u32SamplePeriodMicroSeconds / 2) / u32SamplePeriodMicroSeconds;
}

// Inserts in descending order of energy, a newcomer going ahead of its equals. A full list drops
// its weakest entry, or the newcomer if that is weaker: 90, 70, 50 with 60 added becomes 90, 70,
// 60 at size 3. The energy criterion must not change while a list is being built.
void S_DEPTH_vAddCandidateToList(TARGETCANDIDATE *pSortedCandidates, U32 *pu32CandidatesInList,
                                 const TARGETCANDIDATE *pCandidate, const U32 u32SizeOfList)
{
    auto key = [](const TARGETCANDIDATE &c) { return m_bUseEngergyAbvThreshold != FALSE ? c.u64Energy : c.u64EnergyTotal; };
    const U32 u32Count = std::min(*pu32CandidatesInList, u32SizeOfList);
    U32 pos = 0;
    while (pos < u32Count && key(*pCandidate) < key(pSortedCandidates[pos])) {
        ++pos;
    }
    if (pos >= u32SizeOfList) {
        return;
    }
    // In a full list the shift starts at the last slot, so nothing is written past the array.
    const U32 u32Last = std::min(u32Count, u32SizeOfList - 1);
    for (U32 k = u32Last; k > pos; --k) {
        pSortedCandidates[k] = pSortedCandidates[k - 1];
    }
    pSortedCandidates[pos] = *pCandidate;
    *pu32CandidatesInList = std::min(u32Count + 1, u32SizeOfList);
}

void S_DEPTH_vSetEnergyCriteriaFlag(BOOLEAN bEngeryAboveThreshold) { m_bUseEngergyAbvThreshold = bEngeryAboveThreshold; }
void S_DEPTH_vSetIceMode(BOOLEAN bIceMode) { s_bIceMode = bIceMode; }

namespace {

// Where the sliding medians stand: the sub-sampling step, the half-length
// and length of a window, the spacing of the median points and the last
// point placed.
struct MEDIAN_SLIDE {
    U32 step;
    U32 h;
    U32 w;
    U32 g;
    U32 p;
};

// A median every g samples from p + g on while its window lies inside the
// ping, the samples between two points filled linearly, the rest after the
// last point at the last median. bDeepen widens the step, the window and the
// spacing with depth over the ping's first half. Returns the last median.
U8 s_u8SlideMedians(U8 *t, const U8 *d, U32 n, MEDIAN_SLIDE &m, U8 u8First, BOOLEAN bDeepen)
{
    U8 u8Last = u8First;
    U32 i = m.p + m.g;
    while (i + m.h < n) {
        t[i] = s_u8Median26(d, n, i - m.h, m.step);
        u8Last = t[i];
        // Must come before the spacing changes below, because the fill relies on m.g still being i
        // - m.p.
        s_vInterpolate(t, m.p, i, m.g);
        // The formulas start from i = 140, where they give spacing 20 and step 10; a smaller i
        // would wrap the unsigned subtraction. At i = 320 they give spacing 35, step 20 and
        // half-length 240.
        if (bDeepen != FALSE && i < n / 2) {
            if (m.g != 50) {
                m.g = std::min<U32>(50, (30 * i - 4200) / 360 + 20);
            }
            if (i <= 500) {
                m.step = (20 * i - 2800) / 360 + 10;
                m.h = 12 * m.step;
                m.w = 25 * m.step;
            } else if (i <= 1499) {
                m.step = (i - 500) / 25 + 30;
                m.h = 12 * m.step;
                m.w = 25 * m.step;
            }
        }
        m.p = i;
        i += m.g;
    }
    for (U32 j = m.p + 1; j < n; ++j) {
        t[j] = u8Last;
    }
    return u8Last;
}

} // namespace

void S_DEPTH_vMedianThresholdDepthDep2018b(const PING_DESCRIPTOR *pPing, U8 *t, const U8 *d)
{
    const U32 n = std::min(pPing->u32NumberOfSamples, kMaxSamples);
    const U8 u8First = s_u8Median26(d, n, 0, 10);
    std::memset(t, u8First, 121);
    // The first median lands at 140, just past the 121 entries filled above.
    MEDIAN_SLIDE m{10, 120, 250, 20, 120};
    (void)s_u8SlideMedians(t, d, n, m, u8First, TRUE);
    // Uses the half-length and length the slide ended with. The near-field line comes last because
    // it is drawn from the raised t[0] and t[200].
    s_vRaiseByDeviation(t, d, n, m.h, m.w);
    s_vNearField(t, pPing->pu8RawSonarData, n);
}

void S_DEPTH_vMedianThreshold(PING_DESCRIPTOR *pPing, U8 *pu8Threshold, const U8 *pData)
{
    const U32 n = std::min(pPing->u32NumberOfSamples, kMaxSamples);
    if (n == 0) {
        return;
    }
    U8 *t = pu8Threshold;
    // Short pings take a median of every 10th sample every 20 samples,
    // longer ones of every 30th every 50; a window is 26 sub-samples long.
    const U32 u32Step = n < 851 ? 10 : 30;
    MEDIAN_SLIDE m{u32Step, 12 * u32Step, 25 * u32Step, n < 851 ? 20U : 50U, 12 * u32Step};
    const U8 u8First = s_u8Median26(pData, n, 0, m.step);
    std::memset(t, u8First, std::min(n, m.h + 1));
    (void)s_u8SlideMedians(t, pData, n, m, u8First, FALSE);
    if (pPing->u8Transducer == 8) {
        // This transducer's echoes stand less far above its noise.
        for (U32 j = 0; j < n; ++j) {
            t[j] = std::max<U8>(10, static_cast<U8>(static_cast<float>(t[j]) * 0.58823526f));
        }
    }
    // The mean distance of the samples from the medians, measured past the
    // first window and short of the last, or over the whole of a ping too
    // short for that.
    const U32 u32From = m.h + m.h < n ? m.h : 0;
    // Both ends use the same test, so the divisor below cannot be 0: 2000 samples are measured
    // from 360 to 1640, 200 samples in full.
    const U32 u32To = m.h + m.h < n ? n - m.h : n;
    U64 u64Sum = 0;
    for (U32 l = u32From; l < u32To; ++l) {
        u64Sum += static_cast<U32>(std::abs(static_cast<int>(t[l]) - pData[l]));
    }
    const U32 u32Dev = static_cast<U32>(u64Sum / (u32To - u32From));
    for (U32 j = 0; j < n; ++j) {
        t[j] = static_cast<U8>(std::min<U32>(255, t[j] + u32Dev));
    }
}

U32 S_DEPTH_u32FindDepth(PING_DESCRIPTOR *pPing, const U32 u32StartSearchMicroSeconds,
                         const U32 /*u32StopSearchMicroSeconds*/)
{
    const BEAM beam = pPing->Beam;
    if (beam >= DEPTH_BEAMS || pPing->u32SamplePeriodMicroSeconds == 0) {
        return 0;
    }
    // An index of 22 is above 10, which makes the next accepted peak refill the history; zeroed
    // memory alone would not do that.
    if (s_bBottomTracker2018Initialized == FALSE) {
        for (auto &tracker : bottomTrackerData) {
            tracker.u32PeakHistIndex = 22;
            tracker.u32LockCount = 0;
        }
        s_bBottomTracker2018Initialized = TRUE;
    }
    SCAN s{pPing, std::min(pPing->u32NumberOfSamples, kMaxSamples), FALSE, 0, 0.0f, {}, 0};
    // Must precede the choice, since the leading-edge refinement reads this average.
    s_vUpdateRawAverage(beam, pPing->pu8RawSonarData, s.n);
    H_DATABASE_bFetchFloat(FCID("SSLD"), &s.fLowerRange, nullptr, nullptr);
    const U8 *d = pPing->pu8TvgdData;
    if ((beam <= 1 || beam == 4) && s.n > 300) {
        s.bMedian = TRUE;
        S_DEPTH_vMedianThresholdDepthDep2018b(pPing, u8Threshold, d);
    } else {
        U64 u64Sum = 0;
        U64 u64Count = 0;
        for (U32 i = 0; i < s.n; ++i) {
            u64Sum += d[i];
            u64Count += d[i] != 0 ? 1 : 0;
        }
        if (u64Count == 0) {
            return 0;
        }
        // Mean of the nonzero samples, rounded up: a sum of 1001 over 100 samples gives 11.
        s.u8Single = static_cast<U8>((u64Sum - 1 + u64Count) / u64Count);
    }
    U32 u32StartIndex = u32StartSearchMicroSeconds / pPing->u32SamplePeriodMicroSeconds;
    // A search starting this close moves to half its index unless samples 5 to 14 show
    // near-saturation, so 20 becomes 10.
    if (u32StartIndex <= 32) {
        BOOLEAN bSaturated = FALSE;
        for (U32 i = 5; i <= 14 && i < s.n; ++i) {
            bSaturated = pPing->pu8RawSonarData[i] > 240 ? TRUE : bSaturated;
        }
        if (bSaturated == FALSE) {
            u32StartIndex /= 2;
        }
    }
    s_vScan(s, u32StartIndex);
    // A ping without candidates returns 0 at once and leaves the smoothing slots alone, unlike a
    // choice of 0, which is stored.
    if (s.u32Count == 0) {
        S_DEPTH_vDecraseLockCount(pPing, TRUE);
        return 0;
    }
    const U32 u32Index = s_u32Choose(s);
    return s_u32Smooth(beam, u32Index, pPing->u32TimeStampMilliSeconds) * pPing->u32SamplePeriodMicroSeconds;
}

U16 S_DEPTH_u16SelectDepthRange(const U16 u16DepthInAnyUnits, const UNIT_TYPE uUnits)
{
    // Dividing by 0.85 leaves room below the bottom: 50 ft becomes 58 and selects 60, while 52 ft
    // becomes 61 and selects 80.
    const float x = static_cast<float>(u16DepthInAnyUnits) * 1.1764706f;
    const U16 a = static_cast<U16>(x);
    const U16 *pTable = nullptr;
    U32 u32Size = 0;
    U16 u16Least = 2;
    if (uUnits == U_FEET) {
        pTable = u16StandardDepthRangesFeet;
        u32Size = std::size(u16StandardDepthRangesFeet);
        u16Least = 6;
    } else if (uUnits == U_METRES) {
        pTable = u16StandardDepthRangesMetres;
        u32Size = std::size(u16StandardDepthRangesMetres);
    } else if (uUnits == U_FATHOMS) {
        pTable = u16StandardDepthRangesFathoms;
        u32Size = std::size(u16StandardDepthRangesFathoms);
    } else {
        return 11;
    }
    // Ice mode skips the table and returns the scaled depth itself. For 1 to 5 the scaling
    // truncates back to the same number, so one is added to keep the range beyond the bottom.
    if (s_bIceMode != FALSE && a != 0) {
        return a == u16DepthInAnyUnits ? static_cast<U16>(a + 1) : a;
    }
    if (a < u16Least) {
        return u16Least;
    }
    for (U32 k = 1; k < u32Size; ++k) {
        if (pTable[k] > a) {
            return pTable[k];
        }
    }
    return pTable[u32Size - 1];
}

// The average samples stay in place, as clearing s_bInitialized makes the next ping overwrite
// them. The cleared 2018 flag makes the next search set the tracker's start values again.
void S_DEPTH_vResetState()
{
    std::memset(bottomTrackerData, 0, sizeof bottomTrackerData);
    std::memset(BottomTrackerInfo, 0, sizeof BottomTrackerInfo);
    std::memset(s_bInitialized, 0, sizeof s_bInitialized);
    std::memset(s_u32ExpAvSamples, 0, sizeof s_u32ExpAvSamples);
    std::memset(u32Depth, 0, sizeof u32Depth);
    std::memset(u32Timestamp, 0, sizeof u32Timestamp);
    std::memset(nIndex, 0, sizeof nIndex);
    s_bBottomTracker2018Initialized = FALSE;
    m_bUseEngergyAbvThreshold = TRUE;
    s_bIceMode = FALSE;
}
