// Per-row runs of a type-5 icon: the icon reader's fast form. Each row of
// the RGBA stream becomes spans of invisible pixels (left out), opaque
// pixels (already converted to RGB565, copied as they are) and translucent
// pixels (blended by the 255 rule), so that a blit neither decodes run words
// nor tests alpha per pixel.
//
// G_IMAGE32_vPutOld takes the runs of a built-in icon from a bounded table,
// derived once per icon; an icon whose record or pixels are not constant
// data of the program (a picture made by a caller) is drawn pixel by pixel
// as ever. The calls below are the two forms for comparison by the tests.
#pragma once

#include "g_types.h"

// Bytes of storage the runs of the picture take; 0 when the picture has no
// pixels or is too large for runs (the per-pixel form serves it).
U32 G_IMAGE32_u32RunBytes(const ICON *pIcon);
// Derives the runs into pvStorage (u32Bytes from G_IMAGE32_u32RunBytes,
// aligned for any type) and puts the icon by them. FALSE when the picture
// has no runs.
BOOLEAN G_IMAGE32_bPutOldByRuns(BITMAP *pDest, const ICON *pIcon, const POINT *pptLowerLeft, void *pvStorage,
                                U32 u32Bytes);
// The per-pixel form of G_IMAGE32_vPutOld.
void G_IMAGE32_vPutOldPerPixel(BITMAP *pDest, const ICON *pIcon, const POINT *pptLowerLeft);
// Whether G_IMAGE32_vPutOld draws the icon by its runs (the icon is
// constant data and the table had room for it); derives them if needed.
BOOLEAN G_IMAGE32_bHasRuns(const ICON *pIcon);
