// Chart-drawing library: rotating one point with the Q10 sine and cosine.
#include <cstdint>

#include "gp_gl.h"

namespace {

// u / 1024 rounded half away from zero, saturated to 32 bits (a point far
// off the chart must not wrap around to the other side).
SINT s_Q10Round(S64 u) {
    const S64 r = u >= 0 ? (u + 512) / 1024 : (u - 512) / 1024;
    return static_cast<SINT>(r > INT32_MAX ? INT32_MAX : (r < INT32_MIN ? INT32_MIN : r));
}

} // namespace

UINT32 gr_PutStraightPoint(GP_ROTCONTEXT *rc, SINT x, SINT y, SINT *xout, SINT *yout) {
    const S64 s = rc->IntSinAngle;
    const S64 c = rc->IntCosAngle;
    *xout = s_Q10Round(S64{x} * c + S64{y} * s);
    *yout = s_Q10Round(S64{y} * c - S64{x} * s);
    return GL_OK;
}
