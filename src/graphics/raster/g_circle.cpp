// Circles. A diameter of 2^31 or more (negative when read as a signed
// number) draws nothing.
#include "g_circle.h"

#include <algorithm>

#include "g_curve.h"
#include "g_line.h"
#include "g_pixel.h"
#include "g_raster.h"

using namespace g_raster;

namespace {

// The eight symmetric points of one step, in the order the outline plots
// them; plot(x, y) receives 64-bit coordinates.
template <typename Plot>
void s_vOutline(const POINT &center, U32 u32Diameter, Plot &&plot)
{
    if (S32(u32Diameter) < 0) {
        return;
    }
    const S64 cx = center.x;
    const S64 cy = center.y;
    walkOctant(u32Diameter, StepRule::CIRCLE, [&](S64 u, S64 v) {
        if ((u & 1) != 0) {
            return;
        }
        const S64 x = half(u);
        const S64 y = half(v);
        plot(cx + x, cy + y);
        plot(cx + x, cy - y);
        plot(cx - x, cy - y);
        plot(cx - x, cy + y);
        plot(cx + y, cy + x);
        plot(cx + y, cy - x);
        plot(cx - y, cy - x);
        plot(cx - y, cy + x);
    });
}

} // namespace

void G_CIRCLE_vDraw(BITMAP *pDest, COLOR color, const POINT *pCenter, U32 u32Diameter)
{
    if (pDest == nullptr || pCenter == nullptr) {
        return;
    }
    const Clip clip = clipOf(pDest);
    const S64 xMax = S64(pDest->pixels_wide) - 1;
    const S64 yMax = S64(pDest->pixels_high) - 1;
    s_vOutline(*pCenter, u32Diameter, [&](S64 x, S64 y) {
        // Clamped onto the bitmap's edges so that a ring larger than the
        // picture still shows where it leaves it. std::clamp is not used:
        // a bitmap of width 0 has xMax below 0.
        x = std::min(std::max<S64>(x, 0), xMax);
        y = std::min(std::max<S64>(y, 0), yMax);
        if (clip.contains(x, y)) {
            *pixelAt(pDest, x, y) = color;
        }
    });
}

void G_CIRCLE_vDrawWithNoBound(BITMAP *pDest, COLOR color, const POINT *pCenter, U32 u32Diameter)
{
    if (pDest == nullptr || pCenter == nullptr) {
        return;
    }
    const Clip clip = clipOf(pDest);
    s_vOutline(*pCenter, u32Diameter, [&](S64 x, S64 y) {
        if (clip.contains(x, y)) {
            *pixelAt(pDest, x, y) = color;
        }
    });
}

void G_CIRCLE_vDrawFilled(BITMAP *pDest, COLOR color, const POINT *pCenter, U32 u32Diameter)
{
    if (pDest == nullptr || pCenter == nullptr || S32(u32Diameter) < 0) {
        return;
    }
    const Clip clip = clipOf(pDest);
    if (clip.empty()) {
        return;
    }
    const S64 cx = pCenter->x;
    const S64 cy = pCenter->y;
    auto row = [&](S64 y, S64 xl, S64 xr) {
        if (y < clip.bottom || y > clip.top) {
            return;
        }
        xl = std::max<S64>(xl, clip.left);
        xr = std::min<S64>(xr, clip.right);
        if (xl <= xr) {
            fillRow(pixelAt(pDest, xl, y), xr - xl + 1, color);
        }
    };
    walkOctant(u32Diameter, StepRule::CIRCLE, [&](S64 u, S64 v) {
        if ((u & 1) != 0) {
            return;
        }
        const S64 x = half(u);
        const S64 y = half(v);
        row(cy + y, cx - x, cx + x);
        row(cy + x, cx - y, cx + y);
        row(cy - y, cx - x, cx + x);
        row(cy - x, cx - y, cx + y);
    });
}
