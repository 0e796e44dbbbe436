// The process task: column pacing, accumulators and hand-out, the depth
// offset, the depth choice, and the imaging water-column boost.
#include <gtest/gtest.h>

#include <vector>

#include "h_database.h"
#include "s_tsu.h"
#include "sonar_proc_env.h"

namespace {

using sonar_proc_test::PING;

// Columns added per ping for a run of pings at one chart speed.
std::vector<U32> Pace(U32 u32Speed, int nPings, BEAM beam = 1)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSSP"), u32Speed, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    std::vector<U32> v;
    for (int k = 0; k < nPings; ++k) {
        // The recorder keeps adding calls, so it is emptied before each ping and the sum below
        // covers that ping alone.
        sonar_proc_test::vColumnCalls().clear();
        vAddNewColumns(beam, 1);
        U32 u32Sum = 0;
        // Column counts are summed instead of calls, so two columns pass whether they come as one
        // call or two. Calls for other beams count as zero.
        for (const auto &call : sonar_proc_test::vColumnCalls()) {
            u32Sum += call.u8Beam == beam ? call.u32Columns : 0;
        }
        v.push_back(u32Sum);
    }
    return v;
}

// The expected rows match one column for every 5 units of speed, with the remainder carried to the
// next ping. At speed 3 the running sum goes 3, 6, 4, 7, 5, which gives 0, 1, 0, 1, 1 columns.
TEST(SonarProcessPacing, ColumnsPerPingFollowTheChartSpeed)
{
    struct CASE {
        U32 u32Speed;
        std::vector<U32> columns;
    } cases[] = {{5, {1, 1, 1, 1, 1}},
                 {10, {2, 2, 2}},
                 {3, {0, 1, 0, 1, 1, 0, 1, 0, 1, 1}},
                 {1, {0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
    for (const CASE &c : cases) {
        // Without a fresh state, the remainder carried from the previous speed could shift the
        // first column of this case.
        sonar_proc_test::vFresh();
        EXPECT_EQ(Pace(c.u32Speed, static_cast<int>(c.columns.size())), c.columns) << "speed " << c.u32Speed;
    }
    // A change of speed restarts the counts at once.
    sonar_proc_test::vFresh();
    Pace(3, 2);
    EXPECT_EQ(Pace(3, 1), (std::vector<U32>{0}));
    EXPECT_EQ(Pace(5, 1), (std::vector<U32>{1}));
}

// Merge feeds pings in and HandOut draws them out again, so a test can check what is held between
// two display columns. Each test starts from a fresh state.
class SonarProcessAccumulator : public ::testing::Test {
protected:
    void SetUp() override { sonar_proc_test::vFresh(); }
    // The samples go in through the separate data pointer; the ping supplies only the descriptor,
    // whose sample count must equal the size of the data.
    static void Merge(BEAM beam, std::vector<U8> data, float fDepth = 10.0f)
    {
        PING ping(beam, static_cast<U32>(data.size()), 100, {});
        ping.desc.fDepthMetres = fDepth;
        FISH_TARGET_LIST none{};
        vPlaceInAccumulator(beam, &ping.desc, data.data(), &none);
    }
    // Only the display output is requested: no store column, zoom, keelsight or fish list. The
    // sample count equals the display size, so samples map one to one and can be compared
    // directly.
    static ACCUMULATOR_STATUS HandOut(BEAM beam, std::vector<U8> *pOut, U32 u32Size, BOOLEAN bForce = FALSE)
    {
        // The 0xEE filler and the TRUE below make an output that was never written show up as a
        // failure.
        pOut->assign(u32Size, 0xEE);
        BOOLEAN bNoise = TRUE;
        const ACCUMULATOR_STATUS e = T_N_PROCESS_eGetDataForDisplay(beam, nullptr, nullptr, 0, 0, pOut->data(), 0, u32Size,
                                                                    nullptr, 0, 0, nullptr, 0, u32Size, 0, bForce,
                                                                    &bNoise, nullptr, 0, nullptr, 0);
        EXPECT_FALSE(bNoise);
        return e;
    }
};

TEST_F(SonarProcessAccumulator, PingsBetweenColumnsArePeakHeld)
{
    std::vector<U8> out;
    EXPECT_EQ(HandOut(1, &out, 3), ACCUMULATOR_HAD_NO_DATA);
    Merge(1, {10, 50, 30});
    Merge(1, {40, 20, 30, 7});
    EXPECT_EQ(HandOut(1, &out, 4), ACCUMULATOR_HAD_NEW_DATA);
    // Each sample keeps the larger of the two pings, as in max(10, 40) = 40 and max(50, 20) = 50.
    // The 7 lies past the end of the shorter first ping and is taken as it is.
    EXPECT_EQ(out, (std::vector<U8>{40, 50, 30, 7}));
    std::vector<U8> strip(4);
    T_N_PROCESS_vGetRtsDataForDisplay(1, strip.data(), 0, 4, 4);
    // The strip shows the latest ping alone, not the held peaks.
    EXPECT_EQ(strip, (std::vector<U8>{40, 20, 30, 7}));
    // The first hand-out used up the new data. The held samples remain, and the forced call below
    // returns them again as new.
    EXPECT_EQ(HandOut(1, &out, 4), ACCUMULATOR_HAD_NO_NEW_DATA);
    EXPECT_EQ(HandOut(1, &out, 4, TRUE), ACCUMULATOR_HAD_NEW_DATA);
    EXPECT_EQ(out, (std::vector<U8>{40, 50, 30, 7}));
    T_N_PROCESS_vClearAllAccumulators();
    EXPECT_EQ(HandOut(1, &out, 4), ACCUMULATOR_HAD_NO_DATA);
}

TEST_F(SonarProcessAccumulator, SmoothedDepthFollowsAnEighthOfEachNewDepth)
{
    // Metres per sample at 1463 m/s, about 0.019, so the depths below can be written as whole
    // sample counts.
    const float fPerSample = 26.0f * 1463.0f * 5e-7f;
    // The first depth is taken whole; only later ones are smoothed. The next gives 100 + (108 -
    // 100) / 8 = 101.
    Merge(0, {1}, 100 * fPerSample);
    EXPECT_EQ(T_N_PROCESS_u32GetSmoothedDepthInSamples(0), 100u);
    Merge(0, {1}, 108 * fPerSample);
    EXPECT_EQ(T_N_PROCESS_u32GetSmoothedDepthInSamples(0), 101u);
    // A zero depth leaves the average alone. Smoothed in like the others, it would pull 101 down
    // to about 88.
    Merge(0, {1}, 0.0f);
    EXPECT_EQ(T_N_PROCESS_u32GetSmoothedDepthInSamples(0), 101u);
}

// The factor is the smallest that brings the ping within 2048 stored samples: 89000 / 43 would
// still be 2069, while 89000 / 44 gives 2022, rounded down.
TEST_F(SonarProcessAccumulator, StoreColumnFactorByPingLength)
{
    struct CASE {
        U32 n;
        U8 u8Factor;
        U32 u32Stored;
    } cases[] = {{2048, 1, 2048}, {2049, 2, 1024}, {89000, 44, 2022}};
    for (const CASE &c : cases) {
        Merge(1, std::vector<U8>(c.n, 9));
        TSU_STORE_COLUMN &col = TSUStore[1].aTsuStore[3];
        BOOLEAN bNoise = FALSE;
        std::vector<U8> display(100);
        EXPECT_EQ(T_N_PROCESS_eGetDataForDisplay(1, &col, display.data(), 0, c.n, nullptr, 0, 0, nullptr, 0, 0,
                                                 nullptr, 100, 0, 0, FALSE, &bNoise, nullptr, 0, nullptr, 0),
                  ACCUMULATOR_HAD_NEW_DATA);
        EXPECT_EQ(col.u8SampleFactor, c.u8Factor) << c.n;
        EXPECT_EQ(col.u32SamplesInStore, c.u32Stored) << c.n;
        // The last of the 100 display pixels is filled too, so the resampling spans the whole
        // ping.
        EXPECT_EQ(display[99], 9);
    }
}

class SonarProcessChain : public ::testing::Test {
protected:
    void SetUp() override
    {
        sonar_proc_test::vFresh();
        process::vRegisterDatabaseItems(FALSE);
        sonar_proc_test::nApplyNotices();
    }
};

// One metre is 52.6 samples, rounded to 53. An offset of 0.02 m is about one sample, yet it is
// expected to cause no shift at all.
TEST_F(SonarProcessChain, DepthOffsetShiftsTheSamples)
{
    struct CASE {
        float fOffset;
        U32 u32Shift;
    } cases[] = {{1.0f, 53}, {0.02f, 0}};
    for (const CASE &c : cases) {
        EXPECT_FALSE(H_DATABASE_bUpdateValueFloat(FCID("SDPO"), c.fOffset, P_NORMAL));
        PING ping(1, 1000, 0, {});
        ping.vRaw[100] = 222;
        vProcessRawSonar(&ping.desc);
        EXPECT_EQ(ping.vRaw[100 + c.u32Shift], 222) << c.fOffset;
        EXPECT_EQ(ping.desc.u32NumberOfSamples, 1000 + c.u32Shift);
        // The samples pushed in at the top are zero. With no shift there are none, and the
        // unsigned index would wrap.
        if (c.u32Shift != 0) {
            EXPECT_EQ(ping.vRaw[c.u32Shift - 1], 0);
        }
    }
}

TEST_F(SonarProcessChain, SonarOffDeletesTheDepth)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("IDEP"), 5.0f, P_NORMAL, D_DEPTH, nullptr, 6));
    MESSAGE_NEW_DATA notice{};
    notice.FourCharId = FCID("SSEN");
    notice.dbValue.u32Val = 0;
    process::vHandleNewData(&notice);
    EXPECT_FALSE(H_DATABASE_bFetch(FCID("IDEP"), nullptr, nullptr, nullptr));
}

// With water type 0 the 200 depth is kept even when the LF depth is 40 m greater. With type 1 it
// is still kept at 100 m, but at 160 m the LF depth wins.
TEST_F(SonarProcessChain, DepthChoiceAmongTheBeams)
{
    struct CASE {
        U32 u32Water;
        float f200, fLF, fResult;
    } cases[] = {{0, 120.0f, 160.0f, 120.0f}, {1, 100.0f, 105.0f, 100.0f}, {1, 100.0f, 140.0f, 100.0f},
                 {1, 160.0f, 170.0f, 170.0f}};
    for (const CASE &c : cases) {
        // Cleared so that no case depends on the choice made in the one before.
        T_N_PROCESS_vResetState();
        db_u32WaterType = c.u32Water;
        EXPECT_FLOAT_EQ(T_N_PROCESS_fSelectBestDepthInMeters(c.f200, c.fLF, 0.0f), c.fResult) << c.f200 << " " << c.fLF;
    }
    db_u32WaterType = 0;
}

// ---- water-column boost ---------------------------------------------------------

struct BOOST {
    PING ping{2, 1000, 0, {}};
    explicit BOOST(float fMetres)
    {
        std::fill(ping.vTvg.begin(), ping.vTvg.end(), 60);
        ping.desc.fDepthMetres = fMetres;
    }
};

TEST(SonarProcessBoost, OffOrTooShallowChangesNothing)
{
    g_u32SpeedOfSoundInWater = 1463;
    // Level 0 is tried at a good depth, and level 3 at 0.4 m, which is only about 21 samples.
    for (auto [fMetres, s32Level] : {std::pair{10.0f, 0}, std::pair{0.4f, 3}}) {
        BOOST b(fMetres);
        EXPECT_FALSE(bWaterColBoost(&b.ping.desc, b.ping.vTvg.data(), s32Level));
        EXPECT_EQ(b.ping.vTvg[100], 60);
    }
}

TEST(SonarProcessBoost, NegativeLevelCutsTheWaterColumnAndTapers)
{
    g_u32SpeedOfSoundInWater = 1463;
    // The extra millimetre, about a twentieth of a sample, keeps float rounding from landing on
    // sample 399.
    BOOST b(400 * 26 * 1463 * 5e-7f + 0.001f); // bottom at sample 400
    // A flat column refines to the start of its search: make a clear step.
    std::fill(b.ping.vTvg.begin() + 400, b.ping.vTvg.end(), 250);
    b.ping.vTvg[100] = 200;
    const U32 u = u32RefineDepthEstimate2(b.ping.vTvg.data(), 1000, 400);
    // These are assertions because u is used as an index below, where u - 5 must stay inside the
    // samples.
    ASSERT_GE(u, 398u);
    ASSERT_LE(u, 401u);
    // The boost edits the samples in place, so the expected values need a copy taken first.
    const std::vector<U8> before = b.ping.vTvg;
    EXPECT_TRUE(bWaterColBoost(&b.ping.desc, b.ping.vTvg.data(), -3));
    EXPECT_EQ(b.ping.vTvg[99], 0);     // 60 - 75
    EXPECT_EQ(b.ping.vTvg[100], 125);  // 200 - 75
    // The cut fades towards the bottom, from 75 at u - 5 to 15 at u - 1. The old value is looked
    // up because u may be 401, which puts u - 1 on the 250 step.
    EXPECT_EQ(b.ping.vTvg[u - 1], before[u - 1] > 15 ? before[u - 1] - 15 : 0); // 75 x 1 / 5
    EXPECT_EQ(b.ping.vTvg[u - 5], 0);  // the whole 75
    EXPECT_EQ(b.ping.vTvg[u], before[u]);
}

TEST(SonarProcessBoost, PositiveLevelRaisesWhatStandsOut)
{
    g_u32SpeedOfSoundInWater = 1463;
    BOOST b(400 * 26 * 1463 * 5e-7f + 0.001f);
    std::fill(b.ping.vTvg.begin() + 400, b.ping.vTvg.end(), 250);
    b.ping.vTvg[200] = 230;
    b.ping.vTvg[250] = 100;
    b.ping.vTvg[20] = 200;
    EXPECT_TRUE(bWaterColBoost(&b.ping.desc, b.ping.vTvg.data(), 2));
    // Each level is worth 25, so level 2 adds 50: 230 would become 280 and is held at 255, while
    // 100 becomes 150. The flat 60 does not stand out and stays.
    EXPECT_EQ(b.ping.vTvg[200], 255);
    EXPECT_EQ(b.ping.vTvg[250], 150);
    EXPECT_EQ(b.ping.vTvg[20], 200); // the first 40 never
    EXPECT_EQ(b.ping.vTvg[300], 60);
}

TEST(SonarProcessBoost, RefinementSearchWindow)
{
    std::vector<U8> x(89000, 10);
    // A depth this small comes back unchanged, although flat samples would otherwise move it to an
    // earlier position.
    EXPECT_EQ(u32RefineDepthEstimate2(x.data(), 1000, 29), 29u);
    // Flat samples: the earliest position of the window wins.
    EXPECT_EQ(u32RefineDepthEstimate2(x.data(), 1000, 600), 530u);
    EXPECT_EQ(u32RefineDepthEstimate2(x.data(), 100, 40), 25u);
    EXPECT_EQ(u32RefineDepthEstimate2(x.data(), 100, 95), 65u);
    EXPECT_EQ(u32RefineDepthEstimate2(x.data(), 30, 95), 95u); // the window does not fit
}

} // namespace
