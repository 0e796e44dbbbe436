// stand-in until the real module lands: the process task returns every
// descriptor to the pool after a naive bottom search, and publishes the depth.
#include <unistd.h>

#include "h_database.h"
#include "h_memory.h"
#include "h_tick.h"
#include "l_mbox.h"
#include "l_queue.h"
#include "sonar_neighbours.h"
#include "t_n_ping.h"

U32 g_u32SpeedOfSoundInWater = 1463;

namespace {

// The first strong return below the surface clutter, in metres.
float s_fNaiveBottom(const PING_DESCRIPTOR *pDesc)
{
    const double dMetresPerSample = pDesc->u32SamplePeriodMicroSeconds * 1e-6 * g_u32SpeedOfSoundInWater / 2.0;
    const U32 u32Skip = static_cast<U32>(1.5 / (dMetresPerSample > 0 ? dMetresPerSample : 0.019));
    for (U32 i = u32Skip; i < pDesc->u32NumberOfSamples; ++i) {
        if (pDesc->pu8RawSonarData[i] > 110) {
            return static_cast<float>(i * dMetresPerSample);
        }
    }
    return 0.0f;
}

} // namespace

void T_N_PROCESS_vMain()
{
    log_me("[%d]%s: LWP ID %ld", __LINE__, __func__, static_cast<long>(gettid()));
    H_DATABASE_bUpdateEverythingU32(FCID("TPRC"), M_PROCESS, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
    U32 u32Pings = 0;
    U32 u32Stamp = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    const PING_DESCRIPTOR *apSeen[PING_DESCRIPTOR_COUNT] = {};
    U32 u32Seen = 0;
    for (;;) {
        GENERIC_MESSAGE *pMsg = L_MBOX_ReceiveWait(M_PROCESS);
        if (pMsg == nullptr) {
            return;
        }
        if (pMsg->Cmd == CMD_ID_SONAR_PROCESS_PING) {
            PING_DESCRIPTOR *pDesc = reinterpret_cast<PING_MESSAGE *>(pMsg)->pReturnDescriptor;
            const float fBottom = s_fNaiveBottom(pDesc);
            if (fBottom > 0.0f && pDesc->Beam <= BEAM_200KHZ) {
                H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), fBottom, P_NORMAL, D_DEPTH, nullptr, 2);
                H_DATABASE_bUpdateEverythingFloat(FCID("CSLD"), fBottom * 1.2f, P_NORMAL, D_DEPTH, nullptr,
                                                  DB_TIMEOUT_NEVER);
            }
            U32 u32Index = 0;
            while (u32Index < u32Seen && apSeen[u32Index] != pDesc) {
                ++u32Index;
            }
            if (u32Index == u32Seen && u32Seen < PING_DESCRIPTOR_COUNT) {
                apSeen[u32Seen++] = pDesc;
            }
            if (++u32Pings % 50 == 0) {
                const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
                log_me("sonar: %u pings, %u descriptors seen, this one #%u: beam %u, %u samples (%u ms of echo), "
                       "%u Hz, bottom %.1f m; %u ms per ping",
                       u32Pings, u32Seen, u32Index + 1, pDesc->Beam, pDesc->u32NumberOfSamples,
                       pDesc->u32NumberOfSamples * pDesc->u32SamplePeriodMicroSeconds / 1000,
                       pDesc->u32TransmitFrequencyHertz, static_cast<double>(fBottom), (u32Now - u32Stamp) / 50);
                u32Stamp = u32Now;
            }
            L_QUEUE_PutWait(Q_PING, &pDesc);
        }
        H_MEMORY_vDumpMail(pMsg);
    }
}

