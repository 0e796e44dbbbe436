// The route, track and group dialogs: default names, the refusals, the
// copies, the edits written back and the discard of a new group or route.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "g_buffers.h"
#include "h_database.h"
#include "item_priority.h"
#include "lang_text.h"
#include "nav_window_fixture.h"
#include "shell_hooks.h"
#include "shell_test_support.h"
#include "t_nav.h"
#include "t_nav_group_edit.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_screen_hooks.h"
#include "t_nav_twr.h"
#include "u_lang.h"
#include "u_wstring.h"

using namespace nav_window_test;

namespace {

// Opens the waypoint window with a GPS fix and drives its edit dialogs by key presses. The helpers
// read the dialog's rows, walk to the action row and look items up in the list the window shows.
class RouteDialogTest : public NavWindowTest {
protected:
    void SetUp() override
    {
        NavWindowTest::SetUp();
        OpenWithAFix();
    }
    void TearDown() override
    {
        // Some tests switch to a 16-bit language. English is put back before the window is torn
        // down, so the next test starts with 8-bit texts.
        shell_test::SetLanguage(LANGUAGE_ENGLISH);
        NavWindowTest::TearDown();
    }
    POPUP_EDIT_WINDOW *Dialog() const
    {
        // The popup pointer serves several kinds of popup. Only the active flag and the edit
        // window's key handler tell that this one has edit rows, so an alarm or a question gives
        // null here and counts as no dialog.
        auto *p = reinterpret_cast<POPUP_EDIT_WINDOW *>(S.pPopupWindow);
        return (p != nullptr && p->parent.bActive && p->parent.pKeyHandleFunc == T_NAV_GROUP_bEditWindowHandleKeys)
                   ? p
                   : nullptr;
    }
    std::string Title() const { return Dialog() ? U_LANG_pcText(Dialog()->parent.strTitle) : ""; }
    // Needs an open dialog: the pointer is used unchecked.
    EDIT_FIELD &Field(int i) const { return Dialog()->pEditFields[i]; }
    // The highlighted row is the one whose highlight is not negative. The rows end at an entry
    // without a name; -1 means no row is highlighted.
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
    // Walks to the action row and presses East on it.
    void Save()
    {
        // Rows differ in number between the dialogs, so the action row is found by its type. Eight
        // steps at most, so that a dialog without such a row fails below instead of looping.
        for (int i = 0; i < 8 && Field(Current()).type != EDIT_TYPE_SAVE; ++i) {
            Cursor(CURSOR_SOUTH);
        }
        ASSERT_EQ(Field(Current()).type, EDIT_TYPE_SAVE);
        Cursor(CURSOR_EAST);
    }
    // Types a new first letter through the character editor.
    void StepFirstLetter()
    {
        // East opens the editor on the first character, South steps that character one letter
        // back, as from "RTE" to "QTE", and EXIT leaves the editor but not the dialog.
        Cursor(CURSOR_EAST);
        g_tNavEdit.bEditMenuChange = TRUE; // as the view task's drawing of the editor does
        Cursor(CURSOR_SOUTH);
        Key(KEYBIT_EXIT);
    }
    // The number the next new group will get, as the database holds it: 2 once "GP001" has been
    // given out.
    S32 Sgid() const
    {
        S32 s = 0;
        (void)H_DATABASE_bFetchS32(FCID("SGID"), &s, nullptr, nullptr);
        return s;
    }
    // Looks at the list the window shows at the moment, not at the store: an item of another group
    // is stored but not listed.
    bool Listed(U16 u16Uid) const
    {
        for (U32 i = 0; i < S.u16ListCount; ++i) {
            if (S.au16ListIDs[i] == u16Uid) {
                return true;
            }
        }
        return false;
    }
    U16 AddRoute(const char *pcName)
    {
        ROUTE r{};
        r.nCount = 1;
        // The time must not be 0, since a route slot with time 0 is taken for unused in these
        // tests.
        r.u32DateTime = 77;
        r.anWaypoint[0] = t.u16Solo;
        std::strncpy(r.sName, pcName, sizeof r.sName - 1);
        // Gives the bare slot index, not a uid, or NAV_UID_NONE when the store refuses.
        return T_NAV_nAddRoute(&r);
    }
    U16 AddTrack(const char *pcName)
    {
        static TRACK s_Track;
        // The record is static and outlives the call, so it is cleared each time to keep nothing
        // of the track before.
        std::memset(&s_Track, 0, sizeof s_Track);
        s_Track.sHeader.u16Count = 2;
        s_Track.aDelta[0] = {5, 5, 0};
        return T_NAV_nAddTrack(&s_Track, 4000, pcName, TRUE);
    }
};

// ---- Default names.

struct RouteNameCase {
    const char *pcName;
    int iRoutesStored; // routes in slots 0.. before the dialog opens
    bool bWide;
    // A std::string, because 16-bit names contain zero bytes at which a C string would end.
    std::string sWant; // the name row's bytes
};

class RouteDefaultNameTest : public RouteDialogTest, public testing::WithParamInterface<RouteNameCase> {};

TEST_P(RouteDefaultNameTest, NewRouteTakesTheFirstFreeSlotsNumber)
{
    const RouteNameCase &c = GetParam();
    (void)T_NAV_GROUP_DATA_bRemoveLink(t.u16Root, t.u16Route);
    // The fixture's own route is unlinked and deleted so that slot 0 is free and the numbering can
    // start at 1.
    ASSERT_TRUE(T_NAV_bDeleteRoute(NAV_u16RouteIndex(t.u16Route), TRUE));
    for (int i = 0; i < c.iRoutesStored; ++i) {
        // Checks that the routes fill the slots from 0 without a gap. With two stored, slots 0 and
        // 1 are taken, the first free one is slot 2 and the name is RT003.
        ASSERT_EQ(AddRoute("R"), i);
    }
    if (c.bWide) {
        // Switched before the dialog opens, because the name is built in the text form of the
        // language in use.
        shell_test::SetLanguage(LANGUAGE_ENGLISH_UNICODE);
    }
    T_NAV_GROUP_vNewRoute(0);
    ASSERT_NE(Dialog(), nullptr);
    if (!c.bWide) {
        EXPECT_EQ(Title(), "New Route");
    }
    const U32 u32Bytes = static_cast<U32>(c.sWant.size());
    // Compares two bytes beyond the name, as a 16-bit text ends in two zero bytes. The length is
    // given, since a wide name begins with a zero byte and would otherwise read as empty.
    EXPECT_EQ(std::string(Field(0).value_string, u32Bytes + 2), c.sWant + std::string(2, '\0'));
    EXPECT_EQ(Field(0).type, c.bWide ? EDIT_TYPE_CHAR_U : EDIT_TYPE_CHAR);
    // The navigation task's saved route takes the same name from the store.
    const char *pcHook = T_NAV_GROUP_pGetDefaultRouteName();
    ASSERT_NE(pcHook, nullptr);
    EXPECT_EQ(std::string(pcHook, u32Bytes), c.sWant);
}

// The wide name has two digits, "RT01", in eight bytes. Its literal is split before each digit:
// "\0" directly followed by a digit would be read as one longer octal escape. The length 8 keeps
// the zeros inside the string.
INSTANTIATE_TEST_SUITE_P(
    Table, RouteDefaultNameTest,
    testing::Values(RouteNameCase{"EmptyStore", 0, false, "RT001"}, RouteNameCase{"TwoStored", 2, false, "RT003"},
                    RouteNameCase{"WideLanguage", 0, true, std::string("\0R\0T\0" "0\0" "1", 8)}),
    [](const testing::TestParamInfo<RouteNameCase> &i) { return std::string(i.param.pcName); });

TEST_F(RouteDialogTest, GroupNumberIsGivenBackOnlyByExit)
{
    // Without a stored number the counting starts at 1, whatever earlier tests have left behind.
    H_DATABASE_vDeleteEntry(FCID("SGID"));
    T_NAV_GROUP_vNewGroup(0);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Title(), "Create New Group");
    EXPECT_STREQ(Field(0).value_string, "GP001");
    // The number is taken when the dialog opens, not when the group is saved: GP001 is shown and
    // the database already holds 2.
    EXPECT_EQ(Sgid(), 2);
    Key(KEYBIT_EXIT);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(Sgid(), 1) << "EXIT gives the number back";

    T_NAV_GROUP_vNewGroup(0);
    EXPECT_STREQ(Field(0).value_string, "GP001");
    Save(); // "Add Items"
    EXPECT_EQ(Dialog(), nullptr);
    // Saved, the group keeps its number, so the next one would be GP002.
    EXPECT_EQ(Sgid(), 2);
    EXPECT_EQ(S.eMode, MODE_EDIT_GROUP);
    const GROUP_SLOT *pNew = T_NAV_pGetGroupSlot(S.u16CurrentEditGroupID);
    ASSERT_NE(pNew, nullptr);
    EXPECT_STREQ(pNew->header.sName, "GP001");
    EXPECT_EQ(pNew->header.u16ParentIndex, t.u16Root);
    EXPECT_EQ(T_NAV_GROUP_u16HighlightedItem(), S.u16CurrentEditGroupID);
}

// ---- Refusals.

TEST_F(RouteDialogTest, SaveAsWithTheSourcesNameIsRefusedAndTheDialogStays)
{
    // The dialog opens with the source's own name in the row, so saving without touching it is
    // enough to be refused.
    for (U16 u16Source : {t.u16Route, t.u16Track}) {
        SCOPED_TRACE(u16Source);
        HighlightRowOf(u16Source);
        if (u16Source == t.u16Route) {
            T_NAV_GROUP_vSaveAsRoute(0);
        } else {
            T_NAV_GROUP_vSaveAsTrack(0);
        }
        ASSERT_NE(Dialog(), nullptr);
        (void)TakeClicks();
        Save();
        EXPECT_NE(Dialog(), nullptr);
        EXPECT_EQ(TakeClicks().bad, 1);
        EXPECT_EQ(AlarmTexts(), std::vector<std::string>{"You must specify a new name"});
        // The refusal leaves the dialog open; it is closed by hand so that the next round sees its
        // own dialog and not this one.
        Dialog()->parent.bActive = FALSE;
    }
}

TEST_F(RouteDialogTest, AFullStoreRefusesWithItsOutOfMemoryError)
{
    // Filled up to what the store's areas take.
    for (U32 i = 1; i < NAV_ROUTE_SLOTS && AddRoute("R") != NAV_UID_NONE; ++i) {
    }
    // Counts from 1 because the fixture's track already holds a slot; every one of the remaining
    // additions must succeed.
    for (U32 i = 1; i < NAV_TRACK_SLOTS; ++i) {
        ASSERT_NE(AddTrack("T"), NAV_UID_NONE);
    }
    T_NAV_GROUP_vNewRoute(0);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(TakeClicks().bad, 1);
    EXPECT_EQ(AlarmTexts(), std::vector<std::string>{"No more routes can be saved. Out of route memory."});

    struct Case {
        U16 u16Source;
        // The refusal comes on opening: a dialog whose result could not be stored does not appear
        // at all.
        void (*pfnOpen)(U32);
        const char *pcError;
    };
    for (const Case &c : {Case{t.u16Route, T_NAV_GROUP_vSaveAsRoute, "No more routes can be saved. Out of route memory."},
                          Case{t.u16Track, T_NAV_GROUP_vSaveAsTrack, "No more tracks can be saved. Out of track memory."}}) {
        SCOPED_TRACE(c.pcError);
        HighlightRowOf(c.u16Source);
        (void)TakeClicks();
        c.pfnOpen(0);
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_EQ(TakeClicks().bad, 1);
        EXPECT_EQ(AlarmTexts(), std::vector<std::string>{c.pcError});
    }
}

// Made with a GPS that gives no date (GGA sentences only), a new waypoint
// or route takes the unit's clock: undated, the group tree refused it and
// the next collection deleted it.
TEST_F(RouteDialogTest, NewItemsWithoutAGpsDateTakeTheClock)
{
    // Takes the GPS date out of the database while the position stays, so the dialogs still open.
    H_DATABASE_vDeleteEntry(FCID("IDTM"));
    const struct {
        const char *pcWhat;
        void (*pfnOpen)(U32);
    } aCases[] = {{"waypoint", T_NAV_GROUP_vNewWaypoint}, {"route", T_NAV_GROUP_vNewRoute}};
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.pcWhat);
        // The clock is read before opening and after saving. The stored time must lie between the
        // two, which holds even if a second passes meanwhile.
        const U32 u32Before = static_cast<U32>(time(nullptr));
        c.pfnOpen(0);
        ASSERT_NE(Dialog(), nullptr);
        // Copied before saving, since the dialog and its rows are gone afterwards. The name is
        // what finds the new item in the store.
        const std::string sName = Field(0).value_string;
        Save();
        const U32 u32After = static_cast<U32>(time(nullptr));
        U32 u32Date = 0;
        U16 u16New = NAV_UID_NONE;
        // Waypoints are searched first, then routes if none matched, so one loop body serves both
        // cases. u16New doubles as the stop condition of both searches.
        for (U32 i = 0; i < NAV_WAYPOINT_SLOTS && u16New == NAV_UID_NONE; ++i) {
            const WAYPOINT *p = T_NAV_pGetWaypoint(i);
            // The status is checked together with the name, so that a slot not in use cannot match
            // by leftover text.
            if (p->u8Status == NAV_SLOT_WAYPOINT && sName == p->sName) {
                u16New = static_cast<U16>(i);
                u32Date = p->u32DateTime;
            }
        }
        for (U32 i = 0; i < NAV_ROUTE_SLOTS && u16New == NAV_UID_NONE; ++i) {
            const ROUTE *p = T_NAV_pGetRoute(i);
            // An undated route would be passed over here and reported as stored nowhere.
            if (p->u32DateTime != 0 && sName == p->sName) {
                u16New = static_cast<U16>(NAV_UID_ROUTE | i);
                u32Date = p->u32DateTime;
            }
        }
        ASSERT_NE(u16New, NAV_UID_NONE) << sName << " stored nowhere";
        EXPECT_GE(u32Date, u32Before);
        EXPECT_LE(u32Date, u32After);
        EXPECT_TRUE(Listed(u16New));
    }
}

TEST_F(RouteDialogTest, NewRouteAndGroupAreRefusedOutsideAGroup)
{
    (void)T_NAV_GROUP_bEnterRoute(t.u16Route, NAV_UID_NONE);
    // The list shows a route's waypoints now, a place where neither a route nor a group can be
    // filed.
    T_NAV_GROUP_vNewRoute(0);
    EXPECT_EQ(Dialog(), nullptr);
    T_NAV_GROUP_vNewGroup(0);
    EXPECT_EQ(Dialog(), nullptr);

    // Back in a group the place is right but the position is missing, so the refusal must now come
    // from the lack of a fix and name it.
    H_DATABASE_vDeleteEntry(FCID("ILAT"));
    (void)T_NAV_GROUP_bEnterGroup(t.u16Root, NAV_UID_NONE);
    (void)TakeClicks();
    T_NAV_GROUP_vNewRoute(0);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(TakeClicks().bad, 1);
    EXPECT_EQ(AlarmTexts(), std::vector<std::string>{"GPS Fix required for this operation"});
}

TEST_F(RouteDialogTest, ABlankNameSavesNothing)
{
    T_NAV_GROUP_vNewRoute(0);
    ASSERT_NE(Dialog(), nullptr);
    // Four bytes: three blanks and the terminator.
    std::memcpy(Field(0).value_string, "   ", 4);
    Save(); // "Plan Route"
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(S.eMode, MODE_BROWSE);
    // The creation mark must stay off, for a later discard would otherwise treat some other route
    // as newly made.
    EXPECT_EQ(g_tNavEdit.bNewRouteCreated, 0U);
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
        const ROUTE *p = T_NAV_pGetRoute(i);
        // Apart from the fixture's route every slot must be empty, by count as well as by time.
        EXPECT_TRUE(i == NAV_u16RouteIndex(t.u16Route) || (p->nCount == 0 && p->u32DateTime == 0)) << i;
    }
}

TEST_F(RouteDialogTest, ARouteInUseIsEditedOnlyFromTheChart)
{
    // Travelling the route is what puts it in use; the next line makes sure of it before the
    // refusal is tested.
    T_NAV_vTravelSavedRoute(NAV_u16RouteIndex(t.u16Route), 0, FALSE);
    ASSERT_TRUE(T_NAV_bIsRouteActive(NAV_u16RouteIndex(t.u16Route)));
    HighlightRowOf(t.u16Route);
    (void)TakeClicks();
    (void)AlarmTexts();
    T_NAV_GROUP_vEditRoute(0);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(TakeClicks().bad, 1);
    EXPECT_EQ(AlarmTexts(), std::vector<std::string>{"The selected data is in use and cannot be edited"});
    // The same route, still active, opens through the chart's entry, so the refusal belongs to the
    // window's menu and not to the dialog.
    EXPECT_TRUE(T_NAV_bScreenEditRoute(NAV_u16RouteIndex(t.u16Route)));
    EXPECT_NE(Dialog(), nullptr);
}

// ---- Name texts: trailing blanks go, the first character stays, in both
// text forms.
struct NameCase {
    const char *pcName;
    // Selects both the language and the text form handed to the functions.
    bool bWide;
    std::string sRow;  // the row's bytes
    std::string sWant; // the stored name's bytes up to its terminator
};

// These functions work on plain buffers, so no window or store is set up; the language is all
// there is to restore.
class NameTextTest : public testing::TestWithParam<NameCase> {
protected:
    void TearDown() override { shell_test::SetLanguage(LANGUAGE_ENGLISH); }
};

TEST_P(NameTextTest, TakenFromTheRow)
{
    const NameCase &c = GetParam();
    shell_test::SetLanguage(c.bWide ? LANGUAGE_ENGLISH_UNICODE : LANGUAGE_ENGLISH);
    // Zeroed and larger than any row in the table, so that each text is followed by a terminator
    // in either form.
    char acRow[24] = {};
    std::memcpy(acRow, c.sRow.data(), c.sRow.size());
    char acOut[NAV_WAYPOINT_NAME_BYTES];
    // Filled with a letter beforehand, so that a terminator the function did not write shows up as
    // an 'x'.
    std::memset(acOut, 'x', sizeof acOut);
    T_NAV_GROUP_vTakeNameText(acRow, c.bWide ? TRUE : FALSE, acOut, sizeof acOut);
    // The name and two bytes of terminator are compared, but no more than the buffer holds: a name
    // cut to the stored length leaves no room for both.
    const size_t n = std::min(c.sWant.size() + 2, sizeof acOut);
    EXPECT_EQ(std::string(acOut, n), (c.sWant + std::string(2, '\0')).substr(0, n));
    // A name of blanks shrinks to its first blank, so exactly one blank, in one byte or two, is
    // what counts as blank.
    EXPECT_EQ(T_NAV_GROUP_bNameIsBlank(acOut) != FALSE, c.sWant == (c.bWide ? std::string("\0 ", 2) : " "));
}

// In the wide case of G, P and two blanks, eight bytes shrink to four. A cut made by single bytes
// would leave half a character, which is why the wide form has rows of its own.
INSTANTIATE_TEST_SUITE_P(
    Table, NameTextTest,
    testing::Values(NameCase{"TrailingBlanks", false, "RT9   ", "RT9"}, NameCase{"BlanksOnly", false, "   ", " "},
                    NameCase{"InnerBlankKept", false, "A B ", "A B"},
                    NameCase{"CutToTheStoredLength", false, "ABCDEFGHIJKLMNOP", "ABCDEFGHIJK"},
                    NameCase{"WideTrailingBlanks", true, std::string("\0G\0P\0 \0 ", 8), std::string("\0G\0P", 4)},
                    NameCase{"WideBlanksOnly", true, std::string("\0 \0 ", 4), std::string("\0 ", 2)}),
    [](const testing::TestParamInfo<NameCase> &i) { return std::string(i.param.pcName); });

// ---- Copies and edits.

TEST_F(RouteDialogTest, SaveAsRouteCopiesWaypointsAndTime)
{
    HighlightRowOf(t.u16Route);
    T_NAV_GROUP_vSaveAsRoute(0);
    StepFirstLetter(); // "RTE" -> "QTE"
    Save();
    EXPECT_EQ(Dialog(), nullptr);
    // After saving, the highlight moves to the new route, which is how the copy is found here.
    const U16 u16Copy = T_NAV_GROUP_u16HighlightedItem();
    ASSERT_TRUE(NAV_bIsRouteUid(u16Copy));
    ASSERT_NE(u16Copy, t.u16Route);
    const ROUTE *pCopy = T_NAV_pGetRoute(NAV_u16RouteIndex(u16Copy));
    const ROUTE *pSource = T_NAV_pGetRoute(NAV_u16RouteIndex(t.u16Route));
    EXPECT_STREQ(pCopy->sName, "QTE");
    EXPECT_STREQ(pSource->sName, "RTE");
    EXPECT_EQ(pCopy->nCount, pSource->nCount);
    // Compares the whole array, unused entries included, not just the first nCount.
    EXPECT_EQ(0, std::memcmp(pCopy->anWaypoint, pSource->anWaypoint, sizeof pCopy->anWaypoint));
    // The copy takes over the source's time instead of the moment of copying.
    EXPECT_EQ(pCopy->u32DateTime, pSource->u32DateTime);
    EXPECT_TRUE(Listed(u16Copy));
}

TEST_F(RouteDialogTest, SaveAsTrackCopiesPointsTimeAndLooks)
{
    const U32 u32Source = NAV_u16TrackIndex(t.u16Track);
    // Hidden, style 2 and colour 5 are set beforehand so that the copy can be seen to take them
    // from the source.
    T_NAV_vSetTrackVisibility(u32Source, FALSE);
    ASSERT_TRUE(T_NAV_bSetTrackStyle(u32Source, 2));
    ASSERT_TRUE(T_NAV_bSetTrackColor(u32Source, 5));
    HighlightRowOf(t.u16Track);
    T_NAV_GROUP_vSaveAsTrack(0);
    StepFirstLetter(); // "TRK" -> "SRK"
    Save();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(T_NAV_GROUP_u16HighlightedItem(), t.u16Track) << "the source stays highlighted";
    // Starts at a value that is no slot, so the assertion after the loop fails if no second track
    // was stored.
    U32 u32Copy = NAV_TRACK_SLOTS;
    for (U32 i = 0; i < NAV_TRACK_SLOTS; ++i) {
        if (i != u32Source && T_NAV_pGetTrackHeader(i)->u16Count != 0) {
            u32Copy = i;
        }
    }
    ASSERT_LT(u32Copy, NAV_TRACK_SLOTS);
    const TRACK_HEADER *pCopy = T_NAV_pGetTrackHeader(u32Copy);
    EXPECT_STREQ(pCopy->sName, "SRK");
    EXPECT_EQ(pCopy->u32DateTime, 3000U);
    EXPECT_EQ(pCopy->u16Count, 2U);
    EXPECT_FALSE(T_NAV_bGetTrackVisibility(u32Copy));
    EXPECT_EQ(T_NAV_nGetTrackStyle(u32Copy), 2);
    EXPECT_EQ(T_NAV_nGetTrackColor(u32Copy), 5);
    // The points come from a loaded track that is given back with vReleaseTrack; they have to be
    // read before that call.
    const TRACK *pPoints = T_NAV_NVRAM_pLoadTrack(static_cast<S32>(u32Copy));
    EXPECT_EQ(pPoints->aDelta[0].x, 10);
    EXPECT_EQ(pPoints->aDelta[0].y, 10);
    T_NAV_NVRAM_vReleaseTrack();
    // A track's uid in the list carries the unit's number beside the type bit and the index, so
    // the index alone would not be found.
    EXPECT_TRUE(Listed(static_cast<U16>(NAV_UID_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | u32Copy)));
}

TEST_F(RouteDialogTest, EditTrackWritesVisibilityStyleAndColourBack)
{
    const U32 u32Track = NAV_u16TrackIndex(t.u16Track);
    // Style 0 is set before the dialog opens, as the colour row is made inactive from the style
    // found then.
    ASSERT_TRUE(T_NAV_bSetTrackStyle(u32Track, 0));
    HighlightRowOf(t.u16Track);
    T_NAV_GROUP_vEditTrack(0);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Title(), "Edit Track");
    EXPECT_TRUE(Field(3).bInactive) << "breadcrumbs have no colour";
    EXPECT_EQ(std::string(Dialog()->pcFooterLine2), "2 Trackpoints");
    Cursor(CURSOR_SOUTH);
    Cursor(CURSOR_WEST); // Visible -> Hidden
    Cursor(CURSOR_SOUTH);
    Cursor(CURSOR_WEST); // style 0 -> 1
    EXPECT_FALSE(Field(3).bInactive) << "a line style has a colour";
    Cursor(CURSOR_WEST); // style 1 -> 2
    Cursor(CURSOR_SOUTH);
    EXPECT_EQ(Current(), 3);
    // The colour row keeps its value as a number in the first byte, not as text.
    const U8 u8Colour = static_cast<U8>(Field(3).value_string[0]);
    Cursor(CURSOR_EAST); // colour - 1
    Save();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_FALSE(T_NAV_bGetTrackVisibility(u32Track));
    EXPECT_EQ(T_NAV_nGetTrackStyle(u32Track), 2);
    // Adding 15 and masking with 15 steps down by one and wraps within 16 colours: 5 gives 4, and
    // 0 gives 15.
    EXPECT_EQ(T_NAV_nGetTrackColor(u32Track), (u8Colour + 15) & 15);
    // Rows that were not touched must be written back unchanged.
    EXPECT_STREQ(T_NAV_pGetTrackHeader(u32Track)->sName, "TRK");
}

TEST_F(RouteDialogTest, EditRouteAndGroupRenameInPlace)
{
    HighlightRowOf(t.u16Route);
    T_NAV_GROUP_vEditRoute(0);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Title(), "Edit Route");
    StepFirstLetter();
    Cursor(CURSOR_SOUTH);
    Cursor(CURSOR_WEST); // hidden
    Save();
    const ROUTE *pRoute = T_NAV_pGetRoute(NAV_u16RouteIndex(t.u16Route));
    EXPECT_STREQ(pRoute->sName, "QTE");
    EXPECT_EQ(pRoute->bHide, 1U);
    // An edit writes the name and the hide flag; the three waypoints have to survive it.
    EXPECT_EQ(pRoute->nCount, 3U);
    EXPECT_EQ(S.eMode, MODE_BROWSE);

    HighlightRowOf(t.u16A);
    T_NAV_GROUP_vEditGroup(0);
    ASSERT_NE(Dialog(), nullptr);
    StepFirstLetter(); // "A" -> "+" (the alphabet wraps)
    Save();
    const GROUP_SLOT *pGroup = T_NAV_pGetGroupSlot(t.u16A);
    ASSERT_NE(pGroup, nullptr);
    EXPECT_STREQ(pGroup->header.sName, "+");
    EXPECT_EQ(T_NAV_GROUP_u16HighlightedItem(), t.u16A) << "the same group, in place";
}

// ---- Discarding a new group's or route's contents.

TEST_F(RouteDialogTest, DiscardTakesANewGroupAndItsLinksBack)
{
    T_NAV_GROUP_vNewGroup(0);
    Save();
    ASSERT_EQ(S.eMode, MODE_EDIT_GROUP);
    const U16 u16Group = S.u16CurrentEditGroupID;
    HighlightRowOf(t.u16Solo);
    Cursor(CURSOR_EAST); // adds Solo to the new group
    // Each item added during the edit is noted in an undo list, which the discard works through.
    ASSERT_EQ(S.u32GroupEditUndoListCount, 1U);
    // The first EXIT goes to the lower bar, the second asks whether to discard the changes.
    Key(KEYBIT_EXIT);
    Key(KEYBIT_EXIT);
    ASSERT_EQ(S.pfnNavConfYes, T_NAV_GROUP_vDiscardChangesConfirm);
    // Answers the question with yes directly, in place of a key press on the popup.
    T_NAV_GROUP_vNavConfYes();
    EXPECT_EQ(S.eMode, MODE_BROWSE);
    EXPECT_EQ(S.eInputState, STATE_ITEM_LIST);
    EXPECT_FALSE(Listed(u16Group));
    EXPECT_TRUE(Listed(t.u16Solo));
    // The remembered group has to be forgotten, or a later discard could delete by a uid that is
    // no longer the new group's.
    EXPECT_EQ(g_tNavEdit.u16GroupIndexBackupForDelete, NAV_UID_NONE);
    U16 au16Child[4];
    // With no children left under the old uid, the link to Solo is gone too, while Solo itself
    // stays in the root's list.
    EXPECT_EQ(T_NAV_GROUP_DATA_nGetGroupChildList(u16Group, 0, au16Child, 4), 0U);
}

TEST_F(RouteDialogTest, DiscardDeletesANewRoute)
{
    T_NAV_GROUP_vNewRoute(0);
    Save(); // "Plan Route"
    ASSERT_EQ(S.eMode, MODE_EDIT_ROUTE);
    const U16 u16Route = S.u16CurrentEditGroupID;
    ASSERT_TRUE(NAV_bIsRouteUid(u16Route));
    EXPECT_EQ(std::string(S.acInstructionText), "Select items and save");
    HighlightRowOf(t.u16Solo);
    Cursor(CURSOR_EAST); // appends Solo
    // The waypoint is in the stored route at once, before any saving, so a discard has to undo it
    // in the store as well.
    EXPECT_EQ(T_NAV_pGetRoute(NAV_u16RouteIndex(u16Route))->nCount, 1U);
    Key(KEYBIT_EXIT);
    Key(KEYBIT_EXIT);
    T_NAV_GROUP_vNavConfYes();
    EXPECT_EQ(S.eMode, MODE_BROWSE);
    const ROUTE *p = T_NAV_pGetRoute(NAV_u16RouteIndex(u16Route));
    EXPECT_EQ(p->nCount, 0U);
    EXPECT_FALSE(Listed(u16Route));
    EXPECT_TRUE(Listed(t.u16Solo));
}

// A new route kept on the lower bar is no creation any more: discarding a
// later edit of it restores the route instead of deleting it.
TEST_F(RouteDialogTest, ANewRouteKeptOnTheLowerBarSurvivesALaterDiscard)
{
    T_NAV_GROUP_vNewRoute(0);
    Save(); // "Plan Route"
    const U16 u16Route = S.u16CurrentEditGroupID;
    ASSERT_TRUE(NAV_bIsRouteUid(u16Route));
    HighlightRowOf(t.u16Solo);
    Cursor(CURSOR_EAST); // appends Solo
    Key(KEYBIT_EXIT);    // the lower bar
    Cursor(CURSOR_EAST); // "Save"
    ASSERT_EQ(S.eMode, MODE_BROWSE);
    HighlightRowOf(u16Route);
    T_NAV_GROUP_vAddRemoveRoute(0);
    ASSERT_EQ(S.eMode, MODE_EDIT_ROUTE);
    Key(KEYBIT_EXIT);
    Key(KEYBIT_EXIT);
    // The same handler answers for a new route and for an edited one; what it does depends on
    // whether the route still counts as newly created.
    ASSERT_EQ(S.pfnNavConfYes, T_NAV_GROUP_vDiscardChangesConfirm);
    T_NAV_GROUP_vNavConfYes();
    // One waypoint left means the route went back to its state at the start of this second edit.
    EXPECT_EQ(T_NAV_pGetRoute(NAV_u16RouteIndex(u16Route))->nCount, 1U);
    EXPECT_TRUE(Listed(u16Route));
}

// The navigation task's "Save Current Route" takes its name from the route
// dialogs, which give it in the language's text form: in a 16-bit language
// the saved route must still be named, not left blank.
TEST_F(RouteDialogTest, TheCurrentRouteSavedInAWideLanguageKeepsItsName)
{
    shell_test::SetLanguage(LANGUAGE_ENGLISH_UNICODE);
    Boat(0, 0);
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(t.u16Solo));
    const char *pcDefault = T_NAV_GROUP_pGetDefaultRouteName();
    ASSERT_NE(pcDefault, nullptr);
    // The length is passed explicitly, as the text begins with a zero byte. It counts bytes, two
    // per character, so it must be even.
    const std::string sWant(pcDefault, U_WSTRING_u32w_strlen(pcDefault, TRUE));
    ASSERT_EQ(sWant.size() % 2, 0U);
    // Marks the used slots before saving; the new route is then the one with waypoints in a slot
    // that had none.
    std::vector<bool> vUsed;
    for (U32 i = 0; i < NAV_ROUTE_SLOTS; ++i) {
        vUsed.push_back(T_NAV_pGetRoute(i)->nCount != 0);
    }
    T_NAV_vSaveCurrentRoute();
    shell_test::SetLanguage(LANGUAGE_ENGLISH);
    const ROUTE *pSaved = nullptr;
    for (U32 i = 0; i < NAV_ROUTE_SLOTS && pSaved == nullptr; ++i) {
        pSaved = (!vUsed[i] && T_NAV_pGetRoute(i)->nCount != 0) ? T_NAV_pGetRoute(i) : nullptr;
    }
    ASSERT_NE(pSaved, nullptr);
    // Stored in the language's 16-bit form, "RTnn" as the dialogs name it.
    EXPECT_EQ(std::string(pSaved->sName, sWant.size()), sWant);
    EXPECT_EQ(std::string(pSaved->sName, 4), std::string("\0R\0T", 4));
}

// ---- The chart's "Edit Route".

TEST_F(RouteDialogTest, TheChartsEditRouteOpensOverAnyViewAndClosesTheWindowAfter)
{
    // Puts the window to sleep first, as it is while another view is shown.
    T_NAV_GROUP_vShutdown();
    ASSERT_TRUE(T_NAV_bScreenEditRoute(NAV_u16RouteIndex(t.u16Route)));
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(S.eMode, MODE_WAYPOINTSETTINGS);
    EXPECT_STREQ(Field(0).value_string, "RTE");
    // The dialog identifies its route by uid, although the chart passed the bare index.
    EXPECT_EQ(Dialog()->u32Index, t.u16Route);
    StepFirstLetter();
    Save();
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(S.eInputState, STATE_SLEEP);
    EXPECT_STREQ(T_NAV_pGetRoute(NAV_u16RouteIndex(t.u16Route))->sName, "QTE");
    EXPECT_FALSE(Key(KEYBIT_EXIT)) << "the keys went back with the dialog";
}

// The keyboard keeps every registration: the chart's edits take the keys
// only when the window does not hold them already.
TEST_F(RouteDialogTest, TheChartsEditsRegisterTheKeysOnlyOverASleepingWindow)
{
    struct Case {
        const char *pcName;
        // Both entries are wrapped to take the tree, so that the route's index and the waypoint's
        // slot fit one signature.
        BOOLEAN (*pfnOpen)(const Tree &);
    };
    const Case aCases[] = {
        {"route", [](const Tree &tr) { return T_NAV_bScreenEditRoute(NAV_u16RouteIndex(tr.u16Route)); }},
        {"waypoint", [](const Tree &tr) { return T_NAV_bScreenEditWaypoint(tr.u16Solo); }},
    };
    // Counts the key registrations waiting in the keyboard's queue and empties it. The calls whose
    // result is dropped clear out what setup and shutdown sent, so each count covers one opening.
    auto Registrations = [] {
        int n = 0;
        for (const auto &m : shell_test::Drain(M_KEYB)) {
            n += m.eCmd == CMD_ID_REGISTER_FOR_KEYS ? 1 : 0;
        }
        return n;
    };
    // Publishes the keyboard's queue so that the window's messages arrive where they can be
    // counted; it is withdrawn at the end of the test.
    shell_test::Publish("TKBD", M_KEYB);
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pcName);
        // Setup makes the window awake and holder of the keys, the first of the two states
        // compared.
        T_NAV_GROUP_vSetup();
        (void)Registrations();
        ASSERT_TRUE(c.pfnOpen(t));
        EXPECT_EQ(Registrations(), 0) << "the window holds the keys already";
        Key(KEYBIT_EXIT);
        T_NAV_GROUP_vShutdown();
        (void)Registrations();
        ASSERT_TRUE(c.pfnOpen(t));
        EXPECT_EQ(Registrations(), 2) << "the keys but the cursor, and the cursor";
        Key(KEYBIT_EXIT);
        EXPECT_EQ(S.eInputState, STATE_SLEEP);
    }
    shell_test::Unpublish("TKBD");
}

// ---- Reviewed pictures (tests/navscreens/png; regenerate with
// CORVEL_REGENERATE_PNG=1 ctest -L nav-dialogs from the build folder, then
// look at every picture before committing).

class RouteDialogDrawTest : public RouteDialogTest {
protected:
    void SetUp() override
    {
        // Installed before the base class opens the window, so that the window is laid out with it
        // from the start.
        InstallNoDataBoxColumn();
        RouteDialogTest::SetUp();
    }
};

TEST_F(RouteDialogDrawTest, RouteGroupAndTrackDialogs)
{
    T_NAV_GROUP_vNewRoute(0);
    // An empty result means the picture agrees with the stored one; otherwise the text says what
    // is wrong.
    EXPECT_EQ(Shot("nav_dialog_new_route"), "");
    Cursor(CURSOR_EAST);
    EXPECT_EQ(Shot("nav_dialog_route_name"), "");
    // Closed directly instead of by EXIT, since the name editor is still open and EXIT would close
    // just that.
    Dialog()->parent.bActive = FALSE;

    T_NAV_GROUP_vNewGroup(0);
    EXPECT_EQ(Shot("nav_dialog_new_group"), "");
    Dialog()->parent.bActive = FALSE;

    // Style and colour are set before opening, so the rows show known values: a line style, with
    // the colour row active.
    ASSERT_TRUE(T_NAV_bSetTrackStyle(NAV_u16TrackIndex(t.u16Track), 3));
    ASSERT_TRUE(T_NAV_bSetTrackColor(NAV_u16TrackIndex(t.u16Track), 9));
    HighlightRowOf(t.u16Track);
    T_NAV_GROUP_vEditTrack(0);
    Cursor(CURSOR_SOUTH);
    Cursor(CURSOR_SOUTH);
    EXPECT_EQ(Shot("nav_dialog_edit_track"), "");
    // West on the highest style wraps round to 0, which also turns the colour row inactive, so the
    // second picture shows that row's other look.
    Cursor(CURSOR_WEST); // style 3 -> 0: breadcrumbs
    EXPECT_EQ(Shot("nav_dialog_edit_track_breadcrumbs"), "");
}

} // namespace
