// Helpers of the text tests (see text_test_support.h).
#include "text_test_support.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "charset.h"
#include "g_buffers.h"
#include "g_fontdata.h"
#include "g_truetype.h"
#include "h_database.h"
#include "u_unicode.h"
#include "u_wstring.h"

namespace text_test {

Canvas::Canvas(U32 u32Width, U32 u32Height, COLOR background) : m_background(background)
{
    const U32 stride = u32Width + (u32Width & 1);
    const U32 rows = u32Height + (u32Height & 1);
    m_words = size_t(stride) * rows / 2;
    m_storage.assign(m_words + 2 * kGuardWords, kGuard);
    G_BUFFERS_pCreateBitmap(u32Width, u32Height, &bmp, m_storage.data() + kGuardWords);
    fill(background);
}

void Canvas::fill(COLOR color)
{
    m_background = color;
    COLOR *p = reinterpret_cast<COLOR *>(m_storage.data() + kGuardWords);
    std::fill(p, p + m_words * 2, color);
}

void Canvas::clip(S32 left, S32 bottom, S32 right, S32 top)
{
    bmp.s32ClipLeft = left;
    bmp.s32ClipBottom = bottom;
    bmp.s32ClipRight = right;
    bmp.s32ClipTop = top;
}

const COLOR *Canvas::pixels() const
{
    return reinterpret_cast<const COLOR *>(m_storage.data() + kGuardWords);
}

COLOR Canvas::at(S32 x, S32 y) const
{
    const size_t row = size_t(bmp.pixels_high_full_screen - 1 - y);
    return pixels()[row * bmp.__u32PixelWidthOfBuffer + size_t(x)];
}

size_t Canvas::inked() const
{
    size_t n = 0;
    for (S32 y = 0; y < bmp.pixels_high; ++y) {
        for (S32 x = 0; x < bmp.pixels_wide; ++x) {
            n += at(x, y) != m_background;
        }
    }
    return n;
}

std::vector<S32> Canvas::inkBox() const
{
    std::vector<S32> box = {-1, -1, -1, -1};
    for (S32 y = 0; y < bmp.pixels_high; ++y) {
        for (S32 x = 0; x < bmp.pixels_wide; ++x) {
            if (at(x, y) == m_background) {
                continue;
            }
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

bool Canvas::guardsIntact() const
{
    for (size_t i = 0; i < kGuardWords; ++i) {
        if (m_storage[i] != kGuard || m_storage[kGuardWords + m_words + i] != kGuard) {
            return false;
        }
    }
    return true;
}

void setLanguage(U32 u32Language)
{
    H_DATABASE_bUpdateValueU32(FCID("SLNG"), u32Language, P_NORMAL);
    U_WSTRING_vUpdateCurrentLanguage();
    if (!U_WSTRING_bIsUnicodeLanguage()) {
        G_TRUETYPE_vSelectFontSet(g_eFontSet[u32Language] == FONT_SET_2 ? 1 : 0);
    }
}

std::string W(const std::u16string &text)
{
    std::string out;
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c >> 8));
        out.push_back(static_cast<char>(c & 0xFF));
    }
    out.append(2, '\0');
    return out;
}

std::string OV(const std::u16string &text, U32 u32Language)
{
    std::vector<U16> in(text.begin(), text.end());
    in.push_back(0);
    std::vector<char> out(text.size() + 8);
    U_UNICODE_vToOV(out.data(), in.data(), int(out.size()), u32Language);
    return std::string(out.data());
}

RefGlyph refGlyph(RefFace face, int nCharmap, U32 u32Code, U32 u32Pixels)
{
    static FT_Library s_library = nullptr;
    static FT_Face s_faces[3] = {};
    RefGlyph glyph;
    if (s_library == nullptr && FT_Init_FreeType(&s_library) != 0) {
        return glyph;
    }
    if (s_faces[face] == nullptr) {
        const U8 *data[] = {g_au8FontBold, g_au8FontRegular, g_au8FontUnicode};
        const U32 size[] = {g_au8FontBold_size, g_au8FontRegular_size, g_au8FontUnicode_size};
        if (FT_New_Memory_Face(s_library, data[face], FT_Long(size[face]), 0, &s_faces[face]) != 0) {
            return glyph;
        }
    }
    FT_Face f = s_faces[face];
    if (nCharmap < 0) {
        FT_Select_Charmap(f, FT_ENCODING_UNICODE);
    } else if (nCharmap >= f->num_charmaps || FT_Set_Charmap(f, f->charmaps[nCharmap]) != 0) {
        return glyph;
    }
    const FT_UInt uGlyph = FT_Get_Char_Index(f, u32Code);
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
    for (int r = 0; r < glyph.rows; ++r) {
        glyph.coverage.insert(glyph.coverage.end(), bitmap.buffer + r * bitmap.pitch,
                              bitmap.buffer + r * bitmap.pitch + glyph.width);
    }
    glyph.pitch = glyph.width;
    return glyph;
}

namespace {

void chunk(std::vector<U8> &png, const char *type, const std::vector<U8> &data)
{
    const U32 length = U32(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        png.push_back(U8(length >> shift));
    }
    std::vector<U8> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    const U32 crc = U32(crc32(0, body.data(), uInt(body.size())));
    for (int shift = 24; shift >= 0; shift -= 8) {
        png.push_back(U8(crc >> shift));
    }
}

} // namespace

bool writePng(const BITMAP &bmp, const std::string &path)
{
    const U32 w = U32(bmp.pixels_wide);
    const U32 h = U32(bmp.pixels_high);
    const COLOR *pixels = reinterpret_cast<const COLOR *>(bmp.pBuffer);
    std::vector<U8> raw;
    for (U32 y = 0; y < h; ++y) {
        raw.push_back(0); // no filter
        const size_t row = size_t(bmp.pixels_high_full_screen) - h + y;
        for (U32 x = 0; x < w; ++x) {
            const COLOR c = pixels[row * bmp.__u32PixelWidthOfBuffer + x];
            raw.push_back(U8(((c >> 11) & 0x1F) * 255 / 31));
            raw.push_back(U8(((c >> 5) & 0x3F) * 255 / 63));
            raw.push_back(U8((c & 0x1F) * 255 / 31));
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<U8> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9) != Z_OK) {
        return false;
    }
    packed.resize(packedSize);
    std::vector<U8> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const std::vector<U8> header = {U8(w >> 24), U8(w >> 16), U8(w >> 8), U8(w), U8(h >> 24), U8(h >> 16),
                                    U8(h >> 8),  U8(h),       8,          2,     0,           0,
                                    0};
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace text_test
