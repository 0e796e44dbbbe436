// Matrix library of the fixed-point 3-D renderer: table sine and cosine,
// products, translation, perspective and camera matrices.
#include "ts_matrix.h"

#include <cmath>
#include <cstdint>

#include "ts_fixed.h"

using namespace ts_fixed;

namespace {

constexpr S64 kOne = 0x10000;

// Sine of a quarter-turn angle in 2.14 by the table's four-quadrant rule;
// every index lands in 0 .. 1024.
S32 s_s32TableSine(S32 s32Angle) {
    const S32 s = s32Angle & 0x3FFFF;
    switch (s >> 16) {
    case 0: return SinTab[s >> 6];
    case 1: return SinTab[(0x20000 - s) >> 6];
    case 2: return -SinTab[(s - 0x20000) >> 6];
    default: return -SinTab[(0x40000 - s) >> 6];
    }
}

// A floating-point matrix entry to 16.16 in 64 bits, truncated; NaN gives 0
// and values beyond the 64-bit range saturate, so a degenerate field of view
// (0 degrees, aspect 0, equal near and far) yields a usable matrix instead of
// undefined behaviour.
S64 s_s64ToFix(double d) {
    const double scaled = d * 65536.0;
    if (std::isnan(scaled)) return 0;
    if (scaled >= 9.2233720368547758e18) return INT64_MAX;
    if (scaled <= -9.2233720368547758e18) return INT64_MIN;
    return static_cast<S64>(scaled);
}

} // namespace

void tsMatrix_Trig(S32 s32Angle, TrigRec *pTrig) {
    // 2.14 to 2.30; the cosine is the sine a quarter turn later.
    pTrig->sin = static_cast<S32>(static_cast<U32>(s_s32TableSine(s32Angle)) << 16);
    const S32 s32Later = static_cast<S32>(static_cast<U32>(s32Angle) + 0x10000u);
    pTrig->cos = static_cast<S32>(static_cast<U32>(s_s32TableSine(s32Later)) << 16);
}

void tsMatrix_Identity(tsMatrix *pM) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) pM->m[i][j] = (i == j) ? kOne : 0;
}

void tsMatrix_Multiply(tsMatrix *pM0, const tsMatrix *pM1, const tsMatrix *pM2) {
    tsMatrix result;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            S64 sum = 0;
            for (int k = 0; k < 4; ++k) sum = Add(sum, Mul(pM2->m[i][k], pM1->m[k][j]));
            result.m[i][j] = sum >> 16;
        }
    }
    *pM0 = result;
}

void tsMatrix_Translatex(tsMatrix *pM, S32 x, S32 y, S32 z) {
    pM->m[3][0] = Add(pM->m[3][0], x);
    pM->m[3][1] = Add(pM->m[3][1], y);
    pM->m[3][2] = Add(pM->m[3][2], z);
}

void tsMatrix_SetFOV(tsMatrix *pM, float fFov, float fAspect, float fZNear, float fZFar) {
    // 0.008726647 is pi / 360: the tangent of half the field of view.
    const double c = 1.0 / std::tan(static_cast<double>(fFov) * 0.008726647);
    const double q = static_cast<double>(fZFar) / (static_cast<double>(fZFar) - static_cast<double>(fZNear));
    for (auto &row : pM->m)
        for (S64 &entry : row) entry = 0;
    pM->m[0][0] = s_s64ToFix(c / static_cast<double>(fAspect));
    pM->m[1][1] = s_s64ToFix(c);
    pM->m[2][2] = s_s64ToFix(q);
    pM->m[2][3] = kOne; // the output w is the input's third component
    pM->m[3][2] = s_s64ToFix(-static_cast<double>(fZNear) * q);
}

void tsMatrix_Set(tsMatrix *pMat, S32 s32Yaw, S32 s32Pitch, S32 /*s32Roll*/, const S32 pCenter[3]) {
    TrigRec yaw;
    TrigRec pitch;
    tsMatrix_Trig(s32Yaw, &yaw);
    tsMatrix_Trig(s32Pitch, &pitch);
    const S64 sinY = yaw.sin >> 14; // 2.30 to 16.16
    const S64 cosY = yaw.cos >> 14;
    const S64 sinP = pitch.sin >> 14;
    const S64 cosP = pitch.cos >> 14;
    const S64 cx = pCenter[0];
    const S64 cy = pCenter[1];
    const S64 cz = pCenter[2];

    S64(&m)[4][4] = pMat->m;
    m[0][0] = cosY;
    m[0][1] = MulFix(sinY, sinP);
    m[0][2] = MulFix(sinY, cosP);
    m[0][3] = 0;
    m[1][0] = 0;
    m[1][1] = cosP;
    m[1][2] = -sinP;
    m[1][3] = 0;
    m[2][0] = -sinY;
    m[2][1] = MulFix(cosY, sinP);
    m[2][2] = MulFix(cosY, cosP);
    m[2][3] = 0;
    // The centre turned by the rotation above.
    const S64 k = Add(MulFix(cz, cosY), MulFix(cx, sinY));
    m[3][0] = Sub(MulFix(cx, cosY), MulFix(cz, sinY));
    m[3][1] = Add(MulFix(cy, cosP), MulFix(k, sinP));
    m[3][2] = Sub(MulFix(k, cosP), MulFix(cy, sinP));
    m[3][3] = kOne;
}

void tsMatrix_ToFloat(float pDst[16], const tsMatrix *pM) {
    for (int i = 0; i < 16; ++i) pDst[i] = static_cast<float>(static_cast<double>(pM->m[i / 4][i % 4]) / 65536.0);
}

void tsMatrix_ToFix(S32 pDst[16], const tsMatrix *pM) {
    for (int i = 0; i < 16; ++i) pDst[i] = static_cast<S32>(static_cast<U32>(static_cast<U64>(pM->m[i / 4][i % 4])));
}
