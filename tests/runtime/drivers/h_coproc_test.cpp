// The coprocessor transfer's reply-size rule and the analog refresh.
#include "h_coproc.h"
#include "h_database.h"
#include "host_devices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// These tests drive the coprocessor transfer through one shared buffer. Block writes a transmit
// block into it, a SEND_TO_COPROC call makes the driver derive the reply size from that block, and
// RECEIVE_FROM_COPROC calls then read frames back into the same buffer. The driver keeps its state
// from one test to the next, so the order of the calls matters. The last test uses a received
// frame to trigger the analog refresh and checks the values in the database.
struct SEQ {
    U32 u32Samples;
    U16 u16Noise;
};

// Builds a transmit block in the shared buffer, field by field.
void Block(const std::vector<SEQ> &vSeq, U8 u8Count)
{
    U8 *p = gpu8NonCachedDataBlock;
    // Clears what an earlier block or a received frame left behind, since both use this buffer.
    std::fill(p, p + H_COPROC_BLOCK_BYTES, 0);
    for (std::size_t k = 0; k < vSeq.size(); ++k) {
        // Sequences lie 34 bytes apart, so four of them fill bytes 0 to 135 and the count at byte
        // 140 lies beyond them.
        U8 *pSeq = p + k * 34;
        pSeq[1] = 200; // kHz
        pSeq[22] = 26;
        for (int i = 0; i < 4; ++i) {
            // Low byte first: 1000 samples (0x3E8) are stored as E8 03 00 00.
            pSeq[23 + i] = static_cast<U8>(vSeq[k].u32Samples >> (8 * i));
        }
        pSeq[27] = static_cast<U8>(vSeq[k].u16Noise);
        pSeq[28] = static_cast<U8>(vSeq[k].u16Noise >> 8);
    }
    // The count is independent of the vector's length, so a test can claim more sequences than a
    // block holds.
    p[140] = u8Count;
}

class CoprocTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { H_COPROC_vInitialize(); }
};

TEST_F(CoprocTest, BootsAndOpensTheDevices)
{
    ASSERT_NE(gpu8NonCachedDataBlock, nullptr);
    EXPECT_TRUE(H_COPROC_bCoprocessorReady());
    EXPECT_EQ(HOST_SONAR_u32BootBytes(), H_COPROC_BOOT_IMAGE_BYTES);
    EXPECT_FALSE(opt_noadc);
}

TEST_F(CoprocTest, ReplySizeFollowsTheBlocks)
{
    // In order: the noise part of the size never shrinks.
    struct {
        // The size is the largest sample count plus the largest noise count so far plus 38. The
        // first case gives 6000 + 80 + 38 = 6118; the second keeps the 80 and gives 3000 + 80 + 38
        // = 3118.
        std::vector<SEQ> vSeq;
        U8 u8Count;
        U32 u32Want;
    } const cases[] = {
        {{{4000, 50}, {6000, 80}}, 2, 6118},
        {{{3000, 20}}, 1, 3118},
        {{}, 0, 3118}, // no sequence: the size stays
        {{{100, 10}, {200, 10}, {300, 10}, {400, 10}, {90000, 90}}, 255, 400 + 80 + 38}, // four at most
        {{{100000, 50}}, 1, H_COPROC_BUFFER_BYTES}, // never beyond the buffer
    };
    for (const auto &c : cases) {
        Block(c.vSeq, c.u8Count);
        EXPECT_EQ(H_COPROC_s32Transfer(gpu8NonCachedDataBlock, H_COPROC_BUFFER_BYTES, SEND_TO_COPROC), -1);
        EXPECT_EQ(H_COPROC_u32ReplySize(), c.u32Want) << "count " << int(c.u8Count);
    }
}

TEST_F(CoprocTest, ReceiveReadsOneFrame)
{
    Block({{1000, 50}, {500, 50}}, 2);
    H_COPROC_s32Transfer(gpu8NonCachedDataBlock, H_COPROC_BUFFER_BYTES, SEND_TO_COPROC);
    // The device frame is 38 + 1000 + 50; the driver asks for its own (larger) size.
    EXPECT_EQ(H_COPROC_s32Transfer(gpu8NonCachedDataBlock, H_COPROC_BUFFER_BYTES, RECEIVE_FROM_COPROC), 1088);
    EXPECT_EQ(gpu8NonCachedDataBlock[4 + 23], 1000 & 0xFF) << "first sequence first";
    EXPECT_EQ(H_COPROC_s32Transfer(gpu8NonCachedDataBlock, H_COPROC_BUFFER_BYTES, RECEIVE_FROM_COPROC), 1088);
    EXPECT_EQ(gpu8NonCachedDataBlock[4 + 23], 500 & 0xFF);
    EXPECT_EQ(H_COPROC_s32Transfer(gpu8NonCachedDataBlock, 0, COPROC_INVALID), -1);
}

TEST_F(CoprocTest, FramesRefreshTheAnalogKeysAtMostEvery500ms)
{
    HOST_ADC_vSet(0, 2096);
    HOST_ADC_vSet(1, 2304);
    HOST_ADC_vSet(2, 0x0FCF);
    // Outlasts the 500 ms limit, so a refresh made by an earlier test can't suppress this one.
    std::this_thread::sleep_for(std::chrono::milliseconds(550));
    Block({{100, 10}}, 1);
    H_COPROC_s32Transfer(gpu8NonCachedDataBlock, H_COPROC_BUFFER_BYTES, SEND_TO_COPROC);
    ASSERT_GE(H_COPROC_s32Transfer(gpu8NonCachedDataBlock, H_COPROC_BUFFER_BYTES, RECEIVE_FROM_COPROC), 9);
    U32 u32Value = 0;
    BOOLEAN bValid = FALSE;
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("AD05"), &u32Value, &bValid, nullptr));
    // Readings are stored shifted left by four bits: 2096 becomes 33536, and 0x0FCF becomes
    // 0xFCF0.
    EXPECT_EQ(u32Value, 2096u << 4);
    EXPECT_TRUE(bValid);
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("AD00"), &u32Value, &bValid, nullptr));
    EXPECT_EQ(u32Value, 2304u << 4);
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("AD02"), &u32Value, &bValid, nullptr));
    EXPECT_EQ(u32Value, 0xFCF0u);
    // Again within 500 ms: nothing is read.
    HOST_ADC_vSet(0, 100);
    H_COPROC_vReadAdcInputs();
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("AD05"), &u32Value, &bValid, nullptr));
    EXPECT_EQ(u32Value, 2096u << 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(550));
    H_COPROC_vReadAdcInputs();
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("AD05"), &u32Value, &bValid, nullptr));
    EXPECT_EQ(u32Value, 100u << 4);
    HOST_ADC_vSet(0, 2096);
}

} // namespace
