// Helpers of the PC link and the production-test server.
#include "u_link.h"

#include <cctype>
#include <cstring>

#include "h_database.h"
#include "l_queue.h"
#include "linuxsvc.h"
#include "model.h"
#include "s_transducer.h"
#include "setting_keys.h"
#include "t_nvram.h"
#include "u_decimal.h"

void U_LINK_vSendPort2(const U8 *pu8Data, U32 u32Count)
{
    for (U32 i = 0; i < u32Count; ++i) {
        // Waits for room; the port's queue exists from the serial task's start.
        (void)L_QUEUE_PutWait(Q_TRANSMIT_UART2, &pu8Data[i]);
    }
}

// "SLNG" gives 0x474E4C53: the first letter lands in the low byte, where the refusal check looks
// for its 'T'.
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
    // A key the database does not hold has no type to object to, so it is not refused here;
    // callers check separately that it is a known key.
    if (H_DATABASE_bFetch(fcid, nullptr, nullptr, &extras) == FALSE) {
        return FALSE;
    }
    return extras.DataType == D_POINTER || extras.DataType == D_MAILBOX ? TRUE : FALSE;
}

namespace {

bool s_bRegisteredSetting(FOURCHARID fcid)
{
    for (const SETTING_KEY &key : g_aSettingKeys) {
        if (key.fcid == fcid) {
            return true;
        }
    }
    return false;
}

// 0xFFFFFFFF is the item lookup's answer for a key without an item number.
bool s_bIdentityKey(FOURCHARID fcid)
{
    return T_NVRAM_u32FetchItemNumber(fcid) != 0xFFFFFFFF;
}

} // namespace

BOOLEAN U_LINK_bPCMayWrite(FOURCHARID fcid)
{
    if (!s_bRegisteredSetting(fcid) || s_bIdentityKey(fcid) || fcid == FCID("SIMT") || fcid == FCID("SFVR")) {
        return FALSE;
    }
    return U_LINK_bKeyRefused(fcid) == FALSE ? TRUE : FALSE;
}

BOOLEAN U_LINK_bPCMayWriteValue(FOURCHARID fcid, U32 u32Value)
{
    if (H_DATABASE_bSettingInRange(fcid, u32Value) == FALSE || S_TRANSDUCER_bSettingFits(fcid, u32Value) == FALSE) {
        return FALSE;
    }
    return U_LINK_bPCMayWrite(fcid);
}

// Writes *ps32Value only after every check has passed, so a refused line leaves the caller's value
// alone.
BOOLEAN U_LINK_bStationValue(FOURCHARID fcid, const char *pcValue, S32 *ps32Value)
{
    // Without this exception the layout version would pass as an identity key; now it must qualify
    // as a registered setting.
    const bool bIdentity = s_bIdentityKey(fcid) && fcid != FCID("NVER");
    if ((!bIdentity && !s_bRegisteredSetting(fcid)) || U_LINK_bKeyRefused(fcid) != FALSE) {
        return FALSE;
    }
    S64 s64Value = 0;
    const S64 s64Min = bIdentity ? 0 : -S64{0x80000000};
    const S64 s64Max = bIdentity ? S64{0xFFFFFFFE} : S64{0xFFFFFFFF};
    if (U_DECIMAL_bParse(pcValue, s64Min, s64Max, &s64Value) == FALSE) {
        return FALSE;
    }
    // Folds both spellings of a 32-bit number into one pattern: "-7" and "4294967289" both become
    // 0xFFFFFFF9.
    const S32 s32Value = static_cast<S32>(static_cast<U32>(s64Value & 0xFFFFFFFF));
    if (fcid == FCID("SMDL") && MODEL_bKnownModel(s32Value) == FALSE) {
        return FALSE;
    }
    // Identity keys skip this check, since the parse limits above already bound them.
    if (!bIdentity && H_DATABASE_bSettingInRange(fcid, static_cast<U32>(s32Value)) == FALSE) {
        return FALSE;
    }
    *ps32Value = s32Value;
    return TRUE;
}

BOOLEAN U_LINK_bStationSeparator(char c)
{
    // The cast is needed because ispunct is undefined for negative char values. Signs are excluded
    // so that a minus stays with its number.
    return std::ispunct(static_cast<unsigned char>(c)) != 0 && c != '-' && c != '+' ? TRUE : FALSE;
}

BOOLEAN U_LINK_bTakeData(U_LINK_RECEIVER *pRx, U8 u8, U32 u32MaxChars)
{
    // Tested before storing, so the buffer needs u32MaxChars + 1 bytes. With a limit of 4, four
    // characters are kept and the fifth ends the command. An immediate line end writes nothing,
    // not even the terminator.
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
    // Clearing the pointer leaves the caller as sole owner; u32Length keeps its old value.
    pRx->pBuffer = nullptr;
    pRx->state = RX_WAIT_PREFIX;
    return pBuffer;
}
