// The record layout of the sonar playback files (all fields big-endian): a
// 23-byte header (beam code, transmit frequency Hz, longitude, latitude,
// cycles, power, sample count, sample period) and then the samples. Plain
// functions, shared by the playback reader and the tool that writes files.
#pragma once

#include "types.h"

inline constexpr U32 S_SYNTHSIM_RECORD_HEADER_BYTES = 23;
inline constexpr U32 S_SYNTHSIM_MAX_SAMPLES = 89000;
inline constexpr U8 S_SYNTHSIM_MAX_BEAM_CODE = 4;

typedef struct tag_SYNTHSIM_RECORD {
    U8 u8BeamCode;                   // as stored: 0 to 4 (2 plays as beam 0, 3 as beam 4)
    U32 u32TransmitFrequencyHertz;
    S32 s32Longitude;
    S32 s32Latitude;
    U8 u8TransmitCycles;
    U8 u8TransmitPower;
    U32 u32NumberOfSamples;          // at most 89,000
    U32 u32SamplePeriodMicroSeconds;
} SYNTHSIM_RECORD;

// Decodes 23 header bytes; FALSE for a record the unit must not use (sample
// count above 89,000 or beam code above 4).
BOOLEAN S_SYNTHSIM_bDecodeHeader(const U8 *pu8Header, SYNTHSIM_RECORD *pRecord);
void S_SYNTHSIM_vEncodeHeader(const SYNTHSIM_RECORD *pRecord, U8 *pu8Header);
// A 32-bit big-endian index entry.
U32 S_SYNTHSIM_u32DecodeOffset(const U8 *pu8Entry);
void S_SYNTHSIM_vEncodeOffset(U32 u32Offset, U8 *pu8Entry);
