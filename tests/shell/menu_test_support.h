// The menu tests' fixture: the menu task's state run on the test thread
// (which holds RES_MENU as the task does while it handles a message), menu
// messages made by the client calls and handed to the menu task's handler,
// key events, and the key clicks they gave.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "h_database.h"
#include "lsvc_config.h"
#include "t_menu_peers.h"
#include "t_menu_state.h"

// A text table with its English text only (other languages fall back to it).
struct TestText {
    ARRAY_OF_STRING_PTRS table;
    explicit TestText(const char *pcEnglish) : table{} { table[LANGUAGE_ENGLISH] = pcEnglish; }
    operator MENU_TEXT() const { return table; }
};

// The tab most cases register their menus under.
inline const TestText kSetupTab("Setup");

// A menu action that does nothing.
inline void NoAction(void) {}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Hands every message the client calls posted to the menu task's handler.
    void Drain();
    // One key event; returns the click it gave: 'G' good, 'B' bad, '-' none.
    char Key(U32 u32Key, KEY_STATE eState = KEY_DOWN, CURSOR_POSITION eCursor = CURSOR_UP, U32 u32Count = 1);
    char Cursor(CURSOR_POSITION eCursor, U32 u32Count = 1) { return Key(0x10, KEY_DOWN, eCursor, u32Count); }
    char Release() { return Key(0x10, KEY_UP, CURSOR_UP, 1); }
    // Lets east and west through at once (the guard after north, south and
    // opening an express menu is 500 ms).
    void PassGuard();
    // Clicks pending from earlier steps are dropped.
    void ClearClicks();

    // Keys of the database.
    static void MakeFloat(FOURCHARID fcid, float fValue);
    static void MakeU32(FOURCHARID fcid, U32 u32Value, DATA_TYPE eType = D_UNSIGNED32);
    static float FetchFloat(FOURCHARID fcid);
    static U32 FetchU32(FOURCHARID fcid);

    // The titles of the shown list, in order, joined by ','.
    static std::string Shown();
    // The titles of a list from its head.
    static std::string ListTitles(const MENU_ITEM *pFirst);
    static MENU_ITEM *Active() { return T_MENU_pActiveItem(); }
};
