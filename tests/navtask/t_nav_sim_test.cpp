// The boat simulator of the store demonstration: its start values, the
// first turns toward aim point 0 (at most 10 degrees a step at 2.5 m/s and
// gain 0.2), its clock of exactly one second a step, and no step in ice mode.
#include "nav_task_fixture.h"

#include <cmath>

using namespace nav_task_test;

namespace {

class NavSimTest : public NavTaskTest {
protected:
    void SetUp() override
    {
        NavTaskTest::SetUp();
        SetU32(FCID("CCST"), STATE_POINT_OF_SALE);
        auto *pMsg = static_cast<GENERIC_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(GENERIC_MESSAGE)));
        pMsg->Cmd = CMD_ID_RUN_SYSTEM;
        nav_task::vHandleMessage(pMsg);
    }
};

TEST_F(NavSimTest, StartsAtTheStartPositionAndTheDemonstrationClock)
{
    EXPECT_EQ(GetS32(FCID("ILAT")), 6532084);
    EXPECT_EQ(GetS32(FCID("ILON")), -117220);
    EXPECT_EQ(GetU32(FCID("IDTM")), 1213461000U);
    EXPECT_EQ(GetU32(FCID("IPFI")), 2U);
    EXPECT_EQ(GetFloat(FCID("IHDG")), 0.0F);
    EXPECT_EQ(GetFloat(FCID("ISOG")), 0.0F);
    EXPECT_NEAR(GetFloat(FCID("ILTD")), 50.6809F, 0.001F);
    EXPECT_NEAR(GetFloat(FCID("ILND")), -1.0530F, 0.001F);
}

// The step's formulas: the rudder is the heading error over speed times
// gain, within 20 degrees, so the heading turns by speed x 0.2 x rudder: at
// most 10 degrees a step at 2.5 m/s. The speed grows by the elapsed time x
// 0.1 up to its limit of 2.5 m/s (how far depends on the time since the
// previous step, which the unit measures on its own clock).
TEST_F(NavSimTest, TurnsTowardTheFirstAimPointByTheRudderRule)
{
    // Aim point 0 lies (381, -172) Mercator metres from the start.
    const double dAimBearing = std::atan2(381.0, -172.0) * 180.0 / M_PI;
    Tick();
    EXPECT_FLOAT_EQ(GetFloat(FCID("IHDG")), 90.0F) << "no turn while the boat stands";
    EXPECT_FLOAT_EQ(GetFloat(FCID("ISOG")), 2.5F) << "the first step reaches the speed limit at once";
    EXPECT_EQ(GetU32(FCID("IDTM")), 1213461001U);
    for (U32 i = 2; i <= 4; i++) {
        const double dSpeed = GetFloat(FCID("ISOG"));
        const double dHeading = GetFloat(FCID("IHDG"));
        ASSERT_GT(dSpeed, 0.0);
        ASSERT_LE(dSpeed, 2.5);
        const S32 s32X = GetS32(FCID("ILON"));
        const S32 s32Y = GetS32(FCID("ILAT"));
        Tick();
        const double dError = dAimBearing - dHeading;
        const double dMaxTurn = dSpeed * 0.2 * 20.0;
        const double dTurn = GetFloat(FCID("IHDG")) - dHeading;
        if (dMaxTurn < dError - 1.0) {
            EXPECT_NEAR(dTurn, dMaxTurn, 0.001) << "rudder at its limit, step " << i;
        } else {
            EXPECT_NEAR(dTurn, dError, 1.0) << "step " << i;
        }
        EXPECT_NEAR(dTurn, std::min(10.0, dError), 1.0) << "90, 100, 110, then onto the aim's bearing";
        EXPECT_GE(GetFloat(FCID("ISOG")), dSpeed) << "accelerating toward the limit";
        EXPECT_EQ(GetU32(FCID("IDTM")), 1213461000U + i) << "one second a step, whatever the time";
        // The boat moved along the heading it had before the step.
        const double dDx = GetS32(FCID("ILON")) - s32X;
        const double dDy = GetS32(FCID("ILAT")) - s32Y;
        if (std::hypot(dDx, dDy) >= 3.0) {
            EXPECT_NEAR(std::fmod(std::atan2(dDx, dDy) * 180.0 / M_PI + 360.0, 360.0), dHeading, 20.0);
        }
    }
}

TEST_F(NavSimTest, IceModeTakesNoStep)
{
    nav_task::g_tNavAtomic.s_bInIceMode.store(TRUE);
    Tick(3);
    nav_task::g_tNavAtomic.s_bInIceMode.store(FALSE);
    EXPECT_EQ(GetU32(FCID("IDTM")), 1213461000U);
    EXPECT_EQ(GetS32(FCID("ILON")), -117220);
}

} // namespace
