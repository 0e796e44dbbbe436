// The date and time dialog: the user types a time and a date with the cursor
// key and, after a confirmation, saves them. Its keys arrive on M_SYSTIME_EDIT;
// whoever opens it routes that mailbox's key events to U_DATETIME_bHandleKeys.
#pragma once

#include "types.h"
#include "u_keyboard.h"

void U_DATETIME_vDateTimeSetup(void);
BOOLEAN U_DATETIME_bHandleKeys(const MSG_KEY_CHANGE *pMsg);
