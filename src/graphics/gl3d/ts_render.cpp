// Fixed-point 3-D renderer: vertex processing, outcodes, clipping of quads
// and line segments, the scan-line filler of perspective-textured quads and
// the line drawer.
//
// Robustness: every vertex, index and matrix comes from the client
// unchecked. Indices outside the processed vertices, partial quads, w = 0
// and degenerate clipping results are skipped; scan lines, span columns and
// line ends are kept inside the back buffer; texture rows and columns wrap
// at 512. Wide intermediate products saturate instead of overflowing.
#include <cstddef>
#include <cstdint>

#include "h_memory.h"
#include "ts_display.h"
#include "ts_fixed.h"

using namespace ts_fixed;

namespace {

constexpr S64 kOne = 0x10000;
constexpr int kTextureSize = 512;

// Texel (row r, column c) of the 512 x 512 texture stored as 32 x 32 tiles
// of 16 x 16 texels, so that a span's texels share cache lines.
inline size_t s_TileIndex(U32 r, U32 c) {
    return (r >> 4) * 8192u + (c >> 4) * 256u + (r & 15u) * 16u + (c & 15u);
}

// Lines the rasteriser may touch: the back buffer's, never beyond the scan table.
inline S32 s_s32Lines(const tsDisplay *m) { return m->Height < TS_MAX_LINES ? m->Height : TS_MAX_LINES; }

U32 s_u32Outcode(const tsTVertex &t) {
    if (t.w == 0) return TS_CLIP_W0;
    const S64 w = t.w;
    U32 code = 0;
    if (t.x < -w) code |= TS_CLIP_LEFT;
    if (t.x > w) code |= TS_CLIP_RIGHT;
    if (t.y < -w) code |= TS_CLIP_BOTTOM;
    if (t.y > w) code |= TS_CLIP_TOP;
    if (t.z < 0) code |= TS_CLIP_NEAR;
    if (t.z > w) code |= TS_CLIP_FAR;
    return code;
}

// Projection of a clip-space vertex with w > 0 to 16.16 screen coordinates.
void s_vProject(const tsDisplay *m, const tsTVertex &t, tsVertex *pS) {
    pS->w = t.w;
    pS->iw = (S64{1} << 32) / t.w;
    pS->x = Sat32(Add(Mul(Mul(t.x, pS->iw) >> 16, m->ViewScaleX), m->ViewTransX));
    pS->y = Sat32(Add(Mul(Mul(t.y, pS->iw) >> 16, m->ViewScaleY), m->ViewTransY));
    pS->u = t.u;
    pS->v = t.v;
    pS->color = t.color;
}

// a x (1 - t) + b x t for a 16.16 parameter t in 0 .. 1.0.
inline S32 s_s32Lerp(S32 a, S32 b, S64 t) {
    return Sat32((static_cast<S64>(a) * (kOne - t) + static_cast<S64>(b) * t) >> 16);
}

// The 16.16 parameter where a plane separates a (distance da) from b (db).
inline S64 s_s64Crossing(S64 da, S64 db) {
    S64 t = ShlDiv16(da, da - db);
    if (t < 0) t = 0;
    if (t > kOne) t = kOne;
    return t;
}

tsTVertex s_Interpolate(const tsTVertex &a, const tsTVertex &b, S64 t) {
    tsTVertex r;
    r.x = s_s32Lerp(a.x, b.x, t);
    r.y = s_s32Lerp(a.y, b.y, t);
    r.z = s_s32Lerp(a.z, b.z, t);
    r.w = s_s32Lerp(a.w, b.w, t);
    r.u = s_s32Lerp(a.u, b.u, t);
    r.v = s_s32Lerp(a.v, b.v, t);
    r.color = a.color;
    r.clip = 0;
    return r;
}

typedef S64 (*PLANE_DISTANCE)(const tsTVertex *);

S64 s_s64Near(const tsTVertex *pV) { return pV->z; }

// The planes of the polygon clipper, in their order; the far plane is not clipped.
constexpr PLANE_DISTANCE s_aPlanes[] = {s_s64Near, cliptestx, cliptestxw, cliptesty, cliptestyw};

// One Sutherland-Hodgman pass; returns the number of output vertices.
// Output beyond the working space is dropped (only a self-intersecting
// client quad could need it).
S32 s_s32ClipPass(const tsTVertex *pIn, S32 n, tsTVertex *pOut, PLANE_DISTANCE pfnDistance) {
    S32 out = 0;
    for (S32 i = 0; i < n; ++i) {
        const tsTVertex &a = pIn[i];
        const tsTVertex &b = pIn[(i + 1) % n];
        const S64 da = pfnDistance(&a);
        const S64 db = pfnDistance(&b);
        if (da >= 0 && out < TS_CLIP_VERTS) pOut[out++] = a;
        if ((da >= 0) != (db >= 0) && out < TS_CLIP_VERTS) pOut[out++] = s_Interpolate(a, b, s_s64Crossing(da, db));
    }
    return out;
}

// A 2-D point of the line clipper in normalised coordinates (16.16, -1 .. 1).
struct NORM_POINT {
    S64 x, y;
    S32 u, v;
};

// Clips the segment a - b against one boundary (distance function d >= 0
// inside); FALSE when nothing is left.
template <typename DIST>
BOOLEAN s_bClipSegment(NORM_POINT *pA, NORM_POINT *pB, DIST d) {
    const S64 da = d(*pA);
    const S64 db = d(*pB);
    if (da < 0 && db < 0) return FALSE;
    if (da >= 0 && db >= 0) return TRUE;
    const S64 t = s_s64Crossing(da, db);
    NORM_POINT c;
    c.x = pA->x + MulShr16(pB->x - pA->x, t);
    c.y = pA->y + MulShr16(pB->y - pA->y, t);
    c.u = s_s32Lerp(pA->u, pB->u, t);
    c.v = s_s32Lerp(pA->v, pB->v, t);
    if (da < 0) *pA = c;
    else *pB = c;
    return TRUE;
}

// Makes room for n entries in a vertex buffer; buffers only grow. FALSE
// when n entries exceed the allocator's 32-bit size; a failed allocation
// leaves the buffer null with no room.
template <typename T>
BOOLEAN s_bGrow(T **ppBuffer, S32 *pCount, BOOLEAN *pOwns, S32 n) {
    if (*pCount >= n) return TRUE;
    const U64 bytes = static_cast<U64>(n) * sizeof(T);
    if (bytes > UINT32_MAX) return FALSE;
    if (*pOwns && *ppBuffer != nullptr) H_MEMORY_vFree(*ppBuffer);
    *ppBuffer = static_cast<T *>(H_MEMORY_pvMalloc(static_cast<U32>(bytes)));
    *pOwns = TRUE;
    *pCount = *ppBuffer != nullptr ? n : 0;
    return TRUE;
}

} // namespace

S64 cliptestx(const tsTVertex *pV) { return static_cast<S64>(pV->x) + pV->w; }
S64 cliptestxw(const tsTVertex *pV) { return static_cast<S64>(pV->w) - pV->x; }
S64 cliptesty(const tsTVertex *pV) { return static_cast<S64>(pV->y) + pV->w; }
S64 cliptestyw(const tsTVertex *pV) { return static_cast<S64>(pV->w) - pV->y; }

U32 tsDisplay_ProcessVertices(tsDisplay *m, S32 s32StartVertex, S32 s32EndVertex) {
    if (s32StartVertex < 0 || s32EndVertex <= s32StartVertex || m->VertexArray == nullptr) return 0;
    const S32 n = s32EndVertex - s32StartVertex;

    if (!s_bGrow(&m->TVerts, &m->TVertCount, &m->OwnsTVerts, n)) return 0;
    if (!s_bGrow(&m->SVerts, &m->SVertCount, &m->OwnsSVerts, n)) return 0;
    if (m->TVerts == nullptr || m->SVerts == nullptr) return 0;

    const S32 *pVertex = static_cast<const S32 *>(m->VertexArray);
    const S32 *pTex = static_cast<const S32 *>(m->TexCoordArray);
    const S64(&k)[4][4] = m->Combine.m;
    const BOOLEAN bFull = m->RenderMode == tsRM_FULL;
    U32 u32And = 127;
    for (S32 i = 0; i < n; ++i) {
        const size_t vi = static_cast<size_t>(s32StartVertex) + static_cast<size_t>(i);
        // 2048 = 1.0 to 16.16.
        const S64 X = static_cast<S64>(pVertex[3 * vi]) * 32;
        const S64 Y = static_cast<S64>(pVertex[3 * vi + 1]) * 32;
        const S64 Z = static_cast<S64>(pVertex[3 * vi + 2]) * 32;
        // Row vector (X, -Z, Y, 1); flat mode puts every vertex on the ground plane.
        const S64 c1 = bFull ? -Z : 0;
        S64 r[4];
        for (int j = 0; j < 4; ++j) r[j] = Add(Add(Add(MulFix(X, k[0][j]), MulFix(c1, k[1][j])), MulFix(Y, k[2][j])), k[3][j]);

        tsTVertex &t = m->TVerts[i];
        t.x = Sat32(r[0]);
        t.y = Sat32(r[1]);
        t.z = Sat32(r[2]);
        t.w = Sat32(r[3]);
        t.u = pTex != nullptr ? pTex[2 * vi] : 0;
        t.v = static_cast<S32>(0xFFFF - static_cast<S64>(pTex != nullptr ? pTex[2 * vi + 1] : 0));
        t.color = 0;
        t.clip = s_u32Outcode(t);

        tsVertex &s = m->SVerts[i];
        s = tsVertex{};
        s.u = t.u;
        s.v = t.v;
        if (t.clip == 0) s_vProject(m, t, &s);
        u32And &= t.clip;
    }
    return u32And == 0 ? 1 : 0;
}

S32 tsDisplay_ClipUVW(tsDisplay *m, S32 s32Count) {
    if (s32Count < 3 || s32Count > TS_CLIP_VERTS) return 0;
    tsTVertex aWork[TS_CLIP_VERTS];
    tsTVertex *pIn = m->ClipTVerts;
    tsTVertex *pOut = aWork;
    S32 n = s32Count;
    for (PLANE_DISTANCE pfnPlane : s_aPlanes) {
        n = s_s32ClipPass(pIn, n, pOut, pfnPlane);
        if (n < 3) return 0;
        tsTVertex *pSwap = pIn;
        pIn = pOut;
        pOut = pSwap;
    }
    if (pIn != m->ClipTVerts)
        for (S32 i = 0; i < n; ++i) m->ClipTVerts[i] = pIn[i];
    for (S32 i = 0; i < n; ++i) {
        // On all four side planes w >= |x|; only the point x = y = w = 0 can
        // still have no projection, and then the polygon is degenerate.
        if (m->ClipTVerts[i].w <= 0) return 0;
        s_vProject(m, m->ClipTVerts[i], &m->ClipVerts[i]);
        m->ClipIndices[i] = i;
    }
    return n;
}

void tsDisplay_DrawTextureQuad(tsDisplay *m, S32 s32Count, const S32 *pIndices) {
    if (pIndices == nullptr || m->CurTexturePtr == nullptr || m->RenderSurface == nullptr) return;
    const S32 limit = m->TVertCount < m->SVertCount ? m->TVertCount : m->SVertCount;
    // Whole quads only: a trailing partial group is ignored.
    for (S32 q = 0; q + 4 <= s32Count; q += 4) {
        const S32 *idx = pIndices + q;
        BOOLEAN bValid = TRUE;
        for (int i = 0; i < 4; ++i)
            if (idx[i] < 0 || idx[i] >= limit) bValid = FALSE;
        if (!bValid) continue;
        U32 u32And = 0x7F;
        U32 u32Or = 0;
        for (int i = 0; i < 4; ++i) {
            u32And &= m->TVerts[idx[i]].clip;
            u32Or |= m->TVerts[idx[i]].clip;
        }
        if (u32And != 0) continue; // all four beyond one plane

        m->MinScan = TS_MAX_LINES;
        m->MaxScan = 0;
        if ((u32Or & 0x7F) == 0) {
            for (int i = 0; i < 4; ++i) tsDisplay_CalcScans(m, &m->SVerts[idx[i]], &m->SVerts[idx[(i + 1) % 4]]);
            tsDisplay_DrawScans(m);
            continue;
        }
        if (u32Or & TS_CLIP_W0) continue;
        for (int i = 0; i < 4; ++i) m->ClipTVerts[i] = m->TVerts[idx[i]];
        const S32 n = tsDisplay_ClipUVW(m, 4);
        if (n < 3) continue;
        for (S32 i = 0; i < n; ++i)
            tsDisplay_CalcScans(m, &m->ClipVerts[m->ClipIndices[i]], &m->ClipVerts[m->ClipIndices[(i + 1) % n]]);
        tsDisplay_DrawScans(m);
    }
}

U32 tsDisplay_CalcScans(tsDisplay *m, const tsVertex *pV0, const tsVertex *pV1) {
    if (pV0->y == pV1->y) return 1;
    const tsVertex *pTop = pV0->y < pV1->y ? pV0 : pV1; // smaller y: the walk goes downward
    const tsVertex *pBot = pV0->y < pV1->y ? pV1 : pV0;

    S64 first = (static_cast<S64>(pTop->y) + 0xFFFF) >> 16;
    if (first < 0) first = 0;
    S64 end = (static_cast<S64>(pBot->y) + 0xFFFF) >> 16;
    if (end > s_s32Lines(m)) end = s_s32Lines(m);
    if (first < m->MinScan) m->MinScan = static_cast<S32>(first);
    if (end > m->MaxScan) m->MaxScan = static_cast<S32>(end);
    if (first >= end) return 1;

    const S64 dy = static_cast<S64>(pBot->y) - pTop->y;
    // Per line: x, 1/w (as iw << 24) and the texture coordinates divided by w.
    const S64 z0 = Shl(pTop->iw, 24);
    const S64 z1 = Shl(pBot->iw, 24);
    const S64 u0 = Mul(pTop->u, pTop->iw) >> 8;
    const S64 u1 = Mul(pBot->u, pBot->iw) >> 8;
    const S64 v0 = Mul(pTop->v, pTop->iw) >> 8;
    const S64 v1 = Mul(pBot->v, pBot->iw) >> 8;
    const S64 dx = ShlDiv16(static_cast<S64>(pBot->x) - pTop->x, dy);
    const S64 dz = ShlDiv16(Sub(z1, z0), dy);
    const S64 du = ShlDiv16(Sub(u1, u0), dy);
    const S64 dv = ShlDiv16(Sub(v1, v0), dy);
    // Pre-step from the edge's top to the first line sampled.
    const S64 pre = (first << 16) - pTop->y;
    S64 x = Add(pTop->x, MulShr16(dx, pre));
    S64 z = Add(z0, MulShr16(dz, pre));
    S64 u = Add(u0, MulShr16(du, pre));
    S64 v = Add(v0, MulShr16(dv, pre));

    const S64 xMax = static_cast<S64>(m->Width) << 16;
    for (S64 line = first; line < end; ++line) {
        tsScanInfo &s = m->Scans[line];
        const S32 xc = static_cast<S32>(x < 0 ? 0 : (x > xMax ? xMax : x));
        s.z1 = z; // the last edge wins
        if (s.points == 0) {
            s.x1 = s.x2 = xc;
            s.u1 = s.u2 = u;
            s.v1 = s.v2 = v;
        } else if (xc < s.x1) {
            s.x1 = xc;
            s.u1 = u;
            s.v1 = v;
        } else {
            s.x2 = xc;
            s.u2 = u;
            s.v2 = v;
        }
        ++s.points;
        x = Add(x, dx);
        z = Add(z, dz);
        u = Add(u, du);
        v = Add(v, dv);
    }
    return 1;
}

U32 tsDisplay_DrawScans(tsDisplay *m) {
    if (m->MinScan < 0) m->MinScan = 0;
    if (m->MaxScan > s_s32Lines(m)) m->MaxScan = s_s32Lines(m);
    const U16 *pTex = m->CurTexturePtr;
    for (S32 line = m->MinScan; line < m->MaxScan; ++line) {
        tsScanInfo &s = m->Scans[line];
        const BOOLEAN bSpan = s.points >= 2 && s.z1 > 0 && pTex != nullptr && m->RenderSurface != nullptr;
        s.points = 0;
        if (!bSpan) continue;
        // One division per line: w, then the texture coordinates at both ends
        // in units where a texel is 2^15.
        const S64 w = (S64{1} << 56) / s.z1;
        const S64 uL = MulShr16(s.u1, w);
        const S64 vL = MulShr16(s.v1, w);
        const S64 uR = MulShr16(s.u2, w);
        const S64 vR = MulShr16(s.v2, w);
        const S64 first = (static_cast<S64>(s.x1) + 0xFFFF) >> 16;
        const S64 count = ((static_cast<S64>(s.x2) + 0xFFFF) >> 16) - first;
        if (count <= 0) continue;
        const S64 inv = (S64{1} << 32) / (static_cast<S64>(s.x2) - s.x1);
        const S64 du = MulShr16(uR - uL, inv);
        const S64 dv = MulShr16(vR - vL, inv);
        const S64 pre = (first << 16) - s.x1;
        S64 u = Add(uL, MulShr16(du, pre));
        S64 v = Add(vL, MulShr16(dv, pre));
        U16 *pRow = m->RenderSurface + static_cast<size_t>(line) * static_cast<size_t>(m->Width);
        for (S64 px = first; px < first + count; ++px) {
            const U32 r = static_cast<U32>(v >> 15) & (kTextureSize - 1);
            const U32 c = static_cast<U32>(u >> 15) & (kTextureSize - 1);
            pRow[px] = pTex[s_TileIndex(r, c)];
            u = Add(u, du);
            v = Add(v, dv);
        }
    }
    return 0;
}

void tsDisplay_DrawLine(tsDisplay *m, const tsVertex *pV0, const tsVertex *pV1, U32 u32Color) {
    if (m->RenderSurface == nullptr || m->Width <= 0 || s_s32Lines(m) <= 0) return;
    auto clampTo = [](S32 v, S32 hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
    S32 x = clampTo(pV0->x >> 16, m->Width - 1);
    S32 y = clampTo(pV0->y >> 16, s_s32Lines(m) - 1);
    const S32 x1 = clampTo(pV1->x >> 16, m->Width - 1);
    const S32 y1 = clampTo(pV1->y >> 16, s_s32Lines(m) - 1);
    const S32 sx = x1 >= x ? 1 : -1;
    const S32 sy = y1 >= y ? 1 : -1;
    const S32 ax = (x1 - x) * sx;
    const S32 ay = (y1 - y) * sy;
    const BOOLEAN bXMajor = ax >= ay;
    const S32 major = bXMajor ? ax : ay;
    const S32 minor = bXMajor ? ay : ax;
    S32 d = 2 * minor - major;
    const U16 color = static_cast<U16>(u32Color);
    // max(|dx|, |dy|) pixels: the second end is left to the next segment.
    for (S32 i = 0; i < major; ++i) {
        m->RenderSurface[static_cast<size_t>(y) * static_cast<size_t>(m->Width) + static_cast<size_t>(x)] = color;
        if (d >= 0) {
            if (bXMajor) y += sy;
            else x += sx;
            d += 2 * (minor - major);
        } else {
            d += 2 * minor;
        }
        if (bXMajor) x += sx;
        else y += sy;
    }
}

S32 tsDisplay_ClipUV(tsDisplay *m, const tsTVertex *pA, const tsTVertex *pB, tsVertex *pOutA, tsVertex *pOutB) {
    // Near plane in clip space.
    tsTVertex a = *pA;
    tsTVertex b = *pB;
    if (a.z < 0 && b.z < 0) return 0;
    if (a.z < 0) a = s_Interpolate(a, b, s_s64Crossing(a.z, b.z));
    else if (b.z < 0) b = s_Interpolate(b, a, s_s64Crossing(b.z, a.z));
    if (a.w <= 0 || b.w <= 0) return 0;

    // The side planes in normalised coordinates.
    NORM_POINT na{ShlDiv16(a.x, a.w), ShlDiv16(a.y, a.w), a.u, a.v};
    NORM_POINT nb{ShlDiv16(b.x, b.w), ShlDiv16(b.y, b.w), b.u, b.v};
    if (!s_bClipSegment(&na, &nb, [](const NORM_POINT &p) { return p.x + kOne; })) return 0;
    if (!s_bClipSegment(&na, &nb, [](const NORM_POINT &p) { return kOne - p.x; })) return 0;
    if (!s_bClipSegment(&na, &nb, [](const NORM_POINT &p) { return p.y + kOne; })) return 0;
    if (!s_bClipSegment(&na, &nb, [](const NORM_POINT &p) { return kOne - p.y; })) return 0;

    auto toScreen = [m](const NORM_POINT &p, const tsTVertex &src, tsVertex *pOut) {
        *pOut = tsVertex{};
        pOut->x = Sat32(Add(Mul(p.x, m->ViewScaleX), m->ViewTransX));
        pOut->y = Sat32(Add(Mul(p.y, m->ViewScaleY), m->ViewTransY));
        pOut->w = src.w;
        pOut->iw = (S64{1} << 32) / src.w;
        pOut->u = p.u;
        pOut->v = p.v;
    };
    toScreen(na, a, pOutA);
    toScreen(nb, b, pOutB);
    return 2;
}

void tsDisplay_DrawLineStrip(tsDisplay *m, S32 s32Count, const S32 *pIndices) {
    if (pIndices == nullptr || s32Count < 2) return;
    const S32 limit = m->TVertCount < m->SVertCount ? m->TVertCount : m->SVertCount;
    for (S32 k = 0; k + 1 < s32Count; ++k) {
        const S32 i0 = pIndices[k];
        const S32 i1 = pIndices[k + 1];
        if (i0 < 0 || i0 >= limit || i1 < 0 || i1 >= limit) continue;
        const U32 c0 = m->TVerts[i0].clip;
        const U32 c1 = m->TVerts[i1].clip;
        if ((c0 & c1) != 0) continue;
        if (((c0 | c1) & 0x7F) == 0) {
            tsDisplay_DrawLine(m, &m->SVerts[i0], &m->SVerts[i1], m->CurColor);
            continue;
        }
        if ((c0 | c1) & TS_CLIP_W0) continue;
        tsVertex a;
        tsVertex b;
        if (tsDisplay_ClipUV(m, &m->TVerts[i0], &m->TVerts[i1], &a, &b) >= 2) tsDisplay_DrawLine(m, &a, &b, m->CurColor);
    }
}
