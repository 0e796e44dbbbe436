// Minimal bodies of what the shell calls in subsystems that are not built yet
// (the data boxes, navigation, sonar history) and a start-up task reduced to
// bringing the screen, storage and input tasks up in their order. Each keeps
// only the behaviour its callers rely on; each goes when its owner lands.
#include "g_truetype.h"
#include "h_backlight.h"
#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_clock.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "l_task.h"
#include "linuxsvc.h"
#include "shell_peers.h"
#include "system_state.h"
#include "t_main.h"
#include "t_menu.h"
#include "t_menu_peers.h"

U32 T_INFO_u32XOrigin(void)
{
    return 0;
}

BOOLEAN T_INFO_bFCIDNonZero(FOURCHARID fcid)
{
    U32 u32Value = 0;
    BOOLEAN bValid = FALSE;
    return (H_DATABASE_bFetchU32(fcid, &u32Value, &bValid, nullptr) != FALSE && bValid != FALSE && u32Value != 0)
               ? TRUE
               : FALSE;
}

BOOLEAN T_NAV_bIsMyInstrumentView(LAYER_ID)
{
    return FALSE;
}

BOOLEAN T_NAV_bIsMyBirdsEyeCursorView(LAYER_ID, SPLIT_WINDOW_TYPE)
{
    return FALSE;
}

BOOLEAN T_N_HISTORY_bInFlankviewView(void)
{
    return FALSE;
}

void T_STARTUP_vRemoveQuickConfigMenu(void)
{
}

void T_NAV_vClearGoToMenu(void)
{
}

void T_NAV_vGoToWaypointInMenu(void)
{
}

void T_NAV_GROUP_vShutdown(void)
{
}

// No navigation store yet: no slot has a name, and the name is left as it is.
void T_MENU_vCopyRouteName(U16, char *, U32)
{
}

void T_MENU_vCopyWaypointName(U16, char *, U32, U8 *)
{
}

const ICON *T_MENU_pNavIconLarge(U8)
{
    return nullptr;
}

namespace {

// Waits up to 5 s for a started task to publish its mailbox key.
bool s_bAwaitKey(FOURCHARID fcid)
{
    for (int i = 0; i < 1000; ++i) {
        U32 u32Mbox = 0;
        if (H_DATABASE_bFetchU32(fcid, &u32Mbox, nullptr, nullptr) != FALSE) {
            return true;
        }
        L_CLOCK_Sleep(5);
    }
    return false;
}

bool s_bHasBody(TASK task)
{
    return TaskParams[task - 1].TParamStartFunction != nullptr;
}

// The screen, storage and input tasks in their start order, each awaited by
// its mailbox key (0: not awaited).
struct STARTED_TASK {
    TASK task;
    FOURCHARID fcidMailbox;
};
constexpr STARTED_TASK s_aScreenTasks[] = {
    {DISPTASK, 0},          {VIEWTASK, FCID("TVUE")}, {ADCTASK, 0},           {VIEWKEYTASK, FCID("TVKY")},
    {NVRTASK, FCID("TNVR")}, {KBDTASK, FCID("TKBD")}, {MENUTASK, FCID("TMNU")},
};

// Told to run their set-up once everything has started, in this order.
constexpr MBOX s_aRunSystemOrder[] = {
    M_DISPLAY, M_KEYB, M_MENU, M_NVRAM, M_VIEWKEY, M_VIEW, M_COM1A, M_INLINETEST, M_TONE, M_INFO, M_ACCESSORY,
    M_SPEED, M_CHART, M_NAV, M_NMEA, M_ALARM, M_PCCOM, M_WTEMP, M_BATTERY, M_PING, M_PROCESS, M_HISTORY,
    M_MESSAGEBOX, M_BT_REMOTE,
};

} // namespace

void T_STARTUP_vMain()
{
    L_TASK_LOG_ENTRY();
    // Main starts the other tasks meanwhile: the fonts and a first start's
    // storage take a while, and must not hold them up. The run messages wait
    // in the mailboxes until each task drains them.
    bStartupTaskInitialized.store(TRUE);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("TTAR"), M_STARTUP, P_NORMAL, D_MAILBOX, nullptr, 0xFFFFFFFF);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_STARTUP, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
    (void)G_TRUETYPE_bInit();
    for (const STARTED_TASK &started : s_aScreenTasks) {
        if (!s_bHasBody(started.task)) {
            continue;
        }
        L_TASK_Start(started.task);
        if (started.task == DISPTASK) {
            (void)L_SEMA_WaitTicks(SEMA_DISPINIT_COMPLETE, 5000);
        }
        if (started.fcidMailbox != 0) {
            (void)s_bAwaitKey(started.fcidMailbox);
        }
        if (started.task == VIEWTASK) {
            H_BACKLIGHT_vSetup(M_DISPLAY);
        }
    }
    (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
    for (MBOX mbox : s_aRunSystemOrder) {
        auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
        pMsg->Cmd = CMD_ID_RUN_SYSTEM;
        (void)L_MBOX_Send(mbox, pMsg, NORMAL_PRIORITY, 0);
    }
    for (;;) {
        (void)L_SEMA_Wait(SEMA_MBOX_STARTUP);
        while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_STARTUP)) {
            H_MEMORY_vDumpMail(pMsg);
        }
    }
}

// The ping task defines the real one; programs built without the sonar (the
// shell's own tests) get this empty one.
__attribute__((weak)) void T_N_PING_vSonarStandbyMode(BOOLEAN)
{
}
