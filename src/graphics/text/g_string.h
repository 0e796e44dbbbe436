// Strings on the screen: what the rest of the system calls to draw and
// measure text.
//
// pString is 8-bit text in an 8-bit language and 16-bit big-endian text in a
// Unicode language (U_WSTRING_bIsUnicodeLanguage, read at every call). In a
// Unicode language a string that begins with a waypoint-symbol code 0xFDD0 +
// i (i < 30) shows the symbol's name in the current language first, then
// the rest of the string. Text is drawn with its baseline on the anchor,
// starting at the anchor's x, and touches only pixels inside the bitmap's
// clip rectangle.
#pragma once

#include "g_fonts.h"

// Number of waypoint symbols that have a name.
inline constexpr U32 G_STRING_WAYPOINT_SYMBOLS = 30;

// Draws the string and moves the anchor's x to its end; a null string draws
// nothing.
void G_STRING_vPut(BITMAP *pDest, COLOR colorFont, POINT *pAnchor, const FONT_DEF *pFont, const char *pString);
// The string four times in colorOutline, one pixel off diagonally each way,
// then once in colorFont on the anchor (which moves to the end).
void G_STRING_vPutWithOutline(BITMAP *pDest, COLOR colorFont, POINT *pAnchor, const FONT_DEF *pFont,
                              const char *pString, COLOR colorOutline);
// How far G_STRING_vPut would move the anchor; 0 for a null or empty string.
U32 G_STRING_u32GetWidth(const FONT_DEF *pFont, const char *pString);
// Rows of ink the string reaches above its baseline; 0 for a null or empty
// string.
U32 G_STRING_u32GetInkAbove(const FONT_DEF *pFont, const char *pString);
// G_FONTS_u32GetHeight.
U32 G_STRING_u32GetHeight(const FONT_DEF *pFont);
