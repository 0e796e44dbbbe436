// A simulated serial port is a pseudo-terminal that outside programs open
// through the link under the host root.
#include "host_devices.h"
#include "test_root.h"
#include "platform_dev.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

using test_support::HostPath;

// Reads what arrives within the time limit.
std::string ReadFor(int nFd, std::size_t uWant, int nMs, bool bLayer)
{
    // The result holds whatever came by the deadline, so it can be shorter than uWant, or longer,
    // since one read takes up to 256 bytes. A caller that expects silence waits the full nMs.
    std::string s;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (s.size() < uWant && std::chrono::steady_clock::now() < end) {
        pollfd p = {nFd, POLLIN, 0};
        // Waiting in slices of 20 ms lets the loop check the deadline again. A timeout and a poll
        // error both just go round once more.
        if (poll(&p, 1, 20) <= 0) {
            continue;
        }
        char ac[256];
        // A descriptor from PLATFORM_nOpen is read through the platform layer, the peer's from
        // plain open() with the system call.
        const ssize_t n = bLayer ? PLATFORM_nRead(nFd, ac, sizeof ac) : read(nFd, ac, sizeof ac);
        if (n > 0) {
            s.append(ac, static_cast<std::size_t>(n));
        }
    }
    return s;
}

class HostSerialTest : public ::testing::TestWithParam<U32> {};

TEST_P(HostSerialTest, LinkLeadsToThePeerTerminal)
{
    // The order is that of the port index HOST_SERIAL_sPeerPath takes: 0 is ttyO4, 1 is ttyO1, 2
    // is ttyO3.
    static const char *const apcPort[3] = {"/dev/ttyO4", "/dev/ttyO1", "/dev/ttyO3"};
    const U32 u32Port = GetParam();
    char acTarget[256] = {};
    // readlink writes no terminator. The zeroed buffer and the size less one keep the target a
    // valid C string.
    ASSERT_GT(readlink(HostPath(apcPort[u32Port]).c_str(), acTarget, sizeof acTarget - 1), 0);
    EXPECT_EQ(std::string(acTarget), HOST_SERIAL_sPeerPath(u32Port));

    const int nUnit = PLATFORM_nOpen(apcPort[u32Port], O_RDWR | O_NOCTTY);
    ASSERT_GT(nUnit, 0);
    const int nPeer = open(HostPath(apcPort[u32Port]).c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(nPeer, 0);
    // The seventh byte, 0xFF, checks that the line carries all eight bits. The reply below checks
    // that CR LF passes without newline translation.
    ASSERT_EQ(write(nPeer, "$GPGGA\xff", 7), 7);
    EXPECT_EQ(ReadFor(nUnit, 7, 1000, true), "$GPGGA\xff");
    ASSERT_EQ(PLATFORM_nWrite(nUnit, "#ACK\r\n", 6), 6);
    EXPECT_EQ(ReadFor(nPeer, 6, 1000, false), "#ACK\r\n");
    close(nPeer);
    PLATFORM_nClose(nUnit);
}

INSTANTIATE_TEST_SUITE_P(Ports, HostSerialTest, ::testing::Values(0u, 1u, 2u));

TEST(HostSerial, SpeedSetByTheUnitShowsAtThePeer)
{
    const int nUnit = PLATFORM_nOpen("/dev/ttyO1", O_RDWR | O_NOCTTY);
    ASSERT_GT(nUnit, 0);
    termios tio;
    ASSERT_EQ(PLATFORM_nTcGetAttr(nUnit, &tio), 0);
    cfsetispeed(&tio, B4800);
    cfsetospeed(&tio, B4800);
    // The cfset calls change only the local struct. The port takes the new speed here, and the
    // peer must then read back the same one.
    ASSERT_EQ(PLATFORM_nTcSetAttr(nUnit, TCSANOW, &tio), 0);
    const int nPeer = open(HostPath("/dev/ttyO1").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(nPeer, 0);
    termios peer;
    ASSERT_EQ(tcgetattr(nPeer, &peer), 0);
    EXPECT_EQ(cfgetospeed(&peer), static_cast<speed_t>(B4800));
    close(nPeer);
    PLATFORM_nClose(nUnit);
}

TEST(HostSerial, ReceiverOffDropsWhatArrives)
{
    const int nUnit = PLATFORM_nOpen("/dev/ttyO3", O_RDWR | O_NOCTTY);
    ASSERT_GT(nUnit, 0);
    const int nPeer = open(HostPath("/dev/ttyO3").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(nPeer, 0);
    termios tio;
    ASSERT_EQ(PLATFORM_nTcGetAttr(nUnit, &tio), 0);
    tio.c_cflag &= ~static_cast<tcflag_t>(CREAD);
    ASSERT_EQ(PLATFORM_nTcSetAttr(nUnit, TCSANOW, &tio), 0);
    ASSERT_EQ(write(nPeer, "lost", 4), 4);
    // Nothing is expected, so this waits the whole 300 ms, which also gives the bytes time to
    // arrive while the receiver is still off.
    EXPECT_EQ(ReadFor(nUnit, 4, 300, true), "");
    // The unit's own transmission still reaches the peer.
    ASSERT_EQ(PLATFORM_nWrite(nUnit, "out", 3), 3);
    EXPECT_EQ(ReadFor(nPeer, 3, 1000, false), "out");
    tio.c_cflag |= CREAD;
    ASSERT_EQ(PLATFORM_nTcSetAttr(nUnit, TCSANOW, &tio), 0);
    ASSERT_EQ(write(nPeer, "kept", 4), 4);
    // Bytes merely held back while CREAD was off would come out first, as "lost" or "lostkept".
    // Exactly "kept" proves they were dropped.
    EXPECT_EQ(ReadFor(nUnit, 4, 1000, true), "kept");
    close(nPeer);
    PLATFORM_nClose(nUnit);
}

TEST(HostSerial, SendingWithNobodyListeningNeverBlocks)
{
    const int nUnit = PLATFORM_nOpen("/dev/ttyO4", O_RDWR | O_NOCTTY);
    ASSERT_GT(nUnit, 0);
    std::string sLine(100, 'x');
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 2000; ++i) { // 200 KB: far beyond what the terminal buffers
        // Each write must report all 100 bytes although nobody reads the other end. A short count
        // or -1 ends the test.
        ASSERT_EQ(PLATFORM_nWrite(nUnit, sLine.data(), sLine.size()), static_cast<ssize_t>(sLine.size()));
    }
    // This allows 10 ms per write on average, so a layer that waits for a listener on each write
    // fails too.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    PLATFORM_nClose(nUnit);
}

TEST(HostSerial, ALateListenerFindsNoOldBytes)
{
    const int nUnit = PLATFORM_nOpen("/dev/ttyO3", O_RDWR | O_NOCTTY);
    ASSERT_GT(nUnit, 0);
    ASSERT_EQ(PLATFORM_nWrite(nUnit, "old", 3), 3);
    const int nPeer = open(HostPath("/dev/ttyO3").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(nPeer, 0);
    ASSERT_EQ(PLATFORM_nWrite(nUnit, "new", 3), 3);
    // Six bytes are asked for though three are expected: the read then runs to its time limit, and
    // "oldnew" would show up whole.
    EXPECT_EQ(ReadFor(nPeer, 6, 300, false), "new");
    close(nPeer);
    PLATFORM_nClose(nUnit);
}

TEST(HostSerial, RemovedLinkIsAMissingPort)
{
    const std::string sLink = HostPath("/dev/ttyO1");
    char acTarget[256] = {};
    // The target is kept because the link must be put back at the end. Other tests in this process
    // open the same port through it.
    ASSERT_GT(readlink(sLink.c_str(), acTarget, sizeof acTarget - 1), 0);
    ASSERT_EQ(unlink(sLink.c_str()), 0);
    EXPECT_EQ(PLATFORM_nOpen("/dev/ttyO1", O_RDWR), -1);
    EXPECT_EQ(errno, ENOENT);
    ASSERT_EQ(symlink(acTarget, sLink.c_str()), 0);
}

} // namespace
