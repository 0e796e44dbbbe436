// Tasks: identity, start, priorities, ending and restarting.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "kernel_test_support.h"
#include "t_configured_out.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits until a task's thread handle is 0 (it has ended); false after 60 s.
bool s_bEnds(TASK task)
{
    auto start = Clock::now();
    // A handle of 0 also stands for a task that has not been started, so call this only after its
    // start has returned.
    while (L_TASK_GetThread(task) != 0) {
        if (Clock::now() - start > std::chrono::seconds(60)) { // a bound for a hang, not a time to keep
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(LTaskTest, ThreadsThatAreNoTaskAreTask72)
{
    // The argument 0 asks for the calling thread; a handle asks for the thread it names.
    EXPECT_EQ(L_TASK_GetID(0), MAINTHREAD);
    EXPECT_EQ(L_TASK_GetID(pthread_self()), MAINTHREAD);
    std::atomic<TASK> helperId{0};
    // A lambda that is passed as a plain function pointer cannot capture, so the result travels
    // through the void pointer.
    pthread_t helper = L_UTILS_threadCreateSimpleThread(
        "helper",
        [](void *pv) -> void * {
            static_cast<std::atomic<TASK> *>(pv)->store(L_TASK_GetID(0));
            return nullptr;
        },
        &helperId);
    ASSERT_NE(helper, 0U);
    // The join makes sure that the helper has stored its number before it is read.
    pthread_join(helper, nullptr);
    EXPECT_EQ(helperId.load(), MAINTHREAD);
    EXPECT_STREQ(get_task_name(MAINTHREAD), "MAINTHREAD");
    EXPECT_STREQ(get_task_name(0), "");
    EXPECT_STREQ(get_task_name(ntasks + 2), "INVALID");
    EXPECT_STREQ(get_task_name(-1), "INVALID");
}

TEST(LTaskTest, ATaskKnowsItselfAndOthersKnowItByItsThread)
{
    std::atomic<TASK> selfId{0};
    std::atomic<pthread_t> selfThread{0};
    ASSERT_EQ(KTEST_s32Start(NAVTASK,
                             [&] {
                                 selfId = L_TASK_GetID(0);
                                 selfThread = pthread_self();
                                 // Sent after both stores, so the main thread reads finished
                                 // values once its wait succeeds.
                                 L_SEMA_Signal(SEMA_DATA_COMPLETE);
                                 // Keeps the task alive while its handle is looked up in both
                                 // directions and a second start is tried.
                                 L_SEMA_Wait(SEMA_USER_TEST);
                             }),
              lsSUCCESS);
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_DATA_COMPLETE, 5000), lsSUCCESS);
    EXPECT_EQ(selfId.load(), NAVTASK);
    EXPECT_EQ(L_TASK_GetThread(NAVTASK), selfThread.load());
    EXPECT_EQ(L_TASK_GetID(selfThread.load()), NAVTASK);
    EXPECT_EQ(KTEST_s32Start(NAVTASK, [] {}), -lsTASK_START) << "a running task is started twice";
    L_SEMA_Signal(SEMA_USER_TEST);
    // Also leaves NAVTASK free for the cases after this one.
    EXPECT_TRUE(s_bEnds(NAVTASK)) << "the thread of a returned entry is still shown";
}

TEST(LTaskTest, NumbersOutsideTheTableAreRefused)
{
    for (TASK task : {-1, ntasks + 2, 1000}) {
        SCOPED_TRACE(task);
        EXPECT_EQ(L_TASK_Start(task), -lsTASK_INVALID);
        EXPECT_EQ(L_TASK_SetPriority(task, 50), -lsTASK_INVALID);
        EXPECT_EQ(L_TASK_Terminate(task), -lsTASK_INVALID);
        EXPECT_EQ(L_TASK_LockMutex(task), -lsTASK_INVALID);
        EXPECT_EQ(L_TASK_SignalConditional(task), -lsTASK_INVALID);
    }
    // Task 72 names the main thread: accepted, but it is not started.
    EXPECT_EQ(L_TASK_SetPriority(MAINTHREAD, 100), lsSUCCESS);
    // The same number that is accepted for a priority is refused here, with the start code and not
    // the invalid-number code.
    EXPECT_EQ(L_TASK_Start(MAINTHREAD), -lsTASK_START);
}

TEST(LTaskTest, ADisabledTaskIsNotStarted)
{
    std::atomic<bool> ran{false};
    // Tasks are numbered from 1 and this table from 0, hence the offset of one.
    task_disabled[ALARMTASK - 1] = 1;
    // Starting a disabled task still reports success, so the flag and the thread handle have to
    // show that nothing ran.
    EXPECT_EQ(KTEST_s32Start(ALARMTASK, [&] { ran = true; }), lsSUCCESS);
    task_disabled[ALARMTASK - 1] = 0;
    // Gives a body that was started by mistake time to set the flag.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(ran.load());
    EXPECT_EQ(L_TASK_GetThread(ALARMTASK), 0U);
}

// On Linux the time-sharing policy has no priorities: every number maps to
// host priority 0, so every task reads back as 100 and stays time-shared.
TEST(LTaskTest, PrioritiesMapToTheTimeSharedPolicy)
{
    // The rest of the case relies on this: with no priority above 0, the host has nothing to tell
    // the tasks apart by.
    ASSERT_LE(sched_get_priority_max(SCHED_OTHER), 0);
    for (TASK task : {UARTTASK, MENUTASK, NMEATASK, SPURLNETWORKTASK}) {
        EXPECT_EQ(L_TASK_GetPriority(task), 100) << task;
    }
    std::atomic<int> policy{-1};
    ASSERT_EQ(KTEST_s32Start(CHARTTASK,
                             [&] {
                                 // Holds the task until the priority has been changed, so the
                                 // policy it reads is the one in force after the change.
                                 L_SEMA_Wait(SEMA_USER_TEST);
                                 sched_param param;
                                 int p = -1;
                                 pthread_getschedparam(pthread_self(), &p, &param);
                                 policy = p;
                                 L_SEMA_Signal(SEMA_DATA_COMPLETE);
                             }),
              lsSUCCESS);
    EXPECT_EQ(L_TASK_SetPriority(CHARTTASK, 2), lsSUCCESS);
    // The requested 2 is not read back; the answer is derived from the host priority, as it is for
    // the other tasks.
    EXPECT_EQ(L_TASK_GetPriority(CHARTTASK), 100);
    L_SEMA_Signal(SEMA_USER_TEST);
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_DATA_COMPLETE, 5000), lsSUCCESS);
    EXPECT_EQ(policy.load(), SCHED_OTHER);
}

// Ending another task is cooperative: it leaves its body at its kernel wait,
// and can be started again afterwards.
TEST(LTaskTest, AnotherTaskEndsAtItsWaitAndCanBeRestarted)
{
    std::atomic<bool> passedWait{false};
    ASSERT_EQ(KTEST_s32Start(PCCTASK,
                             [&] {
                                 L_SEMA_Signal(SEMA_DATA_COMPLETE);
                                 L_SEMA_Wait(SEMA_USER_TEST);
                                 passedWait = true;
                             }),
              lsSUCCESS);
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_DATA_COMPLETE, 5000), lsSUCCESS);
    auto start = Clock::now();
    // The task signals before it waits, so that signal alone does not prove it has reached the
    // wait. Polling for its waiter mark does.
    while (L_SEMA_GetWaitingTaskID(SEMA_USER_TEST) != PCCTASK && Clock::now() - start < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(L_TASK_Terminate(PCCTASK), lsSUCCESS);
    // The handle is already 0 when the call returns, without a further wait for the thread.
    EXPECT_EQ(L_TASK_GetThread(PCCTASK), 0U);
    std::atomic<bool> secondRun{false};
    start = Clock::now();
    S32 restarted = -1;
    // A start may be refused for a moment while the old thread is still leaving, so it is tried
    // again for up to 5 seconds.
    while ((restarted = KTEST_s32Start(PCCTASK, [&] { secondRun = true; })) != lsSUCCESS &&
           Clock::now() - start < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(restarted, lsSUCCESS);
    EXPECT_TRUE(s_bEnds(PCCTASK));
    EXPECT_TRUE(secondRun.load());
    EXPECT_FALSE(passedWait.load()) << "the ended task went on past its wait";
    // The broken-off wait must not leave the task registered, or the next waiter would meet a
    // conflict.
    EXPECT_EQ(L_SEMA_GetWaitingTaskID(SEMA_USER_TEST), -lsSEMA_PENDING);
}

// Many starts in a row: every body runs once and every thread ends.
TEST(LTaskTest, EveryStartedBodyRuns)
{
    std::atomic<int> order{0};
    // Set to full size before the first start, so each body writes an element of its own without a
    // lock. A value of -1 means that the body did not run.
    std::vector<int> seen(g_KTEST_Tasks.size(), -1);
    for (size_t i = 0; i < g_KTEST_Tasks.size(); ++i) {
        // The index is captured by value because the loop moves on while the body may still have
        // to run.
        ASSERT_EQ(KTEST_s32Start(g_KTEST_Tasks[i], [&, i] { seen[i] = order.fetch_add(1); }), lsSUCCESS);
    }
    // All bodies must have ended before their elements are read below.
    for (TASK task : g_KTEST_Tasks) {
        EXPECT_TRUE(s_bEnds(task)) << task;
    }
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], 0) << "body of task " << g_KTEST_Tasks[i] << " did not run";
    }
}

// A new task that starts another at once, before its own starter has seen it
// run, must not take its starter's wake-up.
TEST(LTaskTest, ATaskStartingAnotherAtOnceLeavesEveryStarterWoken)
{
    // The starter's outcome: empty while it runs, then "" or what went wrong.
    std::atomic<const char *> outcome{nullptr};
    // The starts run on a thread of their own, so that the main thread can notice one that hangs.
    std::thread starter([&] {
        // Repeated because the clash depends on timing and a single round may miss it.
        for (int i = 0; i < 30; ++i) {
            std::atomic<bool> last{false};
            if (KTEST_s32Start(NAVTASK,
                               [&] {
                                   // The results of the inner starts are not looked at; a refusal
                                   // there shows up as a last task that never ran.
                                   KTEST_s32Start(CHARTTASK, [&] { KTEST_s32Start(NMEATASK, [&] { last = true; }); });
                               }) != lsSUCCESS) {
                outcome = "a start was refused";
                return;
            }
            // The order follows the chain. Once NAVTASK has ended, its start of CHARTTASK has
            // returned, so a handle of 0 then means ended and not yet to be started; the same
            // holds for the next link.
            for (TASK task : {NAVTASK, CHARTTASK, NMEATASK}) {
                if (!s_bEnds(task)) {
                    outcome = "a started task did not end";
                    return;
                }
            }
            if (!last) {
                outcome = "the last task of the chain never ran";
                return;
            }
        }
        // Set after all 30 rounds, so the empty text means that none of them failed.
        outcome = "";
    });
    // A start that never returns leaves the starter hanging: the bound only
    // tells that apart from a busy machine's slow starts.
    const auto start = Clock::now();
    while (outcome.load() == nullptr && Clock::now() - start < std::chrono::seconds(120)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (outcome.load() == nullptr) {
        // Joining would hang along with the starter, and destroying a thread object that is still
        // joinable would end the program.
        starter.detach();
        FAIL() << "a start never returned";
    }
    starter.join();
    EXPECT_STREQ("", outcome.load());
}

TEST(LTaskTest, TaskBodyEntryLineFormat)
{
    // The capture has to begin before the start and be read after the task has ended, or part of
    // its output could be missed.
    testing::internal::CaptureStdout();
    ASSERT_EQ(KTEST_s32Start(INFOTASK, [] { L_TASK_LOG_ENTRY(); }), lsSUCCESS);
    EXPECT_TRUE(s_bEnds(INFOTASK));
    std::string out = testing::internal::GetCapturedStdout();
    // The function name is that of a lambda's call operator because the entry line is written from
    // inside one. The bracketed number and the LWP ID change between runs, so any digits match.
    EXPECT_THAT(out, testing::ContainsRegex("10 INFOTASK \\[[0-9]+\\]operator\\(\\): LWP ID [0-9]+\r\n"));
}

} // namespace
