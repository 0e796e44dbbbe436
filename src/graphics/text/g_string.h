// Strings on the screen: what the rest of the system calls to draw and
// measure text.
//
// Two kinds of text reach the screen, and the calls below keep them apart by
// type. A G_TEXT is a text in the current language's form: 8-bit text in an
// 8-bit language and 16-bit big-endian text in a Unicode language
// (U_WSTRING_bIsUnicodeLanguage, read at every call). A `const char *` is an
// 8-bit text that reads the same in every language (a number, a bearing, a
// unit sign formatted by the caller); only the ...Narrow calls take it. An
// 8-bit text handed to a 16-bit walk would be read past its end, so the
// calls that take a G_TEXT refuse a `const char *` at compile time. In a
// Unicode language a string that begins with a waypoint-symbol code 0xFDD0 +
// i (i < 30) shows the symbol's name in the current language first, then
// the rest of the string. Text is drawn with its baseline on the anchor,
// starting at the anchor's x, and touches only pixels inside the bitmap's
// clip rectangle.
#pragma once

#include "g_fonts.h"
#include "g_text.h"

// Number of waypoint symbols that have a name.
inline constexpr U32 G_STRING_WAYPOINT_SYMBOLS = 30;

// Draws the string and moves the anchor's x to its end; no text draws
// nothing.
void G_STRING_vPut(BITMAP *pDest, COLOR colorFont, POINT *pAnchor, const FONT_DEF *pFont, G_TEXT text);
// The string four times in colorOutline, one pixel off diagonally each way,
// then once in colorFont on the anchor (which moves to the end).
void G_STRING_vPutWithOutline(BITMAP *pDest, COLOR colorFont, POINT *pAnchor, const FONT_DEF *pFont, G_TEXT text,
                              COLOR colorOutline);
// How far G_STRING_vPut would move the anchor; 0 for no text or an empty one.
U32 G_STRING_u32GetWidth(const FONT_DEF *pFont, G_TEXT text);
// Rows of ink the string reaches above its baseline; 0 for no text or an
// empty one.
U32 G_STRING_u32GetInkAbove(const FONT_DEF *pFont, G_TEXT text);
// An 8-bit text is refused here: it goes to the ...Narrow calls below.
void G_STRING_vPut(BITMAP *, COLOR, POINT *, const FONT_DEF *, const char *) = delete;
void G_STRING_vPutWithOutline(BITMAP *, COLOR, POINT *, const FONT_DEF *, const char *, COLOR) = delete;
U32 G_STRING_u32GetWidth(const FONT_DEF *, const char *) = delete;
U32 G_STRING_u32GetInkAbove(const FONT_DEF *, const char *) = delete;
// G_FONTS_u32GetHeight.
U32 G_STRING_u32GetHeight(const FONT_DEF *pFont);

// 8-bit text that reads the same in every language, whatever the current
// language: drawn as it stands in an 8-bit language and widened to 16-bit
// characters 0x00nn first in a Unicode language. At most
// G_STRING_NARROW_MAX_CHARS characters are shown.
inline constexpr U32 G_STRING_NARROW_MAX_CHARS = 63;
void G_STRING_vPutNarrow(BITMAP *pDest, COLOR colorFont, POINT *pAnchor, const FONT_DEF *pFont,
                         const char *pNarrow);
void G_STRING_vPutNarrowWithOutline(BITMAP *pDest, COLOR colorFont, POINT *pAnchor, const FONT_DEF *pFont,
                                    const char *pNarrow, COLOR colorOutline);
U32 G_STRING_u32GetWidthNarrow(const FONT_DEF *pFont, const char *pNarrow);
U32 G_STRING_u32GetInkAboveNarrow(const FONT_DEF *pFont, const char *pNarrow);

// An 8-bit text in the current language's form: the text itself in an 8-bit
// language, its widened copy in a Unicode language. Lives as long as the
// object; the text is cut at G_STRING_NARROW_MAX_CHARS characters.
class G_STRING_IN_FORM {
public:
    explicit G_STRING_IN_FORM(const char *pNarrow);
    G_STRING_IN_FORM(const G_STRING_IN_FORM &) = delete;
    G_STRING_IN_FORM &operator=(const G_STRING_IN_FORM &) = delete;
    G_TEXT text() const { return G_TEXT::InForm(m_pcText); }

private:
    char m_acWide[2 * (G_STRING_NARROW_MAX_CHARS + 1)]; // the widened copy, 16-bit zero at its end
    const char *m_pcText;                               // the text to draw: the caller's or m_acWide
};
