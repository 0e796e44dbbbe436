// Fish identification: echo shape, merging, history and the alarm by size.
#include <gtest/gtest.h>

#include <vector>

#include "l_sema.h"
#include "s_fishid.h"
#include "sonar_proc_env.h"

namespace {

using sonar_proc_test::PING;

// A 200 kHz ping with TVG samples set directly; bottom at 20 m.
struct FISH_PING {
    // The ping is 2000 samples long. A sample is about 0.019 m (26 us at 1463 m/s, there and
    // back), so the 20 m set below falls near sample 1051, inside the run of 200s from 1040 to
    // 1099. Keep depth and run together if either changes.
    PING ping{1, 2000, 0, {}};
    FISH_PING()
    {
        // Clearing first leaves the run of 200s and whatever a test adds through Echo as the sole
        // non-zero samples.
        std::fill(ping.vTvg.begin(), ping.vTvg.end(), 0);
        ping.desc.fDepthMetres = 20.0f;
        ping.desc.u8TransmitCycles = 8; // 40 us pulse
        std::fill(ping.vTvg.begin() + 1040, ping.vTvg.begin() + 1100, 200); // the bottom
    }
    // An echo of the given samples starting at index s.
    void Echo(U32 s, const std::vector<U8> &shape) { std::copy(shape.begin(), shape.end(), ping.vTvg.begin() + s); }
    // Searches the ping as it stands and starts from a zeroed list, so a second call does not add
    // to the first. The expected size in the first test depends on the 5 passed here.
    FISH_TARGET_LIST Scan()
    {
        FISH_TARGET_LIST list{};
        S_FISHID_vScanForFish(&list, &ping.desc, 0, 5);
        return list;
    }
};

// Every block builds its own FISH_PING, so an echo from one case cannot reach the next.
TEST(SonarFish, SymmetricEchoIsAFishAndALopsidedOneIsNot)
{
    sonar_proc_test::vFresh();
    {
        // The bottom's 200 is stronger than any fish echo used here, so a count of 0 shows that
        // strength alone does not make a fish.
        FISH_PING f;
        EXPECT_EQ(f.Scan().u8NumberOfTargets, 0); // nothing but the bottom
    }
    {
        FISH_PING f;
        // Nine samples with the maximum 130 at index 4, four steps up and four down. The reported
        // depth is that of the maximum, 500 + 4 = 504, not the start of the echo.
        f.Echo(500, {0, 100, 110, 120, 130, 120, 110, 100, 0});
        const FISH_TARGET_LIST list = f.Scan();
        ASSERT_EQ(list.u8NumberOfTargets, 1);
        EXPECT_EQ(list.target[0].u32DepthInSamples, 504u);
        EXPECT_EQ(list.target[0].u8Size, 2); // 130 above the large threshold 122 of row 5
        EXPECT_TRUE(list.target[0].bMarkPlusThisFish);
    }
    {
        FISH_PING f;
        // Same length and same maximum as the accepted echo, but the 130 sits at index 2: two
        // steps up and six down. Just the shape can reject it.
        f.Echo(500, {0, 100, 130, 120, 115, 110, 105, 101, 0}); // maximum in the first third
        EXPECT_EQ(f.Scan().u8NumberOfTargets, 0);
    }
}

// The first list is changed in place. 505 is 5 samples from 500, so it joins the existing entry
// and raises its size and beam; 700 is 200 samples away and is appended. The count therefore goes
// from 1 to 2, not 3, and the kept entry stays in slot 0.
TEST(SonarFish, MergeKeepsOneFishWithTheLargerSizeAndBeam)
{
    FISH_TARGET_LIST existing{};
    existing.u8NumberOfTargets = 1;
    existing.target[0].u32DepthInSamples = 500;
    existing.target[0].u8Size = 0;
    existing.target[0].beam = 0;
    FISH_TARGET_LIST incoming{};
    incoming.u8NumberOfTargets = 2;
    incoming.target[0].u32DepthInSamples = 505; // within half a foot (8 samples)
    incoming.target[0].u8Size = 2;
    incoming.target[0].beam = 1;
    incoming.target[1].u32DepthInSamples = 700;
    S_FISHID_vMergeFishTargetLists(&existing, &incoming);
    ASSERT_EQ(existing.u8NumberOfTargets, 2);
    EXPECT_EQ(existing.target[0].u8Size, 2);
    EXPECT_EQ(existing.target[0].beam, 1);
    EXPECT_EQ(existing.target[1].u32DepthInSamples, 700u);
}

// The same fish on two columns is drawn once, in the newest, and alarms
// once; on the 200 kHz beam too, and a low-frequency echo of a fish the
// 200 kHz beam saw takes its beam.
TEST(SonarFish, HistoryMovesTheSymbolAndAlarmsOnlyTheNewFish)
{
    // Being static, the history outlives each pass of the loop, so every case has to initialise it
    // again before adding columns.
    static FISH_TARGET_HISTORY history;
    struct CASE {
        BEAM first, second;
        BEAM expectedBeam;
    };
    // The expected beam is 1 as soon as either column saw the fish on beam 1, whichever came
    // first.
    for (const CASE &c : {CASE{0, 0, 0}, CASE{1, 1, 1}, CASE{1, 0, 1}, CASE{0, 1, 1}}) {
        S_FISHID_vInitialiseHistory(&history);
        FISH_TARGET_LIST list{};
        list.u8NumberOfTargets = 1;
        FISH_TARGET &t = list.target[0];
        t.u32DepthInSamples = 600;
        t.u8Size = 2;
        t.u8Peak = 150;
        t.beam = c.first;
        t.criteria = {100, 200, FALSE, 10, 500, 100};
        // A wait of 0 ticks returns 0 while there is a signal to take. Draining them here keeps a
        // leftover signal from passing as this case's alarm.
        while (L_SEMA_WaitTicks(SEMA_FISH_ALARM_LARGE, 0) == 0) {
        }
        S_FISHID_vAddFishTargetListToHistory(&history, &list);
        S_FISHID_vCheckAlarm(&history, FISH_SIZE_ALARM_SML);
        // This check also takes the signal, so the last check of the loop can see nothing but a
        // second alarm.
        EXPECT_EQ(L_SEMA_WaitTicks(SEMA_FISH_ALARM_LARGE, 0), 0);
        // The list is reused with its depth still 600, which makes it the same fish. The size
        // drops to 0, so the 2 expected in the newer column can come only from the older one.
        t.u8Size = 0;
        t.beam = c.second;
        S_FISHID_vAddFishTargetListToHistory(&history, &list);
        // After initialising, the first add lands in Items[1] and the second in Items[2]; Items[0]
        // is the starting column.
        const FISH_TARGET &older = history.Items[1].target[0];
        const FISH_TARGET &newer = history.Items[2].target[0];
        EXPECT_TRUE(older.bIgnoreThisFish) << int(c.first) << " then " << int(c.second);
        EXPECT_FALSE(newer.bIgnoreThisFish) << int(c.first) << " then " << int(c.second);
        EXPECT_EQ(newer.u8Size, 2);
        EXPECT_EQ(newer.beam, c.expectedBeam);
        S_FISHID_vCheckAlarm(&history, FISH_SIZE_ALARM_SML);
        // Non-zero means there was nothing to take: the newer symbol carries size 2, but its fish
        // has already alarmed.
        EXPECT_NE(L_SEMA_WaitTicks(SEMA_FISH_ALARM_LARGE, 0), 0);
    }
}

TEST(SonarFish, AlarmBySize)
{
    static FISH_TARGET_HISTORY history;
    // Sizes 0, 1 and 2 are small, medium and large. With both 2 and 0 in the column under ML, the
    // large semaphore alone is signalled, because a small fish does not count for that setting.
    struct CASE {
        std::vector<U8> sizes;
        FISH_SIZE_ALARM eAlarm;
        SEMA expected; // 0: none
    } cases[] = {{{0}, FISH_SIZE_ALARM_ML, 0},
                 {{2, 0}, FISH_SIZE_ALARM_ML, SEMA_FISH_ALARM_LARGE},
                 {{0}, FISH_SIZE_ALARM_SML, SEMA_FISH_ALARM_SMALL},
                 {{1}, FISH_SIZE_ALARM_L, 0},
                 {{1}, FISH_SIZE_ALARM_OFF, 0}};
    const SEMA all[3] = {SEMA_FISH_ALARM_LARGE, SEMA_FISH_ALARM_MEDIUM, SEMA_FISH_ALARM_SMALL};
    for (const CASE &c : cases) {
        // All three are drained, as the loop at the end checks all three and a signal left by an
        // earlier case would fail it.
        for (SEMA s : all) {
            while (L_SEMA_WaitTicks(s, 0) == 0) {
            }
        }
        S_FISHID_vInitialiseHistory(&history);
        // The column is filled directly, without the add function and its matching against older
        // columns. Items[0] is the current column right after initialising, so the alarm check
        // reads it.
        FISH_TARGET_LIST &col = history.Items[0];
        col.u8NumberOfTargets = static_cast<U8>(c.sizes.size());
        for (U32 k = 0; k < c.sizes.size(); ++k) {
            col.target[k] = FISH_TARGET{};
            col.target[k].u8Size = c.sizes[k];
        }
        S_FISHID_vCheckAlarm(&history, c.eAlarm);
        // Tests both directions: the expected semaphore must be signalled and the others must not.
        // With expected 0 no comparison matches, so none may be signalled.
        for (SEMA s : all) {
            EXPECT_EQ(L_SEMA_WaitTicks(s, 0) == 0, s == c.expected) << int(c.eAlarm) << " sema " << s;
        }
    }
}

// The call returns the slope for a depth in samples and stores the sample at which the next value
// begins. 240 samples of 26 and 480 samples of 13 both make 6240, so the same limit gives 241 in
// one case and 481 in the other.
TEST(SonarFish, MinimumSlopeByDepth)
{
    U32 u32Next = 0;
    EXPECT_EQ(S_DEPTH_u8GetMinimumSlopeValue(&u32Next, 100, FishSlopeTestValues, 26), 5);
    EXPECT_EQ(u32Next, 241u);
    EXPECT_EQ(S_DEPTH_u8GetMinimumSlopeValue(&u32Next, 241, FishSlopeTestValues, 26), 4);
    EXPECT_EQ(S_DEPTH_u8GetMinimumSlopeValue(&u32Next, 5000, FishSlopeTestValues, 26), 2);
    EXPECT_EQ(S_DEPTH_u8GetMinimumSlopeValue(&u32Next, 100, FishSlopeTestValues, 13), 5);
    EXPECT_EQ(u32Next, 481u);
}

} // namespace
