// 16-bit and 8-bit text operations that follow the current language's form.
#include "u_wstring.h"

#include <atomic>
#include <cstring>

#include "u_lang.h"

namespace {

// Set from the current language by U_WSTRING_vUpdateCurrentLanguage (menu
// task), read by every task that builds text; a change shows in the next
// text built.
std::atomic<BOOLEAN> s_bUnicodeLang{FALSE};

inline bool s_bWide(BOOLEAN bForceUnicode)
{
    return bForceUnicode || s_bUnicodeLang.load(std::memory_order_relaxed);
}

// 16-bit character i (counted in characters) of big-endian text.
inline U16 s_u16At(const char *p, U32 u32Index)
{
    return static_cast<U16>(static_cast<U8>(p[2 * u32Index]) << 8 | static_cast<U8>(p[2 * u32Index + 1]));
}

inline void s_vPut(char *p, U32 u32Index, U16 u16Char)
{
    p[2 * u32Index] = static_cast<char>(u16Char >> 8);
    p[2 * u32Index + 1] = static_cast<char>(u16Char & 0xFF);
}

// Characters of 16-bit text before its terminator.
U32 s_u32WideChars(const char *p)
{
    U32 u32Count = 0;
    while (s_u16At(p, u32Count) != 0) {
        u32Count++;
    }
    return u32Count;
}

// Copies 16-bit text to position u32At (in characters) of the destination.
// With a limit of u32MaxChars characters (0: none) the terminator is written
// only when the text was shorter than the limit.
void s_vCopyWide(char *pDest, U32 u32At, const char *pSource, U32 u32MaxChars, bool bLimited)
{
    for (U32 u32Index = 0; !bLimited || u32Index < u32MaxChars; u32Index++) {
        const U16 u16Char = s_u16At(pSource, u32Index);
        s_vPut(pDest, u32At + u32Index, u16Char);
        if (u16Char == 0) {
            return;
        }
    }
}

// The same for 8-bit input widened to 0x00nn characters.
void s_vWidenNarrow(char *pDest, U32 u32At, const char *pSource, U32 u32MaxChars, bool bLimited)
{
    for (U32 u32Index = 0; !bLimited || u32Index < u32MaxChars; u32Index++) {
        const U8 u8Char = static_cast<U8>(pSource[u32Index]);
        s_vPut(pDest, u32At + u32Index, u8Char);
        if (u8Char == 0) {
            return;
        }
    }
}

// Widening of either form of input: 16-bit input is copied, 8-bit widened.
void s_vWiden(char *pDest, U32 u32At, const char *pSource, U32 u32MaxLen)
{
    const bool bLimited = u32MaxLen != 0;
    const U32 u32MaxChars = u32MaxLen / 2;
    if (U_WSTRING_bIsWideText(pSource)) {
        s_vCopyWide(pDest, u32At, pSource, u32MaxChars, bLimited);
    } else {
        s_vWidenNarrow(pDest, u32At, pSource, u32MaxChars, bLimited);
    }
}

bool s_bIsMarker(U16 u16Char, BOOLEAN bBraceBracketed)
{
    return U_WSTRING_bIsCharEqual(u16Char, '#') || (bBraceBracketed && U_WSTRING_bIsCharEqual(u16Char, '{'));
}

} // namespace

void U_WSTRING_vUpdateCurrentLanguage(void)
{
    s_bUnicodeLang.store(U_LANG_bIsUnicodeLanguage(static_cast<U32>(nCurrentLanguage())),
                         std::memory_order_relaxed);
}

BOOLEAN U_WSTRING_bIsUnicodeLanguage(void)
{
    return s_bUnicodeLang.load(std::memory_order_relaxed);
}

BOOLEAN U_WSTRING_bIsWideText(const char *pString)
{
    if (pString == nullptr) {
        return FALSE;
    }
    // Both bytes are read: Latin 16-bit text begins with a zero byte. Any
    // first unit with a zero high byte counts, not only ASCII: a widened
    // Latin-1 text (0x00C4...) must read as 16-bit again, or a second
    // widening would take its leading zero byte for an empty 8-bit text.
    const U16 u16First = s_u16At(pString, 0);
    return (u16First < 0x100 || u16First >= 0xFF00 || (u16First >= 0x30A0 && u16First <= 0x30FF) ||
            (u16First >= 0xFDD0 && u16First <= 0xFDFF))
               ? TRUE
               : FALSE;
}

U32 U_WSTRING_u32w_strlen(const char *pUniStr, BOOLEAN bForceUnicode)
{
    if (pUniStr == nullptr) {
        return 0;
    }
    if (s_bWide(bForceUnicode)) {
        return 2 * s_u32WideChars(pUniStr);
    }
    return static_cast<U32>(std::strlen(pUniStr));
}

void U_WSTRING_vw_strncpy(char *pDest, const char *pSource, U32 u32MaxLen, BOOLEAN bForceUnicode)
{
    if (s_bWide(bForceUnicode)) {
        s_vCopyWide(pDest, 0, pSource, u32MaxLen / 2, u32MaxLen != 0);
    } else if (u32MaxLen != 0) {
        std::strncpy(pDest, pSource, u32MaxLen);
    } else {
        std::strcpy(pDest, pSource);
    }
}

void U_WSTRING_vw_strncat(char *pDest, const char *pSource, U32 u32MaxLen, BOOLEAN bForceUnicode)
{
    if (s_bWide(bForceUnicode)) {
        s_vCopyWide(pDest, s_u32WideChars(pDest), pSource, u32MaxLen / 2, u32MaxLen != 0);
    } else if (u32MaxLen != 0) {
        std::strncat(pDest, pSource, u32MaxLen);
    } else {
        std::strcat(pDest, pSource);
    }
}

S32 U_WSTRING_s32w_strncmp(const char *pSource1, const char *pSource2, U32 u32MaxLen)
{
    if (!s_bWide(FALSE)) {
        return (u32MaxLen != 0) ? std::strncmp(pSource1, pSource2, u32MaxLen) : std::strcmp(pSource1, pSource2);
    }
    const U32 u32MaxChars = u32MaxLen / 2;
    for (U32 u32Index = 0; u32MaxLen == 0 || u32Index < u32MaxChars; u32Index++) {
        const U16 u16A = s_u16At(pSource1, u32Index);
        const U16 u16B = s_u16At(pSource2, u32Index);
        if (u16A != u16B) {
            return static_cast<S32>(u16A) - static_cast<S32>(u16B);
        }
        if (u16A == 0) {
            break;
        }
    }
    return 0;
}

const char *U_WSTRING_pw_strchr(const char *pSource, U16 sChar)
{
    if (!s_bWide(FALSE)) {
        return (sChar > 0xFF) ? nullptr : std::strchr(pSource, sChar);
    }
    for (U32 u32Index = 0;; u32Index++) {
        const U16 u16Char = s_u16At(pSource, u32Index);
        if (u16Char == sChar) {
            return pSource + 2 * u32Index;
        }
        if (u16Char == 0) {
            return nullptr;
        }
    }
}

const char *U_WSTRING_pw_strstr(const char *pS1, const char *pS2)
{
    if (!s_bWide(FALSE)) {
        return std::strstr(pS1, pS2);
    }
    const U32 u32Len1 = s_u32WideChars(pS1);
    const U32 u32Len2 = s_u32WideChars(pS2);
    if (u32Len2 == 0) {
        return pS1;
    }
    for (U32 u32At = 0; u32At + u32Len2 <= u32Len1; u32At++) {
        if (std::memcmp(pS1 + 2 * u32At, pS2, 2 * u32Len2) == 0) {
            return pS1 + 2 * u32At;
        }
    }
    return nullptr;
}

void U_WSTRING_vAscii2Unicode(char *pUnicode, const char *pASCII, U32 u32MaxLen, BOOLEAN bForceUnicode)
{
    if (s_bWide(bForceUnicode)) {
        s_vWiden(pUnicode, 0, pASCII, u32MaxLen);
    } else if (u32MaxLen != 0) {
        std::strncpy(pUnicode, pASCII, u32MaxLen);
    } else {
        std::strcpy(pUnicode, pASCII);
    }
}

void U_WSTRING_vAscii2UnicodeCat(char *pUnicode, const char *pASCII, U32 u32MaxLen)
{
    if (s_bWide(FALSE)) {
        s_vWiden(pUnicode, s_u32WideChars(pUnicode), pASCII, u32MaxLen);
    } else if (u32MaxLen != 0) {
        std::strncat(pUnicode, pASCII, u32MaxLen);
    } else {
        std::strcat(pUnicode, pASCII);
    }
}

void U_WSTRING_vUnicode2Ascii(char *pASCII, const char *pUnicode, U32 u32MaxLen, BOOLEAN bForceUnicode)
{
    if (!s_bWide(bForceUnicode) || !U_WSTRING_bIsWideText(pUnicode)) {
        if (u32MaxLen != 0) {
            std::strncpy(pASCII, pUnicode, u32MaxLen);
        } else {
            std::strcpy(pASCII, pUnicode);
        }
        return;
    }
    // With a limit, at most u32MaxLen - 1 input bytes are converted, in whole
    // characters, so the result and its terminator always fit.
    const bool bLimited = u32MaxLen != 0;
    const U32 u32MaxChars = bLimited ? u32MaxLen / 2 : 0;
    U32 u32Out = 0;
    for (U32 u32Index = 0; !bLimited || u32Index < u32MaxChars; u32Index++) {
        const U16 u16Char = s_u16At(pUnicode, u32Index);
        if (u16Char == 0) {
            break;
        }
        if (u16Char >= 0xFDD0 && u16Char <= 0xFDFF) {
            continue; // waypoint symbols have no 8-bit form
        }
        char cOut = '_';
        if (u16Char < 0xFF) {
            cOut = static_cast<char>(u16Char);
        } else if (u16Char == 0x3000) {
            cOut = ' ';
        } else if (u16Char >= 0xFF01 && u16Char <= 0xFF5E) {
            cOut = static_cast<char>(u16Char - 0xFEE0);
        }
        pASCII[u32Out++] = cOut;
    }
    pASCII[u32Out] = 0;
}

namespace {

// The bounded append of both: 8-bit or 16-bit source, current-form line.
void s_vAppend(char *pLine, U32 u32Bytes, const char *pSource, bool bSourceWide)
{
    const bool bWideOut = s_bWide(FALSE);
    const U32 u32Unit = bWideOut ? 2U : 1U;
    if (pLine == nullptr || pSource == nullptr || u32Bytes < 2 * u32Unit) {
        return;
    }
    U32 u32At = 0;
    while (u32At + u32Unit <= u32Bytes - u32Unit &&
           (bWideOut ? s_u16At(pLine, u32At / 2) : static_cast<U8>(pLine[u32At])) != 0) {
        u32At += u32Unit;
    }
    for (U32 i = 0;; i++) {
        const U16 u16Char = bSourceWide ? s_u16At(pSource, i) : static_cast<U8>(pSource[i]);
        if (u16Char == 0 || u32At + 2 * u32Unit > u32Bytes) {
            break;
        }
        if (bWideOut) {
            s_vPut(pLine, u32At / 2, u16Char);
        } else {
            pLine[u32At] = static_cast<char>(u16Char);
        }
        u32At += u32Unit;
    }
    pLine[u32At] = 0;
    if (bWideOut) {
        pLine[u32At + 1] = 0;
    }
}

} // namespace

void U_WSTRING_vAppendNarrow(char *pLine, U32 u32Bytes, const char *pNarrow)
{
    s_vAppend(pLine, u32Bytes, pNarrow, false);
}

void U_WSTRING_vAppendText(char *pLine, U32 u32Bytes, const char *pText)
{
    s_vAppend(pLine, u32Bytes, pText, s_bWide(FALSE));
}

void U_WSTRING_vReplaceNarrowWithWide(char *pString)
{
    if (!s_bWide(FALSE) || U_WSTRING_bIsWideText(pString)) {
        return;
    }
    char acScratch[1024];
    const std::size_t uLen = strnlen(pString, sizeof acScratch - 1);
    std::memcpy(acScratch, pString, uLen);
    acScratch[uLen] = 0;
    s_vWidenNarrow(pString, 0, acScratch, 0, false);
}

BOOLEAN U_WSTRING_bIsStringNull(const char *pString)
{
    if (pString == nullptr || pString[0] != 0) {
        return pString == nullptr ? TRUE : FALSE;
    }
    return (!s_bWide(FALSE) || pString[1] == 0) ? TRUE : FALSE;
}

BOOLEAN U_WSTRING_bIsCharEqual(U16 u16Unicode, U16 u16Char)
{
    return (u16Unicode == u16Char || u16Unicode == static_cast<U16>(u16Char + 0xFEE0)) ? TRUE : FALSE;
}

void U_WSTRING_vReplaceCrossHatchWithWString(const char *pUnicodeIn, char *pUnicodeOut,
                                             const char *const *pArgStrings, int nArgCount,
                                             BOOLEAN bFixedWidth, BOOLEAN bBraceBracketed)
{
    U32 u32In = 0;
    U32 u32Out = 0;
    int nArg = 0;
    for (;;) {
        const U16 u16Char = s_u16At(pUnicodeIn, u32In);
        if (u16Char == 0) {
            break;
        }
        if (nArg >= nArgCount || !s_bIsMarker(u16Char, bBraceBracketed)) {
            s_vPut(pUnicodeOut, u32Out++, u16Char);
            u32In++;
            continue;
        }
        // The marker gives way to the argument (without its terminator).
        const char *pArg = pArgStrings[nArg++];
        U32 u32ArgChars = 0;
        if (pArg != nullptr) {
            for (U16 u16ArgChar; (u16ArgChar = s_u16At(pArg, u32ArgChars)) != 0; u32ArgChars++) {
                s_vPut(pUnicodeOut, u32Out++, u16ArgChar);
            }
        }
        u32In++;
        // Fixed width: the argument also takes the place of as many template
        // characters after the marker as it has characters.
        if (bFixedWidth) {
            for (U32 u32Skip = 0; u32Skip < u32ArgChars && s_u16At(pUnicodeIn, u32In) != 0; u32Skip++) {
                u32In++;
            }
        }
        if (bBraceBracketed) {
            U16 u16Skipped;
            do {
                u16Skipped = s_u16At(pUnicodeIn, u32In);
                if (u16Skipped != 0) {
                    u32In++;
                }
            } while (u16Skipped != 0 && !U_WSTRING_bIsCharEqual(u16Skipped, '}'));
        }
    }
    s_vPut(pUnicodeOut, u32Out, 0);
}

void U_WSTRING_vReplaceCrossHatchWithNString(const char *pUnicodeIn, char *pUnicodeOut,
                                             const char *const *pArgStrings, int nArgCount,
                                             BOOLEAN bFixedWidth, BOOLEAN bBraceBracketed)
{
    // Each argument is widened into its own 16-character slot; more
    // arguments, or longer ones, than the slots hold are cut, never written
    // past the slots.
    constexpr U32 kSlotBytes = 2 * (U_WSTRING_NSTRING_MAX_CHARS + 1);
    char aacSlots[U_WSTRING_NSTRING_MAX_ARGS][kSlotBytes];
    const char *apcArgs[U_WSTRING_NSTRING_MAX_ARGS];
    if (nArgCount > U_WSTRING_NSTRING_MAX_ARGS) {
        nArgCount = U_WSTRING_NSTRING_MAX_ARGS;
    }
    for (int nArg = 0; nArg < nArgCount; nArg++) {
        const char *pArg = (pArgStrings[nArg] != nullptr) ? pArgStrings[nArg] : g_acEmptyText;
        s_vWiden(aacSlots[nArg], 0, pArg, kSlotBytes - 2);
        s_vPut(aacSlots[nArg], U_WSTRING_NSTRING_MAX_CHARS, 0); // an argument that filled the slot
        apcArgs[nArg] = aacSlots[nArg];
    }
    U_WSTRING_vReplaceCrossHatchWithWString(pUnicodeIn, pUnicodeOut, apcArgs, nArgCount, bFixedWidth,
                                            bBraceBracketed);
}
