// Running median filters against a sorting reference.
#include "u_median.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

std::vector<U8> s_filter(const std::vector<U8> &data, U32 window)
{
    std::vector<U8> out(data.size(), 0xEE);
    U_MEDIAN_vFilter(data.data(), out.data(), static_cast<U32>(data.size()), window);
    return out;
}

// Median of the window i-h..i+h of a padded input: below the start padBelow(i)
// is used, past the end the last sample; the value at rank need-1.
U8 s_reference(const std::vector<U8> &d, int i, int half, int need, bool padWithCurrent)
{
    const int n = static_cast<int>(d.size());
    std::vector<U8> w;
    for (int k = i - half; k <= i + half; ++k) {
        if (k < 0) {
            w.push_back(padWithCurrent ? d[static_cast<std::size_t>(i)] : d[0]);
        } else if (k >= n) {
            w.push_back(d[static_cast<std::size_t>(n - 1)]);
        } else {
            w.push_back(d[static_cast<std::size_t>(k)]);
        }
    }
    std::sort(w.begin(), w.end());
    return w[static_cast<std::size_t>(need - 1)];
}

std::vector<U8> s_random(std::size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::vector<U8> d(n);
    for (U8 &v : d) {
        v = static_cast<U8>(gen() % 256);
    }
    return d;
}

TEST(UMedian, WorkedExample)
{
    EXPECT_EQ((std::vector<U8>{10, 20, 30, 30}), s_filter({10, 50, 20, 30}, 3));
}

TEST(UMedian, FastWindowsMatchTheReference)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const std::vector<U8> d = s_random(7 + seed * 3, seed);
        const int n = static_cast<int>(d.size());
        const std::vector<U8> o3 = s_filter(d, 3);
        const std::vector<U8> o5 = s_filter(d, 5);
        const std::vector<U8> o7 = s_filter(d, 7);
        for (int i = 0; i < n; ++i) {
            const bool edge = (i == 0 || i == n - 1);
            // Windows 3 and 5 copy the two end samples.
            EXPECT_EQ(edge ? d[i] : s_reference(d, i, 1, 2, false), o3[i]) << "w3 i " << i;
            EXPECT_EQ(edge ? d[i] : s_reference(d, i, 2, 3, false), o5[i]) << "w5 i " << i;
            EXPECT_EQ(s_reference(d, i, 3, 4, false), o7[i]) << "w7 i " << i;
        }
    }
}

TEST(UMedian, HistogramWindowsMatchTheReference)
{
    const std::vector<U8> d = s_random(40, 99);
    for (U32 w : {1U, 2U, 4U, 9U, 15U, 60U}) {
        const std::vector<U8> o = s_filter(d, w);
        for (int i = 0; i < static_cast<int>(d.size()); ++i) {
            // Below the start the current sample counts, past the end the last.
            EXPECT_EQ(s_reference(d, i, static_cast<int>(w / 2), static_cast<int>((w + 1) / 2), true), o[i])
                << "w " << w << " i " << i;
        }
    }
}

TEST(UMedian, ShortInputs)
{
    // Windows 3 and 5 on fewer samples than the window copy the input.
    EXPECT_EQ((std::vector<U8>{9, 1}), s_filter({9, 1}, 3));
    EXPECT_EQ((std::vector<U8>{9, 1, 5, 7}), s_filter({9, 1, 5, 7}, 5));
    // Window 7 needs seven samples; otherwise nothing is written.
    EXPECT_EQ((std::vector<U8>(6, 0xEE)), s_filter({1, 2, 3, 4, 5, 6}, 7));
    // No samples, no output pointer: nothing happens.
    U_MEDIAN_vFilter(nullptr, nullptr, 10, 3);
}

TEST(UMedian, HugeWindowCostsOnlyTheSamples)
{
    // A window far longer than the data counts the padding in one step each.
    const std::vector<U8> d = {5, 200, 7};
    const std::vector<U8> o = s_filter(d, 0xFFFFFFFFU);
    // Output 0: the padding below is the current sample 5, just over half the
    // window. Outputs 1 and 2: the padding past the end (the last sample, 7)
    // reaches half the window first.
    EXPECT_EQ((std::vector<U8>{5, 7, 7}), o);
}

} // namespace
