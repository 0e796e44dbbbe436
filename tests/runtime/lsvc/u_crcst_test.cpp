// Word-wise CRC-32 (MPEG-2 form) against values of a bit-by-bit reference.
#include "u_crcst.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text's bytes as big-endian words (the text length is a multiple of 4).
std::vector<U32> s_words(const std::string &text)
{
    std::vector<U32> words;
    for (std::size_t i = 0; i + 4 <= text.size(); i += 4) {
        // Each char goes through U8 first, because a signed char above 0x7F would otherwise spread
        // its sign into the higher bytes. "1234" becomes 0x31323334.
        words.push_back((static_cast<U32>(static_cast<U8>(text[i])) << 24) |
                        (static_cast<U32>(static_cast<U8>(text[i + 1])) << 16) |
                        (static_cast<U32>(static_cast<U8>(text[i + 2])) << 8) |
                        static_cast<U32>(static_cast<U8>(text[i + 3])));
    }
    return words;
}

TEST(UCrcst, MatchesCrc32Mpeg2)
{
    struct Case {
        const char *text;
        U32 crc;
    };
    const Case cases[] = {
        {"12345678", 0x49E3C2FBU},
        {"123456789abc", 0x8233D911U},
    };
    for (const Case &c : cases) {
        const std::vector<U32> words = s_words(c.text);
        // The count passed is in words, not bytes: 2 for the first text and 3 for the second.
        EXPECT_EQ(c.crc, U_CRCST_u32Calc(0xFFFFFFFFU, words.data(), static_cast<U32>(words.size())))
            << c.text;
    }
}

TEST(UCrcst, ContinuesAcrossCallsAndKeepsStartForNoWords)
{
    const std::vector<U32> words = s_words("123456789abc");
    const U32 whole = U_CRCST_u32Calc(0xFFFFFFFFU, words.data(), 3);
    const U32 first = U_CRCST_u32Calc(0xFFFFFFFFU, words.data(), 1);
    // The result of one call is the start value of the next, so one word and then two must equal
    // all three at once.
    EXPECT_EQ(whole, U_CRCST_u32Calc(first, words.data() + 1, 2));
    EXPECT_EQ(0x12345678U, U_CRCST_u32Calc(0x12345678U, words.data(), 0));
    // A null pointer returns the start value even with a count of 5.
    EXPECT_EQ(0x12345678U, U_CRCST_u32Calc(0x12345678U, nullptr, 5));
}

} // namespace
