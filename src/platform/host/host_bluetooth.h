// The PC stand-in of the unit's Bluetooth controller, as tests drive it.
#pragma once

#include "types.h"

// Fits a controller with this address (HCI order, least significant byte
// first); null removes it. At start the PC has no controller.
void HOST_BLUETOOTH_vSetController(const U8 *pu8BdAddr);
