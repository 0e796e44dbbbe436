// The bottom trackers of the bottom finder.
#include "s_depthalgorithms.h"

#include <algorithm>

#include "sonar_neighbours.h"

namespace {

// Bounds of u32LockCount. S_DEPTH_u32MedianFilt adds one for a reading near the median and takes
// one or three for an outlier; from kInLock on, the 2018 window test prefers echoes near the last
// peak to candidate 0.
constexpr U32 kLockMax = 20;
constexpr U32 kInLock = 16;
// Any index above 10, the last slot of the 11-entry history, makes the next S_DEPTH_u32MedianFilt
// call refill the whole history.
constexpr U32 kRefillIndex = 22;

// The open interval P +/- 20 %.
BOOLEAN s_bNear(U32 x, U32 P) { return x > P - P / 5 && x < P + P / 5 ? TRUE : FALSE; }

U32 s_u32Low32(U64 v) { return static_cast<U32>(v & 0xFFFFFFFFu); }

// An index of 0 restarts the watch: s_bNear matches nothing against 0, so the next
// s_bWatchPeakZero call takes its restart branch.
void s_vResetPeakZero(BottomTracker2018 *t)
{
    t->u32EnergyPeakZero = 0;
    t->u32PeakZeroPeakIndex = 0;
    t->u32PeakZeroPeakCnt = 0;
}

// Step 6: watches the strongest echo; TRUE when it asks for re-acquisition.
BOOLEAN s_bWatchPeakZero(const TARGETCANDIDATE *c, const PING_DESCRIPTOR *pPing, BottomTracker2018 *t)
{
    const U32 p0 = c[0].u32PeakIndex;
    const U64 E0 = c[0].u64Energy;
    const U32 Z = t->u32PeakZeroPeakIndex;
    // Candidate 0 has moved by 20 % or more, so a new watch begins. Its average starts at a fifth
    // of the energy, so that one strong ping can't pass the limits below.
    if (s_bNear(p0, Z) == FALSE) {
        t->u32EnergyPeakZero = s_u32Low32(E0 / 5);
        t->u32PeakZeroPeakCnt = 0;
        t->u32PeakZeroPeakIndex = p0;
        return FALSE;
    }
    // Smoothed as three parts new to seven parts old, in 64 bits so the products don't overflow. A
    // steady energy of 1000 gives 200 at the restart, then 440, then 608.
    t->u32EnergyPeakZero = s_u32Low32((3 * E0 + 7 * static_cast<U64>(t->u32EnergyPeakZero)) / 10);
    t->u32PeakZeroPeakIndex = p0;
    // Five further matching pings are counted before the limits are tried, so a request comes on
    // the seventh ping of a watch at the earliest.
    if (t->u32PeakZeroPeakCnt < 5) {
        ++t->u32PeakZeroPeakCnt;
        return FALSE;
    }
    const U64 EPZ = t->u32EnergyPeakZero;
    const U64 ETP = t->u32EnergyTrackedPeak;
    const U32 L = t->u32LastPeakIndex;
    // The echo lies between 40 % of the tracked depth and the tracked depth. With L = 1000, an
    // echo at 600 must average over 14 times the tracked energy and one at 450 over 20 times; at
    // 250 or less it never asks.
    if (4 * L / 10 < p0 && p0 < L) {
        return (p0 > 500 && EPZ > 14 * ETP) || (p0 > 250 && p0 <= 500 && EPZ > 20 * ETP) ? TRUE : FALSE;
    }
    // Echoes at or above the 40 % mark need a long ping and a hundredfold energy; those deeper
    // than the tracked bottom never ask.
    return pPing->u32NumberOfSamples > 2000 && p0 < L && EPZ > 100 * ETP ? TRUE : FALSE;
}

U8 s_u8AfterWatch(const TARGETCANDIDATE *c, const PING_DESCRIPTOR *pPing, BottomTracker2018 *t, U8 u8Choice)
{
    if (s_bWatchPeakZero(c, pPing, t) != FALSE) {
        // 14 lies below kInLock, so the tracker counts as out of lock, and the refill index lets
        // the next filtered peak replace the old history in one go instead of being outvoted by
        // it.
        t->u32LockCount = 14;
        t->u32PeakHistIndex = kRefillIndex;
        return 0;
    }
    return u8Choice;
}

// Step 7: in lock, but nothing near the tracked bottom.
U8 s_u8NoCandidateNear(const TARGETCANDIDATE *c, const PING_DESCRIPTOR *pPing, BottomTracker2018 *t)
{
    const U32 L = t->u32LastPeakIndex;
    const U32 p0 = c[0].u32PeakIndex;
    // With a shallow last peak, candidate 0 is taken at once and the hold count is worked off
    // rather than built up.
    if (L <= 150) {
        if (t->u32ReverseHoldCount != 0) {
            --t->u32ReverseHoldCount;
        }
        s_vResetPeakZero(t);
        return 0;
    }
    // Candidate 0 is a plausible new bottom if it is clear of both ends of the ping and no deeper
    // than 2.5 times the last peak: for L = 400, up to 1000.
    if (p0 > 74 && p0 + 100 <= pPing->u32NumberOfSamples && 2 * p0 <= 5 * L) {
        s_vResetPeakZero(t);
        return 0;
    }
    // Otherwise the old bottom is held: 49 such pings return 255, the 50th gives in and takes
    // candidate 0. The count then stays at 50, so following pings give in too, until a shallow or
    // out-of-lock ping lowers it.
    if (t->u32ReverseHoldCount > 49 || ++t->u32ReverseHoldCount >= 50) {
        s_vResetPeakZero(t);
        return 0;
    }
    t->u32LastPeakIndex = S_DEPTH_u32MedianFind(t);
    // Called for its effects on the watch, the lock count and the history index; its choice is
    // dropped, since a held ping reports no candidate.
    s_u8AfterWatch(c, pPing, t, 255);
    return 255;
}

U64 s_u64Energy(const TARGETCANDIDATE &c, BOOLEAN bAbove) { return bAbove != FALSE ? c.u64Energy : c.u64EnergyTotal; }
U32 s_u32Pos(const TARGETCANDIDATE &c, BOOLEAN bUsePeak) { return bUsePeak != FALSE ? c.u32PeakIndex : c.u32StartIndex; }

} // namespace

// Moves a candidate from its peak to its leading edge. Two adjoining windows of L samples slide
// from start to peak, and the position with the largest rise from the window before it (B) to the
// window after it (F) wins; without a rise the start index is returned.
U32 S_DEPTH_u32RefinePeakLocation(TARGETCANDIDATE *pCandidates, PING_DESCRIPTOR *pPing, U8 u8SelectedCandidateIndex)
{
    const TARGETCANDIDATE &c = pCandidates[u8SelectedCandidateIndex];
    const U32 s = c.u32StartIndex;
    const U32 P = c.u32PeakIndex;
    const U8 *a = S_DEPTH_pu8RawAverage(pPing->Beam);
    if (a == nullptr || s >= P + 1) {
        return s;
    }
    // Deeper echoes get wider windows, from 10 samples below index 30 to 40 above index 600.
    const U32 L = s > 600 ? 40 : (s > 300 ? 28 : (s >= 30 ? 16 : 10));
    // The sums reach from a[s - L] up to a[P + L], so both ends are checked before the first read.
    if (s < L || P + L > 89000) {
        return s; // the windows must lie inside the samples
    }
    U32 B = 0;
    U32 F = 0;
    for (U32 k = 0; k < L; ++k) {
        B += a[s - L + k];
        F += a[s + k];
    }
    U32 u32Best = s;
    U32 u32BestScore = 0;
    for (U32 x = s; x <= P; ++x) {
        // The means of U8 samples stay within 0 to 255 as table indexes. Testing B < F first keeps
        // the unsigned score from wrapping, and the strict comparison of scores leaves a tie with
        // the shallower position.
        if (B < F) {
            const U32 u32Score = PU32_ANTI_LOG_TABLE_AMP[F / L] - PU32_ANTI_LOG_TABLE_AMP[B / L];
            if (u32Score > u32BestScore) {
                u32BestScore = u32Score;
                u32Best = x;
            }
        }
        // Slides both windows by one sample without summing again. The differences may be
        // negative, but unsigned wrap-around still yields the exact sums.
        B += a[x] - a[x - L];
        F += a[x + L] - a[x];
    }
    return u32Best;
}

// Works on a copy because nth_element reorders its range, while the history must keep its ring
// order for S_DEPTH_u32MedianFilt. Element 5 is the middle of 11.
U32 S_DEPTH_u32MedianFind(BottomTracker2018 *t)
{
    std::copy(t->u32PeakHist, t->u32PeakHist + 11, t->u32PeakHistTemp);
    std::nth_element(t->u32PeakHistTemp, t->u32PeakHistTemp + 5, t->u32PeakHistTemp + 11);
    return t->u32PeakHistTemp[5];
}

// Enters the new peak in the ring and returns the peak to use: N if it agrees with the median,
// otherwise the held peak or the median, and 1 in place of a peak while the lock count is low.
U32 S_DEPTH_u32MedianFilt(U32 N, BottomTracker2018 *t)
{
    if (t->u32PeakHistIndex > 10) {
        std::fill(t->u32PeakHist, t->u32PeakHist + 11, N);
        t->u32PeakHistIndex = 0;
        t->u32LastPeakIndex = N;
        t->u32LockCount = 0;
        return N;
    }
    const U32 u32Slot = t->u32PeakHistIndex;
    t->u32PeakHist[u32Slot] = N;
    t->u32PeakHistIndex = u32Slot == 10 ? 0 : u32Slot + 1;
    U32 M = 0;
    if (t->u32LockCount == kLockMax) {
        U32 three[3];
        for (U32 k = 0; k < 3; ++k) {
            // At full lock the reference is the median of the three entries before the new one, so
            // that a moving bottom is followed faster than with all 11. For slot 0 these are slots
            // 10, 9 and 8.
            three[k] = t->u32PeakHist[(u32Slot + 11 - 1 - k) % 11];
        }
        std::sort(three, three + 3);
        M = three[1];
    } else {
        M = S_DEPTH_u32MedianFind(t);
    }
    if (s_bNear(N, M) != FALSE) {
        t->u32LastPeakIndex = N;
        if (t->u32LockCount == kLockMax) {
            return N;
        }
        ++t->u32LockCount;
        // After a refill the count starts at 0, so four agreeing peaks return 1 and the fifth is
        // the first to be passed on.
        return t->u32LockCount > 4 ? N : 1;
    }
    const U32 k = t->u32LockCount;
    // A firm lock decays slowly. From 20, four outliers in a row cost one each and return the last
    // good peak; the fifth, at 16, costs three and returns the median. At 13, 10 and 7 the median
    // still serves, at 4 the result is 1.
    if (k > 16) {
        t->u32LockCount = k - 1;
        return t->u32LastPeakIndex;
    }
    if (k <= 3) {
        t->u32LockCount = 0;
        return 1;
    }
    t->u32LockCount = k - 3;
    return t->u32LockCount <= 4 ? 1 : M;
}

// Asks whether reference f is a repeat echo of a shallower candidate, and returns that candidate
// or -1. Three searches, by peak, by echo centre and by pairs, propose one; the energy limits at
// the end may still reject it.
S32 S_DEPTH_s32FindMultiReturnPattern(TARGETCANDIDATE *c, U32 n, S32 f, U32 u32LastPeakIndex)
{
    if (n < 2 || f < 0 || static_cast<U32>(f) >= n) {
        return -1;
    }
    const U32 R = c[f].u32PeakIndex;
    S32 best = -1;
    U32 u32Shallower = 0;
    for (U32 i = 0; i < n; ++i) {
        const U32 p = c[i].u32PeakIndex;
        if (static_cast<S32>(i) == f || p >= R) {
            continue;
        }
        ++u32Shallower;
        // Accepts peaks from 29 samples above half the reference to 4 below it and keeps the
        // strongest: for R = 400, 171 to 204. The signed comparison matters when R / 2 is under
        // 29.
        if (static_cast<S32>(p) >= static_cast<S32>(R / 2) - 29 && p <= R / 2 + 4 &&
            (best < 0 || c[i].u64Energy > c[best].u64Energy)) {
            best = static_cast<S32>(i);
        }
    }
    if (best < 0) {
        const S32 cR = static_cast<S32>((c[f].u32StartIndex + c[f].u32StopIndex) / 2);
        for (U32 i = 1; i < n; ++i) {
            if (c[i].u32PeakIndex >= R) {
                continue;
            }
            // Half the reference's centre less the candidate's own centre. With cR = 400, an echo
            // from 170 to 190 gives (400 - 360) / 2 = 20 and passes.
            const S32 D = (cR - static_cast<S32>(c[i].u32StartIndex + c[i].u32StopIndex)) / 2;
            if (D >= -4 && D <= 29 && (best < 0 || c[i].u64Energy > c[best].u64Energy)) {
                best = static_cast<S32>(i);
            }
        }
    }
    // Two shallower echoes may be first and second return with the reference a later one. With R =
    // 600 and peaks at 200 and 400, the first search finds nothing near 300, but 200 is half of
    // 400 and is chosen. A shallower match also replaces an earlier find.
    if (u32Shallower >= 2) {
        for (U32 j = 0; j < n; ++j) {
            for (U32 k = j + 1; k < n; ++k) {
                const U32 pj = c[j].u32PeakIndex;
                const U32 pk = c[k].u32PeakIndex;
                if (pj >= R || pk >= R) {
                    continue;
                }
                const U32 u32Low = pj < pk ? j : k;
                const U32 half = std::max(pj, pk) / 2;
                const U32 pl = c[u32Low].u32PeakIndex;
                if (static_cast<S32>(pl) >= static_cast<S32>(half) - 29 && pl <= half + 7 &&
                    (best < 0 || pl < c[best].u32PeakIndex)) {
                    best = static_cast<S32>(u32Low);
                }
            }
        }
    }
    if (best < 0) {
        return -1;
    }
    auto bEnergyOk = [&](U32 u32At, const U32 (&limits)[4]) {
        const U64 Ef = c[f].u64Energy;
        const U64 Eb = c[best].u64Energy;
        // Limits how much stronger the reference may be than the proposed echo: 16 times at
        // shallow positions, down to no stronger at all from the last limit on.
        const U64 mult = u32At < limits[0] ? 16 : (u32At < limits[1] ? 12 : (u32At < limits[2] ? 8 : (u32At < limits[3] ? 2 : 1)));
        return Ef <= mult * Eb;
    };
    static constexpr U32 kByPeak[4] = {75, 125, 250, 500};
    static constexpr U32 kByLast[4] = {150, 250, 500, 1000};
    if (!bEnergyOk(c[best].u32PeakIndex, kByPeak)) {
        return -1;
    }
    // A reference other than candidate 0 must also pass the limits for the last tracked peak.
    if (f > 0 && !bEnergyOk(u32LastPeakIndex, kByLast)) {
        return -1;
    }
    return best;
}

U8 S_DEPTH_u8DepthAlgorithmsWindowTest2018(TARGETCANDIDATE *c, PING_DESCRIPTOR *pPing, const U32 n,
                                           BottomTracker2018 *t)
{
    // Overwrites the peak indexes in the caller's array, so all comparisons below, and the
    // caller's later use, see leading edges instead of peaks.
    for (U32 i = 0; i < n; ++i) {
        if (c[i].u32StartIndex > 16) {
            c[i].u32PeakIndex = S_DEPTH_u32RefinePeakLocation(c, pPing, static_cast<U8>(i));
        }
    }
    // Out of lock there is no bottom to hold on to: candidate 0 is taken unless the pattern search
    // finds a shallower first return for it.
    if (t->u32LockCount < kInLock) {
        const S32 r = S_DEPTH_s32FindMultiReturnPattern(c, n, 0, t->u32LastPeakIndex);
        t->u32PatternInLockCount = 0;
        t->u32ReverseHoldCount = 0;
        return r < 0 ? 0 : static_cast<U8>(r);
    }
    const U32 L = t->u32LastPeakIndex;
    S32 chosen = -1;
    for (U32 i = 0; i < n; ++i) {
        if (c[i].u64Energy != 0 && s_bNear(c[i].u32PeakIndex, L) != FALSE &&
            (chosen < 0 || c[i].u64Energy > c[chosen].u64Energy)) {
            chosen = static_cast<S32>(i);
        }
    }
    if (chosen < 0) {
        return s_u8NoCandidateNear(c, pPing, t);
    }
    const S32 r = S_DEPTH_s32FindMultiReturnPattern(c, n, chosen, L);
    if (r >= 0 && r != chosen) {
        // In lock, one ping with a return pattern isn't enough to move the bottom. Hits near the
        // previous one count up, a hit elsewhere starts again at 1, and a ping without a pattern
        // takes one off.
        if (t->u32PatternInLockCount == 0) {
            t->u32PatternInLockCount = 1;
        } else if (s_bNear(c[r].u32PeakIndex, t->u32PatternInLockPeakIndex) != FALSE) {
            t->u32PatternInLockCount = std::min<U32>(kLockMax, t->u32PatternInLockCount + 1);
        } else {
            t->u32PatternInLockCount = 1;
        }
        t->u32PatternInLockPeakIndex = c[r].u32PeakIndex;
        if (t->u32PatternInLockCount >= kLockMax) {
            // 15 is one short of kInLock, so the next window test searches freely again, which
            // also clears the pattern count.
            t->u32LockCount = 15;
            chosen = r;
        }
    } else if (t->u32PatternInLockCount != 0) {
        --t->u32PatternInLockCount;
    }
    // Candidate 0 is the tracked bottom itself, so there is no rival to watch.
    if (chosen == 0) {
        s_vResetPeakZero(t);
        return 0;
    }
    const U64 E = c[chosen].u64Energy;
    // Updated before the watch, which measures candidate 0 against it. A fresh lock, up to 17,
    // restarts the average at a fifth of the energy.
    t->u32EnergyTrackedPeak = t->u32LockCount <= 17 ? s_u32Low32(E / 5)
                                                    : s_u32Low32((3 * E + 7 * static_cast<U64>(t->u32EnergyTrackedPeak)) / 10);
    return s_u8AfterWatch(c, pPing, t, static_cast<U8>(chosen));
}

// Lowers the count by the outlier steps of S_DEPTH_u32MedianFilt. Without bGraceful even a full
// lock loses three, 20 to 17; the count stops at 0.
void S_DEPTH_vDecraseLockCount(PING_DESCRIPTOR *pPing, BOOLEAN bGraceful)
{
    if (pPing->Beam >= DEPTH_BEAMS) {
        return;
    }
    U32 &count = bottomTrackerData[pPing->Beam].u32LockCount;
    if (bGraceful != FALSE && count > 16) {
        --count;
    } else {
        count = count <= 3 ? 0 : count - 3;
    }
}

// Picks the candidate inside a time window around the last depth, returns 255 if there is none,
// and updates the lock. Candidate 0 has precedence, then the first one inside in list order. n and
// period must not be 0, as c[0] is read and period divides.
U8 S_DEPTHALGORITHMS_u8WindowTest(TARGETCANDIDATE *c, const U32 n, const U32 period, BOTTOMTRACKER *t,
                                  BOOLEAN bUsePeak, U32 u32Now, BOOLEAN bAbove)
{
    if (n == 0 || period == 0) {
        return 255;
    }
    const U32 cs = g_u32SpeedOfSoundInWater;
    const BOOLEAN bLocked = t->u8LockedCounter > 3 ? TRUE : FALSE;
    const U32 R = bLocked != FALSE ? t->u32LastLockedDepthMicroseconds : t->u32PrevTallestDepthMicroseconds;
    const U32 dt = u32Now - t->u32LastLockTimeMs;
    double dBase = 0.0;
    // By the metres formula further down, 609600 / cs is the two-way time of 0.3048 m, one foot.
    // The base is thus 1.5, 2.5, 5 or 10 feet, for depths under 5, 10 and 20 feet and beyond.
    if (R < 3048000 / cs) {
        dBase = 1.5 * 609600.0 / cs;
    } else if (R < 6096000 / cs) {
        dBase = 2.5 * 609600.0 / cs;
    } else if (R < 12192000 / cs) {
        dBase = 5 * 609600 / cs;
    } else {
        dBase = 10 * 609600 / cs;
    }
    // Adds 2 % of the depth and one foot per full 100 ms without a lock. For cs = 1500, R = 8000
    // and dt = 250: 2032 + 160 + 812 = 3004; a period of 10 then admits positions 501 to 1099.
    const U32 H = static_cast<U32>(dBase) + R / 50 + static_cast<U32>((static_cast<U64>(dt / 100) * 609600) / cs);
    t->u32DepthWindowSizeDividedBy2 = H;
    const U32 h = H / period;
    const U32 Ri = R / period;
    const U32 u32Low = h >= Ri ? 0 : Ri - h;
    const U32 u32High = Ri + h;
    auto inside = [&](U32 x) { return x > u32Low && x < u32High; };
    if (bLocked == FALSE) {
        t->u64LockedEnergy = 0;
    }
    U8 u8Choice = 255;
    if (inside(s_u32Pos(c[0], bUsePeak))) {
        t->u8LockedCounter = static_cast<U8>(std::min(255, t->u8LockedCounter + 1));
        t->u64LockedEnergy = s_u64Energy(c[0], bAbove);
        t->u8TallestLockedCounter = 0;
        t->u64TallestEnergy = 0;
        u8Choice = 0;
    } else {
        for (U32 i = 1; i < n; ++i) {
            if (inside(s_u32Pos(c[i], bUsePeak))) {
                t->u8LockedCounter = static_cast<U8>(std::min(255, t->u8LockedCounter + 1));
                t->u64LockedEnergy = s_u64Energy(c[i], bAbove);
                u8Choice = static_cast<U8>(i);
                break;
            }
        }
        const U32 u32Ten = (6096000 / cs) / period;
        const U32 p0 = s_u32Pos(c[0], bUsePeak);
        const U32 prev = t->u32PrevTallestDepthMicroseconds / period;
        // A candidate 0 outside the window takes over if it has over ten times the locked energy
        // and lies within ten feet of the previous ping's candidate 0. Setting the counter to 3
        // lets the new depth be stored below without the speed limit.
        if (t->u8LockedCounter > 3 && c[0].u64Energy > 100 && s_u64Energy(c[0], bAbove) > 10 * t->u64LockedEnergy &&
            p0 + u32Ten > prev && p0 < prev + u32Ten) {
            t->u8LockedCounter = 3;
            t->u8TallestLockedCounter = 0;
            t->u64LockedEnergy = c[0].u64Energy;
            u8Choice = 0;
        }
    }
    if (u8Choice == 255) {
        const float fMetres = static_cast<float>(t->u32LastLockedDepthMicroseconds) * (static_cast<float>(cs) * 5e-7f);
        // The lock survives gaps of 2.5 s, or 5 s beyond 600 m; meanwhile the window keeps
        // growing, since the lock time isn't renewed.
        if (dt > (fMetres > 600.0f ? 5000U : 2500U)) {
            t->u8LockedCounter = 0;
        }
    } else {
        const U32 x = s_u32Pos(c[u8Choice], bUsePeak);
        t->u32LastLockTimeMs = u32Now;
        const U32 u32New = period * x;
        if (t->u8LockedCounter == 3) {
            t->u32LastLockedDepthMicroseconds = u32New;
        } else if (t->u8LockedCounter > 3) {
            // In lock the stored depth may move by ten feet per second at most: for cs = 1500 and
            // dt = 500, 4064 * 500 / 1000 = 2032 microseconds, or five feet.
            const U32 S = static_cast<U32>((static_cast<U64>(6096000 / cs) * dt) / 1000);
            const U32 old = t->u32LastLockedDepthMicroseconds;
            if ((u32New > old ? u32New - old : old - u32New) <= S) {
                t->u32LastLockedDepthMicroseconds = u32New;
            } else if (u32New > old) {
                t->u32LastLockedDepthMicroseconds = old + S;
            } else {
                t->u32LastLockedDepthMicroseconds = old > S ? old - S : 0;
            }
        }
    }
    // Stored last, because the takeover test above needs the value of the previous ping.
    t->u32PrevTallestDepthMicroseconds = period * s_u32Pos(c[0], bUsePeak);
    return u8Choice;
}

U8 S_DEPTHALGORITHMS_u8SecondReturnTest(TARGETCANDIDATE *c, const U32 n, const U32 period, BOTTOMTRACKER *t,
                                        BOOLEAN bModified, BOOLEAN bUsePeak)
{
    if (n == 0 || period == 0) {
        return 255;
    }
    if (bModified != FALSE) {
        // The modified test wants three evenly spaced echoes: the strongest at twice a candidate's
        // position and another at three times. With period 10, w is 62, so a strongest echo at 800
        // and one at 1200 confirm 400. The tracker isn't touched.
        const U32 w = 624 / period;
        U32 ref = 0;
        for (U32 i = 1; i < n; ++i) {
            ref = c[i].u64Energy > c[ref].u64Energy ? i : ref;
        }
        const S64 a = c[ref].u32PeakIndex;
        for (U32 m = 0; m < n; ++m) {
            const S64 b = c[m].u32PeakIndex;
            if (!(2 * b - w < a && a < 2 * b + w)) {
                continue;
            }
            for (U32 k = 0; k < n; ++k) {
                const S64 p = c[k].u32PeakIndex;
                if (p > 3 * b - w && p < 3 * b + w) {
                    return static_cast<U8>(m);
                }
            }
        }
        return 255;
    }
    S32 best = -1;
    for (U32 m = 0; m < n; ++m) {
        const S64 xm = s_u32Pos(c[m], bUsePeak);
        // The tolerance is 7.5 % of the position, held between 12 and 48 samples. For a position
        // of 500 it is 37, so a strong echo from 964 to 1036 confirms it.
        const S64 tol = std::clamp<S64>(static_cast<S64>(static_cast<double>(xm) * 0.075), 12, 48);
        for (U32 k = 0; k < n; ++k) {
            const S64 x = s_u32Pos(c[k], bUsePeak);
            if (c[k].u8RawPeak > 229 && (x - 2 * xm < tol && 2 * xm - x < tol)) {
                // Of several confirmed candidates the shallowest wins, since a second return can
                // itself have an echo at twice its position.
                if (best < 0 || xm < static_cast<S64>(s_u32Pos(c[best], bUsePeak))) {
                    best = static_cast<S32>(m);
                }
                break;
            }
        }
    }
    if (best < 0) {
        return 255;
    }
    // Sets the locked depth directly, past the window test's speed limit, and leaves the lock
    // counter as it is.
    t->u32LastLockedDepthMicroseconds = period * s_u32Pos(c[best], bUsePeak);
    return static_cast<U8>(best);
}
