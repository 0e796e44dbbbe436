// The named fonts the rest of the system draws with: one pointer per face
// and nominal size, into the font tables of g_truetype.h (usable once
// G_TRUETYPE_bInit has run).
//
// myriad_pro_*: the regular face of the 8-bit languages; myriad_pro_bold_*:
// its bold face; arialuni_*: the face of the 16-bit languages. A caller picks
// the arialuni pointer of the same size when U_WSTRING_bIsUnicodeLanguage()
// is TRUE, a myriad_pro pointer otherwise. The names are the unit's own and
// stay whatever faces are built in.
#pragma once

#include "g_fonts.h"

// Regular face, 8-bit languages.
extern const FONT_DEF *const myriad_pro_size12_font_def_ptr;
extern const FONT_DEF *const myriad_pro_size14_font_def_ptr;
extern const FONT_DEF *const myriad_pro_size16_font_def_ptr;
extern const FONT_DEF *const myriad_pro_size17_font_def_ptr;
extern const FONT_DEF *const myriad_pro_size19_font_def_ptr;
extern const FONT_DEF *const myriad_pro_size21_font_def_ptr;
extern const FONT_DEF *const myriad_pro_size26_font_def_ptr;
extern const FONT_DEF *const myriad_pro_size32_font_def_ptr;
extern const FONT_DEF *const myriad_pro_size38_font_def_ptr;
extern const FONT_DEF *const myriad_pro_size44_font_def_ptr;
extern const FONT_DEF *const myriad_pro_size57_font_def_ptr;
extern const FONT_DEF *const myriad_pro_size62_font_def_ptr;
extern const FONT_DEF *const myriad_pro_size71_font_def_ptr;
extern const FONT_DEF *const myriad_pro_size76_font_def_ptr;
extern const FONT_DEF *const myriad_pro_size100_font_def_ptr;
extern const FONT_DEF *const myriad_pro_size133_font_def_ptr;
extern const FONT_DEF *const myriad_pro_size161_font_def_ptr;

// Bold face, 8-bit languages.
extern const FONT_DEF *const myriad_pro_bold_size9_font_def_ptr;
extern const FONT_DEF *const myriad_pro_bold_size12_font_def_ptr;
extern const FONT_DEF *const myriad_pro_bold_size14_font_def_ptr;
extern const FONT_DEF *const myriad_pro_bold_size16_font_def_ptr;
extern const FONT_DEF *const myriad_pro_bold_size17_font_def_ptr;
extern const FONT_DEF *const myriad_pro_bold_size19_font_def_ptr;
extern const FONT_DEF *const myriad_pro_bold_size21_font_def_ptr;
extern const FONT_DEF *const myriad_pro_bold_size26_font_def_ptr;
extern const FONT_DEF *const myriad_pro_bold_size32_font_def_ptr;
extern const FONT_DEF *const myriad_pro_bold_size38_font_def_ptr;
extern const FONT_DEF *const myriad_pro_bold_size44_font_def_ptr;
extern const FONT_DEF *const myriad_pro_bold_size57_font_def_ptr;
extern const FONT_DEF *const myriad_pro_bold_size62_font_def_ptr;
extern const FONT_DEF *const myriad_pro_bold_size71_font_def_ptr;
extern const FONT_DEF *const myriad_pro_bold_size76_font_def_ptr;
extern const FONT_DEF *const myriad_pro_bold_size100_font_def_ptr;
extern const FONT_DEF *const myriad_pro_bold_size133_font_def_ptr;
extern const FONT_DEF *const myriad_pro_bold_size161_font_def_ptr;

// The face of the 16-bit languages.
extern const FONT_DEF *const arialuni_size9_font_def_ptr;
extern const FONT_DEF *const arialuni_size12_font_def_ptr;
extern const FONT_DEF *const arialuni_size14_font_def_ptr;
extern const FONT_DEF *const arialuni_size16_font_def_ptr;
extern const FONT_DEF *const arialuni_size17_font_def_ptr;
extern const FONT_DEF *const arialuni_size19_font_def_ptr;
extern const FONT_DEF *const arialuni_size21_font_def_ptr;
extern const FONT_DEF *const arialuni_size26_font_def_ptr;
extern const FONT_DEF *const arialuni_size32_font_def_ptr;
extern const FONT_DEF *const arialuni_size38_font_def_ptr;
extern const FONT_DEF *const arialuni_size44_font_def_ptr;
extern const FONT_DEF *const arialuni_size57_font_def_ptr;
extern const FONT_DEF *const arialuni_size62_font_def_ptr;
extern const FONT_DEF *const arialuni_size71_font_def_ptr;
extern const FONT_DEF *const arialuni_size76_font_def_ptr;
extern const FONT_DEF *const arialuni_size100_font_def_ptr;
extern const FONT_DEF *const arialuni_size133_font_def_ptr;
extern const FONT_DEF *const arialuni_size161_font_def_ptr;
