// The ping task's pool, ping list, dispatch, depth to ping, frame conversion
// and the down ping against the coprocessor stand-in.
#include <gtest/gtest.h>

#include "h_coproc.h"
#include "h_database.h"
#include "l_queue.h"
#include "s_transducer.h"
#include "sonar_env.h"
#include "sonar_neighbours.h"
#include "u_ping.h"

namespace {

// Calls the ping task's functions one by one: the descriptor pool, the ping list, dispatch, the
// depth to ping, frame conversion and the down ping. PingTaskTest starts from a fresh unit with a
// full pool; DownPingTest adds the coprocessor, the settings of transducer 1 and a list of two
// beams. A ping takes a descriptor from the pool and sends it to the process task's mailbox, from
// which vTakeHandedOver puts it back. A count of 12 from Free therefore shows that none was lost.
class PingTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sonar_test::vFreshUnit();
        T_N_PING_vInitialisePingDescriptorQueue();
        // Set for each test because vFreshUnit leaves it alone and SampleCounts changes it.
        g_u32SpeedOfSoundInWater = 1463;
    }
    static S32 Free() { return L_QUEUE_Inquire(Q_PING); }
    static void Float(const char (&acKey)[5], float f)
    {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(T_N_PING_Key(acKey), f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER));
    }
};

TEST_F(PingTaskTest, PoolStartsFullWithOneWake)
{
    EXPECT_EQ(Free(), 12);
    PING_DESCRIPTOR *pFirst = T_N_PING_pTakeDescriptor();
    ASSERT_NE(pFirst, nullptr);
    // The second buffer begins where the 89000 bytes of the first end, so a write past the raw
    // samples would land in it.
    EXPECT_EQ(pFirst->pu8TvgdData - pFirst->pu8RawSonarData, 89000);
    T_N_PING_vReturnDescriptor(pFirst);
    EXPECT_EQ(Free(), 12);
}

TEST_F(PingTaskTest, PingListHoldsTenInOrder)
{
    for (int i = 0; i < 10; ++i) {
        // Beams may repeat: the list becomes 0, 1, 0, 1 and so on, which makes the tenth entry 1.
        // An eleventh beam is refused and the ten stay as they are.
        EXPECT_EQ(T_N_PING_bAddBeamToPingList(static_cast<BEAM>(i % 2), FALSE), TRUE);
    }
    EXPECT_EQ(T_N_PING_bAddBeamToPingList(4, FALSE), FALSE);
    BEAM a[10];
    EXPECT_EQ(T_N_PING_u8GetPingList(a, 10), 10);
    EXPECT_EQ(a[9], 1);
    T_N_PING_vClearPingList(FALSE);
    EXPECT_EQ(T_N_PING_u8GetPingList(a, 10), 0);
    // Clearing a list that is already empty is allowed.
    T_N_PING_vClearPingList(FALSE);
    EXPECT_EQ(T_N_PING_u8GetPingList(a, 10), 0);
}

TEST_F(PingTaskTest, WakesWithoutAPingRoutineCycleTheQueue)
{
    g_PingTask.bSystemPinging = TRUE;
    g_PingSettings.bSonarEnabled = TRUE;
    struct CASE {
        S32 s32State;
        U32 u32Transducer;
    };
    // 16 outside simulation: a null ping, so a put still wakes the task.
    for (const CASE &c : {CASE{STATE_NORMAL_RUN, 16}, CASE{STATE_NORMAL_RUN, 0}, CASE{STATE_NORMAL_RUN, 40},
                          CASE{STATE_PC_CONNECT, 1}}) {
        U_PING_vSetSystemState(static_cast<SYSTEM_STATE>(c.s32State));
        g_PingSettings.u32TransducerSelect = c.u32Transducer;
        // The check below compares the whole list, so the sleep of the case before has to go.
        sonar_test::vSleeps().clear();
        T_N_PING_vDispatchPing();
        EXPECT_EQ(sonar_test::vSleeps(), std::vector<U32>{2000}) << c.u32Transducer;
        EXPECT_EQ(Free(), 12);
        EXPECT_TRUE(sonar_test::vTakeHandedOver().empty());
    }
}

TEST_F(PingTaskTest, DepthToPingWithAKnownDepth)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 30.0f, P_NORMAL, D_DEPTH, nullptr, 100));
    Float("CSLD", 20.0f);
    g_PingSettings.unitsDepth = U_FEET;
    U_PING_vSetBeamSelected(1);
    U_PING_vSetCurrentView(SONAR_VIEW_PRIORITY);
    float fListen = 0.0f;
    // The known depth of 30 is deeper than the 20 shown and becomes the base: 30 x 1.25 = 37.5. In
    // DownPingTest the 36 shown is the deeper one and gives 45.
    EXPECT_FLOAT_EQ(fLocalFindDepthToPing(&fListen), 37.5f);
    EXPECT_FLOAT_EQ(fListen, 30.0f * 2.294f);
    // Each call moves on to another listening multiplier, so the number of calls made before a
    // check matters: 68.82 m first, then 70.35 m.
    fLocalFindDepthToPing(&fListen);
    EXPECT_FLOAT_EQ(fListen, 30.0f * 2.345f) << "the next multiplier";
}

TEST_F(PingTaskTest, SearchReachesDeeperWhileNoDepthIsKnown)
{
    g_PingSettings.unitsDepth = U_FEET;
    U_PING_vSetDepthKnownCnt(7);
    float fListen = 0.0f;
    // Each ping without a depth goes 6.25 deeper than the one before.
    const float kWant[] = {75.0f, 81.25f, 87.5f, 93.75f};
    for (float fWant : kWant) {
        EXPECT_FLOAT_EQ(fLocalFindDepthToPing(&fListen), fWant);
    }
    EXPECT_EQ(U_PING_u32GetDepthKnownCnt(), 0u) << "dropped at the fourth ping without a depth";

    U_PING_vSetDeepWaterMode(TRUE);
    // Deep water mode gives up the stepwise search: the depth to ping and the listening depth are
    // both the transducer's full range.
    EXPECT_FLOAT_EQ(fLocalFindDepthToPing(&fListen), S_TRANSDUCER_fMaximumDepthRangeMetres());
    EXPECT_FLOAT_EQ(fListen, S_TRANSDUCER_fMaximumDepthRangeMetres());
}

TEST_F(PingTaskTest, SampleCounts)
{
    // Sound goes down and back: 350 m x 2000000 / 1463 / 26 us is about 18402.65, rounded to
    // 18403.
    EXPECT_EQ(T_N_PING_u32SampleCount(350.0f), 18403u);
    // About 105158 samples before the cap, more than 16 bits can hold.
    EXPECT_EQ(T_N_PING_u32SampleCount(2000.0f), 89000u) << "32-bit count, capped at the buffer";
    g_u32SpeedOfSoundInWater = 1500;
    EXPECT_EQ(T_N_PING_u32SampleCount(350.0f), 17949u);
}

TEST_F(PingTaskTest, LowFrequencyBeamUse)
{
    U_PING_vSetBeamSelected(1);
    // Beam 1 is selected, so beam 0 is used for depth alone: at 250 but not at 100.
    EXPECT_EQ(T_N_PING_bIsBeamUsed(0, SONAR_VIEW_PRIORITY, 250.0f), TRUE);
    EXPECT_EQ(T_N_PING_bIsBeamUsed(0, SONAR_VIEW_PRIORITY, 100.0f), FALSE);
    EXPECT_EQ(T_N_PING_bIsBeamUsed(1, SONAR_DUAL_BEAM_VIEW_PRIORITY, 10.0f), TRUE);
    U_PING_vSetBeamSelected(0);
    EXPECT_EQ(T_N_PING_bIsBeamUsed(1, SONAR_VIEW_PRIORITY, 10.0f), TRUE);
    g_PingSettings.bSingleChannelPing = TRUE;
    // Beam 0 is still selected, and single channel operation leaves beam 1 out even in the dual
    // beam view.
    EXPECT_EQ(T_N_PING_bIsBeamUsed(1, SONAR_DUAL_BEAM_VIEW_PRIORITY, 10.0f), FALSE);
}

TEST_F(PingTaskTest, EchoedSequenceToDescriptor)
{
    struct CASE {
        U32 u32Transducer;
        U8 u8Channel;
        U16 u16KHz;
        U32 u32Orientation;
        U32 u32BlockTransducer;
        BEAM beam;
        U32 u32Hertz;
    };
    // On channel 0 the transducer and frequency decide the beam: 200 kHz is beam 1 on transducer 1
    // but beam 0 on 20. Channels 1 and 2 are the two sides, and orientation 1 swaps them. Channel
    // 3 gives beam 4 on 26 and is refused on 1.
    const CASE cases[] = {
        {1, 0, 200, 0, 1, 1, 200000},   {1, 0, 83, 0, 1, 0, 83000},     {4, 0, 50, 0, 4, 0, 50000},
        {20, 0, 200, 0, 20, 0, 200000}, {22, 0, 130, 0, 22, 1, 200000}, {29, 0, 240, 0, 29, 1, 200000},
        {9, 1, 455, 0, 9, 2, 455000},   {9, 2, 455, 0, 9, 3, 455000},   {9, 1, 455, 1, 9, 3, 455000},
        {9, 2, 455, 1, 9, 2, 455000},   {1, 3, 455, 0, 1, 255, 0},      {26, 3, 455, 0, 26, 4, 455000},
        {1, 255, 200, 0, 1, 255, 0},    {1, 7, 200, 0, 1, 255, 0},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.u32Transducer << " channel " << int(c.u8Channel));
        g_PingSettings.u32TransducerSelect = c.u32Transducer;
        g_PingSettings.u32SIOrientation = c.u32Orientation;
        TX_SEQUENCE seq{};
        seq.TxPulse = {c.u8Channel, c.u16KHz, c.u16KHz, 300, 1, 0, 50, 0};
        seq.u32Samples = 100000;
        PING_DESCRIPTOR desc{};
        vConvertSideScanTxSequenceToPingDescriptor(&seq, &desc, c.u32BlockTransducer);
        EXPECT_EQ(desc.Beam, c.beam);
        // The row for 26 follows a refused one, so the flag must also fall back to FALSE on a good
        // sequence.
        EXPECT_EQ(s_bBadPing, c.beam == 255 ? TRUE : FALSE);
        if (c.beam != 255) {
            EXPECT_EQ(desc.u32TransmitFrequencyHertz, c.u32Hertz);
            EXPECT_EQ(desc.u32NumberOfSamples, 89000u);
            // The 300 cycles given are held at the largest 8-bit value instead of wrapping to 44.
            EXPECT_EQ(desc.u8TransmitCycles, 255);
            EXPECT_EQ(desc.u8TransmitPower, TXPOWER_LOW);
        }
    }
}

class DownPingTest : public PingTaskTest {
protected:
    void SetUp() override
    {
        PingTaskTest::SetUp();
        H_COPROC_vInitialize();
        // The transducer is chosen before the keys are registered, because the defaults depend on
        // it.
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSTS"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        vRegisterDatabaseItems(FALSE);
        sonar_test::nApplyNotices();
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 30.0f, P_NORMAL, D_DEPTH, nullptr, 100));
        Float("CSLD", 36.0f);
        // The order of the list is the order of the pings: 200 kHz first, then the low beam.
        T_N_PING_bAddBeamToPingList(BEAM_200KHZ, FALSE);
        T_N_PING_bAddBeamToPingList(BEAM_LOW_FREQUENCY, FALSE);
        U_PING_vSetSystemState(STATE_NORMAL_RUN);
    }
    // The echo of the sequence the last frame answered (the frame is read
    // over the block in the shared buffer).
    static TX_SEQUENCE Echo()
    {
        TX_SEQUENCE seq;
        // The sequence begins four bytes into the shared buffer. The next ping overwrites it, so a
        // test reads it right after the ping it asks about.
        S_COPROC_vReadTxSequence(gpu8NonCachedDataBlock + 4, &seq);
        return seq;
    }
};

TEST_F(DownPingTest, AlternatesBetweenTheSequencesOfOneBlock)
{
    vPerformAltDownPing();
    // The descriptors are already back in the pool here, so v[0] has to be read before another
    // ping can take it.
    auto v = sonar_test::vTakeHandedOver();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0]->Beam, BEAM_200KHZ) << "DODID high band 175-225 kHz";
    EXPECT_EQ(v[0]->u32TransmitFrequencyHertz, 200000u);
    EXPECT_EQ(v[0]->u32NumberOfSamples, T_N_PING_u32SampleCount(36.0f * 2.294f)) << "the 36 m shown is the base";
    EXPECT_EQ(v[0]->u8Transducer, 1);
    float fPinged = 0.0f;
    H_DATABASE_bFetchFloat(FCID("CSPD"), &fPinged, nullptr, nullptr);
    EXPECT_FLOAT_EQ(fPinged, 45.0f) << "36 m shown: 1.25 x the lower range";

    vPerformAltDownPing();
    v = sonar_test::vTakeHandedOver();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0]->Beam, BEAM_LOW_FREQUENCY);
    EXPECT_EQ(v[0]->u32TransmitFrequencyHertz, 83000u);
    vPerformAltDownPing();
    v = sonar_test::vTakeHandedOver();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0]->Beam, BEAM_200KHZ) << "the block repeats";
    EXPECT_EQ(Free(), 12);
}

TEST_F(DownPingTest, NoFrameOrNoListReturnsTheDescriptor)
{
    // Takes away the two beams SetUp listed, so the ping has nothing to send.
    T_N_PING_vClearPingList(FALSE);
    vPerformAltDownPing();
    EXPECT_TRUE(sonar_test::vTakeHandedOver().empty());
    EXPECT_EQ(Free(), 12);
    // The whole list is compared: these two waits, in this order and no others.
    EXPECT_EQ(sonar_test::vSleeps(), (std::vector<U32>{100000, 40000}));
}

TEST_F(DownPingTest, DeepListenIsCappedOnTheHighBeamOnly)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 300.0f, P_NORMAL, D_DEPTH, nullptr, 100));
    Float("CSLD", 300.0f);
    // Puts the transducer's range above both listening depths tested here, so that it is not what
    // limits them.
    S_TRANSDUCER_vSetMaximumDepthRangeMetres(1000.0f);
    vPerformAltDownPing();
    // 300 x 2.294 would be 688.2 m, cut to 350 on the 200 kHz beam. The low beam's 300 x 1.294 =
    // 388.2 m is also above 350 but stays.
    EXPECT_EQ(Echo().u32Samples, T_N_PING_u32SampleCount(350.0f));
    vPerformAltDownPing();
    EXPECT_EQ(Echo().u32Samples, T_N_PING_u32SampleCount(300.0f * 1.294f)) << "the block of the first ping";
    sonar_test::vTakeHandedOver();
}

TEST_F(DownPingTest, BurnInCyclesAndPower)
{
    // Set before the first ping, because that ping builds the block with the sequences of both
    // beams.
    g_PingTask.bBurnInMode = TRUE;
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 20.0f, P_NORMAL, D_DEPTH, nullptr, 100));
    Float("CSLD", 20.0f);
    vPerformAltDownPing(); // 25 m: 9 cycles at 200 kHz, 8 on the low beam
    // Copied before the second ping, whose frame replaces this one in the shared buffer.
    const TX_SEQUENCE hf = Echo();
    vPerformAltDownPing();
    const TX_SEQUENCE lf = Echo();
    EXPECT_EQ(hf.eTxPower0, static_cast<U32>(TXPOWER_MED));
    EXPECT_EQ(hf.TxPulse.u16TxCycles, 3);
    EXPECT_EQ(lf.TxPulse.u16TxCycles, 2);
    sonar_test::vTakeHandedOver();
}

} // namespace
