// The three built-in font files, placed in read-only data at build time
// (tools/gen_fonts.py writes the object from the fonts of data/fonts/README.md).
#pragma once

#include "types.h"

extern "C" {
// The regular and bold faces of font sets 0 and 1, with the unit's two
// 8-bit character sets as character maps 0 and 1 and Unicode as map 2.
extern const U8 g_au8FontRegular[];
extern const U32 g_au8FontRegular_size;
extern const U8 g_au8FontBold[];
extern const U32 g_au8FontBold_size;
// The face of the 16-bit languages (face 0 of the file), Unicode map.
extern const U8 g_au8FontUnicode[];
extern const U32 g_au8FontUnicode_size;
}
