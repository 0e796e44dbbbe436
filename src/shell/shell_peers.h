// What the shell asks of the subsystems around it (data boxes, navigation,
// sonar) and of the start-up task. Where the owner is not built yet,
// shell_peers.cpp holds a minimal body with the owner's name.
#pragma once

#include "datadict.h"
#include "layer_id.h"
#include "split_window_type.h"
#include "types.h"

// x where the view area right of the data-box column begins.
U32 T_INFO_u32XOrigin(void);
// The key exists, is valid and holds a non-zero value.
BOOLEAN T_INFO_bFCIDNonZero(FOURCHARID fcid);
// One of the chart-instrument views (UNKNOWN_VIEW: the current one).
BOOLEAN T_NAV_bIsMyInstrumentView(LAYER_ID view);
// The bird's-eye pane owns the cursor (UNKNOWN_VIEW / UNKNOWN_SPLIT: current).
BOOLEAN T_NAV_bIsMyBirdsEyeCursorView(LAYER_ID view, SPLIT_WINDOW_TYPE ePane);
// The current view is a side-looking picture.
BOOLEAN T_N_HISTORY_bInFlankviewView(void);
// Sets (TRUE) or clears the ping task's sonar standby flag.
void T_N_PING_vSonarStandbyMode(BOOLEAN bOn);
