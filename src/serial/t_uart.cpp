// The serial-port task.
//
// Every field of s_sControl, the lock lists and the module flags belong to
// this task's thread alone: other tasks change them only through messages.
// The port queues are the kernel's thread-safe queues and are the only data
// shared with the clients.
#include "t_uart.h"

#include "error.h"
#include "h_database.h"
#include "h_memory.h"
#include "h_tick.h"
#include "dd_uart.h"
#include "h_uart.h"
#include "l_mbox.h"
#include "l_queue.h"
#include "u_reset.h"

namespace {

// A port is in one of three states. With taskOwner 0 it is free, and a line start is matched
// against pConditionalList. With an owner and an empty list it is held outright, and new locks are
// refused. With an owner and a non-empty list it counts as held through a trigger, which
// s_vHandleChannelCapture protects from other tasks.
typedef struct tag_CHANNEL_CONTROL {
    TASK taskOwner;                             // owner of the port; 0 when free
    U32 u32CharacterTime;                       // microseconds per character at the current rate
    U32 u32CurrentBaudrate;                     // rate the port runs at now
    CONDITIONAL_CHANNEL_LOCK *pConditionalList; // trigger locks, newest first
    BOOLEAN bFindInitialCR;                     // discard input until the first CR or LF
    BOOLEAN bLastCharCR;                        // the next byte starts a line
    const BOOLEAN bHalfDuplex;                  // transmitter and receiver alternate
    const U32 u32InitialBaudRate;               // rate at start and after a release
    const QUEUE queueTransmit;                  // bytes to send (1-byte elements)
    const QUEUE queueReceive;                   // bytes for the owner (2-byte elements)
    const SEMA semaTransmit;                    // not-empty semaphore of queueTransmit
    const SEMA semaReceive;                     // not-empty semaphore of queueReceive
} CHANNEL_CONTROL;

// The index is the port number that messages and semaphore cases use. Each row has bHalfDuplex
// FALSE, so setup selects full duplex and T_UART_vHandleTransmit leaves the mode alone.
CHANNEL_CONTROL s_sControl[T_UART_NUM_PORTS] = {
    {0, 0, 4800, nullptr, TRUE, FALSE, FALSE, 4800, Q_TRANSMIT_UART0, Q_RECEIVE_UART0, SEMA_QUEUE_TX0, SEMA_QUEUE_RX0},
    {0, 0, 38400, nullptr, TRUE, FALSE, FALSE, 38400, Q_TRANSMIT_UART1, Q_RECEIVE_UART1, SEMA_QUEUE_TX1,
     SEMA_QUEUE_RX1},
    {0, 0, 38400, nullptr, TRUE, FALSE, FALSE, 38400, Q_TRANSMIT_UART2, Q_RECEIVE_UART2, SEMA_QUEUE_TX2,
     SEMA_QUEUE_RX2},
};

BOOLEAN s_bInitPeriod = TRUE;         // bytes received now are thrown away
TIMER_INFO *s_pInitTimer = nullptr;   // ends the initial period
BOOLEAN s_bShutdown = FALSE;          // devices closed for good

constexpr U32 INIT_PERIOD_MS = 800;
constexpr U32 RATE_4800 = 4800;

bool s_bIsCrLf(U8 c)
{
    return c == '\r' || c == '\n';
}

void s_vPutReceived(CHANNEL_CONTROL *p, U8 u8Byte)
{
    // The queue copies 2-byte elements, so the byte is widened first; passing the address of a U8
    // would make the copy read beyond it.
    const U16 u16Element = u8Byte;
    // A full queue loses the byte: the owner reads too slowly for the line.
    (void)L_QUEUE_Put(p->queueReceive, &u16Element);
}

// The line-start rule of a free port: the first lock whose trigger is the
// byte takes the port, from that byte on.
void s_vDispatchFree(CHANNEL_CONTROL *p, U8 u8Byte)
{
    // Only the first byte after a CR or LF may trigger. For "\r#A" with a lock on '#', the '#' is
    // queued and sets the owner, and 'A' then takes the owned path in s_vHandleReceive. In "\rX#"
    // the 'X' matches nothing and clears bLastCharCR, so the '#' is dropped. The lock stays listed
    // and works again after a release.
    if (p->bLastCharCR) {
        for (CONDITIONAL_CHANNEL_LOCK *pLock = p->pConditionalList; pLock != nullptr; pLock = pLock->pNext) {
            // New locks go to the head of the list, so of two locks with the same trigger the one
            // registered last wins.
            if (pLock->cTriggerCharacter == u8Byte) {
                L_SEMA_Signal(pLock->semaNotify);
                s_vPutReceived(p, u8Byte);
                p->taskOwner = pLock->taskOwner;
                break;
            }
        }
    }
    p->bLastCharCR = s_bIsCrLf(u8Byte) ? TRUE : FALSE;
}

void s_vHandleReceive(U8 u8Port)
{
    CHANNEL_CONTROL *p = &s_sControl[u8Port];
    // Bytes must still be fetched during the initial period, since the loop ends only when the
    // device has none left.
    if (s_bInitPeriod) {
        while (DD_UART_bRxCharAvail(u8Port)) {
            (void)H_UART_u16FetchRx(u8Port);
        }
        return;
    }
    // This resynchronisation applies to an owned port too: after a receive error the owner gets
    // nothing until a line end has passed. The CR or LF found here is consumed and not queued.
    if (p->bFindInitialCR) {
        for (;;) {
            if (!DD_UART_bRxCharAvail(u8Port)) {
                // The flag stays TRUE, so the search goes on with the next receive event.
                return;
            }
            if (s_bIsCrLf(static_cast<U8>(H_UART_u16FetchRx(u8Port)))) {
                break;
            }
        }
        p->bFindInitialCR = FALSE;
        p->bLastCharCR = TRUE;
    }
    while (DD_UART_bRxCharAvail(u8Port)) {
        const U8 u8Byte = static_cast<U8>(H_UART_u16FetchRx(u8Port));
        // Ownership is tested for each byte because s_vDispatchFree can set the owner in the
        // middle of this loop, and the rest of the line must then go to that owner.
        if (p->taskOwner != 0) {
            s_vPutReceived(p, u8Byte);
            p->bLastCharCR = s_bIsCrLf(u8Byte) ? TRUE : FALSE;
        } else {
            s_vDispatchFree(p, u8Byte);
        }
    }
}

// Declared ahead because s_vHandleLineTurnAround rearms the timer whose expiry calls it again.
void s_vSetFineTimer(U8 u8Port);

void s_vHandleLineTurnAround(U8 u8Port)
{
    const CHANNEL_CONTROL *p = &s_sControl[u8Port];
    // Both conditions are needed: the shifter can be empty while bytes still wait in the queue,
    // and switching to receive then would cut the answer short. Otherwise the timer is set again
    // for what remains.
    if (DD_UART_bIsTxShifterEmpty(u8Port) && L_QUEUE_Inquire(p->queueTransmit) == 0) {
        H_UART_vSetMode(u8Port, UART_HALF_DUPLEX_RECEIVE);
    } else {
        s_vSetFineTimer(u8Port);
    }
}

void s_vSetFineTimer(U8 u8Port)
{
    const CHANNEL_CONTROL *p = &s_sControl[u8Port];
    const S32 s32Queued = L_QUEUE_Inquire(p->queueTransmit);
    // A negative queue result counts as 0; cast directly to unsigned it would become a huge count.
    const U32 u32Sum = static_cast<U32>(s32Queued > 0 ? s32Queued : 0) + DD_UART_u32FetchTxCount(u8Port);
    // Ticks of 200 us until the last character has left the shifter.
    H_TICK_vSetFineTimer(u8Port, p->u32CharacterTime * u32Sum / 200 + 1, nullptr);
}

// Restarts a port after a receive error. A zero status means there is nothing to repair. Owner and
// locks survive, but queued bytes in both directions are lost and input is ignored until the next
// CR or LF.
void s_vProcessError(U8 u8Port)
{
    CHANNEL_CONTROL *p = &s_sControl[u8Port];
    if (DD_UART_u8GetRxStatus(u8Port) == 0) {
        return;
    }
    // Uses the current rate, not the initial one, so a rate the owner negotiated outlasts the
    // error.
    p->u32CharacterTime = H_UART_u32Setup(u8Port, p->u32CurrentBaudrate, p->bHalfDuplex);
    if (!p->bHalfDuplex) {
        H_UART_vSetMode(u8Port, UART_FULL_DUPLEX);
    }
    L_QUEUE_Purge(p->queueReceive);
    L_QUEUE_Purge(p->queueTransmit);
    p->bFindInitialCR = TRUE;
    p->bLastCharCR = FALSE;
}

void s_vHandleBaudRateChange(MSG_CHANGE_BAUD_RATE *pMsg)
{
    pMsg->flag = FALSE;
    if (pMsg->uart >= T_UART_NUM_PORTS) {
        return;
    }
    CHANNEL_CONTROL *p = &s_sControl[pMsg->uart];
    // A free port accepts a rate from any task; an owned one only from its owner.
    if (p->taskOwner != 0 && p->taskOwner != pMsg->Header.msghdr.task) {
        return;
    }
    // Asking for the rate already in use also succeeds, without touching the hardware.
    pMsg->flag = TRUE;
    if (pMsg->baud_rate != p->u32CurrentBaudrate) {
        p->u32CurrentBaudrate = pMsg->baud_rate;
        p->u32CharacterTime = H_UART_u32SetBaudRate(pMsg->uart, pMsg->baud_rate);
    }
}

void s_vDisconnectChannel(const MSG_DISCONNECT *pMsg)
{
    if (pMsg->channel >= T_UART_NUM_PORTS) {
        return;
    }
    CHANNEL_CONTROL *p = &s_sControl[pMsg->channel];
    // Only the owner can release the port; a request from another task is ignored.
    if (p->taskOwner != pMsg->Header.msghdr.task) {
        return;
    }
    // The sender's flag selects 4800 instead of the port's initial rate: port 2 returns to 38400
    // without it and to 4800 with it.
    p->u32CurrentBaudrate = pMsg->flag ? RATE_4800 : p->u32InitialBaudRate;
    p->taskOwner = 0;
    p->u32CharacterTime = H_UART_u32SetBaudRate(pMsg->channel, p->u32CurrentBaudrate);
    // The remainder of the old owner's line must not be taken for a line start, so triggers wait
    // for the next CR or LF. The locks themselves are kept.
    p->bFindInitialCR = TRUE;
    p->bLastCharCR = FALSE;
}

// The semaphore field selects the request: 0 takes a port that is free, -1 may also take it from
// another outright owner, and any other value registers a trigger lock to be signalled later. The
// flag field holds the outcome.
void s_vHandleChannelCapture(MSG_CAPTURE_CHANNEL *pMsg)
{
    pMsg->flag = FALSE;
    if (pMsg->uart >= T_UART_NUM_PORTS) {
        return;
    }
    CHANNEL_CONTROL *p = &s_sControl[pMsg->uart];
    const TASK sender = pMsg->Header.msghdr.task;
    if (pMsg->semaphore == 0 || pMsg->semaphore == -1) {
        // An outright take never takes the port from another task that a
        // trigger gave it to: a PC link or test station that connected just
        // before the taker heard of its state would lose its line.
        const bool bHeldByTrigger = p->taskOwner != 0 && p->taskOwner != sender && p->pConditionalList != nullptr;
        // With 0, a sender that already owns the port succeeds again only while no locks are
        // listed; with -1 it succeeds either way, because bHeldByTrigger is false for the owner
        // itself.
        const bool bTake = (pMsg->semaphore == -1 && !bHeldByTrigger) || p->taskOwner == 0 ||
                           (p->taskOwner == sender && p->pConditionalList == nullptr);
        if (bTake) {
            p->taskOwner = sender;
            // An outright owner receives from the next byte on, without waiting for a line end.
            p->bFindInitialCR = FALSE;
            pMsg->flag = TRUE;
        }
        return;
    }
    // An outright owner (no locks at all) keeps the port to itself.
    if (p->taskOwner != 0 && p->pConditionalList == nullptr) {
        return;
    }
    auto *pLock = static_cast<CONDITIONAL_CHANNEL_LOCK *>(H_MEMORY_pvMalloc(sizeof(CONDITIONAL_CHANNEL_LOCK)));
    pLock->cTriggerCharacter = pMsg->byteMatchCharacter;
    pLock->semaNotify = pMsg->semaphore;
    pLock->taskOwner = sender;
    pLock->pNext = p->pConditionalList;
    p->pConditionalList = pLock;
    pMsg->flag = TRUE;
}

void s_vHandleShutdown()
{
    for (U8 u8Port = 0; u8Port < T_UART_NUM_PORTS; ++u8Port) {
        CHANNEL_CONTROL *p = &s_sControl[u8Port];
        H_TICK_vSetFineTimer(u8Port, 0, nullptr);
        H_UART_vShutdown(u8Port);
        p->taskOwner = 0;
        while (p->pConditionalList != nullptr) {
            // The link is read before the block is given back, as the block may not be touched
            // afterwards.
            CONDITIONAL_CHANNEL_LOCK *pNext = p->pConditionalList->pNext;
            H_MEMORY_vDumpMail(p->pConditionalList);
            p->pConditionalList = pNext;
        }
    }
    // From here on T_UART_vHandleTransmit empties the port's queues instead of sending. The task
    // loop itself keeps running.
    s_bShutdown = TRUE;
}

void s_vDrainMailbox()
{
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_COM1A)) {
        switch (pMsg->Cmd) {
        case CMD_ID_CHANGE_BAUD_RATE:
            s_vHandleBaudRateChange(reinterpret_cast<MSG_CHANGE_BAUD_RATE *>(pMsg));
            break;
        case CMD_ID_DISCONNECT:
            s_vDisconnectChannel(reinterpret_cast<MSG_DISCONNECT *>(pMsg));
            break;
        case CMD_ID_CAPTURE_CHANNEL:
            s_vHandleChannelCapture(reinterpret_cast<MSG_CAPTURE_CHANNEL *>(pMsg));
            break;
        case CMD_ID_SHUTDOWN:
            s_vHandleShutdown();
            break;
        default:
            break;
        }
        // Every message is given back here, unknown commands included, so a handler must copy what
        // it needs, as the capture handler does into its lock.
        H_MEMORY_vDumpMail(pMsg);
    }
}

void s_vInit()
{
    // A nonzero result is treated as the mailbox entry being taken already, which is fatal.
    if (H_DATABASE_bUpdateEverythingU32(FCID("TURT"), M_COM1A, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the UART Task Mailbox");
    }
    for (U8 u8Port = 0; u8Port < T_UART_NUM_PORTS; ++u8Port) {
        CHANNEL_CONTROL *p = &s_sControl[u8Port];
        L_QUEUE_DefineSema(p->queueTransmit, p->semaTransmit, QNE);
        L_QUEUE_DefineSema(p->queueReceive, p->semaReceive, QNE);
        p->u32CurrentBaudrate = p->u32InitialBaudRate;
        p->u32CharacterTime = H_UART_u32Setup(u8Port, p->u32InitialBaudRate, p->bHalfDuplex);
        if (!p->bHalfDuplex) {
            H_UART_vSetMode(u8Port, UART_FULL_DUPLEX);
        }
        L_QUEUE_Purge(p->queueReceive);
        L_QUEUE_Purge(p->queueTransmit);
        p->bFindInitialCR = TRUE;
    }
    s_pInitTimer = L_TIMER_Start(nullptr, INIT_PERIOD_MS, 0, SEMA_TIMER_UART_INIT);
    // Without this timer s_bInitPeriod would stay TRUE and all input would be discarded for good.
    if (s_pInitTimer == nullptr) {
        ERROR_vFatal(__FILE__, __LINE__, "No TImers");
    }
}

} // namespace

// Reads only const fields, so client tasks may call it from their own threads. An unknown port
// gives -1.
QUEUE T_UART_nGetQueue(U8 u8Channel, BOOLEAN bTxNotRx)
{
    if (u8Channel >= T_UART_NUM_PORTS) {
        return -1;
    }
    return bTxNotRx ? s_sControl[u8Channel].queueTransmit : s_sControl[u8Channel].queueReceive;
}

// A registered lock alone does not count as ownership, and an unknown port gives FALSE.
BOOLEAN T_UART_bChannelIsOwned(U8 u8Channel)
{
    return u8Channel < T_UART_NUM_PORTS && s_sControl[u8Channel].taskOwner != 0 ? TRUE : FALSE;
}

// Runs when the queue gets bytes and when the transmitter is ready again. What the device cannot
// take now stays queued for the next ready signal.
void T_UART_vHandleTransmit(U8 u8Port)
{
    if (u8Port >= T_UART_NUM_PORTS) {
        return;
    }
    CHANNEL_CONTROL *p = &s_sControl[u8Port];
    if (s_bShutdown) {
        L_QUEUE_Purge(p->queueTransmit);
        L_QUEUE_Purge(p->queueReceive);
        return;
    }
    if (L_QUEUE_Inquire(p->queueTransmit) <= 0) {
        return;
    }
    if (p->bHalfDuplex) {
        H_UART_vSetMode(u8Port, UART_HALF_DUPLEX_TRANSMIT);
    }
    U8 u8Byte = 0;
    // The device is asked first, so that a byte leaves the queue only when it can be sent.
    while (DD_UART_bTxBufferEmpty(u8Port) && L_QUEUE_Get(p->queueTransmit, &u8Byte) == 0) {
        H_UART_vPutChar(u8Port, u8Byte);
    }
}

void T_UART_vMain()
{
    L_TASK_LOG_ENTRY();
    s_vInit();
    // The list ends with 0. Another port needs its semaphores here, its cases below and a row in
    // s_sControl.
    static const SEMA s_aWait[] = {
        SEMA_RECEIVE_RDY_UART0, SEMA_RECEIVE_RDY_UART1, SEMA_TRANSMIT_RDY_UART0, SEMA_TRANSMIT_RDY_UART1,
        SEMA_QUEUE_TX0,         SEMA_QUEUE_TX1,         SEMA_HDTX0_COMPLETE,     SEMA_HDTX1_COMPLETE,
        SEMA_FINE_TIMER0,       SEMA_FINE_TIMER1,       SEMA_MBOX_COM1A,         SEMA_RECEIVE_ERROR,
        SEMA_RECEIVE_RDY_UART2, SEMA_TRANSMIT_RDY_UART2, SEMA_QUEUE_TX2,         SEMA_HDTX2_COMPLETE,
        SEMA_FINE_TIMER2,       SEMA_UART1_RECEIVE_ERROR, SEMA_UART2_RECEIVE_ERROR, SEMA_TIMER_UART_INIT,
        0,
    };
    for (;;) {
        const S32 s32Sema = L_SEMA_WaitMultiple(s_aWait);
        switch (s32Sema) {
        case SEMA_RECEIVE_RDY_UART0: s_vHandleReceive(0); break;
        case SEMA_RECEIVE_RDY_UART1: s_vHandleReceive(1); break;
        case SEMA_RECEIVE_RDY_UART2: s_vHandleReceive(2); break;
        case SEMA_TRANSMIT_RDY_UART0:
        case SEMA_QUEUE_TX0: T_UART_vHandleTransmit(0); break;
        case SEMA_TRANSMIT_RDY_UART1:
        case SEMA_QUEUE_TX1: T_UART_vHandleTransmit(1); break;
        case SEMA_TRANSMIT_RDY_UART2:
        case SEMA_QUEUE_TX2: T_UART_vHandleTransmit(2); break;
        case SEMA_HDTX0_COMPLETE: s_vSetFineTimer(0); break;
        case SEMA_HDTX1_COMPLETE: s_vSetFineTimer(1); break;
        case SEMA_HDTX2_COMPLETE: s_vSetFineTimer(2); break;
        case SEMA_FINE_TIMER0: s_vHandleLineTurnAround(0); break;
        case SEMA_FINE_TIMER1: s_vHandleLineTurnAround(1); break;
        case SEMA_FINE_TIMER2: s_vHandleLineTurnAround(2); break;
        case SEMA_RECEIVE_ERROR: s_vProcessError(0); break;
        case SEMA_UART1_RECEIVE_ERROR: s_vProcessError(1); break;
        case SEMA_UART2_RECEIVE_ERROR: s_vProcessError(2); break;
        case SEMA_MBOX_COM1A: s_vDrainMailbox(); break;
        case SEMA_TIMER_UART_INIT:
            // Ports still have bFindInitialCR set unless captured outright, so listening begins
            // after the next line end.
            s_bInitPeriod = FALSE;
            L_TIMER_Stop(s_pInitTimer);
            L_TIMER_Release(s_pInitTimer);
            s_pInitTimer = nullptr;
            break;
        default:
            break;
        }
    }
}
