// Board tick layer: the free-running millisecond counter of drivers and tasks.
#pragma once

#include "types.h"

// Milliseconds (= system ticks) since the kernel clock's origin, low 32 bits.
U32 H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
U32 H_TICK_u32ReadFreeRunningTimerInSystemTicks();
// Low 32 bits of microseconds since the origin, divided by 200.
U32 H_TICK_u32ReadFreeRunningTimer();
// u32End - u32Start, wrapping.
U32 H_TICK_u32ElapsedTime(U32 u32Start, U32 u32End);
// Stores value and callback for fine timer 0, 1 or 2; nothing reads them.
void H_TICK_vSetFineTimer(U32 u32Number, U32 u32FineTicks, void (*pvfTurnAroundFn)());
void H_TICK_vHandleTick();
