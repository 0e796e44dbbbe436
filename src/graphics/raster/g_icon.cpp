// Icons. RGBA icons go to the image readers; indexed icons are decoded
// pixel by pixel straight into the bitmap, with no scratch buffer.
#include "g_icon.h"

#include <cmath>

#include "g_image.h"
#include "g_raster.h"
#include "u_rle_nibble.h"

using namespace g_raster;

namespace {

// The 16 colours of the indexed formats. Set by the platform set-up; the
// default is the same table entry, so an icon drawn earlier has colours
// rather than a null palette.
COLOR *s_pcolorLookup = gCOLOR_pcolColorTable + G_ICON_PALETTE_FIRST_ENTRY;

void s_vPutClipped(BITMAP *pDest, S64 x, S64 y, COLOR color)
{
    const Clip clip = clipOf(pDest);
    if (clip.contains(x, y)) {
        *pixelAt(pDest, x, y) = color;
    }
}

G_ICON_PUT_PIXEL_FUNCTION s_pfnForRotation(int nQuarterTurns)
{
    switch (nQuarterTurns) {
    case G_ICON_ROTATE_90:
        return G_ICON_vRot90PutPixel;
    case G_ICON_ROTATE_180:
        return G_ICON_vRot180PutPixel;
    case G_ICON_ROTATE_270:
        return G_ICON_vRot270PutPixel;
    default:
        return G_ICON_vRot0PutPixel;
    }
}

// Nibble i of a byte sequence, high half first.
U8 s_u8Nibble(const U8 *pu8, S64 i)
{
    const U8 byte = pu8[i >> 1];
    return U8(((i & 1) == 0) ? (byte >> 4) : (byte & 0x0F));
}

// Index of pixel x in row r (top row 0) of a padded 4-bit bitmap: eight
// pixels per 32-bit word, the first in the top four bits.
U8 s_u8PaddedIndex(const BITMAP *pBitmap, S64 x, S64 r)
{
    const U32 *words = pBitmap->pBuffer;
    const U32 word = words[(x + r * S64(pBitmap->__u32PixelWidthOfBuffer)) / 8];
    return U8((word >> ((7 - (x % 8)) * 4)) & 0x0F);
}

// The nibbles of a stream in order: stored one by one, or run-length coded.
// A null stream is never read.
class PlainNibbles {
public:
    explicit PlainNibbles(const U8 *pu8) : m_pu8(pu8) {}
    U8 u8Next() { return s_u8Nibble(m_pu8, m_i++); }

private:
    const U8 *m_pu8;
    S64 m_i = 0;
};

class RleNibbles {
public:
    explicit RleNibbles(const U8 *pu8)
    {
        if (pu8 != nullptr) {
            U_RLE_NIBBLE_vInit(&m_state, pu8);
        }
    }
    U8 u8Next() { return U_RLE_NIBBLE_u8GetNext(&m_state); }

private:
    NIBBLE_RLE_STATE m_state{};
};

// The streamed formats: rows from the top (local y = height - 1) down, each
// left to right, as one continuous nibble sequence of indexes and one of
// the mask (15 hides the pixel). A keyed icon has no mask stream: the index
// in the first byte of pMask is the transparent one.
template <typename Stream>
void s_vPutStreamed(BITMAP *pDest, const ICON *pIcon, const POINT *pptAnchor, G_ICON_PUT_PIXEL_FUNCTION pfnPut,
                    U32 u32Other, bool bKeyed)
{
    const U8 *mask = static_cast<const U8 *>(pIcon->pMask);
    if (bKeyed && mask == nullptr) {
        return;
    }
    const COLOR *palette = s_pcolorLookup;
    Stream indexes(static_cast<const U8 *>(pIcon->pBitmap));
    Stream maskStream(bKeyed ? nullptr : mask);
    for (S64 y = S64(pIcon->nHeight) - 1; y >= 0; --y) {
        for (S64 x = 0; x < pIcon->nWidth; ++x) {
            const U8 index = indexes.u8Next();
            const bool bHidden = bKeyed ? index == mask[0] : (mask != nullptr && maskStream.u8Next() == 15);
            if (!bHidden) {
                pfnPut(pDest, pptAnchor, PIXEL(x), PIXEL(y), palette[index], u32Other);
            }
        }
    }
}

} // namespace

void G_ICON_vRot0PutPixel(BITMAP *pDest, const POINT *pptAnchor, PIXEL nX, PIXEL nY, COLOR color, U32)
{
    s_vPutClipped(pDest, S64(pptAnchor->x) + nX, S64(pptAnchor->y) + nY, color);
}

void G_ICON_vRot90PutPixel(BITMAP *pDest, const POINT *pptAnchor, PIXEL nX, PIXEL nY, COLOR color, U32)
{
    s_vPutClipped(pDest, S64(pptAnchor->x) + nY, S64(pptAnchor->y) - nX, color);
}

void G_ICON_vRot180PutPixel(BITMAP *pDest, const POINT *pptAnchor, PIXEL nX, PIXEL nY, COLOR color, U32)
{
    s_vPutClipped(pDest, S64(pptAnchor->x) - nX, S64(pptAnchor->y) - nY, color);
}

void G_ICON_vRot270PutPixel(BITMAP *pDest, const POINT *pptAnchor, PIXEL nX, PIXEL nY, COLOR color, U32)
{
    s_vPutClipped(pDest, S64(pptAnchor->x) - nY, S64(pptAnchor->y) + nX, color);
}

void G_ICON_vDecompressAndPutIndirect(BITMAP *pDest, const ICON *pIcon, const POINT *pptAnchor,
                                      G_ICON_PUT_PIXEL_FUNCTION pfnPut, U32 u32Other)
{
    if (pDest == nullptr || pIcon == nullptr || pptAnchor == nullptr || pfnPut == nullptr ||
        pIcon->pBitmap == nullptr || pIcon->nWidth <= 0 || pIcon->nHeight <= 0) {
        return;
    }
    const S64 width = pIcon->nWidth;
    const S64 height = pIcon->nHeight;
    const COLOR *palette = s_pcolorLookup;

    // Rows from the top (local y = height - 1) down, each left to right.
    switch (pIcon->eCompression) {
    case ICON_PADDED_BITMAPS: {
        const BITMAP *pIndexes = static_cast<const BITMAP *>(pIcon->pBitmap);
        const BITMAP *pMaskBitmap = static_cast<const BITMAP *>(pIcon->pMask);
        if (pIndexes->pBuffer == nullptr) {
            return;
        }
        for (S64 r = 0; r < height; ++r) {
            for (S64 x = 0; x < width; ++x) {
                if (pMaskBitmap != nullptr && pMaskBitmap->pBuffer != nullptr &&
                    s_u8PaddedIndex(pMaskBitmap, x, r) == 15) {
                    continue;
                }
                pfnPut(pDest, pptAnchor, PIXEL(x), PIXEL(height - 1 - r), palette[s_u8PaddedIndex(pIndexes, x, r)],
                       u32Other);
            }
        }
        return;
    }
    case ICON_UNPADDED_BUFFERS:
    case ICON_TRANSPARENT_COLOR:
        s_vPutStreamed<PlainNibbles>(pDest, pIcon, pptAnchor, pfnPut, u32Other,
                                     pIcon->eCompression == ICON_TRANSPARENT_COLOR);
        return;
    case ICON_RLE_BUFFERS:
    case ICON_RLE_TRANSPARENT_COLOR:
        s_vPutStreamed<RleNibbles>(pDest, pIcon, pptAnchor, pfnPut, u32Other,
                                   pIcon->eCompression == ICON_RLE_TRANSPARENT_COLOR);
        return;
    case ICON_PNG_IMAGE32:
    default:
        return;
    }
}

void G_ICON_vPut(BITMAP *pDest, const ICON *pIcon, const POINT *pptLowerLeft)
{
    if (pIcon == nullptr) {
        return;
    }
    if (pIcon->eCompression == ICON_PNG_IMAGE32) {
        G_IMAGE32_vPutOld(pDest, pIcon, pptLowerLeft);
        return;
    }
    G_ICON_vDecompressAndPutIndirect(pDest, pIcon, pptLowerLeft, G_ICON_vRot0PutPixel, 0);
}

void G_ICON_vPutRotated(BITMAP *pDest, const ICON *pIcon, const POINT *pptAnchor, G_ICON_ROTATION eRotation)
{
    if (pIcon == nullptr || pIcon->eCompression == ICON_PNG_IMAGE32) {
        return;
    }
    G_ICON_vDecompressAndPutIndirect(pDest, pIcon, pptAnchor, s_pfnForRotation(int(eRotation)), 0);
}

void G_ICON_vPutRotatedAngle(BITMAP *pDest, const ICON *pIcon, const POINT *pptAnchor,
                             const POINT *pptRotateCenter, double dRotateAngle)
{
    if (pIcon == nullptr) {
        return;
    }
    if (pIcon->eCompression == ICON_PNG_IMAGE32) {
        G_IMAGE32_vPutRotatedOld(pDest, pIcon, pptAnchor, pptRotateCenter, dRotateAngle);
        return;
    }
    // Nearest quarter turn: 45 degrees and up turns once, and so on; a full
    // turn or a negative angle draws upright. The comparison in double also
    // keeps NaN and huge angles away from the integer conversion.
    const double quarters = (dRotateAngle * 57.29577951471995 + 45.0) * 0.011111111111111112;
    const int q = (quarters >= 1.0 && quarters < 4.0) ? int(quarters) : 0;
    G_ICON_vDecompressAndPutIndirect(pDest, pIcon, pptAnchor, s_pfnForRotation(q), 0);
}

U32 G_ICON_u32GetWidth(const ICON *pIcon)
{
    return (pIcon == nullptr) ? 0 : U32(pIcon->nWidth);
}

U32 G_ICON_u32GetHeight(const ICON *pIcon)
{
    return (pIcon == nullptr) ? 0 : U32(pIcon->nHeight);
}

void G_ICON_vSetIconPalette(COLOR *pcolorTable)
{
    if (pcolorTable != nullptr) {
        s_pcolorLookup = pcolorTable;
    }
}
