// Fish identification: the echo search of one ping, the merge of a column's
// pings, the per-column history and the fish alarm.
#include "s_fishid.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "error.h"
#include "g_box.h"
#include "g_fonts.h"
#include "g_icon.h"
#include "g_icons.h"
#include "g_string.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "s_depth.h"
#include "s_transducer.h"
#include "sonar_neighbours.h"
#include "sonar_tables.h"
#include "s_tsu.h"
#include "t_n_ping.h"
#include "u_convert.h"
#include "u_fonts.h"
#include "u_reset.h"
#include "u_wstring.h"

// Picks fish-like echoes out of a ping, gathers the pings of one display column into a list, and
// keeps the columns in a ring where a fish seen again is tied to its earlier sighting. A scan
// fills a shared work list, sorts it by peak and hands out the strongest; merged lists then enter
// the ring, whose newest column feeds the alarm and whose older ones feed the three drawing
// functions. The ring must be initialised before its first use. RES_FISHID guards the work list
// and the ring while they are filled, linked and drawn.
const SLOPETESTVALUE FishSlopeTestValues[4] = {{5, 240}, {4, 800}, {3, 2240}, {2, 4294967295u}};
// Work list that each search overwrites, so its content holds only until the lock is released;
// callers get a copy.
POTENTIAL_FISH_TARGET_LIST ListOfPotentialTargets; // RES_FISHID

namespace {

constexpr U32 kHistoryLookBack = 12;

// The time sound needs for one foot one way, which is half a foot out and back, rounded to samples
// of 26 us. At 1500 m/s: 304800 / 1500 = 203 us, and (203 + 13) / 26 = 8 samples. The next
// function gives 23 in the same way.
U32 s_u32HalfFoot() { return ((304800 / g_u32SpeedOfSoundInWater) + 13) / 26; }
U32 s_u32FootAndAHalf() { return ((914400 / g_u32SpeedOfSoundInWater) + 13) / 26; }

const FISH_SIZING_TABLE *s_pTable(const PING_DESCRIPTOR *p, BOOLEAN bSalt)
{
    const U8 u8Xdcr = S_TRANSDUCER_u8CurrentTransducer();
    switch (p->Beam) {
    case 0:
        // The frequency matters for beam 0 alone: exactly 50000 Hz takes the 50 kHz tables
        // whatever the transducer, and any other value falls through to the 83 kHz ones.
        if (p->u32TransmitFrequencyHertz == 50000) {
            return bSalt != FALSE ? &FishThresholdTable50kHzSalt : &FishThresholdTable50kHzFresh;
        }
        if (u8Xdcr == 11) {
            return bSalt != FALSE ? &FishThresholdTable83kHzSaltTSII : &FishThresholdTable83kHzFreshTSII;
        }
        return bSalt != FALSE ? &FishThresholdTable83kHzSalt : &FishThresholdTable83kHzFresh;
    case 1:
        if (u8Xdcr == 11) {
            return bSalt != FALSE ? &FishThresholdTable200kHzSaltTSII : &FishThresholdTable200kHzFreshTSII;
        }
        return bSalt != FALSE ? &FishThresholdTable200kHzSalt : &FishThresholdTable200kHzFresh;
    case 2:
    case 3:
        if (u8Xdcr == 3) {
            return bSalt != FALSE ? &FishThresholdTableBroadflank455kHzSalt : &FishThresholdTableBroadflank455kHzFresh;
        }
        return bSalt != FALSE ? &FishThresholdTableVuzaRuvi455kHzSalt : &FishThresholdTableVuzaRuvi455kHzFresh;
    case 4:
        return bSalt != FALSE ? &FishThresholdTableVuzaRuvi455kHzSalt : &FishThresholdTableVuzaRuvi455kHzFresh;
    default:
        ERROR_vFatal("./Working/SOURCE/s_fishid", 751, "Invalid beam");
        return nullptr;
    }
}

// Tests the eight samples ending at u32Last, which must be at least 7 or the unsigned start index
// wraps.
BOOLEAN s_bZeroRun(const U8 *d, U32 u32Last)
{
    for (U32 k = u32Last - 7; k <= u32Last; ++k) {
        if (d[k] != 0) {
            return FALSE;
        }
    }
    return TRUE;
}

// Two sets of length limits: the widened pair admits an echo to the list, while the unscaled pair
// travels with the target and is applied later if no earlier column knows the fish.
struct FISH_LIMITS {
    U32 u32PeakLow;      // peak must lie strictly above
    U32 u32PeakHigh;     // and strictly below
    U32 u32MinHold;      // unscaled minimum length
    U32 u32MaxHold;      // unscaled maximum length
    U32 u32MinLength;    // accepted from
    U32 u32MaxLength;    // accepted up to
};

// p is the sample period and t the pulse length, both in microseconds. For p = 26 and t = 50 the
// unscaled limits are 100 and 26 * (525 / 26) = 520 us, and the widened ones are 75 and 650 us.
FISH_LIMITS s_Limits(const FISH_SIZING_TABLE *pTable, const FISH_SIZE_THRESHOLD &row, U32 p, U32 t)
{
    FISH_LIMITS l{};
    l.u32PeakLow = (row.u8Small * 3U) / 4U;
    // The cap together with the strict comparison means that a peak of 255 is never accepted.
    l.u32PeakHigh = std::min<U32>((pTable->u8MaxPeak * 5U) / 4U, 255);
    l.u32MaxHold = p * ((p - 1 + 10 * t) / p);
    l.u32MinHold = static_cast<U32>(static_cast<double>(p) - 1.0 + 1.5 * static_cast<double>(t));
    l.u32MaxLength = (5 * l.u32MaxHold) / 4;
    l.u32MinLength = (3 * l.u32MinHold) / 4;
    return l;
}

} // namespace

// Sorts the highest peak first. Equal peaks come out in no fixed order, as qsort is not stable.
int iCompareTargets(const void *pTarget1, const void *pTarget2)
{
    return static_cast<int>(static_cast<const FISH_TARGET *>(pTarget2)->u8Peak) -
           static_cast<int>(static_cast<const FISH_TARGET *>(pTarget1)->u8Peak);
}

// Returns the rise an echo must exceed at this sample, and through the pointer the sample at which
// to ask again. The table counts in samples of 26 us, so other periods are converted: at 52 us,
// sample 120 is table sample 240 and still gets 5, while 121 is 242 and gets 4. A period of 0 is
// taken as 26.
U8 S_DEPTH_u8GetMinimumSlopeValue(U32 *pu32NextSlopeChangeIndex, const U32 u32SamplesSinceTransmit,
                                  const SLOPETESTVALUE *pSlopeTable, const U32 u32Period)
{
    const U32 u32Sample = u32Period == 26 || u32Period == 0
                              ? u32SamplesSinceTransmit
                              : static_cast<U32>((static_cast<U64>(u32SamplesSinceTransmit) * u32Period) / 26);
    U32 k = 0;
    // There is no bounds check, so the last table entry must hold the largest U32.
    while (pSlopeTable[k].u32ValidUntilSample < u32Sample) {
        ++k;
    }
    // The end marker is passed on without adding 1, which would wrap to 0 and force a lookup at
    // every sample.
    const U32 u32Limit = pSlopeTable[k].u32ValidUntilSample;
    if (u32Period == 26 || u32Period == 0) {
        *pu32NextSlopeChangeIndex = u32Limit == 0xFFFFFFFFu ? u32Limit : u32Limit + 1;
    } else {
        // Rounded up so that the old slope is not dropped too early: for limit 240 at 52 us this
        // gives 120 + 1 = 121.
        const U64 u64Next = (static_cast<U64>(u32Limit) * 26 + u32Period - 1) / u32Period + 1;
        *pu32NextSlopeChangeIndex = static_cast<U32>(std::min<U64>(u64Next, 0xFFFFFFFFu));
    }
    return pSlopeTable[k].u8MinimumSlope;
}

// Searches one ping for echoes of about the length and strength of a fish and leaves them in
// ListOfPotentialTargets, so the caller must hold RES_FISHID. An echo starts at a steep enough
// rise and ends where the signal falls below the level of its first sample. It counts only if its
// peak lies near the middle and both peak and length are within limits.
void vExtractFishFromReturnIntoList(const PING_DESCRIPTOR *pReturn, const U32 u32DepthInMicroSeconds,
                                    const U32 eWaterType, const U8 u8FishSensitivity)
{
    ListOfPotentialTargets.u8NumberOfTargets = 0;
    const U32 p = pReturn->u32SamplePeriodMicroSeconds;
    if (p == 0) {
        return;
    }
    const U8 *d = pReturn->pu8TvgdData;
    // Microseconds per transmit cycle: 5 for beam 1, about 2.2 for beams 2 and 3, and from the
    // transducer's low frequency for the rest. Ten cycles on beam 1 make a pulse of 50 us.
    double dCycle = 5.0;
    if (pReturn->Beam == 2 || pReturn->Beam == 3) {
        dCycle = 2.2026432;
    } else if (pReturn->Beam != 1) {
        const U32 u32Lf = S_TRANSDUCER_u32LFBeamFrequencyHertz();
        dCycle = u32Lf != 0 ? 1000000.0 / u32Lf : 0.0;
    }
    const U32 t = static_cast<U32>(dCycle * pReturn->u8TransmitCycles);
    // The search never reads past the ping's samples.
    const U32 D = std::min((u32DepthInMicroSeconds + p / 2) / p, pReturn->u32NumberOfSamples > 0 ? pReturn->u32NumberOfSamples - 1 : 0);
    U32 u32Start = 0;
    // Skips the signal that runs on from the first sample, up to the first eight zeros in a row,
    // so that it is not taken for a fish.
    while (u32Start + 7 < D && s_bZeroRun(d, u32Start + 7) == FALSE) {
        ++u32Start;
    }
    U32 u32Stop = D;
    // Walks back from the depth to the last eight zeros in a row, which leaves out the bottom echo
    // and whatever merges with it. If there is no such gap the search ends at sample 7.
    if (D > 7 && s_bZeroRun(d, D) == FALSE) {
        u32Stop = 7;
        for (U32 k = D - 1; k >= 7; --k) {
            if (s_bZeroRun(d, k) != FALSE) {
                u32Stop = k;
                break;
            }
        }
    }
    const FISH_SIZING_TABLE *pTable = s_pTable(pReturn, eWaterType != 0 ? TRUE : FALSE);
    // Sensitivities above 10 use row 10.
    const FISH_SIZE_THRESHOLD &row = pTable->Table[std::min<U8>(u8FishSensitivity, 10)];
    const FISH_LIMITS lim = s_Limits(pTable, row, p, t);
    TARGETCANDIDATE list[FISH_POTENTIAL_TARGETS];
    U32 u32Count = 0;
    U32 u32Next = 0;
    U8 m = S_DEPTH_u8GetMinimumSlopeValue(&u32Next, u32Start, FishSlopeTestValues, p);
    U32 i = u32Start;
    while (i < u32Stop) {
        if (i >= u32Next) {
            m = S_DEPTH_u8GetMinimumSlopeValue(&u32Next, i, FishSlopeTestValues, p);
        }
        // The rise must exceed the slope: with a slope of 5, going from 20 to 25 is passed over
        // and 20 to 26 starts an echo.
        if (d[i + 1] <= d[i] + m) {
            ++i;
            continue;
        }
        const U32 s = i + 1;
        U32 e = s + 1;
        U32 u32Peak = s;
        // The strict comparison keeps the first of several equal peaks.
        while (e < u32Stop && d[e] >= d[s]) {
            u32Peak = d[e] > d[u32Peak] ? e : u32Peak;
            ++e;
        }
        // An echo still open at the stop has no known end, so its length cannot be judged and it
        // is dropped.
        if (e >= u32Stop) {
            break;
        }
        // Position of the peak in tenths of the echo's length. With 20 samples, a peak 10 after
        // the start gives 105 / 20 = 5 and is kept, while one 7 after it gives 75 / 20 = 3 and is
        // refused. A refused peak becomes 0, which can never lie above the lower limit. A single
        // sample counts as centred.
        const U32 r = e - s > 1 ? ((u32Peak - s) * 10 + 5) / (e - s) : 5;
        const U32 u32PeakValue = r >= 4 && r <= 6 ? d[u32Peak] : 0;
        const U32 u32Length = p * (e - s);
        if (u32PeakValue > lim.u32PeakLow && u32PeakValue < lim.u32PeakHigh && u32Length >= lim.u32MinLength &&
            u32Length <= lim.u32MaxLength) {
            TARGETCANDIDATE c{};
            c.u32StartIndex = s;
            c.u32PeakIndex = u32Peak;
            c.u8TVGPeak = static_cast<U8>(u32PeakValue);
            c.u32ElongationMicroSeconds = u32Length;
            S_DEPTH_vAddCandidateToList(list, &u32Count, &c, FISH_POTENTIAL_TARGETS);
        }
        // The search resumes at the sample that ended this echo, so a new rise straight from there
        // is still found.
        i = e;
    }
    for (U32 k = 0; k < u32Count; ++k) {
        FISH_TARGET &f = ListOfPotentialTargets.target[k];
        // Clears what an earlier search left in the slot.
        f = FISH_TARGET{};
        f.u32DepthInSamples = list[k].u32PeakIndex;
        f.u8Peak = list[k].u8TVGPeak;
        // Each size begins strictly above its threshold; a peak equal to the large threshold is
        // still medium.
        f.u8Size = f.u8Peak > row.u8Large ? 2 : (f.u8Peak > row.u8Medium ? 1 : 0);
        f.beam = pReturn->Beam;
        // Fish of beams 2 and 3 are later drawn without a depth label.
        f.bMarkPlusThisFish = pReturn->Beam == 2 || pReturn->Beam == 3 ? FALSE : TRUE;
        // The criteria get the table's own peak limits and the unscaled lengths, both tighter than
        // what was accepted above.
        f.criteria = {row.u8Small, pTable->u8MaxPeak, FALSE, lim.u32MinHold, lim.u32MaxHold, list[k].u32ElongationMicroSeconds};
    }
    ListOfPotentialTargets.u8NumberOfTargets = static_cast<U8>(u32Count);
}

void S_FISHID_vScanForFish(FISH_TARGET_LIST *pList, PING_DESCRIPTOR *pReturn, const U32 eWaterType,
                           const U8 u8FishSensitivity)
{
    const float c = static_cast<float>(g_u32SpeedOfSoundInWater);
    float fDepth = pReturn->fDepthMetres;
    // In salt water beam 0 searches only the upper 80 percent of a depth of 30 m or more, but
    // never less than 30 m: 50 m becomes 40 m, and 35 m becomes 30 m instead of 28 m.
    if (eWaterType != 0 && pReturn->Beam == 0 && fDepth >= 30.0f) {
        fDepth = std::max(0.8f * fDepth, 30.0f);
    }
    // Metres to microseconds out and back: 30 m at 1500 m/s is 40000 us.
    const float fUs = fDepth * 2000000.0f / c;
    // The lock spans search, sort and copy, since another scan would overwrite the work list in
    // between.
    L_MUTEX_LockWait(RES_FISHID);
    // A depth of zero or less is passed as 0, because converting a negative float to unsigned is
    // undefined; the search then finds nothing.
    vExtractFishFromReturnIntoList(pReturn, fUs > 0.0f ? static_cast<U32>(fUs) : 0, eWaterType, u8FishSensitivity);
    const U32 u32Found = ListOfPotentialTargets.u8NumberOfTargets;
    // Sorting comes before the cut to FISH_TARGETS_PER_LIST, so it is the weakest echoes that are
    // lost.
    if (u32Found > 1) {
        std::qsort(ListOfPotentialTargets.target, u32Found, sizeof(FISH_TARGET), iCompareTargets);
    }
    pList->bSimulatedFishList = FALSE;
    pList->u8NumberOfTargets = static_cast<U8>(std::min<U32>(u32Found, FISH_TARGETS_PER_LIST));
    std::copy(ListOfPotentialTargets.target, ListOfPotentialTargets.target + pList->u8NumberOfTargets, pList->target);
    L_MUTEX_Unlock(RES_FISHID);
}

// Takes no lock, as the history functions call it while already holding RES_FISHID. Entries past
// the count keep their old content, so readers must go by the count.
void S_FISHID_vCopyFishTargetList(FISH_TARGET_LIST *pDestination, const FISH_TARGET_LIST *pSource)
{
    pDestination->u8NumberOfTargets = std::min<U8>(pSource->u8NumberOfTargets, FISH_TARGETS_PER_LIST);
    pDestination->bSimulatedFishList = pSource->bSimulatedFishList;
    std::copy(pSource->target, pSource->target + pDestination->u8NumberOfTargets, pDestination->target);
}

// Folds the fish of one more ping into the column's list. A new fish within half a foot of a
// listed one, 8 samples at 1500 m/s, only raises that entry's size and beam number; depth, peak
// and criteria stay those of the first sighting. Fish added here are compared too, so two close
// ones in the same new list become one.
void S_FISHID_vMergeFishTargetLists(FISH_TARGET_LIST *pExisting, const FISH_TARGET_LIST *pNew)
{
    L_MUTEX_LockWait(RES_FISHID);
    const U32 u32Half = s_u32HalfFoot();
    for (U32 k = 0; k < pNew->u8NumberOfTargets && k < FISH_TARGETS_PER_LIST; ++k) {
        const FISH_TARGET &n = pNew->target[k];
        BOOLEAN bMerged = FALSE;
        if (pExisting->u8NumberOfTargets != 0 && n.bIgnoreThisFish == FALSE) {
            for (U32 j = 0; j < pExisting->u8NumberOfTargets; ++j) {
                FISH_TARGET &e = pExisting->target[j];
                const U32 u32Dist = e.u32DepthInSamples > n.u32DepthInSamples ? e.u32DepthInSamples - n.u32DepthInSamples
                                                                               : n.u32DepthInSamples - e.u32DepthInSamples;
                if (e.bIgnoreThisFish == FALSE && u32Dist <= u32Half) {
                    e.u8Size = std::max(e.u8Size, n.u8Size);
                    e.beam = std::max(e.beam, n.beam);
                    bMerged = TRUE;
                    break;
                }
            }
        }
        // When the list is full, an unmatched fish is dropped.
        if (bMerged == FALSE && pExisting->u8NumberOfTargets < FISH_TARGETS_PER_LIST) {
            pExisting->target[pExisting->u8NumberOfTargets++] = n;
        }
    }
    // One simulated list marks the whole column as simulated, which later exempts it from the
    // history check.
    if (pNew->bSimulatedFishList != FALSE) {
        pExisting->bSimulatedFishList = TRUE;
    }
    L_MUTEX_Unlock(RES_FISHID);
}

// Resetting the counts is enough to empty the columns. The index must start in range, because the
// other functions use it on the array unchecked.
void S_FISHID_vInitialiseHistory(FISH_TARGET_HISTORY *pHistory)
{
    pHistory->u16IndexToMostRecentTargets = 0;
    for (auto &item : pHistory->Items) {
        item.u8NumberOfTargets = 0;
        item.bSimulatedFishList = FALSE;
    }
}

namespace {

U16 s_u16Next(U16 u16Index) { return static_cast<U16>(u16Index + 1U >= FISH_HISTORY_COLUMNS ? 0U : u16Index + 1U); }
// k is reduced first and a full turn added, so the subtraction cannot go below zero; k = 0 gives
// the index itself.
U16 s_u16Back(U16 u16Index, U32 k)
{
    return static_cast<U16>((u16Index + FISH_HISTORY_COLUMNS - (k % FISH_HISTORY_COLUMNS)) % FISH_HISTORY_COLUMNS);
}

// Links a new target to the same fish in the 12 previous columns.
void s_vCheckAgainstHistory(FISH_TARGET_HISTORY *pHistory, FISH_TARGET &n)
{
    const U32 H = s_u32HalfFoot();
    const U32 F = s_u32FootAndAHalf();
    // The newest stored column is tried first and the walk ends at the first match, so a fish
    // links to its most recent sighting.
    for (U32 k = 1; k <= kHistoryLookBack && n.pPreviousInstance == nullptr && n.bIgnoreThisFish == FALSE; ++k) {
        FISH_TARGET_LIST &col = pHistory->Items[s_u16Back(pHistory->u16IndexToMostRecentTargets, k - 1)];
        // The tolerance grows with the age of the column. At 1500 m/s it is 8 samples, then 16,
        // then 23 from the third column on, and the distance must be strictly smaller.
        const U32 u32Allowed = std::min(k * H, F);
        for (U32 j = 0; j < col.u8NumberOfTargets && n.pPreviousInstance == nullptr; ++j) {
            FISH_TARGET &h = col.target[j];
            const U32 u32Dist = h.u32DepthInSamples > n.u32DepthInSamples ? h.u32DepthInSamples - n.u32DepthInSamples
                                                                           : n.u32DepthInSamples - h.u32DepthInSamples;
            // Removed echoes never match, and a hidden fish matches only if it is shallower than
            // the new one.
            if (h.criteria.bRemovedFish != FALSE || u32Dist >= u32Allowed ||
                (h.bIgnoreThisFish != FALSE && h.u32DepthInSamples >= n.u32DepthInSamples)) {
                continue;
            }
            // Points into the ring, whose slots are reused; the code here tests the link only for
            // null.
            n.pPreviousInstance = &h;
            // Taking the 200 kHz beam is no reason to keep both symbols: the
            // same fish is still drawn once, in the newest column.
            if (h.beam == 1) {
                n.beam = 1;
            }
            // At most one of the pair stays visible. A hidden match hides the new fish too. A new
            // fish more than 16 samples deeper is hidden and the old one keeps the symbol;
            // otherwise the symbol moves to the new column. Whichever stays visible takes the
            // larger size.
            if (h.bIgnoreThisFish != FALSE) {
                n.bIgnoreThisFish = TRUE;
            } else if (n.u32DepthInSamples > h.u32DepthInSamples + 16) {
                n.bIgnoreThisFish = TRUE;
                h.u8Size = std::max(h.u8Size, n.u8Size);
            } else {
                h.bIgnoreThisFish = TRUE;
                n.u8Size = std::max(h.u8Size, n.u8Size);
            }
        }
    }
    // A fish without an earlier sighting must meet the tighter limits. With the limits worked out
    // for a 50 us pulse, an echo of 78 us passes the search from 75 us but fails here against 100
    // us.
    if (n.pPreviousInstance == nullptr && n.bIgnoreThisFish == FALSE) {
        const FISH_CRITERIA &c = n.criteria;
        const BOOLEAN bOk = c.u8MinPeakAmplitude < n.u8Peak && n.u8Peak < c.u8MaxPeakAmplitude &&
                            c.u32MinElongationUs <= c.u32ElongationUs && c.u32ElongationUs <= c.u32MaxElongationUs;
        if (bOk == FALSE) {
            n.bIgnoreThisFish = TRUE;
            // Marks the echo so that later columns do not link to it.
            n.criteria.bRemovedFish = TRUE;
            n.pPreviousInstance = &n;
        }
    }
}

} // namespace

void S_FISHID_vAddFishTargetListToHistory(FISH_TARGET_HISTORY *pHistory, const FISH_TARGET_LIST *pList)
{
    L_MUTEX_LockWait(RES_FISHID);
    const U16 u16New = s_u16Next(pHistory->u16IndexToMostRecentTargets);
    FISH_TARGET_LIST &col = pHistory->Items[u16New];
    S_FISHID_vCopyFishTargetList(&col, pList);
    if (col.bSimulatedFishList == FALSE) {
        // Linking must come before the index moves on: the look-back starts at the stored index,
        // which is still the previous column. The ring must hold more than 12 columns, or the
        // look-back would reach the slot being filled.
        for (U32 k = 0; k < col.u8NumberOfTargets; ++k) {
            s_vCheckAgainstHistory(pHistory, col.target[k]);
        }
    }
    pHistory->u16IndexToMostRecentTargets = u16New;
    L_MUTEX_Unlock(RES_FISHID);
}

// Repeats the newest column when there is no new list for it. Each copy is linked to its original,
// so the alarm does not fire again, and the original is hidden, so the fish is drawn once.
void S_FISHID_vDuplicateFishTargetListInHistory(FISH_TARGET_HISTORY *pHistory)
{
    L_MUTEX_LockWait(RES_FISHID);
    FISH_TARGET_LIST &src = pHistory->Items[pHistory->u16IndexToMostRecentTargets];
    const U16 u16New = s_u16Next(pHistory->u16IndexToMostRecentTargets);
    FISH_TARGET_LIST &dst = pHistory->Items[u16New];
    // Copied before the originals are hidden, so a visible fish stays visible in the new column.
    S_FISHID_vCopyFishTargetList(&dst, &src);
    for (U32 k = 0; k < dst.u8NumberOfTargets; ++k) {
        dst.target[k].pPreviousInstance = &src.target[k];
        src.target[k].bIgnoreThisFish = TRUE;
    }
    pHistory->u16IndexToMostRecentTargets = u16New;
    L_MUTEX_Unlock(RES_FISHID);
}

// Advances the ring without fish, which keeps it in step with the display, where each screen
// column stands for one history column.
void S_FISHID_vAddEmptyFishTargetListToHistory(FISH_TARGET_HISTORY *pHistory)
{
    L_MUTEX_LockWait(RES_FISHID);
    const U16 u16New = s_u16Next(pHistory->u16IndexToMostRecentTargets);
    pHistory->Items[u16New].u8NumberOfTargets = 0;
    pHistory->Items[u16New].bSimulatedFishList = FALSE;
    pHistory->u16IndexToMostRecentTargets = u16New;
    L_MUTEX_Unlock(RES_FISHID);
}

void S_FISHID_vCheckAlarm(const FISH_TARGET_HISTORY *pTargetHistory, const FISH_SIZE_ALARM FishAlarmSize)
{
    if (FishAlarmSize == FISH_SIZE_ALARM_OFF) {
        return;
    }
    const FISH_TARGET_LIST &col = pTargetHistory->Items[pTargetHistory->u16IndexToMostRecentTargets];
    BOOLEAN bLarge = FALSE, bMedium = FALSE, bSmall = FALSE;
    for (U32 k = 0; k < col.u8NumberOfTargets; ++k) {
        const FISH_TARGET &f = col.target[k];
        // A linked fish was already there in an earlier column, so only its first appearance can
        // raise the alarm.
        if (f.bIgnoreThisFish != FALSE || f.pPreviousInstance != nullptr) {
            continue;
        }
        bLarge = f.u8Size == 2 ? TRUE : bLarge;
        bMedium = f.u8Size == 1 ? TRUE : bMedium;
        bSmall = f.u8Size == 0 ? TRUE : bSmall;
    }
    // One signal at most, for the largest new fish. Under FISH_SIZE_ALARM_L a medium or small fish
    // signals nothing, and small ones need FISH_SIZE_ALARM_SML.
    if (bLarge != FALSE) {
        L_SEMA_Signal(SEMA_FISH_ALARM_LARGE);
    } else if (bMedium != FALSE && FishAlarmSize != FISH_SIZE_ALARM_L) {
        L_SEMA_Signal(SEMA_FISH_ALARM_MEDIUM);
    } else if (bSmall != FALSE && FishAlarmSize == FISH_SIZE_ALARM_SML) {
        L_SEMA_Signal(SEMA_FISH_ALARM_SMALL);
    }
}

namespace {

// Symbols by beam and size; beam 4 has none.
constexpr U32 kBeamsWithSymbols = 4;
const ICON *const FishIconsHorizontal[kBeamsWithSymbols][3] = {
    {&SmfishClr_icon, &MedfishClr_icon, &LrgfishClr_icon},
    {&Smfish_icon, &Medfish_icon, &Lrgfish_icon},
    {&fish_scl_icon, &fish_mcl_icon, &fish_lcl_icon},
    {&fish_scr_icon, &fish_mcr_icon, &fish_lcr_icon},
};
const ICON *const FishIconsVertical[kBeamsWithSymbols][3] = {
    {&SmfishClr_icon, &MedfishClr_icon, &LrgfishClr_icon},
    {&Smfish_icon, &Medfish_icon, &Lrgfish_icon},
    {&VertFishS_icon, &VertFishM_icon, &VertFishL_icon},
    {&VertFishS_icon, &VertFishM_icon, &VertFishL_icon},
};

constexpr COLOR kLabelBox = 0x3A08;
constexpr U8 kLabelAlpha = 0x33;
constexpr U32 kLabelBoxRise = 23;
// Depths in the history are taken as samples of 26 us, the unit the half-foot distances use as
// well.
constexpr U32 kHistorySamplePeriodUs = 26;
constexpr S32 kScreenRows = 480;

// The symbol of a fish that is drawn at all, else null.
const ICON *s_pSymbol(const ICON *const table[kBeamsWithSymbols][3], const FISH_TARGET &f, U32 u32Size)
{
    if (f.bIgnoreThisFish != FALSE || f.beam >= kBeamsWithSymbols) {
        return nullptr;
    }
    return table[f.beam][std::min<U32>(u32Size, 2)];
}

const FISH_TARGET_LIST &s_Column(const FISH_TARGET_HISTORY *pHistory, U32 u32Back)
{
    return pHistory->Items[s_u16Back(pHistory->u16IndexToMostRecentTargets, u32Back)];
}

// The caller's bitmap with its clip rectangle narrowed to the given bounds.
BITMAP s_Clipped(const BITMAP *pBmp, S32 s32Left, S32 s32Top, S32 s32Right, S32 s32Bottom)
{
    // Works on a copy, so the caller's clip rectangle stays as it was. Rows count upwards, hence
    // the larger bottom and the smaller top.
    BITMAP clip = *pBmp;
    clip.s32ClipLeft = std::max(clip.s32ClipLeft, s32Left);
    clip.s32ClipRight = std::min(clip.s32ClipRight, s32Right);
    clip.s32ClipBottom = std::max(clip.s32ClipBottom, s32Bottom);
    clip.s32ClipTop = std::min(clip.s32ClipTop, s32Top);
    return clip;
}

// A depth (or height) in history samples as the label text, in the display
// unit; 8-bit text.
void s_vLabelText(char *pcText, size_t size, double dSamples, UNIT_TYPE DepthUnits)
{
    // 5e-7 turns microseconds out and back into seconds one way: 400 samples at 1500 m/s are 7.8
    // m.
    const double dMetres =
        static_cast<double>(g_u32SpeedOfSoundInWater) * 5e-7 * dSamples * static_cast<double>(kHistorySamplePeriodUs);
    const double dValue = dGenericConvert(dMetres, U_METRES, DepthUnits);
    // The switch is at 9.95 and not 10, so that 9.97 reads "10" and not "10.0".
    std::snprintf(pcText, size, dValue < 9.95 ? "%.1f" : "%.0f", dValue);
}

// The label over a symbol whose top row is yIconTop, centred on column x.
void s_vDrawLabel(BITMAP *pBmp, S32 x, S32 yIconTop, double dSamples, UNIT_TYPE DepthUnits, COLOR NumberColor)
{
    char acText[32];
    s_vLabelText(acText, sizeof acText, dSamples, DepthUnits);
    const FONT_DEF *pFont = U_WSTRING_bIsUnicodeLanguage() != FALSE ? arialuni_size14_font_def_ptr
                                                                     : myriad_pro_bold_size14_font_def_ptr;
    const S32 w = static_cast<S32>(G_STRING_u32GetWidthNarrow(pFont, acText));
    const U32 u32Ascender = G_FONTS_u32GetAscenderHeight(pFont);
    const POINT box{x - w / 2 - 4, yIconTop + 1};
    // The height is unsigned, so a font taller than the rise would wrap; it gets a height of 1
    // instead.
    G_BOX_vDrawFilledAlpha(pBmp, kLabelBox, &box, static_cast<U32>(w + 5),
                           kLabelBoxRise > u32Ascender ? kLabelBoxRise - u32Ascender : 1, kLabelAlpha);
    POINT text{x - w / 2 - 1, yIconTop + 4};
    G_STRING_vPutNarrow(pBmp, NumberColor, &text, pFont, acText);
}

// A horizontal symbol centred on column x with its lower edge on row y + 1,
// with its label above it when the fish carries one.
void s_vDrawFish(BITMAP *pBmp, const ICON *pIcon, const FISH_TARGET &f, S32 x, S32 y, double dLabelSamples,
                 UNIT_TYPE DepthUnits, COLOR NumberColor)
{
    const S32 h = static_cast<S32>(G_ICON_u32GetHeight(pIcon));
    const POINT at{x - static_cast<S32>(G_ICON_u32GetWidth(pIcon)) / 2, y + 1};
    G_ICON_vPut(pBmp, pIcon, &at);
    if (f.bMarkPlusThisFish != FALSE) {
        s_vDrawLabel(pBmp, x, y + h, dLabelSamples, DepthUnits, NumberColor);
    }
}

// Screen columns a walk over the history may take: one per history column.
U32 s_u32Columns(S32 s32From, S32 s32To)
{
    // Both ends count, so columns 0 to 319 make 320. The cap keeps the walk from going round the
    // ring and drawing a fish twice.
    const S64 s64Span = static_cast<S64>(s32From) - s32To;
    return static_cast<U32>(std::min<S64>((s64Span < 0 ? -s64Span : s64Span) + 1, FISH_HISTORY_COLUMNS));
}

} // namespace

void S_FISHID_vDrawStandardFishHistory(BITMAP *pBmp, const FISH_TARGET_HISTORY *pTargetHistory,
                                       const PIXEL OldestColumn, const PIXEL NewestColumn, PIXEL BottomPixel,
                                       PIXEL TopPixel, const U32 u32UpperSamples, const U32 u32LowerSamples,
                                       const UNIT_TYPE DepthUnits, const COLOR NumberColor, const BOOLEAN bSlanted)
{
    if (pBmp == nullptr || pTargetHistory == nullptr || u32LowerSamples <= u32UpperSamples) {
        return;
    }
    const U32 u32Columns = s_u32Columns(OldestColumn, NewestColumn);
    // When slanted, each column back is drawn one row lower, so the clip's bottom moves down by
    // the whole width.
    const S32 s32Slant = bSlanted != FALSE ? std::abs(OldestColumn - NewestColumn) : 0;
    BITMAP clip = s_Clipped(pBmp, std::min(OldestColumn, NewestColumn), TopPixel,
                            std::max(OldestColumn, NewestColumn), BottomPixel - s32Slant);
    const S32 s32Step = OldestColumn < NewestColumn ? -1 : 1;
    const S64 s64Span = static_cast<S64>(u32LowerSamples) - u32UpperSamples;
    L_MUTEX_LockWait(RES_FISHID);
    for (U32 k = 0; k < u32Columns; ++k) {
        const S32 x = NewestColumn + static_cast<S32>(k) * s32Step;
        const S32 s32Drop = bSlanted != FALSE ? static_cast<S32>(k) : 0;
        const S64 s64Rows = static_cast<S64>(TopPixel) - BottomPixel + 1;
        const FISH_TARGET_LIST &col = s_Column(pTargetHistory, k);
        for (U32 j = 0; j < col.u8NumberOfTargets && j < FISH_TARGETS_PER_LIST; ++j) {
            const FISH_TARGET &f = col.target[j];
            const ICON *pIcon = s_pSymbol(FishIconsHorizontal, f, f.u8Size);
            if (pIcon == nullptr || f.u32DepthInSamples <= u32UpperSamples || f.u32DepthInSamples >= u32LowerSamples) {
                continue;
            }
            const S64 s64Below = static_cast<S64>(f.u32DepthInSamples) - u32UpperSamples;
            // Maps the depth range linearly onto the rows, shallow at the top. With rows 0 to 479
            // and samples 0 to 1000, depth 500 gives 479 + 1 - 240 = 240.
            const S32 y = static_cast<S32>(TopPixel - s32Drop + 1 - (s64Below * s64Rows) / s64Span);
            s_vDrawFish(&clip, pIcon, f, x, y, static_cast<double>(f.u32DepthInSamples), DepthUnits, NumberColor);
        }
    }
    L_MUTEX_Unlock(RES_FISHID);
}

void S_FISHID_vDrawBottomLockFishHistory(BITMAP *pBmp, const FISH_TARGET_HISTORY *pTargetHistory,
                                         const FULL_SCREEN_TSU *pTSUStore, const PIXEL LeftHandEdgePixel,
                                         const PIXEL RightHandEdgePixel, const U32 u32DisplayHeight,
                                         const U32 u32UpperSamples, const U32 u32LowerSamples,
                                         const UNIT_TYPE DepthUnits, const COLOR NumberColor)
{
    // Summed in 64 bits so that two large ranges cannot wrap; the total is a divisor below.
    const S64 s64Span = static_cast<S64>(u32UpperSamples) + u32LowerSamples;
    if (pBmp == nullptr || pTargetHistory == nullptr || pTSUStore == nullptr || s64Span == 0 ||
        RightHandEdgePixel < LeftHandEdgePixel) {
        return;
    }
    BITMAP clip = s_Clipped(pBmp, LeftHandEdgePixel, kScreenRows - 1, RightHandEdgePixel,
                            kScreenRows - static_cast<S32>(std::min<U32>(u32DisplayHeight, kScreenRows)));
    const U32 u32Columns = s_u32Columns(LeftHandEdgePixel, RightHandEdgePixel);
    // The bottoms are copied first, so that the store and the fish are never
    // locked together.
    U32 au32Bottom[TSU_COLUMNS];
    L_MUTEX_LockWait(RES_TSU);
    const U32 u32Next = pTSUStore->u32NextFreeColumn % TSU_COLUMNS;
    // The local array has TSU_COLUMNS entries, so the history must not have more columns than the
    // store.
    for (U32 k = 0; k < u32Columns; ++k) {
        // The column before the next free one is the newest, matching k = 0 in the fish history.
        // The added turns keep the unsigned sum from wrapping.
        au32Bottom[k] = pTSUStore->aTsuStore[(u32Next + 2 * TSU_COLUMNS - 1 - k) % TSU_COLUMNS].u32SmoothedDepthInSamples;
    }
    L_MUTEX_Unlock(RES_TSU);
    L_MUTEX_LockWait(RES_FISHID);
    for (U32 k = 0; k < u32Columns; ++k) {
        const S64 B = au32Bottom[k];
        const FISH_TARGET_LIST &col = s_Column(pTargetHistory, k);
        for (U32 j = 0; j < col.u8NumberOfTargets && j < FISH_TARGETS_PER_LIST; ++j) {
            const FISH_TARGET &f = col.target[j];
            const ICON *pIcon = s_pSymbol(FishIconsHorizontal, f, f.u8Size);
            const S64 d = f.u32DepthInSamples;
            if (pIcon == nullptr || d <= B - u32UpperSamples || d >= B + u32LowerSamples) {
                continue;
            }
            // Places the fish relative to the bottom B of its own column. With height 480, 300
            // samples above and 100 below, a fish 100 above the bottom gives 480 - 480 * 200 / 400
            // = 240. The label shows that height over the bottom, not the depth.
            const S32 y = static_cast<S32>(kScreenRows - (static_cast<S64>(u32DisplayHeight) * (d + u32UpperSamples - B)) / s64Span);
            s_vDrawFish(&clip, pIcon, f, RightHandEdgePixel - static_cast<S32>(k), y, static_cast<double>(B - d),
                        DepthUnits, NumberColor);
        }
    }
    L_MUTEX_Unlock(RES_FISHID);
}

void S_FISHID_vDrawVerticalFishHistory(const FISH_TARGET_HISTORY *pTargetHistory, BITMAP *pBmp,
                                       const POINT *pDeepestOldest, const POINT *pShallowestYoungest,
                                       const U32 u32LowerSamples, const UNIT_TYPE /*DepthUnits*/,
                                       const BOOLEAN bBroadflankActive)
{
    if (pTargetHistory == nullptr || pBmp == nullptr || pDeepestOldest == nullptr || pShallowestYoungest == nullptr ||
        u32LowerSamples == 0 || pShallowestYoungest->y < pDeepestOldest->y) {
        return;
    }
    const POINT &D = *pDeepestOldest;
    const POINT &S = *pShallowestYoungest;
    BITMAP clip = s_Clipped(pBmp, std::min(D.x, S.x), S.y, std::max(D.x, S.x), D.y);
    const U32 u32Rows = s_u32Columns(S.y, D.y);
    const S64 W = std::abs(static_cast<S64>(D.x) - S.x) + 1;
    const BOOLEAN bDeeperRight = D.x > S.x ? TRUE : FALSE;
    L_MUTEX_LockWait(RES_FISHID);
    // Time runs down the screen here, one row per history column with the newest at S.y, and depth
    // runs across from S.x to D.x.
    for (U32 i = 0; i < u32Rows && S.y - static_cast<S32>(i) >= 0; ++i) {
        const S32 s32Row = S.y - static_cast<S32>(i);
        const FISH_TARGET_LIST &col = s_Column(pTargetHistory, i);
        // With bBroadflankActive only the first entry of a column is drawn, with the medium symbol
        // whatever its size.
        const U32 u32Drawn = bBroadflankActive != FALSE ? std::min<U32>(col.u8NumberOfTargets, 1)
                                                        : std::min<U32>(col.u8NumberOfTargets, FISH_TARGETS_PER_LIST);
        for (U32 j = 0; j < u32Drawn; ++j) {
            const FISH_TARGET &f = col.target[j];
            const ICON *pIcon = s_pSymbol(FishIconsVertical, f, bBroadflankActive != FALSE ? 1 : f.u8Size);
            if (pIcon == nullptr || f.u32DepthInSamples >= u32LowerSamples) {
                continue;
            }
            const S64 s64Along = (static_cast<S64>(f.u32DepthInSamples) * W) / u32LowerSamples;
            // The symbol lies on the shallow side of its depth position in both directions. Over
            // 320 columns and 1000 samples, depth 500 is 160 along; with S.x = 0 and a symbol 16
            // wide, x is 144.
            const S32 x = bDeeperRight != FALSE
                              ? static_cast<S32>(S.x + s64Along - static_cast<S64>(G_ICON_u32GetWidth(pIcon)))
                              : static_cast<S32>(S.x + 1 - s64Along);
            const POINT at{x, s32Row - static_cast<S32>(G_ICON_u32GetHeight(pIcon)) / 2};
            G_ICON_vPut(&clip, pIcon, &at);
        }
    }
    L_MUTEX_Unlock(RES_FISHID);
}
