// Return accumulators and the column hand-out: pings between two display
// columns are peak-held into the open buffer; a hand-out freezes it as the
// column and opens the other.
#include <algorithm>
#include <cstring>

#include "h_database.h"
#include "l_mutex.h"
#include "s_fresamp.h"
#include "t_n_process_internal.h"

namespace {

// Pings enter through vPlaceInAccumulator or vOverwriteAccumulator into pu8Data[u8Use];
// T_N_PROCESS_eGetDataForDisplay builds a column from that buffer and then flips u8Use. The second
// buffer lets the last column be rebuilt while no new ping has come in.
RETURN_ACCUMULATOR Accumulator[ACCUMULATOR_BEAMS];
// The beams' mutexes, known before the task sets the accumulators up (the
// history may ask for a column first).
constexpr RESOURCE ResourceList[ACCUMULATOR_BEAMS] = {RES_ACC_83, RES_ACC_200, RES_ACC_455_L, RES_ACC_455_R,
                                                     RES_ACC_SHORT_TRANMIT};

// Tries ICHT, then IHDC, then IHDG, and stops at the first key that is both fetched and valid.
// With none, fHeadingTrueDegrees keeps its old content, so a reader has to look at HeadingSource
// first.
void s_vHeading(TSU_STORE_COLUMN *pTsu)
{
    float f = 0.0f;
    BOOLEAN bValid = FALSE;
    if ((H_DATABASE_bFetchFloat(FCID("ICHT"), &f, &bValid, nullptr) != FALSE && bValid != FALSE) ||
        (H_DATABASE_bFetchFloat(FCID("IHDC"), &f, &bValid, nullptr) != FALSE && bValid != FALSE)) {
        pTsu->HeadingSource = HEADING_SOURCE_COMPASS;
        pTsu->fHeadingTrueDegrees = f;
    } else if (H_DATABASE_bFetchFloat(FCID("IHDG"), &f, &bValid, nullptr) != FALSE && bValid != FALSE) {
        pTsu->HeadingSource = HEADING_SOURCE_GPS;
        pTsu->fHeadingTrueDegrees = f;
    } else {
        pTsu->HeadingSource = HEADING_SOURCE_NO_DATA;
    }
}

// Resamples src[offset ..] (available samples beyond the offset) into dst.
void s_vResampleFrom(const U8 *pu8Src, U32 u32Have, U32 u32Offset, U32 u32Use, U8 *pu8Dst, U32 u32Size)
{
    if (pu8Dst == nullptr) {
        return;
    }
    // An offset past the end gives zero available samples and a pointer clamped to the end of the
    // data. With 1000 samples held, offset 300 leaves 700 and offset 1200 leaves 0.
    const U32 u32Available = u32Offset < u32Have ? u32Have - u32Offset : 0;
    S_FRESAMPLE_vFastResample(pu8Src + std::min(u32Offset, u32Have), u32Use, u32Available, pu8Dst, u32Size);
}

// Filled by position in T_N_PROCESS_eGetDataForDisplay, so a change in field order must be made
// there too. Offsets and use counts are in full-resolution accumulator samples.
struct HAND_OUT {
    TSU_STORE_COLUMN *pTsu;
    U8 *pu8Display, *pu8Zoom, *pu8Keel, *pu8Lower, *pu8Upper;
    U32 u32Offset, u32Use, u32ZoomOffset, u32ZoomUse, u32KeelOffset, u32KeelUse;
    U32 u32SizeDisplay, u32SizeZoom, u32SizeKeel, u32SizeLower, u32SizeUpper;
    FISH_TARGET_LIST *pFish;
};

// Runs with the beam's mutex held by the caller. Buffer b is only read, so the same column can be
// built again later.
void s_vBuild(RETURN_ACCUMULATOR &acc, U32 b, const HAND_OUT &h)
{
    const U32 s = acc.u32NumberOfSamples[b];
    U32 u32Factor = 1;
    if (h.pTsu != nullptr) {
        const U32 L = h.pTsu->u32TSUDataLength != 0 ? h.pTsu->u32TSUDataLength : TSU_DATA_LENGTH;
        // Rounds up so the column fits: 2500 samples into a length of 1000 give factor 3 and 833
        // stored samples. The minimum of 1 keeps the divisions below valid when the buffer is
        // empty.
        u32Factor = std::max<U32>(1, (s + L - 1) / L);
        h.pTsu->u8SampleFactor = static_cast<U8>(std::min<U32>(u32Factor, 255));
        h.pTsu->u32SamplesInStore = s / u32Factor;
        if (h.pTsu->au8Data != nullptr) {
            S_FRESAMPLE_vFastResample(acc.pu8Data[b], s, s, h.pTsu->au8Data, h.pTsu->u32SamplesInStore);
        }
        h.pTsu->Location = acc.Location;
        h.pTsu->fDepthMetres = acc.fDepthMetres;
        h.pTsu->u32SmoothedDepthInSamples = acc.u32SmoothedDepthInSamples;
        h.pTsu->bNoiseTooHighForBlend = acc.bNoiseTooHigh[b];
        h.pTsu->u32TimeStamp = acc.u32TimeStamp;
        s_vHeading(h.pTsu);
        if (h.pTsu->au8Data != nullptr) {
            // These three views are drawn from the already reduced store column, so offset and
            // length shrink by the same factor: offset 600 at factor 3 becomes 200.
            const U32 u32Off = h.u32Offset / u32Factor;
            const U32 u32Use = h.u32Use / u32Factor;
            s_vResampleFrom(h.pTsu->au8Data, h.pTsu->u32SamplesInStore, u32Off, u32Use, h.pu8Display, h.u32SizeDisplay);
            s_vResampleFrom(h.pTsu->au8Data, h.pTsu->u32SamplesInStore, u32Off, u32Use, h.pu8Lower, h.u32SizeLower);
            s_vResampleFrom(h.pTsu->au8Data, h.pTsu->u32SamplesInStore, u32Off, u32Use, h.pu8Upper, h.u32SizeUpper);
        }
    }
    // Zoom and keel views read the full-resolution buffer with unscaled offsets, which is why they
    // work without a store column.
    s_vResampleFrom(acc.pu8Data[b], s, h.u32ZoomOffset, h.u32ZoomUse, h.pu8Zoom, h.u32SizeZoom);
    s_vResampleFrom(acc.pu8Data[b], s, h.u32KeelOffset, h.u32KeelUse, h.pu8Keel, h.u32SizeKeel);
    if (h.pFish != nullptr) {
        S_FISHID_vCopyFishTargetList(h.pFish, &acc.FishTargetList);
    }
}

} // namespace

// Turns a depth into the sample index of its echo: sound travels down and back, hence 2,000,000
// microseconds instead of 1,000,000. At 1463 m/s, 10 m takes 13670 us, and at a 26 us period that
// is (13670 + 13) / 26 = 526 samples.
U32 T_N_PROCESS_u32MetresToSamples(float fMetres, U32 u32Period)
{
    if (fMetres <= 0.0f || u32Period == 0) {
        return 0;
    }
    const float fUs = fMetres * 2000000.0f / static_cast<float>(g_u32SpeedOfSoundInWater);
    return (static_cast<U32>(fUs) + u32Period / 2) / u32Period;
}

U32 T_N_PROCESS_u32MetresTo26usSamples(float fMetres) { return T_N_PROCESS_u32MetresToSamples(fMetres, 26); }

void vInitializeAccumulators()
{
    for (U32 beam = 0; beam < ACCUMULATOR_BEAMS; ++beam) {
        RETURN_ACCUMULATOR &acc = Accumulator[beam];
        acc.u32NumberOfSamples[0] = acc.u32NumberOfSamples[1] = 0;
        acc.bNoiseTooHigh[0] = acc.bNoiseTooHigh[1] = FALSE;
        acc.u8Use = 0;
        acc.Location = SONAR_PING_LOCATION{};
        acc.fDepthMetres = 0.0f;
        acc.u32DepthInSamples = acc.u32SmoothedDepthInSamples = 0;
        acc.u32RtsSamples = 0;
        acc.FishTargetList.u8NumberOfTargets = 0;
        acc.FishTargetList.bSimulatedFishList = FALSE;
        acc.u32TimeStamp = 0;
        acc.Resource = ResourceList[beam];
    }
}

// Beam indexes the arrays unchecked, so it must be below ACCUMULATOR_BEAMS, and pu8Data must hold
// the ping's sample count up to the clamp.
void vPlaceInAccumulator(BEAM Beam, const PING_DESCRIPTOR *pReturn, const U8 *pu8Data,
                         const FISH_TARGET_LIST *pFishTargetList)
{
    RETURN_ACCUMULATOR &acc = Accumulator[Beam];
    const U32 n = std::min(pReturn->u32NumberOfSamples, ACCUMULATOR_SAMPLES);
    L_MUTEX_LockWait(ResourceList[Beam]);
    const U32 u = acc.u8Use;
    // Only the overlap is peak-held; the rest of a longer ping is copied. With 800 samples held
    // and 1000 arriving, 800 are compared and 200 appended. An empty buffer gives m = 0, so stale
    // bytes from an earlier column never mix in.
    const U32 m = std::min(acc.u32NumberOfSamples[u], n);
    U8 *pu8Buf = acc.pu8Data[u];
    for (U32 i = 0; i < m; ++i) {
        pu8Buf[i] = std::max(pu8Buf[i], pu8Data[i]);
    }
    std::memcpy(pu8Buf + m, pu8Data + m, n - m);
    std::memcpy(acc.pu8RtsData, pu8Data, n);
    acc.u32NumberOfSamples[u] = std::max(acc.u32NumberOfSamples[u], n);
    acc.u32RtsSamples = n;
    acc.Location = pReturn->Location;
    acc.fDepthMetres = pReturn->fDepthMetres;
    acc.u32DepthInSamples = T_N_PROCESS_u32MetresTo26usSamples(pReturn->fDepthMetres);
    // Moves an eighth of the way to each new depth: 800 followed by 880 gives (5600 + 880) >> 3 =
    // 810. A real ping without depth keeps the old value; the first depth and simulated pings are
    // taken directly.
    if (pReturn->bSimulated == FALSE && acc.u32SmoothedDepthInSamples != 0) {
        if (acc.u32DepthInSamples != 0) {
            acc.u32SmoothedDepthInSamples = (7 * acc.u32SmoothedDepthInSamples + acc.u32DepthInSamples) >> 3;
        }
    } else {
        acc.u32SmoothedDepthInSamples = acc.u32DepthInSamples;
    }
    // The flag is only set here, so one noisy ping marks the whole column until a hand-out reopens
    // the buffer or the accumulators are cleared.
    if (bNoiseTooHighFlag[Beam] != FALSE) {
        acc.bNoiseTooHigh[u] = TRUE;
    }
    S_FISHID_vMergeFishTargetLists(&acc.FishTargetList, pFishTargetList);
    if (acc.u32TimeStamp == 0) {
        acc.u32TimeStamp = pReturn->u32TimeStampMilliSeconds;
    }
    L_MUTEX_Unlock(ResourceList[Beam]);
}

// Replaces the open buffer with the descriptor's own pu8TvgdData instead of peak-holding. Depth is
// not smoothed and the fish list is left alone.
void vOverwriteAccumulator(BEAM Beam, const PING_DESCRIPTOR *pReturn)
{
    RETURN_ACCUMULATOR &acc = Accumulator[Beam];
    const U32 n = std::min(pReturn->u32NumberOfSamples, ACCUMULATOR_SAMPLES);
    L_MUTEX_LockWait(ResourceList[Beam]);
    const U32 u = acc.u8Use;
    std::memcpy(acc.pu8Data[u], pReturn->pu8TvgdData, n);
    std::memcpy(acc.pu8RtsData, pReturn->pu8TvgdData, n);
    acc.u32NumberOfSamples[u] = acc.u32RtsSamples = n;
    acc.Location = pReturn->Location;
    acc.fDepthMetres = pReturn->fDepthMetres;
    acc.u32DepthInSamples = acc.u32SmoothedDepthInSamples = T_N_PROCESS_u32MetresTo26usSamples(pReturn->fDepthMetres);
    if (bNoiseTooHighFlag[Beam] != FALSE) {
        acc.bNoiseTooHigh[u] = TRUE;
    }
    acc.u32TimeStamp = pReturn->u32TimeStampMilliSeconds;
    L_MUTEX_Unlock(ResourceList[Beam]);
}

// Holds the beam's mutex through build and flip, so no ping can slip in between and be lost when
// the buffers change roles.
ACCUMULATOR_STATUS T_N_PROCESS_eGetDataForDisplay(
    BEAM Beam, TSU_STORE_COLUMN *pTsuStore, U8 *pu8DisplayDestination, U32 u32InputOffset, U32 u32InputSamplesToUse,
    U8 *pu8ZoomDestination, U32 u32ZoomInputOffset, U32 u32ZoomInputSamplesToUse, U8 *pu8KeelsightDestination,
    U32 u32KeelsightInputOffset, U32 u32KeelsightInputSamplesToUse, FISH_TARGET_LIST *pFishTargetList,
    U32 u32SizeOfDisplayDestination, U32 u32SizeOfZoomDestination, U32 u32SizeOfKeelsightDestination,
    BOOLEAN bForceResample, BOOLEAN *pbNoiseTooHigh, U8 *pu8LowerDisplayDestination,
    U32 u32SizeOfLowerDisplayDestination, U8 *pu8UpperDisplayDestination, U32 u32SizeOfUpperDisplayDestination)
{
    BOOLEAN bDummy = FALSE;
    BOOLEAN *pbNoise = pbNoiseTooHigh != nullptr ? pbNoiseTooHigh : &bDummy;
    if (Beam >= ACCUMULATOR_BEAMS) {
        *pbNoise = FALSE;
        return ACCUMULATOR_HAD_NO_DATA;
    }
    const HAND_OUT h{pTsuStore,
                     pu8DisplayDestination, pu8ZoomDestination, pu8KeelsightDestination, pu8LowerDisplayDestination,
                     pu8UpperDisplayDestination,
                     u32InputOffset, u32InputSamplesToUse, u32ZoomInputOffset, u32ZoomInputSamplesToUse,
                     u32KeelsightInputOffset, u32KeelsightInputSamplesToUse,
                     u32SizeOfDisplayDestination, u32SizeOfZoomDestination, u32SizeOfKeelsightDestination,
                     u32SizeOfLowerDisplayDestination, u32SizeOfUpperDisplayDestination, pFishTargetList};
    RETURN_ACCUMULATOR &acc = Accumulator[Beam];
    L_MUTEX_LockWait(ResourceList[Beam]);
    const U32 u = acc.u8Use;
    const U32 o = 1 - u;
    ACCUMULATOR_STATUS eResult = ACCUMULATOR_HAD_NEW_DATA;
    // Nothing arrived since the last flip. A forced resample rebuilds the previous column from the
    // other buffer; otherwise the destinations stay untouched and the status says whether a
    // previous column exists.
    if (acc.u32NumberOfSamples[u] == 0) {
        *pbNoise = acc.bNoiseTooHigh[o];
        if (bForceResample != FALSE) {
            s_vBuild(acc, o, h);
        } else {
            eResult = acc.u32NumberOfSamples[o] != 0 ? ACCUMULATOR_HAD_NO_NEW_DATA : ACCUMULATOR_HAD_NO_DATA;
        }
    } else {
        *pbNoise = acc.bNoiseTooHigh[u];
        s_vBuild(acc, u, h);
    }
    // Flips only when the open buffer has data, so repeated requests without pings keep the last
    // column. From u8Use 0 with 1200 samples, buffer 0 stays frozen at 1200 while buffer 1 is
    // emptied and opened.
    if (acc.u32NumberOfSamples[acc.u8Use] != 0) {
        acc.u8Use = static_cast<U8>(1 - acc.u8Use);
        acc.u32NumberOfSamples[acc.u8Use] = 0;
        acc.bNoiseTooHigh[acc.u8Use] = FALSE;
    }
    acc.FishTargetList.u8NumberOfTargets = 0;
    acc.FishTargetList.bSimulatedFishList = FALSE;
    acc.u32TimeStamp = 0;
    L_MUTEX_Unlock(ResourceList[Beam]);
    return eResult;
}

void T_N_PROCESS_vGetRtsDataForDisplay(BEAM Beam, U8 *pu8DisplayDestination, U32 u32InputOffset,
                                       U32 u32InputSamplesToUse, U32 u32SizeOfDestination)
{
    if (pu8DisplayDestination == nullptr || Beam >= ACCUMULATOR_BEAMS) {
        return;
    }
    RETURN_ACCUMULATOR &acc = Accumulator[Beam];
    L_MUTEX_LockWait(ResourceList[Beam]);
    // Reading does not consume the ping: the same strip is available until the next ping replaces
    // it.
    s_vResampleFrom(acc.pu8RtsData, acc.u32RtsSamples, u32InputOffset, u32InputSamplesToUse, pu8DisplayDestination,
                    u32SizeOfDestination);
    L_MUTEX_Unlock(ResourceList[Beam]);
}

U32 T_N_PROCESS_u32GetSmoothedDepthInSamples(BEAM Beam)
{
    if (Beam >= ACCUMULATOR_BEAMS) {
        return 0;
    }
    RETURN_ACCUMULATOR &acc = Accumulator[Beam];
    L_MUTEX_LockWait(ResourceList[Beam]);
    const U32 u32Depth = acc.u32SmoothedDepthInSamples;
    L_MUTEX_Unlock(ResourceList[Beam]);
    return u32Depth;
}

void T_N_PROCESS_vClearAllAccumulators()
{
    for (U32 beam = 0; beam < ACCUMULATOR_BEAMS; ++beam) {
        RETURN_ACCUMULATOR &acc = Accumulator[beam];
        L_MUTEX_LockWait(ResourceList[beam]);
        // u8Use can stay as it is, since with both counts at 0 either buffer may be the open one.
        // The smoothed depth of 0 set below makes the next ping's depth be taken directly, not
        // averaged with the old one.
        acc.u32NumberOfSamples[0] = acc.u32NumberOfSamples[1] = 0;
        acc.bNoiseTooHigh[0] = acc.bNoiseTooHigh[1] = FALSE;
        acc.Location = SONAR_PING_LOCATION{};
        acc.fDepthMetres = 0.0f;
        acc.u32DepthInSamples = acc.u32SmoothedDepthInSamples = 0;
        acc.FishTargetList.u8NumberOfTargets = 0;
        acc.FishTargetList.bSimulatedFishList = FALSE;
        acc.u32TimeStamp = 0;
        L_MUTEX_Unlock(ResourceList[beam]);
    }
}
