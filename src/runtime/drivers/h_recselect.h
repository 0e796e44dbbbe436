// Receiver selection: fixed on this board.
#pragma once

#include "beam.h"
#include "types.h"

void H_RECSELECT_vConnectElementToReceiver(BEAM eBeam, U32 u32Frequency);
