// Mailboxes: delivery order, the single wake-up signal, acknowledged sends,
// blocking receives and bad numbers.
#include "l_mbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "h_memory.h"
#include "l_mem.h"

namespace {

// A message as the tasks use them: the generic head and one field.
struct TEST_MESSAGE {
    // Must stay the first member: the mailbox hands back a pointer to the head, which is cast to
    // the whole message.
    GENERIC_MESSAGE Header;
    U32 u32Tag; // which message this is
};

// Builds a message in a block from H_MEMORY, since the receiving side gives it back there. After a
// plain send the block belongs to the mailbox and then to the receiver, so the sender must not
// free it.
TEST_MESSAGE *s_newMessage(U32 tag)
{
    auto *msg = static_cast<TEST_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(TEST_MESSAGE)));
    std::memset(msg, 0, sizeof(*msg));
    msg->Header.Cmd = CMD_ID_NEW_DATA;
    msg->u32Tag = tag;
    return msg;
}

U32 s_tagOf(GENERIC_MESSAGE *msg)
{
    // Valid only for messages made by s_newMessage; a bare generic message has no tag behind its
    // head.
    return reinterpret_cast<TEST_MESSAGE *>(msg)->u32Tag;
}

// One mailbox bound to its semaphore, emptied and unbound afterwards.
struct Mailbox : testing::Test {
    static constexpr MBOX BOX = M_DUMMY;
    static constexpr SEMA SEM = SEMA_MBOX_DUMMY;

    void SetUp() override
    {
        ASSERT_EQ(0, L_MBOX_DefineSema(BOX, SEM));
        (void)L_SEMA_SetPending(SEM);
    }
    void TearDown() override
    {
        // A test that stops early can leave messages queued. Draining them returns their blocks
        // and keeps them out of the next test.
        while (GENERIC_MESSAGE *msg = L_MBOX_Receive(BOX)) {
            H_MEMORY_vFree(msg);
        }
        (void)L_MBOX_DefineSema(BOX, 0);
        (void)L_SEMA_SetPending(SEM);
    }
    // Takes a pending signal without waiting: TRUE when there was one.
    static bool signalled() { return L_SEMA_WaitTicks(SEM, 0) == 0; }
};

TEST_F(Mailbox, DeliversByPriorityThenArrivalAndSignalsOnceOnTheEmptyTurn)
{
    // Sends at 3, 1, 3, 2 into an empty mailbox.
    const PRIORITY priorities[] = {3, 1, 3, 2};
    for (U32 i = 0; i < 4; ++i) {
        ASSERT_EQ(0, L_MBOX_Send(BOX, s_newMessage(i), priorities[i], 0));
        // Takes the first signal at once, so the check after the loop can only see one caused by
        // the three later sends.
        if (i == 0) {
            EXPECT_TRUE(signalled()) << "the turn from empty to non-empty signals";
        }
    }
    EXPECT_FALSE(signalled()) << "sends into a non-empty mailbox signal nothing";

    const U32 expectedTags[] = {1, 3, 0, 2}; // priority 1, 2, then both 3 in sending order
    for (U32 tag : expectedTags) {
        GENERIC_MESSAGE *msg = L_MBOX_Receive(BOX);
        ASSERT_NE(nullptr, msg);
        EXPECT_EQ(tag, s_tagOf(msg));
        H_MEMORY_vDumpMail(msg);
    }
    EXPECT_EQ(nullptr, L_MBOX_Receive(BOX));
}

TEST_F(Mailbox, MoreUrgentMessageBecomesTheHeadWithoutASignal)
{
    ASSERT_EQ(0, L_MBOX_Send(BOX, s_newMessage(10), NORMAL_PRIORITY, 0));
    ASSERT_TRUE(signalled());
    // The semaphore fires for the turn to non-empty, not for each message, so a receiver that
    // wakes once must be ready to find several messages, the most urgent first.
    ASSERT_EQ(0, L_MBOX_Send(BOX, s_newMessage(11), EXTREMELY_HIGH_PRIORITY, 0));
    EXPECT_FALSE(signalled());
    GENERIC_MESSAGE *msg = L_MBOX_Receive(BOX);
    EXPECT_EQ(11U, s_tagOf(msg));
    H_MEMORY_vDumpMail(msg);
    msg = L_MBOX_Receive(BOX);
    EXPECT_EQ(10U, s_tagOf(msg));
    H_MEMORY_vDumpMail(msg);
}

TEST_F(Mailbox, SendStampsTheHeader)
{
    TEST_MESSAGE *sent = s_newMessage(5);
    ASSERT_EQ(0, L_MBOX_Send(BOX, sent, LOW_PRIORITY, 0));
    GENERIC_MESSAGE *msg = L_MBOX_Receive(BOX);
    // The same block comes out that went in: the message is passed by pointer, not copied.
    ASSERT_EQ(&sent->Header, msg);
    EXPECT_EQ(LOW_PRIORITY, msg->msghdr.MsgPriority);
    EXPECT_EQ(0, msg->msghdr.sema);
    EXPECT_EQ(L_TASK_GetID(0), msg->msghdr.task);
    // The link is cleared on removal, so the receiver holds no path into the queue.
    EXPECT_EQ(nullptr, msg->msghdr.MsgNext);
    EXPECT_EQ(CMD_ID_NEW_DATA, msg->Cmd);
    H_MEMORY_vDumpMail(msg);
}

TEST_F(Mailbox, EmptyMailboxReturnsNullAtOnce)
{
    EXPECT_EQ(nullptr, L_MBOX_Receive(BOX));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(nullptr, L_MBOX_ReceiveWaitTicks(BOX, 0));
    // A tick is one millisecond, so this call must account for the 20 ms checked below; the call
    // with 0 does not wait.
    EXPECT_EQ(nullptr, L_MBOX_ReceiveWaitTicks(BOX, 20));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

TEST_F(Mailbox, UnboundMailboxQueuesButWakesNobody)
{
    // Number 0 removes the binding. The message is still queued and can be fetched by a receive
    // that does not block.
    ASSERT_EQ(0, L_MBOX_DefineSema(BOX, 0));
    ASSERT_EQ(0, L_MBOX_Send(BOX, s_newMessage(1), NORMAL_PRIORITY, 0));
    EXPECT_FALSE(signalled());
    GENERIC_MESSAGE *msg = L_MBOX_Receive(BOX);
    ASSERT_NE(nullptr, msg);
    H_MEMORY_vDumpMail(msg);
}

TEST_F(Mailbox, BlockingReceiveWakesOnASend)
{
    // Atomic because the receiver thread stores it while this thread reads it.
    std::atomic<GENERIC_MESSAGE *> got{nullptr};
    std::thread receiver([&] { got = L_MBOX_ReceiveWait(BOX); });
    // Gives the receiver time to block. The null check that follows shows that it did not return
    // without a message.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(nullptr, got.load());
    ASSERT_EQ(0, L_MBOX_Send(BOX, s_newMessage(77), NORMAL_PRIORITY, 0));
    receiver.join();
    ASSERT_NE(nullptr, got.load());
    EXPECT_EQ(77U, s_tagOf(got.load()));
    H_MEMORY_vDumpMail(got.load());

    std::thread timed([&] { got = L_MBOX_ReceiveWaitSeconds(BOX, 5); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(0, L_MBOX_Send(BOX, s_newMessage(78), NORMAL_PRIORITY, 0));
    // Until the thread stores its result, got still points to the first message, which is already
    // given up, so the join must come before the load.
    timed.join();
    ASSERT_NE(nullptr, got.load());
    EXPECT_EQ(78U, s_tagOf(got.load()));
    H_MEMORY_vDumpMail(got.load());
}

TEST_F(Mailbox, AcknowledgedSendWaitsForTheReceiverAndKeepsTheBlock)
{
    constexpr SEMA ACK = SEMA_SHUTDOWN_KEYB;
    H_MEMORY_vFree(H_MEMORY_pvMalloc(1)); // the partitions exist from the first allocation
    // Taken before the message is allocated, so that message accounts for the one block missing at
    // the end.
    const S32 freeBefore = L_MEM_GetAvailable(1);
    TEST_MESSAGE *msg = s_newMessage(9);
    std::atomic<bool> handled{false};
    // Needs its own thread, because L_MBOX_SendWait blocks the caller until the message is
    // acknowledged.
    std::thread receiver([&] {
        GENERIC_MESSAGE *got = L_MBOX_ReceiveWait(BOX);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Set before the dump, which releases the sender. In the other order the sender could
        // return and still read false.
        handled = true;
        H_MEMORY_vDumpMail(got); // carries ACK: acknowledged, not freed
    });
    // A stale acknowledgement must not end the wait early.
    (void)L_SEMA_Signal(ACK);
    EXPECT_EQ(0, L_MBOX_SendWait(BOX, msg, SHUTDOWN_PRIORITY, ACK));
    EXPECT_TRUE(handled.load());
    receiver.join();
    // The head may still be read here, because an acknowledged message is not freed by its
    // receiver.
    EXPECT_EQ(ACK, msg->Header.msghdr.sema);
    EXPECT_EQ(freeBefore - 1, L_MEM_GetAvailable(1)) << "the block is the sender's again";
    EXPECT_EQ(-1, L_SEMA_WaitTicks(ACK, 0)) << "the semaphore fired once";
    H_MEMORY_vFree(msg);
}

TEST_F(Mailbox, TimedAcknowledgedSendRunsOutAndLeavesTheMessage)
{
    constexpr SEMA ACK = SEMA_SHUTDOWN_KEYB;
    TEST_MESSAGE *msg = s_newMessage(4);
    // Nobody receives, so the wait ends after 20 ticks with -1. The message stays queued, and the
    // sender must not free or reuse the block until the acknowledgement arrives.
    EXPECT_EQ(-1, L_MBOX_SendWaitTicks(BOX, msg, NORMAL_PRIORITY, ACK, 20));
    // The receiver still gets it and acknowledges it later.
    GENERIC_MESSAGE *got = L_MBOX_Receive(BOX);
    ASSERT_EQ(&msg->Header, got);
    H_MEMORY_vDumpMail(got);
    // The late acknowledgement is still pending. Taking it shows that the receiver has finished,
    // and only then is the block freed.
    EXPECT_EQ(0, L_SEMA_WaitTicks(ACK, 0));
    H_MEMORY_vFree(msg);
}

TEST(LMbox, BadNumbersAndArguments)
{
    // One message serves all the refused calls: a failed send does not take the block, so it is
    // still the caller's to free at the end.
    TEST_MESSAGE *msg = s_newMessage(1);
    // Valid numbers run from 1 to nmboxes, so these are the values just outside both ends and a
    // negative one.
    for (MBOX bad : {0, -1, nmboxes + 1}) {
        EXPECT_EQ(-lsMBOX_INVALID, L_MBOX_Send(bad, msg, NORMAL_PRIORITY, 0));
        EXPECT_EQ(-lsMBOX_INVALID, L_MBOX_SendWait(bad, msg, NORMAL_PRIORITY, SEMA_SHUTDOWN_KEYB));
        EXPECT_EQ(-lsMBOX_INVALID, L_MBOX_DefineSema(bad, 0));
        EXPECT_EQ(nullptr, L_MBOX_Receive(bad));
        EXPECT_EQ(nullptr, L_MBOX_ReceiveWait(bad));
        EXPECT_EQ(nullptr, L_MBOX_ReceiveWaitTicks(bad, 10));
    }
    EXPECT_EQ(-lsMBOX_INVALID, L_MBOX_Send(M_DUMMY, nullptr, NORMAL_PRIORITY, 0));
    EXPECT_EQ(-lsMBOX_INVALID, L_MBOX_SendWaitSeconds(M_DUMMY, nullptr, NORMAL_PRIORITY, SEMA_SHUTDOWN_KEYB, 1));
    // Unlike a mailbox number, a semaphore number of 0 is accepted because it unbinds; only values
    // below 0 or above nsemas are refused.
    EXPECT_EQ(-lsSEMA_INVALID, L_MBOX_DefineSema(M_DUMMY, nsemas + 1));
    EXPECT_EQ(-lsSEMA_INVALID, L_MBOX_DefineSema(M_DUMMY, -1));
    H_MEMORY_vFree(msg);
}

TEST(LMbox, Names)
{
    EXPECT_STREQ("", get_mailbox_name(0));
    EXPECT_STREQ("M_CBUG", get_mailbox_name(1));
    // The table is indexed by mailbox number: 81 is the last name, and anything outside it gives
    // "INVALID".
    EXPECT_STREQ("M_SYSTIME_EDIT", get_mailbox_name(62));
    EXPECT_STREQ("M_SPURL_NETWORKING", get_mailbox_name(81));
    EXPECT_STREQ("INVALID", get_mailbox_name(82));
    EXPECT_STREQ("INVALID", get_mailbox_name(-1));
}

// Several senders at once: nothing is lost, and each sender's messages of
// one priority arrive in the order sent.
TEST(LMboxConcurrency, ConcurrentSendersKeepOrderAndLoseNothing)
{
    constexpr MBOX BOX = M_DEVELOPMENT;
    constexpr int SENDERS = 4;
    constexpr int PER_SENDER = 2000;
    std::vector<std::thread> senders;
    for (int s = 0; s < SENDERS; ++s) {
        senders.emplace_back([s] {
            for (int i = 0; i < PER_SENDER; ++i) {
                // The tag holds both sender and position: message 5 of sender 2 is 2 * 2000 + 5 =
                // 4005, and 4005 / 2000 and 4005 % 2000 give them back.
                TEST_MESSAGE *msg = s_newMessage(static_cast<U32>(s * PER_SENDER + i));
                // Senders 0 and 2 use priority 1, senders 1 and 3 use priority 2. Each keeps to
                // one priority, since order is only promised within it.
                ASSERT_EQ(0, L_MBOX_Send(BOX, msg, static_cast<PRIORITY>(1 + s % 2), 0));
            }
        });
    }
    std::vector<int> next(SENDERS, 0);
    int received = 0;
    while (received < SENDERS * PER_SENDER) {
        // The limit of 5000 ticks turns a lost message into a failure instead of an endless wait.
        GENERIC_MESSAGE *msg = L_MBOX_ReceiveWaitTicks(BOX, 5000);
        ASSERT_NE(nullptr, msg) << "lost after " << received;
        const int tag = static_cast<int>(s_tagOf(msg));
        const int sender = tag / PER_SENDER;
        EXPECT_EQ(next[static_cast<std::size_t>(sender)], tag % PER_SENDER);
        // Continues from the tag just received, so one gap is reported once and does not fail
        // every later message of that sender.
        next[static_cast<std::size_t>(sender)] = tag % PER_SENDER + 1;
        H_MEMORY_vDumpMail(msg);
        ++received;
    }
    for (std::thread &t : senders) {
        t.join();
    }
    // All expected messages have been counted, so anything left would be a duplicate.
    EXPECT_EQ(nullptr, L_MBOX_Receive(BOX));
}

} // namespace
