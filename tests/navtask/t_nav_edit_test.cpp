// The navigation edit dialogs: the frame (open, replace, close, reset), the
// shared drawing helpers and type names, the alphabets, the track-look
// dialogs, the AIS limits editor and the AIS target list. Keys and answers
// are direct calls; the keyboard and view tasks are mailboxes the test
// reads. Reviewed screens are in png/ (regenerate with
// CORVEL_REGENERATE_PNG=1 ctest -R nav_edit_test from the build folder, then
// look at every picture).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "g_buffers.h"
#include "g_string.h"
#include "h_database.h"
#include "item_priority.h"
#include "lang_text.h"
#include "nav_edit_fixture.h"
#include "layer_id.h"
#include "shell_hooks.h"
#include "shell_test_support.h"
#include "system_state.h"
#include "t_info.h"
#include "t_nav_edit.h"
#include "t_nav_edit_priv.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_peers.h"
#include "t_nav_priv.h"
#include "t_nav_twr.h"
#include "test_ais_table.h"
#include "u_fonts.h"
#include "u_wstring.h"

namespace {

// The "Save Changes?" question, caught.
struct Asked {
    void (*pNo)();
    void (*pYes)();
};
std::vector<Asked> s_vAsked;

} // namespace

void nav_edit::vAskSaveChanges(void (*pNo)(), void (*pYes)()) { s_vAsked.push_back({pNo, pYes}); }

namespace {

using shell_test::CLICK;
using shell_test::CLICK_BAD;
using shell_test::CLICK_GOOD;
using shell_test::CLICK_NONE;

class NavEditTest : public nav_edit_test::NavEditFixture {
protected:
    void SetUp() override
    {
        NavEditFixture::SetUp();
        // "SITF" too: without a time format the lists show no times, as
        // their reviewed pictures do, whatever a case before stored.
        for (const char *pc :
             {"SCTV", "SNCP", "SNCC", "SNDV", "SNDS", "SNRC", "SNDC", "SCPA", "STCP", "SAIS", "SITF"}) {
            H_DATABASE_vDeleteEntry(shell_test::Fcid(pc));
        }
        Quiet();
        s_vAsked.clear();
    }
    void TearDown() override
    {
        NavEditFixture::TearDown();
        nav_task_test::ClearAisTable();
    }

    // Key and layer registrations sent since the last call.
    struct Regs {
        int keys, unkeys, layers, unlayers;
    };
    static Regs TakeRegs()
    {
        Regs r{0, 0, 0, 0};
        for (const auto &m : shell_test::Drain(M_KEYB)) {
            r.keys += m.eCmd == CMD_ID_REGISTER_FOR_KEYS;
            r.unkeys += m.eCmd == CMD_ID_UNREGISTER_FOR_KEYS;
        }
        for (const auto &m : shell_test::Drain(M_VIEW)) {
            r.layers += m.eCmd == CMD_ID_REGISTER_LAYER && m.s32Layer == NAV_EDIT_LAYER;
            r.unlayers += m.eCmd == CMD_ID_UNREGISTER_LAYER && m.s32Layer == NAV_EDIT_LAYER;
        }
        return r;
    }
    bool Blank() const
    {
        for (U32 u : m_vPixels) {
            if (u != 0) {
                return false;
            }
        }
        return true;
    }
};

// ---- The frame.

TEST_F(NavEditTest, NoDialogTakesNoKeyAndDrawsNothing)
{
    EXPECT_FALSE(Key(KEYBIT_EXIT));
    EXPECT_FALSE(Cursor(CURSOR_NORTH));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_NONE);
    Draw();
    EXPECT_TRUE(Blank());
}

TEST_F(NavEditTest, ReopenReplacesTheDialogWithoutRegisteringAgain)
{
    T_NAV_EDIT_vTrackDefaultsSetup();
    Regs r = TakeRegs();
    EXPECT_EQ(r.keys, 2);
    EXPECT_EQ(r.layers, 1);
    T_NAV_EDIT_vAisLimitsSetUp();
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_AIS_CPA_LIMIT);
    r = TakeRegs();
    EXPECT_EQ(r.keys + r.layers + r.unkeys + r.unlayers, 0);

    EXPECT_TRUE(Key(KEYBIT_EXIT));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    r = TakeRegs();
    EXPECT_EQ(r.unkeys, 1);
    EXPECT_EQ(r.unlayers, 1);
    // Closing twice releases nothing more.
    T_NAV_EDIT_vResetState();
    r = TakeRegs();
    EXPECT_EQ(r.unkeys + r.unlayers, 0);
    EXPECT_FALSE(Key(KEYBIT_EXIT));
}

TEST_F(NavEditTest, ResetClosesAndWritesThePickerOrder)
{
    SetU32("SNWS", 4);
    T_NAV_EDIT_vReset(P_NORMAL);
    EXPECT_EQ(U32Of("SNWS"), 0u);
    T_NAV_EDIT_vCurrentTrackAppearanceSetup();
    (void)TakeRegs();
    T_NAV_EDIT_vReset(P_DEFAULT_SETTING);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    EXPECT_EQ(TakeRegs().unkeys, 1);
    EXPECT_EQ(U32Of("SNWS"), 0u);
}

TEST_F(NavEditTest, OtherKeysAreNotTakenButDiagonalsAre)
{
    T_NAV_EDIT_vCurrentTrackAppearanceSetup();
    EXPECT_FALSE(Key(KEYBIT_MENU));
    EXPECT_TRUE(Cursor(CURSOR_NORTH_EAST));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_NONE);
}

// Title box: the box's left outline column for titles of several widths.
TEST_F(NavEditTest, TitleBoxWidthFollowsTheTitle)
{
    // English: an 8-bit text is in the language's form.
    const FONT_DEF *pBold = myriad_pro_bold_size17_font_def_ptr;
    std::string sMid;
    while (G_STRING_u32GetWidth(pBold, G_TEXT::InForm(sMid.c_str())) <= 360) {
        sMid += "Waypoint ";
    }
    std::string sWide;
    while (G_STRING_u32GetWidth(pBold, G_TEXT::InForm(sWide.c_str())) < 800) {
        sWide += "Waypoint ";
    }
    const S32 wMid = static_cast<S32>(G_STRING_u32GetWidth(pBold, G_TEXT::InForm(sMid.c_str())));
    struct Case {
        const char *pc;
        S32 box;
    } const aCases[] = {{"CPA Limits", 384}, {sMid.c_str(), wMid + 39}, {sWide.c_str(), 800}};
    for (const Case &c : aCases) {
        Draw([](BITMAP *, WINDOW_SPECIFICATION *) {});
        T_NAV_vDrawTitleBoxString(&m_bmp, G_TEXT::InForm(c.pc));
        const S32 x = (800 - 160 - c.box) / 2 + 160;
        EXPECT_EQ(At(x, 430), Entry(32)) << c.pc;
        // A box as wide as the screen hangs past its right edge: only its
        // left outline shows.
        if (c.box < 800) {
            EXPECT_EQ(At(x + 1, 430), Entry(238)) << c.pc;
            EXPECT_EQ(At(x + c.box - 1, 430), Entry(32)) << c.pc;
            EXPECT_EQ(At(x - 1, 430), 0) << c.pc;
        }
    }
}

TEST_F(NavEditTest, ScrollTabWithoutMarksDrawsNothing)
{
    Draw([](BITMAP *, WINDOW_SPECIFICATION *) {});
    const POINT at = {300, 100};
    T_NAV_vDrawScrollTab(&m_bmp, &at, 100, FALSE, FALSE);
    EXPECT_TRUE(Blank());
    T_NAV_vDrawScrollTab(&m_bmp, &at, 100, TRUE, FALSE);
    EXPECT_EQ(At(300, 100), Entry(236));
}

// ---- Type names and alphabets.

// 0xFDDC then "12", as a stored name of a Unicode language.
void FishTwelve(char *p)
{
    const unsigned char a[] = {0xFD, 0xDC, 0x00, '1', 0x00, '2', 0, 0};
    std::memcpy(p, a, sizeof a);
}

TEST_F(NavEditTest, TypeCodeNamesInThreeLanguages)
{
    char acName[8];
    FishTwelve(acName);
    const FONT_DEF *pUni = arialuni_size17_font_def_ptr;

    shell_test::SetLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
    const U32 u32Fish = G_STRING_u32GetWidth(pUni, Wypt_Fish);
    EXPECT_EQ(T_NAV_EDIT_u32GetWidthWaypointName(pUni, G_TEXT::InForm(acName)),
              u32Fish + G_STRING_u32GetWidth(pUni, G_TEXT::InForm(acName + 2)));
    EXPECT_EQ(T_NAV_EDIT_u32GetWidthChineseWypt(pUni, 0xFDEE), 2u);
    POINT at = {100, 100};
    Draw([](BITMAP *, WINDOW_SPECIFICATION *) {});
    T_NAV_EDIT_vPutChineseWypt(&m_bmp, Entry(35), &at, pUni, 0xFDEE);
    EXPECT_EQ(at.x, 102);
    EXPECT_TRUE(Blank());

    // Japanese skips the code: the same pixels as the digits alone.
    shell_test::SetLanguage(LANGUAGE_JAPANESE);
    Draw([](BITMAP *, WINDOW_SPECIFICATION *) {});
    at = {100, 100};
    T_NAV_EDIT_vRenderWyptRteTrkName(&m_bmp, Entry(35), &at, pUni, acName);
    EXPECT_EQ(at.y, 103);
    const std::vector<U32> vJapanese = m_vPixels;
    Draw([](BITMAP *, WINDOW_SPECIFICATION *) {});
    at = {100, 103};
    G_STRING_vPut(&m_bmp, Entry(35), &at, pUni, G_TEXT::InForm(acName + 2));
    EXPECT_FALSE(Blank());
    EXPECT_EQ(vJapanese, m_vPixels);

    // English drops the code in the conversion to 8-bit text.
    shell_test::SetLanguage(LANGUAGE_ENGLISH);
    FishTwelve(acName);
    Draw([](BITMAP *, WINDOW_SPECIFICATION *) {});
    at = {100, 100};
    T_NAV_EDIT_vRenderWyptRteTrkName(&m_bmp, Entry(35), &at, myriad_pro_size17_font_def_ptr, acName);
    const std::vector<U32> vEnglish = m_vPixels;
    Draw([](BITMAP *, WINDOW_SPECIFICATION *) {});
    at = {100, 103};
    G_STRING_vPutNarrow(&m_bmp, Entry(35), &at, myriad_pro_size17_font_def_ptr, "12");
    EXPECT_EQ(vEnglish, m_vPixels);
}

// In English, whether the name was stored 8-bit or 16-bit (its 8-bit form
// is what is measured).
TEST_F(NavEditTest, NamePastTheRightEdgeIsNotDrawnAtAll)
{
    for (const bool bStoredWide : {false, true}) {
        SCOPED_TRACE(bStoredWide ? "stored 16-bit" : "stored 8-bit");
        char acName[2 * 13 + 2] = {};
        U_WSTRING_vAscii2Unicode(acName, "Waypoint Name", sizeof acName, bStoredWide ? TRUE : FALSE);
        Draw([](BITMAP *, WINDOW_SPECIFICATION *) {});
        POINT at = {790, 100};
        T_NAV_EDIT_vRenderWyptRteTrkName(&m_bmp, Entry(35), &at, myriad_pro_size17_font_def_ptr, acName);
        EXPECT_TRUE(Blank());
    }
}

TEST_F(NavEditTest, AlphabetsWrap)
{
    struct Case {
        char c;
        char next, prev;
    } const aCases[] = {{'Z', 'a', 'Y'}, {'+', 'A', '/'}, {'A', 'B', '+'}, {'?', 'A', '+'}, {0, 'A', '+'}};
    for (const Case &c : aCases) {
        EXPECT_EQ(T_NAV_cNextCharInAlphabet(LANGUAGE_ENGLISH, c.c), c.next) << c.c;
        EXPECT_EQ(T_NAV_cPrevCharInAlphabet(LANGUAGE_ENGLISH, c.c), c.prev) << c.c;
    }
    // In English the 16-bit form steps the English letters whatever the
    // dialog's language.
    EXPECT_EQ(T_NAV_u16NextWCharInAlphabet(LANGUAGE_JAPANESE, u'Z'), u'a');
    EXPECT_EQ(T_NAV_u16PrevWCharInAlphabet(LANGUAGE_JAPANESE, u'A'), u'+');
    EXPECT_EQ(T_NAV_u16NextWCharInAlphabet(LANGUAGE_JAPANESE, u'+'), u'A');
    shell_test::SetLanguage(LANGUAGE_JAPANESE);
    EXPECT_EQ(T_NAV_u16NextWCharInAlphabet(LANGUAGE_JAPANESE, u'ン'), u'ガ');
    EXPECT_EQ(T_NAV_u16PrevWCharInAlphabet(LANGUAGE_JAPANESE, u'ア'), u'+');
    EXPECT_EQ(T_NAV_u16NextWCharInAlphabet(LANGUAGE_JAPANESE, u'+'), u'ア');
    EXPECT_EQ(T_NAV_u16NextWCharInAlphabet(LANGUAGE_JAPANESE, u'A'), u'ア');
}

TEST_F(NavEditTest, CaseInsensitiveCompares)
{
    struct Case {
        const char *a, *b;
        U32 n;
        S32 full, partial;
    } const aCases[] = {
        {"route", "ROUTE", 3, 0, 0}, {"[", "A", 1, -1, -1}, {"b", "A", 1, 1, 1},
        {"RouteX", "routeY", 5, -1, 0}, {"ab", "AC", 0, -1, 0}, {"", "", 0, 0, 0},
    };
    for (const Case &c : aCases) {
        EXPECT_EQ(T_NAV_EDIT_s32StrcmpIgnoreCase(c.a, c.b), c.full) << c.a << " " << c.b;
        EXPECT_EQ(T_NAV_EDIT_s32StrncmpIgnoreCase(c.a, c.b, c.n), c.partial) << c.a << " " << c.b;
    }
}

// ---- Track looks.

TEST_F(NavEditTest, HiddenCurrentTrackOffersVisibilityAndSaveOnly)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingBoolean(shell_test::Fcid("SCTV"), FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                                     DB_TIMEOUT_NEVER));
    SetU32("SNCP", 2);
    T_NAV_EDIT_vCurrentTrackAppearanceSetup();
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_current_hidden"), "");
    EXPECT_TRUE(Cursor(CURSOR_SOUTH)); // straight to Save
    EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
    EXPECT_TRUE(Cursor(CURSOR_WEST));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_TRUE(Cursor(CURSOR_NORTH)); // back to Visibility, no click
    EXPECT_EQ(shell_test::TakeClick(), CLICK_NONE);
    EXPECT_TRUE(Cursor(CURSOR_EAST)); // visible
    EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
    EXPECT_TRUE(Cursor(CURSOR_EAST)); // already visible: bad, then good
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_TRUE(Cursor(CURSOR_SOUTH)); // Style -> Color (style 2)
    EXPECT_TRUE(Cursor(CURSOR_SOUTH)); // Color -> Save
    EXPECT_TRUE(Cursor(CURSOR_EAST));  // save
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    BOOLEAN bVisible = FALSE;
    EXPECT_TRUE(H_DATABASE_bFetchBoolean(shell_test::Fcid("SCTV"), &bVisible, nullptr, nullptr));
    EXPECT_TRUE(bVisible);
    EXPECT_EQ(U32Of("SNCC"), 0xDEADu); // unchanged keys stay unwritten
}

TEST_F(NavEditTest, BreadcrumbsHaveNoColourRow)
{
    SetU32("SNDS", 1);
    T_NAV_EDIT_vTrackDefaultsSetup();
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_TRUE(Cursor(CURSOR_WEST)); // style 0
    EXPECT_TRUE(Cursor(CURSOR_WEST)); // limit
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_defaults_breadcrumbs"), "");
    EXPECT_TRUE(Cursor(CURSOR_SOUTH)); // to Save
    EXPECT_TRUE(Cursor(CURSOR_NORTH)); // back to Style
    EXPECT_TRUE(Cursor(CURSOR_WEST));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD); // still on Style, at 0
}

TEST_F(NavEditTest, DefaultsReachRandomThenRefuse)
{
    SetU32("SNDS", 3);
    SetU32("SNRC", 14);
    SetU32("SNDC", 14);
    T_NAV_EDIT_vTrackDefaultsSetup();
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_TRUE(Cursor(CURSOR_SOUTH)); // Color
    EXPECT_TRUE(Cursor(CURSOR_WEST));  // 15
    EXPECT_TRUE(Cursor(CURSOR_WEST));  // Random
    EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_defaults_random"), "");
    EXPECT_TRUE(Cursor(CURSOR_WEST));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_TRUE(Cursor(CURSOR_SOUTH)); // Save: south gives the good click only
    EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_EQ(U32Of("SNRC"), 16u);
    EXPECT_LT(U32Of("SNDC"), 15u);
    EXPECT_EQ(U32Of("SNDV", 0xDEAD), 0xDEADu); // visibility untouched

    // East from Random gives colour 15 again.
    T_NAV_EDIT_vTrackDefaultsSetup();
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_EQ(U32Of("SNRC"), 15u);
    EXPECT_EQ(U32Of("SNDC"), 15u);
}

TEST_F(NavEditTest, ExitAsksOnlyAfterAChangeAndNoWritesNothing)
{
    T_NAV_EDIT_vTrackDefaultsSetup();
    EXPECT_TRUE(Key(KEYBIT_EXIT));
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    EXPECT_TRUE(s_vAsked.empty());

    T_NAV_EDIT_vTrackDefaultsSetup();
    EXPECT_TRUE(Cursor(CURSOR_WEST)); // hidden
    EXPECT_TRUE(Key(KEYBIT_EXIT));
    ASSERT_EQ(s_vAsked.size(), 1u);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_TRACK_DEFAULT);
    s_vAsked[0].pNo();
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    EXPECT_EQ(U32Of("SNDV"), 0xDEADu);

    T_NAV_EDIT_vTrackDefaultsSetup();
    EXPECT_TRUE(Cursor(CURSOR_WEST));
    EXPECT_TRUE(Key(KEYBIT_EXIT));
    s_vAsked.back().pYes();
    EXPECT_EQ(U32Of("SNDV"), 0u);
    EXPECT_EQ(U32Of("SNDS"), 0xDEADu);
    T_NAV_EDIT_vTrackDefaultsSetup();
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_TRUE(Key(KEYBIT_EXIT));
    s_vAsked.back().pYes();
    EXPECT_EQ(U32Of("SNDV"), 0xFFFFFFFFu);
}

TEST_F(NavEditTest, TrackLookKeysAreClampedWhenRead)
{
    SetU32("SNDS", 9);
    SetU32("SNRC", 40);
    SetU32("SNDC", 99);
    T_NAV_EDIT_vTrackDefaultsSetup();
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_TRUE(Cursor(CURSOR_EAST)); // style 3 is the last
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_TRUE(Cursor(CURSOR_WEST)); // "Random" is the last
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
}

// ---- AIS limits.

std::string Narrow(const char *p)
{
    char ac[32] = {};
    U_WSTRING_vUnicode2Ascii(ac, p, sizeof ac, U_WSTRING_bIsWideText(p));
    return ac;
}

TEST_F(NavEditTest, LimitsOpenAsPaddedTexts)
{
    struct Case {
        float fCpa;
        U32 u32Tcpa;
        const char *pcCpa, *pcTcpa;
    } const aCases[] = {{0.5F, 65, "00.50NM", "01:05"},     {12.34F, 0, "12.34NM", "00:00"},
                        {150.0F, 6039, "99.99NM", "99:99"}, {-1.0F, 60000, "00.00NM", "99:99"},
                        {NAN, 5999, "00.00NM", "99:59"}};
    for (const Case &c : aCases) {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(shell_test::Fcid("SCPA"), c.fCpa, P_NORMAL, D_UNKNOWN, nullptr,
                                                       DB_TIMEOUT_NEVER));
        SetU32("STCP", c.u32Tcpa);
        T_NAV_EDIT_vAisLimitsSetUp();
        EXPECT_EQ(Narrow(nav_edit::pcAisLimitText(TRUE)), c.pcCpa);
        EXPECT_EQ(Narrow(nav_edit::pcAisLimitText(FALSE)), c.pcTcpa);
    }
    // Limits no longer stored open as zero, not as the last opening showed.
    H_DATABASE_vDeleteEntry(shell_test::Fcid("SCPA"));
    H_DATABASE_vDeleteEntry(shell_test::Fcid("STCP"));
    T_NAV_EDIT_vAisLimitsSetUp();
    EXPECT_EQ(Narrow(nav_edit::pcAisLimitText(TRUE)), "00.00NM");
    EXPECT_EQ(Narrow(nav_edit::pcAisLimitText(FALSE)), "00:00");
    SetU32("STCP", 5999);
    shell_test::SetLanguage(LANGUAGE_KOREAN);
    T_NAV_EDIT_vAisLimitsSetUp();
    EXPECT_TRUE(U_WSTRING_bIsWideText(nav_edit::pcAisLimitText(FALSE)));
    EXPECT_EQ(Narrow(nav_edit::pcAisLimitText(FALSE)), "99:59");
}

TEST_F(NavEditTest, LimitsEditPositionsVisitTheDigits)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(shell_test::Fcid("SCPA"), 0.5F, P_NORMAL, D_UNKNOWN, nullptr,
                                                   DB_TIMEOUT_NEVER));
    T_NAV_EDIT_vAisLimitsSetUp();
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_ais_limits"), "");
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_EQ(nav_edit::u32AisLimitState(), 2u);
    std::vector<S32> vAt{nav_edit::s32AisLimitPosition()};
    for (int i = 0; i < 3; i++) {
        EXPECT_TRUE(Cursor(CURSOR_EAST));
        vAt.push_back(nav_edit::s32AisLimitPosition());
    }
    EXPECT_EQ(vAt, (std::vector<S32>{0, 1, 3, 4}));
    EXPECT_TRUE(Cursor(CURSOR_WEST));
    EXPECT_EQ(nav_edit::s32AisLimitPosition(), 3);
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_TRUE(Cursor(CURSOR_EAST)); // past the last digit: the TCPA row
    EXPECT_EQ(nav_edit::u32AisLimitState(), 3u);
    EXPECT_TRUE(Cursor(CURSOR_NORTH));
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_TRUE(Cursor(CURSOR_WEST)); // left on the first digit: the row
    EXPECT_EQ(nav_edit::u32AisLimitState(), 1u);
    EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
    // Repeats move without a click.
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    (void)shell_test::TakeClick();
    EXPECT_TRUE(Cursor(CURSOR_EAST, 3));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_NONE);
    EXPECT_TRUE(Cursor(CURSOR_NORTH));
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_ais_cpa_value"), "");
}

TEST_F(NavEditTest, LimitsWrapAndTheCheckKeyStoresNinetyNineHours)
{
    T_NAV_EDIT_vAisLimitsSetUp();
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_TRUE(Cursor(CURSOR_EAST)); // TCPA text, "00:00"
    for (int i = 0; i < 4; i++) {
        EXPECT_TRUE(Cursor(CURSOR_SOUTH)); // 0 wraps to 9
        if (i < 3) {
            EXPECT_TRUE(Cursor(CURSOR_EAST));
        }
    }
    EXPECT_EQ(Narrow(nav_edit::pcAisLimitText(FALSE)), "99:99");
    EXPECT_TRUE(Key(0x200));
    EXPECT_EQ(U32Of("STCP"), 6039u);
    EXPECT_EQ(nav_edit::u32AisLimitState(), 5u); // Save
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    // The stored limit shows again as entered.
    T_NAV_EDIT_vAisLimitsSetUp();
    EXPECT_EQ(Narrow(nav_edit::pcAisLimitText(FALSE)), "99:99");
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_TRUE(Cursor(CURSOR_NORTH)); // 9 wraps to 0
    EXPECT_EQ(Narrow(nav_edit::pcAisLimitText(TRUE)), "10.00NM");
}

TEST_F(NavEditTest, LimitsNoAnswerKeepsWhatTheCheckKeyStored)
{
    T_NAV_EDIT_vAisLimitsSetUp();
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_TRUE(Cursor(CURSOR_NORTH)); // 01.00
    EXPECT_TRUE(Key(0x200));           // stored, on to TCPA
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_TRUE(Cursor(CURSOR_NORTH)); // 10:00, not stored
    EXPECT_TRUE(Key(KEYBIT_EXIT));     // back to the row
    EXPECT_TRUE(s_vAsked.empty());
    EXPECT_TRUE(Key(KEYBIT_EXIT));
    ASSERT_EQ(s_vAsked.size(), 1u);
    s_vAsked[0].pNo();
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    float f = 0.0F;
    EXPECT_TRUE(H_DATABASE_bFetchFloat(shell_test::Fcid("SCPA"), &f, nullptr, nullptr));
    EXPECT_FLOAT_EQ(f, 1.0F);
    EXPECT_EQ(U32Of("STCP"), 0xDEADu);

    // Yes stores both; Save asks whatever the flags say.
    T_NAV_EDIT_vAisLimitsSetUp();
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_TRUE(Cursor(CURSOR_NORTH)); // 01:00
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    for (int i = 0; i < 5; i++) {
        EXPECT_TRUE(Cursor(CURSOR_NORTH)); // 01:05
    }
    EXPECT_TRUE(Cursor(CURSOR_EAST)); // past the end: Save
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    ASSERT_EQ(s_vAsked.size(), 2u);
    s_vAsked[1].pYes();
    EXPECT_EQ(U32Of("STCP"), 65u);
}

// ---- AIS target list.

void AddTarget(U32 u32Mmsi, const char *pcName, U8 u8Type)
{
    ais_DeviceInfo t{};
    t.aisInfo.validTarget = TRUE;
    t.aisInfo.MMSI = u32Mmsi;
    std::strncpy(reinterpret_cast<char *>(t.aisInfo.Name), pcName, AIS_NAME_CHARS);
    t.aisInfo.ShipType = u8Type;
    t.aisInfo.validityFlag[NAME_FLAG_INDEX] = TRUE;
    t.aisInfo.validityFlag[COG_FLAG_INDEX] = TRUE;
    t.aisInfo.validityFlag[SOG_FLAG_INDEX] = TRUE;
    t.aisInfo.Cog = 45.0 + u32Mmsi % 100;
    t.aisInfo.Sog = 7.25;
    t.aisInfo.TCPA = 90.0;
    t.ReceiveLastTime = 3600 * 12 + 61;
    ASSERT_NE(nav_task_test::AppendAisTarget(t), nullptr);
}

class NavAisListTest : public NavEditTest {
protected:
    void SetUp() override
    {
        NavEditTest::SetUp();
        nav_task_test::ClearAisTable();
        const char *apc[] = {"ALPHA", "BRAVO STAR OF THE", "CHARLIE", "DELTA", "ECHO",
                             "FOXTROT", "GOLF",           "HOTEL",   "INDIA"};
        const U8 au8Type[] = {70, 36, 60, 52, 35, 31, 30, 99, 21};
        for (U32 i = 0; i < 9; i++) {
            AddTarget(235000100 + i, apc[i], au8Type[i]);
        }
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingBoolean(shell_test::Fcid("SAIS"), TRUE, P_NORMAL, D_UNKNOWN, nullptr,
                                                         DB_TIMEOUT_NEVER));
    }
};

TEST_F(NavAisListTest, RefusedWhenOffOrEmpty)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingBoolean(shell_test::Fcid("SAIS"), FALSE, P_NORMAL, D_UNKNOWN, nullptr,
                                                     DB_TIMEOUT_NEVER));
    EXPECT_FALSE(T_NAV_vAisTargetListSetup());
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingBoolean(shell_test::Fcid("SAIS"), TRUE, P_NORMAL, D_UNKNOWN, nullptr,
                                                     DB_TIMEOUT_NEVER));
    nav_task_test::ClearAisTable();
    EXPECT_FALSE(T_NAV_vAisTargetListSetup());
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    EXPECT_EQ(TakeRegs().keys, 0);
}

TEST_F(NavAisListTest, MarksFollowTheHighlight)
{
    ASSERT_TRUE(T_NAV_vAisTargetListSetup());
    Draw(T_NAV_vAisRenderTargetList);
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_ais_list_first"), "");
    EXPECT_TRUE(Cursor(CURSOR_NORTH));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    for (int i = 0; i < 8; i++) {
        EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    }
    EXPECT_EQ(nav_edit::s32AisListSel(), 8);
    EXPECT_EQ(nav_edit::s32AisListStart(), 1);
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    Draw(T_NAV_vAisRenderTargetList);
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_ais_list_last"), "");
    EXPECT_TRUE(Cursor(CURSOR_WEST));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_TRUE(Key(KEYBIT_MENU));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_TRUE(Key(KEYBIT_EXIT));
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
}

// Long and wide names keep to the name column: a name breaks after a whole
// word where the rest fits a line ("EVER" over "DIADEM"); where it would not,
// after as many of its first 10 characters as fit, so that no lower line is
// cut short to read as another ship ("HEALTH CON-" over "TROL 13", never
// "HEALTH" over "CONTROL 1"); and no line runs into the MMSI column's line.
// Rows from the top: the name, and the upper line when it ends with a word.
TEST_F(NavAisListTest, NamesKeepToTheirColumn)
{
    nav_task_test::ClearAisTable();
    struct ROW { const char *pcName; const char *pcUpperLine; };
    const ROW aRows[] = {{"ALPHA", nullptr},          {"EVER DIADEM", "EVER"},
                         {"BRAVO STAR OF THE", nullptr}, {"WWWWWWWWWW", nullptr},
                         {"MMMMMMMMMMMMMMMMMMMM", nullptr}, {"WWWWW WWWWWWWWWWWWWW", nullptr},
                         {"HEALTH CONTROL 13", nullptr}};
    for (U32 i = 0; i < sizeof aRows / sizeof aRows[0]; i++) {
        AddTarget(235000200 + i, aRows[i].pcName, 70);
    }
    ASSERT_TRUE(T_NAV_vAisTargetListSetup());
    Draw(T_NAV_vAisRenderTargetList);
    const S32 x0 = static_cast<S32>(T_INFO_u32XOrigin());
    const S32 left = x0 + (160 - x0) / 2;
    const S32 s32Line = left + 159;           // the MMSI column's line
    const COLOR body = Entry(237);
    for (U32 r = 0; r < sizeof aRows / sizeof aRows[0]; r++) {
        const S32 bottom = 404 - 47 * static_cast<S32>(r + 1);
        // Text pixels in a box of the row.
        auto inked = [&](S32 xFrom, S32 xTo, S32 yFrom, S32 yTo) {
            int n = 0;
            for (S32 y = bottom + yFrom; y <= bottom + yTo; y++) {
                for (S32 x = xFrom; x <= xTo; x++) {
                    n += At(x, y) != body ? 1 : 0;
                }
            }
            return n;
        };
        // Inside the row's frame the three columns before the line hold no
        // text.
        EXPECT_EQ(inked(s32Line - 3, s32Line - 1, 4, 43), 0) << aRows[r].pcName;
        if (aRows[r].pcUpperLine != nullptr) {
            // The upper line (baseline 27 rows over the row's bottom) ends
            // with its word.
            const S32 s32End = left + 52 +
                               static_cast<S32>(G_STRING_u32GetWidthNarrow(nav_edit::pFont14(0), aRows[r].pcUpperLine));
            EXPECT_EQ(inked(s32End + 2, s32Line - 1, 26, 40), 0) << aRows[r].pcName;
        }
    }
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_ais_list_names", 8, 20), "");
}

TEST_F(NavAisListTest, RemovalKeepsTheHighlightOnItsTarget)
{
    ASSERT_TRUE(T_NAV_vAisTargetListSetup());
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_TRUE(Cursor(CURSOR_SOUTH)); // CHARLIE, index 2
    // A target before it leaves: CHARLIE moves to index 1 and stays lit.
    nav_task_test::RemoveAisTarget(0);
    nav_edit::vNoteTargetRemoved(235000100, 0);
    Draw(T_NAV_vAisRenderTargetList);
    EXPECT_EQ(nav_edit::s32AisListSel(), 1);
    EXPECT_EQ(nav_edit::u32AisListMmsi(), 235000102u);
    // The lit target itself leaves: the one taking its place is lit.
    nav_task_test::RemoveAisTarget(1);
    nav_edit::vNoteTargetRemoved(235000102, 1);
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_EQ(nav_edit::u32AisListMmsi(), 235000104u);
    // The last one leaves while lit: the one before it.
    while (nav_edit::s32AisListSel() + 1 < static_cast<S32>(nav_task_test::AisCount())) {
        EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    }
    const U32 u32LastIndex = nav_task_test::AisCount() - 1;
    const U32 u32Last = nav_task_test::AisEntry(u32LastIndex).aisInfo.MMSI;
    const U32 u32Before = nav_task_test::AisEntry(u32LastIndex - 1).aisInfo.MMSI;
    nav_task_test::RemoveAisTarget(u32LastIndex);
    nav_edit::vNoteTargetRemoved(u32Last, static_cast<S32>(u32LastIndex));
    Draw(T_NAV_vAisRenderTargetList);
    EXPECT_EQ(nav_edit::u32AisListMmsi(), u32Before);
    EXPECT_EQ(nav_edit::s32AisListSel(), static_cast<S32>(u32LastIndex) - 1);
}

// ---- Point picker.

std::vector<ST_POINT_TYPE_INDEX> s_vPickedPoints;
void Picked(ST_POINT_TYPE_INDEX *p) { s_vPickedPoints.push_back(*p); }

// Five plain waypoints, two Hold-Fasts and one route, in the item store.
class NavPointPickerTest : public NavEditTest {
protected:
    void SetUp() override
    {
        NavEditTest::SetUp();
        s_vPickedPoints.clear();
        H_DATABASE_vDeleteEntry(shell_test::Fcid("SNWS"));
        FreshStore();
        const char *apc[] = {"ECHO", "ALPHA", "DELTA", "BRAVO", "CHARLIE", "HOLD1", "HOLD2"};
        for (U32 i = 0; i < 7; i++) {
            au16Slot[i] = StoreWaypoint(apc[i], POINT{1000 * static_cast<S32>(i), 5000000}, 1000000000 + 3600 * i,
                                        NAV_SLOT_WAYPOINT, i >= 5 ? 71 : 2);
            ASSERT_LT(au16Slot[i], NAV_WAYPOINT_SLOTS) << apc[i];
        }
        (void)AddRoute("RT001", {au16Slot[0], au16Slot[1]});
    }
    static BOOLEAN Open()
    {
        return T_NAV_EDIT_bSelectTWRPointSetup(Picked, nullptr, U_LANG_pcText(Nav_Select_Point_To_Go_To), TRUE, TRUE,
                                               TRUE);
    }
    U16 au16Slot[7]{};
};

// The pickers' short titles: the long title is found in the table in the
// language's own form, 16-bit text compared to its end (every Latin 16-bit
// text begins with a zero byte).
// A title kept from a language of the other form than the unit's now is not
// drawn: it would be read in the wrong form.
TEST(PickerShortTitle, FoundInTheLanguagesForm)
{
    static const nav_edit::SHORT_TITLE s_aShort[] = {{&Nav_Select_Point_To_Go_To, &GoTo_},
                                                    {&Select_Point_To_Move_Cursor_To, &Cursor_To}};
    for (U32 u32Lang : {static_cast<U32>(LANGUAGE_ENGLISH), static_cast<U32>(LANGUAGE_KOREAN)}) {
        SCOPED_TRACE(u32Lang);
        shell_test::SetLanguage(u32Lang);
        const char *pcLong = U_LANG_pcTextIn(Select_Point_To_Move_Cursor_To, u32Lang);
        EXPECT_EQ(nav_edit::shortTitle(pcLong, u32Lang, s_aShort, 2).pc(), U_LANG_pcTextIn(Cursor_To, u32Lang));
        const char *pcOther = U_LANG_pcTextIn(Select_Waypoint_To_Cursor_To, u32Lang);
        EXPECT_EQ(nav_edit::shortTitle(pcOther, u32Lang, s_aShort, 2).pc(), pcOther) << "not in the table: kept";
        EXPECT_EQ(nav_edit::shortTitle(nullptr, u32Lang, s_aShort, 2).pc(), nullptr) << "no title";
        const U32 u32OtherForm = u32Lang == LANGUAGE_KOREAN ? LANGUAGE_ENGLISH : LANGUAGE_KOREAN;
        shell_test::SetLanguage(u32OtherForm);
        EXPECT_EQ(nav_edit::shortTitle(pcOther, u32Lang, s_aShort, 2).pc(), nullptr) << "kept in the other form";
        EXPECT_EQ(nav_edit::shortTitle(pcLong, u32Lang, s_aShort, 2).pc(), U_LANG_pcText(Cursor_To))
            << "short title of the language now";
    }
    shell_test::SetLanguage(LANGUAGE_ENGLISH);
}

TEST_F(NavPointPickerTest, StoredOrdersPickWhatIsListed)
{
    struct Case {
        U32 u32Stored;
        S32 eOrder;
        U32 u32Count;
    } const aCases[] = {{0, 0, 8}, {2, 2, 8}, {3, 3, 5}, {4, 4, 2}, {5, 5, 1}, {6, 0, 8}, {99, 0, 8}};
    for (const Case &c : aCases) {
        SetU32("SNWS", c.u32Stored);
        EXPECT_TRUE(Open()) << c.u32Stored;
        EXPECT_EQ(nav_edit::s32PointPickerOrder(), c.eOrder) << c.u32Stored;
        EXPECT_EQ(nav_edit::u32PointPickerCount(), c.u32Count) << c.u32Stored;
        EXPECT_EQ(nav_edit::s32PointPickerPosition(), -1);
    }
}

TEST_F(NavPointPickerTest, HeaderKeysStepTheOrderAndStoreIt)
{
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Cursor(CURSOR_NORTH));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_TRUE(Cursor(CURSOR_WEST));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    for (int i = 0; i < 5; i++) {
        EXPECT_TRUE(Cursor(CURSOR_EAST));
    }
    EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
    EXPECT_EQ(U32Of("SNWS"), 5u);
    EXPECT_EQ(nav_edit::u32PointPickerCount(), 1u);
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_TRUE(Cursor(CURSOR_WEST));
    EXPECT_EQ(U32Of("SNWS"), 4u);
    EXPECT_FALSE(Key(KEYBIT_MENU));
}

TEST_F(NavPointPickerTest, ScrollingMarksAndSilentRepeats)
{
    ASSERT_TRUE(Open());
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_point_picker_header"), "");
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
    for (int i = 0; i < 5; i++) {
        EXPECT_TRUE(Cursor(CURSOR_SOUTH, 2 + i)); // repeats: no click
    }
    EXPECT_EQ(shell_test::TakeClick(), CLICK_NONE);
    EXPECT_EQ(nav_edit::s32PointPickerPosition(), 5);
    EXPECT_EQ(nav_edit::s32PointPickerTop(), 0); // the header scrolled away
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_point_picker_scrolled"), "");
    EXPECT_TRUE(Cursor(CURSOR_SOUTH, 9));
    EXPECT_TRUE(Cursor(CURSOR_SOUTH, 10));
    EXPECT_EQ(nav_edit::s32PointPickerPosition(), 7);
    EXPECT_TRUE(Cursor(CURSOR_SOUTH, 11)); // the end still sounds
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_TRUE(Cursor(CURSOR_WEST));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    for (int i = 0; i < 8; i++) {
        EXPECT_TRUE(Cursor(CURSOR_NORTH));
    }
    EXPECT_EQ(nav_edit::s32PointPickerPosition(), -1);
    EXPECT_EQ(nav_edit::s32PointPickerTop(), -1);
}

// The dialogs over the store drawn in Korean, titled or not: a text handed to
// the 16-bit calls as 8-bit text (a title left out, the colon of a created
// line) would be read past its end, which the sanitized build reports. The
// point picker's details show their created line in Korean's form.
TEST_F(NavPointPickerTest, DialogsDrawInKorean)
{
    const U16 u16Route = AddRoute("RT002", {au16Slot[2], au16Slot[3]});
    ASSERT_LT(u16Route, NAV_ROUTE_SLOTS);
    shell_test::SetLanguage(LANGUAGE_KOREAN);
    struct Case {
        const char *pcName;
        std::function<void()> open;
    } const aCases[] = {
        {"waypoint editor, no title", [&] { T_NAV_EDIT_vEditWaypointSetup(au16Slot[1], nullptr, nullptr, nullptr); }},
        {"route editor, no title", [&] { T_NAV_EDIT_vEditRouteSetup(u16Route, nullptr, nullptr, nullptr); }},
        {"route info, no title", [&] { T_NAV_EDIT_vRouteInfoSetup(u16Route, nullptr); }},
        {"route picker", [] { EXPECT_TRUE(T_NAV_EDIT_bSelectRouteSetup(FALSE, nullptr, nullptr, nullptr)); }},
        {"point picker, an item lit",
         [] {
             EXPECT_TRUE(Open());
             EXPECT_TRUE(Cursor(CURSOR_SOUTH));
         }},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pcName);
        c.open();
        Draw();
        EXPECT_FALSE(Blank());
        T_NAV_EDIT_vReset(P_NORMAL);
        Quiet();
    }
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_point_picker_korean", 8, 20), "");
}

TEST_F(NavPointPickerTest, ChoosingHandsTheEntryOverAndCloses)
{
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Cursor(CURSOR_SOUTH)); // by name: ALPHA first
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    ASSERT_EQ(s_vPickedPoints.size(), 1u);
    EXPECT_EQ(s_vPickedPoints[0].nIndex, au16Slot[1]);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    // An empty list still opens (the order can change), answering FALSE.
    SetU32("SNWS", 5);
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; i++) {
        (void)T_NAV_bDeleteRoute(i, TRUE);
    }
    EXPECT_FALSE(Open());
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_SELECT_TWR_POINT);
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_TRUE(Key(KEYBIT_EXIT));
    EXPECT_TRUE(s_vPickedPoints.size() == 1u);
}

} // namespace
