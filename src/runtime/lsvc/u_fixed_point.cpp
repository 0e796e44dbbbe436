// Fixed-point trigonometry, square root and vector helpers.
#include "u_fixed_point.h"

#include <array>

#include "u_fixed_point_sin.h"

// The values come from the firmware's one source of sine tables; the checks
// below hold them to the points that the angle arithmetic relies on.
extern constexpr std::array<FIXED_POINT, FIXED_POINT_SIN_ENTRIES> fpnSinLookupTable = U_FIXED_POINT_SIN_VALUES;
static_assert(fpnSinLookupTable[0] == 0 && fpnSinLookupTable[720] == 46341 &&
              fpnSinLookupTable[1440] == 65536);
static_assert(fpnSinLookupTable[480] == 32768); // sin 30 degrees is exactly one half

namespace {

constexpr S64 DEGREES_90 = 0x5A0000;
constexpr S64 DEGREES_180 = 0xB40000;
constexpr S64 DEGREES_270 = 0x10E0000;
constexpr S64 DEGREES_360 = 0x1680000;

// Integer square root of a 64-bit value (the largest r with r * r <= v).
U64 s_u64Isqrt(U64 u64Value)
{
    U64 u64Root = 0;
    U64 u64Bit = U64{1} << 62;
    while (u64Bit > u64Value) {
        u64Bit >>= 2;
    }
    while (u64Bit != 0U) {
        if (u64Value >= u64Root + u64Bit) {
            u64Value -= u64Root + u64Bit;
            u64Root = (u64Root >> 1) + u64Bit;
        } else {
            u64Root >>= 1;
        }
        u64Bit >>= 2;
    }
    return u64Root;
}

// Sine of a 64-bit angle: the cosine adds 90 degrees, which must not overflow.
FIXED_POINT s_fpnSin(S64 s64Angle)
{
    const bool bNegative = s64Angle < 0;
    S64 s64Abs = bNegative ? -s64Angle : s64Angle;
    s64Abs %= DEGREES_360;
    S64 s64Lookup = 0;
    bool bFlip = false;
    if (s64Abs <= DEGREES_90) {
        s64Lookup = s64Abs;
    } else if (s64Abs <= DEGREES_180) {
        s64Lookup = DEGREES_180 - s64Abs;
    } else if (s64Abs <= DEGREES_270) {
        s64Lookup = s64Abs - DEGREES_180;
        bFlip = true;
    } else {
        s64Lookup = DEGREES_360 - s64Abs;
        bFlip = true;
    }
    // Nearest 1/16 degree: one step is 4096 units.
    const S64 s64Index = (s64Lookup + 2048) >> 12;
    FIXED_POINT fpnValue = fpnSinLookupTable[static_cast<std::size_t>(s64Index)];
    if (bFlip) {
        fpnValue = -fpnValue;
    }
    return bNegative ? -fpnValue : fpnValue;
}

U32 s_u32Length(const VECTOR_3D &v)
{
    const U64 u64X = static_cast<U64>(static_cast<S64>(v.x) * v.x);
    const U64 u64Y = static_cast<U64>(static_cast<S64>(v.y) * v.y);
    const U64 u64Z = static_cast<U64>(static_cast<S64>(v.z) * v.z);
    // Three squares of 32-bit values stay below 2^64.
    return static_cast<U32>(s_u64Isqrt(u64X + u64Y + u64Z));
}

} // namespace

FIXED_POINT U_FIXED_POINT_fpnSin(FIXED_POINT fpnAngle)
{
    return s_fpnSin(fpnAngle);
}

FIXED_POINT U_FIXED_POINT_fpnCos(FIXED_POINT fpnAngle)
{
    return s_fpnSin(static_cast<S64>(fpnAngle) + DEGREES_90);
}

FIXED_POINT U_FIXED_POINT_fpnSqrt(FIXED_POINT fpnValue)
{
    if (fpnValue <= 0) {
        return 0;
    }
    // sqrt(v / 65536) x 65536 = sqrt(v) x 256.
    return static_cast<FIXED_POINT>(s_u64Isqrt(static_cast<U64>(fpnValue)) << 8);
}

FIXED_POINT U_FIXED_POINT_fpnVectorLength(const VECTOR_3D *pVector)
{
    if (pVector == nullptr) {
        return 0;
    }
    return static_cast<FIXED_POINT>(s_u32Length(*pVector));
}

void U_FIXED_POINT_vNormalizedCrossProduct(VECTOR_3D *pResult, const VECTOR_3D *pLeft,
                                           const VECTOR_3D *pRight)
{
    if (pResult == nullptr || pLeft == nullptr || pRight == nullptr) {
        return;
    }
    const VECTOR_3D L = *pLeft;
    const VECTOR_3D R = *pRight;
    auto s64Mul = [](FIXED_POINT a, FIXED_POINT b) { return (static_cast<S64>(a) * b) >> 16; };
    VECTOR_3D cross;
    cross.x = static_cast<FIXED_POINT>(s64Mul(L.y, R.z) - s64Mul(L.z, R.y));
    cross.y = static_cast<FIXED_POINT>(s64Mul(L.z, R.x) - s64Mul(L.x, R.z));
    cross.z = static_cast<FIXED_POINT>(s64Mul(L.x, R.y) - s64Mul(L.y, R.x));
    const U32 u32Length = s_u32Length(cross);
    if (u32Length != 0U) {
        const S64 s64Length = u32Length;
        cross.x = static_cast<FIXED_POINT>((static_cast<S64>(cross.x) * 65536) / s64Length);
        cross.y = static_cast<FIXED_POINT>((static_cast<S64>(cross.y) * 65536) / s64Length);
        cross.z = static_cast<FIXED_POINT>((static_cast<S64>(cross.z) * 65536) / s64Length);
    }
    *pResult = cross;
}
