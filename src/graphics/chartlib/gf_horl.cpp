// Chart-drawing library: horizontal spans, plain and with an area pattern.
#include "gf_raster.h"
#include "gp_gl.h"

using namespace gf_raster;

void gf_HorLine(GRCONTEXTPTR gc, SINT x, SINT row, SINT n) {
    // n >= 0: columns x .. x + n - 1; n < 0: columns x + n + 1 .. x.
    const S64 lo = n >= 0 ? S64{x} : S64{x} + n + 1;
    const S64 hi = n >= 0 ? S64{x} + n - 1 : S64{x};
    const RECT b = Buffer(gc);
    if (row < b.ylo || row > b.yhi) return;
    Span(gc, row, Max(lo, b.xlo), Min(hi, b.xhi), gc->colour);
}

void gf_HorLineWithPattern(GRCONTEXTPTR gc, SINT x, SINT row, SINT n) {
    const PATTERNATTRIB &p = gc->ptrnattrib;
    if (p.type >= GL_PATTERN_TYPES || p.ptr == nullptr) return;
    const PTTRNINFO &info = PatternInfo[p.type];
    if (info.width <= 0 || info.height <= 0 || info.size <= 0) return;
    const RECT b = Buffer(gc);
    if (row < b.ylo || row > b.yhi) return;
    // One pixel more than gf_HorLine: x .. x + |n|, or from x + n + 1 on.
    const S64 lo = n >= 0 ? S64{x} : S64{x} + n + 1;
    const S64 hi = lo + Abs(n);
    // The pattern is laid over the whole picture from its bottom-left corner:
    // pattern row height - 1 - (logical y mod height), pattern column x mod width.
    const S64 width = info.width, height = info.height;
    const S64 y = S64{gc->pixdim.ph} - 1 - row;
    const S64 patternRow = height - 1 - (((y % height) + height) % height);
    const S64 rowBytes = (width + 7) / 8;
    for (S64 px = Max(lo, b.xlo); px <= Min(hi, b.xhi); ++px) {
        const S64 column = ((px % width) + width) % width;
        const S64 byte = patternRow * rowBytes + column / 8;
        // Bits beyond the pattern's own bytes read as 0.
        if (byte >= info.size) continue;
        if ((p.ptr[byte] >> (column % 8)) & 1) Plot(gc, px, row, gc->colour);
    }
}
