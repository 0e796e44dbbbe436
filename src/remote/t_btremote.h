// The remote-control task (BTREMOTETASK): supervises the handheld remote's
// dongle (operating mode, heartbeat, "IBTR" remote connected, "IBTD" dongle
// detected), makes its requests reliable (one resend when no acknowledgement
// arrives within 1000 ms), turns the remote's key changes into presses,
// holds and the VIEW1+VIEW2 double press, and runs each key's action in the
// current view (t_btremote_keys.cpp): marks, +/- and MENU on a bound setting,
// view changes, the data bar of four readouts and the pairing dialog.
#pragma once

#include "datadict.h"
#include "message.h"
#include "t_nmea_remote.h"
#include "types.h"
#include "u_view.h"

typedef enum tag_BT_OP_MODE : S32 {
    BT_OP_MODE_NOT_PRESENT = -1,
    BT_OP_MODE_FACTORY = 0,
    BT_OP_MODE_DEBUG = 1,
    BT_OP_MODE_PAIRING = 2,
    BT_OP_MODE_NOT_PAIRED = 3,
    BT_OP_MODE_SCANNING = 4,
    BT_OP_MODE_NORMAL = 5,
    BT_OP_MODE_IDLE = 6,
} BT_OP_MODE;

typedef enum tag_REMOTE_SET_MODE : U8 {
    REMOTE_MODE_NONE = 0,
    REMOTE_MODE_FACTORY_TEST = 1,
    REMOTE_MODE_NORMAL_OPERATION = 2,
    REMOTE_MODE_DEBUG = 3,
    REMOTE_MODE_PAIRING = 4,
    REMOTE_MODE_RESET = 5,
    REMOTE_MODE_FACTORY_RESET = 6,
    REMOTE_MODE_REPROGRAMMING = 16,
} REMOTE_SET_MODE;

void T_BTREMOTE_vMain(void);
// The start-up of the task body.
void T_BTREMOTE_vInit(void);
// One message of M_BT_REMOTE; the caller disposes of it.
void T_BTREMOTE_vHandleMessage(GENERIC_MESSAGE *pMsg);
// One signal of a timer semaphore (SEMA_TIMER_BT_...).
void T_BTREMOTE_vHandleTimer(SEMA sema);

// The "Sync New Remote" menu action (menu task).
void T_BTREMOTE_vSyncNewRemote(void);
// Layer draw functions (view task).
void T_BTREMOTE_vDrawRemoteInfoLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_BTREMOTE_vRenderSyncMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
// The value and units texts a data-bar cell shows for its readout descriptor
// (a "B" or "Q" key naming a value): the readout as the unit's data boxes
// format it, in the user's units; pcValue takes T_INFO_VALUE_SIZE + 1 bytes,
// pcUnits 44. FALSE, the buffers untouched, when the descriptor is missing or
// names no value.
BOOLEAN T_BTREMOTE_bReadoutTexts(FOURCHARID fcidDescriptor, char *pcValue, char *pcUnits, BOOLEAN *pbValid);

// The clock of the heartbeat, seconds; monotonic, so that the GPS setting
// the wall clock cannot end or prolong a link. Tests replace it.
typedef U32 (*T_BTREMOTE_CLOCK)(void);
void T_BTREMOTE_vSetClock(T_BTREMOTE_CLOCK pfnClock);

// What the task holds, for checks.
typedef struct tag_BTREMOTE_STATE {
    S32 s32OpMode;
    BOOLEAN bRemoteConnected;
    U32 u32LastHeartbeat;
    U32 u32BatteryStatus;
    REMOTE_MSG_TYPE eLastMsgType;
    U8 u8LastValue;
    U8 u8LastMessageChecksum;
    REMOTE_KEY eKey;
    BOOLEAN bDoubleKeyPress;
    BOOLEAN bDataBarDisplayOn;
    U32 u32DataBarPage;
    BOOLEAN bSyncMessage;
    BOOLEAN bSyncComplete;
    BOOLEAN bButtonTimer;
    BOOLEAN bAckTimer;
    BOOLEAN bHbTimer;
    BOOLEAN bConfTimer;
} BTREMOTE_STATE;
BTREMOTE_STATE T_BTREMOTE_sState(void);
// Back to a fresh start, timers released (tests).
void T_BTREMOTE_vReset(void);
