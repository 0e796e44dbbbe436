// Block copy, byte swap and base-36 digits.
#include "dd_util.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

// Every count around the piece boundaries (below 16, the 16-byte piece, the
// 32-byte loop) at every destination and source alignment: exactly the count
// is copied, nothing before or after is touched.
TEST(DdUtilMemcpy, CopiesExactlyTheCountAtEveryAlignment)
{
    const std::array<U32, 12> counts = {0, 1, 7, 8, 15, 16, 17, 31, 32, 33, 63, 1000};
    // With the largest offset, 15, there are still 33 bytes behind the block, so the check of 16
    // bytes after it stays inside the vector.
    constexpr std::size_t GUARD = 48;
    std::vector<U8> source(1000 + 2 * GUARD);
    for (std::size_t i = 0; i < source.size(); ++i) {
        // The step of 7 is odd, so 256 neighbouring bytes all differ and a copy from a shifted
        // source shows up.
        source[i] = static_cast<U8>(i * 7 + 1);
    }
    for (U32 count : counts) {
        for (std::size_t dstOff = 0; dstOff < 16; ++dstOff) {
            for (std::size_t srcOff = 0; srcOff < 16; srcOff += 5) {
                // A fresh buffer for each combination keeps an earlier copy from hiding a missing
                // or stray write.
                std::vector<U8> dest(count + 2 * GUARD, 0xEE);
                U8 *start = dest.data() + GUARD + dstOff;
                // The call must return the destination, as memcpy does.
                EXPECT_EQ(start, DD_UTIL_Memcpy(start, source.data() + srcOff, count));
                ASSERT_EQ(0, std::memcmp(start, source.data() + srcOff, count))
                    << "count " << count << " dst+" << dstOff << " src+" << srcOff;
                for (std::size_t i = 0; i < GUARD + dstOff; ++i) {
                    ASSERT_EQ(0xEE, dest[i]) << "wrote before the block, count " << count;
                }
                for (std::size_t i = GUARD + dstOff + count; i < dest.size() && i < GUARD + dstOff + count + 16;
                     ++i) {
                    ASSERT_EQ(0xEE, dest[i]) << "wrote past the block, count " << count;
                }
            }
        }
    }
}

TEST(DdUtilMemcpy, ProxiesCopyAndFill)
{
    std::array<U8, 40> src{};
    for (std::size_t i = 0; i < src.size(); ++i) {
        src[i] = static_cast<U8>(i);
    }
    std::array<U8, 40> a{}, b{};
    EXPECT_EQ(a.data(), DD_UTIL_FastMemcpyProxy(a.data(), src.data(), 40));
    EXPECT_EQ(b.data(), DD_UTIL_MemcpyProxy(b.data(), src.data(), 40));
    EXPECT_EQ(src, a);
    EXPECT_EQ(src, b);
    // Overwrites only the first ten bytes of the earlier copy: index 9 is the last one filled, and
    // index 10 still holds its copied value, 10.
    EXPECT_EQ(a.data(), DD_UTIL_MemsetProxy(a.data(), 0x5A, 10));
    EXPECT_EQ(0x5A, a[9]);
    EXPECT_EQ(10, a[10]);
}

TEST(DdUtil, EndianSwap)
{
    EXPECT_EQ(0x78563412U, DD_UTIL_EndianSwap(0x12345678U));
    EXPECT_EQ(0x000000FFU, DD_UTIL_EndianSwap(0xFF000000U));
    EXPECT_EQ(0x12345678U, DD_UTIL_EndianSwap(DD_UTIL_EndianSwap(0x12345678U)));
}

TEST(DdUtil, Base36DigitsRoundTrip)
{
    for (U8 v = 0; v < 36; ++v) {
        const char c = DD_UTIL_FormCapNumeric(v);
        EXPECT_EQ(v, DD_UTIL_XlatCapNumeric(c)) << "digit " << static_cast<int>(v);
    }
    EXPECT_EQ('0', DD_UTIL_FormCapNumeric(0));
    EXPECT_EQ('9', DD_UTIL_FormCapNumeric(9));
    EXPECT_EQ('A', DD_UTIL_FormCapNumeric(10));
    EXPECT_EQ('Z', DD_UTIL_FormCapNumeric(35));
    // 36 is the first value without a digit and gives a question mark instead of running past 'Z'.
    EXPECT_EQ('?', DD_UTIL_FormCapNumeric(36));
}

TEST(DdUtil, Base36OfOtherCharactersIsZero)
{
    struct Case {
        char c;
        U8 value;
    };
    // '@' and '[' are the neighbours of 'A' and 'Z', so they catch a range check that is off by
    // one. Lower case is not accepted as a digit. 0xC1 without its top bit is 0x41, 'A', hence 10.
    const Case cases[] = {
        {'Z', 35}, {'z', 0}, {'a', 0}, {'-', 0}, {' ', 0}, {'@', 0}, {'[', 0},
        // Only the low 7 bits count: 0xB5 reads as '5'.
        {static_cast<char>(0xB5), 5}, {static_cast<char>(0xC1), 10},
    };
    for (const Case &c : cases) {
        // The mask undoes sign extension where char is signed; otherwise 0xB5 would print as
        // ffffffb5.
        EXPECT_EQ(c.value, DD_UTIL_XlatCapNumeric(c.c)) << "char 0x" << std::hex << (c.c & 0xFF);
    }
}

} // namespace
