// Modular arithmetic on 64-bit values.
#include "u_modularmath.h"

namespace {

// a * b mod m by doubling and adding, every step kept below m, so that no
// product needs more than 64 bits (the board has no 128-bit type). m > 0.
U64 s_u64MulMod(U64 a, U64 b, U64 m)
{
    a %= m;
    b %= m;
    U64 r = 0;
    while (b != 0) {
        if ((b & 1U) != 0) {
            r = r >= m - a ? r - (m - a) : r + a;
        }
        a = a >= m - a ? a - (m - a) : a + a;
        b >>= 1U;
    }
    return r;
}

// The cases both exponentiations answer at once: exponent 0 gives 1 (any
// base and modulus), modulus 0 gives 0. Otherwise the base is reduced first:
// a peer's 64-bit "data" may be any value.
bool s_bTrivialPower(U64 *pb, U64 e, U64 m, U64 *pr)
{
    if (e == 0 || m == 0) {
        *pr = (e == 0) ? 1 : 0;
        return true;
    }
    *pb %= m;
    return false;
}

} // namespace

U64 U_MODULARMATH_ullFastModularExponentiate(U64 b, U64 e, U64 m)
{
    U64 r = 1;
    if (s_bTrivialPower(&b, e, m, &r)) {
        return r;
    }
    while (e != 0) {
        if (e & 1) {
            r = s_u64MulMod(r, b, m);
        }
        e >>= 1;
        if (e != 0) {
            b = s_u64MulMod(b, b, m);
        }
    }
    return r;
}

U64 U_MODULARMATH_ullModularExponentiate(U64 b, U64 e, U64 m)
{
    U64 r = 1;
    if (s_bTrivialPower(&b, e, m, &r)) {
        return r;
    }
    for (U64 i = 0; i < e; ++i) {
        r = s_u64MulMod(r, b, m);
    }
    return r;
}

U64 U_MODULARMATH_ullModuloInverse(S64 e, S64 n)
{
    if (e == 0 || n <= 0) {
        return 0;
    }
    S64 u = n, v = e, x = 1, x_prev = 0;
    for (;;) {
        const S64 q = u / v;
        const S64 r = u - q * v;
        if (r == 0) {
            break;
        }
        S64 qx = 0;
        S64 x_new = 0;
        if (__builtin_mul_overflow(q, x, &qx) || __builtin_sub_overflow(x_prev, qx, &x_new)) {
            return 0;
        }
        x_prev = x;
        x = x_new;
        u = v;
        v = r;
    }
    if (x < 0) {
        x += n;
    }
    return static_cast<U64>(x);
}

U64 U_MODULARMATH_ullGCD(U64 a, U64 b)
{
    if (a == 0 || b == 0) {
        return 0;
    }
    for (;;) {
        if (a > b) {
            const U64 r = a % b;
            if (r == 0) {
                return b;
            }
            a = b;
            b = r;
        } else {
            const U64 r = b % a;
            if (r == 0) {
                return a;
            }
            b = r;
        }
    }
}

U64 U_MODULARMATH_ullLCM(U64 a, U64 b)
{
    const U64 g = U_MODULARMATH_ullGCD(a, b);
    return g == 0 ? 0 : (a / g) * b;
}
