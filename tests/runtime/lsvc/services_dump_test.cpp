// The table dumps of queues, mailboxes and memory partitions, in the formats
// the debugging aids print, and their place in the dump an interrupt makes.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <unistd.h>

#include "h_memory.h"
#include "l_mbox.h"
#include "l_mem.h"
#include "l_queue.h"
#include "log_me.h"

namespace {

// Takes a plain function pointer, so a dump can be passed by name as long as it needs no
// arguments. The capture swallows standard output until it is fetched, so the dump's text comes
// back as a string instead of reaching the test log.
std::string s_capture(void (*dump)())
{
    testing::internal::CaptureStdout();
    dump();
    return testing::internal::GetCapturedStdout();
}

// Every expected line must appear, each after the one before.
void s_expectLinesInOrder(const std::string &out, std::initializer_list<const char *> lines)
{
    std::size_t at = 0;
    for (const char *line : lines) {
        const std::size_t found = out.find(line, at);
        // ASSERT in a void helper leaves only the helper, so after a missing line the calling test
        // still runs on to its own cleanup.
        ASSERT_NE(std::string::npos, found) << "missing \"" << line << "\" in:\n" << out;
        // The next search starts behind this match, so the order is enforced and one piece of text
        // cannot satisfy two entries. Text between matches is skipped, which lets the lists name
        // only a few rows of a table.
        at = found + std::strlen(line);
    }
}

// Three puts without a reader must show as count 3, and the semaphore bound for QNE as number 91,
// while conditions without a semaphore print 0.
TEST(ServicesDump, Queues)
{
    ASSERT_EQ(0, QUEUE_Init());
    ASSERT_EQ(0, L_QUEUE_DefineSema(Q_SOUND, SEMA_FINE_TIMER0, QNE));
    const U16 v = 1;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(0, L_QUEUE_Put(Q_SOUND, &v));
    }
    const std::string out = s_capture(L_QUEUE_Debug);
    s_expectLinesInOrder(out, {
        "queue information (13 total)\r\n",
        " 01 Q_TRANSMIT_UART0: width 1 depth 128 count 0 QNE 0 QNF 0 QF 0 QE 0 mutex.lock 0\r\n",
        " 11 Q_SOUND: width 2 depth 16 count 3 QNE 91 QNF 0 QF 0 QE 0 mutex.lock 0\r\n",
        " 13 Q_JSON_MSG: width 4 depth 200 count 0",
    });
    // Empties the queue again and clears the semaphore, so that the three values left unread do
    // not reach later tests in the same process.
    ASSERT_EQ(0, QUEUE_Init());
    (void)L_SEMA_SetPending(SEMA_FINE_TIMER0);
}

// The message sent second is expected first: its priority 1 goes ahead of priority 3, so the
// listing follows priority and not sending order. A message sent with semaphore 0 prints an empty
// name.
TEST(ServicesDump, MailboxesWithTheirWaitingMessages)
{
    ASSERT_EQ(0, L_MBOX_DefineSema(M_DUMMY, SEMA_MBOX_DUMMY));
    auto *first = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    auto *second = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    ASSERT_EQ(0, L_MBOX_Send(M_DUMMY, first, NORMAL_PRIORITY, SEMA_SHUTDOWN_KEYB));
    ASSERT_EQ(0, L_MBOX_Send(M_DUMMY, second, EXTREMELY_HIGH_PRIORITY, 0));
    const std::string out = s_capture(L_MBOX_Debug);
    s_expectLinesInOrder(out, {
        "mbox information (81 total)\r\n",
        " 01 M_CBUG: sema #0 () mutex.lock 0\r\n",
        " 03 M_DUMMY: sema #36 (SEMA_MBOX_DUMMY) mutex.lock 0\r\n",
        "    msg #1: sema 0 () priority 1 task 72 (MAINTHREAD)\r\n",
        "    msg #2: sema 103 (SEMA_SHUTDOWN_KEYB) priority 3 task 72 (MAINTHREAD)\r\n",
        " 04 M_DISPLAY: sema #0 () mutex.lock 0\r\n",
        " 81 M_SPURL_NETWORKING:",
    });
    // One receive for each message sent. The receiver owns the block it gets, so it is freed here,
    // and the mailbox is empty before its semaphore is unbound.
    H_MEMORY_vFree(L_MBOX_Receive(M_DUMMY));
    H_MEMORY_vFree(L_MBOX_Receive(M_DUMMY));
    (void)L_MBOX_DefineSema(M_DUMMY, 0);
    (void)L_SEMA_SetPending(SEMA_MBOX_DUMMY);
}

TEST(ServicesDump, PartitionsWithTheOwnersOfTakenBlocks)
{
    H_MEMORY_vFree(H_MEMORY_pvMalloc(1)); // the partitions exist from the first allocation
    void *a = H_MEMORY_pvMalloc(10);
    void *b = H_MEMORY_pvMalloc(10);
    H_MEMORY_vFree(a); // block 1 free again, block 2 taken
    const std::string out = s_capture(L_MEM_Debug);
    // The block size is asked for at run time, so the expected line does not depend on a fixed
    // size. The string built from it must outlive the check, which only gets its c_str().
    const std::string size1 = std::to_string(L_MEM_GetBlockSize(1));
    const std::string p1 = " 01 INVALID: available 4049 size " + size1 + " max 4050 mutex.lock 0\r\n";
    s_expectLinesInOrder(out, {
        "memory block information (0 static 8 dynamic)\r\n",
        p1.c_str(),
        "    blk #2 owned by task #72 (MAINTHREAD)\r\n",
        " 02 INVALID: available 1500 size ",
        " 08 INVALID: available 8 size ",
    });
    EXPECT_EQ(std::string::npos, out.find("blk #1 owned")) << "free blocks are not listed";
    // Freed only after the dump, since this block is the one that makes 4049 of 4050 available and
    // gives the owner line.
    H_MEMORY_vFree(b);
}

// An interrupt dumps every table to standard error, the services' tables
// after the kernel's, and ends the process with status 2.
TEST(ServicesDumpDeathTest, InterruptDumpsAllTablesAndEndsWithStatus2)
{
    // The statement runs in a child process, so the signal ends only that child, and the pattern
    // is matched against the child's standard error. The endless pause keeps the statement from
    // returning before the handler has ended the process, as a return would fail the test.
    EXPECT_EXIT(
        {
            log_me("before the interrupt"); // the first line installs the handlers
            H_MEMORY_vFree(H_MEMORY_pvMalloc(1));
            ::raise(SIGINT);
            for (;;) {
                ::pause();
            }
        },
        testing::ExitedWithCode(2),
        "run time [0-9]+\\.[0-9]{6} accumulated time [0-9]+\\.[0-9]{6}.*"
        "task information \\(72 total\\).*"
        "timer information.*semaphore information \\(317 total\\).*"
        "queue information \\(13 total\\).*01 Q_TRANSMIT_UART0: width 1 depth 128.*"
        "mutex information \\(117 total\\).*"
        "mbox information \\(81 total\\).*01 M_CBUG: sema.*"
        "memory block information \\(0 static 8 dynamic\\).*01 INVALID: available.*"
        "exit from file .* status 2");
}

} // namespace
