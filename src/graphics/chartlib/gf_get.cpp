// Chart-drawing library: reading a pixel, and writing one half-word.
#include "gf_raster.h"
#include "gp_gl.h"

using namespace gf_raster;

U16 gf_GetPixel(GRCONTEXTPTR gc, SINT x, SINT row) {
    if (!Buffer(gc).Contains(x, row)) return 0;
    const U32 word = gc->vsptr[S64{row} * gc->scrdim.rowsize + x / 2];
    return static_cast<U16>((x & 1) ? word >> 16 : word);
}

void gf_SetBit(UINT32 *word, SINT shift, UINT32 value, UCHAR mode) {
    if (shift < 0 || shift >= 32) return;
    // value << shift within the half-word (or less) that the shift selects.
    const U32 mask = 0xFFFFu << shift;
    switch (mode) {
    case GL_MODE_REPLACE: *word = (*word & ~mask) | ((value << shift) & mask); break;
    case GL_MODE_AND: *word &= (value << shift) | ~mask; break;
    case GL_MODE_OR: *word |= (value << shift) & mask; break;
    case GL_MODE_XOR: *word ^= (value << shift) & mask; break;
    default: break;
    }
}
