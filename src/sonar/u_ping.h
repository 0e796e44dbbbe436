// The sonar state the ping task's parts share: the system state as the ping
// task last applied it, the selected 2-D beam, the current view, the
// deep-water search with its count of pings of known depth, the current
// depth, and the (never filled) table of networked sonar servers.
//
// The accessors lock nothing: the ping task writes these values and takes
// RES_SONAR_SHARE around the changes that come from change notices; a reader
// on another thread that needs a consistent set takes it too.
#pragma once

#include "beam.h"
#include "layer_id.h"
#include "system_state.h"
#include "types.h"

// One networked sonar server: 20 bytes.
typedef struct tag_GSOCKET_ADDRESS {
    U32 u32Address;    // IPv4 address
    U32 u32Port;       // port number
    U32 au32Reserved[2];
} GSOCKET_ADDRESS;

typedef struct tag_GMSG_ADDRESS {
    U32 MsgAddressType; // which member of uAddr is meant
    union {
        GSOCKET_ADDRESS Socket;
        char acQueueName[16];
    } uAddr;
} GMSG_ADDRESS;
static_assert(sizeof(GMSG_ADDRESS) == 20);

inline constexpr U16 U_PING_SERVER_COUNT = 4;

SYSTEM_STATE U_PING_eGetSystemState();
void U_PING_vSetSystemState(SYSTEM_STATE eState);
BOOLEAN U_PING_bGetPlayback(); // always FALSE: this unit has no playback mode
void U_PING_vSetPlayback(BOOLEAN bPlayback);
BOOLEAN U_PING_bGetDeepWaterMode();
void U_PING_vSetDeepWaterMode(BOOLEAN bOn);
U32 U_PING_u32GetDepthKnownCnt();
void U_PING_vSetDepthKnownCnt(U32 u32Count);
void U_PING_vIncrementDepthKnownCnt(U32 u32Amount); // wraps at 2^32
float U_PING_fGetCurrentDepth();
void U_PING_vSetCurrentDepth(float fMetres);
BEAM U_PING_beamGetBeamSelected();
void U_PING_vSetBeamSelected(BEAM beam);
LAYER_ID U_PING_layeridGetCurrentView();
void U_PING_vSetCurrentView(LAYER_ID view);

// Server table; an index above 3 reads zeros and writes nothing.
void U_PING_vInitServerAddress();
void U_PING_vGetServerAddress(GMSG_ADDRESS *pAddress, U16 u16Index);
void U_PING_vSetServerAddress(GMSG_ADDRESS address, U16 u16Index);
S32 U_PING_s32GetServerMonitorHandle(U16 u16Index);
void U_PING_vSetServerMonitorHandle(U16 u16Index, S32 s32Handle);
// The first entry (0 to 3) holding the handle, -1 when none does.
S32 U_PING_s32GetSonarIndexFromServerMonitorHandle(S32 s32Handle);

// Back to the start values (a fresh ping task, and tests).
void U_PING_vReset();
