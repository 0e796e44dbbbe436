// The nibble run-length code: the worked streams, the coder's choices and
// round trips.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "u_rle_nibble.h"

namespace {

// Checks the nibble run-length code in both directions: streams written by hand are decoded one
// nibble at a time, and coder output is compared nibble by nibble, then verified and expanded
// again. A stream opens with its marker nibble. After that, a marker followed by a count of 0 to 2
// stands for one to three marker values, and a larger count is followed by the value to repeat.
// Counts are stored less one.
std::vector<U8> decode(const std::vector<U8> &stream, size_t count)
{
    NIBBLE_RLE_STATE state;
    U_RLE_NIBBLE_vInit(&state, stream.data());
    std::vector<U8> out;
    // The reader is given no stream length, so the caller must know how many nibbles to ask for.
    for (size_t i = 0; i < count; ++i) {
        out.push_back(U_RLE_NIBBLE_u8GetNext(&state));
    }
    return out;
}

std::vector<U8> nibblesOf(const std::vector<U8> &bytes, size_t count)
{
    std::vector<U8> out;
    for (size_t i = 0; i < count; ++i) {
        const U8 b = bytes[i / 2];
        // The high nibble comes first. Asking for an exact count leaves out a padding nibble at
        // the end.
        out.push_back((i % 2 == 0) ? U8(b >> 4) : U8(b & 0x0F));
    }
    return out;
}

TEST(URleNibble, DecodesTheWorkedStreams)
{
    struct Case {
        std::vector<U8> stream;
        std::vector<U8> nibbles;
    };
    // In the first stream F is the marker, 1 and 2 are literals, and F, 4, 5 means five 5s. In the
    // second the count takes two nibbles: 9 has its top bit set, so 9, 3 is 0x13 = 19, meaning
    // twenty 7s.
    const Case cases[] = {
        {{0xF1, 0x2F, 0x45}, {1, 2, 5, 5, 5, 5, 5}},
        {{0xFF, 0x93, 0x70}, std::vector<U8>(20, 7)},
        {{0xFF, 0x10}, {15, 15}},
        {{0xF3, 0xF2, 0x4F, 0x0F}, {3, 15, 15, 15, 4, 15}},
        // Runs continue across byte boundaries and into the next group.
        {{0x3A, 0x33, 0x5B, 0x00}, {10, 5, 5, 5, 5, 11, 0}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(decode(c.stream, c.nibbles.size()), c.nibbles);
    }
}

TEST(URleNibble, CoderPicksTheRarestMarkerAndReportsNoSaving)
{
    struct Case {
        std::vector<U8> input;
        S32 length;
        std::vector<U8> nibbles; // expected output nibbles (marker first); empty for -1
    };
    std::vector<U8> manyF(100, 0xFF);
    // Sixteen 0 nibbles become marker 1, then 1, 8, 15, 0, where 8, 15 is the count 15. The 200 F
    // nibbles exceed the limit of 128 per run and split into 128 and 72. In the last input each
    // value occurs once, so nothing can be saved.
    const Case cases[] = {
        {std::vector<U8>(8, 0x00), 3, {1, 1, 8, 15, 0}},
        {manyF, 5, {0, 0, 15, 15, 15, 0, 12, 7, 15}},
        {{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}, -1, {}},
    };
    for (const Case &c : cases) {
        std::vector<U8> out(c.input.size() + 1, 0xEE);
        const S32 n = U_RLE_NIBBLE_nCompress(c.input.data(), out.data(), S32(c.input.size()));
        EXPECT_EQ(n, c.length);
        if (n > 0) {
            EXPECT_EQ(nibblesOf(out, c.nibbles.size()), c.nibbles);
            EXPECT_TRUE(U_RLE_NIBBLE_bVerify(c.input.data(), out.data(), S32(c.input.size())));
        }
        // The coder never writes past the input's length.
        EXPECT_EQ(out.back(), 0xEE);
    }
    U8 marker = 0xEE;
    // Empty input still yields one byte that holds the marker.
    EXPECT_EQ(U_RLE_NIBBLE_nCompress(nullptr, &marker, 0), 1);
    EXPECT_EQ(marker >> 4, 0);
}

TEST(URleNibble, RoundTripsRunsOfEveryLength)
{
    std::mt19937 rng(11);
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<U8> nibbles;
        // Long runs (past 128) with a few literals and marker-valued runs.
        while (nibbles.size() < 600) {
            const U8 v = U8(rng() % 4);
            const size_t run = (rng() % 5 == 0) ? 1 + rng() % 300 : 1 + rng() % 4;
            nibbles.insert(nibbles.end(), run, v);
        }
        nibbles.resize(600);
        std::vector<U8> bytes(300);
        for (size_t i = 0; i < 300; ++i) {
            bytes[i] = U8((nibbles[2 * i] << 4) | nibbles[2 * i + 1]);
        }
        std::vector<U8> coded(300);
        const S32 n = U_RLE_NIBBLE_nCompress(bytes.data(), coded.data(), 300);
        if (n < 0) {
            continue;
        }
        ASSERT_TRUE(U_RLE_NIBBLE_bVerify(bytes.data(), coded.data(), 300)) << trial;
        std::vector<U8> back(300);
        U_RLE_NIBBLE_vDecompress(back.data(), coded.data(), 300);
        ASSERT_EQ(back, bytes);
        // A changed input no longer verifies.
        bytes[150] ^= 0x10;
        EXPECT_FALSE(U_RLE_NIBBLE_bVerify(bytes.data(), coded.data(), 300));
    }
}

} // namespace
