// XMODEM-1K with CRC-16.
//
// The transfer state below is valid only between taking and releasing
// RES_XMODEM (lock level LOCK_RES_TASK); inside it only queue calls and the
// log are made.
#include "u_xmodem.h"

#include <algorithm>

#include "l_mutex.h"
#include "l_queue.h"
#include "log_me.h"
#include "u_crc16.h"

namespace {

constexpr U8 SOH = 0x01;
constexpr U8 STX = 0x02;
constexpr U8 EOT = 0x04;
constexpr U8 ACK = 0x06;
constexpr U8 NAK = 0x15;
constexpr U8 CAN = 0x18;
constexpr U8 CRC_MODE = 'C';
constexpr U8 PAD = 0x1A;

constexpr U32 BLOCK_1K = 1024;
constexpr U32 BLOCK_128 = 128;
constexpr U32 CHAR_MS = 1000;
// A receive ends after this long without a new block, whatever else arrives:
// a sender that reconnects and sends commands, or a line of NMEA sentences,
// would otherwise keep a cut transfer open for ever. Long enough for a few
// copies of one block: a sender waits for a quiet line before each copy,
// and a loaded PC's sender can stall mid-block more than once.
constexpr U32 PROGRESS_MS = 30000;
// After a receive's cancel the line is read until it has been quiet this long
// (at most DRAIN_MS): the block a sender had begun, or sends before it sees
// the cancel, is dropped, never read as commands.
constexpr U32 QUIET_MS = 1000;
constexpr U32 DRAIN_MS = 10000;
constexpr U32 ANSWER_MS = 10000; // the receiver's answer to a block or an EOT
// A block not taken goes again once the line has been quiet this long (at
// most RESEND_DRAIN_MS). A receiver that lost a block's start reads the rest
// as a bad start, drains the line and asks again, flushing its input as it
// asks; lrzsz's rx drains until a second of quiet or 1000 characters. A copy
// sent at once after a NAK would run into that drain: the receiver asks again
// inside it and reads its last characters as the next block's start, copy
// after copy, until it gives up. Waiting for the quiet lets every NAK of one
// broken block arrive first, so that one copy answers them all.
constexpr U32 RESEND_QUIET_MS = 2000;
constexpr U32 RESEND_DRAIN_MS = 5000;
constexpr U32 START_BUDGET_MS = 120000;
constexpr int MAX_RETRIES = 10;
constexpr int CAN_COUNT = 8;

struct PORT_QUEUES {
    QUEUE tx; // bytes to send (1-byte elements)
    QUEUE rx; // bytes received (2-byte elements, the byte in the low half)
};
constexpr PORT_QUEUES s_queues[3] = {
    {Q_TRANSMIT_UART0, Q_RECEIVE_UART0},
    {Q_TRANSMIT_UART1, Q_RECEIVE_UART1},
    {Q_TRANSMIT_UART2, Q_RECEIVE_UART2},
};

// Guarded by RES_XMODEM.
U8 s_u8Port = 0;
U8 *s_pu8Buffer = nullptr;
S32 s_s32BytesRemainingInBuffer = 0;
TRANSMIT_BLOCK_FUNCTION *s_pfnTransmitBlock = nullptr;
RECEIVE_BLOCK_FUNCTION *s_pfnReceiveBlock = nullptr;
RECEIVE_CHECK_FUNCTION *s_pfnReceiveCheck = nullptr;
void *s_pParam = nullptr;

bool s_bChecked(BOOLEAN bEnd)
{
    return s_pfnReceiveCheck == nullptr || s_pfnReceiveCheck(bEnd, s_pParam) != FALSE;
}

XMODEM_STAT s_eReceiveCharacter(U8 *pu8Char, U32 u32TimeoutMs)
{
    U16 u16Element = 0;
    if (L_QUEUE_GetWaitTicks(s_queues[s_u8Port].rx, &u16Element, u32TimeoutMs) != 0) {
        return XMODEM_TIMEOUT;
    }
    *pu8Char = static_cast<U8>(u16Element & 0xFF);
    return XMODEM_OK;
}

XMODEM_STAT s_eTransmitCharacter(U8 u8Char)
{
    return L_QUEUE_PutWaitTicks(s_queues[s_u8Port].tx, &u8Char, CHAR_MS) == 0 ? XMODEM_OK : XMODEM_TIMEOUT;
}

void s_vSendCancel()
{
    for (int i = 0; i < CAN_COUNT; ++i) {
        (void)s_eTransmitCharacter(CAN);
    }
}

// Milliseconds since tMark.
U32 s_u32Since(TICKS tMark)
{
    return L_TIMER_GetElapsed(&tMark);
}

// Reads and drops what arrives until the line has been quiet u32QuietMs (at
// most u32MaxMs); XMODEM_ABORT when a CAN was among it.
XMODEM_STAT s_eDrainUntilQuiet(U32 u32QuietMs, U32 u32MaxMs)
{
    TICKS tStart = 0;
    L_TIMER_GetElapsed(&tStart);
    XMODEM_STAT e = XMODEM_OK;
    U8 c = 0;
    while (s_u32Since(tStart) < u32MaxMs && s_eReceiveCharacter(&c, u32QuietMs) == XMODEM_OK) {
        if (c == CAN) {
            e = XMODEM_ABORT;
        }
    }
    return e;
}

// The receive's cancel: the CANs, then the line drained until it is quiet.
void s_vCancelReceive()
{
    s_vSendCancel();
    (void)s_eDrainUntilQuiet(QUIET_MS, DRAIN_MS);
}

// CRC-16/XMODEM of the data: the byte-wise register fed two zero bytes.
U16 s_u16Crc(const U8 *pu8Data, U32 u32Count)
{
    U16 u16Crc = 0;
    for (U32 i = 0; i < u32Count; ++i) {
        u16Crc = U_CRC16_u16CrcByte(pu8Data[i], u16Crc);
    }
    u16Crc = U_CRC16_u16CrcByte(0, u16Crc);
    return U_CRC16_u16CrcByte(0, u16Crc);
}

// Drops what the peer sent so far; XMODEM_ABORT when a CAN was among it.
XMODEM_STAT s_eFlushRX()
{
    U16 u16Element = 0;
    XMODEM_STAT e = XMODEM_OK;
    while (L_QUEUE_Get(s_queues[s_u8Port].rx, &u16Element) == 0) {
        if ((u16Element & 0xFF) == CAN) {
            e = XMODEM_ABORT;
        }
    }
    return e;
}

// --- Receive ---

// After the first EOT: NAK it and wait for the second. A cancel instead of
// the second EOT is not a finished file. Each second without an answer the
// NAK goes again: a sender that clears its input after sending its EOT drops
// a NAK that came before the clear, and then waits up to a minute before its
// next EOT.
BOOLEAN s_bAckEot()
{
    (void)s_eTransmitCharacter(NAK);
    for (int i = 0; i < 10; ++i) {
        U8 c = 0;
        if (s_eReceiveCharacter(&c, CHAR_MS) != XMODEM_OK) {
            (void)s_eTransmitCharacter(NAK);
            continue;
        }
        if (c == EOT) {
            (void)s_eTransmitCharacter(ACK);
            return TRUE;
        }
        if (c == CAN) {
            log_me("xmodem: receive cancelled by the sender at its end");
            s_vCancelReceive();
            return FALSE;
        }
    }
    log_me("xmodem: receive cancelled, no second EOT");
    s_vCancelReceive();
    return FALSE;
}

struct RX_STATE {
    U8 *pu8Write;        // where the next block's data go
    S32 s32Count;        // bytes reported so far
    U8 u8Expected;       // number of the next new block
    int nRetries;        // bad blocks in a row
};

// One block after its start character. XMODEM_OK: a new block, taken;
// XMODEM_RETRY: the previous block again (acknowledged, dropped);
// XMODEM_CRC_ERROR: a bad block; XMODEM_OVERFLOW: no room.
XMODEM_STAT s_eReceiveBlock(RX_STATE *pState, U32 u32Length)
{
    U8 u8Number = 0;
    U8 u8Complement = 0;
    if (s_eReceiveCharacter(&u8Number, CHAR_MS) != XMODEM_OK ||
        s_eReceiveCharacter(&u8Complement, CHAR_MS) != XMODEM_OK) {
        return XMODEM_CRC_ERROR;
    }
    const bool bHeaderOk = static_cast<U8>(~u8Number) == u8Complement;
    const bool bRepeat = bHeaderOk && u8Number == static_cast<U8>(pState->u8Expected - 1);
    if (!bRepeat && s_s32BytesRemainingInBuffer <= 0) {
        return XMODEM_OVERFLOW;
    }
    U8 au8Block[BLOCK_1K];
    for (U32 i = 0; i < u32Length; ++i) {
        if (s_eReceiveCharacter(&au8Block[i], CHAR_MS) != XMODEM_OK) {
            return XMODEM_CRC_ERROR;
        }
    }
    U8 u8High = 0;
    U8 u8Low = 0;
    if (s_eReceiveCharacter(&u8High, CHAR_MS) != XMODEM_OK || s_eReceiveCharacter(&u8Low, CHAR_MS) != XMODEM_OK) {
        return XMODEM_CRC_ERROR;
    }
    if (!bHeaderOk || s_u16Crc(au8Block, u32Length) != ((u8High << 8) | u8Low)) {
        return XMODEM_CRC_ERROR;
    }
    if (bRepeat) {
        return XMODEM_RETRY;
    }
    if (u8Number != pState->u8Expected) {
        return XMODEM_CRC_ERROR;
    }
    if (static_cast<S32>(u32Length) > s_s32BytesRemainingInBuffer) {
        return XMODEM_OVERFLOW;
    }
    std::copy(au8Block, au8Block + u32Length, pState->pu8Write);
    if (s_pfnReceiveBlock != nullptr) {
        s_pfnReceiveBlock(u32Length, pState->pu8Write, s_pParam);
        pState->s32Count = static_cast<S32>(u32Length);
    } else {
        pState->pu8Write += u32Length;
        s_s32BytesRemainingInBuffer -= static_cast<S32>(u32Length);
        pState->s32Count += static_cast<S32>(u32Length);
    }
    ++pState->u8Expected;
    return XMODEM_OK;
}

// Waits for a start character: SOH, STX, EOT, or XMODEM_ABORT (two CANs)
// and XMODEM_TIMEOUT when u32TimeoutMs passed. bSkipOthers: characters other
// than those are passed over (the time-out still counts from the call).
XMODEM_STAT s_eRxFirstChar(U32 u32TimeoutMs, bool bSkipOthers)
{
    TICKS tStart = 0;
    L_TIMER_GetElapsed(&tStart);
    auto left = [&] {
        const U32 u32Spent = s_u32Since(tStart);
        return u32Spent < u32TimeoutMs ? u32TimeoutMs - u32Spent : 0;
    };
    for (;;) {
        U8 c = 0;
        if (left() == 0 || s_eReceiveCharacter(&c, left()) != XMODEM_OK) {
            return XMODEM_TIMEOUT;
        }
        switch (c) {
        case SOH: return XMODEM_SOH;
        case STX: return XMODEM_STX;
        case EOT: return XMODEM_EOT;
        case CAN:
            if (left() == 0 || s_eReceiveCharacter(&c, left()) != XMODEM_OK) {
                return bSkipOthers ? XMODEM_ABORT : XMODEM_RETRY;
            }
            if (c == CAN) {
                return XMODEM_ABORT;
            }
            break;
        default:
            break;
        }
        if (!bSkipOthers) {
            return XMODEM_RETRY;
        }
    }
}

BOOLEAN s_bReceiveFile(S32 *ps32Count)
{
    RX_STATE state = {s_pu8Buffer, 0, 1, 0};
    *ps32Count = 0;
    XMODEM_STAT eFirst = XMODEM_RETRY;
    U32 u32Spent = 0;
    while (eFirst == XMODEM_RETRY || eFirst == XMODEM_TIMEOUT) {
        TICKS start = 0;
        L_TIMER_GetElapsed(&start);
        if (s_eTransmitCharacter(CRC_MODE) != XMODEM_OK) {
            return FALSE;
        }
        eFirst = s_eRxFirstChar(CHAR_MS, false);
        if (eFirst == XMODEM_ABORT) {
            return FALSE;
        }
        u32Spent += L_TIMER_GetElapsed(&start);
        if ((eFirst == XMODEM_RETRY || eFirst == XMODEM_TIMEOUT) && u32Spent >= START_BUDGET_MS) {
            return FALSE;
        }
    }
    TICKS tLastBlock = 0; // the last new block, or the start
    L_TIMER_GetElapsed(&tLastBlock);
    for (;;) {
        if (eFirst == XMODEM_EOT) {
            if (!s_bChecked(TRUE)) {
                s_vCancelReceive();
                return FALSE;
            }
            return s_bAckEot();
        }
        if (eFirst == XMODEM_TIMEOUT) {
            log_me("xmodem: receive cancelled, no block %u within %u ms", state.u8Expected, PROGRESS_MS);
            s_vCancelReceive();
            return FALSE;
        }
        if (eFirst != XMODEM_SOH && eFirst != XMODEM_STX) {
            log_me("xmodem: receive cancelled by the sender at block %u", state.u8Expected);
            return FALSE;
        }
        const XMODEM_STAT eBlock = s_eReceiveBlock(&state, eFirst == XMODEM_STX ? BLOCK_1K : BLOCK_128);
        if (eBlock == XMODEM_OVERFLOW || (eBlock == XMODEM_OK && !s_bChecked(FALSE))) {
            log_me("xmodem: receive cancelled at block %u, %s", state.u8Expected,
                   eBlock == XMODEM_OVERFLOW ? "no room for it" : "refused by its reader");
            s_vCancelReceive();
            return FALSE;
        }
        if (eBlock == XMODEM_OK) {
            L_TIMER_GetElapsed(&tLastBlock);
        }
        if (eBlock == XMODEM_OK || eBlock == XMODEM_RETRY) {
            state.nRetries = 0;
            *ps32Count = state.s32Count;
            (void)s_eTransmitCharacter(ACK);
        } else {
            // Let the rest of a broken block pass before asking again.
            s_eFlushRX();
            (void)s_eTransmitCharacter(NAK);
            log_me("xmodem: block %u received bad, asked again (%d in a row)", state.u8Expected,
                   state.nRetries + 1);
            if (++state.nRetries > MAX_RETRIES) {
                s_vCancelReceive();
                return FALSE;
            }
        }
        const U32 u32Spent = s_u32Since(tLastBlock);
        eFirst = u32Spent < PROGRESS_MS ? s_eRxFirstChar(PROGRESS_MS - u32Spent, true) : XMODEM_TIMEOUT;
    }
}

// --- Transmit ---

// The receiver's answer to a block or an EOT: ACK, NAK or CAN, anything else
// passed over. XMODEM_TIMEOUT when none came within the answer time.
XMODEM_STAT s_eAwaitAnswer(U8 *pu8Answer)
{
    TICKS start = 0;
    L_TIMER_GetElapsed(&start);
    U32 u32Spent = 0;
    while (u32Spent < ANSWER_MS) {
        U8 c = 0;
        if (s_eReceiveCharacter(&c, ANSWER_MS - u32Spent) != XMODEM_OK) {
            return XMODEM_TIMEOUT;
        }
        if (c == ACK || c == NAK || c == CAN) {
            *pu8Answer = c;
            return XMODEM_OK;
        }
        u32Spent += L_TIMER_GetElapsed(&start);
    }
    return XMODEM_TIMEOUT;
}

XMODEM_STAT s_eTransmitBlock(U8 u8Number, const U8 *pu8Data, U32 u32Count)
{
    U8 au8Block[BLOCK_1K];
    std::fill(au8Block, au8Block + BLOCK_1K, PAD);
    std::copy(pu8Data, pu8Data + std::min(u32Count, BLOCK_1K), au8Block);
    const U16 u16Crc = s_u16Crc(au8Block, BLOCK_1K);
    for (int nTry = 0; nTry < MAX_RETRIES; ++nTry) {
        if (s_eFlushRX() == XMODEM_ABORT) {
            return XMODEM_ABORT;
        }
        bool bSent = s_eTransmitCharacter(STX) == XMODEM_OK && s_eTransmitCharacter(u8Number) == XMODEM_OK &&
                     s_eTransmitCharacter(static_cast<U8>(~u8Number)) == XMODEM_OK;
        for (U32 i = 0; bSent && i < BLOCK_1K; ++i) {
            bSent = s_eTransmitCharacter(au8Block[i]) == XMODEM_OK;
        }
        bSent = bSent && s_eTransmitCharacter(static_cast<U8>(u16Crc >> 8)) == XMODEM_OK &&
                s_eTransmitCharacter(static_cast<U8>(u16Crc & 0xFF)) == XMODEM_OK;
        // A NAK or no answer: the block goes again.
        U8 c = 0;
        const XMODEM_STAT eAnswer = bSent ? s_eAwaitAnswer(&c) : XMODEM_TIMEOUT;
        if (eAnswer == XMODEM_OK) {
            if (c == ACK) {
                return XMODEM_OK;
            }
            if (c == CAN) {
                return XMODEM_ABORT;
            }
        }
        log_me("xmodem: block %u not taken (%s), try %d", u8Number,
               !bSent ? "send time-out" : eAnswer == XMODEM_OK ? "NAK" : "no answer", nTry + 1);
        if (s_eDrainUntilQuiet(RESEND_QUIET_MS, RESEND_DRAIN_MS) == XMODEM_ABORT) {
            return XMODEM_ABORT;
        }
    }
    return XMODEM_ABORT;
}

// The end of the file: EOT until the receiver acknowledges it. The EOT goes
// again only after a NAK or a whole answer time-out, never while the receiver
// may still be deciding: a receiver may take the EOT only after a quiet line
// (lrzsz's rx waits a second), and a second EOT within that wait makes it
// reject the first as noise.
BOOLEAN s_bCompleteTx()
{
    for (int nTry = 0; nTry < MAX_RETRIES; ++nTry) {
        if (s_eFlushRX() == XMODEM_ABORT || s_eTransmitCharacter(EOT) != XMODEM_OK) {
            return FALSE;
        }
        U8 c = 0;
        if (s_eAwaitAnswer(&c) == XMODEM_OK) {
            if (c == ACK) {
                return TRUE;
            }
            if (c == CAN) {
                return FALSE;
            }
        }
    }
    return FALSE;
}

BOOLEAN s_bTransmitFile()
{
    for (;;) {
        U8 c = 0;
        if (s_eReceiveCharacter(&c, START_BUDGET_MS) != XMODEM_OK) {
            return FALSE;
        }
        if (c == CRC_MODE) {
            break;
        }
    }
    U8 u8Number = 1;
    const U8 *pu8Next = s_pu8Buffer;
    for (;;) {
        if (s_pfnTransmitBlock != nullptr) {
            s_s32BytesRemainingInBuffer = static_cast<S32>(s_pfnTransmitBlock(s_pu8Buffer, s_pParam));
            pu8Next = s_pu8Buffer;
        }
        if (s_s32BytesRemainingInBuffer <= 0) {
            break;
        }
        const U32 u32Count = std::min(static_cast<U32>(s_s32BytesRemainingInBuffer), BLOCK_1K);
        if (s_eTransmitBlock(u8Number, pu8Next, u32Count) != XMODEM_OK) {
            return FALSE;
        }
        ++u8Number;
        if (s_pfnTransmitBlock == nullptr) {
            pu8Next += BLOCK_1K;
            s_s32BytesRemainingInBuffer -= static_cast<S32>(BLOCK_1K);
        }
    }
    return s_bCompleteTx();
}

void s_vBegin(U8 u8Port, BYTE *pcBuffer, S32 s32Size, TRANSMIT_BLOCK_FUNCTION *pfnTx, RECEIVE_BLOCK_FUNCTION *pfnRx,
              void *pParam)
{
    L_MUTEX_LockWait(RES_XMODEM);
    s_u8Port = u8Port;
    s_pu8Buffer = pcBuffer;
    s_s32BytesRemainingInBuffer = s32Size;
    s_pfnTransmitBlock = pfnTx;
    s_pfnReceiveBlock = pfnRx;
    s_pParam = pParam;
}

} // namespace

BOOLEAN U_XMODEM_bReceive(U8 u8Port, BYTE *pcBuffer, S32 *ps32SizeOfBufferBytes, RECEIVE_BLOCK_FUNCTION *pfnBlock,
                          void *pParam)
{
    return U_XMODEM_bReceiveChecked(u8Port, pcBuffer, ps32SizeOfBufferBytes, pfnBlock, nullptr, pParam);
}

BOOLEAN U_XMODEM_bReceiveChecked(U8 u8Port, BYTE *pcBuffer, S32 *ps32SizeOfBufferBytes, RECEIVE_BLOCK_FUNCTION *pfnBlock,
                                 RECEIVE_CHECK_FUNCTION *pfnCheck, void *pParam)
{
    if (u8Port >= 3 || pcBuffer == nullptr || ps32SizeOfBufferBytes == nullptr) {
        return FALSE;
    }
    s_vBegin(u8Port, pcBuffer, *ps32SizeOfBufferBytes, nullptr, pfnBlock, pParam);
    s_pfnReceiveCheck = pfnCheck;
    S32 s32Count = 0;
    const BOOLEAN bDone = s_bReceiveFile(&s32Count);
    L_MUTEX_Unlock(RES_XMODEM);
    *ps32SizeOfBufferBytes = s32Count;
    if (pfnBlock != nullptr) {
        pfnBlock(0, nullptr, pParam);
    }
    return bDone;
}

BOOLEAN U_XMODEM_bTransmit(U8 u8Port, BYTE *pcBuffer, S32 s32SizeOfBufferBytes, TRANSMIT_BLOCK_FUNCTION *pfnBlock,
                           void *pParam)
{
    if (u8Port >= 3 || pcBuffer == nullptr) {
        return FALSE;
    }
    s_vBegin(u8Port, pcBuffer, s32SizeOfBufferBytes, pfnBlock, nullptr, pParam);
    const BOOLEAN bDone = s_bTransmitFile();
    L_MUTEX_Unlock(RES_XMODEM);
    return bDone;
}

void U_XMODEM_vAbortReceive()
{
    s_vSendCancel();
}
