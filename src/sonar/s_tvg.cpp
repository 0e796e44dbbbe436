// Time-varied gain over run-length coded attenuation curves.
#include "s_tvg.h"

#include <initializer_list>
#include <atomic>

#include "s_transducer.h"
#include "sonar_tables.h"

const RLE_TVG_DESCRIPTOR *const pTvg50kHzTable = &TvgCurve50kHz;
const RLE_TVG_DESCRIPTOR *const pTvg83kHzTable = &TvgCurve83kHz;
const RLE_TVG_DESCRIPTOR *const pTvg83kHzTableIceMode = &TvgCurve83kHzIce;
const RLE_TVG_DESCRIPTOR *const pTvg200kHzTable = &TvgCurve200kHz;
const RLE_TVG_DESCRIPTOR *const pTvg200kHzClearTable = &TvgCurve200kHzClear;
const RLE_TVG_DESCRIPTOR *const pTvg200kHzTableIceMode = &TvgCurve200kHzIce;
const RLE_TVG_DESCRIPTOR *const pTvg455kHzTable = &TvgCurve455kHz;
const RLE_TVG_DESCRIPTOR *const pTvg800kHzTable = &TvgCurve800kHz;
const RLE_TVG_DESCRIPTOR *const pTvg455kHzTableMaxMode = &TvgCurve455kHzMax;
const RLE_TVG_DESCRIPTOR *const pTvg800kHzTableMaxMode = &TvgCurve800kHzMax;
const RLE_TVG_DESCRIPTOR *const pTvg455kHzTableGen2 = &TvgCurve455kHzGen2;
const RLE_TVG_DESCRIPTOR *const pTvg800kHzTableGen2 = &TvgCurve800kHzGen2;
const RLE_TVG_DESCRIPTOR *const pTvg1210kHzTableGen2 = &TvgCurve1210kHzGen2;
const RLE_TVG_DESCRIPTOR *const pTvg455kHzTableMaxModeGen2 = &TvgCurve455kHzMaxGen2;
const RLE_TVG_DESCRIPTOR *const pTvg800kHzTableMaxModeGen2 = &TvgCurve800kHzMaxGen2;
const RLE_TVG_DESCRIPTOR *const pTvg1210kHzTableMaxModeGen2 = &TvgCurve1210kHzMaxGen2;

namespace {

// Written by the process task, read by whoever runs the gain (the ping task
// through the inverse): single flags, relaxed atomics.
std::atomic<BOOLEAN> s_b2DTvgOn{FALSE};
std::atomic<BOOLEAN> s_bImagingTvgOn{FALSE};
std::atomic<BOOLEAN> s_bIceMode{FALSE};

constexpr U32 kSuppressionZoneMicroSeconds = 8192;
// Change in attenuation at the start of the ping: the row follows the water type, the column is
// the level minus 1. A higher level suppresses less, and negative entries lower the curve's
// attenuation.
constexpr S16 s16SuppressionSlopes[2][10] = {
    {90, 60, 40, 20, 10, 0, -10, -20, -30, -40},
    {130, 110, 100, 90, 80, 60, 40, 20, 10, 0},
};

BOOLEAN s_bIn(U8 u8Id, std::initializer_list<U8> ids)
{
    for (U8 id : ids) {
        if (id == u8Id) {
            return TRUE;
        }
    }
    return FALSE;
}

// Walks a curve in step with the samples.
struct TVG_WALK {
    const RLE_TVG_DESCRIPTOR *pCurve;
    U32 u32Scale;
    U32 u32Run = 0;
    U32 u32End = 0;
    U32 u32Att = 0;

    TVG_WALK(const RLE_TVG_DESCRIPTOR *p, U32 u32S) : pCurve(p), u32Scale(u32S)
    {
        u32End = p->pAttDepthTable[0].u32RunLengthMicroSeconds;
        u32Att = s_u32Scaled(p->pAttDepthTable[0].u8Attenuation);
    }
    // The scale counts in 1/1024: 512 turns an attenuation of 100 into 50, and 1024 leaves it
    // alone. Zero means unscaled, not zero attenuation.
    U32 s_u32Scaled(U8 u8Att) const { return u32Scale != 0 ? (u8Att * u32Scale) >> 10 : u8Att; }
    // Only moves forward, so t must not fall between calls. One step may cross several runs: with
    // runs of 100 and 50, t = 120 moves to the second, which ends at 150. Past the table's end the
    // last entry stays in force.
    void vAdvanceTo(U32 t)
    {
        while (u32Run + 1 < pCurve->u32TableLength && u32End < t) {
            ++u32Run;
            u32Att = s_u32Scaled(pCurve->pAttDepthTable[u32Run].u8Attenuation);
            u32End += pCurve->pAttDepthTable[u32Run].u32RunLengthMicroSeconds;
        }
    }
};

} // namespace

void S_TVG_TvgRawSonarSet2DMode(BOOLEAN bOn) { s_b2DTvgOn.store(bOn); }
void S_TVG_TvgRawSonarSetImagingMode(BOOLEAN bOn) { s_bImagingTvgOn.store(bOn); }
void S_TVG_vSetIceMode(BOOLEAN bOn) { s_bIceMode.store(bOn); }

// Below 100 kHz the beam plays no part; from there up, beams 2 to 4 get the imaging choice only if
// the current transducer is in the matching list. Flags and transducer are read at each call, so
// the same ping can get another curve after a change.
const RLE_TVG_DESCRIPTOR *S_TVG_pSelectCurve(BEAM Beam, U32 f)
{
    const BOOLEAN bIce = s_bIceMode.load();
    if (f < 60000) {
        return pTvg50kHzTable;
    }
    if (f < 100000) {
        return bIce != FALSE ? pTvg83kHzTableIceMode : pTvg83kHzTable;
    }
    const U8 u8Xdcr = S_TRANSDUCER_u8CurrentTransducer();
    const BOOLEAN bSI = s_bIn(u8Xdcr, {5, 9, 10, 16, 25, 26, 31, 34, 36, 37});
    const BOOLEAN bDI = s_bIn(u8Xdcr, {15, 17, 18, 26, 28, 30, 31, 33, 35, 36, 37});
    if (((Beam == 2 || Beam == 3) && bSI != FALSE) || (Beam == 4 && bDI != FALSE)) {
        if (s_bImagingTvgOn.load() != FALSE) {
            return f >= 600000 ? pTvg800kHzTable : pTvg455kHzTable;
        }
        return f >= 600000 ? pTvg800kHzTableMaxMode : pTvg455kHzTableMaxMode;
    }
    if (f < 300000) {
        // Ice mode outranks the 2-D flag in this band.
        if (bIce != FALSE) {
            return pTvg200kHzTableIceMode;
        }
        return s_b2DTvgOn.load() != FALSE ? pTvg200kHzClearTable : pTvg200kHzTable;
    }
    return f >= 600000 ? pTvg800kHzTable : pTvg455kHzTable;
}

void S_TVG_TvgRawSonar(const PING_DESCRIPTOR *pPing, const U8 *pu8RawData, U8 *pu8TvgdData, U8 u8SuppressionLevel,
                       BOOLEAN bUseSuppression, U32 eWaterType, U32 u32TvgScale)
{
    // The curve is chosen once, so a flag changed during the loop cannot split one ping between
    // two curves.
    TVG_WALK walk(S_TVG_pSelectCurve(pPing->Beam, pPing->u32TransmitFrequencyHertz), u32TvgScale);
    const U32 n = pPing->u32NumberOfSamples;
    const U32 u32Period = pPing->u32SamplePeriodMicroSeconds;
    // Levels outside 1-10 are outside the contract; clamp rather than read past the table.
    const U32 u32Level = u8SuppressionLevel < 1 ? 1 : (u8SuppressionLevel > 10 ? 10 : u8SuppressionLevel);
    const S32 s0 = s16SuppressionSlopes[eWaterType == 1 ? 1 : 0][u32Level - 1];
    U32 t = 0;
    for (U32 i = 0; i < n; ++i) {
        const U32 raw = pu8RawData[i];
        if (bUseSuppression != FALSE && t < kSuppressionZoneMicroSeconds) {
            // The extra fades linearly to zero at 8192: slope 90 at t = 4096 adds 45, so an
            // attenuation of 20 becomes 65 and a raw 100 gives 35. The casts keep the arithmetic
            // signed, as a negative slope would otherwise wrap.
            S32 s32Total = static_cast<S32>(walk.u32Att) +
                           s0 * static_cast<S32>(kSuppressionZoneMicroSeconds - t) /
                               static_cast<S32>(kSuppressionZoneMicroSeconds);
            // An 8-bit sample cannot reach 256, so the result is zero; a negative total is raised
            // to zero so that the output never exceeds the raw sample.
            if (s32Total >= 256) {
                pu8TvgdData[i] = 0;
            } else {
                s32Total = s32Total < 0 ? 0 : s32Total;
                pu8TvgdData[i] = static_cast<U8>(raw > static_cast<U32>(s32Total) ? raw - s32Total : 0);
            }
        } else {
            pu8TvgdData[i] = static_cast<U8>(raw > walk.u32Att ? raw - walk.u32Att : 0);
        }
        t += u32Period;
        walk.vAdvanceTo(t);
    }
}

// Adds the attenuation back from the unscaled curve. It restores a sample only if the forward pass
// took off the same attenuation, without suppression, and left the sample above zero.
void S_TVG_ReverseTvgSonar(const PING_DESCRIPTOR *pPing, const U8 *pu8TvgdData, U8 *pu8RawData)
{
    TVG_WALK walk(S_TVG_pSelectCurve(pPing->Beam, pPing->u32TransmitFrequencyHertz), 0);
    U32 t = 0;
    for (U32 i = 0; i < pPing->u32NumberOfSamples; ++i) {
        const U32 in = pu8TvgdData[i];
        // Zero stays zero because the forward pass clips there and the original is lost. With an
        // attenuation of 50, 30 becomes 80 and 230 stops at 255 instead of wrapping.
        pu8RawData[i] = static_cast<U8>(in == 0 ? 0 : (in + walk.u32Att > 255 ? 255 : in + walk.u32Att));
        t += pPing->u32SamplePeriodMicroSeconds;
        walk.vAdvanceTo(t);
    }
}
