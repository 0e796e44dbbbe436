// Lines. Horizontal and vertical lines clip once and write the buffer
// directly; other lines use the symmetric double-step walk of Wu and Rokne,
// which plots two pixels forward from the start and two backward from the far
// end per step, with every pixel clipped on its own.
#include "g_line.h"

#include <algorithm>
#include <cmath>

#include "g_raster.h"
#include "u_assert.h"

using namespace g_raster;

namespace {

// Floor and ceiling of n / 2 for any sign.
S64 s_s64FloorHalf(S64 n) { return (n >= 0) ? n / 2 : -((-n + 1) / 2); }
S64 s_s64CeilHalf(S64 n) { return -s_s64FloorHalf(-n); }

// Draws the visible part of a horizontal (bVertical false: row `fixed`,
// columns from..to) or vertical (column `fixed`, rows from..to) segment.
void s_vStraight(BITMAP *pDest, COLOR color, bool bVertical, S64 fixed, S64 from, S64 to, bool bAlpha,
                 U8 u8Alpha)
{
    const Clip clip = clipOf(pDest);
    if (clip.empty()) {
        return;
    }
    S64 lo;
    S64 hi;
    if (bVertical) {
        if (fixed < clip.left || fixed > clip.right || !cutSpan(from, to, clip.bottom, clip.top, lo, hi)) {
            return;
        }
        // Rows step by the stride; the top row has the lowest address.
        PIXEL16 *p = pixelAt(pDest, fixed, hi);
        const S64 stride = pDest->__u32PixelWidthOfBuffer;
        for (S64 y = hi; y >= lo; --y, p += stride) {
            *p = (bAlpha && u8Alpha != 0) ? blend565(color, *p, u8Alpha) : color;
        }
        return;
    }
    if (fixed < clip.bottom || fixed > clip.top || !cutSpan(from, to, clip.left, clip.right, lo, hi)) {
        return;
    }
    PIXEL16 *p = pixelAt(pDest, lo, fixed);
    if (bAlpha) {
        blendRow(p, hi - lo + 1, color, u8Alpha);
    } else {
        fillRow(p, hi - lo + 1, color);
    }
}

// The general line. Coordinates are named along the major axis (a) and the
// minor axis (b); the walk runs from the end with the smaller a.
class Walk {
public:
    Walk(BITMAP *pDest, COLOR color, const POINT &start, const POINT &end)
        : m_pDest(pDest), m_color(color), m_clip(clipOf(pDest))
    {
        const S64 ddx = S64(end.x) - start.x;
        const S64 ddy = S64(end.y) - start.y;
        m_bYMajor = std::llabs(ddy) > std::llabs(ddx);
        POINT p0 = start;
        POINT p1 = end;
        if ((m_bYMajor ? ddy : ddx) < 0) {
            std::swap(p0, p1);
        }
        m_a0 = m_bYMajor ? p0.y : p0.x;
        m_b0 = m_bYMajor ? p0.x : p0.y;
        m_a1 = m_bYMajor ? p1.y : p1.x;
        m_b1 = m_bYMajor ? p1.x : p1.y;
        m_dx = m_a1 - m_a0;
        // Straight lines never get here, and the ends were ordered along the
        // major axis: the walk's divisions and step counts need dx > 0.
        ASSERT(m_dx > 0);
        m_dy = std::llabs(m_b1 - m_b0);
        m_s = (m_b1 >= m_b0) ? 1 : -1;
        m_bShallow = 4 * m_dy - 2 * m_dx < 0;
        m_c = m_bShallow ? 2 * m_dy : 2 * (m_dy - m_dx);
        m_d0 = m_bShallow ? 4 * m_dy - m_dx : m_dx + 4 * (m_dy - m_dx);
        // 4dy = q * 2dx + r lets the state after k steps be computed
        // without products that overflow 64 bits (k < 2^30, r < 2^33).
        m_q = (4 * m_dy) / (2 * m_dx);
        m_r = (4 * m_dy) % (2 * m_dx);
    }

    void vRun()
    {
        if (m_clip.empty()) {
            return;
        }
        // A line whose bounding box misses the clip rectangle draws nothing.
        const S64 xlo = std::min(m_bYMajor ? m_b0 : m_a0, m_bYMajor ? m_b1 : m_a1);
        const S64 xhi = std::max(m_bYMajor ? m_b0 : m_a0, m_bYMajor ? m_b1 : m_a1);
        const S64 ylo = std::min(m_bYMajor ? m_a0 : m_b0, m_bYMajor ? m_a1 : m_b1);
        const S64 yhi = std::max(m_bYMajor ? m_a0 : m_b0, m_bYMajor ? m_a1 : m_b1);
        if (xhi < m_clip.left || xlo > m_clip.right || yhi < m_clip.bottom || ylo > m_clip.top) {
            return;
        }
        vPlot(m_a0, m_b0);
        vPlot(m_a1, m_b1);
        const S64 steps = (m_dx - 1) / 4;
        const S64 tail = (m_dx - 1) % 4;
        // Only the steps whose pixels fall within the clip rectangle's
        // extent along the major axis are walked, so a line with far-away
        // ends costs no more than its visible part.
        const S64 amin = m_bYMajor ? m_clip.bottom : m_clip.left;
        const S64 amax = m_bYMajor ? m_clip.top : m_clip.right;
        vSteps(true, std::max<S64>(0, s_s64CeilHalf(amin - m_a0 - 2)),
               std::min<S64>(steps - 1, s_s64FloorHalf(amax - m_a0 - 1)));
        vSteps(false, std::max<S64>(0, s_s64CeilHalf(m_a1 - 2 - amax)),
               std::min<S64>(steps - 1, s_s64FloorHalf(m_a1 - 1 - amin)));
        vTail(steps, tail);
    }

private:
    void vPlot(S64 a, S64 b)
    {
        const S64 x = m_bYMajor ? b : a;
        const S64 y = m_bYMajor ? a : b;
        if (m_clip.contains(x, y)) {
            *pixelAt(m_pDest, x, y) = m_color;
        }
    }

    // Minor steps taken in the first k double steps; the decision value
    // stays in a window of width 2dx that fixes this count.
    S64 s64MinorAfter(S64 k) const
    {
        const U64 rk = U64(m_r) * U64(k);
        const U64 twoDx = U64(2 * m_dx);
        U64 t;
        if (m_bShallow) {
            t = (rk + U64(m_dx)) / twoDx;
        } else {
            t = (rk >= U64(m_dx)) ? (rk - U64(m_dx) + twoDx - 1) / twoDx : 0;
        }
        return m_q * k + S64(t);
    }

    S64 s64DecisionAfter(S64 k) const
    {
        const U64 rk = U64(m_r) * U64(k);
        const S64 t = s64MinorAfter(k) - m_q * k;
        return m_d0 + S64(rk - U64(2 * m_dx) * U64(t));
    }

    // Minor offsets of the two pixels of one double step (1 = one step).
    // Below the threshold c the minor step falls between the two pixels;
    // at or above it, before both. A shallow walk with d < 0 takes no minor
    // step; a steep one with d > 0 takes two.
    void vPairOffsets(S64 d, S64 &first, S64 &second, S64 &advance) const
    {
        if (m_bShallow ? d < 0 : d > 0) {
            first = m_bShallow ? 0 : 1;
            second = m_bShallow ? 0 : 2;
            advance = second;
        } else if (d < m_c) {
            first = 0;
            second = 1;
            advance = 1;
        } else {
            first = 1;
            second = 1;
            advance = 1;
        }
    }

    // Double steps kFirst..kLast, forward from the start or backward from
    // the far end (the backward pixels mirror the forward ones).
    void vSteps(bool bForward, S64 kFirst, S64 kLast)
    {
        if (kFirst > kLast) {
            return;
        }
        S64 m = s64MinorAfter(kFirst);
        S64 d = s64DecisionAfter(kFirst);
        for (S64 k = kFirst; k <= kLast; ++k) {
            S64 first;
            S64 second;
            S64 advance;
            vPairOffsets(d, first, second, advance);
            if (bForward) {
                vPlot(m_a0 + 2 * k + 1, m_b0 + m_s * (m + first));
                vPlot(m_a0 + 2 * k + 2, m_b0 + m_s * (m + second));
            } else {
                vPlot(m_a1 - 2 * k - 1, m_b1 - m_s * (m + first));
                vPlot(m_a1 - 2 * k - 2, m_b1 - m_s * (m + second));
            }
            m += advance;
            d += (advance == 0) ? 4 * m_dy : (advance == 1) ? 4 * m_dy - 2 * m_dx : 4 * (m_dy - m_dx);
        }
    }

    // The (dx - 1) mod 4 pixels between the two walks: up to two from the
    // start side, the third from the far side.
    void vTail(S64 steps, S64 tail)
    {
        if (tail == 0) {
            return;
        }
        const S64 m = s64MinorAfter(steps);
        const S64 d = s64DecisionAfter(steps);
        S64 first;
        S64 second;
        S64 advance;
        vPairOffsets(d, first, second, advance);
        // The pixel from the far side mirrors the first of the pair, but
        // for the steep walk's tie d == c (then d <= 0), which rounds back.
        const S64 back = (!m_bShallow && d == m_c) ? 0 : first;
        const S64 a = m_a0 + 2 * steps;
        vPlot(a + 1, m_b0 + m_s * (m + first));
        if (tail >= 2) {
            vPlot(a + 2, m_b0 + m_s * (m + second));
        }
        if (tail >= 3) {
            vPlot(m_a1 - 2 * steps - 1, m_b1 - m_s * (m + back));
        }
    }

    BITMAP *m_pDest;
    COLOR m_color;
    Clip m_clip;
    bool m_bYMajor = false;
    bool m_bShallow = false; // slope below one half
    S64 m_a0 = 0, m_b0 = 0, m_a1 = 0, m_b1 = 0;
    S64 m_dx = 0, m_dy = 0;  // major and minor extents
    S64 m_s = 1;             // minor step direction
    S64 m_c = 0, m_d0 = 0;   // decision threshold and start value
    S64 m_q = 0, m_r = 0;    // 4dy = q * 2dx + r
};

void s_vLine(BITMAP *pDest, COLOR color, const POINT *pStart, const POINT *pEnd, bool bAlpha, U8 u8Alpha)
{
    if (pDest == nullptr || pStart == nullptr || pEnd == nullptr) {
        return;
    }
    if (pStart->x == pEnd->x) {
        s_vStraight(pDest, color, true, pStart->x, pStart->y, pEnd->y, bAlpha, u8Alpha);
    } else if (pStart->y == pEnd->y) {
        s_vStraight(pDest, color, false, pStart->y, pStart->x, pEnd->x, bAlpha, u8Alpha);
    } else {
        Walk(pDest, color, *pStart, *pEnd).vRun();
    }
}

} // namespace

void G_LINE_vDraw(BITMAP *pDest, COLOR color, const POINT *pStart, const POINT *pEnd)
{
    s_vLine(pDest, color, pStart, pEnd, false, 0);
}

void G_LINE_vDrawAlpha(BITMAP *pDest, COLOR color, const POINT *pStart, const POINT *pEnd, U8 u8Alpha)
{
    s_vLine(pDest, color, pStart, pEnd, true, u8Alpha);
}

void G_LINE_vDrawThick(BITMAP *pDest, COLOR color, const POINT *pStart, const POINT *pEnd, U8 u8Thickness)
{
    if (pDest == nullptr || pStart == nullptr || pEnd == nullptr || u8Thickness == 0) {
        return;
    }
    G_LINE_vDraw(pDest, color, pStart, pEnd);
    if (u8Thickness == 1 || (pStart->x == pEnd->x && pStart->y == pEnd->y)) {
        return;
    }
    const double dx = double(pEnd->x) - double(pStart->x);
    const double dy = double(pEnd->y) - double(pStart->y);
    const double length = std::sqrt(dx * dx + dy * dy);
    const double nx = -dy / length;
    const double ny = std::fabs(dx / length);
    // Copies are shifted along the axis that crosses the line more steeply;
    // the distance between copies along that axis grows as the line leans.
    const bool bAlongX = std::fabs(nx) > ny;
    const double d = bAlongX ? u8Thickness / std::fabs(nx) : u8Thickness / ny;
    const S64 n = S64(d);
    S64 kLow;
    S64 kHigh;
    if ((n & 1) != 0) {
        kLow = -(n - 1) / 2;
        kHigh = (n - 1) / 2;
    } else {
        kLow = -n / 2;
        kHigh = (n - 2) / 2;
    }
    for (S64 k = kLow; k <= kHigh; ++k) {
        if (k == 0) {
            continue;
        }
        POINT s = *pStart;
        POINT e = *pEnd;
        if (bAlongX) {
            s.x = saturate(S64(s.x) + k);
            e.x = saturate(S64(e.x) + k);
        } else {
            s.y = saturate(S64(s.y) + k);
            e.y = saturate(S64(e.y) + k);
        }
        G_LINE_vDraw(pDest, color, &s, &e);
    }
}

void G_LINE_vDrawPatterned(BITMAP *pDest, COLOR color, POINT *pStart, POINT *pEnd, PATTERN pattern)
{
    if (pDest == nullptr || pStart == nullptr || pEnd == nullptr || pDest->pBuffer == nullptr) {
        return;
    }
    const bool bVertical = pStart->x == pEnd->x;
    const bool bHorizontal = pStart->y == pEnd->y;
    if (!bVertical && !bHorizontal) {
        return;
    }
    const S32 left = pDest->s32ClipLeft_full_screen;
    const S32 right = pDest->s32ClipRight_full_screen;
    const S32 bottom = pDest->s32ClipBottom_full_screen;
    const S32 top = pDest->s32ClipTop_full_screen;
    if (bVertical) {
        if (pStart->x < left || pStart->x > right || std::max(pStart->y, pEnd->y) < bottom ||
            std::min(pStart->y, pEnd->y) > top) {
            return;
        }
        pStart->y = std::clamp(pStart->y, bottom, std::max(bottom, top));
        pEnd->y = std::clamp(pEnd->y, bottom, std::max(bottom, top));
    } else {
        if (pStart->y < bottom || pStart->y > top || std::max(pStart->x, pEnd->x) < left ||
            std::min(pStart->x, pEnd->x) > right) {
            return;
        }
        pStart->x = std::clamp(pStart->x, left, std::max(left, right));
        pEnd->x = std::clamp(pEnd->x, left, std::max(left, right));
    }
    // The full-screen clip rectangle bounds the walk and the ends reported
    // back; the writes also keep to the clip rectangle and the buffer, so a
    // caller that narrowed the clip to a window is not drawn over.
    const Clip clip = clipOf(pDest);
    auto put = [&](S64 x, S64 y) {
        if (clip.contains(x, y)) {
            *pixelAt(pDest, x, y) = color;
        }
    };
    if (pStart->x == pEnd->x && pStart->y == pEnd->y) {
        put(pStart->x, pStart->y);
        return;
    }
    const U32 bits = U32(pattern) * 0x10001u;
    U32 mask = 0x80000000u;
    S64 x = pStart->x;
    S64 y = pStart->y;
    const S64 stepX = (pEnd->x > pStart->x) ? 1 : (pEnd->x < pStart->x) ? -1 : 0;
    const S64 stepY = (pEnd->y > pStart->y) ? 1 : (pEnd->y < pStart->y) ? -1 : 0;
    for (;;) {
        if ((bits & mask) != 0) {
            put(x, y);
        }
        mask = (mask == 1u) ? 0x80000000u : mask >> 1;
        if (x == pEnd->x && y == pEnd->y) {
            break;
        }
        x += stepX;
        y += stepY;
    }
}
