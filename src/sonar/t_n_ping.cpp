// The ping task: its loop, the descriptor pool and the ping list.
//
// The descriptors are the flow control of the sonar chain: Q_PING holds the
// free ones, its not-empty semaphore wakes the task, and each wake makes one
// ping. The process task puts a descriptor back when it has finished with
// it, which allows the next ping; a ping that fails puts its own back.
#include "t_n_ping_internal.h"

#include <cstring>
#include <unistd.h>

#include "error.h"
#include "h_coproc.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_queue.h"
#include "system_state.h"
#include "s_detect.h"
#include "s_synthsim.h"
#include "s_transducer.h"
#include "shell_hooks.h"
#include "sonar_hooks.h"
#include "sonar_neighbours.h"
#include "u_assert.h"
#include "u_ping.h"
#include "u_reset.h"
#include "u_shutdown.h"

// Value-database writes in this file are (void): depth and transducer readouts, rewritten as the sonar runs: a
// test-mode owner's value is meant to win.

PING_SETTINGS g_PingSettings;
PING_TASK_STATE g_PingTask;

namespace {

constexpr U32 kSampleBlockBytes = 712000; // four descriptors' two buffers each
constexpr U32 kDescriptorsPerBlock = 4;

PING_DESCRIPTOR PingDescriptor[PING_DESCRIPTOR_COUNT];
// Q_PING's storage: one descriptor pointer per element (pointer-wide on the
// PC, so the element width is the pointer's, not the board's 4 bytes).
PING_DESCRIPTOR *QueueOfAvailableDescriptorPointers[PING_DESCRIPTOR_COUNT];
U8 *s_apu8SampleBlocks[PING_DESCRIPTOR_COUNT / kDescriptorsPerBlock];

// The ping list, guarded by RES_PINGLIST.
BEAM s_PingList[PING_LIST_ENTRIES] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
U8 s_u8PingListSize = 0;

BOOLEAN s_bIsSimulationState(S32 s32State)
{
    return s32State == STATE_SIMULATION || s32State == STATE_POINT_OF_SALE ? TRUE : FALSE;
}

// Whether the system state lets the unit ping at all.
BOOLEAN bShouldSystemPing(S32 s32State)
{
    if (s_bIsSimulationState(s32State)) {
        return TRUE;
    }
    BOOLEAN bNetworked = FALSE;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchBoolean(FCID("SFEF"), &bNetworked, &bValid, nullptr) != FALSE && bValid != FALSE &&
        bNetworked != FALSE && S_DETECT_bTransducerDetected() == FALSE) {
        return FALSE;
    }
    return s32State != 0 && s32State != STATE_PC_CONNECT ? TRUE : FALSE;
}

BOOLEAN s_bNetworkedSource()
{
    BOOLEAN bNetworked = FALSE;
    H_DATABASE_bFetchBoolean(FCID("SFEF"), &bNetworked, nullptr, nullptr);
    return bNetworked;
}

// Steps 1 and 2 of a state change, under RES_SONAR_SHARE (held by the caller).
void s_vApplyState(S32 s32State)
{
    if (s32State != U_PING_eGetSystemState()) {
        if (s_bIsSimulationState(s32State) != FALSE) {
            g_PingTask.bSimulateCoprocessor = TRUE;
            H_COPROC_vSimulate(TRUE);
            (void)H_DATABASE_bUpdateEverythingFloat(FCID("IDE2"), 0.0f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
            (void)H_DATABASE_bUpdateEverythingFloat(FCID("IDE8"), 0.0f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER);
        } else {
            g_PingTask.bSimulateCoprocessor = FALSE;
            H_COPROC_vSimulate(FALSE);
        }
        U_PING_vSetSystemState(static_cast<SYSTEM_STATE>(s32State));
    }
    g_PingTask.bSystemPinging = bShouldSystemPing(s32State);
}

void vUpdateSystemState(S32 s32State)
{
    L_MUTEX_LockWait(RES_SONAR_SHARE);
    s_vApplyState(s32State);
    g_PingTask.bBurnInMode = s32State == STATE_BURN_IN ? TRUE : FALSE;
    L_MUTEX_Unlock(RES_SONAR_SHARE);
    const bool bNetworked = s_bNetworkedSource() != FALSE;
    if (s_bIsSimulationState(s32State) != FALSE ||
        (!bNetworked && (s32State == STATE_BURN_IN || s32State == STATE_NORMAL_RUN))) {
        g_PingTask.bSystemPinging = bShouldSystemPing(s32State);
        H_DATABASE_bFetchU32(FCID("SSTS"), &g_PingSettings.u32TransducerSelect, nullptr, nullptr);
        if (s32State != STATE_NORMAL_RUN) {
            (void)H_DATABASE_bUpdateValueU32(FCID("ITXD"), 1, P_NORMAL);
        }
    }
}

void s_vRunSystem()
{
    U32 u32State = 0;
    if (H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) != FALSE) {
        L_MUTEX_LockWait(RES_SONAR_SHARE);
        s_vApplyState(static_cast<S32>(u32State));
        g_PingTask.bBurnInMode = u32State == STATE_BURN_IN ? TRUE : FALSE;
        L_MUTEX_Unlock(RES_SONAR_SHARE);
    }
    if (g_PingTask.bSystemPinging != FALSE) {
        H_COPROC_vInitialize();
    }
    H_DATABASE_vRegisterForData(FCID("CCST"), M_PING, TRUE, FALSE, FALSE);
}

void s_vHandleMessage(GENERIC_MESSAGE *pMsg)
{
    switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
        g_PingTask.bStopped = TRUE;
        break;
    case CMD_ID_NEW_DATA:
        if (g_PingTask.bStopped == FALSE) {
            const auto *pNotice = reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg);
            if (pNotice->FourCharId == FCID("CCST")) {
                vUpdateSystemState(pNotice->dbValue.s32Val);
            } else {
                vHandleNewData(pNotice);
            }
        }
        break;
    case CMD_ID_RESET_POS:
        vRegisterDatabaseItems(TRUE);
        break;
    case CMD_ID_RUN_SYSTEM:
        s_vRunSystem();
        break;
    default:
        break;
    }
    H_MEMORY_vDumpMail(pMsg);
}

void s_vDrainMailbox()
{
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_PING)) {
        s_vHandleMessage(pMsg);
    }
}

bool s_bPingAllowedInState(S32 s32State)
{
    if (s32State == STATE_SIMULATION || s32State == STATE_POINT_OF_SALE || s32State == STATE_BURN_IN) {
        return true;
    }
    return s32State == STATE_NORMAL_RUN && S_DETECT_bTransducerDetected() != FALSE;
}

bool s_bIdIn(U32 u32Id, std::initializer_list<U32> ids)
{
    for (U32 id : ids) {
        if (id == u32Id) {
            return true;
        }
    }
    return false;
}

} // namespace

void T_N_PING_vDispatchPing()
{
    const S32 s32State = U_PING_eGetSystemState();
    if (g_PingTask.bSystemPinging == FALSE || g_PingSettings.bSonarEnabled == FALSE ||
        !s_bPingAllowedInState(s32State)) {
        vPerformNullPing();
        return;
    }
    const U32 u32Id = g_PingSettings.u32TransducerSelect;
    if (s_bIdIn(u32Id, {1, 4, 11, 19, 20, 21, 22, 23, 24, 27, 29})) {
        vPerformAltDownPing();
    } else if (s_bIdIn(u32Id, {2, 5, 9, 10, 25, 34})) {
        vPerformSideScanPing();
    } else if (s_bIdIn(u32Id, {26, 31, 36, 37})) {
        vPerformZentaImagingPing();
    } else if (s_bIdIn(u32Id, {15, 17, 18, 28, 30, 33, 35})) {
        vPerformDIPing();
    } else if (u32Id == 16 && s_bIsSimulationState(s32State) != FALSE) {
        vPerformSideScanPing();
    } else {
        // Includes 16 outside simulation: a wake that took no descriptor
        // would leave the task asleep for good once all twelve lie in the
        // queue, so it cycles like any id without a ping routine.
        vPerformNullPing();
    }
}

namespace {

[[noreturn]] void T_N_PING_vReset()
{
    static const FOURCHARID kKeep[] = {FCID("TPCC"), FCID("TVUE"), FCID("TDSP"), 0};
    U_SHUTDOWN_vShutdown(kKeep);
    lm_exit(__FILE__, __LINE__, 25);
}

void s_vStoppedLoop()
{
    for (;;) {
        GENERIC_MESSAGE *pMsg = L_MBOX_ReceiveWait(M_PING);
        if (pMsg == nullptr) {
            return;
        }
        H_MEMORY_vDumpMail(pMsg);
    }
}

} // namespace

void T_N_PING_vInitialisePingDescriptorQueue()
{
    if (L_QUEUE_Define(Q_PING, sizeof(PING_DESCRIPTOR *), PING_DESCRIPTOR_COUNT,
                       QueueOfAvailableDescriptorPointers, 0) != 0 ||
        L_QUEUE_DefineSema(Q_PING, SEMA_PING_QNE, QNE) != 0) {
        ERROR_vFatal(__FILE__, __LINE__, "Couldn't define queue");
    }
    for (U32 b = 0; b < PING_DESCRIPTOR_COUNT / kDescriptorsPerBlock; ++b) {
        if (s_apu8SampleBlocks[b] == nullptr) {
            s_apu8SampleBlocks[b] = static_cast<U8 *>(H_MEMORY_pvMalloc(kSampleBlockBytes));
        }
    }
    for (U32 k = 0; k < PING_DESCRIPTOR_COUNT; ++k) {
        PING_DESCRIPTOR *pDesc = &PingDescriptor[k];
        U8 *pu8Block = s_apu8SampleBlocks[k / kDescriptorsPerBlock];
        pDesc->pu8RawSonarData = pu8Block + (k % kDescriptorsPerBlock) * 2 * PING_SAMPLE_BUFFER_BYTES;
        pDesc->pu8TvgdData = pDesc->pu8RawSonarData + PING_SAMPLE_BUFFER_BYTES;
        pDesc->u16MilliSecondsBetweenPings = 0;
        pDesc->u16MilliSecondsBeforeNextPing = 0;
        if (L_QUEUE_Put(Q_PING, &pDesc) != 0) {
            ERROR_vFatal(__FILE__, __LINE__, "Queue initialization failure");
        }
    }
}

PING_DESCRIPTOR *T_N_PING_pTakeDescriptor()
{
    PING_DESCRIPTOR *pDesc = nullptr;
    // The ring exists from the task's start (or the start is fatal), and a
    // wait on it ends only with a descriptor.
    const S32 s32Got = L_QUEUE_GetWait(Q_PING, &pDesc);
    ASSERT(s32Got == lsSUCCESS);
    return pDesc;
}

void T_N_PING_vReturnDescriptor(PING_DESCRIPTOR *pDesc)
{
    // The ring holds every descriptor, so a returned one always finds room.
    const S32 s32Put = L_QUEUE_PutWait(Q_PING, &pDesc);
    ASSERT(s32Put == lsSUCCESS);
}

void T_N_PING_vHandOver(PING_DESCRIPTOR *pDesc)
{
    auto *pMsg = static_cast<PING_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(PING_MESSAGE)));
    pMsg->Header.Cmd = CMD_ID_SONAR_PROCESS_PING;
    pMsg->pReturnDescriptor = pDesc;
    if (L_MBOX_Send(M_PROCESS, pMsg, NORMAL_PRIORITY, 0) != lsSUCCESS) {
        // The ping is lost, but neither its message block nor its descriptor:
        // the ring of descriptors would otherwise run dry and stop the pings.
        log_me("sonar: ping not handed to the process task");
        H_MEMORY_vFree(pMsg);
        T_N_PING_vReturnDescriptor(pDesc);
    }
}

void vPerformNullPing()
{
    const S32 s32State = U_PING_eGetSystemState();
    // The system-status page shows the supply voltage: the inputs stay live
    // there too, or it would read a voltage that was never measured.
    if (s32State == STATE_NORMAL_RUN || s32State == STATE_BURN_IN || s32State == STATE_DIAGNOSTIC) {
        H_COPROC_vReadAdcInputs();
    }
    PING_DESCRIPTOR *pDesc = nullptr;
    if (L_QUEUE_Get(Q_PING, &pDesc) == 0) {
        T_N_PING_vReturnDescriptor(pDesc);
    }
    T_N_PING_vSleep(2000);
}

BOOLEAN T_N_PING_bAddBeamToPingList(BEAM Beam, BOOLEAN)
{
    L_MUTEX_LockWait(RES_PINGLIST);
    BOOLEAN bAdded = FALSE;
    if (s_u8PingListSize < PING_LIST_ENTRIES) {
        s_PingList[s_u8PingListSize++] = Beam;
        bAdded = TRUE;
    }
    L_MUTEX_Unlock(RES_PINGLIST);
    return bAdded;
}

void T_N_PING_vClearPingList(BOOLEAN)
{
    L_MUTEX_LockWait(RES_PINGLIST);
    for (U8 i = 0; i < s_u8PingListSize && i < PING_LIST_ENTRIES; ++i) {
        s_PingList[i] = 255;
    }
    s_u8PingListSize = 0;
    L_MUTEX_Unlock(RES_PINGLIST);
}

U8 T_N_PING_u8GetPingList(BEAM *pBeams, U8 u8Room)
{
    L_MUTEX_LockWait(RES_PINGLIST);
    const U8 u8Size = s_u8PingListSize;
    for (U8 i = 0; i < u8Size && i < u8Room; ++i) {
        pBeams[i] = s_PingList[i];
    }
    L_MUTEX_Unlock(RES_PINGLIST);
    return u8Size;
}

void T_N_PING_vSonarStandbyMode(BOOLEAN bOn) { g_PingTask.bInStandByMode.store(bOn); }

namespace {

// The display task's standby key reaches the ping task through the shell's hooks.
constexpr SHELL_SONAR_HOOKS kShellHooks = {
    .pfSonarStandbyMode = T_N_PING_vSonarStandbyMode, // sets or clears the sonar standby flag
};

} // namespace

void T_N_PING_vSendString(const char *pcText)
{
    for (; pcText != nullptr && *pcText != '\0'; ++pcText) {
        // Waits for room; the port's queue exists from the serial task's start.
        (void)L_QUEUE_PutWait(Q_TRANSMIT_UART1, pcText);
    }
}

void T_N_PING_vSetSideBeamRange() {}
void T_N_PING_vRecordPlayback() {}

namespace {
T_N_PING_SLEEP s_pfSleep = nullptr; // null: usleep
}

void T_N_PING_vSetSleep(T_N_PING_SLEEP pfSleep) { s_pfSleep = pfSleep; }

void T_N_PING_vSleep(U32 u32MicroSeconds)
{
    if (s_pfSleep != nullptr) {
        s_pfSleep(u32MicroSeconds);
    } else {
        usleep(u32MicroSeconds);
    }
}

void T_N_PING_vMain()
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, static_cast<long>(gettid()));
    SHELL_vInstallSonarHooks(&kShellHooks);
    vRegisterDatabaseItems(FALSE);
    T_N_PING_vInitialisePingDescriptorQueue();
    L_TASK_SetPriority(0, static_cast<PRIORITY>(L_TASK_GetPriority(0) - 5));
    while (H_DATABASE_bFetch(FCID("TSMG"), nullptr, nullptr, nullptr) == FALSE) {
        usleep(5000);
    }
    TIMER_INFO *pSonarTriggerTimer = L_TIMER_Allocate();
    if (pSonarTriggerTimer == nullptr) {
        ERROR_vFatal(__FILE__, __LINE__, "No timers available");
    }
    L_TIMER_Start(pSonarTriggerTimer, 500, 0, SEMA_TRIGGER_SONAR);

    static const SEMA kWaitList[] = {SEMA_MBOX_PING, SEMA_PING_QNE, 0};
    while (g_PingSettings.bICEModeChanged == FALSE) {
        L_MUTEX_LockWait(RES_SONAR_SHARE);
        const S32 s32State = U_PING_eGetSystemState();
        const bool bCoprocessor = g_PingSettings.bSonarEnabled != FALSE && s_bIsSimulationState(s32State) == FALSE;
        g_PingTask.bSimulateCoprocessor = bCoprocessor ? FALSE : TRUE;
        L_MUTEX_Unlock(RES_SONAR_SHARE);
        H_COPROC_vSimulate(bCoprocessor ? FALSE : TRUE);
        if (s_bIsSimulationState(s32State) != FALSE) {
            L_MUTEX_LockWait(RES_SONAR_SHARE);
            (void)H_DATABASE_bUpdateValueBoolean(FCID("ISEN"), TRUE, P_NORMAL);
            L_MUTEX_Unlock(RES_SONAR_SHARE);
        }
        const S32 s32Woken = L_SEMA_WaitMultiple(kWaitList);
        if (s32Woken == SEMA_MBOX_PING) {
            s_vDrainMailbox();
            if (g_PingTask.bStopped != FALSE) {
                s_vStoppedLoop();
                return;
            }
        } else if (s32Woken == SEMA_PING_QNE) {
            T_N_PING_vDispatchPing();
        } else {
            ERROR_vFatal(__FILE__, __LINE__, "RTXC Fault");
        }
    }
    T_N_PING_vReset();
}
