// The lookup table of a table-driven CRC computed most significant bit
// first, built by the compiler from the polynomial so that the table cannot
// drift from it. Shared by the 16-bit and the 32-bit checksums.
#pragma once

#include <array>

#include "types.h"

// Entry i is the remainder of i x 2^W divided by the polynomial, W being the
// width of T (16 or 32 bits).
template <typename T, T POLYNOMIAL>
constexpr std::array<T, 256> U_CRC_TABLE_aMsbFirst()
{
    constexpr unsigned WIDTH = sizeof(T) * 8U;
    constexpr T TOP_BIT = static_cast<T>(T(1) << (WIDTH - 1U));
    std::array<T, 256> aTable{};
    for (U32 i = 0; i < 256U; ++i) {
        T rem = static_cast<T>(i << (WIDTH - 8U));
        for (int nBit = 0; nBit < 8; ++nBit) {
            rem = (rem & TOP_BIT) ? static_cast<T>((rem << 1) ^ POLYNOMIAL) : static_cast<T>(rem << 1);
        }
        aTable[i] = rem;
    }
    return aTable;
}
