// Helpers shared by the sensor tasks.
#include "u_sensors.h"

#include <cstring>
#include <unistd.h>

#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_task.h"
#include "log_me.h"

// The index is the raw reading divided by 64. 65535 gives 1023, the last entry, and 65536 gives
// 1024, which is refused. On a refusal *pu32Index keeps its old value, so use it only after TRUE.
BOOLEAN U_SENSORS_bAdcIndex(FOURCHARID fcidRaw, U32 u32Raw, U32 *pu32Index)
{
    const U32 u32Index = u32Raw >> 6;
    if (u32Index >= U_SENSORS_ADC_TABLE_SIZE) {
        // The key holds its first character in the lowest byte; the closing 0 lets %s print it.
        const char acKey[5] = {static_cast<char>(fcidRaw & 0xFF), static_cast<char>((fcidRaw >> 8) & 0xFF),
                               static_cast<char>((fcidRaw >> 16) & 0xFF), static_cast<char>(fcidRaw >> 24), 0};
        log_me("sensors: %s reading %u is beyond the converter's range, ignored", acKey, u32Raw);
        return FALSE;
    }
    *pu32Index = u32Index;
    return TRUE;
}

U32 U_SENSORS_u32AwaitKey(FOURCHARID fcid, U32 u32SleepMs, U32 *pu32TimeOut)
{
    U32 u32Value = 0;
    DB_ATTRIBUTES attr{};
    // There is no limit on the wait: the call returns only once a fetch succeeds, and that fetch
    // also fills attr.
    while (H_DATABASE_bFetchU32(fcid, &u32Value, nullptr, &attr) == FALSE) {
        L_TASK_Deactivate();
        usleep(u32SleepMs * 1000);
        L_TASK_Activate();
    }
    if (pu32TimeOut != nullptr) {
        *pu32TimeOut = attr.u32TimeOut;
    }
    return u32Value;
}

U32 U_SENSORS_u32ReadoutTimeOut(U32 u32RawTimeOut)
{
    if (u32RawTimeOut == 0) {
        return 1;
    }
    // This test comes before the doubling, so the product stays below DB_TIMEOUT_NEVER; a raw 5
    // gives 10.
    if (u32RawTimeOut >= DB_TIMEOUT_NEVER / 2) {
        return DB_TIMEOUT_NEVER; // a raw key that never expires makes a readout that never does
    }
    return 2 * u32RawTimeOut;
}

void U_SENSORS_vRaiseAlarm(MBOX mboxAlarm, ALARM_PRIORITY ePriority, const char *pcText, TONE_SEQUENCE eTone)
{
    if (mboxAlarm == 0) {
        return;
    }
    auto *pMsg = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_SET_MESSAGE)));
    if (pMsg == nullptr) {
        return;
    }
    std::memset(static_cast<void *>(pMsg), 0, sizeof(*pMsg));
    pMsg->header.Cmd = CMD_ID_SET_ALARM;
    pMsg->Priority = ePriority;
    // The message carries the pointer, not a copy of the text, so the string must outlive this
    // call.
    pMsg->pMessageString = pcText;
    pMsg->InitialToneID = eTone;
    // A nonzero result means the message was not queued, so its block is given back here.
    if (L_MBOX_Send(mboxAlarm, &pMsg->header, 3, 0) != 0) {
        H_MEMORY_vDumpMail(&pMsg->header);
    }
}

void U_SENSORS_vClearAlarm(MBOX mboxAlarm, ALARM_PRIORITY ePriority)
{
    if (mboxAlarm == 0) {
        return;
    }
    auto *pMsg = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_CLEAR_MESSAGE)));
    if (pMsg == nullptr) {
        return;
    }
    std::memset(static_cast<void *>(pMsg), 0, sizeof(*pMsg));
    pMsg->header.Cmd = CMD_ID_CLEAR_ALARM;
    pMsg->Priority = ePriority;
    // As in U_SENSORS_vRaiseAlarm, an unsent message is disposed of here.
    if (L_MBOX_Send(mboxAlarm, &pMsg->header, 3, 0) != 0) {
        H_MEMORY_vDumpMail(&pMsg->header);
    }
}
