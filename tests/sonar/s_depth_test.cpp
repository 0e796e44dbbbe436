// Bottom finding: candidate list, trackers, display ranges, and depth
// replays of synthetic ping series through the process task's chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "h_database.h"
#include "s_depth.h"
#include "s_depthalgorithms.h"
#include "s_synthscene.h"
#include "sonar_proc_env.h"

namespace {

using sonar_proc_test::ECHO;
using sonar_proc_test::PING;

TARGETCANDIDATE Candidate(U32 u32Start, U32 u32Peak, U64 u64Energy, U8 u8RawPeak = 200)
{
    TARGETCANDIDATE c{};
    c.u32StartIndex = u32Start;
    c.u32StopIndex = u32Peak + 10;
    c.u32PeakIndex = u32Peak;
    c.u8RawPeak = u8RawPeak;
    c.u64Energy = u64Energy;
    return c;
}

TEST(SonarDepth, CandidateListKeepsTheTenStrongest)
{
    sonar_proc_test::vFresh();
    TARGETCANDIDATE list[DEPTH_CANDIDATES];
    U32 u32Count = 0;
    for (U32 k = 0; k < 10; ++k) {
        const TARGETCANDIDATE c = Candidate(k, k, 100 + k);
        S_DEPTH_vAddCandidateToList(list, &u32Count, &c, DEPTH_CANDIDATES);
    }
    EXPECT_EQ(u32Count, 10u);
    EXPECT_EQ(list[0].u64Energy, 109u);
    const TARGETCANDIDATE weak = Candidate(50, 50, 99);
    S_DEPTH_vAddCandidateToList(list, &u32Count, &weak, DEPTH_CANDIDATES);
    EXPECT_EQ(list[9].u64Energy, 100u);
    const TARGETCANDIDATE equal = Candidate(60, 60, 100);
    S_DEPTH_vAddCandidateToList(list, &u32Count, &equal, DEPTH_CANDIDATES);
    EXPECT_EQ(list[9].u32StartIndex, 60u); // ahead of its equal, which dropped out
    EXPECT_EQ(u32Count, 10u);
}

TEST(SonarDepth, DisplayRanges)
{
    sonar_proc_test::vFresh();
    struct CASE {
        U16 u16Depth;
        UNIT_TYPE eUnits;
        U16 u16Range;
    } cases[] = {{50, U_FEET, 60}, {2, U_METRES, 4}, {5000, U_FEET, 3500}, {3, U_FEET, 6}, {7, U_NONE, 11}, {1, U_FATHOMS, 2}};
    for (const CASE &c : cases) {
        EXPECT_EQ(S_DEPTH_u16SelectDepthRange(c.u16Depth, c.eUnits), c.u16Range) << c.u16Depth;
    }
    S_DEPTH_vSetIceMode(TRUE);
    EXPECT_EQ(S_DEPTH_u16SelectDepthRange(10, U_METRES), 11); // 11.76 -> 11
    EXPECT_EQ(S_DEPTH_u16SelectDepthRange(3, U_METRES), 4);   // 3.53 -> 3, the input itself: one more
    S_DEPTH_vSetIceMode(FALSE);
}

// The earlier, depth-independent threshold over TVG samples set directly.
struct MEDIAN_PING {
    PING_DESCRIPTOR desc{};
    std::vector<U8> vTvg;
    std::vector<U8> vThreshold;
    MEDIAN_PING(U32 n, U8 u8Transducer, U8 (*pfSample)(U32))
        : vTvg(n + 64), vThreshold(n + 64, 0xAB)
    {
        desc.u32NumberOfSamples = n;
        desc.u8Transducer = u8Transducer;
        for (U32 i = 0; i < vTvg.size(); ++i) {
            vTvg[i] = pfSample(i);
        }
        S_DEPTH_vMedianThreshold(&desc, vThreshold.data(), vTvg.data());
    }
    U32 u32Mean(U32 u32From, U32 u32To) const
    {
        U32 u32Sum = 0;
        for (U32 i = u32From; i < u32To; ++i) {
            u32Sum += vThreshold[i];
        }
        return u32Sum / (u32To - u32From);
    }
};

// A level water column gives its own level (the samples lie on the median);
// a level below 10 is raised to 10 and then by the samples' distance from
// it. Nothing is written past the ping's samples.
TEST(SonarDepth, MedianThresholdOfALevelPing)
{
    struct CASE {
        U32 n;
        U8 (*pfSample)(U32);
        U8 u8Expected;
    } cases[] = {{3000, [](U32) -> U8 { return 50; }, 50},
                 {600, [](U32) -> U8 { return 50; }, 50},
                 {3000, [](U32) -> U8 { return 5; }, 15},
                 {20, [](U32) -> U8 { return 5; }, 15}};
    for (const CASE &c : cases) {
        const MEDIAN_PING m(c.n, 1, c.pfSample);
        for (U32 i = 0; i < c.n; ++i) {
            ASSERT_EQ(m.vThreshold[i], c.u8Expected) << c.n << " samples, at " << i;
        }
        for (U32 i = c.n; i < m.vThreshold.size(); ++i) {
            ASSERT_EQ(m.vThreshold[i], 0xAB) << c.n << " samples, written at " << i;
        }
    }
    const MEDIAN_PING empty(0, 1, [](U32) -> U8 { return 50; });
    EXPECT_EQ(empty.vThreshold[0], 0xAB);
}

// Pings of up to 850 samples take the first median over samples 0-250 and
// hold it for 121 samples; longer ones over 0-750 and hold it for 361. A
// water column that turns loud at sample 300 shows the difference.
TEST(SonarDepth, MedianThresholdWindowBySampleCount)
{
    const auto loudFrom300 = [](U32 i) -> U8 { return i < 300 ? 20 : 100; };
    const MEDIAN_PING shortPing(850, 1, loudFrom300);
    const MEDIAN_PING longPing(851, 1, loudFrom300);
    EXPECT_LT(shortPing.vThreshold[0], 60);
    EXPECT_GE(longPing.vThreshold[0], 100);
    for (U32 i = 1; i <= 360; ++i) {
        ASSERT_EQ(longPing.vThreshold[i], longPing.vThreshold[0]) << i;
    }
    // The short ping's threshold climbs to the loud level by its end.
    EXPECT_GE(shortPing.vThreshold[849], 100);
    EXPECT_GT(shortPing.vThreshold[700], shortPing.vThreshold[0]);
}

// Transducer 8 puts its medians at 0.588 of the others'; the distance of
// the samples from them then lifts the whole threshold less far.
TEST(SonarDepth, MedianThresholdIsLowerForTransducerEight)
{
    const auto noisy = [](U32 i) -> U8 { return static_cast<U8>(40 + (i * 37) % 100); };
    const MEDIAN_PING eight(3000, 8, noisy);
    const MEDIAN_PING other(3000, 1, noisy);
    EXPECT_LT(eight.u32Mean(0, 3000) + 10, other.u32Mean(0, 3000));
    for (U32 i = 0; i < 3000; ++i) {
        ASSERT_GE(eight.vThreshold[i], 10) << i;
    }
}

TEST(SonarDepthTracker, MedianFilterLockCounts)
{
    BottomTracker2018 t{};
    t.u32PeakHistIndex = 22;
    EXPECT_EQ(S_DEPTH_u32MedianFilt(500, &t), 500u); // refill: at once, count restarts
    EXPECT_EQ(t.u32LockCount, 0u);
    struct CASE {
        U32 u32Count;
        U32 u32Peak;
        U32 u32Result;
        U32 u32CountAfter;
    } cases[] = {{4, 510, 510, 5}, {3, 510, 1, 4}, {3, 900, 1, 0}, {10, 900, 500, 7}, {18, 900, 500, 17}};
    for (const CASE &c : cases) {
        BottomTracker2018 u{};
        std::fill(u.u32PeakHist, u.u32PeakHist + 11, 500u);
        u.u32LastPeakIndex = 500;
        u.u32LockCount = c.u32Count;
        EXPECT_EQ(S_DEPTH_u32MedianFilt(c.u32Peak, &u), c.u32Result) << c.u32Count << " " << c.u32Peak;
        EXPECT_EQ(u.u32LockCount, c.u32CountAfter);
    }
}

TEST(SonarDepthTracker, InLockWindowIsPlusMinusTwentyPercent)
{
    for (U32 u32Peak : {1199u, 1200u}) {
        sonar_proc_test::vFresh();
        PING ping(1, 3000, 0, {});
        BottomTracker2018 t{};
        t.u32LockCount = 18;
        t.u32LastPeakIndex = 1000;
        std::fill(t.u32PeakHist, t.u32PeakHist + 11, 1000u);
        TARGETCANDIDATE list[2] = {Candidate(16, 16, 500), Candidate(16, u32Peak, 400)};
        const U8 u8Choice = S_DEPTH_u8DepthAlgorithmsWindowTest2018(list, &ping.desc, 2, &t);
        EXPECT_EQ(u8Choice, u32Peak == 1199 ? 1 : 255) << u32Peak;
    }
}

TEST(SonarDepthTracker, WindowTrackerFollowsAtTenFeetPerSecond)
{
    sonar_proc_test::vFresh();
    const U32 c = 1463;
    const U32 u32Ft = 609600 / c; // one foot, us
    BOTTOMTRACKER t{};
    t.u8LockedCounter = 4;
    t.u32LastLockedDepthMicroseconds = 50 * u32Ft;
    t.u32PrevTallestDepthMicroseconds = 50 * u32Ft;
    t.u32LastLockTimeMs = 1000;
    TARGETCANDIDATE list[1] = {Candidate(65 * u32Ft / 26, 65 * u32Ft / 26, 1000)};
    EXPECT_EQ(S_DEPTHALGORITHMS_u8WindowTest(list, 1, 26, &t, TRUE, 2000, TRUE), 0);
    const double dMovedFt = (static_cast<double>(t.u32LastLockedDepthMicroseconds) - 50.0 * u32Ft) / u32Ft;
    EXPECT_NEAR(dMovedFt, 10.0, 0.1);
}

TEST(SonarDepthTracker, WindowTrackerDropsTheLockAfterItsTimeout)
{
    struct CASE {
        float fMetres;
        U32 u32Dt;
        U8 u8After;
    } cases[] = {{100.0f, 2600, 0}, {700.0f, 2600, 5}, {700.0f, 5100, 0}};
    for (const CASE &cs : cases) {
        BOTTOMTRACKER t{};
        t.u8LockedCounter = 5;
        t.u32LastLockedDepthMicroseconds = static_cast<U32>(cs.fMetres * 2000000.0f / 1463.0f);
        t.u32PrevTallestDepthMicroseconds = t.u32LastLockedDepthMicroseconds;
        TARGETCANDIDATE list[1] = {Candidate(10, 10, 1000)};
        S_DEPTHALGORITHMS_u8WindowTest(list, 1, 26, &t, TRUE, cs.u32Dt, TRUE);
        EXPECT_EQ(t.u8LockedCounter, cs.u8After) << cs.fMetres << " " << cs.u32Dt;
    }
}

TEST(SonarDepthTracker, SecondReturnTestPicksTheHalfDepth)
{
    BOTTOMTRACKER t{};
    TARGETCANDIDATE list[2] = {Candidate(400, 400, 10, 200), Candidate(800, 800, 20, 240)};
    EXPECT_EQ(S_DEPTHALGORITHMS_u8SecondReturnTest(list, 2, 26, &t, FALSE, TRUE), 0);
    EXPECT_EQ(t.u32LastLockedDepthMicroseconds, 400u * 26);
    list[1].u8RawPeak = 229;
    EXPECT_EQ(S_DEPTHALGORITHMS_u8SecondReturnTest(list, 2, 26, &t, FALSE, TRUE), 255);
}

TEST(SonarDepthTracker, ReturnPatternPointsAtTheTrueBottom)
{
    // Reference at 1000 (a second echo); a candidate at half of it qualifies.
    TARGETCANDIDATE list[3] = {Candidate(990, 1000, 100), Candidate(495, 500, 100), Candidate(100, 300, 1)};
    EXPECT_EQ(S_DEPTH_s32FindMultiReturnPattern(list, 3, 0, 0), 1);
    EXPECT_EQ(S_DEPTH_s32FindMultiReturnPattern(list, 1, 0, 0), -1);
}

// ---- replays through the process task's chain --------------------------------

constexpr float kTolerance = 0.6f; // metres: a few samples and the leading-edge refinement

struct REPLAY {
    U32 u32Time = 1000;
    U32 u32Seed = 1;
    float Ping(const std::vector<ECHO> &echoes, U32 n = 3618)
    {
        PING ping(1, n, u32Time, echoes, u32Seed++);
        u32Time += 100;
        vProcessRawSonar(&ping.desc);
        float f = 0.0f;
        H_DATABASE_bFetchFloat(FCID("IDE2"), &f, nullptr, nullptr);
        return f;
    }
};

std::vector<ECHO> Bottom(float fMetres, U8 u8Peak = 250, U32 u32Rise = 4, U32 u32Length = 400)
{
    return {{fMetres, u8Peak, u32Rise, u32Length}};
}

class SonarDepthReplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        sonar_proc_test::vFresh();
        process::vRegisterDatabaseItems(FALSE);
        sonar_proc_test::nApplyNotices();
    }
};

TEST_F(SonarDepthReplay, HardBottomWithItsSecondEcho)
{
    REPLAY r;
    float f = 0.0f;
    for (int k = 0; k < 40; ++k) {
        std::vector<ECHO> echoes = Bottom(20.0f);
        echoes.push_back({40.0f, 170, 4, 400}); // the second echo, weaker after two reflections
        f = r.Ping(echoes);
        if (k >= 5) {
            EXPECT_NEAR(f, 20.0f, kTolerance) << "ping " << k;
        }
    }
}

TEST_F(SonarDepthReplay, DropoutsAreBridgedAndTheBottomIsKept)
{
    REPLAY r;
    for (int k = 0; k < 30; ++k) {
        const float f = r.Ping(k % 7 == 6 ? std::vector<ECHO>{} : Bottom(20.0f));
        if (k >= 5 && k % 7 != 6) {
            EXPECT_NEAR(f, 20.0f, kTolerance) << "ping " << k;
        }
    }

}

TEST_F(SonarDepthReplay, StepFromThirtyToTenMetresIsFollowed)
{
    REPLAY r;
    for (int k = 0; k < 30; ++k) {
        r.Ping(Bottom(30.0f));
    }
    EXPECT_NEAR(r.Ping(Bottom(30.0f)), 30.0f, kTolerance);
    float f = 0.0f;
    for (int k = 0; k < 60; ++k) {
        f = r.Ping(Bottom(10.0f));
    }
    EXPECT_NEAR(f, 10.0f, kTolerance);
}

TEST_F(SonarDepthReplay, SoftMudBottom)
{
    REPLAY r;
    float f = 0.0f;
    for (int k = 0; k < 40; ++k) {
        f = r.Ping(Bottom(25.0f, 200, 25, 300));
        if (k >= 5) {
            EXPECT_NEAR(f, 25.0f, 1.0f) << "ping " << k;
        }
    }
}

TEST_F(SonarDepthReplay, SchoolOfFishAboveTheBottomIsNotTheBottom)
{
    REPLAY r;
    for (int k = 0; k < 40; ++k) {
        std::vector<ECHO> echoes = Bottom(20.0f);
        for (int j = 0; j < 6; ++j) {
            echoes.push_back({12.0f + 0.4f * j, 150, 3, 8});
        }
        const float f = r.Ping(echoes);
        if (k >= 5) {
            EXPECT_NEAR(f, 20.0f, kTolerance) << "ping " << k;
        }
    }
}

// The synthetic scene's 200 kHz bottom as the PC's coprocessor stand-in draws
// it at a set depth (the profile scaled to it, a share of its relief kept),
// pinged through the scene's whole loop: the published depth follows it, its
// hard shallow section included, with no gap longer than about a second.
TEST_F(SonarDepthReplay, SceneBottomIsFollowedThroughTheWholeLoop)
{
    constexpr float kSceneStartMetres = 4.8f;
    constexpr float kMetresPerSample = 26e-6f * 1463.0f / 2.0f;
    for (const float fSetDepth : {5.0f, 12.0f, 30.0f}) {
        SetUp(); // a fresh tracker for each depth
        const U32 n = static_cast<U32>(3.0f * fSetDepth / kMetresPerSample); // the range of three set depths
        // Both frequencies listen for n samples each ping; the scene's clock
        // counts 10 ms of listening.
        const U32 u32CountsPerPing = std::max<U32>(1, 2 * n * 26 / 10000);
        SYNTHSCENE_RANDOM random{7};
        U32 u32Time = 1000;
        U32 u32Count = 0;
        int nBad = 0;
        int nLongestGap = 0;
        int nGap = 0;
        int nPings = 0;
        for (U32 u32Clock = 0; u32Clock < 2 * S_SYNTHSCENE_CLOCK_WRAP; u32Clock += u32CountsPerPing, ++nPings) {
            const U32 u32Previous = u32Count;
            u32Count = u32Clock % S_SYNTHSCENE_CLOCK_WRAP;
            PING ping(1, n, u32Time, {}, static_cast<U32>(nPings) + 1);
            u32Time += 100;
            ping.desc.u8Transducer = 15;
            const SYNTHSCENE_PING scene{
                1, u32Count, u32Previous, 26, 1463, fSetDepth / kSceneStartMetres, FALSE, 0, 0.3f};
            std::vector<U8> vEcho(n);
            const float fBottom = S_SYNTHSCENE_fRender(&scene, vEcho.data(), n, nullptr, 0, nullptr, &random);
            for (U32 i = 0; i < n; ++i) {
                ping.vRaw[i] = std::max(ping.vRaw[i], vEcho[i]);
            }
            vProcessRawSonar(&ping.desc);
            float f = 0.0f;
            H_DATABASE_bFetchFloat(FCID("IDE2"), &f, nullptr, nullptr);
            if (nPings < 20) {
                continue; // the tracker's first lock
            }
            if (std::fabs(f - fBottom) > 0.1f * fBottom) {
                ++nBad;
                nLongestGap = std::max(nLongestGap, ++nGap);
            } else {
                nGap = 0;
            }
        }
        EXPECT_LE(nLongestGap, 10) << "set depth " << fSetDepth << " m: pings in a row without the bottom";
        EXPECT_LE(nBad, nPings / 20) << "set depth " << fSetDepth << " m: pings without the bottom of " << nPings;
    }
}

} // namespace
