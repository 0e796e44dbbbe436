// Noise measurement of a ping (no caller in this system).
#pragma once

#include "t_n_ping.h"
#include "types.h"

// Mean of the raw samples after the first 832 us; the largest into *pu8Max
// when given.
U8 S_NOISE_u8Measure(const PING_DESCRIPTOR *pPing, U8 *pu8Max);
