// The sonar tests of the production-test 't' command run on the test
// thread with the ping stood in: parameters are checked against what they
// are stored and sent as, the test ping fires the beam asked, and the
// sensor tests' wait is bounded. The server's steps: the command lookup,
// the receiver over port 2's queue and the queue in the wait list.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "color.h"
#include "g_buffers.h"
#include "g_pixel.h"
#include "g_string.h"
#include "g_truetype.h"
#include "h_database.h"
#include "h_memory.h"
#include "language.h"
#include "l_mbox.h"
#include "l_queue.h"
#include "s_coproc.h"
#include "t_inlinetest.h"
#include "t_inlinetest_internal.h"
#include "u_fonts.h"
#include "u_wstring.h"

namespace {

U8 s_u8Pinged = 0xFF;

void s_vSend(const U8 *, U32) {}
BOOLEAN s_bGetByte(U8 *, U32)
{
    return FALSE;
}
int s_nRun(char *const *, const char *)
{
    return -1;
}
void s_vPing(U8 u8Beam)
{
    s_u8Pinged = u8Beam;
}
void s_vNothing() {}

const INLINETEST_SERVICES s_sServices = {
    .pfnSend = s_vSend,         // bytes to port 2
    .pfnGetByte = s_bGetByte,   // the next received byte within a time
    .pfnRun = s_nRun,           // runs a program
    .pfnPing = s_vPing,         // one sonar test ping
    .pfnErase = s_vNothing,     // erases the settings and navigation data
    .pfnPowerDown = s_vNothing, // powers the unit down
};

class InlineSonarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        T_INLINETEST_vSetServices(&s_sServices);
        std::memset(&g_sInlineTest.testParams, 0, sizeof g_sInlineTest.testParams);
        g_sInlineTest.s32TxPower = TXPOWER_MED;
        g_sInlineTest.s32TxCycles = 10;
        g_sInlineTest.s32timeBetweenPingsMs = 100;
        s_u8Pinged = 0xFF;
    }
    void TearDown() override
    {
        if (g_pInlineTestTimer != nullptr) {
            L_TIMER_Stop(g_pInlineTestTimer);
        }
        T_INLINETEST_vSetServices(nullptr);
    }
    // The data of a 't' command in, its answer out.
    static std::string Run(const std::string &sData)
    {
        U8 au8[INLINETEST_BUFFER_BYTES] = {};
        std::memcpy(au8, sData.data(), sData.size());
        (void)T_INLINETEST_bRunTest(au8);
        return reinterpret_cast<const char *>(au8);
    }
};

// Test 7's parameters: [1] row, [2] frequency, [3] receiver, [4] bandwidth,
// [5]-[9] limits, [10] time-out, [11] power, [12] ping period, [13] cycles.
TEST_F(InlineSonarTest, SonarParametersBeyondWhatTheyBecomeAreRefused)
{
    struct Case {
        const char *pcName;
        const char *pcData;
        bool bTaken;
    };
    const Case cases[] = {
        {"in range", "7,3,455,1,10,20,200,1,100,30,1000,3,50,255", true},
        {"power and the rest not given", "7,3,455,1,10,20,200,1,100,30,1000,0,-5,-7", true},
        {"power no level", "7,3,455,1,10,20,200,1,100,30,1000,4,50,12", false},
        {"power 2^31 - 1", "7,3,455,1,10,20,200,1,100,30,1000,2147483647,50,12", false},
        {"cycles beyond a byte", "7,3,455,1,10,20,200,1,100,30,1000,3,50,256", false},
        {"frequency beyond 16 bits", "7,3,40000,1,10,20,200,1,100,30,1000,3,50,12", false},
        {"negative frequency", "7,3,-455,1,10,20,200,1,100,30,1000,3,50,12", false},
        {"receiver beyond a byte", "7,3,455,256,10,20,200,1,100,30,1000,3,50,12", false},
        {"signal limit beyond 16 bits", "7,3,455,1,10,20,32768,1,100,30,1000,3,50,12", false},
        {"noise floor below 16 bits", "7,3,455,1,10,20,200,1,100,-32769,1000,3,50,12", false},
        {"negative time-out", "7,3,455,1,10,20,200,1,100,30,-1,3,50,12", false},
        {"time-out beyond 32 bits", "7,3,455,1,10,20,200,1,100,30,4294968296,3,50,12", false},
        {"period beyond 64 bits", "7,3,455,1,10,20,200,1,100,30,1000,3,99999999999999999999,12", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pcName);
        SetUp();
        EXPECT_EQ(Run(c.pcData), c.bTaken ? "" : "#NAK");
        const V3_BEAM_DATA &row = g_sInlineTest.testParams.aBeamData[3];
        EXPECT_EQ(row.s16TransmitFrequency, c.bTaken ? 455 : 0);
        EXPECT_EQ(row.s16MaxSignalLevel, c.bTaken ? 200 : 0);
        const bool bSetUp = c.bTaken && std::string(c.pcData).find(",3,50,255") != std::string::npos;
        EXPECT_EQ(g_sInlineTest.s32TxPower, bSetUp ? TXPOWER_HI : TXPOWER_MED);
        EXPECT_EQ(g_sInlineTest.s32TxCycles, bSetUp ? 255 : 10);
        EXPECT_EQ(g_sInlineTest.s32timeBetweenPingsMs, bSetUp ? 50 : 100);
    }
    // The tuning (21) stores the same three beam values and pings at once.
    EXPECT_EQ(Run("21,4,70000,2,10,5,0"), "#NAK");
    EXPECT_EQ(s_u8Pinged, 0xFF) << "no ping with a refused frequency";
    EXPECT_EQ(g_sInlineTest.testParams.aBeamData[4].s16TransmitFrequency, 0);
    EXPECT_EQ(Run("21,4,800,2,10,5,0"), "0");
    EXPECT_EQ(s_u8Pinged, 3);
    EXPECT_EQ(g_sInlineTest.testParams.aBeamData[4].s16TransmitFrequency, 800);
}

// Rows 3 and 4 test the left and the right side-looking element: a test
// ping there must transmit on that side only.
TEST_F(InlineSonarTest, TestPingFiresOnlyTheBeamAsked)
{
    struct Case {
        U8 u8Beam;
        U8 u8Channel; // channel of the one sequence: 1 left side, 2 right
    };
    for (const Case &c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 2}}) {
        SCOPED_TRACE(static_cast<int>(c.u8Beam));
        g_sInlineTest.u8CurrentBeam = 3;
        g_sInlineTest.testParams.aBeamData[3].s16TransmitFrequency = 455;
        MULTI_TX block{};
        T_INLINETEST_vBuildTestPing(c.u8Beam, &block);
        EXPECT_EQ(S_COPROC_u8SequenceCount(&block), 1);
        if (c.u8Beam >= 2) {
            EXPECT_EQ(block.au8Bytes[0], c.u8Channel);
        }
    }
}

// A sensor test holds the test task until its reading passes or its time
// runs out; the time is the station's number, bounded to one minute.
TEST(InlineSensorWait, TimeOutIsBoundedToAMinute)
{
    struct Case {
        S32 s32Given;
        U32 u32Wait;
    };
    for (const Case &c : {Case{0, 0}, Case{-5, 0}, Case{INT32_MIN, 0}, Case{9, 0}, Case{15, 10}, Case{2500, 2500},
                          Case{60000, 60000}, Case{60009, 60000}, Case{INT32_MAX, 60000}}) {
        EXPECT_EQ(T_INLINETEST_u32SensorWaitMs(c.s32Given), c.u32Wait) << c.s32Given;
    }
}

// The screens of the reading tests draw whatever the state: a test waits,
// has passed or failed. Each reading sits in a box in the middle of the
// screen (its outline above and below the middle row).
TEST(InlineTestScreen, ReadingScreensAreDrawnInTheMiddle)
{
    constexpr U32 OUTLINE = 130;
    const COLOR colSaved = gCOLOR_pcolColorTable[OUTLINE];
    gCOLOR_pcolColorTable[OUTLINE] = 0x1234;
    BITMAP *pBitmap = G_BUFFERS_pCreateFullScreenBitmap();
    ASSERT_NE(pBitmap, nullptr);
    const INLINETEST_STATE saved = g_sInlineTest;
    for (const TEST_TYPE eTest : {TESTING_TRANSDUCER_WATER_TEMPERATURE, TESTING_SPEED_WATER_TEMPERATURE}) {
        for (const TEST_RESULT eResult : {PENDING, PASS, FAIL}) {
            g_sInlineTest.eCurrentTest = eTest;
            g_sInlineTest.eTestResult = eResult;
            g_sInlineTest.u32DisplayValue = 21;
            T_INLINETEST_vDrawTestLayer(pBitmap, nullptr);
            int nAbove = 0;
            int nBelow = 0;
            for (S32 y = 0; y < 480; ++y) {
                if (G_PIXEL_colorGetPhysicalPixel(pBitmap, 400, y) == 0x1234) {
                    ++(y < 240 ? nAbove : nBelow);
                }
            }
            EXPECT_GT(nAbove, 0) << eTest << " " << eResult;
            EXPECT_GT(nBelow, 0) << eTest << " " << eResult;
        }
    }
    g_sInlineTest = saved;
    G_BUFFERS_vFreeFullScreenBitmap(pBitmap);
    gCOLOR_pcolColorTable[OUTLINE] = colSaved;
}

void s_vSetLanguage(U32 u32Language)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), u32Language, P_NORMAL));
    U_WSTRING_vUpdateCurrentLanguage();
}

// A reading is 8-bit text in every language. In Korean, whose texts are
// 16-bit, it is widened before it is drawn: walked as 16-bit text it showed
// pairs of its letters as other characters (and read on past its end). The
// ink of the reading spans the width of its text in the language's face.
TEST(InlineTestScreen, ReadingsShowTheirTextInEveryLanguage)
{
    ASSERT_TRUE(G_TRUETYPE_bInit());
    constexpr U32 TEXT = 32;
    constexpr U32 BACKGROUND = 35;
    constexpr U32 OUTLINE = 130;
    const COLOR colText = gCOLOR_pcolColorTable[TEXT];
    const COLOR colBackground = gCOLOR_pcolColorTable[BACKGROUND];
    const COLOR colOutline = gCOLOR_pcolColorTable[OUTLINE];
    gCOLOR_pcolColorTable[TEXT] = 0xFFFF;
    gCOLOR_pcolColorTable[BACKGROUND] = 0x0000;
    gCOLOR_pcolColorTable[OUTLINE] = 0x1234;
    BITMAP *pBitmap = G_BUFFERS_pCreateFullScreenBitmap();
    ASSERT_NE(pBitmap, nullptr);
    const INLINETEST_STATE saved = g_sInlineTest;
    struct CASE {
        U32 u32Language;
        const FONT_DEF *pFont;
        TEST_TYPE eTest;
        const char *pcReading;
    };
    for (const CASE &c :
         {CASE{LANGUAGE_ENGLISH, myriad_pro_bold_size17_font_def_ptr, TESTING_TRANSDUCER_WATER_TEMPERATURE,
               "Water Temp. from Transducer = Missing"},
          CASE{LANGUAGE_KOREAN, arialuni_size17_font_def_ptr, TESTING_TRANSDUCER_WATER_TEMPERATURE,
               "Water Temp. from Transducer = Missing"},
          CASE{LANGUAGE_KOREAN, arialuni_size17_font_def_ptr, TESTING_SPEED_WATER_TEMPERATURE,
               "Water Temp. from Speed Port = Missing"}}) {
        SCOPED_TRACE(testing::Message() << "language " << c.u32Language << ", " << c.pcReading);
        s_vSetLanguage(c.u32Language);
        g_sInlineTest.eCurrentTest = c.eTest;
        g_sInlineTest.eTestResult = PENDING;
        T_INLINETEST_vDrawTestLayer(pBitmap, nullptr);
        S32 s32Left = 800;
        S32 s32Right = -1;
        for (S32 y = 0; y < 480; ++y) {
            for (S32 x = 0; x < 800; ++x) {
                const COLOR col = G_PIXEL_colorGetPhysicalPixel(pBitmap, x, y);
                if (col != 0x0000 && col != 0x1234) {
                    s32Left = std::min(s32Left, x);
                    s32Right = std::max(s32Right, x);
                }
            }
        }
        const S32 s32Width = static_cast<S32>(G_STRING_u32GetWidthNarrow(c.pFont, c.pcReading));
        EXPECT_NEAR(s32Right + 1 - s32Left, s32Width, 4);
    }
    s_vSetLanguage(LANGUAGE_ENGLISH);
    g_sInlineTest = saved;
    G_BUFFERS_vFreeFullScreenBitmap(pBitmap);
    gCOLOR_pcolColorTable[TEXT] = colText;
    gCOLOR_pcolColorTable[BACKGROUND] = colBackground;
    gCOLOR_pcolColorTable[OUTLINE] = colOutline;
}

} // namespace

// The command handlers under their public names answer as the command
// table's entries do.
TEST_F(InlineSonarTest, NamedHandlersAnswerAsTheirCommands)
{
    struct Case {
        BOOLEAN (*pfn)(U8 *);
        const char *pcData;
        const char *pcAnswer;
    };
    const Case aCases[] = {
        {T_INLINETEST_bResetGps, "", "GPS Reset"},
        {T_INLINETEST_bCustomScreen, "screen 3", "screen 3"},
        {T_INLINETEST_bReadEfuse, "0x1f", "0x1f"},
        {T_INLINETEST_bDisplayMsg, "Hello", "Hello"},
        {T_INLINETEST_bStopPing, "anything", ""},
        {T_INLINETEST_bReadDatabaseItem, "Q!?Z", "#NAK"},
        {T_INLINETEST_bWriteDatabaseItem, "ab", "#NAK"},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pcData);
        U8 au8[INLINETEST_BUFFER_BYTES] = {};
        std::memcpy(au8, c.pcData, std::strlen(c.pcData));
        EXPECT_TRUE(c.pfn(au8));
        EXPECT_STREQ(reinterpret_cast<const char *>(au8), c.pcAnswer);
    }
}

namespace {

std::string s_sSent;
void s_vCapture(const U8 *pu8Data, U32 u32Count)
{
    s_sSent.append(reinterpret_cast<const char *>(pu8Data), u32Count);
}
const INLINETEST_SERVICES s_sCapturing = {s_vCapture, s_bGetByte, s_nRun, s_vPing, s_vNothing, s_vNothing};

class InlineServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        T_INLINETEST_vSetServices(&s_sCapturing);
        T_INLINETEST_vResetReceiver();
        L_QUEUE_Purge(Q_RECEIVE_UART2);
        s_sSent.clear();
    }
    void TearDown() override
    {
        T_INLINETEST_vResetReceiver();
        L_QUEUE_Purge(Q_RECEIVE_UART2);
        T_INLINETEST_vReleaseRecieveQueue();
        T_INLINETEST_vSetServices(nullptr);
    }
};

// The letters are looked up case by case in the table's order; 15 is none.
TEST_F(InlineServerTest, CommandLettersFindTheirRows)
{
    const std::pair<U8, U8> aCases[] = {{'w', 0}, {'r', 1}, {'S', 6}, {'t', 9}, {'f', 14}, {'W', 15}, {'s', 15},
                                        {'#', 15}, {0, 15}};
    for (const auto &[u8Letter, u8Row] : aCases) {
        EXPECT_EQ(T_INLINETEST_u8FetchCommand(u8Letter), u8Row) << static_cast<int>(u8Letter);
    }
}

// The receiver reads port 2's queue: a command line is answered, an unknown
// letter is not; an empty queue is no work.
TEST_F(InlineServerTest, TheReceiverAnswersTheLinesOfTheQueue)
{
    EXPECT_FALSE(T_INLINETEST_bHandleRX());
    for (const char c : std::string("#gx\r#Z\r#ifuse 7\r")) {
        const U16 u16Element = static_cast<U8>(c);
        ASSERT_EQ(L_QUEUE_Put(Q_RECEIVE_UART2, &u16Element), 0);
    }
    EXPECT_TRUE(T_INLINETEST_bHandleRX());
    EXPECT_EQ(s_sSent, "Command received--processing\r\nfuse 7\r\n") << "a data-less command's line takes no data";
    s_sSent.clear();
    for (const char c : std::string("#g\n")) {
        const U16 u16Element = static_cast<U8>(c);
        ASSERT_EQ(L_QUEUE_Put(Q_RECEIVE_UART2, &u16Element), 0);
    }
    EXPECT_TRUE(T_INLINETEST_bHandleRX());
    EXPECT_EQ(s_sSent, "Command received--processing\r\nGPS Reset\r\n");
}

// The connection puts port 2's queue into the wait list once; letting it go
// takes it out and keeps the list's end.
TEST_F(InlineServerTest, TheReceiveQueueJoinsAndLeavesTheWaitList)
{
    auto Count = [] {
        int n = 0;
        for (const SEMA *p = T_INLINETEST_pWaitList(); *p != 0; ++p) {
            n += *p == SEMA_QUEUE_RX2 ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(Count(), 0);
    T_INLINETEST_vGrabRecieveQueue();
    T_INLINETEST_vGrabRecieveQueue();
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(T_INLINETEST_pWaitList()[6], 0);
    T_INLINETEST_vReleaseRecieveQueue();
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(T_INLINETEST_pWaitList()[4], SEMA_QUEUE_MSSBCAST_RX);
}

// Tasks that do not answer the connection's shut-down request in time each
// keep a request of their own: one block sent on to the next task would sit
// in two mailboxes at once.
TEST(InlineShutDown, TasksThatDoNotAnswerKeepTheirOwnRequests)
{
    shutdown_task_doit(M_PING, 20);
    shutdown_task_doit(M_PROCESS, 20);
    GENERIC_MESSAGE *pPing = L_MBOX_Receive(M_PING);
    GENERIC_MESSAGE *pProcess = L_MBOX_Receive(M_PROCESS);
    ASSERT_NE(pPing, nullptr);
    ASSERT_NE(pProcess, nullptr);
    EXPECT_NE(pPing, pProcess);
    EXPECT_EQ(pPing->Cmd, CMD_ID_SHUTDOWN);
    EXPECT_EQ(pProcess->Cmd, CMD_ID_SHUTDOWN);
    EXPECT_EQ(L_MBOX_Receive(M_PING), nullptr);
    EXPECT_EQ(L_MBOX_Receive(M_PROCESS), nullptr);
    // Answered late, as a slow task does.
    H_MEMORY_vDumpMail(pPing);
    H_MEMORY_vDumpMail(pProcess);
}

} // namespace
