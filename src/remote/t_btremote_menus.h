// The "Wireless Remote" menu of the Accessories tab (registered once a
// dongle has been heard): its sub-menus by view group, each with the
// check-box lists of its key slots; TRUE registers, FALSE removes.
#pragma once

#include "types.h"

void T_BTREMOTE_vSetupAccessoryMenu(void);
void T_BTREMOTE_vSetupSonar2DMenu(BOOLEAN bEnable);
void T_BTREMOTE_vSetupSonarDIMenu(BOOLEAN bEnable);
void T_BTREMOTE_vSetupSonarSIMenu(BOOLEAN bEnable);
void T_BTREMOTE_vSetupChartNavionicsMenu(BOOLEAN bEnable);
void T_BTREMOTE_vSetupOptionsMenu(BOOLEAN bEnable);
// The names and settings of the display-frequency actions, and the ice
// tables' first rows, as the sonar's DODID state, transducers and composite
// mode now are; run before the lists are registered.
void T_BTREMOTE_vFollowSonar2D(void);
void T_BTREMOTE_vFollowImaging(void);
