// One-pixel lines: plain, alpha-blended, thick and patterned. End points are
// included in every line.
#pragma once

#include "g_types.h"

// A one-pixel line, clipped to the clip rectangle.
void G_LINE_vDraw(BITMAP *pDest, COLOR color, const POINT *pStart, const POINT *pEnd);
// Horizontal and vertical lines blended by u8Alpha (the weight of the old
// pixel); any other line is drawn opaque as by G_LINE_vDraw.
void G_LINE_vDrawAlpha(BITMAP *pDest, COLOR color, const POINT *pStart, const POINT *pEnd, U8 u8Alpha);
// A line of u8Thickness pixels made of parallel one-pixel lines.
void G_LINE_vDrawThick(BITMAP *pDest, COLOR color, const POINT *pStart, const POINT *pEnd, U8 u8Thickness);
// A dashed horizontal or vertical line: pattern bit 15 is the first pixel,
// repeating every 16 pixels. The ends are clamped into the full-screen clip
// rectangle and written back into pStart and pEnd; the pixels also keep to
// the clip rectangle. Any other line draws nothing.
void G_LINE_vDrawPatterned(BITMAP *pDest, COLOR color, POINT *pStart, POINT *pEnd, PATTERN pattern);
