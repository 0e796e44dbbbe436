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

UINT32 gr_SetPixelBlock(GRCONTEXTPTR gc, SINT x, SINT y, SINT w, SINT h) {
    using namespace gf_raster;
    if (w <= 0 || h <= 0) return GL_CLIPPED;
    auto sat = [](S64 v) { return static_cast<SINT>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v)); };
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
