// Fuzz target of the control channel's protocol: any bytes a client may send,
// cut into lines and handled as commands. Nothing may crash, and every
// answer is a whole "OK" or "ERR" line.
#include "host_control.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void s_vCheck(bool bHolds)
{
    if (!bHolds) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pu8Data, std::size_t uSize)
{
    HostControlLines lines;
    // Fed in two pieces: a line may arrive split across reads.
    const std::size_t uHalf = uSize / 2;
    lines.vFeed(reinterpret_cast<const char *>(pu8Data), uHalf);
    lines.vFeed(reinterpret_cast<const char *>(pu8Data) + uHalf, uSize - uHalf);
    std::string sLine;
    bool bTooLong = false;
    while (lines.bNext(sLine, &bTooLong)) {
        s_vCheck(sLine.size() <= HOST_CONTROL_MAX_LINE && sLine.find('\n') == std::string::npos);
        if (bTooLong) {
            continue;
        }
        const HOST_CONTROL_RESULT result = HOST_CONTROL_Handle(sLine);
        if (result.eAction == CONTROL_HOLD) {
            s_vCheck(!result.vKeys.empty() && result.u32HoldMs <= 60000);
        } else if (result.eAction == CONTROL_REPLY && !result.sReply.empty()) {
            s_vCheck(result.sReply.back() == '\n' &&
                     (result.sReply.rfind("OK", 0) == 0 || result.sReply.rfind("ERR", 0) == 0));
        }
    }
    s_vCheck(lines.uPendingBytes() <= HOST_CONTROL_MAX_LINE + 1);
    return 0;
}
