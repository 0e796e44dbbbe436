// Circle outlines and filled circles.
#pragma once

#include "g_types.h"

// Outline of the given diameter (radius u32Diameter / 2) around pCenter;
// points beyond the bitmap are moved onto its nearest edge first.
void G_CIRCLE_vDraw(BITMAP *pDest, COLOR color, const POINT *pCenter, U32 u32Diameter);
// The same outline; points outside the clip rectangle are dropped.
void G_CIRCLE_vDrawWithNoBound(BITMAP *pDest, COLOR color, const POINT *pCenter, U32 u32Diameter);
// The filled disc, made of horizontal lines.
void G_CIRCLE_vDrawFilled(BITMAP *pDest, COLOR color, const POINT *pCenter, U32 u32Diameter);
