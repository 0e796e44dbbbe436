// The PC link's services as the link tests stand them in: every byte the
// link answers is kept in SentBytes(), and every transfer, rate change, wipe
// and end is refused or ignored, so that a test sees only the answers.
#pragma once

#include <string>

#include "t_pcc_internal.h"

namespace link_quiet {

inline std::string &SentBytes()
{
    static std::string s;
    return s;
}

inline void Send(const U8 *pu8, U32 u32Count)
{
    SentBytes().append(reinterpret_cast<const char *>(pu8), u32Count);
}

inline const PCC_SERVICES &Services()
{
    static const PCC_SERVICES s = {
        .pfnSend = Send,
        .pfnReceive = [](U8, BYTE *, S32 *, RECEIVE_BLOCK_FUNCTION *, void *) -> BOOLEAN { return FALSE; },
        .pfnTransmit = [](U8, BYTE *, S32, TRANSMIT_BLOCK_FUNCTION *, void *) -> BOOLEAN { return FALSE; },
        .pfnShiftBaudRate = [](U32) {},
        .pfnWipe = [](WHAT_2_KILL) {},
        .pfnEndForUpdate = [] {},
        .pfnPause = [](U32) {},
        .pfnReceiveChecked = [](U8, BYTE *, S32 *, RECEIVE_BLOCK_FUNCTION *, RECEIVE_CHECK_FUNCTION *,
                                void *) -> BOOLEAN { return FALSE; },
    };
    return s;
}

} // namespace link_quiet
