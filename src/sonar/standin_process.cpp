// stand-in until the real module lands: the process task returns every
// descriptor to the pool after a naive bottom search, publishes the depth,
// keeps each beam's newest ping as its accumulator and hands one display
// column per ping to the history's intake.
#include <algorithm>
#include <cstring>
#include <unistd.h>

#include "l_mutex.h"
#include "l_sema.h"
#include "t_n_process.h"

#include "h_database.h"
#include "h_memory.h"
#include "h_tick.h"
#include "l_mbox.h"
#include "l_queue.h"
#include "sonar_neighbours.h"
#include "t_n_ping.h"

U32 g_u32SpeedOfSoundInWater = 1463;

namespace {

// The first strong return below the surface clutter, in metres.
float s_fNaiveBottom(const PING_DESCRIPTOR *pDesc)
{
    // Half the distance sound travels in one sample period, as the echo goes out and back: 26 us
    // at 1463 m/s gives about 0.019 m.
    const double dMetresPerSample = pDesc->u32SamplePeriodMicroSeconds * 1e-6 * g_u32SpeedOfSoundInWater / 2.0;
    // Skips the first 1.5 m, 78 samples at 26 us. The fallback avoids a division by zero when the
    // period is 0.
    const U32 u32Skip = static_cast<U32>(1.5 / (dMetresPerSample > 0 ? dMetresPerSample : 0.019));
    for (U32 i = u32Skip; i < pDesc->u32NumberOfSamples; ++i) {
        if (pDesc->pu8RawSonarData[i] > 110) {
            return static_cast<float>(i * dMetresPerSample);
        }
    }
    // 0 means that no bottom was found; the callers test for a depth above 0.
    return 0.0f;
}

// The newest ping of each beam, in 26 us samples; guarded by the beam's
// accumulator mutex.
struct STANDIN_ACCUMULATOR {
    U8 au8Data[ACCUMULATOR_SAMPLES];
    // Valid bytes in au8Data; 0 marks an empty accumulator.
    U32 u32Samples;
    float fDepthMetres;
    // Set when a ping is stored, cleared when the display reads it.
    BOOLEAN bNew;
};
STANDIN_ACCUMULATOR s_aAcc[ACCUMULATOR_BEAMS];
// Indexed by beam number like s_aAcc, so the order must follow the BEAM values; a swapped entry
// would lock the wrong beam's data.
constexpr RESOURCE kAccResource[ACCUMULATOR_BEAMS] = {RES_ACC_83, RES_ACC_200, RES_ACC_455_L, RES_ACC_455_R,
                                                      RES_ACC_SHORT_TRANMIT};

void s_vAccumulate(const PING_DESCRIPTOR *pDesc, float fBottom)
{
    // The beam indexes both arrays and the period is a divisor below, so both are checked before
    // the lock is taken.
    if (pDesc->Beam >= ACCUMULATOR_BEAMS || pDesc->u32SamplePeriodMicroSeconds == 0) {
        return;
    }
    STANDIN_ACCUMULATOR &acc = s_aAcc[pDesc->Beam];
    L_MUTEX_Lock(kAccResource[pDesc->Beam]);
    // The pictures count depth in 26 us samples whatever the ping's own period.
    const U64 u64Span = static_cast<U64>(pDesc->u32NumberOfSamples) * pDesc->u32SamplePeriodMicroSeconds / 26;
    // 1000 samples of 52 us become 2000 of 26 us; a longer ping is cut to the buffer. The 64-bit
    // product keeps long pings from overflowing.
    acc.u32Samples = static_cast<U32>(std::min<U64>(u64Span, ACCUMULATOR_SAMPLES));
    for (U32 i = 0; i < acc.u32Samples; ++i) {
        // Nearest earlier source sample: at 52 us, slots 0 and 1 both read sample 0; at 13 us,
        // slot 1 reads sample 2.
        const U64 u64Src = static_cast<U64>(i) * 26 / pDesc->u32SamplePeriodMicroSeconds;
        acc.au8Data[i] = u64Src < pDesc->u32NumberOfSamples ? pDesc->pu8RawSonarData[u64Src] : 0;
    }
    acc.fDepthMetres = fBottom;
    acc.bNew = TRUE;
    L_MUTEX_Unlock(kAccResource[pDesc->Beam]);
}

// Nearest-sample resampling of [u32Offset, u32Offset + u32Count) into u32Size bytes.
void s_vResample(const STANDIN_ACCUMULATOR &acc, U8 *pu8Dest, U32 u32Offset, U32 u32Count, U32 u32Size)
{
    // A null destination means the caller does not want that picture.
    if (pu8Dest == nullptr) {
        return;
    }
    for (U32 i = 0; i < u32Size; ++i) {
        // With offset 100, count 400 and size 200, byte 50 comes from sample 100 + 50 * 400 / 200
        // = 200.
        const U64 u64Src = u32Offset + (u32Size != 0 ? static_cast<U64>(i) * u32Count / u32Size : 0);
        // Positions beyond the stored ping are written as 0, so the destination is filled to its
        // full size.
        pu8Dest[i] = u64Src < acc.u32Samples ? acc.au8Data[u64Src] : 0;
    }
}

} // namespace

// Weak, so a strong definition elsewhere in the program replaces it at link time. It copies the
// beam's newest ping into whichever destinations are given, all under one lock, so that they show
// the same ping.
__attribute__((weak)) ACCUMULATOR_STATUS T_N_PROCESS_eGetDataForDisplay(
    BEAM Beam, TSU_STORE_COLUMN *pTsuStore, U8 *pu8DisplayDestination, U32 u32InputOffset, U32 u32InputSamplesToUse,
    U8 *pu8ZoomDestination, U32 u32ZoomInputOffset, U32 u32ZoomInputSamplesToUse, U8 *pu8KeelsightDestination,
    U32 u32KeelsightInputOffset, U32 u32KeelsightInputSamplesToUse, FISH_TARGET_LIST *pFishTargetList,
    U32 u32SizeOfDisplayDestination, U32 u32SizeOfZoomDestination, U32 u32SizeOfKeelsightDestination,
    BOOLEAN bForceResample, BOOLEAN *pbNoiseTooHigh, U8 *pu8LowerDisplayDestination,
    U32 u32SizeOfLowerDisplayDestination, U8 *pu8UpperDisplayDestination, U32 u32SizeOfUpperDisplayDestination)
{
    *pbNoiseTooHigh = FALSE;
    if (Beam >= ACCUMULATOR_BEAMS) {
        return ACCUMULATOR_HAD_NO_DATA;
    }
    STANDIN_ACCUMULATOR &acc = s_aAcc[Beam];
    L_MUTEX_Lock(kAccResource[Beam]);
    ACCUMULATOR_STATUS eStatus = ACCUMULATOR_HAD_NO_DATA;
    // A forced resample reads the ping again even if it was already shown, and it too is reported
    // as new data.
    if (acc.u32Samples != 0 && (acc.bNew != FALSE || bForceResample != FALSE)) {
        eStatus = ACCUMULATOR_HAD_NEW_DATA;
        acc.bNew = FALSE;
        if (pTsuStore != nullptr) {
            // Rounded up so that the thinned ping fits the store: 5000 samples into 2000 bytes
            // give a factor of 3 and 1666 bytes, where a factor of 2 would give 2500.
            const U32 u32Factor = std::max<U32>(1, (acc.u32Samples + pTsuStore->u32TSUDataLength - 1) /
                                                       std::max<U32>(1, pTsuStore->u32TSUDataLength));
            pTsuStore->u8SampleFactor = static_cast<U8>(std::min<U32>(u32Factor, 255));
            pTsuStore->u32SamplesInStore = acc.u32Samples / u32Factor;
            for (U32 i = 0; i < pTsuStore->u32SamplesInStore && pTsuStore->au8Data != nullptr; ++i) {
                pTsuStore->au8Data[i] = acc.au8Data[i * u32Factor];
            }
            pTsuStore->fDepthMetres = acc.fDepthMetres;
            // Depth to round-trip microseconds, then to 26 us samples; adding 13 rounds to the
            // nearest. 10 m at 1463 m/s is 13670 us, which gives sample 526.
            pTsuStore->u32SmoothedDepthInSamples =
                static_cast<U32>(acc.fDepthMetres * 2000000.0f / static_cast<float>(g_u32SpeedOfSoundInWater) + 13) / 26;
        }
        s_vResample(acc, pu8DisplayDestination, u32InputOffset, u32InputSamplesToUse, u32SizeOfDisplayDestination);
        s_vResample(acc, pu8ZoomDestination, u32ZoomInputOffset, u32ZoomInputSamplesToUse, u32SizeOfZoomDestination);
        s_vResample(acc, pu8KeelsightDestination, u32KeelsightInputOffset, u32KeelsightInputSamplesToUse,
                    u32SizeOfKeelsightDestination);
        // The lower and upper pictures take the same stretch of the ping as the main one and
        // differ only in size.
        s_vResample(acc, pu8LowerDisplayDestination, u32InputOffset, u32InputSamplesToUse,
                    u32SizeOfLowerDisplayDestination);
        s_vResample(acc, pu8UpperDisplayDestination, u32InputOffset, u32InputSamplesToUse,
                    u32SizeOfUpperDisplayDestination);
        if (pFishTargetList != nullptr) {
            *pFishTargetList = FISH_TARGET_LIST{};
        }
    } else if (acc.u32Samples != 0) {
        // There is a ping, but it was already handed out; the destinations are left untouched.
        eStatus = ACCUMULATOR_HAD_NO_NEW_DATA;
    }
    L_MUTEX_Unlock(kAccResource[Beam]);
    return eStatus;
}

__attribute__((weak)) void T_N_PROCESS_vGetRtsDataForDisplay(BEAM Beam, U8 *pu8DisplayDestination, U32 u32InputOffset,
                                                             U32 u32InputSamplesToUse, U32 u32SizeOfDestination)
{
    if (Beam >= ACCUMULATOR_BEAMS || pu8DisplayDestination == nullptr) {
        return;
    }
    L_MUTEX_Lock(kAccResource[Beam]);
    // Leaves bNew alone, so this read does not take the ping away from
    // T_N_PROCESS_eGetDataForDisplay.
    s_vResample(s_aAcc[Beam], pu8DisplayDestination, u32InputOffset, u32InputSamplesToUse, u32SizeOfDestination);
    L_MUTEX_Unlock(kAccResource[Beam]);
}

__attribute__((weak)) U32 T_N_PROCESS_u32GetSmoothedDepthInSamples(BEAM Beam)
{
    if (Beam >= ACCUMULATOR_BEAMS) {
        return 0;
    }
    L_MUTEX_Lock(kAccResource[Beam]);
    const float f = s_aAcc[Beam].fDepthMetres;
    // Only the copy of the depth needs the lock; the conversion works on the local value.
    L_MUTEX_Unlock(kAccResource[Beam]);
    return static_cast<U32>(f * 2000000.0f / static_cast<float>(g_u32SpeedOfSoundInWater) + 13) / 26;
}

__attribute__((weak)) void T_N_PROCESS_vClearAllAccumulators()
{
    for (U32 b = 0; b < ACCUMULATOR_BEAMS; ++b) {
        L_MUTEX_Lock(kAccResource[b]);
        // A count of 0 is enough to empty the beam, since readers never go past it; the old bytes
        // stay in place.
        s_aAcc[b].u32Samples = 0;
        s_aAcc[b].bNew = FALSE;
        L_MUTEX_Unlock(kAccResource[b]);
    }
}

void T_N_PROCESS_vMain()
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, static_cast<long>(gettid()));
    H_DATABASE_bUpdateEverythingU32(FCID("TSNR"), M_PROCESS, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    U32 u32Pings = 0;
    U32 u32Stamp = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    // Kept for the log only: the addresses are compared to count the different descriptors that
    // have come by.
    const PING_DESCRIPTOR *apSeen[PING_DESCRIPTOR_COUNT] = {};
    U32 u32Seen = 0;
    // Columns go into the history's store and rings, which exist once it says so.
    L_SEMA_Wait(SEMA_TNHIST_WAIT);
    for (;;) {
        GENERIC_MESSAGE *pMsg = L_MBOX_ReceiveWait(M_PROCESS);
        if (pMsg == nullptr) {
            return;
        }
        if (pMsg->Cmd == CMD_ID_SONAR_PROCESS_PING) {
            PING_DESCRIPTOR *pDesc = reinterpret_cast<PING_MESSAGE *>(pMsg)->pReturnDescriptor;
            const float fBottom = s_fNaiveBottom(pDesc);
            // Only beams up to BEAM_200KHZ publish a depth, and a ping without a bottom leaves the
            // last published values as they are.
            if (fBottom > 0.0f && pDesc->Beam <= BEAM_200KHZ) {
                H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), fBottom, P_NORMAL, D_DEPTH, nullptr, 2);
                // The displayed range reaches a fifth below the bottom: 10 m gives 12 m.
                H_DATABASE_bUpdateEverythingFloat(FCID("CSLD"), fBottom * 1.2f, P_NORMAL, D_DEPTH, nullptr,
                                                  DB_TIMEOUT_NEVER);
            }
            U32 u32Index = 0;
            while (u32Index < u32Seen && apSeen[u32Index] != pDesc) {
                ++u32Index;
            }
            if (u32Index == u32Seen && u32Seen < PING_DESCRIPTOR_COUNT) {
                apSeen[u32Seen++] = pDesc;
            }
            if (++u32Pings % 50 == 0) {
                // Unsigned subtraction keeps the average over the last 50 pings right even when
                // the timer wraps.
                const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
                log_me("sonar: %u pings, %u descriptors seen, this one #%u: beam %u, %u samples (%u ms of echo), "
                       "%u Hz, bottom %.1f m; %u ms per ping",
                       u32Pings, u32Seen, u32Index + 1, pDesc->Beam, pDesc->u32NumberOfSamples,
                       pDesc->u32NumberOfSamples * pDesc->u32SamplePeriodMicroSeconds / 1000,
                       pDesc->u32TransmitFrequencyHertz, static_cast<double>(fBottom), (u32Now - u32Stamp) / 50);
                u32Stamp = u32Now;
            }
            // Must come before the descriptor goes back to the pool, as it copies the samples out
            // of it.
            s_vAccumulate(pDesc, fBottom);
            // Saved now because the descriptor may be refilled as soon as it is in the queue.
            const BEAM Beam = pDesc->Beam;
            L_QUEUE_PutWait(Q_PING, &pDesc);
            if (Beam < ACCUMULATOR_BEAMS) {
                // Announced only after the ping is stored, so the history finds the new data when
                // it asks for the column.
                T_N_HISTORY_vAddColumns(1, Beam, 0);
            }
        }
        // Frees the message, whatever its command; the descriptor it pointed to went back
        // separately through Q_PING.
        H_MEMORY_vDumpMail(pMsg);
    }
}

