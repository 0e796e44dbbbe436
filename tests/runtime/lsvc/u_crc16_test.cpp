// CRC-16 (polynomial 0x1021, augmented form) against the worked examples and
// the standard check string.
#include "u_crc16.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

U16 s_crcOf(const std::vector<U8> &bytes)
{
    U16 crc = 0xFFFF; // overwritten by the start flag
    U_CRC16_vCrc16(&crc, bytes.data(), static_cast<U16>(bytes.size()), TRUE);
    return crc;
}

std::vector<U8> s_bytes(const std::string &text)
{
    return std::vector<U8>(text.begin(), text.end());
}

TEST(UCrc16, WorkedExamples)
{
    // The data byte is shifted into the register: "abc" from 0.
    EXPECT_EQ(0x1EE4, s_crcOf(s_bytes("abc")));
    // The check string followed by two zero bytes gives its CRC-16/XMODEM.
    std::vector<U8> check = s_bytes("123456789");
    check.push_back(0);
    check.push_back(0);
    EXPECT_EQ(0x31C3, s_crcOf(check));
}

TEST(UCrc16, MessageFollowedByItsCrcLeavesZero)
{
    std::vector<U8> message = s_bytes("The quick brown fox");
    std::vector<U8> augmented = message;
    augmented.push_back(0);
    augmented.push_back(0);
    const U16 crc = s_crcOf(augmented);
    message.push_back(static_cast<U8>(crc >> 8));
    message.push_back(static_cast<U8>(crc & 0xFF));
    EXPECT_EQ(0, s_crcOf(message));
}

TEST(UCrc16, PiecesAndBytesGiveTheSameRegister)
{
    const std::vector<U8> data = s_bytes("123456789");
    U16 whole = s_crcOf(data);

    U16 pieces = 0;
    U_CRC16_vCrc16(&pieces, data.data(), 4, TRUE);
    U_CRC16_vCrc16(&pieces, data.data() + 4, 5, FALSE);
    EXPECT_EQ(whole, pieces);

    U16 stepped = 0;
    for (U8 b : data) {
        stepped = U_CRC16_u16CrcByte(b, stepped);
    }
    EXPECT_EQ(whole, stepped);
}

TEST(UCrc16, HighLowFeedsHighByteFirst)
{
    const U16 value = 0xA55A;
    U16 reg = 0x1234;
    U_CRC16_vCrcU16HighLow(&reg, &value, TRUE);
    EXPECT_EQ(0xA55A, reg); // two bytes into a zero register come out unchanged
    EXPECT_EQ(s_crcOf({0xA5, 0x5A}), reg);

    U16 a = 0x1D0F;
    U_CRC16_vCrcU16HighLow(&a, &value, FALSE);
    U16 b = U_CRC16_u16CrcByte(0x5A, U_CRC16_u16CrcByte(0xA5, 0x1D0F));
    EXPECT_EQ(b, a);
}

TEST(UCrc16, NullArgumentsChangeNothing)
{
    U16 reg = 0x4321;
    U_CRC16_vCrc16(&reg, nullptr, 10, FALSE);
    EXPECT_EQ(0x4321, reg);
    U_CRC16_vCrc16(nullptr, reinterpret_cast<const U8 *>("x"), 1, TRUE); // must not crash
    U_CRC16_vCrcU16HighLow(&reg, nullptr, TRUE);
    EXPECT_EQ(0x4321, reg);
}

} // namespace
