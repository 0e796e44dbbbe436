// Time-varied gain: a run-length coded attenuation curve per frequency,
// walked in step with the samples, with surface-clutter suppression in the
// first 8192 us; and its inverse for the simulated source.
#pragma once

#include "t_n_ping.h"
#include "types.h"

typedef struct tag_ATT_DEPTH_PAIR {
    U8 u8Attenuation;             // subtracted from each sample of the run
    U32 u32RunLengthMicroSeconds; // round-trip time the run lasts
} ATT_DEPTH_PAIR;

typedef struct tag_RLE_TVG_DESCRIPTOR {
    U32 u32TableLength;
    const ATT_DEPTH_PAIR *pAttDepthTable;
} RLE_TVG_DESCRIPTOR;

extern const RLE_TVG_DESCRIPTOR *const pTvg50kHzTable;
extern const RLE_TVG_DESCRIPTOR *const pTvg83kHzTable;
extern const RLE_TVG_DESCRIPTOR *const pTvg83kHzTableIceMode;
extern const RLE_TVG_DESCRIPTOR *const pTvg200kHzTable;
extern const RLE_TVG_DESCRIPTOR *const pTvg200kHzClearTable;
extern const RLE_TVG_DESCRIPTOR *const pTvg200kHzTableIceMode;
extern const RLE_TVG_DESCRIPTOR *const pTvg455kHzTable;
extern const RLE_TVG_DESCRIPTOR *const pTvg800kHzTable;
extern const RLE_TVG_DESCRIPTOR *const pTvg455kHzTableMaxMode;
extern const RLE_TVG_DESCRIPTOR *const pTvg800kHzTableMaxMode;
// Curves of the second-generation imaging elements; no selection reaches
// them yet.
extern const RLE_TVG_DESCRIPTOR *const pTvg455kHzTableGen2;
extern const RLE_TVG_DESCRIPTOR *const pTvg800kHzTableGen2;
extern const RLE_TVG_DESCRIPTOR *const pTvg1210kHzTableGen2;
extern const RLE_TVG_DESCRIPTOR *const pTvg455kHzTableMaxModeGen2;
extern const RLE_TVG_DESCRIPTOR *const pTvg800kHzTableMaxModeGen2;
extern const RLE_TVG_DESCRIPTOR *const pTvg1210kHzTableMaxModeGen2;

// eWaterType: WATER_TYPE (0 fresh, 1 salt deep, 2 salt shallow).
void S_TVG_TvgRawSonar(const PING_DESCRIPTOR *pPing, const U8 *pu8RawData, U8 *pu8TvgdData, U8 u8SuppressionLevel,
                       BOOLEAN bUseSuppression, U32 eWaterType, U32 u32TvgScale);
void S_TVG_ReverseTvgSonar(const PING_DESCRIPTOR *pPing, const U8 *pu8TvgdData, U8 *pu8RawData);
void S_TVG_TvgRawSonarSet2DMode(BOOLEAN bOn);
void S_TVG_TvgRawSonarSetImagingMode(BOOLEAN bOn);
void S_TVG_vSetIceMode(BOOLEAN bOn);
// The curve a ping of this beam and frequency uses.
const RLE_TVG_DESCRIPTOR *S_TVG_pSelectCurve(BEAM Beam, U32 u32TransmitFrequencyHertz);
