// Bookkeeping of a stepper motor that turns a scanning transducer round:
// position in motor steps (1600 per revolution), direction and an optional
// sweep sector. No motor is driven on this board; the module keeps the
// position such a motor would have. State guarded by RES_PPI_MOTOR.
#pragma once

#include "types.h"

inline constexpr S32 H_PPI_MOTOR_STEPS_PER_TURN = 1600;
inline constexpr S32 H_PPI_MOTOR_START_POSITION = 1200;

void H_PPI_MOTOR_vInitialize(void);
// Steps the motor in its current direction; the new position. Writes the
// direction to *pbClockwise (when stepping is enabled and it is not null).
S32 H_PPI_MOTOR_s32Step(S32 s32Steps, BOOLEAN *pbClockwise);
void H_PPI_MOTOR_vSetSweepArea(S32 s32StartSweep, S32 s32SweepRange);
void H_PPI_MOTOR_vSweepAreaStart(void);
void H_PPI_MOTOR_vReturnFullSweep(void);
void H_PPI_MOTOR_vMoveToSidePosition(void);
void H_PPI_MOTOR_vTurningDirection(BOOLEAN bClockwise);
BOOLEAN H_PPI_MOTOR_bIsTurningClockwise(void);
void H_PPI_MOTOR_vStartSweeping(BOOLEAN bStatus);
void H_PPI_MOTOR_vSetPositionAndLimit(S32 s32RightEdge, S32 s32Range);
