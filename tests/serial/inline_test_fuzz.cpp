// Fuzz target of the production-test server's line receiver and of the
// commands that read their data: 'w', 'r', 'd', 'v' and 't'. Programs, the
// erase, the power-down and the sonar ping are stood in for; the sensor
// tests' waits are bounded by what an input may ask. After every input: a
// task mailbox key and a pointer value are unchanged, every answer is whole
// lines, and the status text is terminated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "h_database.h"
#include "item_priority.h"
#include "link_fuzz_env.h"
#include "t_inlinetest_internal.h"

namespace {

std::string s_sSent;

void s_vSend(const U8 *pu8, U32 u32Count)
{
    s_sSent.append(reinterpret_cast<const char *>(pu8), u32Count);
}

BOOLEAN s_bGetByte(U8 *, U32)
{
    return FALSE;
}

int s_nRun(char *const *, const char *)
{
    return -1;
}

void s_vPing(U8)
{
    std::memset(g_au8InlineSonarData, 7, sizeof g_au8InlineSonarData);
}

void s_vNothing() {}

const INLINETEST_SERVICES s_sServices = {
    .pfnSend = s_vSend,         // bytes to port 2
    .pfnGetByte = s_bGetByte,   // the next received byte within a time
    .pfnRun = s_nRun,           // runs a program
    .pfnPing = s_vPing,         // one sonar test ping
    .pfnErase = s_vNothing,     // erases the settings and navigation data
    .pfnPowerDown = s_vNothing, // powers the unit down
};

constexpr FOURCHARID MAILBOX_KEY = FCID("TZZZ");
constexpr FOURCHARID POINTER_KEY = FCID("SPTR");

void s_vInit()
{
    static const bool s_bInit = [] {
        link_fuzz::StartKernel("inline_test_fuzz");
        T_INLINETEST_vSetServices(&s_sServices);
        (void)H_DATABASE_bUpdateEverythingU32(MAILBOX_KEY, 26, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
        (void)H_DATABASE_bUpdateEverythingU32(POINTER_KEY, 0x1234, P_NORMAL, D_POINTER, nullptr, DB_TIMEOUT_NEVER);
        return true;
    }();
    (void)s_bInit;
}

// Only the commands named above, and no test that waits on a sensor for
// longer than a moment or runs a timer test, reach the server.
bool s_bWanted(const std::uint8_t *pu8, std::size_t uSize)
{
    for (std::size_t i = 0; i + 1 < uSize; ++i) {
        if (pu8[i] != '#') {
            continue;
        }
        const char c = static_cast<char>(pu8[i + 1]);
        if (std::strchr("wrdvt", c) == nullptr) {
            return false;
        }
        if (c == 't') {
            // The test number as the server splits it: separators before the
            // first number are passed over, and "F..." reads as 1.
            std::size_t uAt = i + 2;
            while (uAt < uSize && pu8[uAt] == ',') {
                ++uAt;
            }
            const std::string sFirst(reinterpret_cast<const char *>(pu8 + uAt), std::min<std::size_t>(uSize - uAt, 6));
            const long lTest = sFirst.rfind('F', 0) == 0 ? 1 : std::strtol(sFirst.c_str(), nullptr, 10);
            // 8-12 wait on a sensor up to a time the data gives; 18 waits
            // for a loop-back; 46 and 47 reach devices.
            if ((lTest >= 8 && lTest <= 12) || lTest == 18 || lTest == 46 || lTest == 47) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pu8Data, std::size_t uSize)
{
    s_vInit();
    if (!s_bWanted(pu8Data, uSize)) {
        return 0;
    }
    s_sSent.clear();
    T_INLINETEST_vHandleBytes(pu8Data, static_cast<U32>(uSize));
    T_INLINETEST_vResetReceiver();
    if (g_pInlineTestTimer != nullptr) {
        L_TIMER_Stop(g_pInlineTestTimer);
    }
    U32 u32Value = 0;
    if (!H_DATABASE_bFetchU32(MAILBOX_KEY, &u32Value, nullptr, nullptr) || u32Value != 26) {
        std::abort();
    }
    if (!H_DATABASE_bFetchU32(POINTER_KEY, &u32Value, nullptr, nullptr) || u32Value != 0x1234) {
        std::abort();
    }
    if (!s_sSent.empty() && s_sSent.size() >= 2 && s_sSent.compare(s_sSent.size() - 2, 2, "\r\n") != 0) {
        std::abort();
    }
    if (std::memchr(g_sInlineTest.strStartingTest, 0, sizeof g_sInlineTest.strStartingTest) == nullptr) {
        std::abort();
    }
    return 0;
}
