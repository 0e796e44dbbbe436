// Which keys the PC link's 's' and the production test's 'w' write, and how
// 'w' reads its number: each line is run through the link's receiver with
// the port stood in for, then the answer and the key are checked. A refused
// line is answered #NAK and leaves the key as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "item_priority.h"
#include "link_quiet_services.h"
#include "system_state.h"
#include "test_root.h"
#include "t_inlinetest_internal.h"
#include "t_pcc.h"
#include "t_pcc_internal.h"
#include "u_keyboard.h"
#include "u_view.h"

namespace {

void s_vNothing() {}
BOOLEAN s_bGetByte(U8 *, U32)
{
    return FALSE;
}
int s_nRun(char *const *, const char *)
{
    return -1;
}
void s_vPing(U8) {}

const INLINETEST_SERVICES s_sStation = {
    .pfnSend = link_quiet::Send, // bytes to port 2
    .pfnGetByte = s_bGetByte,    // the next received byte within a time
    .pfnRun = s_nRun,            // runs a program
    .pfnPing = s_vPing,          // one sonar test ping
    .pfnErase = s_vNothing,      // erases the settings and navigation data
    .pfnPowerDown = s_vNothing,  // powers the unit down
};

FOURCHARID s_fcid(const char *pcKey)
{
    return static_cast<FOURCHARID>(static_cast<U8>(pcKey[0])) | static_cast<FOURCHARID>(static_cast<U8>(pcKey[1])) << 8 |
           static_cast<FOURCHARID>(static_cast<U8>(pcKey[2])) << 16 |
           static_cast<FOURCHARID>(static_cast<U8>(pcKey[3])) << 24;
}

// The key's value, or -1 when it does not exist.
long long s_llKey(const char *pcKey)
{
    U32 u32 = 0;
    const FOURCHARID fcid = s_fcid(pcKey);
    return H_DATABASE_bFetchU32(fcid, &u32, nullptr, nullptr) ? static_cast<long long>(u32) : -1;
}

class LinkKeys : public testing::Test {
protected:
    void SetUp() override
    {
        H_DATABASE_vInit();
        for (const auto &[pcKey, u32Value] : std::initializer_list<std::pair<const char *, U32>>{
                 {"SMDL", 573}, {"SENU", 789}, {"SENB", 789}, {"CREV", 0}, {"SIMT", 1}, {"CCST", 8}, {"SLNG", 0}}) {
            EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(s_fcid(pcKey), u32Value, P_NORMAL, D_UNKNOWN, nullptr,
                                                         DB_TIMEOUT_NEVER));
        }
        T_PCC_vSetServices(&link_quiet::Services());
        T_INLINETEST_vSetServices(&s_sStation);
        link_quiet::SentBytes().clear();
    }
    void TearDown() override
    {
        T_PCC_vResetReceiver();
        T_INLINETEST_vResetReceiver();
        T_PCC_vSetServices(nullptr);
        T_INLINETEST_vSetServices(nullptr);
    }
};

struct Case {
    const char *pcLine;  // the command line without '#', letter and line end
    const char *pcKey;   // the key it names
    long long llAfter;   // the key's value afterwards (-1: does not exist)
    bool bAcknowledged;
};

TEST_F(LinkKeys, PCWritesOnlyTheUsersSettings)
{
    const Case aCases[] = {
        {"SENU0xFFFFFFFF", "SENU", 789, false}, // the serial number: burn-in at the next start
        {"SENB0x00000001", "SENB", 789, false},
        {"SMDL0x00000000", "SMDL", 573, false}, // the model
        {"CREV0x00000003", "CREV", 0, false},   // the revision
        {"NVER0x00000000", "NVER", -1, false},  // the store's layout version
        {"SIMT0x00000002", "SIMT", 1, false},   // the international type
        {"CCST0x00000003", "CCST", 8, false},   // the state: out of PC-connect mode under the PC
        {"SZZA0x00000001", "SZZA", -1, false},  // no setting: damage at the next start
        {"SLNG0xZZ000002", "SLNG", 0, false},   // not hexadecimal
        {"SLNG0x00000002", "SLNG", 2, true},
        // A value outside the setting's range: a language past the last,
        // an ice mode of 2 (restarted the unit at every start), an ice band
        // edge one past its limit (livelocked the sonar history).
        {"SLNG0x0000001B", "SLNG", 2, false},
        {"SLNG0xFFFFFFFF", "SLNG", 2, false},
        {"SICE0x00000002", "SICE", -1, false},
        {"SCF10x000000FB", "SCF1", -1, false},
        {"SCF10x000000FA", "SCF1", 250, true},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pcLine);
        link_quiet::SentBytes().clear();
        const std::string sLine = std::string("#s") + c.pcLine + "\r";
        (void)T_PCC_bHandleBytes(reinterpret_cast<const U8 *>(sLine.data()), static_cast<U32>(sLine.size()));
        EXPECT_EQ(c.bAcknowledged ? "#ACK\n\r" : "#NAK\n\r", link_quiet::SentBytes());
        EXPECT_EQ(c.llAfter, s_llKey(c.pcKey));
    }
}

TEST_F(LinkKeys, StationWritesWholeNumbersInTheKeysRange)
{
    const Case aCases[] = {
        {"SENB=-1", "SENB", 789, false},           // all ones: no serial number
        {"SENB=4294967295", "SENB", 789, false},   // the same, unsigned
        {"SENB=99999999999", "SENB", 789, false},  // wraps on a PC, saturates on the board
        {"SENB=abc", "SENB", 789, false},
        {"SENB=12junk", "SENB", 789, false},
        {"SENB=", "SENB", 789, false},
        {"SENB= 12", "SENB", 789, false},
        {"SENB=+12", "SENB", 789, false},
        {"SENB=4294967294", "SENB", 4294967294, true},
        {"SENB=790", "SENB", 790, true},           // the factory writes the identity
        {"SMDL=12345678", "SMDL", 573, false},     // no model
        {"SMDL=573", "SMDL", 573, true},
        {"CREV=2", "CREV", 2, true},
        {"NVER=1", "NVER", -1, false},
        {"CCST=3", "CCST", 8, false},              // a state key
        {"SZZA=1", "SZZA", -1, false},             // no setting
        {"SLNG=4294967296", "SLNG", 0, false},     // beyond 32 bits
        {"SLNG=-2147483649", "SLNG", 0, false},
        {"SLNG=-1", "SLNG", 0, false},             // a setting: within its range only
        {"SLNG=4294967295", "SLNG", 0, false},
        {"SLNG=27", "SLNG", 0, false},
        {"SICE=2", "SICE", -1, false},
        {"SLNG=3", "SLNG", 3, true},
        {"SLNG,26", "SLNG", 26, true},              // any punctuation separates
        {"SLNGX6", "SLNG", 26, false},              // the key, then a letter: no separator
        {"SENUX6", "SENU", 789, false},
        {"SLNG06", "SLNG", 26, false},
        {"SLNG-3", "SLNG", 26, false},              // a sign is the number's
        {"S150=-1", "S150", 4294967295, true},      // a profile slot: any 32-bit number
        {"S150=4294967295", "S150", 4294967295, true},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pcLine);
        link_quiet::SentBytes().clear();
        const std::string sLine = std::string("#w") + c.pcLine + "\r";
        T_INLINETEST_vHandleBytes(reinterpret_cast<const U8 *>(sLine.data()), static_cast<U32>(sLine.size()));
        EXPECT_NE(std::string::npos, link_quiet::SentBytes().find(c.bAcknowledged ? "#ACK\r\n" : "#NAK\r\n")) << link_quiet::SentBytes();
        EXPECT_EQ(c.llAfter, s_llKey(c.pcKey));
    }
}

} // namespace

namespace {

// A software image is staged in RAM on the board: a block that would take
// it past the largest image is not written, the transfer is cancelled (CAN
// to the PC) and nothing after it is staged.
TEST(ImageStaging, StopsAtTheLargestImage)
{
    FILE *pFile = std::tmpfile();
    ASSERT_NE(nullptr, pFile);
    U8 au8Block[1024] = {};
    const long lNearEnd = static_cast<long>(T_PCC_MAX_IMAGE_BYTES) - 1000;
    ASSERT_EQ(0, std::fseek(pFile, lNearEnd, SEEK_SET));
    T_PCC_vSaveXmodemBlock(1024, au8Block, pFile); // past the limit: refused
    T_PCC_vSaveXmodemBlock(128, au8Block, pFile);  // after a refusal: not staged
    std::fflush(pFile);
    EXPECT_EQ(lNearEnd, std::ftell(pFile));
    struct stat st {};
    ASSERT_EQ(0, fstat(fileno(pFile), &st));
    EXPECT_GE(lNearEnd, st.st_size);
    std::fclose(pFile);
}

// A software image whose transfer breaks off (the quiet services' receive
// fails) is no image: what was staged of it is removed, and nothing of the
// unit is reset.
TEST_F(LinkKeys, ABrokenImageTransferLeavesNothingStaged)
{
    const std::string sStaged = test_support::HostPath("/tmp/corvel_update.bin");
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(s_fcid("S153"), 77, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    U8 au8Line[8] = {};
    EXPECT_EQ(T_PCC_bStartReFlash(au8Line), TRUE);
    struct stat st {};
    EXPECT_NE(0, stat(sStaged.c_str(), &st)) << "the broken image is still staged";
    EXPECT_EQ(s_llKey("S153"), 77);
    EXPECT_EQ(s_llKey("SSRD"), -1);
}

// The PC link's factory reset asks every task to write its defaults back,
// except the keyboard task, which started none of it.
TEST_F(LinkKeys, FactoryResetAsksEveryTaskButTheKeyboardTask)
{
    const std::pair<const char *, MBOX> aTasks[] = {{"TNAV", M_NAV}, {"TCRT", M_CHART}, {"TKBD", M_KEYB}};
    for (const auto &[pcKey, mbox] : aTasks) {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(s_fcid(pcKey), static_cast<U32>(mbox), P_NORMAL, D_MAILBOX, nullptr,
                                                     DB_TIMEOUT_NEVER));
    }
    auto Drain = [](MBOX mbox) {
        std::vector<CMD_ID> got;
        for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(mbox); pMsg != nullptr; pMsg = L_MBOX_Receive(mbox)) {
            got.push_back(pMsg->Cmd);
            H_MEMORY_vDumpMail(pMsg);
        }
        return got;
    };
    for (const auto &task : aTasks) {
        (void)Drain(task.second);
    }
    T_PCC_vRestoreFactoryDefaults();
    EXPECT_EQ(Drain(M_NAV), std::vector<CMD_ID>{CMD_ID_RESET_POS});
    EXPECT_EQ(Drain(M_CHART), std::vector<CMD_ID>{CMD_ID_RESET_POS});
    EXPECT_TRUE(Drain(M_KEYB).empty());
    BOOLEAN bBalloons = FALSE;
    ASSERT_TRUE(H_DATABASE_bFetchBoolean(FCID("SDBV"), &bBalloons, nullptr, nullptr));
    EXPECT_TRUE(bBalloons);
}

// A PC heard while the unit starts (or in the start-up's last moments)
// enters the connection, and the run-system notice that follows, read while
// the state says "PC connect", enters it again: the keys and the
// connection's view are taken once, and the connection's end gives them up
// whole (a second registration of the keys outlived it, and every key went
// on to the PC link). The end puts back the state before the connection,
// the normal run where that was the start-up, which the connection ended.
// A later connection takes the keys again.
TEST_F(LinkKeys, ConnectionEnteredTwiceTakesTheKeysOnce)
{
    const std::pair<const char *, MBOX> aTasks[] = {{"TKBD", M_KEYB}, {"TVUE", M_VIEW}};
    for (const auto &[pcKey, mbox] : aTasks) {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(s_fcid(pcKey), static_cast<U32>(mbox), P_NORMAL, D_MAILBOX, nullptr,
                                                     DB_TIMEOUT_NEVER));
    }
    struct Taken {
        int keys = 0, keysGivenUp = 0, view = 0, viewGivenUp = 0;
    };
    auto Drain = [] {
        Taken t;
        auto Each = [](MBOX mbox, auto &&take) {
            for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(mbox); pMsg != nullptr; pMsg = L_MBOX_Receive(mbox)) {
                take(pMsg);
                H_MEMORY_vDumpMail(pMsg);
            }
        };
        Each(M_KEYB, [&t](GENERIC_MESSAGE *pMsg) {
            if (pMsg->Cmd == CMD_ID_REGISTER_FOR_KEYS) {
                t.keys += reinterpret_cast<MSG_REGISTER_FOR_KEYS *>(pMsg)->mailbox == M_PCCOM;
            } else if (pMsg->Cmd == CMD_ID_UNREGISTER_FOR_KEYS) {
                t.keysGivenUp += reinterpret_cast<MSG_UNREGISTER_FOR_KEYS *>(pMsg)->mailbox == M_PCCOM;
            }
        });
        Each(M_VIEW, [&t](GENERIC_MESSAGE *pMsg) {
            if (pMsg->Cmd == CMD_ID_REGISTER_LAYER) {
                t.view += reinterpret_cast<MSG_REGISTER_LAYER *>(pMsg)->layer == PC_CONNECT_VIEW;
            } else if (pMsg->Cmd == CMD_ID_UNREGISTER_LAYER) {
                t.viewGivenUp += reinterpret_cast<MSG_UNREGISTER_LAYER *>(pMsg)->layer == PC_CONNECT_VIEW;
            }
        });
        return t;
    };
    const std::pair<U32, U32> aStates[] = {
        {STATE_NORMAL_RUN, STATE_NORMAL_RUN}, {STATE_SIMULATION, STATE_SIMULATION}, {STATE_STARTUP, STATE_NORMAL_RUN}};
    for (const auto &[u32Before, u32After] : aStates) {
        SCOPED_TRACE(u32Before);
        ASSERT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CCST"), u32Before, P_NORMAL));
        (void)Drain();
        T_PCC_vSetPCConnectMode();
        T_PCC_vSetPCConnectMode();
        Taken t = Drain();
        EXPECT_EQ(1, t.keys);
        EXPECT_EQ(1, t.view);
        T_PCC_vExitPCConnectMode();
        t = Drain();
        EXPECT_EQ(1, t.keysGivenUp);
        EXPECT_EQ(1, t.viewGivenUp);
        U32 u32State = 0;
        ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr));
        EXPECT_EQ(u32After, u32State);
        T_PCC_vSetPCConnectMode();
        EXPECT_EQ(1, Drain().keys);
        T_PCC_vExitPCConnectMode();
        EXPECT_EQ(1, Drain().keysGivenUp);
    }
}

} // namespace
