// Byte run-length coding.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "u_rle.h"

namespace {

// Checks the byte run-length code with worked streams, long runs, random blocks and blocks cut
// short. The first coded byte is the marker; a marker, a count less one and a value stand for a
// run, while other bytes are literals. The helpers compress and expand size the buffers, because
// neither coder call is told how much room the output has.
std::vector<U8> compress(const std::vector<U8> &in)
{
    // The rarest byte value fills at most 1/256 of the input, and a lone marker value costs one
    // extra byte. The final 1 is the leading marker.
    std::vector<U8> out(in.size() * 257 / 256 + 1);
    const S32 n = U_RLE_Compress(in.data(), out.data(), U32(in.size()));
    out.resize(size_t(n));
    return out;
}

std::vector<U8> expand(const std::vector<U8> &coded, size_t size)
{
    std::vector<U8> out(size);
    U_RLE_Uncompress(coded.data(), out.data(), U32(coded.size()));
    return out;
}

TEST(URle, CodesTheWorkedRuns)
{
    struct Case {
        std::vector<U8> input;
        std::vector<U8> coded;
    };
    std::vector<U8> runs = {1, 2};
    runs.insert(runs.end(), 200, 7);
    // Counts above 127 take two bytes with the top bit set: 200 sevens store 199 as 0x80, 199.
    const Case cases[] = {
        {{9}, {0, 9}},
        {{0}, {1, 0}},
        {{5, 5, 5}, {0, 5, 5, 5}},
        {{5, 5, 5, 5}, {0, 0, 3, 5}},       // marker 0 is rarest; run of four
        {{0, 1, 1, 1, 1}, {2, 0, 2, 3, 1}},  // marker 2: 0 literal, four 1s
        {{2, 0, 0}, {1, 2, 0, 0}},
        {runs, {0, 1, 2, 0, 0x80, 199, 7}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(compress(c.input), c.coded);
        EXPECT_EQ(expand(c.coded, c.input.size()), c.input);
    }
    // Every value present: the once-seen 0 is the marker and codes as 0, 0.
    std::vector<U8> all;
    for (int v = 0; v < 256; ++v) {
        all.push_back(U8(v));
    }
    for (int v = 1; v < 256; ++v) {
        all.push_back(U8(v));
    }
    const std::vector<U8> coded = compress(all);
    ASSERT_GE(coded.size(), 3u);
    EXPECT_EQ(std::vector<U8>(coded.begin(), coded.begin() + 3), (std::vector<U8>{0, 0, 0}));
    // The 511 input bytes grow by the leading marker and by the second byte for the single 0.
    EXPECT_EQ(coded.size(), all.size() + 2);
    EXPECT_EQ(expand(coded, all.size()), all);
    EXPECT_EQ(U_RLE_Compress(nullptr, nullptr, 0), 0);
}

TEST(URle, SplitsRunsLongerThan32768)
{
    const std::vector<U8> in(40000, 0x41);
    // The first run takes the limit of 32768, stored as 0xFFFF. The other 7232 store 7231 =
    // 0x1C3F, which becomes 0x9C, 0x3F.
    EXPECT_EQ(compress(in), (std::vector<U8>{0, 0, 0xFF, 0xFF, 0x41, 0, 0x9C, 0x3F, 0x41}));
    EXPECT_EQ(expand(compress(in), in.size()), in);
}

TEST(URle, RoundTripsBlocksWithinTheWorstCaseBound)
{
    std::mt19937 rng(3);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<U8> in;
        const size_t size = 1 + rng() % 3000;
        while (in.size() < size) {
            // Odd trials draw from all 256 values and even ones from three, which makes runs more
            // frequent.
            const U8 v = U8(rng() % (trial % 2 ? 256 : 3));
            in.insert(in.end(), 1 + ((rng() % 6 == 0) ? rng() % 500 : rng() % 3), v);
        }
        in.resize(size);
        const std::vector<U8> coded = compress(in);
        ASSERT_LE(coded.size(), in.size() * 257 / 256 + 1);
        ASSERT_EQ(expand(coded, in.size()), in) << trial;
    }
}

TEST(URle, ABlockCutInsideAnItemStopsThere)
{
    // Exact-size copies: reading one byte past the end would be caught.
    for (const std::vector<U8> &cut : {std::vector<U8>{0, 1, 0}, std::vector<U8>{0, 1, 0, 0x85},
                                        std::vector<U8>{0, 1, 0, 0x85, 3}, std::vector<U8>{0, 1, 0, 9}}) {
        std::vector<U8> out(4096, 0xEE);
        U_RLE_Uncompress(cut.data(), out.data(), U32(cut.size()));
        EXPECT_EQ(out[0], 1);
    }
}

} // namespace
