// The unit's own Bluetooth controller. On the board its address is read over
// HCI (the controller's raw mode reports it only when asked); on the PC a
// simulated controller stands in, whose address the tests set
// (host_bluetooth.h).
#pragma once

#include "types.h"

// Writes the local controller's six address bytes in the HCI order (least
// significant first). FALSE, with all six bytes zero, when no controller
// could be asked.
BOOLEAN PLATFORM_bReadLocalBdAddr(U8 au8BdAddr[6]);
