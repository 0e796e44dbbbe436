// 64-bit number theory for the peer authentication. Every product is taken
// in 128 bits, so the results are exact for any 64-bit arguments.
#pragma once

#include "types.h"

// b to the power e modulo m by binary exponentiation; 1 for e = 0 (any b
// and m); 0 for m = 0.
U64 U_MODULARMATH_ullFastModularExponentiate(U64 b, U64 e, U64 m);
// The same by e successive multiplications (small exponents only).
U64 U_MODULARMATH_ullModularExponentiate(U64 b, U64 e, U64 m);
// The inverse of e modulo n by the extended Euclidean algorithm (0 to n - 1)
// when e and n have no common divisor; 0 for e = 0, for n of 0 or less and
// when an intermediate value would not fit 64 bits.
U64 U_MODULARMATH_ullModuloInverse(S64 e, S64 n);
// Greatest common divisor; 0 when an argument is 0.
U64 U_MODULARMATH_ullGCD(U64 a, U64 b);
// Least common multiple (modulo 2^64 when it does not fit); 0 when an
// argument is 0.
U64 U_MODULARMATH_ullLCM(U64 a, U64 b);
