// Requests the links send to another task: a send that fails (here a mailbox
// key naming no mailbox) is a refusal the caller sees at once, never a wait
// for an acknowledgement that cannot come.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "h_database.h"
#include "item_priority.h"
#include "link_fuzz_env.h"
#include "link_quiet_services.h"
#include "linuxsvc.h"
#include "t_pcc_internal.h"
#include "u_inlinetest.h"

namespace {

class LinkSend : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        link_fuzz::StartKernel("link_send_test");
        // The NVRAM task's key names a mailbox that does not exist.
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TNVR"), 9999, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
        U32 u32Mbox = 0;
        ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("TNVR"), &u32Mbox, nullptr, nullptr));
        ASSERT_EQ(u32Mbox, 9999u);
    }
};

TEST_F(LinkSend, PersonalisationNotSentIsRefused)
{
    T_PCC_vSetServices(&link_quiet::Services());
    for (const char *pcLine : {"#PFisher Joe\r", "#P\r"}) {
        SCOPED_TRACE(pcLine);
        link_quiet::SentBytes().clear();
        (void)T_PCC_bHandleBytes(reinterpret_cast<const U8 *>(pcLine), static_cast<U32>(std::strlen(pcLine)));
        EXPECT_EQ(link_quiet::SentBytes(), "#NAK\n\r");
    }
    T_PCC_vSetServices(nullptr);
}

TEST_F(LinkSend, TestParametersNotSentAreNotWritten)
{
    SONAR_DATA_BLOCK block{};
    EXPECT_EQ(U_INLINETEST_bWriteSonarData(&block), FALSE);
}

} // namespace
