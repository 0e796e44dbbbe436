// 16-bit and 8-bit text operations, the wide-text test, narrowing,
// widening and template filling; character-set conversion; language text
// lookup with its fallbacks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "h_database.h"
#include "lang_text.h"
#include "test_text.h"
#include "u_lang.h"
#include "u_unicode.h"
#include "u_wstring.h"

namespace {

// 16-bit big-endian text with its 16-bit terminator.
constexpr auto W = test_support::WideText;

// The 16-bit text in a buffer, up to its terminator.
std::u16string Chars(const char *p)
{
    std::u16string out;
    for (size_t i = 0; p[i] != 0 || p[i + 1] != 0; i += 2) {
        out.push_back(static_cast<char16_t>(static_cast<U8>(p[i]) << 8 | static_cast<U8>(p[i + 1])));
    }
    return out;
}

class WStringTest : public testing::Test {
protected:
    void SetUp() override
    {
        H_DATABASE_vInit();
        SetLanguage(LANGUAGE_ENGLISH_UNICODE);
    }
    void TearDown() override { SetLanguage(LANGUAGE_ENGLISH); }
    static void SetLanguage(U32 u32Language)
    {
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), u32Language, P_NORMAL));
        U_WSTRING_vUpdateCurrentLanguage();
    }
};

TEST_F(WStringTest, LanguageDecidesTheForm)
{
    EXPECT_TRUE(U_WSTRING_bIsUnicodeLanguage());
    SetLanguage(LANGUAGE_TURKISH);
    EXPECT_FALSE(U_WSTRING_bIsUnicodeLanguage());
    SetLanguage(LANGUAGE_JAPANESE);
    EXPECT_TRUE(U_WSTRING_bIsUnicodeLanguage());
}

// A line joined from a number and a language text ("12 Hours"): in wide
// mode both parts are 16-bit (an 8-bit formatter would stop at the text's
// first zero byte), cut to whole characters inside the buffer and always
// terminated; in 8-bit mode the plain bytes.
TEST_F(WStringTest, LinesJoinedOfPartsInEitherForm)
{
    char ac[16];
    std::memset(ac, 0x55, sizeof ac);
    ac[0] = ac[1] = 0;
    U_WSTRING_vAppendNarrow(ac, sizeof ac, "12 ");
    U_WSTRING_vAppendText(ac, sizeof ac, W(u"Hours").c_str());
    EXPECT_EQ(Chars(ac), u"12 Hour") << "7 characters and the terminator fill 16 bytes";
    EXPECT_EQ(ac[14], 0);
    EXPECT_EQ(ac[15], 0);
    SetLanguage(LANGUAGE_ENGLISH);
    char acNarrow[8] = {};
    U_WSTRING_vAppendNarrow(acNarrow, sizeof acNarrow, "12 ");
    U_WSTRING_vAppendText(acNarrow, sizeof acNarrow, "Hours");
    EXPECT_STREQ(acNarrow, "12 Hour");
}

TEST_F(WStringTest, WideTextTest)
{
    const std::pair<std::string, bool> cases[] = {
        {W(u"A"), true},            {W(u""), true},           {W(u"\xFF21"), true},  {W(u"\x30A2"), true},
        {W(u"\xFDD5"), true},       {W(u"\x4E2D"), false},    {"AB", false},         {"\xBA" "C", false},
        {std::string("\x00\x00", 2), true}, // empty in either form
        {W(u"\xC4SCHE"), true},              // widened Latin-1 reads as 16-bit again
    };
    for (const auto &[text, bWide] : cases) {
        EXPECT_EQ(bWide, U_WSTRING_bIsWideText(text.c_str()) != FALSE) << testing::PrintToString(text);
    }
}

TEST_F(WStringTest, WideningAndNarrowing)
{
    char acOut[32];
    std::memset(acOut, 0x55, sizeof acOut);
    U_WSTRING_vAscii2Unicode(acOut, "AB", 0, FALSE);
    EXPECT_EQ(0, std::memcmp(acOut, "\x00" "A\x00" "B\x00\x00", 6));

    const std::string wide = W(u"AB");
    std::memset(acOut, 0x55, sizeof acOut);
    U_WSTRING_vAscii2Unicode(acOut, wide.c_str(), 0, FALSE); // already 16-bit: copied
    EXPECT_EQ(u"AB", Chars(acOut));

    // A limit of 3 bytes is one character, and no room for the terminator.
    std::memset(acOut, 0x55, sizeof acOut);
    U_WSTRING_vAscii2Unicode(acOut, "XYZ", 3, FALSE);
    EXPECT_EQ(0, std::memcmp(acOut, "\x00X\x55", 3));

    char acNarrow[16];
    U_WSTRING_vUnicode2Ascii(acNarrow, W(u"\xFF21\xFF22").c_str(), 0, FALSE);
    EXPECT_STREQ("AB", acNarrow);
    U_WSTRING_vUnicode2Ascii(acNarrow, W(u"A\x3042").c_str(), 0, FALSE);
    EXPECT_STREQ("A_", acNarrow);
    U_WSTRING_vUnicode2Ascii(acNarrow, W(u"a\xFDD0\x3000" "b\xFF").c_str(), 0, FALSE);
    EXPECT_STREQ("a b_", acNarrow);
    // With a limit the result and its terminator fit in it.
    std::memset(acNarrow, 0x55, sizeof acNarrow);
    U_WSTRING_vUnicode2Ascii(acNarrow, W(u"ABCDEF").c_str(), 4, FALSE);
    EXPECT_STREQ("AB", acNarrow);
    EXPECT_EQ(0x55, acNarrow[3]);
    U_WSTRING_vUnicode2Ascii(acNarrow, "8bit", 0, FALSE); // not 16-bit: copied
    EXPECT_STREQ("8bit", acNarrow);
}

TEST_F(WStringTest, LengthCopyAppendCompareSearch)
{
    char acBuf[64] = {};
    const std::string depth = W(u"Depth");
    EXPECT_EQ(10u, U_WSTRING_u32w_strlen(depth.c_str(), FALSE));
    U_WSTRING_vw_strncpy(acBuf, depth.c_str(), 0, FALSE);
    U_WSTRING_vw_strncat(acBuf, W(u" 12m").c_str(), 0, FALSE);
    EXPECT_EQ(u"Depth 12m", Chars(acBuf));
    // A bounded append writes at most the limit and no terminator when cut.
    U_WSTRING_vw_strncpy(acBuf, depth.c_str(), 0, FALSE);
    std::memset(acBuf + 12, 0x55, 10);
    U_WSTRING_vw_strncat(acBuf, W(u"XYZ").c_str(), 5, FALSE);
    EXPECT_EQ(0, std::memcmp(acBuf + 10, "\x00X\x00Y\x55", 5));

    EXPECT_EQ(0, U_WSTRING_s32w_strncmp(W(u"abc").c_str(), W(u"abc").c_str(), 0));
    EXPECT_LT(U_WSTRING_s32w_strncmp(W(u"ab").c_str(), W(u"abc").c_str(), 0), 0);
    EXPECT_EQ(0, U_WSTRING_s32w_strncmp(W(u"abX").c_str(), W(u"abY").c_str(), 4));
    EXPECT_EQ(0x4E2D - 'a', U_WSTRING_s32w_strncmp(W(u"\x4E2D").c_str(), W(u"a").c_str(), 0));

    const std::string hay = W(u"a.b.c");
    EXPECT_EQ(hay.c_str() + 2, U_WSTRING_pw_strchr(hay.c_str(), '.'));
    EXPECT_EQ(hay.c_str() + 10, U_WSTRING_pw_strchr(hay.c_str(), 0));
    EXPECT_EQ(nullptr, U_WSTRING_pw_strchr(hay.c_str(), 'z'));
    EXPECT_EQ(hay.c_str() + 4, U_WSTRING_pw_strstr(hay.c_str(), W(u"b.c").c_str()));
    EXPECT_EQ(hay.c_str(), U_WSTRING_pw_strstr(hay.c_str(), W(u"").c_str()));
    EXPECT_EQ(nullptr, U_WSTRING_pw_strstr(hay.c_str(), W(u"a.b.c.d").c_str()));
    // A match must start on a character, not in the middle of one.
    const std::string odd = W(u"\x4142\x4300");
    EXPECT_EQ(nullptr, U_WSTRING_pw_strstr(odd.c_str(), W(u"\x4243").c_str()));
}

TEST_F(WStringTest, EightBitModeIsThePlainStringOperation)
{
    SetLanguage(LANGUAGE_GERMAN);
    char acBuf[16] = {};
    U_WSTRING_vw_strncpy(acBuf, "Tiefe", 0, FALSE);
    U_WSTRING_vw_strncat(acBuf, " 3m", 0, FALSE);
    EXPECT_STREQ("Tiefe 3m", acBuf);
    EXPECT_EQ(8u, U_WSTRING_u32w_strlen(acBuf, FALSE));
    EXPECT_EQ(16u, U_WSTRING_u32w_strlen(W(u"Tiefe 3m").c_str(), TRUE)); // forced
    EXPECT_EQ(acBuf + 5, U_WSTRING_pw_strchr(acBuf, ' '));
    EXPECT_TRUE(U_WSTRING_bIsStringNull(""));
    U_WSTRING_vReplaceNarrowWithWide(acBuf); // nothing in 8-bit mode
    EXPECT_STREQ("Tiefe 3m", acBuf);
}

TEST_F(WStringTest, NarrowContentIsWidenedInPlace)
{
    char acBuf[32] = "12.5 ft";
    U_WSTRING_vReplaceNarrowWithWide(acBuf);
    EXPECT_EQ(u"12.5 ft", Chars(acBuf));
    U_WSTRING_vReplaceNarrowWithWide(acBuf); // 16-bit content stays
    EXPECT_EQ(u"12.5 ft", Chars(acBuf));
    EXPECT_FALSE(U_WSTRING_bIsStringNull(acBuf));
    EXPECT_TRUE(U_WSTRING_bIsStringNull(W(u"").c_str()));
    EXPECT_TRUE(U_WSTRING_bIsCharEqual(0xFF0C, 0x2C));
    EXPECT_TRUE(U_WSTRING_bIsCharEqual(0x2C, 0x2C));
    EXPECT_FALSE(U_WSTRING_bIsCharEqual(0x2D, 0x2C));
}

struct TemplateCase {
    const char *pcName;
    std::u16string templ;
    std::u16string args[2];
    int nArgs;
    bool bFixed, bBrace;
    std::u16string expected;
};

class TemplateTest : public WStringTest, public testing::WithParamInterface<TemplateCase> {};

TEST_P(TemplateTest, FillsMarkers)
{
    const TemplateCase &c = GetParam();
    const std::string templ = W(c.templ);
    const std::string a0 = W(c.args[0]), a1 = W(c.args[1]);
    const char *apcArgs[] = {a0.c_str(), a1.c_str()};
    char acOut[128];
    U_WSTRING_vReplaceCrossHatchWithWString(templ.c_str(), acOut, apcArgs, c.nArgs, c.bFixed, c.bBrace);
    EXPECT_EQ(c.expected, Chars(acOut));
}

// With a fixed width the argument replaces the marker and as many template
// characters after it as it has characters: "### m" holds a 2-digit number
// as "12 m", and "# m" loses its " m" to it.
INSTANTIATE_TEST_SUITE_P(
    Rules, TemplateTest,
    testing::Values(TemplateCase{"Plain", u"# m", {u"12", u""}, 1, false, false, u"12 m"},
                    TemplateCase{"FixedWidthThreeMarkers", u"### m", {u"12", u""}, 1, true, false, u"12 m"},
                    TemplateCase{"FixedWidthOneMarker", u"# m", {u"12", u""}, 1, true, false, u"12"},
                    TemplateCase{"Brace", u"{depth} m", {u"12", u""}, 1, false, true, u"12 m"},
                    TemplateCase{"BraceNotClosed", u"{depth m", {u"12", u""}, 1, false, true, u"12"},
                    TemplateCase{"FullWidthMarkers", u"\xFF5B" u"x\xFF5D/\xFF03!", {u"a", u"b"}, 2, false, true,
                                 u"a/b"},
                    TemplateCase{"SpareMarkerKept", u"# to #", {u"1", u""}, 1, false, false, u"1 to #"},
                    TemplateCase{"BraceIsNoMarkerWithoutTheFlag", u"{#}", {u"7", u""}, 1, false, false, u"{7}"}),
    [](const testing::TestParamInfo<TemplateCase> &info) { return std::string(info.param.pcName); });

TEST_F(WStringTest, NarrowArgumentsAreWidenedAndBounded)
{
    const std::string templ = W(u"# / #");
    const char *apcArgs[] = {"12", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}; // the second is over 15 characters
    char acOut[128];
    U_WSTRING_vReplaceCrossHatchWithNString(templ.c_str(), acOut, apcArgs, 2, FALSE, FALSE);
    EXPECT_EQ(u"12 / ABCDEFGHIJKLMNO", Chars(acOut));

    // More than ten arguments: the rest of the markers stay.
    std::u16string many;
    const char *apcMany[12];
    for (int i = 0; i < 12; i++) {
        many += u"#";
        apcMany[i] = "x";
    }
    const std::string manyTemplate = W(many);
    U_WSTRING_vReplaceCrossHatchWithNString(manyTemplate.c_str(), acOut, apcMany, 12, FALSE, FALSE);
    EXPECT_EQ(u"xxxxxxxxxx##", Chars(acOut));
}

// ---- Character sets

TEST(UnicodeTest, DocumentedRowsBothWays)
{
    struct Row {
        char16_t c;
        U8 set0, set1;
    };
    const Row rows[] = {{0x20, 0x20, 0x20}, {0x41, 0x41, 0x41}, {0xB0, 0xBA, 0xBA}, {0xB5, 0xAC, 0},
                        {0xBD, 0x0A, 0x0A}, {0xDD, 0x2A, 0},    {0xFD, 0x14, 0xFD}, {0x100, 0x08, 0},
                        {0x10D, 0x1E, 0x3C}, {0x3A9, 0x97, 0},  {0x401, 0, 0x80},   {0x410, 0, 0x5D},
                        {0x430, 0, 0xAB},   {0x451, 0, 0xB1}};
    for (const Row &row : rows) {
        const U16 au16In[] = {row.c, 0};
        for (U32 u32Language : {U32{LANGUAGE_ENGLISH}, U32{LANGUAGE_RUSSIAN}}) {
            const U8 u8Expected = (u32Language == LANGUAGE_ENGLISH) ? row.set0 : row.set1;
            char acOut[8];
            U_UNICODE_vToOV(acOut, au16In, sizeof acOut, u32Language);
            if (u8Expected == 0) {
                EXPECT_STREQ("U-ERR", acOut) << std::hex << static_cast<int>(row.c); // the only character was dropped
                continue;
            }
            EXPECT_EQ(u8Expected, static_cast<U8>(acOut[0])) << std::hex << static_cast<int>(row.c);
            const char acByte[] = {static_cast<char>(u8Expected), 0};
            U16 au16Back[4];
            U_UNICODE_vFromOV(au16Back, acByte, 4, u32Language);
            EXPECT_EQ(row.c, au16Back[0]);
            EXPECT_EQ(0, au16Back[1]);
        }
    }
}

TEST(UnicodeTest, RefusalsAndUnknownCharacters)
{
    char acOut[8];
    const U16 au16Empty[] = {0};
    U_UNICODE_vToOV(acOut, au16Empty, sizeof acOut, LANGUAGE_ENGLISH);
    EXPECT_STREQ("U-ERR", acOut);
    const U16 au16Ab[] = {'A', 0x4E2D, 'B', 0};
    U_UNICODE_vToOV(acOut, au16Ab, sizeof acOut, LANGUAGE_ENGLISH);
    EXPECT_STREQ("AB", acOut); // a character the set lacks is dropped
    U_UNICODE_vToOV(acOut, au16Ab, sizeof acOut, LANGUAGE_JAPANESE);
    EXPECT_STREQ("U-ERR", acOut);
    U_UNICODE_vToOV(acOut, au16Ab, 3, LANGUAGE_KOREAN);
    EXPECT_STREQ("U-", acOut); // cut to the buffer

    U16 au16Out[8];
    U_UNICODE_vFromOV(au16Out, "A\x7F" "B", 8, LANGUAGE_ENGLISH);
    EXPECT_EQ('A', au16Out[0]);
    EXPECT_EQ('B', au16Out[2]);
    U_UNICODE_vFromOV(au16Out, "\x24", 8, LANGUAGE_RUSSIAN); // '$' has no row
    EXPECT_EQ('.', au16Out[0]);
    U_UNICODE_vFromOV(au16Out, "AB", 8, 27);
    EXPECT_EQ(0, au16Out[0]);
}

// ---- Language text

TEST(LanguageTextTest, LookupFallsBackWithoutChangingTheForm)
{
    ARRAY_OF_STRING_PTRS table = {};
    table[LANGUAGE_ENGLISH] = "Depth";
    table[LANGUAGE_GERMAN] = "Tiefe";
    static const char acWideDepth[] = "\x00" "D\x00" "e\x00\x00";
    EXPECT_STREQ("Tiefe", U_LANG_pcTextIn(table, LANGUAGE_GERMAN));
    EXPECT_STREQ("Depth", U_LANG_pcTextIn(table, LANGUAGE_FRENCH));
    EXPECT_STREQ("Depth", U_LANG_pcTextIn(table, 99));
    // No 16-bit English: a 16-bit language gets an empty text, not 8-bit.
    const char *pcJapanese = U_LANG_pcTextIn(table, LANGUAGE_JAPANESE);
    EXPECT_EQ(0, pcJapanese[0]);
    EXPECT_EQ(0, pcJapanese[1]);
    table[LANGUAGE_ENGLISH_UNICODE] = acWideDepth;
    EXPECT_EQ(acWideDepth, U_LANG_pcTextIn(table, LANGUAGE_KOREAN));
    EXPECT_EQ(0, U_LANG_pcTextIn(nullptr, LANGUAGE_ENGLISH)[0]);
}

TEST(LanguageTextTest, GeneratedTablesHaveEveryEntryInItsForm)
{
    for (U32 u32Language = 0; u32Language < NUMBER_OF_LANGUAGES; u32Language++) {
        const char *pcText = Volume_UK_Gallons[u32Language];
        ASSERT_NE(nullptr, pcText);
        if (U_LANG_bIsUnicodeLanguage(u32Language)) {
            EXPECT_EQ(u"U.K. Gallons", Chars(pcText)) << u32Language;
        } else {
            EXPECT_STREQ("U.K. Gallons", pcText) << u32Language;
        }
    }
    // The degree sign is written in each 8-bit set's byte.
    EXPECT_STREQ("\xBA" "F", Degrees_F[LANGUAGE_ENGLISH]);
    EXPECT_STREQ("\xBA" "F", Degrees_F[LANGUAGE_BULGARIAN]);
}

} // namespace
