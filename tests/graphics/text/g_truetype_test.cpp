// Outline-font text: the embedded faces' character maps, the layout rules
// (spaces, glyph advance, kerning, missing glyphs), the drawn coverage
// against FreeType's own rendering, clipping, ASCII mode and the font sets,
// 16-bit text, fixed-width digits and rotated text.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "charset.h"
#include "g_fontdata.h"
#include "g_string.h"
#include "g_truetype.h"
#include "text_test_support.h"
#include "u_fonts.h"
#include "u_wstring.h"

using namespace text_test;

namespace {

constexpr COLOR kGray = 0x8410;
constexpr COLOR kText = 0xFA60; // orange: every channel partial

COLOR blend(U32 a, COLOR text, COLOR old)
{
    const U32 r = (a * (text >> 11) + (255 - a) * (old >> 11)) / 255;
    const U32 g = (a * ((text >> 5) & 0x3F) + (255 - a) * ((old >> 5) & 0x3F)) / 255;
    const U32 b = (a * (text & 0x1F) + (255 - a) * (old & 0x1F)) / 255;
    return COLOR(r << 11 | g << 5 | b);
}

// Every pixel of the canvas: the glyph's coverage blended where it lies
// (left column at x0, baseline at y0), the background elsewhere.
void expectGlyphAlone(const Canvas &canvas, const RefGlyph &glyph, S32 x0, S32 y0, COLOR text, COLOR background)
{
    ASSERT_TRUE(glyph.ok);
    size_t mismatches = 0;
    for (S32 y = 0; y < canvas.bmp.pixels_high; ++y) {
        for (S32 x = 0; x < canvas.bmp.pixels_wide; ++x) {
            const S32 row = y0 + glyph.top - 1 - y;
            const S32 col = x - x0;
            U32 a = 0;
            if (row >= 0 && row < glyph.rows && col >= 0 && col < glyph.width) {
                a = glyph.coverage[size_t(row * glyph.pitch + col)];
            }
            const COLOR want = a == 0 ? background : a == 255 ? text : blend(a, text, background);
            mismatches += canvas.at(x, y) != want;
        }
    }
    EXPECT_EQ(0u, mismatches);
}

class TrueTypeTest : public testing::Test {
protected:
    void SetUp() override { setLanguage(LANGUAGE_ENGLISH); }
    void TearDown() override
    {
        G_TRUETYPE_vSetASCIIMode(FALSE);
        setLanguage(LANGUAGE_ENGLISH);
    }
};

// ---- The embedded faces --------------------------------------------------

TEST(FontDataTest, EightBitMapsGiveEveryByteTheGlyphOfItsCharacter)
{
    FT_Library library;
    ASSERT_EQ(0, FT_Init_FreeType(&library));
    const struct {
        const U8 *data;
        U32 size;
    } faces[] = {{g_au8FontRegular, g_au8FontRegular_size}, {g_au8FontBold, g_au8FontBold_size}};
    for (const auto &face : faces) {
        FT_Face f;
        ASSERT_EQ(0, FT_New_Memory_Face(library, face.data, FT_Long(face.size), 0, &f));
        ASSERT_EQ(3, f->num_charmaps);
        EXPECT_EQ(FT_ENCODING_UNICODE, f->charmaps[2]->encoding);
        EXPECT_EQ(f->charmaps[2], f->charmap) << "the face opens on its Unicode map";
        // A byte stands for the first character that uses it; later rows
        // with the same byte only say how a look-alike is written.
        std::set<U8> seen[2];
        size_t checked = 0;
        for (const UNICODE_TABLE_ROW &row : Unicode_Table_Hex) {
            ASSERT_EQ(0, FT_Set_Charmap(f, f->charmaps[2]));
            const FT_UInt uWanted = FT_Get_Char_Index(f, row.uniValue);
            ASSERT_NE(0u, uWanted) << std::hex << row.uniValue;
            for (int set = 0; set < 2; ++set) {
                const U8 b = row.charMap[set];
                if (b == 0 || !seen[set].insert(b).second) {
                    continue;
                }
                ASSERT_EQ(0, FT_Set_Charmap(f, f->charmaps[set]));
                EXPECT_EQ(uWanted, FT_Get_Char_Index(f, b)) << "set " << set << " byte " << std::hex << int(b);
                ++checked;
            }
        }
        EXPECT_GT(checked, 400u);
        // Bytes of no character have no glyph.
        ASSERT_EQ(0, FT_Set_Charmap(f, f->charmaps[0]));
        EXPECT_EQ(0u, FT_Get_Char_Index(f, 0x01));
        EXPECT_TRUE(FT_HAS_KERNING(f));
        FT_Done_Face(f);
    }
    FT_Done_FreeType(library);
}

// ---- Tables and metrics ----------------------------------------------------

TEST_F(TrueTypeTest, TablesHoldEverySizeWithItsMetrics)
{
    for (U32 n = 1; n < G_TRUETYPE_SIZES; ++n) {
        for (const FONT_DEF *font : {&myriad_pro_fonts[0][n], &myriad_pro_fonts[1][n], &arialuni_fonts[0][n]}) {
            EXPECT_EQ(n, font->u32Height);
            EXPECT_GT(font->u32Ascender, 0u) << n;
            EXPECT_GT(font->u32MaxWidth, 0u) << n;
        }
    }
    // The face's line (its ascender field) grows with the pixel size 15n / 11.
    EXPECT_LT(myriad_pro_fonts[1][17].u32Ascender, myriad_pro_fonts[1][21].u32Ascender);
    EXPECT_EQ(17u, myriad_pro_size17_font_def_ptr->u32Height);
    EXPECT_EQ(&myriad_pro_fonts[0][9], myriad_pro_bold_size9_font_def_ptr);
    EXPECT_EQ(&arialuni_fonts[0][161], arialuni_size161_font_def_ptr);
    EXPECT_EQ(g_au8FontRegular_size, MyriadPro_Regular_OVcoding.u32MaxWidth);
    EXPECT_EQ(static_cast<const void *>(g_au8FontUnicode), ARIALUNI.pu8TTFdata);
}

// ---- Layout ------------------------------------------------------------------

TEST_F(TrueTypeTest, SpacesAdvanceHalfTheNominalSize)
{
    EXPECT_EQ(24u, G_TRUETYPE_M_u32GetWidth("   ", myriad_pro_size17_font_def_ptr));
    EXPECT_EQ(3u * 66, G_TRUETYPE_M_u32GetWidth("   ", myriad_pro_bold_size133_font_def_ptr));
    setLanguage(LANGUAGE_JAPANESE);
    // The ideographic space counts as a space too.
    EXPECT_EQ(16u, G_TRUETYPE_M_u32GetWidth(W(u" \x3000").c_str(), arialuni_size17_font_def_ptr));
}

// A glyph advances its bitmap width + n / 64 + 1; the large sizes pass the
// small-bitmap cache's limits and are rendered directly.
TEST_F(TrueTypeTest, GlyphAdvanceIsBitmapWidthPlusGap)
{
    const struct {
        U32 n;
        U32 gap;
    } cases[] = {{9, 1}, {17, 1}, {76, 2}, {100, 2}, {133, 3}, {161, 3}};
    for (const auto &c : cases) {
        const RefGlyph h = refGlyph(REF_REGULAR, 0, 'H', U32(15 * c.n / 11));
        ASSERT_TRUE(h.ok);
        EXPECT_EQ(U32(h.width) + c.gap, G_TRUETYPE_M_u32GetWidth("H", &myriad_pro_fonts[1][c.n])) << c.n;
        Canvas canvas(400, 300);
        POINT anchor = {5, 40};
        G_TRUETYPE_M_vPut(&canvas.bmp, "H", &anchor, kWhite, &myriad_pro_fonts[1][c.n]);
        expectGlyphAlone(canvas, h, 5, 40, kWhite, kBlack);
        EXPECT_EQ(S32(5 + h.width + c.gap), anchor.x);
    }
}

TEST_F(TrueTypeTest, KerningPullsPairsTogetherAndAMissingGlyphBreaksIt)
{
    const FONT_DEF *font = myriad_pro_size26_font_def_ptr;
    const U32 a = G_TRUETYPE_M_u32GetWidth("A", font);
    const U32 v = G_TRUETYPE_M_u32GetWidth("V", font);
    EXPECT_LT(G_TRUETYPE_M_u32GetWidth("AV", font), a + v);
    EXPECT_LT(G_TRUETYPE_M_u32GetWidth("VA", font), a + v);
    // Byte 0x01 is no character: no width, and no kerning across it.
    EXPECT_EQ(a + v, G_TRUETYPE_M_u32GetWidth("A\x01V", font));
    EXPECT_EQ(0u, G_TRUETYPE_M_u32GetWidth("\x01", font));
    // Drawing advances exactly as measured.
    Canvas canvas(200, 60);
    POINT anchor = {10, 20};
    G_TRUETYPE_M_vPut(&canvas.bmp, "AVAV", &anchor, kWhite, font);
    EXPECT_EQ(S32(10 + G_TRUETYPE_M_u32GetWidth("AVAV", font)), anchor.x);
}

// ---- Drawing -------------------------------------------------------------------

TEST_F(TrueTypeTest, DrawnCoverageBlendsOntoTheBitmap)
{
    // A descender glyph on a grey ground: position (baseline, top bearing)
    // and the 255-divisor blend of every partial pixel.
    for (U32 n : {12u, 17u, 38u}) {
        Canvas canvas(120, 80, kGray);
        POINT anchor = {7, 25};
        G_TRUETYPE_M_vPut(&canvas.bmp, "g", &anchor, kText, &myriad_pro_fonts[1][n]);
        expectGlyphAlone(canvas, refGlyph(REF_REGULAR, 0, 'g', 15 * n / 11), 7, 25, kText, kGray);
    }
    // White over black: a coverage of 128 gives 15, 31, 15.
    EXPECT_EQ(COLOR(15 << 11 | 31 << 5 | 15), blend(128, kWhite, kBlack));
}

TEST_F(TrueTypeTest, TextStaysInsideTheClipRectangle)
{
    const FONT_DEF *font = myriad_pro_bold_size38_font_def_ptr;
    Canvas whole(300, 120);
    POINT anchor = {20, 40};
    G_TRUETYPE_M_vPut(&whole.bmp, "Wgjy ABC", &anchor, kWhite, font);
    const std::vector<S32> box = whole.inkBox();
    ASSERT_GE(box[0], 0);

    // A window that cuts the text at its right end, its descenders and its
    // tops; its left edge is the anchor (an anchor left of the window draws
    // nothing at all).
    const S32 left = 20, bottom = box[1] + 8, right = box[2] - 15, top = box[3] - 6;
    Canvas clipped(300, 120);
    clipped.clip(left, bottom, right, top);
    POINT anchor2 = {20, 40};
    G_TRUETYPE_M_vPut(&clipped.bmp, "Wgjy ABC", &anchor2, kWhite, font);
    EXPECT_EQ(anchor.x, anchor2.x) << "the anchor moves by the whole text";
    size_t inside = 0;
    for (S32 y = 0; y < 120; ++y) {
        for (S32 x = 0; x < 300; ++x) {
            const bool in = x >= left && x <= right && y >= bottom && y <= top;
            if (in) {
                EXPECT_EQ(whole.at(x, y), clipped.at(x, y)) << x << "," << y;
                inside += clipped.at(x, y) != kBlack;
            } else {
                ASSERT_EQ(kBlack, clipped.at(x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(inside, 100u);

    // Past the bitmap's edges: cut, never written outside the buffer.
    Canvas edge(60, 30);
    POINT high = {0, 25};
    G_TRUETYPE_M_vPut(&edge.bmp, "Wgjy ABC", &high, kWhite, font);
    POINT low = {30, 2};
    G_TRUETYPE_M_vPut(&edge.bmp, "Wgjy ABC", &low, kWhite, font);
    EXPECT_GT(edge.inked(), 0u);
    EXPECT_TRUE(edge.guardsIntact());
}

TEST_F(TrueTypeTest, AnchorOutsideTheClipColumnsDrawsNothing)
{
    Canvas canvas(200, 60);
    canvas.clip(50, 0, 150, 59);
    for (S32 x : {49, 151}) {
        POINT anchor = {x, 20};
        G_TRUETYPE_M_vPut(&canvas.bmp, "Hi", &anchor, kWhite, myriad_pro_size17_font_def_ptr);
        EXPECT_EQ(x, anchor.x);
        EXPECT_EQ(0u, canvas.inked());
    }
    POINT anchor = {50, 20};
    G_TRUETYPE_M_vPut(&canvas.bmp, "Hi", &anchor, kWhite, myriad_pro_size17_font_def_ptr);
    EXPECT_EQ(S32(50 + G_TRUETYPE_M_u32GetWidth("Hi", myriad_pro_size17_font_def_ptr)), anchor.x);
    EXPECT_GT(canvas.inked(), 0u);
}

TEST_F(TrueTypeTest, FontsThatAreNoTableEntryMeasureAndDrawNothing)
{
    Canvas canvas(100, 40);
    POINT anchor = {5, 10};
    for (const FONT_DEF *font : {static_cast<const FONT_DEF *>(nullptr), &MyriadPro_Regular_OVcoding, &ARIALUNI}) {
        EXPECT_EQ(0u, G_TRUETYPE_M_u32GetWidth("Hi", font));
        G_TRUETYPE_M_vPut(&canvas.bmp, "Hi", &anchor, kWhite, font);
    }
    EXPECT_EQ(5, anchor.x);
    EXPECT_EQ(0u, canvas.inked());
    EXPECT_EQ(0u, G_TRUETYPE_u32GetWidth(G_TEXT::InForm("Hi"), 0, G_TRUETYPE_STYLE_BOLD));
    EXPECT_EQ(0u, G_TRUETYPE_u32GetWidth(G_TEXT::InForm("Hi"), 162, G_TRUETYPE_STYLE_BOLD));
}

// ---- Character maps --------------------------------------------------------------

// The byte is drawn as the glyph of the character its map gives.
TEST_F(TrueTypeTest, FontSetsAndAsciiModeChooseTheCharacterOfAByte)
{
    const struct {
        U32 language;
        BOOLEAN ascii;
        U8 byte;
        U32 unicode;
    } cases[] = {
        {LANGUAGE_ENGLISH, FALSE, 0x24, 0x03B2},  // set 0: Greek beta
        {LANGUAGE_ENGLISH, TRUE, 0x24, 0x0024},   // ASCII mode: dollar sign
        {LANGUAGE_GREEK, FALSE, 0x5D, 0x03B8},    // set 0: Greek theta
        {LANGUAGE_RUSSIAN, FALSE, 0x5D, 0x0410},  // set 1: Cyrillic A
        {LANGUAGE_RUSSIAN, FALSE, 0xAB, 0x0430},  // set 1: Cyrillic a
        {LANGUAGE_RUSSIAN, TRUE, 0xAB, 0x00AB},   // ASCII mode: Latin-1 guillemet
        {LANGUAGE_CZECH, FALSE, 0x1E, 0x010D},    // set 0: c with caron
        {LANGUAGE_CROATIAN, FALSE, 0x3C, 0x010D}, // set 1: c with caron
    };
    for (const auto &c : cases) {
        setLanguage(c.language);
        G_TRUETYPE_vSetASCIIMode(c.ascii);
        Canvas canvas(80, 60, kGray);
        const char text[] = {char(c.byte), 0};
        POINT anchor = {6, 20};
        G_TRUETYPE_M_vPut(&canvas.bmp, text, &anchor, kText, myriad_pro_bold_size26_font_def_ptr);
        SCOPED_TRACE(testing::Message() << "byte " << std::hex << int(c.byte) << " U+" << c.unicode);
        expectGlyphAlone(canvas, refGlyph(REF_BOLD, -1, c.unicode, 35), 6, 20, kText, kGray);
    }
}

// Glyphs of the small sizes are kept once looked up. A kept glyph stays the
// glyph of its own face, size and character map: the same byte read through
// other maps and drawn in other fonts in between, and drawn again after
// enough other glyphs to take every place over, matches FreeType's own
// rendering each time.
TEST_F(TrueTypeTest, KeptSmallGlyphsStayTheGlyphsOfTheirFontAndMap)
{
    const struct {
        U32 language;
        BOOLEAN ascii;
        RefFace face;
        U32 n; // nominal size
        std::string text;
        U32 unicode;
    } cases[] = {
        {LANGUAGE_ENGLISH, FALSE, REF_BOLD, 14, "\x24", 0x03B2},   // set 0: Greek beta
        {LANGUAGE_ENGLISH, TRUE, REF_BOLD, 14, "\x24", 0x0024},    // ASCII mode: dollar sign
        {LANGUAGE_RUSSIAN, FALSE, REF_BOLD, 14, "\x5D", 0x0410},   // set 1: Cyrillic A
        {LANGUAGE_GREEK, FALSE, REF_BOLD, 14, "\x5D", 0x03B8},     // set 0: Greek theta
        {LANGUAGE_ENGLISH, FALSE, REF_REGULAR, 14, "\x24", 0x03B2}, // the other face
        {LANGUAGE_ENGLISH, FALSE, REF_BOLD, 17, "\x24", 0x03B2},    // another size
        {LANGUAGE_ENGLISH, FALSE, REF_BOLD, 14, "W", 'W'},
        {LANGUAGE_KOREAN, FALSE, REF_UNICODE, 14, W(u"\xAC00"), 0xAC00},
        {LANGUAGE_KOREAN, FALSE, REF_UNICODE, 14, W(u"$"), '$'},
        {LANGUAGE_KOREAN, FALSE, REF_UNICODE, 17, W(u"\x6C34"), 0x6C34},
    };
    // Every byte in both 8-bit faces and a run of Han characters: more glyphs
    // of the small sizes than there are places to keep them.
    std::string eightBit, sixteenBit;
    for (U32 b = 0x21; b < 0x100; ++b) {
        eightBit.push_back(char(b));
    }
    for (char16_t c = 0x6C00; c < 0x6C80; ++c) {
        sixteenBit += W(std::u16string(1, c)).substr(0, 2);
    }
    sixteenBit.append(2, '\0');
    for (int round = 0; round < 3; ++round) {
        for (const auto &c : cases) {
            setLanguage(c.language);
            G_TRUETYPE_vSetASCIIMode(c.ascii);
            const FONT_DEF *font = c.face == REF_UNICODE ? &arialuni_fonts[0][c.n]
                                                         : &myriad_pro_fonts[c.face == REF_BOLD ? 0 : 1][c.n];
            Canvas canvas(80, 60, kGray);
            POINT anchor = {6, 20};
            G_TRUETYPE_M_vPut(&canvas.bmp, c.text.c_str(), &anchor, kText, font);
            SCOPED_TRACE(testing::Message() << "round " << round << " U+" << std::hex << c.unicode << " size "
                                            << std::dec << c.n);
            expectGlyphAlone(canvas, refGlyph(c.face, -1, c.unicode, 15 * c.n / 11), 6, 20, kText, kGray);
        }
        G_TRUETYPE_vSetASCIIMode(FALSE);
        Canvas scratch(2000, 40);
        for (U32 n : {14u, 17u}) {
            setLanguage(LANGUAGE_ENGLISH);
            for (int f = 0; f < 2; ++f) {
                POINT anchor = {0, 20};
                G_TRUETYPE_M_vPut(&scratch.bmp, eightBit.c_str(), &anchor, kText, &myriad_pro_fonts[f][n]);
            }
            setLanguage(LANGUAGE_KOREAN);
            POINT anchor = {0, 20};
            G_TRUETYPE_M_vPut(&scratch.bmp, sixteenBit.c_str(), &anchor, kText, &arialuni_fonts[0][n]);
        }
    }
}

TEST_F(TrueTypeTest, SixteenBitTextIsBigEndian)
{
    setLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
    const FONT_DEF *font = arialuni_size26_font_def_ptr;
    for (char16_t c : std::u16string(u"A\x6C34\xAC00\x30A2")) { // Latin, Han, Hangul, Katakana
        Canvas canvas(80, 60, kGray);
        POINT anchor = {4, 20};
        G_TRUETYPE_M_vPut(&canvas.bmp, W(std::u16string(1, c)).c_str(), &anchor, kText, font);
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << U32(c));
        expectGlyphAlone(canvas, refGlyph(REF_UNICODE, -1, c, 35), 4, 20, kText, kGray);
    }
    // The face has no kerning: a string measures the sum of its characters.
    const U32 u32Water = G_TRUETYPE_M_u32GetWidth(W(u"\x6C34").c_str(), font);
    const U32 u32Depth = G_TRUETYPE_M_u32GetWidth(W(u"\x6DF1").c_str(), font);
    EXPECT_GT(u32Water, 0u);
    EXPECT_EQ(u32Water + u32Depth, G_TRUETYPE_M_u32GetWidth(W(u"\x6C34\x6DF1").c_str(), font));
    // Read as 8-bit text the same bytes would end at once.
    setLanguage(LANGUAGE_ENGLISH);
    EXPECT_EQ(0u, G_TRUETYPE_M_u32GetWidth(W(u"AB").c_str(), font));
}

// ---- By size and style -----------------------------------------------------------

TEST_F(TrueTypeTest, SizeAndStyleCallsPickTheTableFontAndKeepTheAnchor)
{
    EXPECT_EQ(G_TRUETYPE_M_u32GetWidth("Depth", myriad_pro_size21_font_def_ptr),
              G_TRUETYPE_u32GetWidth(G_TEXT::InForm("Depth"), 21, G_TRUETYPE_STYLE_REGULAR));
    EXPECT_EQ(G_TRUETYPE_M_u32GetWidth("Depth", myriad_pro_bold_size21_font_def_ptr),
              G_TRUETYPE_u32GetWidth(G_TEXT::InForm("Depth"), 21, 7));
    Canvas canvas(200, 60);
    const POINT anchor = {10, 20};
    G_TRUETYPE_vPut(&canvas.bmp, G_TEXT::InForm("Depth"), &anchor, kWhite, 21, G_TRUETYPE_STYLE_REGULAR);
    EXPECT_GT(canvas.inked(), 0u);
    // The next drawing call moves its anchor again.
    POINT moved = {10, 40};
    G_TRUETYPE_M_vPut(&canvas.bmp, "Depth", &moved, kWhite, myriad_pro_size21_font_def_ptr);
    EXPECT_GT(moved.x, 10);

    setLanguage(LANGUAGE_KOREAN);
    const std::string text = W(u"\xC218\xC2EC"); // "depth"
    EXPECT_EQ(G_TRUETYPE_M_u32GetWidth(text.c_str(), arialuni_size21_font_def_ptr),
              G_TRUETYPE_u32GetWidth(G_TEXT::InForm(text.c_str()), 21, G_TRUETYPE_STYLE_BOLD));
    // Drawn no larger than 130 in a Unicode language.
    Canvas big(400, 300), capped(400, 300);
    const POINT at = {5, 60};
    G_TRUETYPE_vPut(&big.bmp, G_TEXT::InForm(text.c_str()), &at, kWhite, 161, G_TRUETYPE_STYLE_BOLD);
    POINT at130 = at;
    G_TRUETYPE_M_vPut(&capped.bmp, text.c_str(), &at130, kWhite, &arialuni_fonts[0][130]);
    EXPECT_EQ(0, std::memcmp(big.pixels(), capped.pixels(), 400 * 300 * sizeof(COLOR)));
}

TEST_F(TrueTypeTest, FixedWidthDigitsShareTheWidthOfZero)
{
    for (U32 language : {U32(LANGUAGE_ENGLISH), U32(LANGUAGE_JAPANESE)}) {
        setLanguage(language);
        const bool bWide = U_WSTRING_bIsUnicodeLanguage();
        auto text = [&](const char *p) { return bWide ? W(std::u16string(p, p + std::strlen(p))) : std::string(p); };
        const U32 style = G_TRUETYPE_STYLE_REGULAR;
        auto zero = [&](U32 n) { return G_TRUETYPE_u32GetWidth(G_TEXT::InForm(text("0").c_str()), n, style); };
        auto fixed = [&](const char *p, U32 n) {
            return G_TRUETYPE_u32GetWidthNumWidthFixed(G_TEXT::InForm(text(p).c_str()), n, style);
        };
        SCOPED_TRACE(language);
        ASSERT_GT(zero(38), 0u);
        EXPECT_NE(G_TRUETYPE_u32GetWidth(G_TEXT::InForm(text("111").c_str()), 38, style),
                  G_TRUETYPE_u32GetWidth(G_TEXT::InForm(text("888").c_str()), 38, style));
        EXPECT_EQ(3 * zero(38), fixed("111", 38));
        EXPECT_EQ(3 * zero(38), fixed("8/-", 38));
        // After the decimal point: 0.7 of the size (26 for 38), the point
        // half a reduced "0".
        EXPECT_EQ(2 * zero(38) + zero(26) / 2 + zero(26), fixed("12.5", 38));
        // A full stop after a letter is measured as itself; a letter as itself at the full size.
        const U32 a = G_TRUETYPE_u32GetWidth(G_TEXT::InForm(text("a").c_str()), 38, style);
        const U32 dot = G_TRUETYPE_u32GetWidth(G_TEXT::InForm(text(".").c_str()), 26, style);
        EXPECT_EQ(a + dot, fixed("a.", 38));

        // Drawn: the digit after a narrow and after a wide digit lands on
        // the same columns.
        Canvas narrow(200, 80), wide(200, 80);
        const POINT anchor = {10, 20};
        G_TRUETYPE_vPutNumWidthFixed(&narrow.bmp, G_TEXT::InForm(text("17").c_str()), &anchor, kWhite, 38, style);
        G_TRUETYPE_vPutNumWidthFixed(&wide.bmp, G_TEXT::InForm(text("87").c_str()), &anchor, kWhite, 38, style);
        const S32 split = S32(10 + zero(38));
        size_t same = 0, inked = 0;
        for (S32 y = 0; y < 80; ++y) {
            for (S32 x = split; x < 200; ++x) {
                inked += wide.at(x, y) != kBlack;
                same += wide.at(x, y) != kBlack && wide.at(x, y) == narrow.at(x, y);
            }
        }
        EXPECT_GT(inked, 20u);
        EXPECT_GE(same * 10, inked * 9) << "the 7 is drawn at the same place";
    }
}

// ---- Rotated text -----------------------------------------------------------------

TEST_F(TrueTypeTest, RotatedTextTurnsAboutItsCentre)
{
    auto draw = [](double angle) {
        Canvas canvas(300, 300);
        const POINT anchor = {150, 150};
        const POINT centre = {0, 0};
        G_TRUETYPE_vPutRotated(&canvas.bmp, G_TEXT::InForm("HHHHHH"), &anchor, &centre, angle, kWhite, 26,
                               G_TRUETYPE_STYLE_BOLD);
        return canvas.inkBox();
    };
    const std::vector<S32> flat = draw(0.0);
    const std::vector<S32> up = draw(M_PI / 2);
    ASSERT_GE(flat[0], 0);
    ASSERT_GE(up[0], 0);
    // Flat: starts at the anchor and runs right along the baseline.
    EXPECT_NEAR(150, flat[0], 3);
    EXPECT_NEAR(150, flat[1], 3);
    EXPECT_GT(flat[2] - flat[0], 3 * (flat[3] - flat[1]));
    // A quarter turn anticlockwise: runs up from the anchor, the letters'
    // tops to the left.
    EXPECT_NEAR(150, up[1], 3);
    EXPECT_NEAR(150, up[2], 3);
    EXPECT_GT(up[3] - up[1], 3 * (up[2] - up[0]));
    EXPECT_NEAR(flat[2] - flat[0], up[3] - up[1], 3);
}

TEST_F(TrueTypeTest, RotatedTextTooLargeForAnyBlockDrawsNothing)
{
    Canvas canvas(300, 300);
    const POINT anchor = {150, 150};
    const POINT centre = {0, 0};
    const std::string text(60, 'W');
    G_TRUETYPE_vPutRotated(&canvas.bmp, G_TEXT::InForm(text.c_str()), &anchor, &centre, 0.5, kWhite, 161, G_TRUETYPE_STYLE_BOLD);
    EXPECT_EQ(0u, canvas.inked());
    EXPECT_TRUE(canvas.guardsIntact());
}

} // namespace
