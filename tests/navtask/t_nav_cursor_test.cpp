// The chart cursor: its accelerating steps, the snap onto a waypoint after
// the key is let go, the wrap at 180 degrees, the latitude limit, a plotter
// without a scale; and marks at the boat and at the cursor.
#include "nav_task_fixture.h"

#include "l_sema.h"

using namespace nav_task_test;

namespace {

constexpr S32 Y0 = 10000;
constexpr S32 X0 = 20000;
constexpr S32 ONE_PIXEL_PER_METRE = 1 << 20;

class NavCursorTest : public NavTaskTest {
protected:
    void SetUp() override
    {
        NavTaskTest::SetUp();
        SetU32(FCID("CVEW"), CHART_VIEW_PRIORITY);
        SetU32(FCID("CVAS"), SPLIT_FULL_WINDOW);
        SetS32(FCID("ICPM"), ONE_PIXEL_PER_METRE);
        SetFloat(FCID("ICHH"), 0.0F);
        Boat(X0, Y0);
        L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
        L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
    }
    static POINT Cursor() { return POINT{GetS32(FCID("ICLN")), GetS32(FCID("ICLT"))}; }
    static bool Clicked(SEMA sema) { return L_SEMA_WaitTicks(sema, 0) == 0; }
};

TEST_F(NavCursorTest, HeldKeyStepsAccelerate)
{
    const S32 as32Steps[] = {1, 7, 13, 19, 25, 31, 37, 43, 49, 55, 57, 59};
    T_NAV_vHandleCursor(CURSOR_EAST, 1, KEY_DOWN);
    EXPECT_EQ(GetU32(FCID("ICAC")) & 0xFF, 1U);
    S32 s32X = Cursor().x;
    EXPECT_EQ(s32X, X0 + 1);
    for (S32 n = 2; n <= 12; n++) {
        T_NAV_vHandleCursor(CURSOR_EAST, n, KEY_DOWN);
        EXPECT_EQ(Cursor().x - s32X, as32Steps[n - 1]) << "repeat " << n;
        s32X = Cursor().x;
    }
    EXPECT_EQ(Cursor().y, Y0);
    // A long hold counts on in 64 bits: no overflow, the step only grows.
    T_NAV_vHandleCursor(CURSOR_WEST, 0x7FFFFFFF, KEY_DOWN);
    EXPECT_LT(Cursor().x, s32X);
}

TEST_F(NavCursorTest, AtMoreThanOnePixelPerMetreAStepIsAtLeastAMetre)
{
    SetS32(FCID("ICPM"), 4 * ONE_PIXEL_PER_METRE);
    T_NAV_vHandleCursor(CURSOR_NORTH, 1, KEY_DOWN);
    EXPECT_EQ(Cursor().y, Y0 + 1);
}

TEST_F(NavCursorTest, MissingOrZeroScaleIsABadClick)
{
    for (bool bMissing : {true, false}) {
        if (bMissing) {
            H_DATABASE_vDeleteEntry(FCID("ICPM"));
        } else {
            SetS32(FCID("ICPM"), 0);
        }
        T_NAV_vHandleCursor(CURSOR_EAST, 1, KEY_DOWN);
        EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
        EXPECT_FALSE(Exists(FCID("ICLN")));
    }
}

TEST_F(NavCursorTest, LetGoNextToAWaypointSnapsOntoIt)
{
    const U16 u16Slot = AddWaypoint("NEAR", X0 + 9, Y0);
    T_NAV_vHandleCursor(CURSOR_EAST, 1, KEY_DOWN);
    T_NAV_vHandleCursor(CURSOR_EAST, 1, KEY_UP);
    EXPECT_EQ(GetU32(FCID("ICWP")), u16Slot);
    EXPECT_EQ(Cursor().x, X0 + 9);
    // The next press frees it again.
    T_NAV_vHandleCursor(CURSOR_NORTH, 1, KEY_DOWN);
    EXPECT_EQ(GetU32(FCID("ICWP")), nav_task::NO_SLOT);
    EXPECT_EQ(Cursor().y, Y0 + 1);
}

TEST_F(NavCursorTest, LongitudeWrapsLatitudeStopsWithABadClick)
{
    Boat(20038300 - 3, Y0);
    T_NAV_vHandleCursor(CURSOR_EAST, 1, KEY_DOWN);
    T_NAV_vHandleCursor(CURSOR_EAST, 2, KEY_DOWN);
    EXPECT_EQ(Cursor().x, 20038300 - 3 + 8 - 40076600);
    L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
    Boat(X0, 15433198 - 3);
    H_DATABASE_bUpdateValueBoolean(FCID("ICAC"), FALSE, P_NORMAL);
    T_NAV_vHandleCursor(CURSOR_NORTH, 1, KEY_DOWN);
    EXPECT_FALSE(Clicked(SEMA_KEYCLICK_BAD));
    T_NAV_vHandleCursor(CURSOR_NORTH, 2, KEY_DOWN);
    EXPECT_EQ(Cursor().y, 15433198);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
}

TEST_F(NavCursorTest, OutsideANavigationViewTheKeyIsRefused)
{
    SetU32(FCID("CVEW"), 1);
    T_NAV_vHandleCursor(CURSOR_EAST, 1, KEY_DOWN);
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    EXPECT_FALSE(Exists(FCID("ICAC")));
}

TEST_F(NavCursorTest, MarksStoreAtTheBoatWithDepthOrAtTheCursorWithout)
{
    SetFloat(FCID("IDEP"), 700.0F);
    T_NAV_vHandleMark();
    const U32 u32AtBoat = T_NAV_nFindWaypointAtPosition(POINT{X0, Y0}, FALSE);
    ASSERT_NE(u32AtBoat, nav_task::NO_SLOT);
    EXPECT_EQ(T_NAV_pGetWaypoint(u32AtBoat)->u16Depth, 65535U);
    std::vector<AlarmMessage> notes = TakeAlarms();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().sText.rfind("Waypoint ", 0), 0U);
    EXPECT_NE(notes.back().sText.find(" Created"), std::string::npos);

    T_NAV_vHandleMark();
    notes = TakeAlarms();
    ASSERT_FALSE(notes.empty());
    EXPECT_NE(notes.back().sText.find("already exists at this location"), std::string::npos);

    T_NAV_vHandleCursor(CURSOR_NORTH, 1, KEY_DOWN);
    T_NAV_vHandleMark();
    const U32 u32AtCursor = T_NAV_nFindWaypointAtPosition(POINT{X0, Y0 + 1}, FALSE);
    ASSERT_NE(u32AtCursor, nav_task::NO_SLOT);
    EXPECT_EQ(T_NAV_pGetWaypoint(u32AtCursor)->u16Depth, 0U);
    EXPECT_EQ(GetU32(FCID("ICWP")), u32AtCursor);
}

TEST_F(NavCursorTest, NoFixNoMark)
{
    H_DATABASE_vDeleteEntry(FCID("ILAT"));
    T_NAV_vHandleMark();
    EXPECT_TRUE(Clicked(SEMA_KEYCLICK_BAD));
    const std::vector<AlarmMessage> notes = TakeAlarms();
    ASSERT_EQ(notes.size(), 1U);
    EXPECT_EQ(notes[0].sText, "GPS Fix required for this operation");
}

} // namespace
