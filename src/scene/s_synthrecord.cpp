// Big-endian fields of the playback files, written and read byte by byte.
#include "s_synthrecord.h"

namespace {

// Converts playback record headers and index entries between memory and big-endian bytes. Decoding
// and encoding share one pair of byte helpers and the same fixed offsets, so a layout change must
// be made in both directions.
U32 s_u32Be32(const U8 *pu8)
{
    // Each byte is widened to U32 first; promoted to a signed int, 0x80 or more shifted by 24
    // would not fit.
    return static_cast<U32>(pu8[0]) << 24 | static_cast<U32>(pu8[1]) << 16 | static_cast<U32>(pu8[2]) << 8 |
           static_cast<U32>(pu8[3]);
}

void s_vPutBe32(U8 *pu8, U32 u32Value)
{
    for (int i = 0; i < 4; ++i) {
        // Shifts run 24, 16, 8, 0, so 89000 (0x00015BA8) is stored as 00 01 5B A8.
        pu8[i] = static_cast<U8>(u32Value >> (24 - 8 * i));
    }
}

} // namespace

BOOLEAN S_SYNTHSIM_bDecodeHeader(const U8 *pu8Header, SYNTHSIM_RECORD *pRecord)
{
    pRecord->u8BeamCode = pu8Header[0];
    pRecord->u32TransmitFrequencyHertz = s_u32Be32(pu8Header + 1);
    pRecord->s32Longitude = static_cast<S32>(s_u32Be32(pu8Header + 5));
    pRecord->s32Latitude = static_cast<S32>(s_u32Be32(pu8Header + 9));
    pRecord->u8TransmitCycles = pu8Header[13];
    pRecord->u8TransmitPower = pu8Header[14];
    pRecord->u32NumberOfSamples = s_u32Be32(pu8Header + 15);
    pRecord->u32SamplePeriodMicroSeconds = s_u32Be32(pu8Header + 19);
    // The record is already filled in when this yields FALSE; 89000 samples pass, 89001 do not.
    return pRecord->u32NumberOfSamples <= S_SYNTHSIM_MAX_SAMPLES && pRecord->u8BeamCode <= S_SYNTHSIM_MAX_BEAM_CODE
               ? TRUE
               : FALSE;
}

// Applies no limits, so it also writes records that decoding rejects.
void S_SYNTHSIM_vEncodeHeader(const SYNTHSIM_RECORD *pRecord, U8 *pu8Header)
{
    pu8Header[0] = pRecord->u8BeamCode;
    s_vPutBe32(pu8Header + 1, pRecord->u32TransmitFrequencyHertz);
    s_vPutBe32(pu8Header + 5, static_cast<U32>(pRecord->s32Longitude));
    s_vPutBe32(pu8Header + 9, static_cast<U32>(pRecord->s32Latitude));
    pu8Header[13] = pRecord->u8TransmitCycles;
    pu8Header[14] = pRecord->u8TransmitPower;
    s_vPutBe32(pu8Header + 15, pRecord->u32NumberOfSamples);
    s_vPutBe32(pu8Header + 19, pRecord->u32SamplePeriodMicroSeconds);
}

U32 S_SYNTHSIM_u32DecodeOffset(const U8 *pu8Entry) { return s_u32Be32(pu8Entry); }
void S_SYNTHSIM_vEncodeOffset(U32 u32Offset, U8 *pu8Entry) { s_vPutBe32(pu8Entry, u32Offset); }
