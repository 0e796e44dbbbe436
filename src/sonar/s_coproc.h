// The sonar coprocessor's transmit block (MULTI_TX, 141 bytes) and its
// builders.
//
// The block is a byte layout shared with the coprocessor: four 34-byte
// transmit sequences, the set depth and the count of sequences in use, every
// multi-byte field little-endian and packed. The builders write it field by
// field; TX_SEQUENCE is the unpacked form of one sequence that callers read
// the coprocessor's echo into.
#pragma once

#include "h_xmitpower.h"
#include "types.h"

inline constexpr U32 S_COPROC_SEQUENCE_BYTES = 34;
inline constexpr U32 S_COPROC_PULSE_BYTES = 11;
inline constexpr U32 S_COPROC_MAX_SEQUENCES = 4;
inline constexpr U32 S_COPROC_SET_DEPTH_OFFSET = 136;
inline constexpr U32 S_COPROC_COUNT_OFFSET = 140;
inline constexpr U32 S_COPROC_BLOCK_BYTES = 141;
inline constexpr U8 S_COPROC_SAMPLE_PERIOD_US = 26;
inline constexpr U16 S_COPROC_NOISE_SAMPLES = 50;
inline constexpr U8 S_COPROC_CHANNEL_DISABLED = 255;

// Byte offsets inside one sequence.
enum TX_SEQUENCE_OFFSET : U32 {
    TXSEQ_CHANNEL = 0,
    TXSEQ_TX_FREQ = 1,
    TXSEQ_END_FREQ = 3,
    TXSEQ_TX_CYCLES = 5,
    TXSEQ_TX_MODE = 7,
    TXSEQ_TX_OUTPUT = 8,
    TXSEQ_DUTY_CYCLE = 9,
    TXSEQ_DELAY = 10,
    TXSEQ_TX_POWER0 = 11,
    TXSEQ_TX_POWER1 = 15,
    TXSEQ_TX0_LEVEL = 19,
    TXSEQ_TX1_LEVEL = 20,
    TXSEQ_PING_RATE = 21,
    TXSEQ_SAMPLE_RATE = 22,
    TXSEQ_SAMPLES = 23,
    TXSEQ_NOISE_SAMPLES = 27,
    TXSEQ_RX_FREQUENCY = 29,
    TXSEQ_BANDWIDTH = 30,
    TXSEQ_RX_ENABLE = 31,
    TXSEQ_BURSTS = 32,
    TXSEQ_TX_FAIL = 33,
};
static_assert(TXSEQ_TX_FAIL + 1 == S_COPROC_SEQUENCE_BYTES);
static_assert(S_COPROC_MAX_SEQUENCES * S_COPROC_SEQUENCE_BYTES == S_COPROC_SET_DEPTH_OFFSET);
static_assert(S_COPROC_COUNT_OFFSET + 1 == S_COPROC_BLOCK_BYTES);

typedef enum { TXMODE_TIMER = 1, TXMODE_DMA = 2, TXMODE_NONE = 3 } TXMODE;
typedef enum { BOTH = 1, LEFT_SIDE = 2, RIGHT_SIDE = 3 } SIDECHANNELS;
typedef enum {
    RXFREQ_UNUSED = 0,
    RXFREQ_50KHZ = 1,
    RXFREQ_83KHZ = 2,
    RXFREQ_200KHZ = 3,
    RXFREQ_260KHZ = 4,
    RXFREQ_455KHZ = 5,
    RXFREQ_800KHZ = 6,
} RXFREQ;

// One pulse (11 bytes in the block).
typedef struct tag_TX_PULSE {
    U8 u8ChannelId;  // 0 down, 1 side left, 2 side right, 3 fourth channel; 255 disabled
    U16 u16TxFreq;   // start frequency, kHz
    U16 u16EndFreq;  // end frequency, kHz (differs from the start for a DODID sweep)
    U16 u16TxCycles; // transmit cycles
    U8 eTxMode;      // TXMODE
    U8 u8TxOutput;   // output that fires the pulse
    U8 u8DutyCycle;  // per cent
    U8 u8Delay;      // 0
} TX_PULSE;

// One sequence (34 bytes in the block), unpacked.
typedef struct tag_TX_SEQUENCE {
    TX_PULSE TxPulse;
    U32 eTxPower0;        // TXPOWER of the sequence
    U32 eTxPower1;        // TXPOWER of the added pulses of a multi-pulse sequence
    U8 u8Tx0Level;
    U8 u8Tx1Level;
    U8 u8PingRate;
    U8 u8SampleRate;      // sample period, microseconds
    U32 u32Samples;       // echo samples
    U16 u16NoiseSamples;  // noise samples before the echo
    U8 bRxFrequency;      // transducer id (low byte)
    U8 bBandwidth;        // noise filter (multi-pulse: DI max mode)
    U8 bRxEnable;         // ice mode (multi-pulse: noise filter)
    U8 u8NumberOfBursts;  // 1 in a sequence in use
    BOOLEAN bTxFail;      // in an echo: the coprocessor could not transmit
} TX_SEQUENCE;

// The block, as the bytes the coprocessor reads.
typedef struct tag_MULTI_TX {
    U8 au8Bytes[S_COPROC_BLOCK_BYTES];
} MULTI_TX;
static_assert(sizeof(MULTI_TX) == S_COPROC_BLOCK_BYTES);

// What one beam group of a ping asks for; samples 0 leaves the group out.
typedef struct tag_TX_GROUP {
    U8 u8Cycles;      // transmit cycles
    U32 u32Samples;   // echo samples wanted
    U16 u16StartKHz;  // start frequency
    U16 u16EndKHz;    // end frequency
    TXPOWER eTxPower; // transmit power
} TX_GROUP;

// Ordinary, side-looking and DI pings: one sequence per present group (200
// kHz, low frequency, side left, side right, fourth channel), at most four.
void S_COPROC_vBuildTxSequenceForAllBeamsSingleTx(MULTI_TX *pBlock, const TX_GROUP &hf, const TX_GROUP &lf,
                                                  const TX_GROUP &side, const TX_GROUP &fourth,
                                                  SIDECHANNELS whichBeam, U32 u32Transducer, U8 u8IceMode,
                                                  U8 u8NoiseFilter);
// The multi-pulse form of the high-frequency imaging ping: the fourth-channel
// and side pulses ride along with each down-looking sequence.
void S_COPROC_vBuildTxSequenceForAllBeams(MULTI_TX *pBlock, const TX_GROUP &hf, const TX_GROUP &lf,
                                          const TX_GROUP &side, const TX_GROUP &fourth, SIDECHANNELS whichBeam,
                                          U32 u32Transducer, U32 u32MaxDIMode, U8 u8NoiseFilter);
// Copies a sequence; the block is in the processor's own order already.
void S_COPROC_vCopyAndConvertEndianTxSequence(const TX_SEQUENCE *pSource, TX_SEQUENCE *pDestination);
// The set depth (feet) of the last block built.
U32 S_COPROC_u32GetLastSetDepth();
// Receiver-frequency bits; nothing calls it.
U8 S_COPROC_u8SetRxFrequencies(RXFREQ eThird, RXFREQ eSecond, RXFREQ eFirst);

// Field-by-field access to one 34-byte sequence.
void S_COPROC_vReadTxSequence(const U8 *pu8Sequence, TX_SEQUENCE *pSequence);
void S_COPROC_vWriteTxSequence(const TX_SEQUENCE *pSequence, U8 *pu8Sequence);
// The sequence count and set depth of a block.
U8 S_COPROC_u8SequenceCount(const MULTI_TX *pBlock);
U32 S_COPROC_u32SetDepth(const MULTI_TX *pBlock);
