// The sonar coprocessor: boot, the data device's two transfer directions and
// the three raw analog inputs.
#pragma once

#include "types.h"

typedef enum {
    COPROC_INVALID = 0,
    SEND_TO_COPROC = 1,
    RECEIVE_FROM_COPROC = 2,
} COPROC_DATA_DIRECTION;

constexpr U32 H_COPROC_BLOCK_BYTES = 141;        // one transmit block (MULTI_TX)
constexpr U32 H_COPROC_BUFFER_BYTES = 89145;     // the shared transfer buffer
constexpr U32 H_COPROC_BOOT_IMAGE_BYTES = 23036; // the coprocessor firmware
constexpr U32 H_COPROC_FRAME_HEAD = 38;          // frame bytes before the noise samples
constexpr U32 H_COPROC_MAX_SEQUENCES = 4;        // sequences a block can hold

// The transfer buffer of H_COPROC_BUFFER_BYTES, allocated at the first
// initialisation and kept.
extern U8 *gpu8NonCachedDataBlock;

// Boots the coprocessor unless the data device is open, and opens what is
// missing (under RES_COPROC_INIT). No boot device is fatal.
void H_COPROC_vInitialize();
// SEND_TO_COPROC: writes the 141-byte block and fixes the size of the coming
// replies; always -1. RECEIVE_FROM_COPROC: reads one frame into pu8Buffer
// (at most H_COPROC_BUFFER_BYTES); the byte count or -1. -1 when the data
// device is not open or for another direction. u32Size is not used.
S32 H_COPROC_s32Transfer(U8 *pu8Buffer, U32 u32Size, COPROC_DATA_DIRECTION eDirection);
// At most every 500 ms: reads the analog inputs into "AD05", "AD02", "AD00".
void H_COPROC_vReadAdcInputs();
BOOLEAN H_COPROC_bCoprocessorReady();
void H_COPROC_vSimulate(BOOLEAN bSimulate);
void H_COPROC_vRefresh();

// The byte count the next receive asks for.
U32 H_COPROC_u32ReplySize();
