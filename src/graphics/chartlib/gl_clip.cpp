// Chart-drawing library: the clip area.
#include <cstdint>

#include "gf_raster.h"
#include "gp_gl.h"

namespace {

// The inclusive range that a start and a signed extent cover: n > 0 covers
// v .. v + n - 1, n < 0 covers v + n + 1 .. v, n = 0 nothing (lo > hi).
void s_vRange(S64 v, S64 n, S64 *pLo, S64 *pHi) {
    if (n > 0) {
        *pLo = v;
        *pHi = v + n - 1;
    } else if (n < 0) {
        *pLo = v + n + 1;
        *pHi = v;
    } else {
        *pLo = v;
        *pHi = v - 1;
    }
}

SINT s_Sat(S64 v) { return static_cast<SINT>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v)); }

} // namespace

UINT32 gr_SetClipArea(GRCONTEXTPTR gc, SINT x, SINT y, SINT width, SINT height) {
    S64 left, right, yLo, yHi;
    s_vRange(x, width, &left, &right);
    s_vRange(y, height, &yLo, &yHi);
    const S64 ph = gc->pixdim.ph;
    S64 top = ph - 1 - yHi;    // smallest physical row
    S64 bottom = ph - 1 - yLo; // largest physical row
    bool bReduced = false;
    if (left < 0) {
        left = 0;
        bReduced = true;
    }
    if (right > S64{gc->pixdim.pw} - 1) {
        right = S64{gc->pixdim.pw} - 1;
        bReduced = true;
    }
    if (top < 0) {
        top = 0;
        bReduced = true;
    }
    if (bottom > ph - 1) {
        bottom = ph - 1;
        bReduced = true;
    }
    // A rectangle wholly outside the buffer leaves left > right or top > bottom.
    gc->cliporig = PIXELPOS{s_Sat(left), s_Sat(top)};
    gc->cliplim = PIXELPOS{s_Sat(right), s_Sat(bottom)};
    return bReduced ? GL_CLIPPED : GL_OK;
}
