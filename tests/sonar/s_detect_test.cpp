// Transducer detection against the coprocessor stand-in: the override, the
// stored choice, the temperature sensor and the test pings' echo and noise.
#include <gtest/gtest.h>

#include <vector>

#include "h_coproc.h"
#include "h_database.h"
#include "host_devices.h"
#include "l_utils.h"
#include "s_detect.h"
#include "sonar_env.h"

namespace {

// The echo and noise level of each frame the stand-in answers, in turn
// (the first frame, which detection discards, included).
struct SCRIPT {
    std::vector<std::pair<U8, U8>> vLevels; // (echo, noise)
    size_t uNext = 0;
};

// Answers a frame with one flat echo level and one flat noise level, so the difference detection
// sees is exactly the scripted one.
void ScriptedEcho(const HOST_SONAR_SEQUENCE *pSeq, U8 *pu8Noise, U8 *pu8Samples, void *pvUser)
{
    auto *pScript = static_cast<SCRIPT *>(pvUser);
    // The last pair repeats once the script runs out, so a single pair describes a constant level
    // for any number of frames.
    const auto level = pScript->vLevels[std::min(pScript->uNext++, pScript->vLevels.size() - 1)];
    std::fill(pu8Samples, pu8Samples + pSeq->u32Samples, level.first);
    std::fill(pu8Noise, pu8Noise + pSeq->u16NoiseSamples, level.second);
}

class DetectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sonar_test::vFreshUnit();
        H_COPROC_vInitialize();
        // Without this the sensor shortcut could report a transducer whatever the echoes are;
        // 0xFCFF, one less, already counts as a sensor.
        SetU32("AD02", 0xFD00); // no temperature sensor
    }
    void TearDown() override
    {
        // The source holds a pointer to a SCRIPT local to the test body, so it must not stay
        // registered for the next test. The override below is global and would carry over too.
        HOST_SONAR_vSetEchoSource(nullptr, nullptr);
        opt_fake_transducer = 0;
    }
    // The array reference accepts four-character literals but no plain pointer, which is why the
    // loop over "DET1" and "DET5" packs its keys by hand.
    static void SetU32(const char (&acKey)[5], U32 u32)
    {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(T_N_PING_Key(acKey), u32, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    }
    static U32 GetU32(const char (&acKey)[5])
    {
        // A start value no test expects, so a fetch that delivers nothing shows up as a mismatch.
        U32 u32 = 0xDEAD;
        H_DATABASE_bFetchU32(T_N_PING_Key(acKey), &u32, nullptr, nullptr);
        return u32;
    }
    // Detection over the script; the frames it read.
    BOOLEAN Detect(SCRIPT &script, U32 *pu32Frames)
    {
        HOST_SONAR_vSetEchoSource(ScriptedEcho, &script);
        // The counter runs on across calls, so the frames of one detection are a difference.
        const U32 u32Before = HOST_SONAR_u32Frames();
        const BOOLEAN b = S_DETECT_bTransducerConnected();
        *pu32Frames = HOST_SONAR_u32Frames() - u32Before;
        return b;
    }
};

TEST_F(DetectTest, EchoAgainstNoise)
{
    struct CASE {
        const char *pcName;
        std::vector<std::pair<U8, U8>> vLevels;
        BOOLEAN bConnected;
        U32 u32Frames;
    };
    const std::pair<U8, U8> kStrong{200, 20};
    const std::pair<U8, U8> kQuiet{20, 20};
    // One frame is discarded, then up to ten attempts follow, and six successes end the run early:
    // 1 + 6 = 7 frames, or 1 + 10 = 11. Failures do not shorten it, even once six successes are
    // out of reach. In the last case the difference is negative and must count as a failure, not
    // wrap to a large unsigned number.
    const CASE cases[] = {
        {"difference 90 is below the 91 needed", {{140, 50}}, FALSE, 11},
        {"difference 91 counts", {{141, 50}}, TRUE, 7},
        {"six at once", {kQuiet, kStrong}, TRUE, 7},
        {"the sixth success at the tenth attempt",
         {kQuiet, kStrong, kQuiet, kStrong, kQuiet, kStrong, kQuiet, kStrong, kQuiet, kStrong, kStrong},
         TRUE, 11},
        {"five of ten", {kQuiet, kStrong, kQuiet, kStrong, kQuiet, kStrong, kQuiet, kStrong, kQuiet, kStrong, kQuiet},
         FALSE, 11},
        {"echo below the noise", {{10, 200}}, FALSE, 11},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.pcName);
        SCRIPT script{c.vLevels};
        U32 u32Frames = 0;
        EXPECT_EQ(Detect(script, &u32Frames), c.bConnected);
        EXPECT_EQ(u32Frames, c.u32Frames);
    }
}

TEST_F(DetectTest, DiagnosticKeysAndThreshold)
{
    SetU32("SDET", 0x100); // low byte 0: the default
    SCRIPT script{{{140, 50}}};
    U32 u32Frames = 0;
    EXPECT_EQ(Detect(script, &u32Frames), FALSE);
    // The default is written back: 32 x 256 / 90 gives the 91 needed. The scripted difference of
    // 90 scales to 90 x 90 / 256 = 31, one short.
    EXPECT_EQ(GetU32("SDET"), 32u);
    for (const char *pc : {"DET1", "DET5"}) {
        U32 u32 = 0;
        H_DATABASE_bFetchU32(pc[0] | pc[1] << 8 | pc[2] << 16 | pc[3] << 24, &u32, nullptr, nullptr);
        EXPECT_EQ(u32, 31u) << pc;
    }
    SetU32("SDET", 10); // 10 x 256 / 90 = 28
    // A difference of 30 reaches the lowered threshold of 28 but would fail the default.
    SCRIPT easy{{{80, 50}}};
    EXPECT_EQ(Detect(easy, &u32Frames), TRUE);
}

TEST_F(DetectTest, ShortcutsBeforeAnyPing)
{
    // Echo equals noise, so no attempt can succeed and a TRUE has to come from a shortcut.
    SCRIPT script{{{0, 0}}};
    U32 u32Frames = 0;
    SetU32("AD02", 0xFCFF);
    EXPECT_EQ(Detect(script, &u32Frames), TRUE) << "temperature sensor";
    EXPECT_EQ(u32Frames, 2u) << "the discarded frame and the first attempt";

    SetU32("AD02", 0xFD00);
    SetU32("SSTS", 4);
    EXPECT_EQ(Detect(script, &u32Frames), TRUE) << "a chosen transducer other than the default";
    EXPECT_EQ(u32Frames, 0u);

    // "SSTS" is still 4, which alone gave TRUE above, so this also shows that the override is
    // tested before the stored choice.
    opt_fake_transducer = 1;
    EXPECT_EQ(Detect(script, &u32Frames), FALSE);
    EXPECT_EQ(u32Frames, 0u);
}

} // namespace
