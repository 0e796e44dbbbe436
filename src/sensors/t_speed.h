// The water-speed task (SPEEDTASK): polls the paddle wheel once a second,
// publishes the calibrated speed through water "ISTW" and the boat speed
// "ISPD" (the GPS speed over ground when valid), and keeps the trip log
// ("STLD" metres, "STLT" seconds, "ITLS" average) across restarts.
#pragma once

#include "message.h"
#include "types.h"

void T_SPEED_vMain(void);

// The start-up of the task body (publishes "TSPD", defaults, poll timer).
void T_SPEED_vInit(void);
// One message of M_SPEED; the caller disposes of it.
void T_SPEED_vHandleMessage(GENERIC_MESSAGE *pMsg);
// One expiry of the poll timer.
void T_SPEED_vHandleTimer(void);
// The "Triplog Reset" menu action (menu task): hands the reset to the speed
// task, which clears the totals between two polls.
void T_SPEED_vResetTripLog(void);
// On the speed task: carries out a reset handed over by T_SPEED_vResetTripLog.
void T_SPEED_vServeTripLogReset(void);

// The paddle-wheel source of a poll (the hardware layer by default; tests
// set their own before T_SPEED_vInit, which then leaves the hardware alone).
typedef BOOLEAN (*T_SPEED_SOURCE)(float *pfData);
void T_SPEED_vSetSource(T_SPEED_SOURCE pfnSource);

// What the task holds, for checks.
typedef struct tag_SPEED_STATE {
    float fTimeLogDistance;  // metres
    U32 u32TimeLogTime;      // seconds
    U32 u32ExcessTicks;      // milliseconds not yet counted, 0 to 999
    BOOLEAN bFirstPaddleWheelDetected;
    BOOLEAN bWaterSpeedDetected;
    BOOLEAN bSpeedDetected;
    BOOLEAN bSystemRunning;
    float fCurrentSpeedx10;  // simulated speed, m/s
} SPEED_STATE;
SPEED_STATE T_SPEED_sState(void);
// Back to a fresh start (tests).
void T_SPEED_vReset(void);
// Moves the accumulation stamp u32Ms into the past (tests: a poll that long after the last).
void T_SPEED_vAgeStamp(U32 u32Ms);
