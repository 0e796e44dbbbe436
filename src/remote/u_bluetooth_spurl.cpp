// The anchor-accessory protocol's messages: the wire names, finding a
// message in received bytes, parsing it against the method's parameter set,
// composing a record into text and handing a record to its handler.
#include "u_bluetooth_spurl.h"

#include <array>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "u_JSON_decoder.h"
#include "u_JSON_encoder.h"

namespace {

// Turns received bytes into message records and records back into text, with tables that pair each
// enumerated value with its wire name. A receiver first finds a complete object in its bytes, then
// parses it: the header decides method and type, and these decide which parameters must be
// present. A parsed record can go to the handler chosen by method and type. Composing walks the
// same tables the other way and writes the parameters whose bits are set in the record. The tables
// are constant and no other state is shared between calls.
struct NameEntry {
    int nValue;
    const char *pcName;
};

// The wire text is the enumerator's own spelling, so renaming an enumerator in one of these lists
// changes the protocol.
#define SPURL_NAME_ENTRY(name) {name, #name},
constexpr NameEntry s_spurlMsgTable[] = {{spurlMsgUnknown, "spurlMsgUnknown"}, SPURL_MSG_TYPES(SPURL_NAME_ENTRY)};
constexpr NameEntry s_spurlResultCodeTable[] = {{spurlResultUnknown, "spurlResultUnknown"},
                                                SPURL_RESULTS(SPURL_NAME_ENTRY)};
constexpr NameEntry s_spurlPowerTable[] = {{spurlPowerUnknown, "spurlPowerUnknown"}, SPURL_POWERS(SPURL_NAME_ENTRY)};
constexpr NameEntry s_spurlModeTable[] = {{spurlModeUnknown, "spurlModeUnknown"}, SPURL_MODES(SPURL_NAME_ENTRY)};
constexpr NameEntry s_spurlTargetTable[] = {{spurlTargetUnknown, "spurlTargetUnknown"},
                                            SPURL_TARGETS(SPURL_NAME_ENTRY)};
constexpr NameEntry s_spurlDesignationTable[] = {{spurlDesignationUnknown, "spurlDesignationUnknown"},
                                                 SPURL_DESIGNATIONS(SPURL_NAME_ENTRY)};
constexpr NameEntry s_spurlStateTable[] = {{spurlStateUnknown, "spurlStateUnknown"}, SPURL_STATES(SPURL_NAME_ENTRY)};
constexpr NameEntry s_spurlLedTable[] = {{spurlLedUnknown, "spurlLedUnknown"}, SPURL_LEDS(SPURL_NAME_ENTRY)};
constexpr NameEntry s_spurlIntensityTable[] = {{spurlIntensityUnknown, "spurlIntensityUnknown"},
                                               SPURL_INTENSITIES(SPURL_NAME_ENTRY)};
constexpr NameEntry s_spurlPeerTable[] = {{spurlPeerTypeUnknown, "spurlPeerTypeUnknown"},
                                          SPURL_PEERS(SPURL_NAME_ENTRY)};
constexpr NameEntry s_spurlPairingEventTable[] = {{spurlPairingEventUnknown, "spurlPairingEventUnknown"},
                                                  SPURL_PAIRING_EVENTS(SPURL_NAME_ENTRY)};
// Methods bring a wire text of their own, so here the enumerator and the name on the wire may
// differ.
#define SPURL_METHOD_ENTRY(name, wire, ...) {spurlMethod##name, wire},
constexpr NameEntry s_spurlMethodTable[] = {{spurlMethodUnknown, "spurlMethodUnknown"},
                                            SPURL_METHODS(SPURL_METHOD_ENTRY)};
// The order matters: composing takes the first five names by position, 0 for the version up to 4
// for the result. Parsing searches by name and does not depend on it.
constexpr NameEntry s_spurlHeaderTable[] = {
    {spurlHeaderMaskApiVer, "apiver"}, {spurlHeaderMaskMsgId, "id"},        {spurlHeaderMaskMsgType, "type"},
    {spurlHeaderMaskMethod, "method"}, {spurlHeaderMaskResult, "result"},   {spurlHeaderMaskInput, "input"},
    {spurlHeaderMaskOutput, "output"}, {spurlHeaderMaskNotify, "notify"},
};
#define SPURL_PARAM_ENTRY(name, wire, kind) {spurlParamMask##name, wire},
// Composing indexes this table with the bit number, so entry i must describe the parameter whose
// mask is 1 << i. There is no Unknown entry in front, since it would shift every index by one.
constexpr NameEntry s_spurlParamTable[] = {SPURL_PARAMS(SPURL_PARAM_ENTRY)};
// The method count includes the Unknown entry, so 28 entries mean 27 methods; the parameter table
// has no such entry and its 26 are all parameters. A changed list stops the build here until the
// numbers are adjusted on purpose.
static_assert(std::size(s_spurlMethodTable) == 28 && std::size(s_spurlParamTable) == 26);
static_assert(std::size(s_spurlStateTable) == 10 && std::size(s_spurlPeerTable) == 12);

// Linear search by exact, case-sensitive comparison. A null name and a name not in the table both
// give nUnknown, so the caller chooses a value that it can tell from a real entry.
template <std::size_t N>
int s_nValueOf(const NameEntry (&table)[N], int nUnknown, const char *pcName)
{
    if (pcName != nullptr) {
        for (const NameEntry &e : table) {
            if (std::strcmp(e.pcName, pcName) == 0) {
                return e.nValue;
            }
        }
    }
    return nUnknown;
}

// The reverse search compares whole values. For the mask tables this means that a combination of
// bits finds nothing and gives null; only a single member has a name.
template <std::size_t N>
const char *s_pcNameOf(const NameEntry (&table)[N], int nValue)
{
    for (const NameEntry &e : table) {
        if (e.nValue == nValue) {
            return e.pcName;
        }
    }
    return nullptr;
}

// The expected parameters of each method by message type (command,
// response, notification, negative acknowledgement).
#define SPURL_EXPECTED_ROW(name, wire, cmd, rsp, notify, ...) {(cmd), (rsp), (notify), spurlParamMaskNak},
// Rows are filled by position, so the method list must run in the order of the enumerators'
// values, and the four columns in the order of the message types. The parser compares these masks
// for equality, which makes every parameter listed here mandatory and every other one an error.
constexpr int s_spurlExpectedParamMask[spurlMethodCount][spurlMsgCount] = {SPURL_METHODS(SPURL_EXPECTED_ROW)};

// The handlers by method and message type.
using ExecuteTable = std::array<std::array<spurlMethodFunc, spurlMsgCount>, spurlMethodCount>;
// Built at compile time, so a method added to the list without a declared command and response
// handler fails to compile. Rows are placed by enumerator, not by their position in the list.
constexpr ExecuteTable s_MakeExecuteTable()
{
    ExecuteTable t{};
#define SPURL_EXECUTE_ROW(name, ...)                                                                            \
    t[spurlMethod##name] = {U_BLUETOOTH_SPURL_nHandle##name##Cmd, U_BLUETOOTH_SPURL_nHandle##name##Rsp,         \
                            U_BLUETOOTH_SPURL_nHandleError, U_BLUETOOTH_SPURL_nHandleNak};
    SPURL_METHODS(SPURL_EXECUTE_ROW)
    t[spurlMethodNotifySpurlMode][spurlMsgNotify] = U_BLUETOOTH_SPURL_nHandleNotifySpurlModeNotify;
    // The row macro gave every method the error handler for notifications. These assignments
    // replace it for the methods that have a real notification, so they must come after the macro.
    t[spurlMethodNotifySpurlState][spurlMsgNotify] = U_BLUETOOTH_SPURL_nHandleNotifySpurlStateNotify;
    t[spurlMethodNotifySpurlDepth][spurlMsgNotify] = U_BLUETOOTH_SPURL_nHandleNotifySpurlDepthNotify;
    t[spurlMethodNotifySpurlLeds][spurlMsgNotify] = U_BLUETOOTH_SPURL_nHandleNotifySpurlLedsNotify;
    t[spurlMethodNotifyAccessoryPower][spurlMsgNotify] = U_BLUETOOTH_SPURL_nHandleNotifyAccessoryPowerNotify;
    return t;
}
constexpr ExecuteTable s_spurlExecuteMethod = s_MakeExecuteTable();

// The header each message type must have exactly.
int s_nHeaderOf(spurlMsgType eType)
{
    // A message without a type member arrives here with the Unknown type and gets -1, a value that
    // stands for no header, so the comparison in the header parser fails.
    switch (eType) {
    case spurlMsgCmd: return spurlHeaderMaskCmd;
    case spurlMsgRsp: return spurlHeaderMaskRsp;
    case spurlMsgNotify: return spurlHeaderMaskNotification;
    case spurlMsgNak: return spurlHeaderMaskNak;
    default: return -1;
    }
}

// ---- Parsing ----

// A number without fraction, as the protocol's integers are.
bool s_bIsInteger(JSON_decoder jo)
{
    return JSON_util_get_type(jo) == JSON_TYPE_INT;
}

bool s_bIsText(JSON_decoder jo)
{
    return JSON_util_get_type(jo) == JSON_TYPE_STRING;
}

// A text naming an entry other than the Unknown one; the field becomes the
// value, -1 when the name is not known.
template <typename E, std::size_t N>
bool s_bParseName(JSON_decoder jo, const NameEntry (&table)[N], E *pe)
{
    // The type is checked first, so the string is read only from a text value. A number or an
    // object takes the same -1 path as an unknown name.
    const int n = s_bIsText(jo) ? s_nValueOf(table, -1, JSON_util_get_string(jo)) : -1;
    *pe = static_cast<E>(n);
    return n != -1;
}

bool s_bParseBoolean(JSON_decoder jo, BOOLEAN *pb)
{
    // The field is written in either case: a value of another type leaves FALSE in it and is
    // reported as a failure, so FALSE alone does not tell that the peer sent false.
    const JSON_type_t eType = JSON_util_get_type(jo);
    *pb = (eType == JSON_TYPE_BOOLEAN_TRUE) ? TRUE : FALSE;
    return eType == JSON_TYPE_BOOLEAN_TRUE || eType == JSON_TYPE_BOOLEAN_FALSE;
}

bool s_bParseInt(JSON_decoder jo, int *pn)
{
    // On failure the field keeps its earlier value, which is 0 when called from the parameter
    // parser.
    if (!s_bIsInteger(jo)) {
        return false;
    }
    *pn = JSON_util_get_int(jo);
    return true;
}

// A text that must fit its field (terminator included); longer ones fail
// rather than lose their end.
template <std::size_t N>
bool s_bParseText(JSON_decoder jo, char (&acField)[N])
{
    if (!s_bIsText(jo)) {
        return false;
    }
    const char *pc = JSON_util_get_string(jo);
    const std::size_t uLength = std::strlen(pc);
    // The terminator needs a place too: a field of 18 characters takes a text of 17 and refuses
    // one of 18. Nothing is copied on refusal, and on success uLength + 1 brings the terminator
    // along.
    if (uLength >= N) {
        return false;
    }
    std::memcpy(acField, pc, uLength + 1);
    return true;
}

bool s_bParseOneParam(JSON_decoder jo, int nBit, spurlParams *p)
{
    // The bit number selects both the field and the kind of value it accepts. A new parameter
    // needs a case here and one in composing; without this one it falls to the default and the
    // whole message is refused.
    switch (nBit) {
    case spurlParamMaskBitEnable: return s_bParseBoolean(jo, &p->bEnable);
    case spurlParamMaskBitConnected: return s_bParseBoolean(jo, &p->bConnected);
    case spurlParamMaskBitLeftDepth: return s_bParseInt(jo, &p->nLeftDepth);
    case spurlParamMaskBitRightDepth: return s_bParseInt(jo, &p->nRightDepth);
    case spurlParamMaskBitVersion: return s_bParseInt(jo, &p->nVersion);
    case spurlParamMaskBitNumBytes: return s_bParseInt(jo, &p->nNumBytes);
    case spurlParamMaskBitBattery: return s_bParseInt(jo, &p->nBattery);
    case spurlParamMaskBitPort: return s_bParseInt(jo, &p->nPort);
    case spurlParamMaskBitAuthenticationKey: return s_bParseInt(jo, &p->nKey);
    case spurlParamMaskBitAuthenticationData:
        // An unsigned 64-bit value: a minus sign is no such value.
        if (!s_bIsInteger(jo) || JSON_util_is_negative(jo)) {
            return false;
        }
        p->u64AuthData = JSON_util_get_int64(jo);
        return true;
    case spurlParamMaskBitAccessoryPower: return s_bParseName(jo, s_spurlPowerTable, &p->eAccessoryPower);
    case spurlParamMaskBitLeftAccessoryPower: return s_bParseName(jo, s_spurlPowerTable, &p->eLeftAccessoryPower);
    case spurlParamMaskBitRightAccessoryPower: return s_bParseName(jo, s_spurlPowerTable, &p->eRightAccessoryPower);
    case spurlParamMaskBitMode: return s_bParseName(jo, s_spurlModeTable, &p->eMode);
    case spurlParamMaskBitTarget: return s_bParseName(jo, s_spurlTargetTable, &p->eTarget);
    case spurlParamMaskBitDesignation: return s_bParseName(jo, s_spurlDesignationTable, &p->eDesignation);
    case spurlParamMaskBitLeftState: return s_bParseName(jo, s_spurlStateTable, &p->eLeftState);
    case spurlParamMaskBitRightState: return s_bParseName(jo, s_spurlStateTable, &p->eRightState);
    case spurlParamMaskBitLedType: return s_bParseName(jo, s_spurlLedTable, &p->eLedType);
    case spurlParamMaskBitLedIntensity: return s_bParseName(jo, s_spurlIntensityTable, &p->eLedIntensity);
    case spurlParamMaskBitPanelIntensity: return s_bParseName(jo, s_spurlIntensityTable, &p->ePanelIntensity);
    case spurlParamMaskBitPeerType: return s_bParseName(jo, s_spurlPeerTable, &p->ePeerType);
    case spurlParamMaskBitPairingEvent: return s_bParseName(jo, s_spurlPairingEventTable, &p->ePairingEvent);
    case spurlParamMaskBitDeviceName: return s_bParseText(jo, p->cDeviceName);
    case spurlParamMaskBitSerialNumber: return s_bParseText(jo, p->cSerialNumber);
    case spurlParamMaskBitMacAddress:
        // The address parser returns 0 for success, hence the comparison. It writes the field on
        // failure as well, with zeros.
        return s_bIsText(jo) && U_BLUETOOTH_SPURL_nParseMacAddress(JSON_util_get_string(jo), &p->tBdMacAddress) == 0;
    default: return false;
    }
}

// Turns a mask with exactly one bit into its number: 8 gives 3, while 0 and a mix such as 6 give
// -1. The parameter parser relies on the -1 to refuse member names that the table does not hold.
int s_nBitOf(int nMask)
{
    for (int i = 0; i < spurlParamBitCount; ++i) {
        if (nMask == (1 << i)) {
            return i;
        }
    }
    return -1;
}

// ---- Composing ----

// The parameters in the order they are written.
constexpr int s_anComposeOrder[] = {
    spurlParamMaskBitEnable,        spurlParamMaskBitLeftDepth,          spurlParamMaskBitRightDepth,
    spurlParamMaskBitAccessoryPower, spurlParamMaskBitLeftAccessoryPower, spurlParamMaskBitRightAccessoryPower,
    spurlParamMaskBitMode,          spurlParamMaskBitTarget,             spurlParamMaskBitDesignation,
    spurlParamMaskBitLeftState,     spurlParamMaskBitRightState,         spurlParamMaskBitLedType,
    spurlParamMaskBitLedIntensity,  spurlParamMaskBitPanelIntensity,     spurlParamMaskBitMacAddress,
    spurlParamMaskBitPeerType,      spurlParamMaskBitDeviceName,         spurlParamMaskBitVersion,
    spurlParamMaskBitNumBytes,      spurlParamMaskBitAuthenticationKey,  spurlParamMaskBitAuthenticationData,
    spurlParamMaskBitConnected,     spurlParamMaskBitBattery,            spurlParamMaskBitSerialNumber,
    spurlParamMaskBitPairingEvent,  spurlParamMaskBitPort,
};
// A parameter added to the list but not to this order would never be written; the count catches
// that. It does not notice one entry standing twice in place of another.
static_assert(std::size(s_anComposeOrder) == spurlParamBitCount);

// The name of an enumerated parameter's value; null when it has none.
const char *s_pcEnumName(int nBit, const spurlParams *p)
{
    // Serves the default branch of s_bComposeParam, so a parameter that has no case in either
    // function ends as null here and makes composing fail.
    switch (nBit) {
    case spurlParamMaskBitAccessoryPower: return s_pcNameOf(s_spurlPowerTable, p->eAccessoryPower);
    case spurlParamMaskBitLeftAccessoryPower: return s_pcNameOf(s_spurlPowerTable, p->eLeftAccessoryPower);
    case spurlParamMaskBitRightAccessoryPower: return s_pcNameOf(s_spurlPowerTable, p->eRightAccessoryPower);
    case spurlParamMaskBitMode: return s_pcNameOf(s_spurlModeTable, p->eMode);
    case spurlParamMaskBitTarget: return s_pcNameOf(s_spurlTargetTable, p->eTarget);
    case spurlParamMaskBitDesignation: return s_pcNameOf(s_spurlDesignationTable, p->eDesignation);
    case spurlParamMaskBitLeftState: return s_pcNameOf(s_spurlStateTable, p->eLeftState);
    case spurlParamMaskBitRightState: return s_pcNameOf(s_spurlStateTable, p->eRightState);
    case spurlParamMaskBitLedType: return s_pcNameOf(s_spurlLedTable, p->eLedType);
    case spurlParamMaskBitLedIntensity: return s_pcNameOf(s_spurlIntensityTable, p->eLedIntensity);
    case spurlParamMaskBitPanelIntensity: return s_pcNameOf(s_spurlIntensityTable, p->ePanelIntensity);
    case spurlParamMaskBitPeerType: return s_pcNameOf(s_spurlPeerTable, p->ePeerType);
    case spurlParamMaskBitPairingEvent: return s_pcNameOf(s_spurlPairingEventTable, p->ePairingEvent);
    default: return nullptr;
    }
}

// Writes one parameter; FALSE for an enumerated value without a name.
bool s_bComposeParam(JSON_encoder jc, FILE *fp, int nBit, const spurlParams *p)
{
    const char *pcName = s_spurlParamTable[nBit].pcName;
    // The plain integers differ only in their field, so their cases just set this pointer and
    // leave the switch. All other cases return inside it, which means the pointer is set whenever
    // the code after the switch runs.
    const int *pn = nullptr;
    switch (nBit) {
    case spurlParamMaskBitEnable:
    case spurlParamMaskBitConnected: {
        const BOOLEAN b = (nBit == spurlParamMaskBitEnable) ? p->bEnable : p->bConnected;
        JSON_encode(jc, b ? JSON_TYPE_BOOLEAN_TRUE : JSON_TYPE_BOOLEAN_FALSE, pcName, nullptr, fp);
        return true;
    }
    case spurlParamMaskBitLeftDepth: pn = &p->nLeftDepth; break;
    case spurlParamMaskBitRightDepth: pn = &p->nRightDepth; break;
    case spurlParamMaskBitVersion: pn = &p->nVersion; break;
    case spurlParamMaskBitNumBytes: pn = &p->nNumBytes; break;
    case spurlParamMaskBitBattery: pn = &p->nBattery; break;
    case spurlParamMaskBitPort: pn = &p->nPort; break;
    case spurlParamMaskBitAuthenticationKey: pn = &p->nKey; break;
    case spurlParamMaskBitAuthenticationData:
        JSON_encode(jc, JSON_TYPE_INT64, pcName, &p->u64AuthData, fp);
        return true;
    case spurlParamMaskBitDeviceName: JSON_encode(jc, JSON_TYPE_STRING, pcName, p->cDeviceName, fp); return true;
    case spurlParamMaskBitSerialNumber: JSON_encode(jc, JSON_TYPE_STRING, pcName, p->cSerialNumber, fp); return true;
    case spurlParamMaskBitMacAddress: {
        // Six pairs of digits and five separators make 17 characters, plus the terminator. The
        // buffer lives until the end of this block, long enough for the encoder call that reads
        // it.
        char acMac[18];
        JSON_encode(jc, JSON_TYPE_STRING, pcName, U_BLUETOOTH_SPURL_pcComposeMacAddress(&p->tBdMacAddress, acMac), fp);
        return true;
    }
    default: {
        const char *pcValue = s_pcEnumName(nBit, p);
        if (pcValue == nullptr) {
            return false;
        }
        JSON_encode(jc, JSON_TYPE_STRING, pcName, pcValue, fp);
        return true;
    }
    }
    // The encoder gets the number through an untyped pointer, so a copy with the exact 32-bit type
    // is handed over instead of the address of an int.
    const S32 s32 = *pn;
    JSON_encode(jc, JSON_TYPE_INT, pcName, &s32, fp);
    return true;
}

bool s_bComposeParams(JSON_encoder jc, FILE *fp, const spurlMessage *pMsg)
{
    const int nHeader = pMsg->eSpurlHeaderMask;
    // A header with none of the three members has no place for parameters, so nothing is written
    // and that counts as success, whatever the parameter mask holds.
    if ((nHeader & (spurlHeaderMaskInput | spurlHeaderMaskOutput | spurlHeaderMaskNotify)) == 0) {
        return true;
    }
    const char *pcMember = (nHeader & spurlHeaderMaskInput) ? "input" : (nHeader & spurlHeaderMaskOutput) ? "output" : "notify";
    const int nMask = pMsg->sSpurlParams.eSpurlParamMask;
    // An empty set is written as null, not as an empty object. The header parser accepts null for
    // the same members.
    if (nMask == 0) {
        JSON_encode(jc, JSON_TYPE_NULL, pcMember, nullptr, fp);
        return true;
    }
    JSON_encode(jc, JSON_TYPE_OBJECT, pcMember, nullptr, fp);
    // The order of the array decides the order in the text, and the mask only decides what is left
    // out. With a mask of Port and Enable, Enable comes first because it leads the array. The
    // first parameter that cannot be written ends the loop with the object still open; the caller
    // then discards the text.
    for (const int nBit : s_anComposeOrder) {
        if ((nMask & (1 << nBit)) != 0 && !s_bComposeParam(jc, fp, nBit, &pMsg->sSpurlParams)) {
            return false;
        }
    }
    JSON_encode(jc, JSON_TYPE_OBJECT_END, nullptr, nullptr, fp);
    return true;
}

bool s_bComposeTo(FILE *fp, const spurlMessage *pMsg)
{
    const char *pcType = s_pcNameOf(s_spurlMsgTable, pMsg->eMsgType);
    const char *pcMethod = s_pcNameOf(s_spurlMethodTable, pMsg->eSpurlMethod);
    const char *pcResult = s_pcNameOf(s_spurlResultCodeTable, pMsg->eSpurlResult);
    const bool bResult = (pMsg->eSpurlHeaderMask & spurlHeaderMaskResult) != 0;
    // Names are looked up before the encoder exists, so a record with a nameless value fails
    // without having written anything. A nameless result matters only if the header says that a
    // result is sent.
    if (pcType == nullptr || pcMethod == nullptr || (bResult && pcResult == nullptr)) {
        return false;
    }
    JSON_encoder jc = new_JSON_encoder(fp, JSON_TYPE_OBJECT);
    if (jc == nullptr) {
        return false;
    }
    const S32 s32ApiVer = static_cast<S32>(pMsg->u32ApiVer);
    const U64 u64Id = pMsg->u32MsgId; // unsigned: ids above 2^31 stay positive on the wire
    JSON_encode(jc, JSON_TYPE_INT, s_spurlHeaderTable[0].pcName, &s32ApiVer, fp);
    JSON_encode(jc, JSON_TYPE_INT64, s_spurlHeaderTable[1].pcName, &u64Id, fp);
    JSON_encode(jc, JSON_TYPE_STRING, s_spurlHeaderTable[2].pcName, pcType, fp);
    JSON_encode(jc, JSON_TYPE_STRING, s_spurlHeaderTable[3].pcName, pcMethod, fp);
    if (bResult) {
        JSON_encode(jc, JSON_TYPE_STRING, s_spurlHeaderTable[4].pcName, pcResult, fp);
    }
    // The outcome is kept rather than returned at once, so that the encoder is finished on the
    // failure path too.
    const bool bOk = s_bComposeParams(jc, fp, pMsg);
    JSON_encoder_done(jc, fp, JSON_TYPE_OBJECT);
    return bOk;
}

} // namespace

// ---- Names ----

spurlHeaderMask U_BLUETOOTH_SPURL_eParseSpurlHeader(const char *pc) { return static_cast<spurlHeaderMask>(s_nValueOf(s_spurlHeaderTable, spurlHeaderMaskUnknown, pc)); }
// These wrappers give -1, cast to the enumeration, for a null or unknown name. Callers must test
// for it before using the value as an index.
spurlMsgType U_BLUETOOTH_SPURL_eParseSpurlMsg(const char *pc) { return static_cast<spurlMsgType>(s_nValueOf(s_spurlMsgTable, -1, pc)); }
spurlMethod U_BLUETOOTH_SPURL_eParseSpurlMethod(const char *pc) { return static_cast<spurlMethod>(s_nValueOf(s_spurlMethodTable, -1, pc)); }
spurlResultCode U_BLUETOOTH_SPURL_eParseSpurlResultCode(const char *pc) { return static_cast<spurlResultCode>(s_nValueOf(s_spurlResultCodeTable, -1, pc)); }
// Parameters are masks, so an unknown name gives the None value here instead of -1, which as a
// mask would have every bit set.
spurlParamMask U_BLUETOOTH_SPURL_eParseSpurlParam(const char *pc) { return static_cast<spurlParamMask>(s_nValueOf(s_spurlParamTable, spurlParamMaskNone, pc)); }
spurlPowerType U_BLUETOOTH_SPURL_eParseSpurlPower(const char *pc) { return static_cast<spurlPowerType>(s_nValueOf(s_spurlPowerTable, -1, pc)); }
spurlModeType U_BLUETOOTH_SPURL_eParseSpurlMode(const char *pc) { return static_cast<spurlModeType>(s_nValueOf(s_spurlModeTable, -1, pc)); }
spurlTargetType U_BLUETOOTH_SPURL_eParseSpurlTarget(const char *pc) { return static_cast<spurlTargetType>(s_nValueOf(s_spurlTargetTable, -1, pc)); }
spurlDesignationType U_BLUETOOTH_SPURL_eParseSpurlDesignation(const char *pc) { return static_cast<spurlDesignationType>(s_nValueOf(s_spurlDesignationTable, -1, pc)); }
spurlStateType U_BLUETOOTH_SPURL_eParseSpurlState(const char *pc) { return static_cast<spurlStateType>(s_nValueOf(s_spurlStateTable, -1, pc)); }
spurlLedType U_BLUETOOTH_SPURL_eParseSpurlLed(const char *pc) { return static_cast<spurlLedType>(s_nValueOf(s_spurlLedTable, -1, pc)); }
spurlIntensityType U_BLUETOOTH_SPURL_eParseSpurlIntensity(const char *pc) { return static_cast<spurlIntensityType>(s_nValueOf(s_spurlIntensityTable, -1, pc)); }
spurlPeerType U_BLUETOOTH_SPURL_eParseSpurlPeer(const char *pc) { return static_cast<spurlPeerType>(s_nValueOf(s_spurlPeerTable, -1, pc)); }
spurlPairingEvent U_BLUETOOTH_SPURL_eParseSpurlPairingEvent(const char *pc) { return static_cast<spurlPairingEvent>(s_nValueOf(s_spurlPairingEventTable, -1, pc)); }
// The wrappers from here on give null for a value that is not in the table, so the result needs a
// check before it is printed or compared. The strings are literals and must not be freed.
const char *U_BLUETOOTH_SPURL_pcComposeSpurlHeader(spurlHeaderMask e) { return s_pcNameOf(s_spurlHeaderTable, e); }
const char *U_BLUETOOTH_SPURL_pcComposeSpurlMsg(spurlMsgType e) { return s_pcNameOf(s_spurlMsgTable, e); }
const char *U_BLUETOOTH_SPURL_pcComposeSpurlMethod(spurlMethod e) { return s_pcNameOf(s_spurlMethodTable, e); }
const char *U_BLUETOOTH_SPURL_pcComposeSpurlResultCode(spurlResultCode e) { return s_pcNameOf(s_spurlResultCodeTable, e); }
const char *U_BLUETOOTH_SPURL_pcComposeSpurlParam(spurlParamMask e) { return s_pcNameOf(s_spurlParamTable, e); }
const char *U_BLUETOOTH_SPURL_pcComposeSpurlPower(spurlPowerType e) { return s_pcNameOf(s_spurlPowerTable, e); }
const char *U_BLUETOOTH_SPURL_pcComposeSpurlMode(spurlModeType e) { return s_pcNameOf(s_spurlModeTable, e); }
const char *U_BLUETOOTH_SPURL_pcComposeSpurlTarget(spurlTargetType e) { return s_pcNameOf(s_spurlTargetTable, e); }
const char *U_BLUETOOTH_SPURL_pcComposeSpurlDesignation(spurlDesignationType e) { return s_pcNameOf(s_spurlDesignationTable, e); }
const char *U_BLUETOOTH_SPURL_pcComposeSpurlState(spurlStateType e) { return s_pcNameOf(s_spurlStateTable, e); }
const char *U_BLUETOOTH_SPURL_pcComposeSpurlLed(spurlLedType e) { return s_pcNameOf(s_spurlLedTable, e); }
const char *U_BLUETOOTH_SPURL_pcComposeSpurlIntensity(spurlIntensityType e) { return s_pcNameOf(s_spurlIntensityTable, e); }
const char *U_BLUETOOTH_SPURL_pcComposeSpurlPeer(spurlPeerType e) { return s_pcNameOf(s_spurlPeerTable, e); }
const char *U_BLUETOOTH_SPURL_pcComposeSpurlPairingEvent(spurlPairingEvent e) { return s_pcNameOf(s_spurlPairingEventTable, e); }

int U_BLUETOOTH_SPURL_nParseMacAddress(const char *pcText, BD_ADDR_t *pBdAddr)
{
    U8 au8[6] = {};
    const char *p = pcText;
    bool bOk = (p != nullptr);
    for (int i = 0; i < 6 && bOk; ++i) {
        int nDigits = 0;
        unsigned uValue = 0;
        for (; std::isxdigit(static_cast<unsigned char>(*p)); ++p, ++nDigits) {
            // Setting bit 0x20 turns capital letters into small ones and leaves digits as they
            // are, so one subtraction serves both cases. For "1B" the value goes from 1 to (1 <<
            // 4) | 11 = 27.
            const char c = static_cast<char>(*p | 0x20);
            uValue = (uValue << 4) | static_cast<unsigned>(c <= '9' ? c - '0' : c - 'a' + 10);
        }
        au8[i] = static_cast<U8>(uValue);
        bOk = nDigits > 0;
        // The second character is looked at only if the first is not the terminator, so the test
        // does not read past the end of the text. When the test fails the loop stops before the
        // advanced pointer is used again.
        if (bOk && i < 5) { // one separator, whatever it is, and more text after it
            bOk = (p[0] != '\0' && p[1] != '\0');
            ++p;
        }
    }
    if (!bOk) {
        // Bytes read before the fault are dropped, so a caller sees either the full address or
        // zeros, never a mixture of the two.
        std::memset(au8, 0, sizeof au8);
    }
    // The text starts with the highest byte: in "A1:B2:C3:D4:E5:F6" the A1 goes to BD_ADDR5 and
    // the F6 to BD_ADDR0. Composing prints them in the same order, so both functions must change
    // together.
    pBdAddr->BD_ADDR5 = au8[0];
    pBdAddr->BD_ADDR4 = au8[1];
    pBdAddr->BD_ADDR3 = au8[2];
    pBdAddr->BD_ADDR2 = au8[3];
    pBdAddr->BD_ADDR1 = au8[4];
    pBdAddr->BD_ADDR0 = au8[5];
    return bOk ? 0 : -1;
}

const char *U_BLUETOOTH_SPURL_pcComposeMacAddress(const BD_ADDR_t *pBdAddr, char *pcText)
{
    // The caller's buffer must hold at least 18 characters, as its size is not passed in.
    // Returning the same pointer lets the call stand directly as an argument.
    std::snprintf(pcText, 18, "%02X:%02X:%02X:%02X:%02X:%02X", pBdAddr->BD_ADDR5, pBdAddr->BD_ADDR4,
                  pBdAddr->BD_ADDR3, pBdAddr->BD_ADDR2, pBdAddr->BD_ADDR1, pBdAddr->BD_ADDR0);
    return pcText;
}

int U_BLUETOOTH_SPURL_nExpectedParams(spurlMethod eMethod, spurlMsgType eType)
{
    // Both values may be -1 after a failed name lookup, so the lower bounds matter as much as the
    // upper ones. The error mask tells the parser that no set of parameters is right for this
    // pair.
    if (eMethod < 0 || eMethod >= spurlMethodCount || eType < 0 || eType >= spurlMsgCount) {
        return spurlParamMaskError;
    }
    return s_spurlExpectedParamMask[eMethod][eType];
}

// ---- Finding, parsing, executing, composing ----

BOOLEAN U_BLUETOOTH_SPURL_bCompleteSpurlMessage(const U8 *pu8Data, int nDataSize, int *pnStartIndex,
                                                int *pnMessageSize)
{
    *pnStartIndex = 0;
    *pnMessageSize = 0;
    if (pu8Data == nullptr || nDataSize <= 0) {
        return FALSE;
    }
    const void *pvBrace = std::memchr(pu8Data, '{', static_cast<std::size_t>(nDataSize));
    if (pvBrace == nullptr) {
        return FALSE;
    }
    // The start is reported even if the object turns out to be incomplete, so a caller can tell
    // bytes in front of the object from those it must keep while waiting for the rest.
    const int nStart = static_cast<int>(static_cast<const U8 *>(pvBrace) - pu8Data);
    *pnStartIndex = nStart;
    // Braces count wherever they stand, inside strings too: the peers send
    // no braces in their texts.
    int nDepth = 0;
    // In xx{"a":{}} the start is 2 and the depth goes 1, 2, 1, 0 at positions 2, 7, 8 and 9, so
    // the size is 9 - 2 + 1 = 8. Bytes after the closing brace are not looked at; they may belong
    // to the next message.
    for (int i = nStart; i < nDataSize; ++i) {
        if (pu8Data[i] == '{') {
            ++nDepth;
        } else if (pu8Data[i] == '}' && --nDepth == 0) {
            *pnMessageSize = i - nStart + 1;
            return TRUE;
        }
    }
    return FALSE;
}

static int U_BLUETOOTH_SPURL_nParseSpurlHeader(JSON_decoder jo, spurlMessage *pMsg, JSON_decoder *pParamObject)
{
    // Every header field gets a defined value first, because the loop below can stop at any member
    // and the members may come in any order.
    pMsg->eSpurlHeaderMask = spurlHeaderMaskUnknown;
    pMsg->u32ApiVer = 0;
    pMsg->u32MsgId = 0;
    pMsg->eMsgType = spurlMsgUnknown;
    pMsg->eSpurlMethod = spurlMethodUnknown;
    pMsg->eSpurlResult = spurlResultInvalidHeader; // a negative acknowledgement keeps it
    *pParamObject = nullptr;
    for (int i = 0; i < JSON_util_get_child_count(jo); ++i) {
        JSON_decoder child = JSON_util_get_child(jo, i);
        const spurlHeaderMask eMember = U_BLUETOOTH_SPURL_eParseSpurlHeader(JSON_util_get_key(child));
        bool bOk = true;
        switch (eMember) {
        case spurlHeaderMaskApiVer:
            // The version is compared at 64 bits before the field is set, so a large number cannot
            // be cut down to 1 and pass.
            bOk = s_bIsInteger(child) && JSON_util_get_int64(child) == 1;
            pMsg->u32ApiVer = bOk ? 1 : 0;
            break;
        case spurlHeaderMaskMsgId:
            bOk = s_bIsInteger(child);
            // Read at 64 bits and then stored unsigned, so an id such as 3000000000, which does
            // not fit a signed 32-bit number, comes through unchanged and can be sent back as it
            // was.
            pMsg->u32MsgId = bOk ? static_cast<U32>(JSON_util_get_int64(child)) : 0;
            break;
        case spurlHeaderMaskMsgType: bOk = s_bParseName(child, s_spurlMsgTable, &pMsg->eMsgType); break;
        case spurlHeaderMaskMethod: bOk = s_bParseName(child, s_spurlMethodTable, &pMsg->eSpurlMethod); break;
        case spurlHeaderMaskResult: bOk = s_bParseName(child, s_spurlResultCodeTable, &pMsg->eSpurlResult); break;
        case spurlHeaderMaskInput:
        case spurlHeaderMaskOutput:
        case spurlHeaderMaskNotify: {
            const JSON_type_t eType = JSON_util_get_type(child);
            // Null stands for a message without parameters and leaves the caller's object pointer
            // null. A text, number or list in this place ends the parsing.
            bOk = (eType == JSON_TYPE_OBJECT || eType == JSON_TYPE_NULL);
            *pParamObject = (eType == JSON_TYPE_OBJECT) ? child : nullptr;
            break;
        }
        default: bOk = false; break;
        }
        if (!bOk) {
            return -1;
        }
        pMsg->eSpurlHeaderMask |= eMember;
    }
    // Equality refuses both a missing member and one that does not belong to the type. It can be
    // tested only after the loop, since the type may be the last member to arrive.
    return pMsg->eSpurlHeaderMask == s_nHeaderOf(pMsg->eMsgType) ? 0 : -1;
}

static int U_BLUETOOTH_SPURL_nParseSpurlParams(JSON_decoder params, spurlMethod eMethod, spurlMsgType eType,
                                        spurlParams *p)
{
    std::memset(p, 0, sizeof *p);
    // After the memset the enumerated fields would hold 0, which could pass for a value the peer
    // sent. Unknown marks them as not received.
    p->eAccessoryPower = p->eLeftAccessoryPower = p->eRightAccessoryPower = spurlPowerUnknown;
    p->eMode = spurlModeUnknown;
    p->eTarget = spurlTargetUnknown;
    p->eDesignation = spurlDesignationUnknown;
    p->eLeftState = p->eRightState = spurlStateUnknown;
    p->eLedType = spurlLedUnknown;
    p->eLedIntensity = p->ePanelIntensity = spurlIntensityUnknown;
    p->ePeerType = spurlPeerTypeUnknown;
    p->ePairingEvent = spurlPairingEventUnknown;
    for (int i = 0; i < JSON_util_get_child_count(params); ++i) {
        JSON_decoder child = JSON_util_get_child(params, i);
        const int nBit = s_nBitOf(U_BLUETOOTH_SPURL_eParseSpurlParam(JSON_util_get_key(child)));
        // The lookup comes first, because a negative number is no valid shift for the line below.
        // One unknown name or one value of the wrong kind refuses the whole message, not just that
        // parameter.
        if (nBit < 0 || !s_bParseOneParam(child, nBit, p)) {
            return -1;
        }
        p->eSpurlParamMask |= 1 << nBit;
    }
    const int nExpected = U_BLUETOOTH_SPURL_nExpectedParams(eMethod, eType);
    // The error mask is excluded separately, so that it can never count as a match with the
    // collected bits.
    return (nExpected != spurlParamMaskError && p->eSpurlParamMask == nExpected) ? 0 : -1;
}

int U_BLUETOOTH_SPURL_nParseSpurlMessage(const spurlAddress *pSrcAddress, const U8 *pu8Data, int nDataSize,
                                         spurlMessage *pSpurlMsg)
{
    if (pSpurlMsg == nullptr) {
        return -1;
    }
    // Cleared before the input is checked, so after a failure the record holds no data from an
    // earlier message. It may hold the part of the new message that was read, which makes the
    // return value the only sign of a valid record.
    std::memset(pSpurlMsg, 0, sizeof *pSpurlMsg);
    if (pSrcAddress != nullptr) {
        pSpurlMsg->sSpurlAddress = *pSrcAddress;
    }
    pSpurlMsg->eSpurlPeerType = spurlPeerTypeSpurl;
    // The text must end within the bytes handed over.
    if (pu8Data == nullptr || nDataSize <= 0 || std::memchr(pu8Data, '\0', static_cast<std::size_t>(nDataSize)) == nullptr) {
        return -1;
    }
    // The decoder gets no length and reads up to the terminator. nDataSize must therefore count
    // it: a message of 40 characters needs 41 bytes handed over.
    JSON_decoder jo = new_JSON_decoder(reinterpret_cast<const char *>(pu8Data));
    if (jo == nullptr) {
        return -1;
    }
    int nResult = -1;
    JSON_decoder params = nullptr;
    // The order of the tests matters: the type is known to be an object before its children are
    // counted. Fewer than four members are refused without looking at them.
    if (JSON_util_get_type(jo) == JSON_TYPE_OBJECT && JSON_util_get_child_count(jo) > 3 &&
        U_BLUETOOTH_SPURL_nParseSpurlHeader(jo, pSpurlMsg, &params) == 0) {
        nResult = (params == nullptr) ? 0
                                      : U_BLUETOOTH_SPURL_nParseSpurlParams(params, pSpurlMsg->eSpurlMethod,
                                                                            pSpurlMsg->eMsgType, &pSpurlMsg->sSpurlParams);
    }
    // params points to a child of jo, so the decoder is released only after the parameters have
    // been read, and this line is reached on every path once the decoder exists.
    JSON_decoder_done(jo);
    return nResult;
}

int U_BLUETOOTH_SPURL_nExecuteSpurlMessage(spurlMessage *pSpurlMsg)
{
    // A record whose parsing failed can hold the Unknown method or type, and both are used as
    // indexes below. The -1 from here cannot be told from a -1 that a handler returns, since the
    // handler's result is passed on as it is.
    if (pSpurlMsg == nullptr || pSpurlMsg->eSpurlMethod < 0 || pSpurlMsg->eSpurlMethod >= spurlMethodCount ||
        pSpurlMsg->eMsgType < 0 || pSpurlMsg->eMsgType >= spurlMsgCount) {
        return -1;
    }
    return s_spurlExecuteMethod[pSpurlMsg->eSpurlMethod][pSpurlMsg->eMsgType](pSpurlMsg);
}

int U_BLUETOOTH_SPURL_nComposeSpurlMessage(const spurlMessage *pSpurlMsg, U8 *pu8Buffer, int nBufferSize)
{
    if (pSpurlMsg == nullptr || pu8Buffer == nullptr || nBufferSize < 0) {
        return -1;
    }
    // Composed in memory: a file shared by every composition would let two
    // hosts, or a leftover text, mix messages.
    char *pcText = nullptr;
    std::size_t uSize = 0;
    // The stream allocates and grows the text itself, so its length need not be known beforehand.
    // Each call has its own stream and buffer.
    FILE *fp = open_memstream(&pcText, &uSize);
    if (fp == nullptr) {
        return -1;
    }
    const bool bOk = s_bComposeTo(fp, pSpurlMsg);
    // The text pointer and the size are valid only after the stream has been flushed or closed, so
    // this must come before both are read.
    std::fclose(fp);
    int nResult = -1;
    // The size does not count a terminator and none is copied: a text of 40 bytes fits a buffer of
    // 40 and gives 40. A caller that passes the result to the parser has to add the terminator. If
    // the text is too long or composing failed, the buffer stays untouched.
    if (bOk && uSize <= static_cast<std::size_t>(nBufferSize)) {
        std::memcpy(pu8Buffer, pcText, uSize);
        nResult = static_cast<int>(uSize);
    }
    // Closing the stream does not release the text, so it is freed here for success and failure
    // alike.
    std::free(pcText);
    return nResult;
}
