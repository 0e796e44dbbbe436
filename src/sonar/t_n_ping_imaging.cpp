// The imaging pings: side-looking, down-looking (DI) and the all-channel
// Zenta ping. They follow the down ping step for step; what differs is the
// set of channels in the block, their frequencies, cycles and powers, what
// the change check compares and how a frame becomes a descriptor.
#include "t_n_ping_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "h_coproc.h"
#include "s_txcycles.h"
#include "sonar_hooks.h"
#include "sonar_neighbours.h"
#include "u_ping.h"

// Value-database writes in this file are (void): ping depth and side range readouts, rewritten at every ping: a
// test-mode owner's value is meant to win.

namespace {

// The values index s_aState, so IMAGING_KINDS must stay last and equal to the number of kinds.
enum IMAGING_KIND { IMAGING_SIDE = 0, IMAGING_DI = 1, IMAGING_ZENTA = 2, IMAGING_KINDS = 3 };

// Caps the listening depth of the 200 kHz group only; the low and down groups keep the full depth.
constexpr float kMaximum200kHzListen = 350.0f;

// What a block was built from; equal values need no new block.
struct IMAGING_SAVED {
    // With 255 here a fresh snapshot differs from any other selected beam, which makes the first
    // ping build a block.
    BEAM selectedBeam = 255;
    U32 u32TxPower = 0, u32TxCycles = 0;
    float fDepth = 0.0f, fSideRange = 0.0f;
    U8 au8Bandwidth[4] = {};
    BOOLEAN bSimulated = FALSE, bBurnIn = FALSE, bVozir = FALSE, bBadPing = FALSE;
    S32 s32View = 1;
    U32 u32HighKHz = 200, u32LowKHz = 83, u32Transducer = 0, u32LowerFeet = 0, u32NoiseFilter = 0;
    U8 u8ListSize = 0;
    U32 u32SideKHz = 0, u32DownKHz = 0, u32DownCycles = 0, u32MaxDI = 0;
    BOOLEAN bSideVozir = FALSE, bDownVozir = FALSE, bBackground = FALSE;
    U32 au32SideBand[2] = {}, au32DownBand[2] = {}, au32TwoD[8] = {};
};

// Each kind keeps its own state between pings. The saved snapshot says what the last block was
// built from, and the two sequence counters say when it may be replaced.
struct IMAGING_STATE {
    IMAGING_SAVED saved;
    // Number of sequences in the last block built, read back from the block itself.
    S8 s8BeamSequenceSave = 1;
    // Pings still to be received from the current block. The change check runs only when this is
    // 0.
    S8 s8BeamSequenceCountDown = 0;
    // Its address goes to the receive step. Once set it forces a rebuild at the next change check,
    // and only a rebuild or a reset clears it.
    BOOLEAN bTxFail = FALSE;
    U32 u32PingCount = 0; // for "every other ping" depth limiting
};

IMAGING_STATE s_aState[IMAGING_KINDS];

// Two lookups in a row: the choice entry holds the key of another entry, and that entry holds the
// kHz. Without stored values the chain ends at SSF4 and 462. The array reference accepts only
// four-character literals, since the terminator is the fifth element.
U32 s_u32FrequencyChoice(const char (&acChoice)[5])
{
    U32 u32Key = FCID("SSF4");
    H_DATABASE_bFetchU32(T_N_PING_Key(acChoice), &u32Key, nullptr, nullptr);
    U32 u32KHz = 462;
    H_DATABASE_bFetchU32(u32Key, &u32KHz, nullptr, nullptr);
    return u32KHz;
}

// The imaging DODID band of a channel at f kHz; start and end f when the
// channel's DODID is off.
void s_vImagingBand(const ImagingInfo &info, U32 f, bool bDIPing, U32 *pu32Start, U32 *pu32End)
{
    if (info.bLocalVozirOn == FALSE) {
        *pu32Start = *pu32End = f;
        return;
    }
    // 462 matches none of the special cases and takes the 455 kHz limits. So does 262 in a DI
    // ping, while the Zenta ping passes bDIPing as false and gets the 262 kHz limits for its down
    // channel.
    if (f == 812) {
        *pu32Start = info.u32Imaging800kHzLowLimit, *pu32End = info.u32Imaging800kHzUpperLimit;
    } else if (f == 1210) {
        *pu32Start = info.u32Imaging1200kHzLowLimit, *pu32End = info.u32Imaging1200kHzUpperLimit;
    } else if (f == 262 && !bDIPing) {
        *pu32Start = info.u32Imaging262kHzLowLimit, *pu32End = info.u32Imaging262kHzUpperLimit;
    } else {
        *pu32Start = info.u32Imaging455kHzLowLimit, *pu32End = info.u32Imaging455kHzUpperLimit;
    }
}

// The Zenta bands of the newer transducers.
void s_vZentaBands(U32 u32SideChoice, U32 u32DownChoice, U32 *pSide, U32 *pDown)
{
    U32 u32Listed = 0;
    const bool bListed = H_DATABASE_bFetchU32(FCID("YST3"), &u32Listed, nullptr, nullptr) != FALSE && u32Listed == 36;
    // Either condition is enough: transducer 31 with a u32MaxDI of 0, or a YST3 entry of 36.
    // Otherwise the bands the caller already computed stay as they are.
    if (!((g_PingSettings.u32MaxDI == 0 && g_PingSettings.u32TransducerSelect == 31) || bListed)) {
        return;
    }
    const struct { FOURCHARID key; U32 side[2], down[2]; } kBands[] = {
        {FCID("SSF1"), {1025, 1125}, {1075, 1175}},
        {FCID("SSF4"), {400, 500}, {420, 520}},
        {FCID("SSF5"), {790, 850}, {790, 850}},
    };
    // Side and down are matched separately and the loop does not stop at a hit, because the two
    // choices can sit in different rows. Side SSF1 with down SSF4 gives 1025 to 1125 and 420 to
    // 520. A choice found in no row leaves its band alone.
    for (const auto &band : kBands) {
        if (band.key == u32SideChoice) {
            pSide[0] = band.side[0], pSide[1] = band.side[1];
        }
        if (band.key == u32DownChoice) {
            pDown[0] = band.down[0], pDown[1] = band.down[1];
        }
    }
}

// Burn-in cuts the cycles to a third, rounded down: 28 becomes 9 and 3 becomes 1. Counts of 2 or
// less pass unchanged, so a nonzero count never turns into 0.
U8 s_u8BurnIn(U8 u8Cycles)
{
    return g_PingTask.bBurnInMode != FALSE && u8Cycles > 2 ? static_cast<U8>(u8Cycles / 3) : u8Cycles;
}

bool s_bListHas(const BEAM *pList, U8 u8Size, BEAM beam)
{
    // The size is clamped so that a count above the array length cannot take the search past its
    // end.
    const U8 n = std::min<U8>(u8Size, PING_LIST_ENTRIES);
    return std::find(pList, pList + n, beam) != pList + n;
}

// DI frames: which beam a channel is for the down-looking transducers.
BEAM s_DIBeam(U32 t, U8 u8Channel, U32 f, U32 u32BlockTransducer)
{
    // This looks at the transducer the block was built for, not the one selected now. It decides
    // whether channels 1 and 2 mean left and right side or low frequency and down imaging.
    const bool bOwnSideChannels = u32BlockTransducer == 26 || u32BlockTransducer == 28 || u32BlockTransducer == 30 ||
                                  u32BlockTransducer == 31 || u32BlockTransducer == 33 || u32BlockTransducer == 35 ||
                                  u32BlockTransducer == 36 || u32BlockTransducer == 37;
    // On these transducers channel 0 can carry either 2D beam, so the frequency tells them apart.
    // Up to 18 the split is the adjustable lower limit of the high band; for 33 it is fixed at
    // 129, so 200 is the 200 kHz beam and 83 the low one.
    if (t == 17 || t == 18 || t == 33) {
        if (u8Channel == 0) {
            if (t <= 18) {
                return f >= T_N_PING_u32GetVozirHighFreqLowerLimit() ? BEAM_200KHZ : BEAM_LOW_FREQUENCY;
            }
            return f > 129 ? BEAM_200KHZ : BEAM_LOW_FREQUENCY;
        }
        if (u8Channel == 2 || u8Channel == 3) {
            return BEAM_DOWN_IMAGING;
        }
        // Any other channel marks the ping bad, and here that includes 1 and 255. In the switch
        // below, 255 gives no beam without raising the flag.
        s_bBadPing = TRUE;
        return BEAM_NONE;
    }
    switch (u8Channel) {
    case 0:
        if (t <= 18) {
            return f <= T_N_PING_u32GetVozirHighFreqUpperLimit() ? BEAM_200KHZ : BEAM_LOW_FREQUENCY;
        }
        return f <= 250 ? BEAM_200KHZ : BEAM_LOW_FREQUENCY;
    case 1: return bOwnSideChannels ? BEAM_SIDE_LEFT : BEAM_LOW_FREQUENCY;
    case 2: return bOwnSideChannels ? BEAM_SIDE_RIGHT : BEAM_DOWN_IMAGING;
    case 3: return BEAM_DOWN_IMAGING;
    case 255: return BEAM_NONE;
    default: s_bBadPing = TRUE; return BEAM_NONE;
    }
}

void s_vConvertDI(const TX_SEQUENCE *pSequence, PING_DESCRIPTOR *pDesc, U32 u32BlockTransducer)
{
    // The flag is cleared for each frame, so afterwards it describes the latest one converted.
    // s_Current copies it into the snapshot for the next change check.
    s_bBadPing = FALSE;
    const U32 t = g_PingSettings.u32TransducerSelect;
    const U32 f = pSequence->TxPulse.u16TxFreq;
    pDesc->Beam = s_DIBeam(t, pSequence->TxPulse.u8ChannelId, f, u32BlockTransducer);
    // Without a beam the remaining descriptor fields are left untouched.
    if (pDesc->Beam == BEAM_NONE) {
        return;
    }
    if (t <= 18) {
        const U32 u32Upper = T_N_PING_u32GetVozirHighFreqUpperLimit();
        const bool bAbove = t == 15 ? f > 490 : f > u32Upper;
        const bool b75IsMedium = t == 1 || t == 9 || t == 10 || t == 17 || t == 20 || t == 24 || t == 26;
        // For transducer 15, a frequency above the high band's upper limit but not over 490 is
        // reported as 462000 Hz, whatever the exact value. Anything else above the limit is
        // reported as sent, so 812 becomes 812000.
        if (bAbove || (t == 15 && f > u32Upper)) {
            pDesc->u32TransmitFrequencyHertz = t == 15 && f <= 490 ? 462000 : f * 1000;
        } else if (f >= T_N_PING_u32GetVozirHighFreqLowerLimit()) {
            pDesc->u32TransmitFrequencyHertz = 200000;
        } else {
            // Below the high band only two nominal values are reported. Exactly 75 depends on the
            // transducer: 17 reports it as 83000, 5 as 50000.
            pDesc->u32TransmitFrequencyHertz = f > 75 || (f == 75 && b75IsMedium) ? 83000 : 50000;
        }
    } else {
        // Transducers above 18 use fixed limits: 455 stays 455000, 250 becomes 200000, 75 becomes
        // 83000 and 74 becomes 50000.
        pDesc->u32TransmitFrequencyHertz = f > 250 ? f * 1000 : f > 129 ? 200000 : f > 74 ? 83000 : 50000;
    }
    pDesc->u32SamplePeriodMicroSeconds = S_COPROC_SAMPLE_PERIOD_US;
    // The sample count comes from the received sequence, so it is limited to what the
    // demultiplexer handles.
    pDesc->u32NumberOfSamples = std::min(pSequence->u32Samples, S_DEMULTIPLEX_MAX_SAMPLES);
    pDesc->u8TransmitPower = TXPOWER_LOW;
    pDesc->u8Transducer = static_cast<U8>(t);
    pDesc->u8TransmitCycles = t == 17 || t == 18 || t == 33 ? static_cast<U8>(pSequence->TxPulse.u16TxCycles)
                                                             : static_cast<U8>(std::min<U32>(pSequence->TxPulse.u16TxCycles, 255));
}

// Decides whether the block must be rebuilt. A field that decides the block's contents has to be
// in the snapshot and compared here, or a change to it would not reach the coprocessor until
// something else changed.
bool s_bDiffers(IMAGING_KIND eKind, const IMAGING_SAVED &a, const IMAGING_SAVED &b, BOOLEAN bTxFail)
{
    // DI rebuilds on any change of depth. The other kinds ignore up to 0.05, so a move from 20.00
    // to 20.04 keeps their block. This tolerance is why the snapshots are not compared as raw
    // memory.
    const float fTolerance = eKind == IMAGING_DI ? 0.0f : 0.05f;
    if (a.selectedBeam != b.selectedBeam || a.u32TxPower != b.u32TxPower || a.u32TxCycles != b.u32TxCycles ||
        std::fabs(a.fDepth - b.fDepth) > fTolerance || std::fabs(a.fSideRange - b.fSideRange) > fTolerance ||
        a.bSimulated != b.bSimulated || a.s32View != b.s32View || a.bBurnIn != b.bBurnIn ||
        a.u32HighKHz != b.u32HighKHz || a.u32LowKHz != b.u32LowKHz || a.u32Transducer != b.u32Transducer ||
        a.u8ListSize != b.u8ListSize || a.u32LowerFeet != b.u32LowerFeet || a.bVozir != b.bVozir ||
        a.bBadPing != b.bBadPing || bTxFail != FALSE || a.u32NoiseFilter != b.u32NoiseFilter) {
        return true;
    }
    if (std::memcmp(a.au8Bandwidth, b.au8Bandwidth, sizeof a.au8Bandwidth) != 0 ||
        std::memcmp(a.au32TwoD, b.au32TwoD, sizeof a.au32TwoD) != 0) {
        return true;
    }
    // Fields that s_Current does not fill for a kind hold their defaults in both snapshots and so
    // compare equal.
    return a.u32SideKHz != b.u32SideKHz || a.u32DownKHz != b.u32DownKHz || a.u32DownCycles != b.u32DownCycles ||
           a.u32MaxDI != b.u32MaxDI || a.bSideVozir != b.bSideVozir || a.bDownVozir != b.bDownVozir ||
           a.bBackground != b.bBackground || std::memcmp(a.au32SideBand, b.au32SideBand, sizeof a.au32SideBand) != 0 ||
           std::memcmp(a.au32DownBand, b.au32DownBand, sizeof a.au32DownBand) != 0;
}

// Everything gathered for one ping before the change check. In the frequency pairs, index 0 is the
// start of the band and index 1 its end; equal values mean a single frequency.
struct IMAGING_PING {
    float fDepthToPing, fDepthToListen, fSideRange;
    U32 au32High[2], au32Low[2], au32Side[2], au32Down[2];
    U32 u32SideKHz, u32DownKHz;
    BEAM aList[PING_LIST_ENTRIES];
    U8 u8ListSize;
    U32 u32LowerFeet;
};

U8 s_u8DownCycles(const IMAGING_PING &p)
{
    // At these two frequencies the count is fixed and depth plays no part.
    if (p.u32DownKHz == 812 || p.u32DownKHz == 1210) {
        return 28;
    }
    float fDepth = p.fDepthToPing;
    float fShown = 0.0f;
    const float fShallow = g_PingSettings.bFlasherICEOn != FALSE ? 1.0f : 10.0f;
    // In shallow water the displayed depth replaces the ping depth, but only when it is below the
    // limit. With a ping depth of 12 and 6 on display, 6 is used; with the flasher on the limit is
    // 1, so 12 stays.
    if (p.fDepthToPing <= 12.5f && H_DATABASE_bFetchFloat(FCID("CSLD"), &fShown, nullptr, nullptr) != FALSE &&
        fShown < fShallow) {
        fDepth = fShown;
    }
    return S_TXCYCLES_u8CalculateTxCycles(BEAM_SIDE_RIGHT, fDepth, 0.0f, g_PingSettings.u32TransducerSelect);
}

// Fills the shared buffer from the gathered values and sends it. It updates only the sequence
// count in state; the caller saves the snapshot and clears the failure flag afterwards.
void s_vBuild(IMAGING_KIND eKind, const IMAGING_PING &p, IMAGING_STATE &state)
{
    if (gpu8NonCachedDataBlock == nullptr) {
        H_COPROC_vInitialize(); // the shared buffer comes with the coprocessor's start
    }
    const PING_SETTINGS &s = g_PingSettings;
    const U32 t = s.u32TransducerSelect;
    MULTI_TX *pBlock = reinterpret_cast<MULTI_TX *>(gpu8NonCachedDataBlock);
    // The buffer still holds the previous block, so it is cleared before the builder writes to it.
    std::memset(pBlock, 0, sizeof *pBlock);
    const TXPOWER eSetPower = static_cast<TXPOWER>(s.u32TransmitPower & 3);
    // A power setting of 0 means automatic: the 2D channels then go by depth and the imaging
    // channels use high power.
    const TXPOWER eByDepth = s.u32TransmitPower != 0 ? eSetPower
                                                     : H_XMITPOWER_eSelectTransmitPower(p.fDepthToPing, s.bFlasherICEOn);
    TXPOWER eDown = eByDepth;
    TXPOWER eImaging = s.u32TransmitPower != 0 ? eSetPower : TXPOWER_HI;
    // Burn-in overrides even a power set by hand for these two values. The low power for DI on
    // transducer 15 applies only outside burn-in.
    if (g_PingTask.bBurnInMode != FALSE) {
        eDown = eImaging = TXPOWER_MED;
    } else if (eKind == IMAGING_DI && t == 15) {
        eDown = TXPOWER_LOW;
    }
    const U8 u8Set = static_cast<U8>(s.u32TransmitCycles);
    U8 u8High = s.u32TransmitCycles != 0 ? u8Set : S_TXCYCLES_u8CalculateTxCycles(BEAM_200KHZ, p.fDepthToPing, 0.0f, t);
    U8 u8Low = s.u32TransmitCycles != 0 ? u8Set : S_TXCYCLES_u8CalculateTxCycles(BEAM_LOW_FREQUENCY, p.fDepthToPing, 0.0f, t);
    U8 u8Side = s.u32TransmitCycles != 0 ? u8Set : S_TXCYCLES_u8CalculateTxCycles(BEAM_SIDE_LEFT, p.fDepthToPing, 0.0f, t);
    U8 u8Down = eKind == IMAGING_DI ? s_u8DownCycles(p) : u8Set;
    u8High = s_u8BurnIn(u8High), u8Low = s_u8BurnIn(u8Low), u8Side = s_u8BurnIn(u8Side), u8Down = s_u8BurnIn(u8Down);
    if (eKind == IMAGING_DI && t == 15) {
        // This copies the side count after the burn-in step, so it is already reduced and must not
        // be divided again.
        u8Low = u8Side; // the 455 kHz low channel
    }
    float fSideRangeFetched = 0.0f;
    H_DATABASE_bFetchFloat(FCID("SSSR"), &fSideRangeFetched, nullptr, nullptr);
    (void)H_DATABASE_bUpdateValueFloat(FCID("CSPD"), p.fDepthToPing, P_NORMAL);
    (void)H_DATABASE_bUpdateValueFloat(FCID("CSSD"), fSideRangeFetched, P_NORMAL);
    const bool bHigh = s_bListHas(p.aList, p.u8ListSize, BEAM_200KHZ);
    const bool bLow = s_bListHas(p.aList, p.u8ListSize, BEAM_LOW_FREQUENCY);
    // The side group covers left and right together, so either beam in the list switches it on.
    const bool bSide = s_bListHas(p.aList, p.u8ListSize, BEAM_SIDE_LEFT) ||
                       s_bListHas(p.aList, p.u8ListSize, BEAM_SIDE_RIGHT);
    const bool bDown = s_bListHas(p.aList, p.u8ListSize, BEAM_DOWN_IMAGING);
    const U32 u32Listen = T_N_PING_u32SampleCount(p.fDepthToListen);
    const U32 u32HighListen = T_N_PING_u32SampleCount(std::min(p.fDepthToListen, kMaximum200kHzListen));
    // A beam missing from the ping list keeps its group but gets 0 samples. The same holds for the
    // three groups below.
    const TX_GROUP hf{u8High, bHigh ? u32HighListen : 0, static_cast<U16>(p.au32High[0]), static_cast<U16>(p.au32High[1]), eDown};
    const TX_GROUP lf{u8Low, bLow ? u32Listen : 0, static_cast<U16>(p.au32Low[0]), static_cast<U16>(p.au32Low[1]), eDown};
    const TX_GROUP side{u8Side, bSide ? T_N_PING_u32SampleCount(p.fSideRange) : 0, static_cast<U16>(p.au32Side[0]),
                        static_cast<U16>(p.au32Side[1]), eImaging};
    const TX_GROUP down{u8Down, bDown ? u32Listen : 0, static_cast<U16>(p.au32Down[0]), static_cast<U16>(p.au32Down[1]),
                        eKind == IMAGING_ZENTA ? eImaging : (s.u32TransmitPower != 0 ? eSetPower : TXPOWER_HI)};
    const TX_GROUP none{0, 0, 0, 0, TXPOWER_AUTO};
    const U8 u8Noise = static_cast<U8>(s.u32NoiseFilterValue);
    // The side and DI blocks go through the single-transmit builder, with the empty group standing
    // in for the imaging channel they lack. Zenta passes both groups to the other builder, which
    // takes u32MaxDI in place of the flasher flag.
    if (eKind == IMAGING_SIDE) {
        S_COPROC_vBuildTxSequenceForAllBeamsSingleTx(pBlock, hf, lf, side, none, BOTH, t, s.bFlasherICEOn, u8Noise);
    } else if (eKind == IMAGING_DI) {
        S_COPROC_vBuildTxSequenceForAllBeamsSingleTx(pBlock, hf, lf, none, down, BOTH, t, s.bFlasherICEOn, u8Noise);
    } else {
        S_COPROC_vBuildTxSequenceForAllBeams(pBlock, hf, lf, side, down, BOTH, t, s.u32MaxDI, u8Noise);
    }
    // The count must be read after the builder has run, because the caller sets its countdown from
    // it during the same ping.
    state.s8BeamSequenceSave = static_cast<S8>(S_COPROC_u8SequenceCount(pBlock));
    // In simulation the block is still built, so the sequence count and countdown work as usual;
    // only the transfer is left out.
    if (g_PingTask.bSimulateCoprocessor == FALSE) {
        H_COPROC_s32Transfer(pBlock->au8Bytes, S_COPROC_BLOCK_BYTES, SEND_TO_COPROC);
    }
}

// Takes the snapshot that s_bDiffers compares. Values that do not matter to a kind are left at
// their defaults, so changing them does not cause a needless rebuild.
IMAGING_SAVED s_Current(IMAGING_KIND eKind, const IMAGING_PING &p)
{
    const PING_SETTINGS &s = g_PingSettings;
    IMAGING_SAVED c;
    c.selectedBeam = U_PING_beamGetBeamSelected();
    c.u32TxPower = s.u32TransmitPower;
    c.u32TxCycles = s.u32TransmitCycles;
    c.fDepth = p.fDepthToPing;
    // DI has no side channel, so its range is held at 0 and range changes do not rebuild its
    // block.
    c.fSideRange = eKind == IMAGING_DI ? 0.0f : p.fSideRange;
    if (eKind == IMAGING_DI) {
        c.au8Bandwidth[0] = u8FetchBandwidth(BEAM_LOW_FREQUENCY);
        c.au8Bandwidth[1] = u8FetchDIBandwidth(BEAM_200KHZ, 200000);
        c.au8Bandwidth[2] = u8FetchDIBandwidth(BEAM_SIDE_LEFT, 455000);
        c.au8Bandwidth[3] = u8FetchDIBandwidth(BEAM_SIDE_RIGHT, p.u32DownKHz * 1000);
        // The count is compared as well because it can follow the displayed depth, which is not
        // itself in the snapshot.
        c.u32DownCycles = s_u8DownCycles(p);
    }
    c.bSimulated = g_PingTask.bSimulateCoprocessor;
    c.bBurnIn = g_PingTask.bBurnInMode;
    S32 s32View = NO_VIEW_PRIORITY;
    H_DATABASE_bFetchS32(FCID("CVEW"), &s32View, nullptr, nullptr);
    c.s32View = s32View;
    c.u32HighKHz = p.au32High[0];
    c.u32LowKHz = p.au32Low[0];
    c.u32Transducer = s.u32TransducerSelect;
    c.u8ListSize = p.u8ListSize;
    c.u32LowerFeet = p.u32LowerFeet;
    c.bVozir = s.Vozir.bLocalVozirOn;
    // This is the result of an earlier receive. A change either way, to bad or back to good,
    // triggers a rebuild.
    c.bBadPing = s_bBadPing;
    c.u32NoiseFilter = s.u32NoiseFilterValue;
    if (eKind != IMAGING_DI) {
        c.u32SideKHz = p.u32SideKHz;
        c.bSideVozir = s.Vozir.ImagingSI.bLocalVozirOn;
        std::memcpy(c.au32SideBand, p.au32Side, sizeof c.au32SideBand);
    }
    if (eKind != IMAGING_SIDE) {
        c.u32DownKHz = p.u32DownKHz;
        c.bDownVozir = s.Vozir.ImagingDI.bLocalVozirOn;
        std::memcpy(c.au32DownBand, p.au32Down, sizeof c.au32DownBand);
    }
    if (eKind == IMAGING_ZENTA) {
        c.u32MaxDI = s.u32MaxDI;
        c.bBackground = s.bSIBackgroundPinging;
    }
    if (eKind == IMAGING_DI && s.Vozir.bLocalVozirOn != FALSE) {
        c.au32TwoD[0] = s.Vozir.u32High455FreqLowLimit;
        c.au32TwoD[1] = s.Vozir.u32High455FreqUpperLimit;
    }
    return c;
}

// One ping of any kind: gather the settings, settle depths and bands, rebuild the block if
// something changed, then receive one sequence. Depths and bands must be final before the snapshot
// is taken, since both the comparison and the build use them.
void s_vImagingPing(IMAGING_KIND eKind)
{
    const PING_SETTINGS &s = g_PingSettings;
    IMAGING_STATE &state = s_aState[eKind];
    IMAGING_PING p{};
    p.u8ListSize = T_N_PING_u8GetPingList(p.aList, PING_LIST_ENTRIES);
    // An empty list delays the ping but does not skip it. If a block is built, all its groups then
    // have 0 samples.
    if (p.u8ListSize == 0) {
        T_N_PING_vSleep(100000);
    }
    p.u32LowerFeet = S_VIEW_rHooks().pfDisplayedLowerRangeInFeet();
    p.fSideRange = 10.0f;
    H_DATABASE_bFetchFloat(FCID("SSSR"), &p.fSideRange, nullptr, nullptr);
    // A positive displayed range wins over the SSSR setting: with 100 set and 60 shown, 60 is
    // used; with 0 shown, 100 stays.
    if (float fShown = 0.0f; H_DATABASE_bFetchFloat(FCID("CSIR"), &fShown, nullptr, nullptr) != FALSE && fShown > 0.0f) {
        p.fSideRange = fShown;
    }
    p.au32High[0] = 200, p.au32Low[0] = 83;
    H_DATABASE_bFetchU32(FCID("CSF2"), &p.au32High[0], nullptr, nullptr);
    H_DATABASE_bFetchU32(FCID("CSFL"), &p.au32Low[0], nullptr, nullptr);
    if (eKind == IMAGING_DI && s.u32TransducerSelect == 15) {
        // On this transducer the DI ping uses its low channel at 462, so the stored low frequency
        // is overridden.
        p.au32Low[0] = 462;
    }
    // Start and end begin equal. T_N_PING_vSetVozirSettings below receives all four by address and
    // can change them.
    p.au32High[1] = p.au32High[0], p.au32Low[1] = p.au32Low[0];
    p.u32SideKHz = s_u32FrequencyChoice("SSIF");
    p.u32DownKHz = s_u32FrequencyChoice("SDIF");

    PING_DESCRIPTOR *pDesc = T_N_PING_pTakeDescriptor();
    p.fDepthToPing = fLocalFindDepthToPing(&p.fDepthToListen);
    const bool bEveryOther = eKind != IMAGING_DI && (s.bJiggingModeOn != FALSE || s.bFlasherICEOn != FALSE);
    // With jigging or flasher mode on, side and Zenta pings adjust the depth on every second ping
    // only: counts 0, 2 and 4 do, 1 and 3 do not. The counter moves only in those modes, because
    // the first test short-circuits it.
    if (!bEveryOther || (state.u32PingCount++ & 1) == 0) {
        T_N_PING_vModifyPingDepth(&p.fDepthToPing, &p.fDepthToListen);
    }
    T_N_PING_vSetVozirSettings(&p.au32High[0], &p.au32High[1], &p.au32Low[0], &p.au32Low[1]);
    s_vImagingBand(s.Vozir.ImagingSI, p.u32SideKHz, false, &p.au32Side[0], &p.au32Side[1]);
    s_vImagingBand(s.Vozir.ImagingDI, p.u32DownKHz, eKind == IMAGING_DI, &p.au32Down[0], &p.au32Down[1]);
    if (eKind == IMAGING_ZENTA) {
        // The band table is searched by key, so the raw choices are fetched here instead of the
        // kHz already looked up. This must follow s_vImagingBand, whose results it replaces where
        // a row matches.
        U32 u32SideChoice = 0, u32DownChoice = 0;
        H_DATABASE_bFetchU32(FCID("SSIF"), &u32SideChoice, nullptr, nullptr);
        H_DATABASE_bFetchU32(FCID("SDIF"), &u32DownChoice, nullptr, nullptr);
        s_vZentaBands(u32SideChoice, u32DownChoice, p.au32Side, p.au32Down);
    }
    // A block is left alone until all its sequences have been received, so a changed setting or a
    // failed transmission waits for the end of the block.
    if (state.s8BeamSequenceCountDown == 0) {
        const IMAGING_SAVED current = s_Current(eKind, p);
        if (s_bDiffers(eKind, state.saved, current, state.bTxFail)) {
            s_vBuild(eKind, p, state);
            state.saved = current;
            state.bTxFail = FALSE;
        }
    }
    // With three sequences the countdown after successive pings is 2, 1, 0, and the fourth ping
    // checks for changes again. A single-sequence block stays at 0 and is checked on every ping.
    if (state.s8BeamSequenceCountDown > 0) {
        --state.s8BeamSequenceCountDown;
    } else if (state.s8BeamSequenceSave > 0) {
        state.s8BeamSequenceCountDown = static_cast<S8>(state.s8BeamSequenceSave - 1);
    }
    // The transducer comes from the saved snapshot, not the current settings, because incoming
    // frames belong to the block last built. A new selection may still be waiting for that block
    // to finish.
    const PING_RECEIVE rx{eKind == IMAGING_DI ? s_vConvertDI : vConvertSideScanTxSequenceToPingDescriptor,
                          true,
                          eKind != IMAGING_DI,
                          eKind == IMAGING_SIDE,
                          true,
                          false,
                          p.u8ListSize,
                          state.s8BeamSequenceSave,
                          state.saved.u32Transducer,
                          &state.bTxFail};
    T_N_PING_bReceive(pDesc, rx);
}

} // namespace

void vPerformSideScanPing() { s_vImagingPing(IMAGING_SIDE); }
void vPerformDIPing() { s_vImagingPing(IMAGING_DI); }
void vPerformZentaImagingPing() { s_vImagingPing(IMAGING_ZENTA); }

// Makes the next ping of each kind compare against a default snapshot with no countdown running. A
// kind's snapshot survives while other kinds ping, so without a reset, returning to it with
// unchanged settings would send no new block.
void T_N_PING_vResetImagingState()
{
    for (IMAGING_STATE &state : s_aState) {
        state = IMAGING_STATE{};
    }
}
