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

#if defined(__SIZEOF_INT128__)
typedef __int128 Wide;
inline S64 SatWide(Wide a) {
    if (a > static_cast<Wide>(INT64_MAX)) return INT64_MAX;
    if (a < static_cast<Wide>(INT64_MIN)) return INT64_MIN;
    return static_cast<S64>(a);
}
// (a x b) >> 16 without losing the high bits of the product (saturated).
inline S64 MulShr16(S64 a, S64 b) { return SatWide((static_cast<Wide>(a) * b) >> 16); }
// (a << 16) / b, truncated (saturated); zero divisor as in Div.
inline S64 ShlDiv16(S64 a, S64 b) {
    if (b == 0) return a < 0 ? 1 : -1;
    return SatWide((static_cast<Wide>(a) * 65536) / b);
}
#else
// Targets without a 128-bit type wrap in 64 bits, as the original code did.
inline S64 MulShr16(S64 a, S64 b) { return Mul(a, b) >> 16; }
inline S64 ShlDiv16(S64 a, S64 b) { return Div(Shl(a, 16), b); }
#endif

// Clamps a 64-bit intermediate into a 32-bit field.
inline S32 Sat32(S64 a) {
    if (a > INT32_MAX) return INT32_MAX;
    if (a < INT32_MIN) return INT32_MIN;
    return static_cast<S32>(a);
}

} // namespace ts_fixed
