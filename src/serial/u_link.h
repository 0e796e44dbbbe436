// What the PC link and the production-test server share: port 2's transmit
// queue, the command-table lookup, key names taken from a line, the keys no
// link may write, the reset broadcast, and the command receiver's state and
// data steps.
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
// A key the PC link's 's' may write: a registered setting (one the settings
// store keeps) that is neither refused above nor one of the unit's system
// keys: its identity (layout version, revision, model, serial-number
// halves and the other identity rows), its international type and its
// stored software version. State keys such as "CCST" are no settings. A
// PC program writes the user's settings; the identity is the factory's, and
// a state key would move the unit out of PC-connect mode under the PC.
BOOLEAN U_LINK_bPCMayWrite(FOURCHARID fcid);
// The PC link's 's' with its value: a key the PC may write (above) and a
// value in the setting's range that also fits the unit as it stands (a
// transducer the menu offers, a sonar band edge inside the transducer's
// band): a value the unit would replace is refused, not answered #ACK.
BOOLEAN U_LINK_bPCMayWriteValue(FOURCHARID fcid, U32 u32Value);
// The production test's 'w': the value text for the key, read whole. TRUE
// with *ps32Value (the 32-bit pattern to store) when the station may write
// the key with that value: a registered setting or an identity key (the
// layout version is the store's own), not refused above, and a decimal
// number in the key's range: an identity key 0 to 4294967294 (all ones
// means none: the unit would start in burn-in), the model a model of the
// model table; any other key a signed or unsigned 32-bit number within the
// setting's range (H_DATABASE_bSettingInRange).
BOOLEAN U_LINK_bStationValue(FOURCHARID fcid, const char *pcValue, S32 *ps32Value);
// The character between the key and the number of a 'w' line ("SLNG=3",
// "S150,-7"): a punctuation mark other than a sign.
BOOLEAN U_LINK_bStationSeparator(char c);

// Where a link's command receiver stands: '#', the command letter, then the
// command's data up to the line end, or the line end alone.
typedef enum tag_U_LINK_RX_STATE {
    RX_WAIT_PREFIX = 1,
    RX_WAIT_COMMAND = 2,
    RX_WAIT_DATA = 3,
    RX_WAIT_CR = 4,
} U_LINK_RX_STATE;

struct U_LINK_RECEIVER {
    U_LINK_RX_STATE state = RX_WAIT_PREFIX;
    U8 command = 0; // row in the link's command table
    U8 *pBuffer = nullptr; // the data, NUL-terminated; owned while receiving
    U32 u32Length = 0;
};

// Takes one character of a command's data. TRUE when the command is to run
// now: at the line end, or when the buffer already holds u32MaxChars (the
// character that found it full is dropped).
BOOLEAN U_LINK_bTakeData(U_LINK_RECEIVER *pRx, U8 u8, U32 u32MaxChars);
// Hands over the received data (the caller frees it) and sets the receiver
// waiting for the next '#'.
U8 *U_LINK_pu8TakeBuffer(U_LINK_RECEIVER *pRx);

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
