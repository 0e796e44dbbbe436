// The Bluetooth controller and links through BlueZ's HCI library, on the
// board and on the PC alike. A machine without a controller (or whose kernel
// has no Bluetooth sockets) gets the failure answers below, never a made-up
// address or reading.
#pragma once

#include "types.h"

// The address of the controllers' last one whose information could be read,
// in the HCI order (least significant byte first); a controller in raw mode
// that holds no address is asked for it. FALSE, with all six bytes zero,
// when there is no controller.
BOOLEAN BLUEZ_bReadLocalBdAddr(U8 au8BdAddr[6]);
// An RFCOMM stream connected to the peer "XX:XX:XX:XX:XX:XX" on the channel,
// or -1 with errno.
int BLUEZ_nRfcommConnect(const char *pcAddress, U8 u8Channel);
// The signal strength of the connection to the peer in dBm, asked of the
// controller that holds the connection: 0, or -1 with errno and *ppcWhat
// naming the step that failed.
int BLUEZ_nReadRssi(const char *pcAddress, S8 *ps8Rssi, const char **ppcWhat);
