// One host root and one kernel for the sonar test program, with the sonar
// stand-in answering at once instead of after the echo time.
#include "sonar_env.h"

#include "h_database.h"
#include "h_memory.h"
#include "host_devices.h"
#include "l_mbox.h"
#include "l_utils.h"
#include "platform_dev.h"
#include "s_synthsim.h"
#include "s_transducer.h"
#include "t_n_history_task.h"
#include "test_root.h"
#include "u_ping.h"

namespace sonar_test {
namespace {

std::vector<U32> s_vSleeps;

void s_vRecordSleep(U32 u32MicroSeconds) { s_vSleeps.push_back(u32MicroSeconds); }

[[maybe_unused]] ::testing::Environment *const s_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new test_support::HostRootEnvironment([] {
        L_UTILS_vInitKernel();
        H_DATABASE_vInit();
        PLATFORM_vInit();
        HOST_SONAR_vSetEchoWait(FALSE);
        opt_noadc = 1; // the tests set the analog keys themselves
    }));

} // namespace

void vFreshUnit()
{
    H_DATABASE_vInit();
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_PING)) {
        H_MEMORY_vDumpMail(pMsg);
    }
    vTakeHandedOver();
    U_PING_vReset();
    S_TRANSDUCER_vResetState();
    S_TRANSDUCER_vSetObserver(nullptr);
    // The sonar view is linked: its history answers and its menus register, as in the unit.
    T_N_HISTORY_vInstallHooks();
    T_N_PING_vResetPingState();
    S_SYNTHSIM_vClose();
    g_PingSettings = PING_SETTINGS{};
    g_PingTask.bSystemPinging = FALSE;
    g_PingTask.bSimulateCoprocessor = FALSE;
    g_PingTask.bBurnInMode = FALSE;
    g_PingTask.bStopped = FALSE;
    T_N_PING_vClearPingList(FALSE);
    T_N_PING_vSetSleep(s_vRecordSleep);
    s_vSleeps.clear();
}

int nApplyNotices()
{
    int n = 0;
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_PING)) {
        if (pMsg->Cmd == CMD_ID_NEW_DATA) {
            vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
            ++n;
        }
        H_MEMORY_vDumpMail(pMsg);
    }
    return n;
}

std::vector<PING_DESCRIPTOR *> vTakeHandedOver()
{
    std::vector<PING_DESCRIPTOR *> v;
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_PROCESS)) {
        if (pMsg->Cmd == CMD_ID_SONAR_PROCESS_PING) {
            PING_DESCRIPTOR *pDesc = reinterpret_cast<PING_MESSAGE *>(pMsg)->pReturnDescriptor;
            v.push_back(pDesc);
            T_N_PING_vReturnDescriptor(pDesc);
        }
        H_MEMORY_vDumpMail(pMsg);
    }
    return v;
}

std::vector<U32> &vSleeps() { return s_vSleeps; }

} // namespace sonar_test
