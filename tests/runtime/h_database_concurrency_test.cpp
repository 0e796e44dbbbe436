// The value database under concurrent use: writers, readers, the validity
// poll and subscribers that drain their mailboxes all run at once. Built
// and run under ThreadSanitizer as well (database_tsan in database.cmake).
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"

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
            H_DATABASE_bRegisterForDataWithConditions(s_fcidWriter(nWriter), mbox, TRUE, TRUE, FALSE);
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
                H_DATABASE_bUpdateEverythingU32(fcid, u32Count, P_NORMAL, D_UNKNOWN, nullptr, 3600);
                const U32 u32Priority = (nWriter % 2 == 0) ? P_EXTERNAL_GPS : P_INTERNAL_GPS;
                H_DATABASE_bUpdateEverythingU32(FCID("ISHR"), (nWriter % 2 == 0) ? 1 : 2, u32Priority, D_UNKNOWN,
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

} // namespace
