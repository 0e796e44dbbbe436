// Bottom detection: a per-sample threshold, a scan for echo runs above it,
// the choice among them by the beam's bottom tracker (s_depthalgorithms) and
// a time-weighted average of the beam's last five results. Process task only,
// unlocked statics.
#pragma once

#include "t_n_ping.h"
#include "types.h"
#include "unit_type.h"

inline constexpr U32 DEPTH_CANDIDATES = 10;
inline constexpr U32 DEPTH_BEAMS = 5;

// One echo run.
typedef struct tag_TARGETCANDIDATE {
    U32 u32StartIndex;             // first sample of the run
    U32 u32StopIndex;              // last sample of the run
    U32 u32PeakIndex;              // raw maximum (beams 0 and 1: refined leading edge)
    U8 u8TVGPeak;                  // largest TVG sample
    U8 u8RawPeak;                  // largest raw sample
    U32 u32ElongationMicroSeconds; // run length x sample period
    U64 u64Energy;                 // sum of antilog(moving average - threshold)
    U64 u64EnergyTotal;            // sum of antilog(TVG sample)
} TARGETCANDIDATE;

// The 2018 tracker of beams 0 and 1.
typedef struct tag_BottomTracker2018 {
    U32 u32PeakHist[11];           // last accepted peak indices
    U32 u32PeakHistTemp[11];       // work copy for the median
    U32 u32PeakHistIndex;          // next slot 0-10; above 10: the next peak refills
    U32 u32LockCount;              // 0-20; 16 and above is in lock
    U32 u32LastPeakIndex;          // tracked bottom, sample index
    U32 u32PatternInLockCount;     // 0-20, persistence of a pattern pointing elsewhere
    U32 u32PatternInLockPeakIndex; // where that pattern points
    U32 u32ReverseHoldCount;       // 0-50, pings in lock without a candidate near the bottom
    U32 u32EnergyTrackedPeak;      // smoothed energy of the tracked candidate (low 32 bits)
    U32 u32EnergyPeakZero;         // smoothed energy of the strongest candidate (low 32 bits)
    U32 u32PeakZeroPeakIndex;      // where the strongest candidate was last seen
    U32 u32PeakZeroPeakCnt;        // 0-5, pings it stayed there
} BottomTracker2018;

// The window tracker of beams 2 to 4.
typedef struct tag_BOTTOMTRACKER {
    U8 u8LockedCounter;                   // above 3 is locked; saturates at 255
    U8 u8TallestLockedCounter;            // reset on a lock, not otherwise used
    U32 u32DepthWindowSizeDividedBy2;     // half-width of the last window, us
    U32 u32PrevTallestDepthMicroseconds;  // strongest candidate of the last ping
    U32 u32LastLockedDepthMicroseconds;   // the tracked depth
    U32 u32LastLockTimeMs;                // ping time of the last lock
    U64 u64LockedEnergy;                  // energy of the candidate last locked on
    U64 u64TallestEnergy;                 // reset on a lock, not otherwise used
} BOTTOMTRACKER;

extern const U32 g_pu32AntiLogTable[256];
extern const U32 PU32_ANTI_LOG_TABLE_AMP[256];
extern BottomTracker2018 bottomTrackerData[DEPTH_BEAMS];
extern BOTTOMTRACKER BottomTrackerInfo[DEPTH_BEAMS];
// The beam's raw average (beams 0 to 2 hold one) that the leading-edge
// refinement reads.
const U8 *S_DEPTH_pu8RawAverage(BEAM Beam);

// The bottom of this ping as round-trip microseconds, 0 for none.
U32 S_DEPTH_u32FindDepth(PING_DESCRIPTOR *pPing, const U32 u32StartSearchMicroSeconds,
                         const U32 u32StopSearchMicroSeconds);
void S_DEPTH_vAddCandidateToList(TARGETCANDIDATE *pSortedCandidates, U32 *pu32CandidatesInList,
                                 const TARGETCANDIDATE *pCandidate, const U32 u32SizeOfList);
void S_DEPTH_vSetEnergyCriteriaFlag(BOOLEAN bEngeryAboveThreshold);
void S_DEPTH_vSetIceMode(BOOLEAN bIceMode);
U16 S_DEPTH_u16SelectDepthRange(const U16 u16DepthInAnyUnits, const UNIT_TYPE uUnits);
// The depth-dependent median threshold of the TVG samples d[] into t[].
void S_DEPTH_vMedianThresholdDepthDep2018b(const PING_DESCRIPTOR *pPing, U8 *pu8Threshold, const U8 *pData);
// An earlier, depth-independent form of the threshold (no caller): medians
// of the TVG samples pData[] at a fixed spacing, interpolated, lowered for
// transducer 8 and raised by the samples' mean distance from them, into
// pu8Threshold[0 .. samples - 1].
void S_DEPTH_vMedianThreshold(PING_DESCRIPTOR *pPing, U8 *pu8Threshold, const U8 *pData);
// The index of d feet in this ping's samples, rounded to the nearest sample.
U32 S_DEPTH_u32FeetToIndex(float fFeet, U32 u32SamplePeriodMicroSeconds);
// Forgets every tracker, average and smoothing slot (tests and restarts).
void S_DEPTH_vResetState();
