// Number and text helpers, and the set-clock request.
#include "l_utils_fs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "h_memory.h"
#include "u_utils.h"

namespace {

TEST(LUtils, ItoaWritesSignedTextInAnyRadix)
{
    struct Case {
        int value;
        int radix;
        const char *text;
    };
    const Case cases[] = {
        {-42, 10, "-42"},
        {0, 10, "0"},
        {7, 10, "7"},
        {INT_MAX, 10, "2147483647"},
        {INT_MIN, 10, "-2147483648"},
        {255, 16, "FF"},
        {-255, 16, "-FF"},
        {35, 36, "Z"},
        {36, 36, "10"},
        {5, 2, "101"},
        // Binary of a large number has more digits than the text holds: cut.
        {INT_MAX, 2, "111111111111111"},
        {-1, 2, "-1"},
        {12, 1, ""},
        {12, 37, ""},
    };
    for (const Case &c : cases) {
        char buffer[ITOA_BUFFER_SIZE + 8];
        std::memset(buffer, 'x', sizeof(buffer));
        EXPECT_EQ(buffer, itoa(c.value, buffer, c.radix));
        EXPECT_STREQ(c.text, buffer) << c.value << " radix " << c.radix;
        EXPECT_LE(std::strlen(buffer) + 1, static_cast<std::size_t>(ITOA_BUFFER_SIZE));
    }
}

TEST(LUtils, AtohReadsUntilTheFirstOtherCharacter)
{
    struct Case {
        const char *text;
        U32 value;
    };
    const Case cases[] = {
        {"1F", 0x1F},
        {"ff", 0xFF},
        {"7fffffff", 0x7FFFFFFF},
        {"12 34", 0x12},
        {"", 0},
        {"-1", 0},
        // Letters count on past F: G is 16.
        {"1G", 0x20},
        // More digits than 32 bits hold wrap around.
        {"123456789", 0x23456789},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.value, atoh(c.text)) << c.text;
    }
    EXPECT_EQ(0U, atoh(nullptr));
}

TEST(LUtils, SetSysDateOnlyRecordsChangesOfAnHourOrMore)
{
    // 2023-11-14 22:13:20 UTC.
    const U32 base = 1700000000U;
    struct Step {
        U32 value;
        const char *logged; // nullptr: nothing happens
    };
    const Step steps[] = {
        {base, "set system date 2023.11.14-22:13:20 UTC"},
        {base + 1800, nullptr},      // 30 minutes later: ignored
        {base - 3599, nullptr},      // just under an hour earlier: ignored
        {base + 7200, "set system date 2023.11.15-00:13:20 UTC"},
        {base + 7200 - 3600, "set system date 2023.11.14-23:13:20 UTC"}, // an hour back
    };
    for (const Step &s : steps) {
        testing::internal::CaptureStdout();
        L_UTILS_vSetSysDate(s.value);
        const std::string out = testing::internal::GetCapturedStdout();
        if (s.logged == nullptr) {
            EXPECT_EQ(std::string::npos, out.find("set system date")) << s.value << ": " << out;
        } else {
            EXPECT_NE(std::string::npos, out.find(s.logged)) << s.value << ": " << out;
        }
    }
}

TEST(UUtils, StrdupCopiesIntoTheAllocator)
{
    char *copy = U_UTILS_strdup("Zanto");
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("Zanto", copy);
    H_MEMORY_vFree(copy);
    EXPECT_EQ(nullptr, U_UTILS_strdup(nullptr));
    const std::string huge(H_MEMORY_MAX_BLOCK, 'a'); // with its terminator one byte too long
    EXPECT_EQ(nullptr, U_UTILS_strdup(huge.c_str()));
}

} // namespace
