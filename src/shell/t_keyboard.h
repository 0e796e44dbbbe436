// The keyboard task: the only reader of the front-panel keys. It routes each
// key event to the one registration that holds the key, runs the power-key
// hold (count-down message, then the orderly shut-down) and carries out
// shut-down, reset and factory-default requests.
#pragma once

#include "cmd_id.h"
#include "h_keyboard.h"
#include "key_usage.h"
#include "message.h"
#include "u_keyboard.h"
#include "u_view.h"

typedef struct tag_MSG_INITIATE_SHUTDOWN {
    GENERIC_MESSAGE header;
    BOOLEAN bReset;
    BOOLEAN bPowerOff;
} MSG_INITIATE_SHUTDOWN;

typedef enum {
    FIRST_SHUTDOWN_MESSAGE = 1,  // "Shutdown in 2 seconds"
    SECOND_SHUTDOWN_MESSAGE = 2, // "Shutdown in 1 seconds"
    LAST_SHUTDOWN_MESSAGE = 3,   // "Shutting Down..."
} SHUTDOWN_MESSAGE;

typedef enum {
    POWER_DOWN = 1,
    RESET = 2,
} SHUTDOWN_TYPE;

// What one poll of the power-key hold asks for.
typedef enum {
    POWER_HOLD_NOTHING = 0,
    POWER_HOLD_SHOW_LAYER = 1, // register the shut-down layer (first message)
    POWER_HOLD_REDRAW = 2,     // the message changed: redraw
    POWER_HOLD_SHUT_DOWN = 3,  // last message shown: shut down
} POWER_HOLD_STEP;

// Size of the shut-down message buffer, terminator included.
constexpr U32 KEYBOARD_SHUTDOWN_MESSAGE_BYTES = 100;

void T_KEYBOARD_vMain();

// Handles one message of the keyboard mailbox (the caller disposes of it).
// Shut-down requests end the process.
void T_KEYBOARD_vHandleMessage(GENERIC_MESSAGE *pMsg);
void T_KEYBOARD_vRegisterKey(const MSG_REGISTER_FOR_KEYS *pMsg);
void T_KEYBOARD_vUnRegisterKey(const MSG_UNREGISTER_FOR_KEYS *pMsg);
// Brings the key-state layer's settings of menu, view, exit and cursor into
// line with the heads of their lists.
void T_KEYBOARD_vReConfigure();
// One key event of the key-state layer: sent to the head of the key's list
// if that head wants this state; a press nobody holds gives the bad click.
void T_KEYBOARD_vRouteEvent(HKEY_ID hKey, KEY_STATE eState, U32 u32Count, CURSOR_POSITION eCursor, TICKS now);
// One poll of the power-key hold while the key is down, at clock value now
// (milliseconds); the step the caller is to carry out.
POWER_HOLD_STEP T_KEYBOARD_ePowerHoldStep(BOOLEAN bPowerDown, TICKS now);
SHUTDOWN_MESSAGE T_KEYBOARD_eShutdownMessage();
// The request to a task to write its defaults back: the header alone
// (Cmd = CMD_ID_RESET_POS).
typedef struct tag_MSG_POS_RESET {
    GENERIC_MESSAGE header;
} MSG_POS_RESET;
static_assert(sizeof(MSG_POS_RESET) == sizeof(GENERIC_MESSAGE));
// Sends a MSG_POS_RESET (priority 3, no acknowledge) to the mailbox of every
// 'T' key but the keyboard task's.
void T_KEYBOARD_vSendResetMessages();
void T_KEYBOARD_vRestoreFactoryDefaults();
void T_KEYBOARD_vDrawShutdownMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
// Builds the text of a shut-down message into a buffer of u32Size bytes
// (always terminated, never written past).
void T_KEYBOARD_vFormatShutdownMessage(SHUTDOWN_MESSAGE eMessage, char *pBuffer, U32 u32Size);
// Drops every registration and the hold state (tests and a restart).
void T_KEYBOARD_vReset();
