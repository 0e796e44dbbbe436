// The paddle-wheel pulse counter (water speed), used by the speed task only.
#pragma once

#include "types.h"

// Opens "/dev/paddlewheel"; a missing counter is fatal.
void DD_SPEED_vInit();
// Pulses since the previous call; the first successful read gives 0.
U32 DD_SPEED_u32GetPulses();

void H_SPEED_vInit();
// The water speed in the internal speed unit; TRUE when it is valid
// (at most 50). FALSE without touching *pfData on the first call and when
// no time has passed.
BOOLEAN H_SPEED_bGetSpeed(float *pfData);
