// What the sonar acquisition calls in its neighbours: the process task's
// speed of sound and the start-up task's detection result. The sonar view
// above it is reached only through its hooks (s_view_hooks.h).
#pragma once

#include "beam.h"
#include "types.h"

// Process task: metres per second, 1463 fresh water, 1500 salt (t_n_process.h).
extern U32 g_u32SpeedOfSoundInWater;

// Start-up task: whether a transducer was detected.
BOOLEAN T_STARTUP_bIsSonarTransducerDetected();
