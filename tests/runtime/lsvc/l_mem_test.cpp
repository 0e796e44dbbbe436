// The partition layer: creation, first-free allocation, owners, frees that
// do not name a block, and waiting for a block.
#include "l_mem.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// A small partition over a test buffer: 4 blocks of 32 bytes.
struct SmallPartition : testing::Test {
    static constexpr U32 BLOCK = 32;
    static constexpr U32 BLOCKS = 4;
    alignas(16) std::array<U8, BLOCK * BLOCKS> body{};
    // Members are initialised in declaration order, so body already exists when the partition is
    // laid over it. Every case built on this fixture creates a partition of its own and so uses up
    // a slot.
    MAP map = L_MEM_Create(body.data(), BLOCK, BLOCKS);

    // With i equal to BLOCKS this gives body + 128, one past the end, which serves as an address
    // to compare or to offer to a free.
    U8 *block(U32 i) { return body.data() + i * BLOCK; }
};

TEST(LMem, CreateRefusesEmptyArguments)
{
    U8 body[64];
    // Each call spoils one argument and leaves the other two usable (16 * 4 fits the 64 bytes), so
    // a refusal points at that argument.
    EXPECT_EQ(-lsMAP_INVALID, L_MEM_Create(nullptr, 16, 4));
    EXPECT_EQ(-lsMAP_INVALID, L_MEM_Create(body, 0, 4));
    EXPECT_EQ(-lsMAP_INVALID, L_MEM_Create(body, 16, 0));
}

TEST_F(SmallPartition, HandsOutTheFirstFreeBlock)
{
    ASSERT_GT(map, 0);
    EXPECT_EQ(static_cast<S32>(BLOCK), L_MEM_GetBlockSize(map));
    EXPECT_EQ(block(0), L_MEM_Allocate(map));
    EXPECT_EQ(block(1), L_MEM_Allocate(map));
    EXPECT_EQ(block(2), L_MEM_Allocate(map));
    EXPECT_EQ(0, L_MEM_Free(map, block(0)));
    // Blocks 0 and 3 are free here: 0 was just given back and 3 has not been taken yet. A search
    // that went on from the last allocation would return 3.
    EXPECT_EQ(block(0), L_MEM_Allocate(map)) << "the first free block, not the next one";
    EXPECT_EQ(block(3), L_MEM_Allocate(map));
    EXPECT_EQ(nullptr, L_MEM_Allocate(map));
    EXPECT_EQ(0, L_MEM_GetAvailable(map));
}

TEST_F(SmallPartition, FreeOfAnythingButATakenBlockStartIsRefused)
{
    // Block 0 is the one taken block, so block(2) in the table is a correct block start that fails
    // just because it is free.
    U8 *p = static_cast<U8 *>(L_MEM_Allocate(map));
    ASSERT_EQ(block(0), p);
    struct Case {
        const char *what;
        void *ptr;
    };
    U8 outside[8];
    const Case cases[] = {
        {"inside a block", p + 1},
        {"past the last block", block(BLOCKS)},
        {"before the partition", body.data() - BLOCK},
        {"elsewhere", outside},
        {"null", nullptr},
        {"a free block", block(2)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(-lsMAP_CROSSED, L_MEM_Free(map, c.ptr)) << c.what;
    }
    // The six refused frees must leave the count alone: 4 blocks less the one taken is 3.
    EXPECT_EQ(static_cast<S32>(BLOCKS - 1), L_MEM_GetAvailable(map));
    EXPECT_EQ(0, L_MEM_Free(map, p));
    EXPECT_EQ(-lsMAP_CROSSED, L_MEM_Free(map, p)) << "freed twice";
    EXPECT_EQ(static_cast<S32>(BLOCKS), L_MEM_GetAvailable(map));
}

TEST(LMem, BadPartitionNumbers)
{
    for (MAP bad : {0, -1, 9, 1000}) {
        EXPECT_EQ(nullptr, L_MEM_Allocate(bad));
        // The waiting forms must refuse a bad number at once; blocking here would hang the whole
        // program.
        EXPECT_EQ(nullptr, L_MEM_AllocateWait(bad));
        EXPECT_EQ(nullptr, L_MEM_AllocateWaitTicks(bad, 10));
        EXPECT_EQ(-lsMAP_INVALID, L_MEM_Free(bad, nullptr));
        EXPECT_EQ(-lsMAP_INVALID, L_MEM_GetBlockSize(bad));
    }
    EXPECT_STREQ("", get_memory_name(0));
    EXPECT_STREQ("INVALID", get_memory_name(1));
}

TEST_F(SmallPartition, WaitEndsWhenABlockIsFreed)
{
    // With all four blocks taken, the waits below cannot be met until a block is freed.
    for (U32 i = 0; i < BLOCKS; ++i) {
        ASSERT_NE(nullptr, L_MEM_Allocate(map));
    }
    EXPECT_EQ(nullptr, L_MEM_AllocateWaitTicks(map, 0));
    EXPECT_EQ(nullptr, L_MEM_AllocateWaitTicks(map, 30));

    std::atomic<void *> got{nullptr};
    std::thread waiter([&] { got = L_MEM_AllocateWait(map); });
    // The pause gives the waiter time to block. A thread that starts late still leaves got null,
    // so a slow machine does not fail the check below.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(nullptr, got.load());
    EXPECT_EQ(0, L_MEM_Free(map, block(2)));
    waiter.join();
    EXPECT_EQ(block(2), got.load());

    // The variable got still holds block 2 from the first wait, so freeing a different block shows
    // that this wait returned its own result.
    std::thread timed([&] { got = L_MEM_AllocateWaitSeconds(map, 5); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(0, L_MEM_Free(map, block(1)));
    timed.join();
    EXPECT_EQ(block(1), got.load());
}

// Partitions are never given back: the slots are used up in a child (a
// death test's), so that the cases after it in this program still find one.
TEST(LMem, NinthPartitionFindsNoSlot)
{
    // The child may inherit partitions made by earlier cases, so fewer than 8 creations can
    // succeed; what counts is that the ninth fails. The text goes to stderr because the death test
    // matches its pattern there.
    EXPECT_EXIT(
        {
            static U8 bodies[9][64];
            S32 last = 0;
            int made = 0;
            for (auto &body : bodies) {
                last = L_MEM_Create(body, 16, 4);
                if (last > 0) {
                    ++made;
                }
            }
            std::fprintf(stderr, "made %d, the last %d\n", made, static_cast<int>(last));
            std::exit(made <= 8 && last == -lsMAP_NONE_AVAIL ? 0 : 1);
        },
        testing::ExitedWithCode(0), "made");
}

} // namespace
