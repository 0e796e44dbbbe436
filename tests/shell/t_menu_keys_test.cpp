// Keys of the open menu: value stepping (worked values, variable steps,
// unsigned wrap, limits), when the bound key is written, selections, the
// seven-row window and the moves.
#include "menu_test_support.h"

#include <cmath>
#include <vector>

namespace {

// Letters serve as titles so that Shown() reads as a short list such as "A,B,C", and index n is
// the nth letter: kKeysLine[5] is "F". Order on the screen comes from the priority given at
// registration, not from this index. RebuildKeepsTheHighlightInItsRow uses all twelve.
const TestText kKeysLine[] = {TestText("A"), TestText("B"), TestText("C"), TestText("D"),
                              TestText("E"), TestText("F"), TestText("G"), TestText("H"),
                              TestText("I"), TestText("J"), TestText("K"), TestText("L")};

} // namespace

// ---- Stepping a value (the stepping functions alone).

struct StepCase {
    // Becomes the name of the generated test, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char *name;
    DATA_FORMAT eFormat;
    // Held as double because that stores every 32-bit signed or unsigned value exactly as well as
    // the float cases; s_db narrows them to the case's format.
    double dStart, dMin, dMax, dStep;
    // Multiplies the step: 2.0 with step 0.5 and count 4 ends at 4.0.
    U32 u32Count;
    bool bUp;
    double dExpected;
    // False only where the value already stands at the limit it is pushed against. A step cut
    // short by the limit still counts as moved, as with 98 going to 100 by a step of 5.
    bool bMoved;
};

class StepTest : public ::testing::TestWithParam<StepCase> {};

// Fills the union member that belongs to the format; any format other than float or unsigned is
// taken as signed. The integer casts drop fractions, so a step of 0.5 would become 0 there, and a
// negative number must not be given for an unsigned case.
DB_DATA_TYPE s_db(DATA_FORMAT eFormat, double d)
{
    if (eFormat == DF_FLOAT) {
        return DB_xFloat(static_cast<float>(d));
    }
    return eFormat == DF_UNSIGNED32 ? DB_xU32(static_cast<U32>(d)) : DB_xS32(static_cast<S32>(d));
}

// The reverse of s_db. The format must be the one the value was stored with, since it alone
// decides which member is read.
double s_d(DATA_FORMAT eFormat, DB_DATA_TYPE v)
{
    if (eFormat == DF_FLOAT) {
        return v.fVal;
    }
    return eFormat == DF_UNSIGNED32 ? static_cast<double>(v.u32Val) : static_cast<double>(v.s32Val);
}

// Each case makes one call of the stepping function for its direction and checks three results:
// the value in display units, the internal value and the returned flag. With U_NONE both values
// must come out as the same number.
TEST_P(StepTest, StepsSnapsAndClamps)
{
    const StepCase &c = GetParam();
    // Starts at zero rather than at dStart, so a match at the end shows that the call itself
    // filled it in, except in the cases whose expected result is zero.
    DB_DATA_TYPE value{};
    DB_DATA_TYPE units = s_db(c.eFormat, c.dStart);
    DB_DATA_TYPE min = s_db(c.eFormat, c.dMin);
    DB_DATA_TYPE max = s_db(c.eFormat, c.dMax);
    DB_DATA_TYPE step = s_db(c.eFormat, c.dStep);
    // Only the downward call is given both limits. For unsigned numbers the minimum alone cannot
    // reveal a wrap: 3 - 5 becomes 4294967294, which is not below 0 but is far above the maximum
    // of 100.
    const BOOLEAN bMoved =
        c.bUp ? T_MENU_bIncrementValue(D_FLOAT, &value, &units, c.eFormat, U_NONE, &max, &step, c.u32Count)
              : T_MENU_bDecrementValue(D_FLOAT, &value, &units, c.eFormat, U_NONE, &min, &max, &step, c.u32Count);
    EXPECT_NEAR(s_d(c.eFormat, units), c.dExpected, 1e-4);
    EXPECT_NEAR(s_d(c.eFormat, value), c.dExpected, 1e-4) << "internal value follows";
    // Compared with FALSE first, so that whatever nonzero value the function returns counts as
    // true.
    EXPECT_EQ(bMoved != FALSE, c.bMoved);
}

INSTANTIATE_TEST_SUITE_P(
    Values, StepTest,
    ::testing::Values(
        // A float is first snapped to the step grid, then moved.
        StepCase{"float_up_snaps", DF_FLOAT, 7.3, 0, 10, 0.5, 1, true, 8.0, true},
        StepCase{"float_down_snaps", DF_FLOAT, 7.3, 0, 10, 0.5, 1, false, 7.0, true},
        StepCase{"float_up_clamped", DF_FLOAT, 9.8, 0, 10, 0.5, 3, true, 10.0, true},
        StepCase{"float_at_max_refused", DF_FLOAT, 10.0, 0, 10, 0.5, 1, true, 10.0, false},
        StepCase{"float_at_min_refused", DF_FLOAT, 0.0, 0, 10, 0.5, 1, false, 0.0, false},
        StepCase{"float_count_multiplies", DF_FLOAT, 2.0, 0, 10, 0.5, 4, true, 4.0, true},
        // An unsigned subtraction that wraps below zero lands on the minimum.
        StepCase{"unsigned_wrap_caught", DF_UNSIGNED32, 3, 0, 100, 5, 1, false, 0, true},
        StepCase{"unsigned_below_min", DF_UNSIGNED32, 12, 10, 100, 5, 1, false, 10, true},
        StepCase{"unsigned_up", DF_UNSIGNED32, 10, 0, 100, 5, 2, true, 20, true},
        StepCase{"unsigned_up_clamped", DF_UNSIGNED32, 98, 0, 100, 5, 1, true, 100, true},
        StepCase{"unsigned_at_max_refused", DF_UNSIGNED32, 100, 0, 100, 5, 1, true, 100, false},
        StepCase{"signed_down_through_zero", DF_SIGNED32, 3, -10, 10, 5, 1, false, -2, true},
        StepCase{"signed_down_clamped", DF_SIGNED32, -8, -10, 10, 5, 1, false, -10, true},
        StepCase{"signed_at_min_refused", DF_SIGNED32, -10, -10, 10, 5, 1, false, -10, false}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Lines edited with the keys.

class MenuKeysTest : public MenuTest {
protected:
    // The main menu open on the Setup tab with the given lines, the first
    // highlighted.
    void OpenMain()
    {
        // Registrations must come before this call: the tests drain after registering and before
        // they look at the menu.
        Drain();
        Key(0x04);
        // One press is enough in these tests. Where CVEW is set and hot lines are registered, the
        // same press opens the express menu instead, so the assert stops a test that would go on
        // in the wrong menu.
        ASSERT_EQ(g_tMenu.activeMenu, MAIN_MENU);
        Cursor(CURSOR_SOUTH);
        PassGuard();
    }
    void Tab() { U_MENU_bRegisterTab(kSetupTab, SETUP_TAB_PRIORITY, nullptr, M_BASIC); }
};

// The two thresholds at which the step of the variable slider changes; they work together with the
// base step of 1 in kLevelLimits.
const MENU_STEP_LEVELS kGainLevels[] = {{U_NONE, 20.0F, 100.0F}};
// Range 0 to 200 with a step of 1, so a single press on a plain slider changes the value by
// exactly 1.
const MENU_LIMITS kLevelLimits[] = {{U_NONE, 0.0F, 200.0F, 1.0F}};

// The whole loop is one hold, because Release is not called until after it. Events 1 to 20 add 1
// each, then 21, 22 and 23 add 2, 3 and 4, taking the value from 10 to 39.
TEST_F(MenuKeysTest, HoldingEastStepsOnceThenFasterAndWritesOnRelease)
{
    MakeU32(FCID("SGAN"), 10);
    Tab();
    U_MENU_bRegisterMainSliderMenu(kKeysLine[0], kSetupTab, MENU_PRIORITY_1, FCID("SGAN"), kLevelLimits, nullptr,
                                   nullptr, nullptr, M_BASIC);
    OpenMain();
    std::vector<char> clicks;
    U32 u32Expected = 10;
    for (U32 count = 1; count <= 23; ++count) {
        clicks.push_back(Cursor(CURSOR_EAST, count));
        // The step grows from the 21st event on: count 20 still gives 20 - 19 = 1, count 21 gives
        // 2.
        u32Expected += count > 19 ? count - 19 : 1;
        // The line's own copy moves with each event while the stored key keeps its old value, so
        // the two differ by design until the release.
        EXPECT_EQ(Active()->unitsValue.u32Val, u32Expected) << count;
        // The key is written only when the direction is let go.
        EXPECT_EQ(FetchU32(FCID("SGAN")), 10U) << count;
    }
    EXPECT_EQ(clicks[0], 'G');
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), 'G'), 1) << "one click per hold";
    Release();
    EXPECT_EQ(FetchU32(FCID("SGAN")), 10U + 20U + 2U + 3U + 4U);
}

// The first event goes from 199 to 200 and clicks as good. The next two belong to the same hold
// but cannot move, and unlike the good click the bad one is repeated.
TEST_F(MenuKeysTest, SliderAtItsLimitGivesTheBadClickOnEveryEvent)
{
    MakeU32(FCID("SGAN"), 199);
    Tab();
    U_MENU_bRegisterMainSliderMenu(kKeysLine[0], kSetupTab, MENU_PRIORITY_1, FCID("SGAN"), kLevelLimits, nullptr,
                                   nullptr, nullptr, M_BASIC);
    OpenMain();
    EXPECT_EQ(Cursor(CURSOR_EAST, 1), 'G');
    EXPECT_EQ(Cursor(CURSOR_EAST, 2), 'B');
    EXPECT_EQ(Cursor(CURSOR_EAST, 3), 'B');
    Release();
    EXPECT_EQ(FetchU32(FCID("SGAN")), 200U);
}

TEST_F(MenuKeysTest, VariableStepSliderFollowsItsThresholds)
{
    MakeFloat(FCID("SGAN"), 18.0F);
    Tab();
    U_MENU_bRegisterMainVarStepSliderMenu(kKeysLine[0], kSetupTab, MENU_PRIORITY_1, FCID("SGAN"), kLevelLimits,
                                          kGainLevels, nullptr, nullptr, nullptr, M_BASIC);
    OpenMain();
    // Thresholds 20 and 100, single presses each released (the release
    // writes the key; the next press starts from the written value).
    const std::vector<float> aUp = {19, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65,
                                    70, 75, 80, 85, 90, 95, 110, 120};
    // The step is 1 up to 20 and 5 from there to 95. The next press goes to 110, not 100, so the
    // way up is not the mirror of the way down.
    for (float f : aUp) {
        Cursor(CURSOR_EAST);
        Release();
        EXPECT_FLOAT_EQ(FetchFloat(FCID("SGAN")), f);
    }
    const std::vector<float> aDown = {110, 100, 95, 90, 85, 80, 75, 70, 65, 60, 55,
                                      50,  45,  40, 35, 30, 25, 20, 19};
    // Starts from the 120 the first loop left behind. Downward 100 is visited, then steps of 5
    // lead to 20, and the last press takes off 1 again.
    for (float f : aDown) {
        Cursor(CURSOR_WEST);
        Release();
        EXPECT_FLOAT_EQ(FetchFloat(FCID("SGAN")), f);
    }
}

// Opens the menu by hand instead of through OpenMain, which would pass the guard and hide the case
// under test.
TEST_F(MenuKeysTest, EastWithinTheGuardAfterANorthOrSouthMoveIsIgnored)
{
    MakeU32(FCID("SGAN"), 10);
    Tab();
    U_MENU_bRegisterMainSliderMenu(kKeysLine[0], kSetupTab, MENU_PRIORITY_1, FCID("SGAN"), kLevelLimits, nullptr,
                                   nullptr, nullptr, M_BASIC);
    Drain();
    Key(0x04);
    Cursor(CURSOR_SOUTH);
    Release();
    EXPECT_EQ(Cursor(CURSOR_EAST), '-');
    Release();
    EXPECT_EQ(FetchU32(FCID("SGAN")), 10U);
    PassGuard();
    EXPECT_EQ(Cursor(CURSOR_EAST), 'G');
    Release();
    EXPECT_EQ(FetchU32(FCID("SGAN")), 11U);
}

// Unlike a slider, a selection writes its key on every step, before the release. The key holds the
// value from aValues, not the index: 5 is found as choice 1, and east writes 9.
TEST_F(MenuKeysTest, SelectionWritesEachStepAndStopsAtItsEnds)
{
    const TestText kChoices[] = {TestText("Off"), TestText("Low"), TestText("High")};
    const MENU_TEXT aChoices[] = {kChoices[0], kChoices[1], kChoices[2]};
    const U32 aValues[] = {0, 5, 9};
    MakeU32(FCID("SSEL"), 5);
    Tab();
    U_MENU_bRegisterMainSelectorMenu(kKeysLine[0], kSetupTab, MENU_PRIORITY_1, FCID("SSEL"), 3, aChoices, aValues,
                                     M_BASIC);
    OpenMain();
    EXPECT_EQ(Active()->parameters.selector.CurSelection, 1);
    EXPECT_EQ(Cursor(CURSOR_EAST), 'G');
    EXPECT_EQ(FetchU32(FCID("SSEL")), 9U);
    EXPECT_EQ(Cursor(CURSOR_EAST, 2), 'B') << "no wrap outside the single-centred menu";
    Release();
    EXPECT_EQ(Cursor(CURSOR_WEST), 'G');
    // The second event of the hold does move, from choice 1 to choice 0, but silently, since the
    // hold has already clicked. Only the third finds the end and gives the bad click.
    EXPECT_EQ(Cursor(CURSOR_WEST, 2), '-');
    EXPECT_EQ(FetchU32(FCID("SSEL")), 0U);
    EXPECT_EQ(Cursor(CURSOR_WEST, 3), 'B');
    Release();
}

// 0x14 has its two lowest bits clear, which selects choice 0. One step east sets choice 1 in the
// low bits and leaves the rest, giving 0x15 instead of a bare 1.
TEST_F(MenuKeysTest, SonarOptionSelectionKeepsTheHigherBits)
{
    const TestText kChoices[] = {TestText("0"), TestText("1"), TestText("2")};
    const MENU_TEXT aChoices[] = {kChoices[0], kChoices[1], kChoices[2]};
    const U32 aValues[] = {0, 1, 2};
    MakeU32(FCID("SO07"), 0x14);
    Tab();
    U_MENU_bRegisterMainSelectorMenu(kKeysLine[0], kSetupTab, MENU_PRIORITY_1, FCID("SO07"), 3, aChoices, aValues,
                                     M_BASIC);
    OpenMain();
    Cursor(CURSOR_EAST);
    EXPECT_EQ(FetchU32(FCID("SO07")), 0x15U);
}

TEST_F(MenuKeysTest, ConfirmedActionRunsOnlyAfterTheSecondEast)
{
    // Static because a lambda passed as a plain function pointer cannot capture a local. It is set
    // to 0 separately so that a repeated run in the same process starts afresh.
    static int s_nRuns = 0;
    s_nRuns = 0;
    Tab();
    U_MENU_bRegisterMainActionMenu(kKeysLine[0], kSetupTab, MENU_PRIORITY_1, [] { ++s_nRuns; }, TRUE, M_BASIC);
    OpenMain();
    EXPECT_EQ(Cursor(CURSOR_EAST), 'G');
    EXPECT_TRUE(g_tMenu.bConfirmActive);
    EXPECT_EQ(s_nRuns, 0);
    Release();
    EXPECT_EQ(Cursor(CURSOR_NORTH), 'B') << "moves are refused while asking";
    Release();
    // A north key was pressed just before, so the guard time is let pass to make sure the
    // confirming east is not dropped.
    PassGuard();
    Cursor(CURSOR_EAST);
    EXPECT_EQ(s_nRuns, 1);
    EXPECT_FALSE(g_tMenu.bConfirmActive);
}

// ---- The window.

TEST_F(MenuKeysTest, SevenRowWindowScrollsAndWrapsInTheExpressMenu)
{
    // The hot lines below are registered for the sonar view, so that view has to be the current
    // one.
    MakeU32(FCID("CVEW"), SONAR_VIEW_PRIORITY, D_UNKNOWN);
    for (int i = 0; i < 9; ++i) {
        U_MENU_bRegisterHotActionMenu(kKeysLine[i], nullptr, static_cast<MENU_PRIORITY>(MENU_PRIORITY_0 + i), NoAction,
                                      FALSE, M_BASIC, SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    }
    Drain();
    Key(0x04);
    ASSERT_EQ(g_tMenu.activeMenu, EXPRESS_MENU);
    EXPECT_EQ(g_tMenu.bottomMenuItem, 6);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(Cursor(CURSOR_SOUTH), 'G');
        Release();
    }
    EXPECT_EQ(g_tMenu.activeMenuItemIndex, 8);
    EXPECT_EQ(g_tMenu.topMenuItem, 2);
    EXPECT_EQ(g_tMenu.bottomMenuItem, 8);
    // South at the last line wraps to the top.
    EXPECT_EQ(Cursor(CURSOR_SOUTH), 'G');
    EXPECT_EQ(g_tMenu.activeMenuItemIndex, 0);
    EXPECT_EQ(g_tMenu.topMenuItem, 0);
    EXPECT_EQ(g_tMenu.bottomMenuItem, 6);
    // North at the first line wraps to the last.
    EXPECT_EQ(Cursor(CURSOR_NORTH), 'G');
    EXPECT_EQ(g_tMenu.activeMenuItemIndex, 8);
    EXPECT_EQ(g_tMenu.topMenuItem, 2);
}

TEST_F(MenuKeysTest, RebuildKeepsTheHighlightInItsRow)
{
    MakeU32(FCID("CVEW"), SONAR_VIEW_PRIORITY, D_UNKNOWN);
    for (int i = 0; i < 12; ++i) {
        U_MENU_bRegisterHotActionMenu(kKeysLine[i], nullptr, static_cast<MENU_PRIORITY>(MENU_PRIORITY_0 + i), NoAction,
                                      FALSE, M_BASIC, SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    }
    Drain();
    Key(0x04);
    for (int i = 0; i < 8; ++i) {
        Cursor(CURSOR_SOUTH);
    }
    for (int i = 0; i < 3; ++i) {
        Cursor(CURSOR_NORTH);
    }
    ASSERT_EQ(g_tMenu.activeMenuItemIndex, 5);
    ASSERT_EQ(g_tMenu.topMenuItem, 2);
    // A line registered above the highlight: the highlighted line moves down
    // one place and stays in its row.
    U_MENU_bRegisterHotActionMenu(TestText("new").table, nullptr, NO_PRIORITY, NoAction, FALSE, M_BASIC,
                                  SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    U_MENU_bUnregisterHotMenuItem(kKeysLine[0], SONAR_VIEW_PRIORITY, SPLIT_FULL_WINDOW);
    Drain();
    EXPECT_EQ(Active()->pMenuTitle, static_cast<MENU_TEXT>(kKeysLine[5]));
    // After both changes "F" has gone from index 5 to 4. To keep it in row 3 the window top has to
    // go from 2 to 1.
    EXPECT_EQ(g_tMenu.activeMenuItemIndex, 4);
    EXPECT_EQ(g_tMenu.activeMenuItemIndex - g_tMenu.topMenuItem, 3);
}

TEST_F(MenuKeysTest, QuickMenuShowsFourRows)
{
    const TestText kChoices[] = {TestText("x")};
    const MENU_TEXT aChoices[] = {kChoices[0]};
    const U32 aValues[] = {0};
    for (int i = 0; i < 5; ++i) {
        // Adding i to the top byte of the key gives each of the five lines a key of its own.
        U_MENU_bRegisterQuickSelectorMenu(kKeysLine[i], static_cast<MENU_PRIORITY>(MENU_PRIORITY_0 + i),
                                          FCID("SQK0") + (static_cast<U32>(i) << 24), 1, aChoices, aValues, M_BASIC);
    }
    Drain();
    T_MENU_vActivateQuickMenu();
    ASSERT_EQ(g_tMenu.activeMenu, QUICK_SETUP_MENU);
    EXPECT_EQ(Shown(), "A,B,C,D,E");
    EXPECT_EQ(g_tMenu.bottomMenuItem, 3);
    for (int i = 0; i < 4; ++i) {
        Cursor(CURSOR_SOUTH);
    }
    EXPECT_EQ(g_tMenu.activeMenuItemIndex, 4);
    EXPECT_EQ(g_tMenu.topMenuItem, 1);
    // Exit leaves the quick menu alone while it stays registered; the menu
    // key is refused there.
    EXPECT_EQ(Key(0x04), 'B');
}

// The tab row acts as one more stop in a ring with the lines, so moving past either end lands on
// it rather than on the opposite line. bMenuItemActive is false while the tab row has the focus.
TEST_F(MenuKeysTest, MainMenuMovesBetweenTabRowAndLines)
{
    Tab();
    U_MENU_bRegisterMainActionMenu(kKeysLine[0], kSetupTab, MENU_PRIORITY_1, NoAction, FALSE, M_BASIC);
    U_MENU_bRegisterMainActionMenu(kKeysLine[1], kSetupTab, MENU_PRIORITY_2, NoAction, FALSE, M_BASIC);
    Drain();
    Key(0x04);
    EXPECT_FALSE(g_tMenu.bMenuItemActive);
    EXPECT_EQ(Cursor(CURSOR_NORTH), 'G') << "north from the tab row: the last line";
    EXPECT_EQ(Active()->pMenuTitle, static_cast<MENU_TEXT>(kKeysLine[1]));
    EXPECT_EQ(Cursor(CURSOR_SOUTH), 'G') << "south past the last line: the tab row";
    EXPECT_FALSE(g_tMenu.bMenuItemActive);
    EXPECT_EQ(Cursor(CURSOR_SOUTH), 'G');
    EXPECT_EQ(Cursor(CURSOR_NORTH), 'G') << "north from line 0: the tab row";
    EXPECT_FALSE(g_tMenu.bMenuItemActive);
    // Exit with a line highlighted returns to the tab row; from there it closes.
    Cursor(CURSOR_SOUTH);
    EXPECT_EQ(Key(0x08), 'G');
    EXPECT_FALSE(g_tMenu.bMenuItemActive);
    EXPECT_EQ(g_tMenu.activeMenu, MAIN_MENU);
    EXPECT_EQ(Key(0x08), 'G');
    EXPECT_EQ(g_tMenu.activeMenu, NO_MENU);
}

TEST_F(MenuKeysTest, KeysAMenuDoesNotUseGiveTheBadClick)
{
    const TestText kInfo("Info");
    U_MENU_bRegisterInfoMenu(kInfo);
    U_MENU_bRegisterInfoActionMenu(kKeysLine[0], kInfo, MENU_PRIORITY_1, NoAction, FALSE, M_BASIC);
    const MENU_TEXT aActive[] = {kKeysLine[0]};
    U_MENU_ActivateInfoMenu(kInfo, aActive, 1, FALSE, nullptr);
    Drain();
    ASSERT_EQ(g_tMenu.activeMenu, INFO_MENU);
    EXPECT_EQ(Key(0x04), 'B') << "menu key in an information menu";
    EXPECT_EQ(Key(0x02), 'B') << "view key";
    // The two refused keys must leave the menu open, or this key would have nothing to close.
    EXPECT_EQ(Key(0x200), 'G');
    EXPECT_EQ(g_tMenu.activeMenu, NO_MENU);
}

// Another task registers lines (and a tab) while the user stands in the open
// tab, or in a sub-menu opened from it: the highlight stays on its line.
TEST_F(MenuKeysTest, RegistrationsKeepTheUsersPlace)
{
    const TestText kNavTab("Nav");
    const TestText kSub("Sub");
    const MENU_TEXT apSub[] = {kSub};
    Tab();
    U_MENU_bRegisterMainActionMenu(kKeysLine[0], kSetupTab, MENU_PRIORITY_1, NoAction, FALSE, M_BASIC);
    // Registered with a later priority than "A", leaving room for lines to be slipped in between
    // and before. It is the line that opens the sub-menu titled by kSub.
    U_MENU_bRegisterMainSubMenu(kKeysLine[2], kSetupTab, MENU_PRIORITY_5, apSub, apSub, nullptr, 1, M_BASIC);
    U_MENU_bRegisterSubMenuActionMenu(kKeysLine[5], kSub, nullptr, MENU_PRIORITY_1, NoAction, FALSE, M_BASIC);
    U_MENU_bRegisterSubMenuActionMenu(kKeysLine[6], kSub, nullptr, MENU_PRIORITY_2, NoAction, FALSE, M_BASIC);
    OpenMain();
    Cursor(CURSOR_SOUTH);
    ASSERT_EQ(Active()->pMenuTitle, static_cast<MENU_TEXT>(kKeysLine[2]));

    // In the tab: a line above the highlight and a tab before it.
    U_MENU_bRegisterMainActionMenu(kKeysLine[1], kSetupTab, MENU_PRIORITY_2, NoAction, FALSE, M_BASIC);
    U_MENU_bRegisterTab(kNavTab, NAV_TAB_PRIORITY, nullptr, M_BASIC);
    Drain();
    EXPECT_EQ(Shown(), "A,B,C");
    EXPECT_TRUE(g_tMenu.bMenuItemActive);
    EXPECT_EQ(g_tMenu.activeTab, SETUP_TAB_PRIORITY);
    EXPECT_EQ(Active()->pMenuTitle, static_cast<MENU_TEXT>(kKeysLine[2]));

    // In the sub-menu: its own place is kept, and backing out lands on the
    // line that opened it, not on the line now standing at its old index.
    PassGuard();
    EXPECT_EQ(Cursor(CURSOR_EAST), 'G');
    ASSERT_EQ(g_tMenu.activeMenu, MAIN_SUB_MENU);
    Cursor(CURSOR_SOUTH);
    ASSERT_EQ(Active()->pMenuTitle, static_cast<MENU_TEXT>(kKeysLine[6]));
    U_MENU_bRegisterMainActionMenu(kKeysLine[3], kSetupTab, MENU_PRIORITY_0, NoAction, FALSE, M_BASIC);
    U_MENU_bRegisterMainActionMenu(kKeysLine[4], kSetupTab, MENU_PRIORITY_3, NoAction, FALSE, M_BASIC);
    Drain();
    EXPECT_EQ(Active()->pMenuTitle, static_cast<MENU_TEXT>(kKeysLine[6]));
    EXPECT_EQ(Key(0x08), 'G');
    ASSERT_EQ(g_tMenu.activeMenu, MAIN_MENU);
    // Sorted by priority 0, 1, 2, 3 and 5. "C" has moved from index 2 to 4 while the sub-menu was
    // open, and index 2 now holds "B", so returning by index would highlight the wrong line.
    EXPECT_EQ(Shown(), "D,A,B,E,C");
    EXPECT_TRUE(g_tMenu.bMenuItemActive);
    EXPECT_EQ(Active()->pMenuTitle, static_cast<MENU_TEXT>(kKeysLine[2]));
}
