// The process task: turns each ping the ping task hands over into a finished
// display column (filters, gain, depth, fish, imaging boost), publishes the
// depth keys, and feeds the return accumulators that the history side drains
// once per display column.
#pragma once

#include <atomic>

#include "beam.h"
#include "l_mutex.h"
#include "s_fishid.h"
#include "s_tsu.h"
#include "t_n_ping.h"
#include "types.h"

inline constexpr U32 ACCUMULATOR_BEAMS = 5;
inline constexpr U32 ACCUMULATOR_SAMPLES = 89000;

typedef enum tag_ACCUMULATOR_STATUS {
    ACCUMULATOR_HAD_NO_DATA = 0,     // no ping since start or the last clear
    ACCUMULATOR_HAD_NEW_DATA = 1,    // a column was built
    ACCUMULATOR_HAD_NO_NEW_DATA = 2, // no ping since the last hand-out: repeat the previous column
} ACCUMULATOR_STATUS;

// One beam's hand-over point. Every field is guarded by Resource (the beam's
// RES_ACC_... mutex, lock level LOCK_RES_TASK; RES_FISHID may be taken
// inside it; never two accumulator mutexes at once).
typedef struct tag_RETURN_ACCUMULATOR {
    U8 pu8Data[2][ACCUMULATOR_SAMPLES]; // [u8Use] receives pings, the other holds the column last handed out
    U32 u32NumberOfSamples[2];          // samples in each buffer; 0 = empty
    BOOLEAN bNoiseTooHigh[2];           // a ping merged into the buffer was too noisy
    SONAR_PING_LOCATION Location;       // position of the last ping merged
    float fDepthMetres;                 // depth of the last ping merged, metres
    U32 u32DepthInSamples;              // that depth in 26 us samples
    U32 u32SmoothedDepthInSamples;      // smoothed depth in 26 us samples
    U8 u8Use;                           // buffer receiving pings, 0 or 1
    U8 pu8RtsData[ACCUMULATOR_SAMPLES]; // the last ping alone, for the amplitude strip
    U32 u32RtsSamples;                  // samples in pu8RtsData
    FISH_TARGET_LIST FishTargetList;    // fish of the pings of the current column
    U32 u32TimeStamp;                   // ms of the column's first ping (overwrite: last); 0 none
    RESOURCE Resource;                  // the beam's mutex
} RETURN_ACCUMULATOR;

// The depth chooser's memory (process task; counters may lose one count
// when the view task's sample form interleaves, which only delays a switch).
typedef struct tag_BEAM_DEPTH_HISTORY {
    BEAM LastChosenBeam;
    U32 u32HFBeamValidCnt;
    U32 u32HFBeamInValidCnt;
    U32 u32LFBeamValidCnt;
    U32 u32LFBeamInValidCnt;
    U32 u32ShortTxBeamValidCnt;
    U32 u32ShortTxBeamInValidCnt;
    U32 u32UnknownDepth;
} BEAM_DEPTH_HISTORY;

// Metres per second: 1463 fresh water, 1500 salt. Set by the history task
// on the water setting and read by the ping, process and view tasks without
// a lock: atomic.
extern std::atomic<U32> g_u32SpeedOfSoundInWater;

// The task body.
void T_N_PROCESS_vMain();
// Noise-too-high flag of a beam from a noise measure (no caller here).
void T_N_PROCESS_vUpdateNoiseTooHighFlags(BEAM Beam, U8 u8NoiseMeasure);

// Depth choice and publishing.
float T_N_PROCESS_fSelectBestDepthInMeters(float f200depth, float fLFdepth, float fShortTxDepth);
float T_N_PROCESS_fSelectBestDepthInMetersDIModels(float f200depth, float f455depth);
U32 T_N_PROCESS_u32SelectBestDepthInSamples(U32 u32DepthSamples200, U32 u32DepthSamplesLF);
void T_N_PROCESS_vUpdateDepthInDatabase(float fDepthInMetres);

// The column hand-out: the beam's next column into the sample-store column
// and the given destinations (each may be null; the display, lower and upper
// destinations need pTsuStore). *pbNoiseTooHigh is always written.
ACCUMULATOR_STATUS T_N_PROCESS_eGetDataForDisplay(
    BEAM Beam, TSU_STORE_COLUMN *pTsuStore, U8 *pu8DisplayDestination, U32 u32InputOffset, U32 u32InputSamplesToUse,
    U8 *pu8ZoomDestination, U32 u32ZoomInputOffset, U32 u32ZoomInputSamplesToUse, U8 *pu8KeelsightDestination,
    U32 u32KeelsightInputOffset, U32 u32KeelsightInputSamplesToUse, FISH_TARGET_LIST *pFishTargetList,
    U32 u32SizeOfDisplayDestination, U32 u32SizeOfZoomDestination, U32 u32SizeOfKeelsightDestination,
    BOOLEAN bForceResample, BOOLEAN *pbNoiseTooHigh, U8 *pu8LowerDisplayDestination,
    U32 u32SizeOfLowerDisplayDestination, U8 *pu8UpperDisplayDestination, U32 u32SizeOfUpperDisplayDestination);
void T_N_PROCESS_vGetRtsDataForDisplay(BEAM Beam, U8 *pu8DisplayDestination, U32 u32InputOffset,
                                       U32 u32InputSamplesToUse, U32 u32SizeOfDestination);
U32 T_N_PROCESS_u32GetSmoothedDepthInSamples(BEAM Beam);
void T_N_PROCESS_vClearAllAccumulators();
