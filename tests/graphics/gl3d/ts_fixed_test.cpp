// The renderer's wide helpers give one result on every machine: saturated,
// never wrapped, whether or not the compiler has a 128-bit type (the board's
// has none). The table holds the results worked out by hand and runs on the
// board too; on the PC every pair is also checked against 128-bit
// arithmetic.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ts_fixed.h"

namespace {

using namespace ts_fixed;

constexpr S64 kMax = INT64_MAX;
constexpr S64 kMin = INT64_MIN;

struct Case {
    S64 a;
    S64 b;
    S64 mulShr16; // (a x b) >> 16, saturated
    S64 shlDiv16; // (a << 16) / b toward zero, saturated
};

// Where the 64-bit wrap of the board's old helpers went wrong, and the
// ordinary values around them.
const Case kCases[] = {
    {0, 0, 0, -1},
    {-5, 0, 0, 1},
    {1 << 16, 1 << 16, 1 << 16, 1 << 16},
    {3 << 16, -(2 << 16), -(6 << 16), -98304},
    {-7, 2, -1, -229376},                       // the shift rounds down, the division toward zero
    {S64(1) << 40, S64(1) << 40, kMax, S64(1) << 16}, // product 2^80: wrapped to 0 before
    {-(S64(1) << 40), S64(1) << 40, kMin, -(S64(1) << 16)},
    {S64(1) << 50, 3LL << 20, 3LL << 54, 23456248059221LL}, // a << 16 leaves 64 bits: wrapped before
    {S64(1) << 50, 1, S64(1) << 34, kMax},
    {-(S64(1) << 50), 1, -(S64(1) << 34), kMin},
    {kMin, -1, S64(1) << 47, kMax},
    {kMin, 1, -(S64(1) << 47), kMin},
    {kMax, kMax, kMax, 65536},
    {kMin, kMin, kMax, 65536},
    {kMin, kMax, kMin, -65536},
    {-(S64(1) << 47), -1, S64(1) << 31, kMax},
};

TEST(TsFixed, WideHelpersSaturateAsTheTableSays)
{
    for (const Case &c : kCases) {
        EXPECT_EQ(MulShr16(c.a, c.b), c.mulShr16) << c.a << " x " << c.b;
        EXPECT_EQ(ShlDiv16(c.a, c.b), c.shlDiv16) << c.a << " / " << c.b;
    }
}

#if defined(__SIZEOF_INT128__)
__int128 Clamp(__int128 v)
{
    return v > kMax ? kMax : (v < kMin ? kMin : v);
}

TEST(TsFixed, WideHelpersMatch128BitArithmetic)
{
    std::mt19937_64 rng(7);
    std::vector<S64> values = {0, 1, -1, 2, -2, 65535, 65536, -65536, kMax, kMin, kMax - 1, kMin + 1};
    for (int shift = 1; shift < 63; ++shift) {
        values.push_back(S64(1) << shift);
        values.push_back(-(S64(1) << shift));
        values.push_back((S64(1) << shift) - 1);
    }
    for (int i = 0; i < 2000; ++i) {
        values.push_back(static_cast<S64>(rng()) >> (rng() % 63));
    }
    for (S64 a : values) {
        for (int j = 0; j < 40; ++j) {
            const S64 b = values[rng() % values.size()];
            const S64 mul = static_cast<S64>(Clamp((static_cast<__int128>(a) * b) >> 16));
            ASSERT_EQ(MulShr16(a, b), mul) << a << " x " << b;
            if (b != 0) {
                const S64 div = static_cast<S64>(Clamp(static_cast<__int128>(a) * 65536 / b));
                ASSERT_EQ(ShlDiv16(a, b), div) << a << " / " << b;
            }
        }
    }
}
#endif

} // namespace
