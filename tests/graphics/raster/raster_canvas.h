// Test canvas of the raster tests: the guarded canvas of the drawing tests
// (a bitmap over a buffer with guard words on both sides), with the sets of
// pixels a call drew, so that a test can compare them with its worked
// example and prove that nothing was written outside the buffer.
#pragma once

#include <algorithm>
#include <set>
#include <utility>

#include "guarded_canvas.h"

namespace raster_test {

typedef std::pair<S32, S32> XY;
typedef std::set<XY> XYSet;

class Canvas : public test_support::GuardedCanvas {
public:
    using GuardedCanvas::GuardedCanvas;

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
        const COLOR *p = pixels();
        return size_t(std::count_if(p, p + bufferPixels(), [&](COLOR c) { return c != background; }));
    }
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
