// Base64 coding: the standard test vectors, padding rules and bad text.
#include "base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "h_memory.h"

namespace {

// Wraps the two coding calls in helpers that turn C blocks into std::string, so the tests can
// compare by value. Each helper copies the result, hands the block back through H_MEMORY_vFree and
// reports a refusal as "<null>". The tests run known pairs and generated bytes through both
// helpers, then check short padding, refused input and the separate validity check.
std::string s_encode(const std::string &bytes)
{
    char *text = BASE64_pcEncode(reinterpret_cast<const U8 *>(bytes.data()), static_cast<U32>(bytes.size()));
    if (text == nullptr) {
        return "<null>";
    }
    std::string result(text);
    H_MEMORY_vFree(text);
    return result;
}

std::string s_decode(const char *text)
{
    // Starts at -1 so that a refused decode is seen to store 0 itself.
    int length = -1;
    U8 *bytes = BASE64_pu8Decode(text, &length);
    if (bytes == nullptr) {
        EXPECT_EQ(0, length);
        return "<null>";
    }
    // Built from the reported length, because decoded bytes may include zeros.
    std::string result(reinterpret_cast<const char *>(bytes), static_cast<std::size_t>(length));
    H_MEMORY_vFree(bytes);
    return result;
}

struct Vector {
    const char *plain;
    const char *coded;
};

// The test vectors of the base64 standard.
const Vector VECTORS[] = {
    {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};

TEST(Base64, StandardVectorsBothWays)
{
    for (const Vector &v : VECTORS) {
        EXPECT_EQ(v.coded, s_encode(v.plain));
        EXPECT_EQ(v.plain, s_decode(v.coded));
        EXPECT_TRUE(BASE64_bIsBase64(v.coded)) << v.coded;
    }
}

TEST(Base64, EveryByteValueRoundTrips)
{
    std::string all;
    for (int i = 0; i < 256; ++i) {
        all.push_back(static_cast<char>(i));
    }
    // Lengths run 1, 38, 75 up to 223. As 37 leaves 1 when divided by 3, they cycle through two,
    // one and no padding characters.
    for (std::size_t n = 1; n <= all.size(); n += 37) {
        const std::string part = all.substr(0, n);
        const std::string coded = s_encode(part);
        EXPECT_EQ(part, s_decode(coded.c_str())) << n;
    }
}

TEST(Base64, MissingPaddingShortensTheLastGroup)
{
    EXPECT_EQ("foob", s_decode("Zm9vYg"));
    EXPECT_EQ("fooba", s_decode("Zm9vYmE"));
    EXPECT_EQ("", s_decode(""));
}

TEST(Base64, RefusesWhatItCannotCode)
{
    EXPECT_EQ("<null>", s_encode(""));
    EXPECT_EQ(nullptr, BASE64_pcEncode(nullptr, 3));
    EXPECT_EQ("<null>", s_decode("Zm9v!mFy")) << "a byte outside the alphabet";
    EXPECT_EQ("<null>", s_decode("Zm9v Zg=="));
    EXPECT_EQ(nullptr, BASE64_pu8Decode(nullptr, nullptr));
    // A text that would not fit the largest block is refused, not fatal.
    const std::vector<U8> big(H_MEMORY_MAX_BLOCK, 0x41);
    // Coding needs four characters for three bytes, so an input already as large as the biggest
    // block cannot fit.
    EXPECT_EQ(nullptr, BASE64_pcEncode(big.data(), static_cast<U32>(big.size())));
}

TEST(Base64, Validity)
{
    struct Case {
        const char *text;
        bool valid;
    };
    const Case cases[] = {
        {"", true},       {"Zg==", true},   {"Zm8=", true},     {"Zm9v", true},  {"Zg=", false},
        {"Zm9vY", false}, {"=Zg=", false},  {"Zm9v=Zg=", false}, {"Zm9v!A==", false}, {"Z===", true},
        {"ab+/", true},   {"ab-_", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.valid ? TRUE : FALSE, BASE64_bIsBase64(c.text)) << "\"" << c.text << "\"";
    }
    EXPECT_EQ(FALSE, BASE64_bIsBase64(nullptr));
}

} // namespace
