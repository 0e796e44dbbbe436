// Pictures that carry their own colours: 32-bit RGBA pictures (IMAGE32 and
// the type-5 icons, which share the pixel stream) blended onto RGB565, upright
// or turned by a free angle, and 16-bit RGB565 pictures (IMAGE).
//
// Two blends exist and each reader keeps its own, for alpha A (1..254),
// source channel s (R >> 3, G >> 2, B >> 3) and destination channel d:
//   256 rule: (A * s + (255 - A) * d) >> 8
//   255 rule: (A * s + (255 - A) * d) / 255
// A = 255 writes (R >> 3, G >> 2, B >> 3); A = 0 leaves the pixel alone.
#pragma once

#include "g_types.h"

// Upright, placed by its lower-left pixel. Drawn only when wholly inside
// the clip rectangle; 256 rule; understands run words.
void G_IMAGE32_vPut(BITMAP *pDest, const IMAGE32 *pImage, const POINT *pptLowerLeft);
// The same as G_IMAGE32_vPut.
void G_IMAGE32_vPutBitmap(BITMAP *pDest, const IMAGE32 *pImage, const POINT *pptLowerLeft);
// A type-5 icon, upright, clipped pixel by pixel; 255 rule; run words.
void G_IMAGE32_vPutOld(BITMAP *pDest, const ICON *pIcon, const POINT *pptLowerLeft);
// Turned anticlockwise by dRotateAngle radians about pptRotateCenter (in
// picture pixels from its lower-left corner), which lands on pptAnchor;
// bilinear filtering; no run words.
void G_IMAGE32_vPutRotated(BITMAP *pDest, const IMAGE32 *pImage, const POINT *pptAnchor,
                           const POINT *pptRotateCenter, double dRotateAngle);
// The icon form of G_IMAGE32_vPutRotated (bounded by the 800 x 480 screen,
// channel sums divided rather than shifted).
void G_IMAGE32_vPutRotatedOld(BITMAP *pDest, const ICON *pIcon, const POINT *pptAnchor,
                              const POINT *pptRotateCenter, double dRotateAngle);
// As G_IMAGE32_vPut, limited to a half of the rows (u8Top 1: rows 0 ..
// width / 2, 2: width / 2 .. width) and of the columns (u8Left 1: columns
// 0 .. height / 2, 2: height / 2 .. height); any other value takes all.
void G_IMAGE32_vPut_Half(BITMAP *pDest, const IMAGE32 *pImage, const POINT *pptLowerLeft, U8 u8Top,
                         U8 u8Left);
// The bottom-left part: the given fractions (0..1) of width and height;
// clipped per pixel; 255 rule.
void G_IMAGE32_PART_vPutNew(BITMAP *pDest, const IMAGE32 *pImage, const POINT *pptLowerLeft,
                            float fwidthPercent, float fHightPercent);
// Only the pixels on one side of the line through pptCenter at
// u32RotatedAngle degrees; clipped per pixel; 255 rule.
void G_IMAGE32_PART_vPut(BITMAP *pDest, const IMAGE32 *pImage, const POINT *pptLowerLeft,
                         const POINT *pptCenter, U32 u32RotatedAngle);
// Only the pixels inside the circular sector from fStartAngle to fEndAngle
// (degrees) around archor; direction (+1 or -1) mirrors the vertical sense.
void G_IMAGE32_vPutCondition(BITMAP *pDest, const IMAGE32 *pImage, const POINT *pptLowerLeft, U32 u32Radius,
                             float fStartAngle, float fEndAngle, POINT *archor, S32 direction);
// A 16-bit picture, clipped per pixel; 0xFFFF n repeats the row's last
// colour n times.
void G_IMAGE_vPut(BITMAP *pDest, const IMAGE *pImage, const POINT *pptLowerLeft);
// The bottom-left part of a 16-bit picture without runs.
void G_IMAGE_PART_vPut(BITMAP *pDest, const IMAGE *pImage, const POINT *pptLowerLeft, float fwidthPercent,
                       float fHightPercent);
// The bottom-left part of a 16-bit picture with runs.
void G_IMAGE_PART_vPutNew(BITMAP *pDest, const IMAGE *pImage, const POINT *pptLowerLeft, float fwidthPercent,
                          float fHightPercent);

