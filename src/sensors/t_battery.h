// The battery task (BATTTASK): turns the raw battery reading "AD05" into the
// supply voltage "IVLT" and the charge "IBAT", raises the low-battery alarm
// and the input-voltage-high warning, and asks the keyboard task for an
// orderly shut-down when the filtered supply sags below 8 V.
#pragma once

#include "message.h"
#include "types.h"

// The task body.
void T_BATTERY_vMain(void);

// The start-up of the task body: publishes "TBAT", waits for "AD05" and
// "TALR", creates "SLBV" and the readout descriptors, subscribes.
void T_BATTERY_vInit(void);
// One message of M_BATTERY; the caller disposes of it.
void T_BATTERY_vHandleMessage(GENERIC_MESSAGE *pMsg);
// The menu item, registered on CMD_ID_RUN_SYSTEM.
void T_BATTERY_vRegisterMenu(void);

// Volts of a raw reading, truncated to hundredths; FALSE for a reading past
// the converter's range.
BOOLEAN T_BATTERY_bCalcVoltagefromRawAdcValue(U32 u32Raw, float *pfVolts);
// The charge in per cent of a voltage (0 to 100).
S32 T_BATTERY_s32Percentage(float fVolts);

// What the task holds, for checks.
typedef struct tag_BATTERY_STATE {
    float fFiltered;            // filtered voltage, volts
    S32 s32Shown;               // shown percentage, -1 before the first reading
    BOOLEAN bBatAlarmActive;    // low-battery alarm raised and not yet left
    BOOLEAN bHighWarningActive; // input-voltage-high warning raised
    BOOLEAN bWaitingForShutdown; // a shut-down was requested
} BATTERY_STATE;
BATTERY_STATE T_BATTERY_sState(void);
// Back to the state of a fresh start (tests).
void T_BATTERY_vReset(void);
