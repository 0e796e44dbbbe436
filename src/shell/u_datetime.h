// The date and time dialog: the user types a time and a date with the cursor
// key and, after a confirmation, saves them. Its keys arrive on M_SYSTIME_EDIT;
// whoever opens it routes that mailbox's key events to U_DATETIME_bHandleKeys.
#pragma once

#include "types.h"
#include "u_keyboard.h"
#include "u_view.h"

void U_DATETIME_vDateTimeSetup(void);
BOOLEAN U_DATETIME_bHandleKeys(const MSG_KEY_CHANGE *pMsg);
// The dialog's layer (DATETIME_MENU_LAYER, over every view).
void U_DATETIME_vDrawDateTimeMenu(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
// The focused field or button (0 "Save", 1 "Date", 2 "Time", 3-8 hours to year)
// and the six values being edited (hours, minutes, seconds, month, day, year).
U32 U_DATETIME_u32Focus(void);
void U_DATETIME_vValues(U32 *pu32Values);
