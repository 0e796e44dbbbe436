/*
 * Turns bytes into upper-case hexadecimal digits and digits back into bytes; u32Count counts bytes
 * both ways, so the text side spans twice that many characters.
 */
#include "u_hex.h"

#include <cctype>

namespace {

U8 s_u8Nibble(U8 c)
{
    if (c <= '9') {
        return static_cast<U8>(c - '0');
    }
    return static_cast<U8>(std::toupper(c) - 55);
}

} // namespace

void U_HEX_v2ASCII(const U8 *u8Input, U8 *u8Output, U32 u32Count)
{
    static constexpr char s_acDigits[] = "0123456789ABCDEF";
    for (U32 i = 0; i < u32Count; ++i) {
        u8Output[2 * i] = static_cast<U8>(s_acDigits[u8Input[i] >> 4]);
        u8Output[2 * i + 1] = static_cast<U8>(s_acDigits[u8Input[i] & 0x0F]);
    }
}

void U_HEX_v2Hex(const U8 *pInput, U8 *pOutput, U32 u32Count)
{
    for (U32 i = 0; i < u32Count; ++i) {
        // "3A" gives 3 << 4 = 48, plus 65 - 55 = 10, so 58.
        pOutput[i] = static_cast<U8>((s_u8Nibble(pInput[2 * i]) << 4) + s_u8Nibble(pInput[2 * i + 1]));
    }
}
