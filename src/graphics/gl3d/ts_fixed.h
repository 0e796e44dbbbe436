// Integer helpers of the 3-D renderer (private to src/graphics/gl3d).
//
// The renderer's arithmetic is 64-bit two's complement. Matrices and vertices
// come from the client unchecked, so a product or sum may leave the 64-bit
// range; in C++ that would be undefined behaviour. These helpers wrap
// modulo 2^64 instead, which is what the target's instructions do, and the
// divisions refuse the two cases that trap (zero divisor, INT64_MIN / -1).
#pragma once

#include <cstdint>

#include "types.h"

namespace ts_fixed {

inline S64 Mul(S64 a, S64 b) { return static_cast<S64>(static_cast<U64>(a) * static_cast<U64>(b)); }
inline S64 Add(S64 a, S64 b) { return static_cast<S64>(static_cast<U64>(a) + static_cast<U64>(b)); }
inline S64 Sub(S64 a, S64 b) { return static_cast<S64>(static_cast<U64>(a) - static_cast<U64>(b)); }
inline S64 Neg(S64 a) { return static_cast<S64>(0 - static_cast<U64>(a)); }
inline S64 Shl(S64 a, unsigned n) { return static_cast<S64>(static_cast<U64>(a) << n); }

// Product of two 16.16 values, back in 16.16.
inline S64 MulFix(S64 a, S64 b) { return Mul(a, b) >> 16; }

// a / b truncated toward zero. The renderer's rule for a zero divisor is a
// quotient of 1 when the numerator is negative, else -1.
inline S64 Div(S64 a, S64 b) {
    if (b == 0) return a < 0 ? 1 : -1;
    if (b == -1) return Neg(a);
    return a / b;
}

// The two wide helpers below work on 128-bit intermediates built from 64-bit
// halves, so that the board (which has no 128-bit type) and the PC give the
// same saturated results; a 128-bit type on one of them only would let the
// two draw different pictures from the same matrices.

// Signed 128-bit value as two 64-bit halves (two's complement).
struct Wide {
    S64 hi;
    U64 lo;
};

// Full signed product of two 64-bit values.
inline Wide MulWide(S64 a, S64 b) {
    const U64 ua = static_cast<U64>(a);
    const U64 ub = static_cast<U64>(b);
    const U64 a0 = ua & 0xFFFFFFFFu, a1 = ua >> 32;
    const U64 b0 = ub & 0xFFFFFFFFu, b1 = ub >> 32;
    const U64 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const U64 mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    U64 hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
    const U64 lo = (mid << 32) | (p00 & 0xFFFFFFFFu);
    // The unsigned product, corrected for the signs of the factors.
    if (a < 0) hi -= ub;
    if (b < 0) hi -= ua;
    return Wide{static_cast<S64>(hi), lo};
}

// The value clamped into the 64-bit range.
inline S64 SatWide(Wide w) {
    const S64 low = static_cast<S64>(w.lo);
    if (w.hi == (low < 0 ? -1 : 0)) return low;
    return w.hi < 0 ? INT64_MIN : INT64_MAX;
}

// (a x b) >> 16 without losing the high bits of the product (saturated).
inline S64 MulShr16(S64 a, S64 b) {
    const Wide p = MulWide(a, b);
    return SatWide(Wide{p.hi >> 16, (p.lo >> 16) | (static_cast<U64>(p.hi) << 48)});
}

// (a << 16) / b, truncated toward zero (saturated); zero divisor as in Div.
inline S64 ShlDiv16(S64 a, S64 b) {
    if (b == 0) return a < 0 ? 1 : -1;
    // Most numerators fit 64 bits after the shift.
    if (a > -(S64(1) << 47) && a < (S64(1) << 47)) return Div(a * 65536, b);
    // Otherwise |a| / |b|, then sixteen more quotient bits from the
    // remainder; the remainder stays below |b| <= 2^63, so doubling it
    // never leaves 64 bits.
    const U64 ua = a < 0 ? 0 - static_cast<U64>(a) : static_cast<U64>(a);
    const U64 ub = b < 0 ? 0 - static_cast<U64>(b) : static_cast<U64>(b);
    U64 q = ua / ub;
    U64 r = ua % ub;
    const bool bNegative = (a < 0) != (b < 0);
    const U64 limit = bNegative ? (U64(1) << 63) : (U64(1) << 63) - 1;
    if (q > (limit >> 16)) return bNegative ? INT64_MIN : INT64_MAX;
    for (int i = 0; i < 16; ++i) {
        r <<= 1;
        q <<= 1;
        if (r >= ub) {
            r -= ub;
            q |= 1;
        }
    }
    if (q > limit) return bNegative ? INT64_MIN : INT64_MAX;
    return bNegative ? static_cast<S64>(0 - q) : static_cast<S64>(q);
}

// Clamps a 64-bit intermediate into a 32-bit field.
inline S32 Sat32(S64 a) {
    if (a > INT32_MAX) return INT32_MAX;
    if (a < INT32_MIN) return INT32_MIN;
    return static_cast<S32>(a);
}

} // namespace ts_fixed
