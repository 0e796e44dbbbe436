// Drawing a typical 20-character menu line at nominal size 17 (23 pixels)
// into an 800 x 480 RGB565 page, in glyphs per second (counter "glyphs/s"):
//   CachedLine         G_STRING_vPut with warm caches (the unit's path)
//   PlainFreeType      the same characters with FT_Load_Char(FT_LOAD_RENDER)
//                      and a blend of each bitmap into the page
//   CachedLineUnicode  the same for a 16-bit Japanese line of 20 characters
//   PlainFreeTypeUnicode
// The ratios (cached / plain, higher is better; aim: 8 or above for both)
// are printed at the end.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "g_buffers.h"
#include "g_fontdata.h"
#include "g_string.h"
#include "g_truetype.h"
#include "h_database.h"
#include "linuxsvc.h"
#include "u_fonts.h"
#include "u_wstring.h"

// Value-database writes in this file are (void): set-up of the measured scene on a fresh database, where no
// stronger owner holds these keys; the measurement does not depend on the result.

namespace {

constexpr COLOR kColor = 0xFFFF;
constexpr U32 kPixels = 23; // nominal size 17
const char s_acLine[] = "Sonar Sensitivity 12";
static_assert(sizeof(s_acLine) - 1 == 20);
const char16_t s_acLineJa[] = u"\u30BD\u30CA\u30FC\u611F\u5EA6 12 \u6C34\u6DF1 \u8A2D\u5B9A\u30E1\u30CB\u30E5\u30FC\u8868\u793A";
static_assert(sizeof(s_acLineJa) / 2 - 1 == 20);

struct Page {
    std::vector<U32> words = std::vector<U32>(800 * 480 / 2);
    BITMAP bmp{};
    Page() { G_BUFFERS_pCreateBitmap(800, 480, &bmp, words.data()); }
};

void s_vSetUp(U32 u32Language)
{
    static bool s_bDone = false;
    if (!s_bDone) {
        opt_nolog = 1;
        L_UTILS_vInitKernel();
        H_DATABASE_vInit();
        G_TRUETYPE_bInit();
        s_bDone = true;
    }
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), u32Language, P_NORMAL);
    U_WSTRING_vUpdateCurrentLanguage();
}

std::string s_wide(const char16_t *p)
{
    std::string out;
    for (; *p; ++p) {
        out.push_back(char(*p >> 8));
        out.push_back(char(*p & 0xFF));
    }
    out.append(2, '\0');
    return out;
}

void s_vRate(benchmark::State &state, size_t glyphs)
{
    state.counters["glyphs/s"] =
        benchmark::Counter(double(glyphs) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void s_vCached(benchmark::State &state, U32 u32Language, const std::string &text, const FONT_DEF *font,
               size_t glyphs)
{
    s_vSetUp(u32Language);
    Page page;
    POINT anchor = {10, 200};
    // The text is in the language's form: s_wide's 16-bit text for a
    // Unicode language.
    const G_TEXT line = G_TEXT::InForm(text.c_str());
    G_STRING_vPut(&page.bmp, kColor, &anchor, font, line); // warm the caches
    for (auto _ : state) {
        anchor = {10, 200};
        G_STRING_vPut(&page.bmp, kColor, &anchor, font, line);
        benchmark::ClobberMemory();
    }
    s_vRate(state, glyphs);
}

// What drawing costs without the caches: each glyph loaded, rendered and
// blended on every draw.
void s_vPlain(benchmark::State &state, const U8 *data, U32 size, const std::u16string &text)
{
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Memory_Face(library, data, FT_Long(size), 0, &face) != 0 ||
        FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 || FT_Set_Pixel_Sizes(face, kPixels, kPixels) != 0) {
        state.SkipWithError("FreeType set-up failed");
        return;
    }
    Page page;
    U16 *pixels = reinterpret_cast<U16 *>(page.words.data());
    for (auto _ : state) {
        int pen = 10;
        const int baseline = 480 - 1 - 200;
        for (char16_t c : text) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) {
                continue;
            }
            const FT_Bitmap &b = face->glyph->bitmap;
            const int top = baseline - face->glyph->bitmap_top;
            for (unsigned r = 0; r < b.rows; ++r) {
                U16 *dst = pixels + size_t(top + int(r)) * 800 + size_t(pen);
                const U8 *src = b.buffer + int(r) * b.pitch;
                for (unsigned x = 0; x < b.width; ++x) {
                    const U32 a = src[x];
                    if (a == 255) {
                        dst[x] = kColor;
                    } else if (a != 0) {
                        const U32 old = dst[x];
                        const U32 rr = (a * (kColor >> 11) + (255 - a) * (old >> 11)) / 255;
                        const U32 gg = (a * ((kColor >> 5) & 0x3F) + (255 - a) * ((old >> 5) & 0x3F)) / 255;
                        const U32 bb = (a * (kColor & 0x1F) + (255 - a) * (old & 0x1F)) / 255;
                        dst[x] = U16(rr << 11 | gg << 5 | bb);
                    }
                }
            }
            pen += int(face->glyph->advance.x >> 6);
        }
        benchmark::ClobberMemory();
    }
    s_vRate(state, text.size());
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

void CachedLine(benchmark::State &state)
{
    s_vCached(state, LANGUAGE_ENGLISH, s_acLine, myriad_pro_size17_font_def_ptr, 20);
}
BENCHMARK(CachedLine);

void PlainFreeType(benchmark::State &state)
{
    s_vPlain(state, g_au8FontRegular, g_au8FontRegular_size, std::u16string(s_acLine, s_acLine + 20));
}
BENCHMARK(PlainFreeType);

void CachedLineUnicode(benchmark::State &state)
{
    s_vCached(state, LANGUAGE_JAPANESE, s_wide(s_acLineJa), arialuni_size17_font_def_ptr, 20);
}
BENCHMARK(CachedLineUnicode);

void PlainFreeTypeUnicode(benchmark::State &state)
{
    s_vPlain(state, g_au8FontUnicode, g_au8FontUnicode_size, s_acLineJa);
}
BENCHMARK(PlainFreeTypeUnicode);


} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Speed-ups in glyphs per second, aimed above 8 for Latin and CJK alike.
    const std::pair<const char *, const char *> pairs[] = {{"CachedLine", "PlainFreeType"},
                                                          {"CachedLineUnicode", "PlainFreeTypeUnicode"}};
    for (const auto &[cached, plain] : pairs) {
        const double dPlain = reporter.dCounter(plain, "glyphs/s");
        const std::string sWhat = std::string("glyph rate ") + cached + " / " + plain;
        BENCH_vResult(sWhat.c_str(), dPlain > 0 ? reporter.dCounter(cached, "glyphs/s") / dPlain : 0, "x",
                      BENCH_AIM_ABOVE, 8);
    }
    benchmark::Shutdown();
    return 0;
}
