// Chart-drawing library: printing the small 4-bit bitmaps of the bitmap
// table (marker symbols), fast (direction 0, zoom 1) and general (zoomed and
// turned by quarter turns).
//
// The bitmaps are the callers' data and may have any size: only the bytes
// that the type's `size` covers are read (columns up to 2 x rowsize, rows up
// to size / rowsize), and every pixel is clipped.
#include "gf_raster.h"
#include "gp_gl.h"

using namespace gf_raster;

namespace {

// A 4-bit bitmap value to its palette index (the identity).
constexpr UCHAR IconColors[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

struct SOURCE {
    const UCHAR *data; // the selected bitmap
    S64 columns;       // pixels per row that its bytes hold
    S64 rows;          // rows that its bytes hold
    S64 rowsize;       // bytes per row
};

// The selected bitmap of the context's type; FALSE when there is nothing to
// draw (no data registered, or a type outside the table).
bool s_bSource(GRCONTEXTPTR gc, BMAPTABLENDX index, SOURCE *pSrc) {
    BITMAPATTRIB &b = gc->bmpattrib;
    b.index = index;
    if (b.type >= GL_BITMAP_TYPES) return false;
    const BMAPINFO &info = BitmapInfo[b.type];
    if (info.ptr == nullptr || info.size <= 0 || info.rowsize <= 0 || info.width <= 0 || info.height <= 0) return false;
    pSrc->data = info.ptr + S64{index} * info.size;
    pSrc->rowsize = info.rowsize;
    pSrc->columns = Min(info.width, S64{info.rowsize} * 2);
    pSrc->rows = Min(info.height, S64{info.size} / info.rowsize);
    b.ptr = pSrc->data;
    return true;
}

// Pixel (column c, row r): two per byte, the first in the high 4 bits.
UCHAR s_Value(const SOURCE &src, S64 c, S64 r) {
    const UCHAR byte = src.data[r * src.rowsize + c / 2];
    return (c & 1) ? (byte & 0x0F) : (byte >> 4);
}

bool s_bTransparent(const GR_CONTEXT *gc, UCHAR v) { return gc->transpflag != 0 && v == gc->bmpattrib.transpcolour; }

// Calls put(clip, palette colour, column, row) for every pixel of the
// selected bitmap that the transparency leaves; put returns FALSE where
// some of what it drew lay outside the clip area.
template <typename PUT>
UINT32 s_Print(GRCONTEXTPTR gc, BMAPTABLENDX index, PUT &&put) {
    SOURCE src;
    if (!s_bSource(gc, index, &src)) return GL_OK;
    const RECT clip = Clip(gc);
    const COLOR *palette = Palette();
    bool bOutside = false;
    for (S64 r = 0; r < src.rows; ++r) {
        for (S64 c = 0; c < src.columns; ++c) {
            const UCHAR v = s_Value(src, c, r);
            if (s_bTransparent(gc, v)) continue; // its place stays as it is
            if (!put(clip, palette[IconColors[v]], c, r)) bOutside = true;
        }
    }
    return bOutside ? GL_CLIPPED : GL_OK;
}

} // namespace

UINT32 gf_PrintFastBitmap(GRCONTEXTPTR gc, BMAPTABLENDX index) {
    const S64 X = gc->cp.px, Y = gc->cp.py;
    // The first stored row at the pen's row, later rows upward.
    return s_Print(gc, index, [&](const RECT &clip, COLOR colour, S64 c, S64 r) {
        return PlotClipped(gc, clip, X + c, Y - r, colour);
    });
}

UINT32 gf_PrintBitmap(GRCONTEXTPTR gc, BMAPTABLENDX index) {
    const S64 X = gc->cp.px, Y = gc->cp.py;
    const S64 zx = gc->bmpattrib.zx, zy = gc->bmpattrib.zy;
    const int dir = gc->bmpattrib.bmpdir & 3;
    return s_Print(gc, index, [&](const RECT &clip, COLOR colour, S64 c, S64 r) {
        // The zx x zy block of this pixel: columns advance along the
        // direction's column axis, rows along its row axis, each turned a
        // quarter clockwise per direction step.
        const S64 C = c * zx, R = r * zy;
        RECT block;
        switch (dir) {
        case 0: block = RECT{X + C, X + C + zx - 1, Y - R - zy + 1, Y - R}; break;
        case 1: block = RECT{X + R, X + R + zy - 1, Y + C, Y + C + zx - 1}; break;
        case 2: block = RECT{X - C - zx + 1, X - C, Y + R, Y + R + zy - 1}; break;
        default: block = RECT{X - R - zy + 1, X - R, Y - C - zx + 1, Y - C}; break;
        }
        return FillRect(gc, clip, block, colour);
    });
}
