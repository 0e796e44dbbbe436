// Single pixels.
#include "g_pixel.h"

#include "g_raster.h"

using namespace g_raster;

void G_PIXEL_vPut(BITMAP *pDest, PIXEL nX, PIXEL nY, COLOR color)
{
    const Clip clip = clipOf(pDest);
    if (clip.contains(nX, nY)) {
        *pixelAt(pDest, nX, nY) = color;
    }
}

void G_PIXEL_vPutAlpha(BITMAP *pDest, PIXEL nX, PIXEL nY, COLOR color, U8 u8Alpha)
{
    const Clip clip = clipOf(pDest);
    if (!clip.contains(nX, nY)) {
        return;
    }
    PIXEL16 *p = pixelAt(pDest, nX, nY);
    *p = (u8Alpha == 0) ? color : blend565(color, *p, u8Alpha);
}

// The physical calls skip the clip rectangle on purpose (the patterned lines
// and the screen code address rows directly) but never leave the buffer.
void G_PIXEL_vPutDirect(BITMAP *pDest, PIXEL nX, PIXEL nY, COLOR color)
{
    if (inBuffer(pDest, nX, nY)) {
        reinterpret_cast<PIXEL16 *>(pDest->pBuffer)[S64(nY) * pDest->__u32PixelWidthOfBuffer + nX] = color;
    }
}

COLOR G_PIXEL_colorGetPhysicalPixel(const BITMAP *pSrc, PIXEL nX, PIXEL nY)
{
    if (!inBuffer(pSrc, nX, nY)) {
        return 0;
    }
    return reinterpret_cast<const PIXEL16 *>(pSrc->pBuffer)[S64(nY) * pSrc->__u32PixelWidthOfBuffer + nX];
}
