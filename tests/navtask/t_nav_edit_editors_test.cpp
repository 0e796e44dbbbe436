// The waypoint field editor, the route picker and route editor, and the
// route info page: keys as direct calls on a store of the test's own, the
// keyboard, view and alarm tasks as mailboxes the test reads. The "Save
// Changes?" question is caught by the frame's tests (t_nav_edit_test.cpp);
// here its answers are called directly. Reviewed screens are in png/
// (regenerate with CORVEL_REGENERATE_PNG=1, then look at every picture).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "g_buffers.h"
#include "h_database.h"
#include "item_priority.h"
#include "lang_text.h"
#include "nav_edit_fixture.h"
#include "nv_conv.h"
#include "shell_hooks.h"
#include "shell_test_support.h"
#include "system_state.h"
#include "t_nav_edit.h"
#include "t_nav_edit_priv.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_priv.h"
#include "t_nav_twr.h"
#include "u_convert.h"
#include "u_nav.h"
#include "u_wstring.h"

#ifndef CORVEL_RHUMBSOLVE
#define CORVEL_RHUMBSOLVE ""
#endif

namespace {

using shell_test::CLICK_BAD;
using shell_test::CLICK_GOOD;
using shell_test::CLICK_NONE;

using nav_edit_test::Cancelled;
using nav_edit_test::s_vCancelled;
using nav_edit_test::s_vSaved;
using nav_edit_test::Saved;

// What the route picker was handed.
struct RouteChoice {
    // The slot number of the route, as AddRoute returned it, and not its row in the picker's list.
    U16 u16Route;
    BOOLEAN bReverse;
};
// Grows by one entry for each call of RouteChosen, so its size also tells whether the picker
// called back at all. SetUp empties it, because it outlives a single test.
std::vector<RouteChoice> s_vRouteChoices;
// The picker takes a plain function, which cannot capture the fixture; the choice therefore goes
// through a variable at file level.
void RouteChosen(U16 u16Route, BOOLEAN bReverse) { s_vRouteChoices.push_back({u16Route, bReverse}); }

const ARRAY_OF_STRING_PTRS &TITLE = Info_Name;

// A fresh store with named waypoints; the keyboard, view and alarm tasks are
// mailboxes.
class NavEditorsTest : public nav_edit_test::NavEditFixture {
protected:
    // The order matters: the mailbox must exist before it can be drained, and the drain follows
    // FreshStore so that alarms posted during the setup do not count in a test's Alarms().
    void SetUp() override
    {
        NavEditFixture::SetUp();
        shell_test::Publish("TALR", M_ALARM);
        // A value left by an earlier test would change the results here: the magnetic bearing test
        // needs "IMGV" to be missing at its start, and the route info test publishes the four
        // position entries itself.
        for (const char *pc : {"SNWS", "SIPF", "SDTM", "IMGV", "ILAT", "ILON", "ILTD", "ILND"}) {
            H_DATABASE_vDeleteEntry(shell_test::Fcid(pc));
        }
        // True bearings let the route info page be compared directly with the azimuths of
        // RhumbSolve; one test switches this to magnetic.
        SetU32("SUHD", U_DEG_TRUE);
        SetU32("SUDS", U_NAUT_MILES_FT);
        SetU32("SUDP", U_METRES);
        FreshStore();
        (void)shell_test::Drain(M_ALARM);
        Quiet();
        s_vRouteChoices.clear();
    }

    static U16 AddWaypoint(const char *pcName, POINT pt, U8 u8Status = NAV_SLOT_WAYPOINT, U8 u8Icon = 2)
    {
        return StoreWaypoint(pcName, pt, 1000000000, u8Status, u8Icon);
    }
    // Presses a key string: u d l r (cursor), x (EXIT); the last click.
    static shell_test::CLICK Press(const char *pcKeys)
    {
        // Only one click is read, after the whole string, so Press("ddd") says how the third step
        // was answered and nothing about the first two. A test that cares about each step must
        // split its string into several calls.
        for (const char *p = pcKeys; *p != 0; p++) {
            switch (*p) {
            case 'u': (void)Cursor(CURSOR_NORTH); break;
            case 'd': (void)Cursor(CURSOR_SOUTH); break;
            case 'l': (void)Cursor(CURSOR_WEST); break;
            case 'r': (void)Cursor(CURSOR_EAST); break;
            case 'x': (void)Key(KEYBIT_EXIT); break;
            // An unknown letter fails the test but does not stop the string: the keys after it are
            // still pressed.
            default: ADD_FAILURE() << "no key " << *p; break;
            }
        }
        return shell_test::TakeClick();
    }
    static int Alarms()
    {
        // Reading empties the mailbox, so a second call counts only the alarms sent since the
        // first. Messages with other commands are thrown away uncounted.
        int n = 0;
        for (const auto &m : shell_test::Drain(M_ALARM)) {
            n += m.eCmd == CMD_ID_SET_ALARM;
        }
        return n;
    }
};

// ---- Waypoint field editor.

// A point in Mercator metres from degrees.
POINT MM(double dLat, double dLon)
{
    // Latitude comes first here, while the resulting POINT has the longitude in x and the latitude
    // in y. A failed conversion is reported with EXPECT, since ASSERT cannot be used in a function
    // that returns a value.
    POSITION pos{dLat, dLon};
    POINT pt{};
    EXPECT_EQ(nv_DegrToMeter(&pos, &pt), NV_SUCCESS);
    return pt;
}

// Gives each test one ordinary waypoint and one man overboard waypoint. The tests drive the editor
// through Open and Press, then look at its working copy through the nav_edit accessors and at the
// store through T_NAV_pGetWaypoint; the two differ until a save.
class NavWptEditorTest : public NavEditorsTest {
protected:
    void SetUp() override
    {
        NavEditorsTest::SetUp();
        u16Plain = AddWaypoint("AB", MM(45.5, 5.25));
        u16Mob = AddWaypoint("MOB", MM(10.0, -20.0), NAV_SLOT_MOB, MOB_ICON);
        // A slot outside the store would be used as an index by the tests. A fatal failure in
        // SetUp keeps the test body from running.
        ASSERT_LT(u16Plain, NAV_WAYPOINT_SLOTS);
        ASSERT_LT(u16Mob, NAV_WAYPOINT_SLOTS);
    }
    // May be called while an editor is still open: it starts again on the name row with the stored
    // values, and the edits of the previous round are gone. The table-driven tests rely on this.
    void Open(U16 u16Slot) { T_NAV_EDIT_vEditWaypointSetup(u16Slot, Saved, Cancelled, &TITLE); }
    // The position text; 16-bit text read by its low bytes (all of its
    // characters are below 0x100).
    static std::string Text(BOOLEAN bLat)
    {
        const char *p = nav_edit::pcWptEditText(bLat);
        if (!U_WSTRING_bIsUnicodeLanguage()) {
            return p;
        }
        std::string s;
        // Each character is two bytes, the high one first, and the text ends with a pair of zero
        // bytes. The letter N is 00 4E and the degree sign 00 BA, so keeping the second byte gives
        // the same string as in an 8-bit language.
        for (size_t i = 0; p[i] != 0 || p[i + 1] != 0; i += 2) {
            s += p[i + 1];
        }
        return s;
    }
    U16 u16Plain = 0, u16Mob = 0;
};

TEST_F(NavWptEditorTest, RowsFollowTheTablesAndSkipAManOverboardPosition)
{
    // The odd states are the rows: 1 name, 3 latitude, 5 longitude, 7 icon, 9 Save. The even
    // number after a row is that row being edited. A man overboard waypoint goes from 1 straight
    // to 9, both with "d" and when the cursor runs out of the name.
    struct Case {
        bool bMob;
        const char *pcKeys;
        U32 u32State;
    } const aCases[] = {
        {false, "", 1},        {false, "d", 3},     {false, "dd", 5},     {false, "ddd", 7},
        {false, "dddd", 9},    {false, "ddddd", 9}, {false, "ddddu", 7},  {false, "ddddl", 7},
        {false, "dl", 1},      {false, "u", 1},     {false, "l", 1},      {false, "r", 2},
        {false, "dr", 4},      {false, "ddr", 6},   {false, "dddr", 8},   {false, "dddrr", 9},
        {false, "dddrl", 7},   {true, "d", 9},      {true, "du", 1},      {true, "dl", 1},
        {true, "rrrrrr", 9},   {false, "rrrrrr", 3},
    };
    for (const Case &c : aCases) {
        // For "rrrrrr" the first press enters the name at its first character and the other five
        // walk past the fifth, which ends on the next row: latitude for the plain waypoint, Save
        // for the man overboard one.
        Open(c.bMob ? u16Mob : u16Plain);
        (void)Press(c.pcKeys);
        EXPECT_EQ(nav_edit::u32WptEditState(), c.u32State) << c.pcKeys << (c.bMob ? " (MOB)" : "");
    }
    // Diagonals are taken without effect; other keys are not taken.
    Open(u16Plain);
    EXPECT_TRUE(Cursor(CURSOR_NORTH_EAST));
    EXPECT_EQ(shell_test::TakeClick(), CLICK_NONE);
    EXPECT_FALSE(Key(KEYBIT_MENU));
    EXPECT_EQ(nav_edit::u32WptEditState(), 1u);
}

TEST_F(NavWptEditorTest, NameStepsTheAlphabetAndLosesItsTrailingBlanks)
{
    Open(u16Plain);
    EXPECT_EQ(Press("rrrr"), CLICK_GOOD);
    // The first "r" enters the text, the next three move to the fourth character. The third and
    // fourth did not exist and are added as blanks.
    EXPECT_STREQ(nav_edit::pWptEditWaypoint()->sName, "AB  ");
    EXPECT_EQ(Press("x"), CLICK_GOOD);
    EXPECT_STREQ(nav_edit::pWptEditWaypoint()->sName, "AB");
    struct Case {
        const char *pcKeys;
        const char *pcName;
    } const aCases[] = {
        {"ru", "BB"},        // up steps on
        {"rd", "+B"},        // down from the first wraps to the last
        {"rrd", "AA"},       // second character
        {"rrruu", "AB/"},    // the blank steps on to "-", then "/"
        {"rrrdd", "AB8"},    // and back to "9", then "8"
    };
    for (const Case &c : aCases) {
        Open(u16Plain);
        (void)Press(c.pcKeys);
        (void)Press("x");
        // The "x" before this leaves the text, and that is what trims the blanks; without it a
        // name walked past its end would still carry them.
        EXPECT_STREQ(nav_edit::pWptEditWaypoint()->sName, c.pcName) << c.pcKeys;
    }
    // Left back over the first character leaves the text (8-bit language).
    Open(u16Plain);
    EXPECT_EQ(Press("rrl"), CLICK_GOOD);
    EXPECT_EQ(nav_edit::u32WptEditState(), 1u);
    // Past the fifth character the name is done and the latitude is next.
    Open(u16Plain);
    (void)Press("rrrrrr");
    EXPECT_EQ(nav_edit::u32WptEditState(), 3u);
    // Leaving the name on the right trims it just as EXIT does: the blanks added on the way to the
    // fifth character are gone.
    EXPECT_STREQ(nav_edit::pWptEditWaypoint()->sName, "AB");
}

TEST_F(NavWptEditorTest, PositionDigitsWrapAtTheirLimits)
{
    // The expected strings are degrees and minutes with three decimals, so the format is set
    // rather than left to its default.
    SetU32("SIPF", F_DD_MM_MMM);
    struct Case {
        U16 u16Slot;
        bool bLat;
        const char *pcKeys;
        const char *pcText;
    } const aCases[] = {
        {0, true, "", "N 75\xBA" "30.000'"},
        {0, true, "ru", "N 05\xBA" "30.000'"},  // first digit 7 -> 0
        {0, true, "rud", "N 75\xBA" "30.000'"}, // and 0 -> 7
        {0, true, "rrru", "N 75\xBA" "40.000'"},
        {0, true, "rrruuu", "N 75\xBA" "00.000'"}, // tens of minutes 5 -> 0
        {0, true, "rrrdd", "N 75\xBA" "10.000'"},
        {0, true, "rrrdddd", "N 75\xBA" "50.000'"}, // and 0 -> 5
        {0, true, "rrrrd", "N 75\xBA" "39.000'"},  // other digits 0 -> 9
        {0, true, "u", "S 75\xBA" "30.000'"},      // the hemisphere letter
        {0, false, "", "E 095\xBA" "00.000'"},
        {0, false, "ru", "E 195\xBA" "00.000'"},  // first digit 0 -> 1
        {0, false, "ruu", "E 095\xBA" "00.000'"}, // and 1 -> 0
        {0, false, "rd", "E 195\xBA" "00.000'"},
        {0, false, "u", "W 095\xBA" "00.000'"},
    };
    // The values sit at the limits: 7 is the highest first digit of a latitude and 0 the lowest of
    // a longitude, whose first digit is only 0 or 1. Editing starts on the hemisphere letter and
    // the cursor jumps the degree sign, so "rrr" stands on the tens of minutes, where "u" turns 30
    // into 40.
    const U16 u16Slot = AddWaypoint("POS", MM(75.5, 95.0));
    // One language with 8-bit text and one with 16-bit text; Text() brings both to the same form,
    // so one table serves. The language is set before Open, so that the editor builds its text in
    // it.
    for (U32 u32Lang : {LANGUAGE_ENGLISH, LANGUAGE_JAPANESE}) {
        shell_test::SetLanguage(u32Lang);
        for (const Case &c : aCases) {
            Open(u16Slot);
            (void)Press(c.bLat ? "dr" : "ddr");
            (void)Press(c.pcKeys);
            EXPECT_EQ(Text(c.bLat ? TRUE : FALSE), c.pcText) << c.pcKeys << " in language " << u32Lang;
        }
    }
}

TEST_F(NavWptEditorTest, LongitudePastOneEightyCannotBeLeft)
{
    const U16 u16Slot = AddWaypoint("POS", MM(10.0, 95.0));
    Open(u16Slot);
    (void)Press("ddrru"); // E 195
    // The range is tested on leaving the text and not at each digit, because a value may have to
    // pass through an invalid one while it is being changed.
    EXPECT_EQ(Press("x"), CLICK_BAD);
    EXPECT_EQ(nav_edit::u32WptEditState(), 6u);
    EXPECT_EQ(Alarms(), 1); // "Invalid Longitude"
    EXPECT_EQ(Press("l"), CLICK_GOOD); // to the letter
    EXPECT_EQ(Press("l"), CLICK_BAD);  // but not out of the text
    EXPECT_EQ(Press("rrrrrrrrrr"), CLICK_BAD); // nor past its end
    EXPECT_EQ(nav_edit::u32WptEditState(), 6u);
    // Seven steps left from the last digit stand on the first of the eight digits, where "u" takes
    // 1 to 0. The longitude is valid again and the next EXIT gets out to its row.
    EXPECT_EQ(Press("lllllllu"), CLICK_GOOD); // back to 095 on the first digit
    (void)Press("x");
    EXPECT_EQ(nav_edit::u32WptEditState(), 5u);
}

TEST_F(NavWptEditorTest, IconsRingWithoutTheManOverboardIcon)
{
    // "u" lowers the number and "d" raises it: 5 with "uud" goes 4, 3, 4. The ring runs from 0 to
    // 70 and jumps 30, so 29 and 31 are neighbours. A stored icon above 70 comes back into the
    // ring with the first step, to 70 going up and to 0 going down.
    struct Case {
        U8 u8From;
        const char *pcKeys;
        U8 u8To;
    } const aCases[] = {{0, "u", 70}, {29, "d", 31}, {31, "u", 29}, {70, "d", 0}, {72, "u", 70},
                        {71, "d", 0}, {80, "d", 0},  {5, "uud", 4}};
    for (const Case &c : aCases) {
        const U16 u16Slot = AddWaypoint("ICON", MM(1.0, 1.0), NAV_SLOT_WAYPOINT, c.u8From);
        Open(u16Slot);
        (void)Press("dddr");
        (void)Press(c.pcKeys);
        // The number is cast because an 8-bit value would be printed as a character.
        EXPECT_EQ(nav_edit::pWptEditWaypoint()->u8Icon, c.u8To) << int(c.u8From) << c.pcKeys;
        (void)T_NAV_bDeleteWaypoint(u16Slot, TRUE);
    }
}

TEST_F(NavWptEditorTest, SavedNamePositionAndIconReachTheStore)
{
    const U16 u16Slot = AddWaypoint("POS", MM(45.5, 5.25));
    // A copy and not the pointer, since the save overwrites the record in the store.
    const WAYPOINT before = *T_NAV_pGetWaypoint(u16Slot);
    Open(u16Slot);
    (void)Press("ruux");          // name "ROS"
    (void)Press("drrux");         // latitude 55 30
    (void)Press("drrrux");        // longitude 015 15
    (void)Press("drddx");         // icon 2 -> 4
    (void)Press("d");
    // The name went P, Q, R; the latitude's first digit 4 to 5; the longitude's second digit 0 to
    // 1, from 005 to 015 degrees; and the icon two steps down the ring. Each "x" returned to the
    // row, from which the next string starts with "d".
    EXPECT_EQ(Press("r"), CLICK_GOOD); // Save
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    ASSERT_EQ(s_vSaved, std::vector<U32>{u16Slot});
    const WAYPOINT after = *T_NAV_pGetWaypoint(u16Slot);
    EXPECT_STREQ(after.sName, "ROS");
    EXPECT_EQ(after.u8Icon, 4);
    // Editing keeps the time at which the waypoint was made.
    EXPECT_EQ(after.u32DateTime, before.u32DateTime);
    POSITION pos{};
    (void)nv_MeterToDegr(&after.pt, &pos);
    // The way back is not exact, because the store holds whole metres; 0.0001 degrees is about
    // eleven metres of latitude.
    EXPECT_NEAR(pos.lat, 55.5, 1e-4);
    EXPECT_NEAR(pos.lon, 15.25, 1e-4);
}

TEST_F(NavWptEditorTest, UnreadableLatitudeRefusesTheSave)
{
    const U16 u16Slot = AddWaypoint("POS", MM(45.5, 5.25));
    const WAYPOINT before = *T_NAV_pGetWaypoint(u16Slot);
    Open(u16Slot);
    (void)Press("ruux"); // a name change too
    (void)Press("drrux");
    // The unit turns to a 16-bit language: the 8-bit text no longer reads.
    shell_test::SetLanguage(LANGUAGE_JAPANESE);
    (void)Press("dddd");
    // The save needs every field to be readable before it writes. The position checks below would
    // catch a latitude that was stored from misread text.
    EXPECT_EQ(Press("r"), CLICK_BAD);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_WAYPOINT);
    T_NAV_vEWSave(); // the "yes" of the question refuses the same way
    EXPECT_EQ(shell_test::TakeClick(), CLICK_BAD);
    EXPECT_TRUE(s_vSaved.empty());
    // (The language change itself widens the stored names.)
    EXPECT_EQ(T_NAV_pGetWaypoint(u16Slot)->pt.y, before.pt.y);
    EXPECT_EQ(T_NAV_pGetWaypoint(u16Slot)->pt.x, before.pt.x);
    shell_test::SetLanguage(LANGUAGE_ENGLISH);
    // The refusal lost nothing: once the text can be read again, the same edits are saved without
    // being typed anew.
    T_NAV_vEWSave();
    EXPECT_EQ(shell_test::TakeClick(), CLICK_GOOD);
    EXPECT_EQ(s_vSaved.size(), 1u);
    EXPECT_NE(T_NAV_pGetWaypoint(u16Slot)->pt.y, before.pt.y);
}

TEST_F(NavWptEditorTest, OnlyAWaypointSlotOpens)
{
    // The man overboard waypoint was the last one added, so the slot after it should still be
    // free; the next line makes sure.
    const U16 u16Free = static_cast<U16>(u16Mob + 1);
    ASSERT_EQ(T_NAV_pGetWaypoint(u16Free)->u8Status, NAV_SLOT_FREE);
    std::vector<U32> vSlots = {u16Free, NAV_WAYPOINT_SLOTS, 0xFFFFU};
    for (U32 u = 0; u < NAV_WAYPOINT_SLOTS; u++) {
        if (T_NAV_pGetWaypoint(u)->u8Status == NAV_SLOT_GROUP_HEADER) {
            vSlots.push_back(u); // the default group
            break;
        }
    }
    // Four entries prove that the loop found a group header. Without this the test would pass
    // while leaving that case out.
    EXPECT_EQ(vSlots.size(), 4u);
    for (U32 u32Slot : vSlots) {
        T_NAV_EDIT_vEditWaypointSetup(u32Slot, Saved, Cancelled, &TITLE);
        // The setup returns nothing, so a refusal shows only in the state: no editor is open and
        // no callback is needed.
        EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE) << u32Slot;
    }
}

TEST_F(NavWptEditorTest, ExitClosesOrLeavesTheChoiceToTheQuestion)
{
    Open(u16Plain);
    // With nothing changed, EXIT on a row closes at once and reports a cancel with the slot
    // number.
    EXPECT_EQ(Press("x"), CLICK_GOOD);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    EXPECT_EQ(s_vCancelled, std::vector<U32>{u16Plain});

    const WAYPOINT before = *T_NAV_pGetWaypoint(u16Plain);
    Open(u16Plain);
    (void)Press("ruxx"); // a change, then EXIT on the row: asked, still open
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_WAYPOINT);
    T_NAV_vEWCancel();
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    EXPECT_EQ(s_vCancelled.size(), 2u);
    EXPECT_TRUE(s_vSaved.empty());
    // The whole record is compared, so a change to any field by the discarded edit would show, not
    // only one to the name.
    EXPECT_EQ(std::memcmp(T_NAV_pGetWaypoint(u16Plain), &before, sizeof before), 0);
    // With the editor closed the key is not taken.
    EXPECT_FALSE(Key(KEYBIT_EXIT));
}

TEST_F(NavWptEditorTest, JapaneseNamesStepThroughTheKana)
{
    shell_test::SetLanguage(LANGUAGE_JAPANESE);
    Open(u16Plain);
    // Reads the n-th 16-bit character of the working copy, high byte first. The casts to U8 keep a
    // byte such as 0xA2 from being sign-extended into the high half.
    const auto Char = [](S32 n) {
        const char *p = nav_edit::pWptEditWaypoint()->sName;
        return static_cast<U16>((static_cast<U8>(p[2 * n]) << 8) | static_cast<U8>(p[2 * n + 1]));
    };
    EXPECT_EQ(Char(0), 'A'); // widened on opening
    (void)Press("ru");       // not in the alphabet: its first character
    EXPECT_EQ(Char(0), 0x30A2);
    (void)Press("u");
    EXPECT_EQ(Char(0), 0x30A4);
    (void)Press("rrr"); // two blanks appended
    EXPECT_EQ(Char(3), 0x0020);
    // The position counts bytes, not characters: the fourth character starts at byte 6.
    EXPECT_EQ(nav_edit::s32WptEditPosition(), 6);
    (void)Press("x");
    EXPECT_EQ(Char(2), 0);
    T_NAV_vEWSave();
    const char *pStored = T_NAV_pGetWaypoint(u16Plain)->sName;
    // Compares two characters and the 16-bit terminator, six bytes. A string comparison would stop
    // at the zero high byte of "B".
    EXPECT_EQ(std::memcmp(pStored, "\x30\xA4\x00\x42\x00\x00", 6), 0);
}

TEST_F(NavWptEditorTest, TypeCodesStepAtTheStartOfAKoreanName)
{
    shell_test::SetLanguage(LANGUAGE_KOREAN);
    Open(u16Plain);
    const auto First = [] {
        const char *p = nav_edit::pWptEditWaypoint()->sName;
        return static_cast<U16>((static_cast<U8>(p[0]) << 8) | static_cast<U8>(p[1]));
    };
    (void)Press("ru");
    EXPECT_EQ(First(), 0xFDD0);
    (void)Press("d");
    EXPECT_EQ(First(), 0xFDFF);
    (void)Press("d");
    // Between 0xFDFF and 0xFDED there is no stop: one step down jumps the codes in between, and
    // one step up jumps them again. From 0xFDD0 a step down wraps to 0xFDFF, which closes the
    // ring.
    EXPECT_EQ(First(), 0xFDED);
    (void)Press("u");
    EXPECT_EQ(First(), 0xFDFF);
    (void)Press("u");
    EXPECT_EQ(First(), 0xFDD0);
}

TEST_F(NavWptEditorTest, Pictures)
{
    SetU32("SIPF", F_DD_MM_MMM);
    WAYPOINT wp{};
    // Built by hand because AddWaypoint has no parameter for the depth, which should be seen in
    // the picture.
    wp.u8Status = NAV_SLOT_WAYPOINT;
    wp.u8Icon = 5;
    wp.u16Depth = 1234;
    wp.pt = MM(45.5, -5.25);
    wp.u32DateTime = 1000000000;
    // The structure starts as zeros and the last byte is never copied to, so the name stays
    // terminated.
    std::strncpy(wp.sName, "DOCK", sizeof wp.sName - 1);
    const U16 u16Slot = T_NAV_nAddWaypoint(&wp, FALSE);
    Open(u16Slot);
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_wpt_editor"), "");
    (void)Press("drr");
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_wpt_editor_latitude"), "");
}

// ---- Route picker and route editor.

class NavRouteTest : public NavEditorsTest {
protected:
    void SetUp() override
    {
        NavEditorsTest::SetUp();
        // Stored out of alphabetical order on purpose: the editor's list of all waypoints is
        // sorted by name, and a mix-up of list row and slot number would show.
        const char *apc[] = {"ECHO", "ALPHA", "DELTA", "BRAVO", "CHARLIE"};
        for (U32 i = 0; i < 5; i++) {
            au16[i] = AddWaypoint(apc[i], MM(10.0 + i, 20.0 + i));
        }
    }
    void OpenEditor(U16 u16Route) { T_NAV_EDIT_vEditRouteSetup(u16Route, Saved, Cancelled, &TITLE); }
    static std::vector<U16> Waypoints()
    {
        // The editor's working copy, which differs from T_NAV_pGetRoute until the route is saved.
        const ROUTE_V3 *p = nav_edit::pRouteEdit();
        return std::vector<U16>(p->anWaypoint, p->anWaypoint + p->nCount);
    }
    U16 au16[5]{}; // ECHO, ALPHA, DELTA, BRAVO, CHARLIE
};

TEST_F(NavRouteTest, PickerOffersDirectionThenHandsTheRouteOver)
{
    // Without a stored route there is nothing to pick: the setup returns FALSE and opens nothing.
    EXPECT_FALSE(T_NAV_EDIT_bSelectRouteSetup(TRUE, RouteChosen, nullptr, &TITLE));
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    const U16 u16B = AddRoute("BETA", {au16[0], au16[1]});
    const U16 u16A = AddRoute("ALPHA", {au16[2], au16[3]});
    ASSERT_TRUE(T_NAV_EDIT_bSelectRouteSetup(TRUE, RouteChosen, nullptr, &TITLE));
    // Position -1 is the direction row above the list; the routes count from 0.
    EXPECT_EQ(nav_edit::s32RoutePickerPosition(), -1);
    EXPECT_EQ(Press("u"), CLICK_BAD);
    EXPECT_EQ(Press("l"), CLICK_BAD);
    EXPECT_EQ(Press("r"), CLICK_GOOD);
    EXPECT_TRUE(nav_edit::bRoutePickerReverse());
    EXPECT_EQ(Press("r"), CLICK_BAD);
    EXPECT_EQ(Press("l"), CLICK_GOOD);
    EXPECT_FALSE(nav_edit::bRoutePickerReverse());
    (void)Press("r");
    // From the direction row the steps go to ALPHA and BETA, since the list is sorted by name
    // although BETA was stored first. The third step is refused and leaves BETA highlighted.
    EXPECT_EQ(Press("ddd"), CLICK_BAD); // two routes only
    EXPECT_EQ(Press("l"), CLICK_BAD);
    (void)Press("r"); // BETA, reversed
    ASSERT_EQ(s_vRouteChoices.size(), 1u);
    EXPECT_EQ(s_vRouteChoices[0].u16Route, u16B);
    EXPECT_TRUE(s_vRouteChoices[0].bReverse);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    // Without the direction row the first route is highlighted at once.
    ASSERT_TRUE(T_NAV_EDIT_bSelectRouteSetup(FALSE, RouteChosen, nullptr, &TITLE));
    EXPECT_EQ(Press("u"), CLICK_BAD);
    (void)Press("r");
    ASSERT_EQ(s_vRouteChoices.size(), 2u);
    EXPECT_EQ(s_vRouteChoices[1].u16Route, u16A);
    // The reverse chosen in the first round does not carry over: without a direction row the route
    // is handed over forwards.
    EXPECT_FALSE(s_vRouteChoices[1].bReverse);
    // EXIT chooses nothing.
    ASSERT_TRUE(T_NAV_EDIT_bSelectRouteSetup(FALSE, RouteChosen, nullptr, &TITLE));
    EXPECT_EQ(Press("x"), CLICK_GOOD);
    EXPECT_EQ(s_vRouteChoices.size(), 2u);
}

TEST_F(NavRouteTest, PickerWithAQuestionChoosesOnlyOnYes)
{
    const U16 u16R = AddRoute("RT", {au16[0], au16[1]});
    // With a question text the right key only asks. The choice is then made by T_NAV_vSRSelect or
    // dropped by T_NAV_vSRCancel, which the test calls in place of the answer keys.
    ASSERT_TRUE(T_NAV_EDIT_bSelectRouteSetup(FALSE, RouteChosen, &Save_Changes, &TITLE));
    EXPECT_EQ(Press("r"), CLICK_GOOD); // asked: nothing chosen yet
    EXPECT_TRUE(s_vRouteChoices.empty());
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_SELECT_ROUTE);
    T_NAV_vSRCancel();
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    EXPECT_TRUE(s_vRouteChoices.empty());
    ASSERT_TRUE(T_NAV_EDIT_bSelectRouteSetup(FALSE, RouteChosen, &Save_Changes, &TITLE));
    (void)Press("r");
    T_NAV_vSRSelect();
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    ASSERT_EQ(s_vRouteChoices.size(), 1u);
    EXPECT_EQ(s_vRouteChoices[0].u16Route, u16R);
    // No operation: the choice is a click.
    ASSERT_TRUE(T_NAV_EDIT_bSelectRouteSetup(FALSE, nullptr, nullptr, &TITLE));
    EXPECT_EQ(Press("r"), CLICK_GOOD);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
}

TEST_F(NavRouteTest, PickerScrollsNineRoutes)
{
    for (char c = 'A'; c <= 'I'; c++) {
        (void)AddRoute((std::string("RT") + c).c_str(), {au16[0], au16[1]});
    }
    ASSERT_TRUE(T_NAV_EDIT_bSelectRouteSetup(FALSE, RouteChosen, nullptr, &TITLE));
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_route_picker"), "");
    (void)Press("d");
    // The first step was a fresh press to row 1; these seven carry rising repeat counts and end on
    // row 8. A held key moves the highlight silently.
    for (U32 i = 0; i < 7; i++) {
        EXPECT_TRUE(Cursor(CURSOR_SOUTH, 2 + i)); // repeats: no click
    }
    EXPECT_EQ(shell_test::TakeClick(), CLICK_NONE);
    EXPECT_EQ(nav_edit::s32RoutePickerPosition(), 8);
    // Eight rows are visible: with row 8 highlighted at the bottom, the first one shown is row 1.
    EXPECT_EQ(nav_edit::s32RoutePickerTop(), 1);
    EXPECT_EQ(Press("d"), CLICK_BAD);
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_route_picker_last"), "");
}

TEST_F(NavRouteTest, EditorRowsFollowTheKeyTable)
{
    const U16 u16R = AddRoute("RT", {au16[0], au16[1]});
    // States: 1 name row, 2 name being edited, 3 waypoints row, 4 list of all waypoints, 5 the
    // route's own list, 6 to 8 the entry menu on "Up", "Down" and "Delete", 9 Save. The first
    // entry cannot move up, so its menu opens on "Down" ("drr" gives 7) and refuses "u"; the last
    // one opens on "Up" ("drdr" gives 6).
    struct Case {
        const char *pcKeys;
        U32 u32State;
        shell_test::CLICK eClick;
    } const aCases[] = {
        {"u", 1, CLICK_GOOD},   {"l", 1, CLICK_GOOD},    {"d", 3, CLICK_GOOD},    {"r", 2, CLICK_GOOD},
        {"rx", 1, CLICK_GOOD},  {"dd", 9, CLICK_GOOD},   {"ddd", 9, CLICK_GOOD},  {"ddu", 3, CLICK_GOOD},
        {"ddl", 3, CLICK_GOOD}, {"du", 1, CLICK_GOOD},   {"dl", 1, CLICK_GOOD},   {"dr", 5, CLICK_GOOD},
        {"drl", 4, CLICK_GOOD}, {"drlx", 3, CLICK_GOOD}, {"drll", 3, CLICK_GOOD}, {"drx", 3, CLICK_GOOD},
        {"dru", 5, CLICK_BAD},  {"drd", 5, CLICK_GOOD},  {"drdd", 5, CLICK_BAD},  {"drr", 7, CLICK_GOOD},
        {"drdr", 6, CLICK_GOOD}, {"drrd", 8, CLICK_GOOD}, {"drrdd", 8, CLICK_BAD}, {"drru", 7, CLICK_BAD},
        {"drrl", 5, CLICK_GOOD}, {"drrx", 5, CLICK_GOOD}, {"drlu", 4, CLICK_BAD},
    };
    for (const Case &c : aCases) {
        OpenEditor(u16R);
        EXPECT_EQ(Press(c.pcKeys), c.eClick) << c.pcKeys;
        EXPECT_EQ(nav_edit::u32RouteEditState(), c.u32State) << c.pcKeys;
    }
}

TEST_F(NavRouteTest, EditorAppendsMovesDeletesAndSaves)
{
    const U16 u16R = AddRoute("RT", {au16[0], au16[1]});
    OpenEditor(u16R);
    // All waypoints by name: ALPHA BRAVO CHARLIE DELTA ECHO.
    (void)Press("drl");
    // The same waypoint may not follow itself, so the first row of the list is refused here
    // although the route has room.
    EXPECT_EQ(Press("r"), CLICK_BAD); // ALPHA is already last
    EXPECT_EQ(Press("dr"), CLICK_GOOD); // BRAVO
    EXPECT_EQ(Waypoints(), (std::vector<U16>{au16[0], au16[1], au16[3]}));
    EXPECT_EQ(nav_edit::u32RouteEditState(), 5u);
    // After an append the focus goes to the route's list, with the new entry highlighted, ready
    // for its menu.
    EXPECT_EQ(nav_edit::s32RouteEditRtePosition(), 2);
    EXPECT_EQ(Press("r"), CLICK_GOOD); // its menu opens on "Up"
    EXPECT_EQ(nav_edit::u32RouteEditState(), 6u);
    (void)Press("rr"); // up twice: first, the menu moves to "Down"
    // BRAVO went from third to second to first, and the highlight moved with it. On the first
    // place "Up" no longer applies, hence the move to "Down".
    EXPECT_EQ(Waypoints(), (std::vector<U16>{au16[3], au16[0], au16[1]}));
    EXPECT_EQ(nav_edit::u32RouteEditState(), 7u);
    EXPECT_EQ(nav_edit::s32RouteEditRtePosition(), 0);
    (void)Press("dr"); // delete the first
    EXPECT_EQ(Waypoints(), (std::vector<U16>{au16[0], au16[1]}));
    EXPECT_EQ(nav_edit::u32RouteEditState(), 5u);
    (void)Press("x");
    (void)Press("d");
    EXPECT_EQ(Press("r"), CLICK_GOOD);
    // The list is back to what the store holds, yet this counts as a save and not as a cancel:
    // what matters is that the route was edited, not whether the result differs.
    EXPECT_EQ(s_vSaved, std::vector<U32>{u16R});
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    const ROUTE *p = T_NAV_pGetRoute(u16R);
    EXPECT_EQ(static_cast<U32>(p->nCount), 2u);
    EXPECT_EQ(p->anWaypoint[0], au16[0]);
}

TEST_F(NavRouteTest, IncompleteRouteIsNotSavedAndMayBeDiscarded)
{
    const U16 u16R = AddRoute("RT", {au16[0], au16[1]});
    OpenEditor(u16R);
    (void)Press("dr");      // into the route's list
    (void)Press("rddr");    // delete ECHO
    (void)Press("rr");      // the only one left: the menu opens on "Delete"
    // In "rddr" the menu of the first entry opens on "Down", one step reaches "Delete", the second
    // "d" has nowhere to go, and "r" deletes.
    EXPECT_TRUE(Waypoints().empty());
    // An empty route has no entry to highlight, so the focus goes to the list from which one can
    // be added.
    EXPECT_EQ(nav_edit::u32RouteEditState(), 4u); // the all-waypoints list
    (void)Press("x");
    (void)Press("d");
    EXPECT_EQ(Press("r"), CLICK_BAD); // "Can't Save Incomplete Route"
    EXPECT_EQ(Alarms(), 1);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_ROUTE);
    EXPECT_EQ(Press("x"), CLICK_GOOD); // "Discard Incomplete Route?" asked
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_ROUTE);
    T_NAV_vERCancel();
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
    EXPECT_EQ(s_vCancelled, std::vector<U32>{u16R});
    // The deletions were made in the working copy only; the stored route still has both waypoints.
    EXPECT_EQ(static_cast<U32>(T_NAV_pGetRoute(u16R)->nCount), 2u);
    // Nothing changed: Save closes as a cancel.
    OpenEditor(u16R);
    EXPECT_EQ(Press("ddr"), CLICK_GOOD);
    EXPECT_EQ(s_vCancelled.size(), 2u);
    EXPECT_TRUE(s_vSaved.empty());
}

TEST_F(NavRouteTest, FullRouteTakesNoMoreAndNameSaves)
{
    std::vector<U16> v;
    for (U32 i = 0; i < NAV_ROUTE_WAYPOINTS; i++) {
        // Two waypoints in turn fill the route without any entry equal to the one before it.
        v.push_back(au16[i % 2]);
    }
    const U16 u16R = AddRoute("RT", v);
    OpenEditor(u16R);
    EXPECT_EQ(Press("drlr"), CLICK_BAD);
    EXPECT_EQ(Waypoints().size(), NAV_ROUTE_WAYPOINTS);
    (void)Press("lu");
    (void)Press("rrruu"); // "RT" and a blank stepped on twice
    EXPECT_EQ(Press("rr"), CLICK_GOOD); // past the fourth character: Save
    // Running out of the name on the right leads to Save here, and not to the next row as in the
    // waypoint editor.
    EXPECT_EQ(nav_edit::u32RouteEditState(), 9u);
    // The fourth character was visited and added as a blank; it is trimmed on leaving, while the
    // edited third one stays.
    EXPECT_STREQ(nav_edit::pRouteEdit()->sName, "RT/");
    T_NAV_vERSave();
    EXPECT_STREQ(T_NAV_pGetRoute(u16R)->sName, "RT/");
    EXPECT_EQ(static_cast<U32>(T_NAV_pGetRoute(u16R)->nCount), NAV_ROUTE_WAYPOINTS);
}

TEST_F(NavRouteTest, EditorPicture)
{
    const U16 u16R = AddRoute("RT1", {au16[0], au16[1], au16[2]});
    OpenEditor(u16R);
    (void)Press("drdr");
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_route_editor"), "");
}

// ---- Route info.

class NavRouteInfoTest : public NavRouteTest {
protected:
    void SetUp() override
    {
        NavRouteTest::SetUp();
        // The legs differ in direction and length: the second runs south-east, the fifth
        // south-west, and the sixth is only a few minutes of arc long, so that errors that depend
        // on the course or the distance have a chance to show.
        const double aLat[8] = {45.0, 45.2, 45.1, 44.8, 44.0, 43.5, 43.55, 42.0};
        const double aLon[8] = {-5.0, -4.6, -4.0, -4.1, -3.0, -3.5, -3.49, -1.0};
        std::vector<U16> v;
        for (int i = 0; i < 8; i++) {
            char ac[8];
            std::snprintf(ac, sizeof ac, "WP%d", i + 1);
            v.push_back(AddWaypoint(ac, MM(aLat[i], aLon[i])));
        }
        u16Route = AddRoute("LONG", v);
    }
    U16 u16Route = 0;
};

TEST_F(NavRouteInfoTest, EightWaypointsScrollOnceAndLegsAgreeWithRhumbSolve)
{
    T_NAV_EDIT_vRouteInfoSetup(u16Route, &TITLE);
    EXPECT_EQ(nav_edit::s32RouteInfoTop(), -1);
    // A boat fix 10 NM south of the first waypoint.
    const POINT boat = MM(44.0 + 50.0 / 60.0, -5.0);
    // The fix is published in both forms, metres and degrees, and the two must describe the same
    // place. It arrives after the page was opened and is there for the drawing that follows.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), boat.y, P_NORMAL, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("ILON"), boat.x, P_NORMAL, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("ILTD"), 44.0F + 50.0F / 60.0F, P_NORMAL, D_POSITION_LAT, nullptr,
                                                   DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("ILND"), -5.0F, P_NORMAL, D_POSITION_LON, nullptr, DB_TIMEOUT_NEVER));
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_route_info"), "");
    EXPECT_EQ(Press("u"), CLICK_BAD);
    EXPECT_EQ(Press("d"), CLICK_GOOD);
    EXPECT_EQ(nav_edit::s32RouteInfoTop(), 0);
    Draw();
    EXPECT_EQ(shell_test::CompareWithPng(&m_bmp, "nav_edit_route_info_scrolled"), "");
    EXPECT_EQ(Press("d"), CLICK_BAD);
    EXPECT_EQ(Press("r"), CLICK_BAD);
    EXPECT_FALSE(Key(KEYBIT_MENU));

    // The rest needs an external program. It comes last so that the screen and key checks above
    // have run by then.
    ASSERT_STRNE(CORVEL_RHUMBSOLVE, "") << "RhumbSolve not found (geographiclib-tools)";
    const ROUTE *pRoute = T_NAV_pGetRoute(u16Route);
    // A writable array, because mkstemp replaces the six X in place; the finished name is then
    // used for the command and for the removal.
    char path[] = "/tmp/nav_route_infoXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE *in = fdopen(fd, "w");
    // Eight waypoints give seven legs. Written as k + 1 < nCount, the condition also holds off an
    // empty route, where nCount - 1 would wrap round.
    for (U32 k = 0; k + 1 < pRoute->nCount; k++) {
        POSITION a{}, b{};
        (void)nv_MeterToDegr(&T_NAV_pGetWaypoint(pRoute->anWaypoint[k])->pt, &a);
        (void)nv_MeterToDegr(&T_NAV_pGetWaypoint(pRoute->anWaypoint[k + 1])->pt, &b);
        std::fprintf(in, "%.15g %.15g %.15g %.15g\n", a.lat, a.lon, b.lat, b.lon);
    }
    // Closing writes out the buffered lines and also closes fd; it has to happen before the
    // program reads the file.
    std::fclose(in);
    // popen gives a pipe in one direction only, so the input comes from the file and the results
    // through the pipe. With -i each line of two points yields azimuth, distance in metres and
    // area.
    FILE *out = popen((std::string(CORVEL_RHUMBSOLVE) + " -i -p 9 < " + path).c_str(), "r");
    ASSERT_NE(out, nullptr);
    U32 k = 0;
    double dAzimuth = 0.0, dMetres = 0.0, dArea = 0.0;
    // Ends at the end of the output or at a line that cannot be read. Such an early end would
    // leave legs untested, which the count of 7 after the loop catches.
    while (std::fscanf(out, "%lf %lf %lf", &dAzimuth, &dMetres, &dArea) == 3) {
        const double dNm = dConvertFromInternal(nav_edit::dRouteInfoDistance(k), D_DISTANCE, U_NAUT_MILES);
        const double dReference = dMetres / 1852.0;
        EXPECT_LT(std::fabs(dNm - dReference) / dReference, 0.007) << "leg " << k << ": " << dNm;
        // The program gives azimuths from -180 to 180 degrees, the page from 0 to 360: -90 becomes
        // 270, and 90 goes through 450 back to 90.
        const double dBearing = std::fmod(dAzimuth + 360.0, 360.0);
        // The remainder measures the short way round the circle: 359.8 against 0.1 is a difference
        // of 0.3 degrees and not 359.7.
        const double dDiff = std::fabs(std::remainder(nav_edit::dRouteInfoBearing(k) - dBearing, 360.0));
        EXPECT_LT(dDiff, 0.5) << "leg " << k << ": " << nav_edit::dRouteInfoBearing(k) << " vs " << dBearing;
        k++;
    }
    pclose(out);
    unlink(path);
    EXPECT_EQ(k, 7u);
    EXPECT_EQ(Press("x"), CLICK_GOOD);
    EXPECT_EQ(T_NAV_EDIT_eState(), NAV_EDIT_NONE);
}

TEST_F(NavRouteInfoTest, MagneticBearingsOnlyWithAKnownVariation)
{
    T_NAV_EDIT_vRouteInfoSetup(u16Route, &TITLE);
    const double dTrue = nav_edit::dRouteInfoBearing(0);
    SetU32("SUHD", U_DEG_MAGNETIC);
    T_NAV_EDIT_vRouteInfoSetup(u16Route, &TITLE);
    // SetUp removed "IMGV", so no variation is known. The page then shows the true bearing
    // unchanged, even with the unit set to magnetic.
    EXPECT_DOUBLE_EQ(nav_edit::dRouteInfoBearing(0), dTrue);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("IMGV"), 10.0F, P_NORMAL, D_FLOAT, nullptr, DB_TIMEOUT_NEVER));
    T_NAV_EDIT_vRouteInfoSetup(u16Route, &TITLE);
    // An easterly variation of 10 degrees is subtracted; adding 350 does the same and keeps the
    // value from going negative, so a true 4 becomes 354. The margin allows for the variation
    // being stored as a float.
    EXPECT_NEAR(nav_edit::dRouteInfoBearing(0), std::fmod(dTrue + 350.0, 360.0), 1e-3);
}

} // namespace
