// What the alarm task needs of the countdown timer that lives in its module
// (its key handling, its state and its start and reset steps). The countdown
// raises TIMER_ALARM itself and draws its own dialogs.
#pragma once

#include "types.h"
#include "u_keyboard.h"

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
