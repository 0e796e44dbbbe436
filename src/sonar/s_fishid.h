// Fish identification: short echoes above the bottom sized small, medium or
// large, merged per display column and kept in a ring parallel to the
// picture. RES_FISHID (lock level LOCK_RES_TASK, taken inside a beam's
// accumulator mutex) guards the search list, merges and history appends.
#pragma once

#include "beam.h"
#include "g_types.h"
#include "types.h"
#include "unit_type.h"

inline constexpr U32 FISH_TARGETS_PER_LIST = 6;
inline constexpr U32 FISH_POTENTIAL_TARGETS = 12;
inline constexpr U32 FISH_HISTORY_COLUMNS = 820;

typedef enum tag_FISH_SIZE_ALARM {
    FISH_SIZE_ALARM_OFF = 0,
    FISH_SIZE_ALARM_SML = 1,   // all sizes
    FISH_SIZE_ALARM_ML = 2,    // medium and large
    FISH_SIZE_ALARM_L = 3,     // large only
} FISH_SIZE_ALARM;

typedef struct tag_FISH_CRITERIA {
    U8 u8MinPeakAmplitude;     // sizing table's small threshold
    U8 u8MaxPeakAmplitude;     // sizing table's maximum peak
    BOOLEAN bRemovedFish;      // failed its own criteria in the history check
    U32 u32MinElongationUs;    // shortest echo, microseconds (unscaled hold)
    U32 u32MaxElongationUs;    // longest echo, microseconds (unscaled hold)
    U32 u32ElongationUs;       // measured echo length, microseconds
} FISH_CRITERIA;

typedef struct tag_FISH_TARGET {
    U32 u32DepthInSamples;     // echo peak, samples from the transmit pulse
    U8 u8Size;                 // 0 small, 1 medium, 2 large
    U8 u8Peak;                 // peak TVG amplitude
    BEAM beam;                 // beam of the echo (the history check may make it 1)
    BOOLEAN bIgnoreThisFish;   // not drawn, not alarmed
    BOOLEAN bMarkPlusThisFish; // drawn with its depth label (beams 0, 1 and 4)
    FISH_CRITERIA criteria;    // limits the echo was judged by
    struct tag_FISH_TARGET *pPreviousInstance; // same fish in an older column; itself when removed
} FISH_TARGET;

typedef struct tag_FISH_TARGET_LIST {
    U8 u8NumberOfTargets;      // 0 to 6
    BOOLEAN bSimulatedFishList;// placed by the simulated source
    FISH_TARGET target[FISH_TARGETS_PER_LIST];
} FISH_TARGET_LIST;

typedef struct tag_POTENTIAL_FISH_TARGET_LIST {
    U8 u8NumberOfTargets;      // 0 to 12
    FISH_TARGET target[FISH_POTENTIAL_TARGETS];
} POTENTIAL_FISH_TARGET_LIST;

typedef struct tag_FISH_TARGET_HISTORY {
    U16 u16IndexToMostRecentTargets;           // newest column, 0 to 819
    FISH_TARGET_LIST Items[FISH_HISTORY_COLUMNS];
} FISH_TARGET_HISTORY;

typedef struct tag_FISH_SIZE_THRESHOLD {
    U8 u8Small;
    U8 u8Medium;
    U8 u8Large;
} FISH_SIZE_THRESHOLD;

typedef struct tag_FISH_SIZING_TABLE {
    U8 u8MaxPeak;
    FISH_SIZE_THRESHOLD Table[11];             // by fish sensitivity 0 to 10
} FISH_SIZING_TABLE;

typedef struct tag_SLOPETESTVALUE {
    U8 u8MinimumSlope;
    U32 u32ValidUntilSample;                   // in 26 us samples
} SLOPETESTVALUE;

extern const SLOPETESTVALUE FishSlopeTestValues[4];
extern POTENTIAL_FISH_TARGET_LIST ListOfPotentialTargets;

struct tag_PING_DESCRIPTOR;
struct tag_FULL_SCREEN_TSU;

// Up to 6 fish of this ping, largest peak first (process task).
void S_FISHID_vScanForFish(FISH_TARGET_LIST *pFishTargetList, struct tag_PING_DESCRIPTOR *pReturn,
                           const U32 eWaterType, const U8 u8FishSensitivity);
void vExtractFishFromReturnIntoList(const struct tag_PING_DESCRIPTOR *pReturn, const U32 u32DepthInMicroSeconds,
                                    const U32 eWaterType, const U8 u8FishSensitivity);
int iCompareTargets(const void *pTarget1, const void *pTarget2);

void S_FISHID_vCopyFishTargetList(FISH_TARGET_LIST *pDestination, const FISH_TARGET_LIST *pSource);
void S_FISHID_vMergeFishTargetLists(FISH_TARGET_LIST *pExistingFish, const FISH_TARGET_LIST *pNewFish);

void S_FISHID_vInitialiseHistory(FISH_TARGET_HISTORY *pHistory);
void S_FISHID_vAddFishTargetListToHistory(FISH_TARGET_HISTORY *pHistory, const FISH_TARGET_LIST *pList);
void S_FISHID_vDuplicateFishTargetListInHistory(FISH_TARGET_HISTORY *pHistory);
void S_FISHID_vAddEmptyFishTargetListToHistory(FISH_TARGET_HISTORY *pHistory);

// The drawings run on the view task under RES_FISHID (the depth labels take
// the font lock inside it) and draw into a copy of the bitmap whose clip
// rectangle is narrowed to the picture's area, never widened. Ignored fish
// and fish of beam 4 (which has no symbols) are not drawn.
//
// A 2-D picture: the newest column at NewestColumn, one screen column per
// history column towards OldestColumn; depths between the two sample limits
// map onto TopPixel..BottomPixel (y grows upward). With bSlanted both edges
// drop one row per column.
void S_FISHID_vDrawStandardFishHistory(BITMAP *pBmp, const FISH_TARGET_HISTORY *pTargetHistory,
                                       const PIXEL OldestColumn, const PIXEL NewestColumn, PIXEL BottomPixel,
                                       PIXEL TopPixel, const U32 u32UpperSamples, const U32 u32LowerSamples,
                                       const UNIT_TYPE DepthUnits, const COLOR NumberColor, const BOOLEAN bSlanted);
// A bottom-locked picture: u32UpperSamples above and u32LowerSamples below
// each column's smoothed bottom in the beam's sample store fill the lowest
// u32DisplayHeight rows; the labels give the height above the bottom.
void S_FISHID_vDrawBottomLockFishHistory(BITMAP *pBmp, const FISH_TARGET_HISTORY *pTargetHistory,
                                         const struct tag_FULL_SCREEN_TSU *pTSUStore,
                                         const PIXEL LeftHandEdgePixel, const PIXEL RightHandEdgePixel,
                                         const U32 u32DisplayHeight, const U32 u32UpperSamples,
                                         const U32 u32LowerSamples, const UNIT_TYPE DepthUnits,
                                         const COLOR NumberColor);
// A side-looking strip scrolling downwards: the newest column on the row of
// pShallowestYoungest, depth growing from its x towards pDeepestOldest's.
// With bBroadflankActive only each column's first fish, as a medium symbol.
void S_FISHID_vDrawVerticalFishHistory(const FISH_TARGET_HISTORY *pTargetHistory, BITMAP *pBmp,
                                       const POINT *pDeepestOldest, const POINT *pShallowestYoungest,
                                       const U32 u32LowerSamples, const UNIT_TYPE DepthUnits,
                                       const BOOLEAN bBroadflankActive);

// Signals the fish-alarm semaphore of the largest new fish of the newest
// column that the setting asks for.
void S_FISHID_vCheckAlarm(const FISH_TARGET_HISTORY *pTargetHistory, const FISH_SIZE_ALARM FishAlarmSize);

// The minimum slope at a sample; *pu32NextSlopeChangeIndex the sample at
// which the next row begins.
U8 S_DEPTH_u8GetMinimumSlopeValue(U32 *pu32NextSlopeChangeIndex, const U32 u32SamplesSinceTransmit,
                                  const SLOPETESTVALUE *pSlopeTable, const U32 u32SamplePeriodMicroseconds);
