// The serial-port task on the PC's pseudo-terminals: first-character
// dispatch, capture and release, rates and transmission.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <unistd.h>

#include "h_database.h"
#include "l_queue.h"
#include "l_task.h"
#include "serial_env.h"
#include "t_uart.h"
#include "u_uart.h"

namespace {

using serial_test::DrainReceiveQueue;
using serial_test::OpenPeer;
using serial_test::PeerRate;
using serial_test::ReadFor;
using serial_test::WriteAll;

constexpr U8 UART_PORT = 2;
constexpr SEMA SEMA_DOLLAR = SEMA_NMEA_DETECTED;
constexpr SEMA SEMA_HASH = SEMA_PC_CONNECT;

// Messages are handled by the task in order: after this one has been
// answered, all sent before it were too.
void Settle()
{
    usleep(50 * 1000);
}

class UartTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        serial_test::StartUartTask();
        ASSERT_TRUE(U_UART_bRegisterForChannel(UART_PORT, '$', SEMA_DOLLAR));
        ASSERT_TRUE(U_UART_bRegisterForChannel(UART_PORT, '#', SEMA_HASH));
        Settle();
    }
    void SetUp() override
    {
        // A case before may have left bytes on their way either side.
        serial_test::QuietPort(UART_PORT);
        m_nPeer = OpenPeer(UART_PORT);
        ASSERT_GE(m_nPeer, 0);
    }
    void TearDown() override
    {
        U_UART_bReleaseChannel(UART_PORT, FALSE);
        Settle();
        L_QUEUE_Purge(Q_RECEIVE_UART2);
        L_SEMA_SetPending(SEMA_DOLLAR);
        L_SEMA_SetPending(SEMA_HASH);
        close(m_nPeer);
    }
    int m_nPeer = -1;
};

// A request the mailbox refuses is no request sent: the caller hears so
// (and the block goes back to the allocator).
TEST(UartClient, RefusedRequestIsReportedAsFailure)
{
    U32 u32Mbox = 0;
    const bool bRegistered = H_DATABASE_bFetchU32(FCID("TURT"), &u32Mbox, nullptr, nullptr);
    ASSERT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TURT"), 0xFFFF, P_NORMAL, D_MAILBOX, nullptr,
                                                DB_TIMEOUT_NEVER));
    EXPECT_FALSE(U_UART_bRegisterForChannel(UART_PORT, '$', SEMA_DOLLAR));
    EXPECT_FALSE(U_UART_bReleaseChannel(UART_PORT, FALSE));
    if (bRegistered) {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TURT"), u32Mbox, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
    } else {
        H_DATABASE_vDeleteEntry(FCID("TURT"));
    }
}

// The first character of a line hands the whole port to its holder, from
// that character on; a trigger inside a line, or in the partial line before
// the first CR or LF, does nothing.
TEST_F(UartTest, FirstCharacterOfALineDecides)
{
    U_UART_bReleaseChannel(UART_PORT, FALSE); // start from a fresh line hunt
    Settle();
    WriteAll(m_nPeer, "x$GPGGA,partial\r\nnoise$GPRMC\n#CMD,1\r\n$GPGGA,after\r\n");
    EXPECT_EQ(L_SEMA_WaitTicks(SEMA_HASH, 2000), 0);
    EXPECT_EQ(DrainReceiveQueue(Q_RECEIVE_UART2, 200), "#CMD,1\r\n$GPGGA,after\r\n");
    EXPECT_EQ(L_SEMA_WaitTicks(SEMA_DOLLAR, 10), -1) << "a '$' line inside an owned port hands nothing over";
    EXPECT_EQ(T_UART_bChannelIsOwned(UART_PORT), TRUE);
}

// A release sends the port back to line hunting at the rate asked; the next
// trigger at a line start takes it again.
TEST_F(UartTest, ReleaseRestoresDispatchAndRate)
{
    struct Case {
        BOOLEAN bForce4800;
        unsigned uRate;
    };
    for (const Case &c : {Case{TRUE, 4800}, Case{FALSE, 38400}}) {
        WriteAll(m_nPeer, "\n#A\r\n");
        ASSERT_EQ(L_SEMA_WaitTicks(SEMA_HASH, 2000), 0);
        U_UART_bReleaseChannel(UART_PORT, c.bForce4800);
        Settle();
        EXPECT_EQ(PeerRate(m_nPeer), c.uRate);
        EXPECT_EQ(T_UART_bChannelIsOwned(UART_PORT), FALSE);
        L_QUEUE_Purge(Q_RECEIVE_UART2);
        WriteAll(m_nPeer, "half$line\r\n$GPRMC,x\r\n");
        EXPECT_EQ(L_SEMA_WaitTicks(SEMA_DOLLAR, 2000), 0);
        EXPECT_EQ(DrainReceiveQueue(Q_RECEIVE_UART2, 200), "$GPRMC,x\r\n");
        U_UART_bReleaseChannel(UART_PORT, FALSE);
        Settle();
    }
}

// An outright owner keeps the port: conditional registrations are refused,
// its rate changes apply, and every byte reaches its queue.
TEST_F(UartTest, OutrightCaptureAndRates)
{
    ASSERT_TRUE(U_UART_bRegisterForChannel(UART_PORT, 0, -1));
    for (U32 u32Rate : {9600u, 4800u, 38400u}) {
        ASSERT_TRUE(U_UART_bChangeBaudRate(UART_PORT, u32Rate));
        Settle();
        EXPECT_EQ(PeerRate(m_nPeer), u32Rate);
    }
    WriteAll(m_nPeer, "no line start needed");
    EXPECT_EQ(DrainReceiveQueue(Q_RECEIVE_UART2, 200), "no line start needed");
}

// A port that a trigger gave to a link stays the link's when another task
// takes it outright (the receiver search, whose state had not yet heard of
// the link): the taker is told so and its rate changes are refused, while
// the link's apply. The holder itself may take its port outright.
TEST_F(UartTest, OutrightTakeLeavesATriggerHeldPortToItsHolder)
{
    ASSERT_TRUE(U_UART_bChangeBaudRate(UART_PORT, 38400));
    WriteAll(m_nPeer, "\n#A\r\n");
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_HASH, 2000), 0);
    UART_TAKE eTaken = UART_TAKE_UNANSWERED;
    std::thread other([&eTaken] {
        L_TASK_tlsTaskNo = NMEATASK;
        eTaken = U_UART_eTakeChannel(UART_PORT, SEMA_GMSG_NMEA, 20000);
        (void)U_UART_bChangeBaudRate(UART_PORT, 9600);
    });
    other.join();
    Settle();
    EXPECT_EQ(eTaken, UART_TAKE_REFUSED);
    EXPECT_EQ(PeerRate(m_nPeer), 38400u) << "the other task's rate change reached the link's port";
    EXPECT_EQ(U_UART_eTakeChannel(UART_PORT, SEMA_GMSG_NMEA, 20000), UART_TAKE_DONE);
    ASSERT_TRUE(U_UART_bChangeBaudRate(UART_PORT, 4800));
    Settle();
    EXPECT_EQ(PeerRate(m_nPeer), 4800u);
}

// Ports above 2 do not exist for any client call.
TEST_F(UartTest, PortsAboveTwoAreRefused)
{
    EXPECT_EQ(U_UART_bRegisterForChannel(3, '$', SEMA_DOLLAR), FALSE);
    EXPECT_EQ(U_UART_bAllocateChannel(3), FALSE);
    EXPECT_EQ(U_UART_bReleaseChannel(3, TRUE), FALSE);
    EXPECT_EQ(U_UART_bChangeBaudRate(3, 4800), FALSE);
    EXPECT_EQ(U_UART_bTransmitData(3, "x", 1), FALSE);
    EXPECT_EQ(T_UART_nGetQueue(3, TRUE), -1);
    EXPECT_EQ(U_UART_bTransmitData(UART_PORT, "", 0), TRUE);
}

// A transmission larger than the port's transmit queue (128 bytes) arrives
// whole and in order.
TEST_F(UartTest, LongTransmissionArrivesInOrder)
{
    std::string s;
    for (int i = 0; i < 1000; ++i) {
        s.push_back(static_cast<char>('A' + i % 26));
    }
    ASSERT_TRUE(U_UART_bTransmitData(UART_PORT, s.data(), static_cast<int>(s.size())));
    EXPECT_EQ(ReadFor(m_nPeer, s.size(), 3000), s);
}

} // namespace
