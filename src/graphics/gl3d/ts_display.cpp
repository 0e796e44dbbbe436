// Fixed-point 3-D renderer: the display context, the model-view and
// projection stacks, and the point projections on the combined matrix.
#include <cstdint>
#include <cstring>

#include "h_memory.h"
#include "ts_display.h"
#include "ts_fixed.h"

using namespace ts_fixed;

tsDisplay *g_CurDisplay = nullptr;

namespace {

// The size as the rest of the renderer may rely on it: the scan table has
// TS_MAX_LINES entries, and 16.16 screen x must fit 32 bits.
void s_vSetSize(tsDisplay *m, S32 s32Width, S32 s32Height) {
    if (s32Width < 0) s32Width = 0;
    if (s32Width > TS_MAX_WIDTH) s32Width = TS_MAX_WIDTH;
    if (s32Height < 0) s32Height = 0;
    if (s32Height > TS_MAX_LINES) s32Height = TS_MAX_LINES;
    m->Width = s32Width;
    m->Height = s32Height;
    m->DispSize = s32Width * s32Height;
    m->RenderPitch = s32Width * 2;
    m->ViewScaleX = s32Width / 2;
    m->ViewScaleY = s32Height / 2;
    m->ViewTransX = (s32Width / 2) << 16;
    m->ViewTransY = (s32Height / 2) << 16;
}

// The top of the current mode's stack, or null in texture mode (and for a
// stack index that the client has corrupted).
tsMatrix *s_pTop(tsDisplay *m) {
    if (m->MatrixMode == TS_MODELVIEW) {
        if (m->MVStackPtr < 0 || m->MVStackPtr >= TS_STACK_DEPTH) return nullptr;
        return &m->ModelView[m->MVStackPtr];
    }
    if (m->MatrixMode == TS_PROJECTION) {
        if (m->ProjStackPtr < 0 || m->ProjStackPtr >= TS_STACK_DEPTH) return nullptr;
        return &m->Projection[m->ProjStackPtr];
    }
    return nullptr;
}

// The point (x, y, z) as the row vector (x, -z, y, 1) times column j of
// Combine; the renderer's world has y as depth and z as height.
S64 s_s64Column(const tsDisplay *m, S64 x, S64 y, S64 z, int j) {
    const S64(&k)[4][4] = m->Combine.m;
    S64 r = MulFix(x, k[0][j]);
    r = Add(r, MulFix(Neg(z), k[1][j]));
    r = Add(r, MulFix(y, k[2][j]));
    return Add(r, k[3][j]);
}

// The normalised (16.16) screen position of a whole screen column or line.
S64 s_s64Normalised(S32 s32Screen, S32 s32Trans, S32 s32Scale) {
    const S64 num = Add(Sub(Shl(s32Screen, 16), s32Trans), static_cast<S64>(s32Scale) - 1);
    return Div(num, s32Scale);
}

// A 16.16 quotient num / den, with the renderer's zero-divisor rule.
S32 s_s32FixQuotient(S64 num, S64 den) {
    if (den == 0) return num < 0 ? 1 : -1;
    return static_cast<S32>(static_cast<U32>(static_cast<U64>(Div(Shl(num, 16), den))));
}

} // namespace

void tsDisplay_Init(tsDisplay *m, S32 s32Width, S32 s32Height, U16 *pFront, U16 *pBack, void * /*pParam*/) {
    std::memset(static_cast<void *>(m), 0, sizeof(*m));
    s_vSetSize(m, s32Width, s32Height);
    m->RenderMode = tsRM_FLAT;
    m->FrontBuffer = pFront;
    m->BackBuffer = pBack;
    m->RenderSurface = pBack;
    m->MinScan = TS_MAX_LINES;
    m->MaxScan = 0;
}

void tsDisplay_Resize(tsDisplay *m, S32 s32Width, S32 s32Height) { s_vSetSize(m, s32Width, s32Height); }

void tsDisplay_SwapBuffers(tsDisplay *m) {
    std::memset(static_cast<void *>(m->Scans), 0, sizeof(m->Scans));
    U16 *pOldBack = m->BackBuffer;
    m->BackBuffer = m->FrontBuffer;
    m->FrontBuffer = pOldBack;
    m->RenderSurface = m->BackBuffer;
}

void tsDisplay_SetColor(tsDisplay *m, U32 u32Color) { m->CurColor = u32Color; }

void tsDisplay_ClearColorx(tsDisplay *m, U32 u32Color, U32 u32Alpha) {
    if (m->RenderSurface == nullptr || m->DispSize <= 0) return;
    if (m->RenderMode == tsRM_FULL) {
        // One 32-bit word per pixel: colour low, alpha high.
        const U32 word = (u32Color & 0xFFFFu) | (u32Alpha << 16);
        unsigned char *p = reinterpret_cast<unsigned char *>(m->RenderSurface);
        for (S32 i = 0; i < m->DispSize; ++i) std::memcpy(p + 4 * static_cast<size_t>(i), &word, 4);
        return;
    }
    if (m->DispSize < 2) return;
    U16 *p = m->RenderSurface;
    const U16 color = static_cast<U16>(u32Color);
    size_t n = static_cast<size_t>(m->DispSize);
    // Single pixels up to a 4-byte boundary, then words of two pixels.
    while (n > 0 && (reinterpret_cast<std::uintptr_t>(p) & 3) != 0) {
        *p++ = color;
        --n;
    }
    const U32 pair = static_cast<U32>(color) * 0x10001u;
    for (; n >= 2; n -= 2, p += 2) std::memcpy(p, &pair, 4);
    if (n == 1) *p = color;
}

void tsDisplay_Enable(tsDisplay *m, U32 u32State) { m->GeneralState |= u32State; }
void tsDisplay_Disable(tsDisplay *m, U32 u32State) { m->GeneralState &= ~u32State; }

void tsDisplay_VertexPointer(tsDisplay *m, S32 s32Size, S32 s32Type, S32 s32Stride, const void *pv) {
    m->VertexSize = s32Size;
    m->VertexType = s32Type;
    m->VertexStride = s32Stride;
    m->VertexArray = pv;
}

void tsDisplay_ColorPointer(tsDisplay *m, S32 s32Size, S32 s32Type, S32 s32Stride, const void *pv) {
    m->ColorSize = s32Size;
    m->ColorType = s32Type;
    m->ColorStride = s32Stride;
    m->ColorArray = pv;
}

void tsDisplay_TexCoordPointer(tsDisplay *m, S32 s32Size, S32 s32Type, S32 s32Stride, const void *pv) {
    m->TexCoordSize = s32Size;
    m->TexCoordType = s32Type;
    m->TexCoordStride = s32Stride;
    m->TexCoordArray = pv;
}

void tsDisplay_SetVertexBuffers(tsDisplay *m, tsTVertex *pTrans, tsVertex *pScreen, S32 s32Count) {
    tsDisplay_Release(m);
    m->TVerts = pTrans;
    m->SVerts = pScreen;
    m->TVertCount = (pTrans != nullptr && s32Count > 0) ? s32Count : 0;
    m->SVertCount = (pScreen != nullptr && s32Count > 0) ? s32Count : 0;
}

void tsDisplay_Release(tsDisplay *m) {
    if (m->OwnsTVerts && m->TVerts != nullptr) H_MEMORY_vFree(m->TVerts);
    if (m->OwnsSVerts && m->SVerts != nullptr) H_MEMORY_vFree(m->SVerts);
    m->TVerts = nullptr;
    m->SVerts = nullptr;
    m->TVertCount = 0;
    m->SVertCount = 0;
    m->OwnsTVerts = FALSE;
    m->OwnsSVerts = FALSE;
}

void tsDisplay_MatrixMode(tsDisplay *m, S32 s32Mode) { m->MatrixMode = s32Mode; }

void tsDisplay_LoadIdentity(tsDisplay *m) {
    if (tsMatrix *pTop = s_pTop(m)) tsMatrix_Identity(pTop);
}

void tsDisplay_LoadMatrixx(tsDisplay *m, const tsMatrix *pMatrix) {
    if (tsMatrix *pTop = s_pTop(m)) *pTop = *pMatrix;
}

void tsDisplay_Translatex(tsDisplay *m, S32 x, S32 y, S32 z) {
    tsMatrix *pTop = s_pTop(m);
    if (pTop == nullptr) return;
    tsMatrix t;
    tsMatrix_Identity(&t);
    tsMatrix_Translatex(&t, x, y, z);
    tsMatrix_Multiply(pTop, pTop, &t); // T applied first: top = T x top
}

void tsDisplay_Perspective(tsDisplay *m, float fFov, float fAspect, float fZNear, float fZFar) {
    tsMatrix *pTop = s_pTop(m);
    if (pTop == nullptr) return;
    tsMatrix p;
    tsMatrix_SetFOV(&p, fFov, fAspect, fZNear, fZFar);
    tsMatrix_Multiply(pTop, pTop, &p);
}

void tsDisplay_Rotatex(tsDisplay * /*m*/, S32 /*s32Amount*/, S32 /*x*/, S32 /*y*/, S32 /*z*/) {}

void tsDisplay_PushMatrix(tsDisplay *m) {
    // The last entry (15) is never reached, so each stack holds 15 matrices.
    if (m->MatrixMode == TS_MODELVIEW) {
        if (m->MVStackPtr < 0 || m->MVStackPtr > TS_STACK_DEPTH - 3) {
            m->Error = TS_ERR_MVStackOverflow;
            return;
        }
        m->ModelView[m->MVStackPtr + 1] = m->ModelView[m->MVStackPtr];
        ++m->MVStackPtr;
    } else if (m->MatrixMode == TS_PROJECTION) {
        if (m->ProjStackPtr < 0 || m->ProjStackPtr > TS_STACK_DEPTH - 3) {
            m->Error = TS_ERR_ProjStackOverflow;
            return;
        }
        m->Projection[m->ProjStackPtr + 1] = m->Projection[m->ProjStackPtr];
        ++m->ProjStackPtr;
    }
}

void tsDisplay_PopMatrix(tsDisplay *m) {
    if (m->MatrixMode == TS_MODELVIEW) {
        if (m->MVStackPtr <= 0 || m->MVStackPtr >= TS_STACK_DEPTH) {
            m->Error = TS_ERR_MVStackUnderflow;
            return;
        }
        --m->MVStackPtr;
    } else if (m->MatrixMode == TS_PROJECTION) {
        if (m->ProjStackPtr <= 0 || m->ProjStackPtr >= TS_STACK_DEPTH) {
            m->Error = TS_ERR_ProjStackUnderflow;
            return;
        }
        --m->ProjStackPtr;
    }
}

void tsDisplay_CombineMatrices(tsDisplay *m) {
    const S32 mv = (m->MVStackPtr >= 0 && m->MVStackPtr < TS_STACK_DEPTH) ? m->MVStackPtr : 0;
    const S32 pj = (m->ProjStackPtr >= 0 && m->ProjStackPtr < TS_STACK_DEPTH) ? m->ProjStackPtr : 0;
    tsMatrix_Multiply(&m->Combine, &m->Projection[pj], &m->ModelView[mv]); // v x MV x P
}

void tsDisplay_Reserve(tsDisplay * /*m*/, void * /*pTcPtr*/) {}
void tsDisplay_UnReserve(tsDisplay * /*m*/, void * /*pTcPtr*/) {}

BOOLEAN tsDisplay_ProjectPoint(tsDisplay *m, S32 x, S32 y, S32 z, S32 *pSx, S32 *pSy) {
    S64 rx = s_s64Column(m, x, y, z, 0);
    S64 ry = s_s64Column(m, x, y, z, 1);
    const S64 rw = s_s64Column(m, x, y, z, 3);
    if (rw == 0) return FALSE;
    // Clamped to the view, so the normalised values stay within -1.0 .. 1.0
    // whatever the point (and a negative w cannot invert the bounds).
    const S64 lo = rw < 0 ? rw : Neg(rw);
    const S64 hi = rw < 0 ? Neg(rw) : rw;
    if (rx < lo) rx = lo;
    if (rx > hi) rx = hi;
    if (ry < lo) ry = lo;
    if (ry > hi) ry = hi;
    const S64 r = Div(S64{1} << 32, rw);
    const S64 nx = Mul(rx, r) >> 16;
    const S64 ny = Mul(ry, r) >> 16;
    *pSx = Sat32(Add(Add(Mul(nx, m->ViewScaleX), m->ViewTransX), 0x8000) >> 16);
    *pSy = Sat32(Add(Add(Mul(ny, m->ViewScaleY), m->ViewTransY), 0x8000) >> 16);
    return TRUE;
}

BOOLEAN tsDisplay_ClipCheck(tsDisplay *m, S32 x, S32 y, S32 z, U32 u32ClipCheck) {
    const S64 rx = s_s64Column(m, x, y, z, 0);
    const S64 ry = s_s64Column(m, x, y, z, 1);
    const S64 rz = s_s64Column(m, x, y, z, 2);
    const S64 rw = s_s64Column(m, x, y, z, 3);
    if (rw == 0) return FALSE;
    const S64 nw = Neg(rw);
    U32 outcode = 0;
    if (rx < nw) outcode |= TS_CLIP_LEFT;
    if (rx > rw) outcode |= TS_CLIP_RIGHT;
    if (ry < nw) outcode |= TS_CLIP_BOTTOM;
    if (ry > rw) outcode |= TS_CLIP_TOP;
    if (rz < 0) outcode |= TS_CLIP_NEAR;
    if (rz > rw) outcode |= TS_CLIP_FAR;
    return (outcode & u32ClipCheck) == 0 ? TRUE : FALSE;
}

void tsDisplay_CalcZ(tsDisplay *m, S32 s32ScreenY, S32 x, S32 y, S32 *pZ) {
    const S64(&k)[4][4] = m->Combine.m;
    const S64 n = s_s64Normalised(s32ScreenY, m->ViewTransY, m->ViewScaleY);
    // Vector (x, -y, z, 1): solve its screen line for the unknown third component.
    const S64 a = Add(Sub(MulFix(x, k[0][1]), MulFix(y, k[1][1])), k[3][1]);
    const S64 b = Add(Sub(MulFix(x, k[0][3]), MulFix(y, k[1][3])), k[3][3]);
    const S64 num = Sub(a, MulFix(n, b));
    const S64 den = Sub(MulFix(n, k[2][3]), k[2][1]);
    *pZ = s_s32FixQuotient(num, den);
}

void tsDisplay_CalcX(tsDisplay *m, S32 s32ScreenX, S32 *pX, S32 y, S32 z) {
    const S64(&k)[4][4] = m->Combine.m;
    const S64 n = s_s64Normalised(s32ScreenX, m->ViewTransX, m->ViewScaleX);
    const S64 a = Add(Add(Neg(MulFix(y, k[1][0])), MulFix(z, k[2][0])), k[3][0]);
    const S64 b = Add(Add(Neg(MulFix(y, k[1][3])), MulFix(z, k[2][3])), k[3][3]);
    const S64 num = Sub(a, MulFix(n, b));
    const S64 den = Sub(MulFix(n, k[0][3]), k[0][0]);
    *pX = s_s32FixQuotient(num, den);
}
