// The transmit block and the receive frame: golden blocks byte by byte, the
// transmit-cycle rule, and how far a frame is trusted.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "h_database.h"
#include "s_coproc.h"
#include "s_demultiplex.h"
#include "s_txcycles.h"
#include "sonar_env.h"

namespace {

// Two upper-case digits a byte, so n bytes compare with a string of 2n characters. The range is
// not checked against the block's size.
std::string Hex(const MULTI_TX &block, U32 u32From, U32 u32Count)
{
    std::string s;
    char ac[4];
    for (U32 i = u32From; i < u32From + u32Count; ++i) {
        std::snprintf(ac, sizeof ac, "%02X", block.au8Bytes[i]);
        s += ac;
    }
    return s;
}

// A slot is 34 bytes. Four slots fill bytes 0 to 135; the set depth follows in bytes 136 to 139
// and the number of sequences in byte 140.
std::string Slot(const MULTI_TX &block, U32 u32Slot) { return Hex(block, u32Slot * 34, 34); }

// The groups used below differ in cycles, samples and frequency, so that a golden block shows
// which group landed in which slot. m_none stands for a group that is not sent.
class TransmitBlockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sonar_test::vFreshUnit();
        // 291 ft shown: the set depth of every block below.
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("CSLD"), 291 * 0.3048f, P_NORMAL, D_DEPTH, nullptr, DB_TIMEOUT_NEVER));
    }
    // Starts as zeros, so that bytes a builder leaves alone read as 00 in the comparisons.
    MULTI_TX m_block{};
    const TX_GROUP m_hf{9, 1000, 200, 200, TXPOWER_MED};
    const TX_GROUP m_lf{8, 1200, 83, 83, TXPOWER_MED};
    const TX_GROUP m_side{7, 500, 455, 455, TXPOWER_HI};
    const TX_GROUP m_none{0, 0, 0, 0, TXPOWER_AUTO};
};

TEST_F(TransmitBlockTest, OrdinaryTwoFrequencyBlock)
{
    S_COPROC_vBuildTxSequenceForAllBeamsSingleTx(&m_block, m_hf, m_lf, m_none, m_none, BOTH, 1, 0, 2);
    // Numbers are stored low byte first: 200 kHz is C800, 9 cycles are 0900, and the 1000 samples,
    // 0x3E8, become E8030000. The 3200 after them is the 50 noise samples.
    EXPECT_EQ(Slot(m_block, 0), "00C800C800090001003200" "02000000" "00000000" "0000" "00" "1A" "E8030000" "3200"
                                "01" "02" "00" "01" "00");
    EXPECT_EQ(Slot(m_block, 1), "0053005300080001003200" "02000000" "00000000" "0000" "00" "1A" "B0040000" "3200"
                                "01" "02" "00" "01" "00");
    EXPECT_EQ(Slot(m_block, 2), std::string(68, '0')) << "the slot after the last ends with a 0 burst count";
    EXPECT_EQ(Hex(m_block, 136, 5), "2301000002") << "set depth 291 ft, two sequences";
    EXPECT_EQ(S_COPROC_u32GetLastSetDepth(), 291u);
}

TEST_F(TransmitBlockTest, GroupsPackFromSlotZero)
{
    struct CASE {
        const char *pcName;
        TX_GROUP hf, lf, side;
        SIDECHANNELS which;
        const char *pcSlot0Head; // channel and start frequency of slot 0
        U8 u8Count;
    };
    // A group that is not sent leaves no gap: the low frequency alone moves to slot 0, where 83
    // kHz reads 5300. 455 kHz is 0x1C7, hence C701. With both sides the left one, channel 1, comes
    // first. A 200 kHz group without a start frequency still takes its slot, with FF as its
    // channel.
    const CASE cases[] = {
        {"low frequency alone", m_none, m_lf, m_none, BOTH, "005300", 1},
        {"right side alone", m_none, m_none, m_side, RIGHT_SIDE, "02C701", 1},
        {"left side alone", m_none, m_none, m_side, LEFT_SIDE, "01C701", 1},
        {"both sides", m_none, m_none, m_side, BOTH, "01C701", 2},
        {"200 kHz without a start frequency", {9, 1000, 0, 200, TXPOWER_MED}, m_lf, m_none, BOTH, "FF0000", 2},
        {"nothing", m_none, m_none, m_none, BOTH, "000000", 0},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.pcName);
        MULTI_TX block{};
        S_COPROC_vBuildTxSequenceForAllBeamsSingleTx(&block, c.hf, c.lf, c.side, m_none, c.which, 1, 0, 2);
        EXPECT_EQ(Hex(block, 0, 3), c.pcSlot0Head);
        EXPECT_EQ(S_COPROC_u8SequenceCount(&block), c.u8Count);
        // The set depth is written even when no sequence is.
        EXPECT_EQ(S_COPROC_u32SetDepth(&block), 291u);
    }
}

TEST_F(TransmitBlockTest, BothSidesShareTheirPulse)
{
    S_COPROC_vBuildTxSequenceForAllBeamsSingleTx(&m_block, m_none, m_none, m_side, m_none, BOTH, 9, 0, 1);
    // The first two digits are the channel byte and are left out of the comparison.
    EXPECT_EQ(Slot(m_block, 0).substr(2), Slot(m_block, 1).substr(2)) << "only the channel differs";
    // Byte 32 of slot 2 is its burst count, and 0 there ends the list after the two sides.
    EXPECT_EQ(Hex(m_block, 68 + 32, 1), "00");
}

// The two frequencies take slots 0 and 1 and the two sides slots 2 and 3. A fifth sequence would
// start at 4 x 34 = 136, the first byte of the set depth, which must still read 291.
TEST_F(TransmitBlockTest, AFifthGroupIsDroppedNotWrittenOverTheSetDepth)
{
    const TX_GROUP fourth{12, 800, 455, 455, TXPOWER_HI};
    S_COPROC_vBuildTxSequenceForAllBeamsSingleTx(&m_block, m_hf, m_lf, m_side, fourth, BOTH, 26, 0, 2);
    EXPECT_EQ(S_COPROC_u8SequenceCount(&m_block), 4);
    EXPECT_EQ(Hex(m_block, 136, 4), "23010000");
    EXPECT_EQ(Hex(m_block, 102, 1), "02") << "slot 3 holds the right side, the last that fits";
}

TEST_F(TransmitBlockTest, MultiPulseBlock)
{
    MULTI_TX empty{};
    S_COPROC_vBuildTxSequenceForAllBeams(&empty, m_none, m_none, m_none, m_none, BOTH, 26, 1, 2);
    EXPECT_EQ(Hex(empty, 0, 136), std::string(272, '0')) << "no samples: only the set depth";
    EXPECT_EQ(Hex(empty, 136, 5), "2301000000");

    const TX_GROUP fourth{12, 800, 455, 455, TXPOWER_HI};
    // The fourth group becomes the second pulse of slot 0 and takes no slot of its own, so one
    // sequence is counted although two groups are sent.
    S_COPROC_vBuildTxSequenceForAllBeams(&m_block, m_hf, m_none, m_none, fourth, BOTH, 26, 1, 2);
    EXPECT_EQ(S_COPROC_u8SequenceCount(&m_block), 1);
    EXPECT_EQ(Hex(m_block, 0, 1), "00") << "the 200 kHz pulse leads slot 0";
    EXPECT_EQ(Hex(m_block, 11, 2), "03C7") << "the fourth channel rides along on channel 3 for id 26";
    // The 200 kHz group asks for 1000 samples and the fourth for 800; the sequence carries 1000.
    EXPECT_EQ(Hex(m_block, 23, 4), "E8030000") << "every pulse asks for the largest count";
    EXPECT_EQ(Hex(m_block, 34, 1), "FF") << "slots 1 to 3 fire nothing";
}

TEST(TransmitCyclesTest, ByBeamDepthAndTransducer)
{
    sonar_test::vFreshUnit();
    struct CASE {
        BEAM beam;
        float fDepth;
        U32 u32Transducer;
        U32 u32LowKHz; // "CSFL"
        U8 u8Cycles;
    };
    // The rows sit on the edges of the rule. For beam 0 and id 4 the step from 2 to 3 cycles comes
    // just above 15 m, and from 500 m on the count holds at 50. A negative depth gives 2. At 100 m
    // beam 1 gets 34, 30 or 39 cycles depending on the transducer alone.
    const CASE cases[] = {
        {0, 15.0f, 4, 50, 2},   {0, 15.1f, 4, 50, 3},   {0, 100.0f, 4, 50, 10}, {0, 500.0f, 4, 50, 50},
        {0, 900.0f, 4, 50, 50}, {0, 60.0f, 1, 83, 8},   {0, 100.0f, 1, 83, 11}, {0, 200.0f, 1, 83, 20},
        {0, 400.0f, 1, 83, 20}, {1, 100.0f, 1, 83, 34}, {1, 100.0f, 15, 83, 30}, {1, 100.0f, 11, 83, 39},
        {1, 152.9f, 1, 83, 50}, {1, 300.0f, 1, 83, 50}, {1, -3.0f, 1, 83, 2},   {2, 20.0f, 15, 83, 18},
        {3, 10.0f, 15, 83, 12}, {2, 20.0f, 4, 83, 7},   {3, 10.0f, 4, 83, 7},   {2, 80.0f, 17, 83, 40},
        {3, 80.0f, 17, 83, 18}, {2, 5.0f, 10, 83, 7},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(testing::Message() << "beam " << int(c.beam) << " at " << c.fDepth << " m, id " << c.u32Transducer);
        // The low frequency is read from the database and is not an argument, so it has to be
        // stored before each call.
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("CSFL"), c.u32LowKHz, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        EXPECT_EQ(S_TXCYCLES_u8CalculateTxCycles(c.beam, c.fDepth, 0.0f, c.u32Transducer), c.u8Cycles);
    }
    // Set only after the table has run, because its last row expects 7 cycles for the same beam,
    // depth and id without this setting.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSIF"), FCID("SSF5"), P_NORMAL, D_FCID, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_EQ(S_TXCYCLES_u8CalculateTxCycles(2, 5.0f, 0.0f, 10), 17) << "800 kHz side-looking pulses are longer";
}

TEST(TransmitCyclesTest, TablesHaveOneRowPerMetre)
{
    for (U32 d = 0; d < S_TXCYCLES_200KHZ_ROWS; ++d) {
        // Row number and depth must agree, so that a row can be found by its depth in whole
        // metres.
        ASSERT_EQ(gDepthCycles200kHzMapping[d].u32Depth, d);
        // Row 0 has no row before it to compare with.
        if (d > 0) {
            ASSERT_GE(gDepthCycles200kHzMapping[d].u32TxCycles, gDepthCycles200kHzMapping[d - 1].u32TxCycles);
        }
    }
    EXPECT_EQ(gDepthCycles455kHzDownBeamMapping[46].u32Depth, 46u);
    EXPECT_EQ(gDepthCycles455kHzDIMapping[16].u32Depth, 16u);
}

TEST(ReceiveFrameTest, NoiseThenSamples)
{
    std::vector<U8> vFrame(60);
    for (std::size_t i = 0; i < vFrame.size(); ++i) {
        // Each byte holds its own offset, so a value in the output tells where it was read from.
        vFrame[i] = static_cast<U8>(i);
    }
    U8 au8Noise[7] = {};
    U8 au8Samples[5] = {};
    // Offset 38 is where the data begins, after 4 leading bytes and the 34 bytes of the echoed
    // sequence. The 7 noise bytes are 38 to 44, and the samples follow at once from 45.
    S_DEMULTIPLEX_vGetExtractRxData(vFrame.data() + 38, 0, 7, 5, au8Noise, au8Samples);
    EXPECT_EQ(au8Noise[0], 38);
    EXPECT_EQ(au8Noise[6], 44);
    EXPECT_EQ(au8Samples[0], 45);
    EXPECT_EQ(au8Samples[4], 49);
}

TEST(ReceiveFrameTest, TrustedOnlyAsFarAsRead)
{
    // An echo that claims 50 noise and 1,000,000 samples.
    std::vector<U8> vFrame(200, 0);
    TX_SEQUENCE seq{};
    seq.u16NoiseSamples = 50;
    seq.u32Samples = 1000000;
    // The echo stands behind the frame's first four bytes.
    S_COPROC_vWriteTxSequence(&seq, vFrame.data() + 4);
    struct CASE {
        S32 s32Read;
        BOOLEAN bUsable;
        U16 u16Noise;
        U32 u32Samples;
    };
    // Below 38 bytes the header is incomplete and the frame is refused, as is a negative count. Of
    // 60 bytes 22 are data, all taken as noise although 50 are claimed. Of 200 bytes 162 are data:
    // 50 noise and 112 samples.
    const CASE cases[] = {
        {-1, FALSE, 0, 0}, {0, FALSE, 0, 0}, {37, FALSE, 0, 0}, {38, TRUE, 0, 0}, {60, TRUE, 22, 0}, {200, TRUE, 50, 112},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.s32Read);
        RX_FRAME frame{};
        ASSERT_EQ(S_DEMULTIPLEX_bReadFrame(vFrame.data(), c.s32Read, 50, 89000, &frame), c.bUsable);
        if (c.bUsable != FALSE) {
            EXPECT_EQ(frame.u16Noise, c.u16Noise);
            EXPECT_EQ(frame.u32Samples, c.u32Samples);
            EXPECT_EQ(frame.Sequence.u32Samples, 1000000u) << "the echo itself is kept as sent";
        }
    }
}

TEST(ReceiveFrameTest, SequenceRoundTrip)
{
    // Start and end frequency differ, so exchanging them on the way out or back would show.
    TX_SEQUENCE in{{3, 455, 505, 300, 1, 2, 65, 0}, 3, 2, 7, 8, 0, 26, 89000, 50, 26, 1, 2, 1, 1};
    U8 au8[34];
    S_COPROC_vWriteTxSequence(&in, au8);
    TX_SEQUENCE out{};
    S_COPROC_vReadTxSequence(au8, &out);
    EXPECT_EQ(out.TxPulse.u8ChannelId, 3);
    EXPECT_EQ(out.TxPulse.u8DutyCycle, 65);
    EXPECT_EQ(out.u32Samples, 89000u);
    EXPECT_EQ(out.TxPulse.u16EndFreq, 505);
    EXPECT_EQ(out.bTxFail, 1);
    EXPECT_EQ(au8[23], 0xA8) << "89000 = 0x15BA8, little-endian";
}

} // namespace

namespace {

// One pulse as the older builders lay it out, in block order (11 bytes).
std::string PulseHex(U8 u8Channel, U16 u16Start, U16 u16End, U16 u16Cycles, U8 u8Mode, U8 u8Output, U8 u8Duty)
{
    // Ten bytes make 20 digits. The delay is added as an eleventh byte, always 0.
    char ac[32];
    std::snprintf(ac, sizeof ac, "%02X%02X%02X%02X%02X%02X%02X%02X%02X%02X", u8Channel, u16Start & 0xFF,
                  u16Start >> 8, u16End & 0xFF, u16End >> 8, u16Cycles & 0xFF, u16Cycles >> 8, u8Mode, u8Output,
                  u8Duty);
    return std::string(ac) + "00"; // delay 0
}

// Takes frequencies and cycles from the group; the 8-bit cycle count widens to two bytes, so 9
// becomes 0900. Channel and output are given by the caller, since the builders choose them.
std::string PulseHex(const TX_GROUP &g, U8 u8Channel, U8 u8Output, U8 u8Duty = 50, U8 u8Mode = TXMODE_TIMER)
{
    return PulseHex(u8Channel, g.u16StartKHz, g.u16EndKHz, g.u8Cycles, u8Mode, u8Output, u8Duty);
}

// The disabled second pulse of a single-pulse sequence: only its channel
// and mode are written; the rest keeps what the buffer held (zeros here).
const std::string kNoSecondPulse = "FF000000000000030000" "00";

// A whole older sequence: two pulses (the second's last byte replaced by the
// gain), sample period 26, samples, 50 noise samples, bytes 29-31 untouched,
// the burst count, byte 33 untouched.
std::string OlderSequenceHex(const std::string &first, const std::string &second, U8 u8Gain, U32 u32Samples,
                             U8 u8Bursts)
{
    char ac[40];
    std::snprintf(ac, sizeof ac, "%02X1A%02X%02X%02X%02X3200000000%02X00", u8Gain, u32Samples & 0xFF,
                  (u32Samples >> 8) & 0xFF, (u32Samples >> 16) & 0xFF, u32Samples >> 24, u8Bursts);
    // Only 10 of the second pulse's 11 bytes are kept, because the gain takes the place of its
    // last one at byte 21. With the 13 bytes in ac that makes 11 + 10 + 13 = 34, a whole slot.
    return first + second.substr(0, 20) + ac;
}

class OlderBuilderTest : public TransmitBlockTest {
protected:
    // The six groups have six different cycle counts and six different sample counts, so a builder
    // that picked the wrong group could not match by chance.
    TX_OLDER_REQUEST Request() const
    {
        TX_OLDER_REQUEST r{};
        r.hf = m_hf;
        r.lf = m_lf;
        r.f455 = {12, 900, 455, 455, TXPOWER_HI};
        r.di = {14, 1500, 800, 800, TXPOWER_HI};
        r.high = {16, 700, 1210, 1210, TXPOWER_LOW};
        r.side = {10, 600, 462, 462, TXPOWER_HI};
        r.whichBeam = RIGHT_SIDE;
        r.u8Beam = 2;
        r.u8TestOutput = 1;
        r.bTransmit = TRUE;
        r.u8Bursts = 3;
        return r;
    }
};

// Every older builder against the layout rule, byte for byte: which groups
// its sequences send, on which channel and output, with which samples.
TEST_F(OlderBuilderTest, EveryBuilderFollowsTheLayoutRule)
{
    // Puts 7 in the gain byte of each sequence. The helper S below repeats this 7 and the
    // request's 3 bursts, so they have to change together.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SSCG"), 7, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    const TX_OLDER_REQUEST r = Request();
    const auto P = [](const TX_GROUP &g, U8 ch, U8 out, U8 duty = 50) { return PulseHex(g, ch, out, duty); };
    const auto S = [](const std::string &a, const std::string &b, U32 n) { return OlderSequenceHex(a, b, 7, n, 3); };
    struct CASE {
        const char *pcName;
        void (*pfBuild)(MULTI_TX *, const TX_OLDER_REQUEST &);
        std::string slot0, slot1; // slot 1 empty: one sequence
    };
    // Where a sequence holds two pulses, its sample count is the larger of the two: 1500 for 200
    // kHz with DI, 1200 for the low frequency with 200 kHz. DI goes out on channel 3 and output 3,
    // except in the sonar test, which takes its output from the request.
    const CASE cases[] = {
        {"single down", S_COPROC_vBuildTxSequenceForSingleDown, S(P(r.hf, 0, 0), kNoSecondPulse, 1000), ""},
        {"200 kHz alternating with LF", S_COPROC_vBuildTxSequence200kHzAltLF, S(P(r.lf, 0, 0), kNoSecondPulse, 1200),
         S(P(r.hf, 0, 0), kNoSecondPulse, 1000)},
        {"DI sonar test on output 1", S_COPROC_vBuildTxSequenceForDISonarTest, S(P(r.di, 3, 1), kNoSecondPulse, 1500),
         ""},
        {"LF and 200 kHz in one", S_COPROC_vBuildTxSequence200kHzParLF, S(P(r.lf, 0, 0), P(r.hf, 0, 0), 1200), ""},
        {"200 kHz + DI, 455 kHz + DI", S_COPROC_vBuildTxSequence200kHzAlt455kHzParDIFrequency,
         S(P(r.hf, 0, 0), P(r.di, 3, 3), 1500), S(P(r.f455, 0, 0), P(r.di, 3, 3), 1500)},
        {"200 kHz + DI, LF + DI", S_COPROC_vBuildTxSequence200kHzAlt83And50kHzParDIFrequency,
         S(P(r.hf, 0, 0), P(r.di, 3, 3), 1500), S(P(r.lf, 0, 0), P(r.di, 3, 3), 1500)},
        {"200 kHz alternating with 455 kHz", S_COPROC_vBuildTxSequence200kHzAltDownLookingPing,
         S(P(r.hf, 0, 0), kNoSecondPulse, 1000), S(P(r.f455, 0, 0), kNoSecondPulse, 900)},
        {"200 kHz + DI", S_COPROC_vBuildTxSequence200kHzParDIFrequency, S(P(r.hf, 0, 0), P(r.di, 3, 3), 1500), ""},
        {"single beam: side left (beam 2)", S_COPROC_vBuildSingleBeamDIPing, S(P(r.side, 1, 0), kNoSecondPulse, 600),
         ""},
        {"200 kHz", S_COPROC_vBuildTxSequence200kHz, S(P(r.hf, 0, 0), kNoSecondPulse, 1000), ""},
        {"200 kHz + high frequency", S_COPROC_vBuildTxSequence200kHzParHighFrequency,
         S(P(r.hf, 0, 0), P(r.high, 3, 2), 1000), ""},
        {"200 kHz + high frequency, LF", S_COPROC_vBuildTxSequence200kHzAltLFParHighFrequency,
         S(P(r.hf, 0, 0), P(r.high, 3, 2), 1000), S(P(r.lf, 0, 0), kNoSecondPulse, 1200)},
        {"MSS right side, 65 per cent", S_COPROC_vBuildSingleBeamMSSPing455kHzLR,
         S(P(r.side, 2, 2, 65), kNoSecondPulse, 600), ""},
        {"SS right side", S_COPROC_vBuildSingleBeamSSPing455kHzLR, S(P(r.side, 2, 2), kNoSecondPulse, 600), ""},
    };
    // A builder added without a case here stops the build.
    static_assert(sizeof cases / sizeof cases[0] == S_COPROC_OLDER_BUILDER_COUNT, "one case per builder");
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.pcName);
        // A fresh zeroed block for each case, since the expected strings have zeros where the
        // builders write nothing.
        MULTI_TX block{};
        c.pfBuild(&block, r);
        EXPECT_EQ(Slot(block, 0), c.slot0);
        EXPECT_EQ(Slot(block, 1), c.slot1.empty() ? std::string(68, '0') : c.slot1);
        EXPECT_EQ(Hex(block, 136, 5), c.slot1.empty() ? "2301000001" : "2301000002");
    }
}

TEST_F(OlderBuilderTest, RequestChoicesReachTheirPulse)
{
    TX_OLDER_REQUEST r = Request();
    MULTI_TX block{};

    r.bTransmit = FALSE; // a quiet down-looking ping keeps its pulse in mode 3
    S_COPROC_vBuildTxSequenceForSingleDown(&block, r);
    EXPECT_EQ(Hex(block, 0, 11), PulseHex(r.hf, 0, 0, 50, TXMODE_NONE));

    struct BEAM_CASE {
        U8 u8Beam;
        const TX_GROUP &group;
        U8 u8Channel;
    } beams[] = {{0, r.lf, 0}, {1, r.hf, 0}, {2, r.side, 1}, {3, r.side, 2}, {4, r.di, 3}};
    // The beam number selects both group and channel: beams 2 and 3 are the same side group on
    // channels 1 and 2. The request is still set not to transmit, yet the expected pulse has the
    // timer mode, so this builder does not follow that flag.
    for (const BEAM_CASE &b : beams) {
        SCOPED_TRACE(b.u8Beam);
        r.u8Beam = b.u8Beam;
        S_COPROC_vBuildSingleBeamDIPing(&block, r);
        EXPECT_EQ(Hex(block, 0, 11), PulseHex(b.group, b.u8Channel, 0));
        EXPECT_EQ(S_COPROC_u8SequenceCount(&block), 1);
    }

    r.whichBeam = LEFT_SIDE;
    S_COPROC_vBuildSingleBeamSSPing455kHzLR(&block, r);
    // The left side uses channel 1 and output 1, where the right side has 2 and 2.
    EXPECT_EQ(Hex(block, 0, 11), PulseHex(r.side, 1, 1));

    r.hf.u16StartKHz = 0; // no frequency: the pulse keeps its place, unfired
    S_COPROC_vBuildTxSequence200kHz(&block, r);
    EXPECT_EQ(Hex(block, 0, 1), "FF");
    EXPECT_EQ(S_COPROC_u8SequenceCount(&block), 1);
}

TEST_F(OlderBuilderTest, GainIsZeroWithoutTheSetting)
{
    MULTI_TX block{};
    // A fill other than 0 separates a byte written as 0 from one left alone: the gain at byte 21
    // must turn to 00, while bytes 29 to 31 keep AA.
    std::memset(block.au8Bytes, 0xAA, sizeof block.au8Bytes);
    S_COPROC_vBuildTxSequence200kHz(&block, Request());
    EXPECT_EQ(Hex(block, 21, 1), "00");
    EXPECT_EQ(Hex(block, 29, 3), "AAAAAA") << "bytes the older layout does not name keep the buffer's";
}

} // namespace
