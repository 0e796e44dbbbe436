// The sample sheet: the same short texts in English, Russian (font set 1),
// Japanese, Korean and Chinese at several sizes on an 800 x 480 screen,
// written as text_sample.png into this test's build folder for review by
// eye. Every character of every text must have a glyph (a character without
// one would leave a gap; the faces draw no boxes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "g_buffers.h"
#include "g_string.h"
#include "g_truetype.h"
#include "text_test_support.h"
#include "u_fonts.h"
#include "u_wstring.h"

using namespace text_test;

namespace {

constexpr COLOR kBackground = 0x0843; // the unit's dark panel
constexpr COLOR kSheetText = 0xFFFF;
constexpr COLOR kAccent = 0xFEA0;

struct SAMPLE {
    U32 language;
    std::u16string text;
    bool bOnSheet; // the sheet has room for five languages
};

const SAMPLE s_aSamples[] = {
    {LANGUAGE_ENGLISH, u"Depth 12.5 m - Water 18.2\u00B0C - Fish Alarm On", true},
    {LANGUAGE_RUSSIAN, u"\u0413\u043B\u0443\u0431\u0438\u043D\u0430 12,5 \u043C - "
                       u"\u0422\u0435\u043C\u043F\u0435\u0440\u0430\u0442\u0443\u0440\u0430 18,2\u00B0C", true},
    {LANGUAGE_JAPANESE, u"\u6C34\u6DF1 12.5m\u3000\u6C34\u6E29 18.2\u00B0C\u3000\u30E1\u30CB\u30E5\u30FC "
                        u"\u306F\u3044", true},
    {LANGUAGE_KOREAN, u"\uC218\uC2EC 12.5m - \uC218\uC628 18.2\u00B0C - \uC5B4\uAD70 \uD0D0\uC9C0\uAE30", true},
    {LANGUAGE_CHINESE_SIMPLIFIED, u"\u6C34\u6DF1 12.5\u7C73 - \u6C34\u6E29 18.2\u00B0C - "
                                  u"\u9C7C\u7FA4\u63A2\u6D4B", true},
    {LANGUAGE_CHINESE_TRADITIONAL, u"\u6C34\u6DF1 12.5\u516C\u5C3A - \u9B5A\u7FA4\u63A2\u6E2C\u5668 "
                                   u"\u8A2D\u5B9A", false},
};

// The text in the form its language draws.
std::string encoded(const SAMPLE &sample)
{
    return U_WSTRING_bIsUnicodeLanguage() ? W(sample.text) : OV(sample.text, sample.language);
}

const FONT_DEF *font(U32 n, bool bBold)
{
    if (U_WSTRING_bIsUnicodeLanguage()) {
        return &arialuni_fonts[0][n];
    }
    return &myriad_pro_fonts[bBold ? 0 : 1][n];
}

TEST(TextSheetTest, SamplesInEveryScriptHaveAllTheirGlyphs)
{
    for (const SAMPLE &sample : s_aSamples) {
        setLanguage(sample.language);
        const bool bWide = U_WSTRING_bIsUnicodeLanguage();
        const std::string text = encoded(sample);
        // Nothing was lost on the way into the 8-bit set.
        EXPECT_EQ(sample.text.size() * (bWide ? 2 : 1), U_WSTRING_u32w_strlen(text.c_str(), FALSE))
            << sample.language;
        for (char16_t c : sample.text) {
            if (c == u' ' || c == 0x3000) {
                continue;
            }
            const std::string one = encoded({sample.language, std::u16string(1, c), true});
            EXPECT_GT(G_STRING_u32GetWidth(font(17, false), G_TEXT::InForm(one.c_str())), 0u)
                << "language " << sample.language << " has no glyph for U+" << std::hex << U32(c);
        }
    }
    setLanguage(LANGUAGE_ENGLISH);
}

TEST(TextSheetTest, WritesTheSampleSheet)
{
    BITMAP *sheet = G_BUFFERS_pCreateFullScreenBitmap();
    ASSERT_NE(nullptr, sheet);
    {
        COLOR *p = reinterpret_cast<COLOR *>(sheet->pBuffer);
        std::fill(p, p + size_t(sheet->__u32PixelWidthOfBuffer) * sheet->__u32PixelHeightOfBuffer, kBackground);
    }
    // Top down: each language at sizes 12, 17 and 26, then one outlined
    // bold line with fixed-width digits.
    S32 y = G_SCREEN_HEIGHT - 4; // room for the accents of the first line
    for (const SAMPLE &sample : s_aSamples) {
        if (!sample.bOnSheet) {
            continue;
        }
        setLanguage(sample.language);
        const std::string text = encoded(sample);
        for (U32 n : {12u, 17u, 26u}) {
            const FONT_DEF *f = font(n, n == 26);
            y -= S32(G_FONTS_u32GetHeight(f));
            POINT anchor = {8, y + S32(G_FONTS_u32GetDescenderHeight(f))};
            G_STRING_vPut(sheet, n == 26 ? kAccent : kSheetText, &anchor, f, G_TEXT::InForm(text.c_str()));
            EXPECT_GT(anchor.x, 8);
        }
    }
    setLanguage(LANGUAGE_ENGLISH);
    const FONT_DEF *big = myriad_pro_bold_size38_font_def_ptr;
    y -= S32(G_FONTS_u32GetHeight(big));
    ASSERT_GE(y, 0);
    POINT anchor = {8, y + 8};
    G_STRING_vPutWithOutline(sheet, kSheetText, &anchor, big, G_TEXT::InForm("Depth"), 0x001F);
    const POINT digits = {anchor.x + 20, y + 8};
    G_TRUETYPE_vPutNumWidthFixed(sheet, G_TEXT::InForm("118.5"), &digits, kAccent, 38, G_TRUETYPE_STYLE_BOLD);

    const std::string path = std::string(TEXT_SHEET_DIR) + "/text_sample.png";
    EXPECT_TRUE(writePng(*sheet, path)) << path;
    G_BUFFERS_vFreeFullScreenBitmap(sheet);
}

} // namespace
