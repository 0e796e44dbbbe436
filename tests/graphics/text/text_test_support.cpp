// Helpers of the text tests (see text_test_support.h).
#include "text_test_support.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "charset.h"
#include "g_fontdata.h"
#include "g_truetype.h"
#include "h_database.h"
#include "u_unicode.h"
#include "u_wstring.h"

namespace text_test {

size_t Canvas::inked() const
{
    size_t n = 0;
    for (S32 y = 0; y < bmp.pixels_high; ++y) {
        for (S32 x = 0; x < bmp.pixels_wide; ++x) {
            n += at(x, y) != background();
        }
    }
    return n;
}

std::vector<S32> Canvas::inkBox() const
{
    std::vector<S32> box = {-1, -1, -1, -1};
    for (S32 y = 0; y < bmp.pixels_high; ++y) {
        for (S32 x = 0; x < bmp.pixels_wide; ++x) {
            if (at(x, y) == background()) {
                continue;
            }
            // The first ink pixel seeds all four edges, because the minimums would otherwise stay
            // at -1. Ink at (4, 7) and then (2, 9) gives {4, 7, 4, 7} and then {2, 7, 4, 9}.
            if (box[0] < 0) {
                box = {x, y, x, y};
            }
            box[0] = std::min(box[0], x);
            box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x);
            box[3] = std::max(box[3], y);
        }
    }
    return box;
}

void setLanguage(U32 u32Language)
{
    // A true return from the update fails the calling test. The language also indexes g_eFontSet
    // below, so it must be a valid index there.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), u32Language, P_NORMAL));
    U_WSTRING_vUpdateCurrentLanguage();
    // Tested only after the refresh above, so that it reflects the new language. A Unicode
    // language leaves the earlier 8-bit font set selected.
    if (!U_WSTRING_bIsUnicodeLanguage()) {
        G_TRUETYPE_vSelectFontSet(g_eFontSet[u32Language] == FONT_SET_2 ? 1 : 0);
    }
}

std::string OV(const std::u16string &text, U32 u32Language)
{
    std::vector<U16> in(text.begin(), text.end());
    in.push_back(0);
    std::vector<char> out(text.size() + 8);
    U_UNICODE_vToOV(out.data(), in.data(), int(out.size()), u32Language);
    // Built from a C string, so the result ends at the first zero byte and the spare room in the
    // buffer is dropped.
    return std::string(out.data());
}

RefGlyph refGlyph(RefFace face, int nCharmap, U32 u32Code, U32 u32Pixels)
{
    // The library and each face are opened on first use and kept for later calls.
    static FT_Library s_library = nullptr;
    static FT_Face s_faces[3] = {};
    RefGlyph glyph;
    if (s_library == nullptr && FT_Init_FreeType(&s_library) != 0) {
        return glyph;
    }
    if (s_faces[face] == nullptr) {
        // Both arrays are indexed by RefFace, so their order must match that enum.
        const U8 *data[] = {g_au8FontBold, g_au8FontRegular, g_au8FontUnicode};
        const U32 size[] = {g_au8FontBold_size, g_au8FontRegular_size, g_au8FontUnicode_size};
        if (FT_New_Memory_Face(s_library, data[face], FT_Long(size[face]), 0, &s_faces[face]) != 0) {
            return glyph;
        }
    }
    FT_Face f = s_faces[face];
    // The face is shared between calls and keeps its last character map, so each call selects its
    // own.
    if (nCharmap < 0) {
        FT_Select_Charmap(f, FT_ENCODING_UNICODE);
    } else if (nCharmap >= f->num_charmaps || FT_Set_Charmap(f, f->charmaps[nCharmap]) != 0) {
        return glyph;
    }
    const FT_UInt uGlyph = FT_Get_Char_Index(f, u32Code);
    // Glyph index 0 means the map has no glyph for the code; ok then stays false.
    if (uGlyph == 0 || FT_Set_Pixel_Sizes(f, u32Pixels, u32Pixels) != 0 ||
        FT_Load_Glyph(f, uGlyph, FT_LOAD_RENDER) != 0) {
        return glyph;
    }
    const FT_Bitmap &bitmap = f->glyph->bitmap;
    glyph.ok = true;
    glyph.width = int(bitmap.width);
    glyph.rows = int(bitmap.rows);
    glyph.top = f->glyph->bitmap_top;
    glyph.pitch = bitmap.pitch;
    // Rows are copied without their padding: with width 5 and pitch 8, row 2 starts at byte 16 and
    // gives 5 bytes. The pitch is then set to the width to match.
    for (int r = 0; r < glyph.rows; ++r) {
        glyph.coverage.insert(glyph.coverage.end(), bitmap.buffer + r * bitmap.pitch,
                              bitmap.buffer + r * bitmap.pitch + glyph.width);
    }
    glyph.pitch = glyph.width;
    return glyph;
}

} // namespace text_test
