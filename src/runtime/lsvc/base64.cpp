// Base64 encoding and decoding.
#include "base64.h"

#include <array>
#include <cstring>

#include "h_memory.h"

namespace {

constexpr char s_cBase64Chars[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr U8 BASE64_PAD = 64;     // decode value of "="
constexpr U8 BASE64_INVALID = 65; // decode value of every byte outside the alphabet

// Value 0-63 of each alphabet character, 64 for "=", 65 for any other byte;
// derived from the alphabet so the two cannot disagree.
constexpr std::array<U8, 256> s_vMakeDecode()
{
    std::array<U8, 256> au8Table{};
    for (auto &u8Entry : au8Table) {
        u8Entry = BASE64_INVALID;
    }
    for (U8 i = 0; i < 64; ++i) {
        au8Table[static_cast<U8>(s_cBase64Chars[i])] = i;
    }
    au8Table[static_cast<U8>('=')] = BASE64_PAD;
    return au8Table;
}

constexpr std::array<U8, 256> s_u8Base64Decode = s_vMakeDecode();

inline U8 s_u8Value(char c)
{
    return s_u8Base64Decode[static_cast<U8>(c)];
}

} // namespace

char *BASE64_pcEncode(const U8 *pu8Data, U32 u32Count)
{
    if (pu8Data == nullptr || u32Count == 0U) {
        return nullptr;
    }
    // Computed in 64 bits: a count near 4 GiB must not wrap to a small block.
    const U64 u64Size = (static_cast<U64>(u32Count) + 2U) / 3U * 4U + 1U;
    if (u64Size > H_MEMORY_MAX_BLOCK) {
        return nullptr;
    }
    char *pcText = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(u64Size)));
    U32 u32Out = 0;
    U32 i = 0;
    for (; i + 3U <= u32Count; i += 3U) {
        const U32 u32Group = (static_cast<U32>(pu8Data[i]) << 16) |
                             (static_cast<U32>(pu8Data[i + 1U]) << 8) | pu8Data[i + 2U];
        pcText[u32Out++] = s_cBase64Chars[(u32Group >> 18) & 63U];
        pcText[u32Out++] = s_cBase64Chars[(u32Group >> 12) & 63U];
        pcText[u32Out++] = s_cBase64Chars[(u32Group >> 6) & 63U];
        pcText[u32Out++] = s_cBase64Chars[u32Group & 63U];
    }
    const U32 u32Left = u32Count - i;
    if (u32Left != 0U) {
        U32 u32Group = static_cast<U32>(pu8Data[i]) << 16;
        if (u32Left == 2U) {
            u32Group |= static_cast<U32>(pu8Data[i + 1U]) << 8;
        }
        pcText[u32Out++] = s_cBase64Chars[(u32Group >> 18) & 63U];
        pcText[u32Out++] = s_cBase64Chars[(u32Group >> 12) & 63U];
        pcText[u32Out++] = (u32Left == 2U) ? s_cBase64Chars[(u32Group >> 6) & 63U] : '=';
        pcText[u32Out++] = '=';
    }
    pcText[u32Out] = '\0';
    return pcText;
}

U8 *BASE64_pu8Decode(const char *pcText, int *pnLength)
{
    if (pnLength != nullptr) {
        *pnLength = 0;
    }
    if (pcText == nullptr) {
        return nullptr;
    }
    const std::size_t uLength = std::strlen(pcText);
    // A byte outside the alphabet would decode to garbage bits; refuse the
    // text instead of handing back a block that looks valid.
    for (std::size_t i = 0; i < uLength; ++i) {
        if (s_u8Value(pcText[i]) == BASE64_INVALID) {
            return nullptr;
        }
    }
    const U64 u64Size = (static_cast<U64>(uLength) + 3U) / 4U * 3U;
    if (u64Size > H_MEMORY_MAX_BLOCK) {
        return nullptr;
    }
    U8 *pu8Out = static_cast<U8 *>(H_MEMORY_pvCalloc(1U, static_cast<U32>(u64Size)));

    U64 u64Decoded = 0;
    for (std::size_t uGroup = 0; uGroup < uLength; uGroup += 4U) {
        // A group ends at "=" or at the end of the text; the missing
        // characters count as zero bits.
        U32 u32Bits = 0;
        U32 u32Chars = 0;
        for (; u32Chars < 4U; ++u32Chars) {
            const std::size_t uAt = uGroup + u32Chars;
            if (uAt >= uLength || s_u8Value(pcText[uAt]) == BASE64_PAD) {
                break;
            }
            u32Bits |= static_cast<U32>(s_u8Value(pcText[uAt])) << (18U - 6U * u32Chars);
        }
        const std::size_t uOut = uGroup / 4U * 3U;
        pu8Out[uOut] = static_cast<U8>(u32Bits >> 16);
        pu8Out[uOut + 1U] = static_cast<U8>(u32Bits >> 8);
        pu8Out[uOut + 2U] = static_cast<U8>(u32Bits);
        // Each missing or "=" character of the last group takes one byte off
        // the decoded length; earlier groups always count three.
        const bool bLast = uGroup + 4U >= uLength;
        U32 u32Bytes = 3U;
        if (bLast) {
            const U32 u32Missing = 4U - u32Chars;
            u32Bytes = (u32Missing >= 3U) ? 0U : 3U - u32Missing;
        }
        u64Decoded += u32Bytes;
    }
    if (pnLength != nullptr) {
        *pnLength = static_cast<int>(u64Decoded);
    }
    return pu8Out;
}

BOOLEAN BASE64_bIsBase64(const char *pcText)
{
    if (pcText == nullptr) {
        return FALSE;
    }
    const std::size_t uLength = std::strlen(pcText);
    if (uLength % 4U != 0U) {
        return FALSE;
    }
    for (std::size_t i = 0; i < uLength; ++i) {
        const U8 u8Value = s_u8Value(pcText[i]);
        if (u8Value == BASE64_INVALID) {
            return FALSE;
        }
        if (u8Value == BASE64_PAD && i + 3U < uLength) {
            return FALSE;
        }
    }
    return TRUE;
}
