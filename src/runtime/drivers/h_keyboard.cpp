// Key-state processing. Everything except H_KEYBOARD_bIsPowerPressed and
// H_KEYBOARD_vSetCursorKeyMode runs on the keyboard task only.
#include "h_keyboard.h"

#include <atomic>

#include "dd_keyboard.h"
#include "l_timer.h"

namespace {

typedef struct {
    KEY_STATE state;          // debounced state
    CURSOR_POSITION cursor;   // direction (cursor key); CURSOR_UP for the others
    CURSOR_MODE c_mode;
    BOOLEAN changed;          // an event is pending
    BOOLEAN repeat;           // auto-repeat on
    BOOLEAN accelerate;       // count the repeats
    S32 count_down;           // milliseconds to the next repeat; 0 no repeat
    U32 acceleration_count;   // repeat count of the events; 1 on the press
    TICKS elapsed;            // tick clock at the last repeat check
} H_KEY_STATE;

H_KEY_STATE s_keyState[HKEY_NUM_KEYS];
std::atomic<U32> s_keyType{3}; // set by the navigation task

struct CURSOR_ROW {
    CURSOR_POSITION eDirection;
    U32 u32Switches; // switches the pattern counts
};
// Indexed by the switch pattern: bit 0 north, 1 south, 2 west, 3 east.
constexpr CURSOR_ROW s_cursorTable[11] = {
    {CURSOR_UP, 0},         {CURSOR_NORTH, 1},      {CURSOR_SOUTH, 1},      {CURSOR_ILLEGAL, 0},
    {CURSOR_WEST, 1},       {CURSOR_NORTH_WEST, 2}, {CURSOR_SOUTH_WEST, 2}, {CURSOR_ILLEGAL, 0},
    {CURSOR_EAST, 1},       {CURSOR_NORTH_EAST, 2}, {CURSOR_SOUTH_EAST, 2},
};

TICKS s_ticksNow()
{
    TICKS ticks = 0;
    L_TIMER_GetElapsed(&ticks);
    return ticks;
}

// The repeat as a press starts it.
void s_vStartRepeat(H_KEY_STATE &key)
{
    key.count_down = H_KEYBOARD_FIRST_REPEAT_MS;
    // The cursor key's own first repeat is written whichever key starts.
    s_keyState[HKEY_CURSOR].count_down =
        (s_keyType.load() == 3) ? H_KEYBOARD_FAST_CURSOR_REPEAT_MS : H_KEYBOARD_CURSOR_REPEAT_MS;
    key.acceleration_count = 1;
    key.elapsed = s_ticksNow();
}

} // namespace

BOOLEAN H_KEYBOARD_bCheck(HKEY_ID hKey, BOOLEAN bPressed)
{
    H_KEY_STATE &key = s_keyState[hKey];
    if (!bPressed) {
        if (key.state == KEY_UP) {
            return FALSE;
        }
        key.state = KEY_UP;
        key.changed = TRUE;
        return TRUE;
    }
    if (key.state != KEY_DOWN) {
        key.state = KEY_DOWN;
        key.changed = TRUE;
        if (key.repeat) {
            s_vStartRepeat(key);
        }
        return TRUE;
    }
    if (!key.repeat || key.count_down == 0) {
        return FALSE;
    }
    key.count_down -= static_cast<S32>(L_TIMER_GetElapsed(&key.elapsed));
    if (key.count_down > 0) {
        return FALSE;
    }
    key.count_down += H_KEYBOARD_NEXT_REPEAT_MS;
    key.changed = TRUE;
    if (key.accelerate) {
        ++key.acceleration_count;
    }
    return TRUE;
}

void H_KEYBOARD_vInit()
{
    DD_KEYBOARD_vInit();
    for (U32 k = 0; k < HKEY_NUM_KEYS; ++k) {
        H_KEY_STATE &key = s_keyState[k];
        key.state = KEY_UP;
        key.repeat = FALSE;
        key.accelerate = FALSE;
        key.cursor = CURSOR_UP;
        key.c_mode = (k == HKEY_CURSOR) ? CURSOR_4 : NOT_CURSOR_KEY;
        key.count_down = 0;
        key.acceleration_count = 0;
        key.elapsed = 0;
    }
    // Keys held during start-up give no press: their state is taken as it is.
    H_KEYBOARD_bProcessKeys();
    for (H_KEY_STATE &key : s_keyState) {
        key.changed = FALSE;
    }
}

void H_KEYBOARD_vSetupKey(HKEY_ID hKey, BOOLEAN bRepeat, BOOLEAN bAccelerate, CURSOR_MODE eCursorMode)
{
    if (hKey < HKEY_POWER || hKey >= HKEY_NUM_KEYS) {
        return;
    }
    H_KEY_STATE &key = s_keyState[hKey];
    key.c_mode = eCursorMode;
    key.accelerate = bAccelerate;
    key.repeat = bRepeat;
    key.changed = FALSE;
    if (bRepeat) {
        s_vStartRepeat(key);
    } else {
        key.count_down = 0;
        key.acceleration_count = 0;
        key.elapsed = 0;
    }
}

BOOLEAN H_KEYBOARD_bProcessKeys()
{
    BOOLEAN abSwitch[DD_KEYBOARD_NUM_SWITCHES];
    DD_KEYBOARD_vGetState(abSwitch);
    BOOLEAN bEvent = FALSE;
    bEvent |= H_KEYBOARD_bCheck(HKEY_POWER, abSwitch[DD_KEYBOARD_POWER]);
    bEvent |= H_KEYBOARD_bCheck(HKEY_MENU, abSwitch[DD_KEYBOARD_MENU]);
    bEvent |= H_KEYBOARD_bCheck(HKEY_VIEW, abSwitch[DD_KEYBOARD_VIEW]);
    bEvent |= H_KEYBOARD_bCheck(HKEY_EXIT, abSwitch[DD_KEYBOARD_EXIT]);

    const U32 u32Pattern = (abSwitch[DD_KEYBOARD_NORTH] ? 1u : 0u) | (abSwitch[DD_KEYBOARD_SOUTH] ? 2u : 0u) |
                           (abSwitch[DD_KEYBOARD_WEST] ? 4u : 0u) | (abSwitch[DD_KEYBOARD_EAST] ? 8u : 0u);
    H_KEY_STATE &cursor = s_keyState[HKEY_CURSOR];
    CURSOR_POSITION eDirection;
    if (u32Pattern > 10) {
        eDirection = CURSOR_ILLEGAL;
    } else if (cursor.c_mode == CURSOR_4 && s_cursorTable[u32Pattern].u32Switches > 1) {
        eDirection = CURSOR_ILLEGAL;
    } else {
        eDirection = s_cursorTable[u32Pattern].eDirection;
    }
    if (eDirection != cursor.cursor) {
        cursor.cursor = eDirection;
        cursor.changed = TRUE;
        bEvent = TRUE;
    }
    bEvent |= H_KEYBOARD_bCheck(HKEY_CURSOR, u32Pattern != 0 ? TRUE : FALSE);
    return bEvent ? TRUE : FALSE;
}

BOOLEAN H_KEYBOARD_bFetchKeyEvent(HKEY_ID *phKey, KEY_STATE *pState, U32 *pu32RepeatCount, CURSOR_POSITION *pCursor)
{
    for (U32 k = 0; k < HKEY_NUM_KEYS; ++k) {
        H_KEY_STATE &key = s_keyState[k];
        if (key.changed) {
            key.changed = FALSE;
            *phKey = static_cast<HKEY_ID>(k);
            *pState = key.state;
            *pu32RepeatCount = key.acceleration_count;
            *pCursor = key.cursor;
            return TRUE;
        }
    }
    return FALSE;
}

BOOLEAN H_KEYBOARD_bIsDown(HKEY_ID hKey)
{
    if (hKey < HKEY_POWER || hKey >= HKEY_NUM_KEYS) {
        return FALSE;
    }
    return s_keyState[hKey].state == KEY_DOWN ? TRUE : FALSE;
}

BOOLEAN H_KEYBOARD_bIsPowerPressed()
{
    // Reads the held state only: a press on record stays for the key poll.
    return DD_KEYBOARD_bIsDown(DD_KEYBOARD_POWER);
}

void H_KEYBOARD_vSetCursorKeyMode(U32 u32Mode)
{
    s_keyType.store(u32Mode);
}
