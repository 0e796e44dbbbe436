// Stand-in until the real modules land: the neighbouring tasks' calls that
// the display and message-box tasks use and that no header declares yet.
#pragma once

#include "types.h"

// Width of the data-box column at the screen's left edge for the current view.
U32 T_INFO_u32XOrigin();
// Sets (TRUE) or clears the ping task's sonar standby flag.
void T_N_PING_vSonarStandbyMode(BOOLEAN bOn);
