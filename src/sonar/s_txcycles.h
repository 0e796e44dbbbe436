// Transmit cycles: how long a pulse is, by beam, depth and transducer.
#pragma once

#include <array>

#include "beam.h"
#include "types.h"

typedef struct tag_DEPTHCYCLES {
    U32 u32Depth;    // whole metres (the row index)
    U32 u32TxCycles; // cycles at that depth
} DEPTHCYCLES;

inline constexpr U32 S_TXCYCLES_200KHZ_ROWS = 153;
inline constexpr U32 S_TXCYCLES_455KHZ_DOWN_ROWS = 47;
inline constexpr U32 S_TXCYCLES_455KHZ_DI_ROWS = 17;
extern const std::array<DEPTHCYCLES, S_TXCYCLES_200KHZ_ROWS> gDepthCycles200kHzMapping;
extern const std::array<DEPTHCYCLES, S_TXCYCLES_455KHZ_DOWN_ROWS> gDepthCycles455kHzDownBeamMapping;
extern const std::array<DEPTHCYCLES, S_TXCYCLES_455KHZ_DI_ROWS> gDepthCycles455kHzDIMapping;

// Cycles for beam 0 (low frequency), 1 (200 kHz), 2 (side-looking / 455 kHz
// down) or 3 (fourth channel) at fDepthMetres. A beam above 3 is a fault:
// reported and the unit reset. fSpeedMph is not used.
U8 S_TXCYCLES_u8CalculateTxCycles(BEAM beam, float fDepthMetres, float fSpeedMph, U32 u32Transducer);
