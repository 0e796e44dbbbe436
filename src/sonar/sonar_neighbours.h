// What the sonar acquisition shares between its tasks: the process task's
// speed of sound. The start-up task and the sonar view above it are reached
// only through their hooks (sonar_hooks.h).
#pragma once

#include <atomic>

#include "beam.h"
#include "types.h"

// Process task: metres per second, 1463 fresh water, 1500 salt (t_n_process.h).
extern std::atomic<U32> g_u32SpeedOfSoundInWater;
