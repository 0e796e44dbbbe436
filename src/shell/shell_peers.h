// What the shell asks of the navigation task under the task's own names: each
// forwards through the table the task installs (shell_nav_hooks.cpp). The
// start-up and sonar tasks are reached through their hooks (shell_hooks.h).
#pragma once

#include "datadict.h"
#include "layer_id.h"
#include "split_window_type.h"
#include "types.h"

// One of the chart-instrument views (UNKNOWN_VIEW: the current one).
BOOLEAN T_NAV_bIsMyInstrumentView(LAYER_ID view);
// The bird's-eye pane owns the cursor (UNKNOWN_VIEW / UNKNOWN_SPLIT: current).
BOOLEAN T_NAV_bIsMyBirdsEyeCursorView(LAYER_ID view, SPLIT_WINDOW_TYPE ePane);
