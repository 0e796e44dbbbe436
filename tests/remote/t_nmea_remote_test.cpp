// The remote dongle's sentences through the NMEA task's parser: the messages
// the remote task's mailbox receives, the acknowledgements on port 2, and the
// requests turned into sentences.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "serial_env.h"
#include "t_nmea.h"
#include "t_nmea_internal.h"
#include "t_nmea_remote.h"

namespace {

// What the remote task's mailbox received, as text: "B k s", "S t value",
// "G type value".
std::vector<std::string> Received()
{
    std::vector<std::string> out;
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_BT_REMOTE)) {
        EXPECT_EQ(CMD_ID_BLUETOOTH_REMOTE_RX, pMsg->Cmd);
        const auto *pG = reinterpret_cast<MSG_BLUETOOTH_REMOTE_GENERIC *>(pMsg);
        char ac[64];
        if (pG->eMsgtype == BLUETOOTH_TYPE_BUTTON) {
            const auto *pB = reinterpret_cast<MSG_BLUETOOTH_REMOTE_BUTTON *>(pMsg);
            std::snprintf(ac, sizeof ac, "B %d %d", pB->eRemoteKey, pB->eRemoteKeyState);
        } else if (pG->eMsgtype == BLUETOOTH_TYPE_STATUS) {
            const auto *pS = reinterpret_cast<MSG_BLUETOOTH_REMOTE_STATUS *>(pMsg);
            std::snprintf(ac, sizeof ac, "S %d %.8s", pS->eStatusType, reinterpret_cast<const char *>(pS->au8Status));
        } else {
            std::snprintf(ac, sizeof ac, "G %d %d", pG->eMsgtype, pG->u8Value);
        }
        out.emplace_back(ac);
        H_MEMORY_vDumpMail(pMsg);
    }
    return out;
}

// The sentence text as the reader hands it on (no '$'), with its checksum.
std::string Sentence(const std::string &sBody)
{
    U8 u8 = 0;
    for (char c : sBody) {
        u8 ^= static_cast<U8>(c);
    }
    char ac[8];
    std::snprintf(ac, sizeof ac, "*%02X", u8);
    return sBody + ac;
}

class Dongle : public ::testing::Test {
protected:
    static void SetUpTestSuite() { serial_test::StartUartTask(); }
    void SetUp() override
    {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TBTR"), M_BT_REMOTE, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
        m_nPeer = serial_test::OpenPeer(2);
        ASSERT_GE(m_nPeer, 0);
        usleep(100 * 1000);
        m_pPort = T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
        T_NMEA_State().apPortInfo[PORT_INDEX_EXTERNAL_GPS] = m_pPort;
        Received();
    }
    void TearDown() override
    {
        Received();
        if (m_nPeer >= 0) {
            close(m_nPeer);
        }
        // The hello and status sentences a case parsed are answered on the
        // port; unread, those answers would reach the next case's peer.
        serial_test::QuietPort(2);
    }
    void Parse(const std::string &s)
    {
        std::vector<char> buf(s.begin(), s.end());
        buf.push_back('\0');
        T_NMEA_vParseSentence(buf.data(), m_pPort);
    }
    int m_nPeer = -1;
    NMEA_PORT_INFO *m_pPort = nullptr;
};

TEST_F(Dongle, SentencesBecomeMessages)
{
    struct CASE {
        std::string sSentence;
        std::vector<std::string> messages;
    };
    const CASE aCases[] = {
        {Sentence("PQMX100,3A,01,00"), {"B 0 1"}},           // MARK pressed
        {Sentence("PQMX100,40,00,00"), {"B 6 0"}},           // VIEW2 released
        {Sentence("PQMX101,01,05"), {"S 1 05"}},
        {Sentence("PQMX101,01,0123456789AB"), {"S 1 01234567"}}, // cut to 8 characters
        {Sentence("PQMX102"), {"G 5 0"}},
        {Sentence("PQMX103,64"), {"G 4 100"}},
        {Sentence("PQMX125,4F"), {"G 3 79"}},
        // Dropped: a missing field, no '*', a digit that is not hexadecimal.
        {Sentence("PQMX100,3A,01"), {}},
        {"PQMX103,64", {}},
        {Sentence("PQMX103,6G"), {}},
        {Sentence("PQMX100,3a,01,00"), {}},
        {Sentence("PQMX125,:0"), {}},
    };
    for (const CASE &c : aCases) {
        Parse(c.sSentence);
        EXPECT_EQ(c.messages, Received()) << c.sSentence;
    }
}

TEST_F(Dongle, StatusAndHelloAreAcknowledgedWithTheirOwnChecksum)
{
    const std::string s = Sentence("PQMX102");
    Parse(s);
    const std::string sBody = "PQMX125," + s.substr(s.size() - 2);
    const std::string sAck = "$" + Sentence(sBody) + "\r\n";
    EXPECT_EQ(sAck, serial_test::ReadFor(m_nPeer, sAck.size(), 2000));
    Parse(Sentence("PQMX103,20"));
    EXPECT_EQ("", serial_test::ReadFor(m_nPeer, 1, 200)) << "a heartbeat is not acknowledged";
}

TEST_F(Dongle, NoRemoteTaskNoMessage)
{
    H_DATABASE_vDeleteEntry(FCID("TBTR"));
    Parse(Sentence("PQMX103,20"));
    Parse(Sentence("PQMX100,3A,01,00"));
    EXPECT_TRUE(Received().empty());
}

TEST_F(Dongle, RequestsBecomeSentencesAndReportTheirChecksum)
{
    T_NMEA_vHandleBluetoothRemoteTxMessage(BLUETOOTH_TYPE_STATUS, 1);
    const std::string sWant = "$" + Sentence("PQMX127,01") + "\r\n";
    EXPECT_EQ(sWant, serial_test::ReadFor(m_nPeer, sWant.size(), 2000));
    const unsigned uSum = std::stoul(sWant.substr(sWant.size() - 4, 2), nullptr, 16);
    EXPECT_EQ(std::vector<std::string>{"G 9 " + std::to_string(uSum)}, Received());
    T_NMEA_vHandleBluetoothRemoteTxMessage(BLUETOOTH_TYPE_SET_MODE, 4);
    const std::string sPair = "$" + Sentence("PQMX126,04") + "\r\n";
    EXPECT_EQ(sPair, serial_test::ReadFor(m_nPeer, sPair.size(), 2000));
    Received();
    T_NMEA_vHandleBluetoothRemoteTxMessage(BLUETOOTH_TYPE_HB, 4);
    EXPECT_EQ("", serial_test::ReadFor(m_nPeer, 1, 200));
    EXPECT_TRUE(Received().empty());
}

} // namespace
