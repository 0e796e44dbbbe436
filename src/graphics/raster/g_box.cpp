// Rectangles. Sizes are unsigned 32-bit, so the far edges are computed in
// 64 bits and only the rows and columns inside the clip rectangle are
// visited: a huge rectangle costs no more than the window it covers.
#include "g_box.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "g_curve.h"
#include "g_line.h"
#include "g_pixel.h"
#include "g_raster.h"

using namespace g_raster;

namespace {

// The rectangle's inclusive bounds.
struct Bounds {
    S64 x0;
    S64 x1;
    S64 y0;
    S64 y1;
};

// One row from xl to xr (either order), clipped, opaque or blended.
void s_vRow(BITMAP *pDest, const Clip &clip, COLOR color, S64 y, S64 xl, S64 xr, bool bAlpha, U8 u8Alpha)
{
    S64 lo;
    S64 hi;
    if (y < clip.bottom || y > clip.top || !cutSpan(xl, xr, clip.left, clip.right, lo, hi)) {
        return;
    }
    if (bAlpha) {
        blendRow(pixelAt(pDest, lo, y), hi - lo + 1, color, u8Alpha);
    } else {
        fillRow(pixelAt(pDest, lo, y), hi - lo + 1, color);
    }
}

// One column from yl to yh (either order), clipped, opaque or blended.
void s_vColumn(BITMAP *pDest, const Clip &clip, COLOR color, S64 x, S64 yl, S64 yh, bool bAlpha, U8 u8Alpha)
{
    S64 lo;
    S64 hi;
    if (x < clip.left || x > clip.right || !cutSpan(yl, yh, clip.bottom, clip.top, lo, hi)) {
        return;
    }
    for (S64 y = lo; y <= hi; ++y) {
        PIXEL16 *p = pixelAt(pDest, x, y);
        *p = (bAlpha && u8Alpha != 0) ? blend565(color, *p, u8Alpha) : color;
    }
}

// What every rectangle call starts with: the clip rectangle and the
// rectangle's bounds; false when there is nothing to draw (no bitmap or
// anchor, no width or height, or nothing of the bitmap open to drawing).
bool s_bStart(BITMAP *pDest, const POINT *pAnchor, U32 u32Width, U32 u32Height, Clip &clip, Bounds &b)
{
    if (pDest == nullptr || pAnchor == nullptr || u32Width == 0 || u32Height == 0) {
        return false;
    }
    clip = clipOf(pDest);
    if (clip.empty()) {
        return false;
    }
    b = Bounds{pAnchor->x, S64(pAnchor->x) + S64(u32Width) - 1, pAnchor->y, S64(pAnchor->y) + S64(u32Height) - 1};
    return true;
}

// The outline: left, right, bottom, top. Opaque sides overlap at the
// corners; blended sides leave the corner pixels to the bottom and top rows
// so that no pixel is blended twice.
void s_vOutline(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width, U32 u32Height, bool bAlpha,
                U8 u8Alpha)
{
    Clip clip{};
    Bounds b{};
    if (!s_bStart(pDest, pAnchor, u32Width, u32Height, clip, b)) {
        return;
    }
    if (!bAlpha) {
        s_vColumn(pDest, clip, color, b.x0, b.y0, b.y1, false, 0);
        s_vColumn(pDest, clip, color, b.x1, b.y0, b.y1, false, 0);
    } else if (b.y1 - b.y0 >= 2) {
        s_vColumn(pDest, clip, color, b.x0, b.y0 + 1, b.y1 - 1, true, u8Alpha);
        if (b.x1 != b.x0) {
            s_vColumn(pDest, clip, color, b.x1, b.y0 + 1, b.y1 - 1, true, u8Alpha);
        }
    }
    s_vRow(pDest, clip, color, b.y0, b.x0, b.x1, bAlpha, u8Alpha);
    if (!bAlpha || b.y1 != b.y0) {
        s_vRow(pDest, clip, color, b.y1, b.x0, b.x1, bAlpha, u8Alpha);
    }
}

// --- Opaque fills ---------------------------------------------------------

// Vectors of B bytes of pixels at any even address. (A template takes the
// size, not the vector type: a type's alignment and aliasing attributes do
// not pass through a template argument.)
template <int B>
struct Lanes;
template <>
struct Lanes<16> {
    typedef U16 V __attribute__((vector_size(16), may_alias, aligned(2)));
};
#if defined(__x86_64__)
template <>
struct Lanes<32> {
    typedef U16 V __attribute__((vector_size(32), may_alias, aligned(2)));
};
template <>
struct Lanes<64> {
    typedef U16 V __attribute__((vector_size(64), may_alias, aligned(2)));
};
#endif

// `rows` rows of n pixels (n >= W, the pixels of one V) from p, each `step`
// pixels after the one before, in rising addresses. The colour's vector is
// formed once for the box and the row length picks one store pattern for
// every row, so that a row pays no test of the colour or its length (the
// menus' and data boxes' fills are mostly short rows, where such tests cost
// as much as the stores). Up to four vectors a row (eight of 16 bytes) are
// overlapping stores from both ends; a longer row stores its first and last
// vector where they fall and the vectors between at aligned addresses, so
// that none of them straddles a cache line.
template <int B>
[[gnu::always_inline]] inline void s_vRowsOf(PIXEL16 *p, S64 n, S64 rows, S64 step, COLOR color)
{
    typedef typename Lanes<B>::V V;
    constexpr S64 W = B / S64(sizeof(PIXEL16));
    V v;
    for (S64 i = 0; i < W; ++i) {
        v[i] = color;
    }
    auto put = [&v](PIXEL16 *a) __attribute__((always_inline)) { *reinterpret_cast<V *>(a) = v; };
    if (n <= 2 * W) {
        for (S64 r = 0; r < rows; ++r, p += step) {
            put(p);
            put(p + n - W);
        }
        return;
    }
    if (n <= 4 * W) {
        for (S64 r = 0; r < rows; ++r, p += step) {
            put(p);
            put(p + W);
            put(p + n - 2 * W);
            put(p + n - W);
        }
        return;
    }
    if (B == 16 && n <= 8 * W) {
        for (S64 r = 0; r < rows; ++r, p += step) {
            put(p);
            put(p + W);
            put(p + 2 * W);
            put(p + 3 * W);
            put(p + n - 4 * W);
            put(p + n - 3 * W);
            put(p + n - 2 * W);
            put(p + n - W);
        }
        return;
    }
    constexpr uintptr_t kAlign = B - 1;
    for (S64 r = 0; r < rows; ++r, p += step) {
        PIXEL16 *const end = p + n;
        // The first aligned vector after p, and the last one that ends by
        // the row's end: the head and tail stores cover what lies outside.
        PIXEL16 *a = reinterpret_cast<PIXEL16 *>((reinterpret_cast<uintptr_t>(p) + B) & ~kAlign);
        PIXEL16 *const last = reinterpret_cast<PIXEL16 *>(reinterpret_cast<uintptr_t>(end) & ~kAlign) - W;
        put(p);
        for (; a + 3 * W <= last; a += 4 * W) {
            put(a);
            put(a + W);
            put(a + 2 * W);
            put(a + 3 * W);
        }
        for (; a <= last; a += W) {
            put(a);
        }
        put(end - W);
    }
}

// Rows shorter than 8 pixels: two overlapping stores of 4, 2 or 1 pixels.
void s_vTinyRows(PIXEL16 *p, S64 n, S64 rows, S64 step, COLOR color)
{
    for (S64 r = 0; r < rows; ++r, p += step) {
        fillRow(p, n, color);
    }
}

// Rows of the C library's fill, in rising addresses, from a loop of its own
// whose few values stay in the registers that survive the library call.
[[gnu::noinline]] void s_vWideRows(PIXEL16 *p, S64 n, S64 rows, S64 step, COLOR color)
{
    for (S64 r = 0; r < rows; ++r, p += step) {
        fillWideRow(p, n, color);
    }
}

// The fill in 16-byte vectors: the board's NEON, SSE on the PC. Long rows
// take the C library's fill, which uses the widest stores the processor has.
[[gnu::noinline]] void s_vFillRows16(PIXEL16 *p, S64 n, S64 rows, S64 step, COLOR color)
{
    if (n < 8) {
        s_vTinyRows(p, n, rows, step, color);
    } else if (n < kWideFillPixels) {
        s_vRowsOf<16>(p, n, rows, step, color);
    } else {
        s_vWideRows(p, n, rows, step, color);
    }
}

#if defined(__x86_64__)
// PCs whose processor has wider vectors than the build targets fill in them,
// as the C library's own fill does (on the PC that is where the box fill
// lost to memset: four 16-byte stores for each of its 64-byte ones). These
// bodies alone are compiled for AVX2 and AVX-512 and chosen at run time;
// they store the same pixels as the 16-byte body.
[[gnu::noinline, gnu::target("avx2")]] void s_vFillRows32(PIXEL16 *p, S64 n, S64 rows, S64 step, COLOR color)
{
    if (n < 8) {
        s_vTinyRows(p, n, rows, step, color);
    } else if (n < 16) {
        s_vRowsOf<16>(p, n, rows, step, color);
    } else {
        s_vRowsOf<32>(p, n, rows, step, color);
    }
}

[[gnu::noinline, gnu::target("avx512f,avx512bw")]] void s_vFillRows64(PIXEL16 *p, S64 n, S64 rows, S64 step,
                                                                    COLOR color)
{
    if (n < 8) {
        s_vTinyRows(p, n, rows, step, color);
    } else if (n < 16) {
        s_vRowsOf<16>(p, n, rows, step, color);
    } else if (n < 32) {
        s_vRowsOf<32>(p, n, rows, step, color);
    } else {
        s_vRowsOf<64>(p, n, rows, step, color);
    }
}

// The widest vector of this processor for the fill, in bytes (set up
// before constructors run, so the feature table is read first).
U32 s_u32WidestFill()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw") != 0) {
        return 64;
    }
    return __builtin_cpu_supports("avx2") != 0 ? 32 : 16;
}
std::atomic<U32> s_u32FillBytes{s_u32WidestFill()};
#endif

// Rows of an opaque fill through the widest vector in use.
void s_vFillRows(PIXEL16 *p, S64 n, S64 rows, S64 step, COLOR color)
{
#if defined(__x86_64__)
    const U32 u32Bytes = s_u32FillBytes.load(std::memory_order_relaxed);
    if (u32Bytes == 64) {
        s_vFillRows64(p, n, rows, step, color);
        return;
    }
    if (u32Bytes == 32) {
        s_vFillRows32(p, n, rows, step, color);
        return;
    }
#endif
    s_vFillRows16(p, n, rows, step, color);
}

void s_vFilled(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width, U32 u32Height, bool bAlpha,
               U8 u8Alpha)
{
    Clip clip{};
    Bounds b{};
    if (!s_bStart(pDest, pAnchor, u32Width, u32Height, clip, b)) {
        return;
    }
    S64 xl;
    S64 xr;
    S64 yl;
    S64 yh;
    if (!cutSpan(b.x0, b.x1, clip.left, clip.right, xl, xr) || !cutSpan(b.y0, b.y1, clip.bottom, clip.top, yl, yh)) {
        return;
    }
    const S64 n = xr - xl + 1;
    const S64 stride = pDest->__u32PixelWidthOfBuffer;
    if (!bAlpha) {
        // Top row first: addresses rise.
        s_vFillRows(pixelAt(pDest, xl, yh), n, yh - yl + 1, stride, color);
        return;
    }
    // Bottom row first; rows go up, addresses down.
    PIXEL16 *p = pixelAt(pDest, xl, yl);
    for (S64 y = yl; y <= yh; ++y, p -= stride) {
        blendRow(p, n, color, u8Alpha);
    }
}

// --- Rounded rectangles ---------------------------------------------------

// Corner centres are r inside each edge; plot(x, y) gets the corner points
// of every step of the strict walk, in drawing order.
template <typename Plot>
void s_vRoundedCorners(const Bounds &b, S64 r, Plot &&plot)
{
    walkOctant(2 * r, StepRule::STRICT, [&](S64 u, S64 v) {
        const S64 X = half(u);
        const S64 Y = half(v);
        plot(b.x0 + r - Y, b.y1 - r + X);
        plot(b.x0 + r - Y, b.y0 + r - X);
        plot(b.x0 + r - X, b.y1 - r + Y);
        plot(b.x0 + r - X, b.y0 + r - Y);
        plot(b.x1 - r + Y, b.y1 - r + X);
        plot(b.x1 - r + Y, b.y0 + r - X);
        plot(b.x1 - r + X, b.y1 - r + Y);
        plot(b.x1 - r + X, b.y0 + r - Y);
    });
}

// Every row span of the rounded fill, in drawing order: the middle band,
// then four lines per even step of the fill walk. Rows repeat where the
// corners overlap; span(y, xl, xr) with xl <= xr.
template <typename Span>
void s_vRoundedFillSpans(const Bounds &b, S64 r, S64 yFirst, S64 yLast, Span &&span)
{
    const S64 bandLow = std::max(b.y0 + r, yFirst);
    const S64 bandHigh = std::min(b.y1 - r, yLast);
    for (S64 y = bandLow; y <= bandHigh; ++y) {
        span(y, b.x0, b.x1);
    }
    walkOctant(2 * r, StepRule::FILL, [&](S64 u, S64 v) {
        if ((u & 1) != 0) {
            return;
        }
        const S64 X = half(u);
        const S64 Y = half(v);
        span(b.y1 - r + Y, b.x0 + r - X, b.x1 - r + X);
        span(b.y1 - r + X, b.x0 + r - Y, b.x1 - r + Y);
        span(b.y0 + r - Y, b.x0 + r - X, b.x1 - r + X);
        span(b.y0 + r - X, b.x0 + r - Y, b.x1 - r + Y);
    });
}

// Blends every pixel that plot-generator gen marks exactly once, however
// often it marks it: the marks of one tile of the clip window are gathered
// in a bit map on the stack, then blended.
template <typename Gen>
void s_vBlendOnce(BITMAP *pDest, const Clip &window, COLOR color, U8 u8Alpha, Gen &&gen)
{
    constexpr S64 kTileW = 256;
    constexpr S64 kTileH = 64;
    std::array<U64, kTileW * kTileH / 64> bits;
    for (S64 ty = window.bottom; ty <= window.top; ty += kTileH) {
        for (S64 tx = window.left; tx <= window.right; tx += kTileW) {
            const S64 tx1 = std::min<S64>(tx + kTileW - 1, window.right);
            const S64 ty1 = std::min<S64>(ty + kTileH - 1, window.top);
            bits.fill(0);
            bool bAny = false;
            gen([&](S64 x, S64 y) {
                if (x >= tx && x <= tx1 && y >= ty && y <= ty1) {
                    const S64 i = (y - ty) * kTileW + (x - tx);
                    bits[size_t(i >> 6)] |= U64(1) << (i & 63);
                    bAny = true;
                }
            });
            if (!bAny) {
                continue;
            }
            for (S64 y = ty; y <= ty1; ++y) {
                for (S64 x = tx; x <= tx1; ++x) {
                    const S64 i = (y - ty) * kTileW + (x - tx);
                    if ((bits[size_t(i >> 6)] >> (i & 63)) & 1) {
                        PIXEL16 *p = pixelAt(pDest, x, y);
                        *p = (u8Alpha == 0) ? color : blend565(color, *p, u8Alpha);
                    }
                }
            }
        }
    }
}

// The part of the clip rectangle that a rounded shape of radius r can
// reach: its bounds, widened where a radius larger than the box pushes the
// corners out.
Clip s_Window(const Clip &clip, const Bounds &b, S64 r)
{
    Clip w = clip;
    w.left = S32(std::max<S64>(clip.left, std::min(b.x0, b.x1 - r)));
    w.right = S32(std::min<S64>(clip.right, std::max(b.x1, b.x0 + r)));
    w.bottom = S32(std::max<S64>(clip.bottom, std::min(b.y0, b.y1 - r)));
    w.top = S32(std::min<S64>(clip.top, std::max(b.y1, b.y0 + r)));
    return w;
}

} // namespace

void G_BOX_vDraw(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width, U32 u32Height)
{
    s_vOutline(pDest, color, pAnchor, u32Width, u32Height, false, 0);
}

void G_BOX_vDrawFilled(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width, U32 u32Height)
{
    s_vFilled(pDest, color, pAnchor, u32Width, u32Height, false, 0);
}

U32 G_BOX_u32SetFillVector(U32 u32Bytes)
{
#if defined(__x86_64__)
    const U32 u32Limit = std::min(u32Bytes, s_u32WidestFill());
    s_u32FillBytes.store(u32Limit >= 64 ? 64 : u32Limit >= 32 ? 32 : 16, std::memory_order_relaxed);
    return s_u32FillBytes.load(std::memory_order_relaxed);
#else
    (void)u32Bytes;
    return 16;
#endif
}

void G_BOX_vDrawAlpha(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width, U32 u32Height,
                      U8 u8Alpha)
{
    s_vOutline(pDest, color, pAnchor, u32Width, u32Height, true, u8Alpha);
}

void G_BOX_vDrawFilledAlpha(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width, U32 u32Height,
                            U8 u8Alpha)
{
    s_vFilled(pDest, color, pAnchor, u32Width, u32Height, true, u8Alpha);
}

void G_BOX_vDrawRounded(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width, U32 u32Height,
                        U32 u32Radius)
{
    Clip clip{};
    Bounds b{};
    if (!s_bStart(pDest, pAnchor, u32Width, u32Height, clip, b)) {
        return;
    }
    const S64 r = u32Radius;
    s_vRow(pDest, clip, color, b.y0, b.x1 - r, b.x0 + r, false, 0);
    s_vRow(pDest, clip, color, b.y1, b.x1 - r, b.x0 + r, false, 0);
    s_vColumn(pDest, clip, color, b.x1, b.y1 - r, b.y0 + r, false, 0);
    s_vColumn(pDest, clip, color, b.x0, b.y1 - r, b.y0 + r, false, 0);
    s_vRoundedCorners(b, r, [&](S64 x, S64 y) {
        if (clip.contains(x, y)) {
            *pixelAt(pDest, x, y) = color;
        }
    });
}

void G_BOX_vDrawRoundedAlpha(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width, U32 u32Height,
                             U32 u32Radius, U8 u8Alpha)
{
    Clip clip{};
    Bounds b{};
    if (!s_bStart(pDest, pAnchor, u32Width, u32Height, clip, b)) {
        return;
    }
    const S64 r = u32Radius;
    // The corner walk offers most points twice (at twice the resolution)
    // and the sides end on corner points; the outline is gathered first so
    // that each pixel is blended once.
    const Clip window = s_Window(clip, b, r);
    if (window.empty()) {
        return;
    }
    s_vBlendOnce(pDest, window, color, u8Alpha, [&](auto &&mark) {
        // A side: the row or column from (xa, ya) to (xb, yb), in the window.
        auto side = [&](S64 xa, S64 ya, S64 xb, S64 yb) {
            S64 xl;
            S64 xr;
            S64 yl;
            S64 yh;
            if (!cutSpan(xa, xb, window.left, window.right, xl, xr) ||
                !cutSpan(ya, yb, window.bottom, window.top, yl, yh)) {
                return;
            }
            for (S64 y = yl; y <= yh; ++y) {
                for (S64 x = xl; x <= xr; ++x) {
                    mark(x, y);
                }
            }
        };
        side(b.x1 - r, b.y0, b.x0 + r, b.y0);
        side(b.x1 - r, b.y1, b.x0 + r, b.y1);
        side(b.x1, b.y1 - r, b.x1, b.y0 + r);
        side(b.x0, b.y1 - r, b.x0, b.y0 + r);
        s_vRoundedCorners(b, r, mark);
    });
}

void G_BOX_vDrawRoundedFilled(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width, U32 u32Height,
                              U32 u32Radius)
{
    Clip clip{};
    Bounds b{};
    if (!s_bStart(pDest, pAnchor, u32Width, u32Height, clip, b)) {
        return;
    }
    s_vRoundedFillSpans(b, u32Radius, clip.bottom, clip.top, [&](S64 y, S64 xl, S64 xr) {
        s_vRow(pDest, clip, color, y, xl, xr, false, 0);
    });
}

void G_BOX_vDrawRoundedFilledAlpha(BITMAP *pDest, COLOR color, const POINT *pAnchor, U32 u32Width,
                                   U32 u32Height, U32 u32Radius, U8 u8Alpha)
{
    Clip clip{};
    Bounds b{};
    if (!s_bStart(pDest, pAnchor, u32Width, u32Height, clip, b)) {
        return;
    }
    const S64 r = u32Radius;
    // Each row's extent is the union of everything the opaque fill draws
    // in it (always one run); rows are gathered a block at a time and each
    // drawn once, so overlapping corner lines are not blended twice.
    constexpr S64 kRows = 256;
    std::array<S64, kRows> left;
    std::array<S64, kRows> right;
    const Clip window = s_Window(clip, b, r);
    const S64 yLow = window.bottom;
    const S64 yHigh = window.top;
    for (S64 y0 = yLow; y0 <= yHigh; y0 += kRows) {
        const S64 y1 = std::min(y0 + kRows - 1, yHigh);
        left.fill(INT64_MAX);
        right.fill(INT64_MIN);
        s_vRoundedFillSpans(b, r, y0, y1, [&](S64 y, S64 xl, S64 xr) {
            if (y < y0 || y > y1) {
                return;
            }
            const size_t i = size_t(y - y0);
            left[i] = std::min(left[i], std::min(xl, xr));
            right[i] = std::max(right[i], std::max(xl, xr));
        });
        for (S64 y = y0; y <= y1; ++y) {
            const size_t i = size_t(y - y0);
            if (left[i] <= right[i]) {
                s_vRow(pDest, clip, color, y, left[i], right[i], true, u8Alpha);
            }
        }
    }
}
