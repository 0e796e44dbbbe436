// The view-key task: VIEW shows the next view, holding it opens the
// view-selection menu, EXIT shows the previous view; it also chooses the
// first view at start and keeps the current view across restarts.
#pragma once

#include "types.h"

// The task body (VIEWKEYTASK).
void T_VIEWKEY_vMain(void);
// The previous selectable view, wrapping to the highest; -2 when none.
void T_VIEWKEY_vSetPriorBackgroundLayer(void);
