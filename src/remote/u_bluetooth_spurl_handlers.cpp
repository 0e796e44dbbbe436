// The anchor-accessory protocol's working side: command senders, the table
// of callbacks that answers find by peer, message id and kind, their
// time-outs, and the handlers of received messages (the two commands this
// unit serves: device information and authentication challenges).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "u_authentication.h"
#include "u_bluetooth_spurl.h"

namespace {

// The table is searched linearly and has no other capacity limit. Each command sent through
// s_nSend claims an entry, so this bounds how many commands and lasting notifications can be
// waited for at one time across all peers.
constexpr int SPURL_CALLBACK_ENTRIES = 32;
// Ticks an answer may take before its callback hears spurlResultTimeout.
constexpr U32 SPURL_TIMEOUT_TICKS = 20;
// The counter starts here, so the first command carries id 1001 and the next 1002. Responses reuse
// the id of the command they answer and do not advance it.
constexpr U32 SPURL_FIRST_MSG_ID = 1001;

// One registered callback. All zero (address and channel) marks a free entry.
struct spurlCallbackEntry {
    // Doubles as the free marker, so zeroing the entry releases it. A lookup compares both the
    // address bytes and the channel.
    spurlAddress sSpurlAddress;      // the peer
    U32 u32MsgId;                    // id of the command that registered it
    spurlMethod eSpurlMethod;        // its method
    spurlCallbackType eCallbackType; // the kind of answer
    void *pfCallback;                // may be null: answers are then taken and dropped
    void *pParam;                    // its argument
    BOOLEAN bOneTimeCallback;        // freed by the first answer
    // Set on registration and counted down by the timer tick. An answer sets it back to the full
    // count for kinds that expect a series of answers and to 0 for the others, which then wait
    // without limit.
    U32 u32TimeoutTicks;             // ticks left until a time-out is reported; 0: none pending
    // Only entries with this flag may be displaced when the table is full. The entry stays usable
    // meanwhile, so a late answer still reaches its callback and clears the flag again.
    BOOLEAN bTimedOut;               // its time-out ran out and no answer came since
    U32 u32Serial;                   // registration order, to find the oldest entry
};

// This unit's own information, given in answers to getDeviceInfo.
struct spurlDeviceInfo {
    BD_ADDR_t tBdMacAddress;
    spurlPeerType ePeerType;
    // 32 characters and the terminating zero; longer names are cut when they are set.
    char cDeviceName[33];
    char cSerialNumber[17];
    int nSoftwareVersion; // software version x 1000
    int nBattery;
    BOOLEAN bConnected;
    spurlDesignationType eDesignation;
};

// Module state; unlocked, all calls come from the host's one thread.
spurlCallbackEntry s_spurlCallbackTable[SPURL_CALLBACK_ENTRIES];
// Advanced once per command built, whether or not the hook later accepts it. After 0xFFFFFFFF it
// wraps to 0, which is harmless to the table because a free entry is known by its address and not
// by its id.
U32 s_u32NextMsgId = SPURL_FIRST_MSG_ID;
U32 s_u32NextSerial;
// Null until the host sets it; until then s_nTransmit gives -1 for commands and responses alike.
spurlControlMsgCallback s_pfSpurlControlMsgCallback;
void *s_pvSpurlControlMsgParam;
// These defaults are what a getDeviceInfo command is answered with when the host has not set its
// own information.
spurlDeviceInfo s_DeviceInfo = {{}, spurlPeerTypeZanto, "", "", 0, 0, TRUE, spurlDesignationPeripheral};

#define SPURL_ANSWER_KIND(name, wire, cmd, rsp, notify, kind, ...) spurlCallbackType##kind,
// Maps a method to the kind of callback that takes its answer, for example GetSpurlMode to a mode
// callback. The array is filled by position and indexed by the method value, so the order of
// SPURL_METHODS must agree with the enum. The sender and the handlers both read the kind here,
// which is what lets an answer find the entry its command registered.
constexpr spurlCallbackType s_aeAnswerKind[spurlMethodCount] = {SPURL_METHODS(SPURL_ANSWER_KIND)};

bool s_bSameAddress(const spurlAddress &a, const spurlAddress &b)
{
    // The two members are compared one by one, not the structure as a whole, so padding bytes
    // cannot make equal addresses differ. Two channels of one device count as different peers.
    return std::memcmp(&a.addr, &b.addr, sizeof a.addr) == 0 && a.nChannel == b.nChannel;
}

bool s_bFree(const spurlCallbackEntry &e)
{
    static const spurlAddress s_sZeroAddress = {};
    // Both parts must be zero: a zero device address with channel 1 is an entry in use.
    // Registration refuses the all-zero address so that a stored entry cannot look free.
    return s_bSameAddress(e.sSpurlAddress, s_sZeroAddress);
}

// Finds an entry in use by peer, id and kind. The method is not part of the key, unlike in
// U_BLUETOOTH_SPURL_nAddCallback, so of two entries that differ only in method the one with the
// lower index is found. The pointer is into the table and is outdated once the entry is freed or
// reused.
spurlCallbackEntry *s_pFind(const spurlAddress *pAddress, U32 u32MsgId, spurlCallbackType eType)
{
    for (spurlCallbackEntry &e : s_spurlCallbackTable) {
        if (!s_bFree(e) && s_bSameAddress(e.sSpurlAddress, *pAddress) && e.u32MsgId == u32MsgId &&
            e.eCallbackType == eType) {
            return &e;
        }
    }
    return nullptr;
}

// Room when the table is full: the oldest entry whose answer already timed
// out (its caller has heard spurlResultTimeout and expects nothing more).
spurlCallbackEntry *s_pOldestTimedOut()
{
    spurlCallbackEntry *pOldest = nullptr;
    for (spurlCallbackEntry &e : s_spurlCallbackTable) {
        // The unsigned difference keeps the order right when the serial counter wraps. With
        // serials 3 and 5, 3 - 5 gives 0xFFFFFFFE, above the half range, so 3 is older. With 1
        // (after the wrap) and 0xFFFFFFFF the difference is 2, so 1 is newer. This holds while the
        // compared entries lie less than half the range apart.
        if (e.bTimedOut && (pOldest == nullptr || e.u32Serial - pOldest->u32Serial > 0x80000000u)) {
            pOldest = &e;
        }
    }
    return pOldest;
}

// Calls a callback of the kind with the answer's values.
int s_nCall(spurlCallbackType eType, void *pf, void *pParam, spurlAddress *pAddress, U32 u32Id, spurlMsgType eMsgType,
            spurlMethod eMethod, spurlResultCode eResult, const spurlParams *p)
{
    switch (eType) {
    case spurlCallbackTypeResult:
        return reinterpret_cast<spurlResultCallback>(pf)(pAddress, u32Id, eMsgType, eMethod, eResult, pParam);
    case spurlCallbackTypeMode:
        return reinterpret_cast<spurlModeCallback>(pf)(pAddress, u32Id, eMsgType, eMethod, eResult, p->eMode, pParam);
    case spurlCallbackTypeState:
        return reinterpret_cast<spurlStateCallback>(pf)(pAddress, u32Id, eMsgType, eMethod, eResult, p->eLeftState,
                                                        p->eRightState, pParam);
    case spurlCallbackTypeDepth:
        return reinterpret_cast<spurlDepthCallback>(pf)(pAddress, u32Id, eMsgType, eMethod, eResult, p->nLeftDepth,
                                                        p->nRightDepth, pParam);
    case spurlCallbackTypeLeds:
        return reinterpret_cast<spurlLedsCallback>(pf)(pAddress, u32Id, eMsgType, eMethod, eResult, p->eLedType,
                                                       p->eLedIntensity, p->ePanelIntensity, pParam);
    case spurlCallbackTypeAccessoryPower:
        return reinterpret_cast<spurlAccessoryPowerCallback>(pf)(pAddress, u32Id, eMsgType, eMethod, eResult,
                                                                 p->eLeftAccessoryPower, p->eRightAccessoryPower, pParam);
    case spurlCallbackTypeDeviceInfo: {
        // The callback takes a pointer to an address it could write to, while p is const, so it
        // gets a local copy. That copy ends with the call, and the name and serial number point
        // into the caller's record, so a callback that needs them later must copy them.
        BD_ADDR_t tAddress = p->tBdMacAddress;
        return reinterpret_cast<spurlDeviceInfoCallback>(pf)(pAddress, u32Id, eMsgType, eMethod, eResult, &tAddress,
                                                             p->ePeerType, p->cDeviceName, p->cSerialNumber,
                                                             p->nVersion, p->nBattery, p->bConnected, p->eDesignation,
                                                             pParam);
    }
    case spurlCallbackTypeSwUpdate:
        return reinterpret_cast<spurlSwUpdateCallback>(pf)(pAddress, u32Id, eMsgType, eMethod, eResult, p->nNumBytes,
                                                           pParam);
    case spurlCallbackTypeAuthentication:
        return reinterpret_cast<spurlAuthenticationCallback>(pf)(pAddress, u32Id, eMsgType, eMethod, eResult,
                                                                 p->u64AuthData, pParam);
    default: return -1;
    }
}

// An answer (response, notification or negative acknowledgement) to the
// callback registered for its peer, id and kind. bLast frees the entry
// after the callback has heard the answer.
int s_nAnswer(spurlMessage *pMsg, spurlCallbackType eType, spurlResultCode eResult, bool bLast, int nNoEntry)
{
    void *pf = nullptr;
    void *pParam = nullptr;
    // The lookup also changes the entry: it frees a one-time entry and stops or restarts the
    // countdown of a lasting one. It therefore must run exactly once per answer.
    if (U_BLUETOOTH_SPURL_nLookupCallback(&pMsg->sSpurlAddress, pMsg->u32MsgId, eType, &pf, &pParam) != 0) {
        return nNoEntry;
    }
    // The entry is released ahead of the call, using the pointer and argument already copied out.
    // The callback can then send a new command and find this slot free. For a one-time entry the
    // lookup has freed it already, and the removal finds nothing.
    if (bLast) {
        U_BLUETOOTH_SPURL_nRemoveCallback(&pMsg->sSpurlAddress, pMsg->u32MsgId, eType);
    }
    if (pf == nullptr) {
        return 0;
    }
    return s_nCall(eType, pf, pParam, &pMsg->sSpurlAddress, pMsg->u32MsgId, pMsg->eMsgType, pMsg->eSpurlMethod,
                   eResult, &pMsg->sSpurlParams);
}

int s_nTransmit(spurlMessage *pMsg)
{
    // The record is a local variable of the sender or handler, so the pointer is good only during
    // the call. A hook that queues messages must copy the record.
    return s_pfSpurlControlMsgCallback != nullptr ? s_pfSpurlControlMsgCallback(pMsg, s_pvSpurlControlMsgParam) : -1;
}

// A command record of the method to the destination with the next id.
void s_vMakeCommand(spurlMessage *pMsg, const spurlAddress *pDest, spurlMethod eMethod, void *pf, void *pParam)
{
    // Zeroing comes first, so parameters the sender does not fill are zero and not leftover stack
    // bytes. For the same reason a sender may fill in its parameters only after this function has
    // run. pDest must not be null; SPURL_SEND checks that beforehand.
    std::memset(pMsg, 0, sizeof *pMsg);
    pMsg->sSpurlAddress = *pDest;
    pMsg->eSpurlPeerType = spurlPeerTypeSpurl;
    pMsg->eSpurlHeaderMask = spurlHeaderMaskCmd;
    pMsg->u32ApiVer = 1;
    pMsg->u32MsgId = s_u32NextMsgId++;
    pMsg->eMsgType = spurlMsgCmd;
    pMsg->eSpurlMethod = eMethod;
    pMsg->eSpurlResult = spurlResultUnknown;
    // The mask tells which parameters belong to the command and comes from the method table, so a
    // sender fills in values but does not touch the mask.
    pMsg->sSpurlParams.eSpurlParamMask = U_BLUETOOTH_SPURL_nExpectedParams(eMethod, spurlMsgCmd);
    pMsg->pfCallback = pf;
    pMsg->pParam = pParam;
}

// Registers the command's callback and hands the record to the hook. A
// full table does not stop the command: its answer then finds no callback.
int s_nSend(spurlMessage *pMsg, bool bOnce)
{
    // Registration comes before the transmission so that an answer handled while the hook is still
    // running already finds its callback. If the hook fails or is not set, the entry stays, and a
    // callback of a kind that reports time-outs later hears spurlResultTimeout although the sender
    // returned a failure.
    U_BLUETOOTH_SPURL_nAddCallback(&pMsg->sSpurlAddress, pMsg->u32MsgId, pMsg->eSpurlMethod,
                                   s_aeAnswerKind[pMsg->eSpurlMethod], pMsg->pfCallback, pMsg->pParam,
                                   bOnce ? TRUE : FALSE);
    return s_nTransmit(pMsg);
}

// A response of this unit to a received command: same peer, same id.
void s_vMakeResponse(spurlMessage *pRsp, const spurlMessage *pCmd, spurlResultCode eResult)
{
    // The zeroed record leaves the parameter mask empty. A handler that returns values must set
    // the mask as well as the fields, and a refusal can go out as it is.
    std::memset(pRsp, 0, sizeof *pRsp);
    pRsp->sSpurlAddress = pCmd->sSpurlAddress;
    pRsp->eSpurlPeerType = spurlPeerTypeSpurl;
    pRsp->eSpurlHeaderMask = spurlHeaderMaskRsp;
    pRsp->u32ApiVer = 1;
    pRsp->u32MsgId = pCmd->u32MsgId;
    pRsp->eMsgType = spurlMsgRsp;
    pRsp->eSpurlMethod = pCmd->eSpurlMethod;
    pRsp->eSpurlResult = eResult;
}

void s_vCopyText(char *pcField, std::size_t uSize, const char *pcText)
{
    // Cuts a text that is too long and still ends it with a zero: a field of 17 bytes keeps at
    // most 16 characters. A null text becomes an empty one.
    std::snprintf(pcField, uSize, "%s", pcText != nullptr ? pcText : "");
}

} // namespace

// ---- Set-up and the callback table ----

int U_BLUETOOTH_SPURL_nSetSpurlControlMsgCallback(spurlControlMsgCallback pfCallback, void *pParam)
{
    s_pfSpurlControlMsgCallback = pfCallback;
    s_pvSpurlControlMsgParam = pParam;
    return 0;
}

int U_BLUETOOTH_SPURL_nSetDeviceInfo(const BD_ADDR_t *pBdMacAddress, spurlPeerType ePeerType,
                                     const char *pcDeviceName, const char *pcSerialNumber, int nSoftwareVersionX1000)
{
    // A null address is stored as all zero. The battery level, connection state and designation
    // are not parameters and go back to fixed values on each call.
    s_DeviceInfo.tBdMacAddress = pBdMacAddress != nullptr ? *pBdMacAddress : BD_ADDR_t{};
    s_DeviceInfo.ePeerType = ePeerType;
    s_vCopyText(s_DeviceInfo.cDeviceName, sizeof s_DeviceInfo.cDeviceName, pcDeviceName);
    s_vCopyText(s_DeviceInfo.cSerialNumber, sizeof s_DeviceInfo.cSerialNumber, pcSerialNumber);
    s_DeviceInfo.nSoftwareVersion = nSoftwareVersionX1000;
    s_DeviceInfo.nBattery = 0;
    s_DeviceInfo.bConnected = TRUE;
    s_DeviceInfo.eDesignation = spurlDesignationPeripheral;
    return 0;
}

int U_BLUETOOTH_SPURL_nAddCallback(const spurlAddress *pSpurlAddress, U32 u32MsgId, spurlMethod eSpurlMethod,
                                   spurlCallbackType eCallbackType, void *pfCallback, void *pParam,
                                   BOOLEAN bOneTimeCallback)
{
    static const spurlAddress s_sZeroAddress = {};
    // The zero address marks a free entry: it names no peer to wait for.
    if (pSpurlAddress == nullptr || s_bSameAddress(*pSpurlAddress, s_sZeroAddress)) {
        return -1;
    }
    spurlCallbackEntry *pEntry = nullptr;
    // Registering the same peer, id, method and kind again overwrites the entry in place, with a
    // new countdown and serial, so one command cannot occupy two slots. Here the method is
    // compared too.
    for (spurlCallbackEntry &e : s_spurlCallbackTable) {
        if (!s_bFree(e) && s_bSameAddress(e.sSpurlAddress, *pSpurlAddress) && e.u32MsgId == u32MsgId &&
            e.eSpurlMethod == eSpurlMethod && e.eCallbackType == eCallbackType) {
            pEntry = &e;
            break;
        }
    }
    for (int i = 0; i < SPURL_CALLBACK_ENTRIES && pEntry == nullptr; ++i) {
        if (s_bFree(s_spurlCallbackTable[i])) {
            pEntry = &s_spurlCallbackTable[i];
        }
    }
    // With no free slot, only an entry already reported as timed out gives way. Entries still
    // counting down, or kept for notifications after a first answer, are not displaced, so 32 of
    // those make this fail with -1.
    if (pEntry == nullptr && (pEntry = s_pOldestTimedOut()) == nullptr) {
        return -1;
    }
    pEntry->sSpurlAddress = *pSpurlAddress;
    pEntry->u32MsgId = u32MsgId;
    pEntry->eSpurlMethod = eSpurlMethod;
    pEntry->eCallbackType = eCallbackType;
    pEntry->pfCallback = pfCallback;
    pEntry->pParam = pParam;
    pEntry->bOneTimeCallback = bOneTimeCallback;
    // Lasting registrations start with a countdown too: the first answer to a notify command is
    // due within the same 20 ticks as any other.
    pEntry->u32TimeoutTicks = SPURL_TIMEOUT_TICKS;
    pEntry->bTimedOut = FALSE;
    pEntry->u32Serial = s_u32NextSerial++;
    return 0;
}

int U_BLUETOOTH_SPURL_nLookupCallback(const spurlAddress *pSpurlAddress, U32 u32MsgId,
                                      spurlCallbackType eCallbackType, void **ppfCallback, void **ppParam)
{
    // This is more than a query: a hit consumes a one-time entry or updates the countdown of a
    // lasting one. On a miss the two output pointers are left untouched, so callers should
    // initialise them.
    spurlCallbackEntry *pEntry = s_pFind(pSpurlAddress, u32MsgId, eCallbackType);
    if (pEntry == nullptr) {
        return -1;
    }
    *ppfCallback = pEntry->pfCallback;
    *ppParam = pEntry->pParam;
    if (pEntry->bOneTimeCallback) {
        std::memset(pEntry, 0, sizeof *pEntry);
    } else {
        // A device listing and a software update bring several answers, so each answer allows
        // another 20 ticks for the next. For other lasting kinds, such as mode notifications, the
        // next message may come at any time, so the countdown stops at 0.
        const bool bRearm = (eCallbackType == spurlCallbackTypeDeviceInfo || eCallbackType == spurlCallbackTypeSwUpdate);
        pEntry->u32TimeoutTicks = bRearm ? SPURL_TIMEOUT_TICKS : 0;
        pEntry->bTimedOut = FALSE;
    }
    return 0;
}

int U_BLUETOOTH_SPURL_nRemoveCallback(const spurlAddress *pSpurlAddress, U32 u32MsgId,
                                      spurlCallbackType eCallbackType)
{
    spurlCallbackEntry *pEntry = s_pFind(pSpurlAddress, u32MsgId, eCallbackType);
    if (pEntry == nullptr) {
        return -1;
    }
    // Zeroing clears the address, and that is what marks the slot free. The callback is not told.
    std::memset(pEntry, 0, sizeof *pEntry);
    return 0;
}

int U_BLUETOOTH_SPURL_nClearAllCallbacks(const spurlAddress *)
{
    // The address argument is ignored: the entries of all peers go, and no callback hears of it.
    // The id and serial counters run on, so an answer to an earlier command does not match a
    // command sent afterwards, short of a counter wrap.
    std::memset(s_spurlCallbackTable, 0, sizeof s_spurlCallbackTable);
    return 0;
}

void U_BLUETOOTH_SPURL_vTimerTick()
{
    static const spurlParams s_sTimedOut = [] {
        // The values handed over with a time-out, built once on the first tick. Enumerations are
        // set to Unknown so they are not taken for a reading, but numbers such as the depths stay
        // 0. A callback must therefore check the result code before using them.
        spurlParams p = {};
        p.eMode = spurlModeUnknown;
        p.eLeftState = p.eRightState = spurlStateUnknown;
        p.eLedType = spurlLedUnknown;
        p.eLedIntensity = p.ePanelIntensity = spurlIntensityUnknown;
        p.eLeftAccessoryPower = p.eRightAccessoryPower = spurlPowerUnknown;
        p.ePeerType = spurlPeerTypeUnknown;
        p.eDesignation = spurlDesignationUnknown;
        return p;
    }();
    for (spurlCallbackEntry &e : s_spurlCallbackTable) {
        // The test for 0 precedes the decrement, otherwise an entry without a pending time-out
        // would wrap to a huge count. An entry registered with 20 passes here 19 times and is
        // reported on the 20th tick, once, since its count then stays 0.
        if (s_bFree(e) || e.u32TimeoutTicks == 0 || --e.u32TimeoutTicks != 0) {
            continue;
        }
        // Set before the callback runs, so a callback that sends again while the table is full can
        // take over this very slot. Nothing below reads the entry after the call.
        e.bTimedOut = TRUE;
        if (e.pfCallback == nullptr || e.eCallbackType < spurlCallbackTypeResult ||
            e.eCallbackType > spurlCallbackTypeDeviceInfo) {
            continue; // software updates and challenges time out silently
        }
        // The callback may register or free entries: it gets copies.
        spurlAddress sAddress = e.sSpurlAddress;
        if (e.eCallbackType == spurlCallbackTypeDeviceInfo) {
            // A timed-out query has no device, so the address pointer is null here, whereas an
            // answer passes a valid one. Device information callbacks must check the result or the
            // pointer before reading the address.
            reinterpret_cast<spurlDeviceInfoCallback>(e.pfCallback)(
                &sAddress, e.u32MsgId, spurlMsgRsp, e.eSpurlMethod, spurlResultTimeout, nullptr, spurlPeerTypeUnknown, "",
                "", 0, 0, FALSE, spurlDesignationUnknown, e.pParam);
        } else {
            s_nCall(e.eCallbackType, e.pfCallback, e.pParam, &sAddress, e.u32MsgId, spurlMsgRsp, e.eSpurlMethod,
                    spurlResultTimeout, &s_sTimedOut);
        }
    }
}

// ---- Command senders ----

#define SPURL_SEND(method, once, fill)                                                                          \
    do {                                                                                                        \
        if (pDest == nullptr) {                                                                                 \
            return -1;                                                                                          \
        }                                                                                                       \
        spurlMessage msg;                                                                                       \
        s_vMakeCommand(&msg, pDest, spurlMethod##method, reinterpret_cast<void *>(pfCallback), pParam);         \
        spurlParams &p = msg.sSpurlParams;                                                                      \
        (void)p;                                                                                                \
        fill;                                                                                                   \
        return s_nSend(&msg, once);                                                                             \
    } while (0)

// This sender and those below differ only in method, parameters and lifetime. The second macro
// argument is true when one answer completes the command, so the first answer frees the entry. A
// null destination gives -1 before an id is used or a callback registered.
int U_BLUETOOTH_SPURL_nSetSpurlMode(const spurlAddress *pDest, spurlModeType eMode, spurlResultCallback pfCallback, void *pParam)
{ SPURL_SEND(SetSpurlMode, true, p.eMode = eMode); }
// The method has no parameters to fill, so the macro argument is left empty.
int U_BLUETOOTH_SPURL_nGetSpurlMode(const spurlAddress *pDest, spurlModeCallback pfCallback, void *pParam)
{ SPURL_SEND(GetSpurlMode, true, ); }
// Registered as lasting: the response and later notifications go to the same callback. They are
// matched by message id, so the peer has to send its notifications with the id of this command.
int U_BLUETOOTH_SPURL_nNotifySpurlMode(const spurlAddress *pDest, BOOLEAN bEnable, spurlModeCallback pfCallback, void *pParam)
{ SPURL_SEND(NotifySpurlMode, false, p.bEnable = bEnable); }
int U_BLUETOOTH_SPURL_nDeploySpurl(const spurlAddress *pDest, spurlTargetType eTarget, spurlResultCallback pfCallback, void *pParam)
{ SPURL_SEND(DeploySpurl, true, p.eTarget = eTarget); }
int U_BLUETOOTH_SPURL_nRetractSpurl(const spurlAddress *pDest, spurlTargetType eTarget, spurlResultCallback pfCallback, void *pParam)
{ SPURL_SEND(RetractSpurl, true, p.eTarget = eTarget); }
int U_BLUETOOTH_SPURL_nPauseSpurl(const spurlAddress *pDest, spurlTargetType eTarget, spurlResultCallback pfCallback, void *pParam)
{ SPURL_SEND(PauseSpurl, true, p.eTarget = eTarget); }
int U_BLUETOOTH_SPURL_nGetSpurlState(const spurlAddress *pDest, spurlStateCallback pfCallback, void *pParam)
{ SPURL_SEND(GetSpurlState, true, ); }
int U_BLUETOOTH_SPURL_nNotifySpurlState(const spurlAddress *pDest, BOOLEAN bEnable, spurlStateCallback pfCallback, void *pParam)
{ SPURL_SEND(NotifySpurlState, false, p.bEnable = bEnable); }
int U_BLUETOOTH_SPURL_nGetSpurlDepth(const spurlAddress *pDest, spurlDepthCallback pfCallback, void *pParam)
{ SPURL_SEND(GetSpurlDepth, true, ); }
int U_BLUETOOTH_SPURL_nNotifySpurlDepth(const spurlAddress *pDest, BOOLEAN bEnable, spurlDepthCallback pfCallback, void *pParam)
{ SPURL_SEND(NotifySpurlDepth, false, p.bEnable = bEnable); }
// Two assignments are joined by a comma, and the outer parentheses keep the macro from reading
// them as two arguments.
int U_BLUETOOTH_SPURL_nSetSpurlLeds(const spurlAddress *pDest, spurlLedType eLedType, spurlIntensityType eLedIntensity, spurlResultCallback pfCallback, void *pParam)
{ SPURL_SEND(SetSpurlLeds, true, (p.eLedType = eLedType, p.eLedIntensity = eLedIntensity)); }
int U_BLUETOOTH_SPURL_nGetSpurlLeds(const spurlAddress *pDest, spurlLedsCallback pfCallback, void *pParam)
{ SPURL_SEND(GetSpurlLeds, true, ); }
int U_BLUETOOTH_SPURL_nNotifySpurlLeds(const spurlAddress *pDest, BOOLEAN bEnable, spurlLedsCallback pfCallback, void *pParam)
{ SPURL_SEND(NotifySpurlLeds, false, p.bEnable = bEnable); }
int U_BLUETOOTH_SPURL_nCycleSpurlLeds(const spurlAddress *pDest, spurlResultCallback pfCallback, void *pParam)
{ SPURL_SEND(CycleSpurlLeds, true, ); }
int U_BLUETOOTH_SPURL_nSetAccessoryPower(const spurlAddress *pDest, spurlTargetType eTarget, spurlPowerType eAccessoryPower, spurlResultCallback pfCallback, void *pParam)
{ SPURL_SEND(SetAccessoryPower, true, (p.eTarget = eTarget, p.eAccessoryPower = eAccessoryPower)); }
int U_BLUETOOTH_SPURL_nGetAccessoryPower(const spurlAddress *pDest, spurlAccessoryPowerCallback pfCallback, void *pParam)
{ SPURL_SEND(GetAccessoryPower, true, ); }
int U_BLUETOOTH_SPURL_nNotifyAccessoryPower(const spurlAddress *pDest, BOOLEAN bEnable, spurlAccessoryPowerCallback pfCallback, void *pParam)
{ SPURL_SEND(NotifyAccessoryPower, false, p.bEnable = bEnable); }
int U_BLUETOOTH_SPURL_nPairingEvent(const spurlAddress *pDest, spurlPairingEvent ePairingEvent, spurlResultCallback pfCallback, void *pParam)
{ SPURL_SEND(PairingEvent, true, p.ePairingEvent = ePairingEvent); }
int U_BLUETOOTH_SPURL_nSetSpurlDesignation(const spurlAddress *pDest, spurlDesignationType eSpurlDesignation, spurlResultCallback pfCallback, void *pParam)
{ SPURL_SEND(SetSpurlDesignation, true, p.eDesignation = eSpurlDesignation); }
int U_BLUETOOTH_SPURL_nReverseSpurlDesignation(const spurlAddress *pDest, spurlResultCallback pfCallback, void *pParam)
{ SPURL_SEND(ReverseSpurlDesignation, true, ); }
int U_BLUETOOTH_SPURL_nSetManualMode(const spurlAddress *pDest, spurlTargetType eTarget, BOOLEAN bEnable, spurlResultCallback pfCallback, void *pParam)
{ SPURL_SEND(SetManualMode, true, (p.eTarget = eTarget, p.bEnable = bEnable)); }
// A null address is sent as all zero and is not refused.
int U_BLUETOOTH_SPURL_nForgetDevice(const spurlAddress *pDest, const BD_ADDR_t *pBdMacAddress, spurlResultCallback pfCallback, void *pParam)
{ SPURL_SEND(ForgetDevice, true, p.tBdMacAddress = pBdMacAddress != nullptr ? *pBdMacAddress : BD_ADDR_t{}); }
// Lasting, because the peer may answer once per device. The response handler frees the entry when
// spurlResultNoMoreDevices arrives.
int U_BLUETOOTH_SPURL_nGetDeviceInfo(const spurlAddress *pDest, spurlDeviceInfoCallback pfCallback, void *pParam)
{ SPURL_SEND(GetDeviceInfo, false, ); }
// Lasting, because several answers may report on the update. The entry is freed on
// spurlResultUpdateComplete, and each answer before that restarts the countdown.
int U_BLUETOOTH_SPURL_nStartSwUpdate(const spurlAddress *pDest, spurlSwUpdateCallback pfCallback, int numBytes, void *pParam)
{ SPURL_SEND(StartSwUpdate, false, p.nNumBytes = numBytes); }
// Uses the same callback type as the device listing but is one-time: the first answer frees the
// entry, whatever its result code.
int U_BLUETOOTH_SPURL_nQueryPort(const spurlAddress *pDest, int nPort, spurlDeviceInfoCallback pfCallback, void *pParam)
{ SPURL_SEND(QueryPort, true, p.nPort = nPort); }
int U_BLUETOOTH_SPURL_nDisconnectPort(const spurlAddress *pDest, int nPort, spurlDeviceInfoCallback pfCallback, void *pParam)
{ SPURL_SEND(DisconnectPort, true, p.nPort = nPort); }
// The key index and challenge go out as given; the range of the index is checked by the unit that
// answers.
int U_BLUETOOTH_SPURL_nSendAuthenticationCommand(const spurlAddress *pDest, spurlAuthenticationCallback pfCallback, int key, U64 challenge, void *pParam)
{ SPURL_SEND(AuthChallenge, false, (p.nKey = key, p.u64AuthData = challenge)); }

int U_BLUETOOTH_SPURL_nSendSpurlModeNotification(const spurlAddress *, spurlModeType) { return -1; }
int U_BLUETOOTH_SPURL_nSendSpurlStateNotification(const spurlAddress *, spurlStateType, spurlStateType) { return -1; }
int U_BLUETOOTH_SPURL_nSendSpurlDepthNotification(const spurlAddress *, int, int) { return -1; }
int U_BLUETOOTH_SPURL_nSendSpurlLedsNotification(const spurlAddress *, spurlLedType, spurlIntensityType, spurlIntensityType) { return -1; }
int U_BLUETOOTH_SPURL_nSendAccessoryPowerNotification(const spurlAddress *, spurlPowerType, spurlPowerType) { return -1; }

// ---- Handlers ----

// Responses: every method's answer goes to the callback of its kind; the
// last device of a listing and the end of an update free their entry.
#define SPURL_RESPONSE_HANDLER(name, ...)                                                                       \
    int U_BLUETOOTH_SPURL_nHandle##name##Rsp(spurlMessage *pSpurlMsg)                                          \
    {                                                                                                           \
        const spurlResultCode eResult = pSpurlMsg->eSpurlResult;                                                \
        const bool bLast = (spurlMethod##name == spurlMethodGetDeviceInfo && eResult == spurlResultNoMoreDevices) || \
                           (spurlMethod##name == spurlMethodStartSwUpdate && eResult == spurlResultUpdateComplete); \
        return s_nAnswer(pSpurlMsg, s_aeAnswerKind[spurlMethod##name], eResult, bLast, -1);                     \
    }
// Makes one response handler per method. For methods other than the two named in the macro bLast
// is constantly false, and a one-time entry is released by the lookup instead. A response nobody
// waits for gives -1.
SPURL_METHODS(SPURL_RESPONSE_HANDLER)

// Commands this unit does not serve: nothing is sent back.
#define SPURL_COMMAND_HANDLER_Refused(name)                                                                     \
    int U_BLUETOOTH_SPURL_nHandle##name##Cmd(spurlMessage *) { return -1; }
#define SPURL_COMMAND_HANDLER_Served(name)
#define SPURL_COMMAND_HANDLER(name, wire, cmd, rsp, notify, kind, served) SPURL_COMMAND_HANDLER_##served(name)
SPURL_METHODS(SPURL_COMMAND_HANDLER)

#define SPURL_NOTIFY_HANDLER(name)                                                                              \
    int U_BLUETOOTH_SPURL_nHandle##name##Notify(spurlMessage *pSpurlMsg)                                       \
    {                                                                                                           \
        return s_nAnswer(pSpurlMsg, s_aeAnswerKind[spurlMethod##name], spurlResultSuccess, false, -1);          \
    }
SPURL_NOTIFY_HANDLER(NotifySpurlMode)
SPURL_NOTIFY_HANDLER(NotifySpurlState)
SPURL_NOTIFY_HANDLER(NotifySpurlDepth)
SPURL_NOTIFY_HANDLER(NotifySpurlLeds)
SPURL_NOTIFY_HANDLER(NotifyAccessoryPower)

int U_BLUETOOTH_SPURL_nHandleNak(spurlMessage *pSpurlMsg)
{
    const spurlMethod eMethod = pSpurlMsg->eSpurlMethod;
    // The check must come before the array access, as the method value comes from the received
    // record. Values from spurlMethodAuthChallenge upwards are taken without any effect.
    if (eMethod < 0 || eMethod >= spurlMethodAuthChallenge) {
        return 0;
    }
    const spurlCallbackType eType = s_aeAnswerKind[eMethod];
    if (eType == spurlCallbackTypeSwUpdate) {
        void *pf = nullptr;
        void *pParam = nullptr;
        // Called for its effect on the entry, not for the pointers: a lasting update entry gets a
        // fresh 20 ticks, and the callback does not hear of the negative acknowledgement.
        U_BLUETOOTH_SPURL_nLookupCallback(&pSpurlMsg->sSpurlAddress, pSpurlMsg->u32MsgId, eType, &pf, &pParam);
        return 0;
    }
    // The callback hears the result code carried by the message. A missing entry counts as handled
    // and gives 0, unlike for a response.
    return s_nAnswer(pSpurlMsg, eType, pSpurlMsg->eSpurlResult, false, 0);
}

int U_BLUETOOTH_SPURL_nHandleError(spurlMessage *pSpurlMsg)
{
    // Only prints the record's main fields; no callback is looked up and the peer gets no reply.
    std::printf("%s: msgid = %d, type = %d, method = %d, header = 0x%08x, param mask = 0x%08x\r\n", __func__,
                static_cast<int>(pSpurlMsg->u32MsgId), pSpurlMsg->eMsgType, pSpurlMsg->eSpurlMethod,
                static_cast<unsigned>(pSpurlMsg->eSpurlHeaderMask),
                static_cast<unsigned>(pSpurlMsg->sSpurlParams.eSpurlParamMask));
    return -1;
}

int U_BLUETOOTH_SPURL_nHandleGetDeviceInfoCmd(spurlMessage *pSpurlMsg)
{
    spurlMessage rsp;
    // This unit describes only itself, so its single answer is also the last one. The result code
    // tells the asking side to close the listing.
    s_vMakeResponse(&rsp, pSpurlMsg, spurlResultNoMoreDevices);
    spurlParams &p = rsp.sSpurlParams;
    p.eSpurlParamMask = SPURL_DEVICE_INFO_PARAMS;
    p.eDesignation = s_DeviceInfo.eDesignation;
    p.tBdMacAddress = s_DeviceInfo.tBdMacAddress;
    p.ePeerType = s_DeviceInfo.ePeerType;
    // The byte count is that of the record's field, so the arrays in spurlDeviceInfo must be at
    // least as large as those in spurlParams. Whoever changes one size must keep this true for the
    // serial number too.
    std::memcpy(p.cDeviceName, s_DeviceInfo.cDeviceName, sizeof p.cDeviceName);
    std::memcpy(p.cSerialNumber, s_DeviceInfo.cSerialNumber, sizeof p.cSerialNumber);
    p.nVersion = s_DeviceInfo.nSoftwareVersion;
    p.bConnected = s_DeviceInfo.bConnected;
    p.nBattery = s_DeviceInfo.nBattery;
    // The hook's result is not passed on: the command counts as handled even when the answer could
    // not be sent.
    s_nTransmit(&rsp);
    return 0;
}

// A challenge is answered only with a key index of the table and with the
// installed keys; otherwise the peer hears why, and no key is read for an
// index outside the table.
int U_BLUETOOTH_SPURL_nHandleAuthChallengeCmd(spurlMessage *pSpurlMsg)
{
    const spurlParams &in = pSpurlMsg->sSpurlParams;
    const int nNeeded = spurlParamMaskAuthenticationKey | spurlParamMaskAuthenticationData;
    spurlMessage rsp;
    // Comparing with the full mask demands both parameters; a command with a key index but no data
    // fails here. The range test is joined in the same condition, so the conversion below sees
    // only indexes from 0 to AUTHENTICATION_KEY_COUNT - 1.
    if ((in.eSpurlParamMask & nNeeded) != nNeeded || in.nKey < 0 || in.nKey >= AUTHENTICATION_KEY_COUNT) {
        s_vMakeResponse(&rsp, pSpurlMsg, spurlResultInvalidParameter);
        return s_nTransmit(&rsp);
    }
    U64 *pu64Plain = U_AUTHENTICATION_ullConvertToPlaintext(in.nKey, 1, &in.u64AuthData);
    if (pu64Plain == nullptr) {
        s_vMakeResponse(&rsp, pSpurlMsg, spurlResultFailure);
        return s_nTransmit(&rsp);
    }
    s_vMakeResponse(&rsp, pSpurlMsg, spurlResultSuccess);
    rsp.sSpurlParams.eSpurlParamMask = spurlParamMaskAuthenticationData;
    // The result is an allocated array owned by this function: its first value is copied into the
    // response before the array is freed. The null case has returned earlier, so each path sends
    // exactly one response.
    rsp.sSpurlParams.u64AuthData = pu64Plain[0];
    std::free(pu64Plain);
    return s_nTransmit(&rsp);
}
