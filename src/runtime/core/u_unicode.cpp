// The unit's 8-bit character sets against 16-bit characters.
#include "u_unicode.h"

#include "charset.h"
#include "language.h"

namespace {

// The 8-bit set of a language, or -1 when it has none.
int s_nEightBitSet(U32 u32Language)
{
    if (u32Language >= static_cast<U32>(NUMBER_OF_LANGUAGES)) {
        return -1;
    }
    const FONT_SET eSet = g_eFontSet[u32Language];
    // The set number is also the charMap column, so both conversions index the table with it
    // directly.
    return (eSet == FONT_SET_1 || eSet == FONT_SET_2) ? static_cast<int>(eSet) : -1;
}

void s_vWriteError(char *ovStr, int nMaxLen)
{
    static constexpr char kError[] = "U-ERR";
    int nAt = 0;
    // One byte stays free for the terminator: nMaxLen 4 gives "U-E", 1 gives just the terminator.
    for (; nAt < nMaxLen - 1 && kError[nAt] != 0; nAt++) {
        ovStr[nAt] = kError[nAt];
    }
    if (nMaxLen > 0) {
        ovStr[nAt] = 0;
    }
}

} // namespace

void U_UNICODE_vFromOV(U16 *uStr, const char *ovStr, int nMaxLen, U32 u32Language)
{
    // The terminator below is stored unconditionally, so a buffer without room for it must be left
    // untouched.
    if (nMaxLen <= 0) {
        return;
    }
    const int nSet = s_nEightBitSet(u32Language);
    int nOut = 0;
    if (nSet >= 0) {
        for (; nOut < nMaxLen - 1 && ovStr[nOut] != 0; nOut++) {
            const U8 u8Byte = static_cast<U8>(ovStr[nOut]);
            U16 u16Char = '.';
            // The first matching row wins, so table order decides when a byte appears in several
            // rows.
            for (const UNICODE_TABLE_ROW &row : Unicode_Table_Hex) {
                if (row.charMap[nSet] == u8Byte) {
                    u16Char = row.uniValue;
                    break;
                }
            }
            uStr[nOut] = u16Char;
        }
    }
    uStr[nOut] = 0;
}

void U_UNICODE_vToOV(char *ovStr, const U16 *uStr, int nMaxLen, U32 u32Language)
{
    const int nSet = s_nEightBitSet(u32Language);
    if (nSet < 0 || nMaxLen <= 1) {
        s_vWriteError(ovStr, nMaxLen);
        return;
    }
    int nOut = 0;
    // The indexes advance separately because a dropped character takes no output; the limit counts
    // bytes written, not characters read.
    for (int nIn = 0; uStr[nIn] != 0 && nOut < nMaxLen - 1; nIn++) {
        for (const UNICODE_TABLE_ROW &row : Unicode_Table_Hex) {
            // A zero entry marks a character the set lacks; storing it would end the text early.
            if (row.uniValue == uStr[nIn] && row.charMap[nSet] != 0) {
                ovStr[nOut++] = static_cast<char>(row.charMap[nSet]);
                break;
            }
        }
    }
    // Empty input also ends here, and so reads "U-ERR" rather than empty.
    if (nOut == 0) {
        s_vWriteError(ovStr, nMaxLen);
        return;
    }
    ovStr[nOut] = 0;
}
