// What the start-up reads before it decides the state: the transducer probe
// and the keys, and where that leaves "ITXD" for the sonar. With the
// demonstration enabled the sonar switches to the selected transducer, and
// registers its views, only once the probe has said connected; the ice
// transducer is probed like any other.
#include <gtest/gtest.h>

#include "h_database.h"
#include "linuxsvc.h"
#include "t_startup.h"

namespace {

BOOLEAN s_bProbe = FALSE;

struct FactsCase {
    const char *pcName;
    U32 u32Transducer;
    BOOLEAN bProbe;
    SYSTEM_STATE eState;
    BOOLEAN bConnected;
};

const FactsCase s_aFacts[] = {
    {"ice transducer answering: pre-sale, connected", 27, TRUE, STATE_PRE_POINT_OF_SALE, TRUE},
    {"ice transducer silent: pre-sale, not connected", 27, FALSE, STATE_PRE_POINT_OF_SALE, FALSE},
    {"open-water transducer answering: normal run", 15, TRUE, STATE_NORMAL_RUN, TRUE},
    {"open-water transducer silent: store demonstration", 15, FALSE, STATE_POINT_OF_SALE, FALSE},
};

} // namespace

// The board's probe, answered by the test.
BOOLEAN S_DETECT_bTransducerConnected(void)
{
    return s_bProbe;
}

TEST(StartupFacts, EveryTransducerIsProbedAndTheProbeDecidesConnected)
{
    for (const FactsCase &c : s_aFacts) {
        SCOPED_TRACE(c.pcName);
        H_DATABASE_vInit();
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SSTS"), c.u32Transducer, P_NORMAL));
        EXPECT_FALSE(H_DATABASE_bUpdateValueBoolean(FCID("SDEN"), TRUE, P_NORMAL));
        EXPECT_FALSE(H_DATABASE_bUpdateValueBoolean(FCID("SSEN"), TRUE, P_NORMAL));
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SENU"), 1234, P_NORMAL));
        s_bProbe = c.bProbe;
        const STARTUP_FACTS facts = T_STARTUP_sGatherFacts();
        EXPECT_EQ(facts.bIceTransducer, c.u32Transducer == 27 ? TRUE : FALSE);
        EXPECT_EQ(facts.bDetected, c.bProbe);
        const STARTUP_DECISION d = T_STARTUP_sDecideState(&facts);
        EXPECT_EQ(d.eState, c.eState);
        EXPECT_EQ(d.bTransducerConnected, c.bConnected);
    }
}
