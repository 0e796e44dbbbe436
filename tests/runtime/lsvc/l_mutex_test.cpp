// Resources: nesting codes, ownership, busy and timed locks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "kernel_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(LMutexTest, InvalidNumbersAreRefusedByEveryCall)
{
    for (RESOURCE res : {0, -1, nres + 1}) {
        SCOPED_TRACE(res);
        EXPECT_EQ(L_MUTEX_LockWait(res), -lsMUTEX_INVALID);
        EXPECT_EQ(L_MUTEX_Lock(res), -lsMUTEX_INVALID);
        EXPECT_EQ(L_MUTEX_LockTime(res, 10), -lsMUTEX_INVALID);
        EXPECT_EQ(L_MUTEX_Unlock(res), -lsMUTEX_INVALID);
        EXPECT_EQ(L_MUTEX_GetOwnerTaskID(res), -lsMUTEX_INVALID);
    }
}

// Every lock, nested or not, is paired with one unlock; the codes say how
// deep the caller is.
TEST(LMutexTest, NestingCodesOfOneOwner)
{
    struct STEP {
        bool bLock;
        S32 expected;
    };
    const STEP steps[] = {
        {true, lsSUCCESS},       {true, -lsMUTEX_NESTED},  {true, -lsMUTEX_NESTED},
        {false, -lsMUTEX_NESTED}, {false, -lsMUTEX_NESTED}, {false, lsSUCCESS},
        {false, -lsMUTEX_BUSY},  // unlock of a free resource
    };
    int i = 0;
    for (const STEP &step : steps) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(step.bLock ? L_MUTEX_LockWait(RES_MENU) : L_MUTEX_Unlock(RES_MENU), step.expected);
    }
    EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_MENU), 0);
}

// The table dump shows the owner, the depth and whether the mutex is held.
TEST(LMutexTest, DumpShowsOwnerDepthAndHeldState)
{
    auto dumpLine = [] {
        testing::internal::CaptureStdout();
        L_MUTEX_Debug();
        const std::string out = testing::internal::GetCapturedStdout();
        const std::size_t at = out.find(get_mutex_name(RES_MENU));
        return at == std::string::npos ? out : out.substr(at, out.find('\r', at) - at);
    };
    ASSERT_EQ(L_MUTEX_LockWait(RES_MENU), lsSUCCESS);
    ASSERT_EQ(L_MUTEX_LockWait(RES_MENU), -lsMUTEX_NESTED);
    const std::string me = std::to_string(L_TASK_GetID(0));
    EXPECT_EQ(dumpLine(), std::string(get_mutex_name(RES_MENU)) + ": task #" + me + " (" +
                              get_task_name(L_TASK_GetID(0)) + ") nest 2 mutex.lock 1");
    L_MUTEX_Unlock(RES_MENU);
    L_MUTEX_Unlock(RES_MENU);
    EXPECT_EQ(dumpLine(), std::string(get_mutex_name(RES_MENU)) + ": task #0 (" + get_task_name(0) +
                              ") nest 0 mutex.lock 0");
}

// A task holds RES_NAV_DATA until told to let go; meanwhile the main thread
// (task 72) is refused or waits.
TEST(LMutexTest, AnotherTaskIsRefusedOrWaitsWhileItIsHeld)
{
    std::atomic<S32> lockResult{1};
    ASSERT_EQ(KTEST_s32Start(NAVTASK,
                             [&] {
                                 lockResult = L_MUTEX_LockWait(RES_NAV_DATA);
                                 L_SEMA_Signal(SEMA_DATA_COMPLETE);
                                 L_SEMA_WaitTicks(SEMA_USER_TEST, 10000);
                                 EXPECT_EQ(L_MUTEX_Unlock(RES_NAV_DATA), lsSUCCESS);
                                 L_SEMA_Signal(SEMA_DATA_COMPLETE);
                             }),
              lsSUCCESS);
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_DATA_COMPLETE, 5000), lsSUCCESS);
    ASSERT_EQ(lockResult.load(), lsSUCCESS);
    EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_NAV_DATA), NAVTASK);

    EXPECT_EQ(L_MUTEX_Lock(RES_NAV_DATA), -lsMUTEX_BUSY);
    EXPECT_EQ(L_MUTEX_LockTime(RES_NAV_DATA, 0), -lsMUTEX_BUSY);
    auto start = Clock::now();
    EXPECT_EQ(L_MUTEX_LockTime(RES_NAV_DATA, 60), -lsMUTEX_BUSY);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(60));
    EXPECT_EQ(L_MUTEX_Unlock(RES_NAV_DATA), -lsMUTEX_BUSY) << "not the owner";
    EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_NAV_DATA), NAVTASK) << "a foreign unlock released it";

    L_SEMA_Signal(SEMA_USER_TEST);
    EXPECT_EQ(L_MUTEX_LockTime(RES_NAV_DATA, 5000), lsSUCCESS);
    EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_NAV_DATA), MAINTHREAD);
    EXPECT_EQ(L_MUTEX_Unlock(RES_NAV_DATA), lsSUCCESS);
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_DATA_COMPLETE, 5000), lsSUCCESS);
}

// Threads that are no task are owners of their own (they all count as task
// 72 only in the owner's task number): while one holds a resource, another
// is refused or waits and cannot release it; then it takes the resource,
// nested as its owner, and the first finds it busy in turn.
TEST(LMutexTest, ThreadsThatAreNoTaskAreOwnersOfTheirOwn)
{
    ASSERT_EQ(L_MUTEX_LockWait(RES_NAV_DATA), lsSUCCESS);
    ASSERT_EQ(L_MUTEX_LockWait(RES_NAV_DATA), -lsMUTEX_NESTED);
    std::vector<S32> other;
    std::thread([&] {
        other = {L_MUTEX_Lock(RES_NAV_DATA), L_MUTEX_LockTime(RES_NAV_DATA, 20), L_MUTEX_Unlock(RES_NAV_DATA)};
    }).join();
    EXPECT_EQ(other, (std::vector<S32>{-lsMUTEX_BUSY, -lsMUTEX_BUSY, -lsMUTEX_BUSY}));
    EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_NAV_DATA), MAINTHREAD);
    EXPECT_EQ(L_MUTEX_Unlock(RES_NAV_DATA), -lsMUTEX_NESTED) << "the other thread released a level";
    EXPECT_EQ(L_MUTEX_Unlock(RES_NAV_DATA), lsSUCCESS);

    std::atomic<int> nStep{0};
    std::vector<S32> holder;
    std::thread thread([&] {
        holder = {L_MUTEX_LockWait(RES_NAV_DATA), L_MUTEX_LockWait(RES_NAV_DATA)};
        nStep = 1;
        while (nStep.load() != 2) {
            std::this_thread::yield();
        }
        holder.push_back(L_MUTEX_Unlock(RES_NAV_DATA));
        holder.push_back(L_MUTEX_Unlock(RES_NAV_DATA));
    });
    while (nStep.load() != 1) {
        std::this_thread::yield();
    }
    EXPECT_EQ(L_MUTEX_Lock(RES_NAV_DATA), -lsMUTEX_BUSY);
    EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_NAV_DATA), MAINTHREAD);
    nStep = 2;
    thread.join();
    EXPECT_EQ(holder, (std::vector<S32>{lsSUCCESS, -lsMUTEX_NESTED, -lsMUTEX_NESTED, lsSUCCESS}));
    EXPECT_EQ(L_MUTEX_GetOwnerTaskID(RES_NAV_DATA), 0);
}

TEST(LMutexTest, TimedLockOfAFreeResourceSucceedsAtOnce)
{
    EXPECT_EQ(L_MUTEX_LockTime(RES_ALARM, 0), lsSUCCESS);
    EXPECT_EQ(L_MUTEX_Lock(RES_ALARM), -lsMUTEX_NESTED);
    EXPECT_EQ(L_MUTEX_Unlock(RES_ALARM), -lsMUTEX_NESTED);
    EXPECT_EQ(L_MUTEX_Unlock(RES_ALARM), lsSUCCESS);
}

// Two tasks take turns on one resource many times; the counter it guards
// never sees both at once.
TEST(LMutexTest, ExclusionBetweenTasks)
{
    constexpr int ROUNDS = 5000;
    int guarded = 0;
    std::atomic<bool> overlap{false};
    std::atomic<int> inside{0};
    auto body = [&] {
        for (int i = 0; i < ROUNDS; ++i) {
            L_MUTEX_LockWait(RES_PING);
            if (inside.fetch_add(1) != 0) {
                overlap = true;
            }
            ++guarded;
            inside.fetch_sub(1);
            L_MUTEX_Unlock(RES_PING);
        }
        L_SEMA_Signal(L_TASK_GetID(0) == PINGTASK ? SEMA_FINE_TIMER0 : SEMA_FINE_TIMER1);
    };
    ASSERT_EQ(KTEST_s32Start(PINGTASK, body), lsSUCCESS);
    ASSERT_EQ(KTEST_s32Start(PROCESSTASK, body), lsSUCCESS);
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_FINE_TIMER0, 20000), lsSUCCESS);
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_FINE_TIMER1, 20000), lsSUCCESS);
    EXPECT_FALSE(overlap.load());
    EXPECT_EQ(guarded, 2 * ROUNDS);
}

} // namespace
