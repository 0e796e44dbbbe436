// The column intake: synthetic columns from the process side fill the sample
// store and the screen histories, in step, on every path of the accumulator.
#include <gtest/gtest.h>

#include "h_database.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "sonar_history_fixture.h"
#include "system_state.h"

using namespace history_test;

namespace {

SONAR_HISTORY &Ring(U32 w) { return g_tHistInfo.SonarViewInfo.Window[w].ScreenHistory; }

COLOR IntakePixel(U32 w, U32 u32Column, U32 u32Row)
{
    const BITMAP *p = Ring(w).pBmp;
    return reinterpret_cast<const COLOR *>(p->pBuffer)[static_cast<size_t>(u32Row) * p->__u32PixelWidthOfBuffer +
                                                        u32Column];
}

U32 Newest(U32 w) { return Ring(w).u16NextFreeColumn == 0 ? 819 : Ring(w).u16NextFreeColumn - 1U; }

// The first row below the surface clutter (the top 30 rows) whose colour is
// an echo stronger than entry 20.
S32 FirstStrongRow(U32 w, U32 u32Column)
{
    for (U32 r = 30; r < 480; ++r) {
        const COLOR c = IntakePixel(w, u32Column, r);
        for (U32 k = 21; k < 32; ++k) {
            if (c == gCOLOR_pcolColorTable[k]) {
                return static_cast<S32>(r);
            }
        }
    }
    return -1;
}

void Give(BEAM Beam, float fDepth)
{
    g_aFake[Beam].eStatus = ACCUMULATOR_HAD_NEW_DATA;
    g_aFake[Beam].vSamples = Column(fDepth);
    g_aFake[Beam].fDepthMetres = fDepth;
    g_aFake[Beam].u32SmoothedDepth = static_cast<U32>((fDepth * 2000000.0f / 1463.0f + 13.0f) / 26.0f);
}

} // namespace

class Intake : public ::testing::Test {
protected:
    void SetUp() override { FreshPictures(20.0f); }
};

// The blended picture advances once per 200 kHz column, never on the low
// beam's column alone, and each of its columns holds both beams.
TEST_F(Intake, BlendedPictureAdvancesOnTheLastBeamOfItsGroup)
{
    Give(BEAM_LOW_FREQUENCY, 10.0f);
    for (int i = 0; i < 5; ++i) {
        T_N_HISTORY_vAddColumns(1, BEAM_LOW_FREQUENCY, 0);
    }
    EXPECT_EQ(Ring(0).u16NextFreeColumn, 0);
    EXPECT_EQ(TSUStore[0].u32NextFreeColumn, 5U);
    Give(BEAM_200KHZ, 10.0f);
    T_N_HISTORY_vAddColumns(3, BEAM_200KHZ, 0);
    EXPECT_EQ(Ring(0).u16NextFreeColumn, 3);
    EXPECT_EQ(TSUStore[1].u32NextFreeColumn, 3U);
    // 10 m of a 0-20 m window: the bottom echo starts half-way down.
    EXPECT_NEAR(FirstStrongRow(0, Newest(0)), 240, 3);
}

// Ring and store positions wrap from their last column to the first.
TEST_F(Intake, RingsWrapAt820Columns)
{
    Give(BEAM_200KHZ, 8.0f);
    T_N_HISTORY_vAddColumns(819, BEAM_200KHZ, 0);
    EXPECT_EQ(Ring(0).u16NextFreeColumn, 819);
    EXPECT_EQ(TSUStore[1].u32NextFreeColumn, 819U);
    T_N_HISTORY_vAddColumns(1, BEAM_200KHZ, 0);
    EXPECT_EQ(Ring(0).u16NextFreeColumn, 0);
    EXPECT_EQ(TSUStore[1].u32NextFreeColumn, 0U);
    EXPECT_NEAR(FirstStrongRow(0, 819), 192, 3);
}

// Without data the store column is emptied and the picture repeats its last
// column; during playback a beam that is not pinged scrolls blank.
TEST_F(Intake, ColumnsWithoutNewDataKeepTheRingsInStep)
{
    g_tHistInfo.s_sBeamInfo[BEAM_200KHZ].pMain = &g_tHistInfo.SonarViewInfo.Window[1];
    LayOutWindow(1, BEAM_200KHZ, 20.0f);
    Give(BEAM_200KHZ, 12.0f);
    T_N_HISTORY_vAddColumns(1, BEAM_200KHZ, 0);
    const S32 s32Row = FirstStrongRow(1, 0);
    ASSERT_GT(s32Row, 0);

    struct CASE {
        ACCUMULATOR_STATUS eStatus;
        U32 u32State;
        BOOLEAN bPinging;
        bool bRepeats;        // the new ring column equals the previous one
        bool bStoreKeepsDepth; // the new store column has the previous depth
    };
    const CASE aCases[] = {
        {ACCUMULATOR_HAD_NO_NEW_DATA, STATE_NORMAL_RUN, TRUE, true, true},
        {ACCUMULATOR_HAD_NO_DATA, STATE_NORMAL_RUN, TRUE, true, false},
        {ACCUMULATOR_HAD_NO_NEW_DATA, STATE_NORMAL_RUN, FALSE, true, false},
        {ACCUMULATOR_HAD_NO_DATA, STATE_PLAYBACK, FALSE, false, false},
    };
    for (const CASE &c : aCases) {
        SCOPED_TRACE(static_cast<int>(c.eStatus) * 100 + static_cast<int>(c.u32State));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CCST"), c.u32State, P_NORMAL, D_UNKNOWN, nullptr, 0));
        g_tHistInfo.s_sBeamInfo[BEAM_200KHZ].bPinging = c.bPinging;
        g_aFake[BEAM_200KHZ].eStatus = c.eStatus;
        const U32 u32Before = Ring(1).u16NextFreeColumn;
        const U32 u32Store = TSUStore[1].u32NextFreeColumn;
        T_N_HISTORY_vAddColumns(1, BEAM_200KHZ, 0);
        EXPECT_EQ(Ring(1).u16NextFreeColumn, u32Before + 1);
        EXPECT_EQ(FirstStrongRow(1, u32Before), c.bRepeats ? s32Row : -1);
        EXPECT_EQ(TSUStore[1].aTsuStore[u32Store].fDepthMetres, c.bStoreKeepsDepth ? 12.0f : 0.0f);
        // Put a column with data back so the next case repeats a real one.
        Give(BEAM_200KHZ, 12.0f);
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL, D_UNKNOWN, nullptr, 0));
        T_N_HISTORY_vAddColumns(1, BEAM_200KHZ, 0);
    }
}

// The sonar cursor freezes the pictures: columns are dropped and the
// accumulators emptied.
TEST_F(Intake, CursorFreezesThePictures)
{
    Give(BEAM_200KHZ, 10.0f);
    g_tHistAtomic.s_bCursorActive = TRUE;
    T_N_HISTORY_vAddColumns(4, BEAM_200KHZ, 0);
    EXPECT_EQ(Ring(0).u16NextFreeColumn, 0);
    EXPECT_EQ(TSUStore[1].u32NextFreeColumn, 0U);
    EXPECT_EQ(g_u32Clears, 1U);
    g_tHistAtomic.s_bCursorActive = FALSE;
    T_N_HISTORY_vAddColumns(1, BEAM_200KHZ, 0);
    EXPECT_EQ(Ring(0).u16NextFreeColumn, 1);
}

// The process task's intake and a renderer on two tasks: while the renderer
// holds the picture rings' lock, the intake waits for it rather than writing
// under the renderer's copy (it does not finish, the ring does not move);
// its column lands once the ring is free.
TEST_F(Intake, WaitsForARingTheRendererHolds)
{
    Give(BEAM_200KHZ, 10.0f);
    (void)L_SEMA_SetPending(SEMA_USER_TEST);
    ASSERT_EQ(L_MUTEX_LockWait(RES_HISTORY), lsSUCCESS);
    ASSERT_EQ(RunAsTask([] {
                  T_N_HISTORY_vAddColumns(1, BEAM_200KHZ, 0);
                  (void)L_SEMA_Signal(SEMA_USER_TEST);
              }),
              lsSUCCESS);
    EXPECT_EQ(L_SEMA_WaitTicks(SEMA_USER_TEST, 200), -lsTIMEOUT) << "the intake went past a held ring";
    EXPECT_EQ(Ring(0).u16NextFreeColumn, 0);
    ASSERT_EQ(L_MUTEX_Unlock(RES_HISTORY), lsSUCCESS);
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_USER_TEST, 20000), lsSUCCESS);
    L_MUTEX_LockWait(RES_HISTORY);
    EXPECT_EQ(Ring(0).u16NextFreeColumn, 1);
    L_MUTEX_Unlock(RES_HISTORY);
    L_MUTEX_LockWait(RES_TSU);
    EXPECT_EQ(TSUStore[1].u32NextFreeColumn, 1U);
    L_MUTEX_Unlock(RES_TSU);
}

// The depth line joins the previous column's pixel, is at least three rows
// tall, and an unknown depth repeats the last pixel.
TEST_F(Intake, DepthLineFollowsTheBottom)
{
    g_tHistInfo.s_sBeamInfo[BEAM_200KHZ].pMain = &g_tHistInfo.SonarViewInfo.Window[1];
    LayOutWindow(1, BEAM_200KHZ, 20.0f);
    g_tHistInfo.s_bDrawDepthLine = TRUE;
    // A palette without black echo colours, so that only the line is black.
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SSPL"), 2, P_NORMAL));
    T_N_HISTORY_vSet2DColorTable(0);
    UseTestGreyTable();
    const COLOR line = gCOLOR_pcolColorTable[32];
    const auto lineRows = [&](U32 col) {
        std::vector<U32> v;
        for (U32 r = 0; r < 480; ++r) {
            if (IntakePixel(1, col, r) == line) {
                v.push_back(r);
            }
        }
        return v;
    };
    Give(BEAM_200KHZ, 10.0f);
    T_N_HISTORY_vAddColumns(1, BEAM_200KHZ, 0);
    const std::vector<U32> first = lineRows(0);
    ASSERT_EQ(first.size(), 3U);
    EXPECT_NEAR(first.back(), 240U, 2);
    Give(BEAM_200KHZ, 15.0f);
    T_N_HISTORY_vAddColumns(1, BEAM_200KHZ, 0);
    const std::vector<U32> deeper = lineRows(1);
    ASSERT_FALSE(deeper.empty());
    EXPECT_EQ(deeper.front(), first.back());
    EXPECT_NEAR(deeper.back(), 360U, 2);
    Give(BEAM_200KHZ, 0.0f);
    g_aFake[BEAM_200KHZ].fDepthMetres = 0.0f;
    T_N_HISTORY_vAddColumns(1, BEAM_200KHZ, 0);
    const std::vector<U32> unknown = lineRows(2);
    ASSERT_EQ(unknown.size(), 3U);
    EXPECT_EQ(unknown.back(), deeper.back());
}

// Bottom-locked zoom: a bottom shallower than the band's upper offset leaves
// the top of the zoom column blank and shows the water from the surface.
TEST_F(Intake, BottomLockZoomWithAShallowBottom)
{
    SONAR_WINDOW &zoom = g_tHistInfo.SonarViewInfo.Window[1];
    LayOutWindow(1, BEAM_200KHZ, 20.0f);
    g_tHistInfo.s_sBeamInfo[BEAM_200KHZ].pMain = nullptr;
    g_tHistInfo.s_sBeamInfo[BEAM_200KHZ].pZoom = &zoom;
    zoom.u32UpperSample = 200; // samples above the bottom
    zoom.u32LowerSample = 200; // samples below
    g_tHistInfo.SonarViewInfo.bBottomLockZoom = TRUE;
    Give(BEAM_200KHZ, 2.0f); // 105 samples: shallower than 200
    T_N_HISTORY_vAddColumns(1, BEAM_200KHZ, 0);
    // (200 - 105) / 400 of 480 rows stay amplitude 0, that is background.
    const U32 u32Blank = 480 * (200 - g_aFake[1].u32SmoothedDepth) / 400;
    EXPECT_EQ(IntakePixel(1, 0, 0), g_tHistAtomic.BackGroundColor.load());
    EXPECT_EQ(IntakePixel(1, 0, u32Blank - 1), g_tHistAtomic.BackGroundColor.load());
    // Right below it the transmit pulse of the surface shows.
    EXPECT_NE(IntakePixel(1, 0, u32Blank + 1), g_tHistAtomic.BackGroundColor.load());
}

// A window without a depth span writes nothing and does not fault.
TEST_F(Intake, EmptyOrReversedSpansWriteNoRows)
{
    for (const auto &span : {std::pair<U32, U32>{300, 300}, std::pair<U32, U32>{400, 100}}) {
        FreshPictures(20.0f);
        g_tHistInfo.SonarViewInfo.Window[0].u32UpperSample = span.first;
        g_tHistInfo.SonarViewInfo.Window[0].u32LowerSample = span.second;
        Give(BEAM_200KHZ, 10.0f);
        T_N_HISTORY_vAddColumns(1, BEAM_200KHZ, 0);
        EXPECT_EQ(FirstStrongRow(0, 0), -1);
        EXPECT_EQ(Ring(0).u16NextFreeColumn, 1);
    }
}

TEST(DepthToPixel, MapsTheDisplayedRange)
{
    SONAR_WINDOW w{};
    w.fUpperDisplayedMetres = 5.0f;
    w.fLowerDisplayedMetres = 25.0f;
    struct CASE { float fDepth; U32 u32Pixel; };
    for (const CASE &c : {CASE{4.0f, 0}, CASE{5.0f, 0}, CASE{15.0f, 240}, CASE{25.0f, 480}, CASE{30.0f, 480}}) {
        EXPECT_EQ(u32DepthToPixel(&w, c.fDepth, 480), c.u32Pixel) << c.fDepth;
    }
    w.fLowerDisplayedMetres = 5.0f; // no span: nothing below the top has a row
    EXPECT_EQ(u32DepthToPixel(&w, 6.0f, 480), 480U);
}
