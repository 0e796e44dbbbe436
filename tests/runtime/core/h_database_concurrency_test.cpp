// The value database under concurrent use: writers, readers, the validity
// poll and subscribers that drain their mailboxes all run at once. Built
// and run under ThreadSanitizer as well (database_tsan in database.cmake).
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_mutex.h"
#include "l_task.h"

namespace {

constexpr int kWriters = 4;
constexpr U32 kWrites = 3000;
constexpr MBOX kSubscribers[] = {M_DUMMY, M_CBUG};

FOURCHARID s_fcidWriter(int nWriter)
{
    return FCID("IW00") + (static_cast<FOURCHARID>('0' + nWriter) << 24);
}

TEST(DatabaseConcurrencyTest, WritersReadersAndSubscribersAtOnce)
{
    H_DATABASE_vInit();
    for (MBOX mbox : kSubscribers) {
        while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(mbox)) {
            H_MEMORY_vDumpMail(pMsg);
        }
        for (int nWriter = 0; nWriter < kWriters; nWriter++) {
            EXPECT_TRUE(H_DATABASE_bRegisterForDataWithConditions(s_fcidWriter(nWriter), mbox, TRUE, TRUE, FALSE));
        }
    }

    std::atomic<bool> bWritersDone{false};
    std::atomic<int> nOrderErrors{0};
    std::vector<std::thread> threads;

    // Each writer counts its own key up; the contested key is written by a
    // strong and a weak source, and the weak one must never get through.
    for (int nWriter = 0; nWriter < kWriters; nWriter++) {
        threads.emplace_back([nWriter] {
            const FOURCHARID fcid = s_fcidWriter(nWriter);
            for (U32 u32Count = 1; u32Count <= kWrites; u32Count++) {
                EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(fcid, u32Count, P_NORMAL, D_UNKNOWN, nullptr, 3600));
                const U32 u32Priority = (nWriter % 2 == 0) ? P_EXTERNAL_GPS : P_INTERNAL_GPS;
                // Writers of two ranks race for one key: the weaker one's writes are refused while the
                // stronger owns it, by design; the checks below look at the owner that is left.
                (void)H_DATABASE_bUpdateEverythingU32(FCID("ISHR"), (nWriter % 2 == 0) ? 1 : 2, u32Priority, D_UNKNOWN,
                                                      nullptr, DB_TIMEOUT_NEVER);
            }
        });
    }
    // Readers: a key's value never goes backwards.
    for (int nReader = 0; nReader < 2; nReader++) {
        threads.emplace_back([&] {
            U32 au32Last[kWriters] = {};
            while (!bWritersDone.load()) {
                for (int nWriter = 0; nWriter < kWriters; nWriter++) {
                    U32 u32Value = 0;
                    if (H_DATABASE_bFetchU32(s_fcidWriter(nWriter), &u32Value, nullptr, nullptr)) {
                        if (u32Value < au32Last[nWriter]) {
                            nOrderErrors++;
                        }
                        au32Last[nWriter] = u32Value;
                    }
                }
                MULTI_FETCH_CONTROL_STRUCTURE control{};
                control.cMatch = 'I';
                while (H_DATABASE_bFetchNextBeginningWith(&control)) {
                }
            }
        });
    }
    threads.emplace_back([&] {
        while (!bWritersDone.load()) {
            H_DATABASE_vSendAllInvalidData();
            std::this_thread::yield();
        }
    });

    // Subscribers: the notices of one key arrive in the order of the writes.
    std::vector<std::map<FOURCHARID, U32>> received(std::size(kSubscribers));
    std::vector<std::thread> subscribers;
    for (size_t nSub = 0; nSub < std::size(kSubscribers); nSub++) {
        subscribers.emplace_back([&, nSub] {
            std::map<FOURCHARID, U32> last;
            for (;;) {
                GENERIC_MESSAGE *pMsg = L_MBOX_ReceiveWaitTicks(kSubscribers[nSub], 50);
                if (pMsg == nullptr) {
                    if (bWritersDone.load()) {
                        break;
                    }
                    continue;
                }
                const auto *pNew = reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg);
                if (pNew->dbValue.u32Val <= last[pNew->FourCharId]) {
                    nOrderErrors++;
                }
                last[pNew->FourCharId] = pNew->dbValue.u32Val;
                received[nSub][pNew->FourCharId]++;
                H_MEMORY_vDumpMail(pMsg);
            }
        });
    }

    for (int nWriter = 0; nWriter < kWriters; nWriter++) {
        threads[static_cast<size_t>(nWriter)].join();
    }
    bWritersDone = true;
    for (std::thread &thread : threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
    for (std::thread &thread : subscribers) {
        thread.join();
    }

    EXPECT_EQ(0, nOrderErrors.load());
    U32 u32Shared = 0;
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("ISHR"), &u32Shared, nullptr, nullptr));
    // The weak source can only have been first; once the strong one wrote,
    // it held the key for good.
    EXPECT_EQ(1u, u32Shared);
    U32 u32Delivered = 0;
    for (size_t nSub = 0; nSub < std::size(kSubscribers); nSub++) {
        for (int nWriter = 0; nWriter < kWriters; nWriter++) {
            U32 u32Last = 0;
            H_DATABASE_bFetchU32(s_fcidWriter(nWriter), &u32Last, nullptr, nullptr);
            EXPECT_EQ(kWrites, u32Last);
            u32Delivered += received[nSub][s_fcidWriter(nWriter)];
        }
    }
    // Every change was either delivered or counted as dropped (a subscriber
    // that falls behind may see the allocator run dry).
    EXPECT_EQ(std::size(kSubscribers) * kWriters * kWrites, u32Delivered + H_DATABASE_u32DroppedNotices());
}

// ---- A task that holds RES_DATABASE around several writes

// Two related keys that the writer task changes as one, round by round.
constexpr FOURCHARID kPairFirst = FCID("IPRA");
constexpr FOURCHARID kPairSecond = FCID("IPRB");
constexpr U32 kRounds = 20;
// Readers: the test's own thread (no task) and the chart task. Their
// fetches go through different paths of the database's lock.
constexpr size_t kReaders = 2;
constexpr size_t kReaderHelper = 0;
constexpr size_t kReaderTask = 1;

struct PAIR_ROUND {
    U32 u32Second; // fetched first, while the writer is half-way
    U32 u32First;
    bool bWriterHeldLock; // RES_DATABASE was the writer's just before the fetch
};

std::array<std::atomic<U32>, kReaders> s_au32ReadyFor{};   // round each reader waits for
std::atomic<U32> s_u32HalfWritten{0};                     // round whose first key is written
std::atomic<int> s_nTasksDone{0};
std::array<std::array<PAIR_ROUND, kRounds + 1>, kReaders> s_aRounds{};

void s_vWaitUntil(const std::atomic<U32> &value, U32 u32Wanted)
{
    while (value.load() < u32Wanted) {
        std::this_thread::yield();
    }
}

// Writer: in each round, once every reader is ready, the first key is
// written under RES_DATABASE, then the lock is held a while before the
// second key gets the same round number.
void s_vPairWriter()
{
    for (U32 u32Round = 1; u32Round <= kRounds; u32Round++) {
        for (const std::atomic<U32> &readyFor : s_au32ReadyFor) {
            s_vWaitUntil(readyFor, u32Round);
        }
        L_MUTEX_LockWait(RES_DATABASE);
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(kPairFirst, u32Round, P_NORMAL));
        s_u32HalfWritten = u32Round;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(kPairSecond, u32Round, P_NORMAL));
        L_MUTEX_Unlock(RES_DATABASE);
    }
}

// Reader: as soon as a round is half-written, fetches the second key (the
// one not yet written), then the first.
void s_vPairReader(size_t nReader)
{
    for (U32 u32Round = 1; u32Round <= kRounds; u32Round++) {
        s_au32ReadyFor[nReader] = u32Round;
        s_vWaitUntil(s_u32HalfWritten, u32Round);
        PAIR_ROUND &round = s_aRounds[nReader][u32Round];
        round.bWriterHeldLock = (L_MUTEX_GetOwnerTaskID(RES_DATABASE) == NAVTASK);
        H_DATABASE_bFetchU32(kPairSecond, &round.u32Second, nullptr, nullptr);
        H_DATABASE_bFetchU32(kPairFirst, &round.u32First, nullptr, nullptr);
    }
}

} // namespace

// Task bodies of this test (the real ones live in other subsystems).
void T_NAV_vMain()
{
    s_vPairWriter();
    s_nTasksDone++;
}

void T_CHART_vMain()
{
    s_vPairReader(kReaderTask);
    s_nTasksDone++;
}

namespace {

// A fetch made while a task holds RES_DATABASE half-way through changing two
// keys waits for the lock, and then sees both new values: never the new
// first key beside the old second one.
TEST(DatabaseConcurrencyTest, FetchWaitsForATaskThatChangesSeveralKeysUnderTheLock)
{
    H_DATABASE_vInit();
    for (std::atomic<U32> &readyFor : s_au32ReadyFor) {
        readyFor = 0;
    }
    s_u32HalfWritten = 0;
    s_nTasksDone = 0;
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(kPairFirst, 0, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(kPairSecond, 0, P_NORMAL));

    ASSERT_EQ(lsSUCCESS, L_TASK_Start(NAVTASK));
    ASSERT_EQ(lsSUCCESS, L_TASK_Start(CHARTTASK));
    s_vPairReader(kReaderHelper);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (s_nTasksDone.load() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(2, s_nTasksDone.load()) << "the writer or the reader task did not finish";

    for (size_t nReader = 0; nReader < kReaders; nReader++) {
        int nOverlaps = 0;
        for (U32 u32Round = 1; u32Round <= kRounds; u32Round++) {
            const PAIR_ROUND &round = s_aRounds[nReader][u32Round];
            SCOPED_TRACE(testing::Message() << "reader " << nReader << " round " << u32Round);
            EXPECT_EQ(u32Round, round.u32Second);
            EXPECT_EQ(u32Round, round.u32First);
            nOverlaps += round.bWriterHeldLock ? 1 : 0;
        }
        // The reader did fetch while the writer was half-way (else the
        // values above prove nothing).
        EXPECT_GT(nOverlaps, 0) << "reader " << nReader;
    }
}

} // namespace
