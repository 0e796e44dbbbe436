// The task's start on a seeded store, its settings' defaults against stored
// values and a factory reset, GPS detection, the run message's restore of the
// current track, and the formatting of the navigation storage (in a child);
// the marks, routes and tracks the task makes, kept over the collections of
// the window's close and of a start, with or without a GPS date.
#include "nav_task_fixture.h"

#include <dirent.h>
#include <unistd.h>

#include <ctime>
#include <utility>
#include <vector>

#include "l_sema.h"
#include "lang_text.h"
#include "log_me.h"
#include "t_info.h"
#include "t_nav_group_data.h"
#include "t_nav_screen_hooks.h"
#include "test_root.h"

using namespace nav_task_test;

namespace {

void Send(CMD_ID eCmd)
{
    auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
    pMsg->Cmd = eCmd;
    nav_task::vHandleMessage(pMsg);
}

class NavStartTest : public NavTaskTest {};

TEST_F(NavStartTest, LoadsTheStoredItemsAndSkipsADamagedFile)
{
    Boat(1000, 1000); // the GPS time dates the new waypoints
    const U16 u16A = AddWaypoint("ALPHA", 1000, 2000);
    const U16 u16B = AddWaypoint("BRAVO", 1500, 2500);
    // Filed in the default group as the screens do: the start-up collection
    // drops what the group tree does not reach.
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), u16A));
    ASSERT_TRUE(T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), u16B));
    const std::string sPath = test_support::HostPath(std::string(NAV_DIR_WAYPOINTS) + "/" + std::to_string(u16B));
    ASSERT_EQ(truncate(sPath.c_str(), 10), 0);
    H_DATABASE_vDeleteEntry(FCID("CGRP"));

    testing::internal::CaptureStdout();
    StartTask();
    const std::string sLog = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(nav_task::bWaypointExists(u16A));
    EXPECT_FALSE(nav_task::bWaypointExists(u16B));
    EXPECT_NE(sLog.find("damaged item"), std::string::npos) << sLog;
    EXPECT_TRUE(Exists(FCID("CGRP")));
    EXPECT_EQ(GetS32(FCID("CCRT")), -1);
    EXPECT_EQ(GetU32(FCID("TNAV")), static_cast<U32>(M_NAV));
}

TEST_F(NavStartTest, StoredSettingsStayAndAFactoryResetWritesTheDefaults)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("SNAO"), 50.0F, P_NORMAL, D_DISTANCE, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("SNOS"), 3.5F, P_NORMAL, D_SPEED, nullptr, DB_TIMEOUT_NEVER));
    StartTask();
    EXPECT_EQ(GetFloat(FCID("SNAO")), 50.0F);
    EXPECT_EQ(GetFloat(FCID("SNOS")), 3.5F);
    EXPECT_EQ(GetFloat(FCID("SNAA")), 50.0F);
    EXPECT_EQ(GetS32(FCID("SNTI")), 1);
    EXPECT_EQ(GetS32(FCID("SNLT")), 6532084);
    EXPECT_EQ(GetS32(FCID("SNLN")), -117220);
    // A current track the user hid stays hidden over a restart.
    SetBool(FCID("SCTV"), FALSE);
    StartTask();
    EXPECT_EQ(GetU32(FCID("SCTV")), 0U);
    Send(CMD_ID_RESET_POS);
    EXPECT_EQ(GetFloat(FCID("SNAO")), 100.0F);
    EXPECT_FLOAT_EQ(GetFloat(FCID("SNOS")), 2.2352F);
    EXPECT_EQ(GetU32(FCID("ITWP")), 0xFFFFU);
}

// The readouts' time and date need the display formats, which the task's
// defaults give at start, before any GPS is seen.
TEST_F(NavStartTest, TimeReadoutFormatsExistBeforeAGps)
{
    EXPECT_FALSE(Exists(FCID("IDTM")));
    EXPECT_EQ(GetU32(FCID("SITF")), 3U);
    char acTime[32] = {};
    char acDate[32] = {};
    // 2007-04-08 09:53:12 UTC, five hours west, no daylight saving.
    T_INFO_vFormatTime(1176025992, TRUE, TRUE, acTime, acDate, nullptr);
    EXPECT_STREQ(acTime, "4:53:12 AM");
    EXPECT_STREQ(acDate, "04/08/07");
}

TEST_F(NavStartTest, AFactoryResetEndsNavigation)
{
    Boat(1000, 1000);
    ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(AddWaypoint("THERE", 1000, 3000)));
    Send(CMD_ID_RESET_POS);
    EXPECT_EQ(GetU32(FCID("INIP")), 0U);
    EXPECT_EQ(nav_task::g_tNavData.s_CurrentRoute.nCount, 0U);
}

TEST_F(NavStartTest, RunMessageRestoresTheCurrentTrackFromItsLog)
{
    SetS32(FCID("SNTI"), 1);
    for (int i = 0; i < 6; i++) {
        Boat(1000 + 40 * i, 1000);
        Tick();
    }
    const U16 u16Points = nav_task::g_tNavData.s_CurrentTrack.sHeader.u16Count;
    ASSERT_EQ(u16Points, 6U);
    StartTask(); // a restart: the track in memory starts empty
    EXPECT_EQ(nav_task::g_tNavData.s_CurrentTrack.sHeader.u16Count, 0U);
    Send(CMD_ID_RUN_SYSTEM);
    EXPECT_EQ(nav_task::g_tNavData.s_CurrentTrack.sHeader.u16Count, u16Points);
}

TEST_F(NavStartTest, GpsDetectionStartsOneTimer)
{
    EXPECT_FALSE(T_NAV_bGPSDetected());
    EXPECT_FALSE(Exists(FCID("QTTG")));
    nav_task::vHandleSemaphore(SEMA_GPS_DETECTED);
    EXPECT_TRUE(T_NAV_bGPSDetected());
    EXPECT_TRUE(nav_task::bUpdateTimerRunning());
    EXPECT_EQ(GetU32(FCID("QTTG")), FCID("ITTG"));
    EXPECT_EQ(GetS32(FCID("ITTG")), -1);
    void *pBox = nullptr;
    ASSERT_TRUE(H_DATABASE_bFetchVoidPointer(FCID("QCTD"), &pBox, nullptr, nullptr));
    EXPECT_NE(pBox, nullptr);
    // The second detection registers again and keeps the one timer: wait
    // for two of its expiries and no more signals than two.
    nav_task::vHandleSemaphore(SEMA_GPS_DETECTED);
    L_SEMA_SetPending(SEMA_TIMER_NAV);
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_TIMER_NAV, 5000), 0);
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_TIMER_NAV, 5000), 0);
}

TEST_F(NavStartTest, DriftAlarmTakesTheBoatAsCentreOrAsksForAFix)
{
    auto Notice = [](FOURCHARID fcid) {
        auto *pMsg = static_cast<MESSAGE_NEW_DATA *>(H_MEMORY_pvCalloc(1, sizeof(MESSAGE_NEW_DATA)));
        pMsg->Header.Cmd = CMD_ID_NEW_DATA;
        pMsg->FourCharId = fcid;
        pMsg->dbValue.fVal = 10.0F;
        nav_task::vHandleMessage(&pMsg->Header);
    };
    Notice(FCID("CNDA"));
    std::vector<AlarmMessage> notes = TakeAlarms();
    ASSERT_EQ(notes.size(), 1U);
    EXPECT_EQ(notes[0].sText, "GPS Fix required for this operation");
    Boat(4321, 8765);
    Notice(FCID("CNDA"));
    EXPECT_EQ(GetS32(FCID("IDLT")), 8765);
    EXPECT_EQ(GetS32(FCID("IDLN")), 4321);
}

// The waypoint window above the task hears of every notice the task takes,
// not only of the last stored waypoint: the last saved route ("CLRT") and any
// other notice (here "CMNU") dismiss its note.
std::vector<std::pair<FOURCHARID, U32>> s_aWindowNotices;

TEST_F(NavStartTest, TheWindowHearsEveryNoticeTheTaskTakes)
{
    static const NAV_SCREEN_HOOKS s_Hooks = [] {
        NAV_SCREEN_HOOKS hooks{};
        hooks.pfnHandleNewData = [](FOURCHARID fcid, U32 u32Value) { s_aWindowNotices.emplace_back(fcid, u32Value); };
        return hooks;
    }();
    s_aWindowNotices.clear();
    T_NAV_vInstallScreenHooks(&s_Hooks);
    SetU32(FCID("CLWC"), 7);
    SetU32(FCID("CLRT"), 3);
    SetU32(FCID("CMNU"), MAIN_MENU);
    for (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_NAV); pMsg != nullptr; pMsg = L_MBOX_Receive(M_NAV)) {
        nav_task::vHandleMessage(pMsg);
    }
    T_NAV_vInstallScreenHooks(nullptr);
    const std::vector<std::pair<FOURCHARID, U32>> expected = {
        {FCID("CLWC"), 7U}, {FCID("CLRT"), 3U}, {FCID("CMNU"), static_cast<U32>(MAIN_MENU)}};
    EXPECT_EQ(s_aWindowNotices, expected);
}

// Formatting ends the process (status 5) after removing every navigation
// file: only ever in a child.
TEST_F(NavStartTest, FormattingEndsTheProcessWithStatusFive)
{
    AddWaypoint("GONE", 100, 200);
    EXPECT_EXIT(Send(CMD_ID_NAV_WIPE_FLASH), testing::ExitedWithCode(5), "");
    // The child erased the folders and made them again, empty.
    DIR *pDir = opendir(test_support::HostPath(NAV_DIR_WAYPOINTS).c_str());
    ASSERT_NE(pDir, nullptr);
    int nFiles = 0;
    for (const dirent *pEntry = readdir(pDir); pEntry != nullptr; pEntry = readdir(pDir)) {
        nFiles += pEntry->d_name[0] != '.' ? 1 : 0;
    }
    closedir(pDir);
    EXPECT_EQ(nFiles, 0);
}

// ---- Items the task makes: a mark, the saved current route (its GoTo target
// a temporary waypoint at the cursor, made permanent by the save) and the
// saved current track.

// What the group tree calls each kind of item.
U16 WaypointUid(U32 u32Slot)
{
    return static_cast<U16>(u32Slot);
}
U16 RouteUid(U32 u32Slot)
{
    return static_cast<U16>(NAV_UID_ROUTE | u32Slot);
}
U16 TrackUid(U32 u32Slot)
{
    return static_cast<U16>(NAV_UID_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | u32Slot);
}

// The first used route or track slot, NO_SLOT when none.
U32 FirstRoute()
{
    for (U32 u = 0; u < NAV_ROUTE_SLOTS; u++) {
        const ROUTE *pRoute = T_NAV_pGetRoute(u);
        if (pRoute != nullptr && pRoute->nCount != 0) {
            return u;
        }
    }
    return nav_task::NO_SLOT;
}
U32 FirstTrack()
{
    for (U32 u = 0; u < NAV_TRACK_SLOTS; u++) {
        const TRACK_HEADER *pHeader = T_NAV_pGetTrackHeader(u);
        if (pHeader != nullptr && pHeader->u16Count != 0) {
            return u;
        }
    }
    return nav_task::NO_SLOT;
}

// A boat whose GPS gives a fix but no date: GGA sentences only, or the
// time before its first RMC.
void BoatWithoutGpsDate(S32 x, S32 y)
{
    SetS32(FCID("ILAT"), y);
    SetS32(FCID("ILON"), x);
    SetFloat(FCID("IHDG"), 0.0F);
    SetU32(FCID("IPFI"), 1);
    H_DATABASE_vDeleteEntry(FCID("IDTM"));
}

struct MadeItem {
    const char *pcWhat;
    void (*pfnMake)();                 // the user's action, the GPS without a date
    U32 (*pfnFind)();                  // the item's slot, NO_SLOT when none
    U16 (*pfnUid)(U32);                // its uid in the group tree
    U32 (*pfnDate)(U32);               // its stored date
    const char *(*pfnRefused)();       // the error when it cannot be kept
};

const MadeItem s_aMadeItems[] = {
    {"mark",
     [] {
         BoatWithoutGpsDate(X0, Y0);
         T_NAV_vHandleMark();
     },
     [] { return static_cast<U32>(T_NAV_nFindWaypointAtPosition(POINT{X0, Y0}, FALSE)); }, WaypointUid,
     [](U32 u32Slot) { return T_NAV_pGetWaypoint(u32Slot)->u32DateTime; },
     [] { return Waypoint_Memory_Full[0]; }},
    {"route",
     [] {
         BoatWithoutGpsDate(X0, Y0);
         SetS32(FCID("ICLT"), Y0 + 3000);
         SetS32(FCID("ICLN"), X0);
         T_NAV_vHandleGoTo_Waypoint(nav_task::NO_SLOT);
         T_NAV_vSaveCurrentRoute();
     },
     FirstRoute, RouteUid, [](U32 u32Slot) { return T_NAV_pGetRoute(u32Slot)->u32DateTime; },
     [] { return Route_Memory_Full[0]; }},
    {"track",
     [] {
         SetS32(FCID("SNTI"), 1);
         for (S32 i = 0; i < 3; i++) {
             BoatWithoutGpsDate(X0 + 30 * i, Y0);
             T_NAV_vHandleUpdateTimer();
         }
         T_NAV_vSaveCurrentTrack();
     },
     FirstTrack, TrackUid, [](U32 u32Slot) { return T_NAV_pGetTrackHeader(u32Slot)->u32DateTime; },
     [] { return Track_Memory_Full[0]; }},
};

class NavMadeItemTest : public NavTaskTest {
protected:
    // The window's close and the next start each run the collection that
    // deletes what no group holds.
    static void CloseWindowAndRestart()
    {
        T_NAV_GROUP_DATA_vScanGroupForGarbageCollection(T_NAV_GROUP_DATA_nGetRootGroup());
        StartTask();
    }
    // One item made without a GPS date, dated by the clock, reported and
    // kept.
    static void MadeAndKept(const MadeItem &item)
    {
        const U32 u32Before = static_cast<U32>(std::time(nullptr));
        item.pfnMake();
        const U32 u32After = static_cast<U32>(std::time(nullptr));
        const U32 u32Slot = item.pfnFind();
        ASSERT_NE(u32Slot, nav_task::NO_SLOT);
        EXPECT_GE(item.pfnDate(u32Slot), u32Before);
        EXPECT_LE(item.pfnDate(u32Slot), u32After);
        EXPECT_TRUE(T_NAV_GROUP_DATA_bIsValidGroupNavData(item.pfnUid(u32Slot)));
        const std::vector<AlarmMessage> notes = TakeAlarms();
        ASSERT_FALSE(notes.empty());
        EXPECT_EQ(notes.back().eCmd, CMD_ID_SET_ALARM);
        EXPECT_TRUE(notes.back().sText.ends_with(" Created") || notes.back().sText.ends_with(" Saved"))
            << notes.back().sText;

        CloseWindowAndRestart();
        const U32 u32Kept = item.pfnFind();
        ASSERT_NE(u32Kept, nav_task::NO_SLOT);
        EXPECT_GE(item.pfnDate(u32Kept), u32Before);
        if (item.pfnUid == RouteUid) {
            // Its waypoint, the GoTo target, is kept with it.
            const U32 u32Target = T_NAV_pGetRoute(u32Kept)->anWaypoint[0];
            EXPECT_TRUE(nav_task::bWaypointExists(u32Target));
            EXPECT_NE(T_NAV_pGetWaypoint(u32Target)->u32DateTime, 0U);
        }
    }
    // One item that no group takes: not stored, and the error said.
    static void RefusedAndGone(const MadeItem &item)
    {
        // The root's locked body, a group slot but no group: every link into
        // it fails.
        ASSERT_TRUE(T_NAV_GROUP_DATA_bSetDefaultGroup(NAV_UID_ROOT_LOCKED));
        item.pfnMake();
        EXPECT_EQ(item.pfnFind(), nav_task::NO_SLOT);
        const std::vector<AlarmMessage> notes = TakeAlarms();
        ASSERT_FALSE(notes.empty());
        EXPECT_EQ(notes.back().sText, item.pfnRefused());
    }
};

// Made without a GPS date, an item takes the unit's clock: undated, the
// group tree refused it and the collection deleted what the user had been
// told was created or saved.
TEST_F(NavMadeItemTest, WithoutAGpsDateItTakesTheClockAndIsKept)
{
    for (const MadeItem &item : s_aMadeItems) {
        SCOPED_TRACE(item.pcWhat);
        SetUp();
        MadeAndKept(item);
        TearDown();
    }
}

// An item no group takes would go at the next collection: it is taken back
// at once and the user hears why, not that it was created or saved.
TEST_F(NavMadeItemTest, AnItemNoGroupTakesIsNotReportedStored)
{
    for (const MadeItem &item : s_aMadeItems) {
        SCOPED_TRACE(item.pcWhat);
        SetUp();
        RefusedAndGone(item);
        TearDown();
    }
    EXPECT_GT(nav_task::g_tNavData.s_CurrentTrack.sHeader.u16Count, 0U) << "the unsaved track is still there";
}

} // namespace
