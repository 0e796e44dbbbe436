// The down-beam ping (200 kHz and the low-frequency beam, one beam per ping,
// the coprocessor alternating between the sequences of one block) and what
// every kind of ping shares: how deep to ping and how long to listen, and
// how a receive frame becomes a descriptor.
#include "t_n_ping_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "h_coproc.h"
#include "h_tick.h"
#include "s_synthsim.h"
#include "s_transducer.h"
#include "s_txcycles.h"
#include "sonar_hooks.h"
#include "sonar_neighbours.h"
#include "u_convert.h"
#include "u_ping.h"
#include "u_nav_fix.h"

// Value-database writes in this file are (void): ping depth and side range readouts, rewritten at every ping: a
// test-mode owner's value is meant to win.

BOOLEAN s_bBadPing = FALSE;

namespace {

// Multipliers of the listen depth, used in turn: listening a varying stretch
// beyond the bottom keeps the second-echo artefacts from lining up.
constexpr float fNewPingDepth[16] = {1.294f, 1.345f, 1.385f, 1.228f, 1.263f, 1.338f, 1.322f, 1.279f,
                                     1.326f, 1.307f, 1.221f, 1.245f, 1.398f, 1.251f, 1.273f, 1.306f};
// Next entry of fNewPingDepth, kept within 0 to 15. It moves on only when a listen depth is worked
// out from the base depth, not in the deep-water search.
int iNewPingIndex = 0;
// Pings in a row without a valid depth; one valid reading sets it back to 0.
U32 u32InvalidDepthCnt = 0;
// Pings in a row with a depth of about zero. Each one pushes the search 5 m deeper.
U16 s_u16DepthSearchThrottle = 0;
// Used in ice mode only: TRUE makes the next ping skip T_N_PING_vModifyPingDepth, so limited and
// unlimited pings take turns.
BOOLEAN bIceClearModePingStateDeep = FALSE;

constexpr float kMinimumDepth = 2.1336f; // 7 ft
// Metres. It caps the listening of the 200 kHz group only; the low-frequency group listens to the
// full depth asked for.
constexpr float kMaximum200kHzListen = 350.0f;

// What the last block was built from.
struct DOWN_SAVED {
    BEAM selectedBeam = 255;
    U32 u32TxPower = 0;
    U32 u32TxCycles = 0;
    float fDepthPinged = 0.0f;
    float fDepthListened = 0.0f;
    U8 u8Bw200 = 0;
    U8 u8BwLF = 0;
    BOOLEAN bSimulated = FALSE;
    S32 s32View = 1;
    BOOLEAN bBurnIn = FALSE;
    U32 u32HighKHz = 200;
    U32 u32LowKHz = 83;
    // T_N_PING_vDispatchPing sends no transducer 0 to the down ping, so a fresh record differs
    // from the first real one and forces a block to be built.
    U32 u32Transducer = 0;
    U8 u8ListSize = 0;
    U32 u32LowerRangeFeet = 0;
    BOOLEAN bVozir = FALSE;
    U32 u32HighLow = 0, u32HighUp = 0, u32LowLow = 0, u32LowUp = 0, u32MedLow = 0, u32MedUp = 0, u32Gain = 0;
    BOOLEAN bBadPing = FALSE;
    U32 u32NoiseFilter = 0;
};

DOWN_SAVED s_Saved;
// Number of sequences in the last block built, and so the number of pings made before the settings
// are compared again.
S8 s_s8BeamSequenceSave = 1;
// Pings left in the current round of the block. The block may be rebuilt only when this is 0.
S8 s_s8BeamSequenceCountDown = 0;
// Written by T_N_PING_bReceive through the pointer in PING_RECEIVE, and cleared once a block has
// been rebuilt.
BOOLEAN s_bTxFail = FALSE;
U8 au8NoiseData[S_DEMULTIPLEX_MAX_NOISE];

// Decides whether the block must be rebuilt. Depth changes of up to 0.05 m are ignored. The listen
// depth counts in ice mode only, from 0.5 m; elsewhere its change from ping to ping forces no
// rebuild by itself.
bool s_bDiffers(const DOWN_SAVED &a, const DOWN_SAVED &b, bool bIce)
{
    if (a.selectedBeam != b.selectedBeam || a.u32TxPower != b.u32TxPower || a.u32TxCycles != b.u32TxCycles ||
        std::fabs(a.fDepthPinged - b.fDepthPinged) > 0.05f ||
        (bIce && std::fabs(a.fDepthListened - b.fDepthListened) > 0.5f) || a.u8Bw200 != b.u8Bw200 ||
        a.u8BwLF != b.u8BwLF || a.bSimulated != b.bSimulated || a.s32View != b.s32View || a.bBurnIn != b.bBurnIn ||
        a.u32HighKHz != b.u32HighKHz || a.u32LowKHz != b.u32LowKHz || a.u32Transducer != b.u32Transducer ||
        a.u8ListSize != b.u8ListSize || a.u32LowerRangeFeet != b.u32LowerRangeFeet || a.bVozir != b.bVozir) {
        return true;
    }
    // A change of bVozir itself has already returned true above, so both records agree on it here,
    // and the limits matter only while it is on.
    if (b.bVozir != FALSE && (a.u32HighLow != b.u32HighLow || a.u32HighUp != b.u32HighUp || a.u32LowLow != b.u32LowLow ||
                              a.u32LowUp != b.u32LowUp || a.u32MedLow != b.u32MedLow || a.u32MedUp != b.u32MedUp ||
                              a.u32Gain != b.u32Gain)) {
        return true;
    }
    // A transmit failure forces a rebuild even when no setting has changed.
    return a.bBadPing != b.bBadPing || s_bTxFail != FALSE || a.u32NoiseFilter != b.u32NoiseFilter;
}

// A maximum depth that shows as nearly zero in the user's units stands for automatic. For example,
// 0.5 m is about 1.6 ft and counts as automatic in feet. Each unit other than feet uses the limit
// of 1.
bool s_bAutomaticMaximum(float fMetres, U32 u32Units)
{
    const double dShown = dConvertFromInternal(fMetres, D_DEPTH, static_cast<UNIT_TYPE>(u32Units));
    return u32Units == U_FEET ? dShown < 2.0 : dShown < 1.0;
}

S32 s_s32FetchView()
{
    // The fetch's result is ignored, so this is the answer when it stores nothing.
    S32 s32View = NO_VIEW_PRIORITY;
    H_DATABASE_bFetchS32(FCID("CVEW"), &s32View, nullptr, nullptr);
    return s32View;
}

} // namespace

// Turns a listen depth into 26-microsecond samples, rounded to the nearest, from the time of the
// way down and back. With sound at 1500 m/s, 75 m takes 100,000 microseconds, and (100000 + 13) /
// 26 gives 3846 samples.
U32 T_N_PING_u32SampleCount(float fListenMetres)
{
    const float fMicroSeconds = fListenMetres * 2000000.0f / static_cast<float>(g_u32SpeedOfSoundInWater);
    // The test keeps a negative time away from the unsigned conversion, which has no defined
    // result for it; such a depth gives 0 samples.
    const U32 u32Whole = fMicroSeconds > 0.0f ? static_cast<U32>(fMicroSeconds) : 0;
    // Computed in 32 bits and capped at a descriptor's buffer: a 16-bit count
    // wraps beyond about 1,246 m and the ping would listen to a few metres.
    return std::min<U32>((u32Whole + 13) / 26, S_DEMULTIPLEX_MAX_SAMPLES);
}

BOOLEAN T_N_PING_bAutoDepthRange(float fLowerDepthSetting, UNIT_TYPE DepthUnits)
{
    const double dShown = dConvertFromInternal(fLowerDepthSetting, D_DEPTH, DepthUnits);
    if (DepthUnits == U_METRES || DepthUnits == U_FATHOMS) {
        return dShown < 1.0 ? TRUE : FALSE;
    }
    if (DepthUnits == U_FEET) {
        return dShown < 2.0 ? TRUE : FALSE;
    }
    // Any other unit is never automatic, unlike in s_bAutomaticMaximum, which applies the limit of
    // 1 to it.
    return FALSE;
}

BOOLEAN T_N_PING_bUsingVozirLowFreq()
{
    const VozirInfo &v = g_PingSettings.Vozir;
    if (v.bLocalVozirOn != FALSE) {
        const U32 t = v.u32VozirType;
        return t == 11 || t == 12 || t == 14 || t == 15 || t == 16 || t == 17 ? TRUE : FALSE;
    }
    const BEAM beam = U_PING_beamGetBeamSelected();
    // The mask accepts each beam number with bit 1 set, such as 2 and 3, besides 0 and 5.
    return beam == 0 || beam == 5 || (beam & 0x2) != 0 ? TRUE : FALSE;
}

// The order of the tests matters: single-channel mode refuses each beam, then low-frequency use
// accepts each beam. Only after that do the dual views and the 200 m limit of the low-frequency
// beam decide.
BOOLEAN T_N_PING_bIsBeamUsed(BEAM Beam, U32 u32CurrentView, float fDepthToPing)
{
    if (g_PingSettings.bSingleChannelPing != FALSE) {
        return FALSE;
    }
    if (T_N_PING_bUsingVozirLowFreq() != FALSE) {
        return TRUE;
    }
    const bool bDualView = u32CurrentView == static_cast<U32>(SONAR_DUAL_BEAM_VIEW_PRIORITY) ||
                           u32CurrentView == static_cast<U32>(SONAR_DUAL_BEAM_ICE_VIEW_PRIORITY);
    return (Beam == BEAM_LOW_FREQUENCY && fDepthToPing > 200.0f) || bDualView ? TRUE : FALSE;
}

// Returns the depth to ping and stores the depth to listen, both in metres. It also moves the
// depth counters, the search throttle and the multiplier index, so it must run once per ping and
// not as a mere query.
float fLocalFindDepthToPing(float *pfDepthToListen)
{
    const PING_SETTINGS &s = g_PingSettings;
    const bool bIce = s.bFlasherICEOn != FALSE;
    float fCurrent = 0.0f;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchFloat(FCID("IDEP"), &fCurrent, &bValid, nullptr) != FALSE && bValid != FALSE) {
        u32InvalidDepthCnt = 0;
        U_PING_vIncrementDepthKnownCnt(1);
    } else {
        fCurrent = 0.0f;
        // Three missing depths in a row are tolerated; the fourth clears the count of known
        // depths.
        if (++u32InvalidDepthCnt > 3) {
            U_PING_vSetDepthKnownCnt(0);
        }
    }
    U_PING_vSetCurrentDepth(fCurrent);
    // Five known depths end deep-water mode. This must come before the next test, which reads the
    // mode.
    if (U_PING_u32GetDepthKnownCnt() > 4) {
        U_PING_vSetDeepWaterMode(FALSE);
    }
    const float fFloor = bIce ? 1.0f : kMinimumDepth;
    // Until the bottom has been found often enough, deep-water mode pings and listens over the
    // transducer's whole range. This return leaves the multiplier index and the throttle as they
    // were.
    if (U_PING_u32GetDepthKnownCnt() <= 4 && U_PING_bGetDeepWaterMode() != FALSE) {
        const float fRange = S_TRANSDUCER_fMaximumDepthRangeMetres();
        *pfDepthToListen = fRange;
        return std::max(fRange, fFloor);
    }
    float fBase = std::max(fCurrent, bIce ? 1.0f : 10.0f);
    float fLowerDisplay = bIce ? 1.0f : 10.0f;
    if (float fShown = 0.0f; H_DATABASE_bFetchFloat(FCID("CSLD"), &fShown, nullptr, nullptr) != FALSE) {
        // Ping at least as deep as the display reaches, even when the bottom is shallower.
        fBase = std::max(fBase, fShown);
        fLowerDisplay = fShown;
    }
    // No depth, or one of about zero: search from 60 m or the displayed lower range, whichever is
    // deeper, going 5 m further each ping. With a display of 20 m the base runs 60, 65, 70 and so
    // on; the maximum below stops it from reaching the ping.
    if (std::fabs(fCurrent) < 0.05f) {
        fBase = std::max(fBase, std::max(fLowerDisplay, 60.0f) + 5.0f * s_u16DepthSearchThrottle);
        ++s_u16DepthSearchThrottle;
    } else {
        s_u16DepthSearchThrottle = 0;
    }
    const float m = fNewPingDepth[iNewPingIndex];
    iNewPingIndex = (iNewPingIndex + 1) % 16;
    const S32 s32View = U_PING_layeridGetCurrentView();
    const BEAM beam = U_PING_beamGetBeamSelected();
    const VozirInfo &v = s.Vozir;
    const bool bLowBandView = s32View == SONAR_DUAL_BEAM_VIEW_PRIORITY || s32View == SONAR_DUAL_BEAM_ICE_VIEW_PRIORITY ||
                              (v.bLocalVozirOn != FALSE && (v.u32VozirType == 11 || v.u32VozirType == 12 ||
                                                            (v.u32VozirType >= 14 && v.u32VozirType <= 17))) ||
                              (v.bLocalVozirOn == FALSE && (beam == 0 || beam == 5));
    // Shallow water gets a proportionally longer listen than deep water. With m = 1.294, a base of
    // 20 m listens to 20 * 2.294 = 45.88 m, or to 56.88 m in a low-band view, while a base of 100
    // m listens to 129.4 m.
    float fListen;
    if (bIce && s.u32TransducerSelect == 27) {
        fListen = fBase * (m + 0.3f);
    } else if (fBase >= 80.0f) {
        fListen = fBase * m;
    } else if (bLowBandView) {
        fListen = fBase * (m + 1.55f);
    } else {
        fListen = fBase * (1.0f + m);
    }
    // An automatic setting is close to zero, so using it directly as the cap would cut the ping
    // down to the floor.
    const float fMaximum = s_bAutomaticMaximum(s.fMaximumDepthToPing, s.unitsDepth)
                               ? S_TRANSDUCER_fMaximumDepthRangeMetres()
                               : s.fMaximumDepthToPing;
    *pfDepthToListen = std::max(std::min(fListen, fMaximum), kMinimumDepth);
    // The ping reaches a quarter beyond the base, so 20 m gives 25 m. The floor is applied last
    // and wins over a smaller maximum.
    const float fResult = std::min(fBase * 1.25f, fMaximum);
    return fResult > fFloor ? fResult : fFloor;
}

// Shortens a ping to what the display needs. Both depths are only ever lowered, and they stay
// untouched without a positive lower range and a valid, positive depth, so that a search for the
// bottom is not cut short.
void T_N_PING_vModifyPingDepth(float *pfDepthToPing, float *pfDepthToListen)
{
    const float fLower = S_VIEW_rHooks().pfLowerRangeForDisplay();
    float fDepth = 0.0f;
    BOOLEAN bValid = FALSE;
    // Written as negated comparisons so that a value that is not a number is refused too.
    if (!(fLower > 0.0f) || H_DATABASE_bFetchFloat(FCID("IDEP"), &fDepth, &bValid, nullptr) == FALSE ||
        bValid == FALSE || !(fDepth > 0.0f)) {
        return;
    }
    const PING_SETTINGS &s = g_PingSettings;
    // Negative means no limit; it stays so when no case below applies.
    float fLimit = -1.0f;
    if (s.bFlasherICEOn != FALSE) {
        // The limit is 2 m below the display, unless a manual maximum is already about as tight.
        // With a lower range of 10 m, a maximum of 15 m gives a limit of 12 m, while one of 11 m
        // sets none.
        if (s_bAutomaticMaximum(s.fMaximumDepthToPing, s.unitsDepth) || fLower < s.fMaximumDepthToPing - 2.0f) {
            fLimit = fLower + 2.0f;
        }
    } else if (fLower < 10.0f && s.bJiggingModeOn != FALSE) {
        fLimit = 12.0f;
    }
    if (fLimit > 0.0f) {
        *pfDepthToPing = std::min(*pfDepthToPing, fLimit);
        *pfDepthToListen = std::min(*pfDepthToListen, fLimit);
    }
}

// Fills the descriptor from the sequence that came back with the frame, not from what was last
// asked for. An unknown channel gives BEAM_NONE, on which T_N_PING_bReceive drops the ping.
// s_bBadPing then enters the next comparison record, so a change in it leads to a rebuilt block.
void vConvertSideScanTxSequenceToPingDescriptor(const TX_SEQUENCE *pSequence, PING_DESCRIPTOR *pDesc,
                                                U32 u32BlockTransducer)
{
    s_bBadPing = FALSE;
    const U32 t = g_PingSettings.u32TransducerSelect;
    const U32 f = pSequence->TxPulse.u16TxFreq;
    BEAM beam = BEAM_NONE;
    switch (pSequence->TxPulse.u8ChannelId) {
    case 0:
        // Channel 0 carries both down beams, so the frequency has to tell them apart. Up to
        // transducer 18 the boundary is the adjustable lower limit of the high band; later ones,
        // except 20, split above 129 kHz.
        if (t <= 18) {
            beam = f >= T_N_PING_u32GetVozirHighFreqLowerLimit() ? BEAM_200KHZ : BEAM_LOW_FREQUENCY;
        } else if (t == 20) {
            beam = BEAM_LOW_FREQUENCY;
        } else {
            beam = f > 129 ? BEAM_200KHZ : BEAM_LOW_FREQUENCY;
        }
        break;
    case 1: beam = BEAM_SIDE_LEFT; break;
    case 2: beam = BEAM_SIDE_RIGHT; break;
    case 3:
        // Channel 3 is judged by the transducer the block was built for, because the setting may
        // have changed since. These are the ids that T_N_PING_vDispatchPing sends to
        // vPerformZentaImagingPing.
        if (u32BlockTransducer == 26 || u32BlockTransducer == 31 || u32BlockTransducer == 36 ||
            u32BlockTransducer == 37) {
            beam = BEAM_DOWN_IMAGING;
        }
        break;
    default: break;
    }
    if (beam == BEAM_NONE) {
        pDesc->Beam = BEAM_NONE;
        s_bBadPing = TRUE;
        return;
    }
    // Orientation 1 exchanges the sides, which is why it comes after the channel has been turned
    // into a beam.
    if (g_PingSettings.u32SIOrientation == 1 && (beam == BEAM_SIDE_LEFT || beam == BEAM_SIDE_RIGHT)) {
        beam = beam == BEAM_SIDE_LEFT ? BEAM_SIDE_RIGHT : BEAM_SIDE_LEFT;
    }
    pDesc->Beam = beam;
    // The sequence is in kHz and the descriptor in hertz. Frequencies inside a band are reported
    // as its nominal value, so 76 becomes 83000 and 74 becomes 50000; those above the high band
    // are kept, so 455 becomes 455000.
    if (t <= 18) {
        pDesc->u32TransmitFrequencyHertz = f > T_N_PING_u32GetVozirHighFreqUpperLimit()      ? f * 1000
                                           : f >= T_N_PING_u32GetVozirHighFreqLowerLimit() ? 200000
                                           : f > 74                                        ? 83000
                                                                                           : 50000;
    } else {
        pDesc->u32TransmitFrequencyHertz = f > 250 ? f * 1000 : f > 129 ? 200000 : f > 74 ? 83000 : 50000;
    }
    pDesc->u32SamplePeriodMicroSeconds = S_COPROC_SAMPLE_PERIOD_US;
    pDesc->u32NumberOfSamples = std::min(pSequence->u32Samples, S_DEMULTIPLEX_MAX_SAMPLES);
    // The field is one byte: without the cap, 300 cycles would be stored as 44.
    pDesc->u8TransmitCycles = static_cast<U8>(std::min<U32>(pSequence->TxPulse.u16TxCycles, 255));
    pDesc->u8TransmitPower = TXPOWER_LOW;
    pDesc->u8Transducer = static_cast<U8>(t);
}

void vGetCurrentPosition(PING_DESCRIPTOR *pDesc)
{
    BOOLEAN bFresh = FALSE;
    (void)U_NAV_bFetchBoatFix(&pDesc->Location.s32LatitudeMM, &pDesc->Location.s32LongitudeMM, &bFresh);
    // The freshness flag alone marks the position as usable; it starts FALSE, and the fetch's own
    // result is not used.
    pDesc->Location.bPositionValid = bFresh;
    pDesc->u32TimeStampMilliSeconds = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
}

// Reads the whole of S_DEMULTIPLEX_MAX_NOISE bytes whatever the frame delivered, so the caller
// must have filled or cleared them all. The mean is rounded down.
void T_N_PING_vNoiseStatistics(const U8 *pu8Noise, PING_DESCRIPTOR *pDesc)
{
    U32 u32Sum = 0;
    U8 u8Peak = 0;
    for (U32 i = 0; i < S_DEMULTIPLEX_MAX_NOISE; ++i) {
        u32Sum += pu8Noise[i];
        u8Peak = std::max(u8Peak, pu8Noise[i]);
    }
    pDesc->u8NoiseLevel = static_cast<U8>(u32Sum / S_DEMULTIPLEX_MAX_NOISE);
    pDesc->u8PeakNoiseLevel = u8Peak;
}

// The frame lands in the same buffer in which s_vRebuild prepares the transmit block. The block
// cannot be read back from there later, so s_Saved remembers what it was built from.
S32 T_N_PING_s32ReceiveFrame()
{
    return H_COPROC_s32Transfer(gpu8NonCachedDataBlock, H_COPROC_BUFFER_BYTES, RECEIVE_FROM_COPROC);
}

namespace {

// The values of one ping, gathered so that s_Current and s_vRebuild work from the same numbers.
struct DOWN_PING {
    float fDepthToPing;
    float fDepthToListen;
    U32 u32HighStart, u32HighEnd, u32LowStart, u32LowEnd;
    U8 u8ListSize;
    U32 u32LowerFeet;
};

// Builds the transmit block, publishes the ping depth and side range, and sends the block unless
// the coprocessor is simulated.
void s_vRebuild(const DOWN_PING &p)
{
    if (gpu8NonCachedDataBlock == nullptr) {
        H_COPROC_vInitialize(); // the shared buffer comes with the coprocessor's start
    }
    const PING_SETTINGS &s = g_PingSettings;
    MULTI_TX *pBlock = reinterpret_cast<MULTI_TX *>(gpu8NonCachedDataBlock);
    std::memset(pBlock, 0, sizeof *pBlock);
    TXPOWER ePower = TXPOWER_MED;
    // Burn-in keeps medium power. Otherwise a power setting of 0 means choosing by depth, and any
    // other value is cut to its low two bits.
    if (g_PingTask.bBurnInMode == FALSE) {
        ePower = s.u32TransmitPower != 0 ? static_cast<TXPOWER>(s.u32TransmitPower & 3)
                                         : H_XMITPOWER_eSelectTransmitPower(p.fDepthToPing, s.bFlasherICEOn);
    }
    U8 u8HighCycles = static_cast<U8>(s.u32TransmitCycles);
    U8 u8LowCycles = u8HighCycles;
    // A setting of 0 cycles means automatic: each beam then gets its own count for this depth.
    if (s.u32TransmitCycles == 0) {
        u8HighCycles = S_TXCYCLES_u8CalculateTxCycles(BEAM_200KHZ, p.fDepthToPing, 0.0f, s.u32TransducerSelect);
        u8LowCycles = S_TXCYCLES_u8CalculateTxCycles(BEAM_LOW_FREQUENCY, p.fDepthToPing, 0.0f, s.u32TransducerSelect);
    }
    if (g_PingTask.bBurnInMode != FALSE) {
        // Burn-in sends a third of the cycles, so 12 become 4. Counts of 1 and 2 stay, as the
        // division would make them 0.
        u8HighCycles = u8HighCycles > 2 ? u8HighCycles / 3 : u8HighCycles;
        u8LowCycles = u8LowCycles > 2 ? u8LowCycles / 3 : u8LowCycles;
    }
    float fSideRange = 0.0f;
    H_DATABASE_bFetchFloat(FCID("SSSR"), &fSideRange, nullptr, nullptr);
    (void)H_DATABASE_bUpdateValueFloat(FCID("CSPD"), p.fDepthToPing, P_NORMAL);
    (void)H_DATABASE_bUpdateValueFloat(FCID("CSSD"), fSideRange, P_NORMAL);
    BEAM aList[PING_LIST_ENTRIES];
    const U8 u8Size = T_N_PING_u8GetPingList(aList, PING_LIST_ENTRIES);
    // T_N_PING_u8GetPingList returns the list's size, not the number copied, so the search is
    // bounded by the array as well.
    const bool bHigh = std::find(aList, aList + std::min<U8>(u8Size, PING_LIST_ENTRIES), BEAM_200KHZ) !=
                       aList + std::min<U8>(u8Size, PING_LIST_ENTRIES);
    const bool bLow = std::find(aList, aList + std::min<U8>(u8Size, PING_LIST_ENTRIES), BEAM_LOW_FREQUENCY) !=
                      aList + std::min<U8>(u8Size, PING_LIST_ENTRIES);
    // A beam missing from the ping list still passes its group to the builder, but with 0 samples.
    const TX_GROUP hf{u8HighCycles, bHigh ? T_N_PING_u32SampleCount(std::min(p.fDepthToListen, kMaximum200kHzListen)) : 0,
                      static_cast<U16>(p.u32HighStart), static_cast<U16>(p.u32HighEnd), ePower};
    const TX_GROUP lf{u8LowCycles, bLow ? T_N_PING_u32SampleCount(p.fDepthToListen) : 0,
                      static_cast<U16>(p.u32LowStart), static_cast<U16>(p.u32LowEnd), ePower};
    const TX_GROUP none{0, 0, 0, 0, TXPOWER_AUTO};
    S_COPROC_vBuildTxSequenceForAllBeamsSingleTx(pBlock, hf, lf, none, none, BOTH, s.u32TransducerSelect,
                                                 s.bFlasherICEOn, static_cast<U8>(s.u32NoiseFilterValue));
    // Counted from the finished block, also in simulation, because vPerformAltDownPing takes its
    // round length from it.
    s_s8BeamSequenceSave = static_cast<S8>(S_COPROC_u8SequenceCount(pBlock));
    if (g_PingTask.bSimulateCoprocessor == FALSE) {
        H_COPROC_s32Transfer(pBlock->au8Bytes, S_COPROC_BLOCK_BYTES, SEND_TO_COPROC);
    }
}

// Snapshot of everything s_bDiffers compares. A new setting that shapes the block must be added to
// DOWN_SAVED, here and in s_bDiffers, or changing it will not reach the coprocessor.
DOWN_SAVED s_Current(const DOWN_PING &p, U8 u8Bw200, U8 u8BwLF)
{
    const PING_SETTINGS &s = g_PingSettings;
    DOWN_SAVED c;
    c.selectedBeam = U_PING_beamGetBeamSelected();
    c.u32TxPower = s.u32TransmitPower;
    c.u32TxCycles = s.u32TransmitCycles;
    c.fDepthPinged = p.fDepthToPing;
    c.fDepthListened = p.fDepthToListen;
    c.u8Bw200 = u8Bw200;
    c.u8BwLF = u8BwLF;
    c.bSimulated = g_PingTask.bSimulateCoprocessor;
    c.s32View = s_s32FetchView();
    c.bBurnIn = g_PingTask.bBurnInMode;
    c.u32HighKHz = p.u32HighStart;
    c.u32LowKHz = p.u32LowStart;
    c.u32Transducer = s.u32TransducerSelect;
    c.u8ListSize = p.u8ListSize;
    c.u32LowerRangeFeet = p.u32LowerFeet;
    c.bVozir = s.Vozir.bLocalVozirOn;
    c.u32HighLow = s.Vozir.u32HighFreqLowLimit;
    c.u32HighUp = s.Vozir.u32HighFreqUpperLimit;
    c.u32LowLow = s.Vozir.u32LowFreqLowLimit;
    c.u32LowUp = s.Vozir.u32LowFreqUpperLimit;
    c.u32MedLow = s.Vozir.u32MedFreqLowLimit;
    c.u32MedUp = s.Vozir.u32MedFreqUpperLimit;
    c.u32Gain = s.Vozir.u32VozirGain;
    c.bBadPing = s_bBadPing;
    c.u32NoiseFilter = s.u32NoiseFilterValue;
    return c;
}

} // namespace

// Takes over the descriptor for good: each path either hands it to the process task or puts it
// back in the queue, so the caller must not touch it afterwards. FALSE means that no ping was
// handed over.
BOOLEAN T_N_PING_bReceive(PING_DESCRIPTOR *pDesc, const PING_RECEIVE &rx)
{
    vGetCurrentPosition(pDesc);
    if (g_PingTask.bSimulateCoprocessor == FALSE) {
        // Without beams or sequences nothing is read, and the ping ends like a failed read.
        const S32 s32Read = rx.u8ListSize == 0 || rx.s8Sequences <= 0 ? 0 : T_N_PING_s32ReceiveFrame();
        if (s32Read < 1) {
            // The flag is read again after the transfer: if simulation came on meanwhile, the same
            // descriptor goes on to playback.
            if (g_PingTask.bSimulateCoprocessor == FALSE) {
                T_N_PING_vReturnDescriptor(pDesc);
                // The returned descriptor wakes the ping task again at once, so without this pause
                // repeated failures would keep it spinning.
                T_N_PING_vSleep(40000);
                return FALSE;
            }
        } else {
            RX_FRAME frame;
            if (S_DEMULTIPLEX_bReadFrame(gpu8NonCachedDataBlock, s32Read, S_DEMULTIPLEX_MAX_NOISE,
                                         S_DEMULTIPLEX_MAX_SAMPLES, &frame) == FALSE) {
                T_N_PING_vReturnDescriptor(pDesc);
                T_N_PING_vSleep(40000);
                return FALSE;
            }
            TX_SEQUENCE sequence;
            S_COPROC_vCopyAndConvertEndianTxSequence(&frame.Sequence, &sequence);
            // Must run before the test below, since it sets the beam.
            rx.pfConvert(&sequence, pDesc, rx.u32BlockTransducer);
            *rx.pbTxFail = sequence.bTxFail != 0 ? TRUE : FALSE;
            if (pDesc->Beam == BEAM_NONE || (rx.bRejectTxFail && *rx.pbTxFail != FALSE)) {
                T_N_PING_vReturnDescriptor(pDesc);
                return FALSE;
            }
            // The frame's noise part may be shorter than this array, and the statistics read all
            // of it; old bytes would count as noise.
            std::memset(au8NoiseData, 0, sizeof au8NoiseData);
            // Trusted only as far as the read went: a short frame hands over
            // fewer samples, never bytes of an earlier frame.
            pDesc->u32NumberOfSamples = std::min(pDesc->u32NumberOfSamples, frame.u32Samples);
            S_DEMULTIPLEX_vGetExtractRxData(frame.pu8Data, 0, frame.u16Noise, pDesc->u32NumberOfSamples, au8NoiseData,
                                            pDesc->pu8RawSonarData);
            if (rx.bIceFixedNoise && g_PingSettings.bFlasherICEOn != FALSE) {
                pDesc->u8NoiseLevel = 20;
                pDesc->u8PeakNoiseLevel = 20;
            } else {
                T_N_PING_vNoiseStatistics(au8NoiseData, pDesc);
            }
            pDesc->bSimulated = FALSE;
            // Last step, because from here the process task owns the descriptor and may change it.
            T_N_PING_vHandOver(pDesc);
            return TRUE;
        }
    }
    return T_N_PING_bPlayBack(pDesc, rx);
}

BOOLEAN T_N_PING_bPlayBack(PING_DESCRIPTOR *pDesc, const PING_RECEIVE &rx)
{
    if (rx.bSleeper && opt_sleeper > 0) {
        T_N_PING_vSleep(static_cast<U32>(opt_sleeper));
    }
    // From here on the descriptor holds a recorded ping, so the side swap and the fourth-channel
    // filter below work on the recorded beam.
    if (S_SYNTHSIM_bPlayNext(pDesc) == FALSE) {
        // No playback files, or no valid record in them: nothing to hand over.
        T_N_PING_vReturnDescriptor(pDesc);
        T_N_PING_vSleep(40000);
        return FALSE;
    }
    if (rx.bSwapSides && g_PingSettings.u32SIOrientation == 1 &&
        (pDesc->Beam == BEAM_SIDE_LEFT || pDesc->Beam == BEAM_SIDE_RIGHT)) {
        pDesc->Beam = pDesc->Beam == BEAM_SIDE_LEFT ? BEAM_SIDE_RIGHT : BEAM_SIDE_LEFT;
    }
    if (rx.bDropSimulatedFourth && pDesc->Beam == BEAM_DOWN_IMAGING) {
        T_N_PING_vReturnDescriptor(pDesc);
        return FALSE;
    }
    pDesc->u8NoiseLevel = 0;
    pDesc->u8PeakNoiseLevel = 0;
    // Worked out before the hand-over, after which the descriptor may no longer be read. For
    // example, 3846 samples of 26 microseconds give 99 ms.
    const U32 u32EchoMs = pDesc->u32SamplePeriodMicroSeconds * pDesc->u32NumberOfSamples / 1000;
    T_N_PING_vHandOver(pDesc);
    // Played back at the recorded pace: the coprocessor would have listened
    // this long.
    T_N_PING_vSleep(u32EchoMs * 1000);
    return TRUE;
}

// One down-beam ping: gather the settings, find the depths, rebuild the block if a round has ended
// and something changed, then receive. The steps share p, so each value must be final before
// s_Current records it.
void vPerformAltDownPing()
{
    const PING_SETTINGS &s = g_PingSettings;
    U8 u8Bw200 = u8FetchBandwidth(BEAM_200KHZ);
    u8Bw200 = u8Bw200 != 0 ? u8Bw200 : 1;
    U8 u8BwLF = u8FetchBandwidth(BEAM_LOW_FREQUENCY);
    u8BwLF = u8BwLF != 0 ? u8BwLF : 2;
    // These two transducers use the low-frequency bandwidth for both groups.
    if (s.u32TransducerSelect == 19 || s.u32TransducerSelect == 20) {
        u8Bw200 = u8BwLF;
    }
    BEAM aList[PING_LIST_ENTRIES];
    DOWN_PING p{};
    p.u8ListSize = T_N_PING_u8GetPingList(aList, PING_LIST_ENTRIES);
    if (p.u8ListSize == 0) {
        // An empty list only slows the task down. The ping still goes on to take a descriptor,
        // which T_N_PING_bReceive puts back when no simulation runs.
        T_N_PING_vSleep(100000);
    }
    p.u32LowerFeet = S_VIEW_rHooks().pfDisplayedLowerRangeInFeet();
    // Defaults in kHz for when the fetches below store nothing.
    p.u32HighStart = 200;
    p.u32LowStart = 83;
    H_DATABASE_bFetchU32(FCID("CSF2"), &p.u32HighStart, nullptr, nullptr);
    H_DATABASE_bFetchU32(FCID("CSFL"), &p.u32LowStart, nullptr, nullptr);
    p.u32HighEnd = p.u32HighStart;
    p.u32LowEnd = p.u32LowStart;

    PING_DESCRIPTOR *pDesc = T_N_PING_pTakeDescriptor();
    p.fDepthToPing = fLocalFindDepthToPing(&p.fDepthToListen);
    if (s.bFlasherICEOn == FALSE) {
        T_N_PING_vModifyPingDepth(&p.fDepthToPing, &p.fDepthToListen);
    } else if (bIceClearModePingStateDeep != FALSE) {
        bIceClearModePingStateDeep = FALSE;
    } else {
        T_N_PING_vModifyPingDepth(&p.fDepthToPing, &p.fDepthToListen);
        bIceClearModePingStateDeep = TRUE;
    }
    // Gets all four limits by address and must run before s_Current, which records the start
    // frequencies.
    T_N_PING_vSetVozirSettings(&p.u32HighStart, &p.u32HighEnd, &p.u32LowStart, &p.u32LowEnd);
    // Compared only between rounds, so a block is not replaced before each of its sequences has
    // had its ping.
    if (s_s8BeamSequenceCountDown == 0) {
        const DOWN_SAVED current = s_Current(p, u8Bw200, u8BwLF);
        if (s_bDiffers(s_Saved, current, s.bFlasherICEOn != FALSE)) {
            s_vRebuild(p);
            s_Saved = current;
            // Cleared only after the rebuild it asked for; left set, it would force another one in
            // each round.
            s_bTxFail = FALSE;
        }
    }
    // Comes after the rebuild so that it uses the new sequence count. With two sequences the first
    // ping compares and sets 1, the second skips the comparison and counts down to 0, and the
    // third compares again.
    if (s_s8BeamSequenceCountDown > 0) {
        --s_s8BeamSequenceCountDown;
    } else if (s_s8BeamSequenceSave > 0) {
        s_s8BeamSequenceCountDown = static_cast<S8>(s_s8BeamSequenceSave - 1);
    }
    // The transducer passed on is the one the block was built for, not the present setting, which
    // may change in the middle of a round.
    const PING_RECEIVE rx{vConvertSideScanTxSequenceToPingDescriptor, false, false, false, false, true,
                          p.u8ListSize, s_s8BeamSequenceSave, s_Saved.u32Transducer, &s_bTxFail};
    T_N_PING_bReceive(pDesc, rx);
}

// Puts the down-ping state back to its start values. The cleared record makes the next down ping
// build and send a new block.
void T_N_PING_vResetPingState()
{
    s_Saved = DOWN_SAVED{};
    s_s8BeamSequenceSave = 1;
    s_s8BeamSequenceCountDown = 0;
    s_bTxFail = FALSE;
    s_bBadPing = FALSE;
    iNewPingIndex = 0;
    u32InvalidDepthCnt = 0;
    s_u16DepthSearchThrottle = 0;
    bIceClearModePingStateDeep = FALSE;
    T_N_PING_vResetImagingState();
}
