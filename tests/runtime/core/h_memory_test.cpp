// The application allocator: size classes, fall-through, waiting, realloc,
// message disposal and the fatal request.
#include "h_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "l_mem.h"
#include "linuxsvc.h"
#include "message.h"
#include "test_root.h"
#include "test_text.h"

namespace {

// Usable bytes and block count of partitions 1 to 8, as the allocator makes them.
constexpr U32 USABLE[8] = {60, 340, 1024, 4096, 8796, 16384, 131076, 819896};
constexpr U32 COUNT[8] = {4050, 1500, 120, 600, 250, 15, 10, 8};

// The partition number written in front of a block (little-endian).
MAP s_mapOf(const void *pv)
{
    const U8 *p = static_cast<const U8 *>(pv) - 4;
    return static_cast<MAP>(p[0] | (p[1] << 8) | (p[2] << 16) | (p[3] << 24));
}

S32 s_available(MAP map)
{
    return L_MEM_GetAvailable(map);
}

// Every block handed back: each test leaves the partitions as it found them.
void s_freeAll(std::vector<void *> &blocks)
{
    for (void *p : blocks) {
        H_MEMORY_vFree(p);
    }
    blocks.clear();
}

TEST(HMemory, SizeClassesTakeTheSmallestFittingPartition)
{
    struct Case {
        U32 size;
        MAP map;
    };
    const Case cases[] = {
        {0, 1}, {1, 1}, {60, 1}, {61, 2}, {340, 2}, {341, 3}, {1024, 3}, {1025, 4},
        {4096, 4}, {4097, 5}, {8796, 5}, {8797, 6}, {16384, 6}, {16385, 7},
        {131076, 7}, {131077, 8}, {819896, 8},
    };
    for (const Case &c : cases) {
        void *p = H_MEMORY_pvMalloc(c.size);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.map, s_mapOf(p)) << "size " << c.size;
        // The header keeps every block aligned for any type.
        EXPECT_EQ(0U, reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t)) << "size " << c.size;
        // The whole usable size is writable (the sanitizer watches the area).
        std::memset(p, 0xA5, USABLE[c.map - 1]);
        H_MEMORY_vFree(p);
    }
    for (MAP m = 1; m <= 8; ++m) {
        EXPECT_EQ(static_cast<S32>(COUNT[m - 1]), s_available(m)) << "partition " << m;
    }
}

// Blocks are aligned for any type, as malloc's are: structures holding
// doubles and 64-bit integers need 8 bytes on the board, where a misaligned
// NEON store of them faults, and alignment is the C++ rule on both machines.
// Two neighbouring blocks of every partition, filled with such structures.
TEST(HMemory, BlocksHoldDoublesAndSixtyFourBitIntegersAligned)
{
    struct Mixed {
        U8 u8Tag;
        double dValue;
        S64 s64Value;
    };
    for (U32 usable : USABLE) {
        void *blocks[2] = {H_MEMORY_pvMalloc(usable), H_MEMORY_pvMalloc(usable)};
        for (void *p : blocks) {
            ASSERT_EQ(0U, reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t)) << "size " << usable;
            const std::size_t uCount = std::min<std::size_t>(usable / sizeof(Mixed), 64);
            auto *pMixed = static_cast<Mixed *>(p);
            for (std::size_t i = 0; i < uCount; ++i) {
                new (&pMixed[i])
                    Mixed{static_cast<U8>(i), 0.5 * static_cast<double>(i), -(S64{1} << 40) - static_cast<S64>(i)};
            }
            for (std::size_t i = 0; i < uCount; ++i) {
                EXPECT_EQ(0.5 * static_cast<double>(i), pMixed[i].dValue);
                EXPECT_EQ(-(S64{1} << 40) - static_cast<S64>(i), pMixed[i].s64Value);
            }
        }
        H_MEMORY_vFree(blocks[0]);
        H_MEMORY_vFree(blocks[1]);
    }
}

TEST(HMemory, ExhaustedPartitionFallsThroughToTheNextSize)
{
    std::vector<void *> blocks;
    for (U32 i = 0; i < COUNT[0]; ++i) {
        blocks.push_back(H_MEMORY_pvMalloc(20));
        ASSERT_EQ(1, s_mapOf(blocks.back()));
    }
    EXPECT_EQ(0, s_available(1));
    void *p = H_MEMORY_pvMalloc(20);
    EXPECT_EQ(2, s_mapOf(p));
    // Once a small block is back, small requests use it again.
    H_MEMORY_vFree(blocks.back());
    blocks.pop_back();
    void *q = H_MEMORY_pvMalloc(20);
    EXPECT_EQ(1, s_mapOf(q));
    blocks.push_back(q);
    blocks.push_back(p);
    s_freeAll(blocks);
    EXPECT_EQ(static_cast<S32>(COUNT[0]), s_available(1));
    EXPECT_EQ(static_cast<S32>(COUNT[1]), s_available(2));
}

TEST(HMemory, WaitsUntilABlockOfTheFittingPartitionIsFreed)
{
    // Take every block of every partition.
    std::vector<void *> blocks;
    for (void *p = H_MEMORY_pvMallocNoWait(1); p != nullptr; p = H_MEMORY_pvMallocNoWait(1)) {
        blocks.push_back(p);
    }
    U32 total = 0;
    for (U32 c : COUNT) {
        total += c;
    }
    ASSERT_EQ(total, blocks.size());
    EXPECT_EQ(nullptr, H_MEMORY_pvMallocNoWait(100));

    std::atomic<void *> got{nullptr};
    std::thread waiter([&] { got = H_MEMORY_pvMalloc(10); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(nullptr, got.load()) << "the request must wait while every fitting partition is empty";

    // A free block of a larger partition does not end the wait.
    void *large = nullptr;
    for (void *&p : blocks) {
        if (s_mapOf(p) == 2) {
            large = p;
            p = nullptr;
            break;
        }
    }
    H_MEMORY_vFree(large);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(nullptr, got.load());

    // A block of the smallest fitting partition does.
    void *small = blocks.front();
    ASSERT_EQ(1, s_mapOf(small));
    blocks.front() = nullptr;
    H_MEMORY_vFree(small);
    waiter.join();
    EXPECT_EQ(small, got.load());
    blocks.push_back(got.load());
    s_freeAll(blocks);
    for (MAP m = 1; m <= 8; ++m) {
        EXPECT_EQ(static_cast<S32>(COUNT[m - 1]), s_available(m)) << "partition " << m;
    }
}

TEST(HMemory, CallocClearsTheBlock)
{
    // A dirty block first, so that the clearing is seen.
    void *dirty = H_MEMORY_pvMalloc(300);
    std::memset(dirty, 0xFF, 300);
    H_MEMORY_vFree(dirty);
    U8 *p = static_cast<U8 *>(H_MEMORY_pvCalloc(30, 10));
    EXPECT_EQ(dirty, p);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(0, p[i]);
    }
    H_MEMORY_vFree(p);
}

TEST(HMemory, Realloc)
{
    U8 *p = static_cast<U8 *>(H_MEMORY_pvMalloc(60));
    for (int i = 0; i < 60; ++i) {
        p[i] = static_cast<U8>(i);
    }
    EXPECT_EQ(p, H_MEMORY_pvRealloc(p, 50)); // already in the fitting partition

    U8 *grown = static_cast<U8 *>(H_MEMORY_pvRealloc(p, 100));
    ASSERT_NE(p, grown);
    EXPECT_EQ(2, s_mapOf(grown));
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(i, grown[i]);
    }
    EXPECT_EQ(static_cast<S32>(COUNT[0]), s_available(1)); // the old block is free again

    // Shrinking into a smaller partition moves the data too.
    U8 *shrunk = static_cast<U8 *>(H_MEMORY_pvRealloc(grown, 10));
    EXPECT_EQ(1, s_mapOf(shrunk));
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(i, shrunk[i]);
    }
    H_MEMORY_vFree(shrunk);

    void *fresh = H_MEMORY_pvRealloc(nullptr, 2000);
    EXPECT_EQ(4, s_mapOf(fresh));
    H_MEMORY_vFree(fresh);
}

TEST(HMemory, BadFreesChangeNothing)
{
    H_MEMORY_vFree(nullptr);
    U8 *p = static_cast<U8 *>(H_MEMORY_pvMalloc(300));
    ASSERT_EQ(2, s_mapOf(p));
    const S32 before = s_available(2);
    // A pointer inside a block is no block start: refused.
    H_MEMORY_vFree(p + 100);
    EXPECT_EQ(before, s_available(2));
    H_MEMORY_vFree(p);
    EXPECT_EQ(before + 1, s_available(2));
    // Freed twice: the second free is refused, so the block cannot be handed
    // out twice.
    H_MEMORY_vFree(p);
    EXPECT_EQ(before + 1, s_available(2));
}

TEST(HMemory, DumpMailFreesOrAcknowledges)
{
    H_MEMORY_vFree(H_MEMORY_pvMalloc(1)); // the partitions exist from the first allocation
    const S32 before = s_available(1);
    auto *plain = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    std::memset(plain, 0, sizeof(*plain));
    EXPECT_EQ(before - 1, s_available(1));
    H_MEMORY_vDumpMail(plain);
    EXPECT_EQ(before, s_available(1));

    auto *acked = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(GENERIC_MESSAGE)));
    std::memset(acked, 0, sizeof(*acked));
    acked->msghdr.sema = CBUGSEMA;
    (void)L_SEMA_SetPending(CBUGSEMA);
    H_MEMORY_vDumpMail(acked);
    EXPECT_EQ(before - 1, s_available(1)) << "a message with an acknowledge semaphore stays with its sender";
    EXPECT_EQ(0, L_SEMA_WaitTicks(CBUGSEMA, 0));
    EXPECT_EQ(-1, L_SEMA_WaitTicks(CBUGSEMA, 0)) << "acknowledged once";
    H_MEMORY_vFree(acked);
    H_MEMORY_vDumpMail(nullptr);
}

TEST(HMemory, FirstAllocationsFromManyThreadsCreateThePartitionsOnce)
{
    // Meaningful in a fresh process (ctest runs each case alone): eight
    // threads make the first allocation together.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    std::vector<void *> blocks(8);
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            while (!go.load()) {
            }
            blocks[static_cast<std::size_t>(i)] = H_MEMORY_pvMalloc(static_cast<U32>(i * 100));
        });
    }
    go = true;
    for (std::thread &t : threads) {
        t.join();
    }
    // Made once: the eight slots hold the eight partitions and no more.
    static U8 spare[64];
    EXPECT_EQ(-lsMAP_NONE_AVAIL, L_MEM_Create(spare, 8, 8));
    for (void *p : blocks) {
        EXPECT_GE(s_mapOf(p), 1);
        EXPECT_LE(s_mapOf(p), 8);
        H_MEMORY_vFree(p);
    }
}

std::string s_fatalLog()
{
    return test_support::FileText(test_support::DataDir() + "/FATAL.LOG");
}

// A request larger than the largest block ends the process through the
// reset (status 10) after recording the fatal error.
TEST(HMemoryDeathTest, RequestLargerThanTheLargestBlockIsFatal)
{
    struct Case {
        const char *name;
        void (*request)();
    };
    // Each request ends the process before it could return a block.
    const Case cases[] = {
        {"malloc", [] { (void)H_MEMORY_pvMalloc(H_MEMORY_MAX_BLOCK + 1); }},
        {"malloc no wait", [] { (void)H_MEMORY_pvMallocNoWait(H_MEMORY_MAX_BLOCK + 1); }},
        {"realloc", [] { (void)H_MEMORY_pvRealloc(H_MEMORY_pvMalloc(4), H_MEMORY_MAX_BLOCK + 1); }},
        // 0x10000 x 0x10001 wraps to 0x10000 in 32 bits: still far too large.
        {"calloc", [] { (void)H_MEMORY_pvCalloc(0x10000, 0x10001); }},
    };
    for (const Case &c : cases) {
        std::remove((test_support::DataDir() + "/FATAL.LOG").c_str());
        EXPECT_EXIT(c.request(), testing::ExitedWithCode(10), "") << c.name;
        const std::string log = s_fatalLog();
        EXPECT_NE(std::string::npos, log.find("error: Requesting a partition that is too large in "))
            << c.name << ": " << log;
        EXPECT_NE(std::string::npos, log.find("h_memory.cpp at ")) << log;
    }
}

#if defined(__SANITIZE_ADDRESS__)
// Under the address sanitizer the partitions report what the system heap
// would: a block used after it was freed, and a write past a block's usable
// bytes into the padding in front of the next block.
TEST(HMemoryDeathTest, SanitizerSeesUseAfterFreeAndOverruns)
{
    EXPECT_DEATH(
        {
            auto *p = static_cast<volatile U8 *>(H_MEMORY_pvMalloc(100));
            H_MEMORY_vFree(const_cast<U8 *>(p));
            p[0] = 1;
        },
        "use-after-poison");
    EXPECT_DEATH(
        {
            auto *p = static_cast<volatile U8 *>(H_MEMORY_pvMalloc(60));
            p[USABLE[0]] = 1; // the first byte after the block's usable bytes
        },
        "use-after-poison");
}
#endif

} // namespace
