// Types of the anchor-accessory protocol: one JSON object per message with
// a fixed header and one parameter object. Every enumerated wire value is
// the name of its enumerator; the lists below are the one place each name
// is written (the enumerations and the name tables are made from them).
#pragma once

#include "types.h"

// ---- Enumerated values: X(enumerator) in value order from 0 ----
#define SPURL_MSG_TYPES(X) X(spurlMsgCmd) X(spurlMsgRsp) X(spurlMsgNotify) X(spurlMsgNak)
// The order gives the numbers: spurlResultSuccess is 0, spurlResultFailure 3, spurlResultTimeout
// 7. A new code added at the end leaves the existing numbers alone. The wire carries the names, so
// renaming an entry changes the protocol while moving it does not.
#define SPURL_RESULTS(X)                                                                                        \
    X(spurlResultSuccess) X(spurlResultNoMoreDevices) X(spurlResultUpdateComplete) X(spurlResultFailure)       \
    X(spurlResultInvalidHeader) X(spurlResultInvalidMethod) X(spurlResultInvalidParameter) X(spurlResultTimeout)
#define SPURL_POWERS(X) X(spurlPowerOff) X(spurlPowerOn)
#define SPURL_MODES(X) X(spurlModeStandard) X(spurlModeRoughWater) X(spurlModeSoftBottom)
// Left and right have the same numbers here as in SPURL_DESIGNATIONS (0 and 1), but 2 is "all"
// here and "peripheral" there, so a value must not be cast from one type to the other.
#define SPURL_TARGETS(X) X(spurlTargetLeft) X(spurlTargetRight) X(spurlTargetAll)
#define SPURL_DESIGNATIONS(X) X(spurlDesignationLeft) X(spurlDesignationRight) X(spurlDesignationPeripheral)
// A pause keeps its direction: spurlStatePausedDeploying is 2 and spurlStatePausedRetracting is 5,
// so a test for "paused" has to check both. spurlStateNotAvailable is a real wire value (8),
// distinct from spurlStateUnknown (-1).
#define SPURL_STATES(X)                                                                                         \
    X(spurlStateHome) X(spurlStateDeploying) X(spurlStatePausedDeploying) X(spurlStateDeployed)                 \
    X(spurlStateRetracting) X(spurlStatePausedRetracting) X(spurlStateStop) X(spurlStateManual)                 \
    X(spurlStateNotAvailable)
#define SPURL_LEDS(X) X(spurlLedOff) X(spurlLedWork) X(spurlLedAccent) X(spurlLedPanel)
#define SPURL_INTENSITIES(X) X(spurlIntensityOff) X(spurlIntensityLow) X(spurlIntensityMedium) X(spurlIntensityHigh)
#define SPURL_PEERS(X)                                                                                          \
    X(spurlPeerTypeClassic) X(spurlPeerTypeZanto) X(spurlPeerTypeKyrel) X(spurlPeerTypeIphone)                  \
    X(spurlPeerTypeAndroid) X(spurlPeerTypeWendrix) X(spurlPeerTypeRemote) X(spurlPeerTypeFootswitch)           \
    X(spurlPeerTypeHandheld) X(spurlPeerTypeSpurl) X(spurlPeerTypeFactoryTest)
#define SPURL_PAIRING_EVENTS(X)                                                                                 \
    X(spurlPairingEventEnter) X(spurlPairingEventPairedClassic) X(spurlPairingEventPairedLowEnergy)             \
    X(spurlPairingEventTimeout)

// The comma belongs to each entry, so a list can be followed directly by its Count enumerator.
#define SPURL_ENUMERATOR(name) name,
// The pattern of all the list enumerations: Unknown is -1, so the first list entry becomes 0 and
// Count equals the number of entries. Here spurlMsgCmd is 0, spurlMsgNak 3 and spurlMsgCount 4. A
// value may index a table made from the list only when it is at least 0 and below Count.
typedef enum { spurlMsgUnknown = -1, SPURL_MSG_TYPES(SPURL_ENUMERATOR) spurlMsgCount } spurlMsgType;
typedef enum { spurlResultUnknown = -1, SPURL_RESULTS(SPURL_ENUMERATOR) spurlResultCount } spurlResultCode;
typedef enum { spurlPowerUnknown = -1, SPURL_POWERS(SPURL_ENUMERATOR) spurlPowerCount } spurlPowerType;
typedef enum { spurlModeUnknown = -1, SPURL_MODES(SPURL_ENUMERATOR) spurlModeCount } spurlModeType;
typedef enum { spurlTargetUnknown = -1, SPURL_TARGETS(SPURL_ENUMERATOR) spurlTargetCount } spurlTargetType;
typedef enum {
    spurlDesignationUnknown = -1,
    SPURL_DESIGNATIONS(SPURL_ENUMERATOR) spurlDesignationCount
} spurlDesignationType;
typedef enum { spurlStateUnknown = -1, SPURL_STATES(SPURL_ENUMERATOR) spurlStateCount } spurlStateType;
typedef enum { spurlLedUnknown = -1, SPURL_LEDS(SPURL_ENUMERATOR) spurlLedCount } spurlLedType;
typedef enum { spurlIntensityUnknown = -1, SPURL_INTENSITIES(SPURL_ENUMERATOR) spurlIntensityCount } spurlIntensityType;
// The type is called spurlPeerType and its enumerators start with the same word;
// spurlPeerTypeSpurl is 9 and spurlPeerTypeCount 11.
typedef enum { spurlPeerTypeUnknown = -1, SPURL_PEERS(SPURL_ENUMERATOR) spurlPeerTypeCount } spurlPeerType;
typedef enum {
    spurlPairingEventUnknown = -1,
    SPURL_PAIRING_EVENTS(SPURL_ENUMERATOR) spurlPairingEventCount
} spurlPairingEvent;

// ---- Header members, in the order of the header table ----
typedef enum {
    // Each member has its own bit, so a decoder can collect the members it has seen and compare
    // the sum with one of the combined masks below.
    spurlHeaderMaskUnknown = 0,
    spurlHeaderMaskApiVer = 1,   // "apiver"
    spurlHeaderMaskMsgId = 2,    // "id"
    spurlHeaderMaskMsgType = 4,  // "type"
    spurlHeaderMaskMethod = 8,   // "method"
    spurlHeaderMaskResult = 16,  // "result"
    spurlHeaderMaskInput = 32,   // "input"
    spurlHeaderMaskOutput = 64,  // "output"
    spurlHeaderMaskNotify = 128, // "notify"
    // 1 + 2 + 4 + 8: version, id, type and method, which the combined masks below all contain.
    spurlHeaderMaskCommon = 15,
    // Common plus "input" (15 + 32). The bit stands for the parameter object itself, so it belongs
    // to the mask even for a command whose parameter mask is 0.
    spurlHeaderMaskCmd = 47,
    // Common plus "result" and "output" (15 + 16 + 64); of the combined masks this alone holds a
    // result.
    spurlHeaderMaskRsp = 95,
    // Common plus "notify" (15 + 128).
    spurlHeaderMaskNotification = 143,
    // The same value as the common mask: a nak has neither a result nor a parameter object. The
    // two cannot be told apart by mask, only by the message type.
    spurlHeaderMaskNak = 15,
} spurlHeaderMask;

// ---- Parameters: X(field suffix of the mask, wire name, kind) in bit order ----
// Kinds: Bool, Int, U64, Text, Mac, or the enumeration list whose names the
// value takes.
#define SPURL_PARAMS(X)                                                                                         \
    X(Enable, "enable", Bool)                                                                                   \
    X(LeftDepth, "leftDepth", Int)                                                                              \
    X(RightDepth, "rightDepth", Int)                                                                            \
    X(AccessoryPower, "accessoryPower", Power)                                                                  \
    X(LeftAccessoryPower, "leftAccessoryPower", Power)                                                          \
    X(RightAccessoryPower, "rightAccessoryPower", Power)                                                        \
    X(Mode, "mode", Mode)                                                                                       \
    X(Target, "target", Target)                                                                                 \
    X(Designation, "designation", Designation)                                                                  \
    X(LeftState, "leftState", State)                                                                            \
    X(RightState, "rightState", State)                                                                          \
    X(LedType, "ledType", Led)                                                                                  \
    X(LedIntensity, "ledIntensity", Intensity)                                                                  \
    X(PanelIntensity, "panelIntensity", Intensity)                                                              \
    X(MacAddress, "macAddress", Mac)                                                                            \
    X(PeerType, "peerType", Peer)                                                                               \
    X(DeviceName, "deviceName", Text)                                                                           \
    X(Version, "version", Int)                                                                                  \
    X(NumBytes, "numBytes", Int)                                                                                \
    X(Connected, "connected", Bool)                                                                             \
    X(Battery, "battery", Int)                                                                                  \
    X(SerialNumber, "serialNumber", Text)                                                                       \
    X(PairingEvent, "pairingEvent", PairingEvent)                                                               \
    X(Port, "port", Int)                                                                                        \
    X(AuthenticationKey, "encryptionKey", Int)                                                                  \
    X(AuthenticationData, "data", U64)

// The answer of three methods: GetDeviceInfo, QueryPort and DisconnectPort. The names in it are
// enumerators declared further down; that works because a macro is expanded where it is used,
// inside the spurlParamMask enumeration. With the present bit order the sum is 3916032.
#define SPURL_DEVICE_INFO_PARAMS                                                                                \
    (spurlParamMaskDesignation | spurlParamMaskMacAddress | spurlParamMaskPeerType | spurlParamMaskDeviceName | \
     spurlParamMaskVersion | spurlParamMaskConnected | spurlParamMaskBattery | spurlParamMaskSerialNumber)

// ---- Methods: X(name, wire name, command, response and notification
// parameters, answer kind, command served by this unit) in value order ----
// Never (spurlParamMaskError) marks a method without notifications.
#define SPURL_P(a) spurlParamMask##a
// One row defines a method completely. Rows of kind Result have the response mask 0, the other
// kinds carry parameters back. The five Notify rows take "enable" as their command and use the
// same mask for response and notification. A notification mask of 0 would mean a notification
// without parameters, which is why Error and not 0 marks a method that has none. Only
// GetDeviceInfo and AuthChallenge are Served. The answer kinds are spelled like the suffixes of
// spurlCallbackType.
#define SPURL_METHODS(X)                                                                                        \
    X(SetSpurlMode, "setSpurlMode", SPURL_P(Mode), 0, SPURL_P(Error), Result, Refused)                          \
    X(GetSpurlMode, "getSpurlMode", 0, SPURL_P(Mode), SPURL_P(Error), Mode, Refused)                            \
    X(NotifySpurlMode, "notifySpurlMode", SPURL_P(Enable), SPURL_P(Mode), SPURL_P(Mode), Mode, Refused)         \
    X(DeploySpurl, "deploySpurl", SPURL_P(Target), 0, SPURL_P(Error), Result, Refused)                          \
    X(RetractSpurl, "retractSpurl", SPURL_P(Target), 0, SPURL_P(Error), Result, Refused)                        \
    X(PauseSpurl, "pauseSpurl", SPURL_P(Target), 0, SPURL_P(Error), Result, Refused)                            \
    X(GetSpurlState, "getSpurlState", 0, SPURL_P(LeftState) | SPURL_P(RightState), SPURL_P(Error), State,       \
      Refused)                                                                                                  \
    X(NotifySpurlState, "notifySpurlState", SPURL_P(Enable), SPURL_P(LeftState) | SPURL_P(RightState),          \
      SPURL_P(LeftState) | SPURL_P(RightState), State, Refused)                                                 \
    X(GetSpurlDepth, "getSpurlDepth", 0, SPURL_P(LeftDepth) | SPURL_P(RightDepth), SPURL_P(Error), Depth,       \
      Refused)                                                                                                  \
    X(NotifySpurlDepth, "notifySpurlDepth", SPURL_P(Enable), SPURL_P(LeftDepth) | SPURL_P(RightDepth),          \
      SPURL_P(LeftDepth) | SPURL_P(RightDepth), Depth, Refused)                                                 \
    X(SetSpurlLeds, "setSpurlLeds", SPURL_P(LedType) | SPURL_P(LedIntensity), 0, SPURL_P(Error), Result,        \
      Refused)                                                                                                  \
    X(GetSpurlLeds, "getSpurlLeds", 0, SPURL_P(LedType) | SPURL_P(LedIntensity) | SPURL_P(PanelIntensity),      \
      SPURL_P(Error), Leds, Refused)                                                                            \
    X(NotifySpurlLeds, "notifySpurlLeds", SPURL_P(Enable),                                                      \
      SPURL_P(LedType) | SPURL_P(LedIntensity) | SPURL_P(PanelIntensity),                                       \
      SPURL_P(LedType) | SPURL_P(LedIntensity) | SPURL_P(PanelIntensity), Leds, Refused)                        \
    X(CycleSpurlLeds, "cycleSpurlLeds", 0, 0, SPURL_P(Error), Result, Refused)                                  \
    X(SetAccessoryPower, "setAccessoryPower", SPURL_P(Target) | SPURL_P(AccessoryPower), 0, SPURL_P(Error),     \
      Result, Refused)                                                                                          \
    X(GetAccessoryPower, "getAccessoryPower", 0, SPURL_P(LeftAccessoryPower) | SPURL_P(RightAccessoryPower),    \
      SPURL_P(Error), AccessoryPower, Refused)                                                                  \
    X(NotifyAccessoryPower, "notifyAccessoryPower", SPURL_P(Enable),                                            \
      SPURL_P(LeftAccessoryPower) | SPURL_P(RightAccessoryPower),                                               \
      SPURL_P(LeftAccessoryPower) | SPURL_P(RightAccessoryPower), AccessoryPower, Refused)                      \
    X(PairingEvent, "pairingEvent", SPURL_P(PairingEvent), 0, SPURL_P(Error), Result, Refused)                  \
    X(SetSpurlDesignation, "setSpurlDesignation", SPURL_P(Designation), 0, SPURL_P(Error), Result, Refused)     \
    X(ReverseSpurlDesignation, "reverseSpurlDesignation", 0, 0, SPURL_P(Error), Result, Refused)                \
    X(SetManualMode, "setManualMode", SPURL_P(Enable) | SPURL_P(Target), 0, SPURL_P(Error), Result, Refused)    \
    X(ForgetDevice, "forgetDevice", SPURL_P(MacAddress), 0, SPURL_P(Error), Result, Refused)                    \
    X(GetDeviceInfo, "getDeviceInfo", 0, SPURL_DEVICE_INFO_PARAMS, SPURL_P(Error), DeviceInfo, Served)          \
    X(StartSwUpdate, "startSwUpdate", SPURL_P(NumBytes), SPURL_P(NumBytes), SPURL_P(Error), SwUpdate, Refused)  \
    X(QueryPort, "queryPort", SPURL_P(Port), SPURL_DEVICE_INFO_PARAMS, SPURL_P(Error), DeviceInfo, Refused)     \
    X(DisconnectPort, "disconnectPort", SPURL_P(Port), SPURL_DEVICE_INFO_PARAMS, SPURL_P(Error), DeviceInfo,    \
      Refused)                                                                                                  \
    X(AuthChallenge, "authChallenge", SPURL_P(AuthenticationKey) | SPURL_P(AuthenticationData),                 \
      SPURL_P(AuthenticationData), SPURL_P(Error), Authentication, Served)

// Takes the name and swallows the other columns, so a column added to the table does not disturb
// the enumeration.
#define SPURL_METHOD_ENUMERATOR(name, ...) spurlMethod##name,
// The row order gives the number: spurlMethodSetSpurlMode is 0 and spurlMethodAuthChallenge 26. A
// zeroed message therefore reads as a SetSpurlMode command; "no method" has to be stored as -1.
typedef enum { spurlMethodUnknown = -1, SPURL_METHODS(SPURL_METHOD_ENUMERATOR) spurlMethodCount } spurlMethod;

// The position is taken first, in an enumeration of its own, because a macro cannot count rows;
// SPURL_PARAM_MASK then shifts 1 by it.
#define SPURL_PARAM_BIT(name, wire, kind) spurlParamMaskBit##name,
// 26 parameters take bits 0 to 25. The masks are kept in an int, so bits 26 to 30 remain before
// the sign bit is reached. A row inserted in the middle moves the bits of all rows after it.
enum spurlParamBit { SPURL_PARAMS(SPURL_PARAM_BIT) spurlParamBitCount };
// "mode" is the seventh row, so its bit number is 6 and its mask 1 << 6 = 64.
#define SPURL_PARAM_MASK(name, wire, kind) spurlParamMask##name = 1 << spurlParamMaskBit##name,
// Makes three masks per method from the table's columns. NotifySpurlMode gives a Cmd mask of 1
// (enable) and Rsp and Notify masks of 64 (mode). The suffixes also keep the method PairingEvent
// apart from the parameter PairingEvent, whose mask has the plain name.
#define SPURL_METHOD_MASKS(name, wire, cmd, rsp, notify, ...)                                                   \
    spurlParamMask##name##Cmd = (cmd), spurlParamMask##name##Rsp = (rsp), spurlParamMask##name##Notify = (notify),
// The order inside matters: the method masks are built from the parameter masks, and an enumerator
// can be used only after its own declaration, so SPURL_PARAMS must be expanded before
// SPURL_METHODS.
typedef enum {
    // As -1 this has every bit set, so a test for a single bit succeeds on it. Compare a mask with
    // spurlParamMaskError before testing its bits.
    spurlParamMaskError = -1,
    spurlParamMaskNone = 0,
    SPURL_PARAMS(SPURL_PARAM_MASK)
    SPURL_METHODS(SPURL_METHOD_MASKS)
    spurlParamMaskNak = 0,
} spurlParamMask;

// These checks stop the build when a table row is moved, added or lost by mistake. The first value
// is 1 << 25, the last parameter; the second adds bits 8, 14 to 17 and 19 to 21. A deliberate
// change of the tables has to update the numbers.
static_assert(spurlParamMaskAuthenticationData == 33554432 && spurlParamMaskGetDeviceInfoRsp == 3916032);
// Bit 6, and bits 9 and 10 (512 + 1024).
static_assert(spurlParamMaskSetSpurlModeCmd == 64 && spurlParamMaskGetSpurlStateRsp == 1536);
// Bits 24 and 25 (16777216 + 33554432), and the number of method rows.
static_assert(spurlParamMaskAuthChallengeCmd == 50331648 && spurlMethodCount == 27);

// ---- Addresses ----
typedef struct _tagBD_ADDR_t {
    // The fields run in the same order as the bytes of PLATFORM_bReadLocalBdAddr, so its byte 0
    // belongs here; text written from the most significant byte has to walk the fields backwards.
    U8 BD_ADDR0; // least significant; written last on the wire
    U8 BD_ADDR1;
    U8 BD_ADDR2;
    U8 BD_ADDR3;
    U8 BD_ADDR4;
    U8 BD_ADDR5; // most significant; written first
} BD_ADDR_t;

// A peer's link address; all zero (six bytes and channel) means no peer.
typedef struct {
    BD_ADDR_t addr;
    // With a four-byte aligned int there are two padding bytes before this field, so compare
    // addresses field by field and not as raw memory.
    int nChannel;
} spurlAddress;

// The parameters; each field counts only when its bit is in eSpurlParamMask.
typedef struct {
    // An int, because combining enumerators with | gives an int that C++ does not convert back to
    // the enumeration by itself. Zero is a real value for most fields below (power off, standard
    // mode, left), so a field read without testing its bit looks valid when the member was absent.
    int eSpurlParamMask;                       // spurlParamMask bits of the members present
    int nLeftDepth, nRightDepth;               // "leftDepth", "rightDepth"
    int nNumBytes;                             // "numBytes"
    // Version 2.5 is held as 2500.
    int nVersion;                              // "version", software version x 1000
    int nBattery;                              // "battery"
    int nPort;                                 // "port"
    // The field and its mask bit are named differently from the wire member:
    // spurlParamMaskAuthenticationKey guards it.
    int nKey;                                  // "encryptionKey", key index of the authentication
    // A command of AuthChallenge carries this together with nKey; its response carries this field
    // alone.
    U64 u64AuthData;                           // "data", challenge or answer
    // The value to set, used with eTarget by SetAccessoryPower. The two fields below report each
    // side separately and have their own bits.
    spurlPowerType eAccessoryPower;            // "accessoryPower"
    spurlPowerType eLeftAccessoryPower;        // "leftAccessoryPower"
    spurlPowerType eRightAccessoryPower;       // "rightAccessoryPower"
    spurlModeType eMode;                       // "mode"
    spurlTargetType eTarget;                   // "target"
    spurlDesignationType eDesignation;         // "designation"
    spurlStateType eLeftState, eRightState;    // "leftState", "rightState"
    spurlLedType eLedType;                     // "ledType"
    spurlIntensityType eLedIntensity;          // "ledIntensity"
    spurlIntensityType ePanelIntensity;        // "panelIntensity"
    BD_ADDR_t tBdMacAddress;                   // "macAddress"
    // The peer type that travels in the message, unlike eSpurlPeerType of spurlMessage.
    spurlPeerType ePeerType;                   // "peerType"
    spurlPairingEvent ePairingEvent;           // "pairingEvent"
    // One byte more than the longest name, for the terminator; a longer text has to be cut or
    // refused before it is copied here.
    char cDeviceName[33];                      // "deviceName", at most 32 characters
    char cSerialNumber[17];                    // "serialNumber", at most 16 characters
    BOOLEAN bEnable;                           // "enable"
    BOOLEAN bConnected;                        // "connected"
} spurlParams;

// One message in decoded form.
typedef struct {
    spurlAddress sSpurlAddress;    // destination of a message to send, source of a received one
    spurlPeerType eSpurlPeerType;  // set to spurlPeerTypeSpurl; not on the wire
    // Says which header members count, as eSpurlParamMask does for the parameters. A full
    // GetDeviceInfo response has 95 here and 3916032 there.
    int eSpurlHeaderMask;          // spurlHeaderMask bits of the header members present
    U32 u32ApiVer;                 // protocol version, 1
    U32 u32MsgId;                  // message id
    spurlMsgType eMsgType;
    spurlMethod eSpurlMethod;
    // Success is 0, so a zeroed message seems to report success; the field means something only
    // with spurlHeaderMaskResult set.
    spurlResultCode eSpurlResult;  // in responses
    spurlParams sSpurlParams;
    // The type is lost in the void pointer. It has to be cast back to the very callback type it
    // was stored from, which follows from the method's answer kind: a GetSpurlDepth answer needs
    // spurlDepthCallback. Calling it through another type is undefined behaviour.
    void *pfCallback;              // the sender's completion callback; not on the wire
    void *pParam;                  // its argument; not on the wire
} spurlMessage;

// ---- Callbacks ----
typedef enum {
    spurlCallbackTypeUnknown = -1,
    // Each value from here on stands for one callback signature below, in the same order, and
    // tells which type a stored callback pointer has.
    spurlCallbackTypeResult = 0,
    spurlCallbackTypeMode = 1,
    spurlCallbackTypeState = 2,
    spurlCallbackTypeDepth = 3,
    spurlCallbackTypeLeds = 4,
    spurlCallbackTypeAccessoryPower = 5,
    spurlCallbackTypeDeviceInfo = 6,
    spurlCallbackTypeSwUpdate = 7,
    spurlCallbackTypeAuthentication = 8,
} spurlCallbackType;

// The shared start of the nine callback types; a change here changes the signature of every
// handler. It has no comma at the end, so each use adds its own. The parameter mask is not among
// the arguments: a callback cannot tell an absent parameter from a zero one and has to look at
// eMsgType and eResult first.
#define SPURL_CALLBACK_HEAD spurlAddress *pAddress, U32 u32MsgId, spurlMsgType eMsgType, spurlMethod eMethod, \
                            spurlResultCode eResult
// For the methods whose response has no parameters: the result is the whole answer.
typedef int (*spurlResultCallback)(SPURL_CALLBACK_HEAD, void *pParam);
typedef int (*spurlModeCallback)(SPURL_CALLBACK_HEAD, spurlModeType eMode, void *pParam);
typedef int (*spurlStateCallback)(SPURL_CALLBACK_HEAD, spurlStateType eLeft, spurlStateType eRight, void *pParam);
typedef int (*spurlDepthCallback)(SPURL_CALLBACK_HEAD, int nLeftDepth, int nRightDepth, void *pParam);
typedef int (*spurlLedsCallback)(SPURL_CALLBACK_HEAD, spurlLedType eLedType, spurlIntensityType eLedIntensity,
                                 spurlIntensityType ePanelIntensity, void *pParam);
typedef int (*spurlAccessoryPowerCallback)(SPURL_CALLBACK_HEAD, spurlPowerType eLeft, spurlPowerType eRight,
                                           void *pParam);
// Serves three methods, so eMethod tells a GetDeviceInfo answer from one of QueryPort or
// DisconnectPort. The argument order differs from the field order of spurlParams, and nVersion and
// nBattery are both int, so the compiler does not notice if they are swapped.
typedef int (*spurlDeviceInfoCallback)(SPURL_CALLBACK_HEAD, BD_ADDR_t *pBdMacAddress, spurlPeerType ePeerType,
                                       const char *pcDeviceName, const char *pcSerialNumber, int nVersion,
                                       int nBattery, BOOLEAN bConnected, spurlDesignationType eDesignation,
                                       void *pParam);
typedef int (*spurlSwUpdateCallback)(SPURL_CALLBACK_HEAD, int nNumBytes, void *pParam);
typedef int (*spurlAuthenticationCallback)(SPURL_CALLBACK_HEAD, U64 u64AuthData, void *pParam);

// The host's transmit hook: every record to send leaves the module here.
typedef int (*spurlControlMsgCallback)(spurlMessage *pSpurlMsg, void *pParam);
// A handler of the execute table.
typedef int (*spurlMethodFunc)(spurlMessage *pSpurlMsg);
