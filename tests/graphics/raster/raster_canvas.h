// Test canvas: a bitmap over a buffer with guard words on both sides, so a
// test can tell which logical pixels a call drew and prove that it wrote
// nothing outside the buffer.
#pragma once

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "g_buffers.h"
#include "g_types.h"

namespace raster_test {

typedef std::pair<S32, S32> XY;
typedef std::set<XY> XYSet;

class Canvas {
public:
    static constexpr size_t kGuardWords = 64;
    static constexpr U32 kGuard = 0xDEADBEEF;

    Canvas(U32 u32Width, U32 u32Height, COLOR background = 0)
    {
        const U32 stride = u32Width + (u32Width & 1);
        const U32 rows = u32Height + (u32Height & 1);
        m_words = size_t(stride) * rows / 2;
        m_storage.assign(m_words + 2 * kGuardWords, kGuard);
        G_BUFFERS_pCreateBitmap(u32Width, u32Height, &bmp, m_storage.data() + kGuardWords);
        fill(background);
    }

    void fill(COLOR color)
    {
        COLOR *p = pixels();
        std::fill(p, p + m_words * 2, color);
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

    COLOR at(S32 x, S32 y) const
    {
        const size_t row = size_t(bmp.pixels_high_full_screen - 1 - y);
        return reinterpret_cast<const COLOR *>(m_storage.data() + kGuardWords)[row * bmp.__u32PixelWidthOfBuffer + x];
    }

    void set(S32 x, S32 y, COLOR color)
    {
        const size_t row = size_t(bmp.pixels_high_full_screen - 1 - y);
        pixels()[row * bmp.__u32PixelWidthOfBuffer + x] = color;
    }

    // Logical pixels (within the logical size) that differ from background.
    XYSet drawn(COLOR background = 0) const
    {
        XYSet out;
        for (S32 y = 0; y < bmp.pixels_high; ++y) {
            for (S32 x = 0; x < bmp.pixels_wide; ++x) {
                if (at(x, y) != background) {
                    out.insert({x, y});
                }
            }
        }
        return out;
    }

    // Every buffer pixel (padding included) that differs from background.
    size_t changedAnywhere(COLOR background) const
    {
        const COLOR *p = reinterpret_cast<const COLOR *>(m_storage.data() + kGuardWords);
        return size_t(std::count_if(p, p + m_words * 2, [&](COLOR c) { return c != background; }));
    }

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
    std::vector<U32> m_storage;
    size_t m_words = 0;
};

inline XYSet clipSet(const XYSet &in, S32 left, S32 bottom, S32 right, S32 top)
{
    XYSet out;
    for (const XY &p : in) {
        if (p.first >= left && p.first <= right && p.second >= bottom && p.second <= top) {
            out.insert(p);
        }
    }
    return out;
}

} // namespace raster_test
