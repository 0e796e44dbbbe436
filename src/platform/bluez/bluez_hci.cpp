// BlueZ's HCI procedures: the device list and information requests of the
// raw HCI socket, the connection list of a controller, and the RFCOMM socket.
#include "bluez_hci.h"

#include <bluetooth/bluetooth.h>
#include <bluetooth/hci.h>
#include <bluetooth/hci_lib.h>
#include <bluetooth/rfcomm.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "dd_bt.h"

namespace {

// BlueZ's own size for a device list: more controllers than one unit has.
constexpr int MAX_DEVICES = 16;
// The connections of one controller looked through for the peer.
constexpr int MAX_CONNECTIONS = 10;
// How long the controller may take to answer an address or RSSI request.
constexpr int HCI_TIMEOUT_MS = 1000;

// hci_for_each_dev's callback: does controller nDevId hold a connection to
// the address lArg points to? The connection-list request has a flexible
// array at its end, so it is allocated with room for the entries.
int s_nFindConnection(int nSocket, int nDevId, long lArg)
{
    const size_t uBytes = sizeof(hci_conn_list_req) + MAX_CONNECTIONS * sizeof(hci_conn_info);
    auto *pList = static_cast<hci_conn_list_req *>(std::calloc(1, uBytes));
    if (pList == nullptr) {
        return 0;
    }
    pList->dev_id = static_cast<uint16_t>(nDevId);
    pList->conn_num = MAX_CONNECTIONS;
    int nFound = 0;
    if (ioctl(nSocket, HCIGETCONNLIST, pList) == 0) {
        const auto *pPeer = reinterpret_cast<const bdaddr_t *>(lArg);
        for (int i = 0; i < pList->conn_num && nFound == 0; ++i) {
            nFound = bacmp(pPeer, &pList->conn_info[i].bdaddr) == 0 ? 1 : 0;
        }
    }
    std::free(pList);
    return nFound;
}

// The information of the listed device, with the address of a raw-mode
// controller (which reports none until asked) read from the controller.
bool s_bDeviceInfo(int nSocket, U16 u16DevId, hci_dev_info *pInfo)
{
    std::memset(pInfo, 0, sizeof *pInfo);
    pInfo->dev_id = u16DevId;
    if (ioctl(nSocket, HCIGETDEVINFO, pInfo) != 0) {
        return false;
    }
    const bdaddr_t zero{};
    if (hci_test_bit(HCI_RAW, &pInfo->flags) && bacmp(&pInfo->bdaddr, &zero) == 0) {
        const int nDev = hci_open_dev(u16DevId);
        if (nDev >= 0) {
            (void)hci_read_bd_addr(nDev, &pInfo->bdaddr, HCI_TIMEOUT_MS);
            hci_close_dev(nDev);
        }
    }
    return true;
}

} // namespace

BOOLEAN DD_BT_bValidAddress(const char *pcAddress)
{
    if (pcAddress == nullptr) {
        return FALSE;
    }
    for (int i = 0; i < 17; ++i) {
        const char c = pcAddress[i];
        if (i % 3 == 2 ? c != ':' : !std::isxdigit(static_cast<unsigned char>(c))) {
            return FALSE;
        }
    }
    return pcAddress[17] == '\0' ? TRUE : FALSE;
}

BOOLEAN BLUEZ_bReadLocalBdAddr(U8 au8BdAddr[6])
{
    std::memset(au8BdAddr, 0, 6);
    const int nSocket = socket(AF_BLUETOOTH, SOCK_RAW | SOCK_CLOEXEC, BTPROTO_HCI);
    if (nSocket < 0) {
        return FALSE;
    }
    const size_t uBytes = sizeof(hci_dev_list_req) + MAX_DEVICES * sizeof(hci_dev_req);
    auto *pList = static_cast<hci_dev_list_req *>(std::calloc(1, uBytes));
    BOOLEAN bRead = FALSE;
    if (pList != nullptr) {
        pList->dev_num = MAX_DEVICES;
        if (ioctl(nSocket, HCIGETDEVLIST, pList) == 0) {
            for (int i = 0; i < pList->dev_num; ++i) {
                hci_dev_info info;
                if (s_bDeviceInfo(nSocket, pList->dev_req[i].dev_id, &info)) {
                    std::memcpy(au8BdAddr, info.bdaddr.b, 6);
                    bRead = TRUE;
                }
            }
        }
        std::free(pList);
    }
    close(nSocket);
    return bRead;
}

int BLUEZ_nRfcommConnect(const char *pcAddress, U8 u8Channel)
{
    sockaddr_rc addr{};
    if (DD_BT_bValidAddress(pcAddress) == FALSE || str2ba(pcAddress, &addr.rc_bdaddr) != 0) {
        errno = EINVAL;
        return -1;
    }
    const int nFd = socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_CLOEXEC, BTPROTO_RFCOMM);
    if (nFd < 0) {
        return -1;
    }
    addr.rc_family = AF_BLUETOOTH;
    addr.rc_channel = u8Channel;
    if (connect(nFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        const int nErrno = errno;
        close(nFd);
        errno = nErrno;
        return -1;
    }
    return nFd;
}

int BLUEZ_nReadRssi(const char *pcAddress, S8 *ps8Rssi, const char **ppcWhat)
{
    bdaddr_t peer{};
    if (DD_BT_bValidAddress(pcAddress) == FALSE || str2ba(pcAddress, &peer) != 0) {
        *ppcWhat = "Not connected.";
        errno = EINVAL;
        return -1;
    }
    const int nDevId = hci_for_each_dev(HCI_UP, s_nFindConnection, reinterpret_cast<long>(&peer));
    if (nDevId < 0) {
        *ppcWhat = "Not connected.";
        errno = ENOTCONN;
        return -1;
    }
    const int nDev = hci_open_dev(nDevId);
    if (nDev < 0) {
        *ppcWhat = "HCI device open failed";
        return -1;
    }
    auto *pInfo = static_cast<hci_conn_info_req *>(std::calloc(1, sizeof(hci_conn_info_req) + sizeof(hci_conn_info)));
    int nResult = -1;
    if (pInfo == nullptr) {
        *ppcWhat = "Can't allocate memory";
        errno = ENOMEM;
    } else {
        bacpy(&pInfo->bdaddr, &peer);
        pInfo->type = ACL_LINK;
        int8_t s8Rssi = 0;
        if (ioctl(nDev, HCIGETCONNINFO, pInfo) != 0) {
            *ppcWhat = "Get connection info failed";
        } else if (hci_read_rssi(nDev, htobs(pInfo->conn_info->handle), &s8Rssi, HCI_TIMEOUT_MS) < 0) {
            *ppcWhat = "Read RSSI failed";
        } else {
            *ps8Rssi = static_cast<S8>(s8Rssi);
            nResult = 0;
        }
        std::free(pInfo);
    }
    const int nErrno = errno;
    hci_close_dev(nDev);
    errno = nErrno;
    return nResult;
}
