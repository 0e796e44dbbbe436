// stand-in until the real module lands: the history task (the ping list,
// the displayed range, "TSMG", and the state and transducer a start-up task
// would set) and the start-up task's detection result.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "s_tsu.h"
#include "system_state.h"
#include "s_detect.h"
#include "s_transducer.h"
#include "sonar_neighbours.h"
#include "t_n_ping.h"

namespace {

std::atomic<BOOLEAN> s_bDetected{TRUE};

U32 s_u32EnvOr(const char *pcName, U32 u32Default)
{
    const char *pc = std::getenv(pcName);
    return pc != nullptr && *pc != '\0' ? static_cast<U32>(std::strtoul(pc, nullptr, 10)) : u32Default;
}

// The beams a transducer's views want, as the history side would list them.
void s_vFillPingList(U32 u32Transducer)
{
    const U32 u32Mask = S_TRANSDUCER_u32GetBeamsForTransducer(static_cast<U8>(u32Transducer));
    T_N_PING_vClearPingList(FALSE);
    if ((u32Mask & 0x49) != 0) {
        T_N_PING_bAddBeamToPingList(BEAM_200KHZ, FALSE);
    }
    if ((u32Mask & 0x3E) != 0) {
        T_N_PING_bAddBeamToPingList(BEAM_LOW_FREQUENCY, FALSE);
    }
    if ((u32Mask & 0x1C007D00) != 0) {
        T_N_PING_bAddBeamToPingList(BEAM_SIDE_LEFT, FALSE);
        T_N_PING_bAddBeamToPingList(BEAM_SIDE_RIGHT, FALSE);
    }
    if ((u32Mask & 0x60F00000) != 0) {
        T_N_PING_bAddBeamToPingList(BEAM_DOWN_IMAGING, FALSE);
    }
}

} // namespace

U32 T_N_HISTORY_u32GetDisplayedLowerRangeInFeet()
{
    float fMetres = 0.0f;
    H_DATABASE_bFetchFloat(FCID("CSLD"), &fMetres, nullptr, nullptr);
    return static_cast<U32>(fMetres / 0.3048f + 0.5f);
}

float T_N_HISTORY_fGetLowerRangeForDisplay()
{
    float fMetres = 0.0f;
    H_DATABASE_bFetchFloat(FCID("CSLD"), &fMetres, nullptr, nullptr);
    return fMetres;
}

__attribute__((weak)) BOOLEAN T_N_HISTORY_bGetCompositeDIMode() { return FALSE; }
// The start-up task's answer; programs without the start-up task (the sonar's
// own tests) take this one.
__attribute__((weak)) BOOLEAN T_STARTUP_bIsSonarTransducerDetected()
{
    return s_bDetected.load();
}

void T_N_HISTORY_vMain()
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, static_cast<long>(gettid()));
    s_bDetected.store(S_DETECT_bTransducerConnected());
    log_me("sonar: transducer detection says %s", s_bDetected.load() != FALSE ? "connected" : "none");
    const U32 u32State = s_u32EnvOr("CORVEL_STANDIN_STATE", STATE_NORMAL_RUN);
    const U32 u32Transducer = s_u32EnvOr("CORVEL_STANDIN_TRANSDUCER", S_TRANSDUCER_u32GetDefaultTransducer());
    H_DATABASE_bUpdateEverythingU32(FCID("SSTS"), u32Transducer, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    s_vFillPingList(u32Transducer);
    // The sample store exists before the process task is let go.
    S_TSU_vSetUpStore();
    H_DATABASE_bUpdateEverythingU32(FCID("SSSP"), 5, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    L_SEMA_Signal(SEMA_TNHIST_WAIT);
    H_DATABASE_bUpdateEverythingU32(FCID("TSMG"), M_HISTORY, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    if (H_DATABASE_bFetch(FCID("CCST"), nullptr, nullptr, nullptr) == FALSE) {
        H_DATABASE_bUpdateEverythingU32(FCID("CCST"), u32State, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
        while (H_DATABASE_bFetch(FCID("TPNG"), nullptr, nullptr, nullptr) == FALSE) {
            usleep(5000);
        }
        auto *pRun = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
        pRun->Cmd = CMD_ID_RUN_SYSTEM;
        L_MBOX_Send(M_PING, pRun, NORMAL_PRIORITY, 0);
    }
    log_me("sonar: state %u transducer %u", u32State, u32Transducer);
    // A depth-alarm set point in centimetres, as the user would set it in the
    // alarm menu, so that the alarm can be watched before that menu exists.
    const U32 u32AlarmCm = s_u32EnvOr("CORVEL_STANDIN_DEPTH_ALARM_CM", 0);
    if (u32AlarmCm != 0) {
        H_DATABASE_bUpdateValueFloat(FCID("SSDA"), static_cast<float>(u32AlarmCm) / 100.0f, P_NORMAL);
    }
    // The ping list follows the transducer, filled here on the history
    // task's thread and never under the transducer switch's lock.
    H_DATABASE_bRegisterForDataWithConditions(FCID("SSTS"), M_HISTORY, TRUE, FALSE, FALSE);
    for (;;) {
        GENERIC_MESSAGE *pMsg = L_MBOX_ReceiveWait(M_HISTORY);
        if (pMsg == nullptr) {
            return;
        }
        if (pMsg->Cmd == CMD_ID_NEW_DATA) {
            const auto *pNotice = reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg);
            if (pNotice->FourCharId == FCID("SSTS")) {
                S_TRANSDUCER_vEnable(static_cast<U8>(pNotice->dbValue.u32Val <= 255 ? pNotice->dbValue.u32Val : 0));
                s_vFillPingList(pNotice->dbValue.u32Val);
            }
        }
        H_MEMORY_vDumpMail(pMsg);
    }
}
