// The start-up task's finding about the transducer, kept apart from the
// probe itself so that a test may stand in for the probe.
#include <atomic>

#include "h_database.h"
#include "s_detect.h"
#include "system_state.h"

namespace {

// Written by the start-up task, read by it and by the ping task.
std::atomic<BOOLEAN> s_bFinding{TRUE};

} // namespace

void S_DETECT_vSetFinding(BOOLEAN bConnected)
{
    s_bFinding.store(bConnected);
}

BOOLEAN S_DETECT_bFinding()
{
    return s_bFinding.load();
}

BOOLEAN S_DETECT_bTransducerDetected()
{
    U32 u32State = 0;
    if (H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) != FALSE && u32State == STATE_BURN_IN) {
        return TRUE;
    }
    return s_bFinding.load();
}
