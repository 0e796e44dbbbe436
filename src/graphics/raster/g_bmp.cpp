// Whole-bitmap fills and block copies. These calls work on physical
// positions and ignore the clip rectangles by design (they move bands of
// wider off-screen pictures into pages); each copied span is still cut to
// the buffers of both bitmaps, so a wrong offset cannot reach other memory.
#include "g_bmp.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "g_pixel.h"
#include "g_raster.h"

using namespace g_raster;

namespace {

S64 s_s64Elements(const BITMAP *pBitmap)
{
    return S64(pBitmap->__u32PixelWidthOfBuffer) * S64(pBitmap->__u32PixelHeightOfBuffer);
}

// Copies n pixels from source element s to destination element d, cut to
// the part that lies inside both buffers.
void s_vCopySpan(const BITMAP *pSrc, S64 s, BITMAP *pDst, S64 d, S64 n)
{
    const S64 lo = std::max<S64>({0, -s, -d});
    const S64 hi = std::min<S64>({n, s_s64Elements(pSrc) - s, s_s64Elements(pDst) - d});
    if (hi <= lo) {
        return;
    }
    const PIXEL16 *from = reinterpret_cast<const PIXEL16 *>(pSrc->pBuffer) + (s + lo);
    PIXEL16 *to = reinterpret_cast<PIXEL16 *>(pDst->pBuffer) + (d + lo);
    const size_t bytes = size_t(hi - lo) * sizeof(COLOR);
    // The block copy runs forward only; a band moved inside one picture
    // may overlap itself and takes memmove.
    const uintptr_t a = reinterpret_cast<uintptr_t>(from);
    const uintptr_t b = reinterpret_cast<uintptr_t>(to);
    if (a < b + bytes && b < a + bytes) {
        std::memmove(to, from, bytes);
    } else {
        copyBlock(to, from, bytes);
    }
}

} // namespace

void G_BMP_vSet(BITMAP *pDest, COLOR color)
{
    if (pDest == nullptr || pDest->pBuffer == nullptr) {
        return;
    }
    const S64 words = S64(pDest->__u32PixelHeightOfBuffer) * (pDest->__u32PixelWidthOfBuffer / 2);
    if (words == 0) {
        return;
    }
    fillRow(reinterpret_cast<PIXEL16 *>(pDest->pBuffer), words * 2, color);
}

void G_BMP_vCopyRegion(const BITMAP *pbitmapSource, BITMAP *pbitmapDestination, PIXEL pixSource,
                       PIXEL pixDestination, U32 u32Length)
{
    if (pbitmapSource == nullptr || pbitmapDestination == nullptr || pbitmapSource->pBuffer == nullptr ||
        pbitmapDestination->pBuffer == nullptr || u32Length == 0) {
        return;
    }
    const S64 rows = pbitmapSource->pixels_high_full_screen;
    S64 s = pixSource;
    S64 d = pixDestination;
    // Whole rows between pictures of one stride (a page copied into a page)
    // are one block.
    const S64 stride = pbitmapSource->__u32PixelWidthOfBuffer;
    if (rows > 0 && S64(u32Length) == stride && stride == S64(pbitmapDestination->__u32PixelWidthOfBuffer)) {
        s_vCopySpan(pbitmapSource, s, pbitmapDestination, d, rows * stride);
        return;
    }
    for (S64 r = 0; r < rows; ++r) {
        // Later rows only lie further on: stop once either buffer is left.
        if (s >= s_s64Elements(pbitmapSource) || d >= s_s64Elements(pbitmapDestination)) {
            break;
        }
        s_vCopySpan(pbitmapSource, s, pbitmapDestination, d, u32Length);
        s += pbitmapSource->__u32PixelWidthOfBuffer;
        d += pbitmapDestination->__u32PixelWidthOfBuffer;
    }
}

void G_BMP_vCopyPhysicalToLogical(BITMAP *pDestBitmap, const POINT *pLogicalDest, const BITMAP *pSrcBitmap,
                                  const POINT *pSrc, U32 u32Width, U32 u32Height, COLOR colorTransparency)
{
    if (pDestBitmap == nullptr || pSrcBitmap == nullptr || pLogicalDest == nullptr || pSrc == nullptr) {
        return;
    }
    const Clip clip = clipOf(pDestBitmap);
    if (clip.empty()) {
        return;
    }
    // Only the part of the block that lands inside the clip rectangle is
    // visited, so a huge block costs no more than the window it covers.
    const S64 i0 = std::max<S64>(0, S64(clip.left) - pLogicalDest->x);
    const S64 i1 = std::min<S64>(S64(u32Width) - 1, S64(clip.right) - pLogicalDest->x);
    const S64 j0 = std::max<S64>(0, S64(clip.bottom) - pLogicalDest->y);
    const S64 j1 = std::min<S64>(S64(u32Height) - 1, S64(clip.top) - pLogicalDest->y);
    for (S64 j = j0; j <= j1; ++j) {
        const S64 srcRow = S64(pSrc->y) + S64(u32Height) - 1 - j;
        for (S64 i = i0; i <= i1; ++i) {
            const S64 srcColumn = S64(pSrc->x) + i;
            if (!inBuffer(pSrcBitmap, srcColumn, srcRow)) {
                continue;
            }
            const COLOR color = G_PIXEL_colorGetPhysicalPixel(pSrcBitmap, PIXEL(srcColumn), PIXEL(srcRow));
            if (colorTransparency != G_BMP_NO_TRANSPARENCY && color == colorTransparency) {
                continue;
            }
            *pixelAt(pDestBitmap, pLogicalDest->x + i, pLogicalDest->y + j) = color;
        }
    }
}

void G_BMP_vPlaceLogicalOnLogical(BITMAP *pDestBitmap, const POINT *pLogicalDest, const BITMAP *pSrcBitmap,
                                  const POINT *pLogicalSrc, U32 u32Width, U32 u32Height)
{
    if (pDestBitmap == nullptr || pSrcBitmap == nullptr || pLogicalDest == nullptr || pLogicalSrc == nullptr ||
        pDestBitmap->pBuffer == nullptr || pSrcBitmap->pBuffer == nullptr || u32Width == 0) {
        return;
    }
    const S64 srcStride = pSrcBitmap->__u32PixelWidthOfBuffer;
    const S64 dstStride = pDestBitmap->__u32PixelWidthOfBuffer;
    // Columns outside either row are cut here, rows outside either buffer
    // below, so a span never wraps into a neighbouring row.
    const S64 lo = std::max<S64>({0, -S64(pLogicalSrc->x), -S64(pLogicalDest->x)});
    const S64 hi = std::min<S64>({S64(u32Width), srcStride - pLogicalSrc->x, dstStride - pLogicalDest->x});
    if (hi <= lo) {
        return;
    }
    // Block rows j whose source and destination rows both lie in their
    // buffers: row = high_full_screen - 1 - (y + j) within 0 .. rows - 1.
    const S64 srcTop = S64(pSrcBitmap->pixels_high_full_screen) - 1 - pLogicalSrc->y;
    const S64 dstTop = S64(pDestBitmap->pixels_high_full_screen) - 1 - pLogicalDest->y;
    const S64 jLow = std::max<S64>({0, srcTop - S64(pSrcBitmap->__u32PixelHeightOfBuffer) + 1,
                                    dstTop - S64(pDestBitmap->__u32PixelHeightOfBuffer) + 1});
    const S64 jHigh = std::min<S64>({S64(u32Height) - 1, srcTop, dstTop});
    for (S64 j = jHigh; j >= jLow; --j) {
        const S64 srcRow = srcTop - j;
        const S64 dstRow = dstTop - j;
        s_vCopySpan(pSrcBitmap, srcRow * srcStride + pLogicalSrc->x + lo, pDestBitmap,
                    dstRow * dstStride + pLogicalDest->x + lo, hi - lo);
    }
}
