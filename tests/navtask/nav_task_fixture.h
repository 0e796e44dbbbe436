// What the navigation task's tests share: the task started on a fresh
// database and store (its steps called directly, no thread), the alarm
// task's mailbox caught so that every alarm message can be read, a boat near
// the equator (where Mercator metres are close to metres on the water), and
// ticks as direct calls.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "system_state.h"
#include "t_alarm.h"
#include "t_nav.h"
#include "t_nav_alarm.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_priv.h"
#include "t_nav_twr.h"

namespace nav_task_test {

// Where the cases put the boat and their waypoints: a little north of the
// equator.
inline constexpr S32 Y0 = 10000;
inline constexpr S32 X0 = 20000;

// One message the task sent to the alarm task.
struct AlarmMessage {
    CMD_ID eCmd;
    ALARM_PRIORITY ePriority;
    std::string sText;
    ALARM_FUNCTION pfnCancel;
};

// Everything in the alarm task's mailbox, oldest first; the blocks are freed.
inline std::vector<AlarmMessage> TakeAlarms()
{
    std::vector<AlarmMessage> out;
    for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_ALARM); pMsg != nullptr; pMsg = L_MBOX_Receive(M_ALARM)) {
        if (pMsg->Cmd == CMD_ID_SET_ALARM) {
            const auto *pSet = reinterpret_cast<const ALARM_SET_MESSAGE *>(pMsg);
            out.push_back({pMsg->Cmd, pSet->Priority, pSet->pMessageString ? pSet->pMessageString : "",
                           pSet->pFunctionAlarmCancel});
        } else {
            const auto *pClear = reinterpret_cast<const ALARM_CLEAR_MESSAGE *>(pMsg);
            out.push_back({pMsg->Cmd, pClear->Priority, "", nullptr});
        }
        H_MEMORY_vDumpMail(pMsg);
    }
    return out;
}

inline int Count(const std::vector<AlarmMessage> &messages, CMD_ID eCmd, ALARM_PRIORITY ePriority)
{
    int n = 0;
    for (const AlarmMessage &m : messages) {
        n += (m.eCmd == eCmd && m.ePriority == ePriority) ? 1 : 0;
    }
    return n;
}

inline void DrainMailbox(MBOX mbox)
{
    for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(mbox); pMsg != nullptr; pMsg = L_MBOX_Receive(mbox)) {
        H_MEMORY_vDumpMail(pMsg);
    }
}

inline void SetU32(FOURCHARID fcid, U32 u32Value)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(fcid, u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
}

inline void SetS32(FOURCHARID fcid, S32 s32Value)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(fcid, s32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
}

inline void SetFloat(FOURCHARID fcid, float fValue)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(fcid, fValue, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
}

inline void SetBool(FOURCHARID fcid, BOOLEAN bValue)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingBoolean(fcid, bValue, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
}

inline U32 GetU32(FOURCHARID fcid, U32 u32Default = 0xDEADBEEF)
{
    U32 u32 = u32Default;
    H_DATABASE_bFetchU32(fcid, &u32, nullptr, nullptr);
    return u32;
}

inline S32 GetS32(FOURCHARID fcid, S32 s32Default = -12345)
{
    S32 s32 = s32Default;
    H_DATABASE_bFetchS32(fcid, &s32, nullptr, nullptr);
    return s32;
}

inline float GetFloat(FOURCHARID fcid, float fDefault = -9999.0F)
{
    float f = fDefault;
    H_DATABASE_bFetchFloat(fcid, &f, nullptr, nullptr);
    return f;
}

inline bool Exists(FOURCHARID fcid)
{
    DB_DATA_TYPE value{};
    return H_DATABASE_bFetch(fcid, &value, nullptr, nullptr) != FALSE;
}

inline WAYPOINT Waypoint(const char *pcName, S32 x, S32 y, U8 u8Status = NAV_SLOT_WAYPOINT)
{
    WAYPOINT wp{};
    wp.u8Status = u8Status;
    wp.pt = POINT{x, y};
    std::strncpy(wp.sName, pcName, sizeof wp.sName - 1);
    return wp;
}

// The task started on an empty store in the normal running state, the alarm
// task's mailbox registered under "TALR" but read by the test.
class NavTaskTest : public testing::Test {
protected:
    void SetUp() override
    {
        H_DATABASE_vInit();
        SetU32(FCID("CCST"), STATE_NORMAL_RUN);
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TALR"), M_ALARM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
        T_NAV_NVRAM_vErase();
        T_NAV_NVRAM_vInit();
        T_NAV_ALARM_vResetForTest();
        nav_task::vResetUpdateState();
        nav_task::vResetRouteState();
        StartTask();
        DrainMailbox(M_NAV);
        TakeAlarms();
    }

    void TearDown() override
    {
        DrainMailbox(M_NAV);
        TakeAlarms();
    }

    // The task's start-up on whatever the store holds now, with the full
    // declutter scan the task runs on entering the running state: the table
    // is the store's, not what an earlier test's waypoints left in its slots.
    static void StartTask()
    {
        H_DATABASE_vDeleteEntry(FCID("TNAV"));
        nav_task::vStartUp();
        T_NAV_TWR_vInitialScan();
    }

    // A fixed boat with a fix, speed and heading.
    static void Boat(S32 x, S32 y, float fSog = 0.0F, float fHeading = 0.0F)
    {
        SetS32(FCID("ILAT"), y);
        SetS32(FCID("ILON"), x);
        SetFloat(FCID("ISOG"), fSog);
        SetFloat(FCID("IHDG"), fHeading);
        SetU32(FCID("IPFI"), 2);
        SetU32(FCID("IDTM"), 1000000);
    }

    static U16 AddWaypoint(const char *pcName, S32 x, S32 y)
    {
        WAYPOINT wp = Waypoint(pcName, x, y);
        return T_NAV_nAddWaypoint(&wp, FALSE);
    }

    static void Tick(int nTicks = 1)
    {
        for (int i = 0; i < nTicks; i++) {
            T_NAV_vHandleUpdateTimer();
        }
    }
};

} // namespace nav_task_test
