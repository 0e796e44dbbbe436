// Helpers of the PC link and the production-test server.
#include "u_link.h"

#include <cstring>

#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_queue.h"
#include "linuxsvc.h"

void U_LINK_vSendPort2(const U8 *pu8Data, U32 u32Count)
{
    for (U32 i = 0; i < u32Count; ++i) {
        (void)L_QUEUE_PutWait(Q_TRANSMIT_UART2, &pu8Data[i]);
    }
}

FOURCHARID U_LINK_fcidOf(const U8 *pu8)
{
    return static_cast<FOURCHARID>(pu8[0]) | static_cast<FOURCHARID>(pu8[1]) << 8 |
           static_cast<FOURCHARID>(pu8[2]) << 16 | static_cast<FOURCHARID>(pu8[3]) << 24;
}

BOOLEAN U_LINK_bKeyRefused(FOURCHARID fcid)
{
    if ((fcid & 0xFF) == 'T') {
        return TRUE;
    }
    DB_ATTRIBUTES extras{};
    if (H_DATABASE_bFetch(fcid, nullptr, nullptr, &extras) == FALSE) {
        return FALSE;
    }
    return extras.DataType == D_POINTER || extras.DataType == D_MAILBOX ? TRUE : FALSE;
}

void U_LINK_vBroadcastResetPos()
{
    MULTI_FETCH_CONTROL_STRUCTURE control{};
    control.cMatch = 'T';
    while (H_DATABASE_bFetchNextBeginningWith(&control)) {
        const MBOX mbox = static_cast<MBOX>(control.data.u32Val);
        if (mbox == M_KEYB) {
            continue;
        }
        auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
        std::memset(pMsg, 0, sizeof *pMsg);
        pMsg->Cmd = CMD_ID_RESET_POS;
        if (L_MBOX_Send(mbox, pMsg, NORMAL_PRIORITY, 0) != lsSUCCESS) {
            H_MEMORY_vFree(pMsg); // not taken: the block is still the sender's
        }
    }
}

BOOLEAN U_LINK_bTakeData(U_LINK_RECEIVER *pRx, U8 u8, U32 u32MaxChars)
{
    if (u8 == '\r' || u8 == '\n' || pRx->u32Length >= u32MaxChars) {
        return TRUE;
    }
    pRx->pBuffer[pRx->u32Length++] = u8;
    pRx->pBuffer[pRx->u32Length] = 0;
    return FALSE;
}

U8 *U_LINK_pu8TakeBuffer(U_LINK_RECEIVER *pRx)
{
    U8 *pBuffer = pRx->pBuffer;
    pRx->pBuffer = nullptr;
    pRx->state = RX_WAIT_PREFIX;
    return pBuffer;
}
