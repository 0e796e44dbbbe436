// The board's Bluetooth link: BlueZ's RFCOMM socket and the RSSI request of
// the controller that holds the connection.
#include "dd_bt.h"

#include "bluez/bluez_hci.h"

int DD_BT_nRfcommConnect(const char *pcAddress, U8 u8Channel)
{
    return BLUEZ_nRfcommConnect(pcAddress, u8Channel);
}

int DD_BT_nReadRssi(const char *pcAddress, S8 *ps8Rssi, const char **ppcWhat)
{
    return BLUEZ_nReadRssi(pcAddress, ps8Rssi, ppcWhat);
}
