// Stand-in until the real module lands: the start-up task's body, reduced to
// what brings the storage up. It starts the screen, storage and input tasks
// in the start-up task's order, lets Main start the other tasks, waits for
// the NVRAM task's mailbox key and publishes the running state.
#include <sys/syscall.h>
#include <unistd.h>

#include "error.h"
#include "h_database.h"
#include "item_priority.h"
#include "l_task.h"
#include "linuxsvc.h"
#include "log_me.h"
#include "system_state.h"
#include "t_main.h"
#include "u_reset.h"

void T_STARTUP_vMain()
{
    L_TASK_LOG_ENTRY();
    H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_STARTUP, P_NORMAL);
    constexpr TASK aStartOrder[] = {DISPTASK, VIEWTASK, ADCTASK, VIEWKEYTASK, NVRTASK, KBDTASK, MENUTASK};
    for (TASK task : aStartOrder) {
        if (TaskParams[task - 1].TParamStartFunction != nullptr) {
            L_TASK_Start(task);
        }
    }
    // Main goes on meanwhile: storage that is slow to come up (a first
    // start forces its files to flash) must not hold up the other tasks.
    bStartupTaskInitialized.store(TRUE);
    if (TaskParams[NVRTASK - 1].TParamStartFunction == nullptr) {
        return;
    }
    // The NVRAM task has its files ready once it publishes its mailbox.
    U32 u32Mbox = 0;
    int nTries = 0;
    while (!H_DATABASE_bFetchU32(FCID("TNVR"), &u32Mbox, nullptr, nullptr)) {
        if (++nTries > 500) {
            ERROR_error(__FILE__, __LINE__, "STARTUP: Where's tNVRAM");
            U_RESET_vReset(0, 0);
        }
        usleep(10000);
    }
    H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
}
