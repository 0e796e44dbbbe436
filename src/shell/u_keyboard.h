// Client calls of the keyboard task: how a task claims and releases keys, and
// the key event it then receives. The calls post one message to the keyboard
// task ("TKBD") without waiting; they return FALSE and send nothing while the
// keyboard task has not published its mailbox (callers that must succeed retry).
#pragma once

#include "h_keyboard.h"
#include "key_usage.h"
#include "message.h"
#include "types.h"

// Key bits of registrations and events (the system's input headers name
// KEY_POWER and friends as key codes, hence the KEYBIT_ names).
inline constexpr U32 KEYBIT_POWER = 0x01;
inline constexpr U32 KEYBIT_VIEW = 0x02;
inline constexpr U32 KEYBIT_MENU = 0x04;
inline constexpr U32 KEYBIT_EXIT = 0x08;
inline constexpr U32 KEYBIT_CURSOR = 0x10;
// Bits this unit's keypad does not produce; other senders (the remote, other
// models' keypads) may.
inline constexpr U32 KEYBIT_ZOOM_IN = 0x20;
inline constexpr U32 KEYBIT_ZOOM_OUT = 0x40;
inline constexpr U32 KEYBIT_ZOOM = KEYBIT_ZOOM_IN | KEYBIT_ZOOM_OUT;
// The frequency key of the sonar views; the check key of the dialogs and the
// key that closes an information menu: one bit, read by whoever holds it.
inline constexpr U32 KEYBIT_FREQUENCY = 0x200;

// CMD_ID_REGISTER_FOR_KEYS.
typedef struct tag_MSG_REGISTER_FOR_KEYS {
    GENERIC_MESSAGE header;
    U32 keys;                 // key bits claimed
    U32 flag;                 // stored with the registration, returned in every event of it
    MBOX mailbox;             // where the events go
    KEY_STATE state;          // KEY_UP releases, KEY_DOWN presses, KEY_CHANGE both
    KEY_USAGE usage;          // rank: a higher one takes a key from a lower one
    CURSOR_MODE cursor_mode;  // CURSOR_4, CURSOR_8 or NOT_CURSOR_KEY
    BOOLEAN repeat;           // repeated presses while held
    BOOLEAN accelerate;       // faster repetition while held
    BOOLEAN pass;             // scratch of the keyboard task
} MSG_REGISTER_FOR_KEYS;

// CMD_ID_UNREGISTER_FOR_KEYS: for each key bit, the first registration of
// that mailbox goes.
typedef struct tag_MSG_UNREGISTER_FOR_KEYS {
    GENERIC_MESSAGE header;
    U32 keys;     // key bits released
    MBOX mailbox; // whose registrations
} MSG_UNREGISTER_FOR_KEYS;

// CMD_ID_KEY_CHANGE: one key event, sent at message priority 1.
typedef struct tag_MSG_KEY_CHANGE {
    GENERIC_MESSAGE header;
    U32 key;                // key bit
    KEY_STATE state;        // KEY_DOWN a press or repeat, KEY_UP a release
    U32 count;              // 1 on the press, rising with each repeat
    CURSOR_POSITION cursor; // direction of the cursor key; CURSOR_UP on its release and for other keys
    U32 flag;               // the registration's flag
} MSG_KEY_CHANGE;

BOOLEAN U_KEYBOARD_bRegisterKeys(MBOX mboxOwner, U32 u32Keys, KEY_STATE eState, BOOLEAN bRepeat,
                                 BOOLEAN bAccelerate, CURSOR_MODE eCursorMode, KEY_USAGE eUsage);
BOOLEAN U_KEYBOARD_bUnregisterKeys(MBOX mboxOwner, U32 u32Keys);
