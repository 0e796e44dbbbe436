// Circle arcs.
#pragma once

#include "g_types.h"

// How much of one octant an arc covers.
typedef enum tag_ARC_CONDITIONS {
    NO_PART = 0,
    STARTS_HERE = 1,
    ENTIRELY_FILLED = 2,
    ENDS_HERE = 3,
    ALL_HERE = 4,
    STARTS_ENDS_HERE = 5,
} ARC_CONDITIONS;

// The part of the circle of radius u32Radius around pCenter that runs
// anticlockwise from fStartAngle to fEndAngle (degrees, 0 = right, 90 = up).
// Negative or non-finite angles, a radius of 0 and a radius of 2^30 or more
// draw nothing.
void G_ARC_vDraw(BITMAP *pDest, COLOR color, const POINT *pCenter, U32 u32Radius, float fStartAngle,
                 float fEndAngle);
