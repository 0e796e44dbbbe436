// Strings: null and empty strings, anchor movement, the waypoint-symbol
// escape of 16-bit text, outlined text, and drawing from several tasks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "g_string.h"
#include "g_truetype.h"
#include "linuxsvc.h"
#include "text_test_support.h"
#include "u_fonts.h"
#include "u_wstring.h"

using namespace text_test;

namespace {

constexpr COLOR kRed = 0xF800;

bool samePixels(const Canvas &a, const Canvas &b)
{
    const size_t n = size_t(a.bmp.__u32PixelWidthOfBuffer) * a.bmp.__u32PixelHeightOfBuffer;
    return std::memcmp(a.pixels(), b.pixels(), n * sizeof(COLOR)) == 0;
}

class StringTest : public testing::Test {
protected:
    void TearDown() override { setLanguage(LANGUAGE_ENGLISH); }
};

TEST_F(StringTest, NullAndEmptyStringsDrawNothingInEitherForm)
{
    for (U32 language : {U32(LANGUAGE_ENGLISH), U32(LANGUAGE_KOREAN)}) {
        setLanguage(language);
        const FONT_DEF *font = language == LANGUAGE_ENGLISH ? myriad_pro_size17_font_def_ptr
                                                            : arialuni_size17_font_def_ptr;
        Canvas canvas(100, 40);
        for (const char *text : {static_cast<const char *>(nullptr), "\0\0"}) {
            POINT anchor = {10, 10};
            G_STRING_vPut(&canvas.bmp, kWhite, &anchor, font, G_TEXT::InForm(text));
            G_STRING_vPutWithOutline(&canvas.bmp, kWhite, &anchor, font, G_TEXT::InForm(text), kRed);
            EXPECT_EQ(10, anchor.x);
            EXPECT_EQ(0u, G_STRING_u32GetWidth(font, G_TEXT::InForm(text)));
        }
        EXPECT_EQ(0u, canvas.inked());
    }
}

TEST_F(StringTest, DrawingMovesTheAnchorByTheMeasuredWidth)
{
    const struct {
        U32 language;
        std::string text;
        const FONT_DEF *font;
    } cases[] = {
        {LANGUAGE_ENGLISH, "Hi", myriad_pro_size17_font_def_ptr},
        {LANGUAGE_GERMAN, "Tiefe 12 m", myriad_pro_bold_size26_font_def_ptr},
        {LANGUAGE_RUSSIAN, OV(u"\x413\x43B\x443\x431\x438\x43D\x430", LANGUAGE_RUSSIAN),
         myriad_pro_size21_font_def_ptr},
        {LANGUAGE_JAPANESE, W(u"\x6C34\x6DF1 12m"), arialuni_size17_font_def_ptr},
    };
    for (const auto &c : cases) {
        setLanguage(c.language);
        Canvas canvas(300, 60);
        POINT anchor = {7, 20};
        const U32 u32Width = G_STRING_u32GetWidth(c.font, G_TEXT::InForm(c.text.c_str()));
        EXPECT_GT(u32Width, 0u);
        G_STRING_vPut(&canvas.bmp, kWhite, &anchor, c.font, G_TEXT::InForm(c.text.c_str()));
        EXPECT_EQ(S32(7 + u32Width), anchor.x) << c.language;
        EXPECT_EQ(20, anchor.y);
        // Drawn text never reaches past the measured end.
        EXPECT_LT(canvas.inkBox()[2], anchor.x);
    }
}

// The ink a string reaches above its baseline is what drawing it puts
// there: its top row is the baseline plus that height less one.
TEST_F(StringTest, InkAboveTheBaselineIsWhereDrawingEnds)
{
    const struct {
        U32 language;
        std::string text;
        const FONT_DEF *font;
    } cases[] = {
        {LANGUAGE_ENGLISH, "12", myriad_pro_bold_size21_font_def_ptr},
        {LANGUAGE_ENGLISH, "a.", myriad_pro_size17_font_def_ptr},
        {LANGUAGE_ENGLISH, "gA", myriad_pro_bold_size14_font_def_ptr},
        {LANGUAGE_JAPANESE, W(u"\x6C34\x6DF1 12m"), arialuni_size17_font_def_ptr},
    };
    for (const auto &c : cases) {
        setLanguage(c.language);
        Canvas canvas(300, 60);
        POINT anchor = {7, 20};
        const U32 u32Ink = G_STRING_u32GetInkAbove(c.font, G_TEXT::InForm(c.text.c_str()));
        G_STRING_vPut(&canvas.bmp, kWhite, &anchor, c.font, G_TEXT::InForm(c.text.c_str()));
        EXPECT_EQ(canvas.inkBox()[3], S32(20 + u32Ink) - 1) << c.language << " " << c.text;
    }
    EXPECT_EQ(G_STRING_u32GetInkAbove(myriad_pro_size17_font_def_ptr, G_TEXT()), 0u);
    EXPECT_EQ(G_STRING_u32GetInkAbove(myriad_pro_size17_font_def_ptr, G_TEXT::InForm("\0\0")), 0u);
}

// 8-bit text given to the Narrow calls is drawn, measured and outlined as
// its own form would be in either language, and is read no further than
// its terminator: each text sits in a heap block of exactly its size, so
// that a 16-bit walk of it runs into the block's red zone.
TEST_F(StringTest, NarrowTextIsShownInTheLanguagesForm)
{
    const struct {
        U32 language;
        const char *narrow;
        std::string form; // the same text in the language's form
    } cases[] = {
        {LANGUAGE_ENGLISH, "12", "12"},
        {LANGUAGE_KOREAN, "12", W(u"12")},
        {LANGUAGE_KOREAN, "275", W(u"275")},
        {LANGUAGE_KOREAN, "5.0 m", W(u"5.0 m")},
        {LANGUAGE_JAPANESE, "1.2 \xB0", W(u"1.2 \xB0")}, // Latin-1 above 0x7F
        {LANGUAGE_CHINESE_SIMPLIFIED, "", W(u"")},
    };
    for (const auto &c : cases) {
        setLanguage(c.language);
        SCOPED_TRACE(testing::Message() << c.language << " \"" << c.narrow << "\"");
        const FONT_DEF *font = U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr
                                                              : myriad_pro_bold_size17_font_def_ptr;
        const size_t uBytes = std::strlen(c.narrow) + 1;
        std::unique_ptr<char[]> pExact(new char[uBytes]);
        std::memcpy(pExact.get(), c.narrow, uBytes);
        EXPECT_EQ(G_STRING_u32GetWidthNarrow(font, pExact.get()), G_STRING_u32GetWidth(font, G_TEXT::InForm(c.form.c_str())));
        EXPECT_EQ(G_STRING_u32GetInkAboveNarrow(font, pExact.get()), G_STRING_u32GetInkAbove(font, G_TEXT::InForm(c.form.c_str())));
        Canvas narrow(200, 40), form(200, 40), narrowOutlined(200, 40), formOutlined(200, 40);
        POINT a = {5, 12}, b = {5, 12}, d = {5, 12}, e = {5, 12};
        G_STRING_vPutNarrow(&narrow.bmp, kWhite, &a, font, pExact.get());
        G_STRING_vPut(&form.bmp, kWhite, &b, font, G_TEXT::InForm(c.form.c_str()));
        G_STRING_vPutNarrowWithOutline(&narrowOutlined.bmp, kWhite, &d, font, pExact.get(), kRed);
        G_STRING_vPutWithOutline(&formOutlined.bmp, kWhite, &e, font, G_TEXT::InForm(c.form.c_str()), kRed);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(d.x, e.x);
        EXPECT_TRUE(samePixels(narrow, form));
        EXPECT_TRUE(samePixels(narrowOutlined, formOutlined));
    }
    // A null text draws nothing; a long one is cut to what the calls show.
    setLanguage(LANGUAGE_KOREAN);
    const FONT_DEF *font = arialuni_size17_font_def_ptr;
    EXPECT_EQ(G_STRING_u32GetWidthNarrow(font, nullptr), 0u);
    const std::string sLong(G_STRING_NARROW_MAX_CHARS + 10, '8');
    const std::string sShown(G_STRING_NARROW_MAX_CHARS, '8');
    EXPECT_EQ(G_STRING_u32GetWidthNarrow(font, sLong.c_str()), G_STRING_u32GetWidthNarrow(font, sShown.c_str()));
    EXPECT_GT(G_STRING_u32GetWidthNarrow(font, sShown.c_str()), G_STRING_u32GetWidthNarrow(font, "8"));
}

// Codes 0xFDD0 + i at the start of 16-bit text stand for the name of
// waypoint symbol i in the current language.
// An 8-bit text cannot reach the calls that walk a text in the language's
// form: only the narrow calls take one.
template <typename TEXT>
constexpr bool kMeasures = requires(const FONT_DEF *f, TEXT t) {
    G_STRING_u32GetWidth(f, t);
    G_STRING_u32GetInkAbove(f, t);
};
template <typename TEXT>
constexpr bool kDraws = requires(BITMAP *b, POINT *a, const FONT_DEF *f, TEXT t) {
    G_STRING_vPut(b, 0, a, f, t);
    G_STRING_vPutWithOutline(b, 0, a, f, t, 0);
};
template <typename TEXT>
constexpr bool kTakesNarrow = requires(BITMAP *b, POINT *a, const FONT_DEF *f, TEXT t) {
    G_STRING_u32GetWidthNarrow(f, t);
    G_STRING_vPutNarrow(b, 0, a, f, t);
};
static_assert(!std::is_convertible_v<const char *, G_TEXT>);
static_assert(!kMeasures<const char *> && !kDraws<const char *>);
static_assert(!kMeasures<char (&)[8]> && !kDraws<char (&)[8]>);
static_assert(kMeasures<G_TEXT> && kDraws<G_TEXT> && kMeasures<const char *const *>);
static_assert(kTakesNarrow<const char *> && !kTakesNarrow<G_TEXT>);

// A language table's text is taken in the current language's form, also when
// the caller names another language whose texts have the other form.
TEST_F(StringTest, LanguageTextsComeInTheCurrentLanguagesForm)
{
    static const char acKorean[] = "\xAC\x00\x00\x00";
    const char *apcTable[NUMBER_OF_LANGUAGES] = {};
    apcTable[LANGUAGE_ENGLISH] = "Depth";
    apcTable[LANGUAGE_KOREAN] = acKorean;
    const struct {
        U32 current, asked;
        const char *expected;
    } cases[] = {
        {LANGUAGE_ENGLISH, LANGUAGE_ENGLISH, apcTable[LANGUAGE_ENGLISH]},
        {LANGUAGE_ENGLISH, LANGUAGE_KOREAN, apcTable[LANGUAGE_ENGLISH]},
        {LANGUAGE_KOREAN, LANGUAGE_KOREAN, acKorean},
        {LANGUAGE_KOREAN, LANGUAGE_ENGLISH, acKorean},
    };
    for (const auto &c : cases) {
        setLanguage(c.current);
        EXPECT_EQ(G_TEXT(apcTable).pc(), apcTable[c.current]) << c.current;
        EXPECT_EQ(G_TEXT(apcTable, c.asked).pc(), c.expected) << c.current << " " << c.asked;
    }
    EXPECT_EQ(G_TEXT().pc(), nullptr);
}

TEST_F(StringTest, WaypointSymbolCodesDrawTheSymbolName)
{
    const struct {
        U32 language;
        std::string escaped;
        std::string plain;
    } cases[] = {
        {LANGUAGE_KOREAN, W(u"\xFDD2"), W(u"\xC591\xC2DD\xC7A5")},                   // aquaculture base
        {LANGUAGE_CHINESE_SIMPLIFIED, W(u"\xFDD0 12"), W(u"\x673A\x573A 12")},         // airport
        {LANGUAGE_CHINESE_TRADITIONAL, W(u"\xFDED"), W(u"\x6C89\x8239")},              // wreck (last)
        {LANGUAGE_ENGLISH_UNICODE, W(u"\xFDD5"), W(u"Buoy")},                         // others: English
        {LANGUAGE_JAPANESE, W(u"\xFDD3"), W(u"Beverage")},
        {LANGUAGE_KOREAN, W(u"\xFDF0" u"AB"), W(u"AB")},                              // no such symbol
        {LANGUAGE_KOREAN, W(u"\xFDF0"), W(u"")},
    };
    for (const auto &c : cases) {
        setLanguage(c.language);
        SCOPED_TRACE(testing::Message() << c.language << " " << std::hex << int(U8(c.escaped[1])));
        const FONT_DEF *font = arialuni_size21_font_def_ptr;
        EXPECT_EQ(G_STRING_u32GetWidth(font, G_TEXT::InForm(c.plain.c_str())), G_STRING_u32GetWidth(font, G_TEXT::InForm(c.escaped.c_str())));
        Canvas escaped(300, 60), plain(300, 60);
        POINT a = {5, 20}, b = {5, 20};
        G_STRING_vPut(&escaped.bmp, kWhite, &a, font, G_TEXT::InForm(c.escaped.c_str()));
        G_STRING_vPut(&plain.bmp, kWhite, &b, font, G_TEXT::InForm(c.plain.c_str()));
        EXPECT_EQ(b.x, a.x);
        EXPECT_TRUE(samePixels(escaped, plain));
    }
    // 8-bit languages have no escape: 0xFD is a character of the set.
    setLanguage(LANGUAGE_ENGLISH);
    EXPECT_EQ(G_STRING_u32GetWidth(myriad_pro_size21_font_def_ptr, G_TEXT::InForm("\xFD\xD2")),
              G_TRUETYPE_M_u32GetWidth("\xFD\xD2", myriad_pro_size21_font_def_ptr));
}

TEST_F(StringTest, OutlinedTextFramesTheTextInTheOutlineColour)
{
    const FONT_DEF *font = myriad_pro_bold_size26_font_def_ptr;
    Canvas plain(120, 60), outlined(120, 60);
    POINT a = {20, 20}, b = {20, 20};
    G_STRING_vPut(&plain.bmp, kWhite, &a, font, G_TEXT::InForm("IL"));
    G_STRING_vPutWithOutline(&outlined.bmp, kWhite, &b, font, G_TEXT::InForm("IL"), kRed);
    EXPECT_EQ(a.x, b.x);
    size_t red = 0;
    for (S32 y = 0; y < 60; ++y) {
        for (S32 x = 0; x < 120; ++x) {
            if (plain.at(x, y) == kWhite) {
                EXPECT_EQ(kWhite, outlined.at(x, y)) << "the text is drawn last";
            }
            red += outlined.at(x, y) == kRed;
        }
    }
    EXPECT_GT(red, 20u);
    // The frame reaches one pixel past the text on every side.
    const std::vector<S32> inner = plain.inkBox(), outer = outlined.inkBox();
    EXPECT_EQ(inner[0] - 1, outer[0]);
    EXPECT_EQ(inner[1] - 1, outer[1]);
    EXPECT_EQ(inner[2] + 1, outer[2]);
    EXPECT_EQ(inner[3] + 1, outer[3]);
}

// Each case once per stamp body.
template <typename Case>
std::vector<std::pair<Case, BOOLEAN>> withBothBodies(const std::vector<Case> &cases)
{
    std::vector<std::pair<Case, BOOLEAN>> both;
    for (const BOOLEAN bWide : {FALSE, TRUE}) {
        for (const Case &c : cases) {
            both.emplace_back(c, bWide);
        }
    }
    return both;
}

// Outlined text is drawn from one walk of its glyphs; it must give exactly
// the pixels (and anchor) of the four outline passes and the text pass drawn
// one by one, also where a pass's start falls outside the clip columns, the
// clip cuts rows, glyphs overlap, or the text is too big for the one walk.
TEST_F(StringTest, OutlinedTextMatchesItsFivePassesPixelForPixel)
{
    struct Clip {
        S32 left, bottom, right, top;
    };
    const Clip kWhole = {0, 0, 239, 99};
    struct Case {
        U32 language;
        std::string text;
        const FONT_DEF *font;
        POINT anchor;
        Clip clip;
    };
    std::vector<Case> cases = {
        {LANGUAGE_ENGLISH, "Wreck 42", myriad_pro_bold_size14_font_def_ptr, {10, 40}, kWhole},
        {LANGUAGE_ENGLISH, "AVAWAY To", myriad_pro_bold_size26_font_def_ptr, {10, 40}, kWhole}, // kerning
        {LANGUAGE_ENGLISH, "il1", myriad_pro_size17_font_def_ptr, {20, 40}, {20, 0, 239, 99}},  // -1 pass out
        {LANGUAGE_ENGLISH, "Buoy", myriad_pro_size17_font_def_ptr, {19, 40}, {20, 0, 239, 99}}, // only +1 passes
        {LANGUAGE_ENGLISH, "Buoy", myriad_pro_size17_font_def_ptr, {120, 40}, {0, 0, 120, 99}}, // +1 pass out
        {LANGUAGE_ENGLISH, "Rocks", myriad_pro_bold_size21_font_def_ptr, {5, 40}, {0, 38, 30, 50}},
        {LANGUAGE_ENGLISH, "Edge", myriad_pro_bold_size21_font_def_ptr, {200, 2}, kWhole},     // cut by the bitmap
        {LANGUAGE_ENGLISH, "Big", myriad_pro_size133_font_def_ptr, {5, 10}, kWhole},           // too tall: passes
        {LANGUAGE_KOREAN, W(u"\xC591\xC2DD 12"), arialuni_size14_font_def_ptr, {10, 40}, kWhole},
        {LANGUAGE_KOREAN, W(u"\xFDD2" u"AB"), arialuni_size14_font_def_ptr, {10, 40}, kWhole}, // symbol code
        {LANGUAGE_ENGLISH, "i", myriad_pro_bold_size14_font_def_ptr, {30, 40}, kWhole},         // narrower than 8
        {LANGUAGE_ENGLISH, "WWW", myriad_pro_bold_size14_font_def_ptr, {30, 40}, kWhole},       // glyphs touch
    };
    // Rows are stamped eight or sixteen pixels at a time: clip columns that
    // end the text's rows at every remainder of sixteen, on either side.
    for (S32 k = 0; k < 16; ++k) {
        cases.push_back({LANGUAGE_ENGLISH, "Wreck 42", myriad_pro_bold_size14_font_def_ptr, {30, 40},
                         {0, 0, 50 + k, 99}});
        cases.push_back({LANGUAGE_ENGLISH, "Wreck 42", myriad_pro_bold_size14_font_def_ptr, {30, 40},
                         {31 + k, 0, 239, 99}});
    }
    // Names of every length up to a dozen characters in the fonts that draw
    // waypoint and route names (glyphs narrower and wider than eight pixels,
    // rows ending anywhere in a word), whole and cut by each clip edge.
    const std::u16string kName8 = u"WP0123 ilMQ8";
    const std::u16string kName16 = u"\xC591\xC2DD" u"W1i \x6C34\x6DF1" u"Mq7.";
    const struct {
        U32 language;
        bool bWide;
        const FONT_DEF *font;
    } kLabelFonts[] = {
        {LANGUAGE_ENGLISH, false, myriad_pro_bold_size14_font_def_ptr},
        {LANGUAGE_ENGLISH, false, myriad_pro_bold_size17_font_def_ptr},
        {LANGUAGE_KOREAN, true, arialuni_size14_font_def_ptr},
        {LANGUAGE_KOREAN, true, arialuni_size17_font_def_ptr},
    };
    for (const auto &f : kLabelFonts) {
        for (size_t n = 1; n <= kName8.size(); ++n) {
            const std::u16string name = (f.bWide ? kName16 : kName8).substr(0, n);
            const std::string text = f.bWide ? W(name) : std::string(name.begin(), name.end());
            cases.push_back({f.language, text, f.font, {12, 40}, kWhole});
        }
        const std::u16string name = f.bWide ? kName16 : kName8;
        const std::string text = f.bWide ? W(name) : std::string(name.begin(), name.end());
        for (const Clip clip : {Clip{40, 0, 239, 99}, Clip{0, 0, 60, 99}, Clip{0, 0, 239, 46}, Clip{0, 44, 239, 99}}) {
            cases.push_back({f.language, text, f.font, {12, 40}, clip});
        }
    }
    // Both stamp bodies: the one every build has and, where the processor
    // has it, the wider one (left on afterwards, as it is by default).
    for (const auto &[c, bWide] : withBothBodies(cases)) {
        const BOOLEAN bWideInUse = G_TRUETYPE_bSetWideBlends(bWide);
        setLanguage(c.language);
        SCOPED_TRACE(testing::Message() << c.language << " at " << c.anchor.x << "," << c.anchor.y
                                        << (bWideInUse ? " wide" : " eight at a time"));
        Canvas once(240, 100), passes(240, 100);
        for (Canvas *canvas : {&once, &passes}) {
            // A background of many colours, so that every blend shows.
            for (S32 y = 0; y < 100; ++y) {
                for (S32 x = 0; x < 240; ++x) {
                    canvas->set(x, y, COLOR((x * 2654435761u + y * 40503u) >> 7));
                }
            }
            canvas->clip(c.clip.left, c.clip.bottom, c.clip.right, c.clip.top);
        }
        // Text and outline colours: light on dark and the reverse, colours
        // of every channel, and one colour for both.
        for (const auto &[text, outline] :
             {std::pair{kWhite, kBlack}, std::pair{COLOR(0x07E0), kRed}, std::pair{kBlack, kWhite},
              std::pair{COLOR(0x1A6B), COLOR(0xE5D4)}, std::pair{COLOR(0x8410), COLOR(0x8410)}}) {
            POINT a = c.anchor, b = c.anchor;
            G_STRING_vPutWithOutline(&once.bmp, text, &a, c.font, G_TEXT::InForm(c.text.c_str()), outline);
            for (const POINT offset : {POINT{-1, -1}, POINT{1, 1}, POINT{-1, 1}, POINT{1, -1}}) {
                POINT at = {b.x + offset.x, b.y + offset.y};
                G_STRING_vPut(&passes.bmp, outline, &at, c.font, G_TEXT::InForm(c.text.c_str()));
            }
            G_STRING_vPut(&passes.bmp, text, &b, c.font, G_TEXT::InForm(c.text.c_str()));
            EXPECT_EQ(b.x, a.x);
        }
        EXPECT_TRUE(samePixels(once, passes));
        EXPECT_TRUE(once.guardsIntact());
    }
}

// Two tasks draw at once, through sizes that replace each other in the
// caches: the font lock keeps every picture as it is when drawn alone.
std::atomic<int> s_nRounds[2];
std::atomic<int> s_nWrong[2];
std::atomic<bool> s_bDone[2];
Canvas *s_pReference[2];

void s_vDrawRounds(int n)
{
    const FONT_DEF *fonts[] = {myriad_pro_size17_font_def_ptr, myriad_pro_bold_size38_font_def_ptr,
                               myriad_pro_size133_font_def_ptr};
    for (int round = 0; round < 60; ++round) {
        Canvas canvas(400, 200);
        for (int k = 0; k < 3; ++k) {
            POINT anchor = {5, 20 + 50 * k};
            G_STRING_vPut(&canvas.bmp, kWhite, &anchor, fonts[(k + n) % 3], G_TEXT::InForm(n ? "Wreck 42" : "Depth 17"));
        }
        s_nWrong[n] += !samePixels(canvas, *s_pReference[n]);
        ++s_nRounds[n];
    }
    s_bDone[n] = true;
}

} // namespace

// Task bodies of this test (no other subsystem is linked in).
void T_NAV_vMain() { s_vDrawRounds(0); }
void T_CHART_vMain() { s_vDrawRounds(1); }

namespace {

TEST_F(StringTest, TasksDrawingAtOnceGetTheirOwnPictures)
{
    Canvas reference0(400, 200), reference1(400, 200);
    s_pReference[0] = &reference0;
    s_pReference[1] = &reference1;
    const FONT_DEF *fonts[] = {myriad_pro_size17_font_def_ptr, myriad_pro_bold_size38_font_def_ptr,
                               myriad_pro_size133_font_def_ptr};
    for (int n = 0; n < 2; ++n) {
        for (int k = 0; k < 3; ++k) {
            POINT anchor = {5, 20 + 50 * k};
            G_STRING_vPut(&s_pReference[n]->bmp, kWhite, &anchor, fonts[(k + n) % 3], G_TEXT::InForm(n ? "Wreck 42" : "Depth 17"));
        }
    }
    ASSERT_EQ(0, L_TASK_Start(NAVTASK));
    ASSERT_EQ(0, L_TASK_Start(CHARTTASK));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(s_bDone[0] && s_bDone[1]) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(s_bDone[0] && s_bDone[1]);
    EXPECT_EQ(60, s_nRounds[0].load());
    EXPECT_EQ(0, s_nWrong[0].load());
    EXPECT_EQ(0, s_nWrong[1].load());
}

} // namespace
