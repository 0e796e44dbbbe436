// Internal helpers of the raster modules: the effective clip window of a
// bitmap, pixel addressing and the 16-bit alpha blend. Not for use outside
// src/graphics/raster.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "g_types.h"

namespace g_raster {

// Pixel, pair and quad views of a bitmap buffer. The buffer is declared as
// 32-bit words but addressed by pixel here and by word elsewhere, so these
// types may alias anything.
typedef U16 __attribute__((may_alias)) PIXEL16;

// The rectangle a drawing call may touch, inclusive on all sides.
struct Clip {
    S32 left;
    S32 right;
    S32 bottom;
    S32 top;
    bool empty() const { return left > right || bottom > top; }
    bool contains(S64 x, S64 y) const { return x >= left && x <= right && y >= bottom && y <= top; }
};

// Rows of the buffer that a logical y can reach: y = high_full_screen - 1 -
// row for row 0 .. rows - 1.
inline S64 lowestBufferY(const BITMAP *pBitmap)
{
    return S64(pBitmap->pixels_high_full_screen) - S64(pBitmap->__u32PixelHeightOfBuffer);
}

// The clip rectangle of the bitmap cut to its buffer. A caller may widen the
// clip rectangle past the buffer (or hand a record with no buffer); drawing
// still never leaves the memory the record describes.
inline Clip clipOf(const BITMAP *pBitmap, bool bFullScreen = false)
{
    Clip clip{0, -1, 0, -1};
    if (pBitmap == nullptr || pBitmap->pBuffer == nullptr || pBitmap->__u32PixelWidthOfBuffer == 0 ||
        pBitmap->__u32PixelHeightOfBuffer == 0) {
        return clip;
    }
    S64 left = bFullScreen ? pBitmap->s32ClipLeft_full_screen : pBitmap->s32ClipLeft;
    S64 right = bFullScreen ? pBitmap->s32ClipRight_full_screen : pBitmap->s32ClipRight;
    S64 bottom = bFullScreen ? pBitmap->s32ClipBottom_full_screen : pBitmap->s32ClipBottom;
    S64 top = bFullScreen ? pBitmap->s32ClipTop_full_screen : pBitmap->s32ClipTop;
    left = std::max<S64>(left, 0);
    right = std::min<S64>(right, S64(pBitmap->__u32PixelWidthOfBuffer) - 1);
    bottom = std::max<S64>(bottom, lowestBufferY(pBitmap));
    top = std::min<S64>(top, S64(pBitmap->pixels_high_full_screen) - 1);
    if (left > right || bottom > top) {
        return clip;
    }
    clip.left = S32(left);
    clip.right = S32(right);
    clip.bottom = S32(bottom);
    clip.top = S32(top);
    return clip;
}

// The part of a..b (either order) inside lo..hi, as first..last; false when
// none of it is.
inline bool cutSpan(S64 a, S64 b, S64 lo, S64 hi, S64 &first, S64 &last)
{
    first = std::max(std::min(a, b), lo);
    last = std::min(std::max(a, b), hi);
    return first <= last;
}

// Address of logical (x, y); the caller has checked it against clipOf.
inline PIXEL16 *pixelAt(const BITMAP *pBitmap, S64 x, S64 y)
{
    const S64 row = S64(pBitmap->pixels_high_full_screen) - 1 - y;
    return reinterpret_cast<PIXEL16 *>(pBitmap->pBuffer) + (row * S64(pBitmap->__u32PixelWidthOfBuffer) + x);
}

// Whether physical (column, row) lies in the buffer.
inline bool inBuffer(const BITMAP *pBitmap, S64 column, S64 row)
{
    return pBitmap != nullptr && pBitmap->pBuffer != nullptr && column >= 0 &&
           column < S64(pBitmap->__u32PixelWidthOfBuffer) && row >= 0 &&
           row < S64(pBitmap->__u32PixelHeightOfBuffer);
}

// The blend of the drawing calls: u8Alpha weighs the old pixel, the divisor
// is 256 (alpha 255 keeps at most one step of the new colour).
inline COLOR blend565(COLOR colorNew, COLOR colorOld, U8 u8Alpha)
{
    const U32 a = u8Alpha;
    const U32 na = 256 - a;
    const U32 r = ((colorNew >> 11) * na + (colorOld >> 11) * a) >> 8;
    const U32 g = (((colorNew >> 5) & 0x3F) * na + ((colorOld >> 5) & 0x3F) * a) >> 8;
    const U32 b = ((colorNew & 0x1F) * na + (colorOld & 0x1F) * a) >> 8;
    return COLOR((r << 11) | (g << 5) | b);
}

// Sixteen, eight and four bytes of pixels at any even address; the
// compiler maps the 16-byte form onto the vector unit where there is one
// (NEON on the board, SSE on the PC) and onto word stores elsewhere.
typedef U16 PIXEL128 __attribute__((vector_size(16), may_alias, aligned(2)));
typedef U64 __attribute__((may_alias, aligned(2))) PIXEL4;
typedef U32 __attribute__((may_alias, aligned(2))) PIXEL2;

static_assert(sizeof(wchar_t) == sizeof(U32), "pixel pairs are filled as wide characters");
// Rows from this length on are filled by the C library.
constexpr S64 kWideFillPixels = 256;

// Long rows: pixel pairs through the C library's 32-bit fill, which uses
// the widest stores the processor has. The first and last pixels, which
// the pairs may miss, are written after it, always and without a branch.
inline void fillWideRow(PIXEL16 *p, S64 n, COLOR color)
{
    const S64 head = (reinterpret_cast<uintptr_t>(p) & 2) != 0 ? 1 : 0;
    std::wmemset(reinterpret_cast<wchar_t *>(p + head), static_cast<wchar_t>(U32(color) * 0x10001u),
                 size_t((n - head) / 2));
    p[0] = color;
    p[n - 1] = color;
}

// Writes n pixels of one colour from p. Short rows take two overlapping
// stores; longer rows an unaligned 16-byte store at each end and aligned
// 64-byte steps between, so no row pays a pixel-by-pixel head or tail. A
// colour whose two bytes are equal (black, white) is a plain memset.
inline void fillRow(PIXEL16 *p, S64 n, COLOR color)
{
    if (n <= 0) {
        return;
    }
    if ((color >> 8) == (color & 0xFF)) {
        std::memset(p, color & 0xFF, size_t(n) * sizeof(COLOR));
        return;
    }
    if (n < 8) {
        if (n >= 4) {
            const U64 quad = U64(color) * 0x0001000100010001ull;
            *reinterpret_cast<PIXEL4 *>(p) = quad;
            *reinterpret_cast<PIXEL4 *>(p + n - 4) = quad;
        } else if (n >= 2) {
            const U32 pair = U32(color) * 0x10001u;
            *reinterpret_cast<PIXEL2 *>(p) = pair;
            *reinterpret_cast<PIXEL2 *>(p + n - 2) = pair;
        } else {
            *p = color;
        }
        return;
    }
    if (n >= kWideFillPixels) {
        fillWideRow(p, n, color);
        return;
    }
    const PIXEL128 v = {color, color, color, color, color, color, color, color};
    PIXEL16 *const end = p + n;
    *reinterpret_cast<PIXEL128 *>(p) = v;
    *reinterpret_cast<PIXEL128 *>(end - 8) = v;
    PIXEL16 *a = reinterpret_cast<PIXEL16 *>((reinterpret_cast<uintptr_t>(p) + 15) & ~uintptr_t(15));
    for (; end - a >= 32; a += 32) {
        reinterpret_cast<PIXEL128 *>(a)[0] = v;
        reinterpret_cast<PIXEL128 *>(a)[1] = v;
        reinterpret_cast<PIXEL128 *>(a)[2] = v;
        reinterpret_cast<PIXEL128 *>(a)[3] = v;
    }
    for (; end - a >= 8; a += 8) {
        *reinterpret_cast<PIXEL128 *>(a) = v;
    }
}

// Blends n pixels from p with one colour.
inline void blendRow(PIXEL16 *p, S64 n, COLOR color, U8 u8Alpha)
{
    if (u8Alpha == 0) {
        fillRow(p, n, color);
        return;
    }
    // Channel products of the new colour are formed once per row.
    const U32 a = u8Alpha;
    const U32 na = 256 - a;
    const U32 rs = (color >> 11) * na;
    const U32 gs = ((color >> 5) & 0x3F) * na;
    const U32 bs = (color & 0x1F) * na;
    for (S64 i = 0; i < n; ++i) {
        const U32 old = p[i];
        const U32 r = (rs + (old >> 11) * a) >> 8;
        const U32 g = (gs + ((old >> 5) & 0x3F) * a) >> 8;
        const U32 b = (bs + (old & 0x1F) * a) >> 8;
        p[i] = PIXEL16((r << 11) | (g << 5) | b);
    }
}

// Clamps a 64-bit coordinate into the 32-bit range of PIXEL.
inline S32 saturate(S64 v)
{
    return S32(std::clamp<S64>(v, INT32_MIN, INT32_MAX));
}

// Copies bytes between two pages that do not overlap. Which copy runs is a
// build choice (raster/CMakeLists.txt): the board's processor takes the
// hand-written loop that preloads ahead of its copy, the PC the C library's
// memcpy, which knows its own processor better than any loop of ours.
void copyBlock(PIXEL16 *to, const PIXEL16 *from, size_t bytes);

} // namespace g_raster
