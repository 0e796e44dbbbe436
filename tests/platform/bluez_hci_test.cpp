// The BlueZ procedures on a machine without a Bluetooth controller (the PCs
// and CI machines that run these tests): each takes its failure path and
// hands back nothing made up.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "bluez/bluez_hci.h"
#include "dd_bt.h"

namespace {

// A missing directory sets the error code and an empty one gives an iterator equal to the end;
// both count as no controller.
bool HasController()
{
    std::error_code ec;
    std::filesystem::directory_iterator it("/sys/class/bluetooth", ec);
    return !ec && it != std::filesystem::directory_iterator();
}

class BluezNoController : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the failure paths are only expected
        // where no controller is listed.
        if (HasController()) {
            GTEST_SKIP() << "this machine has a Bluetooth controller";
        }
    }
};

} // namespace

TEST_F(BluezNoController, AddressReadsAsNoneAndAllZero)
{
    U8 au8Addr[6];
    // Filled with a non-zero pattern, so the zeros compared below can only have been written by
    // the call.
    std::memset(au8Addr, 0xA5, sizeof au8Addr);
    EXPECT_FALSE(BLUEZ_bReadLocalBdAddr(au8Addr));
    const U8 au8Zero[6] = {};
    EXPECT_EQ(std::memcmp(au8Addr, au8Zero, sizeof au8Zero), 0);
}

TEST_F(BluezNoController, LinkIsNotThere)
{
    struct Case {
        const char *pcAddress;
        const char *pcWhat; // the step the signal read names
    };
    // One well-formed address, one shaped like a path and one with a trailing colon: all must end
    // at the same step.
    const Case aCases[] = {
        {"AA:BB:CC:DD:EE:0F", "Not connected."},
        {"../../x", "Not connected."},
        {"AA:BB:CC:DD:EE:0F:", "Not connected."},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pcAddress);
        EXPECT_EQ(BLUEZ_nRfcommConnect(c.pcAddress, 1), -1);
        // 77 is a marker that must survive the failed read, as errno, cleared first, must be set
        // by it.
        S8 s8Rssi = 77;
        const char *pcWhat = "";
        errno = 0;
        EXPECT_EQ(BLUEZ_nReadRssi(c.pcAddress, &s8Rssi, &pcWhat), -1);
        EXPECT_STREQ(pcWhat, c.pcWhat);
        EXPECT_NE(errno, 0);
        EXPECT_EQ(s8Rssi, 77) << "no reading is written";
    }
}

// Not tied to the fixture, so it also runs on machines with a controller.
TEST(BluezAddress, OnlySixHexPairsJoinedByColons)
{
    struct Case {
        const char *pcAddress;
        BOOLEAN bValid;
    };
    // A valid address has 17 characters; the rejected ones include 16 and 18, a wrong separator, a
    // non-hex digit, empty and null.
    const Case aCases[] = {
        {"00:11:22:33:44:55", TRUE}, {"aa:BB:cc:DD:ee:FF", TRUE}, {"00:11:22:33:44:5", FALSE},
        {"00:11:22:33:44:556", FALSE}, {"00-11-22-33-44-55", FALSE}, {"0g:11:22:33:44:55", FALSE},
        {"", FALSE}, {nullptr, FALSE},
    };
    for (const Case &c : aCases) {
        EXPECT_EQ(DD_BT_bValidAddress(c.pcAddress), c.bValid) << (c.pcAddress ? c.pcAddress : "(null)");
    }
}
