// 3-D renderer matrix library: the sine table, table trigonometry, products
// and their order, translation, the perspective and camera matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ts_matrix.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr S64 kMatrixOne = 0x10000;

TEST(TsSinTab, QuarterSineWithinTolerance) {
    EXPECT_EQ(SinTab[0], 0);
    EXPECT_EQ(SinTab[1024], 16384);
    EXPECT_EQ(SinTab[512], 11585); // 16384 / sqrt(2)
    for (int i = 0; i <= 1024; ++i) {
        EXPECT_NEAR(SinTab[i], 16384 * std::sin(i * kPi / 2048), 10) << i;
        if (i > 0) {
            EXPECT_GE(SinTab[i], SinTab[i - 1]) << i;
        }
    }
}

TEST(TsTrig, QuadrantsAndOnlyTheLow18Bits) {
    struct Case {
        S32 angle;
        S32 sin, cos;
    };
    const Case cases[] = {
        {0, 0, 0x40000000},
        {0x10000, 0x40000000, 0},
        {0x20000, 0, -0x40000000},
        {0x30000, -0x40000000, 0},
        {0x40000, 0, 0x40000000},          // a full turn
        {0x50000, 0x40000000, 0},          // bits above 17 do not count
        {-0x10000, -0x40000000, 0},        // a quarter turn back
        {0x8000, 11585 << 16, 11585 << 16}, // 45 degrees
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.angle);
        TrigRec t{};
        tsMatrix_Trig(c.angle, &t);
        EXPECT_EQ(t.sin, c.sin);
        EXPECT_EQ(t.cos, c.cos);
    }
}

TEST(TsTrig, FollowsTheTrueFunctionsAllRound) {
    for (S32 angle = -0x40000; angle <= 0x80000; angle += 0x123) {
        TrigRec t{};
        tsMatrix_Trig(angle, &t);
        const double radians = angle / 65536.0 * kPi / 2;
        EXPECT_NEAR(t.sin / 1073741824.0, std::sin(radians), 2e-3) << angle;
        EXPECT_NEAR(t.cos / 1073741824.0, std::cos(radians), 2e-3) << angle;
    }
}

tsMatrix Scale(S64 s) {
    tsMatrix m;
    tsMatrix_Identity(&m);
    m.m[0][0] = m.m[1][1] = m.m[2][2] = s;
    return m;
}

TEST(TsMatrix, IdentityProductAndOrder) {
    tsMatrix i, r;
    tsMatrix_Identity(&i);
    tsMatrix_Multiply(&r, &i, &i);
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) EXPECT_EQ(r.m[a][b], a == b ? kMatrixOne : 0);

    // m0 = m2 x m1 with row vectors: (S x T) scales first, then translates.
    tsMatrix t;
    tsMatrix_Identity(&t);
    tsMatrix_Translatex(&t, 0x10000, 0x20000, 0x30000);
    EXPECT_EQ(t.m[3][0], 0x10000);
    EXPECT_EQ(t.m[3][1], 0x20000);
    EXPECT_EQ(t.m[3][2], 0x30000);
    const tsMatrix s = Scale(2 * kMatrixOne);
    tsMatrix_Multiply(&r, &t, &s); // S x T
    EXPECT_EQ(r.m[0][0], 2 * kMatrixOne);
    EXPECT_EQ(r.m[3][0], kMatrixOne);
    tsMatrix_Multiply(&r, &s, &t); // T x S: the translation is scaled too
    EXPECT_EQ(r.m[3][0], 2 * kMatrixOne);
    EXPECT_EQ(r.m[3][2], 6 * kMatrixOne);

    // The result may be one of the operands.
    tsMatrix a = t;
    tsMatrix_Multiply(&a, &s, &a); // a = T x S
    EXPECT_EQ(a.m[3][1], 4 * kMatrixOne);
    tsMatrix_Multiply(&a, &a, &s); // a = S x (T x S)
    EXPECT_EQ(a.m[0][0], 4 * kMatrixOne);
    EXPECT_EQ(a.m[3][1], 4 * kMatrixOne);
}

TEST(TsMatrix, ProductsOfAnyEntriesAreDefined) {
    tsMatrix big;
    for (auto &row : big.m)
        for (S64 &e : row) e = std::numeric_limits<S64>::max();
    tsMatrix r;
    tsMatrix_Multiply(&r, &big, &big); // wraps, as the target does; no trap
    SUCCEED();
}

TEST(TsMatrix, NinetyDegreeSquareFieldOfView) {
    tsMatrix p;
    tsMatrix_SetFOV(&p, 90.0f, 1.0f, 1.0f, 101.0f);
    EXPECT_NEAR(static_cast<double>(p.m[0][0]), 65536.0, 1.0);
    EXPECT_NEAR(static_cast<double>(p.m[1][1]), 65536.0, 1.0);
    EXPECT_EQ(p.m[2][3], kMatrixOne);
    EXPECT_EQ(p.m[3][3], 0);
    EXPECT_NEAR(static_cast<double>(p.m[2][2]), 1.01 * 65536, 1.0);  // zf / (zf - zn)
    EXPECT_NEAR(static_cast<double>(p.m[3][2]), -1.01 * 65536, 1.0); // -zn x q
    EXPECT_EQ(p.m[0][1], 0);
    EXPECT_EQ(p.m[3][0], 0);

    tsMatrix wide;
    tsMatrix_SetFOV(&wide, 60.0f, 2.0f, 1.0f, 101.0f);
    EXPECT_NEAR(wide.m[1][1] / 65536.0, 1 / std::tan(kPi / 6), 1e-4);
    EXPECT_NEAR(wide.m[0][0] / 65536.0, 1 / std::tan(kPi / 6) / 2, 1e-4);
}

TEST(TsMatrix, DegenerateFieldsOfViewStayDefined) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float cases[][4] = {{0, 1, 1, 10}, {90, 0, 1, 10}, {90, 1, 5, 5}, {nan, nan, nan, nan}, {180, 1, 1, 10}};
    for (const auto &c : cases) {
        tsMatrix p;
        tsMatrix_SetFOV(&p, c[0], c[1], c[2], c[3]);
        EXPECT_EQ(p.m[2][3], kMatrixOne);
    }
    tsMatrix p;
    tsMatrix_SetFOV(&p, 0, 1, 1, 10);
    EXPECT_EQ(p.m[1][1], std::numeric_limits<S64>::max());
}

TEST(TsMatrix, CameraRowThreeIsTheTurnedCentre) {
    const S32 centre[3] = {1 << 16, 2 << 16, 3 << 16};
    tsMatrix m;
    tsMatrix_Set(&m, 0, 0, 0, centre);
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) EXPECT_EQ(m.m[a][b], a == b ? kMatrixOne : 0);
    EXPECT_EQ(m.m[3][0], 1 << 16);
    EXPECT_EQ(m.m[3][1], 2 << 16);
    EXPECT_EQ(m.m[3][2], 3 << 16);
    EXPECT_EQ(m.m[3][3], kMatrixOne);

    // A quarter turn of yaw: x goes to z, z to -x.
    tsMatrix_Set(&m, 0x10000, 0, 0, centre);
    EXPECT_EQ(m.m[0][2], kMatrixOne);
    EXPECT_EQ(m.m[2][0], -kMatrixOne);
    EXPECT_EQ(m.m[3][0], -3 << 16);
    EXPECT_EQ(m.m[3][2], 1 << 16);

    // Any angles: row 3 = centre x rows 0 .. 2.
    for (S32 yaw : {0x1234, 0x9876, 0x2F000})
        for (S32 pitch : {0x0800, 0x3C000, 0x14000}) {
            tsMatrix_Set(&m, yaw, pitch, 0, centre);
            for (int j = 0; j < 3; ++j) {
                double turned = 0;
                for (int k = 0; k < 3; ++k) turned += centre[k] / 65536.0 * (m.m[k][j] / 65536.0);
                EXPECT_NEAR(m.m[3][j] / 65536.0, turned, 1e-3) << yaw << " " << pitch << " " << j;
            }
        }
}

TEST(TsMatrix, ConversionsToFloatAndFix) {
    tsMatrix m;
    tsMatrix_Identity(&m);
    m.m[1][2] = -0x18000;                   // -1.5
    m.m[3][3] = (S64{7} << 32) | 0x12345;   // beyond 32 bits
    float f[16];
    S32 x[16];
    tsMatrix_ToFloat(f, &m);
    tsMatrix_ToFix(x, &m);
    EXPECT_FLOAT_EQ(f[0], 1.0f);
    EXPECT_FLOAT_EQ(f[6], -1.5f);
    EXPECT_EQ(x[6], -0x18000);
    EXPECT_EQ(x[15], 0x12345);
}

} // namespace
