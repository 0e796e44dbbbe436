// What the shell asks of the subsystems around it that are not built yet
// (data boxes, navigation): shell_peers.cpp holds a minimal body with the
// owner's name. The start-up and sonar tasks are reached through their hooks
// (shell_hooks.h).
#pragma once

#include "datadict.h"
#include "layer_id.h"
#include "split_window_type.h"
#include "types.h"

// x where the view area right of the data-box column begins.
// The key exists, is valid and holds a non-zero value.
// One of the chart-instrument views (UNKNOWN_VIEW: the current one).
BOOLEAN T_NAV_bIsMyInstrumentView(LAYER_ID view);
// The bird's-eye pane owns the cursor (UNKNOWN_VIEW / UNKNOWN_SPLIT: current).
BOOLEAN T_NAV_bIsMyBirdsEyeCursorView(LAYER_ID view, SPLIT_WINDOW_TYPE ePane);
