// Single pixels: logical (y up, clipped) and physical (row 0 at the top of
// the buffer, bounded by the buffer only).
#pragma once

#include "g_types.h"

// Sets logical (nX, nY) when it lies inside the clip rectangle.
void G_PIXEL_vPut(BITMAP *pDest, PIXEL nX, PIXEL nY, COLOR color);
// As G_PIXEL_vPut, blended: u8Alpha is the weight of the old pixel (0
// replaces it); each channel becomes (new * (256 - a) + old * a) >> 8.
void G_PIXEL_vPutAlpha(BITMAP *pDest, PIXEL nX, PIXEL nY, COLOR color, U8 u8Alpha);
// Writes physical column nX, row nY; ignores the clip rectangle.
void G_PIXEL_vPutDirect(BITMAP *pDest, PIXEL nX, PIXEL nY, COLOR color);
// Reads physical column nX, row nY; 0 outside the buffer.
COLOR G_PIXEL_colorGetPhysicalPixel(const BITMAP *pSrc, PIXEL nX, PIXEL nY);
