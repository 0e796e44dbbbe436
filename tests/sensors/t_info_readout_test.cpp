// Readout formatting and the data-box settings: values as the boxes show
// them (in and out of a non-UTC host zone), the choice lists, the box
// placement service and the column-width queries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "g_fonts.h"
#include "g_string.h"
#include "h_database.h"
#include "lang_text.h"
#include "t_info.h"
#include "t_info_internal.h"
#include "u_convert.h"
#include "u_fonts.h"
#include "u_info.h"
#include "u_wstring.h"

namespace {

// Packs the first character into the lowest byte, so "SUSP" becomes 0x50535553. It must agree with
// FCID(), because the tests write a key through one and read it through the other. The step
// through U8 keeps a character above 0x7F from being sign-extended over the other bytes. It reads
// exactly four characters, so the text must have at least that many.
FOURCHARID Fcid4(const char *pc)
{
    return static_cast<FOURCHARID>(static_cast<U8>(pc[0])) | static_cast<FOURCHARID>(static_cast<U8>(pc[1])) << 8 |
           static_cast<FOURCHARID>(static_cast<U8>(pc[2])) << 16 | static_cast<FOURCHARID>(static_cast<U8>(pc[3])) << 24;
}

// The array parameter accepts a four-letter literal and its terminator, so a key of the wrong
// length does not compile. A key held in a pointer does not fit either, which is why loops over
// keys call the database directly with Fcid4().
void SetU32(const char (&acKey)[5], U32 u32, DATA_TYPE eType = D_UNKNOWN, const char *const *ppcText = nullptr)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(Fcid4(acKey), u32, P_NORMAL, eType, ppcText, DB_TIMEOUT_NEVER));
}

void SetS32(const char (&acKey)[5], S32 s32, DATA_TYPE eType)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(Fcid4(acKey), s32, P_NORMAL, eType, nullptr, DB_TIMEOUT_NEVER));
}

void SetFloat(const char (&acKey)[5], float f, DATA_TYPE eType)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(Fcid4(acKey), f, P_NORMAL, eType, nullptr, DB_TIMEOUT_NEVER));
}

struct Readout {
    std::string sValue;
    std::string sUnits;
};

// Reads a key back as the boxes would show it. One font serves all three sizes because no width is
// asked for here.
Readout Strings(const char (&acKey)[5], DIGITS_FORMAT eFormat = SMALL_TENTHS)
{
    char acValue[T_INFO_VALUE_SIZE] = {};
    const char *pcUnits = nullptr;
    BOOLEAN bValid = FALSE;
    const FONT_DEF *pFont = myriad_pro_bold_size32_font_def_ptr;
    T_INFO_nInfoStrings(acValue, &pcUnits, &bValid, 0, Fcid4(acKey), pFont, pFont, pFont, eFormat, 0,
                        T_INFO_VALUE_SIZE, nullptr, nullptr);
    // A std::string must not be built from a null pointer, so missing units become "(null)", which
    // no expected text matches.
    return {acValue, pcUnits == nullptr ? "(null)" : pcUnits};
}

// The parameter is the host's time zone. The whole environment is set up before each case and the
// zone put back afterwards, since TZ belongs to the process and would leak into later tests.
class ReadoutTest : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        const char *pcOld = std::getenv("TZ");
        // Copied now, because the setenv() below may overwrite the text that getenv() points to.
        m_sOldTz = pcOld == nullptr ? "" : pcOld;
        // Tells an unset TZ from an empty one, which TearDown must restore differently.
        m_bHadTz = pcOld != nullptr;
        setenv("TZ", GetParam(), 1);
        // The C library takes over a changed TZ here.
        tzset();
        U_CONVERT_vInitialiseConversionUtility();
        SetU32("SUSP", U_KNOTS);
        SetU32("SUDS", U_NAUT_MILES_FT);
        SetU32("SUDP", U_FEET);
        SetU32("SUHD", 30 /* true degrees */);
        SetU32("SITF", 4 /* 24 hour */);
        SetU32("SIDF", 0);
        SetS32("SLTZ", 0, D_SIGNED32);
        SetU32("SDST", 0);
    }
    void TearDown() override
    {
        if (m_bHadTz) {
            setenv("TZ", m_sOldTz.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    std::string m_sOldTz;
    bool m_bHadTz = false;
};

TEST_P(ReadoutTest, MeasuredValuesFollowTheirRules)
{
    struct Case {
        const char *pcWhat;
        DATA_TYPE eType;
        double dShown; // in u32Units (distances: nautical miles or kilometres)
        U32 u32Units; // written to the kind's units setting
        const char *pcValue;
        const char *pcUnits;
    } const kCases[] = {
        {"9.94 kn keeps its tenth", D_SPEED, 9.94, U_KNOTS, "9.9", "kts"},
        {"9.95 kn loses it", D_SPEED, 9.95, U_KNOTS, "10", "kts"},
        {"a negative speed", D_SPEED, -12.0, U_KNOTS, "-12", "kts"},
        {"0.05 nm in feet", D_DISTANCE, 0.05, U_NAUT_MILES_FT, "304", "ft"},
        {"0.95 km in metres", D_DISTANCE, 0.95, U_KM, "950.00", "m"},
        {"1 km", D_DISTANCE, 1.0, U_KM, "1.00", "km"},
        {"12.3 km", D_DISTANCE, 12.3, U_KM, "12.3", "km"},
        {"150 km", D_DISTANCE, 150.0, U_KM, "150", "km"},
        {"cross-track -0.5 nm", D_DISTANCE, -0.5, U_NAUT_MILES_FT, "0.50", "nm"},
        {"99.94 ft", D_DEPTH, 99.94, U_FEET, "99.9", "ft"},
        {"99.95 ft", D_DEPTH, 99.95, U_FEET, "100", "ft"},
        {"359.6 true", D_HEADING, 359.6, 30, "000", ""},
    };
    for (const Case &c : kCases) {
        const char *pcKey = c.eType == D_SPEED ? "SUSP" : c.eType == D_DISTANCE ? "SUDS" : c.eType == D_DEPTH ? "SUDP" : "SUHD";
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(Fcid4(pcKey), c.u32Units, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        const FOURCHARID fcidValue = FCID("DDB1");
        // U_NAUT_MILES_FT is a choice of display, so the number itself is converted as plain
        // nautical miles: 0.05 nm is about 303.8 ft and shows as 304. U32{} gives both branches of
        // the choice one type before the cast.
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(fcidValue, static_cast<float>(dConvertToInternal(c.dShown, c.eType, static_cast<UNIT_TYPE>(c.u32Units == U_NAUT_MILES_FT ? U32{U_NAUT_MILES} : c.u32Units))), P_NORMAL, c.eType, nullptr,
                                                       DB_TIMEOUT_NEVER));
        const Readout r = Strings("DDB1");
        EXPECT_EQ(r.sValue, c.pcValue) << c.pcWhat;
        if (c.eType != D_HEADING) {
            EXPECT_EQ(r.sUnits, c.pcUnits) << c.pcWhat;
        }
    }
}

TEST_P(ReadoutTest, MagneticHeadingWithoutVariationShowsDashes)
{
    SetU32("SUHD", U_DEG_MAGNETIC);
    // The database outlives a test, so a variation left by another one has to go. The heading
    // stored next is a valid one, which leaves the missing variation as the reason for the dashes.
    H_DATABASE_vDeleteEntry(FCID("IMGV"));
    SetFloat("DDB2", 1.0f, D_HEADING);
    const Readout r = Strings("DDB2");
    EXPECT_EQ(r.sValue, "---");
    EXPECT_EQ(r.sUnits, "");
}

TEST_P(ReadoutTest, TimeSpansAndClockTimes)
{
    // One second decides the form: 3599 s is 59 minutes 59 seconds, 3600 s switches to hours and
    // minutes. A negative span has no reading.
    struct Span {
        S32 s32Seconds;
        const char *pcText;
    } const kSpans[] = {{3599, "59:59"}, {3600, "1:00"}, {-1, "---"}};
    for (const Span &s : kSpans) {
        SetS32("DDB3", s.s32Seconds, D_TIME);
        EXPECT_EQ(Strings("DDB3").sValue, s.pcText) << s.s32Seconds;
    }
    // 2013-03-20 00:00:00 UTC and the hours after it.
    constexpr time_t kMidnight = 1363737600;
    SetU32("SITF", 0 /* 12 hour */);
    struct Clock {
        time_t nTime;
        const char *pcText;
    } const kClocks[] = {{kMidnight, "12:00 AM"}, {kMidnight + 12 * 3600, "12:00 PM"},
                         {kMidnight + 13 * 3600 + 300, "1:05 PM"}};
    for (const Clock &c : kClocks) {
        char acTime[T_INFO_VALUE_SIZE] = {};
        T_INFO_vFormatTimeAscii(c.nTime, FALSE, TRUE, acTime, nullptr, nullptr, FALSE);
        EXPECT_STREQ(acTime, c.pcText);
    }
    SetU32("SITF", 4);
    // The offset is in minutes: -300 is five hours west. With the summer hour from "SDST" the net
    // shift is four hours, so 17:00 UTC reads 13:00.
    SetS32("SLTZ", -300, D_SIGNED32);
    SetU32("SDST", 1);
    char acTime[T_INFO_VALUE_SIZE] = {};
    char acDate[T_INFO_VALUE_SIZE] = {};
    T_INFO_vFormatTimeAscii(kMidnight + 17 * 3600, FALSE, FALSE, acTime, acDate, nullptr, FALSE);
    EXPECT_STREQ(acTime, "13:00");
    EXPECT_STREQ(acDate, "03/20/13");
    // 1400 s after 1970 is still 1969 five hours west.
    T_INFO_vFormatTimeAscii(1400, FALSE, FALSE, acTime, acDate, nullptr, FALSE);
    // 1400 s less four hours is -13000 s, so the local time is negative and must still give the
    // evening before.
    EXPECT_STREQ(acDate, "12/31/69");
    // Zero means no time. Both buffers still hold text from the calls before, so this also shows
    // that they are emptied and not just left alone.
    T_INFO_vFormatTimeAscii(0, FALSE, FALSE, acTime, acDate, nullptr, FALSE);
    EXPECT_STREQ(acTime, "");
    EXPECT_STREQ(acDate, "");
}

// The expected texts are the same for both zones: the clock follows "SLTZ" and "SDST", never the
// host. Formatting by host time would turn midnight UTC of that day into 17:00 in Los Angeles.
INSTANTIATE_TEST_SUITE_P(Zones, ReadoutTest, ::testing::Values("UTC", "America/Los_Angeles"));

TEST(ReadoutWidth, SmallTenthsMeasureTheWholePartAndOneDigit)
{
    U_CONVERT_vInitialiseConversionUtility();
    SetFloat("DDB4", 12.3f, D_FLOAT);
    char acValue[T_INFO_VALUE_SIZE] = {};
    const char *pcUnits = nullptr;
    BOOLEAN bValid = FALSE;
    S32 nValue = 0;
    const FONT_DEF *pBig = myriad_pro_bold_size62_font_def_ptr;
    const FONT_DEF *pSmall = myriad_pro_bold_size32_font_def_ptr;
    T_INFO_nInfoStrings(acValue, &pcUnits, &bValid, 0, FCID("DDB4"), pBig, pSmall, pSmall, SMALL_TENTHS, 0,
                        T_INFO_VALUE_SIZE, &nValue, nullptr);
    EXPECT_STREQ(acValue, "12.30");
    // The text is "12.30", but the width covers "12" in the big font, one small digit and 8 more
    // pixels. The small digit is measured as '4' although the tenth here is 3.
    EXPECT_EQ(nValue, static_cast<S32>(G_STRING_u32GetWidthNarrow(pBig, "12") + G_FONTS_u32GetWidth(pSmall, '4')) + 8);
    // A missing key returns 0 and leaves the buffer alone, so a caller has to initialise it before
    // the call.
    char acMissing[T_INFO_VALUE_SIZE] = "untouched";
    EXPECT_EQ(T_INFO_nInfoStrings(acMissing, &pcUnits, &bValid, 0, FCID("DDB9"), pBig, pSmall, pSmall, SMALL_TENTHS,
                                  0, T_INFO_VALUE_SIZE, nullptr, nullptr),
              0);
    EXPECT_STREQ(acMissing, "untouched");
}

// A readout whose value cannot be read gets blank units in the language's
// form: two 8-bit blanks would read as one other character in a 16-bit
// language, and the remote's data bar draws them.
TEST(ReadoutData, MissingValueHasBlankUnitsInTheLanguagesForm)
{
    struct CASE {
        U32 u32Language;
        std::string sUnits;
    };
    const FONT_DEF *pFont = myriad_pro_bold_size17_font_def_ptr;
    // The lengths are given because the texts contain zero bytes, where a plain literal would end
    // early. English is two blanks and one terminator byte; Korean is two 16-bit blanks, high byte
    // first, and a 16-bit terminator, six bytes in all.
    for (const CASE &c : {CASE{LANGUAGE_ENGLISH, std::string("  \0", 3)},
                          CASE{LANGUAGE_KOREAN, std::string("\0 \0 \0\0", 6)}}) {
        (void)H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), c.u32Language, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_TIMEOUT_NEVER);
        U_WSTRING_vUpdateCurrentLanguage();
        char acValue[T_INFO_VALUE_SIZE] = {};
        char acUnits[24];
        // A filler other than zero, so that a terminator that was never written cannot pass as
        // one.
        std::memset(acUnits, 0x55, sizeof acUnits);
        BOOLEAN bValid = TRUE;
        T_INFO_vGetData(FCID("DDB9"), &bValid, acValue, acUnits, pFont, pFont, c.u32Language);
        // Compares raw bytes, since a C string comparison would stop at the first zero byte of the
        // Korean form.
        EXPECT_EQ(std::string(acUnits, c.sUnits.size()), c.sUnits) << c.u32Language;
    }
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SLNG"), LANGUAGE_ENGLISH, P_NORMAL, D_UNKNOWN, nullptr,
                                          DB_TIMEOUT_NEVER);
    // Later tests expect English, so the language is put back in both places.
    U_WSTRING_vUpdateCurrentLanguage();
}

TEST(ReadoutChoices, SortedByNameWithOneOff)
{
    T_INFO_vReset();
    SetU32("BZZA", FCID("IDEP"), D_FCID, Depth);
    SetU32("BZZB", FCID("ITMP"), D_FCID, nullptr); // no name: never offered
    SetU32("QZZC", FCID("IBRG"), D_FCID, Bearing);
    T_INFO_vUpdateInfoboxChoices(FALSE);
    const INFO_CHOICE_LIST b = T_INFO_sChoiceList('B');
    const INFO_CHOICE_LIST all = T_INFO_sChoiceList(0);
    // Counts matches instead of searching for one, so a duplicate entry fails too. The list values
    // are the keys of the readouts themselves, not the keys they point to.
    auto count = [](const INFO_CHOICE_LIST &l, U32 u32Value) {
        int n = 0;
        for (U32 i = 0; i < l.u32Count; ++i) {
            n += l.pu32Values[i] == u32Value ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(count(b, FCID("BZZA")), 1);
    EXPECT_EQ(count(b, FCID("BZZB")), 0);
    EXPECT_EQ(count(all, 0), 1);
    EXPECT_EQ(count(all, FCID("BZZA")), 1);
    EXPECT_EQ(count(all, FCID("QZZC")), 1);
    for (const INFO_CHOICE_LIST &l : {b, all}) {
        for (U32 i = 1; i < l.u32Count; ++i) {
            // Compares neighbours by the first ten characters of each name's first text; equal
            // names are allowed.
            EXPECT_LE(std::strncmp(l.ppNames[i - 1][0], l.ppNames[i][0], 10), 0) << l.ppNames[i][0];
        }
    }
    // A rebuild fills the other set: the list the menu task holds stays as it was.
    const INFO_CHOICE_LIST before = T_INFO_sChoiceList('B');
    T_INFO_vUpdateInfoboxChoices(FALSE);
    // Both builds yield the same names, so the addresses of the tables are compared, not their
    // contents.
    EXPECT_NE(T_INFO_sChoiceList('B').ppNames, before.ppNames);
}

TEST(ReadoutBoxes, SelectBoxTakesTheNextFreeSlot)
{
    U_INFO_vReset();
    SetU32("SIS1", 0, D_FCID);
    SetU32("SIS2", FCID("BDEP"), D_FCID);
    SetU32("SIS3", FCID("BTMP"), D_FCID);
    SetU32("SIS4", FCID("BPOS"), D_FCID);
    SetU32("SIS5", FCID("BTMO"), D_FCID);
    // Slot 1 is the one free slot, so a request for 4 has to wrap round past 5 to reach it.
    EXPECT_EQ(U_INFO_bDisplayInInfoBox(FCID("BSPD"), 4), TRUE);
    U32 u32 = 0;
    H_DATABASE_bFetchU32(FCID("SIS1"), &u32, nullptr, nullptr);
    EXPECT_EQ(u32, FCID("BSPD"));
    // A readout that already has a slot succeeds even though the slots are now full.
    EXPECT_EQ(U_INFO_bSelectBox(FCID("BTMP"), 1), TRUE); // already shown
    EXPECT_EQ(U_INFO_bSelectBox(FCID("BVLT"), 1), FALSE); // no free slot
    EXPECT_EQ(U_INFO_bSelectBox(FCID("BVLT"), 6), FALSE);
    // BSPD above was the first request since the reset; these four make five. Another call to
    // U_INFO_bDisplayInInfoBox before this point would shift the count.
    for (int i = 0; i < 4; ++i) {
        U_INFO_bDisplayInInfoBox(FCID("BVLT"), 2);
    }
    EXPECT_EQ(U_INFO_bDisplayInInfoBox(FCID("BBAT"), 2), FALSE); // the sixth request
}

TEST(ReadoutBoxes, ColumnWidthByViewAndSlots)
{
    T_INFO_vReset();
    H_DATABASE_vDeleteEntry(FCID("INIP"));
    SetU32("IDEP", 0, D_DEPTH);
    // Two steps lead to a value: a slot holds "BDEP", whose value is the key "IDEP", which holds
    // the depth.
    SetU32("BDEP", FCID("IDEP"), D_FCID, Depth);
    for (const char *pc : {"SIS1", "SIS2", "SIS3", "SIS4", "SIS5"}) {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(Fcid4(pc), 0, P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER));
    }
    SetS32("CVEW", MEGA_DIGIT_VIEW_PRIORITY, D_SIGNED32);
    SetU32("SDBO", DATA_BOXES_OFF, D_FCID);
    EXPECT_EQ(T_INFO_u32XOrigin(), 300u); // big digits, even with the boxes off
    SetS32("CVEW", SONAR_VIEW_PRIORITY, D_SIGNED32);
    EXPECT_EQ(T_INFO_u32XOrigin(), 0u);
    // The task's copy of "SDBO" decides; the task keeps it from the notices.
    T_INFO_vInit();
    SetU32("SDBO", DATA_BOXES_ON, D_FCID);
    T_INFO_vUpdateInfoboxChoices(FALSE);
    EXPECT_EQ(T_INFO_u32XOrigin(), 0u); // all five slots Off
    SetU32("SIS4", FCID("BDEP"), D_FCID);
    // One used slot is enough to open the column at its full width.
    EXPECT_EQ(T_INFO_u32XOrigin(), 160u);
    EXPECT_EQ(T_INFO_nBoxWidth_SonarView(300, 400), 0); // boxes 1 and 2 are Off
    SetU32("SIS2", FCID("BDEP"), D_FCID);
    // The range 300 to 400 meets boxes 1 and 2, so the used slot 4 did not count above. Filling
    // slot 2 gives 162, two more than the column's 160.
    EXPECT_EQ(T_INFO_nBoxWidth_SonarView(300, 400), 162);
}

} // namespace
