// The board's Bluetooth controller, asked over HCI through BlueZ.
#include "platform_bluetooth.h"

#include "bluez/bluez_hci.h"

BOOLEAN PLATFORM_bReadLocalBdAddr(U8 au8BdAddr[6])
{
    return BLUEZ_bReadLocalBdAddr(au8BdAddr);
}
