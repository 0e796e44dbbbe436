// The start-up task: the start sequence, the state decision, the start-up
// screen's keys and the release of every task. Its flags are written on its
// own thread and read, a word at a time, by the draw functions on the view
// task (t_startup_screens.cpp), hence the atomics.
#include "t_startup.h"

#include <atomic>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "board.h"

#include "error.h"
#include "h_database.h"
#include "h_memory.h"
#include "h_nvram.h"
#include "h_tick.h"
#include "item_priority.h"
#include "l_clock.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "l_task.h"
#include "l_timer.h"
#include "lang_text.h"
#include "linuxsvc.h"
#include "log_me.h"
#include "model.h"
#include "s_detect.h"
#include "t_configured_out.h"
#include "g_truetype.h"
#include "t_keyboard.h"
#include "t_main.h"
#include "t_nvram.h"
#include "t_startup_state.h"
#include "u_keyboard.h"
#include "u_reset.h"
#include "version.h"

// Writes in this file whose result is cast away ((void)): start-up state and defaults: a stronger owner (a
// stored setting over a default, test mode) is meant to win.

STARTUP_SHARED g_sStartup;

// The array order is the order in which s_vReleaseTasks sends CMD_ID_RUN_SYSTEM. The size is fixed
// here and in the header: an extra entry does not compile, while a removed one leaves a zero
// mailbox at the end, so change both numbers with the list.
const MBOX T_STARTUP_aRunSystemMailboxes[25] = {
    M_DISPLAY, M_KEYB, M_MENU,  M_NVRAM,    M_VIEWKEY, M_VIEW,  M_COM1A,   M_INLINETEST, M_TONE,
    M_INFO,    M_ACCESSORY, M_SPEED, M_CHART, M_NAV, M_NMEA, M_ALARM, M_PCCOM,
    M_WTEMP,   M_BATTERY, M_PING, M_PROCESS, M_HISTORY, M_SYSTIME_EDIT, M_MESSAGEBOX, M_BT_REMOTE,
};

namespace {

// A layer that is a view of its own, not bound to another.
constexpr LAYER_ID s_eView = static_cast<LAYER_ID>(0);
// Counted from s_vStartScreenTasks, so the 12 s cover the rest of the initialisation as well as
// the wait for a key.
constexpr U32 kStartupTimeoutMs = 12000;
constexpr U32 kMenuTimeoutMs = 5000;
// s_vPoll counts in units of this period: its 300 polls, the 600 it adds and the 2000 it subtracts
// hold for 2000 ms and have to change together with it.
constexpr U32 kPollPeriodMs = 2000;
// Compared with the value of "SSTS", both for the state decision and for accepting the transducer
// at the start.
constexpr U32 kIceTransducer = 27;
constexpr U32 kKeysButPower = 0xFBFE;
// Wider than kKeysButPower by 0x0400, so unregistering with this mask covers every key that was
// registered with the narrower one.
constexpr U32 kAllKeysButPower = 0xFFFE;
// Before the system state other than the normal run may start, the sonar
// coprocessor gets this long after power-on to come up.
constexpr U32 kEarliestOtherStartMs = 6000;
constexpr U32 kLongestHoldMs = 3000;
// The switch of the super-user flag is confirmed by a tone after this pause,
// apart from the clicks of the sequence.
constexpr U32 kSuperUserToneDelayMs = 500;

// One timer object serves three uses in turn: the single-shot time-outs, the one-second countdown
// and the repeating poll. Each use is told apart by the semaphore it signals, and the timer has to
// be stopped before it changes over.
TIMER_INFO *s_pTimer = nullptr;        // start-up timer, later the poll timer; start-up task only
// Set once by T_STARTUP_vStartSystem and not cleared again. From then on T_STARTUP_vHandleKey
// serves the system-status view or drops the key.
BOOLEAN s_bSystemStarted = FALSE;      // start-up task only
BOOLEAN s_bShutDown = FALSE;           // start-up task only
BOOLEAN s_bIceTranducerConnected = FALSE;
// Copy of "SICE" taken while the input tasks start. A later change of that key does not reach the
// decisions here, which compare this copy with the model.
BOOLEAN s_bIceMode = FALSE;
BOOLEAN s_bDiagnosticEntered = FALSE;
// Holds "SVST" as it was before the diagnostic state forced it to TRUE, so that the shutdown can
// put it back.
BOOLEAN s_bSavedSvst = FALSE;
U32 s_u32SuperUserRun = 0;             // start-up task only
// Polls left until the operating time is next advanced: 300 polls of 2 s make 600 s.
U32 u32AgeCountdown = 300;

const struct {
    const char *const *pString;
    SYSTEM_STATE state;
} s_structStartupMenu[] = {
    {Startup_Normal, STATE_NORMAL_RUN},
    {Startup_Simulator, STATE_SIMULATION},
    {Startup_System_Status, STATE_DIAGNOSTIC},
    {Startup_PC_Connect, STATE_PC_CONNECT},
};

// The identity keys a finished unit carries; a factory-fresh one gets these.
const struct {
    FOURCHARID fcid;
    // Written when the key is absent, and for "SMDL" also when the stored value is 0.
    U32 u32Default;
} s_sMyItems[] = {
    {FCID("SMDL"), 573}, {FCID("CREV"), 0},          {FCID("SEDB"), 0xFFFFFFFF},
    {FCID("SEDU"), 0xFFFFFFFF}, {FCID("SEIB"), 0xFFFFFFFF}, {FCID("SEIU"), 0xFFFFFFFF},
    {FCID("SENB"), 0xFFFFFFFF}, {FCID("SENU"), 0xFFFFFFFF}, {FCID("SETB"), 0xFFFFFFFF},
};

// Task numbers start at 1 and the table at 0, hence the subtraction; a task number of 0 must not
// be passed. Without a start function there is nobody to publish a key or signal a semaphore, so
// callers skip their waits.
bool s_bHasBody(TASK task)
{
    return TaskParams[task - 1].TParamStartFunction != nullptr;
}

// Tests for a key and optionally reads it. When the key is absent *pu32Value is left as it was, so
// callers preset it with the value they want for a missing key.
bool s_bExists(FOURCHARID fcid, U32 *pu32Value = nullptr, BOOLEAN *pbValid = nullptr)
{
    // A local takes the value because the caller may pass no pointer and merely ask whether the
    // key exists.
    U32 u32 = 0;
    if (H_DATABASE_bFetchU32(fcid, &u32, pbValid, nullptr) == FALSE) {
        return false;
    }
    if (pu32Value != nullptr) {
        *pu32Value = u32;
    }
    return true;
}

// Allocates a zeroed message for each call, since a block that was accepted belongs to the
// receiver and cannot be sent to a second mailbox.
void s_vSend(MBOX mbox, CMD_ID cmd)
{
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    pMsg->Cmd = cmd;
    if (L_MBOX_Send(mbox, pMsg, 3, 0) != lsSUCCESS) {
        // A refused block stays with the sender: nobody else would free it.
        H_MEMORY_vFree(pMsg);
    }
}

// Like s_vSend, but the message also names a database key. It is used with the NVRAM commands that
// write one key to the header or to the stored settings.
void s_vSendKey(MBOX mbox, CMD_ID cmd, FOURCHARID fcid)
{
    auto *pMsg = static_cast<MSG_NVRAM_WRITE_TO_HEADER *>(H_MEMORY_pvCalloc(1, sizeof(MSG_NVRAM_WRITE_TO_HEADER)));
    pMsg->Header.Cmd = cmd;
    pMsg->id = fcid;
    if (L_MBOX_Send(mbox, pMsg, 3, 0) != lsSUCCESS) {
        // A refused block stays with the sender: nobody else would free it.
        H_MEMORY_vFree(pMsg);
    }
}

// Waits until the task publishes its mailbox key. The board polls every
// 100 µs; 1 ms keeps a two-core PC free and is as quick to the eye. A task
// not linked into this program never publishes anything: not waited for.
void s_vAwaitKey(TASK task, FOURCHARID fcid)
{
    if (!s_bHasBody(task)) {
        return;
    }
    // There is no time-out, so a task that has a body must publish its key or the start stays
    // here.
    while (!s_bExists(fcid)) {
        L_CLOCK_Sleep(1);
    }
}

// Lets a new task run its opening code ahead of others: it starts at priority 2, gets about 100 µs
// while this task sleeps, and then returns to its own priority. That priority is read first,
// because the next call overwrites it.
void s_vExecWithHighPriority(TASK task)
{
    PRIORITY own = L_TASK_GetPriority(task);
    (void)L_TASK_SetPriority(task, 2);
    (void)L_TASK_Start(task);
    usleep(100);
    (void)L_TASK_SetPriority(task, own);
}

// Starts a single-shot time-out. The order matters: stopping first prevents another expiry, and
// clearing the semaphore discards one that was already signalled. Otherwise a key pressed just as
// the old time ran out would be followed at once by a time-out.
void s_vRestartTimer(U32 u32Ms)
{
    (void)L_TIMER_Stop(s_pTimer);
    (void)L_SEMA_SetPending(SEMA_TIMER_STARTUP);
    (void)L_TIMER_Start(s_pTimer, u32Ms, 0, SEMA_TIMER_STARTUP);
}

void s_vClick(bool bGood)
{
    (void)L_SEMA_Signal(bGood ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
}

void s_vRedraw()
{
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void s_vSetView(LAYER_ID layer)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CVEW"), static_cast<U32>(layer), P_NORMAL, D_UNKNOWN, nullptr,
                                          0xFFFFFFFF);
}

void s_vRegister(DRAW_FUNCTION pfn, LAYER_ID layer, LAYER_ID where)
{
    (void)U_VIEW_bRegisterLayer(pfn, layer, where, 0, 0, TRUE, nullptr, nullptr, nullptr);
}

bool s_bIceModel()
{
    return MODEL_bIceModel() != FALSE;
}

// ---- Initialisation, in the order of the start.

void s_vCreateKeys()
{
    // A result other than FALSE is taken to mean that the key was there already, which would mean
    // two owners of the mailbox, so the start ends here.
    if (H_DATABASE_bUpdateEverythingU32(FCID("TTAR"), M_STARTUP, P_NORMAL, D_MAILBOX, nullptr, 0xFFFFFFFF) != FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the Startup Task Mailbox");
    }
    // Begins with no transducer found; s_vChooseState replaces this once the probe has run.
    S_DETECT_vSetFinding(FALSE);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("ITXD"), 0xFFFFFFFF, P_NORMAL, D_UNSIGNED32, nullptr, 0xFFFFFFFF);
    for (FOURCHARID fcid : {FCID("ECPM"), FCID("ELPM"), FCID("ENPM")}) {
        (void)H_DATABASE_bUpdateEverythingU32(fcid, 0, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
    }
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), 0, P_DEFAULT_SETTING);
    (void)H_DATABASE_bUpdateValueU32(FCID("SLNS"), 0, P_DEFAULT_SETTING);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_STARTUP, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
    // The state is written before the registration, and s_vNewData ignores STATE_STARTUP, so this
    // first value cannot end the start-up.
    H_DATABASE_vRegisterForData(FCID("CCST"), M_STARTUP, TRUE, FALSE, FALSE);
}

// Brings up what is needed to show the splash: font, timer, display, then view. Layers can be
// registered once the view task has published "TVUE", and the smaller tasks follow when the
// picture is up.
void s_vStartScreenTasks()
{
    (void)G_TRUETYPE_bInit();
    U_FONTS_vSelectFontSet(LANGUAGE_ENGLISH);
    s_pTimer = L_TIMER_Allocate();
    // Checked at once, because every later time-out, the countdown and the poll use this one
    // timer.
    if (s_pTimer == nullptr) {
        ERROR_vFatal(__FILE__, __LINE__, "NO TIMER");
    }
    s_vRestartTimer(kStartupTimeoutMs);

    // The display and view tasks keep priority 2 until the initialisation ends.
    (void)L_TASK_SetPriority(DISPTASK, 2);
    (void)L_TASK_Start(DISPTASK);
    usleep(100);
    // The semaphore is signalled from the display side, so without a display task the wait would
    // not end.
    if (s_bHasBody(DISPTASK)) {
        (void)L_SEMA_Wait(SEMA_DISPINIT_COMPLETE);
    }
    (void)L_TASK_SetPriority(VIEWTASK, 2);
    (void)L_TASK_Start(VIEWTASK);
    usleep(100);
    s_vAwaitKey(VIEWTASK, FCID("TVUE"));
    T_STARTUP_vRegisterSplashScreen();
    s_vSetView(STARTUP_SPLASH_VIEW_PRIORITY);
    s_vExecWithHighPriority(ADCTASK);
    s_vExecWithHighPriority(VIEWKEYTASK);
    s_vExecWithHighPriority(NVRTASK);
}

void s_vAwaitNvram()
{
    if (!s_bHasBody(NVRTASK)) {
        return;
    }
    // Ready means more than the key being there: it must be marked valid and hold a mailbox number
    // other than 0. Both lambdas capture nothing, which lets them convert to the plain function
    // pointers that T_STARTUP_bAwaitNvram takes.
    auto bReady = [] {
        U32 u32Mbox = 0;
        BOOLEAN bValid = FALSE;
        return s_bExists(FCID("TNVR"), &u32Mbox, &bValid) && bValid != FALSE && u32Mbox != 0;
    };
    // The task's first act is to register "CNVR": from then on it is loading.
    auto bStarted = [] { return s_bExists(FCID("CNVR")); };
    if (T_STARTUP_bAwaitNvram(bReady, bStarted, [](U32 u32Ms) { L_CLOCK_Sleep(u32Ms); }) == FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "STARTUP: Where's tNVRAM");
    }
}

// Fills in missing identity keys. It must run after the stored settings are loaded, or defaults
// would replace real values, and before s_vStartInputTasks, which ends fatally without a valid
// "SMDL".
void T_STARTUP_vNVRVirginSetup()
{
    for (const auto &item : s_sMyItems) {
        U32 u32Value = 0;
        bool bExists = s_bExists(item.fcid, &u32Value);
        // An existing key is kept, except a model number of 0, which counts as missing. So "SMDL"
        // = 0 becomes 573, while "SENU" = 0 stays 0.
        if (bExists && !(item.fcid == FCID("SMDL") && u32Value == 0)) {
            continue;
        }
        (void)H_DATABASE_bUpdateEverythingU32(item.fcid, item.u32Default, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
        if (s_bExists(FCID("TNVR"))) {
            s_vSendKey(M_NVRAM, CMD_ID_WRITE_TO_HEADER, item.fcid);
        }
    }
}

void T_STARTUP_bReadPersonalizationData()
{
    // Cleared first, so that each early return leaves an empty text and a successful copy is
    // followed by a zero.
    std::memset(g_sStartup.personalString, 0, sizeof(g_sStartup.personalString));
    if (!s_bExists(FCID("TNVR")) || !s_bHasBody(NVRTASK)) {
        return;
    }
    PERSONALIZATION_DATA_BLOCK block{};
    auto *pMsg = static_cast<MSG_READ_PERSONALIZED *>(H_MEMORY_pvCalloc(1, sizeof(MSG_READ_PERSONALIZED)));
    pMsg->Header.Cmd = CMD_ID_READ_PERSONALIZED;
    // The NVRAM task fills this local block through the pointer; the text is copied to the shared
    // state once bSuccess is set.
    pMsg->pPersonData = &block;
    (void)L_SEMA_SetPending(SEMA_PERSONAL_DATA);
    if (L_MBOX_Send(M_NVRAM, pMsg, 3, SEMA_PERSONAL_DATA) != lsSUCCESS) {
        // Refused: no answer will come, and the block is still ours.
        log_me("STARTUP: the personalisation read was not sent");
        H_MEMORY_vFree(pMsg);
        return;
    }
    // The NVRAM task answers within its own time-outs; a task that ended
    // meanwhile must not hold the start for ever.
    if (L_SEMA_WaitTicks(SEMA_PERSONAL_DATA, 5000) != lsSUCCESS) {
        log_me("STARTUP: no answer to the personalisation read");
        return; // the message stays with the NVRAM task
    }
    if (pMsg->bSuccess != FALSE) {
        // Keeps one byte of the shared text free for its terminating zero; a larger data block
        // stops the build.
        static_assert(sizeof(block) <= sizeof(g_sStartup.personalString) - 1);
        std::memcpy(g_sStartup.personalString, &block, sizeof(block));
        s_vRedraw();
    }
    H_MEMORY_vDumpMail(pMsg);
}

// Starts the keyboard, then the model, then the menu. The model has to be registered before the
// menus and before s_bIceModel is asked, and the menu task has to publish "TMNU" before lines are
// added to it.
void s_vStartInputTasks()
{
    s_vExecWithHighPriority(KBDTASK);
    s_vAwaitKey(KBDTASK, FCID("TKBD"));
    if (s_bHasBody(KBDTASK)) {
        // Repeats until the keyboard task accepts the registration; without it no key would reach
        // the start-up screen.
        while (U_KEYBOARD_bRegisterKeys(M_STARTUP, kKeysButPower, KEY_DOWN, FALSE, FALSE, CURSOR_4,
                                        REGISTER_STARTUP) == FALSE) {
            L_CLOCK_Sleep(1);
        }
    }
    U32 u32Model = 0;
    BOOLEAN bValid = FALSE;
    if (!s_bExists(FCID("SMDL"), &u32Model, &bValid) || bValid == FALSE) {
        ERROR_vFatal(__FILE__, __LINE__, "Registering for SMDL");
    }
    (void)MODEL_bRegisterModel(static_cast<S32>(u32Model));
    H_DATABASE_vRegisterForData(FCID("SMDL"), M_STARTUP, TRUE, FALSE, FALSE);
    s_vRedraw();

    (void)VERSION_bDetectVersionChange();
    // Offers 0 as the operating time of a unit that has none stored. After the call age holds the
    // value in force, which is copied to "SAGS".
    DB_DATA_TYPE age = DB_xU32(0);
    DB_ATTRIBUTES extras{};
    extras.DataType = D_TIME;
    extras.ppcText = Startup_Time_Of_Operation;
    extras.u32TimeOut = 18000;
    H_DATABASE_vReadOrSetDefault(FCID("SAGE"), &age, P_NORMAL, &extras);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("SAGS"), age.u32Val, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);

    // Stays FALSE when "SICE" is absent, so such a unit counts as not set to ice mode.
    BOOLEAN bIce = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SICE"), &bIce, nullptr, nullptr);
    s_bIceMode = bIce;
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SDEN"), TRUE, P_UNOWNED);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SSEN"), TRUE, P_UNOWNED);

    s_vExecWithHighPriority(MENUTASK);
    s_vAwaitKey(MENUTASK, FCID("TMNU"));
    T_STARTUP_vRegisterMenus();
    U32 u32Boxes = 0;
    (void)s_bExists(FCID("SDBO"), &u32Boxes);
    g_sStartup.eDataBoxOption = static_cast<S32>(u32Boxes);
    H_DATABASE_vRegisterForData(FCID("SDBO"), M_STARTUP, TRUE, FALSE, FALSE);
}

// Turns the gathered facts into a state and applies its side effects. It runs last in the
// initialisation because the facts include "SDEN", "SSEN" and "SENU", which the earlier steps fill
// in. The state is only noted here; "CCST" is published when the system is released.
void s_vChooseState()
{
    STARTUP_FACTS facts = T_STARTUP_sGatherFacts();
    STARTUP_DECISION decision = T_STARTUP_sDecideState(&facts);
    g_sStartup.eState = decision.eState;
    S_DETECT_vSetFinding(decision.bTransducerConnected);
    g_sStartup.s32TransducerConnectedTimer = decision.s32TransducerTimer;
    (void)H_DATABASE_bUpdateValueU32(FCID("ITXD"), decision.bTransducerConnected, P_NORMAL);
    if (decision.bShowNotDetected != FALSE) {
        s_vRegister(T_STARTUP_vDrawTransducerNotDetected, TRANSDUCER_NOT_DETECTED_LAYER, static_cast<LAYER_ID>(-1));
    }
    // Comes after the general "ITXD" write on purpose: burn-in reads as connected whatever the
    // probe said, while the detection's own finding keeps the real result.
    if (decision.bBurnIn != FALSE) {
        (void)H_DATABASE_bUpdateValueU32(FCID("ITXD"), 1, P_NORMAL);
        g_sStartup.tBurnInTimerStart = time(nullptr);
    }
    log_me("STARTUP: heading for system state %d", static_cast<int>(decision.eState));
}

// Each step relies on the ones before it: keys, screen, stored settings, identity, personal text,
// input, state. The display and view tasks get their table priorities back at the end, so the
// screen stays responsive throughout.
void T_STARTUP_vInit()
{
    s_vCreateKeys();
    s_vStartScreenTasks();
    s_vAwaitNvram();
    T_STARTUP_vNVRVirginSetup();
    T_STARTUP_bReadPersonalizationData();
    s_vStartInputTasks();
    s_vChooseState();
    (void)L_TASK_SetPriority(DISPTASK, TaskParams[DISPTASK - 1].TParamPriority);
    (void)L_TASK_SetPriority(VIEWTASK, TaskParams[VIEWTASK - 1].TParamPriority);
    s_vRedraw();
    g_sStartup.eDisclaimerState = DISCLAIMER_INACTIVE;
}

// ---- After the start-up.

void s_vStartIceNotification()
{
    (void)L_TIMER_Stop(s_pTimer);
    (void)L_SEMA_SetPending(SEMA_TIMER_STARTUP);
    s_vRegister(T_STARTUP_vDisplayIceNotification, STARTUP_ICE_MODE_DISCLAIMER, s_eView);
    s_vSetView(STARTUP_ICE_MODE_DISCLAIMER);
    g_sStartup.bInIceNote = TRUE;
    s_vRedraw();
}

// Makes the three places that record a connected transducer agree: the detection, the local flag
// and "ITXD".
void s_vAcceptIceTransducer()
{
    S_DETECT_vSetFinding(TRUE);
    s_bIceTranducerConnected = TRUE;
    (void)H_DATABASE_bUpdateValueU32(FCID("ITXD"), 1, P_NORMAL);
}

bool s_bIceTransducerSelected()
{
    U32 u32 = 0;
    return s_bExists(FCID("SSTS"), &u32) && u32 == kIceTransducer;
}

bool s_bCountdownRuns()
{
    return g_sStartup.eDisclaimerState.load() == DISCLAIMER_ACTIVE || g_sStartup.bInAddCountdown.load() != FALSE;
}

// The countdown to the store demonstration needs the ice transducer, the pre-sale state, no
// countdown under way and a closed menu.
bool s_bMayStartCountdown()
{
    return s_bIceTransducerSelected() && g_sStartup.eState.load() == STATE_PRE_POINT_OF_SALE && !s_bCountdownRuns() &&
           g_sStartup.bInMenu.load() == FALSE;
}

void s_vStartCountdown()
{
    g_sStartup.bInAddCountdown = TRUE;
    // Ticks of 1000 ms, so the demonstration begins after about 30 s unless a key intervenes.
    g_sStartup.nDemoModeCounter = 30;
    (void)L_TIMER_Stop(s_pTimer);
    (void)L_TIMER_Start(s_pTimer, 1000, 1000, SEMA_TIMER_STARTUP);
    s_vRedraw();
}

// Serves both the single-shot time-out and the countdown ticks. A tick lowers the counter and
// returns; the thirtieth takes it from 1 to 0 and starts the point-of-sale state.
void s_vStartupTimeout()
{
    if (s_bCountdownRuns() && g_sStartup.nDemoModeCounter.load() > 0) {
        g_sStartup.nDemoModeCounter--;
        s_vRedraw();
        if (g_sStartup.nDemoModeCounter.load() == 0) {
            // Set before the start, because T_STARTUP_vStartSystem does nothing more than lower
            // the priority while the disclaimer is active.
            g_sStartup.eDisclaimerState = DISCLAIMER_FINISHED;
            g_sStartup.eState = STATE_POINT_OF_SALE;
            T_STARTUP_vStartSystem();
        }
        return;
    }
    // Compares model and setting. Neither ice: start. Both ice: countdown if allowed, else start.
    // Ice model without the setting: countdown if allowed, else the note. The setting on another
    // model: always the note.
    bool bModel = s_bIceModel();
    bool bSetting = s_bIceMode != FALSE;
    if (!bModel && !bSetting) {
        T_STARTUP_vStartSystem();
    } else if (bModel && bSetting) {
        s_bMayStartCountdown() ? s_vStartCountdown() : T_STARTUP_vStartSystem();
    } else if (bModel) {
        s_bMayStartCountdown() ? s_vStartCountdown() : s_vStartIceNotification();
    } else {
        s_vStartIceNotification();
    }
}

// Holds a start into any state but the normal run until the coprocessor had
// its time after power-on.
void s_vHoldEarlyStart(SYSTEM_STATE eState)
{
    U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    // The comparison also keeps the subtraction from wrapping. At 4500 ms the wait is 1500 ms; at
    // 1000 ms the missing 5000 ms are cut to 3000. The cap limits how long this task handles no
    // messages.
    if (eState != STATE_NORMAL_RUN && u32Now < kEarliestOtherStartMs) {
        U32 u32Wait = kEarliestOtherStartMs - u32Now;
        L_CLOCK_Sleep(u32Wait < kLongestHoldMs ? u32Wait : kLongestHoldMs);
    }
}

// Hands the keys over at the end of the start-up. In any state but the diagnostic one they are
// given up; there they are registered again under REGISTER_SYSTEM_STATUS, and "SVST" is saved
// before it is forced on.
void T_STARTUP_vCheckDiagnosticMode(SYSTEM_STATE eState)
{
    if (eState != STATE_DIAGNOSTIC) {
        (void)U_KEYBOARD_bUnregisterKeys(M_STARTUP, kAllKeysButPower);
        return;
    }
    (void)H_DATABASE_bFetchBoolean(FCID("SVST"), &s_bSavedSvst, nullptr, nullptr);
    s_bDiagnosticEntered = TRUE;
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SVST"), TRUE, P_NORMAL);
    (void)U_KEYBOARD_bUnregisterKeys(M_STARTUP, kAllKeysButPower);
    (void)U_KEYBOARD_bRegisterKeys(M_STARTUP, kKeysButPower, KEY_CHANGE, FALSE, FALSE, CURSOR_4,
                                   REGISTER_SYSTEM_STATUS);
    s_vSetView(DIAGNOSTIC_SELF_TEST);
}

void s_vRemoveStartupLayers()
{
    g_sStartup.bDisplayFullSplashScreen = FALSE;
    for (LAYER_ID layer : {STARTUP_SPLASH_VIEW_PRIORITY, STARTUP_MENU_VIEW_PRIORITY, STARTUP_ICE_MODE_DISCLAIMER,
                           STARTUP_CHART_DISCLAIMER}) {
        (void)U_VIEW_bUnRegisterLayer(layer);
    }
}

// Publishes the state before any task is told to run, so that a task finds the final "CCST" when
// it begins. A pending factory reset is also carried out before the release, and the start-up
// layers go last.
void s_vReleaseTasks(SYSTEM_STATE eState)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), eState, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
    log_me("STARTUP: system state %d", static_cast<int>(eState));
    T_STARTUP_vCheckDiagnosticMode(eState);
    const bool bUserState = eState == STATE_NORMAL_RUN || eState == STATE_SIMULATION;
    if (bUserState) {
        T_STARTUP_vQuickConfigAtSystemStart();
    }
    BOOLEAN bRestore = FALSE;
    // "SSRD" asks for one reset; it is cleared straight afterwards so that the next start does not
    // repeat it.
    if (H_DATABASE_bFetchBoolean(FCID("SSRD"), &bRestore, nullptr, nullptr) != FALSE && bRestore != FALSE) {
        T_KEYBOARD_vRestoreFactoryDefaults();
        (void)H_DATABASE_bUpdateValueBoolean(FCID("SSRD"), FALSE, P_NORMAL);
    }
    for (MBOX mbox : T_STARTUP_aRunSystemMailboxes) {
        s_vSend(mbox, CMD_ID_RUN_SYSTEM);
        log_me("STARTUP: run system sent to %s", get_mailbox_name(mbox));
    }
    if (L_TIMER_Start(s_pTimer, kPollPeriodMs, kPollPeriodMs, SEMA_TIMER_DBPOLL) == nullptr) {
        ERROR_vFatal(__FILE__, __LINE__, "Timer Problems");
    }
    s_vRemoveStartupLayers();
    if (bUserState) {
        T_STARTUP_vRegisterDemonstrationItem();
    }
}

// Runs every 2 s: reports invalid data, advances the operating time and takes down the note about
// the missing transducer when its time is up.
void s_vPoll()
{
    H_DATABASE_vSendAllInvalidData();
    U32 u32Age = 0;
    // The existence test comes first, so the countdown stands still while "SAGE" is absent. Each
    // 300th poll adds 600 to it and mirrors the sum in "SAGS".
    if (s_bExists(FCID("SAGE"), &u32Age) && --u32AgeCountdown == 0) {
        u32AgeCountdown = 300;
        u32Age += 600;
        (void)H_DATABASE_bUpdateValueU32(FCID("SAGE"), u32Age, P_NORMAL);
        (void)H_DATABASE_bUpdateValueU32(FCID("SAGS"), u32Age, P_NORMAL);
    }
    if (S_DETECT_bFinding() != FALSE) {
        return;
    }
    U32 u32State = 0;
    if (s_bExists(FCID("CCST"), &u32State) && u32State == STATE_BURN_IN) {
        // Refilled on each poll, so the note does not expire during burn-in.
        g_sStartup.s32TransducerConnectedTimer = 4000;
    } else if (g_sStartup.s32TransducerConnectedTimer.load() >= 0) {
        S32 s32Before = g_sStartup.s32TransducerConnectedTimer.load();
        g_sStartup.s32TransducerConnectedTimer = s32Before - 2000;
        // From 3000 the first poll leaves 1000, and the second sees 1000, removes the note and
        // stores -1000. The negative value ends the counting, because the branch needs 0 or more.
        if (s32Before <= 2000) {
            (void)U_VIEW_bUnRegisterLayer(TRANSDUCER_NOT_DETECTED_LAYER);
            (void)H_DATABASE_bUpdateEverythingU32(FCID("HACH"), 0, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
            s_vRedraw();
        }
    }
}

// ---- Keys on the start-up screen.

void s_vOpenMenu()
{
    s_vClick(true);
    // Preselects the normal run when a transducer was found, else the simulator.
    g_sStartup.s32MenuLine = S_DETECT_bFinding() != FALSE ? 0 : 1;
    (void)U_VIEW_bUnRegisterLayer(TRANSDUCER_NOT_DETECTED_LAYER);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("HACH"), 0, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
    s_vRegister(T_STARTUP_vDisplayStartupMenu, STARTUP_MENU_VIEW_PRIORITY, s_eView);
    s_vSetView(STARTUP_MENU_VIEW_PRIORITY);
    g_sStartup.bInMenu = TRUE;
    // Cancels a countdown: with the counter at 0 the next expiry is handled as the menu's
    // time-out, which starts the selected line.
    g_sStartup.bInAddCountdown = FALSE;
    g_sStartup.nDemoModeCounter = 0;
    s_vRestartTimer(kMenuTimeoutMs);
    s_vRedraw();
}

// Each press gives the user another 5 s. East confirms the line, north and south move within 0 to
// 2, and a press at either end gets the bad click and leaves the line unchanged.
void T_STARTUP_vHandleCursor(CURSOR_POSITION eCursor)
{
    s_vRestartTimer(kMenuTimeoutMs);
    S32 s32Line = g_sStartup.s32MenuLine.load();
    switch (eCursor) {
    case CURSOR_EAST:
        s_vClick(true);
        // Model and setting disagree, so the note has to be read before the start.
        if (s_bIceModel() != (s_bIceMode != FALSE)) {
            s_vStartIceNotification();
        } else {
            s_vHoldEarlyStart(s_structStartupMenu[s32Line].state);
            T_STARTUP_vStartSystem();
        }
        break;
    case CURSOR_SOUTH:
        s_vClick(s32Line < 2);
        g_sStartup.s32MenuLine = s32Line < 2 ? s32Line + 1 : s32Line;
        s_vRedraw();
        break;
    case CURSOR_NORTH:
        s_vClick(s32Line > 0);
        g_sStartup.s32MenuLine = s32Line > 0 ? s32Line - 1 : s32Line;
        s_vRedraw();
        break;
    default:
        s_vClick(false);
        break;
    }
}

// Both a counted press and a broken sequence give the bad click, so the user hears no difference.
// On and off write "SMSU" and confirm with a different tone each.
void s_vSuperUserCursor(CURSOR_POSITION eCursor)
{
    const SUPER_USER_STEP eStep = T_STARTUP_eSuperUserCursor(&s_u32SuperUserRun, eCursor,
                                                             BOARD_SERVICE_SUPERUSER_RUN);
    if (eStep == SUPER_USER_RUN || eStep == SUPER_USER_BROKEN) {
        s_vClick(false);
        return;
    }
    const BOOLEAN bOn = eStep == SUPER_USER_ON ? TRUE : FALSE;
    (void)H_DATABASE_bUpdateValueBoolean(FCID("SMSU"), bOn, P_NORMAL);
    // Saved now: the service switch must survive a power cut right after it.
    (void)L_SEMA_Signal(SEMA_NVRAM_UPDATE);
    L_CLOCK_Sleep(kSuperUserToneDelayMs);
    (void)L_SEMA_Signal(bOn != FALSE ? SEMA_FISH_ALARM_LARGE : SEMA_FISH_ALARM_SMALL);
}

void T_STARTUP_vHandleDiagnosticModeKeys(const MSG_KEY_CHANGE *pKey)
{
    if (pKey->state != KEY_DOWN) {
        return;
    }
    if (pKey->key == KEYBIT_CURSOR) {
        s_vSuperUserCursor(pKey->cursor);
        return;
    }
    // Any other key ends the run of cursor presses, so the sequence has to be entered without
    // interruption.
    s_u32SuperUserRun = 0;
    if (pKey->key == KEYBIT_VIEW || pKey->key == KEYBIT_EXIT) {
        // Toggles between the two diagnostic views; from any other view the self-test comes first.
        LAYER_ID next = U_VIEW_eCurrentView() == DIAGNOSTIC_SELF_TEST ? DIAGNOSTIC_ACCESSORY_CATALOG
                                                                       : DIAGNOSTIC_SELF_TEST;
        s_vSetView(next);
        s_vClick(true);
    } else {
        s_vClick(pKey->key == KEYBIT_MENU);
    }
}

// The checks are ordered by precedence: a started system, then key releases, then the ice note,
// where EXIT alone works, and last the ordinary start-up screen. A cursor press with the menu
// closed is ignored without a click.
void T_STARTUP_vHandleKey(const MSG_KEY_CHANGE *pKey)
{
    if (s_bSystemStarted != FALSE) {
        if (s_bDiagnosticEntered != FALSE) {
            T_STARTUP_vHandleDiagnosticModeKeys(pKey);
        }
        return;
    }
    if (pKey->state != KEY_DOWN) {
        return;
    }
    if (g_sStartup.bInIceNote.load() != FALSE) {
        s_vClick(pKey->key == KEYBIT_EXIT);
        if (pKey->key == KEYBIT_EXIT) {
            // Somebody read the note and pressed EXIT: no store demonstration
            // follows, and the pre-sale state would never ping. The ice
            // transducer is then accepted as the start-up menu's "Normal" does.
            if (g_sStartup.eState.load() == STATE_PRE_POINT_OF_SALE) {
                g_sStartup.eState = STATE_NORMAL_RUN;
            }
            T_STARTUP_vStartSystem();
        }
        return;
    }
    if (pKey->key == KEYBIT_EXIT) {
        s_vClick(true);
        s_vHoldEarlyStart(g_sStartup.eState.load());
        T_STARTUP_vStartSystem();
    } else if (pKey->key == KEYBIT_MENU) {
        if (g_sStartup.bInMenu.load() == FALSE) {
            s_vOpenMenu();
        } else {
            s_vClick(false);
        }
    } else if (pKey->key == KEYBIT_CURSOR) {
        if (g_sStartup.bInMenu.load() != FALSE) {
            T_STARTUP_vHandleCursor(pKey->cursor);
        }
    } else {
        s_vClick(false);
    }
}

// Undoes what the start-up left behind. The timer pointer is cleared after the release, so a
// second call cannot release it again, and "SVST" is restored only if the diagnostic state had
// changed it.
void T_STARTUP_vHandleShutdown()
{
    if (s_pTimer != nullptr) {
        (void)L_TIMER_Stop(s_pTimer);
        (void)L_TIMER_Release(s_pTimer);
        s_pTimer = nullptr;
    }
    (void)U_VIEW_bUnRegisterLayer(TRANSDUCER_NOT_DETECTED_LAYER);
    s_vRemoveStartupLayers();
    if (s_bDiagnosticEntered != FALSE) {
        (void)H_DATABASE_bUpdateValueBoolean(FCID("SVST"), s_bSavedSvst, P_NORMAL);
    }
    s_bShutDown = TRUE;
}

void s_vNewData(const MESSAGE_NEW_DATA *pNew)
{
    if (pNew->FourCharId == FCID("SDBO")) {
        g_sStartup.eDataBoxOption = static_cast<S32>(pNew->dbValue.u32Val);
    } else if (pNew->FourCharId == FCID("CCST")) {
        auto eState = static_cast<SYSTEM_STATE>(pNew->dbValue.u32Val);
        // Our own write comes back as a notice too; only another writer's
        // state ends the start-up here.
        if (eState == STATE_STARTUP) {
            return;
        }
        g_sStartup.eState = eState;
        // Cleared before the start, because T_STARTUP_vStartSystem would otherwise replace the
        // state just received with the selected menu line.
        g_sStartup.bInMenu = FALSE;
        if (eState == STATE_INLINE_TEST) {
            (void)U_VIEW_bUnRegisterLayer(TRANSDUCER_NOT_DETECTED_LAYER);
            s_vRedraw();
        }
        // The state published by s_vReleaseTasks also arrives here; the system then counts as
        // started, so it is not released twice.
        if (s_bSystemStarted == FALSE) {
            T_STARTUP_vStartSystem();
        }
    } else if (pNew->FourCharId == FCID("SMDL")) {
        (void)MODEL_bRegisterModel(static_cast<S32>(pNew->dbValue.u32Val));
        // Stays 0 when "SLNS" is absent. Region 1 gives language 26 and any other region gives 0.
        U32 u32Region = 0;
        (void)s_bExists(FCID("SLNS"), &u32Region);
        (void)H_DATABASE_bUpdateValueU32(FCID("SLNG"), u32Region == 1 ? 26 : 0, P_NORMAL);
        if (s_bExists(FCID("TNVR"))) {
            s_vSendKey(M_NVRAM, CMD_ID_WRITE_TO_NVR, FCID("SLNG"));
        }
    }
}

// Empties the mailbox on each wake. Every message is disposed of here, even after the shutdown,
// when its content is ignored, so the handlers must not keep the pointer.
void s_vDrainMailbox()
{
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_STARTUP)) {
        if (s_bShutDown == FALSE) {
            if (pMsg->Cmd == CMD_ID_NEW_DATA) {
                s_vNewData(reinterpret_cast<MESSAGE_NEW_DATA *>(pMsg));
            } else if (pMsg->Cmd == CMD_ID_KEY_CHANGE) {
                T_STARTUP_vHandleKey(reinterpret_cast<MSG_KEY_CHANGE *>(pMsg));
            } else if (pMsg->Cmd == CMD_ID_SHUTDOWN) {
                T_STARTUP_vHandleShutdown();
            }
        }
        H_MEMORY_vDumpMail(pMsg);
    }
}

} // namespace

// u32 is reused from key to key, and a missing key leaves the previous value in it. That is why
// each value is tested together with its own exists flag. "SDEN" and "SSEN" have been given their
// defaults before this runs.
STARTUP_FACTS T_STARTUP_sGatherFacts(void)
{
    STARTUP_FACTS facts{};
    U32 u32 = 0;
    facts.bIceTransducer = s_bExists(FCID("SSTS"), &u32) && u32 == kIceTransducer;
    facts.bDemoExists = s_bExists(FCID("SDEN"), &u32);
    facts.bDemo = facts.bDemoExists && u32 != 0;
    facts.bSonarExists = s_bExists(FCID("SSEN"), &u32);
    facts.bSonar = facts.bSonarExists && u32 != 0;
    facts.bSerialExists = s_bExists(FCID("SENU"), &facts.u32Serial);
    // The ice transducer is probed like any other: "ITXD" follows the probe,
    // and with the demonstration enabled the sonar switches to the selected
    // transducer (and registers its views) only once "ITXD" says connected.
    facts.bDetected = S_DETECT_bTransducerConnected();
    return facts;
}

void T_STARTUP_vRegisterSplashScreen(void)
{
    s_vRegister(T_STARTUP_vDisplaySplashScreen, STARTUP_SPLASH_VIEW_PRIORITY, s_eView);
}

void T_STARTUP_vUnRegisterSplashScreen(void)
{
    g_sStartup.bDisplayFullSplashScreen = FALSE;
    (void)U_VIEW_bUnRegisterLayer(STARTUP_SPLASH_VIEW_PRIORITY);
}

// Works in two stages: on an ice model with the menu open it adopts the menu's choice and closes
// the disclaimer, then it releases the system once. Later calls skip the release but still set
// this task's priority to 100.
void T_STARTUP_vStartSystem(void)
{
    // Remembered now, because bInMenu is cleared before the release while the choice is still
    // needed.
    bool bMenuOpen = g_sStartup.bInMenu.load() != FALSE;
    SYSTEM_STATE eMenuState = s_structStartupMenu[g_sStartup.s32MenuLine.load()].state;
    if (s_bIceModel() && g_sStartup.eDisclaimerState.load() != DISCLAIMER_ACTIVE && bMenuOpen) {
        SYSTEM_STATE eState = eMenuState;
        if (s_bIceTransducerSelected() && eState == STATE_NORMAL_RUN) {
            s_vAcceptIceTransducer();
        }
        if (eState == STATE_PRE_POINT_OF_SALE) {
            eState = STATE_NORMAL_RUN;
        }
        g_sStartup.eState = eState;
        s_vHoldEarlyStart(eState);
        g_sStartup.eDisclaimerState = DISCLAIMER_FINISHED;
    }
    if (s_bSystemStarted == FALSE && g_sStartup.eDisclaimerState.load() != DISCLAIMER_ACTIVE) {
        // Set before the release, so that neither the returning "CCST" notice nor a key can start
        // the system again.
        s_bSystemStarted = TRUE;
        (void)L_TIMER_Stop(s_pTimer);
        // Covers a start without the menu: with the ice transducer selected and a normal run
        // ahead, it is accepted here unless that has already happened.
        if (s_bIceTranducerConnected == FALSE && s_bIceTransducerSelected() &&
            g_sStartup.eState.load() == STATE_NORMAL_RUN) {
            s_vAcceptIceTransducer();
        }
        if (bMenuOpen) {
            g_sStartup.eState = eMenuState;
        }
        g_sStartup.bInMenu = FALSE;
        s_vReleaseTasks(g_sStartup.eState.load());
    }
    (void)L_TASK_SetPriority(STARTTASK, 100);
}

// The hooks come first and the ready flag is raised once the initialisation is complete. After
// that the loop is the one place where messages and timer expiries are handled, one at a time on
// this thread.
void T_STARTUP_vMain(void)
{
    L_TASK_LOG_ENTRY();
    T_STARTUP_vInstallHooks();
    T_STARTUP_vInit();
    bStartupTaskInitialized.store(TRUE);
    // The list ends with 0. SEMA_PERSONAL_DATA has no branch below: an answer that comes after the
    // read gave up just takes the loop round once more.
    static const SEMA s_aWaitList[] = {SEMA_MBOX_STARTUP, SEMA_TIMER_DBPOLL, SEMA_TIMER_STARTUP, SEMA_PERSONAL_DATA,
                                       0};
    for (;;) {
        S32 s32Sema = L_SEMA_WaitMultiple(s_aWaitList);
        if (s32Sema == SEMA_MBOX_STARTUP) {
            s_vDrainMailbox();
        } else if (s32Sema == SEMA_TIMER_STARTUP || s32Sema == SEMA_TIMER_DBPOLL) {
            // An expiry signalled before the timer was released can still arrive; after the
            // shutdown it must not touch the timer or the layers.
            if (s_bShutDown != FALSE) {
                continue;
            }
            (s32Sema == SEMA_TIMER_STARTUP) ? s_vStartupTimeout() : s_vPoll();
        }
    }
}
