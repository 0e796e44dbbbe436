// Chart-drawing library: the bitmap table and printing a bitmap by type.
#include "gf_raster.h"
#include "gp_gl.h"

BMAPINFO BitmapInfo[GL_BITMAP_TYPES];

UINT32 gr_InitBitmap(GRCONTEXTPTR gc, const UCHAR *data, BMAPTYPE type, SINT width, SINT height, SINT size) {
    if (type >= GL_BITMAP_TYPES) return GL_BAD_INDEX;
    // A bitmap without rows has no row size (rather than a division by zero).
    BitmapInfo[type] = BMAPINFO{data, width, height, 0, size, height > 0 ? size / height : 0};
    gc->bmpattrib.type = type;
    gc->bmpattrib.index = 0;
    gc->bmpattrib.ptr = data;
    gc->bmpattrib.bmpdir = 0;
    gc->bmpattrib.zx = 1;
    gc->bmpattrib.zy = 1;
    return GL_OK;
}

UINT32 gr_PrintBitmapWithType(GRCONTEXTPTR gc, BMAPTYPE type, BMAPTABLENDX index) {
    if (type >= GL_BITMAP_TYPES) return GL_BAD_INDEX;
    gc->bmpattrib.type = type;
    const BITMAPATTRIB &b = gc->bmpattrib;
    if (b.bmpdir == 0 && b.zx == 1 && b.zy == 1) return gf_PrintFastBitmap(gc, index);
    return gf_PrintBitmap(gc, index);
}
