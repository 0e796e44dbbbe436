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
        .pfnSend = Send,                // answer bytes to port 2
        // an XMODEM receive
        .pfnReceive = [](U8, BYTE *, S32 *, RECEIVE_BLOCK_FUNCTION *, void *) -> BOOLEAN { return FALSE; },
        // an XMODEM send
        .pfnTransmit = [](U8, BYTE *, S32, TRANSMIT_BLOCK_FUNCTION *, void *) -> BOOLEAN { return FALSE; },
        .pfnShiftBaudRate = [](U32) {}, // port 2 to a rate
        .pfnWipe = [](WHAT_2_KILL) {},  // erase, then end the process
        .pfnEndForUpdate = [] {},       // end the process for an accepted image
        .pfnPause = [](U32) {},         // wait the milliseconds
        // a receive whose blocks are judged first
        .pfnReceiveChecked = [](U8, BYTE *, S32 *, RECEIVE_BLOCK_FUNCTION *, RECEIVE_CHECK_FUNCTION *,
                                void *) -> BOOLEAN { return FALSE; },
    };
    return s;
}

} // namespace link_quiet
