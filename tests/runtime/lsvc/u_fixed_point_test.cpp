// Fixed-point sine, cosine, square root and vectors.
#include "u_fixed_point.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// Degrees with 16 fraction bits: 90 becomes 5898240. Whole degrees from -32768 to 32767 fit 32
// bits.
constexpr FIXED_POINT DEG(int d)
{
    return d * 65536;
}

TEST(UFixedPoint, SineTableIsTheRoundedSine)
{
    for (int i = 0; i < FIXED_POINT_SIN_ENTRIES; ++i) {
        // Entries are 1/16 degree apart, so entry 16 is 1 degree: 0.0174524 x 65536 = 1143.76,
        // rounded to 1144.
        const double expected = std::round(std::sin(i / 16.0 * M_PI / 180.0) * 65536.0);
        ASSERT_EQ(static_cast<FIXED_POINT>(expected), fpnSinLookupTable[static_cast<std::size_t>(i)])
            << "entry " << i;
    }
}

TEST(UFixedPoint, SineAndCosineInEveryQuadrant)
{
    struct Case {
        FIXED_POINT angle;
        FIXED_POINT sin;
        FIXED_POINT cos;
    };
    // Results are compared exactly, as rounded values: the cosine of 30 degrees is 0.8660254 x
    // 65536 = 56755.8, so 56756. Negative angles and those past a full turn must fold back: 390
    // gives the results of 30, and 765 those of 45.
    const Case cases[] = {
        {DEG(0), 0, 65536},
        {DEG(30), 32768, 56756},
        {-DEG(30), -32768, 56756},
        {DEG(390), 32768, 56756},
        {DEG(90), 65536, 0},
        {DEG(150), 32768, -56756},
        {DEG(210), -32768, -56756},
        {DEG(270), -65536, 0},
        {DEG(330), -32768, 56756},
        {-DEG(90), -65536, 0},
        {DEG(720 + 45), 46341, 46341},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.sin, U_FIXED_POINT_fpnSin(c.angle)) << "sin of " << c.angle / 65536.0;
        EXPECT_EQ(c.cos, U_FIXED_POINT_fpnCos(c.angle)) << "cos of " << c.angle / 65536.0;
    }
}

TEST(UFixedPoint, ExtremeAnglesStayDefined)
{
    // The magnitude of the most negative angle and the cosine's +90 degrees
    // do not fit 32 bits; both are taken in 64 (the sanitizer checks it).
    const FIXED_POINT s1 = U_FIXED_POINT_fpnSin(INT_MIN);
    // INT_MAX is just under 32768 degrees, and INT_MIN exactly -32768. Only the range of the
    // results is checked here.
    const FIXED_POINT c1 = U_FIXED_POINT_fpnCos(INT_MAX);
    EXPECT_LE(std::abs(s1), 65536);
    EXPECT_LE(std::abs(c1), 65536);
}

TEST(UFixedPoint, SquareRoot)
{
    struct Case {
        FIXED_POINT value;
        FIXED_POINT root;
    };
    // The root is the whole-number root of the raw value, shifted left by 8: 0x20000 is 131072,
    // whose root 362.04 gives 362. It is cut off, not rounded, as INT_MAX shows with 46340 for
    // 46340.95. Negative values give 0.
    const Case cases[] = {
        {0x40000, 0x20000}, // 4.0 -> 2.0
        {0x10000, 0x10000}, // 1.0 -> 1.0
        {0x20000, 362 << 8}, // 2.0 -> 1.4140625, exact to 1/256
        {0, 0},
        {-0x40000, 0},
        {1, 1 << 8},
        {INT_MAX, 46340 << 8},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.root, U_FIXED_POINT_fpnSqrt(c.value)) << c.value;
    }
}

TEST(UFixedPoint, VectorLength)
{
    // Whole-number lengths allow an exact comparison: 9 + 16 = 25 here, and 4 + 9 + 36 = 49 below,
    // where the signs must drop out.
    const VECTOR_3D v = {DEG(3), DEG(4), 0};
    EXPECT_EQ(DEG(5), U_FIXED_POINT_fpnVectorLength(&v));
    const VECTOR_3D w = {-DEG(2), DEG(3), -DEG(6)};
    EXPECT_EQ(DEG(7), U_FIXED_POINT_fpnVectorLength(&w));
    EXPECT_EQ(0, U_FIXED_POINT_fpnVectorLength(nullptr));
}

TEST(UFixedPoint, NormalizedCrossProduct)
{
    const VECTOR_3D x = {DEG(2), 0, 0};
    const VECTOR_3D y = {0, DEG(3), 0};
    VECTOR_3D r{};
    U_FIXED_POINT_vNormalizedCrossProduct(&r, &x, &y);
    EXPECT_EQ(0, r.x);
    EXPECT_EQ(0, r.y);
    EXPECT_EQ(65536, r.z);
    // Swapping the operands turns the product round, so only the sign of z changes.
    U_FIXED_POINT_vNormalizedCrossProduct(&r, &y, &x);
    EXPECT_EQ(-65536, r.z);

    // Parallel vectors: the zero product stays zero (no division by zero).
    const VECTOR_3D x2 = {DEG(5), 0, 0};
    // r still holds -65536 in z from the call before, so the zero expected there proves that the
    // result was written.
    U_FIXED_POINT_vNormalizedCrossProduct(&r, &x, &x2);
    EXPECT_EQ(0, r.x);
    EXPECT_EQ(0, r.y);
    EXPECT_EQ(0, r.z);
}

} // namespace
