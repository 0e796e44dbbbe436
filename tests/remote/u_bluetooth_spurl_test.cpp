// The anchor-accessory protocol with the test as its host: bytes in through
// framing, parsing and execution, records out through the transmit hook.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "test_keys.h"
#include "u_bluetooth_spurl.h"
#include "u_modularmath.h"

namespace {

// The address bytes are listed from BD_ADDR0 up, while text starts with BD_ADDR5, so this peer
// reads 11:22:33:44:55:66.
const spurlAddress s_peer = {{0x66, 0x55, 0x44, 0x33, 0x22, 0x11}, 3};

// The host's side: every record handed to the hook, composed.
std::vector<spurlMessage> s_vSent;
// Runs parallel to s_vSent: entry i is the wire text of record i, so both have to be cleared
// together.
std::vector<std::string> s_vSentText;

// Stands in for the transport. It keeps the record itself, for checks on its fields, and the
// composed text, which tests can parse again as the host would.
int s_nHook(spurlMessage *pMsg, void *)
{
    s_vSent.push_back(*pMsg);
    U8 au8[2048];
    const int n = U_BLUETOOTH_SPURL_nComposeSpurlMessage(pMsg, au8, sizeof au8);
    EXPECT_GT(n, 0);
    // A failed composition still adds an entry, an empty string, so the indices of the two vectors
    // stay in step.
    s_vSentText.emplace_back(reinterpret_cast<char *>(au8), n > 0 ? static_cast<std::size_t>(n) : 0);
    return 0;
}

int s_nParse(const std::string &sText, spurlMessage *pMsg)
{
    // The length counts the terminating zero that c_str() supplies; the parser expects it as part
    // of the message.
    return U_BLUETOOTH_SPURL_nParseSpurlMessage(&s_peer, reinterpret_cast<const U8 *>(sText.c_str()),
                                                static_cast<int>(sText.size() + 1), pMsg);
}

// A received text: parsed and executed; the handler's result.
int s_nReceive(const std::string &sText)
{
    spurlMessage msg;
    EXPECT_EQ(s_nParse(sText, &msg), 0) << sText;
    // The handler's result passes through unchanged: 5 means s_nResultCb ran, and -1 that the
    // message was refused or no callback was found for it.
    return U_BLUETOOTH_SPURL_nExecuteSpurlMessage(&msg);
}

// Leaves the JSON object open after the four common members. The caller appends "result" and
// "input", "output" or "notify" where needed, and the closing brace; a negative acknowledgement
// needs only the brace.
std::string s_sHeader(const char *pcType, const char *pcMethod, U32 u32Id)
{
    return std::string(R"({"apiver":1,"id":)") + std::to_string(u32Id) + R"(,"type":")" + pcType +
           R"(","method":")" + pcMethod + "\"";
}

// What a callback saw, reached through the user pointer given at registration. One type serves all
// the callbacks, so nLeft and nRight hold states, depths or, for device information, the version
// in nLeft. The module keeps a plain pointer to it, so it must outlive its table entry or that
// entry must be cleared.
struct Call {
    int nCount = 0;
    spurlResultCode eResult = spurlResultUnknown;
    int nLeft = 0, nRight = 0;
    U64 u64Data = 0;
};

int s_nResultCb(spurlAddress *, U32, spurlMsgType, spurlMethod, spurlResultCode e, void *pv)
{
    auto *p = static_cast<Call *>(pv);
    ++p->nCount;
    p->eResult = e;
    // A value other than 0 and -1, so a test can tell that this callback ran and that its result
    // came back through the execution.
    return 5;
}

int s_nStateCb(spurlAddress *, U32, spurlMsgType, spurlMethod, spurlResultCode e, spurlStateType l, spurlStateType r,
               void *pv)
{
    auto *p = static_cast<Call *>(pv);
    ++p->nCount;
    p->eResult = e;
    p->nLeft = l;
    p->nRight = r;
    return 0;
}

int s_nDepthCb(spurlAddress *, U32, spurlMsgType, spurlMethod, spurlResultCode e, int l, int r, void *pv)
{
    auto *p = static_cast<Call *>(pv);
    ++p->nCount;
    p->eResult = e;
    p->nLeft = l;
    p->nRight = r;
    return 0;
}

// Of the device's details only the version is kept; together with the result and the count it is
// enough to follow a listing.
int s_nDeviceCb(spurlAddress *, U32, spurlMsgType, spurlMethod, spurlResultCode e, BD_ADDR_t *, spurlPeerType, const char *,
                const char *, int nVersion, int, BOOLEAN, spurlDesignationType, void *pv)
{
    auto *p = static_cast<Call *>(pv);
    ++p->nCount;
    p->eResult = e;
    p->nLeft = nVersion;
    return 0;
}

int s_nAuthCb(spurlAddress *, U32, spurlMsgType, spurlMethod, spurlResultCode e, U64 u64, void *pv)
{
    auto *p = static_cast<Call *>(pv);
    ++p->nCount;
    p->eResult = e;
    p->u64Data = u64;
    return 0;
}

class Spurl : public ::testing::Test {
protected:
    // The callback table and the hook live in the module and outlast a test. Entries left over
    // would point to Call objects of a finished test, and ComposedCommands ends with the hook
    // removed, so both are set up again here. Message ids are not reset, so tests read them from
    // the sent records.
    void SetUp() override
    {
        U_BLUETOOTH_SPURL_nClearAllCallbacks(&s_peer);
        U_BLUETOOTH_SPURL_nSetSpurlControlMsgCallback(s_nHook, nullptr);
        s_vSent.clear();
        s_vSentText.clear();
    }
};

// One set of parameter values for a mask: each member with a valid value.
std::string s_sParams(int nMask)
{
    // Indexed by bit number, so the order has to follow the bits of spurlParamMask, with an entry
    // for each bit below spurlParamBitCount. The raw strings include their own quotes: names and
    // texts reach the JSON quoted, numbers and booleans bare. The last value is 2^64 - 1, the
    // largest a U64 holds.
    static const char *const apcValues[] = {
        "true", "3", "4", R"("spurlPowerOn")", R"("spurlPowerOff")", R"("spurlPowerOn")", R"("spurlModeSoftBottom")",
        R"("spurlTargetAll")", R"("spurlDesignationRight")", R"("spurlStateDeployed")", R"("spurlStateHome")",
        R"("spurlLedAccent")", R"("spurlIntensityLow")", R"("spurlIntensityHigh")", R"("01:23:45:67:89:AB")",
        R"("spurlPeerTypeKyrel")", R"("anchor")", "2110", "512", "false", "77", R"("SN1")",
        R"("spurlPairingEventTimeout")", "2", "9", "18446744073709551615"};
    std::string s = "{";
    for (int nBit = 0; nBit < spurlParamBitCount; ++nBit) {
        if (nMask & (1 << nBit)) {
            // The comma is left out while s is still just "{". A mask of 5, bits 0 and 2, gives
            // two members with the values true and 4; a mask of 0 gives "{}".
            s += (s.size() > 1 ? "," : "") + std::string("\"") +
                 U_BLUETOOTH_SPURL_pcComposeSpurlParam(static_cast<spurlParamMask>(1 << nBit)) + "\":" + apcValues[nBit];
        }
    }
    return s + "}";
}

} // namespace

TEST_F(Spurl, Framing)
{
    // In the first case the object starts after "xx" and its 13 bytes end at the matching outer
    // brace, not at the first closing one. The second lacks one brace: the start is already
    // reported as 2, but the size stays 0 until the object is complete.
    const struct {
        const char *pc;
        BOOLEAN b;
        int nStart, nSize;
    } cases[] = {{R"(xx{"a":{"b":1}}yy)", TRUE, 2, 13}, {R"(xx{"a":{"b":1})", FALSE, 2, 0}, {"no brace", FALSE, 0, 0},
                 {"", FALSE, 0, 0}};
    for (const auto &c : cases) {
        // Starting at -1 shows that both outputs are written even when no message is found.
        int nStart = -1, nSize = -1;
        EXPECT_EQ(U_BLUETOOTH_SPURL_bCompleteSpurlMessage(reinterpret_cast<const U8 *>(c.pc),
                                                          static_cast<int>(std::strlen(c.pc)), &nStart, &nSize),
                  c.b)
            << c.pc;
        EXPECT_EQ(nStart, c.nStart) << c.pc;
        EXPECT_EQ(nSize, c.nSize) << c.pc;
    }
}

// Every method and message type from the expected-parameter table: exactly
// the set parses, one member more or less is refused, Never refuses any.
TEST_F(Spurl, ExpectedParameterSets)
{
    // Indexed by spurlMsgType, as is apcMembers below, so both must keep the order of that
    // enumeration.
    const char *const apcTypes[] = {"spurlMsgCmd", "spurlMsgRsp", "spurlMsgNotify", "spurlMsgNak"};
    const char *const apcMembers[] = {"input", "output", "notify", nullptr};
    for (int m = 0; m < spurlMethodCount; ++m) {
        const char *pcMethod = U_BLUETOOTH_SPURL_pcComposeSpurlMethod(static_cast<spurlMethod>(m));
        for (int t = 0; t < spurlMsgCount; ++t) {
            // A positive value is the exact set of parameters, 0 means none, and
            // spurlParamMaskError marks a method that does not allow this message type with
            // parameters.
            const int nExpected = U_BLUETOOTH_SPURL_nExpectedParams(static_cast<spurlMethod>(m), static_cast<spurlMsgType>(t));
            std::string sHead = s_sHeader(apcTypes[t], pcMethod, 9) + (t == 1 ? R"(,"result":"spurlResultSuccess")" : "");
            spurlMessage msg;
            if (apcMembers[t] == nullptr) { // a negative acknowledgement: the four common members only
                EXPECT_EQ(s_nParse(sHead + "}", &msg), 0);
                // The text carries no "result"; the parser fills in this one itself, and the
                // callbacks later receive it.
                EXPECT_EQ(msg.eSpurlResult, spurlResultInvalidHeader);
                EXPECT_EQ(s_nParse(sHead + R"(,"input":null})", &msg), -1);
                continue;
            }
            const std::string sMember = std::string(",\"") + apcMembers[t] + "\":";
            // The error value is no usable set of bits, so a single valid parameter takes its
            // place; the message then has to fail because of the combination, not because of a bad
            // value.
            const int nSome = nExpected == spurlParamMaskError ? spurlParamMaskEnable : nExpected;
            EXPECT_EQ(s_nParse(sHead + sMember + s_sParams(nSome) + "}", &msg), nExpected == spurlParamMaskError ? -1 : 0)
                << pcMethod << " " << apcTypes[t];
            if (nExpected > 0) {
                EXPECT_EQ(msg.sSpurlParams.eSpurlParamMask, nExpected);
                // Two bits are added so that a set already holding one of them still grows; the
                // output of getDeviceInfo, for example, includes the battery already.
                EXPECT_EQ(s_nParse(sHead + sMember + s_sParams(nExpected | spurlParamMaskPort | spurlParamMaskBattery) + "}", &msg), -1);
                // Clears the lowest set bit: 12 & 11 is 8. A set of one parameter becomes empty,
                // which must be refused as well.
                EXPECT_EQ(s_nParse(sHead + sMember + s_sParams(nExpected & (nExpected - 1)) + "}", &msg), -1);
            }
            EXPECT_EQ(s_nParse(sHead + sMember + "null}", &msg), 0); // no parameter check without parameters
            // Unlike null, an empty object is checked as a set of no parameters, so it passes only
            // where none are expected.
            EXPECT_EQ(s_nParse(sHead + sMember + "{}}", &msg), nExpected == 0 ? 0 : -1);
        }
    }
}

TEST_F(Spurl, RefusedMessages)
{
    const std::string sCmd = s_sHeader("spurlMsgCmd", "setSpurlMode", 1);
    // The first row is the accepted form; the rows after it depart from what the parser takes.
    // Some are close calls: 1.0 is refused as "apiver" although it equals 1, the array has five
    // elements just as a command has five members, and the device name is 33 characters long, one
    // more than the 32 kept for this unit's own name.
    const struct {
        std::string sText;
        int nResult;
    } cases[] = {
        {sCmd + R"(,"input":{"mode":"spurlModeRoughWater"}})", 0},
        {R"({"apiver":2,"id":1,"type":"spurlMsgCmd","method":"setSpurlMode","input":null})", -1},
        {sCmd + R"(,"input":null,"extra":1})", -1},
        {sCmd + R"(,"input":{"mode":"spurlModeRoughWater","target":"spurlTargetAll"}})", -1},
        {sCmd + R"(,"input":{"mode":"spurlModeUnknown"}})", -1},
        {sCmd + R"(,"input":{"mode":"roughWater"}})", -1},
        {sCmd + R"(,"input":{"mode":1}})", -1},
        {sCmd + R"(,"input":7})", -1},
        {R"({"apiver":1.0,"id":1,"type":"spurlMsgCmd","method":"setSpurlMode","input":null})", -1},
        {R"({"apiver":1,"id":"1","type":"spurlMsgCmd","method":"setSpurlMode","input":null})", -1},
        {R"({"apiver":1,"id":1,"type":"spurlMsgRsp","method":"setSpurlMode","input":null})", -1},
        {R"({"apiver":1,"id":1,"type":"spurlMsgCmd","method":"launch","input":null})", -1},
        {R"({"apiver":1,"id":1,"type":"spurlMsgCmd"})", -1},
        {R"([1,2,3,4,5])", -1},
        {s_sHeader("spurlMsgRsp", "getDeviceInfo", 1) + R"(,"result":"spurlResultSuccess","output":)" +
             R"({"designation":"spurlDesignationLeft","macAddress":"01:23:45:67:89:AB","peerType":"spurlPeerTypeSpurl",)" +
             R"("deviceName":")" + std::string(33, 'n') +
             R"(","version":1,"connected":true,"battery":5,"serialNumber":"1"}})",
         -1},
        {s_sHeader("spurlMsgRsp", "getDeviceInfo", 1) + R"(,"result":"spurlResultSuccess","output":)" +
             R"({"designation":"spurlDesignationLeft","macAddress":"01:23:45:67:89:AB","peerType":"spurlPeerTypeSpurl",)" +
             R"("deviceName":"n","version":1,"connected":true,"battery":5,"serialNumber":")" + std::string(17, 's') +
             R"("}})",
         -1},
        {s_sHeader("spurlMsgCmd", "forgetDevice", 1) + R"(,"input":{"macAddress":"01:23:45"}})", -1},
        {s_sHeader("spurlMsgCmd", "forgetDevice", 1) + R"(,"input":{"macAddress":""}})", -1},
        {s_sHeader("spurlMsgCmd", "authChallenge", 1) + R"(,"input":{"encryptionKey":1,"data":-1}})", -1},
    };
    for (const auto &c : cases) {
        spurlMessage msg;
        EXPECT_EQ(s_nParse(c.sText, &msg), c.nResult) << c.sText;
    }
    spurlMessage msg;
    EXPECT_EQ(U_BLUETOOTH_SPURL_nParseSpurlMessage(&s_peer, nullptr, 10, &msg), -1);
    // A braced list of characters gets no terminating zero, unlike a string literal, so the two
    // bytes given end without one.
    const char acNoEnd[] = {'{', '}'};
    EXPECT_EQ(U_BLUETOOTH_SPURL_nParseSpurlMessage(&s_peer, reinterpret_cast<const U8 *>(acNoEnd), 2, &msg), -1);
    // One past the last method. The execution must check the range itself, since a record need not
    // come from the parser.
    msg.eSpurlMethod = spurlMethodCount;
    EXPECT_EQ(U_BLUETOOTH_SPURL_nExecuteSpurlMessage(&msg), -1);
}

TEST_F(Spurl, MacAddressBothWays)
{
    spurlMessage msg;
    // Dashes and lower-case digits are accepted on input, while composing gives colons and upper
    // case. The first pair of the text goes to BD_ADDR5 and the last to BD_ADDR0.
    ASSERT_EQ(s_nParse(s_sHeader("spurlMsgCmd", "forgetDevice", 4) + R"(,"input":{"macAddress":"01-23-45-67-89-ab"}})", &msg), 0);
    const BD_ADDR_t &a = msg.sSpurlParams.tBdMacAddress;
    EXPECT_EQ(a.BD_ADDR5, 0x01);
    EXPECT_EQ(a.BD_ADDR0, 0xAB);
    // Room for 17 characters, six pairs and five colons, and the terminating zero.
    char ac[18];
    EXPECT_STREQ(U_BLUETOOTH_SPURL_pcComposeMacAddress(&a, ac), "01:23:45:67:89:AB");
}

// The composed command of the example byte for byte, ids from 1001, and a
// too small buffer.
TEST_F(Spurl, ComposedCommands)
{
    // A null callback is allowed: the command is still sent, and its answer is of no interest
    // here.
    EXPECT_EQ(U_BLUETOOTH_SPURL_nSetSpurlMode(&s_peer, spurlModeRoughWater, nullptr, nullptr), 0);
    EXPECT_EQ(U_BLUETOOTH_SPURL_nGetSpurlState(&s_peer, nullptr, nullptr), 0);
    ASSERT_EQ(s_vSent.size(), 2u);
    // Ids start at 1001 and only grow (earlier cases of the program have
    // used some already).
    EXPECT_GE(s_vSent[0].u32MsgId, 1001u);
    EXPECT_EQ(s_vSent[1].u32MsgId, s_vSent[0].u32MsgId + 1);
    spurlMessage first = s_vSent[0];
    // A fixed id makes the expected text independent of how many commands earlier tests have sent.
    first.u32MsgId = 1001;
    U8 au8[512];
    const int n = U_BLUETOOTH_SPURL_nComposeSpurlMessage(&first, au8, sizeof au8);
    // Pins the layout too: three spaces for each level, a space on both sides of the colon and a
    // newline at the end.
    const std::string sExpected = "{\n   \"apiver\" : 1,\n   \"id\" : 1001,\n   \"type\" : \"spurlMsgCmd\",\n"
                                  "   \"method\" : \"setSpurlMode\",\n   \"input\" : {\n"
                                  "      \"mode\" : \"spurlModeRoughWater\"\n   }\n}\n";
    EXPECT_EQ(std::string(reinterpret_cast<char *>(au8), static_cast<std::size_t>(n)), sExpected);
    // The returned length counts no terminating zero, so a buffer of exactly that size is enough
    // and one byte less fails.
    EXPECT_EQ(U_BLUETOOTH_SPURL_nComposeSpurlMessage(&first, au8, static_cast<int>(sExpected.size()) - 1), -1);
    EXPECT_EQ(U_BLUETOOTH_SPURL_nComposeSpurlMessage(&first, au8, static_cast<int>(sExpected.size())),
              static_cast<int>(sExpected.size()));
    first.sSpurlParams.eMode = spurlModeCount; // a value without a wire name
    EXPECT_EQ(U_BLUETOOTH_SPURL_nComposeSpurlMessage(&first, au8, sizeof au8), -1);
    // With only the common members in the header mask, "input" is not composed, so the mode
    // without a wire name left in the record no longer matters.
    first.eSpurlHeaderMask = spurlHeaderMaskCommon;
    first.eMsgType = spurlMsgNak;
    const int nNak = U_BLUETOOTH_SPURL_nComposeSpurlMessage(&first, au8, sizeof au8);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(au8), static_cast<std::size_t>(nNak)),
              "{\n   \"apiver\" : 1,\n   \"id\" : 1001,\n   \"type\" : \"spurlMsgNak\",\n"
              "   \"method\" : \"setSpurlMode\"\n}\n");
    EXPECT_STREQ(U_BLUETOOTH_SPURL_pcComposeSpurlParam(spurlParamMaskAuthenticationData), "data");
    // Without a hook there is nowhere to send a command, and the call reports -1 instead of 0.
    U_BLUETOOTH_SPURL_nSetSpurlControlMsgCallback(nullptr, nullptr);
    EXPECT_EQ(U_BLUETOOTH_SPURL_nCycleSpurlLeds(&s_peer, nullptr, nullptr), -1);
}

// Answers find their callback; time-outs are reported once; the table holds 32.
TEST_F(Spurl, CallbacksAndTimeouts)
{
    Call state, depth, leds, lost;
    EXPECT_EQ(U_BLUETOOTH_SPURL_nGetSpurlState(&s_peer, s_nStateCb, &state), 0);
    // The module picks the id when sending, so the answer has to take it from the record the hook
    // received.
    const U32 u32State = s_vSent.back().u32MsgId;
    EXPECT_EQ(s_nReceive(s_sHeader("spurlMsgRsp", "getSpurlState", u32State) +
                         R"(,"result":"spurlResultSuccess","output":{"leftState":"spurlStateDeployed","rightState":"spurlStateHome"}})"),
              0);
    EXPECT_EQ(state.nCount, 1);
    EXPECT_EQ(state.nLeft, spurlStateDeployed);
    EXPECT_EQ(s_nReceive(s_sHeader("spurlMsgRsp", "getSpurlState", u32State) +
                         R"(,"result":"spurlResultSuccess","output":{"leftState":"spurlStateDeployed","rightState":"spurlStateHome"}})"),
              -1); // one-time: freed by the first answer

    // This callback stays registered after an answer, so several notifications with the same id
    // reach it, unlike the one-time entry above.
    EXPECT_EQ(U_BLUETOOTH_SPURL_nNotifySpurlDepth(&s_peer, TRUE, s_nDepthCb, &depth), 0);
    const U32 u32Depth = s_vSent.back().u32MsgId;
    EXPECT_EQ(U_BLUETOOTH_SPURL_nSetSpurlLeds(&s_peer, spurlLedWork, spurlIntensityHigh, s_nResultCb, &leds), 0);
    const U32 u32Leds = s_vSent.back().u32MsgId;
    // Never answered, so that it can run into its time-out below.
    EXPECT_EQ(U_BLUETOOTH_SPURL_nCycleSpurlLeds(&s_peer, s_nResultCb, &lost), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s_nReceive(s_sHeader("spurlMsgNotify", "notifySpurlDepth", u32Depth) +
                             R"(,"notify":{"leftDepth":)" + std::to_string(i) + R"(,"rightDepth":2}})"),
                  0);
    }
    EXPECT_EQ(depth.nCount, 3);
    // A notification carries no "result" on the wire; the callback is given success.
    EXPECT_EQ(depth.eResult, spurlResultSuccess);
    EXPECT_EQ(depth.nLeft, 2);
    EXPECT_EQ(s_nReceive(s_sHeader("spurlMsgNak", "setSpurlLeds", u32Leds) + "}"), 5);
    EXPECT_EQ(leds.eResult, spurlResultInvalidHeader);
    // A second negative acknowledgement returns 0, whereas a second response to a freed entry
    // returned -1 above.
    EXPECT_EQ(s_nReceive(s_sHeader("spurlMsgNak", "setSpurlLeds", u32Leds) + "}"), 0); // freed, nothing called
    EXPECT_EQ(leds.nCount, 1);
    // An entry lives for 20 ticks: after 19 nothing is reported. The next five include the 20th,
    // and the count stays at 1 over the remaining four.
    for (int i = 0; i < 19; ++i) {
        U_BLUETOOTH_SPURL_vTimerTick();
    }
    EXPECT_EQ(lost.nCount, 0);
    for (int i = 0; i < 5; ++i) {
        U_BLUETOOTH_SPURL_vTimerTick();
    }
    EXPECT_EQ(lost.nCount, 1);
    EXPECT_EQ(lost.eResult, spurlResultTimeout);
    EXPECT_EQ(depth.nCount, 3); // answered notifications never time out

    // Fill the table: the timed-out entry makes room first, then the 33rd
    // outstanding command still goes out but its answer finds nothing.
    U_BLUETOOTH_SPURL_nClearAllCallbacks(&s_peer);
    // Twenty ticks time this entry out. If it kept its place, only 31 of the commands that follow
    // could be stored.
    EXPECT_EQ(U_BLUETOOTH_SPURL_nCycleSpurlLeds(&s_peer, s_nResultCb, &lost), 0);
    for (int i = 0; i < 20; ++i) {
        U_BLUETOOTH_SPURL_vTimerTick();
    }
    Call calls[33];
    for (Call &c : calls) {
        // Each command is expected to return 0, including the last, which finds the table full; a
        // full table does not stop the sending.
        EXPECT_EQ(U_BLUETOOTH_SPURL_nCycleSpurlLeds(&s_peer, s_nResultCb, &c), 0);
    }
    // The id of calls[32], which got no entry. One less is the id of calls[31], the last one
    // stored.
    const U32 u32Last = s_vSent.back().u32MsgId;
    EXPECT_EQ(s_nReceive(s_sHeader("spurlMsgRsp", "cycleSpurlLeds", u32Last) + R"(,"result":"spurlResultSuccess","output":null})"), -1);
    EXPECT_EQ(s_nReceive(s_sHeader("spurlMsgRsp", "cycleSpurlLeds", u32Last - 1) + R"(,"result":"spurlResultSuccess","output":null})"), 5);
    EXPECT_EQ(calls[31].nCount, 1);
    // Registering the same peer, id, method and kind again reuses the entry
    // and starts its time-out over.
    U_BLUETOOTH_SPURL_nClearAllCallbacks(&s_peer);
    Call again;
    // Calls the table directly with an id chosen here, as a command function would take a new id
    // each time and never meet the same entry twice.
    const auto add = [&] {
        return U_BLUETOOTH_SPURL_nAddCallback(&s_peer, 9000, spurlMethodPauseSpurl, spurlCallbackTypeResult,
                                              reinterpret_cast<void *>(s_nResultCb), &again, TRUE);
    };
    EXPECT_EQ(add(), 0);
    for (int i = 0; i < 10; ++i) {
        U_BLUETOOTH_SPURL_vTimerTick();
    }
    // Registering again after 10 ticks sets the count back: 19 more ticks, 29 since the first
    // registration, report nothing, and the 20th does.
    EXPECT_EQ(add(), 0);
    for (int i = 0; i < 19; ++i) {
        U_BLUETOOTH_SPURL_vTimerTick();
    }
    EXPECT_EQ(again.nCount, 0);
    U_BLUETOOTH_SPURL_vTimerTick();
    EXPECT_EQ(again.nCount, 1);
    U_BLUETOOTH_SPURL_nRemoveCallback(&s_peer, 9000, spurlCallbackTypeResult);
    void *pf, *pv;
    EXPECT_EQ(U_BLUETOOTH_SPURL_nLookupCallback(&s_peer, 9000, spurlCallbackTypeResult, &pf, &pv), -1);
    U_BLUETOOTH_SPURL_nClearAllCallbacks(&s_peer);
    // This id belonged to calls[30], which was registered but never answered; after the clearing
    // it must be gone.
    EXPECT_EQ(U_BLUETOOTH_SPURL_nLookupCallback(&s_peer, u32Last - 2, spurlCallbackTypeResult, &pf, &pv), -1);
}

// Three devices in answer to one getDeviceInfo; a fourth answer finds nothing.
TEST_F(Spurl, DeviceInfoListingAndOwnInformation)
{
    Call devices;
    EXPECT_EQ(U_BLUETOOTH_SPURL_nGetDeviceInfo(&s_peer, s_nDeviceCb, &devices), 0);
    const U32 u32Id = s_vSent.back().u32MsgId;
    // Begins with the quote that closes the result name inserted in front of it by the loop.
    const std::string sOutput =
        R"(","output":{"designation":"spurlDesignationLeft","macAddress":"01:23:45:67:89:AB","peerType":"spurlPeerTypeSpurl",)"
        R"("deviceName":"anchor","version":2110,"connected":true,"battery":80,"serialNumber":"S1"}})";
    // Success announces that more devices follow and keeps the entry; spurlResultNoMoreDevices
    // delivers the last device and frees it. The fourth answer therefore leaves the count at 3.
    for (const char *pcResult : {"spurlResultSuccess", "spurlResultSuccess", "spurlResultNoMoreDevices", "spurlResultNoMoreDevices"}) {
        s_nReceive(s_sHeader("spurlMsgRsp", "getDeviceInfo", u32Id) + R"(,"result":")" + pcResult + sOutput);
    }
    EXPECT_EQ(devices.nCount, 3);
    EXPECT_EQ(devices.nLeft, 2110);
    EXPECT_EQ(devices.eResult, spurlResultNoMoreDevices);

    // This unit's own answer, and refused commands.
    const BD_ADDR_t own = {0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    // The name is longer than the field, so the answer carries its first 32 characters, up to
    // "longer tha".
    U_BLUETOOTH_SPURL_nSetDeviceInfo(&own, spurlPeerTypeZanto, "head unit with a name longer than thirty-two", "12345070042", 2110);
    // Drops the getDeviceInfo command sent above, so that the unit's answer is entry 0.
    s_vSent.clear();
    s_vSentText.clear();
    EXPECT_EQ(s_nReceive(s_sHeader("spurlMsgCmd", "getDeviceInfo", 77) + R"(,"input":null})"), 0);
    ASSERT_EQ(s_vSentText.size(), 1u);
    spurlMessage answer;
    // Parsing the sent text again proves that the unit's own answer passes the same checks as a
    // received one, including the exact parameter set.
    ASSERT_EQ(s_nParse(s_vSentText[0], &answer), 0) << s_vSentText[0];
    EXPECT_EQ(answer.u32MsgId, 77u);
    // The unit has only itself to report, so its single answer is also the end of the listing.
    EXPECT_EQ(answer.eSpurlResult, spurlResultNoMoreDevices);
    EXPECT_STREQ(answer.sSpurlParams.cDeviceName, "head unit with a name longer tha");
    EXPECT_EQ(answer.sSpurlParams.tBdMacAddress.BD_ADDR5, 0x01);
    // The message parses, but this unit does not carry out the command: the execution returns -1
    // and no answer goes out, as the unchanged count shows.
    EXPECT_EQ(s_nReceive(s_sHeader("spurlMsgCmd", "deploySpurl", 78) + R"(,"input":{"target":"spurlTargetAll"}})"), -1);
    EXPECT_EQ(s_vSentText.size(), 1u);
    EXPECT_EQ(s_nReceive(s_sHeader("spurlMsgNotify", "getSpurlState", 79) + R"(,"notify":null})"), -1);
}

// A challenge answered with the installed test keys, and refused without
// them or with an index outside the table.
TEST_F(Spurl, AuthenticationChallenge)
{
    const auto vKeys = remote_test::InstallAuthKeys(11);
    const U64 u64Plain = 123456;
    // The challenge is the plain value raised to e modulo n of key 4. The unit has to undo this
    // with its own key data and send back 123456.
    const U64 u64Cipher = U_MODULARMATH_ullFastModularExponentiate(u64Plain, vKeys[4].e, vKeys[4].n);
    const std::string sCmd = s_sHeader("spurlMsgCmd", "authChallenge", 500) + R"(,"input":{"encryptionKey":)";
    EXPECT_EQ(s_nReceive(sCmd + "4,\"data\":" + std::to_string(u64Cipher) + "}}"), 0);
    ASSERT_EQ(s_vSentText.size(), 1u);
    spurlMessage answer;
    ASSERT_EQ(s_nParse(s_vSentText[0], &answer), 0) << s_vSentText[0];
    EXPECT_EQ(answer.eSpurlResult, spurlResultSuccess);
    EXPECT_EQ(answer.sSpurlParams.u64AuthData, u64Plain);
    // A 64-bit "data" beyond the modulus is reduced, not overflowed.
    s_nReceive(sCmd + "4,\"data\":" + std::to_string(u64Cipher + 5 * vKeys[4].n) + "}}");
    EXPECT_EQ(s_vSent.back().sSpurlParams.u64AuthData, u64Plain);

    s_nReceive(sCmd + "10,\"data\":1}}");
    EXPECT_EQ(s_vSent.back().eSpurlResult, spurlResultInvalidParameter);
    // A refusal carries no parameters, so no "data" value goes out with it.
    EXPECT_EQ(s_vSent.back().sSpurlParams.eSpurlParamMask, 0);
    // Index 4 worked a moment ago. That it now fails shows that the keys are not kept from the
    // earlier challenges once the file is gone.
    remote_test::RemoveKeyFile(PEER_KEYS_AUTH_FILE);
    s_nReceive(sCmd + "4,\"data\":1}}");
    EXPECT_EQ(s_vSent.back().eSpurlResult, spurlResultFailure);

    // The unit as challenger: the answer reaches the repeating callback.
    Call auth;
    // The index and the cipher value go out as they are given; comparing the returned value with
    // the plain one is left to the callback's owner.
    EXPECT_EQ(U_BLUETOOTH_SPURL_nSendAuthenticationCommand(&s_peer, s_nAuthCb, 4, u64Cipher, &auth), 0);
    const U32 u32Id = s_vSent.back().u32MsgId;
    EXPECT_NE(s_vSentText.back().find("\"encryptionKey\" : 4"), std::string::npos);
    EXPECT_EQ(s_nReceive(s_sHeader("spurlMsgRsp", "authChallenge", u32Id) +
                         R"(,"result":"spurlResultSuccess","output":{"data":123456}})"),
              0);
    EXPECT_EQ(auth.u64Data, u64Plain);
    // The negative acknowledgement is accepted with 0 but not passed to the authentication
    // callback, so the count stays at 1.
    EXPECT_EQ(s_nReceive(s_sHeader("spurlMsgNak", "authChallenge", u32Id) + "}"), 0);
    EXPECT_EQ(auth.nCount, 1);
}
