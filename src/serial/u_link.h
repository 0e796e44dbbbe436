// What the PC link and the production-test server share: port 2's transmit
// queue, the command-table lookup, key names taken from a line, the keys no
// link may write, and the reset broadcast.
#pragma once

#include <cstddef>

#include "datadict.h"
#include "types.h"

// Writes the bytes into port 2's transmit queue, waiting while it is full.
void U_LINK_vSendPort2(const U8 *pu8Data, U32 u32Count);
// The key named by the four characters (first character in the low byte).
FOURCHARID U_LINK_fcidOf(const U8 *pu8);
// A key no link may write: the task mailboxes ('T' keys, which tasks send
// messages to) and values that hold a pointer or a mailbox number.
BOOLEAN U_LINK_bKeyRefused(FOURCHARID fcid);
// CMD_ID_RESET_POS (priority 3, no acknowledge) to the mailbox of every 'T'
// key but the keyboard task's.
void U_LINK_vBroadcastResetPos();

// The row of the first command whose letter is u8Letter; N when none.
template <typename ROW, std::size_t N>
U8 U_LINK_u8FetchCommand(const ROW (&aTable)[N], U8 u8Letter)
{
    for (U8 i = 0; i < N; ++i) {
        if (aTable[i].u8FunctionCode == u8Letter) {
            return i;
        }
    }
    return static_cast<U8>(N);
}
