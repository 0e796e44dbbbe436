// Fuzz target of the accessory download's reply handling: any reply frames a
// communication task may hand back. Each input starts one download of a
// small image and answers its frames, one per input chunk (an error code, a
// length and the reply bytes), until the download ends or the input runs
// out. No reply may make the download read or write outside its buffers,
// leak a block or send more than the frames it is due.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "l_utils.h"
#include "u_accessory.h"

// Value-database writes in this file are (void): set-up of the fuzzed unit on a fresh database, where no
// stronger owner holds these keys; a refusal would only narrow what the input reaches.

namespace {

void NoSleep(U32) {}

void Init()
{
    static const bool s_bInit = [] {
        L_UTILS_vInitKernel();
        H_DATABASE_vInit();
        (void)H_DATABASE_bUpdateEverythingU32(FCID("TACC"), M_ACC_COMM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
        U_ACCESSORY_vSetSleep(NoSleep);
        return true;
    }();
    (void)s_bInit;
}

void Drain()
{
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_ACC_COMM)) {
        U_ACCESSORY_vFreeReply(reinterpret_cast<MSG_SEND_2_ACCESSORY *>(pMsg));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    Init();
    static U8 s_au8Image[200];
    const U32 u32ImageSize = nSize > 0 ? (pData[0] % 200u) : 0;
    const DESTINATION_ENDIAN_MODE eEndian = nSize > 1 && (pData[1] & 1) ? DESTINATION_LITTLE_ENDIAN
                                                                       : DESTINATION_BIG_ENDIAN;
    size_t i = nSize > 1 ? 2 : nSize;
    ACCESSORY_CODE_UPDATE *pBlock =
        U_ACCESSORY_pvStartCodeDownload(1, s_au8Image, u32ImageSize, M_ACCESSORY, 0x12345678, 1, eEndian);
    if (pBlock == nullptr) {
        return 0;
    }
    E_STATUS eStatus = DOWNLOAD_RUNNING;
    while (eStatus == DOWNLOAD_RUNNING) {
        auto *pMsg = reinterpret_cast<MSG_SEND_2_ACCESSORY *>(L_MBOX_Receive(M_ACC_COMM));
        if (pMsg == nullptr) {
            std::abort(); // a running download always has one frame in flight
        }
        if (i + 2 > nSize) {
            // Input used up: the reply is a time-out until the tries run out.
            pMsg->error = ERROR_TIMEOUT;
        } else {
            pMsg->error = static_cast<ACC_COMM_ERROR>(pData[i] % 11);
            const U32 u32Len = pData[i + 1];
            i += 2;
            // The reply lands in the frame's own buffer, never past its size.
            const U32 u32Copy = static_cast<U32>(std::min<size_t>({u32Len, nSize - i, pMsg->u32RxCount}));
            std::memcpy(pMsg->pu8Receive, pData + i, u32Copy);
            i += u32Copy;
        }
        eStatus = U_ACCESSORY_eProcessProgramming(pBlock, pMsg);
    }
    Drain();
    return 0;
}
