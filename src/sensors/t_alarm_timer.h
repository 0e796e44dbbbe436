// What the alarm task needs of the countdown timer that lives in its module
// (its key handling, its state and its start and reset steps). The countdown
// raises TIMER_ALARM itself and draws its own dialogs.
#pragma once

#include "types.h"
#include "u_keyboard.h"
#include "u_view.h"

// The countdown's duration loaded from "STAW" (alarm task start).
void T_ALARM_vLoadTimer(void);
// CMD_ID_RESET_POS: "STAW" to 0, a running or expired countdown stopped.
void T_ALARM_vResetTimer(void);
// TRUE while the countdown editor is open.
BOOLEAN T_ALARM_bTimerDisplayed(void);
// TRUE while the run-out question waits for the user's answer.
BOOLEAN T_ALARM_bTimerToConfirm(void);
// A key for the countdown (editor or run-out question); TRUE when handled.
BOOLEAN T_ALARM_bHandleTimerKey(const MSG_KEY_CHANGE *pMsg);
// The once-a-second countdown check (information task's blink timer).
void T_ALARM_vCheckTimer(void);

// Menu actions (menu task): "Timer Setup" opens the editor; "Start Timer"
// (also the editor's Start row) and "Stop Timer" (also the answer "Clear").
void T_ALARM_vInitTimer(void);
void T_ALARM_vStartTimer(void);
void T_ALARM_vClearTimer(void);
// The editor and the run-out question (view task, layers 328 and 329). The
// editor's frame also applies one hold-to-change step.
void T_ALARM_vDrawTimer(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_ALARM_vDrawTimerWarning(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);

// What the countdown holds (tests).
typedef struct tag_TIMER_STATE {
    U32 u32Duration;      // seconds
    BOOLEAN bLaunched;    // counting down
    BOOLEAN bDisplayed;   // editor open
    BOOLEAN bToConfirm;   // run out, awaiting the answer
    BOOLEAN bExitWarning; // "Save Changes?" up
    U8 u8Focus;           // editor row with the focus (0 hours .. 4 Save)
    U8 u8ConfirmSeconds;  // seconds the answer has been awaited
} TIMER_STATE;
TIMER_STATE T_ALARM_sTimerState(void);
// The millisecond clock the countdown reads (null: the free-running one).
void T_ALARM_vSetTimerClock(U32 (*pfnClock)(void));
// Back to the start state with the clock's start and end at u32ClockStart (tests).
void T_ALARM_vTimerTestReset(U32 u32ClockStart);
// Sets the duration as it stands, whatever the state (tests).
void T_ALARM_vTimerTestSetDuration(U32 u32Seconds);
