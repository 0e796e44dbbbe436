// The production tests of the unit's links: the authentication chip on its
// I2C bus (test 46) and the Bluetooth link to a peer (test 47). Both block
// the production-test task for their whole run.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <string>
#include <unistd.h>

#include "dd_bt.h"
#include "linuxsvc.h"
#include "log_me.h"
#include "platform_dev.h"
#include "t_inlinetest_internal.h"

namespace {

// A 7-bit I2C address, as I2C_SLAVE and i2c_msg expect it, without the read/write bit.
constexpr unsigned MFI_ADDRESS = 0x11;
constexpr int MFI_TRIES = 1000;
constexpr int RSSI_READINGS = 100;
// Lies outside the S8 range of a real reading (-128 to 127), so it can't be mistaken for one in
// the answer.
constexpr int NO_RSSI = 9999;
const char HELLO[] = "Hello World";

// Keeps its value between runs: a command without an address uses the last one given. The 18 bytes
// hold 17 characters and the terminator; longer input is cut.
char dest[18] = "00:11:22:33:44:55";

// Overwrites the command data in the same buffer, so a test must take its parameters out first.
// Longer text is cut to 511 characters.
void s_vAnswer(U8 *pu8Buffer, const std::string &s)
{
    std::snprintf(reinterpret_cast<char *>(pu8Buffer), INLINETEST_BUFFER_BYTES, "%s", s.c_str());
}

// Sets both fields under one lock so that a reader holding RES_INLINETEST never sees one test with
// another's result, then wakes the view. It also marks the start of a test, with PENDING.
void s_vEnd(TEST_TYPE eTest, TEST_RESULT eResult)
{
    L_MUTEX_LockWait(RES_INLINETEST);
    g_sInlineTest.eCurrentTest = eTest;
    g_sInlineTest.eTestResult = eResult;
    L_MUTEX_Unlock(RES_INLINETEST);
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// 8 bytes from register 0 of the selected chip.
bool s_bReadChip(int nFd, U8 (&au8)[8])
{
    // One combined transfer: the first message writes the register number, the second reads 8
    // bytes after a repeated start, with no stop between them.
    U8 u8Register = 0;
    i2c_msg aMsgs[2] = {{MFI_ADDRESS, 0, 1, &u8Register}, {MFI_ADDRESS, I2C_M_RD, 8, au8}};
    i2c_rdwr_ioctl_data data = {aMsgs, 2};
    return PLATFORM_nIoctl(nFd, I2C_RDWR, &data) >= 0;
}

} // namespace

void T_INLINETEST_vRunMfiTest(U8 *pu8Buffer)
{
    s_vEnd(TESTING_MFI, PENDING);
    log_me("TESTING_MFI");
    log_me("Opening /dev/i2c-1");
    const int nFd = PLATFORM_nOpen("/dev/i2c-1", O_RDWR);
    if (nFd < 0) {
        s_vEnd(TESTING_MFI, FAIL);
        s_vAnswer(pu8Buffer, "MFI Chip--FAIL--cant open i2c bus");
        return;
    }
    // Selecting and reading have separate budgets of 1000 tries. If every try fails, the pauses
    // alone block the task for about 0.5 s or 1 s.
    bool bSelected = false;
    for (int i = 0; i < MFI_TRIES && !bSelected; ++i) {
        bSelected = PLATFORM_nIoctl(nFd, I2C_SLAVE, reinterpret_cast<void *>(static_cast<uintptr_t>(MFI_ADDRESS))) >= 0;
        if (!bSelected) {
            log_me("Select Chip error");
            std::perror("Select Chip");
            usleep(500);
        }
    }
    U8 au8[8] = {};
    bool bRead = false;
    for (int i = 0; bSelected && i < MFI_TRIES && !bRead; ++i) {
        bRead = s_bReadChip(nFd, au8);
        if (!bRead) {
            usleep(1000);
        }
    }
    PLATFORM_nClose(nFd);
    if (!bRead) {
        s_vEnd(TESTING_MFI, FAIL);
        s_vAnswer(pu8Buffer, "MFI Chip--FAIL--cant read MFI chip");
        return;
    }
    // Bytes 4 to 7 form a big-endian number: 00 00 02 00 gives 0x200, the one value accepted
    // below.
    const U32 u32DeviceId = static_cast<U32>(au8[4]) << 24 | static_cast<U32>(au8[5]) << 16 |
                            static_cast<U32>(au8[6]) << 8 | au8[7];
    // Each mismatch sets its own bit, so one code reports them all: a third byte of 3 and a device
    // id of 0x201 give 0x04 | 0x10, answered as 0x14.
    const unsigned uCode = (au8[0] != 5 ? 0x01 : 0) | (au8[1] != 1 ? 0x02 : 0) | (au8[2] != 2 ? 0x04 : 0) |
                           (au8[3] != 0 ? 0x08 : 0) | (u32DeviceId != 0x200 ? 0x10 : 0);
    s_vEnd(TESTING_MFI, uCode == 0 ? PASS : FAIL);
    if (uCode == 0) {
        s_vAnswer(pu8Buffer, "MFI Chip--PASS");
    } else {
        char ac[40];
        std::snprintf(ac, sizeof ac, "FAIL--error code 0x%.2x", uCode);
        s_vAnswer(pu8Buffer, ac);
    }
}

void T_INLINETEST_vRunBluetoothTest(U8 *pu8Buffer)
{
    s_vEnd(TESTING_BLUETOOTH, PENDING);
    char acCopy[INLINETEST_BUFFER_BYTES];
    // strtok_r writes terminators into its input, so it works on a copy. The first token is
    // dropped and the second, if there is one, is the address.
    std::snprintf(acCopy, sizeof acCopy, "%s", reinterpret_cast<char *>(pu8Buffer));
    char *pcSave = nullptr;
    (void)strtok_r(acCopy, ",", &pcSave);
    if (const char *pcAddress = strtok_r(nullptr, ",", &pcSave)) {
        std::snprintf(dest, sizeof dest, "%s", pcAddress);
    }
    log_me("dest = %s", dest);
    TEST_RESULT eResult = FAIL;
    int nRssi = NO_RSSI;
    const int nFd = DD_BT_nRfcommConnect(dest, 1);
    if (nFd < 0) {
        std::perror("Error connecting");
    } else {
        bool bLinkFailed = false;
        bool bPassedAtOnce = false;
        // The first negative reading ends the loop; zero or positive ones are read again, up to
        // 100 times. nRssi keeps the last reading for the answer.
        for (int i = 0; i < RSSI_READINGS; ++i) {
            S8 s8Rssi = 0;
            const char *pcWhat = "";
            if (DD_BT_nReadRssi(dest, &s8Rssi, &pcWhat) != 0) {
                // A link that drops while it is measured fails the test; the
                // unit goes on.
                std::perror(pcWhat);
                bLinkFailed = true;
                // Drops earlier readings, so the answer shows 9999 as it does when the connection
                // fails.
                nRssi = NO_RSSI;
                break;
            }
            nRssi = s8Rssi;
            if (s8Rssi < 0) {
                bPassedAtOnce = i == RSSI_READINGS - 1;
                break;
            }
        }
        if (bPassedAtOnce) {
            eResult = PASS;
        } else if (!bLinkFailed) {
            // The peer has to send the same 11 bytes back; the terminator is not sent.
            if (write(nFd, HELLO, sizeof HELLO - 1) < static_cast<ssize_t>(sizeof HELLO - 1)) {
                std::perror("Write failed:");
            } else {
                sleep(1);
                // Zero-filled and one byte larger than the read, so the text stays terminated and
                // a reply shorter than 11 bytes compares unequal.
                char acBack[sizeof HELLO] = {};
                const ssize_t nRead = read(nFd, acBack, sizeof HELLO - 1);
                if (nRead <= 0) {
                    std::perror("Read failed:");
                } else {
                    eResult = std::strncmp(acBack, HELLO, sizeof HELLO - 1) == 0 ? PASS : FAIL;
                }
            }
        }
        close(nFd);
    }
    s_vEnd(TESTING_BLUETOOTH, eResult);
    char ac[80];
    std::snprintf(ac, sizeof ac, "Bluetooth Test--%sRSSI value: %d", eResult == PASS ? "Pass--" : "Fail--", nRssi);
    s_vAnswer(pu8Buffer, ac);
}
