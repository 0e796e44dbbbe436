// The paddle-wheel pulse counter (water speed), used by the speed task only.
#pragma once

#include "types.h"

// Opens "/dev/paddlewheel"; a missing counter is fatal.
void DD_SPEED_vInit();
// Pulses since the previous call; the first successful read gives 0.
U32 DD_SPEED_u32GetPulses();
