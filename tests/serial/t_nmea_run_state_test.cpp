// The NMEA task's run message against the state as it stands when the
// message is handled. A test station or PC that connected on port 2 while
// the message waited in the task's mailbox has set the unit's state already;
// the task must then leave the port alone: no capture, no receiver commands,
// no rate change under the station's line.
#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "lang_text.h"
#include "serial_env.h"
#include "t_nmea.h"
#include "t_nmea_internal.h"
#include "u_menu.h"

namespace {

bool s_bStateIs(void *pv)
{
    return T_NMEA_State().u32SystemState == *static_cast<const U32 *>(pv);
}

bool s_bInitDone(void *)
{
    return H_DATABASE_bFetch(FCID("GPSE"), nullptr, nullptr, nullptr) != FALSE;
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

TEST(NmeaRunState, ALateRunMessageLeavesAStationsPortAlone)
{
    serial_test::StartUartTask();
    const int nPeer = serial_test::OpenPeer(2);
    ASSERT_GE(nPeer, 0);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNSIGNED32, nullptr,
                                                 DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
    ASSERT_EQ(L_TASK_Start(NMEATASK), 0);
    ASSERT_TRUE(serial_test::WaitFor(20000, s_bInitDone, nullptr));

    // The station's connection sets the test state; the task hears it...
    U32 u32Test = STATE_INLINE_TEST;
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_INLINE_TEST, P_TESTMODE));
    ASSERT_TRUE(serial_test::WaitFor(20000, s_bStateIs, &u32Test));
    // ...but only after the run message, which was sent before it: that
    // message is handled while the task still holds the normal run.
    T_NMEA_vSetSystemState(STATE_NORMAL_RUN);
    auto *pRun = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    pRun->Cmd = CMD_ID_RUN_SYSTEM;
    ASSERT_EQ(lsSUCCESS, L_MBOX_Send(M_NMEA, pRun, NORMAL_PRIORITY, 0));
    ASSERT_TRUE(serial_test::WaitFor(20000, s_bRunHandled, nullptr));

    // The receiver commands of a normal run go out before that last step and
    // wait until they have left the unit: the station heard none of them.
    EXPECT_EQ(serial_test::ReadFor(nPeer, 4096, 300), "");
    EXPECT_EQ(T_NMEA_State().u32SystemState, static_cast<U32>(STATE_INLINE_TEST));
    H_DATABASE_vDeleteEntry(FCID("TMNU"));
    close(nPeer);
}

} // namespace
