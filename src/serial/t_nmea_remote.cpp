// The remote dongle's sentences in and out of the NMEA task.
#include "t_nmea_remote.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "h_database.h"
#include "h_memory.h"
#include "h_tick.h"
#include "l_mbox.h"
#include "t_nmea.h"
#include "t_nmea_internal.h"

namespace {

constexpr size_t STATUS_CHARS = 8;

// One hexadecimal digit: 0-9 or upper-case A-F, as the dongle writes them.
// Any other character makes the field unreadable (the sentence is dropped)
// rather than a value made of the character's code.
bool bHexDigit(char c, U8 *pu8)
{
    if (c >= '0' && c <= '9') {
        *pu8 = static_cast<U8>(c - '0');
        return true;
    }
    if (c >= 'A' && c <= 'F') {
        *pu8 = static_cast<U8>(c - 'A' + 10);
        return true;
    }
    return false;
}

// Two hexadecimal characters at p (high digit first).
bool bHexByte(const char *p, U8 *pu8)
{
    U8 u8High = 0;
    U8 u8Low = 0;
    if (!bHexDigit(p[0], &u8High) || !bHexDigit(p[1], &u8Low)) {
        return false;
    }
    *pu8 = static_cast<U8>(u8High * 16 + u8Low);
    return true;
}

// The next field after *pp (which points at a ','): its start, *pp moved to
// the character that ends it (',' or '*'); null when there is no field.
const char *pcField(const char **pp)
{
    if (**pp != ',') {
        return nullptr;
    }
    const char *pStart = *pp + 1;
    const char *p = pStart;
    while (*p != '\0' && *p != ',' && *p != '*') {
        ++p;
    }
    *pp = p;
    return pStart;
}

const NMEA_PORT_INFO *pExternalPort()
{
    const NMEA_PORT_INFO *p = T_NMEA_State().apPortInfo[PORT_INDEX_EXTERNAL_GPS];
    return p != nullptr && p->pSerialInfo != nullptr ? p : nullptr;
}

// "$PQMX125,hh*" with the received sentence's own two checksum characters.
void vAcknowledge(const char *pcStar)
{
    const NMEA_PORT_INFO *pPort = pExternalPort();
    if (pPort == nullptr || pcStar[1] == '\0' || pcStar[2] == '\0') {
        return;
    }
    char ac[24];
    std::snprintf(ac, sizeof ac, "$PQMX125,%c%c*", pcStar[1], pcStar[2]);
    T_NMEA_vSendSentence(pPort, ac);
}

// The remote task's mailbox; 0 while it is not registered (nothing drains a
// mailbox whose task is missing, so nothing is sent to it).
MBOX mboxRemote()
{
    U32 u32 = 0;
    return H_DATABASE_bFetchU32(FCID("TBTR"), &u32, nullptr, nullptr) != FALSE ? static_cast<MBOX>(u32) : 0;
}

template <typename MSG>
MSG *pNew(REMOTE_MSG_TYPE eType)
{
    auto *p = static_cast<MSG *>(H_MEMORY_pvCalloc(1, sizeof(MSG)));
    if (p != nullptr) {
        p->header.Cmd = CMD_ID_BLUETOOTH_REMOTE_RX;
        p->eMsgtype = eType;
    }
    return p;
}

void vSend(MBOX mbox, GENERIC_MESSAGE *pMsg)
{
    if (pMsg != nullptr && L_MBOX_Send(mbox, pMsg, 3, 0) != 0) {
        H_MEMORY_vDumpMail(pMsg);
    }
}

void vSendGeneric(MBOX mbox, REMOTE_MSG_TYPE eType, U8 u8Value)
{
    auto *p = pNew<MSG_BLUETOOTH_REMOTE_GENERIC>(eType);
    if (p != nullptr) {
        p->u8Value = u8Value;
        vSend(mbox, &p->header);
    }
}

} // namespace

BOOLEAN T_NMEA_bParseBluetoothRemote(const char *pcSentence)
{
    if (std::strncmp(pcSentence, "PQMX", 4) != 0) {
        return FALSE;
    }
    char *pEnd = nullptr;
    const long lNumber = std::strtol(pcSentence + 4, &pEnd, 10);
    if (pEnd != pcSentence + 7 || ((lNumber < 100 || lNumber > 103) && lNumber != 125)) {
        return FALSE;
    }
    const char *pcStar = std::strchr(pcSentence, '*');
    if (pcStar == nullptr) {
        return TRUE;
    }
    const MBOX mbox = mboxRemote();
    const char *p = pEnd;
    U8 u8A = 0;
    U8 u8B = 0;
    switch (lNumber) {
    case 100: { // button: key, state, one more field
        const char *pKey = pcField(&p);
        const char *pState = pKey != nullptr ? pcField(&p) : nullptr;
        const char *pMore = pState != nullptr ? pcField(&p) : nullptr;
        if (pMore == nullptr || !bHexByte(pKey, &u8A) || !bHexByte(pState, &u8B) || mbox == 0) {
            return TRUE;
        }
        auto *pMsg = pNew<MSG_BLUETOOTH_REMOTE_BUTTON>(BLUETOOTH_TYPE_BUTTON);
        if (pMsg != nullptr) {
            pMsg->eRemoteKey = static_cast<REMOTE_KEY>(static_cast<S32>(u8A) - 0x3A);
            pMsg->eRemoteKeyState = static_cast<REMOTE_KEY_STATE>(u8B);
            pMsg->u32Timestamp = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
            vSend(mbox, &pMsg->header);
        }
        return TRUE;
    }
    case 101: { // status: type, value up to '*'
        const char *pType = pcField(&p);
        const char *pValue = pType != nullptr ? pcField(&p) : nullptr;
        if (pValue == nullptr || !bHexByte(pType, &u8A)) {
            return TRUE;
        }
        vAcknowledge(pcStar);
        auto *pMsg = mbox != 0 ? pNew<MSG_BLUETOOTH_REMOTE_STATUS>(BLUETOOTH_TYPE_STATUS) : nullptr;
        if (pMsg != nullptr) {
            pMsg->eStatusType = static_cast<REMOTE_STATUS_TYPE>(u8A);
            for (size_t i = 0; i < STATUS_CHARS && pValue + i < pcStar; ++i) {
                pMsg->au8Status[i] = static_cast<U8>(pValue[i]);
            }
            vSend(mbox, &pMsg->header);
        }
        return TRUE;
    }
    case 102: // hello
        vAcknowledge(pcStar);
        if (mbox != 0) {
            vSendGeneric(mbox, BLUETOOTH_TYPE_HELLO, 0);
        }
        return TRUE;
    default: { // 103 heartbeat (battery), 125 acknowledgement (checksum)
        const char *pField = pcField(&p);
        if (pField == nullptr || !bHexByte(pField, &u8A) || mbox == 0) {
            return TRUE;
        }
        vSendGeneric(mbox, lNumber == 103 ? BLUETOOTH_TYPE_HB : BLUETOOTH_TYPE_ACK, u8A);
        return TRUE;
    }
    }
}

void T_NMEA_vHandleBluetoothRemoteTxMessage(REMOTE_MSG_TYPE eType, U8 u8Value)
{
    const NMEA_PORT_INFO *pPort = pExternalPort();
    if (pPort == nullptr) {
        return;
    }
    int nNumber = 0;
    switch (eType) {
    case BLUETOOTH_TYPE_STATUS: nNumber = 127; break;
    case BLUETOOTH_TYPE_SET_MODE: nNumber = 126; break;
    case BLUETOOTH_TYPE_BAUDRATE: nNumber = 128; break;
    case BLUETOOTH_TYPE_POLLINGRATE: nNumber = 129; break;
    default: return;
    }
    char ac[32];
    std::snprintf(ac, sizeof ac, "$PQMX%d,%02x*", nNumber, u8Value);
    if (!T_NMEA_bAppendChecksum(ac, sizeof ac)) {
        return;
    }
    T_NMEA_vSendBytes(pPort, reinterpret_cast<const U8 *>(ac), std::strlen(ac));
    const char *pcStar = std::strchr(ac, '*');
    U8 u8Checksum = 0;
    const MBOX mbox = mboxRemote();
    if (pcStar != nullptr && bHexByte(pcStar + 1, &u8Checksum) && mbox != 0) {
        vSendGeneric(mbox, BLUETOOTH_TYPE_CHECKSUM, u8Checksum);
    }
}
