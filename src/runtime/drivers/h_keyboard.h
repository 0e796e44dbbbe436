// Key-state processing: turns the keypad's switch states into events of five
// logical keys, with presses, releases, auto-repeat and the cursor direction.
// The keyboard task calls it on its 25 ms poll and fetches the events.
#pragma once

#include "types.h"

// Key states and cursor directions, as the key messages carry them.
typedef enum {
    KEY_UP = 1,     // a release
    KEY_DOWN = 2,   // a press, and every repeat
    KEY_CHANGE = 3, // a registration that wants both (not produced here)
} KEY_STATE;
typedef enum {
    CURSOR_NORTH = 1,
    CURSOR_NORTH_EAST = 2,
    CURSOR_EAST = 3,
    CURSOR_SOUTH_EAST = 4,
    CURSOR_SOUTH = 5,
    CURSOR_SOUTH_WEST = 6,
    CURSOR_WEST = 7,
    CURSOR_NORTH_WEST = 8,
    CURSOR_UP = 9,       // no cursor switch pressed
    CURSOR_ILLEGAL = 10, // a combination that is no direction
} CURSOR_POSITION;

typedef enum {
    HKEY_POWER = 0,
    HKEY_MENU = 1,
    HKEY_EXIT = 2,
    HKEY_VIEW = 3,
    HKEY_CURSOR = 4,
    HKEY_NUM_KEYS = 5,
} HKEY_ID;

typedef enum {
    CURSOR_4 = 1,       // four directions; a diagonal is illegal
    CURSOR_8 = 2,       // diagonals allowed
    NOT_CURSOR_KEY = 3,
} CURSOR_MODE;

// Repeat timing, milliseconds.
constexpr S32 H_KEYBOARD_FIRST_REPEAT_MS = 500;        // power, menu, exit, view
constexpr S32 H_KEYBOARD_CURSOR_REPEAT_MS = 400;       // cursor key
constexpr S32 H_KEYBOARD_FAST_CURSOR_REPEAT_MS = 200;  // cursor key in mode 3
constexpr S32 H_KEYBOARD_NEXT_REPEAT_MS = 125;         // every later repeat

// Starts the driver and sets every key to no repeat; keys held now give no press.
void H_KEYBOARD_vInit();
void H_KEYBOARD_vSetupKey(HKEY_ID hKey, BOOLEAN bRepeat, BOOLEAN bAccelerate, CURSOR_MODE eCursorMode);
// Reads the switches and updates all five keys: TRUE when an event is pending.
BOOLEAN H_KEYBOARD_bProcessKeys();
// The first pending event in the order power, menu, exit, view, cursor.
BOOLEAN H_KEYBOARD_bFetchKeyEvent(HKEY_ID *phKey, KEY_STATE *pState, U32 *pu32RepeatCount,
                                  CURSOR_POSITION *pCursor);
BOOLEAN H_KEYBOARD_bIsDown(HKEY_ID hKey);
// The power switch now (raw, not debounced).
BOOLEAN H_KEYBOARD_bIsPowerPressed();
// 3: the cursor key's first repeat after 200 ms; any other value after 400 ms.
void H_KEYBOARD_vSetCursorKeyMode(U32 u32Mode);
// One key's update from its switch: TRUE when it produced an event.
BOOLEAN H_KEYBOARD_bCheck(HKEY_ID hKey, BOOLEAN bPressed);
