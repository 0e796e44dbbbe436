// Chart-drawing library: a fresh graphics context, and the pattern reset.
#include "gf_raster.h"
#include "gp_gl.h"

UINT32 gr_InitGC(GRCONTEXTPTR gc, SINT width, SINT height, VSCREENPTR buffer) {
    gc->vsptr = buffer;
    gc->npix = 2;
    // Rows are whole words: an odd width leaves the last half-word unused,
    // as in a bitmap whose buffer width is rounded up to even.
    gc->scrdim.rowsize = static_cast<SINT>((S64{width} + 1) / 2);
    gc->scrdim.nrows = height;
    const S64 bytes = S64{gc->scrdim.nrows} * gc->scrdim.rowsize * 4;
    gc->nbytes = bytes > 0 && bytes <= UINT32_MAX ? static_cast<UINT32>(bytes) : 0;
    gc->cp = PIXELPOS{0, 0};
    gc->mode = GL_MODE_REPLACE;
    gc->colour = 0xFFFF;
    gc->pixdim = PIXELDIM{width, height};
    gc->cliporig = PIXELPOS{0, 0};
    gc->cliplim = PIXELPOS{static_cast<SINT>(S64{width} - 1 < INT32_MIN ? INT32_MIN : S64{width} - 1),
                           static_cast<SINT>(S64{height} - 1 < INT32_MIN ? INT32_MIN : S64{height} - 1)};
    gc->fntattrib.Ftyp = 0;
    gc->fntattrib.Fptr = nullptr;
    gc->fntattrib.fntdir = 0;
    gc->fntattrib.zx = 1;
    gc->fntattrib.zy = 1;
    gc->fntattrib.dimension = 0;
    gc->fntattrib.dotflag = 0;
    // bmpattrib and ptrnattrib are left as they were: callers switch the
    // pattern off and set the bitmap zoom and direction right after this.
    gc->status = GC_VIRTUAL;
    gc->transpflag = 0;
    gc->PixelSize = 1;
    gc->DrTool = STD_PEN;
    gc->PrintDir = 0;
    return GL_OK;
}

UINT32 gr_ResetPattern(GRCONTEXTPTR gc) {
    gf_raster::ClearPatternPosition(gc);
    return GL_OK;
}
