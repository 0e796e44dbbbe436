// Fuzz target of the PC link's line receiver and command handlers: any bytes
// the PC side may send. Transfers, rate changes, the erase and the end of the
// process are stood in for (they leave the process or need a peer); what a
// line may never do is checked after every input: write a task mailbox key
// or a pointer value, send a line that is not one of the link's answers, or
// leave a command's buffer behind.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "h_database.h"
#include "item_priority.h"
#include "l_queue.h"
#include "link_fuzz_env.h"
#include "t_pcc_internal.h"

namespace {

std::string s_sSent;
int s_nWipes = 0;

void s_vSend(const U8 *pu8, U32 u32Count)
{
    s_sSent.append(reinterpret_cast<const char *>(pu8), u32Count);
}

BOOLEAN s_bReceive(U8, BYTE *, S32 *, RECEIVE_BLOCK_FUNCTION *pfnBlock, void *pParam)
{
    if (pfnBlock != nullptr) {
        pfnBlock(0, nullptr, pParam);
    }
    return FALSE;
}

BOOLEAN s_bReceiveChecked(U8 u8Port, BYTE *pcBuffer, S32 *ps32Size, RECEIVE_BLOCK_FUNCTION *pfnBlock,
                          RECEIVE_CHECK_FUNCTION *, void *pParam)
{
    return s_bReceive(u8Port, pcBuffer, ps32Size, pfnBlock, pParam);
}

BOOLEAN s_bTransmit(U8, BYTE *, S32, TRANSMIT_BLOCK_FUNCTION *, void *)
{
    return FALSE;
}

void s_vShift(U32) {}

void s_vWipe(WHAT_2_KILL)
{
    ++s_nWipes;
}

void s_vEnd()
{
    std::abort(); // the stub receive never delivers an image
}

void s_vPause(U32) {}

const PCC_SERVICES s_sServices = {
    .pfnSend = s_vSend,                     // answer bytes to port 2
    .pfnReceive = s_bReceive,               // an XMODEM receive
    .pfnTransmit = s_bTransmit,             // an XMODEM send
    .pfnShiftBaudRate = s_vShift,           // port 2 to a rate
    .pfnWipe = s_vWipe,                     // erase, then end the process
    .pfnEndForUpdate = s_vEnd,              // end the process for an accepted image
    .pfnPause = s_vPause,                   // wait the milliseconds
    .pfnReceiveChecked = s_bReceiveChecked, // a receive whose blocks are judged first
};

constexpr FOURCHARID MAILBOX_KEY = FCID("TZZZ");
constexpr FOURCHARID POINTER_KEY = FCID("SPTR");

void s_vInit()
{
    static const bool s_bInit = [] {
        link_fuzz::StartKernel("pc_link_fuzz");
        T_PCC_vSetServices(&s_sServices);
        // The ports' transmit queues are emptied as the UART task would: an
        // XMODEM cancel (8 bytes per refused transfer) goes straight to them
        // and would otherwise wait a second a byte once they are full.
        std::thread([] {
            for (;;) {
                for (const QUEUE q : {Q_TRANSMIT_UART0, Q_TRANSMIT_UART1, Q_TRANSMIT_UART2}) {
                    U8 u8Byte = 0;
                    while (L_QUEUE_Get(q, &u8Byte) == 0) {
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }).detach();
        (void)H_DATABASE_bUpdateEverythingU32(FCID("CGRP"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
        (void)H_DATABASE_bUpdateEverythingU32(MAILBOX_KEY, 21, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
        (void)H_DATABASE_bUpdateEverythingU32(POINTER_KEY, 0x1234, P_NORMAL, D_POINTER, nullptr, DB_TIMEOUT_NEVER);
        return true;
    }();
    (void)s_bInit;
}

// Every answer is "#ACK\n\r", "#NAK\n\r" or a '#' line ended by CR LF;
// 'S' may put "#NAK\n\r" right after its '#'.
bool s_bAnswersWellFormed(const std::string &s)
{
    size_t at = 0;
    while (at < s.size()) {
        if (s.compare(at, 6, "#ACK\n\r") == 0 || s.compare(at, 6, "#NAK\n\r") == 0) {
            at += 6;
            continue;
        }
        if (s[at] != '#') {
            return false;
        }
        if (s.compare(at, 7, "##NAK\n\r") == 0) {
            at += 7;
            continue;
        }
        const size_t end = s.find("\r\n", at);
        if (end == std::string::npos) {
            return false;
        }
        at = end + 2;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pu8Data, std::size_t uSize)
{
    s_vInit();
    s_sSent.clear();
    (void)T_PCC_bHandleBytes(pu8Data, static_cast<U32>(uSize));
    // A line still open when the input ends is what the next input would
    // continue; the fuzzer starts each input afresh.
    T_PCC_vResetReceiver();
    U32 u32Value = 0;
    if (!H_DATABASE_bFetchU32(MAILBOX_KEY, &u32Value, nullptr, nullptr) || u32Value != 21) {
        std::abort();
    }
    if (!H_DATABASE_bFetchU32(POINTER_KEY, &u32Value, nullptr, nullptr) || u32Value != 0x1234) {
        std::abort();
    }
    if (!s_bAnswersWellFormed(s_sSent)) {
        std::abort();
    }
    return 0;
}
