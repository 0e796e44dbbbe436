// The window in the 16-bit languages (22 to 26): its own lines built as
// 16-bit text, the waypoint dialogs' wide name rows and default names, a
// name typed by keys and stored as typed, and reviewed pictures in Korean
// and Chinese (tests/navscreens/png; regenerate with
// CORVEL_REGENERATE_PNG=1 ctest -L nav-dialogs from the build folder, then
// look at every picture before committing).
#include <cstring>
#include <string>
#include <vector>

#include "h_database.h"
#include "item_priority.h"
#include "lang_text.h"
#include "nv_conv.h"
#include "nav_window_fixture.h"
#include "shell_test_support.h"
#include "t_nav.h"
#include "t_nav_group_edit.h"
#include "t_nav_twr.h"
#include "u_lang.h"
#include "u_nav.h"
#include "u_wstring.h"

using namespace nav_window_test;

namespace {

// 16-bit text read back as 8-bit for the checks; a character above 0xFF
// shows as <0xNNNN>.
std::string Narrow(const char *pc, size_t nMaxChars = 256)
{
    std::string s;
    for (size_t i = 0; i < nMaxChars; ++i) {
        const U16 u16 = static_cast<U16>((static_cast<U8>(pc[2 * i]) << 8) | static_cast<U8>(pc[2 * i + 1]));
        if (u16 == 0) {
            break;
        }
        if (u16 < 0x100) {
            s += static_cast<char>(u16);
        } else {
            char ac[12];
            std::snprintf(ac, sizeof ac, "<0x%04X>", u16);
            s += ac;
        }
    }
    return s;
}

const char *LanguageName(U32 u32Language)
{
    switch (u32Language) {
    case LANGUAGE_KOREAN: return "Korean";
    case LANGUAGE_CHINESE_SIMPLIFIED: return "ChineseSimplified";
    case LANGUAGE_CHINESE_TRADITIONAL: return "ChineseTraditional";
    case LANGUAGE_JAPANESE: return "Japanese";
    default: return "EnglishUnicode";
    }
}

class WideWindowTest : public NavWindowTest, public testing::WithParamInterface<U32> {
protected:
    void SetUp() override
    {
        NavWindowTest::SetUp();
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SIPF"), F_DD_MM_MMM, P_NORMAL));
        EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("SWID"), 4, P_NORMAL));
        shell_test::SetLanguage(GetParam());
        OpenWithAFix();
    }
    void TearDown() override
    {
        shell_test::SetLanguage(LANGUAGE_ENGLISH);
        NavWindowTest::TearDown();
    }
    bool bTypeCode() const
    {
        return GetParam() == LANGUAGE_KOREAN || GetParam() == LANGUAGE_CHINESE_SIMPLIFIED ||
               GetParam() == LANGUAGE_CHINESE_TRADITIONAL;
    }
    POPUP_EDIT_WINDOW *Dialog() const
    {
        auto *p = reinterpret_cast<POPUP_EDIT_WINDOW *>(S.pPopupWindow);
        return (p != nullptr && p->parent.bActive && p->parent.pKeyHandleFunc == T_NAV_GROUP_bEditWindowHandleKeys)
                   ? p
                   : nullptr;
    }
    EDIT_FIELD &Row(int i) const { return Dialog()->pEditFields[i]; }
    S32 Swid() const
    {
        S32 s = 0;
        (void)H_DATABASE_bFetchS32(FCID("SWID"), &s, nullptr, nullptr);
        return s;
    }
    // Down the rows to the action row and East on it.
    void Save()
    {
        for (int i = 0; i < 8 && Dialog() != nullptr; ++i) {
            int iCurrent = 0;
            while (Row(iCurrent).highlight < 0) {
                ++iCurrent;
            }
            if (Row(iCurrent).type == EDIT_TYPE_SAVE) {
                Cursor(CURSOR_EAST);
                return;
            }
            Cursor(CURSOR_SOUTH);
        }
    }
    // Types by keys on the name row: the editor opened and engaged, the
    // cursor moved to position u32Pos (from 1), stepped back once (South),
    // and the editor left with EXIT.
    void StepBackAt(U32 u32Pos)
    {
        while (Row(0).highlight < 0) {
            Cursor(CURSOR_NORTH);
        }
        Cursor(CURSOR_EAST);
        g_tNavEdit.bEditMenuChange = TRUE; // as the view task's drawing of the editor does
        for (U32 i = 1; i < u32Pos; ++i) {
            Cursor(CURSOR_EAST);
        }
        Cursor(CURSOR_SOUTH);
        Key(KEYBIT_EXIT);
    }
    // The name row's 16-bit text.
    std::string RowName() const { return Narrow(Row(0).value_string, Row(0).string_len); }
    std::string StoredName(U16 u16Slot) const
    {
        const WAYPOINT *p = T_NAV_pGetWaypoint(u16Slot);
        return p != nullptr ? Narrow(p->sName, NAV_WAYPOINT_NAME_BYTES / 2) : "(none)";
    }
    std::string Code() const { return bTypeCode() ? "<0xFDFF>" : ""; }
};

// ---- The window's own lines.

TEST_P(WideWindowTest, TheWindowsLinesAreWholeSixteenBitTexts)
{
    EXPECT_EQ(Narrow(S.acInstructionText), "Default Group: Home");
    EXPECT_EQ(Narrow(S.acHighSelectionBarText), "Sort By");
    EXPECT_EQ(Narrow(S.acLowSelectionBarText), "Options");
    ASSERT_TRUE(T_NAV_GROUP_bEnterRoute(t.u16Route, NAV_UID_NONE));
    EXPECT_EQ(Narrow(S.acHighSelectionBarText), "Reverse");
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Root, NAV_UID_NONE));
    EXPECT_EQ(Narrow(S.acHighSelectionBarText), "Sort By");

    // Add/Remove on the route and on a group: the prompts and "Save <name>".
    HighlightRowOf(t.u16Route);
    T_NAV_GROUP_vAddRemoveRoute(0);
    EXPECT_EQ(Narrow(S.acInstructionText), "Edit Route: RTE, then select Save");
    EXPECT_EQ(Narrow(S.acLowSelectionBarText), "Save RTE");
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Thirteen, NAV_UID_NONE));
    HighlightRowOf(t.au16W[5]);
    Cursor(CURSOR_EAST);
    ASSERT_NE(S.pPopupAlarmWindow, nullptr);
    EXPECT_EQ(Narrow(S.pPopupAlarmWindow->pStrMessage), "Waypoint W06 added to route RTE");
    Cursor(CURSOR_EAST);
    EXPECT_EQ(Narrow(S.pPopupAlarmWindow->pStrMessage),
              "Waypoint W06 was the last added, please select a different waypoint");

    S.eMode = MODE_BROWSE;
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Root, NAV_UID_NONE));
    HighlightRowOf(t.u16A);
    T_NAV_GROUP_vAddRemoveGroup(0);
    EXPECT_EQ(Narrow(S.acLowSelectionBarText), "Save A");
    HighlightRowOf(t.u16Solo);
    Cursor(CURSOR_EAST);
    ASSERT_NE(S.pPopupAlarmWindow, nullptr);
    EXPECT_EQ(Narrow(S.pPopupAlarmWindow->pStrMessage), "Waypoint Solo added to Group A");
}

TEST_P(WideWindowTest, NewGroupAsksToSelectItemsAndOffersItsSave)
{
    T_NAV_GROUP_vNewGroup(0);
    ASSERT_NE(Dialog(), nullptr);
    Save(); // "Add Items"
    ASSERT_EQ(S.eMode, MODE_EDIT_GROUP);
    EXPECT_EQ(Narrow(S.acInstructionText), "Select items and save");
    EXPECT_EQ(Narrow(S.acLowSelectionBarText).rfind("Save ", 0), 0U) << Narrow(S.acLowSelectionBarText);
    EXPECT_GT(Narrow(S.acLowSelectionBarText).size(), 5U);
}

// ---- The waypoint dialogs.

TEST_P(WideWindowTest, NewWaypointProposesAWideNameAndStoresTheNameTyped)
{
    T_NAV_GROUP_vNewWaypoint(0);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Row(0).type, bTypeCode() ? EDIT_TYPE_MIXED_CHAR : EDIT_TYPE_CHAR_U);
    EXPECT_STREQ(Row(0).candidate_mask, bTypeCode() ? "MUUUUU" : "UUUUU");
    EXPECT_EQ(Row(0).string_len, 5);
    EXPECT_EQ(RowName(), Code() + "005");
    EXPECT_EQ(Swid(), 5);
    // The last digit stepped back by keys: '5' -> '4'.
    StepBackAt(bTypeCode() ? 4 : 3);
    EXPECT_EQ(RowName(), Code() + "004");
    Save();
    ASSERT_EQ(Dialog(), nullptr);
    const U16 u16New = T_NAV_GROUP_u16HighlightedItem();
    ASSERT_LT(u16New, NAV_WAYPOINT_SLOTS);
    EXPECT_EQ(StoredName(u16New), Code() + "004");
    EXPECT_EQ(Swid(), 5) << "the name counter moves once";
}

TEST_P(WideWindowTest, EditAndSaveAsKeepWideNames)
{
    T_NAV_GROUP_vNewWaypoint(0);
    ASSERT_NE(Dialog(), nullptr);
    Save();
    const U16 u16Wp = T_NAV_GROUP_u16HighlightedItem();
    ASSERT_LT(u16Wp, NAV_WAYPOINT_SLOTS);
    const std::string sName = StoredName(u16Wp);

    T_NAV_GROUP_vSaveAsWaypoint(0);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(RowName(), sName);
    Save();
    EXPECT_NE(Dialog(), nullptr) << "the source's own name is refused";
    EXPECT_EQ(TakeClicks().bad, 1);
    StepBackAt(bTypeCode() ? 4 : 3); // '5' -> '4'
    Save();
    ASSERT_EQ(Dialog(), nullptr);
    const U16 u16Copy = T_NAV_GROUP_u16HighlightedItem();
    ASSERT_NE(u16Copy, u16Wp);
    EXPECT_EQ(StoredName(u16Copy), Code() + "004");

    // Edit: the name shown and written back as typed; an 8-bit name stored
    // before the language changed shows widened.
    T_NAV_GROUP_vEditWaypoint(0);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(RowName(), Code() + "004");
    StepBackAt(bTypeCode() ? 4 : 3); // '4' -> '3'
    Save();
    ASSERT_EQ(Dialog(), nullptr);
    EXPECT_EQ(StoredName(u16Copy), Code() + "003");
    HighlightRowOf(t.u16Solo);
    T_NAV_GROUP_vEditWaypoint(0);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Narrow(Row(0).value_string), "Solo");
}

// "Edit Waypoint" on an 8-bit name of 11 letters, stored before the
// language changed: Save with nothing touched keeps the name's bytes (the
// 16-bit row holds 5 characters of it) and the exact position; the
// latitude, stepped by keys in its 16-bit row, is stored.
TEST_P(WideWindowTest, EditKeepsAnUntouchedNameAndStoresTheLatitudeTyped)
{
    WAYPOINT wp{};
    wp.u8Status = NAV_SLOT_WAYPOINT;
    wp.u32DateTime = 1000;
    POSITION pos{41.1, -71.86}; // N 41°06.000', W 071°51.600'
    (void)nv_DegrToMeter(&pos, &wp.pt);
    std::memcpy(wp.sName, "THIRTEENABC", 11);
    const U16 u16Slot = T_NAV_nAddWaypoint(&wp, TRUE);
    ASSERT_LT(u16Slot, NAV_WAYPOINT_SLOTS);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(t.u16Root, u16Slot));
    ASSERT_TRUE(T_NAV_GROUP_bEnterGroup(t.u16Root, u16Slot));
    const WAYPOINT before = *T_NAV_pGetWaypoint(u16Slot);

    T_NAV_GROUP_vEditWaypoint(0);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(RowName(), "THIRT") << "the row's 5 characters";
    for (int iRow : {4, 5}) {
        const std::string sText = Narrow(Row(iRow).value_string);
        EXPECT_EQ(Row(iRow).type, EDIT_TYPE_CHAR_U);
        EXPECT_EQ(Row(iRow).string_len, sText.size()) << sText;
        ASSERT_FALSE(sText.empty());
        EXPECT_EQ(sText[0], iRow == 4 ? 'N' : 'W') << sText;
    }
    Save();
    ASSERT_EQ(Dialog(), nullptr);
    EXPECT_EQ(0, std::memcmp(&before, T_NAV_pGetWaypoint(u16Slot), sizeof before));

    // "N 41°06.000'": the second digit of the degrees stepped back, 41 -> 40.
    HighlightRowOf(u16Slot);
    T_NAV_GROUP_vEditWaypoint(0);
    ASSERT_NE(Dialog(), nullptr);
    while (Row(4).highlight < 0) {
        Cursor(CURSOR_SOUTH);
    }
    Cursor(CURSOR_EAST);
    g_tNavEdit.bEditMenuChange = TRUE; // as the view task's drawing of the editor does
    Cursor(CURSOR_EAST); // the blank after the hemisphere is passed over
    Cursor(CURSOR_EAST);
    Cursor(CURSOR_SOUTH);
    Key(KEYBIT_EXIT);
    EXPECT_EQ(Narrow(Row(4).value_string).substr(0, 4), "N 40");
    Save();
    ASSERT_EQ(Dialog(), nullptr);
    const WAYPOINT *pAfter = T_NAV_pGetWaypoint(u16Slot);
    EXPECT_LT(pAfter->pt.y, before.pt.y) << "one degree further south";
    EXPECT_EQ(0, std::memcmp(before.sName, pAfter->sName, sizeof before.sName));
}

INSTANTIATE_TEST_SUITE_P(Languages, WideWindowTest,
                         testing::Values(LANGUAGE_KOREAN, LANGUAGE_CHINESE_SIMPLIFIED, LANGUAGE_JAPANESE),
                         [](const testing::TestParamInfo<U32> &i) { return std::string(LanguageName(i.param)); });

// ---- Reviewed pictures in Korean and Chinese.

class WideWindowDrawTest : public WideWindowTest {
protected:
    void SetUp() override
    {
        InstallNoDataBoxColumn();
        WideWindowTest::SetUp();
    }
    std::string Name(const char *pcWhat) const
    {
        return std::string("nav_wide_") + (GetParam() == LANGUAGE_KOREAN ? "ko_" : "zh_") + pcWhat;
    }
};

TEST_P(WideWindowDrawTest, WindowDialogsAndARouteBeingEdited)
{
    EXPECT_EQ(Shot(Name("window").c_str()), "");
    T_NAV_GROUP_vNewWaypoint(0);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Shot(Name("new_waypoint").c_str()), "");
    Cursor(CURSOR_EAST);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(Shot(Name("name_editor").c_str()), "");
    Key(KEYBIT_EXIT);
    Key(KEYBIT_EXIT);
    Key(KEYBIT_EXIT);
    T_NAV_GROUP_vClosePopups();
    // The route being edited: its prompt and "Save RTE", then its upper bar
    // with the Reverse arrow.
    HighlightRowOf(t.u16Route);
    T_NAV_GROUP_vAddRemoveRoute(0);
    HighlightRowOf(t.u16Route);
    Cursor(CURSOR_EAST);
    ASSERT_EQ(S.u16CurrentGroupID, t.u16Route);
    EXPECT_EQ(Shot(Name("route_edit").c_str()), "");
    S.eInputState = STATE_SORTBY_MENU;
    S.u16HighlightIndex = NAV_GROUP_NO_HIGHLIGHT;
    EXPECT_EQ(Shot(Name("route_reverse").c_str()), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, WideWindowDrawTest,
                         testing::Values(LANGUAGE_KOREAN, LANGUAGE_CHINESE_SIMPLIFIED),
                         [](const testing::TestParamInfo<U32> &i) { return std::string(LanguageName(i.param)); });

} // namespace
