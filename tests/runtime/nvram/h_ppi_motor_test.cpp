// Stepper-motor bookkeeping: the first step initialises, steps wrap round
// the revolution in both directions, and a sweep sector turns the direction.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "h_database.h"
#include "h_ppi_motor.h"
#include "item_priority.h"

namespace {

// Only a motor never stepped in its process shows the first step's own
// initialisation: the step runs in a child started afresh (the death
// tests' re-run of this program), whatever other cases did here before.
TEST(PpiMotor, FirstStepInitialises)
{
    EXPECT_EXIT(
        {
            H_DATABASE_vInit();
            EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SSPS"), 2, P_NORMAL));
            BOOLEAN bClockwise = FALSE;
            const S32 s32Position = H_PPI_MOTOR_s32Step(10, &bClockwise);
            std::fprintf(stderr, "position %d clockwise %d\n", static_cast<int>(s32Position), int(bClockwise));
            std::exit(s32Position == 1210 && bClockwise ? 0 : 1);
        },
        testing::ExitedWithCode(0), "position 1210 clockwise 1");
}

TEST(PpiMotor, StepsWrapRoundTheRevolution)
{
    H_DATABASE_vInit();
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SSPS"), 2, P_NORMAL));
    BOOLEAN bClockwise = FALSE;

    struct Case {
        bool bClockwise;
        S32 s32Steps;
        S32 s32Expected; // from the start position 1200
    };
    const Case aCases[] = {
        {true, 500, 100}, {false, 1300, 1500}, {false, 1200, 0}, {true, 400, 0}, {false, 3300, 1100}, {true, 0, 1200},
    };
    for (const Case &c : aCases) {
        H_PPI_MOTOR_vInitialize();
        H_PPI_MOTOR_vTurningDirection(c.bClockwise ? TRUE : FALSE);
        EXPECT_EQ(c.s32Expected, H_PPI_MOTOR_s32Step(c.s32Steps, &bClockwise)) << c.s32Steps;
        EXPECT_EQ(c.bClockwise, bClockwise != FALSE);
    }
}

TEST(PpiMotor, DisabledSteppingKeepsThePosition)
{
    H_PPI_MOTOR_vInitialize();
    H_PPI_MOTOR_vStartSweeping(FALSE);
    BOOLEAN bClockwise = 7;
    EXPECT_EQ(1200, H_PPI_MOTOR_s32Step(100, &bClockwise));
    EXPECT_EQ(7, bClockwise); // not written
    H_PPI_MOTOR_vStartSweeping(TRUE);
    EXPECT_EQ(1300, H_PPI_MOTOR_s32Step(100, &bClockwise));
}

TEST(PpiMotor, SweepSectorAndFullSweep)
{
    H_PPI_MOTOR_vInitialize();
    H_PPI_MOTOR_vSetSweepArea(400, 200);
    EXPECT_FALSE(H_PPI_MOTOR_bIsTurningClockwise());
    EXPECT_EQ(390, H_PPI_MOTOR_s32Step(10, nullptr));
    H_PPI_MOTOR_vSweepAreaStart();
    EXPECT_TRUE(H_PPI_MOTOR_bIsTurningClockwise());
    EXPECT_EQ(410, H_PPI_MOTOR_s32Step(20, nullptr));
    H_PPI_MOTOR_vTurningDirection(FALSE);
    H_PPI_MOTOR_vReturnFullSweep();
    EXPECT_TRUE(H_PPI_MOTOR_bIsTurningClockwise());
    EXPECT_EQ(1201, H_PPI_MOTOR_s32Step(1, nullptr));
    H_PPI_MOTOR_vMoveToSidePosition();
    EXPECT_EQ(1199, (H_PPI_MOTOR_vTurningDirection(FALSE), H_PPI_MOTOR_s32Step(1, nullptr)));
}

} // namespace
