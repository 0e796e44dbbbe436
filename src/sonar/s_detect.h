// Whether a sonar transducer is connected: asked once by the start-up task,
// before the sonar tasks run.
#pragma once

#include "types.h"

inline constexpr U32 S_DETECT_ATTEMPTS = 10;
inline constexpr U32 S_DETECT_SUCCESSES = 6;
inline constexpr U8 S_DETECT_DEFAULT_THRESHOLD = 32;

// TRUE when a transducer is considered connected: the "fake_transducer"
// option says no; a non-default stored transducer, a temperature sensor, or
// six test pings out of ten whose echo stands above the noise say yes.
BOOLEAN S_DETECT_bTransducerConnected();

// The start-up task's finding (s_detect_finding.cpp): whether a transducer
// was found. TRUE until the start-up task sets one, as in a program without
// that task (the sonar's tests and tools); the start-up task clears it when
// it starts and sets it once it has decided.
void S_DETECT_vSetFinding(BOOLEAN bConnected);
BOOLEAN S_DETECT_bFinding();
// Whether the ping task counts the transducer as there: the finding, and
// always during burn-in ("CCST").
BOOLEAN S_DETECT_bTransducerDetected();
