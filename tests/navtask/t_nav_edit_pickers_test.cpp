// The pickers of the navigation edit dialogs (waypoints, points and their
// action flyout, saved tracks) and the saved-track editor, over an item
// store of the test's own. Keys are direct calls; questions go to the real
// message box queue and are answered with its keys. Reviewed screens are in
// png/ (regenerate with CORVEL_REGENERATE_PNG=1 ctest -R
// 'NavWaypointPicker|NavPointAction|NavTrack' from the build folder, then
// look at every picture).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "g_buffers.h"
#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "lang_text.h"
#include "nav_edit_fixture.h"
#include "shell_hooks.h"
#include "shell_test_support.h"
#include "system_state.h"
#include "t_alarm.h"
#include "t_menu.h"
#include "t_messagebox.h"
#include "t_nav_edit.h"
#include "t_nav_edit_priv.h"
#include "t_nav_hot_menus.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_peers.h"
#include "t_nav_priv.h"
#include "t_nav_twr.h"
#include "u_wstring.h"

namespace {

using shell_test::CLICK_BAD;
using shell_test::CLICK_GOOD;
using shell_test::CLICK_NONE;

// What the openers' operations were handed, and whether the dialog was
// still open when they ran.
std::vector<U32> s_vSlots;
std::vector<NAV_EDIT_STATE> s_vStateAtCall;
void SlotChosen(U32 u32Slot)
{
    s_vSlots.push_back(u32Slot);
    s_vStateAtCall.push_back(nav_edit::eState());
}
std::vector<ST_POINT_TYPE_INDEX> s_vPoints;
void PointChosen(ST_POINT_TYPE_INDEX *p)
{
    s_vPoints.push_back(*p);
    s_vStateAtCall.push_back(nav_edit::eState());
}
std::vector<U32> s_vActions;
void ActionChosen(U32 u32Action, ST_POINT_TYPE_INDEX *p)
{
    s_vActions.push_back(u32Action);
    s_vPoints.push_back(*p);
}
using nav_edit_test::Cancelled;
using nav_edit_test::s_vCancelled;
using nav_edit_test::s_vSaved;
using nav_edit_test::Saved;

TRACK s_Track;

// A fresh store of the test's own; the keyboard and view tasks are
// mailboxes nobody reads.
class NavPickerTest : public nav_edit_test::NavEditFixture {
protected:
    void SetUp() override
    {
        NavEditFixture::SetUp();
        T_MESSAGEBOX_vReset();
        for (const char *pc : {"SNWS", "SDTM", "ICWP", "SNDS", "SNRC", "SNDV"}) {
            H_DATABASE_vDeleteEntry(shell_test::Fcid(pc));
        }
        FreshStore();
        Quiet();
        s_vSlots.clear();
        s_vPoints.clear();
        s_vActions.clear();
        s_vStateAtCall.clear();
    }
    void TearDown() override
    {
        NavEditFixture::TearDown();
        T_MESSAGEBOX_vReset();
        shell_test::Unpublish("TALR");
    }

    // The head question answered with a key of the message box.
    static void Answer(CURSOR_POSITION e)
    {
        MSG_KEY_CHANGE k = shell_test::Key(KEYBIT_CURSOR, KEY_DOWN, e);
        T_MESSAGEBOX_vHandleMessage(&k.header);
    }
    // The u32Index-th waypoint: 1000 m further east and an hour later.
    static U16 AddWaypoint(const char *pcName, U32 u32Index, U8 u8Icon = 2)
    {
        return StoreWaypoint(pcName, POINT{1000 * static_cast<S32>(u32Index), 5000000}, 1000000000 + 3600 * u32Index,
                             NAV_SLOT_WAYPOINT, u8Icon);
    }
    static U16 AddTrack(const char *pcName, U16 u16Points)
    {
        s_Track = TRACK{};
        s_Track.sHeader.u16Count = u16Points;
        return T_NAV_nAddTrack(&s_Track, 1000000000, pcName, TRUE);
    }
    // Key and layer registrations sent since the last call.
    static int Registrations()
    {
        int n = 0;
        for (const auto &m : shell_test::Drain(M_KEYB)) {
            n += m.eCmd == CMD_ID_REGISTER_FOR_KEYS;
        }
        for (const auto &m : shell_test::Drain(M_VIEW)) {
            n += m.eCmd == CMD_ID_REGISTER_LAYER;
        }
        return n;
    }
};

// ---- Waypoint picker.

class NavWaypointPickerTest : public NavPickerTest {
protected:
    // n waypoints named W01.. in reverse slot order (so that name order
    // differs from slot order).
    void AddWaypoints(U32 n)
    {
        for (U32 i = 0; i < n; i++) {
            char ac[8];
            std::snprintf(ac, sizeof ac, "W%02u", static_cast<unsigned>(n - i));
            m_vSlot.insert(m_vSlot.begin(), AddWaypoint(ac, i));
        }
    }
    static BOOLEAN Open(NAV_WAYPOINT_CHOSEN pfn = SlotChosen)
    {
        return T_NAV_EDIT_bSelectWaypointSetup(pfn, nullptr, U_LANG_pcText(Select_Waypoint_To_Cursor_To), TRUE);
    }
    std::vector<U16> m_vSlot; // by name
};

TEST_F(NavWaypointPickerTest, EmptyStoreOpensNothingAndCursorToSaysSo)
{
    EXPECT_FALSE(Open());
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    EXPECT_EQ(Registrations(), 0);

    shell_test::Publish("TALR", M_ALARM);
    T_NAV_vSelectWaypointToCursorTo();
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    std::string sShown;
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_ALARM)) {
        if (pMsg->Cmd == CMD_ID_SET_ALARM) {
            sShown = reinterpret_cast<const ALARM_SET_MESSAGE *>(pMsg)->pMessageString;
        }
        H_MEMORY_vDumpMail(pMsg);
    }
    EXPECT_EQ(sShown, "No Saved Waypoints Available");
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
}

// Orders 3 and above all open on "Waypoints" by name; either side key goes
// to "Time" and stores it.
TEST_F(NavWaypointPickerTest, StoredOrdersAndTheirFirstStep)
{
    AddWaypoints(3);
    struct Case {
        U32 u32Stored; // 0xDEAD: no key
        S32 eShown;
        CURSOR_POSITION eKey;
        S32 eAfter; // -1: refused
    } const aCases[] = {
        {0xDEAD, 0, CURSOR_WEST, -1}, {0, 0, CURSOR_EAST, 1},  {1, 1, CURSOR_EAST, 2}, {2, 2, CURSOR_EAST, -1},
        {2, 2, CURSOR_WEST, 1},       {1, 1, CURSOR_WEST, 0},  {3, 3, CURSOR_EAST, 1}, {4, 3, CURSOR_WEST, 1},
        {5, 3, CURSOR_EAST, 1},       {6, 3, CURSOR_WEST, 1},  {99, 3, CURSOR_EAST, 1},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.u32Stored);
        H_DATABASE_vDeleteEntry(shell_test::Fcid("SNWS"));
        if (c.u32Stored != 0xDEAD) {
            SetU32("SNWS", c.u32Stored);
        }
        ASSERT_TRUE(Open());
        EXPECT_EQ(nav_edit::s32WaypointPickerOrder(), c.eShown);
        EXPECT_EQ(nav_edit::u32WaypointPickerCount(), 3u);
        (void)shell_test::TakeClick();
        EXPECT_TRUE(Cursor(c.eKey));
        if (c.eAfter < 0) {
            EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
            EXPECT_EQ(nav_edit::s32WaypointPickerOrder(), c.eShown);
            EXPECT_EQ(U32Of("SNWS"), c.u32Stored);
        } else {
            EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
            EXPECT_EQ(nav_edit::s32WaypointPickerOrder(), c.eAfter);
            EXPECT_EQ(U32Of("SNWS"), static_cast<U32>(c.eAfter));
        }
        EXPECT_EQ(nav_edit::s32WaypointPickerPosition(), -1);
        EXPECT_TRUE(Key(KEYBIT_EXIT));
    }
}

TEST_F(NavWaypointPickerTest, ChoosingClosesThenHandsTheSlotOver)
{
    AddWaypoints(4);
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Cursor(CURSOR_SOUTH)); // W01, the last slot added
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    ASSERT_EQ(s_vSlots.size(), 1u);
    EXPECT_EQ(s_vSlots[0], m_vSlot[0]);
    EXPECT_EQ(s_vStateAtCall[0], NAV_EDIT_NONE) << "the picker closes before the operation runs";
}

// The list box's bottom edge for 5, 6 and 12 waypoints, at the top and
// scrolled: the scroll marks' band adds 24 pixels.
TEST_F(NavWaypointPickerTest, ScrollMarksBandFollowsHiddenRows)
{
    struct Case {
        U32 u32Waypoints;
        U32 u32Downs;
        S32 s32Height; // title bar and its lines, rows, band
    } const aCases[] = {
        {5, 0, 40 + 55 + 5 * 40},      // six rows: no marks
        {6, 0, 40 + 55 + 5 * 40 + 24}, // the seventh hidden: down mark
        {6, 6, 40 + 6 * 40 + 24},      // the header scrolled away: up mark
        {12, 6, 40 + 6 * 40 + 24},     // both
    };
    const S32 left = -1 + (800 - static_cast<S32>(std::max<U32>(T_MENU_u32GetMinMenuWidth(), 268))) / 2;
    for (const Case &c : aCases) {
        SCOPED_TRACE(testing::Message() << c.u32Waypoints << " waypoints, " << c.u32Downs << " down");
        for (U16 u : m_vSlot) {
            (void)T_NAV_bDeleteWaypoint(u, TRUE);
        }
        m_vSlot.clear();
        AddWaypoints(c.u32Waypoints);
        ASSERT_TRUE(Open());
        for (U32 i = 0; i < c.u32Downs; i++) {
            EXPECT_TRUE(Cursor(CURSOR_SOUTH));
        }
        Draw();
        EXPECT_EQ(At(left + 2, 480 - c.s32Height), Entry(32));
        EXPECT_EQ(At(left + 2, 480 - c.s32Height + 1), Entry(238));
    }
    // The last case shows both marks.
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_waypoint_picker_both"), "");
}

TEST_F(NavWaypointPickerTest, RepeatsMoveSilentlyAndTheEndsSound)
{
    AddWaypoints(7);
    ASSERT_TRUE(Open());
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_waypoint_picker_header"), "");
    EXPECT_TRUE(Cursor(CURSOR_NORTH));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
    for (U32 i = 0; i < 5; i++) {
        EXPECT_TRUE(Cursor(CURSOR_SOUTH, 2 + i));
    }
    EXPECT_EQ(shell_test::TakeClick(), CLICK_NONE);
    EXPECT_EQ(nav_edit::s32WaypointPickerPosition(), 5);
    EXPECT_EQ(nav_edit::s32WaypointPickerTop(), 0);
    EXPECT_TRUE(Cursor(CURSOR_SOUTH, 8));
    EXPECT_TRUE(Cursor(CURSOR_SOUTH, 9)); // the end still sounds on a repeat
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_EQ(nav_edit::s32WaypointPickerPosition(), 6);
    EXPECT_EQ(nav_edit::s32WaypointPickerTop(), 1);
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_waypoint_picker_last"), "");
    EXPECT_TRUE(Cursor(CURSOR_WEST)); // a left on an item
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_FALSE(Key(KEYBIT_MENU));
    EXPECT_TRUE(Cursor(CURSOR_SOUTH_EAST)); // taken, nothing happens
    EXPECT_EQ(shell_test::TakeClick(), CLICK_NONE);
    for (U32 i = 0; i < 7; i++) {
        EXPECT_TRUE(Cursor(CURSOR_NORTH, 2));
    }
    EXPECT_EQ(nav_edit::s32WaypointPickerPosition(), -1);
    EXPECT_EQ(nav_edit::s32WaypointPickerTop(), -1);
    EXPECT_TRUE(Key(KEYBIT_EXIT));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    EXPECT_TRUE(s_vSlots.empty());
}

TEST_F(NavWaypointPickerTest, WideNameWidensTheCentredWindow)
{
    AddWaypoints(2);
    (void)AddWaypoint("WWWWWWWWWWWWWWW", 9);
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_waypoint_picker_wide"), "");
}

TEST_F(NavWaypointPickerTest, CursorToMovesTheCursorOntoTheChoice)
{
    AddWaypoints(2);
    T_NAV_vSelectWaypointToCursorTo();
    EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
    ASSERT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_SELECT_WAYPOINT);
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    EXPECT_EQ(U32Of("ICWP"), m_vSlot[1]);
}

TEST_F(NavWaypointPickerTest, WithoutAnOperationTheChoiceOnlyClicks)
{
    AddWaypoints(2);
    ASSERT_TRUE(Open(nullptr));
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    (void)shell_test::TakeClick();
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    EXPECT_EQ(T_MESSAGEBOX_u32Count(0), 0u);
}

// ---- The opener's question, for both pickers opened through their setups.

// A question of the test's own: English, and German for the language case.
const ARRAY_OF_STRING_PTRS s_Ask = {"Go there?", nullptr, nullptr, nullptr, nullptr, "Dorthin?"};

class NavPickerQuestionTest : public NavPickerTest {
protected:
    void SetUp() override
    {
        NavPickerTest::SetUp();
        m_u16Alpha = AddWaypoint("ALPHA", 0);
        m_u16Bravo = AddWaypoint("BRAVO", 1);
    }
    struct PICKER {
        const char *pcName;
        BOOLEAN (*pfnOpen)(const ARRAY_OF_STRING_PTRS *pAsk);
        NAV_EDIT_STATE eOpen;
        NAV_EDIT_STATE eAtCall; // the waypoint picker closes first, the point picker after
    };
    static const PICKER s_aPickers[2];
    // The slots the operation was handed, whichever picker ran it.
    static std::vector<U32> Handed()
    {
        std::vector<U32> v = s_vSlots;
        for (const ST_POINT_TYPE_INDEX &p : s_vPoints) {
            EXPECT_EQ(p.nType, TWR_POINT_TYPE_WPT);
            v.push_back(p.nIndex);
        }
        return v;
    }
    // Both lists, by name: the header, ALPHA, BRAVO; BRAVO lit, then east.
    static void ChooseBravo()
    {
        EXPECT_TRUE(Cursor(CURSOR_SOUTH));
        EXPECT_TRUE(Cursor(CURSOR_SOUTH));
        EXPECT_TRUE(Cursor(CURSOR_EAST));
    }
    U16 m_u16Alpha = 0;
    U16 m_u16Bravo = 0;
};

const NavPickerQuestionTest::PICKER NavPickerQuestionTest::s_aPickers[2] = {
    {"waypoint picker",
     [](const ARRAY_OF_STRING_PTRS *pAsk) {
         return T_NAV_EDIT_bSelectWaypointSetup(SlotChosen, pAsk, U_LANG_pcText(Select_Waypoint_To_Cursor_To), TRUE);
     },
     NAV_EDIT_SELECT_WAYPOINT, NAV_EDIT_NONE},
    {"point picker",
     [](const ARRAY_OF_STRING_PTRS *pAsk) {
         return T_NAV_EDIT_bSelectTWRPointSetup(PointChosen, pAsk, U_LANG_pcText(Nav_Select_Point_To_Go_To), TRUE,
                                                FALSE, FALSE);
     },
     NAV_EDIT_SELECT_TWR_POINT, NAV_EDIT_SELECT_TWR_POINT},
};

// The box carries the opener's text in the language of the moment; the
// picker stays open under it and nothing is chosen yet.
TEST_F(NavPickerQuestionTest, QuestionShowsTheOpenersText)
{
    struct Case {
        U32 u32Lang;
        const char *pcShown;
        const char *pcNotShown;
    } const aCases[] = {{LANGUAGE_ENGLISH, "Go there?", "Dorthin?"}, {LANGUAGE_GERMAN, "Dorthin?", "Go there?"}};
    for (const PICKER &picker : s_aPickers) {
        for (const Case &c : aCases) {
            SCOPED_TRACE(testing::Message() << picker.pcName << ", language " << c.u32Lang);
            shell_test::SetLanguage(c.u32Lang);
            ASSERT_TRUE(picker.pfnOpen(&s_Ask));
            ChooseBravo();
            EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
            EXPECT_EQ(T_NAV_EDIT_eState(), picker.eOpen);
            EXPECT_TRUE(Handed().empty());
            ASSERT_EQ(T_MESSAGEBOX_u32Count(0), 1u);
            // A removal by text takes only a box with that very statement.
            T_MESSAGEBOX_vRemoveAllMatching(c.pcNotShown);
            EXPECT_EQ(T_MESSAGEBOX_u32Count(0), 1u);
            T_MESSAGEBOX_vRemoveAllMatching(c.pcShown);
            EXPECT_EQ(T_MESSAGEBOX_u32Count(0), 0u);
            EXPECT_TRUE(Key(KEYBIT_EXIT));
            EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
        }
    }
}

// "no" closes and hands nothing; "yes" hands what is lit when the answer
// comes; without a question the choice is handed at once.
TEST_F(NavPickerQuestionTest, AnswersDecideTheChoice)
{
    struct Case {
        const char *pcWhat;
        const ARRAY_OF_STRING_PTRS *pAsk;
        BOOLEAN bUpWhileAsked;   // the highlight moves to ALPHA before the answer
        CURSOR_POSITION eAnswer; // CURSOR_UP: none asked
        int nHanded;             // 0 nothing, 1 ALPHA, 2 BRAVO
    } const aCases[] = {
        {"no", &s_Ask, FALSE, CURSOR_WEST, 0},
        {"yes", &s_Ask, FALSE, CURSOR_EAST, 2},
        {"yes after a move", &s_Ask, TRUE, CURSOR_EAST, 1},
        {"no question", nullptr, FALSE, CURSOR_UP, 2},
    };
    for (const PICKER &picker : s_aPickers) {
        for (const Case &c : aCases) {
            SCOPED_TRACE(testing::Message() << picker.pcName << ", " << c.pcWhat);
            s_vSlots.clear();
            s_vPoints.clear();
            s_vStateAtCall.clear();
            ASSERT_TRUE(picker.pfnOpen(c.pAsk));
            ChooseBravo();
            EXPECT_EQ(T_MESSAGEBOX_u32Count(0), c.pAsk != nullptr ? 1u : 0u);
            if (c.pAsk != nullptr) {
                EXPECT_TRUE(Handed().empty());
                if (c.bUpWhileAsked) {
                    EXPECT_TRUE(Cursor(CURSOR_NORTH));
                }
                Answer(c.eAnswer);
                EXPECT_EQ(T_MESSAGEBOX_u32Count(0), 0u);
            }
            const std::vector<U32> vWant =
                c.nHanded == 0 ? std::vector<U32>{} : std::vector<U32>{c.nHanded == 1 ? m_u16Alpha : m_u16Bravo};
            EXPECT_EQ(Handed(), vWant);
            if (!vWant.empty()) {
                EXPECT_EQ(s_vStateAtCall, std::vector<NAV_EDIT_STATE>{picker.eAtCall});
            }
            EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
        }
    }
}

// ---- Point picker: the action flyout.

class NavPointActionTest : public NavPickerTest {
protected:
    void SetUp() override
    {
        NavPickerTest::SetUp();
        (void)AddWaypoint("ALPHA", 0);
        (void)AddWaypoint("BRAVO", 1);
    }
};

TEST_F(NavPointActionTest, FlyoutMovesReturnsAndRuns)
{
    ASSERT_TRUE(T_NAV_EDIT_bSelectTWRPointSetup(PointChosen, nullptr, "Pick", TRUE, FALSE, TRUE));
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    nav_edit::vEnterPointAction(ActionChosen, nullptr);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_SELECT_TWR_POINT_ACTION);
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_point_action"), "");
    (void)shell_test::TakeClick();
    EXPECT_TRUE(Cursor(CURSOR_NORTH));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
    EXPECT_TRUE(Cursor(CURSOR_SOUTH, 2)); // two rows once drawn; repeats click too
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_FALSE(Key(KEYBIT_MENU));

    // EXIT and west go back to the picker, EXIT with a click.
    EXPECT_TRUE(Key(KEYBIT_EXIT));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_SELECT_TWR_POINT);
    nav_edit::vEnterPointAction(ActionChosen, nullptr);
    EXPECT_TRUE(Cursor(CURSOR_WEST));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_NONE);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_SELECT_TWR_POINT);
    EXPECT_TRUE(Cursor(CURSOR_SOUTH)); // keys reach the picker again
    EXPECT_EQ(nav_edit::s32PointPickerPosition(), 1);

    nav_edit::vEnterPointAction(ActionChosen, &Save_Changes);
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    Answer(CURSOR_EAST);
    ASSERT_EQ(s_vActions.size(), 1u);
    EXPECT_EQ(s_vActions[0], 1u);
    EXPECT_EQ(s_vPoints[0].nType, TWR_POINT_TYPE_WPT);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    T_NAV_EDIT_vResetState_PointAction(); // nothing open: nothing happens
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
}

// ---- Track picker.

class NavTrackPickerTest : public NavPickerTest {
protected:
    void AddTracks(U32 n)
    {
        for (U32 i = 0; i < n; i++) {
            char ac[8];
            std::snprintf(ac, sizeof ac, "TRK%u", static_cast<unsigned>(n - i));
            m_vSlot.insert(m_vSlot.begin(), AddTrack(ac, static_cast<U16>(10 + i)));
        }
    }
    std::vector<U16> m_vSlot; // by name
};

TEST_F(NavTrackPickerTest, NoTrackOpensNothing)
{
    EXPECT_FALSE(T_NAV_EDIT_bSelectTrackSetup(SlotChosen, nullptr, &Current_Track));
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    EXPECT_EQ(Registrations(), 0);
}

TEST_F(NavTrackPickerTest, MovesScrollAndChoose)
{
    AddTracks(8);
    ASSERT_TRUE(T_NAV_EDIT_bSelectTrackSetup(SlotChosen, nullptr, &Current_Track));
    EXPECT_EQ(Registrations(), 3);
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_track_picker"), "");
    EXPECT_TRUE(Cursor(CURSOR_NORTH));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_TRUE(Cursor(CURSOR_WEST));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
    for (U32 i = 0; i < 7; i++) {
        EXPECT_TRUE(Cursor(CURSOR_SOUTH, 2 + i));
    }
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD); // the last repeat hit the end
    EXPECT_EQ(nav_edit::s32TrackPickerPosition(), 7);
    EXPECT_EQ(nav_edit::s32TrackPickerTop(), 2);
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_track_picker_last"), "");
    for (U32 i = 0; i < 7; i++) {
        EXPECT_TRUE(Cursor(CURSOR_NORTH));
    }
    EXPECT_EQ(nav_edit::s32TrackPickerTop(), 0);
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    ASSERT_EQ(s_vSlots.size(), 1u);
    EXPECT_EQ(s_vSlots[0], m_vSlot[1]);
    EXPECT_EQ(s_vStateAtCall[0], NAV_EDIT_NONE);
}

TEST_F(NavTrackPickerTest, QuestionAnswers)
{
    AddTracks(2);
    ASSERT_TRUE(T_NAV_EDIT_bSelectTrackSetup(SlotChosen, &Save_Changes, &Current_Track));
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_SELECT_TRACK);
    Answer(CURSOR_WEST);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    EXPECT_TRUE(s_vSlots.empty());
    ASSERT_TRUE(T_NAV_EDIT_bSelectTrackSetup(SlotChosen, &Save_Changes, &Current_Track));
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    Answer(CURSOR_EAST);
    ASSERT_EQ(s_vSlots.size(), 1u);
    EXPECT_EQ(s_vSlots[0], m_vSlot[0]);
    EXPECT_FALSE(Key(KEYBIT_EXIT));
}

// ---- Track editor.

class NavTrackEditorTest : public NavPickerTest {
protected:
    void SetUp() override
    {
        NavPickerTest::SetUp();
        (void)AddTrack("OTHER", 3);
        m_u16Slot = AddTrack("AB", 42);
        T_NAV_vSetTrackVisibility(m_u16Slot, TRUE);
        (void)T_NAV_bSetTrackStyle(m_u16Slot, 2);
        (void)T_NAV_bSetTrackColor(m_u16Slot, 4);
    }
    void Open() { T_NAV_EDIT_vEditTrackSetup(m_u16Slot, Saved, Cancelled, &Current_Track); }
    static std::string Name()
    {
        char ac[24] = {};
        U_WSTRING_vUnicode2Ascii(ac, nav_edit::pcTrackEditName(), sizeof ac, TRUE);
        return ac;
    }
    std::string StoredName() const
    {
        char ac[NAV_TRACK_NAME_BYTES] = {};
        T_NAV_vCopyTrackInfo(m_u16Slot, ac, sizeof ac, nullptr, nullptr);
        return ac;
    }
    U16 m_u16Slot = 0;
};

TEST_F(NavTrackEditorTest, NameEditingStaysWithinNineCharacters)
{
    Open();
    EXPECT_EQ(nav_edit::u32TrackEditState(), 1u);
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_track_editor"), "");
    EXPECT_TRUE(Cursor(CURSOR_NORTH)); // nothing above the name
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_EQ(nav_edit::u32TrackEditState(), 2u);
    EXPECT_TRUE(Cursor(CURSOR_NORTH)); // A -> B
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_TRUE(Cursor(CURSOR_SOUTH)); // B -> A
    EXPECT_TRUE(Cursor(CURSOR_EAST));  // a blank opens the third character
    EXPECT_EQ(Name(), "BA ");
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_track_editor_name"), "");
    EXPECT_TRUE(Cursor(CURSOR_WEST)); // the trailing blank goes
    EXPECT_EQ(Name(), "BA");
    EXPECT_EQ(nav_edit::s32TrackEditPosition(), 2);
    (void)shell_test::TakeClick();
    // East held down: nine characters, then the Visibility row, silently.
    for (U32 i = 0; i < 12 && nav_edit::u32TrackEditState() == 2u; i++) {
        EXPECT_TRUE(Cursor(CURSOR_EAST, 2 + i));
    }
    EXPECT_EQ(nav_edit::u32TrackEditState(), 3u);
    EXPECT_EQ(Name().size(), 9u);
    EXPECT_EQ(shell_test::TakeClick(), CLICK_NONE);
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_track_editor_visibility"), "");
    EXPECT_TRUE(Cursor(CURSOR_WEST)); // back up to the name row
    EXPECT_EQ(nav_edit::u32TrackEditState(), 1u);
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_TRUE(Cursor(CURSOR_WEST)); // before the first character: the row
    EXPECT_EQ(nav_edit::u32TrackEditState(), 1u);
}

TEST_F(NavTrackEditorTest, ValuesStepWithinTheirLimits)
{
    Open();
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_TRUE(Cursor(CURSOR_EAST)); // visibility value
    EXPECT_EQ(nav_edit::u32TrackEditState(), 4u);
    EXPECT_TRUE(Cursor(CURSOR_SOUTH)); // already shown
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_TRUE(Cursor(CURSOR_NORTH)); // hidden
    EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
    EXPECT_TRUE(Cursor(CURSOR_EAST)); // on to the Style row
    EXPECT_EQ(nav_edit::u32TrackEditState(), 5u);
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_TRUE(Cursor(CURSOR_SOUTH)); // 3
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    for (int i = 0; i < 3; i++) {
        EXPECT_TRUE(Cursor(CURSOR_NORTH)); // down to breadcrumbs
    }
    EXPECT_TRUE(Key(KEYBIT_EXIT)); // back to the row
    EXPECT_EQ(nav_edit::u32TrackEditState(), 5u);
    EXPECT_TRUE(Cursor(CURSOR_SOUTH)); // breadcrumbs: no Color row
    EXPECT_EQ(nav_edit::u32TrackEditState(), 9u);
    EXPECT_TRUE(Cursor(CURSOR_NORTH));
    EXPECT_EQ(nav_edit::u32TrackEditState(), 5u);
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_TRUE(Cursor(CURSOR_SOUTH)); // style 1: the Color row is back
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_EQ(nav_edit::u32TrackEditState(), 7u);
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    for (int i = 0; i < 11; i++) {
        EXPECT_TRUE(Cursor(CURSOR_SOUTH)); // 4 -> 15
    }
    (void)shell_test::TakeClick();
    EXPECT_TRUE(Cursor(CURSOR_SOUTH));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_track_editor_colour"), "");
    EXPECT_TRUE(Cursor(CURSOR_EAST)); // Save row
    EXPECT_TRUE(Cursor(CURSOR_EAST)); // saves
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    EXPECT_FALSE(T_NAV_bGetTrackVisibility(m_u16Slot));
    EXPECT_EQ(T_NAV_nGetTrackStyle(m_u16Slot), 1);
    EXPECT_EQ(T_NAV_nGetTrackColor(m_u16Slot), 15);
    EXPECT_EQ(StoredName(), "AB") << "an 8-bit name stays 8-bit";
    EXPECT_EQ(s_vSaved, std::vector<U32>{m_u16Slot});
}

// The Style row's sample, 228 pixels from (436, 247), looks as the plotter
// draws a saved track of that style: 2-pixel dots every 13 pixels, a line
// dashed 2 off, 2 on from its start (the plotter's dash pattern), a thin
// line, a 3-pixel wide line.
TEST_F(NavTrackEditorTest, StyleSampleIsDrawnAsThePlotterDrawsTheStyle)
{
    struct Case {
        U32 u32Style;
        std::vector<POINT> vLit;
        std::vector<POINT> vUnlit;
        const char *pcPng; // the styles no other picture shows
    } const aCases[] = {
        {0,
         {{435, 246}, {436, 247}, {448, 246}, {449, 247}, {656, 246}, {657, 247}},
         {{437, 247}, {442, 247}, {436, 248}, {662, 247}},
         "nav_edit_track_editor_dots"},
        {1,
         {{437, 247}, {438, 247}, {441, 247}, {446, 247}},
         {{436, 247}, {439, 247}, {440, 247}, {443, 247}, {436, 248}},
         nullptr},
        {2, {{436, 247}, {550, 247}, {662, 247}}, {{550, 246}, {550, 248}}, nullptr},
        {3,
         {{436, 246}, {550, 246}, {550, 247}, {550, 248}, {662, 248}},
         {{550, 245}, {550, 249}},
         "nav_edit_track_editor_wide"},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(testing::Message() << "style " << c.u32Style);
        ASSERT_TRUE(T_NAV_bSetTrackStyle(m_u16Slot, c.u32Style));
        Open();
        Draw();
        for (const POINT &p : c.vLit) {
            EXPECT_EQ(At(p.x, p.y), Entry(131)) << p.x << ", " << p.y;
        }
        for (const POINT &p : c.vUnlit) {
            EXPECT_NE(At(p.x, p.y), Entry(131)) << p.x << ", " << p.y;
        }
        if (c.pcPng != nullptr) {
            EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, c.pcPng), "");
        }
        EXPECT_TRUE(Key(KEYBIT_EXIT));
    }
}

TEST_F(NavTrackEditorTest, ExitAsksOnlyAfterAChange)
{
    Open();
    EXPECT_TRUE(Key(KEYBIT_EXIT));
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    EXPECT_EQ(s_vCancelled, std::vector<U32>{m_u16Slot});
    EXPECT_EQ(T_MESSAGEBOX_u32Count(0), 0u);

    // A changed name: "no" keeps the store as it was.
    Open();
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_TRUE(Cursor(CURSOR_NORTH));
    EXPECT_TRUE(Key(KEYBIT_EXIT)); // value -> row
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_TRACK);
    EXPECT_TRUE(Key(KEYBIT_EXIT));
    EXPECT_EQ(T_MESSAGEBOX_u32Count(0), 1u);
    Answer(CURSOR_WEST);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    EXPECT_EQ(StoredName(), "AB");
    EXPECT_TRUE(s_vSaved.empty());

    // "yes" renames, and only the name changes.
    Open();
    EXPECT_TRUE(Cursor(CURSOR_EAST));
    EXPECT_TRUE(Cursor(CURSOR_NORTH));
    EXPECT_TRUE(Key(KEYBIT_EXIT));
    EXPECT_TRUE(Key(KEYBIT_EXIT));
    Answer(CURSOR_EAST);
    EXPECT_EQ(StoredName(), "BB");
    EXPECT_EQ(T_NAV_nGetTrackStyle(m_u16Slot), 2);
    EXPECT_EQ(T_NAV_nGetTrackColor(m_u16Slot), 4);
    EXPECT_EQ(s_vSaved, std::vector<U32>{m_u16Slot});
}

} // namespace
