// The simulated Bluetooth controller: an address that is there or not. While
// the tests fit none, the PC's own controller is asked through BlueZ, as the
// board asks its own.
#include "host_bluetooth.h"

#include <cstring>
#include <mutex>

#include "bluez/bluez_hci.h"
#include "platform_bluetooth.h"

namespace {

std::mutex s_mutex; // lock level LOCK_HOST_DEVICE; guards the two below
bool s_bPresent;
U8 s_au8Address[6];

} // namespace

void HOST_BLUETOOTH_vSetController(const U8 *pu8BdAddr)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    s_bPresent = (pu8BdAddr != nullptr);
    if (s_bPresent) {
        std::memcpy(s_au8Address, pu8BdAddr, sizeof s_au8Address);
    }
}

BOOLEAN PLATFORM_bReadLocalBdAddr(U8 au8BdAddr[6])
{
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (s_bPresent) {
            std::memcpy(au8BdAddr, s_au8Address, sizeof s_au8Address);
            return TRUE;
        }
    }
    return BLUEZ_bReadLocalBdAddr(au8BdAddr);
}
