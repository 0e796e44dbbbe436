// Commands to the heading compass on port 2, as the compass on the port's
// pseudo-terminal reads them: each "$PQMX15x" sentence byte for byte,
// arguments out of range sending nothing, the serial-rate command going out
// at the old rate before the port follows, and the requests other tasks
// queue for the NMEA task; the calibration with a compass that answers and
// with one that keeps silent.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "l_queue.h"
#include "l_sema.h"
#include "u_menu.h"
#include "serial_env.h"
#include "t_nmea.h"
#include "t_nmea_internal.h"
#include "u_uart.h"

namespace {

std::string s_Sentence(const std::string &sBody)
{
    unsigned u = 0;
    for (char c : sBody) {
        u ^= static_cast<unsigned char>(c);
    }
    char ac[8];
    std::snprintf(ac, sizeof ac, "*%02X\r\n", u);
    return "$" + sBody + ac;
}

class CompassTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { serial_test::StartUartTask(); }
    void SetUp() override
    {
        m_nPeer = serial_test::OpenPeer(2);
        ASSERT_GE(m_nPeer, 0);
        usleep(100 * 1000); // the port passes bytes on once it sees a listener
        m_pPort = T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
        ASSERT_NE(m_pPort, nullptr);
    }
    void TearDown() override
    {
        if (m_nPeer >= 0) {
            close(m_nPeer);
        }
    }
    // What the compass reads after one command (waits for the sentence's end).
    std::string Heard(std::size_t uWant) { return serial_test::ReadFor(m_nPeer, uWant, uWant == 0 ? 300 : 3000); }
    int m_nPeer = -1;
    NMEA_PORT_INFO *m_pPort = nullptr;
};

TEST_F(CompassTest, CommandsAreSentByteForByteAndOutOfRangeOnesNot)
{
    struct Case {
        CMD_ID eCmd;
        S32 s32Arg;
        const char *pcBody; // null: nothing is sent
    };
    const Case aCases[] = {
        {CMD_ID_COMPASS_MODE_CMD, COMPASS_TEST_MODE, "PQMX150,1"},
        {CMD_ID_COMPASS_MODE_CMD, COMPASS_ALL_MSG_MODE, "PQMX150,4"},
        {CMD_ID_COMPASS_MODE_CMD, 0, nullptr},
        {CMD_ID_COMPASS_MODE_CMD, 5, nullptr},
        {CMD_ID_COMPASS_TEST_CMD, TEST_SEND_VERSION, "PQMX151,1"},
        {CMD_ID_COMPASS_TEST_CMD, TEST_SEND_CAL_DATA, "PQMX151,5"},
        {CMD_ID_COMPASS_TEST_CMD, 6, nullptr},
        {CMD_ID_COMPASS_HDG_RATE, 1, "PQMX153,1"},
        {CMD_ID_COMPASS_HDG_RATE, 10, "PQMX153,10"},
        {CMD_ID_COMPASS_HDG_RATE, 12, nullptr},
        {CMD_ID_COMPASS_PNR_RATE, 5, "PQMX154,5"},
        {CMD_ID_COMPASS_PNR_RATE, 0, nullptr},
        {CMD_ID_COMPASS_BAUD_RATE, 19200, nullptr},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(std::to_string(c.eCmd) + " " + std::to_string(c.s32Arg));
        EXPECT_TRUE(T_NMEA_bHandleCompassCmd(c.eCmd, c.s32Arg));
        const std::string sWant = c.pcBody != nullptr ? s_Sentence(c.pcBody) : "";
        EXPECT_EQ(Heard(sWant.size()), sWant);
    }
    EXPECT_FALSE(T_NMEA_bHandleCompassCmd(CMD_ID_NMEA_GPS_RATE, 1));
}

TEST_F(CompassTest, SerialRateCommandGoesOutAtTheOldRateThenThePortFollows)
{
    ASSERT_EQ(serial_test::PeerRate(m_nPeer), 38400u);
    const std::string sWant = s_Sentence("PQMX152,9600");
    EXPECT_TRUE(T_NMEA_bHandleCompassCmd(CMD_ID_COMPASS_BAUD_RATE, COMPASS_BAUD_9600));
    // Read at 38400: the sentence left before the port changed rate.
    EXPECT_EQ(Heard(sWant.size()), sWant);
    // The serial-port task switches the port when it takes the request.
    EXPECT_TRUE(serial_test::WaitFor(
        5000, [](void *pv) { return serial_test::PeerRate(*static_cast<int *>(pv)) == 9600u; }, &m_nPeer));
    EXPECT_EQ(m_pPort->pSerialInfo->nBaudRate, 9600);
    EXPECT_EQ(m_pPort->pSerialInfo->nNewBaudRate, 9600);
    EXPECT_TRUE(T_NMEA_bHandleCompassCmd(CMD_ID_COMPASS_BAUD_RATE, COMPASS_BAUD_38400));
    EXPECT_EQ(Heard(s_Sentence("PQMX152,38400").size()), s_Sentence("PQMX152,38400"));
}

TEST_F(CompassTest, RequestsAreQueuedForTheNmeaTaskAsGiven)
{
    // The rate 12 is queued as asked; the NMEA task's handler drops it.
    T_NMEA_vSetCompassMsgRate(HDG_MSG, 12);
    T_NMEA_vSetCompassMsgRate(PNR_MSG, 3);
    T_NMEA_vSetCompassMsgRate(static_cast<COMPASS_MSG_TYPE>(7), 3);
    T_NMEA_vSetCompassMode(COMPASS_DIAG_MODE);
    T_NMEA_vRunCompassTest(TEST_RUN_HARD_IRON_CAL);
    T_NMEA_vSetCompassBaudRate(4800);
    const std::pair<CMD_ID, S32> aWant[] = {{CMD_ID_COMPASS_HDG_RATE, 12},
                                            {CMD_ID_COMPASS_PNR_RATE, 3},
                                            {CMD_ID_COMPASS_MODE_CMD, COMPASS_DIAG_MODE},
                                            {CMD_ID_COMPASS_TEST_CMD, TEST_RUN_HARD_IRON_CAL},
                                            {CMD_ID_COMPASS_BAUD_RATE, 4800}};
    for (const auto &[eCmd, s32Arg] : aWant) {
        auto *pMsg = reinterpret_cast<COMPASS_MSG *>(L_MBOX_Receive(M_NMEA));
        ASSERT_NE(pMsg, nullptr);
        EXPECT_EQ(pMsg->Header.Cmd, eCmd);
        EXPECT_EQ(pMsg->s32CompassCmd, s32Arg);
        H_MEMORY_vFree(pMsg);
    }
    EXPECT_EQ(L_MBOX_Receive(M_NMEA), nullptr);
}

// A compass on the port: it reads what the unit sends and, when it answers,
// answers every mode command.
struct Compass {
    std::atomic<bool> bStop{false};
    bool bAnswers = false;
    std::string sHeard;
};

void s_vRunCompass(Compass *pCompass, int nPeer)
{
    std::size_t uAnswered = 0;
    while (!pCompass->bStop.load()) {
        pCompass->sHeard += serial_test::ReadFor(nPeer, 4096, 20);
        std::size_t uAt = pCompass->sHeard.find("$PQMX150,", uAnswered);
        if (pCompass->bAnswers && uAt != std::string::npos) {
            uAnswered = uAt + 1;
            serial_test::WriteAll(nPeer, s_Sentence("PQMX151,1,0,0,0"));
        }
    }
}

std::size_t s_uCount(const std::string &s, const std::string &sPart)
{
    std::size_t u = 0;
    for (std::size_t at = s.find(sPart); at != std::string::npos; at = s.find(sPart, at + 1)) {
        ++u;
    }
    return u;
}

// The menu requests the calibration sends (line swaps) go to the menu
// task's mailbox; no menu task runs here.
std::size_t s_uDrainMenuRequests()
{
    std::size_t u = 0;
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_MENU)) {
        H_MEMORY_vDumpMail(pMsg);
        ++u;
    }
    return u;
}

TEST_F(CompassTest, CalibrationEndsWithAnAnsweringAndASilentCompass)
{
    struct Case {
        const char *pcName;
        bool bAnswers;
        std::size_t uNormalModeTries;
        SEMA eClick;
    };
    const Case aCases[] = {
        {"answering", true, 1, SEMA_KEYCLICK_GOOD},
        {"silent", false, 5, SEMA_KEYCLICK_BAD},
    };
    // The NMEA task holds port 2 (its answers reach its receive queue), and
    // the menu task's mailbox is published, so that the line swaps are sent.
    ASSERT_TRUE(U_UART_bAllocateChannel(2));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pcName);
        while (L_SEMA_WaitTicks(SEMA_KEYCLICK_GOOD, 0) == 0 || L_SEMA_WaitTicks(SEMA_KEYCLICK_BAD, 0) == 0) {
        }
        L_QUEUE_Purge(m_pPort->pSerialInfo->RxDataQueue);
        (void)s_uDrainMenuRequests();
        Compass compass;
        compass.bAnswers = c.bAnswers;
        std::thread sim(s_vRunCompass, &compass, m_nPeer);

        // The start line (menu task) asks the NMEA task for the test mode
        // and the hard-iron calibration, and turns into the stop line.
        T_NMEA_vCompassCalibrationStart();
        EXPECT_EQ(L_SEMA_WaitTicks(SEMA_KEYCLICK_GOOD, 0), 0);
        EXPECT_EQ(s_uDrainMenuRequests(), 2u);
        for (GENERIC_MESSAGE *pMsg; (pMsg = L_MBOX_Receive(M_NMEA)) != nullptr;) {
            EXPECT_TRUE(T_NMEA_bHandleCompassCmd(pMsg->Cmd, reinterpret_cast<COMPASS_MSG *>(pMsg)->s32CompassCmd));
            H_MEMORY_vFree(pMsg);
        }
        // The stop line asks for the end of the calibration.
        T_NMEA_vCompassCalibrationStop();
        GENERIC_MESSAGE *pStop = L_MBOX_Receive(M_NMEA);
        ASSERT_NE(pStop, nullptr);
        EXPECT_TRUE(T_NMEA_bHandleCompassCmd(pStop->Cmd, reinterpret_cast<COMPASS_MSG *>(pStop)->s32CompassCmd));
        H_MEMORY_vFree(pStop);
        EXPECT_EQ(L_SEMA_WaitTicks(c.eClick, 0), 0);
        EXPECT_EQ(s_uDrainMenuRequests(), 2u); // back to the start line

        compass.bStop.store(true);
        sim.join();
        compass.sHeard += serial_test::ReadFor(m_nPeer, 4096, 100);
        const std::string sWant = s_Sentence("PQMX150,1") + s_Sentence("PQMX151,3") + s_Sentence("PQMX151,4");
        EXPECT_EQ(compass.sHeard.rfind(sWant, 0), 0u) << compass.sHeard;
        EXPECT_EQ(s_uCount(compass.sHeard, s_Sentence("PQMX150,2")), c.uNormalModeTries) << compass.sHeard;
    }
    // A stop test from elsewhere, without a calibration from the menu, only
    // sends its sentence.
    EXPECT_TRUE(T_NMEA_bHandleCompassCmd(CMD_ID_COMPASS_TEST_CMD, TEST_STOP_HARD_IRON_CAL));
    EXPECT_EQ(Heard(s_Sentence("PQMX151,4").size()), s_Sentence("PQMX151,4"));
    EXPECT_EQ(s_uDrainMenuRequests(), 0u);
    H_DATABASE_vDeleteEntry(FCID("TMNU"));
    EXPECT_TRUE(U_UART_bReleaseChannel(2, FALSE));
}

} // namespace

namespace {

FOURCHARID s_Fcid(const char *pc)
{
    return static_cast<FOURCHARID>(static_cast<U8>(pc[0])) | static_cast<FOURCHARID>(static_cast<U8>(pc[1])) << 8 |
           static_cast<FOURCHARID>(static_cast<U8>(pc[2])) << 16 | static_cast<FOURCHARID>(static_cast<U8>(pc[3])) << 24;
}

// The menu lines registered (+title) and removed (-title) since the last call.
std::vector<std::string> s_MenuChanges()
{
    std::vector<std::string> changes;
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_MENU)) {
        if (pMsg->Cmd == CMD_ID_REGISTER_MENU_ITEM) {
            changes.push_back("+" + std::string(*reinterpret_cast<MSG_ADD_MENU_ITEM *>(pMsg)->descriptor.pMenuName));
        } else if (pMsg->Cmd == CMD_ID_UNREGISTER_MENU_ITEM) {
            changes.push_back("-" + std::string(*reinterpret_cast<MSG_REMOVE_MENU *>(pMsg)->pMenuName));
        }
        H_MEMORY_vDumpMail(pMsg);
    }
    return changes;
}

} // namespace

TEST(CompassMenus, HeadingLinesFollowTheCompassAndTheOtherSource)
{
    using V = std::vector<std::string>;
    const V on = {"+Heading Offset", "+Heading Line"};
    const V off = {"-Heading Offset", "-Heading Line"};
    struct STEP {
        const char *pcWhat;
        bool bIdentified;
        int nOtherSource; // "IPCD": -1 absent, else its value
        V changes;
    };
    const STEP aSteps[] = {
        {"no compass, no other source", false, -1, {}},
        {"another source reports a compass", false, 1, on},
        {"it still does", false, 1, {}},
        {"it no longer does", false, 0, off},
        {"the compass on the port reports", true, 0, on},
        {"lines once there for the port's compass stay", true, 0, {}},
        {"and stay after it is lost", false, 1, {}},
    };
    NMEA_MODULE_STATE &st = T_NMEA_State();
    st.bCompassIdentified = FALSE;
    st.bCompassMenusOn = FALSE;
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
    (void)s_MenuChanges();
    for (const STEP &s : aSteps) {
        st.bCompassIdentified = s.bIdentified ? TRUE : FALSE;
        if (s.nOtherSource < 0) {
            H_DATABASE_vDeleteEntry(FCID("IPCD"));
        } else {
            EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("IPCD"), static_cast<U32>(s.nOtherSource), P_NORMAL, D_UNKNOWN,
                                                         nullptr, DB_TIMEOUT_NEVER));
        }
        T_NMEA_vUpdateNavCompassMenus();
        EXPECT_EQ(s_MenuChanges(), s.changes) << s.pcWhat;
    }
    for (FOURCHARID fcid : {FCID("BPTH"), FCID("BROL"), FCID("BHDI")}) {
        U32 u32Named = 0;
        EXPECT_TRUE(H_DATABASE_bFetchU32(fcid, &u32Named, nullptr, nullptr));
        EXPECT_NE(u32Named, 0U);
    }
    U32 u32Named = 0;
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("BPTH"), &u32Named, nullptr, nullptr));
    EXPECT_EQ(u32Named, FCID("IPTH"));
    H_DATABASE_vDeleteEntry(FCID("TMNU"));
    st.bCompassIdentified = FALSE;
    st.bCompassMenusOn = FALSE;
    H_DATABASE_vDeleteEntry(FCID("IPCD"));
}

TEST_F(CompassTest, FirstSentenceOpensTheHeadingLinesAndTestRepliesFillTheirKeys)
{
    NMEA_MODULE_STATE &st = T_NMEA_State();
    st.bCompassIdentified = FALSE;
    st.bCompassMenusOn = FALSE;
    H_DATABASE_vDeleteEntry(FCID("IPCD"));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
    (void)s_MenuChanges();
    auto parse = [this](const std::string &sBody) {
        std::string s = s_Sentence(sBody).substr(1);
        s.resize(s.size() - 2); // without CR LF
        T_NMEA_vParseSentence(s.data(), m_pPort);
    };
    parse("PQMX160,3,-2");
    const std::vector<std::string> want = {"+Heading Offset", "+Heading Line"};
    EXPECT_EQ(s_MenuChanges(), want);
    H_DATABASE_vDeleteEntry(FCID("TMNU"));
    EXPECT_EQ(Heard(s_Sentence("PQMX153,5").size()), s_Sentence("PQMX153,5"));

    struct KEY {
        const char *pcKey;
        double dValue;
        bool bFloat;
    };
    struct CASE {
        const char *pcBody;
        std::vector<KEY> keys;
    };
    const CASE aCases[] = {
        {"PQMX151,1,12,-34,56", {{"JCSV", 12, false}, {"JCHV", -34, false}, {"JCCB", 56, false}}},
        {"PQMX151,5,1,-2,3,4,5,0.5,-0.25",
         {{"JCZX", 1, false}, {"JCZY", -2, false}, {"JCZZ", 3, false}, {"JCHX", 4, false}, {"JCHY", 5, false},
          {"JCSX", 0.5, true}, {"JCSY", -0.25, true}}},
        // A short reply fills what it has.
        {"PQMX151,1,7", {{"JCSV", 7, false}, {"JCHV", -34, false}}},
    };
    for (const CASE &c : aCases) {
        parse(c.pcBody);
        for (const KEY &k : c.keys) {
            DB_DATA_TYPE db;
            ASSERT_TRUE(H_DATABASE_bFetch(s_Fcid(k.pcKey), &db, nullptr, nullptr)) << c.pcBody << " " << k.pcKey;
            EXPECT_EQ(k.bFloat ? static_cast<double>(db.fVal) : static_cast<double>(db.s32Val), k.dValue)
                << c.pcBody << " " << k.pcKey;
        }
    }
    // Replies to the other tests carry nothing the unit keeps.
    H_DATABASE_vDeleteEntry(FCID("JCSV"));
    parse("PQMX151,3,9,9,9");
    DB_DATA_TYPE db;
    EXPECT_FALSE(H_DATABASE_bFetch(FCID("JCSV"), &db, nullptr, nullptr));
    st.bCompassIdentified = FALSE;
    st.bCompassMenusOn = FALSE;
}
