// Outline-font text through FreeType and its caches: the font tables, their
// set-up, and measuring and drawing text with a FONT_DEF or by size and style.
//
// Three faces are built in: the bold and regular faces of font sets 0 and 1
// (8-bit languages) and the Unicode face of the 16-bit languages. Glyphs are
// rendered once into FreeType's small-bitmap cache and blended onto RGB565
// bitmaps with their anti-aliased coverage.
//
// Layout: a space advances n / 2 (n = the nominal size); a glyph advances
// its bitmap width + n / 64 + 1, plus the kerning with the glyph before; a
// character without a glyph advances nothing and breaks the kerning.
//
// Every measuring and drawing call holds RES_TRUETYPE_FONT (recursive) for
// the whole string; it is the innermost lock of any drawing thread.
#pragma once

#include "g_fonts.h"
#include "g_text.h"

// Nominal sizes of the tables: 0 .. 161, of which 1 .. 161 are used.
inline constexpr U32 G_TRUETYPE_SIZES = 162;
inline constexpr U32 G_TRUETYPE_MAX_SIZE = 161;
// In a Unicode language the size-and-style calls draw no larger than this.
inline constexpr U32 G_TRUETYPE_MAX_UNICODE_SIZE = 130;
// u32FontStyle of the size-and-style calls: 1 regular, any other value bold.
inline constexpr U32 G_TRUETYPE_STYLE_REGULAR = 1;
inline constexpr U32 G_TRUETYPE_STYLE_BOLD = 0;

// The font files as FONT_DEFs: data pointer and, in u32MaxWidth, the length.
extern const FONT_DEF MyriadPro_Regular_OVcoding;
extern const FONT_DEF MyriadPro_Bold_OVcoding;
extern const FONT_DEF ARIALUNI;

// The font tables: row 0 bold, row 1 regular; the Unicode face. Entry n is
// nominal size n. Filled by G_TRUETYPE_bInit.
extern FONT_DEF myriad_pro_fonts[2][G_TRUETYPE_SIZES];
extern FONT_DEF arialuni_fonts[1][G_TRUETYPE_SIZES];

// Builds the tables, starts FreeType and its caches and reads every size's
// metrics; TRUE when every FreeType call succeeded. Once, before any text is
// drawn (later calls return the first result). On a domestic model the
// Unicode face is not set up and its fonts measure 0.
BOOLEAN G_TRUETYPE_bInit(void);
// Character map of 8-bit text: 1 (font set 1) or 2 as given, else 0.
void G_TRUETYPE_vSelectFontSet(int nSelectSet);
// ASCII mode: 8-bit codes are read as Latin-1 through the face's Unicode map.
void G_TRUETYPE_vSetASCIIMode(BOOLEAN bASCII);

// Width in pixels that drawing the text would advance; 0 for a null text or
// font, or a font that is not set up.
U32 G_TRUETYPE_M_u32GetWidth(const char *pText, const FONT_DEF *pFontPtr);
// Rows of ink the text reaches above its baseline (its tallest glyph's
// top); 0 for a null text or font. A label that must stay inside a pane
// lowers its baseline by what this exceeds the room above it.
U32 G_TRUETYPE_M_u32GetInkAbove(const char *pText, const FONT_DEF *pFontPtr);
// Draws the text with its baseline on pAnchor and leaves pAnchor's x at the
// end of the text. Nothing is drawn, and the anchor stays, when its x lies
// outside the clip rectangle's columns.
void G_TRUETYPE_M_vPut(BITMAP *pBmp, const char *pText, POINT *pAnchor, COLOR colorText,
                       const FONT_DEF *pFontPtr);
// The text in colorOutline moved by each diagonal pixel, then in colorText
// on the anchor, which is left at the end of the text: the same pixels as
// five G_TRUETYPE_M_vPut calls in that order. FALSE, with nothing drawn and
// the anchor kept, when the text is too long or tall for the one-walk path
// (or its glyphs overlap); the caller then draws the five calls itself.
BOOLEAN G_TRUETYPE_M_bPutOutlined(BITMAP *pBmp, const char *pText, POINT *pAnchor, COLOR colorText,
                                  COLOR colorOutline, const FONT_DEF *pFontPtr);
// Test switch: with FALSE outlined text is stamped by the body every build
// has; with TRUE by the wider one where the processor has it (on by
// default there). TRUE when the wider body is in use.
BOOLEAN G_TRUETYPE_bSetWideBlends(BOOLEAN bWide);
// 8-bit text turned by dRotateAngle radians (anticlockwise) about
// pptRotateCenter (relative to the text's start on its baseline), which
// lands on pptAnchor.
void G_TRUETYPE_M_vPutRotated(BITMAP *pBmp, const char *pText, const POINT *pptAnchor, COLOR colorText,
                              const FONT_DEF *pFontPtr, const POINT *pptRotateCenter, double dRotateAngle);

// By nominal size (1..161) and style; in a Unicode language the Unicode face
// of that size whatever the style. The text is in the current language's
// form: an 8-bit text is widened first (G_STRING_IN_FORM, g_string.h).
U32 G_TRUETYPE_u32GetWidth(G_TEXT text, U32 u32Size, U32 u32FontStyle);
// Draws without moving the anchor; in a Unicode language no larger than 130.
void G_TRUETYPE_vPut(BITMAP *pBmp, G_TEXT text, const POINT *pAnchor, COLOR colorText, U32 u32Height,
                     U32 u32FontStyle);
void G_TRUETYPE_vPutRotated(BITMAP *pBmp, G_TEXT text, const POINT *pptAnchor, const POINT *pptRotateCenter,
                            double dRotateAngle, COLOR colorText, U32 u32Height, U32 u32FontStyle);
// Numbers whose digits, '/' and '-' all take the width of "0", so that a
// changing readout does not jitter; from the first '.' on, the characters
// are drawn at 0.7 of the size and the '.' takes half of that "0". The
// anchor is not moved.
void G_TRUETYPE_vPutNumWidthFixed(BITMAP *pBmp, G_TEXT text, const POINT *pAnchor, COLOR colorText,
                                  U32 u32Height, U32 u32FontStyle);
U32 G_TRUETYPE_u32GetWidthNumWidthFixed(G_TEXT text, U32 u32Height, U32 u32FontStyle);
// An 8-bit text is refused by the calls above.
U32 G_TRUETYPE_u32GetWidth(const char *, U32, U32) = delete;
void G_TRUETYPE_vPut(BITMAP *, const char *, const POINT *, COLOR, U32, U32) = delete;
void G_TRUETYPE_vPutRotated(BITMAP *, const char *, const POINT *, const POINT *, double, COLOR, U32, U32) = delete;
void G_TRUETYPE_vPutNumWidthFixed(BITMAP *, const char *, const POINT *, COLOR, U32, U32) = delete;
U32 G_TRUETYPE_u32GetWidthNumWidthFixed(const char *, U32, U32) = delete;
