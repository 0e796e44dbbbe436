// Fuzz target of the anchor-accessory protocol as a peer reaches it: bytes
// framed, each message found parsed, and a parsed message executed with a
// host that composes every answer. Commands with callbacks are outstanding,
// so that responses, notifications and refusals reach their handlers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "l_utils.h"
#include "u_bluetooth_spurl.h"

namespace {

// mkdtemp writes the chosen name over the X's in place, so this must be a writable array; the exit
// handler and the environment variable use the result.
char s_acRoot[] = "/tmp/spurl_message_fuzz.XXXXXX";
const spurlAddress s_peer = {{1, 2, 3, 4, 5, 6}, 1};

void s_vRemoveRoot()
{
    // With an error code a failed removal is reported there; an exception leaving an exit handler
    // would terminate the process.
    std::error_code error;
    std::filesystem::remove_all(s_acRoot, error);
}

// Stands in for the sender: composes the message into a scratch buffer and drops it. A length of 0
// or less is returned as -1.
int s_nHook(spurlMessage *pMsg, void *)
{
    U8 au8[4096];
    return U_BLUETOOTH_SPURL_nComposeSpurlMessage(pMsg, au8, sizeof au8) > 0 ? 0 : -1;
}

#define SPURL_FUZZ_HEAD spurlAddress *, U32, spurlMsgType, spurlMethod, spurlResultCode
// One callback of each kind, by kind.
void *const s_apvCallbacks[] = {
    reinterpret_cast<void *>(+[](SPURL_FUZZ_HEAD, void *) { return 0; }),
    reinterpret_cast<void *>(+[](SPURL_FUZZ_HEAD, spurlModeType, void *) { return 0; }),
    reinterpret_cast<void *>(+[](SPURL_FUZZ_HEAD, spurlStateType, spurlStateType, void *) { return 0; }),
    reinterpret_cast<void *>(+[](SPURL_FUZZ_HEAD, int, int, void *) { return 0; }),
    reinterpret_cast<void *>(+[](SPURL_FUZZ_HEAD, spurlLedType, spurlIntensityType, spurlIntensityType, void *) { return 0; }),
    reinterpret_cast<void *>(+[](SPURL_FUZZ_HEAD, spurlPowerType, spurlPowerType, void *) { return 0; }),
    reinterpret_cast<void *>(+[](SPURL_FUZZ_HEAD, BD_ADDR_t *, spurlPeerType, const char *pcName, const char *pcSerial,
                                 int, int, BOOLEAN, spurlDesignationType, void *) {
        // Both strings are read to their terminators, so one handed over unterminated shows as a
        // read past its end.
        return static_cast<int>(std::strlen(pcName) + std::strlen(pcSerial));
    }),
    reinterpret_cast<void *>(+[](SPURL_FUZZ_HEAD, int, void *) { return 0; }),
    reinterpret_cast<void *>(+[](SPURL_FUZZ_HEAD, U64, void *) { return 0; }),
};

void s_vSetUp()
{
    // The initialiser runs for the first input alone, while the callbacks below are cleared and
    // added again for each input, whatever the one before used up.
    static const bool s_bInit = [] {
        if (mkdtemp(s_acRoot) == nullptr) {
            std::abort();
        }
        std::atexit(s_vRemoveRoot);
        setenv("CORVEL_HOST_ROOT", s_acRoot, 1);
        std::filesystem::create_directories(std::string(s_acRoot) + "/usr/corvel");
        U_BLUETOOTH_SPURL_nSetSpurlControlMsgCallback(s_nHook, nullptr);
        return true;
    }();
    (void)s_bInit;
    // Outstanding commands of every answer kind, ids 1 .. 27 by method.
    U_BLUETOOTH_SPURL_nClearAllCallbacks(&s_peer);
    // The kinds repeat every nine methods: method 10 gets id 11, kind 1 and flag 0. The table
    // holds void pointers, so an entry's position must agree with the signature its kind stands
    // for.
    for (int m = 0; m < spurlMethodCount; ++m) {
        const int nKind = m % 9;
        U_BLUETOOTH_SPURL_nAddCallback(&s_peer, static_cast<U32>(m + 1), static_cast<spurlMethod>(m),
                                       static_cast<spurlCallbackType>(nKind), s_apvCallbacks[nKind], nullptr,
                                       static_cast<BOOLEAN>(m & 1));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pu8Data, std::size_t uSize)
{
    s_vSetUp();
    int nOffset = 0;
    const int nSize = static_cast<int>(uSize);
    int nStart = 0, nMessage = 0;
    while (nOffset < nSize &&
           U_BLUETOOTH_SPURL_bCompleteSpurlMessage(pu8Data + nOffset, nSize - nOffset, &nStart, &nMessage)) {
        // A message must lie within the bytes left after nOffset and must not be empty, or the
        // loop could stop advancing.
        if (nStart < 0 || nMessage <= 0 || nStart + nMessage > nSize - nOffset) {
            std::abort();
        }
        // A copy of exactly this message plus a terminator makes a read beyond it leave the
        // allocation instead of landing in the next frame.
        std::vector<U8> vText(pu8Data + nOffset + nStart, pu8Data + nOffset + nStart + nMessage);
        vText.push_back(0);
        spurlMessage msg;
        if (U_BLUETOOTH_SPURL_nParseSpurlMessage(&s_peer, vText.data(), static_cast<int>(vText.size()), &msg) == 0) {
            U_BLUETOOTH_SPURL_nExecuteSpurlMessage(&msg);
            U8 au8[4096];
            U_BLUETOOTH_SPURL_nComposeSpurlMessage(&msg, au8, sizeof au8);
        }
        // Skips the bytes before the message as well: a start of 3 and a length of 20 advance by
        // 23.
        nOffset += nStart + nMessage;
    }
    // The whole input as one text too, as a host without framing would pass it.
    std::vector<U8> vAll(pu8Data, pu8Data + uSize);
    vAll.push_back(0);
    spurlMessage msg;
    if (U_BLUETOOTH_SPURL_nParseSpurlMessage(&s_peer, vAll.data(), static_cast<int>(vAll.size()), &msg) == 0) {
        U_BLUETOOTH_SPURL_nExecuteSpurlMessage(&msg);
    }
    // The ticks come last, so they meet the commands that the input left unanswered.
    for (int i = 0; i < 21; ++i) {
        U_BLUETOOTH_SPURL_vTimerTick();
    }
    return 0;
}
