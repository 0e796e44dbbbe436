// Fixed-point trigonometry, square root and 3-D vector helpers (16.16).
#pragma once

#include <array>

#include "types.h"

// Signed 16.16 number: 65536 is 1.0. Angles are degrees (0x5A0000 = 90).
typedef S32 FIXED_POINT;

constexpr FIXED_POINT FIXED_POINT_ONE = 0x10000;

typedef struct tag_POINT_3D {
    FIXED_POINT x;
    FIXED_POINT y;
    FIXED_POINT z;
} POINT_3D, VECTOR_3D;

// Sine and cosine of an angle in degrees, to the nearest 1/16 degree.
FIXED_POINT U_FIXED_POINT_fpnSin(FIXED_POINT fpnAngle);
FIXED_POINT U_FIXED_POINT_fpnCos(FIXED_POINT fpnAngle);
// Square root, exact to 1/256; 0 for values that are not positive.
FIXED_POINT U_FIXED_POINT_fpnSqrt(FIXED_POINT fpnValue);
// Euclidean length of a vector.
FIXED_POINT U_FIXED_POINT_fpnVectorLength(const VECTOR_3D *pVector);
// *pResult = left x right scaled to length 1.0 (a zero product stays zero).
void U_FIXED_POINT_vNormalizedCrossProduct(VECTOR_3D *pResult, const VECTOR_3D *pLeft,
                                           const VECTOR_3D *pRight);

// The sine table: entry i is sin(i/16 degree) x 65536, rounded to nearest.
constexpr int FIXED_POINT_SIN_ENTRIES = 1441;
extern const std::array<FIXED_POINT, FIXED_POINT_SIN_ENTRIES> fpnSinLookupTable;
