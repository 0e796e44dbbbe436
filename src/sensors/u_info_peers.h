// What the sensor tasks call of the information task's data-box service.
#pragma once

#include "datadict.h"
#include "types.h"
#include "u_view.h"

// Asks for the readout descriptor to be placed in a free data-box slot near
// the wanted window; TRUE when placed.
BOOLEAN U_INFO_bDisplayInInfoBox(FOURCHARID fcidItemToBeDisplayed, U32 u32Desired_window);

// The data-box column of a view (a layer's draw function).
void T_INFO_vDrawInfoLayer_Instrumentation_SonarView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
