// Position text: formatting and parsing latitudes and longitudes in the
// three formats, in an 8-bit and in a 16-bit (Unicode) language.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "h_database.h"
#include "language.h"
#include "test_text.h"
#include "u_nav.h"
#include "u_wstring.h"

namespace {

// 16-bit big-endian text with its terminator, from 8-bit text (each byte a
// character, so the degree mark 0xBA becomes 0x00BA); test_support::WideText
// makes it from 16-bit characters.
std::string Wide(const std::string &narrow) {
    // Puts the zero high byte first, so "N" (0x4E) becomes the bytes 00 4E. The two closing zero
    // bytes count in the string's size, so a comparison with WideIn also checks the terminator.
    std::string out;
    for (char c : narrow) {
        out.push_back('\0');
        out.push_back(c);
    }
    out.append(2, '\0');
    return out;
}

// The 16-bit text in a buffer, with its terminator.
std::string WideIn(const char *p) {
    size_t n = 0;
    // Both bytes of a pair must be zero to end the text, because the high byte of a plain letter
    // is zero already: 00 4E 00 00 ends at n = 2 and gives four bytes.
    while (p[n] != 0 || p[n + 1] != 0) {
        n += 2;
    }
    return std::string(p, n + 2);
}

// Runs each test body once per language. The parameter sets the language in the database and is
// also passed to the calls under test, while the expected text takes its width from
// U_WSTRING_bIsUnicodeLanguage.
class UNavTextTest : public testing::TestWithParam<U32> {
protected:
    void SetUp() override {
        H_DATABASE_vInit();
        SetLanguage(GetParam());
    }
    // The language outlives a test, so English is put back for whatever runs next.
    void TearDown() override { SetLanguage(LANGUAGE_ENGLISH); }
    static void SetLanguage(U32 u32Language) {
        // The write comes before the update call, which takes no argument and has to find the new
        // language already stored.
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), u32Language, P_NORMAL));
        U_WSTRING_vUpdateCurrentLanguage();
    }
    bool Wide() const { return U_WSTRING_bIsUnicodeLanguage() != FALSE; }
    // The expected text in the current language's form.
    std::string Text(const std::string &narrow) const { return Wide() ? ::Wide(narrow) : narrow + '\0'; }
    // Fills the buffer, including eight bytes past the allowed room, with 0x55 before the call. If
    // the first byte past the room has changed, the text ran over. The result includes its
    // terminator, so it compares directly with Text.
    std::string Format(DATA_TYPE type, double value, NAV_FORMAT_ENUM format, INFO_POSITION_SPACING spacing) {
        char acOut[U_NAV_POSITION_TEXT_BYTES + 8];
        std::memset(acOut, 0x55, sizeof(acOut));
        U_NAV_vFormatPosition(type, value, acOut, format, GetParam(), spacing);
        EXPECT_EQ(static_cast<U8>(acOut[U_NAV_POSITION_TEXT_BYTES]), 0x55) << "wrote past the text's room";
        return Wide() ? WideIn(acOut) : std::string(acOut, std::strlen(acOut) + 1);
    }
};

TEST_P(UNavTextTest, Formats) {
    struct Case {
        const char *name;
        DATA_TYPE type;
        double value;
        NAV_FORMAT_ENUM format;
        INFO_POSITION_SPACING spacing;
        const char *text;
    };
    // Rounding has to carry upward: 0.9999999 degrees is 59.999994 minutes, which rounds to 60.000
    // and so gives 11 degrees 00.000, while 0.99999 is 59.9994 and stays at 59.999. For seconds,
    // 0.9999 degrees is 3599.64 seconds, which rounds to 3600 and carries through minutes into
    // degrees. The literals are split after \xBA because a hex escape would swallow the digits
    // that follow.
    const Case cases[] = {
        {"minutes with a space", D_POSITION_LAT, 45.5, F_DD_MM_MMM, IPS_SPACE, "N 45\xBA" "30.000'"},
        {"decimal west without a space", D_POSITION_LON, -93.25, F_DD_DDDDD, IPS_NO_SPACE, "W093.25000\xBA"},
        {"decimal latitude", D_POSITION_LAT, -5.5, F_DD_DDDDD, IPS_SPACE, "S 05.50000\xBA"},
        {"minutes just below 60", D_POSITION_LAT, 10.99999, F_DD_MM_MMM, IPS_SPACE, "N 10\xBA" "59.999'"},
        {"minutes rolling over", D_POSITION_LAT, 10.9999999, F_DD_MM_MMM, IPS_SPACE, "N 11\xBA" "00.000'"},
        {"seconds rolling over twice", D_POSITION_LAT, 12.9999, F_DD_MM_SS, IPS_SPACE, "N 13\xBA" "00'00\""},
        {"seconds", D_POSITION_LON, -179.5125, F_DD_MM_SS, IPS_SPACE, "W 179\xBA" "30'45\""},
        {"east of zero", D_POSITION_LON, 0.0, F_DD_MM_MMM, IPS_SPACE, "E 000\xBA" "00.000'"},
        {"any other format reads as minutes", D_POSITION_LON, 7.25, static_cast<NAV_FORMAT_ENUM>(3), IPS_SPACE,
         "E 007\xBA" "15.000'"},
        {"a type other than latitude is a longitude", D_POSITION, -1.0, F_DD_MM_MMM, IPS_NO_SPACE, "W001\xBA" "00.000'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Format(c.type, c.value, c.format, c.spacing), Text(c.text));
    }
    // Values no position has still give bounded text.
    for (const double v : {1e300, -1e300, double{NAN}, double{INFINITY}}) {
        for (const NAV_FORMAT_ENUM f : {F_DD_DDDDD, F_DD_MM_MMM, F_DD_MM_SS}) {
            const std::string text = Format(D_POSITION_LON, v, f, IPS_SPACE);
            // The size includes the terminator, so text and terminator together must fit the room.
            EXPECT_LE(text.size(), U_NAV_POSITION_TEXT_BYTES);
        }
    }
}

TEST_P(UNavTextTest, Parses) {
    struct Case {
        const char *name;
        DATA_TYPE type;
        const char *text;
        BOOLEAN result;
        double value; // NAN: untouched
    };
    // Result and value are separate expectations: an unknown letter returns FALSE yet still stores
    // the number, while a missing space or a non-finite number leaves the value alone. Minutes and
    // seconds add up as fractions, so 52'30" is 52.5 / 60 = 0.875 of a degree. In the overlong
    // case the degrees survive the cut and no minutes are counted.
    const Case cases[] = {
        {"south, minutes", D_POSITION_LAT, "S 33\xBA" "52.500'", TRUE, -33.875},
        {"north, minutes", D_POSITION_LAT, "N 33\xBA" "52.500'", TRUE, 33.875},
        {"decimal degrees", D_POSITION_LAT, "S 33.87500\xBA", TRUE, -33.875},
        {"seconds", D_POSITION_LAT, "N 33\xBA" "52'30\"", TRUE, 33.875},
        {"west", D_POSITION_LON, "W 093.25000\xBA", TRUE, -93.25},
        {"east", D_POSITION_LON, "E 179\xBA" "30'45\"", TRUE, 179.5125},
        {"no minute mark ends after the degrees", D_POSITION_LAT, "N 12\xBA" "30", TRUE, 12.0},
        {"no second mark ends after the minutes", D_POSITION_LAT, "N 12\xBA" "30'15", TRUE, 12.5},
        {"no degree mark reads as 0", D_POSITION_LAT, "N 45", TRUE, 0.0},
        {"an unknown letter keeps the value", D_POSITION_LAT, "X 33\xBA" "52.500'", FALSE, 33.875},
        {"east is no latitude letter", D_POSITION_LAT, "E 10\xBA", FALSE, 10.0},
        {"no space after the letter", D_POSITION_LAT, "S33\xBA" "52.500'", FALSE, NAN},
        {"just a letter", D_POSITION_LAT, "S", FALSE, NAN},
        {"empty", D_POSITION_LAT, "", FALSE, NAN},
        {"not a number", D_POSITION_LAT, "N nan\xBA", FALSE, NAN},
        {"infinite", D_POSITION_LAT, "S inf\xBA", FALSE, NAN},
        {"overlong text is cut", D_POSITION_LAT, "N 0000000000000000001\xBA" "99999999999999999999'", TRUE, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The text exactly as long as it is (no spare bytes to read into).
        const std::string text = Text(c.text);
        std::string buffer = text;
        // No latitude or longitude is -999, so a value the parser never wrote can be told from a
        // parsed one.
        double value = -999.0;
        // The format argument stays at minutes even for the decimal and seconds texts, so these
        // cases pass only if the marks in the text decide how it is read.
        EXPECT_EQ(U_NAV_bParsePosition(c.type, buffer.data(), &value, F_DD_MM_MMM, GetParam()), c.result);
        if (std::isnan(c.value)) {
            EXPECT_EQ(value, -999.0);
        } else {
            EXPECT_NEAR(value, c.value, 1e-9);
        }
    }
}

// Formats random positions and parses them back, allowing only the error that rounding to the last
// printed digit can cause. The fixed seed repeats the same values on every run with the same
// library.
TEST_P(UNavTextTest, FormattedTextParsesBack) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> lat(-80.0, 80.0);
    std::uniform_real_distribution<double> lon(-180.0, 180.0);
    const struct {
        NAV_FORMAT_ENUM format;
        // Half a unit of the last printed digit, in degrees: five decimals give 0.000005, three
        // decimals of a minute 0.0005 / 60, whole seconds 0.5 / 3600.
        double precision; // degrees
    } formats[] = {{F_DD_DDDDD, 0.000005}, {F_DD_MM_MMM, 0.0005 / 60.0}, {F_DD_MM_SS, 0.5 / 3600.0}};
    for (int i = 0; i < 300; i++) {
        for (const auto &f : formats) {
            for (const DATA_TYPE type : {D_POSITION_LAT, D_POSITION_LON}) {
                const double v = type == D_POSITION_LAT ? lat(rng) : lon(rng);
                char acText[U_NAV_POSITION_TEXT_BYTES];
                U_NAV_vFormatPosition(type, v, acText, f.format, GetParam(), IPS_SPACE);
                double back = 0.0;
                ASSERT_TRUE(U_NAV_bParsePosition(type, acText, &back, f.format, GetParam())) << v;
                // The extra 1e-12 covers floating-point error when a value lies right at the
                // rounding limit.
                EXPECT_NEAR(back, v, f.precision + 1e-12) << v << " format " << f.format;
            }
        }
    }
}

// One 8-bit and one 16-bit language cover both text widths. The name function calls everything but
// English "Japanese", and gtest needs unique names, so a further language needs its own branch.
INSTANTIATE_TEST_SUITE_P(Languages, UNavTextTest, testing::Values(LANGUAGE_ENGLISH, LANGUAGE_JAPANESE),
                         [](const testing::TestParamInfo<U32> &info) {
                             return info.param == LANGUAGE_ENGLISH ? std::string("English") : std::string("Japanese");
                         });

// The 16-bit forms only Unicode languages use: the ideographic space and
// full-width digits.
TEST(UNavTextUnicodeTest, WideSeparatorsAndDigits) {
    // This test has no fixture, so it sets up the database and language itself and ends with
    // English selected.
    H_DATABASE_vInit();
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), LANGUAGE_CHINESE_SIMPLIFIED, P_NORMAL));
    U_WSTRING_vUpdateCurrentLanguage();
    ASSERT_TRUE(U_WSTRING_bIsUnicodeLanguage());
    // The ideographic space separates the letter from the number as a plain space does, and
    // full-width 4 and 5 read as 45. Another 16-bit character in that place is refused and leaves
    // -999. Without a degree mark the result is TRUE with 0, as in 8-bit text.
    const struct {
        std::u16string text;
        BOOLEAN result;
        double value;
    } cases[] = {
        {u"S\u3000" u"33\u00BA" u"52.500'", TRUE, -33.875},
        {u"N \uFF14\uFF15\u00BA", TRUE, 45.0},
        {u"S\u300033", TRUE, 0.0},
        {u"S\u4E00" u"33\u00BA", FALSE, -999.0},
    };
    for (const auto &c : cases) {
        std::string buffer = test_support::WideText(c.text);
        double value = -999.0;
        EXPECT_EQ(U_NAV_bParsePosition(D_POSITION_LAT, buffer.data(), &value, F_DD_MM_MMM, LANGUAGE_CHINESE_SIMPLIFIED),
                  c.result);
        EXPECT_NEAR(value, c.value, 1e-9);
    }
    // The letter of an 8-bit language is widened into the 16-bit text.
    char acText[U_NAV_POSITION_TEXT_BYTES];
    // The current language is still Chinese, so the buffer is 16-bit although the letter is asked
    // for in German: the current language sets the width, the argument only the letter.
    U_NAV_vFormatPosition(D_POSITION_LAT, -1.5, acText, F_DD_MM_MMM, LANGUAGE_GERMAN, IPS_SPACE);
    EXPECT_EQ(WideIn(acText), Wide("S 01\xBA" "30.000'"));

    // And the other way round: 8-bit text with the letter of a 16-bit language.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), LANGUAGE_ENGLISH, P_NORMAL));
    U_WSTRING_vUpdateCurrentLanguage();
    U_NAV_vFormatPosition(D_POSITION_LAT, 1.5, acText, F_DD_MM_MMM, LANGUAGE_JAPANESE, IPS_SPACE);
    EXPECT_STREQ(acText, "N 01\xBA" "30.000'");
}

} // namespace
