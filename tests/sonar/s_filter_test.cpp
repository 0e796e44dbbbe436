// Echo filters, time-varied gain, matched filter and noise measure.
#include <gtest/gtest.h>

#include <vector>

#include "s_filter.h"
#include "s_matchedfilter.h"
#include "s_noise.h"
#include "s_tvg.h"
#include "sonar_proc_env.h"
#include "sonar_tables.h"

namespace {

TEST(SonarFilter, ExponentialAverageRoundsEachTermDown)
{
    S_FILTER_vInitExponentialAverageData();
    // Sets the stored average by hand, after the initialisation that would otherwise overwrite it.
    s_u8ExponentialAverageData[1][0] = 90;
    const U8 raw[1] = {30};
    U8 out[1] = {0};
    S_FILTER_vGetExponentialAverageData(1, 1, raw, out, 3);
    EXPECT_EQ(out[0], 70); // 2 x 90 / 3 + 30 / 3
    // A factor of 1 or less leaves average and output alone.
    S_FILTER_vGetExponentialAverageData(1, 1, raw, out, 1);
    // The 70 is the first call's result, written back as the average for the next ping.
    EXPECT_EQ(s_u8ExponentialAverageData[1][0], 70);
}

TEST(SonarFilter, TwoOfTwoHoldsASuddenRiseForOnePing)
{
    struct CASE {
        U8 u8Old, u8New;
        BOOLEAN bMin;
        U8 u8Out;
    } cases[] = {{40, 49, FALSE, 49}, {40, 50, FALSE, 40}, {40, 20, FALSE, 20}, {40, 90, TRUE, 40}, {40, 20, TRUE, 20}};
    for (const CASE &c : cases) {
        U8 prev = c.u8Old;
        U8 out = 0;
        S_FILTER_v2of2Filter(1, &c.u8New, &prev, &out, c.bMin);
        EXPECT_EQ(out, c.u8Out) << int(c.u8Old) << " -> " << int(c.u8New);
        // The new sample is stored even when the output was held, so a level that persists gets
        // through on the next ping: 50 is then compared with 50.
        EXPECT_EQ(prev, c.u8New);
    }
}

TEST(SonarFilter, NoiseRemovalZeroesWhereTheRawEchoIsWeak)
{
    const U8 noise[4] = {10, 50, 49, 200};
    U8 data[4] = {1, 2, 3, 4};
    // The first array decides and the second is filtered in place. A raw value equal to the limit
    // of 50 keeps its sample, while 49 zeroes it.
    S_FILTER_vNoiseRemoval(4, noise, data, data, 50);
    EXPECT_EQ(std::vector<U8>(data, data + 4), (std::vector<U8>{0, 2, 0, 4}));
}

TEST(SonarFilter, SharpeningIsOneColumnBehindAndKeepsFlatAreas)
{
    std::vector<U8> buffer(3 * 10, 0);
    S32 s32Line = 0;
    std::vector<U8> in(10, 80), out(10, 0);
    // Three calls fill the three lines of the history buffer and bring the line counter round to 0
    // again. The output is compared only after that, when no line still holds its initial zeros.
    for (int k = 0; k < 3; ++k) {
        S_FILTER_v2D_Flankview_Filter(10, in.data(), out.data(), SHARP_FILTER_1H, &s32Line, buffer.data(), 10);
    }
    EXPECT_EQ(out, in);
    EXPECT_EQ(s32Line, 0);
    // Longer than a screen column: copied (800 samples), the counter stays.
    std::vector<U8> big(801, 7), bigOut(801, 0), bigBuffer(3 * 801);
    S_FILTER_v2D_Flankview_Filter(801, big.data(), bigOut.data(), SHARP_FILTER_1L, &s32Line, bigBuffer.data(), 801);
    EXPECT_EQ(bigOut[799], 7);
    EXPECT_EQ(bigOut[800], 0);
    EXPECT_EQ(s32Line, 0);
}

// The 200 kHz clear curve with suppression level 5 in fresh water: s0 = 10.
TEST(SonarTvg, SuppressionFadesOutOverTheFirst8192Microseconds)
{
    // The 2D and ice modes are kept between calls and other tests set the former differently, so
    // they are set here first.
    S_TVG_TvgRawSonarSet2DMode(TRUE);
    S_TVG_vSetIceMode(FALSE);
    sonar_proc_test::PING ping(1, 400, 0, {});
    // High enough that nothing is cut off at 0 at the start: 250 - 200 = 50 without suppression
    // and 40 with it, so the difference is the suppression alone.
    std::fill(ping.vRaw.begin(), ping.vRaw.end(), 250);
    S_TVG_TvgRawSonar(&ping.desc, ping.vRaw.data(), ping.vTvg.data(), 5, TRUE, 0, 0);
    std::vector<U8> plain(400);
    S_TVG_TvgRawSonar(&ping.desc, ping.vRaw.data(), plain.data(), 5, FALSE, 0, 0);
    struct CASE {
        U32 u32Sample;
        int nExtra;
    } cases[] = {{0, 10}, {157, 5} /* 4082 us: (8192 - 4082) x 10 / 8192 */, {316, 0} /* 8216 us */};
    for (const CASE &c : cases) {
        // Both runs share the same curve, so subtracting them cancels it. At 26 us a sample,
        // number 157 lies at 4082 us, where 5.02 is rounded down to 5.
        EXPECT_EQ(plain[c.u32Sample] - ping.vTvg[c.u32Sample], c.nExtra) << c.u32Sample;
    }
    EXPECT_EQ(plain[0], 250 - 200); // first run of the clear curve
}

TEST(SonarTvg, TotalOf256OrMoreBlanksTheSample)
{
    S_TVG_TvgRawSonarSet2DMode(FALSE);
    sonar_proc_test::PING ping(1, 10, 0, {});
    std::fill(ping.vRaw.begin(), ping.vRaw.end(), 255);
    // Deep salt water, level 1: 200 + 130 at time 0.
    S_TVG_TvgRawSonar(&ping.desc, ping.vRaw.data(), ping.vTvg.data(), 1, TRUE, 1, 0);
    // The attenuation of 330 must not wrap in eight bits: it would become 74 and leave 255 - 74 =
    // 181 instead of a blank sample.
    EXPECT_EQ(ping.vTvg[0], 0);
    // A scale of 1 makes every attenuation 0.
    S_TVG_TvgRawSonar(&ping.desc, ping.vRaw.data(), ping.vTvg.data(), 5, FALSE, 0, 1);
    EXPECT_EQ(ping.vTvg[0], 255);
}

// Every given point of the curves is what the gain applies at that time.
TEST(SonarTvg, CurvesReproduceTheirGivenPoints)
{
    struct CASE {
        const RLE_TVG_DESCRIPTOR *pCurve;
        U32 u32Us;
        U8 u8Att;
    } cases[] = {{pTvg200kHzTable, 500, 156}, {pTvg200kHzTable, 1000000, 5}, {pTvg50kHzTable, 5000, 146},
                 {pTvg455kHzTable, 500, 193},  {pTvg800kHzTableMaxMode, 2000, 62}, {pTvg83kHzTable, 100000, 48},
                 {pTvg455kHzTableGen2, 0, 205}, {pTvg800kHzTableGen2, 5000, 70}, {pTvg1210kHzTableGen2, 1000, 170},
                 {pTvg455kHzTableMaxModeGen2, 2000, 42}, {pTvg800kHzTableMaxModeGen2, 10000, 12},
                 {pTvg1210kHzTableMaxModeGen2, 1000000, 5}};
    for (const CASE &c : cases) {
        U32 u32End = 0;
        U8 u8Att = 0;
        // The curves are run-length coded, so the end of a run is the sum of the lengths up to it.
        // The search stops at the first run whose end reaches the wanted time; a time exactly on a
        // boundary therefore belongs to the run ending there, and time 0 to the first run.
        for (U32 r = 0; r < c.pCurve->u32TableLength; ++r) {
            u8Att = c.pCurve->pAttDepthTable[r].u8Attenuation;
            u32End += c.pCurve->pAttDepthTable[r].u32RunLengthMicroSeconds;
            if (u32End >= c.u32Us) {
                break;
            }
        }
        EXPECT_EQ(u8Att, c.u8Att) << c.u32Us;
    }
    EXPECT_EQ(pTvg200kHzTable->u32TableLength, 198u);
    EXPECT_EQ(pTvg455kHzTable->u32TableLength, 121u);
    for (const RLE_TVG_DESCRIPTOR *pCurve : {pTvg455kHzTableGen2, pTvg800kHzTableGen2, pTvg1210kHzTableGen2,
                                             pTvg455kHzTableMaxModeGen2, pTvg800kHzTableMaxModeGen2,
                                             pTvg1210kHzTableMaxModeGen2}) {
        EXPECT_EQ(pCurve->u32TableLength, 121u);
    }
}

TEST(SonarTvg, InverseAddsTheAttenuationBack)
{
    S_TVG_TvgRawSonarSet2DMode(TRUE);
    sonar_proc_test::PING ping(1, 3, 0, {});
    // All three samples fall in the curve's first run, with an attenuation of 200. A blanked 0
    // stays 0 since its original level is lost, 10 becomes 210, and 100 + 200 is limited to 255.
    const U8 tvg[3] = {0, 10, 100};
    U8 raw[3] = {};
    S_TVG_ReverseTvgSonar(&ping.desc, tvg, raw);
    EXPECT_EQ(raw[0], 0);
    EXPECT_EQ(raw[1], 210);
    EXPECT_EQ(raw[2], 255);
}

TEST(SonarMatchedFilter, ShortPulseCopiesAndLongPulseSmooths)
{
    std::vector<U8> in(100, 64), out(100, 0);
    S_MATCHEDFILTER_vFilter(in.data(), out.data(), 100, 200000, 2, 64); // d = 0
    EXPECT_EQ(out, in);
    S_MATCHEDFILTER_vFilter(in.data(), out.data(), 100, 0, 2, 64); // F = 0: the longest row (sum 130)
    // The weights add up to slightly more than the divisor, so a level input gains one: 64 x 130 /
    // 128 = 65.
    EXPECT_EQ(out[0], 65);
    EXPECT_EQ(as8FilterWeights[1][0], 99);
    EXPECT_EQ(as8FilterWeights[15][7], 7);
}

TEST(SonarNoise, MeanAndLargestAfterTheFirst832Microseconds)
{
    sonar_proc_test::PING ping(1, 40, 0, {});
    std::fill(ping.vRaw.begin(), ping.vRaw.begin() + 40, 10);
    // At 26 us a sample, 832 us are the first 32 samples, which leaves 32 to 39 to be measured.
    // This one would dominate the maximum if it were counted.
    ping.vRaw[0] = 255; // skipped
    ping.vRaw[35] = 90;
    U8 u8Max = 0;
    // Seven samples of 10 and the 90 at index 35 add up to 160, a mean of 20.
    EXPECT_EQ(S_NOISE_u8Measure(&ping.desc, &u8Max), (7 * 10 + 90) / 8);
    EXPECT_EQ(u8Max, 90);
    // With no samples there is nothing to divide by: the mean is 0, and the maximum is overwritten
    // too instead of keeping the 90 from before.
    ping.desc.u32NumberOfSamples = 0;
    EXPECT_EQ(S_NOISE_u8Measure(&ping.desc, &u8Max), 0);
    EXPECT_EQ(u8Max, 0);
}

} // namespace
