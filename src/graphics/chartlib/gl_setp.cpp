// Chart-drawing library: one point with the pen (a pixel, or the brush).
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
