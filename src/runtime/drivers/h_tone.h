// The buzzer: a tone plays from its start until it is stopped.
#pragma once

#include "types.h"

void H_TONE_vInit();
// Plays the frequency (hertz, truncated to a whole number).
void H_TONE_vStartTone(float fFrequency);
// Closing the buzzer stops the tone; the next start opens it again.
void H_TONE_vStopTone();
