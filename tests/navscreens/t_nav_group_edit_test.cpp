// The edit window engine and the waypoint dialogs: the step table, the key
// rules of rows and characters, the name counter's roll-back, and the
// create, edit and save-as paths against the store.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "g_buffers.h"
#include "h_database.h"
#include "item_priority.h"
#include "lang_text.h"
#include "nav_window_fixture.h"
#include "shell_hooks.h"
#include "shell_test_support.h"
#include "t_nav_screen_hooks.h"
#include "t_nav_group_edit.h"
#include "t_nav_twr.h"
#include "u_nav.h"

using namespace nav_window_test;

namespace {

// ---- One step of one value.
struct StepCase {
    // Becomes the last part of the generated test's name, so it has to be unique in the table and
    // hold nothing but letters, digits and underscores, as googletest demands.
    const char *pcName;
    GROUP_MGR_EDIT_TYPE eType;
    // Its meaning depends on eType: an index into the display list for the two list types, a plain
    // number for icons, colours and styles, and a character code for the text types.
    U16 u16Old;
    bool bForward;
    U16 u16Want;
};

// Index 4 holds 30, the entry that an icon-list step passes over: 3 goes to 5 and 5 goes back to
// 3. A plain string list of the same length takes 0 back to 5.
const U16 s_au16Alerts[] = {9, 11, 51, 52, 30, 58};

class EditStepTest : public testing::TestWithParam<StepCase> {};

TEST_P(EditStepTest, OneStep)
{
    // The list and its length are the fields set here; the rest stay zero. The length must match
    // s_au16Alerts, because the wrap cases depend on six entries.
    EDIT_FIELD f{};
    f.pDisplayList = s_au16Alerts;
    f.nDisplayList = 6;
    const StepCase &c = GetParam();
    EXPECT_EQ(T_NAV_GROUP_cEditWindowStepValue(&f, c.u16Old, c.eType, c.bForward ? TRUE : FALSE), c.u16Want);
}

// Icons run from 0 to 71. Colours wrap from 15 to 0 and track styles from 0 back to 3. The type
// codes run from 0xFDD0 to 0xFDED without 0xFDD2, then 0xFDFF for none, and from there round to
// 0xFDD0. Values outside a type's set have their own results: a foreign character steps to 'A', a
// foreign hemisphere letter stays as it is, a foreign type code stepped back lands on 0xFDED, and
// a type with no step rule gives 255.
INSTANTIATE_TEST_SUITE_P(
    Table, EditStepTest,
    testing::Values(StepCase{"IconListSkipsMobForward", EDIT_TYPE_ICON_ARRAY, 3, true, 5},
                    StepCase{"IconListSkipsMobBackward", EDIT_TYPE_ICON_ARRAY, 5, false, 3},
                    StepCase{"IconListWraps", EDIT_TYPE_ICON_ARRAY, 5, true, 0},
                    StepCase{"ListWrapsBack", EDIT_TYPE_STRING_LIST, 0, false, 5},
                    StepCase{"YesNoFromOther", EDIT_TYPE_YESNO, 7, true, 0},
                    StepCase{"YesNoSwap", EDIT_TYPE_YESNO, 0, false, 1},
                    StepCase{"IconWrapsAt72", EDIT_TYPE_ICON, 71, true, 0},
                    StepCase{"IconBelowZero", EDIT_TYPE_ICON, 0, false, 71},
                    StepCase{"ColourMasked", EDIT_TYPE_COLOR, 15, true, 0},
                    StepCase{"StyleMasked", EDIT_TYPE_TRACKSTYLE, 0, false, 3},
                    StepCase{"DigitWraps", EDIT_TYPE_09, '9', true, '0'},
                    StepCase{"BlankDigitBack", EDIT_TYPE_00, ' ', false, '9'},
                    StepCase{"MinuteTensStop", EDIT_TYPE_05, '5', true, '0'},
                    StepCase{"LetterInDigitPosition", EDIT_TYPE_07, 'x', true, 'A'},
                    StepCase{"CharNulIsSpace", EDIT_TYPE_CHAR, 0, true, '-'},
                    StepCase{"CharWrapsBack", EDIT_TYPE_CHAR, 'A', false, '+'},
                    StepCase{"CharOutsideAlphabet", EDIT_TYPE_CHAR, '#', true, 'A'},
                    StepCase{"NorthSouth", EDIT_TYPE_NS, 'N', true, 'S'},
                    StepCase{"EastWest", EDIT_TYPE_EW, 'W', false, 'E'},
                    StepCase{"HemisphereOther", EDIT_TYPE_NS, 'Q', true, 'Q'},
                    StepCase{"TypeCodeSkipsFDD2", EDIT_TYPE_MIXED_CHAR, 0xFDD1, true, 0xFDD3},
                    StepCase{"TypeCodeBackOverFDD2", EDIT_TYPE_MIXED_CHAR, 0xFDD3, false, 0xFDD1},
                    StepCase{"TypeCodeLastToNone", EDIT_TYPE_MIXED_CHAR, 0xFDED, true, 0xFDFF},
                    StepCase{"TypeCodeNoneWraps", EDIT_TYPE_MIXED_CHAR, 0xFDFF, true, 0xFDD0},
                    StepCase{"TypeCodeFirstBack", EDIT_TYPE_MIXED_CHAR, 0xFDD0, false, 0xFDFF},
                    StepCase{"TypeCodeOutside", EDIT_TYPE_MIXED_CHAR, 0x0041, false, 0xFDED},
                    StepCase{"Unknown", EDIT_TYPE_SAVE, 1, true, 255}),
    [](const testing::TestParamInfo<StepCase> &i) { return std::string(i.param.pcName); });

// The category the information panel names for an icon: the first named
// category listing it, "All" for an icon none lists.
TEST(IconCategory, FirstNamedCategoryThatListsTheIcon)
{
    // Icon 71 is a valid icon that no named category lists, and 200 lies beyond the icon range;
    // both come back as category 0.
    const struct {
        U16 u16Icon;
        U8 u8Category;
    } aCases[] = {{3, 2}, {30, 6}, {0, 4}, {2, 7}, {82, 8}, {4, 1}, {71, 0}, {200, 0}};
    for (const auto &c : aCases) {
        // 99 is none of the expected categories, so a call that left the output unwritten would
        // fail even in the cases that expect 0.
        U8 u8Category = 99;
        T_NAV_GROUP_vSelectIconCategoryforHighlightedWaypoint(c.u16Icon, &u8Category);
        EXPECT_EQ(u8Category, c.u8Category) << "icon " << c.u16Icon;
    }
}

// ---- The dialogs over the seeded window.
class NavDialogTest : public NavWindowTest {
protected:
    void SetUp() override
    {
        NavWindowTest::SetUp();
        // The database update answers FALSE when it succeeds. The position format is fixed because
        // later cases overwrite the first characters of the coordinate rows and rely on where the
        // degrees stand.
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SIPF"), F_DD_MM_MMM, P_NORMAL));
        // The counter holds the last number given out, so 4 makes the first proposal number 5, as
        // in "WP005" or "IC005".
        EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("SWID"), 4, P_NORMAL));
        // A new waypoint is refused without a fix, so the window has to open with one.
        OpenWithAFix();
    }
    // Gives the edit dialog while it is open and nullptr otherwise. A popup with another key
    // handler counts as no dialog, so a null result means that the edit window has closed, not
    // that no popup is showing.
    POPUP_EDIT_WINDOW *Dialog() const
    {
        auto *p = reinterpret_cast<POPUP_EDIT_WINDOW *>(S.pPopupWindow);
        return (p != nullptr && p->parent.bActive && p->parent.pKeyHandleFunc == T_NAV_GROUP_bEditWindowHandleKeys)
                   ? p
                   : nullptr;
    }
    // Finds the row that has the highlight, or -1 if none has. A negative highlight marks a row
    // that is not current, 0 is the row as a whole, and 1 upwards is a character position in its
    // editor. The row array ends at the entry with a null name. A dialog must be open, since the
    // pointer is used unchecked.
    int Current() const
    {
        const EDIT_FIELD *a = Dialog()->pEditFields;
        for (int i = 0; a[i].name != nullptr; ++i) {
            if (a[i].highlight >= 0) {
                return i;
            }
        }
        return -1;
    }
    // Returns the live row, so a case can write straight into its text as well as read it. A
    // dialog must be open.
    EDIT_FIELD &Row(int i) const { return Dialog()->pEditFields[i]; }
    S32 Swid() const
    {
        S32 s = 0;
        (void)H_DATABASE_bFetchS32(FCID("SWID"), &s, nullptr, nullptr);
        return s;
    }
    // Opens the name editor (EAST on the name row) and draws it as the view
    // task would, which engages it.
    void EngageName()
    {
        // The name row must be current, because EAST acts on whichever row has the highlight.
        Cursor(CURSOR_EAST);
        // No drawing happens in these cases, so the flag is set by hand. NameEditorPanel checks
        // that drawing does set it.
        g_tNavEdit.bEditMenuChange = TRUE;
    }
    // Moves down only, and does nothing if the highlight is already at or below iRow. Disabled
    // rows are skipped, so it can stop on a later row than asked. iRow must not lie beyond the
    // last enabled row, where SOUTH no longer moves the highlight and the loop would not end.
    void GoToRow(int iRow)
    {
        while (Current() < iRow) {
            Cursor(CURSOR_SOUTH);
        }
    }
};

TEST_F(NavDialogTest, NewWaypointProposesTheNextNameAndExitRollsTheCounterBack)
{
    (void)NewWaypoint("WP007", 500, t.u16Root);
    T_NAV_GROUP_vNewWaypoint(0);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_STREQ(Row(0).value_string, "WP008");
    EXPECT_EQ(Swid(), 8);
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(std::string(U_LANG_pcText(Dialog()->parent.strTitle)), "Create New Waypoint");
    // rfind with position 0 tests for a prefix, which leaves the time after "Created: " out of the
    // comparison.
    EXPECT_EQ(std::string(Dialog()->parent.ppStrFooter).rfind("Created: ", 0), 0U);
    (void)TakeClicks();
    Key(KEYBIT_EXIT);
    EXPECT_EQ(Dialog(), nullptr);
    // One less than the 8 taken on opening, so the abandoned number is offered again. It does not
    // fall back to the 4 from SetUp, because "WP007" is in the store.
    EXPECT_EQ(Swid(), 7);
    EXPECT_EQ(TakeClicks().good, 1);
}

// Past 999 the number grows a digit; wrapping to "WP000" would propose
// names already given, one after another.
TEST_F(NavDialogTest, DefaultNamesGoOnPast999)
{
    // Numbers below 1000 are padded to three digits, and longer ones are written in full with
    // either prefix.
    const struct {
        S32 s32Swid;
        bool bIce;
        const char *pcName;
    } aCases[] = {{998, false, "WP999"}, {999, false, "WP1000"}, {999, true, "IC1000"}, {12344, false, "WP12345"}};
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.pcName);
        EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("SWID"), c.s32Swid, P_NORMAL));
        // Written for every case, because the ice-fishing flag would otherwise carry over from one
        // round to the next.
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SICE"), c.bIce ? TRUE : FALSE, P_NORMAL));
        T_NAV_GROUP_vNewWaypoint(0);
        ASSERT_NE(Dialog(), nullptr);
        EXPECT_STREQ(Row(0).value_string, c.pcName);
        EXPECT_EQ(Swid(), c.s32Swid + 1);
        // Leaves no dialog open for the next round, which sets its own counter value.
        Key(KEYBIT_EXIT);
    }
}

// A store that fills up while a dialog is open: the dialog closes, nothing is
// stored, and the user hears and reads why.
TEST_F(NavDialogTest, SaveIntoAFullStoreIsReported)
{
    // Opened while there is still room, so the refusal has to come from the save and not from the
    // opening.
    T_NAV_GROUP_vNewWaypoint(0);
    ASSERT_NE(Dialog(), nullptr);
    // The slot count is just an upper bound. The seeded waypoints already hold some slots, so the
    // loop ends earlier, at the first add that returns NAV_UID_NONE.
    for (S32 i = 0; i < static_cast<S32>(NAV_WAYPOINT_SLOTS); ++i) {
        WAYPOINT wp{};
        wp.u8Status = NAV_SLOT_WAYPOINT;
        wp.pt = POINT{1000 + 37 * i, 2000 + 11 * i};
        std::snprintf(wp.sName, sizeof wp.sName, "F%d", static_cast<int>(i));
        if (T_NAV_nAddWaypoint(&wp, FALSE) == NAV_UID_NONE) {
            break;
        }
    }
    (void)TakeClicks();
    (void)AlarmTexts();
    // Row 6 is the save row of the create and edit dialogs, and EAST on it carries out the save.
    GoToRow(6);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(TakeClicks().bad, 1);
    EXPECT_EQ(AlarmTexts(), std::vector<std::string>{"No more waypoints can be saved. Out of waypoint memory."});
}

TEST_F(NavDialogTest, IceFishingNamesAndNoFixRefuses)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SICE"), TRUE, P_NORMAL));
    T_NAV_GROUP_vNewWaypoint(0);
    ASSERT_NE(Dialog(), nullptr);
    // Both prefixes draw on the same counter: 4 gives number 5 here as it does for "WP005".
    EXPECT_STREQ(Row(0).value_string, "IC005");
    Key(KEYBIT_EXIT);

    // Taking the latitude out of the database is enough for the command to see no fix.
    H_DATABASE_vDeleteEntry(FCID("ILAT"));
    (void)TakeClicks();
    (void)AlarmTexts();
    T_NAV_GROUP_vNewWaypoint(0);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(TakeClicks().bad, 1);
    EXPECT_EQ(AlarmTexts(), std::vector<std::string>{"GPS Fix required for this operation"});
}

TEST_F(NavDialogTest, SavedNewWaypointIsStoredLinkedAndHighlighted)
{
    T_NAV_GROUP_vNewWaypoint(0);
    GoToRow(6);
    EXPECT_EQ(Row(6).type, EDIT_TYPE_SAVE);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(Dialog(), nullptr);
    const U16 u16Hl = T_NAV_GROUP_u16HighlightedItem();
    // Stops the case before the number is used to fetch a waypoint, since the highlight may also
    // be on something that is not a waypoint slot.
    ASSERT_LT(u16Hl, NAV_WAYPOINT_SLOTS);
    const WAYPOINT *pWp = T_NAV_pGetWaypoint(u16Hl);
    EXPECT_STREQ(pWp->sName, "WP005");
    EXPECT_EQ(pWp->u8Status, NAV_SLOT_WAYPOINT);
    EXPECT_EQ(pWp->u32DateTime, 1700000000U);
    // Compared within 50 units, whereas a stored position that was not edited has to come back
    // exactly, as EditedNameIsWrittenBackAndTheUntouchedPositionKept checks.
    EXPECT_NEAR(pWp->pt.x, -8000000, 50);
    EXPECT_NEAR(pWp->pt.y, 5000000, 50);
    // A save keeps the number that was taken; only leaving without saving gives it back.
    EXPECT_EQ(Swid(), 5);
}

TEST_F(NavDialogTest, RowMovesSkipDisabledRowsAndStopAtTheEnds)
{
    HighlightRowOf(t.u16Mob);
    T_NAV_GROUP_vEditWaypoint(0);
    ASSERT_NE(Dialog(), nullptr);
    (void)TakeClicks();
    // The dialog opens on its first row, so NORTH has nowhere to go and gives the refusal click.
    Cursor(CURSOR_NORTH);
    EXPECT_EQ(TakeClicks().bad, 1);
    Cursor(CURSOR_SOUTH);
    EXPECT_EQ(Current(), 6) << "a man-overboard waypoint has only its name editable";
    Cursor(CURSOR_SOUTH);
    EXPECT_EQ(TakeClicks().bad, 1);
    Key(KEYBIT_MENU);
    EXPECT_EQ(TakeClicks().bad, 1);
    EXPECT_NE(Dialog(), nullptr);
}

TEST_F(NavDialogTest, EditedNameIsWrittenBackAndTheUntouchedPositionKept)
{
    HighlightRowOf(t.u16Solo);
    // Copied by value before the edit, because the pointer leads to the stored waypoint that the
    // save will change.
    const POINT ptBefore = T_NAV_pGetWaypoint(t.u16Solo)->pt;
    T_NAV_GROUP_vEditWaypoint(0);
    ASSERT_NE(Dialog(), nullptr);
    EngageName();
    EXPECT_EQ(Row(0).highlight, 1);
    Cursor(CURSOR_NORTH); // 'S' -> 'T'
    EXPECT_TRUE(Dialog()->bDirty);
    // While the name editor is open, EXIT ends just the editor. The question about unsaved changes
    // belongs to EXIT at row level, as in DirtyExitAsksSaveChangesAndYesSaves.
    Key(KEYBIT_EXIT); // closes the editor: update runs, stays open
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_FALSE(g_tNavEdit.bEditMenuChange);
    EXPECT_EQ(Row(0).highlight, 0);
    GoToRow(6);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(Dialog(), nullptr);
    const WAYPOINT *pWp = T_NAV_pGetWaypoint(t.u16Solo);
    EXPECT_STREQ(pWp->sName, "Tolo");
    EXPECT_EQ(pWp->pt.x, ptBefore.x);
    EXPECT_EQ(pWp->pt.y, ptBefore.y);
}

TEST_F(NavDialogTest, BadPositionsAreRefusedAndTheDialogStays)
{
    HighlightRowOf(t.u16Solo);
    T_NAV_GROUP_vEditWaypoint(0);
    ASSERT_NE(Dialog(), nullptr);
    (void)AlarmTexts();
    // A longitude above 180 degrees passes the mask and is refused.
    std::memcpy(Row(5).value_string, "W 190", 5);
    // A refused save leaves the highlight on the save row, so the later attempts need just another
    // EAST.
    GoToRow(6);
    (void)TakeClicks();
    Cursor(CURSOR_EAST);
    EXPECT_NE(Dialog(), nullptr);
    EXPECT_EQ(TakeClicks().bad, 1);
    EXPECT_EQ(AlarmTexts(), std::vector<std::string>{"Invalid Longitude"});
    // A latitude beyond 80 degrees is refused without a message.
    std::memcpy(Row(5).value_string, "W 080", 5);
    // The longitude is back in range by now, so the refusal can come from the latitude alone. Four
    // characters are replaced and the minutes after them stay.
    std::memcpy(Row(4).value_string, "N 85", 4);
    Cursor(CURSOR_EAST);
    EXPECT_NE(Dialog(), nullptr);
    EXPECT_TRUE(AlarmTexts().empty());
    // 79 degrees 59 minutes passes.
    std::memcpy(Row(4).value_string, "N 79", 4);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(NavDialogTest, DirtyExitAsksSaveChangesAndYesSaves)
{
    HighlightRowOf(t.u16Solo);
    T_NAV_GROUP_vEditWaypoint(0);
    GoToRow(3);
    Cursor(CURSOR_WEST); // Visibility: Visible -> Hidden
    // The row holds the choice as a number in its first byte, not as text. Visible is 1 here while
    // the waypoint stores the opposite sense, so 0 in the row becomes bHide 1 after the save.
    EXPECT_EQ(Row(3).value_string[0], 0);
    Key(KEYBIT_EXIT);
    ASSERT_NE(Dialog(), nullptr) << "the window waits for the answer";
    // The action for Yes is parked in the window state while the question is up, and
    // T_NAV_GROUP_vNavConfYes below runs it.
    EXPECT_EQ(S.pfnNavConfYes, T_NAV_GROUP_vEditWindowSaveAndExit);
    T_NAV_GROUP_vNavConfYes();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(T_NAV_pGetWaypoint(t.u16Solo)->bHide, 1);
}

TEST_F(NavDialogTest, IconCategoryChangesTheIconList)
{
    T_NAV_GROUP_vNewWaypoint(0);
    GoToRow(1);
    Cursor(CURSOR_WEST);
    Cursor(CURSOR_WEST); // All -> Environment -> Fish
    EXPECT_EQ(Row(1).value_string[0], 2);
    const auto *pList = static_cast<const U16 *>(Row(2).pDisplayList);
    // The icon row holds an index into the current category's list, not the icon number. The cast
    // to U8 keeps an index above 127 from turning negative where char is signed.
    EXPECT_EQ(pList[static_cast<U8>(Row(2).value_string[0])], 3);
    for (int i = 0; i < 4; ++i) {
        Cursor(CURSOR_WEST); // on to Alerts
    }
    EXPECT_EQ(Row(1).value_string[0], 6);
    // The highlight is still on the category row and has to move down before WEST steps through
    // the icons.
    Cursor(CURSOR_SOUTH);
    std::vector<U16> vSeen;
    // Five steps go once round the six-entry list, because icon 30 is passed over: after 52 comes
    // 58, then the list wraps to 9.
    for (int i = 0; i < 5; ++i) {
        Cursor(CURSOR_WEST);
        vSeen.push_back(static_cast<const U16 *>(Row(2).pDisplayList)[static_cast<U8>(Row(2).value_string[0])]);
    }
    EXPECT_EQ(vSeen, (std::vector<U16>{11, 51, 52, 58, 9}));
}

TEST_F(NavDialogTest, NameEditorMovesAndPadsWithinTheRow)
{
    HighlightRowOf(t.u16Solo);
    T_NAV_GROUP_vEditWaypoint(0);
    EngageName();
    for (int i = 0; i < 4; ++i) {
        Cursor(CURSOR_EAST);
    }
    // The editor starts at position 1, so four moves lead to 5, one past the last letter of
    // "Solo".
    EXPECT_EQ(Row(0).highlight, 5);
    EXPECT_STREQ(Row(0).value_string, "Solo ") << "the cursor past the end appends a space";
    for (int i = 0; i < 6; ++i) {
        Cursor(CURSOR_EAST);
    }
    // Six more moves go from 5 to 11, the last position, and each move past the text pads it with
    // a space.
    EXPECT_EQ(Row(0).highlight, 11);
    (void)TakeClicks();
    Cursor(CURSOR_EAST); // past the last position: update, row level
    EXPECT_EQ(Row(0).highlight, 0);
    EXPECT_EQ(TakeClicks().bad, 1);
    // The row's text keeps its padding, while the name copied into the dialog's data is trimmed.
    EXPECT_EQ(std::strlen(Row(0).value_string), 11U);
    EXPECT_STREQ(static_cast<WAYPOINT_V1 *>(Dialog()->pData)->sName, "Solo") << "trailing spaces go";
}

TEST_F(NavDialogTest, SaveAsRefusesTheSameNameAndAddsACopy)
{
    HighlightRowOf(t.u16Solo);
    T_NAV_GROUP_vSaveAsWaypoint(0);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_STREQ(Row(0).value_string, "Solo");
    (void)AlarmTexts();
    // Here the save row comes directly below the name, so one SOUTH reaches it.
    Cursor(CURSOR_SOUTH);
    Cursor(CURSOR_EAST);
    EXPECT_NE(Dialog(), nullptr);
    EXPECT_EQ(AlarmTexts(), std::vector<std::string>{"You must specify a new name"});
    Cursor(CURSOR_NORTH);
    EngageName();
    Cursor(CURSOR_SOUTH); // 'S' -> 'R'
    // Ends the name editor so that the next SOUTH moves between rows again instead of stepping the
    // character.
    Key(KEYBIT_EXIT);
    Cursor(CURSOR_SOUTH);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(Dialog(), nullptr);
    const U16 u16Copy = T_NAV_GROUP_u16HighlightedItem();
    // The highlight has to move to the new slot; if it stayed on the original, the checks below
    // would compare the waypoint with itself.
    ASSERT_NE(u16Copy, t.u16Solo);
    ASSERT_LT(u16Copy, NAV_WAYPOINT_SLOTS);
    const WAYPOINT *pCopy = T_NAV_pGetWaypoint(u16Copy);
    const WAYPOINT *pOrig = T_NAV_pGetWaypoint(t.u16Solo);
    EXPECT_STREQ(pCopy->sName, "Rolo");
    EXPECT_EQ(pCopy->pt.x, pOrig->pt.x);
    EXPECT_EQ(pCopy->u8Icon, pOrig->u8Icon);
    // The copy keeps the original's creation time instead of taking the current one.
    EXPECT_EQ(pCopy->u32DateTime, pOrig->u32DateTime);
}

} // namespace

namespace {

TEST_F(NavDialogTest, TheChartsEditOpensOverAnyViewAndItsExitDropsTheKeys)
{
    T_NAV_GROUP_vShutdown();
    // A real group is set first, so that finding NAV_UID_NONE later proves the call changed it.
    S.u16CurrentGroupID = t.u16Root;
    // The slot count is the first number past the last valid slot and has to be refused.
    EXPECT_FALSE(T_NAV_bScreenEditWaypoint(NAV_WAYPOINT_SLOTS));
    ASSERT_TRUE(T_NAV_bScreenEditWaypoint(t.u16Solo));
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(S.eMode, MODE_WAYPOINTSETTINGS);
    EXPECT_EQ(S.u16CurrentGroupID, NAV_UID_NONE);
    GoToRow(6);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(S.eInputState, STATE_SLEEP);
    EXPECT_FALSE(Key(KEYBIT_EXIT)) << "the keys went back with the dialog";
}

} // namespace

// ---- Reviewed pictures (tests/navscreens/png; regenerate with
// CORVEL_REGENERATE_PNG=1 ctest -L nav-dialogs from the build folder, then
// look at every picture before committing).
namespace {

class NavDialogDrawTest : public NavDialogTest {
protected:
    void SetUp() override
    {
        // Comes before the base SetUp because that one opens the window, and the column setting
        // should be in place by then.
        InstallNoDataBoxColumn();
        NavDialogTest::SetUp();
    }
};

TEST_F(NavDialogDrawTest, NewWaypointDialog)
{
    T_NAV_GROUP_vNewWaypoint(0);
    EXPECT_EQ(Shot("nav_dialog_new_waypoint"), "");
    GoToRow(2);
    EXPECT_EQ(Shot("nav_dialog_icon_row"), "");
}

TEST_F(NavDialogDrawTest, NameEditorPanel)
{
    HighlightRowOf(t.u16Solo);
    T_NAV_GROUP_vEditWaypoint(0);
    // EngageName is not used here, so the flag checked at the end can only have been set by the
    // drawing.
    Cursor(CURSOR_EAST);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(Shot("nav_dialog_edit_name"), "");
    EXPECT_TRUE(g_tNavEdit.bEditMenuChange) << "drawing the panel engages the editor";
}

} // namespace

namespace {

TEST_F(NavDialogTest, TheStoreNamesUnnamedWaypointsThroughTheWindow)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SICE"), TRUE, P_NORMAL));
    WAYPOINT wp = nav_task_test::Waypoint("", 10, 10, NAV_SLOT_WAYPOINT);
    // Clears the whole field, not just the first character, so no byte of the name is left over.
    std::memset(wp.sName, 0, sizeof wp.sName);
    const U16 u16Slot = T_NAV_nAddWaypoint(&wp, FALSE);
    ASSERT_LT(u16Slot, NAV_WAYPOINT_SLOTS);
    EXPECT_STREQ(T_NAV_pGetWaypoint(u16Slot)->sName, "IC005");
    // The name given by the store uses up a number just as a saved dialog does, so the counter
    // goes from 4 to 5 and stays there.
    EXPECT_EQ(Swid(), 5);
}

} // namespace
