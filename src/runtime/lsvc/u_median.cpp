// Running median filters.
#include "u_median.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

inline U32 s_u32Median3(U32 a, U32 b, U32 c)
{
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// Median of five by a fixed exchange network (no sort, no branches on data
// beyond the min/max pairs).
U32 u32FastMedian5(U32 a, U32 b, U32 c, U32 d, U32 e)
{
    // Order (a, b) and (c, d), then drop the smallest of the four lows and the
    // largest of the four highs: the median of five is the median of the
    // three that remain.
    if (a > b) {
        std::swap(a, b);
    }
    if (c > d) {
        std::swap(c, d);
    }
    if (a < c) {
        // a is below three others: it cannot be the median; replace it by e.
        a = e;
        if (a > b) {
            std::swap(a, b);
        }
    } else {
        c = e;
        if (c > d) {
            std::swap(c, d);
        }
    }
    // Now a <= b and c <= d; the median is the larger of the two lows unless
    // it exceeds the smaller of the two highs.
    if (a < c) {
        return std::min(b, c);
    }
    return std::min(a, d);
}

// The 7-sample window, kept sorted by value with the index of each sample.
struct MEDIAN7_ENTRY {
    U8 u8Value;   // sample value
    S32 s32Index; // position in the padded input it came from
};

// Replaces the entry of index s32Leave by (u8Value, s32Enter) and restores
// the order by moving the new entry towards its place.
void U_MEDIAN_vReplace7(std::array<MEDIAN7_ENTRY, 7> &aWindow, S32 s32Leave, U8 u8Value,
                        S32 s32Enter)
{
    std::size_t uAt = 0;
    while (uAt < aWindow.size() && aWindow[uAt].s32Index != s32Leave) {
        ++uAt;
    }
    if (uAt == aWindow.size()) {
        return; // cannot happen: every index in the window entered it once
    }
    aWindow[uAt] = {u8Value, s32Enter};
    while (uAt > 0 && aWindow[uAt - 1].u8Value > aWindow[uAt].u8Value) {
        std::swap(aWindow[uAt - 1], aWindow[uAt]);
        --uAt;
    }
    while (uAt + 1 < aWindow.size() && aWindow[uAt + 1].u8Value < aWindow[uAt].u8Value) {
        std::swap(aWindow[uAt + 1], aWindow[uAt]);
        ++uAt;
    }
}

void s_vFilter3(const U8 *d, U8 *o, U32 n)
{
    o[0] = d[0];
    for (U32 i = 1; i + 1 < n; ++i) {
        o[i] = static_cast<U8>(s_u32Median3(d[i - 1], d[i], d[i + 1]));
    }
    o[n - 1] = d[n - 1];
}

void s_vFilter5(const U8 *d, U8 *o, U32 n)
{
    o[0] = d[0];
    o[1] = static_cast<U8>(u32FastMedian5(d[0], d[0], d[1], d[2], d[3]));
    for (U32 i = 2; i + 2 < n; ++i) {
        o[i] = static_cast<U8>(u32FastMedian5(d[i - 2], d[i - 1], d[i], d[i + 1], d[i + 2]));
    }
    o[n - 2] = static_cast<U8>(u32FastMedian5(d[n - 4], d[n - 3], d[n - 2], d[n - 1], d[n - 1]));
    o[n - 1] = d[n - 1];
}

void s_vFilter7(const U8 *d, U8 *o, U32 n)
{
    // Padded input: positions before 0 repeat the first sample, positions
    // after the end the last one.
    auto u8At = [d, n](S64 s64Pos) {
        if (s64Pos < 0) {
            return d[0];
        }
        if (s64Pos >= static_cast<S64>(n)) {
            return d[n - 1];
        }
        return d[s64Pos];
    };
    std::array<MEDIAN7_ENTRY, 7> aWindow{};
    for (S32 k = 0; k < 7; ++k) {
        aWindow[static_cast<std::size_t>(k)] = {u8At(k - 3), k - 3};
    }
    std::sort(aWindow.begin(), aWindow.end(),
              [](const MEDIAN7_ENTRY &l, const MEDIAN7_ENTRY &r) { return l.u8Value < r.u8Value; });
    for (U32 i = 0; i < n; ++i) {
        if (i > 0) {
            const S32 s32Enter = static_cast<S32>(i) + 3;
            U_MEDIAN_vReplace7(aWindow, s32Enter - 7, u8At(s32Enter), s32Enter);
        }
        o[i] = aWindow[3].u8Value;
    }
}

void s_vFilterHistogram(const U8 *d, U8 *o, U32 n, U32 w)
{
    const S64 s64Half = w / 2U;
    const U64 u64Need = (static_cast<U64>(w) + 1U) / 2U;
    std::array<U64, 256> au64Bins{};
    for (U32 i = 0; i < n; ++i) {
        au64Bins.fill(0);
        const S64 s64From = static_cast<S64>(i) - s64Half;
        const S64 s64To = static_cast<S64>(i) + s64Half;
        // Positions before the start count the current sample, positions
        // past the end the last one; counted in one step each so that a huge
        // window costs no more than the samples it covers.
        if (s64From < 0) {
            au64Bins[d[i]] += static_cast<U64>(-s64From);
        }
        if (s64To > static_cast<S64>(n) - 1) {
            au64Bins[d[n - 1]] += static_cast<U64>(s64To - (static_cast<S64>(n) - 1));
        }
        const S64 s64Lo = std::max<S64>(s64From, 0);
        const S64 s64Hi = std::min<S64>(s64To, static_cast<S64>(n) - 1);
        for (S64 k = s64Lo; k <= s64Hi; ++k) {
            ++au64Bins[d[k]];
        }
        U64 u64Sum = 0;
        U32 u32Value = 0;
        for (; u32Value < 255U; ++u32Value) {
            u64Sum += au64Bins[u32Value];
            if (u64Sum >= u64Need) {
                break;
            }
        }
        o[i] = static_cast<U8>(u32Value);
    }
}

} // namespace

void U_MEDIAN_vFilter(const U8 *pu8Data, U8 *pu8Output, U32 u32Length, U32 u32Window)
{
    if (pu8Data == nullptr || pu8Output == nullptr || u32Length == 0U) {
        return;
    }
    switch (u32Window) {
    case 3:
    case 5:
        if (u32Length < u32Window) {
            std::memmove(pu8Output, pu8Data, u32Length);
        } else if (u32Window == 3U) {
            s_vFilter3(pu8Data, pu8Output, u32Length);
        } else {
            s_vFilter5(pu8Data, pu8Output, u32Length);
        }
        break;
    case 7:
        if (u32Length >= 7U) {
            s_vFilter7(pu8Data, pu8Output, u32Length);
        }
        break;
    default:
        s_vFilterHistogram(pu8Data, pu8Output, u32Length, u32Window);
        break;
    }
}
