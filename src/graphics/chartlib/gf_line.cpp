// Chart-drawing library: lines from the pen, the solid line, the brush
// (thick) line and its square, single pixels.
#include <cassert>

#include "gf_raster.h"
#include "gp_gl.h"

using namespace gf_raster;

namespace {

// The brush's reach from its centre: a square of side 2r + 1.
S64 s_Radius(const GR_CONTEXT *gc) { return gc->PixelSize > 1 ? S64{gc->PixelSize} - 1 : 0; }

// The brush walk of gf_DrawBrushLine for a line whose band (every square
// along it) lies wholly inside the clip area, in replace mode: the same
// squares and edges as gf_PutBrushPixel, but the buffer's address, width
// and colour pair are held in locals and no pixel is tested, since a word
// written through the buffer pointer could otherwise be any field of the
// context and every write would fetch them all again.
void s_vBrushInside(GRCONTEXTPTR gc, WALK w, S64 r) {
    U32 *const pBase = gc->vsptr;
    const S64 stride = gc->scrdim.rowsize;
    const U32 pair = Pair(gc->colour);
    const S64 cpx = gc->cp.px, cpy = gc->cp.py;
    auto put = [&](U32 *pWord, U32 mask) { *pWord = (*pWord & ~mask) | (pair & mask); };
    auto row = [&](S64 y, S64 xlo, S64 xhi) {
        U32 *pLine = pBase + y * stride;
        if (xlo & 1) {
            put(pLine + xlo / 2, 0xFFFF0000u);
            ++xlo;
        }
        for (; xlo + 1 <= xhi; xlo += 2) pLine[xlo / 2] = pair;
        if (xlo == xhi) put(pLine + xlo / 2, 0x0000FFFFu);
    };
    auto column = [&](S64 x, S64 ylo, S64 yhi) {
        U32 *pWord = pBase + ylo * stride + x / 2;
        const U32 mask = (x & 1) ? 0xFFFF0000u : 0x0000FFFFu;
        for (S64 y = ylo; y <= yhi; ++y, pWord += stride) put(pWord, mask);
    };
    for (S64 i = 0; i < w.major; ++i) {
        S64 sx = 0, sy = 0;
        if (i > 0) {
            const S64 px = w.x, py = w.y;
            w.Next();
            sx = w.x - px;
            sy = w.y - py;
        }
        const S64 X = w.x, Y = w.y;
        if (X == cpx && Y == cpy) {
            for (S64 y = Y - r; y <= Y + r; ++y) row(y, X - r, X + r);
        } else if (sx != 0 && sy != 0) {
            if (sx > 0) row(Y + sy * r, X - r, X + r - 1);
            else row(Y + sy * r, X - r + 1, X + r);
            column(X + sx * r, Y - r, Y + r);
        } else if (sx != 0) {
            column(X + sx * r, Y - r, Y + r);
        } else if (sy != 0) {
            row(Y + sy * r, X - r, X + r);
        }
    }
}

} // namespace

UINT32 gf_DrawAbsLine(GRCONTEXTPTR gc, SINT x, SINT row) {
    const SINT x0 = gc->cp.px;
    const SINT y0 = gc->cp.py;
    if (gc->DrTool == BRUSH && gc->PixelSize > 1 && gc->ptrnattrib.status == 0) return gf_DrawBrushLine(gc, x0, y0, x, row);
    if (gc->ptrnattrib.status != 0) return gf_DrawPttrnLine(gc, x0, y0, x, row, 1);
    return gf_DrawSolidLine(gc, x0, y0, x, row, 1);
}

UINT32 gf_DrawRelLine(GRCONTEXTPTR gc, SINT dx, SINT drow) {
    auto sat = [](S64 v) { return static_cast<SINT>(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v)); };
    return gf_DrawAbsLine(gc, sat(S64{gc->cp.px} + dx), sat(S64{gc->cp.py} + drow));
}

UINT32 gf_DrawSolidLine(GRCONTEXTPTR gc, SINT x0, SINT y0, SINT x1, SINT y1, SINT /*clip*/) {
    gc->cp = PIXELPOS{x1, y1};
    const RECT clip = Clip(gc);
    // A line to a neighbouring pixel is its start pixel alone.
    if (Abs(S64{x1} - x0) <= 1 && Abs(S64{y1} - y0) <= 1)
        return PlotClipped(gc, clip, x0, y0, gc->colour) ? GL_OK : GL_CLIPPED;

    SINT clipped = 0;
    SINT skip = 0;
    const UINT32 rc = gf_ClipLine(gc, &x0, &y0, &x1, &y1, &clipped, &skip);
    if (rc != GL_OK) return rc;

    if (x0 == x1) {
        const SINT step = y1 > y0 ? 1 : -1;
        if (skip && y0 != y1) y0 += step;
        gf_VertLine(gc, x0, y0, y1 - y0);
    } else if (y0 == y1) {
        const SINT step = x1 > x0 ? 1 : -1;
        if (skip) x0 += step;
        gf_HorLine(gc, x0, y0, x1 - x0);
    } else {
        // Clipped once: both ends lie in the clip area, and so does every
        // pixel between them. Up to but excluding the end, which belongs to
        // the next line.
        assert(clip.Contains(x0, y0) && clip.Contains(x1, y1));
        WALK w;
        w.Init(x0, y0, x1, y1);
        for (S64 i = 0; i < w.major; ++i) {
            if (!(i == 0 && skip)) Plot(gc, w.x, w.y, gc->colour);
            w.Next();
        }
    }
    // A clipped line ends at the boundary, which no next line starts from.
    if (clipped) PlotClipped(gc, clip, x1, y1, gc->colour);
    return GL_OK;
}

void gf_PutPixel(GRCONTEXTPTR gc, SINT x, SINT row) {
    if (Buffer(gc).Contains(x, row)) Plot(gc, x, row, gc->colour);
}

void gf_PutBrushPixel(GRCONTEXTPTR gc, SINT x, SINT row, SINT stepx, SINT stepy) {
    const RECT clip = Clip(gc);
    const S64 r = s_Radius(gc);
    const S64 X = x, Y = row;
    if (x == gc->cp.px && row == gc->cp.py) {
        // The line's first point: the whole square.
        FillRect(gc, clip, RECT{X - r, X + r, Y - r, Y + r}, gc->colour);
        return;
    }
    // Elsewhere only the edge that the step uncovered, so that no pixel of
    // the line is drawn twice.
    const S64 sx = Sign(stepx), sy = Sign(stepy);
    if (sx != 0 && sy != 0) {
        // The row first, without its corner on the column's side; then the column.
        const RECT edge = sx > 0 ? RECT{X - r, X + r - 1, Y + sy * r, Y + sy * r} : RECT{X - r + 1, X + r, Y + sy * r, Y + sy * r};
        FillRect(gc, clip, edge, gc->colour);
        FillRect(gc, clip, RECT{X + sx * r, X + sx * r, Y - r, Y + r}, gc->colour);
    } else if (sx != 0) {
        FillRect(gc, clip, RECT{X + sx * r, X + sx * r, Y - r, Y + r}, gc->colour);
    } else if (sy != 0) {
        FillRect(gc, clip, RECT{X - r, X + r, Y + sy * r, Y + sy * r}, gc->colour);
    }
}

UINT32 gf_DrawBrushLine(GRCONTEXTPTR gc, SINT x0, SINT y0, SINT x1, SINT y1) {
    if (x0 == x1 && y0 == y1) return GL_OK;
    const RECT clip = Clip(gc);
    const S64 r = s_Radius(gc);
    WALK w;
    w.Init(x0, y0, x1, y1);
    if (gc->mode == GL_MODE_REPLACE && Min(x0, x1) - r >= clip.xlo && Max(x0, x1) + r <= clip.xhi &&
        Min(y0, y1) - r >= clip.ylo && Max(y0, y1) + r <= clip.yhi) {
        s_vBrushInside(gc, w, r);
        gc->cp = PIXELPOS{x1, y1};
        return GL_OK;
    }
    // Every point's square is tested pixel by pixel; points whose square
    // cannot reach the clip area along the major axis are passed over in one
    // jump, so a long line far outside costs no more than the visible part.
    S64 first = 0;
    S64 last = w.major - 1;
    if (!clip.Empty() && w.major > 0) {
        const S64 m0 = w.xMajor ? x0 : y0;
        const S64 s = w.xMajor ? w.sx : w.sy;
        const S64 lo = (w.xMajor ? clip.xlo : clip.ylo) - r;
        const S64 hi = (w.xMajor ? clip.xhi : clip.yhi) + r;
        // Steps i with m0 + s i within [lo, hi].
        S64 a = s > 0 ? lo - m0 : m0 - hi;
        S64 b = s > 0 ? hi - m0 : m0 - lo;
        first = Max(first, a);
        last = Min(last, b);
    } else {
        last = -1;
    }
    if (first > 0 && first <= last && !w.Seek(x0, y0, first - 1)) {
        while (w.step < first - 1) w.Next();
    }
    for (S64 i = first; i <= last; ++i) {
        S64 stepx = 0, stepy = 0;
        if (i > 0) {
            const S64 px = w.x, py = w.y;
            w.Next();
            stepx = w.x - px;
            stepy = w.y - py;
        }
        gf_PutBrushPixel(gc, static_cast<SINT>(w.x), static_cast<SINT>(w.y), static_cast<SINT>(stepx), static_cast<SINT>(stepy));
    }
    gc->cp = PIXELPOS{x1, y1};
    return GL_OK;
}
