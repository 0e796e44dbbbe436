// The accessory bus: register frames in the style of Modbus (write a run of
// 16-bit registers, function 16; read a run, function 3; an exception reply
// has bit 7 of the function byte set), their LRC, the message that carries a
// frame to the accessory communication task ("TACC"), and a firmware
// download to an accessory, one frame in flight at a time, driven by the
// replies. Every 16-bit field on the wire is big-endian.
#pragma once

#include "linuxsvc.h"
#include "message.h"
#include "types.h"

// Registers of an accessory.
typedef enum tag_ACCESSORY_REG : U16 {
    REG_UNIT_TYPE = 0,
    REG_HARDWARE_VERSION = 1,
    REG_SOFTWARE_VERSION = 2,
    REG_ADDRESS = 3,
    REG_ATTENTION = 4,
    REG_PROGRAM_MODE = 5, // the download's switch to program mode
    REG_ERROR_CODE = 6,
    REG_RESET = 7,
    REG_ASCII_ID_START = 8,
    REG_ASCII_ID_END = 13,
    REG_CODE_RECORD = 16, // the download's code records start here
} ACCESSORY_REG;
inline constexpr U32 ASCII_ID_LENGTH = 12;

inline constexpr U8 ACC_FUNCTION_READ = 3;
inline constexpr U8 ACC_FUNCTION_WRITE = 16;
inline constexpr U8 ACC_EXCEPTION_BIT = 0x80;
// Write frame: address, function, start register (2), register count (2),
// byte count, then the registers.
inline constexpr U32 ACC_WRITE_HEADER = 7;
inline constexpr U32 ACC_READ_FRAME = 6;
// Read reply: address, function, byte count, then the registers.
inline constexpr U32 ACC_REPLY_HEADER = 3;

typedef enum tag_ACC_COMM_ERROR : U32 {
    ERROR_TIMEOUT = 1,
    ERROR_LRC = 2,
    ERROR_BAD_CHR = 3,
    ERROR_NO_TERMINATOR = 4,
    ERROR_OVERRUN_ON_INPUT = 5,
    ERROR_OVERRUN_ON_CONVERT = 6,
    ERROR_INTERNAL_ERROR = 7,
    ERROR_BAD_ID = 8,
    ERROR_NO_ERROR = 9,
    ERROR_NOT_SENT = 10,
} ACC_COMM_ERROR;

typedef enum tag_DESTINATION_ENDIAN_MODE : U32 {
    DESTINATION_BIG_ENDIAN = 1,
    DESTINATION_LITTLE_ENDIAN = 2,
} DESTINATION_ENDIAN_MODE;

// CMD_ID_SEND_2_ACCESSORY: one exchange with an accessory. The communication
// task returns the same message to replyMailbox; the receiver then frees the
// reply buffer and the message.
typedef struct tag_MSG_SEND_2_ACCESSORY {
    GENERIC_MESSAGE header;
    U8 *pu8Transmit;        // the frame (H_MEMORY block)
    U32 u32TxCount;         // bytes to send
    U8 *pu8Receive;         // the reply buffer (the frame buffer itself)
    U32 u32RxCount;         // bytes the reply buffer holds
    ACC_COMM_ERROR error;   // preset ERROR_NO_ERROR; the outcome on return
    MBOX replyMailbox;      // where the message comes back
    U32 private1;           // returned unchanged (response codes)
    U32 private2;
} MSG_SEND_2_ACCESSORY;

typedef enum tag_I_STATUS : U32 {
    SENDING_SWITCH_TO_PROGRAM_MODE = 1,
    SENDING_RECORD_0 = 2,
    SENDING_DATA = 3,
    SENDING_LAST_RECORD = 4,
} I_STATUS;

typedef enum tag_E_STATUS : U32 {
    DOWNLOAD_RUNNING = 1,
    DOWNLOAD_FAIL = 2,
    DOWNLOAD_SUCCESS = 3,
} E_STATUS;

// One download; owned by the host task that runs it.
typedef struct tag_ACCESSORY_CODE_UPDATE {
    MBOX mboxAccComm;         // the communication task's mailbox ("TACC")
    MBOX mboxHost;            // where replies go
    const U8 *pu8CodeStart;   // the image
    const U8 *pu8Current;     // next byte to send
    U32 u32FirstWord;         // sent in record 0 (halves exchanged for little-endian)
    U16 u16Sequence;          // record number
    I_STATUS eInternalStatus;
    U32 u32ImageSize;
    U32 u32BytesLeft;
    U8 u8AccessoryAddress;
    U32 u32RetryCount;        // tries left for the frame in flight
    U32 u32LastTransmitSize;  // image bytes in the record in flight
    U32 u32ResponseCode1;
    DESTINATION_ENDIAN_MODE eEndian;
} ACCESSORY_CODE_UPDATE;

// Frame helpers.
U8 *U_ACCESSORY_pu8GetTxMessageBuffer(U32 u32RegisterCount, U8 u8UnitAddress);
void U_ACCESSORY_vInsertRegister(U8 *pu8Frame, U32 u32Index, U16 u16Value);
void U_ACCESSORY_vInsertRegister32(U8 *pu8Frame, U32 u32Index, U32 u32Value);
void U_ACCESSORY_vInsertRegisterFloat(U8 *pu8Frame, U32 u32Index, const float *pfValue);
U16 U_ACCESSORY_vExtractRegister(const U8 *pu8Reply, U32 u32Index);
U32 U_ACCESSORY_vExtractRegister32(const U8 *pu8Reply, U32 u32Index);
float U_ACCESSORY_vExtractRegisterFloat(const U8 *pu8Reply, U32 u32Index);
void U_ACCESSORY_vStuffBuffer(U8 *pu8Frame, const U8 *pu8Source, U32 u32StartRegister, U32 u32RegisterCount,
                              DESTINATION_ENDIAN_MODE eEndian);
void U_ACCESSORY_vSendTransmitMessage(U8 *pu8Frame, U32 u32Response1, U32 u32Response2, MBOX mboxDestination,
                                      MBOX mboxReply);
void U_ACCESSORY_vSend2Accessory(MSG_SEND_2_ACCESSORY *pMsg, MBOX mboxDestination, MBOX mboxReply);
void U_ACCESSORY_vSendReceiveMessage(U32 u32Response1, U32 u32Response2, MBOX mboxDestination, MBOX mboxReply,
                                     U16 u16StartRegister, U16 u16RegisterCount, U8 u8UnitAddress);
BOOLEAN U_ACCESSORY_bTransmitGood(const MSG_SEND_2_ACCESSORY *pMsg);
// The communication task's mailbox; 0 when "TACC" has not appeared within a
// bounded wait (this model has no communication task).
MBOX U_ACCESSORY_mboxFetchAccessoryTaskMailbox(void);
// Two's complement of the byte sum; its low byte is the frame's LRC.
U32 U_ACCESSORY_u32CalculateLRC(const U8 *pu8Data, U32 u32Length);
// Frees a returned message and its reply buffer.
void U_ACCESSORY_vFreeReply(MSG_SEND_2_ACCESSORY *pMsg);

// Download: the control block after sending the program-mode frame, or null
// when there is no communication task or no memory (the download fails).
ACCESSORY_CODE_UPDATE *U_ACCESSORY_pvStartCodeDownload(U8 u8UnitAddress, const U8 *pu8Image, U32 u32ImageSize,
                                                        MBOX mboxHost, U32 u32FirstWord, U32 u32ResponseCode,
                                                        DESTINATION_ENDIAN_MODE eEndian);
// One reply of the download; frees the reply, and the block when the result
// is not DOWNLOAD_RUNNING.
E_STATUS U_ACCESSORY_eProcessProgramming(ACCESSORY_CODE_UPDATE *pBlock, MSG_SEND_2_ACCESSORY *pReply);

// The pauses of the download (after a bad reply 250 ms, before record 0 2 s);
// tests replace them.
typedef void (*U_ACCESSORY_SLEEP)(U32 u32Ms);
void U_ACCESSORY_vSetSleep(U_ACCESSORY_SLEEP pfnSleep);
