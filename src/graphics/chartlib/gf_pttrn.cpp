// Chart-drawing library: pattern stepping, the dashed (pattern) line and the
// ticked (cross) line.
#include <cassert>
#include <cmath>

#include "gf_raster.h"
#include "gp_gl.h"

using namespace gf_raster;

namespace {

// The pattern's current bit; bits are read least significant first.
SINT s_CurrentBit(const PATTERNATTRIB &p) { return (p.ptr[p.curbyte] >> (p.curbit & 7)) & 1; }

// Bytes per pattern of the selected type; 0 when there is no pattern data to
// read (nothing registered, or a type outside the table): the line is solid.
S64 s_PatternSize(const PATTERNATTRIB &p) {
    if (p.ptr == nullptr || p.type >= GL_PATTERN_TYPES) return 0;
    return PatternInfo[p.type].size > 0 ? PatternInfo[p.type].size : 0;
}

} // namespace

void gf_ResetPattern(GRCONTEXTPTR gc) { ClearPatternPosition(gc); }

SINT gf_CheckPattern(GRCONTEXTPTR gc) {
    PATTERNATTRIB &p = gc->ptrnattrib;
    if (p.status == 0) return 1;
    const S64 size = s_PatternSize(p);
    if (size == 0) return 1;
    if (p.curbyte >= size) p.curbyte = 0;
    // The position advances before it is read: after a reset with zoom 1 the
    // first pixel uses bit 1 of byte 0.
    const unsigned zx = p.zx != 0 ? p.zx : 1; // a zoom of 0 counts as 1
    p.zxcounter = static_cast<ZOOMFACTOR>((p.zxcounter + 1u) % zx);
    if (p.zxcounter != 0) return s_CurrentBit(p);
    p.curbit = static_cast<UCHAR>((p.curbit + 1u) % 8u);
    if (p.curbit != 0) return s_CurrentBit(p);
    p.curbyte = static_cast<UCHAR>(p.curbyte + 1u);
    if (p.curbyte >= size) p.curbyte = 0;
    return s_CurrentBit(p);
}

UINT32 gf_DrawPttrnLine(GRCONTEXTPTR gc, SINT x0, SINT y0, SINT x1, SINT y1, SINT /*clip*/) {
    const PATTERNATTRIB &p = gc->ptrnattrib;
    if (p.type == 0 && p.index == GL_PATTERN_WAVY_INDEX) return gf_DrawUndulatedLine(gc, x0, y0, x1, y1);
    if (p.type == 0 && p.index == GL_PATTERN_TICKED_INDEX) return gf_DrawCrossLine(gc, x0, y0, x1, y1, 1);

    gc->cp = PIXELPOS{x1, y1};
    const RECT clip = Clip(gc);
    if (Abs(S64{x1} - x0) <= 1 && Abs(S64{y1} - y0) <= 1) {
        const SINT draw = gf_CheckPattern(gc); // the pattern advances even when the pixel is outside
        if (!clip.Contains(x0, y0)) return GL_CLIPPED;
        if (draw) Plot(gc, x0, y0, gc->colour);
        return GL_OK;
    }

    SINT clipped = 0;
    SINT skip = 0;
    const UINT32 rc = gf_ClipLine(gc, &x0, &y0, &x1, &y1, &clipped, &skip);
    if (rc != GL_OK) return rc;
    // Every position asks the pattern once, straight lines included. Both
    // ends lie in the clip area, so every pixel between them does.
    assert(clip.Contains(x0, y0) && clip.Contains(x1, y1));
    WALK w;
    w.Init(x0, y0, x1, y1);
    for (S64 i = 0; i < w.major; ++i) {
        if (!(i == 0 && skip) && gf_CheckPattern(gc)) Plot(gc, w.x, w.y, gc->colour);
        w.Next();
    }
    if (clipped) PlotClipped(gc, clip, x1, y1, gc->colour);
    return GL_OK;
}

UINT32 gf_DrawCrossLine(GRCONTEXTPTR gc, SINT x0, SINT y0, SINT x1, SINT y1, SINT gap) {
    gc->ptrnattrib.status = GL_BOOL_FALSE;
    const RECT clip = Clip(gc);
    const S64 dx = S64{x1} - x0;
    const S64 dy = S64{y1} - y0;
    const bool bXMajor = Abs(dx) >= Abs(dy);
    const S64 major0 = bXMajor ? x0 : y0;
    const S64 minor0 = bXMajor ? y0 : x0;
    const S64 majorChange = bXMajor ? dx : dy;
    const S64 minorChange = bXMajor ? dy : dx;
    const S64 dir = majorChange >= 0 ? 1 : -1;
    // Minor coordinate in 16.16 per unit increase of the major one (|s| <= 1.0).
    const S64 s = majorChange != 0 ? (minorChange * 65536) / majorChange : 0;
    const S64 minorFix0 = minor0 * 65536 + 32768;
    // Ticks lean by t per unit of the major axis.
    const double t = static_cast<double>(((minorFix0 + 7 * s) >> 16) - minor0) / 7.0;

    bool bOutside = false;
    auto put = [&](double px, double py) {
        const S64 x = static_cast<S64>(px);
        const S64 y = static_cast<S64>(py);
        if (!PlotClipped(gc, clip, x, y, gc->colour)) bOutside = true;
    };
    auto drawn = [gap](S64 i) {
        const S64 pos = i % 7;
        return !(gap && (pos == 3 || pos == 4));
    };

    // Positions whose major coordinate lies more than 3 beyond the clip area
    // on the major axis have every pixel (ticks reach 2 sideways) outside:
    // they are passed over, counting as outside when they would draw.
    const S64 steps = Abs(majorChange);
    const S64 lo = (bXMajor ? clip.xlo : clip.ylo) - 3;
    const S64 hi = (bXMajor ? clip.xhi : clip.yhi) + 3;
    S64 first = dir > 0 ? lo - major0 : major0 - hi;
    S64 last = dir > 0 ? hi - major0 : major0 - lo;
    first = Max(first, 0);
    last = Min(last, steps);
    if (clip.Empty() || first > last) {
        first = steps + 1;
        last = steps;
    }
    auto skipped = [&](S64 a, S64 b) { // any drawing position in a .. b - 1
        if (b - a >= 7) return true;
        for (S64 i = a; i < b; ++i)
            if (drawn(i)) return true;
        return false;
    };
    if (skipped(0, Min(first, steps + 1)) || skipped(Max(last + 1, first), steps + 1)) bOutside = true;

    for (S64 i = first; i <= last; ++i) {
        const S64 major = major0 + dir * i;
        const S64 minor = (minorFix0 + (major - major0) * s) >> 16;
        const double X = static_cast<double>(bXMajor ? major : minor);
        const double Y = static_cast<double>(bXMajor ? minor : major);
        if (i % 7 == 0) {
            put(X, Y);
            if (bXMajor) {
                put(X + t, Y - 1);
                put(X - t, Y + 1);
                put(X + 2 * t, Y - 2);
                put(X - 2 * t, Y + 2);
            } else {
                put(X + 1, Y - t);
                put(X - 1, Y + t);
                put(X + 2, Y - 2 * t);
                put(X - 2, Y + 2 * t);
            }
        } else if (drawn(i)) {
            put(X, Y);
        }
    }
    gc->ptrnattrib.status = GL_BOOL_TRUE;
    return bOutside ? GL_CLIPPED : GL_OK;
}
