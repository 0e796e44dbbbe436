// The simulated coprocessor answers each transmit block with frames of the
// sequences in slot order, sized 38 + largest samples + largest noise.
#include "host_devices.h"
#include "platform_dev.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <fcntl.h>

namespace {

struct SEQ {
    U8 u8Channel;
    U16 u16Khz;
    U32 u32Samples;
    U16 u16Noise;
};

// A transmit block, field by field as the ping task lays it out.
std::vector<U8> Block(const std::vector<SEQ> &vSeq, U8 u8Count)
{
    std::vector<U8> v(141, 0);
    for (std::size_t k = 0; k < vSeq.size() && k < 4; ++k) {
        U8 *p = &v[k * 34];
        p[0] = vSeq[k].u8Channel;
        p[1] = static_cast<U8>(vSeq[k].u16Khz);
        p[2] = static_cast<U8>(vSeq[k].u16Khz >> 8);
        p[3] = p[1];
        p[4] = p[2];
        p[5] = 10; // cycles
        p[22] = 26;
        for (int i = 0; i < 4; ++i) {
            p[23 + i] = static_cast<U8>(vSeq[k].u32Samples >> (8 * i));
        }
        p[27] = static_cast<U8>(vSeq[k].u16Noise);
        p[28] = static_cast<U8>(vSeq[k].u16Noise >> 8);
        p[32] = 1;
        p[33] = 1; // a stale failure flag the coprocessor must clear
    }
    v[140] = u8Count;
    return v;
}

class HostSonarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HOST_SONAR_vSetEchoWait(FALSE);
        // The frames an earlier case read moved the scene on: each case
        // starts it afresh, as when it runs alone.
        HOST_SONAR_vRestartScene();
        const int nBoot = PLATFORM_nOpen("/dev/sonar1", O_RDWR);
        ASSERT_GE(nBoot, 0);
        std::vector<U8> vImage(23036, 0x5A);
        ASSERT_EQ(PLATFORM_nWrite(nBoot, vImage.data(), vImage.size()), 23036);
        PLATFORM_nClose(nBoot);
        m_nFd = PLATFORM_nOpen("/dev/sonar2", O_RDWR);
        ASSERT_GE(m_nFd, 0);
        m_vBuffer.assign(89145, 0);
    }
    void TearDown() override
    {
        PLATFORM_nClose(m_nFd);
        HOST_SONAR_vSetEchoWait(TRUE);
    }
    ssize_t Read() { return PLATFORM_nRead(m_nFd, m_vBuffer.data(), m_vBuffer.size()); }
    int m_nFd = -1;
    std::vector<U8> m_vBuffer;
};

TEST_F(HostSonarTest, FramesFollowTheSequencesInSlotOrder)
{
    EXPECT_EQ(HOST_SONAR_u32BootBytes(), 23036u);
    const auto vBlock = Block({{0, 200, 4000, 50}, {0, 83, 6000, 80}}, 2);
    ASSERT_EQ(PLATFORM_nWrite(m_nFd, vBlock.data(), vBlock.size()), 141);
    for (int i = 0; i < 4; ++i) { // the block repeats until a new one comes
        ASSERT_EQ(Read(), 6118);
        const U8 u8Khz = (i % 2 == 0) ? 200 : 83;
        EXPECT_EQ(m_vBuffer[4 + 1], u8Khz) << "frame " << i;
        EXPECT_TRUE(std::equal(m_vBuffer.begin() + 4, m_vBuffer.begin() + 4 + 33, vBlock.begin() + (i % 2) * 34));
        EXPECT_EQ(m_vBuffer[4 + 33], 0) << "transmission reported failed";
    }
}

TEST_F(HostSonarTest, ReadsAtMostFourSequencesAndCutsToTheBuffer)
{
    const auto vBlock = Block({{0, 200, 100, 10}, {1, 455, 100, 10}, {2, 455, 100, 10}, {3, 455, 9000, 10}}, 200);
    ASSERT_EQ(PLATFORM_nWrite(m_nFd, vBlock.data(), vBlock.size()), 141);
    std::vector<U8> vChannels;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(Read(), 38 + 9000 + 10);
        vChannels.push_back(m_vBuffer[4]);
    }
    EXPECT_EQ(vChannels, (std::vector<U8>{0, 1, 2, 3, 0}));
    U8 au8Small[100];
    EXPECT_EQ(PLATFORM_nRead(m_nFd, au8Small, sizeof au8Small), 100);
}

TEST_F(HostSonarTest, RefusesABlockOfAnotherSize)
{
    std::vector<U8> v(140, 0);
    EXPECT_EQ(PLATFORM_nWrite(m_nFd, v.data(), v.size()), -1);
    EXPECT_EQ(errno, EINVAL);
}

TEST_F(HostSonarTest, NoSequenceMeansNoFrameAfterAPause)
{
    const auto vBlock = Block({}, 0);
    ASSERT_EQ(PLATFORM_nWrite(m_nFd, vBlock.data(), vBlock.size()), 141);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Read(), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
}

TEST_F(HostSonarTest, ReadWaitsForTheEcho)
{
    HOST_SONAR_vSetEchoWait(TRUE);
    const auto vBlock = Block({{0, 200, 1950, 50}}, 1); // 2000 x 26 us = 52 ms
    ASSERT_EQ(PLATFORM_nWrite(m_nFd, vBlock.data(), vBlock.size()), 141);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Read(), 38 + 1950 + 50);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(52));
}

// The scene's bottom starts at the set depth and then rises and falls with
// its relief (-10 % to +30 %) as the scene's clock runs on. So the bottom
// is looked for within the relief, and a halved depth, one frame later,
// halves its distance. The peak is the strongest sample of the echo's hold,
// where the scene's random source jitters the level: the scene starts
// afresh in each case (see SetUp), so these are always its first two frames.
TEST_F(HostSonarTest, BottomShowsAtTheSetDepth)
{
    auto peakAt = [this](float fMetres) -> long {
        HOST_SONAR_vSetBottomDepth(fMetres);
        const auto vBlock = Block({{0, 200, 1000, 50}}, 1);
        EXPECT_EQ(PLATFORM_nWrite(m_nFd, vBlock.data(), vBlock.size()), 141);
        EXPECT_EQ(Read(), 38 + 1000 + 50);
        const U8 *pu8Samples = m_vBuffer.data() + 38 + 50;
        // Above the shallowest the relief takes the bottom to, less the echo's rise.
        const long lQuietEnd = static_cast<long>(fMetres / 10.0f * 526 * 0.9f) - 20;
        EXPECT_LT(*std::max_element(pu8Samples + 100, pu8Samples + lQuietEnd), 60) << "water column should be quiet";
        return std::max_element(pu8Samples + 100, pu8Samples + 1000) - pu8Samples;
    };
    // 10 m at 1463 m/s is sample (10 x 2e6 / 1463 + 13) / 26 = 526.
    const long lAt10 = peakAt(10.0f);
    EXPECT_GE(lAt10, 0.9 * 526 - 10);
    EXPECT_LE(lAt10, 1.3 * 526 + 10);
    const long lAt5 = peakAt(5.0f);
    EXPECT_NEAR(2 * lAt5, lAt10, 12);
    HOST_SONAR_vSetBottomDepth(15.0f);
}

void FlatEcho(const HOST_SONAR_SEQUENCE *pSeq, U8 *pu8Noise, U8 *pu8Samples, void *pvUser)
{
    std::fill(pu8Noise, pu8Noise + pSeq->u16NoiseSamples, 1);
    std::fill(pu8Samples, pu8Samples + pSeq->u32Samples, *static_cast<U8 *>(pvUser));
}

TEST_F(HostSonarTest, EchoSourceCanBeReplaced)
{
    U8 u8Level = 77;
    HOST_SONAR_vSetEchoSource(FlatEcho, &u8Level);
    const auto vBlock = Block({{0, 200, 20, 5}}, 1);
    ASSERT_EQ(PLATFORM_nWrite(m_nFd, vBlock.data(), vBlock.size()), 141);
    ASSERT_EQ(Read(), 38 + 20 + 5);
    EXPECT_EQ(m_vBuffer[38], 1);
    EXPECT_EQ(m_vBuffer[38 + 5], 77);
    EXPECT_EQ(m_vBuffer[38 + 24], 77);
    HOST_SONAR_vSetEchoSource(nullptr, nullptr);
}

} // namespace
