// Receive frames of the sonar coprocessor: 4 bytes the unit does not read,
// the 34-byte echo of the transmit sequence the frame answers, then the
// noise samples and the echo samples, one byte each.
#pragma once

#include "s_coproc.h"
#include "types.h"

inline constexpr U32 S_DEMULTIPLEX_HEAD_BYTES = 38;     // before the noise samples
inline constexpr U32 S_DEMULTIPLEX_MAX_SAMPLES = 89000; // a descriptor's buffer
inline constexpr U16 S_DEMULTIPLEX_MAX_NOISE = 50;      // noise samples a ping keeps

// Decodes frame bytes 4-37 into the sequence and points *ppu8Data at frame
// byte 38. The frame must hold at least 38 bytes; always TRUE.
BOOLEAN S_DEMULTIPLEX_bExtractTxSequence(const U8 *pu8Frame, TX_SEQUENCE *pSequence, const U8 **ppu8Data);
// Copies u16Noise noise bytes (from the data start moved on by u8Channel)
// and then u32Samples echo samples; a null buffer or a count of 0 copies
// nothing of that kind.
void S_DEMULTIPLEX_vGetExtractRxData(const U8 *pu8Data, U8 u8Channel, U16 u16Noise, U32 u32Samples, U8 *pu8Noise,
                                     U8 *pu8Samples);

// What of a frame may be used: the echoed sequence and the noise and sample
// counts cut to the limits and to the bytes that were actually read.
typedef struct tag_RX_FRAME {
    TX_SEQUENCE Sequence; // the echo, as the coprocessor sent it
    const U8 *pu8Data;    // frame byte 38
    U16 u16Noise;         // noise bytes to take: at most u16NoiseLimit and what was read
    U32 u32Samples;       // samples to take: at most u32SampleLimit and what was read after the noise
} RX_FRAME;

// FALSE when fewer than 38 bytes were read (nothing to trust). The counts
// are cut first to the limits, then to s32BytesRead.
BOOLEAN S_DEMULTIPLEX_bReadFrame(const U8 *pu8Frame, S32 s32BytesRead, U16 u16NoiseLimit, U32 u32SampleLimit,
                                 RX_FRAME *pFrame);
