// The serial-port task: owns the three serial ports, moves their bytes
// between the drivers and the port queues, and hands a free port to the task
// whose trigger character starts a line.
#pragma once

#include "linuxsvc.h"
#include "message.h"

constexpr U8 T_UART_NUM_PORTS = 3;

// One registration of a trigger character on a free port.
typedef struct tag_CONDITIONAL_CHANNEL_LOCK {
    BYTE cTriggerCharacter;                     // first character of a line that hands the port over
    SEMA semaNotify;                            // signalled when the trigger matches
    TASK taskOwner;                             // task that registered the lock
    struct tag_CONDITIONAL_CHANNEL_LOCK *pNext; // next lock of the same port; null ends the list
} CONDITIONAL_CHANNEL_LOCK;

// Capture a port: semaphore 0 takes it if free, -1 takes it outright, any
// other value registers a conditional lock on byteMatchCharacter.
typedef struct tag_MSG_CAPTURE_CHANNEL {
    GENERIC_MESSAGE Header;  // Cmd = CMD_ID_CAPTURE_CHANNEL
    U8 uart;                 // port 0-2
    BYTE byteMatchCharacter; // trigger character of a conditional lock
    SEMA semaphore;          // 0, -1 or the notify semaphore
    BOOLEAN flag;            // result, written by the task: TRUE done
} MSG_CAPTURE_CHANNEL;

// Give a port back to first-character dispatch.
typedef struct tag_MSG_DISCONNECT {
    GENERIC_MESSAGE Header; // Cmd = CMD_ID_DISCONNECT
    U8 channel;             // port 0-2
    BOOLEAN flag;           // TRUE: the port goes to 4800 bit/s, else to its initial rate
} MSG_DISCONNECT;

typedef struct tag_MSG_CHANGE_BAUD_RATE {
    GENERIC_MESSAGE Header; // Cmd = CMD_ID_CHANGE_BAUD_RATE
    U32 baud_rate;          // bit/s
    U8 uart;                // port 0-2
    BOOLEAN flag;           // result, written by the task: TRUE done
} MSG_CHANGE_BAUD_RATE;

typedef void (*TURNAROUND_FN)(U8 u8Port);

// The port's transmit queue (bTxNotRx TRUE) or receive queue; -1 for a port above 2.
QUEUE T_UART_nGetQueue(U8 u8Channel, BOOLEAN bTxNotRx);
// TRUE while a task owns the port.
BOOLEAN T_UART_bChannelIsOwned(U8 u8Channel);
// Moves the transmit queue into the driver.
void T_UART_vHandleTransmit(U8 u8Port);

void T_UART_vMain();
