// Rectangles, plain and rounded, outlined and filled, opaque and blended.
// A rectangle is given by its lower-left corner and its size; it covers x
// from anchor.x to anchor.x + width - 1 and y likewise. A width or height of
// 0 draws nothing.
#pragma once

#include "g_types.h"

// Outline: left, right, bottom and top sides as one-pixel lines.
void G_BOX_vDraw(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width, U32 u32Height);
// Filled: one horizontal line per row, bottom row first.
void G_BOX_vDrawFilled(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width, U32 u32Height);
// Opaque fills store vectors of at most u32Bytes bytes (16, 32 or 64), as
// far as the processor has them; by default the widest it has. Returns the
// width now in use. The tests draw with each width in turn.
U32 G_BOX_u32SetFillVector(U32 u32Bytes);
// As G_BOX_vDraw, every side blended by u8Alpha (the weight of the old pixel).
void G_BOX_vDrawAlpha(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width, U32 u32Height,
                      U8 u8Alpha);
// As G_BOX_vDrawFilled, every pixel blended once by u8Alpha.
void G_BOX_vDrawFilledAlpha(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width, U32 u32Height,
                            U8 u8Alpha);

// Outline with quarter-circle corners of radius u32Radius.
void G_BOX_vDrawRounded(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width, U32 u32Height,
                        U32 u32Radius);
// Filled with quarter-circle corners.
void G_BOX_vDrawRoundedFilled(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width, U32 u32Height,
                              U32 u32Radius);
// Rounded outline, sides and corner points blended by u8Alpha.
void G_BOX_vDrawRoundedAlpha(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width, U32 u32Height,
                             U32 u32Radius, U8 u8Alpha);
// The pixels of G_BOX_vDrawRoundedFilled, each blended exactly once.
void G_BOX_vDrawRoundedFilledAlpha(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width,
                                   U32 u32Height, U32 u32Radius, U8 u8Alpha);
