// The Bluetooth link the production test checks: an RFCOMM stream to a peer
// and the signal strength of the connection to it. On the board these are
// the RFCOMM socket and the adapter's RSSI request; on the PC each peer is a
// Unix socket under the host root, served by the test, and the signal
// readings are scripted there.
#pragma once

#include "types.h"

// TRUE for "XX:XX:XX:XX:XX:XX" (hexadecimal pairs joined by ':').
BOOLEAN DD_BT_bValidAddress(const char *pcAddress);
// A connected stream descriptor, or -1 with errno.
int DD_BT_nRfcommConnect(const char *pcAddress, U8 u8Channel);
// The signal strength of the connection to the peer in dBm: 0, or -1 with
// errno and *ppcWhat naming the step that failed.
int DD_BT_nReadRssi(const char *pcAddress, S8 *ps8Rssi, const char **ppcWhat);
