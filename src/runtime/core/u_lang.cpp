// Language text lookup with fallbacks that never hand out a null pointer or
// text of the wrong width.
#include "u_lang.h"

const char g_acEmptyText[2] = {0, 0};

BOOLEAN U_LANG_bIsUnicodeLanguage(U32 u32Language)
{
    return (u32Language >= LANGUAGE_JAPANESE && u32Language <= LANGUAGE_ENGLISH_UNICODE) ? TRUE : FALSE;
}

const char *U_LANG_pcTextIn(const char *const *ppcTable, U32 u32Language)
{
    if (ppcTable == nullptr) {
        return g_acEmptyText;
    }
    if (u32Language >= static_cast<U32>(NUMBER_OF_LANGUAGES)) {
        u32Language = LANGUAGE_ENGLISH;
    }
    if (ppcTable[u32Language] != nullptr) {
        return ppcTable[u32Language];
    }
    // A 16-bit language must not be handed 8-bit English: its readers would
    // take two characters for one.
    const U32 u32Fallback = U_LANG_bIsUnicodeLanguage(u32Language) ? LANGUAGE_ENGLISH_UNICODE : LANGUAGE_ENGLISH;
    if (ppcTable[u32Fallback] != nullptr) {
        return ppcTable[u32Fallback];
    }
    return g_acEmptyText;
}

const char *U_LANG_pcText(const char *const *ppcTable)
{
    return U_LANG_pcTextIn(ppcTable, static_cast<U32>(nCurrentLanguage()));
}
