// "SDBO": how the readouts are shown. The information task draws them; the
// sonar views, the plotter and the view task leave room for the column.
#pragma once

#include "types.h"

typedef enum tag_DATA_BOXES_OPTION : U32 {
    DATA_BOXES_OFF = 0,
    DATA_BOXES_OVERLAY = 1, // outlined digits over the picture
    DATA_BOXES_ON = 2,      // the 160-pixel column of boxes ("Boxes")
} DATA_BOXES_OPTION;
