// Test canvas of the drawing tests: a bitmap over a buffer with guard words
// on both sides, so that a test can tell which logical pixels a call drew
// and prove that it wrote nothing outside the buffer; and a bitmap's picture
// written as a review-sheet PNG.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "g_buffers.h"
#include "g_types.h"
#include "sheet_png.h"

namespace test_support {

class GuardedCanvas {
public:
    static constexpr size_t kGuardWords = 64;
    static constexpr U32 kGuard = 0xDEADBEEF;

    GuardedCanvas(U32 u32Width, U32 u32Height, COLOR background = 0)
    {
        const U32 stride = u32Width + (u32Width & 1);
        const U32 rows = u32Height + (u32Height & 1);
        m_words = size_t(stride) * rows / 2;
        m_storage.assign(m_words + 2 * kGuardWords, kGuard);
        G_BUFFERS_pCreateBitmap(u32Width, u32Height, &bmp, m_storage.data() + kGuardWords);
        fill(background);
    }
    // bmp points into the storage: a copy would draw into the original.
    GuardedCanvas(const GuardedCanvas &) = delete;
    GuardedCanvas &operator=(const GuardedCanvas &) = delete;

    // Every pixel of the buffer, padding included; color becomes the background.
    void fill(COLOR color)
    {
        m_background = color;
        std::fill(pixels(), pixels() + bufferPixels(), color);
    }

    // Narrows the clip rectangle (inclusive bounds).
    void clip(S32 left, S32 bottom, S32 right, S32 top)
    {
        bmp.s32ClipLeft = left;
        bmp.s32ClipBottom = bottom;
        bmp.s32ClipRight = right;
        bmp.s32ClipTop = top;
    }

    COLOR *pixels() { return reinterpret_cast<COLOR *>(m_storage.data() + kGuardWords); }
    const COLOR *pixels() const { return reinterpret_cast<const COLOR *>(m_storage.data() + kGuardWords); }
    // Pixels in the buffer, padding included.
    size_t bufferPixels() const { return m_words * 2; }
    // The colour of the last fill.
    COLOR background() const { return m_background; }

    // Logical coordinates: y grows upward from the bottom row.
    COLOR at(S32 x, S32 y) const { return pixels()[index(x, y)]; }
    void set(S32 x, S32 y, COLOR color) { pixels()[index(x, y)] = color; }

    bool guardsIntact() const
    {
        for (size_t i = 0; i < kGuardWords; ++i) {
            if (m_storage[i] != kGuard || m_storage[kGuardWords + m_words + i] != kGuard) {
                return false;
            }
        }
        return true;
    }

    BITMAP bmp{};

private:
    size_t index(S32 x, S32 y) const
    {
        const size_t row = size_t(bmp.pixels_high_full_screen - 1 - y);
        return row * bmp.__u32PixelWidthOfBuffer + size_t(x);
    }

    size_t m_words = 0;
    COLOR m_background = 0;
    std::vector<U32> m_storage;
};

// The logical picture of a bitmap as a PNG (see WritePng), upright: the
// buffer keeps its top row first.
inline bool WritePng(const BITMAP &bmp, const std::string &sPath)
{
    const U32 u32Height = U32(bmp.pixels_high);
    const size_t top = size_t(bmp.pixels_high_full_screen) - u32Height;
    const U16 *pu16Top = reinterpret_cast<const U16 *>(bmp.pBuffer) + top * bmp.__u32PixelWidthOfBuffer;
    return WritePng(pu16Top, U32(bmp.pixels_wide), u32Height, bmp.__u32PixelWidthOfBuffer, sPath);
}

} // namespace test_support
