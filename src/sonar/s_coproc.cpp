// Transmit-block builders. Every field is written byte by byte in
// little-endian order at its offset; bytes a builder does not name keep what
// the buffer held (the coprocessor's last frame, when the caller reuses the
// transfer buffer), as the coprocessor expects.
#include "s_coproc.h"

#include <algorithm>
#include <atomic>

#include "h_database.h"
#include "sonar_hooks.h"
#include "sonar_neighbours.h"

namespace {

// The set depth of the last block built: written by whichever task built
// last (the ping task, or a production-test ping), read by others.
std::atomic<U32> s_u32LastSetDepth{0};

// Stores the low byte first by shifting, so the result does not depend on the processor's byte
// order or on alignment. 455 (0x01C7) becomes C7 01.
void s_vPut16(U8 *pu8, U16 u16Value)
{
    pu8[0] = static_cast<U8>(u16Value);
    pu8[1] = static_cast<U8>(u16Value >> 8);
}

// Byte i takes bits 8*i to 8*i+7. Writing single bytes matters here because fields such as the
// sample count start at odd offsets (23), where a 32-bit store could be misaligned.
void s_vPut32(U8 *pu8, U32 u32Value)
{
    for (int i = 0; i < 4; ++i) {
        pu8[i] = static_cast<U8>(u32Value >> (8 * i));
    }
}

// Reverses s_vPut16: the bytes C7 01 give 0x01C7, which is 455.
U16 s_u16Get(const U8 *pu8) { return static_cast<U16>(pu8[0] | (pu8[1] << 8)); }

// Each byte is widened to U32 before its shift; a plain U8 would be promoted to int, and a top
// byte of 0x80 or more shifted by 24 would reach the sign bit.
U32 s_u32Get(const U8 *pu8)
{
    return static_cast<U32>(pu8[0]) | static_cast<U32>(pu8[1]) << 8 | static_cast<U32>(pu8[2]) << 16 |
           static_cast<U32>(pu8[3]) << 24;
}

// Does not check the slot: callers keep u32Slot below S_COPROC_MAX_SEQUENCES. Slot 3 starts at
// byte 102, while slot 4 would start at 136, on the set depth.
U8 *s_pu8Slot(MULTI_TX *pBlock, U32 u32Slot)
{
    return pBlock->au8Bytes + u32Slot * S_COPROC_SEQUENCE_BYTES;
}

// Asks the hook once and uses that one value for both the block and the shared copy, so the two
// agree. The builders call it first, before they look at any group.
void s_vWriteSetDepth(MULTI_TX *pBlock)
{
    const U32 u32Feet = S_VIEW_rHooks().pfDisplayedLowerRangeInFeet();
    s_vPut32(pBlock->au8Bytes + S_COPROC_SET_DEPTH_OFFSET, u32Feet);
    // Relaxed order is enough because the number stands alone: a reader may not conclude from it
    // that the rest of the block is finished.
    s_u32LastSetDepth.store(u32Feet, std::memory_order_relaxed);
}

// A pulse at pu8Pulse (11 bytes). A start or end frequency of 0 keeps the
// slot but tells the coprocessor not to fire it.
void s_vSetTxPulse(U8 *pu8Pulse, U8 u8Channel, const TX_GROUP &group, U8 u8Output)
{
    const bool bDisabled = group.u16StartKHz == 0 || group.u16EndKHz == 0;
    pu8Pulse[TXSEQ_CHANNEL] = bDisabled ? S_COPROC_CHANNEL_DISABLED : u8Channel;
    s_vPut16(pu8Pulse + TXSEQ_TX_FREQ, group.u16StartKHz);
    s_vPut16(pu8Pulse + TXSEQ_END_FREQ, group.u16EndKHz);
    s_vPut16(pu8Pulse + TXSEQ_TX_CYCLES, group.u8Cycles);
    pu8Pulse[TXSEQ_TX_MODE] = TXMODE_TIMER;
    pu8Pulse[TXSEQ_TX_OUTPUT] = u8Output;
    // 50 per cent is the default; s_vBuildOlder replaces it with the duty cycle of its layout
    // after this call.
    pu8Pulse[TXSEQ_DUTY_CYCLE] = 50;
    pu8Pulse[TXSEQ_DELAY] = 0;
}

// The header fields every sequence in use repeats.
void s_vSetSampling(U8 *pu8Seq, U32 u32Samples)
{
    pu8Seq[TXSEQ_PING_RATE] = 0;
    pu8Seq[TXSEQ_SAMPLE_RATE] = S_COPROC_SAMPLE_PERIOD_US;
    s_vPut32(pu8Seq + TXSEQ_SAMPLES, u32Samples);
    s_vPut16(pu8Seq + TXSEQ_NOISE_SAMPLES, S_COPROC_NOISE_SAMPLES);
}

// Ties one group of arguments to the channel that fires it, so that the builder can treat all
// beams in one loop. The side group appears twice, once for each channel.
struct GROUP_SLOT {
    const TX_GROUP *pGroup; // the arguments of the group
    U8 u8Channel;           // coprocessor channel of its pulse
    bool bWanted;           // side beams also need whichBeam to name them
};

} // namespace

void S_COPROC_vBuildTxSequenceForAllBeamsSingleTx(MULTI_TX *pBlock, const TX_GROUP &hf, const TX_GROUP &lf,
                                                  const TX_GROUP &side, const TX_GROUP &fourth,
                                                  SIDECHANNELS whichBeam, U32 u32Transducer, U8 u8IceMode,
                                                  U8 u8NoiseFilter)
{
    s_vWriteSetDepth(pBlock);
    // The order sets both the slot and the priority. With hf and side present, whichBeam BOTH and
    // no lf or fourth, hf takes slot 0, left slot 1 and right slot 2. With all five present, the
    // fourth-channel entry finds k at 4 and is left out.
    const GROUP_SLOT aGroups[] = {
        {&hf, 0, true},
        {&lf, 0, true},
        {&side, 1, whichBeam == BOTH || whichBeam == LEFT_SIDE},
        {&side, 2, whichBeam == BOTH || whichBeam == RIGHT_SIDE},
        {&fourth, 3, true},
    };
    U32 k = 0;
    for (const GROUP_SLOT &slot : aGroups) {
        const bool bPresent = slot.bWanted && slot.pGroup->u32Samples != 0;
        if (!bPresent || k >= S_COPROC_MAX_SEQUENCES) {
            // Absent, or a fifth group for which the block has no room: the
            // lowest-priority group is dropped rather than written over the
            // set depth. The slot after the last in use ends the list.
            if (k < S_COPROC_MAX_SEQUENCES) {
                // A later group that is present reuses this same slot and sets its burst count
                // back to 1, so clearing it here does not disturb the groups still to come.
                s_pu8Slot(pBlock, k)[TXSEQ_BURSTS] = 0;
            }
            continue;
        }
        U8 *pu8Seq = s_pu8Slot(pBlock, k);
        s_vSetTxPulse(pu8Seq, slot.u8Channel, *slot.pGroup, 0);
        s_vPut32(pu8Seq + TXSEQ_TX_POWER0, static_cast<U32>(slot.pGroup->eTxPower));
        s_vSetSampling(pu8Seq, slot.pGroup->u32Samples);
        pu8Seq[TXSEQ_RX_FREQUENCY] = static_cast<U8>(u32Transducer);
        // These two bytes change meaning with the builder: here they hold the noise filter and the
        // ice mode, in the multi-pulse builder the DI max mode and the noise filter.
        pu8Seq[TXSEQ_BANDWIDTH] = u8NoiseFilter;
        pu8Seq[TXSEQ_RX_ENABLE] = u8IceMode;
        pu8Seq[TXSEQ_BURSTS] = 1;
        // k moves on only after a slot is filled, so it is at once the next free slot and the
        // number of sequences in use.
        ++k;
    }
    // Becomes 0 when no wanted group has samples, and cannot exceed 4 because the loop stops
    // filling there.
    pBlock->au8Bytes[S_COPROC_COUNT_OFFSET] = static_cast<U8>(k);
}

namespace {

// The added pulses of one multi-pulse sequence, at 11-byte steps from the
// sequence's start; the last position of slot 1 reaches into the next
// slot's first bytes, which that slot (never in use then) does not need.
void s_vAddRideAlongPulses(MULTI_TX *pBlock, U32 u32Slot, U32 u32FirstPosition, U32 u32Samples,
                           const TX_GROUP &side, const TX_GROUP &fourth, SIDECHANNELS whichBeam, U32 u32Transducer)
{
    U8 *pu8Seq = s_pu8Slot(pBlock, u32Slot);
    U32 u32Position = u32FirstPosition;
    // Captures the position by reference, so each added pulse takes the next one and an absent
    // group leaves no gap. Starting at 1 without a fourth group, the left pulse goes to position 1
    // and the right one to position 2.
    auto vAdd = [&](const TX_GROUP &group, U8 u8Channel) {
        s_vSetSampling(pu8Seq, u32Samples);
        U8 *pu8Pulse = pu8Seq + u32Position * S_COPROC_PULSE_BYTES;
        s_vSetTxPulse(pu8Pulse, u8Channel, group, u8Channel);
        s_vPut32(pu8Seq + TXSEQ_TX_POWER1, static_cast<U32>(group.eTxPower));
        ++u32Position;
    };
    pu8Seq[TXSEQ_BURSTS] = 1;
    if (fourth.u32Samples != 0) {
        // For the listed transducer ids the fourth group has channel 3 to itself; for the others
        // it goes out on channel 2, the number the right side pulse also uses. vAdd passes the
        // number on as the output as well.
        const bool bOwnChannel = u32Transducer == 26 || u32Transducer == 28 || u32Transducer == 30 ||
                                 u32Transducer == 31 || u32Transducer == 35 || u32Transducer == 36 ||
                                 u32Transducer == 37;
        vAdd(fourth, bOwnChannel ? 3 : 2);
    }
    // A side pulse needs both samples and a whichBeam that names its side; BOTH adds left first,
    // then right.
    if (side.u32Samples != 0 && (whichBeam == BOTH || whichBeam == LEFT_SIDE)) {
        vAdd(side, 1);
    }
    if (side.u32Samples != 0 && (whichBeam == BOTH || whichBeam == RIGHT_SIDE)) {
        vAdd(side, 2);
    }
}

} // namespace

void S_COPROC_vBuildTxSequenceForAllBeams(MULTI_TX *pBlock, const TX_GROUP &hf, const TX_GROUP &lf,
                                          const TX_GROUP &side, const TX_GROUP &fourth, SIDECHANNELS whichBeam,
                                          U32 u32Transducer, U32 u32MaxDIMode, U8 u8NoiseFilter)
{
    s_vWriteSetDepth(pBlock);
    // All sequences of this block share one length, the longest asked for: hf with 1000 samples
    // and side with 1500 give 1500 in each sequence.
    const U32 u32Samples = std::max({hf.u32Samples, lf.u32Samples, side.u32Samples, fourth.u32Samples});
    // Only the set depth has been written at this point; the sequences and the count byte stay as
    // the buffer held them.
    if (u32Samples == 0) {
        return;
    }
    // Marks the later slots as disabled before any pulse is written, since a reused buffer may
    // still name a channel there. The down-looking loop below sets the channel of slot 1 again
    // when both hf and lf are present.
    for (U32 k = 1; k < S_COPROC_MAX_SEQUENCES; ++k) {
        s_pu8Slot(pBlock, k)[TXSEQ_CHANNEL] = S_COPROC_CHANNEL_DISABLED;
    }
    if (hf.u32Samples == 0 || lf.u32Samples == 0) {
        s_pu8Slot(pBlock, 0)[TXSEQ_CHANNEL] = S_COPROC_CHANNEL_DISABLED;
    }
    U32 u32Sequences = 0;
    // Slots are handed out without gaps: lf goes to slot 1 after hf, but to slot 0 when hf has no
    // samples.
    for (const TX_GROUP *pDown : {&hf, &lf}) {
        if (pDown->u32Samples == 0) {
            continue;
        }
        U8 *pu8Seq = s_pu8Slot(pBlock, u32Sequences);
        s_vPut32(pu8Seq + TXSEQ_TX_POWER0, static_cast<U32>(pDown->eTxPower));
        s_vSetSampling(pu8Seq, u32Samples);
        pu8Seq[TXSEQ_RX_FREQUENCY] = static_cast<U8>(u32Transducer);
        pu8Seq[TXSEQ_BANDWIDTH] = static_cast<U8>(u32MaxDIMode);
        pu8Seq[TXSEQ_RX_ENABLE] = u8NoiseFilter;
        s_vSetTxPulse(pu8Seq, 0, *pDown, 0);
        ++u32Sequences;
    }
    const bool bNoDownPulse = u32Sequences == 0;
    // Without a down-looking pulse the added pulses still need a sequence to travel in, so slot 0
    // is used and they start at position 0 instead of 1. With side samples only and LEFT_SIDE, the
    // left pulse sits at byte 0 and the count is 1.
    if (bNoDownPulse) {
        u32Sequences = 1;
    }
    for (U32 k = 0; k < u32Sequences; ++k) {
        s_vAddRideAlongPulses(pBlock, k, bNoDownPulse ? 0 : 1, u32Samples, side, fourth, whichBeam, u32Transducer);
    }
    pBlock->au8Bytes[S_COPROC_COUNT_OFFSET] = static_cast<U8>(u32Sequences);
}

void S_COPROC_vCopyAndConvertEndianTxSequence(const TX_SEQUENCE *pSource, TX_SEQUENCE *pDestination)
{
    // No bytes are swapped, so this is a plain structure copy, and passing the same pointer twice
    // does nothing.
    if (pSource != pDestination) {
        *pDestination = *pSource;
    }
}

// Returns 0 until a first block has been built. It reports the latest build by any task; to learn
// the depth of one particular block, use S_COPROC_u32SetDepth.
U32 S_COPROC_u32GetLastSetDepth()
{
    return s_u32LastSetDepth.load(std::memory_order_relaxed);
}

U8 S_COPROC_u8SetRxFrequencies(RXFREQ eThird, RXFREQ eSecond, RXFREQ eFirst)
{
    U8 u8Bits = 0;
    if (eFirst == RXFREQ_83KHZ) {
        u8Bits = 2;
    } else if (eFirst == RXFREQ_200KHZ) {
        u8Bits = 3;
    }
    if (eSecond == RXFREQ_800KHZ && eThird != RXFREQ_260KHZ) {
        u8Bits |= 0x0C;
    }
    return u8Bits;
}

// Takes the bytes as they are, without checking modes or channels, and needs 34 readable bytes.
// The fields cover the whole sequence as a single-pulse one; a second pulse laid at byte 11 by the
// older builders has no fields of its own and shows up in eTxPower0 and those after it.
void S_COPROC_vReadTxSequence(const U8 *pu8Seq, TX_SEQUENCE *pSequence)
{
    TX_PULSE &pulse = pSequence->TxPulse;
    pulse.u8ChannelId = pu8Seq[TXSEQ_CHANNEL];
    pulse.u16TxFreq = s_u16Get(pu8Seq + TXSEQ_TX_FREQ);
    pulse.u16EndFreq = s_u16Get(pu8Seq + TXSEQ_END_FREQ);
    pulse.u16TxCycles = s_u16Get(pu8Seq + TXSEQ_TX_CYCLES);
    pulse.eTxMode = pu8Seq[TXSEQ_TX_MODE];
    pulse.u8TxOutput = pu8Seq[TXSEQ_TX_OUTPUT];
    pulse.u8DutyCycle = pu8Seq[TXSEQ_DUTY_CYCLE];
    pulse.u8Delay = pu8Seq[TXSEQ_DELAY];
    pSequence->eTxPower0 = s_u32Get(pu8Seq + TXSEQ_TX_POWER0);
    pSequence->eTxPower1 = s_u32Get(pu8Seq + TXSEQ_TX_POWER1);
    pSequence->u8Tx0Level = pu8Seq[TXSEQ_TX0_LEVEL];
    pSequence->u8Tx1Level = pu8Seq[TXSEQ_TX1_LEVEL];
    pSequence->u8PingRate = pu8Seq[TXSEQ_PING_RATE];
    pSequence->u8SampleRate = pu8Seq[TXSEQ_SAMPLE_RATE];
    pSequence->u32Samples = s_u32Get(pu8Seq + TXSEQ_SAMPLES);
    pSequence->u16NoiseSamples = s_u16Get(pu8Seq + TXSEQ_NOISE_SAMPLES);
    pSequence->bRxFrequency = pu8Seq[TXSEQ_RX_FREQUENCY];
    pSequence->bBandwidth = pu8Seq[TXSEQ_BANDWIDTH];
    pSequence->bRxEnable = pu8Seq[TXSEQ_RX_ENABLE];
    pSequence->u8NumberOfBursts = pu8Seq[TXSEQ_BURSTS];
    pSequence->bTxFail = pu8Seq[TXSEQ_TX_FAIL];
}

// Mirrors S_COPROC_vReadTxSequence field for field, so a change to one must be made in the other.
// It replaces all 34 bytes, including the two levels and the fail byte (19, 20 and 33) that the
// single-pulse builder leaves alone.
void S_COPROC_vWriteTxSequence(const TX_SEQUENCE *pSequence, U8 *pu8Seq)
{
    const TX_PULSE &pulse = pSequence->TxPulse;
    pu8Seq[TXSEQ_CHANNEL] = pulse.u8ChannelId;
    s_vPut16(pu8Seq + TXSEQ_TX_FREQ, pulse.u16TxFreq);
    s_vPut16(pu8Seq + TXSEQ_END_FREQ, pulse.u16EndFreq);
    s_vPut16(pu8Seq + TXSEQ_TX_CYCLES, pulse.u16TxCycles);
    pu8Seq[TXSEQ_TX_MODE] = pulse.eTxMode;
    pu8Seq[TXSEQ_TX_OUTPUT] = pulse.u8TxOutput;
    pu8Seq[TXSEQ_DUTY_CYCLE] = pulse.u8DutyCycle;
    pu8Seq[TXSEQ_DELAY] = pulse.u8Delay;
    s_vPut32(pu8Seq + TXSEQ_TX_POWER0, pSequence->eTxPower0);
    s_vPut32(pu8Seq + TXSEQ_TX_POWER1, pSequence->eTxPower1);
    pu8Seq[TXSEQ_TX0_LEVEL] = pSequence->u8Tx0Level;
    pu8Seq[TXSEQ_TX1_LEVEL] = pSequence->u8Tx1Level;
    pu8Seq[TXSEQ_PING_RATE] = pSequence->u8PingRate;
    pu8Seq[TXSEQ_SAMPLE_RATE] = pSequence->u8SampleRate;
    s_vPut32(pu8Seq + TXSEQ_SAMPLES, pSequence->u32Samples);
    s_vPut16(pu8Seq + TXSEQ_NOISE_SAMPLES, pSequence->u16NoiseSamples);
    pu8Seq[TXSEQ_RX_FREQUENCY] = pSequence->bRxFrequency;
    pu8Seq[TXSEQ_BANDWIDTH] = pSequence->bBandwidth;
    pu8Seq[TXSEQ_RX_ENABLE] = pSequence->bRxEnable;
    pu8Seq[TXSEQ_BURSTS] = pSequence->u8NumberOfBursts;
    pu8Seq[TXSEQ_TX_FAIL] = pSequence->bTxFail;
}

// Returns the stored byte without checking it against S_COPROC_MAX_SEQUENCES, so a caller that
// loops over slots has to limit it if the block did not come from a builder.
U8 S_COPROC_u8SequenceCount(const MULTI_TX *pBlock)
{
    return pBlock->au8Bytes[S_COPROC_COUNT_OFFSET];
}

U32 S_COPROC_u32SetDepth(const MULTI_TX *pBlock)
{
    return s_u32Get(pBlock->au8Bytes + S_COPROC_SET_DEPTH_OFFSET);
}

namespace {

// The group, channel and output one pulse of an older layout sends.
struct OLDER_PULSE {
    // Points into the caller's request, so it is valid only as long as that request.
    const TX_GROUP *pGroup;
    U8 u8Channel;
    U8 u8Output;
};

// Turns a layout row into what is really sent. Fixed roles take channel and output from the row;
// TXR_SIDE takes both from whichBeam, TXR_TEST its output from the request, and TXR_BEAM its
// channel from u8Beam. S_COPROC_FROM_REQUEST therefore belongs only where the role supplies the
// value.
OLDER_PULSE s_ResolveOlderPulse(const TX_OLDER_PULSE &p, const TX_OLDER_REQUEST &r)
{
    // Any value other than RIGHT_SIDE, BOTH included, selects the left channel, because one layout
    // pulse can serve only one side.
    const U8 u8SideChannel = r.whichBeam == RIGHT_SIDE ? 2 : 1;
    switch (p.eRole) {
    case TXR_HF: return {&r.hf, p.u8Channel, p.u8Output};
    // Resolves exactly like TXR_HF; the difference comes later, when s_vBuildOlder changes the
    // mode of a pulse that is not to transmit.
    case TXR_DOWN: return {&r.hf, p.u8Channel, p.u8Output};
    case TXR_LF: return {&r.lf, p.u8Channel, p.u8Output};
    case TXR_F455: return {&r.f455, p.u8Channel, p.u8Output};
    case TXR_DI: return {&r.di, p.u8Channel, p.u8Output};
    case TXR_HIGH: return {&r.high, p.u8Channel, p.u8Output};
    case TXR_TEST: return {&r.di, p.u8Channel, r.u8TestOutput};
    case TXR_SIDE: return {&r.side, u8SideChannel, u8SideChannel};
    default: break;
    }
    // TXR_BEAM: the beam's own group on the channel that carries it.
    switch (r.u8Beam) {
    case 0: return {&r.lf, 0, p.u8Output};
    case 1: return {&r.hf, 0, p.u8Output};
    case 2: return {&r.side, 1, p.u8Output};
    case 3: return {&r.side, 2, p.u8Output};
    // Takes beam 4 and every higher number as the fourth channel.
    default: return {&r.di, 3, p.u8Output};
    }
}

// The DODID gain these builders send; a missing or stale setting sends 0.
U8 s_u8OlderGain()
{
    U32 u32Gain = 0;
    BOOLEAN bFresh = FALSE;
    // bFresh starts as FALSE, so the gain is used only when the read succeeds and also reports the
    // value as fresh.
    if (H_DATABASE_bFetchU32(FCID("SSCG"), &u32Gain, &bFresh, nullptr) == FALSE || bFresh == FALSE) {
        return 0;
    }
    return static_cast<U8>(u32Gain);
}

void s_vBuildOlder(MULTI_TX *pBlock, const TX_OLDER_REQUEST &request, const TX_OLDER_LAYOUT &layout)
{
    s_vWriteSetDepth(pBlock);
    // Read once before the loop, so both sequences of a block carry the same gain even if the
    // setting changes meanwhile.
    const U8 u8Gain = s_u8OlderGain();
    for (U32 k = 0; k < layout.u8Sequences; ++k) {
        const TX_OLDER_SEQUENCE &seq = layout.aSequences[k];
        U8 *pu8Seq = s_pu8Slot(pBlock, k);
        U32 u32Samples = 0;
        for (U32 i = 0; i < S_COPROC_OLDER_MAX_PULSES; ++i) {
            U8 *pu8Pulse = pu8Seq + i * S_COPROC_PULSE_BYTES;
            // The unused second pulse is switched off explicitly, because a reused buffer may
            // still hold a live one at byte 11.
            if (i >= seq.u8Pulses) {
                pu8Pulse[TXSEQ_CHANNEL] = S_COPROC_CHANNEL_DISABLED;
                pu8Pulse[TXSEQ_TX_MODE] = TXMODE_NONE;
                continue;
            }
            const TX_OLDER_PULSE &p = seq.aPulses[i];
            const OLDER_PULSE sent = s_ResolveOlderPulse(p, request);
            // Writes 0 to the pulse's delay byte, which for the second pulse is byte 11 + 10 = 21,
            // the gain's place. That is why the gain is stored only after this loop.
            s_vSetTxPulse(pu8Pulse, sent.u8Channel, *sent.pGroup, sent.u8Output);
            // Has to follow s_vSetTxPulse, which has just written 50 here.
            pu8Pulse[TXSEQ_DUTY_CYCLE] = p.u8DutyCycle;
            // Only the mode changes: the pulse keeps its channel and frequencies, and its samples
            // still count below, so the listening length is the same as for a ping that transmits.
            if (p.eRole == TXR_DOWN && request.bTransmit == FALSE) {
                pu8Pulse[TXSEQ_TX_MODE] = TXMODE_NONE;
            }
            // The longest pulse sets the length for its own sequence only: 800 and 1200 samples
            // give 1200, whatever the other sequence asks for.
            u32Samples = std::max(u32Samples, sent.pGroup->u32Samples);
        }
        // The gain takes the second pulse's delay byte, which the older
        // firmware never read.
        pu8Seq[S_COPROC_OLDER_GAIN_OFFSET] = u8Gain;
        pu8Seq[TXSEQ_SAMPLE_RATE] = S_COPROC_SAMPLE_PERIOD_US;
        s_vPut32(pu8Seq + TXSEQ_SAMPLES, u32Samples);
        s_vPut16(pu8Seq + TXSEQ_NOISE_SAMPLES, S_COPROC_NOISE_SAMPLES);
        pu8Seq[TXSEQ_BURSTS] = request.u8Bursts;
    }
    pBlock->au8Bytes[S_COPROC_COUNT_OFFSET] = layout.u8Sequences;
}

} // namespace

// Produces one public function per list entry, each a call to s_vBuildOlder with its own table
// row. The index is the only link between name and layout, so the list and g_asTxOlderLayouts must
// keep the same order.
#define S_COPROC_DEFINE_OLDER(name, index)                                                                        \
    void S_COPROC_vBuild##name(MULTI_TX *pBlock, const TX_OLDER_REQUEST &request)                                \
    {                                                                                                            \
        s_vBuildOlder(pBlock, request, g_asTxOlderLayouts[index]);                                               \
    }
// Expanded outside the unnamed namespace, because the header declares these functions for other
// files to link against.
S_COPROC_OLDER_BUILDERS(S_COPROC_DEFINE_OLDER)
#undef S_COPROC_DEFINE_OLDER
