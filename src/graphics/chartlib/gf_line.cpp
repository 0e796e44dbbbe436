// Chart-drawing library: lines from the pen, the solid line, the brush
// (thick) line and its square, single pixels.
#include <cassert>

#include "gf_raster.h"
#include "gp_gl.h"

using namespace gf_raster;

namespace {

// The brush's reach from its centre: a square of side 2r + 1.
S64 s_Radius(const GR_CONTEXT *gc) { return gc->PixelSize > 1 ? S64{gc->PixelSize} - 1 : 0; }

// Brushes of these reaches are drawn as row spans: the wide lines the
// views draw (pen sizes 2 and 3). Each reach has a copy of the span code of
// its own, so the others, which no view draws with, keep the walk square by
// square.
constexpr S64 kSpanReachMin = 1;
constexpr S64 kSpanReachMax = 2;

// Row spans in replace mode, cut to the clip area unless the whole band of
// the line lies inside it (kCut false: a line wholly on the screen, as
// most are, is then drawn without tests per row). The buffer's address,
// width and colour pair are held here rather than read from the context: a
// word written through the buffer pointer could otherwise be any field of
// the context, and every write would fetch them all again.
struct SPANS {
    U32 *pBase;   // the drawn buffer
    S64 stride;   // words per row
    U32 pair;     // the colour in both halves of a word
    RECT clip;    // the clip area within the buffer

    // No word is read (StoreSpan): reading the end words back was what a
    // line over a page out of the cache waited on.
    template <bool kCut>
    void Row(S64 y, S64 xlo, S64 xhi) const {
        if constexpr (kCut) {
            if (y < clip.ylo || y > clip.yhi) return;
            xlo = Max(xlo, clip.xlo);
            xhi = Min(xhi, clip.xhi);
            if (xlo > xhi) return;
        }
        StoreSpan(pBase + y * stride, xlo, xhi, pair);
    }
};

// The steps first .. last of the walk whose squares can reach the clip area
// along the major axis (none when last < first): the points before and
// after lie wholly outside it and are passed over in one jump, so a long
// line far outside costs no more than its visible part.
void s_vReach(const WALK &w, S64 x0, S64 y0, const RECT &clip, S64 r, S64 *pFirst, S64 *pLast) {
    *pFirst = 0;
    *pLast = -1;
    if (clip.Empty() || w.major <= 0) return;
    const S64 m0 = w.xMajor ? x0 : y0;
    const S64 s = w.xMajor ? w.sx : w.sy;
    const S64 lo = (w.xMajor ? clip.xlo : clip.ylo) - r;
    const S64 hi = (w.xMajor ? clip.xhi : clip.yhi) + r;
    // Steps i with m0 + s i within [lo, hi].
    *pFirst = Max(0, s > 0 ? lo - m0 : m0 - hi);
    *pLast = Min(w.major - 1, s > 0 ? hi - m0 : m0 - lo);
}

// The row spans of the brush line drawn from the pen in replace mode: the
// square on the pen and the edges the steps uncover are together the union
// of the squares on every point, and that union is written once, row by
// row, instead of square by square.
//
// The points with one y form a run; the walk moves x by at most one per
// step and never back, so the runs of consecutive rows touch and row y is
// covered by the runs within r rows of it as one span, from the first
// point of the earliest of those runs to the last point of the latest,
// widened by r on both sides. The walk hands over its runs in order
// (Add); the row r rows behind the run added is written then, the last 2r
// rows at the end (Finish). The reach is a constant of the type, so the
// first points of the last 2r + 1 runs stay in registers, shifted along.
template <S64 kR, bool kCut>
class ROWS {
public:
    ROWS(const SPANS &out, S64 xFirst, S64 yFirst, S64 dy) : m_out(out), m_dy(dy), m_y(yFirst - kR * dy) {
        // Rows before the first run's reach back no further than it.
        for (S64 &x : m_aStart) x = xFirst;
    }

    void Add(S64 xStart, S64 xEnd) {
        for (S64 i = 0; i < 2 * kR; ++i) m_aStart[i] = m_aStart[i + 1];
        m_aStart[2 * kR] = xStart;
        Row(m_aStart[0], xEnd);
        m_xEnd = xEnd;
    }

    void Finish() {
        for (S64 i = 1; i <= 2 * kR; ++i) Row(m_aStart[i], m_xEnd);
    }

private:
    void Row(S64 xEarliest, S64 xLatest) {
        m_out.Row<kCut>(m_y, Min(xEarliest, xLatest) - kR, Max(xEarliest, xLatest) + kR);
        m_y += m_dy;
    }

    const SPANS m_out;
    const S64 m_dy;              // row step from run to run
    S64 m_y;                     // the row written next
    S64 m_aStart[2 * kR + 1];    // first x of the last 2r + 1 runs, the earliest first
    S64 m_xEnd = 0;              // last x of the last run
};

// A steep walk's n points from its current one: every point is a run of
// its own. (Taking the minor step through a mask instead of the branch the
// compiler makes was tried, and measured slower in the plotter's frame.)
template <class ROWS_T>
void s_vSteepRuns(const WALK &w, S64 n, ROWS_T *pRows) {
    const S64 up = 2 * w.minor;
    const S64 down = 2 * (w.minor - w.major);
    S64 x = w.x, d = w.d;
    for (S64 i = 0; i < n; ++i) {
        pRows->Add(x, x);
        const bool bMinor = d >= 0;
        x += bMinor ? w.sx : 0;
        d += bMinor ? down : up;
    }
}

// A shallow walk's n points from its current one, a run at a time. With
// the decision value d, the walk stays on its row while d < 0, adding
// 2 minor = D each step, and leaves it on the step where d >= 0 (adding
// D - 2 major). Once on a row, d lies in [D - 2 major, D - 2 major + D), so
// with 2 major = q D + rem and rho the value d reaches at the row's last
// point (0 <= rho < D), the next row holds q + 1 points when rho < rem and
// q otherwise, and its rho is rho - rem, plus D when that is negative:
// each run's length comes from two additions instead of a step per point.
template <class ROWS_T>
void s_vShallowRuns(const WALK &w, S64 n, ROWS_T *pRows) {
    const S64 sx = w.sx;
    if (w.minor == 0) {
        pRows->Add(w.x, w.x + sx * (n - 1));
        return;
    }
    const S64 D = 2 * w.minor;
    const S64 q = 2 * w.major / D;
    const S64 rem = 2 * w.major % D;
    // The current row: the points left on it after the current one.
    S64 rho = w.d;
    S64 more = 0;
    if (rho < 0) {
        more = (D - 1 - rho) / D;
        rho += more * D;
    }
    S64 x = w.x;
    for (S64 left = n;;) {
        const S64 len = Min(more + 1, left);
        const S64 xEnd = x + sx * (len - 1);
        pRows->Add(x, xEnd);
        left -= len;
        if (left == 0) break;
        x = xEnd + sx;
        const bool bLong = rho < rem;
        more = bLong ? q : q - 1;
        rho += bLong ? D - rem : -rem;
    }
}

// The brush line of reach kR drawn from the pen in replace mode, from the
// walk's point (the first of n), as row spans.
template <S64 kR, bool kCut>
void s_vBrushSpans(const SPANS &out, const WALK &w, S64 n) {
    ROWS<kR, kCut> rows(out, w.x, w.y, w.sy != 0 ? w.sy : 1); // a level line is one run
    if (w.xMajor) {
        s_vShallowRuns(w, n, &rows);
    } else {
        s_vSteepRuns(w, n, &rows);
    }
    rows.Finish();
}

// The above for reach r (kSpanReachMin .. kSpanReachMax), the spans cut to
// the clip area unless the band is wholly inside it.
void s_vBrushSpansOfReach(const SPANS &out, const WALK &w, S64 n, S64 r, bool bInside) {
    static_assert(kSpanReachMin == 1 && kSpanReachMax == 2, "a copy for each reach drawn as spans");
    if (r == 1) {
        bInside ? s_vBrushSpans<1, false>(out, w, n) : s_vBrushSpans<1, true>(out, w, n);
    } else {
        bInside ? s_vBrushSpans<2, false>(out, w, n) : s_vBrushSpans<2, true>(out, w, n);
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
    S64 first = 0;
    S64 last = -1;
    s_vReach(w, x0, y0, clip, r, &first, &last);
    // Where every pixel ends the same however often it is written (replace
    // mode) and the line starts on the pen (so its first square is whole),
    // the union of the squares is drawn as spans. The point where the walk
    // enters the clip area is then a start like any other: the square
    // before it lies wholly outside.
    if (first <= last && gc->mode == GL_MODE_REPLACE && x0 == gc->cp.px && y0 == gc->cp.py && r >= kSpanReachMin &&
        r <= kSpanReachMax) {
        if (first > 0) (void)w.Seek(x0, y0, first);
        const SPANS out{gc->vsptr, gc->scrdim.rowsize, Pair(gc->colour), clip};
        // Every point lies in the rectangle of the two ends, so the squares
        // lie within it widened by r.
        const RECT band{Min(x0, x1) - r, Max(x0, x1) + r, Min(y0, y1) - r, Max(y0, y1) + r};
        const bool bInside = band.xlo >= clip.xlo && band.xhi <= clip.xhi && band.ylo >= clip.ylo && band.yhi <= clip.yhi;
        s_vBrushSpansOfReach(out, w, last - first + 1, r, bInside);
        gc->cp = PIXELPOS{x1, y1};
        return GL_OK;
    }
    // Otherwise every point's edge is drawn and tested pixel by pixel: in
    // another raster operation, for a wider brush, and for a start away from
    // the pen, whose first square is not drawn while a later point that lies
    // on the pen gets its whole square, so the drawn pixels are no union.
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
