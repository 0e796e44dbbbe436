// Font metrics by language form, single characters, and the fatal report of
// a bad pointer.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "g_fonts.h"
#include "g_string.h"
#include "g_truetype.h"
#include "text_test_support.h"
#include "u_fonts.h"

using namespace text_test;

namespace {

// Checks the line metrics of fonts, the drawing of single characters and the process exit on a
// null pointer. Each metric or drawing test first sets the language, since that decides whether
// the 8-bit or the 16-bit form applies, and then compares the result with a fixed number, a font
// field or the matching string call.
class FontsTest : public testing::Test {
protected:
    // The language outlives a test, so it is put back here, also after a failed expectation.
    void TearDown() override { setLanguage(LANGUAGE_ENGLISH); }
};

TEST_F(FontsTest, LineHeightsFollowTheLanguageForm)
{
    const struct {
        const FONT_DEF *font;
        U32 eightBit;
        U32 unicode;
    } cases[] = {
        {myriad_pro_size17_font_def_ptr, 23, 26},
        {myriad_pro_bold_size9_font_def_ptr, 12, 14},
        {myriad_pro_size12_font_def_ptr, 16, 18},
        {arialuni_size21_font_def_ptr, 28, 33},
        {myriad_pro_size161_font_def_ptr, 219, 254},
    };
    for (const auto &c : cases) {
        // The nominal size, used only to label a failure.
        const U32 n = c.font->u32Height;
        setLanguage(LANGUAGE_ENGLISH);
        EXPECT_EQ(c.eightBit, G_FONTS_u32GetHeight(c.font)) << n;
        EXPECT_EQ(c.eightBit, G_STRING_u32GetHeight(c.font)) << n;
        EXPECT_EQ(c.eightBit, G_FONTS_u32GetCoreHeight(c.font)) << n;
        setLanguage(LANGUAGE_CHINESE_TRADITIONAL);
        EXPECT_EQ(c.unicode, G_FONTS_u32GetHeight(c.font)) << n;
        // The core height ignores the language: size 17 stays at 23 while its line height grows to
        // 26.
        EXPECT_EQ(c.eightBit, G_FONTS_u32GetCoreHeight(c.font)) << n;
    }
}

TEST_F(FontsTest, FieldMetricsAndNullFonts)
{
    for (U32 language : {U32(LANGUAGE_ENGLISH), U32(LANGUAGE_KOREAN)}) {
        setLanguage(language);
        for (const FONT_DEF *font : {myriad_pro_size17_font_def_ptr, arialuni_size17_font_def_ptr,
                                     myriad_pro_bold_size100_font_def_ptr, arialuni_size9_font_def_ptr}) {
            const U32 line = G_FONTS_u32GetHeight(font);
            const U32 ascender = G_FONTS_u32GetAscenderHeight(font);
            // The result is the part of the ascender field above the line height. The values are
            // unsigned, so a field of 20 under a line of 23 must give 0, not 4294967293.
            EXPECT_EQ(font->u32Ascender > line ? font->u32Ascender - line : 0, ascender);
            EXPECT_LT(ascender, line) << "never a wrapped-around height";
            EXPECT_EQ(font->u32Descender, G_FONTS_u32GetDescenderHeight(font));
            EXPECT_GT(G_FONTS_u32GetDescenderHeight(font), 0u);
            EXPECT_EQ(font->u32MaxWidth, G_FONTS_u32GetMaxWidth(font));
            EXPECT_EQ(0u, G_FONTS_u32GetInterCharSpacing(font));
        }
    }
    // The loop leaves Korean set, so the null fonts are tried in the 16-bit form.
    EXPECT_EQ(0u, G_FONTS_u32GetHeight(nullptr));
    EXPECT_EQ(0u, G_FONTS_u32GetAscenderHeight(nullptr));
    EXPECT_EQ(0u, G_FONTS_u32GetCoreHeight(nullptr));
    EXPECT_EQ(0u, G_FONTS_u32GetDescenderHeight(nullptr));
    EXPECT_EQ(0u, G_FONTS_u32GetMaxWidth(nullptr));
    EXPECT_EQ(0u, G_FONTS_u32GetWidth(nullptr, 'A'));
}

// One character is the one-character string of the language's form.
TEST_F(FontsTest, SingleCharacterIsItsOneCharacterString)
{
    const struct {
        U32 language;
        const FONT_DEF *font;
        // A std::string with an explicit length can hold the 16-bit "W", bytes 00 57 and a
        // two-byte terminator; built from a bare literal it would stop at the leading zero.
        std::string asString;
    } cases[] = {
        {LANGUAGE_ENGLISH, myriad_pro_size26_font_def_ptr, "W"},
        {LANGUAGE_ENGLISH_UNICODE, arialuni_size26_font_def_ptr, std::string("\0W\0\0", 4)},
    };
    for (const auto &c : cases) {
        setLanguage(c.language);
        EXPECT_EQ(G_STRING_u32GetWidth(c.font, G_TEXT::InForm(c.asString.c_str())), G_FONTS_u32GetWidth(c.font, 'W'));
        Canvas one(80, 50), string(80, 50);
        // Drawing moves the anchor, so each call gets its own copy.
        POINT a = {5, 15}, b = {5, 15};
        G_FONTS_vPut(&one.bmp, 0xFFFF, &a, c.font, 'W');
        G_STRING_vPut(&string.bmp, 0xFFFF, &b, c.font, G_TEXT::InForm(c.asString.c_str()));
        EXPECT_EQ(b.x, a.x);
        // Without ink, two blank canvases would pass the comparison below.
        EXPECT_GT(one.inked(), 0u);
        EXPECT_EQ(0, std::memcmp(one.pixels(), string.pixels(), 80 * 50 * sizeof(COLOR)));
    }
}

// A log that cannot be opened gives an empty string, which fails the caller's search.
std::string fatalLog()
{
    std::ifstream in(dataDir() + "/FATAL.LOG");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(FontsTest, BadPointerIsFatal)
{
    Canvas canvas(40, 40);
    POINT anchor = {5, 5};
    // The call runs in a child process, so its exit with code 10 leaves the test running; the
    // empty pattern accepts any error output.
    EXPECT_EXIT(G_FONTS_vPut(&canvas.bmp, 0xFFFF, &anchor, nullptr, 'A'), testing::ExitedWithCode(10), "");
    EXPECT_EXIT(G_FONTS_vPut(&canvas.bmp, 0xFFFF, nullptr, myriad_pro_size17_font_def_ptr, 'A'),
                testing::ExitedWithCode(10), "");
    // The child's memory is gone, but its log file remains for the parent to read. The match
    // includes the reported place, so a different number there fails.
    EXPECT_NE(std::string::npos,
              fatalLog().find("error: G_FONTS_vPut received bad pointer in ./Working/SOURCE/g_fonts at 82"));
}

} // namespace
