// The alarm task's steps, for its body and for tests. They run on the alarm
// task's thread (or the test's); the state they change is guarded by
// RES_ALARMLIST, which the view task's drawing of the alarm box takes too.
#pragma once

#include "t_alarm.h"
#include "u_view.h"

// Start steps 1 to 7 (mailbox key, "HACH", the tone task's mailbox, the
// reminder timer, the countdown's duration).
void T_ALARM_vInit(void);
// One message of M_ALARM; keeps a set message it holds, disposes of the rest.
void T_ALARM_vHandleMessage(GENERIC_MESSAGE *pMsg);
// The reminder timer ran out (SEMA_TIMER_ALARM).
void T_ALARM_vHandleReminder(void);
// SEMA_CLEAR_ALARMS: every slot emptied, no cancel functions run.
void T_ALARM_vClearAllAlarms(void);
// The draw function of ALARM_LAYER (view task).
void T_ALARM_vDrawCurrentAlarm(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);

// What the task holds (tests).
typedef struct tag_ALARM_STATE {
    S32 s32Shown;               // the slot shown, -1 when none
    U32 u32Active;              // occupied slots
    U64 u64OccupiedMask;        // bit n: slot n occupied
    BOOLEAN bRunning;           // FALSE after CMD_ID_SHUTDOWN
    TICKS ticksReminderRemaining; // of the reminder timer; 0 when it is idle
} ALARM_STATE;
ALARM_STATE T_ALARM_sState(void);
// The message held in a slot (tests; valid while it is held).
const ALARM_SET_MESSAGE *T_ALARM_pHeld(ALARM_PRIORITY ePriority);
// Back to the start state: slots emptied (messages disposed of), running,
// timer released (tests).
void T_ALARM_vReset(void);
