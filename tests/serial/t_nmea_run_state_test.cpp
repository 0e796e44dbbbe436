// The NMEA task and port 2 against the production test and the PC link,
// which take the port from it. Once one of them has set the unit's state the
// task leaves the port: it no longer waits on the port's queue (a second
// waiter's wait would be refused, and the link would hear nothing), and the
// link's connection waits for its answer. A run message handled after the
// link connected (it waited in the task's mailbox) finds the state as it
// stands then and leaves the port alone: no receiver commands and no rate
// changes under the link.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <unistd.h>

#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "l_task.h"
#include "lang_text.h"
#include "serial_env.h"
#include "t_nmea.h"
#include "t_nmea_internal.h"
#include "u_menu.h"
#include "u_uart.h"

namespace {

bool s_bStateIs(void *pv)
{
    return T_NMEA_State().u32SystemState == *static_cast<const U32 *>(pv);
}

// The search's tick count-down has come down to *pv.
bool s_bTickPassed(void *pv)
{
    return T_NMEA_State().s32AcquisitionPeriod <= *static_cast<const S32 *>(pv);
}

bool s_bInitDone(void *)
{
    return H_DATABASE_bFetch(FCID("GPSE"), nullptr, nullptr, nullptr) != FALSE;
}

bool s_bTaskReadsPort2(void *)
{
    return L_SEMA_GetWaitingTaskID(SEMA_QUEUE_RX2) == NMEATASK;
}

// The run message's last step puts the output's lines into the Setup tab:
// once they are in the menu's mailbox the message has been handled whole.
bool s_bRunHandled(void *)
{
    bool bSeen = false;
    for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_MENU); pMsg != nullptr; pMsg = L_MBOX_Receive(M_MENU)) {
        const auto *pItem = reinterpret_cast<const MSG_ADD_MENU_ITEM *>(pMsg);
        bSeen = bSeen || (pMsg->Cmd == CMD_ID_REGISTER_MENU_ITEM && pItem->descriptor.pMenuName == NMEA_0183_Output);
        H_MEMORY_vDumpMail(pMsg);
    }
    return bSeen;
}

void s_vRun()
{
    auto *pRun = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    pRun->Cmd = CMD_ID_RUN_SYSTEM;
    ASSERT_EQ(lsSUCCESS, L_MBOX_Send(M_NMEA, pRun, NORMAL_PRIORITY, 0));
    ASSERT_TRUE(serial_test::WaitFor(20000, s_bRunHandled, nullptr));
}

TEST(NmeaRunState, ALinkTakesPort2FromTheTask)
{
    serial_test::StartUartTask();
    const int nPeer = serial_test::OpenPeer(2);
    ASSERT_GE(nPeer, 0);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNSIGNED32, nullptr,
                                                 DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
    ASSERT_EQ(L_TASK_Start(NMEATASK), 0);
    ASSERT_TRUE(serial_test::WaitFor(20000, s_bInitDone, nullptr));

    // The normal run: the task sets up a receiver on port 2 and reads it.
    s_vRun();
    ASSERT_TRUE(serial_test::WaitFor(20000, s_bTaskReadsPort2, nullptr));

    // The production test connects: its state, then the connection's
    // shut-down request, answered once the task has left the port.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_INLINE_TEST, P_TESTMODE));
    static GENERIC_MESSAGE s_leave;
    s_leave.Cmd = CMD_ID_SHUTDOWN;
    ASSERT_EQ(0, L_MBOX_SendWaitTicks(M_NMEA, &s_leave, NORMAL_PRIORITY, SEMA_SONAR_SHUTDOWN, 20000));
    EXPECT_NE(L_SEMA_GetWaitingTaskID(SEMA_QUEUE_RX2), NMEATASK);
    U32 u32Test = STATE_INLINE_TEST;
    ASSERT_TRUE(serial_test::WaitFor(20000, s_bStateIs, &u32Test));
    // What the normal run sent is all out by now.
    (void)serial_test::ReadFor(nPeer, 1 << 16, 300);

    // A run message that waited in the mailbox while the test connected: it
    // is handled while the task still holds the normal run.
    T_NMEA_vSetSystemState(STATE_NORMAL_RUN);
    s_vRun();
    // The receiver commands of a normal run go out before the run message's
    // last step and wait until they have left the unit: the station heard
    // none of them.
    EXPECT_EQ(serial_test::ReadFor(nPeer, 4096, 300), "");
    EXPECT_EQ(T_NMEA_State().u32SystemState, static_cast<U32>(STATE_INLINE_TEST));
    EXPECT_NE(L_SEMA_GetWaitingTaskID(SEMA_QUEUE_RX2), NMEATASK);

    // A link whose line start took the free port before it could set its
    // state: a run message handled then finds the normal run in the state,
    // and the port taken. The receiver search stays off the link's line.
    std::thread([] {
        L_TASK_tlsTaskNo = NMEATASK; // the port's holder since the first run
        (void)U_UART_bReleaseChannel(2, FALSE);
    }).join();
    ASSERT_TRUE(U_UART_bRegisterForChannel(2, '#', SEMA_PC_CONNECT));
    L_SEMA_SetPending(SEMA_PC_CONNECT);
    serial_test::WriteAll(nPeer, "\n#T\r\n");
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_PC_CONNECT, 20000), 0);
    const unsigned uRate = serial_test::PeerRate(nPeer);
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_TESTMODE));
    U32 u32Normal = STATE_NORMAL_RUN;
    ASSERT_TRUE(serial_test::WaitFor(20000, s_bStateIs, &u32Normal));
    s_vRun();
    // Of the search: the binary switch to NMEA and the rate commands (the
    // timer's poll for an AIS receiver may come while the state reads the
    // normal run; it is no part of it).
    const std::string sHeard = serial_test::ReadFor(nPeer, 4096, 300);
    for (const char *pcMark : {"\xA0\xA2", "$PUBX", "$PSRF"}) {
        EXPECT_EQ(sHeard.find(pcMark), std::string::npos)
            << "the receiver search went out on the link's line: " << sHeard;
    }
    EXPECT_EQ(serial_test::PeerRate(nPeer), uRate);
    EXPECT_NE(L_SEMA_GetWaitingTaskID(SEMA_QUEUE_RX2), NMEATASK);

    // The search polls the free port for an AIS receiver on every tick. A
    // link that has set its state hears no poll from then on, though the
    // task's copy of the state (made from the notice still in its mailbox)
    // reads the normal run: the poll would go out among the link's answers.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_INLINE_TEST, P_TESTMODE));
    ASSERT_TRUE(serial_test::WaitFor(20000, s_bStateIs, &u32Test));
    T_NMEA_vSetSystemState(STATE_NORMAL_RUN);
    S32 s32Tick = T_NMEA_State().s32AcquisitionPeriod - 1;
    ASSERT_GT(s32Tick, 2) << "the search is over: no poll to look for";
    ASSERT_TRUE(serial_test::WaitFor(20000, s_bTickPassed, &s32Tick));
    (void)serial_test::ReadFor(nPeer, 1 << 16, 300); // a poll queued before the state was set
    s32Tick -= 2;
    ASSERT_TRUE(serial_test::WaitFor(20000, s_bTickPassed, &s32Tick));
    const std::string sAfter = serial_test::ReadFor(nPeer, 4096, 300);
    EXPECT_EQ(sAfter.find("$PSMT"), std::string::npos) << "polled under the link: " << sAfter;
    H_DATABASE_vDeleteEntry(FCID("TMNU"));
    close(nPeer);
}

} // namespace
