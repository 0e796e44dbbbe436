// stand-in until the real module lands: the process task (returns every
// descriptor to the pool after a naive bottom search), the history task (the
// ping list, the displayed range, "TSMG", and the state and transducer a
// start-up task would set), the transducer menus and feature handlers, the
// start-up task's detection result and the shut-down broadcast.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "h_database.h"
#include "h_memory.h"
#include "h_tick.h"
#include "l_mbox.h"
#include "l_queue.h"
#include "system_state.h"
#include "s_detect.h"
#include "s_transducer.h"
#include "sonar_neighbours.h"
#include "t_n_ping.h"
#include "u_shutdown.h"

U32 g_u32SpeedOfSoundInWater = 1463;

namespace {

// Written by the history task and read through T_STARTUP_bIsSonarTransducerDetected from other
// threads, hence atomic. It answers TRUE until the detection has run.
std::atomic<BOOLEAN> s_bDetected{TRUE};

// The lower-range handlers set the transducer's greatest range.
void s_vRange(BOOLEAN bEnable, float fMetres)
{
    // Switching any of the ranges off goes back to 100 m, not to the range set before.
    S_TRANSDUCER_vSetMaximumDepthRangeMetres(bEnable != FALSE ? fMetres : 100.0f);
}

U32 s_u32EnvOr(const char *pcName, U32 u32Default)
{
    const char *pc = std::getenv(pcName);
    // An unset or empty variable gives the default; text that does not start with a number gives
    // 0, as strtoul does.
    return pc != nullptr && *pc != '\0' ? static_cast<U32>(std::strtoul(pc, nullptr, 10)) : u32Default;
}

// The beams a transducer's views want, as the history side would list them.
void s_vFillPingList(U32 u32Transducer)
{
    const U32 u32Mask = S_TRANSDUCER_u32GetBeamsForTransducer(static_cast<U8>(u32Transducer));
    // Emptied first, or beams of the previous transducer would stay in the list.
    T_N_PING_vClearPingList(FALSE);
    // One set bit of the group is enough. A mask of 0x03 matches here through bit 0 and the next
    // test through bit 1, so both beams are added.
    if ((u32Mask & 0x49) != 0) {
        T_N_PING_bAddBeamToPingList(BEAM_200KHZ, FALSE);
    }
    if ((u32Mask & 0x3E) != 0) {
        T_N_PING_bAddBeamToPingList(BEAM_LOW_FREQUENCY, FALSE);
    }
    // The side beams are added as a pair, whichever bit asked for them.
    if ((u32Mask & 0x1C007D00) != 0) {
        T_N_PING_bAddBeamToPingList(BEAM_SIDE_LEFT, FALSE);
        T_N_PING_bAddBeamToPingList(BEAM_SIDE_RIGHT, FALSE);
    }
    if ((u32Mask & 0x60F00000) != 0) {
        T_N_PING_bAddBeamToPingList(BEAM_DOWN_IMAGING, FALSE);
    }
}

// The first strong return below the surface clutter, in metres.
float s_fNaiveBottom(const PING_DESCRIPTOR *pDesc)
{
    const double dMetresPerSample = pDesc->u32SamplePeriodMicroSeconds * 1e-6 * g_u32SpeedOfSoundInWater / 2.0;
    // At 52 us and 1463 m/s a sample is about 0.038 m, so the search starts at sample 39. A period
    // of 0 uses 0.019 instead of dividing by zero.
    const U32 u32Skip = static_cast<U32>(1.5 / (dMetresPerSample > 0 ? dMetresPerSample : 0.019));
    for (U32 i = u32Skip; i < pDesc->u32NumberOfSamples; ++i) {
        // Strictly above 110, and the first hit ends the search, so a stronger echo further down
        // is not considered.
        if (pDesc->pu8RawSonarData[i] > 110) {
            return static_cast<float>(i * dMetresPerSample);
        }
    }
    return 0.0f;
}

} // namespace

namespace {

// Every feature handler does nothing here but the lower-range ones, whose
// range the depth search relies on.
void s_vHandler(const char *pcName, BOOLEAN bEnable)
{
    // The names must match the handler names in TRANSDUCER_FEATURE_HANDLERS letter for letter,
    // since they are compared as text; a renamed handler would silently stop setting its range.
    static constexpr struct { const char *pcName; float fMetres; } kRanges[] = {
        {"vMenuLowerRange3500ft", 1000.0f}, {"vMenuLowerRange1875ft", 625.0f},
        {"vMenuLowerRange1000ft", 330.0f}, {"vMenuLowerRange240ft", 75.0f}};
    for (const auto &range : kRanges) {
        if (std::strcmp(range.pcName, pcName) == 0) {
            s_vRange(bEnable, range.fMetres);
        }
    }
}

} // namespace

// Defines one handler per name and passes that name on as a string through the # operator, so
// s_vHandler can tell the callers apart.
#define STANDIN_HANDLER(name) \
    void name(const BOOLEAN bEnable) { s_vHandler(#name, bEnable); }
// The feature list expands here into the function definitions; a row added to the list gets its
// handler without a change in this place.
TRANSDUCER_FEATURE_HANDLERS(STANDIN_HANDLER)
#undef STANDIN_HANDLER

U32 T_N_HISTORY_u32GetDisplayedLowerRangeInFeet()
{
    // Starts at 0, the answer if the fetch stores nothing.
    float fMetres = 0.0f;
    H_DATABASE_bFetchFloat(FCID("CSLD"), &fMetres, nullptr, nullptr);
    // Adding 0.5 before the cast rounds to the nearest foot: 10 m is 32.8 ft and gives 33.
    return static_cast<U32>(fMetres / 0.3048f + 0.5f);
}

float T_N_HISTORY_fGetLowerRangeForDisplay()
{
    float fMetres = 0.0f;
    H_DATABASE_bFetchFloat(FCID("CSLD"), &fMetres, nullptr, nullptr);
    return fMetres;
}

BOOLEAN T_N_HISTORY_bGetCompositeDIMode() { return FALSE; }
// The menus have nothing to refresh here, so these calls return at once and the transducer switch
// can run without them.
void vTransducerSelectMenu(const BOOLEAN) {}
void vMenuDIFrequency(U32) {}
void vMenuSIFrequency(U32) {}
void S_TRANSDUCER_vUpdateBeamSelect(U32) {}
void S_TRANSDUCER_vUpdateVozirFreqMenu() {}
void S_TRANSDUCER_vRegisterSonarTab(BOOLEAN) {}
void S_TRANSDUCER_vRegisterExpressMenus() {}
void S_TRANSDUCER_vConeAngleHotItem(BOOLEAN) {}

// The start-up task's answer; programs without the start-up task (the sonar's
// own tests) take this one.
__attribute__((weak)) BOOLEAN T_STARTUP_bIsSonarTransducerDetected()
{
    return s_bDetected.load();
}

void T_N_PROCESS_vMain()
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, static_cast<long>(gettid()));
    H_DATABASE_bUpdateEverythingU32(FCID("TPRC"), M_PROCESS, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    U32 u32Pings = 0;
    U32 u32Stamp = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    // Used for the log only. Having as many places as there are descriptors, it can hold each of
    // them once.
    const PING_DESCRIPTOR *apSeen[PING_DESCRIPTOR_COUNT] = {};
    U32 u32Seen = 0;
    for (;;) {
        GENERIC_MESSAGE *pMsg = L_MBOX_ReceiveWait(M_PROCESS);
        if (pMsg == nullptr) {
            return;
        }
        if (pMsg->Cmd == CMD_ID_SONAR_PROCESS_PING) {
            // The descriptor is this task's to read until it is put back on Q_PING below.
            PING_DESCRIPTOR *pDesc = reinterpret_cast<PING_MESSAGE *>(pMsg)->pReturnDescriptor;
            const float fBottom = s_fNaiveBottom(pDesc);
            // Depth comes only from beams up to BEAM_200KHZ; with no bottom the last values stand.
            if (fBottom > 0.0f && pDesc->Beam <= BEAM_200KHZ) {
                H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), fBottom, P_NORMAL, D_DEPTH, nullptr, 2);
                // This value is what the two lower-range functions above read back: a bottom at 20
                // m gives 24 m.
                H_DATABASE_bUpdateEverythingFloat(FCID("CSLD"), fBottom * 1.2f, P_NORMAL, D_DEPTH, nullptr,
                                                  DB_TIMEOUT_NEVER);
            }
            U32 u32Index = 0;
            // Stops at the known entry or at the first free place; either way the index plus one
            // is the number shown in the log.
            while (u32Index < u32Seen && apSeen[u32Index] != pDesc) {
                ++u32Index;
            }
            if (u32Index == u32Seen && u32Seen < PING_DESCRIPTOR_COUNT) {
                apSeen[u32Seen++] = pDesc;
            }
            // Counts first, so the first report comes with ping 50 and its time covers 50 pings.
            if (++u32Pings % 50 == 0) {
                const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
                log_me("sonar: %u pings, %u descriptors seen, this one #%u: beam %u, %u samples (%u ms of echo), "
                       "%u Hz, bottom %.1f m; %u ms per ping",
                       u32Pings, u32Seen, u32Index + 1, pDesc->Beam, pDesc->u32NumberOfSamples,
                       pDesc->u32NumberOfSamples * pDesc->u32SamplePeriodMicroSeconds / 1000,
                       pDesc->u32TransmitFrequencyHertz, static_cast<double>(fBottom), (u32Now - u32Stamp) / 50);
                u32Stamp = u32Now;
            }
            // Last use of the descriptor in this pass: from here on the ping side may take and
            // refill it.
            L_QUEUE_PutWait(Q_PING, &pDesc);
        }
        H_MEMORY_vDumpMail(pMsg);
    }
}

void T_N_HISTORY_vMain()
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, static_cast<long>(gettid()));
    // Stored before the state is published and the ping task told to run, so that those who ask
    // from then on get the real result.
    s_bDetected.store(S_DETECT_bTransducerConnected());
    log_me("sonar: transducer detection says %s", s_bDetected.load() != FALSE ? "connected" : "none");
    const U32 u32State = s_u32EnvOr("CORVEL_STANDIN_STATE", STATE_NORMAL_RUN);
    const U32 u32Transducer = s_u32EnvOr("CORVEL_STANDIN_TRANSDUCER", S_TRANSDUCER_u32GetDefaultTransducer());
    H_DATABASE_bUpdateEverythingU32(FCID("SSTS"), u32Transducer, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    // The list is filled before CMD_ID_RUN_SYSTEM is sent, so the ping task has beams to work on
    // when it starts.
    s_vFillPingList(u32Transducer);
    H_DATABASE_bUpdateEverythingU32(FCID("TSMG"), M_HISTORY, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    // A state that is already in the database means that another task looks after the start; only
    // without one does this task set it and start the pinging.
    if (H_DATABASE_bFetch(FCID("CCST"), nullptr, nullptr, nullptr) == FALSE) {
        H_DATABASE_bUpdateEverythingU32(FCID("CCST"), u32State, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
        // The ping task's entry must exist before it is sent a message. The wait polls every 5 ms
        // and has no time limit.
        while (H_DATABASE_bFetch(FCID("TPNG"), nullptr, nullptr, nullptr) == FALSE) {
            usleep(5000);
        }
        // Allocated from H_MEMORY because mail is released with H_MEMORY_vDumpMail; it is not
        // freed here after sending.
        auto *pRun = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
        pRun->Cmd = CMD_ID_RUN_SYSTEM;
        L_MBOX_Send(M_PING, pRun, NORMAL_PRIORITY, 0);
    }
    log_me("sonar: state %u transducer %u", u32State, u32Transducer);
    // The ping list follows the transducer, filled here on the history
    // task's thread and never under the transducer switch's lock.
    H_DATABASE_bRegisterForDataWithConditions(FCID("SSTS"), M_HISTORY, TRUE, FALSE, FALSE);
    for (;;) {
        GENERIC_MESSAGE *pMsg = L_MBOX_ReceiveWait(M_HISTORY);
        // A null message ends the task.
        if (pMsg == nullptr) {
            return;
        }
        if (pMsg->Cmd == CMD_ID_NEW_DATA) {
            // The cast holds only for CMD_ID_NEW_DATA, so the command is checked first.
            const auto *pNotice = reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg);
            if (pNotice->FourCharId == FCID("SSTS")) {
                // Numbers above 255 become 0 rather than being cut to their low byte, which would
                // turn 257 into transducer 1.
                S_TRANSDUCER_vEnable(static_cast<U8>(pNotice->dbValue.u32Val <= 255 ? pNotice->dbValue.u32Val : 0));
                s_vFillPingList(pNotice->dbValue.u32Val);
            }
        }
        // Reached for every message, including those that are ignored, so none stays allocated.
        H_MEMORY_vDumpMail(pMsg);
    }
}
