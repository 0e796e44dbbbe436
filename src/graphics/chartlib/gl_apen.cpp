// Chart-drawing library: the pen in logical coordinates.
#include "gf_raster.h"
#include "gp_gl.h"

UINT32 gr_SetAbsPenPos(GRCONTEXTPTR gc, SINT x, SINT y) {
    gc->cp = PIXELPOS{x, gf_raster::RowOf(gc, y)};
    // The pen moves either way; the code only tells that it left the clip area.
    return gf_raster::Clip(gc).Contains(gc->cp.px, gc->cp.py) ? GL_OK : GL_CLIPPED;
}

UINT32 gr_GetLogicPosition(GRCONTEXTPTR gc, PIXELPOS *point) {
    point->px = gc->cp.px;
    point->py = gf_raster::RowOf(gc, gc->cp.py); // the conversion is its own inverse
    return GL_OK;
}
