// The board's Bluetooth link. Stand-in until the board's BlueZ build (it
// links libbluetooth) provides the RFCOMM connect and the RSSI read: both
// report that the link is not there, which the production test answers
// with a failed test.
#include "dd_bt.h"

#include <cctype>
#include <cerrno>

BOOLEAN DD_BT_bValidAddress(const char *pcAddress)
{
    for (int i = 0; i < 17; ++i) {
        const char c = pcAddress[i];
        if (i % 3 == 2 ? c != ':' : !std::isxdigit(static_cast<unsigned char>(c))) {
            return FALSE;
        }
    }
    return pcAddress[17] == '\0' ? TRUE : FALSE;
}

int DD_BT_nRfcommConnect(const char *, U8)
{
    errno = ENOSYS;
    return -1;
}

int DD_BT_nReadRssi(const char *, S8 *, const char **ppcWhat)
{
    *ppcWhat = "HCI device open failed";
    errno = ENOSYS;
    return -1;
}
