// The menus' value texts, limits and widths.
#include "menu_test_support.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "g_string.h"
#include "h_memory.h"
#include "lang_text.h"
#include "u_wstring.h"

namespace {

// kTitle is the title of each item built in this file, so the width tests further down measure the
// word "Line".
const TestText kTitle("Line");
const TestText kLayoutOff("Off");
const TestText kSecs("s");

// Builds a slider item the way a registration message would and makes its texts at once. The
// database entry named by fcid has to hold its value before the call, because the value text is
// read from it here. The limits go in as a bare pointer without a row count; the tables in this
// file all end in a U_NONE row. The caller owns the returned item and gives it back with
// H_MEMORY_vFree.
MENU_ITEM *s_pSlider(FOURCHARID fcid, const MENU_LIMITS *pLimits, MENU_TEXT pLeft, MENU_TEXT pSuffix,
                     MENU_CONTROL eControl = M_SLIDER)
{
    // Value initialisation leaves the descriptor fields that are not set below at zero or null.
    MSG_ADD_MENU_ITEM msg{};
    msg.descriptor.pMenuName = kTitle;
    msg.descriptor.control = eControl;
    msg.descriptor.parameters.slider.FourCharId = fcid;
    msg.descriptor.parameters.slider.pLimits = pLimits;
    msg.descriptor.parameters.slider.pCtrlTextLeft = pLeft;
    msg.descriptor.parameters.slider.valueStrSuffix = pSuffix;
    MENU_ITEM *pItem = T_MENU_pMenuItemInitEntry(&msg);
    // The texts are a snapshot. After a later change of the database value this call has to be
    // repeated, or value_string keeps the old text.
    T_MENU_vUpdateDisplayStrings(pItem, TRUE);
    return pItem;
}

} // namespace

TEST(MenuLayout, PrecisionFollowsTheStep)
{
    // Digits are those needed to write the step: 0.25 needs two, 5.0 none. 0.1F is the one step
    // here without an exact binary form (about 0.100000001), yet it must count as one digit.
    const struct {
        float fStep;
        U8 u8Digits;
    } aCases[] = {{0.5F, 1}, {0.25F, 2}, {0.125F, 3}, {5.0F, 0}, {1.0F, 0}, {0.1F, 1}};
    for (const auto &c : aCases) {
        EXPECT_EQ(T_MENU_u8FindPrecision(c.fStep), c.u8Digits) << c.fStep;
    }
}

TEST_F(MenuTest, SliderValueTexts)
{
    // One row per unit. The chosen row supplies the limits and, through its step, the decimals:
    // feet step by 1 and show none, metres step by 0.5 and show one.
    const MENU_LIMITS kDepth[] = {{U_FEET, 0.0F, 100.0F, 1.0F}, {U_METRES, 0.0F, 30.0F, 0.5F}, {U_NONE, 0, 0, 0}};
    const MENU_LIMITS kPlain[] = {{U_NONE, 0.0F, 600.0F, 1.0F}};
    // Depth gets a unit that has a row in kDepth, distance one that has none, so both ways of
    // choosing a row are taken below.
    MakeU32(FCID("SUDP"), U_FEET);
    MakeU32(FCID("SUDS"), U_KM);
    // FALSE is the expected return of these updates; the texts checked below show that the values
    // arrived. The data type given with each value matters: STIM and SFRQ share the limits kPlain,
    // yet one reads as minutes and seconds and the other as a frequency.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("SDPT"), 0.0F, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("STIM"), 125, P_NORMAL, D_TIME, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SFRQ"), 200, P_NORMAL, D_FREQUENCY, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("SDST"), 10.0F, P_NORMAL, D_DISTANCE, nullptr, DB_TIMEOUT_NEVER));

    MENU_ITEM *pDepth = s_pSlider(FCID("SDPT"), kDepth, kLayoutOff, nullptr);
    EXPECT_STREQ(pDepth->value_string, "Off") << "at the minimum: the left text, no units";
    // Depth is stored in metres and shown in feet: 0.3048 m is one foot, and the feet row's step
    // of 1 leaves no decimals, hence "1ft".
    MakeFloat(FCID("SDPT"), 0.3048F);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("SDPT"), 0.3048F, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER));
    T_MENU_vUpdateDisplayStrings(pDepth, TRUE);
    EXPECT_STREQ(pDepth->value_string, "1ft");
    // The limit text comes from the feet row too, but carries no unit.
    EXPECT_STREQ(pDepth->parameters.slider.maxString, "100");

    MENU_ITEM *pTime = s_pSlider(FCID("STIM"), kPlain, nullptr, kSecs);
    // 125 seconds are 2 * 60 + 5, with the seconds padded to two digits; the suffix follows the
    // finished time text.
    EXPECT_STREQ(pTime->value_string, "2:05s");

    MENU_ITEM *pFreq = s_pSlider(FCID("SFRQ"), kPlain, nullptr, nullptr);
    // Compares the first seven characters, so whatever follows "kHz" is left open.
    EXPECT_EQ(std::strncmp(pFreq->value_string, "200 kHz", 7), 0) << pFreq->value_string;

    MENU_ITEM *pHidden = s_pSlider(FCID("STIM"), kPlain, nullptr, Hidden);
    // Hidden in place of a suffix blanks the whole value text, not just the suffix.
    EXPECT_STREQ(pHidden->value_string, "");
    EXPECT_STREQ(pHidden->parameters.slider.maxString, "600") << "limits still filled";

    // Kilometres have no row: the metres row is used, with its text.
    MENU_ITEM *pDistance = s_pSlider(FCID("SDST"), kDepth, nullptr, nullptr);
    // The unit is checked along with the maximum and the text because all three have to come from
    // the same row: 10 stays 10 in metres, with one decimal for the step of 0.5.
    EXPECT_EQ(pDistance->units, U_METRES);
    EXPECT_FLOAT_EQ(pDistance->parameters.slider.maxValue.fVal, 30.0F);
    EXPECT_STREQ(pDistance->value_string, "10.0m");

    // The checks above are EXPECTs, which let the test run on, so a failed one does not skip these
    // frees.
    for (MENU_ITEM *pItem : {pDepth, pTime, pFreq, pHidden, pDistance}) {
        H_MEMORY_vFree(pItem);
    }
}

// A slider's suffix follows its number in the language's own form: in a
// 16-bit language the degree sign's text begins with a zero byte, and a
// byte test took it for no suffix at all.
TEST_F(MenuTest, SliderSuffixFollowsTheNumberInEitherForm)
{
    const MENU_LIMITS kAngle[] = {{U_NONE, 0.0F, 89.0F, 1.0F}};
    MakeU32(FCID("SANG"), 7);
    for (U32 u32Language : {U32(LANGUAGE_ENGLISH), U32(LANGUAGE_KOREAN)}) {
        // The database value alone does not switch the texts. The language has to be taken over by
        // the next call before a text is fetched or an item is built.
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), u32Language, P_NORMAL));
        U_WSTRING_vUpdateCurrentLanguage();
        const bool bWide = U_WSTRING_bIsUnicodeLanguage() != FALSE;
        const char *pcSuffix = U_LANG_pcText(Degree_Suffix);
        // The number is built by hand in both forms: one byte "7", or a zero byte and then "7" in
        // a 16-bit language. The literal is split because "\07" would be read as one octal escape,
        // and the length of 2 keeps the leading zero byte from ending the string.
        const std::string sExpected = (bWide ? std::string("\0" "7", 2) : std::string("7")) +
                                      std::string(pcSuffix, U_WSTRING_u32w_strlen(pcSuffix, FALSE));
        MENU_ITEM *pItem = s_pSlider(FCID("SANG"), kAngle, nullptr, Degree_Suffix);
        // Both sides carry an explicit length. A comparison of C strings would stop at the first
        // zero byte and pass on two empty texts.
        EXPECT_EQ(std::string(pItem->value_string, U_WSTRING_u32w_strlen(pItem->value_string, FALSE)), sExpected)
            << u32Language;
        H_MEMORY_vFree(pItem);
    }
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), LANGUAGE_ENGLISH, P_NORMAL));
    U_WSTRING_vUpdateCurrentLanguage();
}

TEST_F(MenuTest, SelectionWithoutAMatchingChoiceShowsTheFirst)
{
    const TestText kA("First");
    const TestText kB("Second");
    const MENU_TEXT aList[] = {kA, kB};
    // Runs parallel to aList: the index at which the stored value is found here picks the text
    // there.
    const U32 aValues[] = {4, 8};
    // 7 is in neither place of {4, 8}. The fallback is index 0 and not the nearest value, which
    // would be 8 and "Second".
    MakeU32(FCID("SSEL"), 7);
    MSG_ADD_MENU_ITEM msg{};
    msg.descriptor.pMenuName = kTitle;
    msg.descriptor.control = M_SELECTION_BOX;
    msg.descriptor.parameters.selector.FourCharId = FCID("SSEL");
    msg.descriptor.parameters.selector.pSelectionList = aList;
    msg.descriptor.parameters.selector.pSelectionValueArray = aValues;
    msg.descriptor.parameters.selector.numberSelections = 2;
    MENU_ITEM *pItem = T_MENU_pMenuItemInitEntry(&msg);
    T_MENU_vUpdateDisplayStrings(pItem, TRUE);
    EXPECT_EQ(pItem->parameters.selector.CurSelection, 0);
    EXPECT_STREQ(pItem->value_string, "First");
    MakeU32(FCID("SSEL"), 8);
    T_MENU_vUpdateDisplayStrings(pItem, TRUE);
    EXPECT_STREQ(pItem->value_string, "Second");
    H_MEMORY_vFree(pItem);
}

TEST_F(MenuTest, ValueTextIsCutToItsBuffer)
{
    // The digit "3" and 200 suffix characters make 201, one less than 202. If
    // MENU_VALUE_STRING_BYTES grows beyond 202 the text no longer fills the buffer and this string
    // must grow as well.
    std::string sLong(200, 'x');
    const TestText kLong(sLong.c_str());
    const MENU_LIMITS kPlain[] = {{U_NONE, 0.0F, 10.0F, 1.0F}};
    MakeU32(FCID("SLEN"), 3);
    MENU_ITEM *pItem = s_pSlider(FCID("SLEN"), kPlain, nullptr, kLong);
    // One byte less than the buffer, because the last one holds the terminating zero.
    EXPECT_EQ(std::strlen(pItem->value_string), MENU_VALUE_STRING_BYTES - 1);
    H_MEMORY_vFree(pItem);
}

// A value in a box narrower than its drawn width: first the face the width
// rules measured it in, then cut at its end, never wider than the box.
TEST_F(MenuTest, AValueIsShrunkThenCutToItsBox)
{
    const char *pcValue = "200/455 kHz with 455/800 kHz DI";
    const FONT_DEF *pBold = T_MENU_pFontBold17();
    const FONT_DEF *pReg = T_MENU_pFontRegular17();
    const G_STRING_IN_FORM value(pcValue);
    const S32 s32Bold = static_cast<S32>(G_STRING_u32GetWidth(pBold, value.text()));
    const S32 s32Reg = static_cast<S32>(G_STRING_u32GetWidth(pReg, value.text()));
    // The second case below needs this: one pixel less than the bold width must still hold the
    // whole text in the regular face.
    ASSERT_LT(s32Reg, s32Bold);
    struct CASE {
        S32 s32Room;
        const FONT_DEF *pFont;
        bool bWhole;
    };
    // The rooms sit on both sides of each change: the exact bold width keeps bold, one less moves
    // to regular, the exact regular width still holds the whole text, one less makes the first
    // cut. Zero and a negative room end the row.
    for (const CASE &c : {CASE{s32Bold, pBold, true}, CASE{s32Bold - 1, pReg, true}, CASE{s32Reg, pReg, true},
                          CASE{s32Reg - 1, pReg, false}, CASE{100, pReg, false}, CASE{0, pReg, false},
                          CASE{-5, pReg, false}}) {
        SCOPED_TRACE(c.s32Room);
        char acCut[MENU_VALUE_STRING_BYTES];
        const MENU_FITTED_TEXT fit = T_MENU_sFitText(value.text(), pBold, pReg, c.s32Room, acCut, sizeof acCut);
        EXPECT_EQ(fit.pFont, c.pFont);
        // A negative room counts as zero, so for -5 the text that comes back must have no width.
        EXPECT_LE(static_cast<S32>(G_STRING_u32GetWidth(fit.pFont, fit.text)), std::max<S32>(c.s32Room, 0));
        if (c.bWhole) {
            // Compares pointers, not characters: a text that fits is handed back as it is and not
            // copied to acCut.
            EXPECT_EQ(fit.text.pc(), value.text().pc());
        } else {
            // The longest start of the text that fits.
            const std::string sCut = fit.text.pc();
            // A search with rfind from position 0 can match nowhere but at the start, so this
            // holds just for a beginning of the value.
            EXPECT_EQ(std::string(pcValue).rfind(sCut, 0), 0u) << sCut;
            // A cut text is shorter than the value, so one character more still lies inside
            // pcValue. That longer start has to overflow the room, or the cut came too early.
            const std::string sOneMore(pcValue, sCut.size() + 1);
            EXPECT_GT(static_cast<S32>(G_STRING_u32GetWidthNarrow(pReg, sOneMore.c_str())), c.s32Room) << sCut;
        }
    }
}

TEST_F(MenuTest, PanelWidthsAndAnchors)
{
    // An empty menu: as wide as its notice plus 12.
    g_tMenu.numActiveMenuItems = 0;
    const U32 u32Empty = T_MENU_u32FindMinMenuWidths(0);
    EXPECT_EQ(u32Empty, G_STRING_u32GetWidth(T_MENU_pFontRegular17(), No_Menus_Available) + 12);
    // A panel of 410 right of no data boxes: centred, left edge at 194.
    g_tMenu.minMenuWidth = 410;
    EXPECT_EQ(T_MENU_s32FindLeftMenuAnchor(), 194);
    // A panel wider than the screen is cut to end at x = 797.
    g_tMenu.minMenuWidth = 900;
    // Both anchors share one centre: 194 + 410 / 2 = 399, and 399 - 900 / 2 = -51. The result is
    // signed because the left edge may lie off the screen.
    EXPECT_EQ(T_MENU_s32FindLeftMenuAnchor(), -51);
}

TEST_F(MenuTest, NumericEntryBoxWidthCountsDigits)
{
    M_NUMERIC_ENTRY_PARAMETERS p{};
    p.maxValue = DB_xU32(1234);
    p.minValue = DB_xU32(0);
    // One zero for each digit of 1234. The width depends on the number of digits and not on which
    // digits they are.
    const char *pcZeros = "0000";
    EXPECT_EQ(T_MENU_u32FindNumericEntryBoxWidth(&p, DF_UNSIGNED32),
              G_STRING_u32GetWidthNarrow(T_MENU_pFontBold14(), pcZeros) + 6);
    // The limits are replaced in signed form before the format argument changes, since the two
    // have to agree.
    p.maxValue = DB_xS32(99);
    p.minValue = DB_xS32(-5);
    // 99 and -5 take two characters each, yet three zeros are measured: the signed range gets one
    // place more.
    EXPECT_EQ(T_MENU_u32FindNumericEntryBoxWidth(&p, DF_SIGNED32),
              G_STRING_u32GetWidthNarrow(T_MENU_pFontBold14(), "000") + 6);
}

TEST_F(MenuTest, UnknownNavigationKeyOfAnActionListIsSkipped)
{
    const TestText kChoice("Go");
    const MENU_TEXT aChoices[] = {kChoice};
    MSG_ADD_MENU_ITEM msg{};
    msg.descriptor.pMenuName = kTitle;
    msg.descriptor.control = M_ACTION_LIST;
    msg.descriptor.parameters.actionList.pActionListChoices = aChoices;
    msg.descriptor.parameters.actionList.numberChoices = 1;
    msg.descriptor.parameters.actionList.FourCharId = FCID("XXXX");
    MENU_ITEM *pItem = T_MENU_pMenuItemInitEntry(&msg);
    // The item is placed in the active list by hand, without a registration, so the count has to
    // be set with it.
    g_tMenu.activeMenuList[0] = pItem;
    g_tMenu.numActiveMenuItems = 1;
    // Measured: no name counts, and the program goes on.
    const U32 u32Width = T_MENU_u32FindMinMenuWidths(1);
    // The title and the fixed 20 alone: neither a dash nor a name is added for the unknown key.
    EXPECT_EQ(u32Width, G_STRING_u32GetWidthNarrow(T_MENU_pFontRegular17(), "Line") + 20);
    const char *pcName = nullptr;
    const ICON *pIcon = nullptr;
    EXPECT_FALSE(T_MENU_bNavName(FCID("XXXX"), &pcName, &pIcon));
    EXPECT_TRUE(T_MENU_bNavName(FCID("CLWC"), &pcName, &pIcon));
    // The count goes back to zero before the item is freed, because activeMenuList[0] still holds
    // its address.
    g_tMenu.numActiveMenuItems = 0;
    H_MEMORY_vFree(pItem);
}

TEST_F(MenuTest, NavigationNameOfAnActionListIsMeasuredInAUnicodeLanguage)
{
    // The dash before the name is measured in the language's own text form:
    // an 8-bit dash measured as 16-bit text read past its end.
    const TestText kChoice("Go");
    const MENU_TEXT aChoices[] = {kChoice};
    MSG_ADD_MENU_ITEM msg{};
    msg.descriptor.pMenuName = kTitle;
    msg.descriptor.control = M_ACTION_LIST;
    msg.descriptor.parameters.actionList.pActionListChoices = aChoices;
    msg.descriptor.parameters.actionList.numberChoices = 1;
    msg.descriptor.parameters.actionList.FourCharId = FCID("CLWC");
    MENU_ITEM *pItem = T_MENU_pMenuItemInitEntry(&msg);
    g_tMenu.activeMenuList[0] = pItem;
    g_tMenu.numActiveMenuItems = 1;
    // Measured before the language changes, as the reference for the last check.
    const U32 u32English = T_MENU_u32FindMinMenuWidths(1);
    MakeU32(FCID("SLNG"), LANGUAGE_CHINESE_SIMPLIFIED);
    U_WSTRING_vUpdateCurrentLanguage();
    // The title has no Chinese text and the route no name: the dash alone.
    EXPECT_EQ(T_MENU_u32FindMinMenuWidths(1), G_STRING_u32GetWidthNarrow(T_MENU_pFontRegular17(), "-") + 20);
    MakeU32(FCID("SLNG"), LANGUAGE_ENGLISH);
    U_WSTRING_vUpdateCurrentLanguage();
    // Back in English the first width returns, so measuring in the other text form has left
    // nothing behind.
    EXPECT_EQ(T_MENU_u32FindMinMenuWidths(1), u32English);
    g_tMenu.numActiveMenuItems = 0;
    H_MEMORY_vFree(pItem);
}
