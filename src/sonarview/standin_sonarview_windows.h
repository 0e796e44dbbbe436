// stand-in until the real module lands: the sample-store column, the
// grey-scale table and the resampler of the sonar processing side. When their
// headers exist they are used; these fallbacks only keep the sonar views
// building until then, with the same names and fields.
#pragma once

#include "g_types.h"
#include "types.h"

#if __has_include("s_tsu.h")
#include "s_tsu.h"
#else
#include "t_n_ping.h" // SONAR_PING_LOCATION

inline constexpr U32 TSU_COLUMNS = 820;     // columns in one beam's store
inline constexpr U32 TSU_DATA_LENGTH = 2048; // bytes in one column's slot

typedef enum tag_HEADING_SOURCE : U32 {
    HEADING_SOURCE_NO_DATA = 0,
    HEADING_SOURCE_GPS = 1,
    HEADING_SOURCE_COMPASS = 2,
} HEADING_SOURCE;

typedef struct tag_TSU_STORE_COLUMN {
    U8 u8SampleFactor;                 // ping samples per stored sample, at least 1
    U32 u32SamplesInStore;             // samples held in au8Data; 0 for an empty column
    U8 *au8Data;                       // the column's own slot, fixed at set-up
    SONAR_PING_LOCATION Location;      // the boat's position at the ping
    float fDepthMetres;                // bottom depth, metres; 0 when none
    U32 u32SmoothedDepthInSamples;     // smoothed bottom, sample index of the undecimated ping
    BOOLEAN bNoiseTooHighForBlend;     // too noisy to blend into the 2-D picture
    U32 u32TimeStamp;                  // ping time, ms
    U32 u32TSUDataLength;              // capacity of au8Data: 2048
    HEADING_SOURCE HeadingSource;      // where the heading came from
    float fHeadingTrueDegrees;         // heading at the ping, degrees true
} TSU_STORE_COLUMN;

typedef struct tag_FULL_SCREEN_TSU {
    U32 u32NextFreeColumn;                  // next column written, also the oldest (0-819)
    TSU_STORE_COLUMN aTsuStore[TSU_COLUMNS]; // the ring
} FULL_SCREEN_TSU;
#endif

#if __has_include("s_grayscale.h")
#include "s_grayscale.h"
#else
typedef enum tag_POST_PROCESS_MODE : U32 {
    POST_PROCESS_NONE = 0,
    POST_PROCESS_PALEBAND = 1,
    POST_PROCESS_BOTTOM_BLACK = 2,
    POST_PROCESS_INVERSE = 3,
    POST_PROCESS_SIDESCAN = 4,
} POST_PROCESS_MODE;

typedef struct tag_GRAYSCALE_TABLE {
    COLOR acColor[256];                 // colour of each amplitude
    S32 *ps32IndexTable;                // palette index of each amplitude, or null
    POST_PROCESS_MODE ePostProcessMode; // how the table was built
} GRAYSCALE_TABLE;

void S_GRAYSCALE_vCategorize(U8 *pu8ReturnData, COLOR *pCategorizedData, S32 *pIndexData, U32 u32Length,
                             const GRAYSCALE_TABLE *pTable, U32 u32BottomBlackStartIndex, S8 s8GainAdjustment);
#endif

#if __has_include("s_fresamp.h")
#include "s_fresamp.h"
#else
void S_FRESAMPLE_vFastResample(const U8 *pu8InData, U32 u32InputLength, U32 u32ExtentOfInputData, U8 *pu8OutData,
                               U32 u32OutputLength);
#endif

#include "s_fishid.h"
