// The simulated sonar source. In the simulation states every ping plays back
// the next recorded ping from the playback files (a record file and an index
// of its records' offsets, big-endian); the synthetic scene generator
// (s_synthscene.h) is also reachable through fSynthesizeReturn.
#pragma once

#include "s_synthrecord.h"
#include "t_n_ping.h"
#include "types.h"

// Index entries one call may try before it gives up: a file full of bad
// records must not hold the ping task.
inline constexpr U32 S_SYNTHSIM_MAX_TRIES = 64;

// Beam code of a record to the descriptor's beam: 2 becomes 0, 3 becomes 4.
BEAM S_SYNTHSIM_beamFromCode(U8 u8Code);

// Fills the descriptor with the next valid record; FALSE when the files are
// missing or no valid record was found within S_SYNTHSIM_MAX_TRIES entries.
BOOLEAN S_SYNTHSIM_bPlayNext(PING_DESCRIPTOR *pDesc);
// The playback entry of the pings: as S_SYNTHSIM_bPlayNext; with no
// descriptor it only advances the scene clock. Always 0.
float S_SYNTHSIM_fSynthesizeReturn(PING_DESCRIPTOR *pDesc);
// The scene generator filling a descriptor; the depth in metres.
float fSynthesizeReturn(PING_DESCRIPTOR *pDesc);

// Closes the files so that the next ping opens them again (tests).
void S_SYNTHSIM_vClose();
// Records skipped since start (corrupt or unreadable).
U32 S_SYNTHSIM_u32SkippedRecords();
