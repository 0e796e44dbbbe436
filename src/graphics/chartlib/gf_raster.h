// Private helpers of the chart-drawing library (not part of its interface):
// the effective clip rectangle, pixel and span writes with the raster
// operation, and the Bresenham walk shared by the line kinds.
//
// Every write goes through these helpers, and they never leave the buffer:
// the clip rectangle in use is the context's clip area intersected with the
// buffer, so a context whose fields a caller filled by hand cannot make the
// library write outside its buffer.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "gp_gl.h"

namespace gf_raster {

// An inclusive rectangle in physical coordinates; empty when lo > hi.
struct RECT {
    S64 xlo, xhi, ylo, yhi;
    bool Contains(S64 x, S64 y) const { return x >= xlo && x <= xhi && y >= ylo && y <= yhi; }
    bool Empty() const { return xlo > xhi || ylo > yhi; }
};

inline S64 Max(S64 a, S64 b) { return a > b ? a : b; }
inline S64 Min(S64 a, S64 b) { return a < b ? a : b; }
inline S64 Abs(S64 a) { return a < 0 ? -a : a; }
inline S64 Sign(S64 a) { return a > 0 ? 1 : (a < 0 ? -1 : 0); }

// The buffer's rectangle (empty without a buffer).
inline RECT Buffer(const GR_CONTEXT *gc) {
    if (gc->vsptr == nullptr || gc->scrdim.rowsize <= 0) return RECT{0, -1, 0, -1};
    const S64 w = Min(gc->pixdim.pw, S64{gc->scrdim.rowsize} * 2);
    const S64 h = Min(gc->pixdim.ph, gc->scrdim.nrows);
    return RECT{0, w - 1, 0, h - 1};
}

// The clip area as drawing uses it: the context's, within the buffer.
inline RECT Clip(const GR_CONTEXT *gc) {
    const RECT b = Buffer(gc);
    return RECT{Max(gc->cliporig.px, b.xlo), Min(gc->cliplim.px, b.xhi), Max(gc->cliporig.py, b.ylo),
                Min(gc->cliplim.py, b.yhi)};
}

// Applies the raster operation to the bits of `mask` in *pWord, the colour
// being in both halves of `pair`. Modes other than the four leave it alone.
inline void ApplyOp(U32 *pWord, U32 mask, U32 pair, UCHAR mode) {
    switch (mode) {
    case GL_MODE_REPLACE: *pWord = (*pWord & ~mask) | (pair & mask); break;
    case GL_MODE_AND: *pWord &= pair | ~mask; break;
    case GL_MODE_OR: *pWord |= pair & mask; break;
    case GL_MODE_XOR: *pWord ^= pair & mask; break;
    default: break;
    }
}

inline U32 Pair(U32 colour) { return (colour & 0xFFFFu) * 0x10001u; }

// One pixel in `colour`; the caller has checked that it lies in the buffer.
inline void Plot(GR_CONTEXT *gc, S64 x, S64 row, U32 colour) {
    U32 *pWord = gc->vsptr + row * gc->scrdim.rowsize + x / 2;
    ApplyOp(pWord, (x & 1) ? 0xFFFF0000u : 0x0000FFFFu, Pair(colour), gc->mode);
}

// Columns xlo .. xhi of one row in `colour`, whole words where two pixels
// share one; the caller has checked the span against the buffer.
inline void Span(GR_CONTEXT *gc, S64 row, S64 xlo, S64 xhi, U32 colour) {
    if (xlo > xhi) return;
    U32 *pLine = gc->vsptr + row * gc->scrdim.rowsize;
    const U32 pair = Pair(colour);
    if (xlo & 1) {
        ApplyOp(pLine + xlo / 2, 0xFFFF0000u, pair, gc->mode);
        ++xlo;
    }
    for (; xlo + 1 <= xhi; xlo += 2) ApplyOp(pLine + xlo / 2, 0xFFFFFFFFu, pair, gc->mode);
    if (xlo == xhi) ApplyOp(pLine + xlo / 2, 0x0000FFFFu, pair, gc->mode);
}

// Columns xlo .. xhi (xlo <= xhi) of the row at pLine in replace mode, the
// colour in both halves of `pair`. No word is read back: a store that
// misses the cache does not hold up what follows, a read of the word around
// an end pixel does.
//
// Up to eight pixels (a wide line's row mostly) take two stores of 4 or 8
// bytes, one from the first pixel and one ending at the last, overlapping
// in between: each lands on whole pixels, and every pixel gets the colour
// whichever half of the pair falls on it. Two stores instead of two halves
// and the words between, and no count of words to work out. The stores are
// at any even address, so the buffer must be ordinary memory, which takes
// them unaligned (on the board too, with alignment checks off as Linux
// leaves them), never a device mapping. Longer spans
// store their end pixels on their own as 16-bit halves (on a little-endian
// processor pixel x is the two bytes at 2x, whichever half of its word it
// is) and the whole words between after.
inline void StoreSpan(U32 *pLine, S64 xlo, S64 xhi, U32 pair) {
    unsigned char *const pFirst = reinterpret_cast<unsigned char *>(pLine) + 2 * xlo;
    const S64 more = xhi - xlo; // pixels after the first
    if (more >= 1 && more <= 3) {
        std::memcpy(pFirst, &pair, sizeof pair);
        std::memcpy(pFirst + 2 * more - 2, &pair, sizeof pair);
        return;
    }
    if (more >= 4 && more <= 7) {
        const U64 quad = U64{pair} * 0x100000001u;
        std::memcpy(pFirst, &quad, sizeof quad);
        std::memcpy(pFirst + 2 * more - 6, &quad, sizeof quad);
        return;
    }
    const U16 px = static_cast<U16>(pair);
    std::memcpy(pFirst, &px, sizeof px);
    std::memcpy(reinterpret_cast<unsigned char *>(pLine) + 2 * xhi, &px, sizeof px);
    U32 *const pEnd = pLine + (xhi + 1) / 2;
    for (U32 *pWord = pLine + (xlo + 1) / 2; pWord < pEnd; ++pWord) *pWord = pair;
}
static_assert(std::endian::native == std::endian::little, "StoreSpan stores a word's halves by their byte address");

// A pixel tested against the clip area; FALSE when it lay outside.
inline bool PlotClipped(GR_CONTEXT *gc, const RECT &clip, S64 x, S64 row, U32 colour) {
    if (!clip.Contains(x, row)) return false;
    Plot(gc, x, row, colour);
    return true;
}

// The part of a rectangle inside the clip area, filled; FALSE when some of
// it lay outside.
inline bool FillRect(GR_CONTEXT *gc, const RECT &clip, RECT r, U32 colour) {
    if (r.Empty()) return true;
    const RECT v{Max(r.xlo, clip.xlo), Min(r.xhi, clip.xhi), Max(r.ylo, clip.ylo), Min(r.yhi, clip.yhi)};
    if (v.xlo == v.xhi && v.ylo <= v.yhi) {
        // A column (the brush's side edges): one half-word per row.
        U32 *pWord = gc->vsptr + v.ylo * gc->scrdim.rowsize + v.xlo / 2;
        const U32 mask = (v.xlo & 1) ? 0xFFFF0000u : 0x0000FFFFu;
        const U32 pair = Pair(colour);
        for (S64 row = v.ylo; row <= v.yhi; ++row, pWord += gc->scrdim.rowsize) ApplyOp(pWord, mask, pair, gc->mode);
    } else {
        for (S64 row = v.ylo; row <= v.yhi && v.xlo <= v.xhi; ++row) Span(gc, row, v.xlo, v.xhi, colour);
    }
    return v.xlo == r.xlo && v.xhi == r.xhi && v.ylo == r.ylo && v.yhi == r.yhi;
}

// Exact unsigned 128-bit arithmetic for the walk's jump, the same on the
// 32-bit board (which has no 128-bit type) and the PC.
struct U128 {
    U64 hi, lo;
};

// a x b from 32-bit halves.
constexpr U128 MulWide(U64 a, U64 b) {
    const U64 aLo = a & 0xFFFFFFFFu, aHi = a >> 32;
    const U64 bLo = b & 0xFFFFFFFFu, bHi = b >> 32;
    const U64 ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
    const U64 mid = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    return U128{hh + (lh >> 32) + (hl >> 32) + (mid >> 32), (mid << 32) | (ll & 0xFFFFFFFFu)};
}

constexpr U128 AddWide(U128 a, U64 b) {
    const U64 lo = a.lo + b;
    return U128{a.hi + (lo < b ? 1u : 0u), lo};
}

// a / m and a % m (in *pRem) by long division, one quotient bit per step;
// the quotient must fit 64 bits (a.hi < m, m > 0).
constexpr U64 DivWide(U128 a, U64 m, U64 *pRem) {
    U64 r = a.hi;
    U64 q = 0;
    for (int bit = 63; bit >= 0; --bit) {
        // r < m before the shift, so 2r + 1 < 2m: only its 65th bit can be lost.
        const bool bCarry = (r >> 63) != 0;
        r = (r << 1) | ((a.lo >> bit) & 1u);
        q <<= 1;
        if (bCarry || r >= m) {
            r -= m;
            q |= 1u;
        }
    }
    *pRem = r;
    return q;
}

// Bresenham's walk from (x0, y0) toward (x1, y1): the major coordinate steps
// by one each step; the decision value starts at 2 x minor - major and the
// minor coordinate steps when it is 0 or above (then it changes by
// 2 x (minor - major), else by 2 x minor). Exact diagonals step both
// coordinates every time. Extents are 64-bit, so lines between any two
// 32-bit points walk correctly.
struct WALK {
    S64 x, y;       // current point
    S64 sx, sy;     // direction of each axis (-1, 0 or 1)
    S64 major;      // steps to the end point
    S64 minor;      // minor extent
    bool xMajor;    // x is the major axis
    S64 d;          // decision value
    S64 step;       // steps taken

    void Init(S64 x0, S64 y0, S64 x1, S64 y1) {
        x = x0;
        y = y0;
        sx = Sign(x1 - x0);
        sy = Sign(y1 - y0);
        const S64 ax = Abs(x1 - x0);
        const S64 ay = Abs(y1 - y0);
        xMajor = ax >= ay;
        major = xMajor ? ax : ay;
        minor = xMajor ? ay : ax;
        d = 2 * minor - major;
        step = 0;
    }

    // One step; TRUE when the minor coordinate stepped too.
    bool Next() {
        bool bMinor = false;
        if (d >= 0) {
            bMinor = true;
            d += 2 * (minor - major);
        } else {
            d += 2 * minor;
        }
        if (xMajor) {
            x += sx;
            if (bMinor) y += sy;
        } else {
            y += sy;
            if (bMinor) x += sx;
        }
        ++step;
        return bMinor;
    }

    // Jumps from the start to step n (0 < n <= major) as if walked: after n
    // steps the minor coordinate has stepped j = floor((2 minor n + major) /
    // (2 major)) times, and the decision value is the remainder r of that
    // division plus 2 minor - 2 major. The product needs up to 68 bits
    // (extents reach 2^33), so it is taken exactly in 128 bits. FALSE (and
    // stays put) when there is no step n.
    bool Seek(S64 x0, S64 y0, S64 n) {
        if (major == 0 || n <= 0 || n > major) return false;
        U64 r = 0;
        const U128 num = AddWide(MulWide(2 * static_cast<U64>(minor), static_cast<U64>(n)), static_cast<U64>(major));
        const U64 j = DivWide(num, 2 * static_cast<U64>(major), &r);
        d = static_cast<S64>(r) + 2 * minor - 2 * major;
        if (xMajor) {
            x = x0 + sx * n;
            y = y0 + sy * static_cast<S64>(j);
        } else {
            y = y0 + sy * n;
            x = x0 + sx * static_cast<S64>(j);
        }
        step = n;
        return true;
    }
};

// The palette in use: the one installed, or colour-table entry 148 onward
// before the platform set-up installs it.
const COLOR *Palette();

// Physical row of a logical y (row = ph - 1 - y), saturated to 32 bits.
inline SINT RowOf(const GR_CONTEXT *gc, SINT y) {
    const S64 row = S64{gc->pixdim.ph} - 1 - y;
    if (row > INT32_MAX) return INT32_MAX;
    if (row < INT32_MIN) return INT32_MIN;
    return static_cast<SINT>(row);
}

// Position and repeat counters of the pattern cleared.
inline void ClearPatternPosition(GR_CONTEXT *gc) {
    gc->ptrnattrib.curbyte = 0;
    gc->ptrnattrib.curbit = 0;
    gc->ptrnattrib.zxcounter = 0;
    gc->ptrnattrib.zycounter = 0;
}

} // namespace gf_raster
