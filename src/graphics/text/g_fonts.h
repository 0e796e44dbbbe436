// The font record every text call takes, and the metrics and single-character
// calls on it.
//
// A FONT_DEF is one built-in outline font at one nominal size n. The text
// tables (g_truetype.h) hold one per face and size, filled by
// G_TRUETYPE_bInit; callers take them through the named pointers of
// u_fonts.h. Heights below are in pixels and depend on the language form:
// 16-bit (Unicode) languages get taller lines for their ideographs.
#pragma once

#include "g_types.h"

// A glyph of a bitmap font; no font of the system is one.
typedef struct tag_CHAR_DESC {
    const U8 *pBuffer; // glyph pixels
    U32 u32Width;      // glyph width in pixels
} CHAR_DESC;

// One font at one nominal size. Field order is fixed: the tables are filled
// by position elsewhere.
typedef struct tag_FONT_DEF {
    union {
        CHAR_DESC **ppCharDesc;  // bitmap fonts (unused)
        const void *pu8TTFdata;  // outline fonts: the font's face and size record; in
                                 // the font-file objects, the font file itself
    };
    U32 u32Height;           // nominal size n (0..161); its pixel size is 15n / 11
    U32 u32Ascender;         // the face's line height at this size, whole pixels
    U32 u32Descender;        // descender below the baseline, whole pixels, positive
    U32 u32MaxWidth;         // largest advance, whole pixels; in font-file objects the file length
    U32 u32InterCharSpacing; // 0 for every font of the system
} FONT_DEF;

// Draws the low 8 bits of ucCharacter as a one-character string (in a
// Unicode language the 16-bit character 0x00nn) and moves the anchor's x to
// its end. A null anchor or font is a fatal error.
void G_FONTS_vPut(BITMAP *pDest, COLOR colorFont, POINT *pAnchor, const FONT_DEF *pFont, U8 ucCharacter);
// Width of that one-character string; 0 for a null font.
U32 G_FONTS_u32GetWidth(const FONT_DEF *pFont, U8 ucCharacter);
// Line height: n * 30 / 19 in a Unicode language, n * 60 / 44 otherwise.
U32 G_FONTS_u32GetHeight(const FONT_DEF *pFont);
// u32Ascender minus the line height, 0 when the line is the taller.
U32 G_FONTS_u32GetAscenderHeight(const FONT_DEF *pFont);
// n * 60 / 44 in every language.
U32 G_FONTS_u32GetCoreHeight(const FONT_DEF *pFont);
U32 G_FONTS_u32GetDescenderHeight(const FONT_DEF *pFont);
U32 G_FONTS_u32GetMaxWidth(const FONT_DEF *pFont);
U32 G_FONTS_u32GetInterCharSpacing(const FONT_DEF *pFont);
