// One kernel and database for the processing tests, a recorded column
// intake, and the synthetic pings.
#include "sonar_proc_env.h"

#include <algorithm>
#include <cmath>

#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_utils.h"
#include "s_depth.h"
#include "s_depthalarm.h"
#include "s_filter.h"
#include "s_tsu.h"
#include "sonar_hooks.h"
#include "test_root.h"

namespace sonar_proc_test {
namespace {

// Gives the processing tests one kernel and database, a recorder in place of the column intake,
// and synthetic pings with known echoes. A test calls vFresh, hands the descriptor of a PING to
// the code under test and reads the recorded calls through vColumnCalls. This vector is shared by
// all tests of the program, and vFresh empties it.
std::vector<COLUMN_CALL> s_vCalls;

// The history's column intake, recorded instead of stored; the sonar view's
// other hooks keep their do-nothing defaults.
void s_vRecordColumns(U32 u32Columns, U8 u8Beam, U8 /*u8Transducer*/) { s_vCalls.push_back({u32Columns, u8Beam}); }

// Installing null first brings the defaults back, so the copy starts from them and differs in one
// hook. The copy is static because its address is handed to S_VIEW_vInstallHooks.
const S_VIEW_HOOKS &s_rRecordingHooks()
{
    static const S_VIEW_HOOKS s_hooks = [] {
        S_VIEW_vInstallHooks(nullptr);
        S_VIEW_HOOKS hooks = S_VIEW_rHooks();
        hooks.pfAddColumns = s_vRecordColumns;
        return hooks;
    }();
    return s_hooks;
}

// Registered during static initialisation, before main runs the tests; GoogleTest owns the object
// and deletes it.
[[maybe_unused]] ::testing::Environment *const s_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new test_support::HostRootEnvironment([] {
        L_UTILS_vInitKernel();
        H_DATABASE_vInit();
        S_TSU_vSetUpStore();
        S_VIEW_vInstallHooks(&s_rRecordingHooks());
    }));

} // namespace

std::vector<COLUMN_CALL> &vColumnCalls() { return s_vCalls; }

void vFresh()
{
    H_DATABASE_vInit();
    // Mail left by the test before is discarded unapplied, and each message is given back.
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_PROCESS)) {
        H_MEMORY_vDumpMail(pMsg);
    }
    // The same speed the PING constructor uses, so an echo placed at a number of metres is found
    // at that depth.
    g_u32SpeedOfSoundInWater = 1463;
    T_N_PROCESS_vResetState();
    S_DEPTH_vResetState();
    S_DEPTHALARM_vReset();
    S_FILTER_vInitExponentialAverageData();
    s_vCalls.clear();
}

int nApplyNotices()
{
    int n = 0;
    // Runs until the mailbox is empty, so a notice queued by a handler during the loop is applied
    // and counted too.
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_PROCESS)) {
        if (pMsg->Cmd == CMD_ID_NEW_DATA) {
            process::vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
            ++n;
        }
        H_MEMORY_vDumpMail(pMsg);
    }
    return n;
}

// Lays down noise first, then the echoes over it. n may be at most 89000, the size of vRaw. desc
// points into this object's vectors, so the PING must outlive each use of its descriptor.
PING::PING(BEAM beam, U32 n, U32 u32TimeMs, const std::vector<ECHO> &echoes, U32 u32Seed)
{
    U32 u32State = u32Seed * 2654435761u + 12345u;
    for (U32 i = 0; i < n; ++i) {
        u32State = u32State * 1103515245u + 12345u;
        // Gives 25 to 44, the same for the same seed. The upper bits are used because the low bits
        // of such a generator repeat after short periods.
        vRaw[i] = static_cast<U8>(25 + (u32State >> 16) % 20);
    }
    // Samples of 26 us over the way down and back: about 52.58 per metre, so an echo at 10 m
    // starts at sample 525.
    const double dSamplesPerMetre = 2000000.0 / 1463.0 / 26.0;
    for (const ECHO &e : echoes) {
        const U32 u32Start = static_cast<U32>(e.fMetres * dSamplesPerMetre);
        for (U32 k = 0; k < e.u32Length && u32Start + k < n; ++k) {
            double dLevel = 0.0;
            // The peak is reached at k = u32Rise - 1. With a rise of 0 this branch is not entered,
            // so nothing is divided by zero.
            if (k < e.u32Rise) {
                dLevel = e.u8Peak * (k + 1.0) / e.u32Rise;
            } else {
                dLevel = e.u8Peak * std::exp(-3.0 * (k - e.u32Rise) / static_cast<double>(e.u32Length));
            }
            // The louder value wins instead of a sum, so noise shows through a weak tail and
            // overlapping echoes do not overflow.
            vRaw[u32Start + k] = static_cast<U8>(std::max<double>(vRaw[u32Start + k], std::min(255.0, dLevel)));
        }
    }
    desc.Beam = beam;
    desc.u8TransmitCycles = 16;
    desc.u32NumberOfSamples = n;
    desc.pu8RawSonarData = vRaw.data();
    desc.pu8TvgdData = vTvg.data();
    desc.u32SamplePeriodMicroSeconds = 26;
    desc.u8Transducer = 1;
    desc.u32TransmitFrequencyHertz = beam == 1 ? 200000 : 83000;
    desc.u32TimeStampMilliSeconds = u32TimeMs;
    desc.u8NoiseLevel = 30;
    desc.u8PeakNoiseLevel = 45;
}

} // namespace sonar_proc_test
