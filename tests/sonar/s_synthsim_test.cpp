// Playback of recorded pings: beam codes, pacing, the live position, bad
// records and missing files; and the scene's depth profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "h_database.h"
#include "l_queue.h"
#include "platform_path.h"
#include "s_synthscene.h"
#include "s_synthsim.h"
#include "sonar_env.h"
#include "u_ping.h"

namespace {

// One record to write: the beam code and sample count for its header, and the value that fills its
// data.
struct REC {
    U8 u8Code;
    U32 u32Samples;
    U8 u8Fill;
};

// Turns a path as the unit knows it into the one used on the host, so the test and the playback
// code reach the same files.
std::string Mapped(const char *pcPath)
{
    char ac[PLATFORM_MAX_PATH];
    PLATFORM_bMapPath(pcPath, ac, sizeof ac);
    return ac;
}

// Writes the open-water playback pair; extra index entries may point past
// the records.
void WriteFiles(const std::vector<REC> &vRecords, const std::vector<U32> &vExtraOffsets = {})
{
    // The directory has to exist first, because fopen does not create it.
    std::system(("mkdir -p " + Mapped("/usr/corvel/SONARSIM")).c_str());
    FILE *pSon = std::fopen(Mapped("/usr/corvel/SONARSIM/DIREV2.SON").c_str(), "wb");
    FILE *pIdx = std::fopen(Mapped("/usr/corvel/SONARSIM/DIREV2.IDX").c_str(), "wb");
    // A failing ASSERT returns without a value, which is why this function must return void.
    ASSERT_NE(pSon, nullptr);
    U32 u32Offset = 0;
    // Index entries are 4 bytes, each giving the byte offset of a record's header in the .SON
    // file.
    auto vEntry = [&](U32 u32) {
        U8 au8[4];
        S_SYNTHSIM_vEncodeOffset(u32, au8);
        std::fwrite(au8, 1, 4, pIdx);
    };
    for (const REC &r : vRecords) {
        // 111 and 222 are the recorded position, chosen unlike the live one that a later test
        // expects in its place. 26 is the sample period in microseconds.
        const SYNTHSIM_RECORD rec{r.u8Code, 200000, 111, 222, 9, 3, r.u32Samples, 26};
        U8 au8[S_SYNTHSIM_RECORD_HEADER_BYTES];
        S_SYNTHSIM_vEncodeHeader(&rec, au8);
        std::fwrite(au8, 1, sizeof au8, pSon);
        const U32 u32Stored = r.u32Samples <= 89000 ? r.u32Samples : 16; // a bad count, not bad data
        const std::vector<U8> v(u32Stored, r.u8Fill);
        std::fwrite(v.data(), 1, v.size(), pSon);
        vEntry(u32Offset);
        // The offset advances by the bytes really stored, not by the count in the header. A record
        // claiming 100000 samples stores 16, and the record after it is still indexed correctly.
        u32Offset += S_SYNTHSIM_RECORD_HEADER_BYTES + u32Stored;
    }
    for (U32 u32 : vExtraOffsets) {
        vEntry(u32);
    }
    std::fclose(pSon);
    std::fclose(pIdx);
}

class PlaybackTest : public ::testing::Test {
protected:
    // The files are removed so that a recording from an earlier test cannot be played by a test
    // that writes none.
    void SetUp() override
    {
        sonar_test::vFreshUnit();
        T_N_PING_vInitialisePingDescriptorQueue();
        std::remove(Mapped("/usr/corvel/SONARSIM/DIREV2.SON").c_str());
        std::remove(Mapped("/usr/corvel/SONARSIM/DIREV2.IDX").c_str());
    }
    // Collects the beam of every ping that played. A failed play adds nothing, so the result may
    // be shorter than nPings. The descriptor goes back in either case, which keeps the queue from
    // running dry.
    static std::vector<BEAM> Play(int nPings)
    {
        std::vector<BEAM> v;
        for (int i = 0; i < nPings; ++i) {
            PING_DESCRIPTOR *pDesc = T_N_PING_pTakeDescriptor();
            if (S_SYNTHSIM_bPlayNext(pDesc) != FALSE) {
                v.push_back(pDesc->Beam);
            }
            T_N_PING_vReturnDescriptor(pDesc);
        }
        return v;
    }
};

// Record codes are not beam numbers: 2 plays as beam 0 and 3 as beam 4, while 0, 1 and 4 keep
// their value. Five records played seven times end with the first two again.
TEST_F(PlaybackTest, BeamCodesAndLooping)
{
    WriteFiles({{2, 100, 1}, {3, 100, 2}, {1, 100, 3}, {0, 100, 4}, {4, 100, 5}});
    EXPECT_EQ(Play(7), (std::vector<BEAM>{0, 4, 1, 0, 4, 0, 4})) << "after the last record the first again";
}

// With a single entry the wrap leads straight back to the same record, which must not count as the
// end of the recording.
TEST_F(PlaybackTest, OneEntryPlaysOnEveryPing)
{
    WriteFiles({{1, 10, 9}});
    EXPECT_EQ(Play(3), (std::vector<BEAM>{1, 1, 1}));
}

TEST_F(PlaybackTest, LivePositionReplacesTheRecorded)
{
    WriteFiles({{1, 10, 9}});
    // The database must hold a live position before the ping is played; FALSE is the result
    // expected from a successful update.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), 5000, P_NORMAL, D_POSITION_LAT_MM, nullptr, 100));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("ILON"), -7000, P_NORMAL, D_POSITION_LON_MM, nullptr, 100));
    PING_DESCRIPTOR *pDesc = T_N_PING_pTakeDescriptor();
    ASSERT_EQ(S_SYNTHSIM_bPlayNext(pDesc), TRUE);
    EXPECT_EQ(pDesc->Location.s32LatitudeMM, 5000);
    EXPECT_EQ(pDesc->Location.s32LongitudeMM, -7000);
    EXPECT_EQ(pDesc->Location.bPositionValid, TRUE);
    EXPECT_EQ(pDesc->bSimulated, FALSE);
    EXPECT_EQ(pDesc->u32TransmitFrequencyHertz, 200000u);
    // Index 9 is the last of the record's ten samples, so the data was read to its end.
    EXPECT_EQ(pDesc->pu8RawSonarData[9], 9);
    T_N_PING_vReturnDescriptor(pDesc);
}

TEST_F(PlaybackTest, BadRecordsAreSkipped)
{
    // The counter runs on across tests, so only its growth is compared.
    const U32 u32Before = S_SYNTHSIM_u32SkippedRecords();
    // Too many samples, a beam code above 4, an offset past the file, then a
    // good record.
    WriteFiles({{1, 100000, 0}, {7, 10, 0}, {1, 10, 6}}, {1u << 30});
    // The first ping passes over two bad records to reach the third. The next meets the offset
    // past the file, wraps and passes over the same two again, so four pings all give beam 1.
    const auto v = Play(4);
    EXPECT_EQ(v, (std::vector<BEAM>{1, 1, 1, 1}));
    EXPECT_GE(S_SYNTHSIM_u32SkippedRecords() - u32Before, 3u);
}

// When no entry is valid the search has to give up after going round the index; skipping on
// without a limit would never return.
TEST_F(PlaybackTest, NothingValidOrNoFilesIsANullPing)
{
    WriteFiles({{9, 10, 0}});
    EXPECT_TRUE(Play(2).empty());
    // Closing first makes the next play open the files anew and find the .SON gone, instead of
    // reading on through a handle still open.
    S_SYNTHSIM_vClose();
    std::remove(Mapped("/usr/corvel/SONARSIM/DIREV2.SON").c_str());
    EXPECT_TRUE(Play(1).empty());

    // Through a ping: the descriptor goes back and nothing is handed over.
    g_PingTask.bSimulateCoprocessor = TRUE;
    T_N_PING_bAddBeamToPingList(BEAM_200KHZ, FALSE);
    vPerformAltDownPing();
    EXPECT_TRUE(sonar_test::vTakeHandedOver().empty());
    // All 12 descriptors are back in the queue, so the failed ping has not kept one.
    EXPECT_EQ(L_QUEUE_Inquire(Q_PING), 12);
    // Sleeps are in microseconds: a ping without data still waits 40 ms, so the task does not
    // spin.
    EXPECT_EQ(sonar_test::vSleeps().back(), 40000u);
}

// The ping list holds just the 200 kHz beam, yet the second ping comes out as beam 0: in playback
// the record decides the beam, and its sample count the wait.
TEST_F(PlaybackTest, PingsFollowTheRecordedPace)
{
    WriteFiles({{1, 3000, 5}, {2, 1000, 5}});
    g_PingTask.bSimulateCoprocessor = TRUE;
    T_N_PING_bAddBeamToPingList(BEAM_200KHZ, FALSE);
    vPerformAltDownPing();
    vPerformAltDownPing();
    const auto v = sonar_test::vTakeHandedOver();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[1]->Beam, 0);
    // 3000 x 26 us = 78 ms, then 1000 x 26 us = 26 ms, in whole milliseconds.
    EXPECT_EQ(sonar_test::vSleeps(), (std::vector<U32>{78000, 26000}));
    EXPECT_EQ(v[0]->u8NoiseLevel, 0);
}

// On this slope the depth falls from 9.5 m at count 1100 to 7.5 m at 1400, which puts 8.5 m at
// 1250, halfway. The hardness pointer may be null when only the depth is wanted.
TEST(SceneTest, DepthProfile)
{
    U8 u8Hardness = 0;
    EXPECT_NEAR(fGetCurrentDepthAndHardness(1, 1250, &u8Hardness, nullptr), 8.5f, 1e-4);
    EXPECT_EQ(u8Hardness, 64);
    EXPECT_NEAR(fGetCurrentDepthAndHardness(2, 1100, nullptr, nullptr), 9.5f, 1e-3);
    EXPECT_NEAR(fGetCurrentDepthAndHardness(2, 1400, nullptr, nullptr), 7.5f, 1e-3);
    EXPECT_NEAR(fGetCurrentDepthAndHardness(0, 0, nullptr, nullptr), 4.8f, 1e-4);
    // 1000 ms add 100 counts: 7150 + 100 = 7250, less 7200 leaves 50.
    EXPECT_EQ(S_SYNTHSCENE_u32Advance(7150, 1000), 50u) << "100 counts a second, wrapping at 7200";
}

TEST(SceneTest, BottomAtTheProfileDepth)
{
    std::vector<U8> v(2048);
    SYNTHSCENE_RANDOM random{1};
    const SYNTHSCENE_PING ping{1, 2000, 1990, 26, 1463, 2.0f, FALSE, 0, 1.0f};
    const float fDepth = S_SYNTHSCENE_fRender(&ping, v.data(), 2048, nullptr, 0, nullptr, &random);
    // Converts metres to a sample index: a sample is 26 us of two-way travel, about 0.019 m, so 10
    // m would be sample 525.
    const U32 u32Bottom = static_cast<U32>(fDepth / (26e-6 * 1463 / 2));
    // The 60 samples searched cover about 1.1 m below the profile depth, room for the echo to
    // build up.
    EXPECT_GT(*std::max_element(v.begin() + u32Bottom, v.begin() + u32Bottom + 60), 120) << "a strong first return";
    EXPECT_LT(v[u32Bottom / 2], 60) << "a quiet water column (no fish drawn)";
}

// A bottom answers from the whole cone, its edge last: the 200 kHz echo holds
// near its level for at least the extra path to the edge, soft or hard, so
// the bottom finder's minimum echo length (up to 600 us) is met.
TEST(SceneTest, BottomEchoLastsForTheConesExtraPath)
{
    struct CASE {
        float fDepth;
        U8 u8Hardness;
        U32 u32MinimumUs;
    };
    // The path to the cone's edge grows with depth, so the 4.5 m case has to last only 400 us.
    for (const CASE &c : {CASE{11.0f, 255, 600}, CASE{11.0f, 64, 600}, CASE{30.0f, 255, 600}, CASE{4.5f, 255, 400}}) {
        std::vector<U8> v(6000);
        SYNTHSCENE_RANDOM random{1};
        // At count 0 the profile is 4.8 m deep, so a scale of depth / 4.8 puts the bottom at the
        // wanted depth: 11 / 4.8 = 2.29 for 11 m.
        const SYNTHSCENE_PING ping{1, 0, 0, 26, 1463, c.fDepth / 4.8f, FALSE, c.u8Hardness, 1.0f};
        const float fDepth = S_SYNTHSCENE_fRender(&ping, v.data(), 6000, nullptr, 0, nullptr, &random);
        ASSERT_NEAR(fDepth, c.fDepth, 1e-3);
        // The search starts halfway to the bottom, near sample 289 for 11 m. If nothing reaches
        // 120, top and end are both the end of the vector and the length of 0 fails the check.
        const auto top = std::find_if(v.begin() + static_cast<long>(fDepth / (26e-6 * 1463 / 2) / 2), v.end(),
                                      [](U8 u8) { return u8 >= 120; }); // past the surface clutter
        const auto end = std::find_if(top, v.end(), [](U8 u8) { return u8 < 120; });
        // 600 us takes at least 24 samples in a row at 120 or more (24 x 26 = 624), and 400 us at
        // least 16. One weaker sample ends the run.
        EXPECT_GE((end - top) * 26, static_cast<long>(c.u32MinimumUs))
            << c.fDepth << " m, hardness " << static_cast<int>(c.u8Hardness);
    }
}

} // namespace
