// The PC connection task (PCCTASK): serves a PC service program on serial
// port 2. The PC sends lines '#', a command letter and for some letters data;
// the task answers "#ACK\n\r", "#NAK\n\r" or a data line "#...\r\n" and moves
// navigation items and software images with XMODEM-1K.
#pragma once

#include "g_types.h"
#include "types.h"
#include "u_view.h"

typedef enum tag_PCC_UPDATE {
    PCC_UPDATE_NONE = 1,
    PCC_UPDATE_DOWNLOAD = 2,
    PCC_UPDATE_REFLASH = 3,
} PCC_UPDATE;

typedef enum tag_WHAT_2_KILL {
    KILL_NVR = 1,
    KILL_NAV = 2,
    KILL_ALL = 3,
} WHAT_2_KILL;

// The task body.
void T_PCC_vMain();
// Enters PC-connect mode: state, keys, view.
void T_PCC_vSetPCConnectMode();
// Draw function of layer PC_CONNECT_VIEW (view task).
void T_PCC_vDrawScreen(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
// Receive block function of a software image; pParam is the open image file.
void T_PCC_vSaveXmodemBlock(U32 u32Count, U8 *pu8Buffer, void *pParam);
// Factory reset broadcast to every task but the keyboard task.
void T_PCC_vRestoreFactoryDefaults();
// Asks every task but the keyboard task to write its defaults back, as the
// keyboard task's factory reset does.
void T_PCC_vSendResetMessages();

// The command handlers: pu8Buffer is the NUL-terminated data of a data
// command, null for the others. FALSE ends a connection begun by a '#' line.
BOOLEAN T_PCC_bSendAccessories(U8 *pu8Buffer);
BOOLEAN T_PCC_bStartReFlash(U8 *pu8Buffer);
BOOLEAN T_PCC_bFetchNavNVRAMVer(U8 *pu8Buffer);
BOOLEAN T_PCC_bGetGPSData(U8 *pu8Buffer);
BOOLEAN T_PCC_bGetNavDataSpace(U8 *pu8Buffer);
BOOLEAN T_PCC_bSendModel(U8 *pu8Buffer);
BOOLEAN T_PCC_bPersonalize(U8 *pu8Buffer);
BOOLEAN T_PCC_bQuit(U8 *pu8Buffer);
BOOLEAN T_PCC_bSendSItems(U8 *pu8Buffer);
BOOLEAN T_PCC_bSendSerialNum(U8 *pu8Buffer);
BOOLEAN T_PCC_bSendTest(U8 *pu8Buffer);
BOOLEAN T_PCC_bSendVersion(U8 *pu8Buffer);
BOOLEAN T_PCC_bWipeFlash(U8 *pu8Buffer);
BOOLEAN T_PCC_bSetFastBaudRate(U8 *pu8Buffer);
BOOLEAN T_PCC_bFetchNavVersions(U8 *pu8Buffer);
BOOLEAN T_PCC_bSendGPSData(U8 *pu8Buffer);
BOOLEAN T_PCC_bSetNormalBaudRate(U8 *pu8Buffer);
BOOLEAN T_PCC_bWriteSettings(U8 *pu8Buffer);
BOOLEAN T_PCC_bGetExGPSData(U8 *pu8Buffer);
BOOLEAN T_PCC_bSendExGPSData(U8 *pu8Buffer);
