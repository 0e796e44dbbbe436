// The system start: prepares the shared services, binds the mailboxes to
// their semaphores, starts the tasks in their order and parks the main thread.
#include "t_main.h"

#include <cstdlib>
#include <ctime>
#include <unistd.h>

#include "linuxsvc.h"
#include "l_optional.h"

std::atomic<BOOLEAN> bStartupTaskInitialized{FALSE};

namespace {

// Started once the start-up task has initialised, in this order; the last two
// end at once in this model.
constexpr TASK s_aStartOrder[] = {
    INLINETESTTASK, TONETASK, INFOTASK, ACCTASK, MESSAGEBOXTASK, SPEEDTASK, MMCTASK,
    CHARTTASK, NAVTASK, NMEATASK, ALARMTASK, BATTTASK, PCCTASK, WTEMPTASK,
    PINGTASK, PROCESSTASK, HISTORYTASK, BTREMOTETASK, BTNCTASK, SPURLNETWORKTASK,
};

// The screen, storage and input tasks, in the order the start-up task starts
// them. A program without the start-up task's body starts them here, after
// its own list, so that the tasks that are built run.
constexpr TASK s_aStartupTaskOrder[] = {
    DISPTASK, VIEWTASK, ADCTASK, VIEWKEYTASK, NVRTASK, KBDTASK, MENUTASK,
};

} // namespace

void Main()
{
    L_OPTIONAL_bDatabaseInit();
    srand(static_cast<unsigned>(time(nullptr)));
    L_OPTIONAL_bPlatformSetup();
    for (const LSVC_MBOX_BINDING &binding : g_LSVC_MboxBindings) {
        L_OPTIONAL_bMboxDefineSema(binding.mbox, binding.sema);
    }
    L_OPTIONAL_bConversionInit();
    L_OPTIONAL_bSyncInit();

    L_TASK_Start(UARTTASK);
    L_TASK_Start(STARTTASK);
    // The start-up task says when it has initialised. A program without its
    // body (it is not linked in) has nobody to wait for.
    const BOOLEAN bStartupTask = TaskParams[STARTTASK - 1].TParamStartFunction != nullptr;
    if (bStartupTask) {
        // A millisecond between looks: a 1 us poll pins a core of a small
        // machine for the whole start-up and is no quicker to the eye.
        while (bStartupTaskInitialized.load() == FALSE) {
            usleep(1000);
        }
    }
    for (TASK task : s_aStartOrder) {
        L_TASK_Start(task);
    }
    if (!bStartupTask) {
        for (TASK task : s_aStartupTaskOrder) {
            L_TASK_Start(task);
        }
    }
    for (;;) {
        sleep(3600);
    }
}
