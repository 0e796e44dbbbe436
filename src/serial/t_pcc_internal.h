// What the PC link's tests and fuzz target reach: the line receiver without
// the task around it, the image-trailer check, and the services that leave
// the process (transfers, rate changes, erasing, the end) behind one table,
// so that a driver can stand in for them.
#pragma once

#include <cstdio>

#include "u_xmodem.h"
#include "t_pcc.h"

typedef struct tag_PCC_SERVICES {
    // Writes answer bytes to port 2.
    void (*pfnSend)(const U8 *pu8Data, U32 u32Count);
    BOOLEAN (*pfnReceive)(U8 u8Port, BYTE *pcBuffer, S32 *ps32Size, RECEIVE_BLOCK_FUNCTION *pfnBlock, void *pParam);
    BOOLEAN (*pfnTransmit)(U8 u8Port, BYTE *pcBuffer, S32 s32Size, TRANSMIT_BLOCK_FUNCTION *pfnBlock, void *pParam);
    // Moves port 2 to the rate.
    void (*pfnShiftBaudRate)(U32 u32Rate);
    // Erases what the word named, then ends the process (exit status 10).
    void (*pfnWipe)(WHAT_2_KILL eWhat);
    // Ends the process after an accepted image (exit status 30).
    void (*pfnEndForUpdate)();
    // Waits the milliseconds.
    void (*pfnPause)(U32 u32Ms);
    // A receive whose blocks and end are judged before they are acknowledged.
    BOOLEAN (*pfnReceiveChecked)(U8 u8Port, BYTE *pcBuffer, S32 *ps32Size, RECEIVE_BLOCK_FUNCTION *pfnBlock,
                                 RECEIVE_CHECK_FUNCTION *pfnCheck, void *pParam);
} PCC_SERVICES;

// Null puts the unit's own services back.
void T_PCC_vSetServices(const PCC_SERVICES *pServices);

// Runs the line receiver over the bytes; its result (FALSE: leave the mode).
BOOLEAN T_PCC_bHandleBytes(const U8 *pu8Data, U32 u32Count);
// Back to waiting for '#', dropping a line in progress.
void T_PCC_vResetReceiver();
// Leaves the PC connection (what a line that ends it does): the state before
// it back, the keys and the connection's view given up, port 2 released.
void T_PCC_vExitPCConnectMode();

// The largest software image the unit takes: it is staged in "/tmp", which
// is RAM on the board, so a longer one is refused as soon as it passes this.
inline constexpr U32 T_PCC_MAX_IMAGE_BYTES = 32u * 1024 * 1024;

// Checks a received image's 512-byte trailer: TRUE when it names this unit's
// model and a version that is not 0 and not the running one (*pu32Version).
// pcWhy: why it was refused.
BOOLEAN T_PCC_bCheckImageTrailer(const char *pcTrailer, U32 *pu32Version, const char **ppcWhy);
// The padding trim of a received image: cuts the run of 0x1A or 0xFF bytes
// that ends the file (looking at its last 1024 bytes, or fewer when the file
// is shorter).
void T_PCC_vTrimImage(FILE *pFile);
