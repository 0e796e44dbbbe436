// Texture and image helpers of the fixed-point 3-D renderer: the 512 x 512
// tiled RGB565 terrain texture built from height, shade and colour maps (and
// an optional photo), light-map shading, 24-bit <-> RGB565 conversion with
// scaling, and halving for mip-map levels.
//
// Tiled texture: pixel (row i, column j) at (i >> 4) x 8192 + (j >> 4) x 256
// + (i AND 15) x 16 + (j AND 15). Height and shade maps are 512 x 512 bytes;
// texture row i reads map row 511 - i. The colour table holds 129 rows of
// 256 colours, indexed height x 256 + shade (heights 0 .. 128).
#pragma once

#include "types.h"

#define TS_TEXTURE_SIZE 512          // texels per side of the terrain texture
#define TS_COLORMAP_HEIGHTS 129      // rows of the colour table (heights 0 .. 128)

// Index of texel (row, column) in the tiled texture.
U32 tsDisplay_TileIndex(U32 u32Row, U32 u32Column);

// Texture texel (i, j) = colorMap[height x 256 + shade] of map row 511 - i,
// column j; heights above 128 use the table's last row.
void tsDisplay_FuseShadeHeight(U16 *pDst, const U8 *pShadeMap, const U8 *pHeightMap, const U16 *pColorMap);
// As tsDisplay_FuseShadeHeight where the height is 128 or less; above it the
// photo pixel shaded by the map. The photo is 512 x 512, or 256 x 256 shown
// doubled when bEnlarge is set; its rows are taken in storage order.
void tsDisplay_FusePhotoShadeHeight(U16 *pDst, const U16 *pPhotoMap, const U8 *pShadeMap, const U8 *pHeightMap,
                                    const U16 *pColorMap, BOOLEAN bEnlarge);
// In place: each of 256 x 256 RGB565 pixels scaled by the light of every
// second column and row of a 512 x 512 shade map.
void tsDisplay_Shade(U16 *pLand, const U8 *pShade);
// A 24-bit picture (R, G, B bytes) of width x height to 512 x 512 RGB565 by
// point sampling every (width / 512)-th pixel of every (height / 512)-th row.
void tsDisplay_DownScale24(U16 *pDst, S32 s32Width, S32 s32Height, const U8 *pPixels);
// The same, written bottom row first (turned upside down).
void tsDisplay_FlipDownScale24(U16 *pFinal, S32 s32Width, S32 s32Height, const U8 *pPixels);
// width x height RGB565 pixels to 24-bit R, G, B bytes.
void tsDisplay_UpScale24(U8 *pDst, S32 s32Width, S32 s32Height, const U16 *pPixels);
// An RGB565 picture of width x height halved to (width / 2) x (height / 2).
void tsDisplay_DownScale(U16 *pDst, S32 s32Width, S32 s32Height, const U16 *pPixels);
// pDst receives the level-0 picture (copied from pPixels unless they are the
// same) followed by s32Levels further levels, each half the one before.
void tsDisplay_CreateMipMap(U16 *pDst, S32 s32Width, S32 s32Height, const U16 *pPixels, S32 s32Levels);
