// Chart-drawing library: lines from the pen in logical coordinates.
#include "gf_raster.h"
#include "gp_gl.h"

// Converts the end point's logical y to a physical row, then passes the line on by pattern, tool
// and pen size.
UINT32 gr_DrawAbsLine(GRCONTEXTPTR gc, SINT x, SINT y) { return gf_DrawAbsLine(gc, x, gf_raster::RowOf(gc, y)); }

UINT32 gr_ClipAndDrawAbsLine(GRCONTEXTPTR gc, SINT x, SINT y, SINT clip) {
    const SINT row = gf_raster::RowOf(gc, y);
    const SINT x0 = gc->cp.px;
    // The pen already holds a physical row, so it is not converted.
    const SINT y0 = gc->cp.py;
    if (gc->ptrnattrib.status == GL_BOOL_TRUE) return gf_DrawPttrnLine(gc, x0, y0, x, row, clip);
    // Reached only with the pattern off; a brush of size 1 draws as a solid line.
    if (gc->DrTool == BRUSH && gc->PixelSize > 1) return gf_DrawBrushLine(gc, x0, y0, x, row);
    return gf_DrawSolidLine(gc, x0, y0, x, row, clip);
}
