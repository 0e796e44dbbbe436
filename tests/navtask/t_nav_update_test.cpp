// The one-second update: the leg values and their off-course, past and
// arrival conditions, continuous navigation, the current-track log, the
// track-memory warning, a busy navigation lock and the AIS walk.
#include "nav_task_fixture.h"

#include <cmath>

#include "l_mutex.h"
#include "l_sema.h"
#include "l_task.h"
#include "nv_conv.h"
#include "test_ais_table.h"
#include "u_nav.h"

using namespace nav_task_test;

// The production-test link's task is not built in this model: its entry
// runs whatever a test puts here, on a task of its own.
namespace {
std::function<void()> s_pccBody;
}
void T_PCC_vMain()
{
    if (s_pccBody) {
        s_pccBody();
    }
}

namespace {

class NavUpdateTest : public NavTaskTest {
protected:
    // A GoTo from the boat at (X0, Y0) to a waypoint dy metres north.
    U16 GoNorth(S32 dy, S32 dx = 0)
    {
        Boat(X0, Y0);
        const U16 u16Slot = AddWaypoint("DEST", X0 + dx, Y0 + dy);
        EXPECT_NE(u16Slot, nav_task::NO_SLOT);
        EXPECT_TRUE(T_NAV_bWaypointToCurrentRoute(u16Slot));
        TakeAlarms();
        return u16Slot;
    }
};

TEST_F(NavUpdateTest, NoPositionNoUpdate)
{
    GoNorth(1000);
    H_DATABASE_vDeleteEntry(FCID("ILAT"));
    H_DATABASE_vDeleteEntry(FCID("IDTG"));
    Tick(3);
    EXPECT_FALSE(Exists(FCID("IDTG")));
    Boat(X0, 0); // a zero coordinate is no position either
    Tick();
    EXPECT_FALSE(Exists(FCID("IDTG")));
}

TEST_F(NavUpdateTest, CrossTrackErrorIsPositiveRightOfTheLeg)
{
    GoNorth(10000);
    struct {
        S32 dx;
        float fSign;
    } const cases[] = {{0, 0.0F}, {100, 1.0F}, {-100, -1.0F}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dx);
        Boat(X0 + c.dx, Y0 + 5000);
        Tick();
        const float fXte = GetFloat(FCID("IXTE"));
        if (c.fSign == 0.0F) {
            EXPECT_NEAR(fXte, 0.0F, 0.5F);
        } else {
            EXPECT_NEAR(fXte * c.fSign, 100.0F, 2.0F);
        }
    }
    EXPECT_NEAR(GetFloat(FCID("IDTG")), 5000.0F, 50.0F);
}

// Time to go: a closing speed of 0 or less gives -1 for every time; 359939 s
// is still a time, 359940 s is none.
TEST_F(NavUpdateTest, TimesToGoAndTheirLimit)
{
    GoNorth(10000);
    Tick();
    const float fBrg = GetFloat(FCID("IBRG"));
    const float fDtg = GetFloat(FCID("IDTG"));
    struct {
        const char *pcName;
        float fSog;
        float fHeading;
        S32 s32Ttg;
    } const cases[] = {
        {"stopped", 0.0F, fBrg, -1},
        {"across the bearing", 3.0F, fBrg + 90.0F, -1},
        {"away", 3.0F, fBrg + 180.0F, -1},
        {"just in time", static_cast<float>(fDtg / 359939.4), fBrg, 359939},
        {"a second too long", static_cast<float>(fDtg / 359939.6), fBrg, -1},
        {"ten metres a second", 10.0F, fBrg, static_cast<S32>(std::lround(fDtg / 10.0F))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pcName);
        SetFloat(FCID("ISOG"), c.fSog);
        SetFloat(FCID("IHDG"), c.fHeading);
        Tick();
        EXPECT_EQ(GetS32(FCID("ITTG")), c.s32Ttg);
        EXPECT_EQ(GetS32(FCID("ITTF")), c.s32Ttg);
        EXPECT_EQ(GetU32(FCID("IETA")), c.s32Ttg == -1 ? 0xFFFFFFFFU : 1000000U + static_cast<U32>(c.s32Ttg));
    }
}

// Off course: never with SNAO 0; when |XTE| exceeds it; when the origin of
// the leg still lies ahead further than SNAO.
TEST_F(NavUpdateTest, OffCourseRules)
{
    struct {
        const char *pcName;
        float fSnao;
        S32 dx;
        S32 dy;
        bool bOffCourse;
    } const cases[] = {
        {"on the leg", 100.0F, 0, 2000, false},
        {"XTE beyond SNAO", 100.0F, 150, 2000, true},
        {"XTE within SNAO", 100.0F, 80, 2000, false},
        {"short of the origin", 100.0F, 0, -300, true},
        {"short of the origin within SNAO", 100.0F, 0, -50, false},
        {"SNAO 0 far off", 0.0F, 5000, -3000, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pcName);
        SetUp();
        GoNorth(5000);
        SetFloat(FCID("SNAO"), c.fSnao);
        Boat(X0 + c.dx, Y0 + c.dy);
        Tick();
        EXPECT_EQ(Count(TakeAlarms(), CMD_ID_SET_ALARM, NAV_OFF_COURSE_ALARM), c.bOffCourse ? 1 : 0);
        TearDown();
    }
}

TEST_F(NavUpdateTest, ContinuousNavigationLatchesInsteadOfArriving)
{
    const U16 u16Dest = GoNorth(1000);
    SetBool(FCID("SNCM"), TRUE);
    SetFloat(FCID("SNAO"), 100.0F);
    H_DATABASE_vDeleteEntry(FCID("IACE"));
    Boat(X0, Y0 + 980); // inside the arrival circle
    Tick(8);
    std::vector<AlarmMessage> messages = TakeAlarms();
    EXPECT_EQ(Count(messages, CMD_ID_SET_ALARM, NAV_ARRIVAL_ALARM), 0);
    EXPECT_EQ(Count(messages, CMD_ID_SET_ALARM, NAV_PAST_WAYPOINT_ALARM), 0);
    EXPECT_FALSE(Exists(FCID("IACE")));
    EXPECT_EQ(GetU32(FCID("CCNC")) & 0xFF, 1U);
    EXPECT_EQ(GetU32(FCID("IDWP")), u16Dest);
    Boat(X0, Y0 + 1050); // past, within SNAO: still on course
    Tick();
    EXPECT_EQ(Count(TakeAlarms(), CMD_ID_SET_ALARM, NAV_OFF_COURSE_ALARM), 0);
    Boat(X0, Y0 + 1300); // past by more than SNAO
    Tick();
    EXPECT_EQ(Count(TakeAlarms(), CMD_ID_SET_ALARM, NAV_OFF_COURSE_ALARM), 1);
    EXPECT_EQ(GetU32(FCID("CCNC")) & 0xFF, 1U);
}

TEST_F(NavUpdateTest, DriftAlarmBeyondTheDriftCircle)
{
    Boat(X0, Y0);
    SetS32(FCID("IDLT"), Y0);
    SetS32(FCID("IDLN"), X0);
    SetFloat(FCID("CNDA"), 10.0F);
    Boat(X0 + 8, Y0);
    Tick();
    EXPECT_TRUE(TakeAlarms().empty());
    Boat(X0 + 12, Y0);
    Tick(3);
    EXPECT_EQ(Count(TakeAlarms(), CMD_ID_SET_ALARM, NAV_DRIFT_ALARM), 1);
}

// The northing of a latitude as the projection makes it, also beyond the 80
// degrees it takes from degrees.
S32 Northing(double dLat)
{
    return static_cast<S32>(std::lrint(6378388.0 * std::asinh(std::tan(dLat * M_PI / 180.0) * 0.9932811555305968)));
}

// Near the poles the projection's two limits differ: a northing beyond 79.9
// degrees comes back as latitude 0. Each leg value and the cursor readout
// is then right or absent, never measured from the equator, and no alarm is
// raised on one. The destination and the cursor lie at 79 degrees.
TEST_F(NavUpdateTest, BeyondTheLatitudesThatConvertBackNoValueIsWorkedOut)
{
    struct Case {
        double dLat;
        bool bMeasured;
    };
    const Case cases[] = {{79.89, true}, {79.95, false}, {80.0, false}, {80.01, false}};
    for (double dSign : {1.0, -1.0}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(dSign * c.dLat);
            SetUp();
            const S32 yTarget = Northing(dSign * 79.0);
            Boat(X0, Northing(dSign * c.dLat));
            const U16 u16Slot = AddWaypoint("DEST", X0, yTarget);
            ASSERT_TRUE(T_NAV_bWaypointToCurrentRoute(u16Slot));
            SetFloat(FCID("SNAO"), 100.0F);
            SetBool(FCID("ICAC"), TRUE);
            SetS32(FCID("ICLT"), yTarget);
            SetS32(FCID("ICLN"), X0);
            const FOURCHARID aValues[] = {FCID("IBRG"), FCID("IDTG"), FCID("IXTE"), FCID("ICBH"), FCID("ICBD")};
            for (FOURCHARID fcid : aValues) {
                H_DATABASE_vDeleteEntry(fcid);
            }
            TakeAlarms();
            Tick();
            if (c.bMeasured) {
                const double dMetres = (c.dLat - 79.0) * 60.0 * 1852.0;
                EXPECT_NEAR(GetFloat(FCID("IDTG")), dMetres, 5.0);
                EXPECT_NEAR(GetFloat(FCID("ICBD")), dMetres, 5.0);
                EXPECT_NEAR(GetFloat(FCID("IXTE")), 0.0, 5.0);
                // Towards the equator: south in the north, north in the south.
                EXPECT_NEAR(std::cos(GetFloat(FCID("IBRG")) * M_PI / 180.0), -dSign, 1e-6);
            } else {
                for (FOURCHARID fcid : aValues) {
                    EXPECT_FALSE(Exists(fcid)) << std::string(reinterpret_cast<const char *>(&fcid), 4);
                }
            }
            EXPECT_EQ(Count(TakeAlarms(), CMD_ID_SET_ALARM, NAV_OFF_COURSE_ALARM), 0);
            TearDown();
        }
    }
}

// ---- The current track.

class NavTrackLogTest : public NavTaskTest {
protected:
    static U16 Points() { return nav_task::g_tNavData.s_CurrentTrack.sHeader.u16Count; }
    static S32 LogOffset() { return T_NAV_NVRAM_s32CurrentTrackOffset(); }
};

TEST_F(NavTrackLogTest, IntervalDistanceAndThePowerOnGap)
{
    SetS32(FCID("SNTI"), 5);
    SetFloat(FCID("SNTD"), 5.0F);
    Boat(X0, Y0);
    Tick(4);
    EXPECT_EQ(Points(), 0U);
    Tick();
    ASSERT_EQ(Points(), 1U) << "the first point after the fifth tick";
    // At anchor nothing is logged, however long.
    Tick(20);
    EXPECT_EQ(Points(), 1U);
    // Moved by less than SNTD: still nothing; beyond it, a point at once
    // (the counter was not reset while the boat stood still).
    Boat(X0 + 3, Y0);
    Tick();
    EXPECT_EQ(Points(), 1U);
    Boat(X0 + 50, Y0);
    Tick();
    EXPECT_EQ(Points(), 2U);
    Boat(X0 + 100, Y0);
    Tick(4);
    EXPECT_EQ(Points(), 2U);
    Tick();
    EXPECT_EQ(Points(), 3U);
}

TEST_F(NavTrackLogTest, EveryPointGoesToTheLogSixBytesEachAndSurvivesARestart)
{
    SetS32(FCID("SNTI"), 1);
    Boat(X0, Y0);
    Tick();
    const S32 s32AfterBase = LogOffset();
    for (int i = 1; i <= 10; i++) {
        Boat(X0 + 20 * i, Y0 + 10 * i);
        Tick();
    }
    EXPECT_EQ(LogOffset() - s32AfterBase, 10 * 6);
    const TRACK_HEADER before = nav_task::g_tNavData.s_CurrentTrack.sHeader;
    // The restore at the run message rebuilds the same track from the log.
    U_NAV_vClearTrack(&nav_task::g_tNavData.s_CurrentTrack.sHeader);
    T_NAV_NVRAM_vScanCurrentTrack(&nav_task::g_tNavData.s_CurrentTrack);
    EXPECT_EQ(nav_task::g_tNavData.s_CurrentTrack.sHeader.u16Count, before.u16Count);
    EXPECT_EQ(nav_task::g_tNavData.s_CurrentTrack.sHeader.ptLast.x, before.ptLast.x);
    EXPECT_EQ(nav_task::g_tNavData.s_CurrentTrack.sHeader.ptLast.y, before.ptLast.y);
}

// A step too long for one entry is a gap marker (three entries); the log
// copy walks exactly the entries added, never past the last.
TEST_F(NavTrackLogTest, AGapMarkerAtTheEndIsCopiedWhole)
{
    SetS32(FCID("SNTI"), 1);
    Boat(X0, Y0);
    Tick();
    Boat(X0 + 20, Y0);
    Tick();
    const S32 s32Before = LogOffset();
    const U16 u16Before = Points();
    Boat(X0 + 200000, Y0 + 150000);
    Tick();
    const U16 u16Added = static_cast<U16>(Points() - u16Before);
    ASSERT_GE(u16Added, 1U);
    EXPECT_GT(LogOffset(), s32Before);
    EXPECT_LE(LogOffset() - s32Before, static_cast<S32>(u16Added) * 6 + 6);
    U_NAV_vClearTrack(&nav_task::g_tNavData.s_CurrentTrack.sHeader);
    T_NAV_NVRAM_vScanCurrentTrack(&nav_task::g_tNavData.s_CurrentTrack);
    EXPECT_EQ(nav_task::g_tNavData.s_CurrentTrack.sHeader.ptLast.x, X0 + 200000);
    EXPECT_EQ(nav_task::g_tNavData.s_CurrentTrack.sHeader.ptLast.y, Y0 + 150000);
}

TEST_F(NavTrackLogTest, FirstPointAfterPowerOnIsAGap)
{
    SetS32(FCID("SNTI"), 1);
    Boat(X0, Y0);
    Tick();
    Boat(X0 + 30, Y0);
    Tick();
    // An empty track's first point is its base; the power-on flag is spent.
    EXPECT_FALSE(nav_task::g_tNavTask.s_bAddPowerOnGapPoint);
    EXPECT_EQ(Points(), 2U);
}

TEST_F(NavTrackLogTest, MemoryWarningBelowTenMinutesGoesAfterTenTicksAndComesBackOnlyAfterClearing)
{
    SetS32(FCID("SNTI"), 1);
    nav_task::g_tNavData.s_CurrentTrack.sHeader.u16Count = nav_task::TRACK_MEMORY_POINTS - 599;
    nav_task::g_tNavData.s_CurrentTrack.sHeader.ptLast = POINT{X0, Y0};
    Boat(X0, Y0);
    Tick();
    EXPECT_TRUE(nav_task::bTrackMemoryWarningDisplayed());
    Tick(10);
    EXPECT_FALSE(nav_task::bTrackMemoryWarningDisplayed());
    Tick(5);
    EXPECT_FALSE(nav_task::bTrackMemoryWarningDisplayed()) << "stays away while the condition lasts";
    nav_task::g_tNavData.s_CurrentTrack.sHeader.u16Count = 100;
    Tick();
    nav_task::g_tNavData.s_CurrentTrack.sHeader.u16Count = nav_task::TRACK_MEMORY_POINTS - 10;
    Tick();
    EXPECT_TRUE(nav_task::bTrackMemoryWarningDisplayed());
    // Any key removes it.
    auto *pKey = static_cast<MSG_KEY_CHANGE *>(H_MEMORY_pvCalloc(1, sizeof(MSG_KEY_CHANGE)));
    pKey->header.Cmd = CMD_ID_KEY_CHANGE;
    pKey->key = KEYBIT_MENU;
    nav_task::vHandleMessage(&pKey->header);
    EXPECT_FALSE(nav_task::bTrackMemoryWarningDisplayed());
    nav_task::g_tNavData.s_CurrentTrack.sHeader.u16Count = 0;
}

// Another task holding the navigation lock costs this interval's point; the
// update neither waits nor stops counting.
TEST_F(NavTrackLogTest, ABusyLockDropsThePoint)
{
    SetS32(FCID("SNTI"), 1);
    Boat(X0, Y0);
    Tick();
    ASSERT_EQ(Points(), 1U);
    s_pccBody = [] {
        L_MUTEX_LockWait(RES_NAV_DATA);
        L_SEMA_Signal(SEMA_DATA_COMPLETE);
        L_SEMA_WaitTicks(SEMA_USER_TEST, 30000);
        L_MUTEX_Unlock(RES_NAV_DATA);
        L_SEMA_Signal(SEMA_DATA_COMPLETE);
    };
    ASSERT_EQ(L_TASK_Start(PCCTASK), 0);
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_DATA_COMPLETE, 30000), 0);
    Boat(X0 + 50, Y0);
    Tick();
    EXPECT_EQ(Points(), 1U);
    L_SEMA_Signal(SEMA_USER_TEST);
    ASSERT_EQ(L_SEMA_WaitTicks(SEMA_DATA_COMPLETE, 30000), 0);
    Tick();
    EXPECT_EQ(Points(), 2U);
}

// ---- AIS.

// The walk runs the model's own rules over its table: a target not heard
// for 960 s of GPS time leaves, one within the collision distance of the
// boat raises the alarm.
class NavAisTest : public NavTaskTest {
protected:
    void SetUp() override
    {
        NavTaskTest::SetUp();
        ClearAisTable();
        AisRemovals().clear();
        SetBool(FCID("SAIS"), TRUE);
        Boat(X0, Y0);
        SetFloat(FCID("SCPA"), 1.0F); // nautical miles
        SetU32(FCID("STCP"), 20);     // minutes
    }
    void TearDown() override
    {
        ClearAisTable();
        H_DATABASE_vDeleteEntry(FCID("SCPA"));
        H_DATABASE_vDeleteEntry(FCID("STCP"));
        NavTaskTest::TearDown();
    }
    // The boat's position in degrees, moved dNorth degrees north.
    static POSITION NorthOfBoat(double dNorth)
    {
        const POINT boat = {X0, Y0};
        POSITION pos{};
        EXPECT_EQ(nv_MeterToDegr(&boat, &pos), NV_SUCCESS);
        pos.lat += dNorth;
        return pos;
    }
    // A target 0.2 NM from the boat (within the distance: the alarm) or 60 NM
    // (neither near nor closing); heard just now or 960 s ago ("IDTM" is
    // 1000000).
    static void AddTarget(U32 u32Mmsi, bool bAlarm, bool bTimedOut = false)
    {
        ais_DeviceInfo target{};
        target.aisInfo.validTarget = TRUE;
        target.aisInfo.MMSI = u32Mmsi;
        const POSITION pos = NorthOfBoat(bAlarm ? 0.003 : 1.0);
        target.aisInfo.Latitude = pos.lat;
        target.aisInfo.Longitude = pos.lon;
        target.aisInfo.validityFlag[SHIPPOS_FLAG_INDEX] = TRUE; // heard in a position report
        target.ReceiveLastTime = bTimedOut ? 1000000 - 960 : 1000000 - 30;
        ASSERT_NE(AppendAisTarget(target), nullptr);
    }
    static void MoveAway(U32 u32Index) { AisEntry(u32Index).aisInfo.Latitude = NorthOfBoat(1.0).lat; }
};

TEST_F(NavAisTest, TimedOutTargetsAreRemovedAndAnnouncedAfterTheLockIsReleased)
{
    AddTarget(1, false, true);
    AddTarget(2, true);
    AddTarget(3, false, true);
    AddTarget(4, false, true);
    Tick();
    ASSERT_EQ(AisCount(), 1U);
    EXPECT_EQ(AisEntry(0).aisInfo.MMSI, 2U);
    EXPECT_TRUE(AisEntry(0).bAisAlarmActive);
    const std::vector<std::pair<U32, S32>> expected = {{1, 0}, {3, 1}, {4, 1}};
    EXPECT_EQ(AisRemovals(), expected);
    EXPECT_EQ(Count(TakeAlarms(), CMD_ID_SET_ALARM, AIS_CPA_ALARM), 1);
}

// The alarm task's acknowledgement only marks a flag; the next walk marks
// every active target, so none sends a clear when it leaves the limits.
TEST_F(NavAisTest, AcknowledgementMarksEveryActiveTargetAtTheNextWalk)
{
    AddTarget(11, true);
    AddTarget(12, true);
    Tick();
    EXPECT_EQ(Count(TakeAlarms(), CMD_ID_SET_ALARM, AIS_CPA_ALARM), 2);
    T_NAV_vAisAlarmCancelled();
    EXPECT_FALSE(AisEntry(0).bAisAlarmCleared);
    MoveAway(0);
    MoveAway(1);
    Tick();
    EXPECT_TRUE(TakeAlarms().empty());
    EXPECT_FALSE(AisEntry(0).bAisAlarmActive);
}

TEST_F(NavAisTest, NothingWhileAisIsOff)
{
    SetBool(FCID("SAIS"), FALSE);
    AddTarget(21, true, true);
    Tick();
    EXPECT_EQ(AisCount(), 1U);
    EXPECT_TRUE(TakeAlarms().empty());
}

} // namespace

// ---- Current-track actions.

namespace {

class NavTrackActionTest : public NavTaskTest {
protected:
    void LogPoints(int nPoints)
    {
        SetS32(FCID("SNTI"), 1);
        for (int i = 0; i < nPoints; i++) {
            Boat(X0 + 30 * i, Y0);
            Tick();
        }
    }
};

// The name is the save's time as the user reads clocks on this unit: in the
// zone and daylight setting and in the chosen time and date formats.
TEST_F(NavTrackActionTest, SavingStoresTheTrackUnderItsLocalTimeAndStartsANewOne)
{
    // "SITF" and "SIDF" values.
    constexpr U32 F_12HOUR = 3;
    constexpr U32 F_24HOUR = 4;
    constexpr U32 F_MMDDYY = 0;
    constexpr U32 F_DDMMYY = 1;
    constexpr U32 F_YYMMDD = 2;
    const struct {
        S32 s32ZoneMinutes;
        BOOLEAN bDst;
        U32 u32TimeFormat;
        U32 u32DateFormat;
        const char *pcNote;
    } aCases[] = {
        {-300, FALSE, F_24HOUR, F_MMDDYY, "Track 06/14/08 11:30:00 Saved"},
        {-360, TRUE, F_24HOUR, F_DDMMYY, "Track 14.06.08 11:30:00 Saved"},
        {-300, FALSE, F_12HOUR, F_MMDDYY, "Track 06/14/08 11:30:00 A Saved"},
        {540, FALSE, F_12HOUR, F_YYMMDD, "Track 08.06.15 1:30:00 AM Saved"},
    };
    for (const auto &c : aCases) {
        SCOPED_TRACE(c.pcNote);
        LogPoints(4);
        SetS32(FCID("SLTZ"), c.s32ZoneMinutes);
        SetBool(FCID("SDST"), c.bDst);
        SetU32(FCID("SITF"), c.u32TimeFormat);
        SetU32(FCID("SIDF"), c.u32DateFormat);
        SetU32(FCID("IDTM"), 1213461000); // 2008-06-14 16:30:00 UTC
        TakeAlarms();
        T_NAV_vSaveCurrentTrack();
        EXPECT_EQ(nav_task::g_tNavData.s_CurrentTrack.sHeader.u16Count, 0U);
        EXPECT_EQ(T_NAV_NVRAM_s32CurrentTrackOffset(), 0);
        const std::vector<AlarmMessage> notes = TakeAlarms();
        ASSERT_FALSE(notes.empty());
        EXPECT_EQ(notes.back().sText, c.pcNote);
    }
}

// Without a GPS date the unit's clock names it, as the GPS time would.
TEST_F(NavTrackActionTest, SavingWithoutGpsTimeNamesItByTheClock)
{
    LogPoints(3);
    H_DATABASE_vDeleteEntry(FCID("IDTM"));
    TakeAlarms();
    T_NAV_vSaveCurrentTrack();
    const std::vector<AlarmMessage> notes = TakeAlarms();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().sText.rfind("Track ", 0), 0U);
    EXPECT_NE(notes.back().sText.find(" Saved"), std::string::npos);
    // A date and a time, not the store's bare slot number.
    EXPECT_NE(notes.back().sText.find(':'), std::string::npos) << notes.back().sText;
    EXPECT_EQ(nav_task::g_tNavData.s_CurrentTrack.sHeader.u16Count, 0U);
}

TEST_F(NavTrackActionTest, StoppingClearsTheTrackAndLogsNoMore)
{
    LogPoints(3);
    TakeAlarms();
    T_NAV_vStopTrack();
    EXPECT_EQ(GetU32(FCID("CTRE")) & 0xFF, 0U);
    const std::vector<AlarmMessage> notes = TakeAlarms();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().sText, "Track cleared");
    LogPoints(3);
    EXPECT_EQ(nav_task::g_tNavData.s_CurrentTrack.sHeader.u16Count, 0U);
    EXPECT_EQ(T_NAV_NVRAM_s32CurrentTrackOffset(), 0);
    T_NAV_vStartTrack();
    EXPECT_EQ(GetU32(FCID("CTRE")) & 0xFF, 1U);
    LogPoints(2);
    EXPECT_GT(nav_task::g_tNavData.s_CurrentTrack.sHeader.u16Count, 0U);
}

} // namespace
