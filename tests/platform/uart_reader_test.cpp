// The serial reader thread of a port whose receive ring is full, and a port
// that gets descriptor 0.
#include "dd_uart.h"
#include "h_uart.h"
#include "l_utils.h"
#include "platform_dev.h"
#include "test_root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using test_support::HostPath;

[[maybe_unused]] ::testing::Environment *const s_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new test_support::HostRootEnvironment([] {
        L_UTILS_vInitKernel();
        PLATFORM_vInit();
    }));

double s_dProcessCpuSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Every byte the port has received within the time, drained as the serial
// task drains it.
std::string s_Receive(U8 u8Port, std::size_t uWant)
{
    std::string s;
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (s.size() < uWant && Clock::now() < end) {
        while (DD_UART_bRxCharAvail(u8Port)) {
            s.push_back(static_cast<char>(H_UART_u16FetchRx(u8Port)));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return s;
}

std::string s_Bytes(std::size_t uCount)
{
    std::string s;
    for (std::size_t i = 0; i < uCount; ++i) {
        s.push_back(static_cast<char>(i * 7 & 0xFF));
    }
    return s;
}

// While nobody drains the ring the reader waits for room: the process
// spends almost no processor time in a second of that, and every byte
// arrives once the ring is drained.
TEST(UartReader, FullRingCostsNoProcessorTime)
{
    H_UART_u32Setup(0, 115200, FALSE);
    const int nPeer = open(HostPath("/dev/ttyO4").c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(nPeer, 0);
    const std::string sOut = s_Bytes(1000);
    ASSERT_EQ(write(nPeer, sOut.data(), sOut.size()), static_cast<ssize_t>(sOut.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the ring fills

    const double dStart = s_dProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double dUsed = s_dProcessCpuSeconds() - dStart;
    // A spinning reader takes a quarter of a core or more.
    EXPECT_LT(dUsed, 0.05) << "processor seconds in one second with a full ring";

    EXPECT_EQ(s_Receive(0, sOut.size()), sOut);
    close(nPeer);
    H_UART_vShutdown(0);
}

// A unit whose standard input is closed gets descriptor 0 for the first
// device it opens; that port works like any other and closes cleanly.
TEST(UartReader, PortOnDescriptorZeroWorks)
{
    const int nSavedInput = dup(STDIN_FILENO);
    ASSERT_GE(nSavedInput, 0);
    close(STDIN_FILENO);
    H_UART_u32Setup(1, 9600, FALSE);
    const bool bGotZero = fcntl(STDIN_FILENO, F_GETFD) != -1;
    const int nPeer = open(HostPath("/dev/ttyO1").c_str(), O_RDWR | O_NOCTTY);
    EXPECT_GE(nPeer, 0);
    EXPECT_EQ(write(nPeer, "$GP", 3), 3);
    EXPECT_EQ(s_Receive(1, 3), "$GP");
    H_UART_vShutdown(1);
    EXPECT_EQ(fcntl(STDIN_FILENO, F_GETFD), -1) << "the port's descriptor stayed open";
    close(nPeer);
    dup2(nSavedInput, STDIN_FILENO);
    close(nSavedInput);
    EXPECT_TRUE(bGotZero) << "the port did not get descriptor 0 (the test shows nothing)";
}

} // namespace
