// The synthetic scene's fish through the process task's whole chain: the
// echoes that the PC's coprocessor stand-in and the playback files draw,
// pinged as the unit pings them, are found by the unit's own fish search
// with its default settings, sized by the fish's size, and kept by the fish
// history as symbols, while the bait balls, the weeds and the thermocline
// stay unmarked.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "s_fishid.h"
#include "s_synthscene.h"
#include "s_txcycles.h"
#include "sonar_proc_env.h"

namespace {

using sonar_proc_test::PING;

constexpr float kSceneStartMetres = 4.8f;
constexpr double kMetresPerSample = 26e-6 * 1463.0 / 2.0;
// A column's fish are final once the 12 newer columns were checked against it.
constexpr U32 kSettledColumns = 13;
// The scene's cone is crossed in at most 400 counts either side of its axis.
constexpr U32 kMaxHalfArchCounts = 400;

// Where the scene put a fish on the beam's axis (the ping and its range), or
// where the unit found or kept one.
struct MARK {
    U32 u32Ping;
    U32 u32Sample;
    U8 u8Size;
    BOOLEAN bBottomKnown; // scene fish: the unit had a depth at that ping (no depth, no search)
};

struct LOOP {
    std::vector<MARK> vFish;    // the scene's
    std::vector<MARK> vFound;   // each ping's fish as the search found them
    std::vector<MARK> vSymbols; // the history's symbols, once settled
    U32 u32PingsPerHalfArch;
};

class SceneFishReplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        sonar_proc_test::vFresh();
        process::vRegisterDatabaseItems(FALSE);
        sonar_proc_test::nApplyNotices();
    }

    // One pass of the scene's clock on the 200 kHz beam with the unit's
    // default settings. The coprocessor stand-in scales the profile to the
    // set depth and keeps fRelief of its relief; its pings listen three set
    // depths deep, the low beam taking every other turn, and the scene's
    // clock counts 10 ms of listening. The playback files keep the whole
    // profile; their pings listen 2.2 bottom depths deep, one every 40 ms.
    static LOOP Run(float fSetDepth, float fRelief, bool bPlayback)
    {
        U32 n = static_cast<U32>(3.0 * fSetDepth / kMetresPerSample);
        const U8 u8Cycles =
            bPlayback ? 9 : S_TXCYCLES_u8CalculateTxCycles(BEAM_200KHZ, 3.0f * fSetDepth, 0.0f, 15);
        const U32 u32MsPerPing = bPlayback ? 40 : 2 * n * 26 / 1000;
        auto pHistory = std::make_unique<FISH_TARGET_HISTORY>();
        S_FISHID_vInitialiseHistory(pHistory.get());
        LOOP loop{};
        loop.u32PingsPerHalfArch = kMaxHalfArchCounts * 10 / u32MsPerPing + 1;
        SYNTHSCENE_RANDOM random{11};
        std::vector<U8> vEcho;
        U32 u32Count = 0;
        for (U32 u32Ping = 0;; ++u32Ping) {
            const U32 u32Previous = u32Count;
            u32Count = S_SYNTHSCENE_u32Advance(u32Count, u32MsPerPing);
            if (u32Count < u32Previous) {
                break; // one pass
            }
            if (bPlayback) {
                n = static_cast<U32>(fGetCurrentDepthAndHardness(BEAM_200KHZ, u32Count, nullptr, nullptr) * 2.2 /
                                     kMetresPerSample);
            }
            PING ping(BEAM_200KHZ, n, 1000 + 100 * u32Ping, {}, u32Ping + 1);
            ping.desc.u8Transducer = 15;
            ping.desc.u8TransmitCycles = u8Cycles;
            const SYNTHSCENE_PING scene{BEAM_200KHZ, u32Count, u32Previous, 26, 1463, fSetDepth / kSceneStartMetres,
                                        TRUE, 0, fRelief, 5u * u8Cycles};
            SYNTHSCENE_FISH aFish[6];
            U32 u32Fish = 0;
            vEcho.assign(n, 0);
            S_SYNTHSCENE_fRender(&scene, vEcho.data(), n, aFish, 6, &u32Fish, &random);
            for (U32 i = 0; i < n; ++i) {
                ping.vRaw[i] = std::max(ping.vRaw[i], vEcho[i]);
            }
            vProcessRawSonar(&ping.desc);
            const BOOLEAN bBottom = ping.desc.fDepthMetres > 0.0f ? TRUE : FALSE;
            for (U32 i = 0; i < u32Fish; ++i) {
                loop.vFish.push_back({u32Ping, aFish[i].u32StartSample, aFish[i].u8Size, bBottom});
            }
            // One screen column per ping, with the fish the column intake
            // takes from the accumulator.
            FISH_TARGET_LIST list{};
            std::vector<U8> vColumn(400);
            T_N_PROCESS_eGetDataForDisplay(BEAM_200KHZ, nullptr, vColumn.data(), 0, n, nullptr, 0, 0, nullptr, 0, 0,
                                           &list, static_cast<U32>(vColumn.size()), 0, 0, FALSE, nullptr, nullptr,
                                           0, nullptr, 0);
            for (U32 k = 0; k < list.u8NumberOfTargets; ++k) {
                loop.vFound.push_back({u32Ping, list.target[k].u32DepthInSamples, list.target[k].u8Size, TRUE});
            }
            S_FISHID_vAddFishTargetListToHistory(pHistory.get(), &list);
            if (u32Ping + 1 >= kSettledColumns) {
                const FISH_TARGET_LIST &settled =
                    pHistory->Items[(pHistory->u16IndexToMostRecentTargets + FISH_HISTORY_COLUMNS + 1 -
                                     kSettledColumns) % FISH_HISTORY_COLUMNS];
                for (U32 k = 0; k < settled.u8NumberOfTargets; ++k) {
                    if (settled.target[k].bIgnoreThisFish == FALSE) {
                        loop.vSymbols.push_back({u32Ping + 1 - kSettledColumns, settled.target[k].u32DepthInSamples,
                                                 settled.target[k].u8Size, TRUE});
                    }
                }
            }
        }
        return loop;
    }
};

// A symbol stands for a fish when it lies on the fish's arch: from the ping
// the fish crossed the axis to the end of its arch (the history moves a
// symbol on to the newest column that still finds the fish), at the fish's
// range or up to the arch's slant below it.
bool bOnArch(const MARK &symbol, const MARK &fish, U32 u32PingsPerHalfArch)
{
    return symbol.u32Ping + 2 >= fish.u32Ping && symbol.u32Ping <= fish.u32Ping + u32PingsPerHalfArch &&
           symbol.u32Sample + 10 >= fish.u32Sample && symbol.u32Sample <= fish.u32Sample * 1.1 + 10;
}

TEST_F(SceneFishReplay, SceneFishAreIdentifiedThroughTheWholeChain)
{
    struct CASE {
        float fSetDepth;
        float fRelief;
        bool bPlayback;
        const char *pcWhat;
    } cases[] = {
        {15.0f, 0.3f, false, "the coprocessor stand-in at its start depth"},
        {8.0f, 0.3f, false, "the coprocessor stand-in, shallow"},
        {30.0f, 0.3f, false, "the coprocessor stand-in, deep"},
        {4.8f, 1.0f, true, "the playback files"},
    };
    for (const CASE &c : cases) {
        SetUp();
        const LOOP loop = Run(c.fSetDepth, c.fRelief, c.bPlayback);
        // Each fish over a known bottom is found in the pings around its
        // crossing of the axis, at its range, and sized as the scene drew it.
        U32 u32Searched = 0;
        U32 u32Found = 0;
        U32 u32SizedRight = 0;
        for (const MARK &fish : loop.vFish) {
            if (fish.bBottomKnown == FALSE) {
                continue;
            }
            ++u32Searched;
            int nSize = -1;
            for (const MARK &found : loop.vFound) {
                if (found.u32Ping + 3 >= fish.u32Ping && found.u32Ping <= fish.u32Ping + 3 &&
                    found.u32Sample + 8 >= fish.u32Sample && found.u32Sample <= fish.u32Sample + 8) {
                    nSize = std::max<int>(nSize, found.u8Size);
                }
            }
            u32Found += nSize >= 0 ? 1 : 0;
            u32SizedRight += nSize == fish.u8Size ? 1 : 0;
        }
        // The scene's bait balls, weeds and thermocline lie off every arch:
        // a symbol there is a false fish.
        const auto nOnArches = std::count_if(loop.vSymbols.begin(), loop.vSymbols.end(), [&](const MARK &s) {
            return std::any_of(loop.vFish.begin(), loop.vFish.end(),
                               [&](const MARK &f) { return bOnArch(s, f, loop.u32PingsPerHalfArch); });
        });
        EXPECT_GE(u32Searched * 3, loop.vFish.size() * 2) << c.pcWhat << ": fish over a known bottom";
        EXPECT_GE(u32Found * 10, u32Searched * 9) << c.pcWhat << ": fish found of " << u32Searched;
        EXPECT_GE(u32SizedRight * 10, u32Found * 8) << c.pcWhat << ": sized right of " << u32Found;
        // Fish that follow each other at one depth share a symbol.
        EXPECT_GE(static_cast<U32>(nOnArches) * 3, u32Searched * 2) << c.pcWhat << ": symbols on the arches";
        EXPECT_LE((loop.vSymbols.size() - nOnArches) * 10, loop.vSymbols.size()) << c.pcWhat << ": false fish";
    }
}

} // namespace
