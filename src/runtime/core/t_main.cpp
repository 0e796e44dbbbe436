// The system start: prepares the shared services, binds the mailboxes to
// their semaphores, starts the tasks in their order and parks the main thread.
#include "t_main.h"

#include <cstdlib>
#include <ctime>
#include <unistd.h>

#include "h_database.h"
#include "h_display.h"
#include "h_memory.h"
#include "l_mbox.h"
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

// The screen, storage and input tasks the start-up task starts one at a
// time, each awaited through its mailbox key.
struct STARTED_TASK {
    TASK task;
    FOURCHARID fcidMailbox; // 0: not awaited
};
constexpr STARTED_TASK s_aScreenTasks[] = {
    {DISPTASK, 0}, {VIEWTASK, FCID("TVUE")}, {ADCTASK, 0}, {VIEWKEYTASK, FCID("TVKY")},
    {NVRTASK, FCID("TNVR")}, {KBDTASK, FCID("TKBD")}, {MENUTASK, FCID("TMNU")},
};

// Told to run their set-up once everything has started, in this order.
constexpr MBOX s_aRunSystemOrder[] = {
    M_DISPLAY, M_KEYB, M_MENU, M_NVRAM, M_VIEWKEY, M_VIEW, M_COM1A, M_INLINETEST, M_TONE, M_INFO, M_ACCESSORY,
    M_SPEED, M_CHART, M_NAV, M_NMEA, M_ALARM, M_PCCOM, M_WTEMP, M_BATTERY, M_PING, M_PROCESS, M_HISTORY,
    M_MESSAGEBOX, M_BT_REMOTE,
};

bool s_bHasBody(TASK task)
{
    return TaskParams[task - 1].TParamStartFunction != nullptr;
}

// Waits up to about 5 s for a started task to publish its mailbox.
void s_vAwaitMailbox(FOURCHARID fcid)
{
    for (int i = 0; i < 5000; ++i) {
        U32 u32Mbox = 0;
        if (H_DATABASE_bFetchU32(fcid, &u32Mbox, nullptr, nullptr) != FALSE) {
            return;
        }
        usleep(1000);
    }
}

// Until the start-up task is built, the start of the screen and input tasks
// and the run message that completes their set-up are made here.
void s_vStartScreenTasks()
{
    if (!s_bHasBody(DISPTASK)) {
        H_DISPLAY_vInitScreen(M_DISPLAY);
    }
    for (const STARTED_TASK &started : s_aScreenTasks) {
        if (s_bHasBody(started.task)) {
            L_TASK_Start(started.task);
        }
    }
}

// The run message goes to tasks that have published their mailboxes; the
// other tasks keep starting meanwhile.
void s_vAwaitScreenTasks()
{
    for (const STARTED_TASK &started : s_aScreenTasks) {
        if (s_bHasBody(started.task) && started.fcidMailbox != 0) {
            s_vAwaitMailbox(started.fcidMailbox);
        }
    }
}

void s_vSendRunSystem()
{
    for (MBOX mbox : s_aRunSystemOrder) {
        auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
        pMsg->Cmd = CMD_ID_RUN_SYSTEM;
        L_MBOX_Send(mbox, pMsg, NORMAL_PRIORITY, 0);
    }
}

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
    const bool bStartupTask = s_bHasBody(STARTTASK);
    if (bStartupTask) {
        while (bStartupTaskInitialized.load() == FALSE) {
            usleep(1);
        }
    }
    for (TASK task : s_aStartOrder) {
        L_TASK_Start(task);
    }
    if (!bStartupTask) {
        // Nothing registers a layer or a key before the run message, so the
        // screen tasks may come after the others here.
        s_vStartScreenTasks();
        s_vAwaitScreenTasks();
        s_vSendRunSystem();
    }
    for (;;) {
        sleep(3600);
    }
}
