// Chart-drawing library: one point with the pen (a pixel, or the brush), and
// a block of such points.
#include "gf_raster.h"
#include "gp_gl.h"

UINT32 gr_SetPixel(GRCONTEXTPTR gc, SINT x, SINT y) {
    gc->cp = PIXELPOS{x, gf_raster::RowOf(gc, y)};
    const gf_raster::RECT clip = gf_raster::Clip(gc);
    if (!clip.Contains(gc->cp.px, gc->cp.py)) return GL_CLIPPED;
    if (!gf_CheckPattern(gc)) return GL_OK; // a gap of the pattern
    if (gc->DrTool == BRUSH && gc->PixelSize > 1) gf_PutBrushPixel(gc, gc->cp.px, gc->cp.py, 0, 0); // on the pen: whole square
    else gf_raster::Plot(gc, gc->cp.px, gc->cp.py, gc->colour);
    return GL_OK;
}

namespace {

// A logical coordinate kept within the context's 32 bits.
SINT sat(S64 v) { return static_cast<SINT>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v)); }

} // namespace

UINT32 gr_SetPixelBlock(GRCONTEXTPTR gc, SINT x, SINT y, SINT w, SINT h) {
    using namespace gf_raster;
    if (w <= 0 || h <= 0) return GL_CLIPPED;
    const S64 xhi = S64{x} + w - 1;
    const S64 ytop = S64{y} + h - 1;
    UINT32 rc = GL_CLIPPED;
    if (gc->ptrnattrib.status != 0 || (gc->DrTool == BRUSH && gc->PixelSize > 1)) {
        // A pattern advances and a brush stamps its square point by point.
        for (S64 py = y; py <= ytop; ++py)
            for (S64 px = x; px <= xhi; ++px)
                if (gr_SetPixel(gc, sat(px), sat(py)) == GL_OK) rc = GL_OK;
        return rc;
    }
    // Plain pixels: each row's visible part as one span, the pen put where
    // the last point leaves it.
    const RECT clip = Clip(gc);
    const S64 xlo = Max(x, clip.xlo);
    const S64 xend = Min(xhi, clip.xhi);
    // In replace mode (a track's dots) the rows are stored without reading
    // the words, from the buffer address, width and colour read once: a
    // word written through the buffer could otherwise be any field of the
    // context.
    const bool bReplace = gc->mode == GL_MODE_REPLACE;
    U32 *const pBase = gc->vsptr;
    const S64 stride = gc->scrdim.rowsize;
    const S64 ph = gc->pixdim.ph;
    const U32 pair = Pair(gc->colour);
    for (S64 py = y; py <= ytop && xlo <= xend; ++py) {
        const S64 row = ph - 1 - py;
        if (row < clip.ylo || row > clip.yhi) continue;
        if (bReplace) StoreSpan(pBase + row * stride, xlo, xend, pair);
        else Span(gc, row, xlo, xend, gc->colour);
        rc = GL_OK;
    }
    gc->cp = PIXELPOS{sat(xhi), RowOf(gc, sat(ytop))};
    return rc;
}

namespace {

// Replace-mode blocks of W columns: one wholly inside the clip area has its
// rows stored straight (the width a constant, so each row is one or two
// fixed stores); one cut by the clip area keeps its visible part of each
// row. The buffer address, width, height and colour are read once by the
// caller, as in gr_SetPixelBlock. Returns whether any point was visible.
template <S64 W>
bool s_bStoreBlocks(U32 *pBase, S64 stride, S64 ph, const gf_raster::RECT &clip, U32 pair, const PIXELPOS *pOrigins,
                    SINT count, S64 w, S64 h) {
    using namespace gf_raster;
    bool bAny = false;
    const S64 cols = W > 0 ? W : w;
    for (SINT i = 0; i < count; ++i) {
        const S64 x = pOrigins[i].px;
        const S64 xhi = x + cols - 1;
        const S64 rowLow = ph - 1 - pOrigins[i].py; // the block's first row, its lowest on the screen
        const S64 rowTop = rowLow - (h - 1);
        if (x >= clip.xlo && xhi <= clip.xhi && rowTop >= clip.ylo && rowLow <= clip.yhi) {
            U32 *pRow = pBase + rowLow * stride;
            for (S64 k = 0; k < h; ++k, pRow -= stride) StoreSpan(pRow, x, xhi, pair);
            bAny = true;
            continue;
        }
        const S64 xlo = Max(x, clip.xlo);
        const S64 xend = Min(xhi, clip.xhi);
        if (xlo > xend) continue;
        for (S64 row = Max(rowTop, clip.ylo); row <= Min(rowLow, clip.yhi); ++row) {
            StoreSpan(pBase + row * stride, xlo, xend, pair);
            bAny = true;
        }
    }
    return bAny;
}

} // namespace

UINT32 gr_SetPixelBlocks(GRCONTEXTPTR gc, const PIXELPOS *origins, SINT count, SINT w, SINT h) {
    using namespace gf_raster;
    if (w <= 0 || h <= 0 || count <= 0 || origins == nullptr) return GL_CLIPPED;
    UINT32 rc = GL_CLIPPED;
    if (gc->mode != GL_MODE_REPLACE || gc->ptrnattrib.status != 0 || (gc->DrTool == BRUSH && gc->PixelSize > 1)) {
        // Other modes read the words, a pattern advances and a brush stamps
        // point by point: block by block.
        for (SINT i = 0; i < count; ++i)
            if (gr_SetPixelBlock(gc, origins[i].px, origins[i].py, w, h) == GL_OK) rc = GL_OK;
        return rc;
    }
    const RECT clip = Clip(gc);
    U32 *const pBase = gc->vsptr;
    const S64 stride = gc->scrdim.rowsize;
    const S64 ph = gc->pixdim.ph;
    const U32 pair = Pair(gc->colour);
    bool bAny;
    // The track's dots are 2 and 3 wide.
    if (w == 2) bAny = s_bStoreBlocks<2>(pBase, stride, ph, clip, pair, origins, count, w, h);
    else if (w == 3) bAny = s_bStoreBlocks<3>(pBase, stride, ph, clip, pair, origins, count, w, h);
    else bAny = s_bStoreBlocks<0>(pBase, stride, ph, clip, pair, origins, count, w, h);
    // The pen where the last block's last point leaves it.
    const PIXELPOS last = origins[count - 1];
    gc->cp = PIXELPOS{sat(S64{last.px} + w - 1), RowOf(gc, sat(S64{last.py} + h - 1))};
    return bAny ? GL_OK : rc;
}
