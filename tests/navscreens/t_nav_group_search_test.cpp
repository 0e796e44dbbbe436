// The window's search over the seeded tree: each kind of search through its
// dialog, the result list with containers, Jump To, Delete and leaving the
// results; the 10 km edge against GeographicLib's RhumbSolve; and the
// waypoint settings and mark icon dialogs opened over any view.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "h_database.h"
#include "item_priority.h"
#include "lang_text.h"
#include "nav_window_fixture.h"
#include "nv_conv.h"
#include "rhumb_reference.h"
#include "t_nav_group_edit.h"
#include "t_nav_screen_hooks.h"
#include "t_nav_twr.h"
#include "unit_type.h"
#include "u_wstring.h"

using namespace nav_window_test;
using nav_task_test::SetBool;
using nav_task_test::SetS32;
using nav_task_test::SetU32;

namespace {

// One result: the item's name and its container's name.
using Result = std::pair<std::string, std::string>;

// Fixture that drives the search dialogs as a user does. Search opens a dialog, writes its text
// rows, walks to the "Enter" row and confirms. Results and IndexOf then read the window's parallel
// lists, where an item and its container stand at the same index. Field and Current look the
// dialog up again on each call, so they need one to be open.
class NavSearchTest : public NavWindowTest {
protected:
    void SetUp() override
    {
        NavWindowTest::SetUp();
        SetS32(FCID("ILAT"), 0);
        SetS32(FCID("ILON"), 0);
        SetU32(FCID("SUDS"), U_NAUT_MILES);
        SetU32(FCID("SIDF"), 0);
        SetU32(FCID("SITF"), 0);
        Open();
        // The edit state is global and keeps choices such as the last icon category from one case
        // to the next. It is cleared once the window is open, so each case starts from the same
        // presets.
        g_tNavEdit = NAV_EDIT_ENGINE_STATE{};
    }
    POPUP_EDIT_WINDOW *Dialog() const
    {
        // S.pPopupWindow may belong to any kind of popup. Only an active one with edit fields and
        // one of the two edit dialogs' key handlers counts, so a menu or a closed dialog reads as
        // nullptr. Cases rely on this both to see a dialog open and to see it gone.
        auto *p = reinterpret_cast<POPUP_EDIT_WINDOW *>(S.pPopupWindow);
        return (p != nullptr && p->parent.bActive && p->pEditFields != nullptr &&
                (p->parent.pKeyHandleFunc == T_NAV_GROUP_bEditWindowHandleKeys ||
                 p->parent.pKeyHandleFunc == T_NAV_GROUP_bEditWaypointSettingsWindowHandleKeys))
                   ? p
                   : nullptr;
    }
    EDIT_FIELD &Field(int i) const { return Dialog()->pEditFields[i]; }
    // The field array ends at an entry with a null name, and the current row is the one whose
    // highlight is not negative. The result is -1 when no row has it.
    int Current() const
    {
        for (int i = 0; Field(i).name != nullptr; ++i) {
            if (Field(i).highlight >= 0) {
                return i;
            }
        }
        return -1;
    }
    // Steps South only, so the wanted row must lie at or below the current one. The limit of eight
    // steps ends the loop if a key is not accepted, and the ASSERT then reports the row it stuck
    // at.
    void GoToRow(int iRow)
    {
        for (int i = 0; i < 8 && Current() < iRow; ++i) {
            Cursor(CURSOR_SOUTH);
        }
        ASSERT_EQ(Current(), iRow);
    }
    // Opens a search dialog, puts the texts into its text rows and chooses
    // "Enter".
    void Search(void (*pfnOpen)(U32), const std::vector<std::string> &vTexts = {})
    {
        pfnOpen(0);
        ASSERT_NE(Dialog(), nullptr);
        int iRow = 0;
        for (const std::string &s : vTexts) {
            // Clears eight bytes so that nothing of the preset trails a shorter text, then copies
            // without a terminator. Texts must therefore be at most eight characters long. With no
            // texts given, the dialog's presets are searched for as they are.
            std::memset(Field(iRow).value_string, 0, 8);
            std::memcpy(Field(iRow).value_string, s.c_str(), s.size());
            ++iRow;
        }
        int iEnter = 0;
        // The "Enter" row is found by its type and not by a fixed number, because the dialogs
        // differ in how many rows come before it.
        while (Field(iEnter).type != EDIT_TYPE_SAVE) {
            ++iEnter;
        }
        GoToRow(iEnter);
        Cursor(CURSOR_EAST);
        ASSERT_EQ(Dialog(), nullptr);
    }
    // The item's name in 8-bit text (narrowed in a 16-bit language).
    static std::string Name(U16 u16Uid)
    {
        char ac[32] = {};
        char acNarrow[32] = {};
        T_NAV_GROUP_vCopyItemName(u16Uid, ac, sizeof ac);
        // One byte less than the buffer is offered, and the buffer starts zeroed, so the narrowed
        // name is sure to end in a zero.
        U_WSTRING_vUnicode2Ascii(acNarrow, ac, sizeof acNarrow - 1, FALSE);
        return acNarrow;
    }
    std::vector<Result> Results() const
    {
        std::vector<Result> v;
        for (U16 i = 0; i < S.u16ListCount; ++i) {
            // au16ListIDs and au16CurrentParentID run in step. One name can occur in several
            // containers, so only the pair says which result is meant.
            v.emplace_back(Name(S.au16ListIDs[i]), Name(S.au16CurrentParentID[i]));
        }
        return v;
    }
    std::vector<std::string> ResultNames() const
    {
        std::vector<std::string> v;
        for (const Result &r : Results()) {
            v.push_back(r.first);
        }
        // Sorted, so cases compare which names were found and how often, but not the order in
        // which the tree was walked. Repeated names are kept.
        std::sort(v.begin(), v.end());
        return v;
    }
    // Moves the highlight to the result at the list index, as South does.
    void HighlightResult(U16 u16Index)
    {
        // Moves down only, so u16Index must be a valid list index at or below the present
        // highlight. The check after the loop ties the search's own index to page start plus row,
        // which have to keep pointing at the same result.
        while (S.u16HighLightSearchResultListIndex < u16Index) {
            Cursor(CURSOR_SOUTH);
        }
        ASSERT_EQ(S.u16FirstShowItemIndexInList + S.u16HighlightIndex, u16Index);
    }
    int IndexOf(const Result &r) const
    {
        const std::vector<Result> v = Results();
        const auto it = std::find(v.begin(), v.end(), r);
        return it == v.end() ? -1 : static_cast<int>(it - v.begin());
    }
    // Every waypoint of the tree, each route entry counted.
    std::vector<std::string> AllWaypointEntries() const
    {
        // Six names outside the group "Thirteen", among them the route's three entries W01, W02
        // and W01, plus the thirteen waypoints of that group. That makes 19, and W01 occurs three
        // times.
        std::vector<std::string> v{"WC", "MOB", "Solo", "W01", "W02", "W01"};
        for (U16 u16 : t.au16W) {
            v.push_back(Name(u16));
        }
        std::sort(v.begin(), v.end());
        return v;
    }
};

std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// ---- By name.
struct SearchNameCase {
    const char *pcName;
    const char *pcText;
    std::vector<std::string> vFound;
};

class NavSearchNameTest : public NavSearchTest, public testing::WithParamInterface<SearchNameCase> {};

TEST_P(NavSearchNameTest, FindsTheTextAnywhereInAnyCase)
{
    Search(T_NAV_GROUP_vSearchByName, {GetParam().pcText});
    EXPECT_EQ(S.eMode, MODE_SEARCH);
    EXPECT_EQ(S.eInputState, STATE_ITEM_LIST);
    EXPECT_EQ(ResultNames(), Sorted(GetParam().vFound));
    // The search keeps a count of its own beside the list's, and the two must agree, also when
    // nothing was found and both are 0.
    EXPECT_EQ(S.u16SearchResultListCount, S.u16ListCount);
}

// An empty text matches each item: five groups, the route, the track and the 19 waypoint entries
// make 26, with the root itself not listed. "rte " loses its space and is then found inside
// "Thirteen" too. "te" has to try again there, as the first T is followed by an h.
INSTANTIATE_TEST_SUITE_P(
    Table, NavSearchNameTest,
    testing::Values(
        SearchNameCase{"Empty", "",
                 {"A", "B", "C", "Thirteen", "Empty", "RTE", "TRK", "WC", "MOB", "Solo", "W01", "W01", "W01",
                  "W02", "W02", "W03", "W04", "W05", "W06", "W07", "W08", "W09", "W10", "W11", "W12", "W13"}},
        SearchNameCase{"OnlySpacesTrimmed", "   ",
                 {"A", "B", "C", "Thirteen", "Empty", "RTE", "TRK", "WC", "MOB", "Solo", "W01", "W01", "W01",
                  "W02", "W02", "W03", "W04", "W05", "W06", "W07", "W08", "W09", "W10", "W11", "W12", "W13"}},
        SearchNameCase{"LowerFindsUpper", "w1", {"W10", "W11", "W12", "W13"}},
        SearchNameCase{"UpperFindsLower", "OL", {"Solo"}},
        SearchNameCase{"Middle", "irt", {"Thirteen"}},
        SearchNameCase{"EndOfName", "O", {"MOB", "Solo"}},
        SearchNameCase{"TrailingSpaceIgnored", "rte ", {"RTE", "Thirteen"}},
        SearchNameCase{"RetriesAfterAPartialMatch", "te", {"RTE", "Thirteen"}},
        SearchNameCase{"NoMatch", "xyz", {}}),
    [](const testing::TestParamInfo<SearchNameCase> &i) { return std::string(i.param.pcName); });

TEST_F(NavSearchTest, EveryResultCarriesItsContainerAndThatContainersParent)
{
    Search(T_NAV_GROUP_vSearchByName, {"W"});
    const int iWc = IndexOf({"WC", "C"});
    ASSERT_GE(iWc, 0);
    // The grandparent is the container's own parent: WC lies in C, and C lies in B. For W02 in the
    // route it is the root, where the route is linked.
    EXPECT_EQ(S.au16CurrentGrandParentID[iWc], t.u16B);
    const int iInRoute = IndexOf({"W02", "RTE"});
    ASSERT_GE(iInRoute, 0);
    EXPECT_EQ(S.au16CurrentGrandParentID[iInRoute], t.u16Root);
    // The rows on screen are the list's first entries with their containers.
    for (U16 i = 0; i < S.u16ShowItemsCount; ++i) {
        // The screen rows are copies of the list's entries. Item and container must be copied
        // together, or a row would show one result with the path of another.
        EXPECT_EQ(S.au16ShowItemIDs[i], S.au16ListIDs[i]);
        EXPECT_EQ(S.au16ShowCurrentParentID[i], S.au16CurrentParentID[i]);
    }
    EXPECT_STREQ(S.acInstructionText, "Search Results");
    EXPECT_STREQ(S.acLowSelectionBarText, "Done");
}

// W05 is linked in "Thirteen" and now in a second route as well, so the search must give two
// results with the same name and different containers.
TEST_F(NavSearchTest, AWaypointIsListedOnceForEveryRouteThatHoldsIt)
{
    ROUTE r{};
    r.nCount = 2;
    r.u32DateTime = 2100;
    std::strncpy(r.sName, "RT2", sizeof r.sName - 1);
    r.anWaypoint[0] = t.au16W[4];
    r.anWaypoint[1] = t.au16W[5];
    const U16 u16Index = T_NAV_nAddRoute(&r);
    ASSERT_LT(u16Index, NAV_ROUTE_SLOTS);
    // The table index becomes a list ID with NAV_UID_ROUTE, the form that a group link takes.
    const U16 u16Rt2 = static_cast<U16>(NAV_UID_ROUTE | u16Index);
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(t.u16A, u16Rt2));
    Search(T_NAV_GROUP_vSearchByName, {"W05"});
    std::vector<Result> v = Results();
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, (std::vector<Result>{{"W05", "RT2"}, {"W05", "Thirteen"}}));
    EXPECT_EQ(S.au16CurrentGrandParentID[IndexOf({"W05", "RT2"})], t.u16A);
}

TEST_F(NavSearchTest, TheMenuPathOpensTheDialogAndTheResultsLeaveWithExit)
{
    Key(KEYBIT_EXIT); // the list's focus to the lower bar
    Cursor(CURSOR_EAST);
    ChooseMenuEntry({"Search By", "Name"});
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_STREQ(U_LANG_pcText(Dialog()->parent.strTitle), "Search By Name");
    // 148 is 40 for the title and 54 for each of two rows, the name and "Enter".
    EXPECT_EQ(Dialog()->parent.nHeight, 148);
    EXPECT_EQ(g_tNavEdit.u8SearchbyFlag, SEARCHBY_NAME);
    std::strcpy(Field(0).value_string, "solo");
    GoToRow(1);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(ResultNames(), std::vector<std::string>{"Solo"});
    // The highlighted result's menu, then out of the results with EXIT twice.
    Cursor(CURSOR_EAST);
    EXPECT_EQ(OpenMenu(), NAV_MENU_SEARCH_JUMP_TO);
    // Three EXITs in all. The first closes the result's menu, the second still leaves the search
    // mode on, and only the third ends it.
    Key(KEYBIT_EXIT);
    Key(KEYBIT_EXIT);
    EXPECT_EQ(S.eMode, MODE_SEARCH);
    Key(KEYBIT_EXIT);
    EXPECT_EQ(S.eMode, MODE_BROWSE);
    EXPECT_EQ(S.u16CurrentGroupID, t.u16Root);
    // Leaving clears the results and goes back to the root with a path depth of 1. The kind of
    // search stays in u8SearchbyFlag.
    EXPECT_EQ(S.u16CurrentGroupPathDepth, 1);
    EXPECT_EQ(S.u16SearchResultListCount, 0);
    EXPECT_EQ(g_tNavEdit.u8SearchbyFlag, SEARCHBY_NAME);
    EXPECT_EQ(S.eInputState, STATE_ITEM_LIST);
    EXPECT_GE(Row(t.u16Solo), 0);
}

// ---- By distance, date, icon and category.
struct DistanceCase {
    const char *pcName;
    U32 u32Unit;
    const char *pcMin, *pcMax;
    std::vector<std::string> vFound; // besides the seeded waypoints when bSeeded
    bool bSeeded;
    // The limits expected in the criteria. They are always in nautical miles, whatever unit the
    // dialog was filled in with.
    double dMinNm, dMaxNm;
};

class NavSearchDistanceTest : public NavSearchTest, public testing::WithParamInterface<DistanceCase> {};

// At the equator a Mercator metre is a metre: "N9.94" lies 9.94 nautical
// miles east of the boat.
TEST_P(NavSearchDistanceTest, ListsTheWaypointsBetweenTheLimits)
{
    for (double dNm : {9.94, 10.04, 10.8}) {
        char acName[8];
        // Adding 0.5 before the cast rounds to the nearest metre: 9.94 x 1852 = 18408.88 becomes
        // 18409.
        std::snprintf(acName, sizeof acName, "N%.2f", dNm);
        (void)NewWaypoint(acName, static_cast<S32>(dNm * 1852.0 + 0.5), t.u16Empty);
    }
    SetS32(FCID("ILAT"), 1000);
    SetS32(FCID("ILON"), 0);
    const DistanceCase &c = GetParam();
    SetU32(FCID("SUDS"), c.u32Unit);
    Search(T_NAV_GROUP_vSearchByDistance, {c.pcMin, c.pcMax});
    std::vector<std::string> vWant = c.vFound;
    if (c.bSeeded) {
        // Where the lower limit is 0 the seeded waypoints are found too, the ones in the route
        // once per entry.
        const std::vector<std::string> vAll = AllWaypointEntries();
        vWant.insert(vWant.end(), vAll.begin(), vAll.end());
    }
    EXPECT_EQ(ResultNames(), Sorted(vWant));
    EXPECT_NEAR(T_NAV_GROUP_pSearchCriteria()->fDistanceMin, c.dMinNm, 1e-9);
    EXPECT_NEAR(T_NAV_GROUP_pSearchCriteria()->fDistanceMax, c.dMaxNm, 1e-9);
}

// A maximum of 0 means no upper limit, so "10" and "0" drop only N9.94 and whatever is nearer. 18
// to 19 km become 9.719 to 10.259 miles, which takes in N9.94 and N10.04. 12 statute miles become
// 10.428, which leaves N10.80 alone. Rows of blanks read as 0 and limit nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, NavSearchDistanceTest,
    testing::Values(DistanceCase{"MinTenMaxZeroIgnoresTheMax", U_NAUT_MILES, "10", "0", {"N10.04", "N10.80"}, false,
                                 10, 0},
                    DistanceCase{"NoLimitsListsEveryWaypointWithRouteEntries", U_NAUT_MILES, "0", "0",
                                 {"N9.94", "N10.04", "N10.80"}, true, 0, 0},
                    DistanceCase{"Between", U_NAUT_MILES, "9", "10", {"N9.94"}, false, 9, 10},
                    DistanceCase{"KilometresAreNauticalMiles", U_KM, "18", "19", {"N9.94", "N10.04"}, false,
                                 18 * 0.539957, 19 * 0.539957},
                    DistanceCase{"StatuteMiles", U_STAT_MILES, "12", "0", {"N10.80"}, false, 12 * 0.868976, 0},
                    DistanceCase{"BlanksReadAsZero", U_NAUT_MILES, "        ", "        ",
                                 {"N9.94", "N10.04", "N10.80"}, true, 0, 0}),
    [](const testing::TestParamInfo<DistanceCase> &i) { return std::string(i.param.pcName); });

TEST_F(NavSearchTest, TheDistanceRowsAreLabelledInTheUserUnitAndPresetToZero)
{
    // The unit is set before the dialog opens, as the labels have to name the unit in use at that
    // moment.
    SetU32(FCID("SUDS"), U_KM);
    T_NAV_GROUP_vSearchByDistance(0);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_STREQ(U_LANG_pcText(Field(0).name), "Dist. Min (km)");
    EXPECT_STREQ(U_LANG_pcText(Field(1).name), "Dist. Max (km)");
    // The preset is padded with blanks to the field's eight characters, so a comparison with a
    // bare "0" would fail.
    EXPECT_STREQ(Field(0).value_string, "0       ");
    EXPECT_EQ(Field(0).left_part_percent, 55);
    // Three rows this time, both limits and "Enter": 40 + 3 x 54 = 202.
    EXPECT_EQ(Dialog()->parent.nHeight, 202);
}

TEST_F(NavSearchTest, DateFindsTheItemsOfThatDayInTheUsersFormat)
{
    // Around midday, so that no time zone moves it to another day.
    WAYPOINT *pWp = T_NAV_pGetWaypoint(t.u16Solo);
    // 1699960000 is 14 November 2023, 11:06:40 UTC. A zone up to eleven hours behind or twelve
    // ahead still shows the same day.
    pWp->u32DateTime = 1699960000U;
    // IDTM is the clock from which the dialog takes today's date. It is set to Solo's own time, so
    // the preset and the date searched for are the same.
    SetU32(FCID("IDTM"), 1699960000U);
    T_NAV_GROUP_vSearchByDate(0);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_STREQ(Field(0).value_string, "11/14/23") << "preset to today";
    EXPECT_EQ(Field(0).string_len, 8);
    Key(KEYBIT_EXIT);
    Search(T_NAV_GROUP_vSearchByDate, {"11/14/23"});
    EXPECT_EQ(ResultNames(), std::vector<std::string>{"Solo"});
    EXPECT_TRUE(TakeClicks().bad == 0);

    // With format 1 the label, the preset and the reading of the typed text must all change to day
    // first. 14.11.23 read month first would have no valid month.
    SetU32(FCID("SIDF"), 1);
    T_NAV_GROUP_vSearchByDate(0);
    EXPECT_STREQ(U_LANG_pcText(Field(0).name), "dd.mm.yy");
    EXPECT_STREQ(Field(0).value_string, "14.11.23");
    Key(KEYBIT_EXIT);
    Search(T_NAV_GROUP_vSearchByDate, {"14.11.23"});
    EXPECT_EQ(ResultNames(), std::vector<std::string>{"Solo"});
}

TEST_F(NavSearchTest, AnImpossibleMonthFirstDateClicksBadAndStillSearches)
{
    // 29 February exists in 2024 but not in 2023, April has 30 days, and months 13 and 0 do not
    // exist. A wrong date costs one bad click, yet the search still runs with the text as typed.
    const struct {
        const char *pcDate;
        bool bValid;
    } aCases[] = {{"02/29/24", true}, {"02/29/23", false}, {"13/01/23", false}, {"04/31/23", false},
                  {"12/31/99", true}, {"00/10/20", false}};
    for (const auto &c : aCases) {
        (void)TakeClicks();
        Search(T_NAV_GROUP_vSearchByDate, {c.pcDate});
        EXPECT_EQ(TakeClicks().bad, c.bValid ? 0 : 1) << c.pcDate;
        EXPECT_EQ(S.eMode, MODE_SEARCH) << c.pcDate;
        EXPECT_STREQ(T_NAV_GROUP_pSearchCriteria()->sDateTime, c.pcDate);
        // Leaves the results, so the next round opens its dialog from the plain list. The clicks
        // this makes are dropped at the top of the loop.
        Key(KEYBIT_EXIT);
        Key(KEYBIT_EXIT);
    }
}

TEST_F(NavSearchTest, IconSearchListsWaypointsOnly)
{
    SetU32(FCID("SWDI"), 2);
    T_NAV_GROUP_vSearchByIcon(0);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Field(0).value_string[0], 2) << "preset to the default icon";
    Key(KEYBIT_EXIT);
    // No texts are passed, so the search uses the icon the dialog was preset with, here the
    // default icon 2 that the seeded waypoints carry.
    Search(T_NAV_GROUP_vSearchByIcon);
    EXPECT_EQ(ResultNames(), AllWaypointEntries());
    // Another icon: the one waypoint that has it.
    T_NAV_pGetWaypoint(t.u16Solo)->u8Icon = 40;
    // The new default presets the dialog to icon 40, so the second search reaches Solo without
    // stepping through the icons by key.
    SetU32(FCID("SWDI"), 40);
    Search(T_NAV_GROUP_vSearchByIcon);
    EXPECT_EQ(ResultNames(), std::vector<std::string>{"Solo"});
}

TEST_F(NavSearchTest, IconSearchWithoutADefaultIconStartsAtTheIceIconInIceMode)
{
    // Without the SWDI entry there is no default to preset. The ice setting then decides the icon
    // the row starts with, 82.
    H_DATABASE_vDeleteEntry(FCID("SWDI"));
    SetBool(FCID("SICE"), TRUE);
    T_NAV_GROUP_vSearchByIcon(0);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(static_cast<U8>(Field(0).value_string[0]), 82);
}

struct CategoryCase {
    const char *pcName;
    U8 u8Category;
    bool bEverything; // groups, routes and tracks too
    bool bWaypoints;
};

class NavSearchCategoryTest : public NavSearchTest, public testing::WithParamInterface<CategoryCase> {};

TEST_P(NavSearchCategoryTest, OnlyAllListsGroupsRoutesAndTracks)
{
    T_NAV_GROUP_vSearchByIconCategory(0);
    ASSERT_NE(Dialog(), nullptr);
    // The category is written straight into the row's value byte instead of being stepped to by
    // keys. Row 1 below it is "Enter".
    Field(0).value_string[0] = static_cast<char>(GetParam().u8Category);
    GoToRow(1);
    Cursor(CURSOR_EAST);
    std::vector<std::string> vWant;
    if (GetParam().bWaypoints) {
        vWant = AllWaypointEntries();
    }
    // Groups, routes and tracks have no icon, so only the category that takes everything may list
    // them. "Fish" finds nothing, because no seeded waypoint carries such an icon.
    if (GetParam().bEverything) {
        for (const char *pc : {"A", "B", "C", "Thirteen", "Empty", "RTE", "TRK"}) {
            vWant.push_back(pc);
        }
    }
    EXPECT_EQ(ResultNames(), Sorted(vWant));
}

// The seeded waypoints all carry icon 2 (a cross), which is a Geometry icon.
INSTANTIATE_TEST_SUITE_P(Table, NavSearchCategoryTest,
                         testing::Values(CategoryCase{"All", 0, true, true}, CategoryCase{"Geometry", 7, false, true},
                                         CategoryCase{"Fish", 2, false, false}),
                         [](const testing::TestParamInfo<CategoryCase> &i) { return std::string(i.param.pcName); });

TEST_F(NavSearchTest, TheCategoryDialogStartsAtTheDefaultIconsCategoryElseTheLastChosen)
{
    // The default icon wins while it exists: icon 48 opens the dialog at category 2. West moves it
    // to 3 and the search is run, which makes 3 the last choice. Once the default is deleted, the
    // dialog must open at 3.
    SetU32(FCID("SWDI"), 48); // a lobster: Fish
    T_NAV_GROUP_vSearchByIconCategory(0);
    EXPECT_EQ(Field(0).value_string[0], 2);
    Cursor(CURSOR_WEST); // Recreation
    GoToRow(1);
    Cursor(CURSOR_EAST);
    H_DATABASE_vDeleteEntry(FCID("SWDI"));
    T_NAV_GROUP_vSearchByIconCategory(0);
    EXPECT_EQ(Field(0).value_string[0], 3);
}

// ---- Jump To, Delete.

TEST_F(NavSearchTest, JumpToEntersTheResultsContainerWithItHighlighted)
{
    const struct {
        Result r;
        U16 u16Directory;
        U16 u16Parent;
    } aCases[] = {{{"WC", "C"}, t.u16C, t.u16B},
                  {{"W02", "RTE"}, t.u16Route, t.u16Root},
                  {{"W02", "Thirteen"}, t.u16Thirteen, t.u16Root}};
    for (const auto &c : aCases) {
        Search(T_NAV_GROUP_vSearchByName, {c.r.first});
        // W02 is found twice, so the container is needed to pick the right result. Jumping to the
        // one in the route must enter the route, the other one the group.
        const int i = IndexOf(c.r);
        ASSERT_GE(i, 0) << c.r.first << " in " << c.r.second;
        HighlightResult(static_cast<U16>(i));
        Cursor(CURSOR_EAST);
        ChooseMenuEntry({"Jump To"});
        EXPECT_EQ(S.eMode, MODE_BROWSE);
        EXPECT_EQ(S.u16CurrentGroupID, c.u16Directory);
        EXPECT_EQ(S.u16ParentGroupID, c.u16Parent);
        EXPECT_EQ(Name(T_NAV_GROUP_u16HighlightedItem()), c.r.first);
        // The jump ends the search for good. The next round depends on it, since HighlightResult
        // only steps down and needs the index back at 0.
        EXPECT_EQ(S.u16SearchResultListCount, 0);
        EXPECT_EQ(S.u16HighLightSearchResultListIndex, 0);
    }
}

TEST_F(NavSearchTest, DeleteTakesTheResultOutOfItsContainerAndTheList)
{
    Search(T_NAV_GROUP_vSearchByName, {"W02"});
    ASSERT_EQ(Results().size(), 2U);
    const int iInRoute = IndexOf({"W02", "RTE"});
    HighlightResult(static_cast<U16>(iInRoute));
    Cursor(CURSOR_EAST);
    ChooseMenuEntry({"Delete"});
    // The menu entry deletes nothing yet, it only leaves the action to be run on Yes. The call
    // below stands for the user's answer.
    EXPECT_EQ(S.pfnNavConfYes, T_NAV_GROUP_vSearchDelete);
    (void)TakeClicks();
    T_NAV_GROUP_vNavConfYes();
    EXPECT_EQ(TakeClicks().good, 1);
    // Taken out of the route (which keeps the other waypoints).
    const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(t.u16Route));
    // The route was W01, W02, W01, so two entries for W01 remain. Only the link in the chosen
    // container goes: W02 stays in "Thirteen" and stays listed as a result of that group.
    EXPECT_EQ(pRoute->nCount, 2U);
    EXPECT_EQ(pRoute->anWaypoint[0], t.au16W[0]);
    EXPECT_EQ(pRoute->anWaypoint[1], t.au16W[0]);
    EXPECT_EQ(Results(), (std::vector<Result>{{"W02", "Thirteen"}}));
    EXPECT_EQ(S.u16SearchResultListCount, 1);
    EXPECT_EQ(S.eMode, MODE_SEARCH);
    // The row that was deleted is filled by the result left over, so highlight and shown row must
    // both point at it.
    EXPECT_EQ(S.u16HighlightIndex, 0);
    EXPECT_EQ(S.au16ShowItemIDs[0], t.au16W[1]);
}

TEST_F(NavSearchTest, AWaypointOfTheNavigatedRouteIsNotDeletedButLeavesTheList)
{
    // Makes Solo part of the navigated route by writing the route data directly, with no Travel
    // action. The waypoint is then in use while nothing else in the tree has changed.
    nav_task::g_tNavData.s_CurrentRoute = ROUTE{};
    nav_task::g_tNavData.s_CurrentRoute.nCount = 2;
    nav_task::g_tNavData.s_CurrentRoute.anWaypoint[0] = t.u16Solo;
    nav_task::g_tNavData.s_CurrentRoute.anWaypoint[1] = t.u16Mob;
    Search(T_NAV_GROUP_vSearchByName, {"Solo"});
    ASSERT_EQ(Results().size(), 1U);
    (void)AlarmTexts();
    (void)TakeClicks();
    T_NAV_GROUP_vSearchDelete();
    EXPECT_EQ(AlarmTexts(), std::vector<std::string>{"Waypoint cannot be deleted because it is used in a route"});
    EXPECT_EQ(TakeClicks().bad, 1);
    // A refused delete still takes the row off the results. The waypoint itself is looked for in
    // the root group after the search is left.
    EXPECT_TRUE(Results().empty());
    EXPECT_EQ(S.u16SearchResultListCount, 0);
    // Still in the root group.
    Key(KEYBIT_EXIT);
    Key(KEYBIT_EXIT);
    EXPECT_GE(Row(t.u16Solo), 0);
    // The navigated route is global, and left filled it would make later cases' deletes of these
    // waypoints be refused.
    nav_task::g_tNavData.s_CurrentRoute = ROUTE{};
}

// ---- Case-blind substring search, both text forms.
struct StristrCase {
    const char *pcName;
    const char *pcSource;
    const char *pcFind;
    int nAt;     // offset of the 8-bit match in characters, -1 none
    int nWideAt; // the same in the 16-bit form
};

// The wide form is read in a 16-bit language set through the database: a
// fresh one, as a case before may have left the language's key held by a
// stronger writer, or the database full.
class NavStristrTest : public testing::TestWithParam<StristrCase> {
protected:
    void SetUp() override { H_DATABASE_vInit(); }
};

// Builds a 16-bit text with the high byte first, so "ab" becomes 00 61 00 62 00 00. The two
// closing zero bytes are added by count, because a literal would end at its first zero. Only
// characters below 256 can be made this way.
std::string Wide(const char *pc)
{
    std::string s;
    for (; *pc != 0; ++pc) {
        s += '\0';
        s += *pc;
    }
    s += std::string(2, '\0');
    return s;
}

TEST_P(NavStristrTest, EightBitAndWide)
{
    const StristrCase &c = GetParam();
    const char *pcHit = stristr(c.pcSource, c.pcFind);
    EXPECT_EQ(pcHit == nullptr ? -1 : static_cast<int>(pcHit - c.pcSource), c.nAt) << "8-bit";
    // The wide form: 16-bit characters, letters below 256 compared folded.
    SetU32(FCID("SLNG"), LANGUAGE_ENGLISH_UNICODE);
    // Storing the language is not enough. The text functions go by what this call reads from the
    // database, so it has to follow each change of SLNG.
    U_WSTRING_vUpdateCurrentLanguage();
    const std::string sSource = Wide(c.pcSource);
    const std::string sFind = Wide(c.pcFind);
    const char *pcWideHit = U_WSTRING_pw_stristr(sSource.data(), sFind.data());
    // English is set again before the result is judged, so the other cases do not inherit the wide
    // language.
    SetU32(FCID("SLNG"), LANGUAGE_ENGLISH);
    U_WSTRING_vUpdateCurrentLanguage();
    // The offset is in bytes, halved to give characters. -1 stands for no match and is not halved.
    EXPECT_EQ(pcWideHit == nullptr ? -1 : static_cast<int>(pcWideHit - sSource.data()) / 2, c.nWideAt) << "wide";
}

// In "aXbxc" the X at 1 is followed by b, so the search for "xC" must go on to 3. A blank is 0x20
// and the end of a text 0x00, which differ only in the bit the 8-bit form leaves out. "b " against
// "ab" checks that the end is not taken for a blank.
INSTANTIATE_TEST_SUITE_P(
    Table, NavStristrTest,
    testing::Values(StristrCase{"EmptyFindsTheStart", "Solo", "", 0, 0}, StristrCase{"Start", "Solo", "so", 0, 0},
                    StristrCase{"End", "Solo", "LO", 2, 2}, StristrCase{"EarlierCaseWins", "aXbxc", "xC", 3, 3},
                    StristrCase{"RetryAfterPartial", "aab", "ab", 1, 1},
                    StristrCase{"Missing", "Solo", "sox", -1, -1},
                    StristrCase{"LongerThanSource", "So", "Sol", -1, -1},
                    StristrCase{"SpaceNeverMatchesTheEnd", "ab", "b ", -1, -1},
                    // The 8-bit form leaves bit 0x20 out after the first
                    // character ("@" meets a grave accent); the wide one
                    // folds letters only.
                    StristrCase{"BitTwentyIgnoredInEightBitOnly", "a`", "a@", 0, -1}),
    [](const testing::TestParamInfo<StristrCase> &i) { return std::string(i.param.pcName); });

// In a 16-bit language the date text is twice as long as the 12 bytes the
// first layout gave it; both the dialog's row and the criteria hold it.
TEST_F(NavSearchTest, InAWideLanguageDatesAndNamesAreComparedAsWideTexts)
{
    SetU32(FCID("SLNG"), LANGUAGE_ENGLISH_UNICODE);
    U_WSTRING_vUpdateCurrentLanguage();
    T_NAV_pGetWaypoint(t.u16Solo)->u32DateTime = 1699960000U;
    SetU32(FCID("IDTM"), 1699960000U);
    T_NAV_GROUP_vSearchByDate(0);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Field(0).string_len, 8);
    // string_len counts characters and this length counts bytes, so 8 characters of date fill 16
    // bytes.
    EXPECT_EQ(U_WSTRING_u32w_strlen(Field(0).value_string, TRUE), 16U);
    GoToRow(1);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(ResultNames(), std::vector<std::string>{"Solo"});
    EXPECT_EQ(U_WSTRING_u32w_strlen(T_NAV_GROUP_pSearchCriteria()->sDateTime, TRUE), 16U);

    T_NAV_GROUP_vSearchByName(0);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Field(0).type, EDIT_TYPE_CHAR_U);
    EXPECT_EQ(Field(0).string_len, 5);
    // Three characters and the terminator at two bytes each are the 8 bytes copied. The blank at
    // the end must be trimmed in the wide form as well, or "Solo" would not be found.
    std::memcpy(Field(0).value_string, Wide("OL ").data(), 8);
    GoToRow(1);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(ResultNames(), std::vector<std::string>{"Solo"});
    SetU32(FCID("SLNG"), LANGUAGE_ENGLISH);
    U_WSTRING_vUpdateCurrentLanguage();
}

// ---- A damaged tree: a group linked below itself and a body chain that
// loops still end the walk, each item listed once.
TEST_F(NavSearchTest, AGroupLinkedBelowItselfIsWalkedOnce)
{
    GROUP_SLOT *pC = T_NAV_pGetGroupSlot(t.u16C);
    GROUP_SLOT *pBody = T_NAV_pGetGroupSlot(pC->header.u16FirstBodyIndex);
    ASSERT_NE(pBody, nullptr);
    // Group A is linked below C, which itself lies below it, so a walk that kept no record would
    // go round without end.
    pBody->body.u16Item[11] = t.u16A;
    // C's body block now names itself as the next one, a second loop that lies in the chain and
    // not in the tree. C and WC must still come out once each.
    pBody->body.u16NextIndex = pC->header.u16FirstBodyIndex;
    Search(T_NAV_GROUP_vSearchByName, {"C"});
    EXPECT_EQ(ResultNames(), (std::vector<std::string>{"C", "WC"}));
}

// ---- The 10 km edge against RhumbSolve: waypoints 9.95 km and 10.05 km from
// a boat off the equator, in eight directions.
TEST_F(NavSearchTest, TenKilometresReachesTheWaypointsRhumbSolvePutsWithin)
{
    ASSERT_STRNE(CORVEL_RHUMBSOLVE, "") << "RhumbSolve not found (geographiclib-tools, tools/deps/navmath.txt)";
    const POSITION boat{44.5, -68.25};
    POINT ptBoat{};
    (void)nv_DegrToMeter(&boat, &ptBoat);
    // ILAT takes the Mercator y and ILON the x, the other way round from the order of a point. At
    // 44.5 degrees a Mercator metre is stretched by 1 / cos 44.5, about 1.4, so a search that
    // measured plain chart distance would put even the near waypoints beyond 10 km.
    SetS32(FCID("ILAT"), ptBoat.y);
    SetS32(FCID("ILON"), ptBoat.x);
    SetU32(FCID("SUDS"), U_KM);
    std::vector<std::string> vLines;
    for (int i = 0; i < 8; ++i) {
        for (double dMetres : {9950.0, 10050.0}) {
            char ac[96];
            // Each line holds a start, an azimuth and a distance in metres. The azimuths run 10,
            // 55, 100 up to 325, so no waypoint lies due north, east, south or west. The near
            // distance comes first, which the names below rely on.
            std::snprintf(ac, sizeof ac, "%.15g %.15g %d %.3f", boat.lat, boat.lon, i * 45 + 10, dMetres);
            vLines.push_back(ac);
        }
    }
    const std::vector<std::array<double, 3>> vAt = rhumb_reference::Solve("-p 9", vLines);
    std::vector<std::string> vInside;
    for (size_t n = 0; n < vAt.size(); ++n) {
        const POSITION at{vAt[n][0], vAt[n][1]};
        POINT pt{};
        (void)nv_DegrToMeter(&at, &pt);
        // An even index is the 9950 m point, named I, and an odd one the 10050 m point, named O. n
        // / 2 is the direction 0 to 7, so one digit is enough: index 5 gives "O2".
        const char acName[3] = {n % 2 == 0 ? 'I' : 'O', static_cast<char>('0' + n / 2), 0};
        WAYPOINT wp = nav_task_test::Waypoint(acName, pt.x, pt.y);
        wp.u32DateTime = 7;
        const U16 u16Slot = T_NAV_nAddWaypoint(&wp, FALSE);
        ASSERT_LT(u16Slot, NAV_WAYPOINT_SLOTS);
        ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(t.u16Empty, u16Slot));
        if (n % 2 == 0) {
            vInside.push_back(acName);
        }
    }
    // Guards against a short answer from the tool, with which the comparison at the end could pass
    // on fewer directions.
    ASSERT_EQ(vInside.size(), 8U);
    Search(T_NAV_GROUP_vSearchByDistance, {"0", "10"});
    // 10 km x 0.539957 is 5.39957 nautical miles, the edge that the waypoints 50 m to either side
    // are tested against.
    EXPECT_NEAR(T_NAV_GROUP_pSearchCriteria()->fDistanceMax, 5.39957, 1e-9);
    std::vector<std::string> vFound;
    for (const std::string &s : ResultNames()) {
        if (s[0] == 'I' || s[0] == 'O') {
            vFound.push_back(s);
        }
    }
    EXPECT_EQ(vFound, Sorted(vInside));
}

} // namespace

// ---- Waypoint settings and the mark's icon, over any view.
namespace {

// Fixture for the dialogs that open over another view. It shuts the window that the search fixture
// opened, so a dialog seen afterwards was opened by the case itself, and drops the clicks made so
// far.
class NavWaypointSettingsTest : public NavSearchTest {
protected:
    void SetUp() override
    {
        NavSearchTest::SetUp();
        T_NAV_GROUP_vShutdown();
        (void)TakeClicks();
    }
    static U32 Fetch(FOURCHARID fcid) { return nav_task_test::GetU32(fcid); }
    static BOOLEAN FetchBool(FOURCHARID fcid)
    {
        // Starts at 2, which is neither TRUE nor FALSE, so a fetch that writes nothing cannot pass
        // for a stored value.
        BOOLEAN b = 2;
        (void)H_DATABASE_bFetchBoolean(fcid, &b, nullptr, nullptr);
        return b;
    }
};

TEST_F(NavWaypointSettingsTest, SettingsWithoutADefaultIconStartFromTheIceIconAndSaveBoth)
{
    H_DATABASE_vDeleteEntry(FCID("SWDI"));
    SetBool(FCID("STOS"), TRUE);
    SetBool(FCID("SICE"), TRUE);
    T_NAV_vScreenWaypointSettings();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(TakeClicks().good, 1);
    EXPECT_STREQ(U_LANG_pcText(Dialog()->parent.strTitle), "Waypoint Settings");
    EXPECT_EQ(Dialog()->parent.nHeight, 256);
    EXPECT_EQ(S.eMode, MODE_WAYPOINTSETTINGS);
    // The icon is stored as soon as the dialog opens, before anything is saved, and STOS falls
    // back to FALSE with it. The TRUE read at the end therefore comes from the dialog and not from
    // the setup.
    EXPECT_EQ(Fetch(FCID("SWDI")), 82U);
    EXPECT_EQ(FetchBool(FCID("STOS")), FALSE) << "reset with the default icon";
    EXPECT_EQ(static_cast<U8>(Field(1).value_string[0]), 82);
    Cursor(CURSOR_WEST);
    Cursor(CURSOR_WEST); // All -> Environment -> Fish: icon 3 first
    GoToRow(2);
    Cursor(CURSOR_WEST); // Default -> Select
    GoToRow(3);
    Cursor(CURSOR_EAST);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Fetch(FCID("SWDI")), 3U);
    EXPECT_EQ(FetchBool(FCID("STOS")), TRUE);
    EXPECT_EQ(S.eInputState, STATE_SLEEP);
    EXPECT_FALSE(Key(KEYBIT_EXIT)) << "the keys went back with the dialog";
}

TEST_F(NavWaypointSettingsTest, SettingsKeepAValidDefaultIconAndTheirExitChangesNothing)
{
    SetU32(FCID("SWDI"), 48);
    SetBool(FCID("STOS"), TRUE);
    T_NAV_vScreenWaypointSettings();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(static_cast<U8>(Field(1).value_string[0]), 48);
    // Row 2 is the Default or Select choice, and a STOS of TRUE shows as 1.
    EXPECT_EQ(Field(2).value_string[0], 1);
    Key(KEYBIT_EXIT);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Fetch(FCID("SWDI")), 48U);
    EXPECT_EQ(FetchBool(FCID("STOS")), TRUE);
    EXPECT_EQ(S.eInputState, STATE_SLEEP);
}

TEST_F(NavWaypointSettingsTest, TheMarksIconDialogPlacesTheMarkWhereTheBoatWasWithTheIcon)
{
    SetU32(FCID("SWDI"), 5);
    SetS32(FCID("ILAT"), 2000);
    SetS32(FCID("ILON"), 3000);
    SetU32(FCID("IPFI"), 2);
    T_NAV_vScreenSelectIconForVesselMark();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_STREQ(U_LANG_pcText(Dialog()->parent.strTitle), "New Waypoint Icon");
    EXPECT_EQ(Dialog()->parent.nHeight, 202);
    EXPECT_TRUE(g_tNavEdit.bMarkFlag);
    // The icon row starts at the default icon, 5. The choice made below belongs to this one mark.
    EXPECT_EQ(Field(1).value_string[0], 5);
    // The boat moves on before the icon is chosen.
    SetS32(FCID("ILAT"), 9000);
    GoToRow(1);
    Cursor(CURSOR_WEST); // icon 6
    // Pressed on the icon row, this key finishes the dialog and places the mark, with no step down
    // to another row.
    Key(0x80);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_FALSE(g_tNavEdit.bMarkFlag);
    // CLWC holds the slot of the waypoint just made, which is how the case finds it without
    // knowing its name.
    const U32 u32Slot = Fetch(FCID("CLWC"));
    ASSERT_LT(u32Slot, NAV_WAYPOINT_SLOTS);
    const WAYPOINT *pWp = T_NAV_pGetWaypoint(u32Slot);
    EXPECT_EQ(pWp->u8Icon, 6);
    // x comes from ILON and y from ILAT as they stood when the dialog opened. A y of 9000 would
    // mean that the position was read again when the icon was chosen.
    EXPECT_EQ(pWp->pt.x, 3000);
    EXPECT_EQ(pWp->pt.y, 2000);
    EXPECT_EQ(S.eInputState, STATE_SLEEP);
}

TEST_F(NavWaypointSettingsTest, TheMarksIconDialogNeedsAFix)
{
    // Removing both position entries is what takes the fix away. The refusal must come before a
    // dialog opens and leave the input state asleep.
    H_DATABASE_vDeleteEntry(FCID("ILAT"));
    H_DATABASE_vDeleteEntry(FCID("ILON"));
    (void)AlarmTexts();
    T_NAV_vScreenSelectIconForMark();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(TakeClicks().bad, 1);
    EXPECT_EQ(AlarmTexts(), std::vector<std::string>{"GPS Fix required for this operation"});
    EXPECT_EQ(S.eInputState, STATE_SLEEP);
}

} // namespace

// ---- Reviewed pictures (tests/navscreens/png; regenerate with
// CORVEL_REGENERATE_PNG=1 ctest -L nav-dialogs from the build folder, then
// look at every picture before committing).
#include "g_buffers.h"
#include "g_string.h"
#include "shell_hooks.h"
#include "shell_test_support.h"
#include "u_fonts.h"

namespace {

class NavSearchDrawTest : public NavSearchTest {
protected:
    void SetUp() override
    {
        InstallNoDataBoxColumn();
        NavSearchTest::SetUp();
    }
};

// The name row of "Search By Name" shows its label; its editor is titled
// "Name". The distance rows show only their labels.
TEST_F(NavSearchDrawTest, SearchDialogs)
{
    T_NAV_GROUP_vSearchByName(0);
    std::strcpy(Field(0).value_string, "XP");
    EXPECT_EQ(Shot("nav_search_by_name"), "");
    Cursor(CURSOR_EAST);
    EXPECT_EQ(Shot("nav_search_name_editor"), "");
    // The first EXIT closes the name editor and the second the dialog, so the distance dialog is
    // drawn without either behind it.
    Key(KEYBIT_EXIT);
    Key(KEYBIT_EXIT);
    T_NAV_GROUP_vSearchByDistance(0);
    EXPECT_EQ(Shot("nav_search_by_distance"), "");
}

TEST_F(NavSearchDrawTest, ResultsWithTheHighlightedResultsPath)
{
    Search(T_NAV_GROUP_vSearchByName, {"W0"});
    HighlightResult(static_cast<U16>(IndexOf({"W02", "RTE"})));
    EXPECT_EQ(Shot("nav_search_results"), "");
}

TEST_F(NavSearchDrawTest, WaypointSettingsOverAView)
{
    T_NAV_GROUP_vShutdown();
    SetU32(FCID("SWDI"), 3);
    T_NAV_vScreenWaypointSettings();
    // The window is shut here, so the picture is drawn with the settings dialog's own render
    // function.
    EXPECT_EQ(Shot("nav_waypoint_settings", T_NAV_GROUP_vWaypointSettingsRender), "");
}

// The selection arrows of a highlighted list or icon row stay clear of the
// row's label, however wide the label runs in the font: inside the highlight
// frame, the label's columns read the same whether the row is highlighted
// or not. Rows: "Icon Category" (list), "Default waypoint icon" (icons),
// "New Waypoint Icon" (list).
class NavArrowClearOfLabelTest : public NavSearchDrawTest, public testing::WithParamInterface<int> {
protected:
    // The settings dialog drawn on a fresh 800 x 480 picture, and one pixel
    // of it (y counted upward from the bottom row).
    static std::vector<U32> Screen()
    {
        // Pixels are 16 bits wide, two to a U32, hence half of 800 x 480. The bitmap draws into
        // this vector, which is then returned as the picture.
        std::vector<U32> vPixels(800 * 480 / 2, 0);
        BITMAP bmp{};
        G_BUFFERS_pCreateBitmap(800, 480, &bmp, vPixels.data());
        WINDOW_SPECIFICATION spec{};
        T_NAV_GROUP_vWaypointSettingsRender(&bmp, &spec);
        return vPixels;
    }
    static U16 Pixel(const std::vector<U32> &v, S32 x, S32 y)
    {
        const auto *p = reinterpret_cast<const U16 *>(v.data());
        // Rows are stored from the top down while y counts up, so y 0 is stored row 479 and y 479
        // is row 0.
        return p[static_cast<size_t>(479 - y) * 800 + static_cast<size_t>(x)];
    }
};

TEST_P(NavArrowClearOfLabelTest, LabelColumnsUntouchedByTheHighlight)
{
    T_NAV_GROUP_vShutdown();
    SetU32(FCID("SWDI"), 3);
    T_NAV_vScreenWaypointSettings();
    ASSERT_NE(Dialog(), nullptr);
    const int iRow = GetParam();
    const POPUP_WINDOW &w = Dialog()->parent;
    const S32 x = w.ptAnchor.x;
    // The title takes 40 pixels and each row 54, counted down from the dialog's upper edge. At a
    // height of 256, row 0 starts 162 above the anchor and row 2 starts 54 above it.
    const S32 yRow = w.ptAnchor.y + w.nHeight - 40 - 54 * (iRow + 1);
    const char *const *ppLabel = Field(iRow).name;
    const S32 xLabelEnd = x + 11 + static_cast<S32>(G_STRING_u32GetWidth(myriad_pro_size17_font_def_ptr, ppLabel));
    // The plain picture is taken with the highlight one row further down, then North brings it
    // onto the row under test. Going down first is needed because GoToRow cannot climb. It also
    // means that each tested row must have another below it.
    GoToRow(iRow + 1);
    const std::vector<U32> vPlain = Screen();
    Cursor(CURSOR_NORTH);
    ASSERT_EQ(Current(), iRow);
    const std::vector<U32> vCurrent = Screen();
    int nChanged = 0;
    S32 xFirst = -1;
    // Three pixels are left out at the top and bottom, and the columns start four in from the
    // edge, so the highlight's frame is not counted as a change.
    for (S32 y = yRow + 3; y < yRow + 54 - 3; ++y) {
        for (S32 xCol = x + 4; xCol <= xLabelEnd + 3; ++xCol) {
            if (Pixel(vPlain, xCol, y) != Pixel(vCurrent, xCol, y)) {
                ++nChanged;
                // Keeps the leftmost changed column for the message, with -1 standing for none
                // found yet.
                xFirst = xFirst < 0 ? xCol : std::min(xFirst, xCol);
            }
        }
    }
    EXPECT_EQ(nChanged, 0) << U_LANG_pcText(ppLabel) << ": the highlight draws from column " << xFirst
                           << ", the label ends at " << xLabelEnd;
}

// Rows 0 to 2 are the ones with arrows. Row 3 is the save row, which gives row 2 the neighbour
// below that the case needs.
INSTANTIATE_TEST_SUITE_P(SettingsRows, NavArrowClearOfLabelTest, testing::Values(0, 1, 2));

} // namespace
