// The board's Bluetooth controller. This board configuration is built
// without BlueZ's HCI library, so no controller is asked: the address reads
// as not available rather than as a made-up one.
#include "platform_bluetooth.h"

#include <cstring>

BOOLEAN PLATFORM_bReadLocalBdAddr(U8 au8BdAddr[6])
{
    std::memset(au8BdAddr, 0, 6);
    return FALSE;
}
