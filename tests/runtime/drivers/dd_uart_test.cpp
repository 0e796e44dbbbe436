// Serial ports against pseudo-terminals: raw mode, rates, the receive ring
// and closing with the reader thread stopped first.
#include "dd_uart.h"
#include "h_uart.h"
#include "l_sema.h"
#include "test_root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using test_support::HostPath;

// Every byte the port has received within the time, drained as the serial
// task drains it (availability first: 255 is a byte too).
std::string Receive(U8 u8Port, std::size_t uWant, int nMs = 2000)
{
    // Returns as soon as enough bytes are there, or with whatever came when the time is up, so a
    // lost byte shows as a wrong string and not as a hang. It can return more than uWant, since
    // the inner loop empties the ring.
    std::string s;
    const auto end = Clock::now() + std::chrono::milliseconds(nMs);
    while (s.size() < uWant && Clock::now() < end) {
        while (DD_UART_bRxCharAvail(u8Port)) {
            s.push_back(static_cast<char>(H_UART_u16FetchRx(u8Port)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return s;
}

// Collects what the port sent, read at the other end. Polling in slices of 20 ms lets the
// two-second limit be checked even when nothing arrives.
std::string PeerRead(int nFd, std::size_t uWant)
{
    std::string s;
    const auto end = Clock::now() + std::chrono::seconds(2);
    while (s.size() < uWant && Clock::now() < end) {
        pollfd p = {nFd, POLLIN, 0};
        if (poll(&p, 1, 20) == 1) {
            char ac[512];
            const ssize_t n = read(nFd, ac, sizeof ac);
            if (n > 0) {
                s.append(ac, static_cast<std::size_t>(n));
            }
        }
    }
    return s;
}

// One port with its device, its rate as a number and as the termios constant, and the expected
// time of a character. That time is ten bits in whole microseconds: 10,000,000 / 4800 gives 2083,
// and 10,000,000 / 115200 gives 86.
struct LOOP_CASE {
    U8 u8Port;
    const char *pcDevice;
    U32 u32Baud;
    speed_t speed;
    U32 u32CharUs;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LOOP_CASE.
void PrintTo(const LOOP_CASE &c, std::ostream *pOut)
{
    *pOut << c.pcDevice << " at " << c.u32Baud;
}

class UartLoopTest : public ::testing::TestWithParam<LOOP_CASE> {
protected:
    // Runs even after a failed ASSERT, so the port and its reader thread do not outlast the case.
    void TearDown() override { H_UART_vShutdown(GetParam().u8Port); }
};

TEST_P(UartLoopTest, RawLoopBackThroughThePeer)
{
    const LOOP_CASE &c = GetParam();
    // Set-up comes first because it makes the line raw. Both ends of a pseudo-terminal share one
    // set of line settings on Linux, so reading them at the peer shows what set-up wrote.
    EXPECT_EQ(H_UART_u32Setup(c.u8Port, c.u32Baud, FALSE), c.u32CharUs);
    const int nPeer = open(HostPath(c.pcDevice).c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(nPeer, 0);
    termios tio;
    ASSERT_EQ(tcgetattr(nPeer, &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), c.speed);
    EXPECT_EQ(cfgetispeed(&tio), c.speed);
    EXPECT_EQ(tio.c_lflag, 0u);
    EXPECT_EQ(tio.c_iflag, 0u);
    EXPECT_EQ(tio.c_oflag, 0u);
    EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | CSTOPB | CLOCAL), static_cast<tcflag_t>(CS8 | CLOCAL));

    // In: bytes from the peer land in the ring, each with a signal.
    const std::string sIn = "$GPRMC,\r\n\xff\x00!";
    // With ICRNL the carriage return would arrive as a line feed, and with ISTRIP 0xFF would
    // arrive as 0x7F, so an exact match shows raw input.
    ASSERT_EQ(write(nPeer, sIn.data(), sIn.size()), static_cast<ssize_t>(sIn.size()));
    EXPECT_EQ(Receive(c.u8Port, sIn.size()), sIn);
    const SEMA aSema[3] = {SEMA_RECEIVE_RDY_UART0, SEMA_RECEIVE_RDY_UART1, SEMA_RECEIVE_RDY_UART2};
    EXPECT_EQ(L_SEMA_GetWaitingTaskID(aSema[c.u8Port]), -lsSEMA_DONE);
    EXPECT_EQ(H_UART_u16FetchRx(c.u8Port), 255) << "empty ring";

    // Out: dropped while transmitting is off (as after set-up), sent once on.
    H_UART_vPutChar(c.u8Port, 'x');
    // The 'x' before this must be lost and not queued: the peer's text has to begin with '#'.
    H_UART_vSetMode(c.u8Port, UART_FULL_DUPLEX);
    for (char ch : std::string("#ACK\r\n")) {
        H_UART_vPutChar(c.u8Port, static_cast<U8>(ch));
    }
    EXPECT_EQ(PeerRead(nPeer, 6), "#ACK\r\n");
    EXPECT_TRUE(DD_UART_bIsTxShifterEmpty(c.u8Port));
    close(nPeer);
}

INSTANTIATE_TEST_SUITE_P(Rates, UartLoopTest,
                         ::testing::Values(LOOP_CASE{0, "/dev/ttyO4", 4800, B4800, 2083},
                                           LOOP_CASE{2, "/dev/ttyO3", 115200, B115200, 86}),
                         [](const ::testing::TestParamInfo<LOOP_CASE> &info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, which rules out the device path. Names must also be unique,
                             // so a second row with the same rate would need a different scheme.
                             return "baud" + std::to_string(info.param.u32Baud);
                         });

TEST(Uart, CharacterTimeAndRateTable)
{
    EXPECT_EQ(H_UART_u32SetBaudRate(1, 0), 0u);
    EXPECT_EQ(H_UART_u32Setup(1, 9600, FALSE), 1041u);
    // The result is cut to whole microseconds: 9600 gives 1041 and 12345 gives 810. Neither 5 nor
    // 12345 changes the line, so the peer still finds B9600 at the end.
    EXPECT_EQ(H_UART_u32Setup(1, 5, FALSE), 0u) << "below ten bit/s there is no character time";
    // A rate outside the table leaves the port at its rate.
    EXPECT_EQ(H_UART_u32SetBaudRate(1, 12345), 810u);
    const int nPeer = open(HostPath("/dev/ttyO1").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(nPeer, 0);
    termios tio;
    ASSERT_EQ(tcgetattr(nPeer, &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B9600));
    close(nPeer);
    H_UART_vShutdown(1);
}

TEST(Uart, FullRingHoldsBytesBackAndLosesNone)
{
    H_UART_u32Setup(0, 115200, FALSE);
    const int nPeer = open(HostPath("/dev/ttyO4").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(nPeer, 0);
    std::string sOut;
    // The values run from 0 to 255 and start again, so a lost or repeated byte shifts the rest and
    // breaks the comparison.
    for (int i = 0; i < 600; ++i) {
        sOut.push_back(static_cast<char>(i & 0xFF));
    }
    ASSERT_EQ(write(nPeer, sOut.data(), sOut.size()), 600);
    // Gives the reader time to fill the ring before the first fetch.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Nothing fetched yet: the ring holds at most 255.
    std::string sFirst;
    while (DD_UART_bRxCharAvail(0)) {
        sFirst.push_back(static_cast<char>(DD_UART_u8Getch(0)));
        // Each fetch makes room that the reader may fill at once, so without this stop the loop
        // could run past one ring's worth. The other 345 bytes are collected afterwards.
        if (sFirst.size() == 255) {
            break;
        }
    }
    EXPECT_EQ(sFirst.size(), 255u);
    const std::string sRest = Receive(0, 600 - 255);
    EXPECT_EQ(sFirst + sRest, sOut);
    close(nPeer);
    H_UART_vShutdown(0);
}

TEST(Uart, ReceiverOffDiscardsArrivingBytes)
{
    H_UART_u32Setup(2, 9600, FALSE);
    const int nPeer = open(HostPath("/dev/ttyO3").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(nPeer, 0);
    H_UART_vSetMode(2, UART_HALF_DUPLEX_TRANSMIT);
    ASSERT_EQ(write(nPeer, "gone", 4), 4);
    // Nothing is expected, so the full 300 ms pass. They also let the reader discard "gone" before
    // the receiver is switched on again.
    EXPECT_EQ(Receive(2, 4, 300), "");
    H_UART_vSetMode(2, UART_HALF_DUPLEX_RECEIVE);
    ASSERT_EQ(write(nPeer, "here", 4), 4);
    EXPECT_EQ(Receive(2, 4), "here");
    close(nPeer);
    H_UART_vShutdown(2);
}

TEST(Uart, ShutdownStopsTheReaderAndSetupOpensAgain)
{
    H_UART_u32Setup(1, 4800, FALSE);
    H_UART_vShutdown(1);
    EXPECT_FALSE(DD_UART_bRxCharAvail(1));
    const int nPeer = open(HostPath("/dev/ttyO1").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(nPeer, 0);
    ASSERT_EQ(write(nPeer, "a", 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(DD_UART_bRxCharAvail(1)) << "a closed port receives nothing";
    H_UART_u32Setup(1, 4800, FALSE);
    ASSERT_EQ(write(nPeer, "b", 1), 1);
    const std::string s = Receive(1, 1);
    ASSERT_FALSE(s.empty());
    // The 'a' written while the port was closed may still come in first, so only the last byte is
    // compared.
    EXPECT_EQ(s.back(), 'b');
    close(nPeer);
    H_UART_vShutdown(1);
}

// Set-up still works out the character time, but there is no port behind it. Transmission counts
// as complete, so a caller waiting for it is not held up. The last two calls pass simply by
// returning.
TEST(Uart, PortsBeyondTheThirdDoNothing)
{
    EXPECT_EQ(H_UART_u32Setup(3, 9600, FALSE), 1041u);
    EXPECT_EQ(DD_UART_u8Getch(3), 255);
    EXPECT_FALSE(DD_UART_bRxCharAvail(3));
    EXPECT_EQ(DD_UART_u32FetchTxCount(7), 0u);
    EXPECT_TRUE(DD_UART_bTxComplete(3));
    H_UART_vPutChar(3, 'x');
    H_UART_vShutdown(3);
}

} // namespace
