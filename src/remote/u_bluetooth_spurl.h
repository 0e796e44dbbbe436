// The anchor-accessory protocol: finding, parsing, composing and executing
// messages, the command senders, the callback table and its time-outs.
//
// The module owns no transport and no thread: its host hands it received
// bytes (U_BLUETOOTH_SPURL_bCompleteSpurlMessage, then
// U_BLUETOOTH_SPURL_nParseSpurlMessage, then
// U_BLUETOOTH_SPURL_nExecuteSpurlMessage), calls U_BLUETOOTH_SPURL_vTimerTick
// periodically and sends every record that leaves through the transmit hook
// (composing it with U_BLUETOOTH_SPURL_nComposeSpurlMessage). Module state
// (callback table, id counter, hook, device information) is unlocked: all
// calls come from one thread of the host.
#pragma once

#include "spurltypes.h"

// ---- Messages ----
// The first complete message (first "{" to its matching "}") in the bytes:
// TRUE with its start and size; FALSE with size 0 (and start 0 when there is
// no "{" at all).
BOOLEAN U_BLUETOOTH_SPURL_bCompleteSpurlMessage(const U8 *pu8Data, int nDataSize, int *pnStartIndex,
                                                int *pnMessageSize);
// Parses a zero-terminated text (the zero within nDataSize bytes) into the
// record: 0 for a valid message, -1 otherwise (the record keeps what was
// filled before the failure).
int U_BLUETOOTH_SPURL_nParseSpurlMessage(const spurlAddress *pSrcAddress, const U8 *pu8Data, int nDataSize,
                                         spurlMessage *pSpurlMsg);
// Runs the handler of the record's method and message type; -1 for a method
// or type outside the table.
int U_BLUETOOTH_SPURL_nExecuteSpurlMessage(spurlMessage *pSpurlMsg);
// Composes the record into pu8Buffer (no terminating zero); its length, or -1
// when it does not fit nBufferSize bytes or names a value without a wire name.
int U_BLUETOOTH_SPURL_nComposeSpurlMessage(const spurlMessage *pSpurlMsg, U8 *pu8Buffer, int nBufferSize);

// Wire names both ways: a name gives its value (Unknown when not found), a
// value its name (null when not found).
spurlHeaderMask U_BLUETOOTH_SPURL_eParseSpurlHeader(const char *pcName);
spurlMsgType U_BLUETOOTH_SPURL_eParseSpurlMsg(const char *pcName);
spurlMethod U_BLUETOOTH_SPURL_eParseSpurlMethod(const char *pcName);
spurlResultCode U_BLUETOOTH_SPURL_eParseSpurlResultCode(const char *pcName);
spurlParamMask U_BLUETOOTH_SPURL_eParseSpurlParam(const char *pcName);
spurlPowerType U_BLUETOOTH_SPURL_eParseSpurlPower(const char *pcName);
spurlModeType U_BLUETOOTH_SPURL_eParseSpurlMode(const char *pcName);
spurlTargetType U_BLUETOOTH_SPURL_eParseSpurlTarget(const char *pcName);
spurlDesignationType U_BLUETOOTH_SPURL_eParseSpurlDesignation(const char *pcName);
spurlStateType U_BLUETOOTH_SPURL_eParseSpurlState(const char *pcName);
spurlLedType U_BLUETOOTH_SPURL_eParseSpurlLed(const char *pcName);
spurlIntensityType U_BLUETOOTH_SPURL_eParseSpurlIntensity(const char *pcName);
spurlPeerType U_BLUETOOTH_SPURL_eParseSpurlPeer(const char *pcName);
spurlPairingEvent U_BLUETOOTH_SPURL_eParseSpurlPairingEvent(const char *pcName);
const char *U_BLUETOOTH_SPURL_pcComposeSpurlHeader(spurlHeaderMask e);
const char *U_BLUETOOTH_SPURL_pcComposeSpurlMsg(spurlMsgType e);
const char *U_BLUETOOTH_SPURL_pcComposeSpurlMethod(spurlMethod e);
const char *U_BLUETOOTH_SPURL_pcComposeSpurlResultCode(spurlResultCode e);
const char *U_BLUETOOTH_SPURL_pcComposeSpurlParam(spurlParamMask e);
const char *U_BLUETOOTH_SPURL_pcComposeSpurlPower(spurlPowerType e);
const char *U_BLUETOOTH_SPURL_pcComposeSpurlMode(spurlModeType e);
const char *U_BLUETOOTH_SPURL_pcComposeSpurlTarget(spurlTargetType e);
const char *U_BLUETOOTH_SPURL_pcComposeSpurlDesignation(spurlDesignationType e);
const char *U_BLUETOOTH_SPURL_pcComposeSpurlState(spurlStateType e);
const char *U_BLUETOOTH_SPURL_pcComposeSpurlLed(spurlLedType e);
const char *U_BLUETOOTH_SPURL_pcComposeSpurlIntensity(spurlIntensityType e);
const char *U_BLUETOOTH_SPURL_pcComposeSpurlPeer(spurlPeerType e);
const char *U_BLUETOOTH_SPURL_pcComposeSpurlPairingEvent(spurlPairingEvent e);
// "AA:BB:CC:DD:EE:FF" (six hex numbers, any one separator character between
// them) into the address, first number into BD_ADDR5; 0, or -1 (address
// cleared) for an empty or short text.
int U_BLUETOOTH_SPURL_nParseMacAddress(const char *pcText, BD_ADDR_t *pBdAddr);
// "%02X:%02X:%02X:%02X:%02X:%02X" from BD_ADDR5 down, into pcText (18 bytes).
const char *U_BLUETOOTH_SPURL_pcComposeMacAddress(const BD_ADDR_t *pBdAddr, char *pcText);

// ---- Set-up ----
int U_BLUETOOTH_SPURL_nSetSpurlControlMsgCallback(spurlControlMsgCallback pfCallback, void *pParam);
// This unit's own information, given in answers to getDeviceInfo; the name is
// cut to 32 characters and the serial number to 16.
int U_BLUETOOTH_SPURL_nSetDeviceInfo(const BD_ADDR_t *pBdMacAddress, spurlPeerType ePeerType,
                                     const char *pcDeviceName, const char *pcSerialNumber,
                                     int nSoftwareVersionX1000);

// ---- Callback table (32 entries) ----
int U_BLUETOOTH_SPURL_nAddCallback(const spurlAddress *pSpurlAddress, U32 u32MsgId, spurlMethod eSpurlMethod,
                                   spurlCallbackType eCallbackType, void *pfCallback, void *pParam,
                                   BOOLEAN bOneTimeCallback);
int U_BLUETOOTH_SPURL_nLookupCallback(const spurlAddress *pSpurlAddress, U32 u32MsgId,
                                      spurlCallbackType eCallbackType, void **ppfCallback, void **ppParam);
int U_BLUETOOTH_SPURL_nRemoveCallback(const spurlAddress *pSpurlAddress, U32 u32MsgId,
                                      spurlCallbackType eCallbackType);
int U_BLUETOOTH_SPURL_nClearAllCallbacks(const spurlAddress *pSpurlAddress);
// Counts every pending time-out down by one and reports those that run out.
void U_BLUETOOTH_SPURL_vTimerTick();

// ---- Command senders: the hook's result, or -1 without a hook ----
[[nodiscard]] int U_BLUETOOTH_SPURL_nSetSpurlMode(const spurlAddress *pDest, spurlModeType eMode, spurlResultCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nGetSpurlMode(const spurlAddress *pDest, spurlModeCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nNotifySpurlMode(const spurlAddress *pDest, BOOLEAN bEnable, spurlModeCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nDeploySpurl(const spurlAddress *pDest, spurlTargetType eTarget, spurlResultCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nRetractSpurl(const spurlAddress *pDest, spurlTargetType eTarget, spurlResultCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nPauseSpurl(const spurlAddress *pDest, spurlTargetType eTarget, spurlResultCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nGetSpurlState(const spurlAddress *pDest, spurlStateCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nNotifySpurlState(const spurlAddress *pDest, BOOLEAN bEnable, spurlStateCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nGetSpurlDepth(const spurlAddress *pDest, spurlDepthCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nNotifySpurlDepth(const spurlAddress *pDest, BOOLEAN bEnable, spurlDepthCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nSetSpurlLeds(const spurlAddress *pDest, spurlLedType eLedType, spurlIntensityType eLedIntensity, spurlResultCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nGetSpurlLeds(const spurlAddress *pDest, spurlLedsCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nNotifySpurlLeds(const spurlAddress *pDest, BOOLEAN bEnable, spurlLedsCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nCycleSpurlLeds(const spurlAddress *pDest, spurlResultCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nSetAccessoryPower(const spurlAddress *pDest, spurlTargetType eTarget, spurlPowerType eAccessoryPower, spurlResultCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nGetAccessoryPower(const spurlAddress *pDest, spurlAccessoryPowerCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nNotifyAccessoryPower(const spurlAddress *pDest, BOOLEAN bEnable, spurlAccessoryPowerCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nPairingEvent(const spurlAddress *pDest, spurlPairingEvent ePairingEvent, spurlResultCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nSetSpurlDesignation(const spurlAddress *pDest, spurlDesignationType eSpurlDesignation, spurlResultCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nReverseSpurlDesignation(const spurlAddress *pDest, spurlResultCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nSetManualMode(const spurlAddress *pDest, spurlTargetType eTarget, BOOLEAN bEnable, spurlResultCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nForgetDevice(const spurlAddress *pDest, const BD_ADDR_t *pBdMacAddress, spurlResultCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nGetDeviceInfo(const spurlAddress *pDest, spurlDeviceInfoCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nStartSwUpdate(const spurlAddress *pDest, spurlSwUpdateCallback pfCallback, int numBytes, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nQueryPort(const spurlAddress *pDest, int nPort, spurlDeviceInfoCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nDisconnectPort(const spurlAddress *pDest, int nPort, spurlDeviceInfoCallback pfCallback, void *pParam);
[[nodiscard]] int U_BLUETOOTH_SPURL_nSendAuthenticationCommand(const spurlAddress *pDest, spurlAuthenticationCallback pfCallback, int key, U64 challenge, void *pParam);

// Notifying the other peers of a change is not offered: each gives -1.
[[nodiscard]] int U_BLUETOOTH_SPURL_nSendSpurlModeNotification(const spurlAddress *pExceptAddress, spurlModeType eMode);
[[nodiscard]] int U_BLUETOOTH_SPURL_nSendSpurlStateNotification(const spurlAddress *pExceptAddress, spurlStateType eLeftState, spurlStateType eRightState);
[[nodiscard]] int U_BLUETOOTH_SPURL_nSendSpurlDepthNotification(const spurlAddress *pExceptAddress, int nLeftDepth, int nRightDepth);
[[nodiscard]] int U_BLUETOOTH_SPURL_nSendSpurlLedsNotification(const spurlAddress *pExceptAddress, spurlLedType eLedType, spurlIntensityType eLedIntensity, spurlIntensityType ePanelIntensity);
[[nodiscard]] int U_BLUETOOTH_SPURL_nSendAccessoryPowerNotification(const spurlAddress *pExceptAddress, spurlPowerType eLeftAccessoryPower, spurlPowerType eRightAccessoryPower);

// ---- Handlers of the execute table ----
#define SPURL_DECLARE_HANDLERS(name, ...)                                                                       \
    int U_BLUETOOTH_SPURL_nHandle##name##Cmd(spurlMessage *pSpurlMsg);                                          \
    int U_BLUETOOTH_SPURL_nHandle##name##Rsp(spurlMessage *pSpurlMsg);
SPURL_METHODS(SPURL_DECLARE_HANDLERS)
int U_BLUETOOTH_SPURL_nHandleNotifySpurlModeNotify(spurlMessage *pSpurlMsg);
int U_BLUETOOTH_SPURL_nHandleNotifySpurlStateNotify(spurlMessage *pSpurlMsg);
int U_BLUETOOTH_SPURL_nHandleNotifySpurlDepthNotify(spurlMessage *pSpurlMsg);
int U_BLUETOOTH_SPURL_nHandleNotifySpurlLedsNotify(spurlMessage *pSpurlMsg);
int U_BLUETOOTH_SPURL_nHandleNotifyAccessoryPowerNotify(spurlMessage *pSpurlMsg);
int U_BLUETOOTH_SPURL_nHandleNak(spurlMessage *pSpurlMsg);
int U_BLUETOOTH_SPURL_nHandleError(spurlMessage *pSpurlMsg);

// The expected parameter set of a method and message type (Never:
// spurlParamMaskError); spurlParamMaskError for values outside the table.
int U_BLUETOOTH_SPURL_nExpectedParams(spurlMethod eMethod, spurlMsgType eType);
