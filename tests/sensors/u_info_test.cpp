// Box requests of two sensor tasks made at the same moment: each request is
// recorded and placed whole, in a box of its own. Built and run under
// ThreadSanitizer as well (info_requests_tsan).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "h_database.h"
#include "u_info.h"

namespace {

constexpr FOURCHARID kSlots[] = {FCID("SIS1"), FCID("SIS2"), FCID("SIS3"), FCID("SIS4"), FCID("SIS5")};
constexpr FOURCHARID kReadouts[2] = {FCID("BTMP"), FCID("BSPD")};
constexpr int kRounds = 400;

void s_vEmptySlots()
{
    for (FOURCHARID fcid : kSlots) {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(fcid, 0, P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER));
    }
}

// How many slots show the readout.
int s_nShown(FOURCHARID fcidReadout)
{
    int nShown = 0;
    for (FOURCHARID fcid : kSlots) {
        U32 u32 = 0;
        nShown += (H_DATABASE_bFetchU32(fcid, &u32, nullptr, nullptr) && u32 == fcidReadout) ? 1 : 0;
    }
    return nShown;
}

// Two threads (the water-temperature and the speed task) ask for the same
// box at once, round after round; in the last round only one record is
// left. afterRound checks what the round left.
template <typename CHECK>
void s_vRace(int nRecordsBefore, CHECK afterRound)
{
    std::atomic<int> nGo{0};
    std::atomic<int> nDone{0};
    BOOLEAN abResult[2] = {FALSE, FALSE};
    auto sensor = [&](int nSensor) {
        for (int nRound = 1; nRound <= kRounds; ++nRound) {
            while (nGo.load() < nRound) {
                std::this_thread::yield();
            }
            abResult[nSensor] = U_INFO_bDisplayInInfoBox(kReadouts[nSensor], 1);
            nDone.fetch_add(1);
        }
    };
    std::thread first(sensor, 0);
    std::thread second(sensor, 1);
    for (int nRound = 1; nRound <= kRounds; ++nRound) {
        SCOPED_TRACE(testing::Message() << "round " << nRound);
        U_INFO_vReset();
        for (int i = 0; i < nRecordsBefore; ++i) {
            U_INFO_bDisplayInInfoBox(FCID("BVLT"), 5);
        }
        s_vEmptySlots();
        nGo = nRound;
        while (nDone.load() < 2 * nRound) {
            std::this_thread::yield();
        }
        afterRound(abResult);
        if (testing::Test::HasFailure()) {
            nGo = kRounds;
            break;
        }
    }
    first.join();
    second.join();
}

TEST(InfoBoxRequests, TwoSensorsAskingAtOnceGetABoxEach)
{
    s_vRace(0, [](const BOOLEAN (&abResult)[2]) {
        EXPECT_EQ(TRUE, abResult[0]);
        EXPECT_EQ(TRUE, abResult[1]);
        EXPECT_EQ(1, s_nShown(kReadouts[0]));
        EXPECT_EQ(1, s_nShown(kReadouts[1]));
        // Both requests were recorded: placed again, both come back.
        s_vEmptySlots();
        U_INFO_vReinitializeInfoBoxes();
        EXPECT_EQ(1, s_nShown(kReadouts[0]));
        EXPECT_EQ(1, s_nShown(kReadouts[1]));
    });
}

TEST(InfoBoxRequests, TwoSensorsAskingForTheLastRecordGetOneBetweenThem)
{
    s_vRace(4, [](const BOOLEAN (&abResult)[2]) {
        EXPECT_EQ(1, (abResult[0] == TRUE ? 1 : 0) + (abResult[1] == TRUE ? 1 : 0));
        // The list holds five requests, no more: placing them again reads
        // no record beyond its end, and puts back the one that got in.
        s_vEmptySlots();
        U_INFO_vReinitializeInfoBoxes();
        EXPECT_EQ(1, s_nShown(kReadouts[0]) + s_nShown(kReadouts[1]));
    });
}

} // namespace
