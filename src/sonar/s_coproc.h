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
#include "tx_older_layouts.h"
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

// ---- the older builders
// Fourteen builders of an earlier coprocessor firmware, kept for the
// production bench; no ping of the running unit uses them. Their sequences
// lay two pulses at 11-byte steps from the sequence's start (the second one
// disabled when the builder sends one), then the DODID gain "SSCG" in byte
// 21, the sample period, samples and noise samples, and the burst count in
// byte 32. What each sends is a row of data/sonar/tx_older_builders.txt.

// The request's group that a pulse of a layout sends.
typedef enum {
    TXR_HF,   // 200 kHz
    TXR_LF,   // low frequency
    TXR_F455, // 455 kHz down-looking
    TXR_DI,   // DI element
    TXR_HIGH, // high-frequency imaging element
    TXR_SIDE, // 455 kHz side-looking element of whichBeam
    TXR_BEAM, // the requested beam's group, on its channel
    TXR_TEST, // DI group on the requested output
    TXR_DOWN, // 200 kHz, in mode 3 when the request says not to transmit
} TX_OLDER_ROLE;

inline constexpr U8 S_COPROC_FROM_REQUEST = 0xFF; // channel or output chosen by the request
inline constexpr U32 S_COPROC_OLDER_MAX_SEQUENCES = 2;
inline constexpr U32 S_COPROC_OLDER_MAX_PULSES = 2;
inline constexpr U32 S_COPROC_OLDER_GAIN_OFFSET = 21;
static_assert(S_COPROC_OLDER_MAX_PULSES * S_COPROC_PULSE_BYTES == S_COPROC_OLDER_GAIN_OFFSET + 1,
              "the gain shares the last byte of the second pulse");

typedef struct tag_TX_OLDER_PULSE {
    U8 eRole;       // TX_OLDER_ROLE
    U8 u8Channel;   // coprocessor channel, or S_COPROC_FROM_REQUEST
    U8 u8Output;    // output that fires it, or S_COPROC_FROM_REQUEST
    U8 u8DutyCycle; // per cent: 50, or 65
} TX_OLDER_PULSE;

typedef struct tag_TX_OLDER_SEQUENCE {
    U8 u8Pulses; // 1 or 2
    TX_OLDER_PULSE aPulses[S_COPROC_OLDER_MAX_PULSES];
} TX_OLDER_SEQUENCE;

typedef struct tag_TX_OLDER_LAYOUT {
    U8 u8Sequences; // 1 or 2, from slot 0
    TX_OLDER_SEQUENCE aSequences[S_COPROC_OLDER_MAX_SEQUENCES];
} TX_OLDER_LAYOUT;

// One row per builder, in the order of S_COPROC_OLDER_BUILDERS (generated).
extern const TX_OLDER_LAYOUT g_asTxOlderLayouts[S_COPROC_OLDER_BUILDER_COUNT];

// What an older builder is asked to send; a builder reads only the groups
// its layout names.
typedef struct tag_TX_OLDER_REQUEST {
    TX_GROUP hf;            // 200 kHz
    TX_GROUP lf;            // low frequency
    TX_GROUP f455;          // 455 kHz down-looking
    TX_GROUP di;            // DI element
    TX_GROUP high;          // high-frequency imaging element
    TX_GROUP side;          // 455 kHz side-looking element
    SIDECHANNELS whichBeam; // side element of the single side pings: LEFT_SIDE or RIGHT_SIDE
    U8 u8Beam;              // single-beam DI ping: 0 low frequency, 1 200 kHz, 2 left, 3 right, 4 fourth channel
    U8 u8TestOutput;        // DI sonar test: the output that fires
    BOOLEAN bTransmit;      // single down-looking ping: FALSE sends it in mode 3
    U8 u8Bursts;            // burst count of every sequence
} TX_OLDER_REQUEST;

#define S_COPROC_DECLARE_OLDER(name, index) void S_COPROC_vBuild##name(MULTI_TX *pBlock, const TX_OLDER_REQUEST &request);
S_COPROC_OLDER_BUILDERS(S_COPROC_DECLARE_OLDER)
#undef S_COPROC_DECLARE_OLDER
