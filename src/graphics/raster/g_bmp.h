// Whole-bitmap fills and block copies.
#pragma once

#include "g_types.h"

// Writes color into every pixel of the buffer, including the column and row
// that the even rounding adds; ignores both clip rectangles.
void G_BMP_vSet(BITMAP *pDest, COLOR color);
// Copies a vertical band: for each of the source's pixels_high_full_screen
// rows r, u32Length pixels from physical element pixSource + r * source
// stride to pixDestination + r * destination stride. No clipping; a row part
// that would leave either buffer is not copied.
void G_BMP_vCopyRegion(const BITMAP *pbitmapSource, BITMAP *pbitmapDestination, PIXEL pixSource,
                       PIXEL pixDestination, U32 u32Length);
// Copies a u32Width x u32Height block whose top-left corner is the physical
// position pSrc to the logical block whose lower-left corner is
// pLogicalDest, pixel by pixel through G_PIXEL_vPut (clipped). Source pixels
// equal to colorTransparency are skipped unless it is 0xFFFE.
void G_BMP_vCopyPhysicalToLogical(BITMAP *pDestBitmap, const POINT *pLogicalDest, const BITMAP *pSrcBitmap,
                                  const POINT *pSrc, U32 u32Width, U32 u32Height, COLOR colorTransparency);
// Copies a u32Width x u32Height block between logical positions (lower-left
// corners), a row at a time, top row first. Ignores the clip rectangles;
// parts that would leave either buffer are not copied.
void G_BMP_vPlaceLogicalOnLogical(BITMAP *pDestBitmap, const POINT *pLogicalDest, const BITMAP *pSrcBitmap,
                                  const POINT *pLogicalSrc, U32 u32Width, U32 u32Height);

// colorTransparency value that copies every pixel.
#define G_BMP_NO_TRANSPARENCY 0xFFFE
