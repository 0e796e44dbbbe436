// Chart-drawing library: clipping a line to the clip area.
//
// The rules are the library's own and asymmetric, and the overlays rely on
// them: lines draw their start pixel and not their end pixel, so the clipper
// keeps the inside point as the start. A line whose start lies outside is
// returned reversed (inside point first) with `skipfirst` set, because that
// inside point is the unclipped line's end, which the line must not draw;
// the caller draws the clipped end (the boundary crossing) itself.
#include "gf_raster.h"
#include "gp_gl.h"

using gf_raster::RECT;

namespace {

struct CUT {
    double x, y;
};

// Intersection with a clip row; counts when its x lies within the area.
bool s_bRowCut(double x0, double y0, double x1, double y1, double row, const RECT &c, CUT *pCut) {
    const double x = x0 + (x1 - x0) / (y1 - y0) * (row - y0);
    if (x < static_cast<double>(c.xlo) || x > static_cast<double>(c.xhi)) return false;
    *pCut = CUT{x, row};
    return true;
}

// Intersection with a clip column; counts when its row lies within the area.
bool s_bColumnCut(double x0, double y0, double x1, double y1, double column, const RECT &c, CUT *pCut) {
    const double y = y0 + (y1 - y0) / (x1 - x0) * (column - x0);
    if (y < static_cast<double>(c.ylo) || y > static_cast<double>(c.yhi)) return false;
    *pCut = CUT{column, y};
    return true;
}

// A vertical or horizontal line with one end inside, along its axis: a0
// and a1 are its ends, ia the inside one, lo .. hi the clip area. The part
// kept runs from *pStart (the inside end, or one nearer the boundary when
// it is the line's undrawn end) to *pBoundary, the edge crossed. FALSE when
// nothing is left.
bool s_bStraight(S64 a0, S64 a1, S64 ia, S64 lo, S64 hi, bool bStartOutside, S64 *pStart, S64 *pBoundary) {
    const bool bLow = a0 < lo || a1 < lo;
    *pBoundary = bLow ? lo : hi;
    *pStart = ia;
    if (bStartOutside) {
        if (ia == *pBoundary) return false;
        *pStart = bLow ? ia - 1 : ia + 1;
    }
    return true;
}

// Truncation toward zero; cuts lie within the clip area, so they fit.
SINT s_Int(double v) { return static_cast<SINT>(v); }

} // namespace

UINT32 gf_ClipLine(GRCONTEXTPTR gc, SINT *px0, SINT *py0, SINT *px1, SINT *py1, SINT *clipped, SINT *skipfirst) {
    *clipped = 0;
    *skipfirst = 0;
    const RECT c = gf_raster::Clip(gc);
    const S64 x0 = *px0, y0 = *py0, x1 = *px1, y1 = *py1;
    const bool bIn0 = c.Contains(x0, y0);
    const bool bIn1 = c.Contains(x1, y1);
    if (bIn0 && bIn1) return GL_OK;
    *clipped = 1;
    if (c.Empty()) return GL_CLIPPED;

    const double dx0 = static_cast<double>(x0), dy0 = static_cast<double>(y0);
    const double dx1 = static_cast<double>(x1), dy1 = static_cast<double>(y1);

    if (!bIn0 && !bIn1) {
        if ((x0 < c.xlo && x1 < c.xlo) || (x0 > c.xhi && x1 > c.xhi) || (y0 < c.ylo && y1 < c.ylo) ||
            (y0 > c.yhi && y1 > c.yhi))
            return GL_CLIPPED;
        // Both ends outside on opposite sides: the visible part runs from
        // boundary to boundary, listed top to bottom or left to right.
        if (x0 == x1) {
            *py0 = static_cast<SINT>(c.ylo);
            *py1 = static_cast<SINT>(c.yhi);
            return GL_OK;
        }
        if (y0 == y1) {
            *px0 = static_cast<SINT>(c.xlo);
            *px1 = static_cast<SINT>(c.xhi);
            return GL_OK;
        }
        // The first two crossings that lie on the area's edge, in the order
        // top row, bottom row, left column, right column.
        CUT cuts[2];
        int n = 0;
        CUT cut;
        if (s_bRowCut(dx0, dy0, dx1, dy1, static_cast<double>(c.ylo), c, &cut)) cuts[n++] = cut;
        if (s_bRowCut(dx0, dy0, dx1, dy1, static_cast<double>(c.yhi), c, &cut)) cuts[n++] = cut;
        if (n < 2 && s_bColumnCut(dx0, dy0, dx1, dy1, static_cast<double>(c.xlo), c, &cut)) cuts[n++] = cut;
        if (n < 2 && s_bColumnCut(dx0, dy0, dx1, dy1, static_cast<double>(c.xhi), c, &cut)) cuts[n++] = cut;
        if (n < 2) return GL_CLIPPED;
        *px0 = s_Int(cuts[0].x);
        *py0 = s_Int(cuts[0].y);
        *px1 = s_Int(cuts[1].x);
        *py1 = s_Int(cuts[1].y);
        return GL_OK;
    }

    // Exactly one end inside: it becomes the start.
    const bool bStartOutside = !bIn0;
    const S64 ix = bIn0 ? x0 : x1, iy = bIn0 ? y0 : y1;

    if (x0 == x1 || y0 == y1) {
        const bool bVertical = x0 == x1;
        S64 start;
        S64 boundary;
        const bool bKept = bVertical ? s_bStraight(y0, y1, iy, c.ylo, c.yhi, bStartOutside, &start, &boundary)
                                     : s_bStraight(x0, x1, ix, c.xlo, c.xhi, bStartOutside, &start, &boundary);
        if (!bKept) return GL_CLIPPED;
        *px0 = static_cast<SINT>(bVertical ? ix : start);
        *py0 = static_cast<SINT>(bVertical ? start : iy);
        *px1 = static_cast<SINT>(bVertical ? ix : boundary);
        *py1 = static_cast<SINT>(bVertical ? boundary : iy);
        return GL_OK;
    }

    // Other lines: the first crossing, among the edges that an end lies
    // beyond, that lies on the area's edge.
    CUT cut;
    bool bFound = false;
    if ((y0 < c.ylo || y1 < c.ylo) && s_bRowCut(dx0, dy0, dx1, dy1, static_cast<double>(c.ylo), c, &cut)) bFound = true;
    if (!bFound && (y0 > c.yhi || y1 > c.yhi) && s_bRowCut(dx0, dy0, dx1, dy1, static_cast<double>(c.yhi), c, &cut))
        bFound = true;
    if (!bFound && (x0 < c.xlo || x1 < c.xlo) && s_bColumnCut(dx0, dy0, dx1, dy1, static_cast<double>(c.xlo), c, &cut))
        bFound = true;
    if (!bFound && (x0 > c.xhi || x1 > c.xhi) && s_bColumnCut(dx0, dy0, dx1, dy1, static_cast<double>(c.xhi), c, &cut))
        bFound = true;
    if (!bFound) return GL_CLIPPED;
    *px0 = static_cast<SINT>(ix);
    *py0 = static_cast<SINT>(iy);
    *px1 = s_Int(cut.x);
    *py1 = s_Int(cut.y);
    *skipfirst = bStartOutside ? 1 : 0;
    return GL_OK;
}
