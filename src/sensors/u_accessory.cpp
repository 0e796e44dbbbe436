// Accessory-bus frames and the block-wise firmware download.
#include "u_accessory.h"

#include <cstring>
#include <unistd.h>

#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "log_me.h"

namespace {

constexpr U32 TACC_POLL_MS = 8;
// The communication task starts with the unit; a download that finds no
// "TACC" after this long fails instead of waiting for a task this model
// never starts.
constexpr U32 TACC_WAIT_POLLS = 250; // 2 s
constexpr U32 RETRY_PAUSE_MS = 250;
constexpr U32 PROGRAM_MODE_PAUSE_MS = 2000;
// With the sequence register in front, a full record takes 64 / 2 + 1 = 33 registers.
constexpr U32 RECORD_BYTES = 64;     // image bytes of a data record
// Four bytes fewer than other records, because the first word takes two registers: 1 + 2 + 30
// gives the same 33 registers.
constexpr U32 RECORD0_BYTES = 60;    // image bytes of record 0 (after the first word)
// Shares the register with the sequence number, which therefore has the lower 15 bits to itself: a
// last record with sequence 3 is sent as 0x8003.
constexpr U16 LAST_RECORD_BIT = 0x8000;
constexpr U32 RETRIES = 2;           // each frame is tried at most three times

void vSleepMs(U32 u32Ms)
{
    usleep(u32Ms * 1000);
}
// Each pause in this code goes through this pointer, so U_ACCESSORY_vSetSleep can replace them all
// at once.
U_ACCESSORY_SLEEP s_pfnSleep = vSleepMs;

// Registers travel high byte first, whatever the byte order of the host.
void vPut16(U8 *p, U16 u16)
{
    p[0] = static_cast<U8>(u16 >> 8);
    p[1] = static_cast<U8>(u16 & 0xFF);
}

U16 u16Get(const U8 *p)
{
    return static_cast<U16>((p[0] << 8) | p[1]);
}

// Copies image bytes into the frame from register u32Start on, exchanging
// the two bytes of each word for a little-endian destination.
void vCopyImage(U8 *pu8Frame, U32 u32StartRegister, const U8 *pu8Image, U32 u32Bytes, DESTINATION_ENDIAN_MODE eEndian)
{
    U8 *pDst = pu8Frame + ACC_WRITE_HEADER + 2 * u32StartRegister;
    // Works on whole pairs, so an odd last byte is not copied. For a little-endian destination the
    // bytes 12 34 go out as 34 12.
    for (U32 i = 0; i + 1 < u32Bytes; i += 2) {
        pDst[i] = eEndian == DESTINATION_LITTLE_ENDIAN ? pu8Image[i + 1] : pu8Image[i];
        pDst[i + 1] = eEndian == DESTINATION_LITTLE_ENDIAN ? pu8Image[i] : pu8Image[i + 1];
    }
}

// Builds and sends the frame of the block's current step; FALSE when no
// frame could be made.
BOOLEAN bSendStep(ACCESSORY_CODE_UPDATE *pBlock)
{
    U8 *pFrame = nullptr;
    switch (pBlock->eInternalStatus) {
    case SENDING_SWITCH_TO_PROGRAM_MODE:
        pFrame = U_ACCESSORY_pu8GetTxMessageBuffer(1, pBlock->u8AccessoryAddress);
        if (pFrame == nullptr) {
            return FALSE;
        }
        vPut16(pFrame + 2, REG_PROGRAM_MODE);
        U_ACCESSORY_vInsertRegister(pFrame, 0, 2);
        // This step carries no image bytes.
        pBlock->u32LastTransmitSize = 0;
        break;
    case SENDING_RECORD_0: {
        // A short image is rounded down to whole registers: 21 bytes left give 20.
        const U32 u32Bytes = pBlock->u32BytesLeft < RECORD0_BYTES ? pBlock->u32BytesLeft & ~1u : RECORD0_BYTES;
        // The frame keeps its full 33 registers even when the image fills fewer of them.
        pFrame = U_ACCESSORY_pu8GetTxMessageBuffer(3 + RECORD0_BYTES / 2, pBlock->u8AccessoryAddress);
        if (pFrame == nullptr) {
            return FALSE;
        }
        vPut16(pFrame + 2, REG_CODE_RECORD);
        U_ACCESSORY_vInsertRegister(pFrame, 0, pBlock->u16Sequence);
        U_ACCESSORY_vInsertRegister32(pFrame, 1, pBlock->u32FirstWord);
        vCopyImage(pFrame, 3, pBlock->pu8Current, u32Bytes, pBlock->eEndian);
        pBlock->u32LastTransmitSize = u32Bytes;
        break;
    }
    case SENDING_DATA:
    case SENDING_LAST_RECORD: {
        const bool bLast = pBlock->eInternalStatus == SENDING_LAST_RECORD;
        // At most 64 bytes are left at this step. None may be left at all, as with an image of
        // exactly 60 bytes; the record then holds just the marked sequence number.
        const U32 u32Bytes = bLast ? pBlock->u32BytesLeft & ~1u : RECORD_BYTES;
        pFrame = U_ACCESSORY_pu8GetTxMessageBuffer(u32Bytes / 2 + 1, pBlock->u8AccessoryAddress);
        if (pFrame == nullptr) {
            return FALSE;
        }
        vPut16(pFrame + 2, REG_CODE_RECORD);
        U_ACCESSORY_vInsertRegister(pFrame, 0,
                                    static_cast<U16>(pBlock->u16Sequence | (bLast ? LAST_RECORD_BIT : 0)));
        vCopyImage(pFrame, 1, pBlock->pu8Current, u32Bytes, pBlock->eEndian);
        pBlock->u32LastTransmitSize = u32Bytes;
        break;
    }
    default:
        return FALSE;
    }
    // The frame now belongs to the call and must not be touched again. The block's response code
    // travels along in private1.
    U_ACCESSORY_vSendTransmitMessage(pFrame, pBlock->u32ResponseCode1, 0, pBlock->mboxAccComm, pBlock->mboxHost);
    return TRUE;
}

// Frees the block, so whoever receives DOWNLOAD_FAIL must drop its pointer.
E_STATUS eFail(ACCESSORY_CODE_UPDATE *pBlock)
{
    H_MEMORY_vFree(pBlock);
    return DOWNLOAD_FAIL;
}

} // namespace

U8 *U_ACCESSORY_pu8GetTxMessageBuffer(U32 u32RegisterCount, U8 u8UnitAddress)
{
    if (u32RegisterCount > 127) {
        return nullptr; // the byte count is one byte
    }
    auto *p = static_cast<U8 *>(H_MEMORY_pvCalloc(1, ACC_WRITE_HEADER + 2 * u32RegisterCount));
    if (p == nullptr) {
        return nullptr;
    }
    // The frame starts with unit address and function; bytes 2 and 3 are left for the caller's
    // start register, then come the register count and the byte count. For 33 registers the byte
    // count is 66.
    p[0] = u8UnitAddress;
    p[1] = ACC_FUNCTION_WRITE;
    vPut16(p + 4, static_cast<U16>(u32RegisterCount));
    p[6] = static_cast<U8>(2 * u32RegisterCount);
    return p;
}

void U_ACCESSORY_vInsertRegister(U8 *pu8Frame, U32 u32Index, U16 u16Value)
{
    // The index is not checked: it must be below the register count the frame was allocated for.
    vPut16(pu8Frame + ACC_WRITE_HEADER + 2 * u32Index, u16Value);
}

void U_ACCESSORY_vInsertRegister32(U8 *pu8Frame, U32 u32Index, U32 u32Value)
{
    // High word first: 0x12345678 puts 0x1234 at the index and 0x5678 in the register after it, so
    // two registers must be free.
    vPut16(pu8Frame + ACC_WRITE_HEADER + 2 * u32Index, static_cast<U16>(u32Value >> 16));
    vPut16(pu8Frame + ACC_WRITE_HEADER + 2 * u32Index + 2, static_cast<U16>(u32Value & 0xFFFF));
}

void U_ACCESSORY_vInsertRegisterFloat(U8 *pu8Frame, U32 u32Index, const float *pfValue)
{
    U32 u32Bits = 0;
    static_assert(sizeof(u32Bits) == sizeof(*pfValue));
    // Copies the bit pattern, not the rounded number, without breaking the aliasing rules.
    std::memcpy(&u32Bits, pfValue, sizeof(u32Bits));
    U_ACCESSORY_vInsertRegister32(pu8Frame, u32Index, u32Bits);
}

U16 U_ACCESSORY_vExtractRegister(const U8 *pu8Reply, U32 u32Index)
{
    // Replies have a header of their own, so a register index does not lie at the same offset as
    // in a write frame.
    return u16Get(pu8Reply + ACC_REPLY_HEADER + 2 * u32Index);
}

U32 U_ACCESSORY_vExtractRegister32(const U8 *pu8Reply, U32 u32Index)
{
    return (static_cast<U32>(U_ACCESSORY_vExtractRegister(pu8Reply, u32Index)) << 16) |
           U_ACCESSORY_vExtractRegister(pu8Reply, u32Index + 1);
}

float U_ACCESSORY_vExtractRegisterFloat(const U8 *pu8Reply, U32 u32Index)
{
    const U32 u32Bits = U_ACCESSORY_vExtractRegister32(pu8Reply, u32Index);
    float f = 0.0f;
    std::memcpy(&f, &u32Bits, sizeof(f));
    return f;
}

void U_ACCESSORY_vStuffBuffer(U8 *pu8Frame, const U8 *pu8Source, U32 u32StartRegister, U32 u32RegisterCount,
                              DESTINATION_ENDIAN_MODE eEndian)
{
    vCopyImage(pu8Frame, u32StartRegister, pu8Source, 2 * u32RegisterCount, eEndian);
}

void U_ACCESSORY_vSend2Accessory(MSG_SEND_2_ACCESSORY *pMsg, MBOX mboxDestination, MBOX mboxReply)
{
    pMsg->header.Cmd = CMD_ID_SEND_2_ACCESSORY;
    pMsg->replyMailbox = mboxReply;
    // The message is given away in either case: a non-zero result frees it together with its
    // buffers, so the caller must not use it after this call.
    if (L_MBOX_Send(mboxDestination, pMsg, 3, 0) != 0) {
        U_ACCESSORY_vFreeReply(pMsg);
    }
}

void U_ACCESSORY_vSendTransmitMessage(U8 *pu8Frame, U32 u32Response1, U32 u32Response2, MBOX mboxDestination,
                                      MBOX mboxReply)
{
    auto *pMsg = static_cast<MSG_SEND_2_ACCESSORY *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SEND_2_ACCESSORY)));
    if (pMsg == nullptr) {
        // The frame was handed over by the caller, so it is freed here too. Nothing is sent then,
        // and no reply will arrive.
        H_MEMORY_vFree(pu8Frame);
        return;
    }
    pMsg->pu8Transmit = pu8Frame;
    // The reply is received into the buffer of the request, which U_ACCESSORY_vFreeReply must
    // recognise to free it once.
    pMsg->pu8Receive = pu8Frame;
    // The length comes from the frame's own byte count in byte 6, so that must be set before
    // sending.
    pMsg->u32TxCount = pMsg->u32RxCount = pu8Frame[6] + ACC_WRITE_HEADER;
    pMsg->error = ERROR_NO_ERROR;
    pMsg->private1 = u32Response1;
    pMsg->private2 = u32Response2;
    U_ACCESSORY_vSend2Accessory(pMsg, mboxDestination, mboxReply);
}

void U_ACCESSORY_vSendReceiveMessage(U32 u32Response1, U32 u32Response2, MBOX mboxDestination, MBOX mboxReply,
                                     U16 u16StartRegister, U16 u16RegisterCount, U8 u8UnitAddress)
{
    const U32 u32ReplyBytes = ACC_WRITE_HEADER + 2u * u16RegisterCount;
    auto *pFrame = static_cast<U8 *>(H_MEMORY_pvCalloc(1, u32ReplyBytes));
    auto *pMsg = static_cast<MSG_SEND_2_ACCESSORY *>(H_MEMORY_pvCalloc(1, sizeof(MSG_SEND_2_ACCESSORY)));
    // Either allocation may have failed alone, so the other one is released before giving up.
    if (pFrame == nullptr || pMsg == nullptr) {
        if (pFrame != nullptr) {
            H_MEMORY_vFree(pFrame);
        }
        if (pMsg != nullptr) {
            H_MEMORY_vFree(pMsg);
        }
        return;
    }
    pFrame[0] = u8UnitAddress;
    pFrame[1] = ACC_FUNCTION_READ;
    vPut16(pFrame + 2, u16StartRegister);
    vPut16(pFrame + 4, u16RegisterCount);
    pMsg->pu8Transmit = pMsg->pu8Receive = pFrame;
    // Only the short request is sent, though the buffer is sized for the registers that come back
    // in it.
    pMsg->u32TxCount = ACC_READ_FRAME;
    pMsg->u32RxCount = u32ReplyBytes;
    pMsg->error = ERROR_NO_ERROR;
    pMsg->private1 = u32Response1;
    pMsg->private2 = u32Response2;
    U_ACCESSORY_vSend2Accessory(pMsg, mboxDestination, mboxReply);
}

BOOLEAN U_ACCESSORY_bTransmitGood(const MSG_SEND_2_ACCESSORY *pMsg)
{
    // At least two bytes are needed because the exception bit is looked up in the second one, the
    // function code.
    if (pMsg->error != ERROR_NO_ERROR || pMsg->pu8Receive == nullptr || pMsg->u32RxCount < 2) {
        return FALSE;
    }
    return (pMsg->pu8Receive[1] & ACC_EXCEPTION_BIT) == 0 ? TRUE : FALSE;
}

MBOX U_ACCESSORY_mboxFetchAccessoryTaskMailbox(void)
{
    // Blocks the caller for up to 250 x 8 ms. The first look comes before any pause, so a task
    // that is already registered costs no wait.
    for (U32 i = 0; i < TACC_WAIT_POLLS; ++i) {
        U32 u32Mbox = 0;
        if (H_DATABASE_bFetchU32(FCID("TACC"), &u32Mbox, nullptr, nullptr) != FALSE) {
            return static_cast<MBOX>(u32Mbox);
        }
        s_pfnSleep(TACC_POLL_MS);
    }
    log_me("accessory: no accessory communication task (\"TACC\"), nothing sent");
    return 0;
}

U32 U_ACCESSORY_u32CalculateLRC(const U8 *pu8Data, U32 u32Length)
{
    U32 u32Sum = 0;
    for (U32 i = 0; i < u32Length; ++i) {
        u32Sum += pu8Data[i];
    }
    // The negated sum makes data and check value add up to 0 in the low byte: 01 03 sums to 4,
    // gives 0xFC there, and 4 + 0xFC = 0x100.
    return 0u - u32Sum;
}

void U_ACCESSORY_vFreeReply(MSG_SEND_2_ACCESSORY *pMsg)
{
    if (pMsg->pu8Receive != nullptr) {
        H_MEMORY_vFree(pMsg->pu8Receive);
    }
    // Transmit and receive are often the same buffer; without the comparison it would be freed
    // twice.
    if (pMsg->pu8Transmit != nullptr && pMsg->pu8Transmit != pMsg->pu8Receive) {
        H_MEMORY_vFree(pMsg->pu8Transmit);
    }
    H_MEMORY_vFree(pMsg);
}

ACCESSORY_CODE_UPDATE *U_ACCESSORY_pvStartCodeDownload(U8 u8UnitAddress, const U8 *pu8Image, U32 u32ImageSize,
                                                        MBOX mboxHost, U32 u32FirstWord, U32 u32ResponseCode,
                                                        DESTINATION_ENDIAN_MODE eEndian)
{
    const MBOX mboxComm = U_ACCESSORY_mboxFetchAccessoryTaskMailbox();
    if (mboxComm == 0) {
        return nullptr;
    }
    auto *pBlock = static_cast<ACCESSORY_CODE_UPDATE *>(H_MEMORY_pvCalloc(1, sizeof(ACCESSORY_CODE_UPDATE)));
    if (pBlock == nullptr) {
        return nullptr;
    }
    pBlock->mboxAccComm = mboxComm;
    pBlock->mboxHost = mboxHost;
    // The image is not copied: it must stay in place until the download has ended.
    pBlock->pu8CodeStart = pBlock->pu8Current = pu8Image;
    // Exchanges the two halves for a little-endian destination: 0x12345678 becomes 0x56781234. The
    // bytes within each half keep their order.
    pBlock->u32FirstWord =
        eEndian == DESTINATION_LITTLE_ENDIAN ? (u32FirstWord << 16) | (u32FirstWord >> 16) : u32FirstWord;
    pBlock->eInternalStatus = SENDING_SWITCH_TO_PROGRAM_MODE;
    pBlock->u32ImageSize = pBlock->u32BytesLeft = u32ImageSize;
    pBlock->u8AccessoryAddress = u8UnitAddress;
    pBlock->u32RetryCount = RETRIES;
    pBlock->u32ResponseCode1 = u32ResponseCode;
    pBlock->eEndian = eEndian;
    // Sends only the first step. Each later one is sent by U_ACCESSORY_eProcessProgramming when
    // the reply to the one before is passed to it.
    if (bSendStep(pBlock) == FALSE) {
        H_MEMORY_vFree(pBlock);
        return nullptr;
    }
    return pBlock;
}

E_STATUS U_ACCESSORY_eProcessProgramming(ACCESSORY_CODE_UPDATE *pBlock, MSG_SEND_2_ACCESSORY *pReply)
{
    // The result is taken before the reply is freed below. A missing reply counts as a failed one.
    const BOOLEAN bGood = pReply != nullptr ? U_ACCESSORY_bTransmitGood(pReply) : FALSE;
    if (pReply != nullptr) {
        U_ACCESSORY_vFreeReply(pReply);
    }
    if (pBlock == nullptr) {
        return DOWNLOAD_FAIL;
    }
    if (pBlock->eInternalStatus < SENDING_SWITCH_TO_PROGRAM_MODE ||
        pBlock->eInternalStatus > SENDING_LAST_RECORD) {
        return eFail(pBlock);
    }
    if (bGood == FALSE) {
        s_pfnSleep(RETRY_PAUSE_MS);
        if (pBlock->u32RetryCount == 0) {
            return eFail(pBlock);
        }
        // Status, sequence and image position are unchanged, so the same frame is built again.
        // With two retries the third bad reply in a row ends the download.
        --pBlock->u32RetryCount;
        return bSendStep(pBlock) != FALSE ? DOWNLOAD_RUNNING : eFail(pBlock);
    }
    // The retries are counted per frame, so each good reply restores the full number.
    pBlock->u32RetryCount = RETRIES;
    switch (pBlock->eInternalStatus) {
    case SENDING_SWITCH_TO_PROGRAM_MODE:
        s_pfnSleep(PROGRAM_MODE_PAUSE_MS);
        pBlock->eInternalStatus = SENDING_RECORD_0;
        break;
    case SENDING_RECORD_0:
    case SENDING_DATA:
        // Position and sequence move only after a good reply. An image of 200 bytes goes out as
        // 60, 64, 64 and 12 bytes with the sequence numbers 0 to 3.
        ++pBlock->u16Sequence;
        pBlock->pu8Current += pBlock->u32LastTransmitSize;
        pBlock->u32BytesLeft -= pBlock->u32LastTransmitSize;
        // Exactly 64 bytes left already form the last record; 65 or more need another data record
        // first.
        pBlock->eInternalStatus = pBlock->u32BytesLeft > RECORD_BYTES ? SENDING_DATA : SENDING_LAST_RECORD;
        break;
    default: // SENDING_LAST_RECORD
        // The block is gone after success as after failure: the caller may use its pointer again
        // only while the result is DOWNLOAD_RUNNING.
        H_MEMORY_vFree(pBlock);
        return DOWNLOAD_SUCCESS;
    }
    return bSendStep(pBlock) != FALSE ? DOWNLOAD_RUNNING : eFail(pBlock);
}

void U_ACCESSORY_vSetSleep(U_ACCESSORY_SLEEP pfnSleep)
{
    // Null restores the real sleep, so s_pfnSleep can be called without a test.
    s_pfnSleep = pfnSleep != nullptr ? pfnSleep : vSleepMs;
}
