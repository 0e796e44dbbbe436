// The alarm task: the one place where alarms are held, shown and sounded.
// Any task raises an alarm by mailing an ALARM_SET_MESSAGE to the mailbox
// published under "TALR" (fetch it first; without it raise nothing) and
// removes it with an ALARM_CLEAR_MESSAGE, both allocated with
// H_MEMORY_pvMalloc and sent at priority 3 without acknowledgement. The task
// keeps one slot per ALARM_PRIORITY and shows the most serious held alarm in a
// box over every view, plays its initial tone once and its reminder tone until
// a key acknowledges it or its sender clears it. SEMA_CLEAR_ALARMS empties
// every slot at once.
#pragma once

#include "alarm_message.h"
#include "t_tone.h"

// The task body (ALARMTASK).
void T_ALARM_vMain(void);
