// Stepper-motor sweep bookkeeping. Every field below is guarded by
// RES_PPI_MOTOR (lock level LOCK_RES_TASK).
#include "h_ppi_motor.h"

#include "h_database.h"
#include "l_mutex.h"
#include "linuxsvc.h"

namespace {

// Starts at 1200. H_PPI_MOTOR_s32Step folds every result into one turn, while
// H_PPI_MOTOR_vSetSweepArea stores its start value unreduced until the next enabled step.
S32 s_s32CurrentPPIPosition = H_PPI_MOTOR_START_POSITION; // motor steps, 0..1599
BOOLEAN s_bRotatingClockwise = TRUE;
BOOLEAN s_bIsSweeping = TRUE; // stepping enabled
// Set by s_vInitialize and never cleared again, so the lazy set-up in H_PPI_MOTOR_s32Step happens
// at most once.
BOOLEAN s_bInitialized = FALSE;
U32 s_u32StepFactor = 0;      // "SSPS"
BOOLEAN s_bSweepAreaOn = FALSE;
S32 s_s32SweepAreaStart = -1800;
S32 s_s32SweepAreaRange = 0;
S32 s_s32SweepStep = 0;
U32 s_u32CurrentRotationCount = 0;

// Holds RES_PPI_MOTOR for its lifetime.
class MotorLock {
public:
    MotorLock() { L_MUTEX_LockWait(RES_PPI_MOTOR); }
    ~MotorLock() { L_MUTEX_Unlock(RES_PPI_MOTOR); }
    // A copy's destructor would unlock the mutex a second time, so copying is ruled out.
    MotorLock(const MotorLock &) = delete;
    MotorLock &operator=(const MotorLock &) = delete;
};

// Under the lock.
void s_vInitialize()
{
    U32 u32Range = 0;
    // The sweep range is read as the motor reads it and not used further.
    H_DATABASE_bFetchU32(FCID("SSPA"), &u32Range, nullptr, nullptr);
    H_DATABASE_bFetchU32(FCID("SSPS"), &s_u32StepFactor, nullptr, nullptr);
    s_bRotatingClockwise = TRUE;
    s_s32CurrentPPIPosition = H_PPI_MOTOR_START_POSITION;
    s_bInitialized = TRUE;
}

} // namespace

void H_PPI_MOTOR_vInitialize(void)
{
    MotorLock lock;
    s_vInitialize();
}

S32 H_PPI_MOTOR_s32Step(S32 s32Steps, BOOLEAN *pbClockwise)
{
    MotorLock lock;
    // With stepping off, the position stays put and *pbClockwise is not written, so the caller
    // must preset it.
    if (!s_bIsSweeping) {
        return s_s32CurrentPPIPosition;
    }
    if (!s_bInitialized) {
        // This first-use set-up puts the position at 1200 and the direction to clockwise,
        // replacing whatever was set before it. Initialize first, then set a sweep area or
        // direction.
        s_vInitialize();
    } else {
        U32 u32Factor = 0;
        H_DATABASE_bFetchU32(FCID("SSPS"), &u32Factor, nullptr, nullptr);
    }
    // Full modulo: a step of more than one turn still lands on 0..1599.
    S32 s32Position = s_bRotatingClockwise ? s_s32CurrentPPIPosition + s32Steps : s_s32CurrentPPIPosition - s32Steps;
    s32Position %= H_PPI_MOTOR_STEPS_PER_TURN;
    // The remainder keeps the sign of the dividend. Clockwise, 1200 + 500 = 1700 gives 100; the
    // other way, 1200 - 1300 = -100 becomes 1500.
    if (s32Position < 0) {
        s32Position += H_PPI_MOTOR_STEPS_PER_TURN;
    }
    s_s32CurrentPPIPosition = s32Position;
    if (pbClockwise != nullptr) {
        *pbClockwise = s_bRotatingClockwise;
    }
    return s32Position;
}

void H_PPI_MOTOR_vSetSweepArea(S32 s32StartSweep, S32 s32SweepRange)
{
    MotorLock lock;
    s_s32SweepAreaStart = s32StartSweep;
    s_s32SweepAreaRange = s32SweepRange;
    s_s32CurrentPPIPosition = s32StartSweep;
    s_bRotatingClockwise = FALSE;
    s_bSweepAreaOn = TRUE;
}

void H_PPI_MOTOR_vSweepAreaStart(void)
{
    MotorLock lock;
    // Reverses the direction: after H_PPI_MOTOR_vSetSweepArea, which leaves it counter-clockwise,
    // one call makes it clockwise.
    s_bRotatingClockwise = s_bRotatingClockwise ? FALSE : TRUE;
}

void H_PPI_MOTOR_vReturnFullSweep(void)
{
    MotorLock lock;
    s_bSweepAreaOn = FALSE;
    s_s32SweepAreaStart = -1800;
    s_s32SweepAreaRange = 0;
    s_s32SweepStep = 0;
    s_u32CurrentRotationCount = 0;
    // The lock is already held, hence the inner function and not H_PPI_MOTOR_vInitialize. Whether
    // stepping is enabled stays unchanged.
    s_vInitialize();
}

void H_PPI_MOTOR_vMoveToSidePosition(void)
{
    // Called without the lock, because H_PPI_MOTOR_vInitialize takes it.
    H_PPI_MOTOR_vInitialize();
}

void H_PPI_MOTOR_vTurningDirection(BOOLEAN bClockwise)
{
    MotorLock lock;
    s_bRotatingClockwise = bClockwise;
}

BOOLEAN H_PPI_MOTOR_bIsTurningClockwise(void)
{
    MotorLock lock;
    return s_bRotatingClockwise;
}

void H_PPI_MOTOR_vStartSweeping(BOOLEAN bStatus)
{
    MotorLock lock;
    s_bIsSweeping = bStatus;
}

void H_PPI_MOTOR_vSetPositionAndLimit(S32 s32RightEdge, S32 s32Range)
{
    (void)s32RightEdge;
    (void)s32Range;
}
