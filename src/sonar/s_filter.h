// Ping-to-ping echo filters: exponential average, the 2-of-2 filter, noise
// removal, and the 3 x 3 sharpening of imaging display columns. Plain
// functions over byte arrays with explicit lengths; no locks, no allocation.
#pragma once

#include "beam.h"
#include "types.h"

typedef enum tag_FILTER_TYPE {
    NO_FILTER = 0,
    SHARP_FILTER_1L = 1,
    SHARP_FILTER_1M = 2,
    SHARP_FILTER_1H = 3,
} FILTER_TYPE;

// One running average per beam (process task only).
extern U8 s_u8ExponentialAverageData[5][89000];

void S_FILTER_vInitExponentialAverageData();
void S_FILTER_vGetExponentialAverageData(U32 u32NumberOfSamples, BEAM Beam, const U8 *pu8RawSonarData,
                                         U8 *pu8DecayedAverageData, U8 u8AveragingFactor);
void S_FILTER_v2of2Filter(U32 u32NumberOfSamples, const U8 *pu8Input, U8 *pu8PrevInput, U8 *pu8Output,
                          BOOLEAN bMinFilter);
// pu8FilterOut may be pu8FilterIn.
void S_FILTER_vNoiseRemoval(U32 u32NumberOfSamples, const U8 *pu8NoiseIn, const U8 *pu8FilterIn, U8 *pu8FilterOut,
                            U8 u8NoiseLevel);
void S_FILTER_vFilterAndNoiseRemoval(U32 u32NumberOfSamples, const U8 *pu8RawSonarData, U8 *pu8FilteredData,
                                     U8 *pu8PreviousRawData, BOOLEAN b2Of2FilterActive, U8 u8BackgroundNoiseLevel);
// Sharpens the middle of the last three columns (so the output is one column
// behind); pu8FilterBuffer holds three lines of u32PixelsInRow bytes.
void S_FILTER_v2D_Flankview_Filter(U32 u32NumberOfSamples, const U8 *pu8In, U8 *pu8Out, FILTER_TYPE eFilter,
                                   S32 *ps32Line, U8 *pu8FilterBuffer, U32 u32PixelsInRow);
