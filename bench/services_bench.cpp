// Mailboxes and the application allocator beside their bare equivalents,
// measured in the same run:
//  - a send and receive round trip between two threads through two
//    mailboxes, against a hand-off through two mutex-protected std::deque
//    with condition variables;
//  - allocating and freeing a message block, against malloc and free.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "h_memory.h"
#include "l_mbox.h"
#include "l_utils.h"

namespace {

void s_vInitOnce()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        L_UTILS_vInitKernel();
        H_MEMORY_vFree(H_MEMORY_pvMalloc(1)); // the partitions exist from the first allocation
    });
}

// A message of the size most notices have (a key change, a new-data notice).
struct BENCH_MESSAGE {
    GENERIC_MESSAGE Header;
    U32 au32Payload[4];
};

constexpr MBOX TO_ECHO = M_DEVELOPMENT;
constexpr MBOX TO_CALLER = M_DOWNRIGGER;

// The echo side: receives every message and sends it straight back; a
// message with Cmd CMD_ID_SHUTDOWN ends it.
void s_vMailboxEcho()
{
    for (;;) {
        GENERIC_MESSAGE *msg = L_MBOX_ReceiveWait(TO_ECHO);
        const bool bStop = msg->Cmd == CMD_ID_SHUTDOWN;
        (void)L_MBOX_Send(TO_CALLER, msg, NORMAL_PRIORITY, 0); // the bench's own mailboxes take every message
        if (bStop) {
            return;
        }
    }
}

void BM_MailboxRoundTrip(benchmark::State &state)
{
    s_vInitOnce();
    std::thread echo(s_vMailboxEcho);
    auto *msg = static_cast<BENCH_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(BENCH_MESSAGE)));
    msg->Header.Cmd = CMD_ID_NEW_DATA;
    for (auto _ : state) {
        (void)L_MBOX_Send(TO_ECHO, msg, NORMAL_PRIORITY, 0); // the bench's own mailboxes take every message
        GENERIC_MESSAGE *back = L_MBOX_ReceiveWait(TO_CALLER);
        benchmark::DoNotOptimize(back);
    }
    msg->Header.Cmd = CMD_ID_SHUTDOWN;
    (void)L_MBOX_Send(TO_ECHO, msg, NORMAL_PRIORITY, 0); // as above
    (void)L_MBOX_ReceiveWait(TO_CALLER);                 // the same block, freed below
    echo.join();
    H_MEMORY_vFree(msg);
}
BENCHMARK(BM_MailboxRoundTrip)->UseRealTime();

// The bare equivalent: one deque, mutex and condition per direction.
struct HANDOFF {
    std::mutex mutex;
    std::condition_variable cond;
    std::deque<void *> items;

    void put(void *p)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            items.push_back(p);
        }
        cond.notify_one();
    }
    void *take()
    {
        std::unique_lock<std::mutex> lock(mutex);
        cond.wait(lock, [this] { return !items.empty(); });
        void *p = items.front();
        items.pop_front();
        return p;
    }
};

void BM_DequeRoundTrip(benchmark::State &state)
{
    HANDOFF toEcho;
    HANDOFF toCaller;
    std::thread echo([&] {
        for (;;) {
            void *p = toEcho.take();
            toCaller.put(p);
            if (p == nullptr) {
                return;
            }
        }
    });
    BENCH_MESSAGE msg{};
    for (auto _ : state) {
        toEcho.put(&msg);
        benchmark::DoNotOptimize(toCaller.take());
    }
    toEcho.put(nullptr);
    (void)toCaller.take();
    echo.join();
}
BENCHMARK(BM_DequeRoundTrip)->UseRealTime();

void BM_MessageAllocFree(benchmark::State &state)
{
    s_vInitOnce();
    for (auto _ : state) {
        void *p = H_MEMORY_pvMalloc(sizeof(BENCH_MESSAGE));
        benchmark::DoNotOptimize(p);
        H_MEMORY_vFree(p);
    }
}
BENCHMARK(BM_MessageAllocFree);

void BM_MallocFree(benchmark::State &state)
{
    for (auto _ : state) {
        void *p = std::malloc(sizeof(BENCH_MESSAGE));
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}
BENCHMARK(BM_MallocFree);

} // namespace
