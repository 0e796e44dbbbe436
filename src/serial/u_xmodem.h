// XMODEM-1K file transfers (CRC-16) over a serial port's queues. One
// transfer at a time in the whole unit (RES_XMODEM, a task-level resource held
// for the whole transfer); the caller's task must own the port.
#pragma once

#include "linuxsvc.h"

typedef enum {
    XMODEM_ABORT = 1,
    XMODEM_RETRY = 2,
    XMODEM_TIMEOUT = 3,
    XMODEM_STX = 4,
    XMODEM_SOH = 5,
    XMODEM_EOT = 6,
    XMODEM_CRC_ERROR = 7,
    XMODEM_OVERFLOW = 8,
    XMODEM_OK = 9,
} XMODEM_STAT;

// Fills the buffer with the next block; the number of bytes, 0 at the end.
typedef U32 TRANSMIT_BLOCK_FUNCTION(U8 *pu8Buffer, void *pParam);
// Consumes a received block; called once more with (0, null) when the
// transfer is over, whatever its outcome.
typedef void RECEIVE_BLOCK_FUNCTION(U32 u32Count, U8 *pu8Buffer, void *pParam);

// Judges a receive in progress: after each block it consumed (bEnd FALSE)
// and when the sender ends the file, before its end is acknowledged (bEnd
// TRUE). FALSE refuses the file: the sender gets eight CANs instead of the
// acknowledgement and the receive ends with FALSE.
// Every cancel of a receive (a refusal, ten seconds without a new block, too
// many bad blocks) is followed by draining the line until it has been quiet
// for a second: what the sender still sends is never read as commands.
typedef BOOLEAN RECEIVE_CHECK_FUNCTION(BOOLEAN bEnd, void *pParam);

// TRUE when the sender ended the file with EOT. *ps32SizeOfBufferBytes: the
// buffer's size on entry; on return the received bytes (without a block
// function) or the last block's length (with one).
BOOLEAN U_XMODEM_bReceive(U8 u8Port, BYTE *pcBuffer, S32 *ps32SizeOfBufferBytes, RECEIVE_BLOCK_FUNCTION *pfnBlock,
                          void *pParam);
// The same with a check: TRUE when the sender ended the file and the check
// took it.
BOOLEAN U_XMODEM_bReceiveChecked(U8 u8Port, BYTE *pcBuffer, S32 *ps32SizeOfBufferBytes, RECEIVE_BLOCK_FUNCTION *pfnBlock,
                                 RECEIVE_CHECK_FUNCTION *pfnCheck, void *pParam);
// TRUE when the receiver acknowledged the end of the file.
BOOLEAN U_XMODEM_bTransmit(U8 u8Port, BYTE *pcBuffer, S32 s32SizeOfBufferBytes, TRANSMIT_BLOCK_FUNCTION *pfnBlock,
                           void *pParam);
// Eight CAN characters on the port of the current transfer.
void U_XMODEM_vAbortReceive();
