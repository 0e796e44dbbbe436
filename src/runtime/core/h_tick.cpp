// Board tick layer on the kernel clock.
#include "h_tick.h"

#include "l_clock.h"

namespace {

// Fine timers 0..2: stored, never run (the board has no use for them here).
struct FINE_TIMER {
    U32 u32FineTicks;
    void (*pvfTurnAroundFn)();
};
FINE_TIMER s_aFineTimer[3] = {};

} // namespace

U32 H_TICK_u32ReadFreeRunningTimerInMilliSeconds()
{
    return static_cast<U32>(L_CLOCK_qwGetTimeInMillis());
}

U32 H_TICK_u32ReadFreeRunningTimerInSystemTicks()
{
    return static_cast<U32>(L_CLOCK_qwGetTimeInTicks());
}

U32 H_TICK_u32ReadFreeRunningTimer()
{
    return static_cast<U32>(L_CLOCK_qwGetTimeInMicros()) / 200U;
}

U32 H_TICK_u32ElapsedTime(U32 u32Start, U32 u32End)
{
    return u32End - u32Start;
}

void H_TICK_vSetFineTimer(U32 u32Number, U32 u32FineTicks, void (*pvfTurnAroundFn)())
{
    if (u32Number < 3) {
        s_aFineTimer[u32Number] = FINE_TIMER{u32FineTicks, pvfTurnAroundFn};
    }
}

void H_TICK_vHandleTick()
{
}
