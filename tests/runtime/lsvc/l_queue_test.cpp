// Queues: state semaphores, full and empty codes, wrap-around, caller
// buffers, purge and the blocking forms.
#include "l_queue.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Q_SOUND (width 2, depth 16) with a semaphore on each of its conditions.
struct Queue : testing::Test {
    static constexpr QUEUE Q = Q_SOUND;
    static constexpr U32 DEPTH = 16;
    // Indexed by condition number: SetUp walks it from QNE to QE and fired() looks up its
    // semaphore here, so the order must follow the conditions.
    static constexpr SEMA SEMAS[QCOND_COUNT] = {CBUGSEMA, CBUGSEMA2, SEMA_FINE_TIMER0, SEMA_FINE_TIMER1};

    void SetUp() override
    {
        // Brings back the configured width and depth, since a case may redefine the queue with
        // other elements or a buffer of its own.
        ASSERT_EQ(0, QUEUE_Init());
        for (S32 c = QNE; c <= QE; ++c) {
            ASSERT_EQ(0, L_QUEUE_DefineSema(Q, SEMAS[c], c));
            (void)L_SEMA_SetPending(SEMAS[c]);
        }
    }
    void TearDown() override
    {
        (void)QUEUE_Init();
        // The semaphores belong to the whole process, so a signal left behind would be taken by a
        // later case that uses the same number.
        for (SEMA s : SEMAS) {
            (void)L_SEMA_SetPending(s);
        }
    }
    // Takes a pending signal of a condition's semaphore: TRUE when there was one.
    static bool fired(QUEUE_CONDITION c) { return L_SEMA_WaitTicks(SEMAS[c], 0) == 0; }
    // The queue copies its element width from the address given, so these two helpers fit the
    // configured width of 2. Cases that redefine the queue with wider elements call the L_QUEUE
    // functions directly.
    static S32 put(U16 v) { return L_QUEUE_Put(Q, &v); }
    static S32 get(U16 &v) { return L_QUEUE_Get(Q, &v); }
};

TEST_F(Queue, FillingSignalsNotEmptyFirstAndFullLast)
{
    ASSERT_EQ(0, put(0));
    // Testing the semaphore also consumes its signal, so the second not-empty check further down
    // can succeed only through a later put.
    EXPECT_TRUE(fired(QNE));
    // Puts 1 to 14, which makes 15 elements with the first one, one short of full.
    for (U16 i = 1; i < DEPTH - 1; ++i) {
        ASSERT_EQ(0, put(i));
    }
    EXPECT_FALSE(fired(QF)) << "not full yet";
    ASSERT_EQ(0, put(static_cast<U16>(DEPTH - 1)));
    EXPECT_TRUE(fired(QF));
    EXPECT_TRUE(fired(QNE)) << "every put signals not-empty (coalescing while pending)";
    EXPECT_EQ(-lsQUEUE_FULL, put(99));
    // The refused put of 99 must not have been counted.
    EXPECT_EQ(static_cast<S32>(DEPTH), L_QUEUE_Inquire(Q));
}

TEST_F(Queue, EmptyingSignalsNotFullFirstAndEmptyLast)
{
    for (U16 i = 0; i < DEPTH; ++i) {
        ASSERT_EQ(0, put(i));
    }
    U16 v = 0;
    // This get takes the queue from 16 to 15 elements, the one step that signals not-full.
    ASSERT_EQ(0, get(v));
    EXPECT_EQ(0, v);
    EXPECT_TRUE(fired(QNF));
    // Fourteen more gets leave a single element, so neither condition may fire before the last
    // get.
    for (U16 i = 1; i < DEPTH - 1; ++i) {
        ASSERT_EQ(0, get(v));
    }
    EXPECT_FALSE(fired(QNF)) << "only the get from a full queue signals not-full";
    EXPECT_FALSE(fired(QE));
    ASSERT_EQ(0, get(v));
    EXPECT_EQ(DEPTH - 1, v);
    EXPECT_TRUE(fired(QE));
    EXPECT_EQ(-lsQUEUE_EMPTY, get(v));
}

TEST_F(Queue, ElementsKeepTheirOrderAcrossTheWrap)
{
    U16 v = 0;
    U16 next = 0;
    U16 expect = 0;
    // Offsets the ring by 10, then runs three times round it.
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(0, put(next++));
        ASSERT_EQ(0, get(v));
        // The two counters run in step: next numbers the puts and expect the gets, so a lost,
        // doubled or swapped element shows up at once.
        ASSERT_EQ(expect++, v);
    }
    for (int round = 0; round < 3; ++round) {
        // Starting at offset 10, a round of 16 fills slots 10 to 15 and then 0 to 9, so every
        // round crosses the end of the ring.
        for (U32 i = 0; i < DEPTH; ++i) {
            ASSERT_EQ(0, put(next++));
        }
        // The counter next is not advanced, because a refused value must not appear among the
        // elements read afterwards.
        EXPECT_EQ(-lsQUEUE_FULL, put(next));
        for (U32 i = 0; i < DEPTH; ++i) {
            ASSERT_EQ(0, get(v));
            ASSERT_EQ(expect++, v);
        }
        EXPECT_EQ(-lsQUEUE_EMPTY, get(v));
    }
}

TEST_F(Queue, CallersBufferWithElementsAlreadyPresent)
{
    std::array<U32, 8> buffer = {100, 101, 102, 0, 0, 0, 0, 0};
    // The last argument is the number of elements already in the buffer, which can be read without
    // any put.
    ASSERT_EQ(0, L_QUEUE_Define(Q, sizeof(U32), 8, buffer.data(), 3));
    EXPECT_EQ(3, L_QUEUE_Inquire(Q));
    U32 v = 0;
    for (U32 expected : {100U, 101U, 102U}) {
        ASSERT_EQ(0, L_QUEUE_Get(Q, &v));
        EXPECT_EQ(expected, v);
    }
    EXPECT_EQ(-lsQUEUE_EMPTY, L_QUEUE_Get(Q, &v));
    const U32 w = 7;
    ASSERT_EQ(0, L_QUEUE_Put(Q, &w));
    // The three elements present took slots 0 to 2, so the next put lands in slot 3 although the
    // queue is empty by then.
    EXPECT_EQ(7U, buffer[3]) << "puts continue in the caller's buffer";

    // A count beyond the depth is taken as a full queue, never more.
    ASSERT_EQ(0, L_QUEUE_Define(Q, sizeof(U32), 8, buffer.data(), 50));
    EXPECT_EQ(8, L_QUEUE_Inquire(Q));
    EXPECT_EQ(-lsQUEUE_FULL, L_QUEUE_Put(Q, &w));
}

TEST_F(Queue, PointerElementsUseThePointerWidth)
{
    // The ping descriptors travel as pointers: a queue of pointer-wide
    // elements carries them whole on a 64-bit host.
    int descriptors[3] = {};
    std::array<int *, 12> storage{};
    ASSERT_EQ(0, L_QUEUE_Define(Q_PING, sizeof(int *), 12, storage.data(), 0));
    for (int *p : {&descriptors[0], &descriptors[1], &descriptors[2]}) {
        // The address of the pointer is passed, so the queue copies the pointer itself and not the
        // int it points to.
        ASSERT_EQ(0, L_QUEUE_Put(Q_PING, &p));
    }
    for (int *expected : {&descriptors[0], &descriptors[1], &descriptors[2]}) {
        int *p = nullptr;
        ASSERT_EQ(0, L_QUEUE_Get(Q_PING, &p));
        EXPECT_EQ(expected, p);
    }
}

TEST_F(Queue, PurgeSignalsOnlyWhenItDropsSomething)
{
    EXPECT_EQ(0, L_QUEUE_Purge(Q));
    EXPECT_FALSE(fired(QE)) << "an empty queue is left alone";
    for (U16 i = 0; i < DEPTH; ++i) {
        ASSERT_EQ(0, put(i));
    }
    EXPECT_EQ(0, L_QUEUE_Purge(Q));
    EXPECT_EQ(0, L_QUEUE_Inquire(Q));
    // Purging a full queue makes it not full and empty in one step, so both conditions are
    // signalled.
    EXPECT_TRUE(fired(QNF));
    EXPECT_TRUE(fired(QE));
    U16 v = 0;
    EXPECT_EQ(-lsQUEUE_EMPTY, get(v));
    // A put and a get after the purge show that the ring's positions still agree with each other.
    ASSERT_EQ(0, put(42));
    ASSERT_EQ(0, get(v));
    EXPECT_EQ(42, v);
}

TEST_F(Queue, BlockingFormsWaitForRoomAndForData)
{
    U16 v = 0;
    // Zero ticks is a plain try. A wait that runs out gives the same code as the call that does
    // not wait, not a time-out code of its own.
    EXPECT_EQ(-lsQUEUE_EMPTY, L_QUEUE_GetWaitTicks(Q, &v, 0));
    EXPECT_EQ(-lsQUEUE_EMPTY, L_QUEUE_GetWaitTicks(Q, &v, 20));

    // The value 1 stands for "still blocked": the calls made here return 0 or a negative code.
    std::atomic<S32> result{1};
    std::thread getter([&] {
        U16 got = 0;
        result = L_QUEUE_GetWait(Q, &got);
        EXPECT_EQ(5, got);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(1, result.load());
    ASSERT_EQ(0, put(5));
    getter.join();
    EXPECT_EQ(0, result.load());

    for (U16 i = 0; i < DEPTH; ++i) {
        ASSERT_EQ(0, put(i));
    }
    const U16 extra = 500;
    EXPECT_EQ(-lsQUEUE_FULL, L_QUEUE_PutWaitTicks(Q, &extra, 20));
    // Set back before the thread starts, since result holds 0 from the getter.
    result = 1;
    std::thread putter([&] { result = L_QUEUE_PutWait(Q, &extra); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(1, result.load());
    // Makes room for one element, which the blocked put fills, so the queue ends full again with
    // 16.
    ASSERT_EQ(0, get(v));
    putter.join();
    EXPECT_EQ(0, result.load());
    EXPECT_EQ(static_cast<S32>(DEPTH), L_QUEUE_Inquire(Q));

    std::thread seconds([&] { result = L_QUEUE_PutWaitSeconds(Q, &extra, 5); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(0, get(v));
    seconds.join();
    EXPECT_EQ(0, result.load());
    ASSERT_EQ(0, L_QUEUE_Purge(Q));
    EXPECT_EQ(-lsQUEUE_EMPTY, L_QUEUE_GetWaitSeconds(Q, &v, 0));
}

TEST(LQueue, BadNumbersAndArguments)
{
    U32 v = 0;
    // Valid numbers start at 1, so these are the two just below the range and the one just above
    // it.
    for (QUEUE bad : {0, -1, nqueues + 1}) {
        EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Put(bad, &v));
        EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Get(bad, &v));
        EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_GetWaitTicks(bad, &v, 10));
        EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Define(bad, 4, 4, nullptr, 0));
        EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_DefineSema(bad, 0, QNE));
        EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Purge(bad));
        EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Inquire(bad));
    }
    // The conditions are numbered 0 to 3; these two calls try the neighbours on both sides.
    EXPECT_EQ(-lsQCOND_INVALID, L_QUEUE_DefineSema(Q_SOUND, CBUGSEMA, 4));
    EXPECT_EQ(-lsQCOND_INVALID, L_QUEUE_DefineSema(Q_SOUND, CBUGSEMA, -1));
    EXPECT_EQ(-lsSEMA_INVALID, L_QUEUE_DefineSema(Q_SOUND, nsemas + 1, QNE));
    EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Define(Q_SOUND, 0, 16, nullptr, 0));
    EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Define(Q_SOUND, 2, 0, nullptr, 0));
    // 0x10000 * 0x10000 is 2^32, which would be 0 if cut to 32 bits; the code expected here shows
    // that it is not taken for an empty buffer.
    EXPECT_EQ(-lsQUEUE_NO_MEMORY, L_QUEUE_Define(Q_SOUND, 0x10000, 0x10000, nullptr, 0))
        << "a buffer of 4 GiB is not made";
    EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Put(Q_SOUND, &v)) << "no buffer after the failed definition";
    EXPECT_EQ(-lsQUEUE_INVALID, L_QUEUE_Put(Q_SOUND, nullptr));
    // The failed definition left Q_SOUND without a buffer, and this case has no fixture to restore
    // it for the next one.
    EXPECT_EQ(0, QUEUE_Init());
}

TEST(LQueue, ConfiguredQueuesWorkWithoutADefinition)
{
    ASSERT_EQ(0, QUEUE_Init());
    const U16 in = 0xBEEF;
    U16 out = 0;
    ASSERT_EQ(0, L_QUEUE_Put(Q_RECEIVE_UART0, &in));
    ASSERT_EQ(0, L_QUEUE_Get(Q_RECEIVE_UART0, &out));
    EXPECT_EQ(in, out);
    EXPECT_STREQ("Q_RECEIVE_UART0", get_queue_name(Q_RECEIVE_UART0));
    EXPECT_STREQ("Q_JSON_MSG", get_queue_name(13));
    EXPECT_STREQ("", get_queue_name(0));
    EXPECT_STREQ("INVALID", get_queue_name(14));
}

// A producer and a consumer through the blocking forms: every element
// arrives once and in order.
TEST(LQueueConcurrency, ProducerAndConsumerThroughBlockingCalls)
{
    ASSERT_EQ(0, QUEUE_Init());
    constexpr U32 COUNT = 20000;
    std::thread producer([] {
        for (U32 i = 0; i < COUNT; ++i) {
            // A failed assertion leaves just this lambda; the consumer then notices through its
            // bounded wait.
            ASSERT_EQ(0, L_QUEUE_PutWait(Q_JSON_MSG, &i));
        }
    });
    for (U32 i = 0; i < COUNT; ++i) {
        U32 v = 0;
        // The bound turns a stalled producer into a failure after 5000 ticks instead of a hang.
        ASSERT_EQ(0, L_QUEUE_GetWaitTicks(Q_JSON_MSG, &v, 5000));
        ASSERT_EQ(i, v);
    }
    producer.join();
    // Read after the join, when no further put can come: as many elements were taken as were put.
    EXPECT_EQ(0, L_QUEUE_Inquire(Q_JSON_MSG));
}

} // namespace
