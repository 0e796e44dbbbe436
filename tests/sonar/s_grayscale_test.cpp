// Resampling, grey-scale tables, the imaging edge tables and the sample store.
#include <gtest/gtest.h>

#include <vector>

#include "g_types.h"
#include "l_mutex.h"
#include "s_fresamp.h"
#include "s_grayscale.h"
#include "s_tsu.h"
#include "sonar_proc_env.h"
#include "sonar_tables.h"

namespace {

// u32L input samples are spread over u32N outputs, but only the first u32E of them exist. The
// output starts as 0xEE, so an element the resampler leaves unwritten shows up as 238 and fails
// the comparison.
std::vector<U8> Resample(const std::vector<U8> &in, U32 u32L, U32 u32E, U32 u32N)
{
    std::vector<U8> out(u32N, 0xEE);
    S_FRESAMPLE_vFastResample(in.data(), u32L, u32E, out.data(), u32N);
    return out;
}

TEST(SonarResample, StretchShrinkCopyAndMissingInput)
{
    // Stretching two samples to four steps by half a sample: 10, then 15 between the two, then 20.
    // The last position, 1.5, has no right-hand neighbour and holds 20.
    EXPECT_EQ(Resample({10, 20}, 2, 2, 4), (std::vector<U8>{10, 15, 20, 20}));
    EXPECT_EQ(Resample({0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, 10, 10, 5), (std::vector<U8>{10, 35, 55, 75, 90}));
    // Equal lengths make a plain copy, and the third sample lies past the two that exist, so it
    // reads 0 although the vector holds a 3 there.
    EXPECT_EQ(Resample({1, 2, 3}, 3, 2, 3), (std::vector<U8>{1, 2, 0}));
    // With no input at all, both the stretch to 6 and the shrink to 2 must give zeros.
    EXPECT_EQ(Resample({1, 2, 3}, 3, 0, 6), std::vector<U8>(6, 0));
    EXPECT_EQ(Resample({1, 2, 3}, 3, 0, 2), std::vector<U8>(2, 0));
    // More input than exists: the rest of the output is 0.
    EXPECT_EQ(Resample({100, 100, 100, 100}, 8, 4, 4), (std::vector<U8>{100, 100, 0, 0}));
}

TEST(SonarResample, BlockAverageOfLongBlocksDoesNotOverflow)
{
    // A 300-sample block of 255s: a 16-bit sum and 8-bit count would wrap.
    std::vector<U8> in(600, 255);
    // Each output averages 600 / 2 = 300 samples, whose sum is 300 x 255 = 76500, beyond the 65535
    // of 16 bits.
    EXPECT_EQ(Resample(in, 600, 600, 2), (std::vector<U8>{255, 255}));
    // The end pointer lies before the start, an empty range, for which the maximum is 0.
    EXPECT_EQ(S_FRESAMPLE_u8FindMax(in.data() + 5, in.data() + 4), 0);
}

class SonarGrayscale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Entry i holds 1000 + i, so an expected colour names its table entry: 1016 is entry 16.
        for (U32 i = 0; i < 256; ++i) {
            gCOLOR_pcolColorTable[i] = static_cast<COLOR>(1000 + i);
        }
        sonar_proc_test::vFresh();
    }
};

// Level 64 is halfway between the clips 38 and 90, (64 - 38) / 52 = 0.5, and so takes index 16 of
// 0 to 31. Level 2 lies below the lower clip and stays at 0, level 255 above the upper one and
// stays at 31.
TEST_F(SonarGrayscale, TwoDTableSpreadsTheClipsOverThe32Colours)
{
    COLOR colours[256];
    S32 indices[256];
    S_GRAYSCALE_vCreateGrayScaleTableContrast(colours, indices, 38, 90, 20);
    EXPECT_EQ(indices[64], 16);
    EXPECT_EQ(indices[2], 0);
    EXPECT_EQ(indices[255], 31);
    EXPECT_EQ(colours[64], 1016);
    // Equal clips make a step instead of dividing by zero.
    S_GRAYSCALE_vCreateGrayScaleTableContrast(colours, indices, 50, 50, 20);
    EXPECT_EQ(indices[49], 0);
    EXPECT_EQ(indices[50], 31);
}

// The entries run downwards here: a level under the lower clip 40 takes entry 231, and one over
// the upper clip 200 takes entry 200.
TEST_F(SonarGrayscale, ImagingTableRunsFromWeakToStrongEntries)
{
    COLOR colours[256];
    S_GRAYSCALE_vCreateSideScanTableContrast(colours, 40, 200, 10);
    EXPECT_EQ(colours[1], 1231);
    EXPECT_EQ(colours[255], 1200);
}

TEST_F(SonarGrayscale, CategorizeWithGainAndBottomBlack)
{
    S32 table[256];
    GRAYSCALE_TABLE t{};
    // The table struct merely points at the index array, so the array has to exist for as long as
    // t is used.
    t.ps32IndexTable = table;
    S_GRAYSCALE_vRecalulateGrayScaleTableDirect(&t, POST_PROCESS_BOTTOM_BLACK, 0, 255, 0);
    // With a gain of 10, 250 would reach 260 and wrap in 8 bits; it must stop at 255. The 0 beside
    // it keeps the colour of level 0 in spite of the gain.
    const U8 data[4] = {250, 0, 100, 100};
    COLOR out[4];
    S32 idx[4];
    S_GRAYSCALE_vCategorize(data, out, idx, 4, &t, 0, 10); // start 0: the whole column normally
    EXPECT_EQ(out[0], t.acColor[255]);
    EXPECT_EQ(out[1], t.acColor[0]);
    // From start 2 on, samples are drawn as bottom: entry 32, just past the 32 grey-scale colours,
    // with index 0, whatever their level of 100 would give.
    S_GRAYSCALE_vCategorize(data, out, idx, 4, &t, 2, 0);
    EXPECT_EQ(out[2], 1032);
    EXPECT_EQ(idx[3], 0);
}

// The highlight, entry 35, begins exactly at level 200, since 199 must not have it. Level 255 is
// expected at index 0, not at the strong end of the scale.
TEST_F(SonarGrayscale, PalebandLevelTakesTheHighlight)
{
    S32 table[256];
    GRAYSCALE_TABLE t{};
    t.ps32IndexTable = table;
    S_GRAYSCALE_vRecalulateGrayScaleTable(&t, 10, 20, 10, POST_PROCESS_PALEBAND, 200, 0);
    EXPECT_EQ(t.acColor[200], 1035);
    EXPECT_EQ(table[255], 0);
    EXPECT_NE(t.acColor[199], 1035);
}

// The generated edge tables hold every given row.
TEST(SonarEdgeTables, GivenRowsAreReproduced)
{
    // pTable points at a single row; for the two-dimensional _DS tables the row is chosen in the
    // initialiser.
    struct CASE {
        const U8 *pTable;
        U32 u32Index;
        U8 u8Value;
    } cases[] = {{s_u8Sensitivity455KhzLE, 20, 30},   {s_u8Sensitivity455KhzUE, 30, 100},
                 {s_u8Sensitivity455KhzLE_Gen3, 0, 140}, {s_u8Sensitivity800KhzUE_Gen2, 30, 80},
                 {s_u8Sensitivity800KhzLE_Gen2, 20, 18}, {s_u8Sensitivity1200KhzLE, 10, 50},
                 {s_u8SISensitivity1200KhzLE_DS[0], 3, 93}, {s_u8SISensitivity1200KhzLE_DS[0], 74, 60},
                 {s_u8DISensitivity1200KhzUE_DS[30], 0, 165}};
    for (const CASE &c : cases) {
        EXPECT_EQ(c.pTable[c.u32Index], c.u8Value) << c.u32Index;
    }
    // The rule by frequency code and generation.
    EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityLE(FCID("SSF5"), 10, 1), 40);
    // The same frequency code and index give 40 for generation 1 and 38 for generation 2, so the
    // last argument has to select the table.
    EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityLE(FCID("SSF5"), 10, 2), 38);
    EXPECT_EQ(S_GRAYSCALE_pu8GetSSSensitivityUE(FCID("SSF4"), 20, 2), 210);
}

TEST(SonarTsu, SetUpColumnsReadEmptyAndCopyKeepsTheSlot)
{
    S_TSU_vSetUpStore();
    const FULL_SCREEN_TSU &store = TSUStore[1];
    // Column 819 is checked as well as the free-column counter, to show that the set-up reaches
    // far into the store. An empty column has a sample factor of 1, not 0.
    EXPECT_EQ(store.u32NextFreeColumn, 0u);
    EXPECT_EQ(store.aTsuStore[819].u32SamplesInStore, 0u);
    EXPECT_EQ(store.aTsuStore[819].u8SampleFactor, 1);
    TSU_STORE_COLUMN &a = TSUStore[2].aTsuStore[0];
    TSU_STORE_COLUMN &b = TSUStore[2].aTsuStore[1];
    a.au8Data[5] = 99;
    a.fDepthMetres = 12.0f;
    // au8Data is the column's own place for samples. A copy must move the samples and fields but
    // leave this pointer alone; otherwise two columns would share one buffer and a write to one
    // would change the other.
    U8 *pu8Slot = b.au8Data;
    S_TSU_vCopyTsuColumn(&b, &a);
    EXPECT_EQ(b.au8Data, pu8Slot);
    EXPECT_EQ(b.au8Data[5], 99);
    EXPECT_EQ(b.fDepthMetres, 12.0f);
    // This column has no sample buffer, so the reset must cope with a null pointer. It clears the
    // depth but keeps the smoothed depth.
    TSU_STORE_COLUMN bare{};
    bare.u32SmoothedDepthInSamples = 7;
    bare.fDepthMetres = 3.0f;
    S_TSU_vResetColumn(&bare);
    EXPECT_EQ(bare.fDepthMetres, 0.0f);
    EXPECT_EQ(bare.u32SmoothedDepthInSamples, 7u);
    // The stores are global, so setting them up again removes the values written above before
    // other tests run.
    S_TSU_vSetUpStore();
}

} // namespace
