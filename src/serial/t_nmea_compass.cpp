// Commands to the heading compass that shares the external GPS port: mode,
// test, serial rate and output rates, each a "$PQMX15x" sentence. Other
// tasks ask through the NMEA task's mailbox; the NMEA task, which owns port
// 2's queues, sends.
#include <cstdio>

#include "h_memory.h"
#include "l_mbox.h"
#include "l_queue.h"
#include "t_nmea_internal.h"
#include "u_uart.h"

namespace {

// How long the mode command waits for the compass's answer (one received
// element), in kernel ticks.
constexpr TICKS COMPASS_ANSWER_TICKS = 10;

NMEA_PORT_INFO *s_pCompassPort()
{
    return T_NMEA_State().apPortInfo[PORT_INDEX_EXTERNAL_GPS];
}

void s_vSend(const char *pcFormat, S32 s32Arg)
{
    NMEA_PORT_INFO *pPort = s_pCompassPort();
    if (pPort == nullptr) {
        return;
    }
    char ac[32];
    std::snprintf(ac, sizeof ac, pcFormat, static_cast<int>(s32Arg));
    T_NMEA_vSendSentence(pPort, ac);
}

void s_vRequest(CMD_ID eCmd, S32 s32Arg)
{
    auto *pMsg = static_cast<COMPASS_MSG *>(H_MEMORY_pvMalloc(sizeof(COMPASS_MSG)));
    pMsg->Header.Cmd = eCmd;
    pMsg->s32CompassCmd = s32Arg;
    // A message the mailbox refuses stays with the sender.
    if (L_MBOX_Send(M_NMEA, pMsg, NORMAL_PRIORITY, 0) != 0) {
        H_MEMORY_vFree(pMsg);
    }
}

void s_vMode(S32 s32Mode)
{
    if (s32Mode < COMPASS_TEST_MODE || s32Mode > COMPASS_ALL_MSG_MODE) {
        return;
    }
    s_vSend("$PQMX150,%1d*XX", s32Mode);
    NMEA_PORT_INFO *pPort = s_pCompassPort();
    if (s32Mode != COMPASS_TEST_MODE && pPort != nullptr && pPort->pSerialInfo != nullptr) {
        // The compass answers a mode change; its first element is taken out
        // of the queue, and nothing follows when none comes.
        U16 u16Element = 0;
        (void)L_QUEUE_GetWaitTicks(pPort->pSerialInfo->RxDataQueue, &u16Element, COMPASS_ANSWER_TICKS);
    }
}

void s_vBaudRate(S32 s32Baud)
{
    if (s32Baud != COMPASS_BAUD_4800 && s32Baud != COMPASS_BAUD_9600 && s32Baud != COMPASS_BAUD_38400) {
        return;
    }
    NMEA_PORT_INFO *pPort = s_pCompassPort();
    if (pPort == nullptr || pPort->pSerialInfo == nullptr) {
        return;
    }
    // The command goes out at the rate the compass runs at now; the port
    // follows once it has left.
    s_vSend("$PQMX152,%d*XX", s32Baud);
    T_NMEA_vWaitTransmitted(pPort);
    pPort->pSerialInfo->nBaudRate = s32Baud;
    pPort->pSerialInfo->nNewBaudRate = s32Baud;
    (void)U_UART_bChangeBaudRate(pPort->pSerialInfo->u8Port, static_cast<U32>(s32Baud));
}

} // namespace

void T_NMEA_vSetCompassMode(COMPASS_MODE eMode)
{
    s_vRequest(CMD_ID_COMPASS_MODE_CMD, eMode);
}

void T_NMEA_vSetCompassBaudRate(U32 u32Baud)
{
    s_vRequest(CMD_ID_COMPASS_BAUD_RATE, static_cast<S32>(u32Baud));
}

void T_NMEA_vSetCompassMsgRate(COMPASS_MSG_TYPE eType, int nRateInHz)
{
    if (eType == HDG_MSG) {
        s_vRequest(CMD_ID_COMPASS_HDG_RATE, nRateInHz);
    } else if (eType == PNR_MSG) {
        s_vRequest(CMD_ID_COMPASS_PNR_RATE, nRateInHz);
    }
}

void T_NMEA_vRunCompassTest(COMPASS_TEST eTest)
{
    s_vRequest(CMD_ID_COMPASS_TEST_CMD, eTest);
}

BOOLEAN T_NMEA_bHandleCompassCmd(CMD_ID eCmd, S32 s32Arg)
{
    switch (eCmd) {
    case CMD_ID_COMPASS_MODE_CMD: s_vMode(s32Arg); return TRUE;
    case CMD_ID_COMPASS_TEST_CMD:
        if (s32Arg >= TEST_SEND_VERSION && s32Arg <= TEST_SEND_CAL_DATA) {
            s_vSend("$PQMX151,%d*XX", s32Arg);
        }
        return TRUE;
    case CMD_ID_COMPASS_BAUD_RATE: s_vBaudRate(s32Arg); return TRUE;
    case CMD_ID_COMPASS_HDG_RATE:
    case CMD_ID_COMPASS_PNR_RATE:
        if (s32Arg >= 1 && s32Arg <= 10) {
            s_vSend(eCmd == CMD_ID_COMPASS_HDG_RATE ? "$PQMX153,%d*XX" : "$PQMX154,%d*XX", s32Arg);
        }
        return TRUE;
    default: return FALSE;
    }
}
