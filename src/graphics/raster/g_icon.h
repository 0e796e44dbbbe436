// Icons of the built-in set: drawing upright, by quarter turns and by a
// free angle, and the 16-entry palette of the indexed formats.
#pragma once

#include "g_types.h"

typedef enum tag_G_ICON_ROTATION : S32 {
    G_ICON_ROTATE_0 = 0,
    G_ICON_ROTATE_90 = 1,  // clockwise: the icon's top points right
    G_ICON_ROTATE_180 = 2,
    G_ICON_ROTATE_270 = 3,
} G_ICON_ROTATION;

// Places icon-local pixel (nX, nY), y up from the icon's bottom row,
// relative to the anchor; u32Other is passed through from the decoder.
typedef void (*G_ICON_PUT_PIXEL_FUNCTION)(BITMAP *pDest, const POINT *pptAnchor, PIXEL nX, PIXEL nY, COLOR color,
                                          U32 u32Other);

// Draws the icon upright with its lower-left pixel at pptLowerLeft.
void G_ICON_vPut(BITMAP *pDest, const ICON *pIcon, const POINT *pptLowerLeft);
// Draws an indexed icon turned by quarter turns about pptAnchor; a value
// outside 1..3 means no turn. RGBA icons draw nothing here.
void G_ICON_vPutRotated(BITMAP *pDest, const ICON *pIcon, const POINT *pptAnchor, G_ICON_ROTATION eRotation);
// RGBA icons turn freely (radians, anticlockwise) about pptRotateCenter;
// indexed icons by the nearest quarter turn about pptAnchor.
void G_ICON_vPutRotatedAngle(BITMAP *pDest, const ICON *pIcon, const POINT *pptAnchor,
                             const POINT *pptRotateCenter, double dRotateAngle);
// Size of the icon; 0 for a null icon.
U32 G_ICON_u32GetWidth(const ICON *pIcon);
U32 G_ICON_u32GetHeight(const ICON *pIcon);
// Points the indexed formats at 16 colours (the platform set-up passes
// entry 80 of the colour table, which is also the default).
void G_ICON_vSetIconPalette(COLOR *pcolorTable);

// Decodes an indexed icon and hands every visible pixel to pfnPut.
void G_ICON_vDecompressAndPutIndirect(BITMAP *pDest, const ICON *pIcon, const POINT *pptAnchor,
                                      G_ICON_PUT_PIXEL_FUNCTION pfnPut, U32 u32Other);

// The four placements: (nX, nY) goes to (ax + nX, ay + nY), (ax + nY,
// ay - nX), (ax - nX, ay - nY) and (ax - nY, ay + nX), each clipped.
void G_ICON_vRot0PutPixel(BITMAP *pDest, const POINT *pptAnchor, PIXEL nX, PIXEL nY, COLOR color, U32 u32Other);
void G_ICON_vRot90PutPixel(BITMAP *pDest, const POINT *pptAnchor, PIXEL nX, PIXEL nY, COLOR color, U32 u32Other);
void G_ICON_vRot180PutPixel(BITMAP *pDest, const POINT *pptAnchor, PIXEL nX, PIXEL nY, COLOR color,
                            U32 u32Other);
void G_ICON_vRot270PutPixel(BITMAP *pDest, const POINT *pptAnchor, PIXEL nX, PIXEL nY, COLOR color,
                            U32 u32Other);

// First colour-table entry of the icon palette.
#define G_ICON_PALETTE_FIRST_ENTRY 80
