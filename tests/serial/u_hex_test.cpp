/*
 * Checks that bytes become upper-case hex digits, high nibble first, and that digits in either
 * case turn back into bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "u_hex.h"

namespace {

TEST(UHex, BytesToTextAndBack)
{
    const U8 au8In[] = {0x00, 0xAB, 0x7F, 0xF0};
    U8 au8Text[8];
    // The count is in bytes: 4 fill all eight characters, leaving no terminator.
    U_HEX_v2ASCII(au8In, au8Text, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(au8Text), 8), "00AB7FF0");
    struct Case {
        const char *pcText;
        U8 u8Byte;
    };
    for (const Case &c : {Case{"ab", 0xAB}, Case{"AB", 0xAB}, Case{"0f", 0x0F}, Case{"90", 0x90}}) {
        U8 u8Out = 0;
        U_HEX_v2Hex(reinterpret_cast<const U8 *>(c.pcText), &u8Out, 1);
        EXPECT_EQ(u8Out, c.u8Byte) << c.pcText;
    }
}

} // namespace
