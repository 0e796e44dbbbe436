// Client calls of the serial-port task, run on the caller's thread.
#include "u_uart.h"

#include <cstring>
#include <mutex>

#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_queue.h"
#include "log_me.h"
#include "t_uart.h"

namespace {

// Lock level LOCK_UART_TALK; inside it only database calls, the port's
// queues and a message to the serial-port task.
std::mutex s_talkLock;

// The task's mailbox while it is registered.
bool s_bUartMailbox(MBOX *pMbox)
{
    U32 u32Mbox = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchU32(FCID("TURT"), &u32Mbox, &bValid, nullptr) || !bValid) {
        return false;
    }
    *pMbox = static_cast<MBOX>(u32Mbox);
    return true;
}

template <typename MSG>
BOOLEAN s_bSend(U8 u8Port, CMD_ID eCmd, void (*pfnFill)(MSG *, void *), void *pvArg)
{
    MBOX mbox = 0;
    if (u8Port >= T_UART_NUM_PORTS || !s_bUartMailbox(&mbox)) {
        return FALSE;
    }
    auto *pMsg = static_cast<MSG *>(H_MEMORY_pvMalloc(sizeof(MSG)));
    pMsg->Header.Cmd = eCmd;
    pfnFill(pMsg, pvArg);
    // A refused message stays with the sender: it is freed here and the
    // caller hears that nothing was sent.
    const S32 s32Result = L_MBOX_Send(mbox, pMsg, NORMAL_PRIORITY, 0);
    if (s32Result != 0) {
        H_MEMORY_vFree(pMsg);
        log_me("serial-port request %d not sent to mailbox %d: %d", static_cast<int>(eCmd), static_cast<int>(mbox),
               static_cast<int>(s32Result));
        return FALSE;
    }
    return TRUE;
}

struct CAPTURE_ARGS {
    U8 u8Port;
    BYTE byteMatch;
    SEMA semaphore;
};

} // namespace

BOOLEAN U_UART_bRegisterForChannel(U8 u8Port, BYTE byteMatchChar, SEMA semaphore)
{
    CAPTURE_ARGS args = {u8Port, byteMatchChar, semaphore};
    return s_bSend<MSG_CAPTURE_CHANNEL>(
        u8Port, CMD_ID_CAPTURE_CHANNEL,
        [](MSG_CAPTURE_CHANNEL *p, void *pv) {
            const auto *pArgs = static_cast<const CAPTURE_ARGS *>(pv);
            p->uart = pArgs->u8Port;
            p->byteMatchCharacter = pArgs->byteMatch;
            p->semaphore = pArgs->semaphore;
            p->flag = FALSE;
        },
        &args);
}

BOOLEAN U_UART_bAllocateChannel(U8 u8Port)
{
    return U_UART_bRegisterForChannel(u8Port, 0, 0);
}

UART_TAKE U_UART_eTakeChannel(U8 u8Port, SEMA semaphore, U32 u32Ms)
{
    MBOX mbox = 0;
    if (u8Port >= T_UART_NUM_PORTS || !s_bUartMailbox(&mbox)) {
        return UART_TAKE_UNANSWERED;
    }
    auto *pMsg = static_cast<MSG_CAPTURE_CHANNEL *>(H_MEMORY_pvMalloc(sizeof(MSG_CAPTURE_CHANNEL)));
    std::memset(pMsg, 0, sizeof *pMsg);
    pMsg->Header.Cmd = CMD_ID_CAPTURE_CHANNEL;
    pMsg->uart = u8Port;
    pMsg->semaphore = -1;
    const S32 s32Sent = L_MBOX_SendWaitTicks(mbox, pMsg, NORMAL_PRIORITY, semaphore, u32Ms);
    if (s32Sent == -lsTIMEOUT) {
        return UART_TAKE_UNANSWERED; // the block stays with the task
    }
    const UART_TAKE eTake =
        s32Sent != lsSUCCESS ? UART_TAKE_UNANSWERED : (pMsg->flag != FALSE ? UART_TAKE_DONE : UART_TAKE_REFUSED);
    H_MEMORY_vFree(pMsg);
    return eTake;
}

BOOLEAN U_UART_bReleaseChannel(U8 u8Port, BOOLEAN bForce4800)
{
    MSG_DISCONNECT fill = {};
    fill.channel = u8Port;
    fill.flag = bForce4800;
    return s_bSend<MSG_DISCONNECT>(
        u8Port, CMD_ID_DISCONNECT,
        [](MSG_DISCONNECT *p, void *pv) {
            const auto *pFill = static_cast<const MSG_DISCONNECT *>(pv);
            p->channel = pFill->channel;
            p->flag = pFill->flag;
        },
        &fill);
}

BOOLEAN U_UART_bChangeBaudRate(U8 u8Port, U32 u32BaudRate)
{
    MSG_CHANGE_BAUD_RATE fill = {};
    fill.uart = u8Port;
    fill.baud_rate = u32BaudRate;
    return s_bSend<MSG_CHANGE_BAUD_RATE>(
        u8Port, CMD_ID_CHANGE_BAUD_RATE,
        [](MSG_CHANGE_BAUD_RATE *p, void *pv) {
            const auto *pFill = static_cast<const MSG_CHANGE_BAUD_RATE *>(pv);
            p->uart = pFill->uart;
            p->baud_rate = pFill->baud_rate;
            p->flag = FALSE;
        },
        &fill);
}

BOOLEAN U_UART_bTransmitData(U8 u8Port, const char *pcData, int nSize)
{
    const QUEUE queue = T_UART_nGetQueue(u8Port, TRUE);
    if (queue == -1) {
        return FALSE;
    }
    const TASK me = L_TASK_GetID(0);
    const PRIORITY uartPriority = L_TASK_GetPriority(UARTTASK);
    const PRIORITY myPriority = L_TASK_GetPriority(me);
    // A sender less urgent than the serial-port task runs just above it while
    // it fills the queue, so that the task drains the queue as it fills.
    const bool bRaise = me != MAINTHREAD && myPriority > uartPriority;
    if (bRaise) {
        L_TASK_SetPriority(me, static_cast<PRIORITY>(uartPriority - 1));
    }
    for (int i = 0; i < nSize; ++i) {
        const U8 u8Byte = static_cast<U8>(pcData[i]);
        while (L_QUEUE_Put(queue, &u8Byte) == -lsQUEUE_FULL) {
            if (me == UARTTASK) {
                T_UART_vHandleTransmit(u8Port);
            } else {
                // Wait for room: the serial-port task takes bytes out on the
                // queue's not-empty signal. Never drop a byte.
                if (L_QUEUE_PutWaitTicks(queue, &u8Byte, 10) == 0) {
                    break;
                }
            }
        }
    }
    if (bRaise) {
        L_TASK_SetPriority(me, myPriority);
    }
    return TRUE;
}

void U_UART_vLockTalk(void)
{
    s_talkLock.lock();
}

void U_UART_vUnlockTalk(void)
{
    s_talkLock.unlock();
}
