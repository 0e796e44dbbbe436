// The handheld remote's radio dongle on the NMEA port: its "$PQMX" sentences
// become messages for the remote task (CMD_ID_BLUETOOTH_REMOTE_RX to the
// mailbox of "TBTR"), and the remote task's requests (CMD_ID_BLUETOOTH_REMOTE_TX
// to the NMEA task) become sentences for the dongle, whose checksum is
// reported back so that the remote task can match the dongle's acknowledgement.
#pragma once

#include "message.h"
#include "types.h"

typedef enum tag_REMOTE_MSG_TYPE : S32 {
    BLUETOOTH_TYPE_NONE = 0,
    BLUETOOTH_TYPE_BUTTON = 1,
    BLUETOOTH_TYPE_STATUS = 2,
    BLUETOOTH_TYPE_ACK = 3,
    BLUETOOTH_TYPE_HB = 4,
    BLUETOOTH_TYPE_HELLO = 5,
    BLUETOOTH_TYPE_SET_MODE = 6,
    BLUETOOTH_TYPE_BAUDRATE = 7,
    BLUETOOTH_TYPE_POLLINGRATE = 8,
    BLUETOOTH_TYPE_CHECKSUM = 9,
} REMOTE_MSG_TYPE;

typedef enum tag_REMOTE_KEY : S32 {
    REMOTE_KEY_NONE = -2,
    REMOTE_KEY_WAITING_FOR_RELEASE = -1,
    REMOTE_KEY_MARK = 0,
    REMOTE_KEY_MINUS = 1,
    REMOTE_KEY_PLUS = 2,
    REMOTE_KEY_MENU = 3,
    REMOTE_KEY_DATA_BOX = 4,
    REMOTE_KEY_VIEW1 = 5,
    REMOTE_KEY_VIEW2 = 6,
    REMOTE_KEY_COUNT = 7,
} REMOTE_KEY;

typedef enum tag_REMOTE_KEY_STATE : S32 {
    REMOTE_KEY_RELEASE = 0,
    REMOTE_KEY_PRESS = 1,
} REMOTE_KEY_STATE;

typedef enum tag_REMOTE_STATUS_TYPE : S32 {
    REMOTE_STATUS_TYPE_NONE = 0,
    REMOTE_STATUS_TYPE_OP_MODE = 1,
    REMOTE_STATUS_TYPE_BATTERY = 2,
    REMOTE_STATUS_TYPE_ID_PAIRED = 3,
    REMOTE_STATUS_TYPE_DONGLE_VERSION = 4,
    REMOTE_STATUS_TYPE_REMOTE_VERSION = 5,
    REMOTE_STATUS_TYPE_DONGLE_SERIAL = 6,
    REMOTE_STATUS_TYPE_REMOTE_SERIAL = 7,
} REMOTE_STATUS_TYPE;

// A key of the remote changed.
typedef struct tag_MSG_BLUETOOTH_REMOTE_BUTTON {
    GENERIC_MESSAGE header;          // Cmd = CMD_ID_BLUETOOTH_REMOTE_RX
    REMOTE_MSG_TYPE eMsgtype;        // BLUETOOTH_TYPE_BUTTON
    REMOTE_KEY eRemoteKey;           // the sentence's key code - 0x3A (any value; the remote task checks)
    REMOTE_KEY_STATE eRemoteKeyState;
    U32 u32Timestamp;                // free-running milliseconds at receipt
} MSG_BLUETOOTH_REMOTE_BUTTON;

// A status report of the dongle.
typedef struct tag_MSG_BLUETOOTH_REMOTE_STATUS {
    GENERIC_MESSAGE header;          // Cmd = CMD_ID_BLUETOOTH_REMOTE_RX
    REMOTE_MSG_TYPE eMsgtype;        // BLUETOOTH_TYPE_STATUS
    REMOTE_STATUS_TYPE eStatusType;
    U8 au8Status[8];                 // the value's first 8 characters as received, 0-padded
} MSG_BLUETOOTH_REMOTE_STATUS;

// Acknowledge, heartbeat, hello and checksum (received); every request (sent).
typedef struct tag_MSG_BLUETOOTH_REMOTE_GENERIC {
    GENERIC_MESSAGE header;          // Cmd = CMD_ID_BLUETOOTH_REMOTE_RX or CMD_ID_BLUETOOTH_REMOTE_TX
    REMOTE_MSG_TYPE eMsgtype;
    U8 u8Value;
} MSG_BLUETOOTH_REMOTE_GENERIC;


// The sentence (without its start character, "*hh" included when sent) when
// it is one of the dongle's (numbers 100-103 and 125): handled, TRUE. Other
// sentences: FALSE, untouched. A dongle sentence missing a field or its '*',
// or with a character other than 0-9 and A-F in a hexadecimal field, is
// dropped (still TRUE).
BOOLEAN T_NMEA_bParseBluetoothRemote(const char *pcSentence);
// CMD_ID_BLUETOOTH_REMOTE_TX: the request's sentence on the external GPS port.
void T_NMEA_vHandleBluetoothRemoteTxMessage(REMOTE_MSG_TYPE eType, U8 u8Value);
