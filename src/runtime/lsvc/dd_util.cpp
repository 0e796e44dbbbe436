// Block copy, byte-order swap and base-36 digits.
#include "dd_util.h"

#include <cstddef>
#include <cstring>

namespace {

// One piece of a fixed size. A fixed-size std::memcpy compiles to a single
// unaligned load and store, which is what the board's copy does by hand.
template <std::size_t N>
inline void s_vPiece(U8 *&pu8Dest, const U8 *&pu8Src)
{
    std::memcpy(pu8Dest, pu8Src, N);
    pu8Dest += N;
    pu8Src += N;
}

// Tail below 16 bytes: the pieces follow the bit pattern of the count, so at
// most four moves are made whatever the count.
inline void s_vCopyTail(U8 *pu8Dest, const U8 *pu8Src, U32 u32Count)
{
    if (u32Count & 8U) {
        s_vPiece<8>(pu8Dest, pu8Src);
    }
    if (u32Count & 4U) {
        s_vPiece<4>(pu8Dest, pu8Src);
    }
    if (u32Count & 2U) {
        s_vPiece<2>(pu8Dest, pu8Src);
    }
    if (u32Count & 1U) {
        s_vPiece<1>(pu8Dest, pu8Src);
    }
}

// Preload distance ahead of the source in the 32-byte loop: it starts near
// and moves further out as the copy streams, as far as the cache line fill
// on the board needs.
constexpr std::size_t PRELOAD_START = 32;
constexpr std::size_t PRELOAD_STEP = 32;
constexpr std::size_t PRELOAD_MAX = 288;

} // namespace

void *DD_UTIL_Memcpy(void *pvDest, const void *pvSrc, U32 u32Count)
{
    U8 *pu8Dest = static_cast<U8 *>(pvDest);
    const U8 *pu8Src = static_cast<const U8 *>(pvSrc);
    if (u32Count < 16U) {
        s_vCopyTail(pu8Dest, pu8Src, u32Count);
        return pvDest;
    }

    // Align the destination to 16 bytes: the stores of the wide loop then
    // never straddle a cache line.
    U32 u32Misalign = static_cast<U32>(reinterpret_cast<std::uintptr_t>(pu8Dest) & 15U);
    if (u32Misalign != 0U) {
        U32 u32Lead = 16U - u32Misalign;
        if (u32Lead & 1U) {
            s_vPiece<1>(pu8Dest, pu8Src);
        }
        if (u32Lead & 2U) {
            s_vPiece<2>(pu8Dest, pu8Src);
        }
        if (u32Lead & 4U) {
            s_vPiece<4>(pu8Dest, pu8Src);
        }
        if (u32Lead & 8U) {
            s_vPiece<8>(pu8Dest, pu8Src);
        }
        u32Count -= u32Lead;
    }

    std::size_t uPreload = PRELOAD_START;
    while (u32Count >= 32U) {
        // The preload is a hint only: it never faults, also past the end.
        __builtin_prefetch(pu8Src + uPreload);
        s_vPiece<32>(pu8Dest, pu8Src);
        u32Count -= 32U;
        if (uPreload < PRELOAD_MAX) {
            uPreload += PRELOAD_STEP;
        }
    }
    if (u32Count >= 16U) {
        s_vPiece<16>(pu8Dest, pu8Src);
        u32Count -= 16U;
    }
    s_vCopyTail(pu8Dest, pu8Src, u32Count);
    return pvDest;
}

void *DD_UTIL_FastMemcpyProxy(void *pvDest, const void *pvSrc, U32 u32Count)
{
    return DD_UTIL_Memcpy(pvDest, pvSrc, u32Count);
}

void *DD_UTIL_MemcpyProxy(void *pvDest, const void *pvSrc, U32 u32Count)
{
    return std::memcpy(pvDest, pvSrc, u32Count);
}

void *DD_UTIL_MemsetProxy(void *pvDest, int nValue, U32 u32Count)
{
    return std::memset(pvDest, nValue, u32Count);
}

U32 DD_UTIL_EndianSwap(U32 u32Value)
{
    return ((u32Value & 0x000000FFU) << 24) | ((u32Value & 0x0000FF00U) << 8) |
           ((u32Value & 0x00FF0000U) >> 8) | ((u32Value & 0xFF000000U) >> 24);
}

U8 DD_UTIL_XlatCapNumeric(char cChar)
{
    const U8 u8Char = static_cast<U8>(static_cast<U8>(cChar) & 0x7FU);
    if (u8Char >= '0' && u8Char <= '9') {
        return static_cast<U8>(u8Char - '0');
    }
    if (u8Char >= 'A' && u8Char <= 'Z') {
        return static_cast<U8>(u8Char - 'A' + 10);
    }
    return 0;
}

char DD_UTIL_FormCapNumeric(U8 u8Value)
{
    if (u8Value < 10U) {
        return static_cast<char>('0' + u8Value);
    }
    if (u8Value < 36U) {
        return static_cast<char>('A' + (u8Value - 10U));
    }
    return '?';
}
