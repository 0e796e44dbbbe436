// Chart-drawing library: the wavy (undulated) line, made of half circles of
// radius 2 on alternating sides of the line.
#include "gf_raster.h"
#include "gp_gl.h"

using namespace gf_raster;

namespace {

// The radius-2 circle's quadrant, (0, 2), (1, 2), (2, 1), (2, 0).
constexpr S64 X[4] = {0, 1, 2, 2};
constexpr S64 Y[4] = {2, 2, 1, 0};
// Direction vectors on that circle for the quantised slope k = 0 .. 3.
constexpr SINT s1[4] = {0, 1, 1, 2};
constexpr SINT s2[4] = {2, 2, 2, 1};

// The arc's reach from its point: the far end lies at 2 (p, q), and the
// circle reaches 2 beyond its centre.
constexpr S64 kArcReach = 5;

// The direction to the line's end quantised to a vector (p, q) of the
// radius-2 circle. 64-bit, as a point and the line's end may lie more than
// 2^31 apart.
void s_vFindArc(S64 dx, S64 dy, SINT *p, SINT *q) {
    const S64 a = Abs(dx);
    const S64 b = Abs(dy);
    if (a == 0 && b == 0) {
        *p = 0;
        *q = 0;
        return;
    }
    if (b < a) {
        const S64 k = 3 * b / a;
        *p = s2[k];
        *q = s1[k];
    } else {
        const S64 k = 3 * a / b;
        *p = s1[k];
        *q = s2[k];
    }
    if (dx < 0) *p = -*p;
    if (dy < 0) *q = -*q;
}

} // namespace

void gf_FindArc(SINT dx, SINT dy, SINT *p, SINT *q) { s_vFindArc(dx, dy, p, q); }

void gf_DrawArc(GRCONTEXTPTR gc, SINT x, SINT row, SINT p, SINT q, SINT side) {
    const RECT clip = Clip(gc);
    const S64 cx = S64{x} + p;
    const S64 cy = S64{row} + q;
    // The 12 pixels of the circle, each once: the quadrant's points in the
    // four sign combinations, axis points in one combination only.
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        const S64 fx = (quadrant == 0 || quadrant == 1) ? 1 : -1; // quadrants 1..4: +x+y, +x-y, -x-y, -x+y
        const S64 fy = (quadrant == 0 || quadrant == 3) ? 1 : -1;
        for (int k = 0; k < 4; ++k) {
            if (X[k] == 0 && fx < 0) continue;
            if (Y[k] == 0 && fy < 0) continue;
            const S64 ox = fx * X[k];
            const S64 oy = fy * Y[k];
            // The half from the point (offset -(p, q)) to the far end (offset
            // +(p, q)): side 1 runs through the quadrants in the order 1, 2,
            // 3, 4 and so covers the offsets at or left of the direction
            // (p, q) turned a quarter clockwise; side 0 the other half.
            const S64 cross = S64{p} * oy - S64{q} * ox;
            if (side ? cross < 0 : cross > 0) continue;
            PlotClipped(gc, clip, cx + ox, cy + oy, gc->colour);
        }
    }
}

UINT32 gf_DrawUndulatedLine(GRCONTEXTPTR gc, SINT x0, SINT y0, SINT x1, SINT y1) {
    gc->ptrnattrib.status = GL_BOOL_FALSE;
    if (x0 == x1 && y0 == y1) {
        // A point: one pixel or brush square, through the pen.
        gr_SetPixel(gc, x0, RowOf(gc, y0));
        gc->ptrnattrib.status = GL_BOOL_TRUE;
        return GL_OK;
    }
    const RECT clip = Clip(gc);
    const S64 adx = Abs(S64{x1} - x0);
    const S64 ady = Abs(S64{y1} - y0);
    const bool bXMajor = adx > ady || (adx == ady && x1 > x0);
    // The walk runs with increasing major coordinate.
    const bool bReversed = bXMajor ? x1 < x0 : y1 < y0;
    const S64 wx0 = bReversed ? x1 : x0, wy0 = bReversed ? y1 : y0;
    const S64 wx1 = bReversed ? x0 : x1, wy1 = bReversed ? y0 : y1;
    // Bresenham's walk; on an exact diagonal (the only case where its
    // choice of major axis may differ from bXMajor) both coordinates step
    // every time, so the points are the same.
    WALK walk;
    walk.Init(wx0, wy0, wx1, wy1);
    const bool bEveryFourth = adx == ady || walk.minor <= 20;
    const S64 majorEnd = bXMajor ? clip.xhi : clip.yhi;

    SINT side = 0;
    auto arc = [&](S64 px, S64 py) {
        SINT p, q;
        s_vFindArc(S64{x1} - px, S64{y1} - py, &p, &q);
        gf_DrawArc(gc, static_cast<SINT>(px), static_cast<SINT>(py), p, q, side);
        side ^= 1;
    };

    if (!bReversed) arc(wx0, wy0);
    S64 lastX = wx0, lastY = wy0;
    for (S64 n = 1; n <= walk.major; ++n) {
        walk.Next();
        const S64 x = walk.x, y = walk.y;
        // Nothing further can reach the clip area.
        if ((bXMajor ? x : y) > majorEnd + kArcReach) break;
        const bool bDue = bEveryFourth ? (n % 4 == 0) : ((x - lastX) * (x - lastX) + (y - lastY) * (y - lastY) > 16);
        if (!bDue) continue;
        if (!(x == x1 && y == y1)) arc(x, y);
        lastX = x;
        lastY = y;
    }
    gc->ptrnattrib.status = GL_BOOL_TRUE;
    return GL_OK;
}
