// Chart-drawing library: vertical spans.
#include "gf_raster.h"
#include "gp_gl.h"

using namespace gf_raster;

void gf_VertLine(GRCONTEXTPTR gc, SINT x, SINT row, SINT n) {
    // n >= 0: rows row .. row + n - 1; n < 0: rows row + n + 1 .. row.
    S64 lo = n >= 0 ? S64{row} : S64{row} + n + 1;
    S64 hi = n >= 0 ? S64{row} + n - 1 : S64{row};
    const RECT b = Buffer(gc);
    if (x < b.xlo || x > b.xhi) return;
    lo = Max(lo, b.ylo);
    hi = Min(hi, b.yhi);
    if (lo > hi) return;
    const U32 pair = Pair(gc->colour);
    const U32 mask = (x & 1) ? 0xFFFF0000u : 0x0000FFFFu;
    U32 *pWord = gc->vsptr + lo * gc->scrdim.rowsize + x / 2;
    for (S64 r = lo; r <= hi; ++r, pWord += gc->scrdim.rowsize) ApplyOp(pWord, mask, pair, gc->mode);
}
