// Language text: every user-visible text is a table of one entry per
// language, indexed by nCurrentLanguage(). The tables are generated from
// data/text/strings/ (lang_text.h declares them); every entry is non-null and
// ends with two zero bytes, so it is terminated both as 8-bit text
// (languages 0 to 21) and as 16-bit big-endian text (languages 22 to 26).
#pragma once

#include "types.h"
#include "language.h"

typedef const char *ARRAY_OF_STRING_PTRS[NUMBER_OF_LANGUAGES];

// The current language: "SLNG" when it exists, is fresh and is below 27,
// else LANGUAGE_ENGLISH (0).
int nCurrentLanguage(void);

// TRUE for the languages whose texts are 16-bit (22 to 26).
BOOLEAN U_LANG_bIsUnicodeLanguage(U32 u32Language);

// Entry u32Language of a text table, with fallbacks that keep the text's form
// right: a language of 27 or more reads as English; a null entry falls back
// to English (to LANGUAGE_ENGLISH_UNICODE for a 16-bit language); a null
// table or no usable entry gives an empty text. Never null.
const char *U_LANG_pcTextIn(const char *const *ppcTable, U32 u32Language);
// The same in the current language.
const char *U_LANG_pcText(const char *const *ppcTable);

// An empty text in either form (two zero bytes).
extern const char g_acEmptyText[2];
