// How the PC link's 's' reads its items: each line is run through the link's
// receiver with the port stood in for, then the answers and the key are
// checked. Every item is answered, #ACK or #NAK, and so is what is left of a
// line too short for one more item: a PC program counts the answers.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "h_database.h"
#include "item_priority.h"
#include "link_quiet_services.h"
#include "t_pcc_internal.h"

namespace {

constexpr FOURCHARID SLNG = FCID("SLNG");

class PcLinkLines : public testing::Test {
protected:
    void SetUp() override
    {
        H_DATABASE_vInit();
        for (const auto &[fcid, u32Value] : std::initializer_list<std::pair<FOURCHARID, U32>>{
                 {FCID("SMDL"), 573}, {FCID("SENU"), 789}, {FCID("CCST"), 8}, {SLNG, 0}}) {
            EXPECT_FALSE(
                H_DATABASE_bUpdateEverythingU32(fcid, u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        }
        T_PCC_vSetServices(&link_quiet::Services());
        link_quiet::SentBytes().clear();
    }
    void TearDown() override
    {
        T_PCC_vResetReceiver();
        T_PCC_vSetServices(nullptr);
    }
};

TEST_F(PcLinkLines, EveryItemAndEveryCutRestIsAnswered)
{
    const std::string ACK = "#ACK\n\r";
    const std::string NAK = "#NAK\n\r";
    struct Case {
        const char *pcData; // the line without '#s' and its end
        std::string sAnswers;
        U32 u32After; // "SLNG" afterwards
    };
    const Case aCases[] = {
        {"SLNG0x00000002", ACK, 2},
        {"SLNG0X00000002", ACK, 2},
        // The value's prefix is "0x": another one is no item of the link's.
        {"SLNGzz00000003", NAK, 0},
        {"SLNG0y00000003", NAK, 0},
        {"SLNG 000000003", NAK, 0},
        // A line shorter than an item, or a cut item after whole ones.
        {"SLNG0x000003", NAK, 0},
        {"SL", NAK, 0},
        {"SLNG0x00000002,SLNG0x0000", ACK + NAK, 2},
        {"SLNG0x00000002SLNG0x0", ACK + NAK, 2},
        {"SLNG0x00000002,", ACK, 2},
    };
    std::string sLong; // 43 items: the buffer holds the first 36 whole ones and cuts the 37th
    std::string sLongAnswers;
    for (int i = 0; i < 43; ++i) {
        sLong += "SLNG0x00000004";
        sLongAnswers += i < 36 ? ACK : "";
    }
    std::vector<Case> cases(std::begin(aCases), std::end(aCases));
    cases.push_back({sLong.c_str(), sLongAnswers, 4});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pcData);
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(SLNG, 0, P_NORMAL));
        link_quiet::SentBytes().clear();
        const std::string sLine = std::string("#s") + c.pcData + "\r";
        (void)T_PCC_bHandleBytes(reinterpret_cast<const U8 *>(sLine.data()), static_cast<U32>(sLine.size()));
        EXPECT_EQ(link_quiet::SentBytes(), c.sAnswers);
        U32 u32Value = 0xDEAD;
        EXPECT_TRUE(H_DATABASE_bFetchU32(SLNG, &u32Value, nullptr, nullptr));
        EXPECT_EQ(u32Value, c.u32After);
    }
}

} // namespace
