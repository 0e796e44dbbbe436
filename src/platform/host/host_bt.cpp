// The Bluetooth link on the PC: the peer with address A is the Unix socket
// "/tmp/corvel_bt/A" under the host root, which the test serves; the
// readings of the signal strength are the numbers of the file
// "/tmp/corvel_bt/A.rssi", one per read in order, the last one repeated.
// A peer the test does not serve is asked for through the PC's own
// controller (BlueZ), as the board asks; without a controller it is not
// there.
#include "dd_bt.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "bluez/bluez_hci.h"
#include "platform_path.h"

namespace {

std::mutex s_mutex;                     // lock level LOCK_LEAF; guards s_reads
std::map<std::string, size_t> s_reads;  // readings taken per peer

bool s_bPeerPath(const char *pcAddress, const char *pcSuffix, char (&acOut)[PLATFORM_MAX_PATH])
{
    if (DD_BT_bValidAddress(pcAddress) == FALSE) {
        return false;
    }
    const std::string sBoard = std::string("/tmp/corvel_bt/") + pcAddress + pcSuffix;
    return PLATFORM_bMapPath(sBoard.c_str(), acOut, sizeof acOut) != FALSE;
}

} // namespace

int DD_BT_nRfcommConnect(const char *pcAddress, U8 u8Channel)
{
    char acPath[PLATFORM_MAX_PATH];
    sockaddr_un addr{};
    if (!s_bPeerPath(pcAddress, "", acPath) || std::strlen(acPath) >= sizeof addr.sun_path) {
        errno = EHOSTUNREACH;
        return -1;
    }
    const int nFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (nFd < 0) {
        return -1;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, acPath, std::strlen(acPath) + 1);
    if (connect(nFd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        const int nErrno = errno;
        close(nFd);
        if (nErrno == ENOENT) {
            return BLUEZ_nRfcommConnect(pcAddress, u8Channel);
        }
        errno = nErrno;
        return -1;
    }
    return nFd;
}

int DD_BT_nReadRssi(const char *pcAddress, S8 *ps8Rssi, const char **ppcWhat)
{
    char acPath[PLATFORM_MAX_PATH];
    std::vector<int> vReadings;
    if (s_bPeerPath(pcAddress, ".rssi", acPath)) {
        FILE *pFile = std::fopen(acPath, "r");
        if (pFile == nullptr) {
            return BLUEZ_nReadRssi(pcAddress, ps8Rssi, ppcWhat);
        }
        int n = 0;
        while (std::fscanf(pFile, "%d", &n) == 1) {
            vReadings.push_back(n);
        }
        std::fclose(pFile);
    }
    if (vReadings.empty()) {
        *ppcWhat = "Not connected.";
        errno = ENOTCONN;
        return -1;
    }
    std::lock_guard<std::mutex> lock(s_mutex);
    size_t &uAt = s_reads[pcAddress];
    *ps8Rssi = static_cast<S8>(vReadings[std::min(uAt, vReadings.size() - 1)]);
    ++uAt;
    return 0;
}
