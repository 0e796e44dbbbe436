// The NMEA task finds a receiver that talks only at its own rate: the task
// owns port 2 from the run message on, scans 38400, 9600 and 4800 bit/s, and
// keeps the rate at which sentences arrive. The receiver is simulated on
// the port's pseudo-terminal: it answers only while the unit's side runs at
// its rate (a wire at another rate would bring only garbage). The run
// message also registers the output's Setup lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "lang_text.h"
#include "serial_env.h"
#include "t_nmea.h"
#include "u_menu.h"

namespace {

void (*volatile g_pfnNmeaBody)() = T_NMEA_vMain;

constexpr unsigned RECEIVER_RATE = 9600;

struct Receiver {
    std::atomic<bool> bStop{false};
    std::atomic<unsigned> uSentAt{0}; // rate of the last sentence sent
    std::string sHeard;               // what the unit sent (receiver commands)
};

void s_vRunReceiver(Receiver *pReceiver, int nPeer)
{
    const std::string sFix = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
    while (!pReceiver->bStop.load()) {
        pReceiver->sHeard += serial_test::ReadFor(nPeer, 4096, 100);
        if (serial_test::PeerRate(nPeer) == RECEIVER_RATE) {
            serial_test::WriteAll(nPeer, sFix);
            pReceiver->uSentAt.store(RECEIVER_RATE);
        }
    }
}

bool s_bDetected(void *)
{
    U32 u32Type = 0;
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetchU32(FCID("GPSE"), &u32Type, nullptr, nullptr) && u32Type == GPS_TYPE_LEGACY &&
           H_DATABASE_bFetch(FCID("ILAT"), nullptr, &bValid, nullptr) && bValid;
}

TEST(NmeaTask, FindsTheReceiverAtItsRate)
{
    serial_test::StartUartTask();
    const int nPeer = serial_test::OpenPeer(2);
    ASSERT_GE(nPeer, 0);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNSIGNED32, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
    ASSERT_EQ(L_TASK_Start(NMEATASK), 0);
    usleep(200 * 1000);
    auto *pRun = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    pRun->Cmd = CMD_ID_RUN_SYSTEM;
    ASSERT_EQ(lsSUCCESS, L_MBOX_Send(M_NMEA, pRun, NORMAL_PRIORITY, 0));

    Receiver receiver;
    std::thread sim(s_vRunReceiver, &receiver, nPeer);
    const bool bFound = serial_test::WaitFor(20000, s_bDetected, nullptr);
    // Once found, the rate stays: the scan leaves a locked port alone.
    usleep(3000 * 1000);
    const unsigned uRateAfter = serial_test::PeerRate(nPeer);
    receiver.bStop.store(true);
    sim.join();
    EXPECT_TRUE(bFound) << "heard from the unit: " << receiver.sHeard;
    EXPECT_EQ(uRateAfter, RECEIVER_RATE);
    // The rate commands of the run message (u-blox and NAVMAN, each tried at
    // every rate) and the identification probes, each with its checksum.
    for (const char *pc : {"$PUBX,41,1,0007,0003,38400,0*20\r\n", "$PSRF100,1,38400,8,1,0*3D\r\n",
                           "$PUBX,04*37\r\n", "$PSRF101,0,0,0,0,0,0,12,1*15\r\n"}) {
        EXPECT_NE(receiver.sHeard.find(pc), std::string::npos) << pc;
    }
    // The run message also puts the output's two lines into the Setup tab
    // (without them nothing can switch the output on).
    std::vector<MENU_TEXT> lines;
    for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_MENU); pMsg != nullptr; pMsg = L_MBOX_Receive(M_MENU)) {
        const auto *pItem = reinterpret_cast<const MSG_ADD_MENU_ITEM *>(pMsg);
        if (pMsg->Cmd == CMD_ID_REGISTER_MENU_ITEM && pItem->pTabName == ::Setup) {
            lines.push_back(pItem->descriptor.pMenuName);
        }
        H_MEMORY_vDumpMail(pMsg);
    }
    for (MENU_TEXT pLine : {NMEA_0183_Output, Configure_NMEA_Talker_ID}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), pLine), lines.end());
    }
    H_DATABASE_vDeleteEntry(FCID("TMNU"));
    close(nPeer);
}

} // namespace
