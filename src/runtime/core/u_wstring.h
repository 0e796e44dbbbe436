// Text in either form of the user interface: 8-bit text (languages 0 to 21)
// or 16-bit big-endian text (languages 22 to 26).
//
// Both forms live in plain byte buffers. 16-bit text stores every character
// high byte first and ends with a 16-bit zero at an even offset; its lengths
// and limits are counted in bytes (two per character). Calls that take a
// bForceUnicode argument work on 16-bit text when it is TRUE or when the
// current language is a Unicode language; otherwise they are the plain 8-bit
// string operations. A limit u32MaxLen of 0 means "no limit".
#pragma once

#include "types.h"

// Widest argument U_WSTRING_vReplaceCrossHatchWithNString takes, in characters,
// and the number of arguments it takes at most.
inline constexpr U32 U_WSTRING_NSTRING_MAX_CHARS = 15;
inline constexpr int U_WSTRING_NSTRING_MAX_ARGS = 10;

// Sets the process-wide Unicode-language flag from the current language
// (nCurrentLanguage): TRUE for languages 22 to 26. Clear at start.
void U_WSTRING_vUpdateCurrentLanguage(void);
BOOLEAN U_WSTRING_bIsUnicodeLanguage(void);

// TRUE when the text is taken to be 16-bit already: its first 16-bit unit
// (big-endian) has a zero high byte (a Latin character or an empty text),
// is 0xFF00 or above, Katakana (0x30A0-0x30FF) or a waypoint-symbol code
// (0xFDD0-0xFDFF).
BOOLEAN U_WSTRING_bIsWideText(const char *pString);

// Length in bytes up to the terminator (16-bit zero in wide mode).
U32 U_WSTRING_u32w_strlen(const char *pUniStr, BOOLEAN bForceUnicode);
// Bounded copy and append; see the module for the exact termination rules.
void U_WSTRING_vw_strncpy(char *pDest, const char *pSource, U32 u32MaxLen, BOOLEAN bForceUnicode);
void U_WSTRING_vw_strncat(char *pDest, const char *pSource, U32 u32MaxLen, BOOLEAN bForceUnicode);
// Difference of the first differing characters, or 0 (current language's form).
S32 U_WSTRING_s32w_strncmp(const char *pSource1, const char *pSource2, U32 u32MaxLen);
// First position of the character (0 finds the terminator); null when absent.
const char *U_WSTRING_pw_strchr(const char *pSource, U16 sChar);
// First (even) position of pS2 in pS1; pS1 for an empty pS2; null when absent.
const char *U_WSTRING_pw_strstr(const char *pS1, const char *pS2);

// Widening: 8-bit bytes become 16-bit characters 0x00nn; input that already
// passes the wide-text test is copied as 16-bit text.
void U_WSTRING_vAscii2Unicode(char *pUnicode, const char *pASCII, U32 u32MaxLen, BOOLEAN bForceUnicode);
void U_WSTRING_vAscii2UnicodeCat(char *pUnicode, const char *pASCII, U32 u32MaxLen);
// Narrowing: 16-bit characters to 8-bit text; 8-bit input is copied.
void U_WSTRING_vUnicode2Ascii(char *pASCII, const char *pUnicode, U32 u32MaxLen, BOOLEAN bForceUnicode);
// Makes the buffer hold 16-bit text in wide mode (widens 8-bit content in
// place; the buffer must hold twice the content plus 2 bytes; content up to
// 1023 bytes). Nothing in 8-bit mode.
void U_WSTRING_vReplaceNarrowWithWide(char *pString);

// Appends to a line built of parts in the current text form, within a
// buffer of u32Bytes in all: an 8-bit text (a literal, a number), widened in
// wide mode, or a text already in the current form (a language text). Whole
// characters only; the line always stays terminated in its form.
void U_WSTRING_vAppendNarrow(char *pLine, U32 u32Bytes, const char *pNarrow);
void U_WSTRING_vAppendText(char *pLine, U32 u32Bytes, const char *pText);

BOOLEAN U_WSTRING_bIsStringNull(const char *pString);
// TRUE when the character is u16Char or its full-width form (u16Char + 0xFEE0).
BOOLEAN U_WSTRING_bIsCharEqual(U16 u16Unicode, U16 u16Char);

// Fills a 16-bit template: each marker ("#", or also "{" with bBraceBracketed,
// and their full-width forms) is replaced by the next 16-bit argument.
// bFixedWidth: an argument also overwrites as many template characters as it
// has. bBraceBracketed: after an argument the template is skipped past the
// next "}". Markers beyond nArgCount are copied unchanged. The output is
// always 16-bit text and always terminated.
void U_WSTRING_vReplaceCrossHatchWithWString(const char *pUnicodeIn, char *pUnicodeOut,
                                             const char *const *pArgStrings, int nArgCount,
                                             BOOLEAN bFixedWidth, BOOLEAN bBraceBracketed);
// The same with up to 10 8-bit arguments of at most 15 characters, widened first.
void U_WSTRING_vReplaceCrossHatchWithNString(const char *pUnicodeIn, char *pUnicodeOut,
                                             const char *const *pArgStrings, int nArgCount,
                                             BOOLEAN bFixedWidth, BOOLEAN bBraceBracketed);
