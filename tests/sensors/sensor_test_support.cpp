/*
 * Lets a test stand in for the neighbours of a sensor task: it feeds readings into the database,
 * runs the task's handler on the notices that follow, and reads back values and alarms. The
 * mailbox helpers take messages until the mailbox is empty and dispose of each one, so no message
 * pointer may be kept afterwards. Messages must therefore be served before a flush, which discards
 * them unseen.
 */
#include "sensor_test_support.h"

#include <gtest/gtest.h>

#include "h_memory.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "shell_test_support.h"

namespace sensor_test {

void Raw(FOURCHARID fcid, U32 u32Raw)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(fcid, u32Raw, P_NORMAL, D_UNKNOWN, nullptr, 2));
}

void Serve(MBOX mbox, void (*pfnHandle)(GENERIC_MESSAGE *))
{
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(mbox)) {
        pfnHandle(pMsg);
        H_MEMORY_vDumpMail(pMsg);
    }
}

std::vector<ALARM_SENT> Alarms(MBOX mbox)
{
    std::vector<ALARM_SENT> out;
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(mbox)) {
        if (pMsg->Cmd == CMD_ID_SET_ALARM) {
            // The priority is copied out here because the message is disposed of at the end of the
            // pass.
            out.push_back({true, reinterpret_cast<ALARM_SET_MESSAGE *>(pMsg)->Priority});
        } else if (pMsg->Cmd == CMD_ID_CLEAR_ALARM) {
            out.push_back({false, reinterpret_cast<ALARM_CLEAR_MESSAGE *>(pMsg)->Priority});
        }
        H_MEMORY_vDumpMail(pMsg);
    }
    return out;
}

void Flush(MBOX mbox)
{
    while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(mbox)) {
        H_MEMORY_vDumpMail(pMsg);
    }
}

float FetchFloat(const char (&acKey)[5])
{
    // Preset so that a fetch that delivers nothing shows up as -999 in the failed comparison.
    float f = -999.0f;
    H_DATABASE_bFetchFloat(shell_test::Fcid(acKey), &f, nullptr, nullptr);
    return f;
}

S32 FetchS32(const char (&acKey)[5])
{
    S32 s = -999;
    H_DATABASE_bFetchS32(shell_test::Fcid(acKey), &s, nullptr, nullptr);
    return s;
}

bool IsValid(const char (&acKey)[5])
{
    BOOLEAN bValid = FALSE;
    // The key must exist and its value must be valid; a stored value that is no longer valid gives
    // false.
    return H_DATABASE_bFetch(shell_test::Fcid(acKey), nullptr, &bValid, nullptr) != FALSE && bValid != FALSE;
}

} // namespace sensor_test
