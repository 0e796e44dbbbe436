// Navigation utilities: screen projection, integer trigonometry and clipping;
// the track delta ring; position text.
#include "u_nav.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lang_text.h"
#include "nv_conv.h"
#include "nv_types.h"
#include "u_lang.h"
#include "u_nav_tables.h"
#include "u_wstring.h"

namespace {

// ---------------------------------------------------------------------------
// Fixed-point helpers
// ---------------------------------------------------------------------------

constexpr S64 s_qwQ30One = 0x40000000;
constexpr S64 s_qwQ16One = 0x10000;

S64 s_qwAbs(S64 v) { return v < 0 ? -v : v; }

S32 s_s32Saturate(S64 v) {
    return v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : static_cast<S32>(v));
}

// a x b, saturated to the S64 range (only absurd offsets get there).
S64 s_qwMulSat(S64 a, S64 b) {
    S64 r;
    if (__builtin_mul_overflow(a, b, &r)) {
        return ((a < 0) != (b < 0)) ? INT64_MIN : INT64_MAX;
    }
    return r;
}

// num / den (den > 0) rounded to nearest, halves away from zero.
S64 s_qwRoundDiv(S64 num, S64 den) {
    const S64 q = num / den;
    const S64 r = num % den;
    if (2 * s_qwAbs(r) >= den) {
        return num < 0 ? q - 1 : q + 1;
    }
    return q;
}

// Q20 pixels of a Q0 offset: (v x nPixelsPerMMM + 0.5) >> 20.
S64 s_qwScaleQ20(S64 v, S64 nPixelsPerMMM) {
    const S64 p = s_qwMulSat(v, nPixelsPerMMM);
    return (p > INT64_MAX - 0x80000 ? p : p + 0x80000) >> 20;
}

// Rotation by the context's Q10 sine and cosine, rounded (arithmetic shift).
void s_vRotate(const GP_ROTCONTEXT *pRot, S64 x, S64 y, S64 *pX, S64 *pY) {
    *pX = (x * pRot->IntCosAngle - y * pRot->IntSinAngle + 512) >> 10;
    *pY = (x * pRot->IntSinAngle + y * pRot->IntCosAngle + 512) >> 10;
}

S32 s_s32Clamp(S64 v, S64 lo, S64 hi) { return static_cast<S32>(v < lo ? lo : (v > hi ? hi : v)); }

// Sine of any whole angle, Q16.
S32 s_s32Sin(S64 a) {
    bool bNegate = a < 0;
    if (bNegate) {
        a = -a;
    }
    if (a >= 360) {
        a = a < 720 ? a - 360 : a % 360;
    }
    if (a > 180) {
        a -= 180;
        bNegate = !bNegate;
    }
    if (a > 90) {
        a = 180 - a;
    }
    return bNegate ? -s_anSinTable[a] : s_anSinTable[a];
}

// Parameter (Q30) at which a coordinate running from c0 over a distance d
// (both already oriented so that d > 0) reaches the limit at distance num.
// The two axes differ only in whether touching an end counts.
S64 s_qwBoxParameter(S64 num, S64 den, bool bInclusiveEnds) {
    if (bInclusiveEnds ? num < 0 : num <= 0) {
        return -1;
    }
    if (bInclusiveEnds ? num > den : num >= den) {
        return s_qwQ30One + 1;
    }
    return (num << 30) / den;
}

// Narrows the entry/exit window [u0, u1] by one axis of a box clip. c0, c1:
// the segment's coordinates on that axis; bInclusiveEnds: see above.
void s_vClipAxis(S64 c0, S64 c1, S64 lo, S64 hi, bool bInclusiveEnds, S64 *pU0, S64 *pU1) {
    if (c0 == c1) {
        return;
    }
    const bool bDown = c1 < c0;
    const S64 den = bDown ? c0 - c1 : c1 - c0;
    const S64 paramHi = s_qwBoxParameter(bDown ? c0 - hi : hi - c0, den, bInclusiveEnds);
    const S64 paramLo = s_qwBoxParameter(bDown ? c0 - lo : lo - c0, den, bInclusiveEnds);
    if (bDown) {
        *pU0 = *pU0 > paramHi ? *pU0 : paramHi;
        *pU1 = *pU1 < paramLo ? *pU1 : paramLo;
    } else {
        *pU1 = *pU1 < paramHi ? *pU1 : paramHi;
        *pU0 = *pU0 > paramLo ? *pU0 : paramLo;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Screen projection, integer trigonometry and clipping
// ---------------------------------------------------------------------------

void U_NAV_vRotatePoint(const GP_ROTCONTEXT *pRotInfo, POINT *pptBefore, POINT *pptAfter) {
    S64 x;
    S64 y;
    s_vRotate(pRotInfo, pptBefore->x, pptBefore->y, &x, &y);
    pptAfter->x = static_cast<S32>(x);
    pptAfter->y = static_cast<S32>(y);
}

void U_NAV_vConvertMMToPixel(POINT *pPoint, const GP_ROTCONTEXT *pRotContext, const POINT *pCenterOffset,
                             S32 nPixelsPerMMM) {
    *pPoint = U_NAV_PIXEL_PROJECTOR(pRotContext, pCenterOffset, nPixelsPerMMM).ptPixel(*pPoint);
}

void U_NAV_vConvertMMToPixelNoRotation(POINT *pPoint, const POINT *pCenterOffset, S32 nPixelsPerMMM) {
    U_NAV_vConvertMMToPixel(pPoint, nullptr, pCenterOffset, nPixelsPerMMM);
}

void U_NAV_vConvertMMToHighwayViewPixel(POINT *pPoint, S32 nAltitude, GP_ROTCONTEXT *pRotContext,
                                        POINT *pCenterOffset, S32 nPixelsPerMMM, S32 nEyeOffsetMM) {
    S64 x = pPoint->x;
    S64 y = pPoint->y;
    S64 alt = nAltitude;
    S64 eye = nEyeOffsetMM;
    S64 nScale = nPixelsPerMMM;
    if (nPixelsPerMMM > 262144) {
        x *= 16;
        y *= 16;
        alt *= 16;
        eye *= 16;
        nScale = nPixelsPerMMM >> 4;
    }
    if (pRotContext != nullptr) {
        s_vRotate(pRotContext, x, y, &x, &y);
    }
    if (y <= -eye) {
        // At or behind the eye: nothing sensible to project.
        pPoint->x = 0;
        pPoint->y = 0;
        return;
    }
    const S64 d = eye + y;
    const S64 px = s_qwRoundDiv(s_qwMulSat(eye, x), d);
    const S64 py = s_qwRoundDiv(s_qwMulSat(-eye, eye / 2 - alt), d);
    pPoint->x = s_s32Saturate(s_qwScaleQ20(px, nScale) + pCenterOffset->x);
    pPoint->y = s_s32Saturate(s_qwScaleQ20(py, nScale) + pCenterOffset->y);
}

S32 U_NAV_nIntSin(S32 nAngle) { return s_s32Sin(nAngle); }

S32 U_NAV_nIntCos(S32 nAngle) { return s_s32Sin(static_cast<S64>(nAngle) + 90); }

S32 U_NAV_nIntLog2(S32 nVal) {
    const U32 u32Magnitude = nVal < 0 ? 0u - static_cast<U32>(nVal) : static_cast<U32>(nVal);
    return u32Magnitude <= 1 ? 0 : static_cast<S32>(std::bit_width(u32Magnitude)) - 1;
}

S32 U_NAV_s32LineSegmentIntersection(POINT pt1, POINT pt2, POINT pt3, POINT pt4, S32 *ps32CrossProduct) {
    const S64 d21x = static_cast<S64>(pt2.x) - pt1.x;
    const S64 d21y = static_cast<S64>(pt2.y) - pt1.y;
    const S64 d43x = static_cast<S64>(pt4.x) - pt3.x;
    const S64 d43y = static_cast<S64>(pt4.y) - pt3.y;
    S64 nDen = d21x * d43y - d21y * d43x;
    if (ps32CrossProduct != nullptr) {
        *ps32CrossProduct = s_s32Saturate(nDen);
    }
    if (nDen == 0) {
        return 0x7FFFFFFF;
    }
    S64 nNum = d43x * (static_cast<S64>(pt1.y) - pt3.y) - d43y * (static_cast<S64>(pt1.x) - pt3.x);
    const bool bNegative = (nDen < 0) != (nNum < 0);

    // Keep nNum x 65536 within 64 bits: above 47 bits both are shifted
    // right, rounded, until nNum fits 47 bits (a rounding that reaches 2^47
    // takes one more bit).
    while (s_qwAbs(nNum) >= (S64{1} << 47)) {
        const int nShift = static_cast<int>(std::bit_width(static_cast<U64>(s_qwAbs(nNum)))) - 1 - 46;
        const S64 qwHalf = S64{1} << (nShift - 1);
        nNum = (nNum + qwHalf) >> nShift;
        nDen = (nDen + qwHalf) >> nShift;
    }
    if (nDen == 0) {
        // The crossing lies so far out that the divisor vanished: saturate.
        return bNegative ? static_cast<S32>(0x80000000u) : 0x7FFFFFFF;
    }
    const S64 u = (nNum * 65536) / nDen;
    if (u > INT32_MAX) {
        return 0x7FFFFFFF;
    }
    if (u < INT32_MIN) {
        return static_cast<S32>(0x80000000u);
    }
    return static_cast<S32>(u);
}

BOOLEAN U_NAV_bDistanceLessThanOrEqual(POINT ptMM, S32 nThresholdMM) {
    const S64 ax = s_qwAbs(ptMM.x);
    const S64 ay = s_qwAbs(ptMM.y);
    const S64 t = nThresholdMM;
    if (ax > t || ay > t) {
        return FALSE;
    }
    if (ax + ay <= t) {
        return TRUE;
    }
    // Squares in 32 bits: above 15 bits everything is scaled down to 15.
    U32 u32T = static_cast<U32>(t);
    U32 u32X = static_cast<U32>(ax);
    U32 u32Y = static_cast<U32>(ay);
    if (t > 32767) {
        const int nShift = U_NAV_nIntLog2(nThresholdMM) - 14;
        u32T >>= nShift;
        u32X >>= nShift;
        u32Y >>= nShift;
    }
    return u32T * u32T >= u32X * u32X + u32Y * u32Y ? TRUE : FALSE;
}

void U_NAV_vClipLineToBox(POINT *ppt0, POINT *ppt1, S32 nLowerLimit, S32 nUpperLimit) {
    const S64 x0 = ppt0->x;
    const S64 y0 = ppt0->y;
    const S64 x1 = ppt1->x;
    const S64 y1 = ppt1->y;
    S64 u0 = 0;
    S64 u1 = s_qwQ30One;
    s_vClipAxis(x0, x1, nLowerLimit, nUpperLimit, true, &u0, &u1);
    s_vClipAxis(y0, y1, nLowerLimit, nUpperLimit, false, &u0, &u1);

    S64 nx0 = x0;
    S64 ny0 = y0;
    S64 nx1 = x1;
    S64 ny1 = y1;
    if (u0 > 0) {
        nx0 = x0 + (((u0 + 1) * (x1 - x0)) >> 30);
        ny0 = y0 + (((u0 + 1) * (y1 - y0)) >> 30);
    }
    if (u1 < s_qwQ30One) {
        nx1 = x0 + (((u1 - 1) * (x1 - x0)) >> 30);
        ny1 = y0 + (((u1 - 1) * (y1 - y0)) >> 30);
    }
    const S64 lo = nLowerLimit < nUpperLimit ? nLowerLimit : nUpperLimit;
    const S64 hi = nLowerLimit < nUpperLimit ? nUpperLimit : nLowerLimit;
    ppt0->x = s_s32Clamp(nx0, lo, hi);
    ppt0->y = s_s32Clamp(ny0, lo, hi);
    ppt1->x = s_s32Clamp(nx1, lo, hi);
    ppt1->y = s_s32Clamp(ny1, lo, hi);
}

BOOLEAN U_NAV_bClipLineToHighwayView(POINT *ppt0, POINT *ppt1, GP_ROTCONTEXT *pRotContext, S32 nEyeOffsetMM) {
    POINT r0 = *ppt0;
    POINT r1 = *ppt1;
    if (pRotContext != nullptr) {
        U_NAV_vRotatePoint(pRotContext, ppt0, &r0);
        U_NAV_vRotatePoint(pRotContext, ppt1, &r1);
    }

    // The visible pentagon in the rotated frame (x across, y ahead): side
    // lines from the eye (0, -E) through the near corners (-+E/4, -E/2), the
    // near edge between them, and a roof over the apex (0, 4E) whose corners
    // lie on the side lines.
    const S64 e = nEyeOffsetMM;
    const POINT ptEye = {0, static_cast<S32>(-e)};
    const POINT ptNearLeft = {static_cast<S32>(-e / 4), static_cast<S32>(-e / 2)};
    const POINT ptNearRight = {static_cast<S32>(e / 4), static_cast<S32>(-e / 2)};
    const POINT ptFarLeft = {static_cast<S32>(-2220 * e / 1024), static_cast<S32>(3415 * e / 1024)};
    const POINT ptFarRight = {static_cast<S32>(2220 * e / 1024), static_cast<S32>(3415 * e / 1024)};
    const POINT ptApex = {0, static_cast<S32>(4 * e)};
    struct Edge {
        POINT a, b;
        bool bInsideLeft; // the visible side lies to the left of a -> b
    };
    const Edge aEdges[] = {
        {ptEye, ptNearRight, true},     {ptEye, ptNearLeft, false}, {ptNearLeft, ptNearRight, true},
        {ptFarLeft, ptApex, false},     {ptApex, ptFarRight, false},
    };

    // Cyrus-Beck: every edge crossed on the way in raises the entry u0,
    // every edge crossed on the way out lowers the exit u1 (Q16).
    S64 u0 = 0;
    S64 u1 = s_qwQ16One;
    for (const Edge &edge : aEdges) {
        S32 s32Cross = 0;
        const S32 u = U_NAV_s32LineSegmentIntersection(r0, r1, edge.a, edge.b, &s32Cross);
        if (s32Cross == 0) {
            // Parallel to the edge: wholly on one side of it. A segment on
            // the outer side is not visible at all (skipping the edge would
            // let it through).
            const S64 side = (static_cast<S64>(edge.b.x) - edge.a.x) * (static_cast<S64>(r0.y) - edge.a.y) -
                             (static_cast<S64>(edge.b.y) - edge.a.y) * (static_cast<S64>(r0.x) - edge.a.x);
            if (edge.bInsideLeft ? side < 0 : side > 0) {
                return FALSE;
            }
            continue;
        }
        const bool bEntering = edge.bInsideLeft ? s32Cross < 0 : s32Cross > 0;
        if (bEntering) {
            u0 = u0 > u ? u0 : u;
        } else {
            u1 = u1 < u ? u1 : u;
        }
        if (u0 >= u1) {
            return FALSE;
        }
    }

    const S64 dx = static_cast<S64>(ppt1->x) - ppt0->x;
    const S64 dy = static_cast<S64>(ppt1->y) - ppt0->y;
    const POINT pt0 = *ppt0;
    if (u0 > 0) {
        ppt0->x = static_cast<S32>(pt0.x + (((u0 + 1) * dx) >> 16));
        ppt0->y = static_cast<S32>(pt0.y + (((u0 + 1) * dy) >> 16));
    }
    if (u1 < s_qwQ16One) {
        ppt1->x = static_cast<S32>(pt0.x + (((u1 - 1) * dx) >> 16));
        ppt1->y = static_cast<S32>(pt0.y + (((u1 - 1) * dy) >> 16));
    }
    return TRUE;
}

S16 U_NAV_nHeadingDiff(U16 nHeading1, U16 nHeading2) {
    int nDiff = static_cast<int>(nHeading1) - static_cast<int>(nHeading2);
    while (nDiff > 180) {
        nDiff -= 360;
    }
    while (nDiff < -179) {
        nDiff += 360;
    }
    return static_cast<S16>(nDiff);
}

U16 U_NAV_nHeadingSum(U16 nHeading, S16 nOffset) {
    int nSum = static_cast<int>(nHeading) + nOffset;
    while (nSum >= 360) {
        nSum -= 360;
    }
    while (nSum < 0) {
        nSum += 360;
    }
    return static_cast<U16>(nSum);
}

U16 U_NAV_u16ScalingMMPerKm(S32 nLatMM) {
    constexpr S64 nRows = sizeof(s_au16ScalingMMPerKm) / sizeof(s_au16ScalingMMPerKm[0]);
    const S64 nIndex = (s_qwAbs(nLatMM) + 32768) >> 16;
    return s_au16ScalingMMPerKm[nIndex < nRows ? nIndex : nRows - 1];
}

// ---------------------------------------------------------------------------
// Track delta ring
// ---------------------------------------------------------------------------

namespace {

constexpr U32 N = TRACK_DELTA_COUNT;
constexpr S16 s_s16GapFirst = 0x7FFF;
constexpr S16 s_s16GapSecond = -32768;
// Widest northing of a track point (the Mercator limit) and the easting limit.
constexpr S64 s_qwMaxY = NV_MAX_NORTHING_MM;
constexpr S64 s_qwMaxX = NV_MAX_EASTING_MM;
constexpr S64 s_qwWorld = NV_WORLD_WIDTH_MM;

S32 s_s32NormaliseX(S64 x) {
    if (x > s_qwMaxX) {
        x -= s_qwWorld;
    } else if (x < -s_qwMaxX) {
        x += s_qwWorld;
    }
    return static_cast<S32>(x);
}

S32 s_s32ClampY(S64 y) { return s_s32Clamp(y, -s_qwMaxY, s_qwMaxY); }

// A point brought fully into the Mercator plane, however far out it was.
POINT s_ptNormalise(POINT pt) {
    S64 x = pt.x;
    if (x > s_qwMaxX || x < -s_qwMaxX) {
        x = ((x + s_qwMaxX) % s_qwWorld + s_qwWorld) % s_qwWorld - s_qwMaxX;
    }
    return POINT{static_cast<S32>(x), s_s32ClampY(pt.y)};
}

// The ring index of step k (1 = the oldest).
U32 s_u32StepIndex(const TRACK_HEADER *pHeader, U32 k) { return (pHeader->u16FirstDelta % N + k - 1) % N; }

// The point reached from pt by a step.
POINT s_ptAddStep(POINT pt, const TRACK_DELTA_DEPTH_TRIPLE &step) {
    return POINT{s_s32NormaliseX(static_cast<S64>(pt.x) + step.x), s_s32ClampY(static_cast<S64>(pt.y) + step.y)};
}

void s_vExtendBox(TRACK_HEADER *pHeader, POINT pt) {
    pHeader->ptLowerLeft.x = pt.x < pHeader->ptLowerLeft.x ? pt.x : pHeader->ptLowerLeft.x;
    pHeader->ptLowerLeft.y = pt.y < pHeader->ptLowerLeft.y ? pt.y : pHeader->ptLowerLeft.y;
    pHeader->ptUpperRight.x = pt.x > pHeader->ptUpperRight.x ? pt.x : pHeader->ptUpperRight.x;
    pHeader->ptUpperRight.y = pt.y > pHeader->ptUpperRight.y ? pt.y : pHeader->ptUpperRight.y;
}

void s_vDropOldest(TRACK *pTrack) {
    TRACK_HEADER *pHeader = &pTrack->sHeader;
    const U32 first = pHeader->u16FirstDelta % N;
    if (pHeader->u16Count < 2) {
        return;
    }
    if (U_NAV_bTrackDeltaIsGapPoint(pTrack, static_cast<U16>(first)) && pHeader->u16Count >= 4) {
        // The point after the marker becomes the base point (unflagged).
        pHeader->ptFirst = s_ptAddStep(pHeader->ptFirst, pTrack->aDelta[(first + 2) % N]);
        pHeader->u16FirstDelta = static_cast<U16>((first + 3) % N);
        pHeader->u16Count = static_cast<U16>(pHeader->u16Count - 3);
    } else {
        pHeader->ptFirst = s_ptAddStep(pHeader->ptFirst, pTrack->aDelta[first]);
        pHeader->u16FirstDelta = static_cast<U16>((first + 1) % N);
        pHeader->u16Count = static_cast<U16>(pHeader->u16Count - 1);
    }
}

void s_vStoreStep(TRACK *pTrack, S64 dx, S64 dy, U16 u16Depth) {
    TRACK_HEADER *pHeader = &pTrack->sHeader;
    TRACK_DELTA_DEPTH_TRIPLE &step = pTrack->aDelta[s_u32StepIndex(pHeader, pHeader->u16Count)];
    step.x = static_cast<S16>(dx);
    step.y = static_cast<S16>(dy);
    step.u16Depth = u16Depth;
    pHeader->u16Count = static_cast<U16>(pHeader->u16Count + 1);
}

// Sign of a difference, for the "between" test of point removal.
int s_nSign(S64 v) { return (v > 0) - (v < 0); }

S64 s_qwWrapDx(S64 dx) {
    if (dx > s_qwMaxX) {
        return dx - s_qwWorld;
    }
    if (dx < -s_qwMaxX) {
        return dx + s_qwWorld;
    }
    return dx;
}

// ptRemove lies between prev and cur on both axes (or on cur).
bool s_bBetween(POINT ptRemove, POINT prev, POINT cur) {
    const S64 ax = s_qwWrapDx(static_cast<S64>(ptRemove.x) - cur.x);
    const S64 bx = s_qwWrapDx(static_cast<S64>(ptRemove.x) - prev.x);
    const S64 ay = static_cast<S64>(ptRemove.y) - cur.y;
    const S64 by = static_cast<S64>(ptRemove.y) - prev.y;
    const bool bX = ax == 0 || s_nSign(ax) * s_nSign(bx) < 0;
    const bool bY = ay == 0 || s_nSign(ay) * s_nSign(by) < 0;
    return bX && bY;
}

bool s_bSamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

} // namespace

void U_NAV_vClearTrack(TRACK_HEADER *pTrackHeader) {
    pTrackHeader->u16Count = 0;
    pTrackHeader->u16FirstDelta = 0;
}

void U_NAV_vAddTrackPoint(TRACK *pTrack, POINT ptNew, U16 u16Depth, BOOLEAN bGapPoint) {
    TRACK_HEADER *pHeader = &pTrack->sHeader;
    // The step is taken to the point as it will be kept. (A northing beyond
    // the limit, up to latitude 80, would otherwise leave a step the
    // splitting below can never shorten.)
    ptNew = s_ptNormalise(ptNew);
    if (pHeader->u16Count == 0) {
        pHeader->ptFirst = ptNew;
        pHeader->ptLast = ptNew;
        pHeader->ptLowerLeft = ptNew;
        pHeader->ptUpperRight = ptNew;
        pHeader->u16Count = 1;
        return;
    }

    S64 dx;
    S64 dy;
    for (;;) {
        const S64 lastX = pHeader->ptLast.x;
        S64 x = ptNew.x;
        // The short way across the 180-degree meridian.
        if (s_qwAbs(x - lastX) > s_qwMaxX) {
            x += x > lastX ? -s_qwWorld : s_qwWorld;
        }
        dx = x - lastX;
        dy = static_cast<S64>(ptNew.y) - pHeader->ptLast.y;
        if (s_qwAbs(dx) <= 32767 && s_qwAbs(dy) <= 32767) {
            break;
        }
        // Too far for one step: add the middle point first (recursively
        // split itself), then step on from there. Each half keeps the depth
        // and, for a gap, its own marker.
        const POINT ptMiddle = {s_s32NormaliseX((lastX + x) / 2),
                                s_s32ClampY((static_cast<S64>(ptNew.y) + pHeader->ptLast.y) / 2)};
        U_NAV_vAddTrackPoint(pTrack, ptMiddle, u16Depth, bGapPoint);
    }

    if (bGapPoint) {
        while (pHeader->u16Count > TRACK_MAX_POINTS - 3) {
            s_vDropOldest(pTrack);
        }
        s_vStoreStep(pTrack, s_s16GapFirst, s_s16GapFirst, 0);
        s_vStoreStep(pTrack, s_s16GapSecond, s_s16GapSecond, 0);
    } else {
        // (">=": a count past the ring, read from a damaged file, comes back
        // into range instead of overflowing.)
        while (pHeader->u16Count >= TRACK_MAX_POINTS) {
            s_vDropOldest(pTrack);
        }
    }
    s_vStoreStep(pTrack, dx, dy, u16Depth);
    pHeader->ptLast = ptNew;
    s_vExtendBox(pHeader, ptNew);
}

BOOLEAN U_NAV_bTrackDeltaIsGapPoint(const TRACK *pTrack, U16 nDeltaIndex) {
    const TRACK_HEADER *pHeader = &pTrack->sHeader;
    if (nDeltaIndex >= N || pHeader->u16Count < 3) {
        return FALSE;
    }
    // Both halves must be steps in use: positions counted from the oldest
    // step, across the wrap of the ring.
    const U32 first = pHeader->u16FirstDelta % N;
    const U32 k = (nDeltaIndex + N - first) % N; // 0 = the oldest step
    const U32 nSteps = pHeader->u16Count - 1u;
    if (k + 1 >= nSteps) {
        return FALSE;
    }
    const TRACK_DELTA_DEPTH_TRIPLE &a = pTrack->aDelta[nDeltaIndex];
    const TRACK_DELTA_DEPTH_TRIPLE &b = pTrack->aDelta[(nDeltaIndex + 1u) % N];
    return (a.x == s_s16GapFirst && a.y == s_s16GapFirst && b.x == s_s16GapSecond && b.y == s_s16GapSecond) ? TRUE
                                                                                                              : FALSE;
}

TRACKPOINT_TYPE U_NAV_eScanTrack(TRACK *pTrack, U16 *pu16Iterator, POINT *ppt, U16 *pu16Depth) {
    const TRACK_HEADER *pHeader = &pTrack->sHeader;
    U32 it = *pu16Iterator;
    if (it >= pHeader->u16Count) {
        *pu16Iterator = static_cast<U16>(it < 0xFFFF ? it + 1 : it);
        return TRACKPOINT_INVALID;
    }
    if (it == 0) {
        *ppt = pHeader->ptFirst;
        *pu16Depth = 0;
        *pu16Iterator = 1;
        return TRACKPOINT_NORMAL;
    }
    U32 index = s_u32StepIndex(pHeader, it);
    TRACKPOINT_TYPE eType = TRACKPOINT_NORMAL;
    if (U_NAV_bTrackDeltaIsGapPoint(pTrack, static_cast<U16>(index))) {
        index = (index + 2) % N;
        it += 2;
        eType = TRACKPOINT_GAP;
        if (it >= pHeader->u16Count) {
            // A marker with no point after it (a damaged file): the end.
            *pu16Iterator = static_cast<U16>(it < 0xFFFF ? it + 1 : it);
            return TRACKPOINT_INVALID;
        }
    }
    *ppt = s_ptAddStep(*ppt, pTrack->aDelta[index]);
    *pu16Depth = pTrack->aDelta[index].u16Depth;
    *pu16Iterator = static_cast<U16>(it + 1);
    return eType;
}

void U_NAV_vStartTrackScan(U_NAV_TRACK_SCAN *pScan) { *pScan = U_NAV_TRACK_SCAN{}; }

U32 U_NAV_u32ScanTrackBatch(const TRACK *pTrack, U_NAV_TRACK_SCAN *pScan, POINT *aPoints, TRACKPOINT_TYPE *aeType,
                            U32 nMax) {
    const TRACK_HEADER *pHeader = &pTrack->sHeader;
    const U32 nCount = pHeader->u16Count;
    U32 n = 0;
    if (pScan->u32Next == 0 && nCount > 0 && nMax > 0) {
        pScan->pt = pHeader->ptFirst;
        pScan->u32Next = 1;
        pScan->u32Index = pHeader->u16FirstDelta % N;
        pScan->u32Age = 0;
        aPoints[0] = pScan->pt;
        aeType[0] = TRACKPOINT_NORMAL;
        n = 1;
    }
    // The step to point k lies at ring index (first + k - 1) mod N, its age
    // is (k - 1) mod N: both move on by one per step, wrapping at N, so the
    // loop needs no division. A marker counts only when both its halves are
    // steps in use (as U_NAV_bTrackDeltaIsGapPoint decides).
    U32 it = pScan->u32Next;
    U32 index = pScan->u32Index;
    U32 age = pScan->u32Age;
    POINT pt = pScan->pt;
    const TRACK_DELTA_DEPTH_TRIPLE *aDelta = pTrack->aDelta;
    while (n < nMax && it != 0 && it < nCount) {
        TRACKPOINT_TYPE eType = TRACKPOINT_NORMAL;
        if (aDelta[index].x == s_s16GapFirst && nCount >= 3 && age + 1 < nCount - 1 &&
            aDelta[index].y == s_s16GapFirst && aDelta[index + 1 < N ? index + 1 : 0].x == s_s16GapSecond &&
            aDelta[index + 1 < N ? index + 1 : 0].y == s_s16GapSecond) {
            it += 2;
            index = index + 2 < N ? index + 2 : index + 2 - N;
            age = age + 2 < N ? age + 2 : age + 2 - N;
            eType = TRACKPOINT_GAP;
            if (it >= nCount) {
                break; // a marker with no point after it: the end
            }
        }
        pt = s_ptAddStep(pt, aDelta[index]);
        aPoints[n] = pt;
        aeType[n] = eType;
        n++;
        it++;
        index = index + 1 < N ? index + 1 : 0;
        age = age + 1 < N ? age + 1 : 0;
    }
    // Past the end the scan stays there (an empty track stays at 0 and
    // gives nothing).
    pScan->u32Next = it < nCount ? it : nCount;
    pScan->u32Index = index;
    pScan->u32Age = age;
    pScan->pt = pt;
    return n;
}

BOOLEAN U_NAV_bRemoveTrackPoint(TRACK *pTrack, POINT ptRemove) {
    TRACK_HEADER *pHeader = &pTrack->sHeader;
    const U32 nCount = pHeader->u16Count;
    if (nCount == 0) {
        return FALSE;
    }
    if (nCount == 1) {
        if (!s_bSamePoint(ptRemove, pHeader->ptLast)) {
            return FALSE;
        }
        pHeader->u16Count = 0;
        return TRUE;
    }

    // Walk back from the newest point; pos is the current point's position
    // (0 = the base point), step pos leads to it.
    POINT cur = pHeader->ptLast;
    U32 pos = nCount - 1;
    bool bHit = false;
    while (pos >= 1) {
        const TRACK_DELTA_DEPTH_TRIPLE &step = pTrack->aDelta[s_u32StepIndex(pHeader, pos)];
        const POINT prev = {s_s32NormaliseX(static_cast<S64>(cur.x) - step.x),
                            s_s32ClampY(static_cast<S64>(cur.y) - step.y)};
        // A point after a gap marker is not joined to the one before it:
        // only the point itself can be hit, and the marker goes with it.
        const bool bGap = pos >= 3 && U_NAV_bTrackDeltaIsGapPoint(pTrack, static_cast<U16>(s_u32StepIndex(pHeader, pos - 2)));
        if (bGap ? s_bSamePoint(ptRemove, cur) : s_bBetween(ptRemove, prev, cur)) {
            pHeader->u16Count = static_cast<U16>(bGap ? pos - 2 : pos);
            pHeader->ptLast = prev;
            bHit = true;
            break;
        }
        cur = prev;
        pos -= bGap ? 3 : 1;
    }
    if (!bHit) {
        if (!s_bSamePoint(ptRemove, pHeader->ptFirst)) {
            return FALSE;
        }
        pHeader->u16Count = 0;
        return TRUE;
    }

    // The bounding box of what is left, walked in ring order.
    pHeader->ptLowerLeft = pHeader->ptFirst;
    pHeader->ptUpperRight = pHeader->ptFirst;
    U16 u16It = 0;
    POINT pt = pHeader->ptFirst;
    U16 u16Depth = 0;
    while (U_NAV_eScanTrack(pTrack, &u16It, &pt, &u16Depth) != TRACKPOINT_INVALID) {
        s_vExtendBox(pHeader, pt);
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Position text
// ---------------------------------------------------------------------------

namespace {

// Characters of the hemisphere letter that are kept, and of the number.
constexpr U32 s_u32LetterChars = 4;
constexpr U32 s_u32NumberChars = 30;
// Bytes of the number part that parsing reads at most (8-bit / 16-bit text).
constexpr U32 s_u32ParseBytesNarrow = 20;
constexpr U32 s_u32ParseBytesWide = 40;

constexpr char s_cMinuteMark = '\'';
constexpr char s_cSecondMark = '"';

// The number of a position in 8-bit text, for |value| in degrees.
void s_vFormatNumber(bool bLatitude, double v, NAV_FORMAT_ENUM eFormat, char *acOut, size_t size) {
    const char cDeg = U_NAV_DEGREE_MARK;
    if (eFormat == F_DD_DDDDD) {
        std::snprintf(acOut, size, bLatitude ? "%08.5f%c" : "%09.5f%c", v, cDeg);
        return;
    }
    if (eFormat == F_DD_MM_SS) {
        DMS dms;
        nv_SplitToSeconds(v, &dms);
        std::snprintf(acOut, size, bLatitude ? "%02.0f%c%02.0f%c%02.0f%c" : "%03.0f%c%02.0f%c%02.0f%c", dms.Degrees,
                      cDeg, dms.Minutes, s_cMinuteMark, dms.Seconds, s_cSecondMark);
        return;
    }
    double d = std::floor(v);
    // F_DD_MM_MMM, and any other value.
    double m = (v - d) * 60.0;
    if (m >= 59.9995) { // would print as 60.000
        m = 0.0;
        d += 1.0;
    }
    std::snprintf(acOut, size, bLatitude ? "%02.0f%c%06.3f%c" : "%03.0f%c%06.3f%c", d, cDeg, m, s_cMinuteMark);
}

// The first character of a text in the current language's form.
U16 s_u16FirstChar(const char *pText, bool bWide) {
    if (bWide) {
        return static_cast<U16>(static_cast<U8>(pText[0]) << 8 | static_cast<U8>(pText[1]));
    }
    return static_cast<U8>(pText[0]);
}

} // namespace

void U_NAV_vFormatPosition(DATA_TYPE eType, double dValue, char *sValue, NAV_FORMAT_ENUM eFormat, U32 nLang,
                           INFO_POSITION_SPACING ePositionHasSpace) {
    const bool bLatitude = eType == D_POSITION_LAT;
    const bool bNegative = dValue < 0.0;
    const char *const *ppcLetter = bLatitude ? (bNegative ? Direction_S : Direction_N)
                                             : (bNegative ? Direction_W : Direction_E);
    const char *pLetter = U_LANG_pcTextIn(ppcLetter, nLang);
    const bool bWide = U_WSTRING_bIsUnicodeLanguage() != FALSE;

    // The whole room is cleared first: the bounded copies below leave out
    // the terminator when a piece fills its limit.
    std::memset(sValue, 0, U_NAV_POSITION_TEXT_BYTES);

    // The letter, at most four characters, in the form of the current
    // language (the letter of nLang is widened or narrowed when its form
    // differs).
    if (bWide) {
        if (U_LANG_bIsUnicodeLanguage(nLang)) {
            U_WSTRING_vw_strncpy(sValue, pLetter, 2 * s_u32LetterChars, TRUE);
        } else {
            U_WSTRING_vAscii2Unicode(sValue, pLetter, 2 * s_u32LetterChars, TRUE);
        }
    } else {
        char acNarrow[2 * s_u32LetterChars + 2] = {};
        if (U_LANG_bIsUnicodeLanguage(nLang)) {
            U_WSTRING_vUnicode2Ascii(acNarrow, pLetter, sizeof(acNarrow), TRUE);
            pLetter = acNarrow;
        }
        // At most four characters; the cleared room terminates them.
        for (U32 i = 0; i < s_u32LetterChars && pLetter[i] != 0; i++) {
            sValue[i] = pLetter[i];
        }
    }
    if (ePositionHasSpace == IPS_SPACE) {
        U_WSTRING_vAscii2UnicodeCat(sValue, " ", 0);
    }

    char acNumber[s_u32NumberChars + 1];
    s_vFormatNumber(bLatitude, std::fabs(dValue), eFormat, acNumber, sizeof(acNumber));
    U_WSTRING_vAscii2UnicodeCat(sValue, acNumber, bWide ? 2 * s_u32NumberChars : s_u32NumberChars);
}

BOOLEAN U_NAV_bParsePosition(DATA_TYPE eType, char *sValue, double *pdValue, NAV_FORMAT_ENUM eFormat, U32 nLang) {
    (void)eFormat;
    (void)nLang;
    const bool bWide = U_WSTRING_bIsUnicodeLanguage() != FALSE;

    // The letter and the separator after it; nothing is read past a
    // terminator.
    char acNumber[s_u32ParseBytesWide + 2] = {};
    if (bWide) {
        const U16 u16Letter = s_u16FirstChar(sValue, true);
        if (u16Letter == 0) {
            return FALSE;
        }
        const U16 u16Separator = s_u16FirstChar(sValue + 2, true);
        if (u16Separator != 0x0020 && u16Separator != 0x3000) {
            return FALSE;
        }
        // The number part as 8-bit text: 16-bit characters are narrowed,
        // reading up to the 16-bit terminator or 40 bytes.
        U_WSTRING_vUnicode2Ascii(acNumber, sValue + 4, s_u32ParseBytesWide + 1, TRUE);
        acNumber[s_u32ParseBytesWide] = 0;
    } else {
        if (sValue[0] == 0 || sValue[1] != ' ') {
            return FALSE;
        }
        std::strncpy(acNumber, sValue + 2, s_u32ParseBytesNarrow);
        acNumber[s_u32ParseBytesNarrow] = 0;
    }

    // Degrees up to the degree mark, minutes up to "'", seconds up to the
    // double quote; a missing mark ends the number there.
    double dValue = 0.0;
    char *pDegreeMark = std::strchr(acNumber, U_NAV_DEGREE_MARK);
    if (pDegreeMark != nullptr) {
        *pDegreeMark = 0;
        dValue = std::strtod(acNumber, nullptr);
        char *pMinutes = pDegreeMark + 1;
        char *pMinuteMark = std::strchr(pMinutes, s_cMinuteMark);
        if (pMinuteMark != nullptr) {
            *pMinuteMark = 0;
            dValue += std::strtod(pMinutes, nullptr) * NV_ONE_60TH;
            char *pSeconds = pMinuteMark + 1;
            char *pSecondMark = std::strchr(pSeconds, s_cSecondMark);
            if (pSecondMark != nullptr) {
                *pSecondMark = 0;
                dValue += std::strtod(pSeconds, nullptr) * NV_ONE_3600TH;
            }
        }
    }
    // strtod also reads "inf" and "nan": such a position is refused.
    if (!std::isfinite(dValue)) {
        return FALSE;
    }

    const bool bLatitude = eType == D_POSITION_LAT;
    const U16 u16Letter = s_u16FirstChar(sValue, bWide);
    const U16 u16Negative = s_u16FirstChar(U_LANG_pcText(bLatitude ? Direction_S : Direction_W), bWide);
    const U16 u16Positive = s_u16FirstChar(U_LANG_pcText(bLatitude ? Direction_N : Direction_E), bWide);
    if (u16Letter == u16Negative) {
        *pdValue = -dValue;
        return TRUE;
    }
    *pdValue = dValue;
    return u16Letter == u16Positive ? TRUE : FALSE;
}
