// The water speed from the paddle wheel, used by the speed task only.
#pragma once

#include "types.h"

// Opens the pulse counter (a missing counter is fatal).
void H_SPEED_vInit();
// The water speed in the internal speed unit; TRUE when it is valid
// (at most 50). FALSE without touching *pfData on the first call and when
// no time has passed.
BOOLEAN H_SPEED_bGetSpeed(float *pfData);
