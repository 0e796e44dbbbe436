// Placing a sensor's readout in a free data box: a sensor task asks when its
// sensor appears, and the readout goes into its desired box, or the next
// free one after it, or the first free one before it. Runs on the caller's
// thread, one request at a time (two sensor tasks may ask at once); the
// request list only grows (five requests at most).
#pragma once

#include "datadict.h"

// Records the request (a sixth and later request: FALSE, nothing changes)
// and places the readout (U_INFO_bSelectBox).
BOOLEAN U_INFO_bDisplayInInfoBox(FOURCHARID fcidItemToBeDisplayed, U32 u32Desired_window);
// Places the readout in a free slot of "SIS1".."SIS5" from box
// u32Desired_window (1 to 5) on; TRUE when it is in a slot afterwards.
BOOLEAN U_INFO_bSelectBox(FOURCHARID fcidItemToBeDisplayed, U32 u32Desired_window);
// Places every recorded request again, oldest first.
void U_INFO_vReinitializeInfoBoxes(void);
// Forgets the requests (tests).
void U_INFO_vReset(void);
