// The named font pointers (see u_fonts.h).
#include "u_fonts.h"

#include "g_truetype.h"

// Rows of myriad_pro_fonts: 0 bold, 1 regular.
#define U_FONTS_REGULAR(n) const FONT_DEF *const myriad_pro_size##n##_font_def_ptr = &myriad_pro_fonts[1][n];
#define U_FONTS_BOLD(n) const FONT_DEF *const myriad_pro_bold_size##n##_font_def_ptr = &myriad_pro_fonts[0][n];
#define U_FONTS_UNICODE(n) const FONT_DEF *const arialuni_size##n##_font_def_ptr = &arialuni_fonts[0][n];
// A size added here also needs its three extern lines in u_fonts.h; without them the const
// pointers would be local to this file.
#define U_FONTS_SIZES(X) X(12) X(14) X(16) X(17) X(19) X(21) X(26) X(32) X(38) X(44) X(57) X(62) X(71) X(76) X(100) X(133) X(161)

// X(12) gives myriad_pro_size12_font_def_ptr = &myriad_pro_fonts[1][12], a constant address that
// is valid before G_TRUETYPE_bInit fills the entry.
U_FONTS_SIZES(U_FONTS_REGULAR)
U_FONTS_BOLD(9)
U_FONTS_SIZES(U_FONTS_BOLD)
U_FONTS_UNICODE(9)
U_FONTS_SIZES(U_FONTS_UNICODE)
