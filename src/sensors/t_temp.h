// The water-temperature task (WTEMPTASK): turns the raw readings of the
// transducer's ("AD02") and the speed sensor's ("AD00") thermistors into
// degrees Celsius, publishes each ("ITMT", "ITMS") and the primary one as the
// water temperature "ITMP", offers the temperature menus, and raises the
// water-temperature alarm when the temperature comes near the set point.
#pragma once

#include "message.h"
#include "types.h"

typedef enum tag_SENSOR_INDEX : S32 {
    SENSOR_TRANSDUCER = 0,
    SENSOR_PADDLEWHEEL = 1,
    NUMBER_OF_SENSORS = 2,
} SENSOR_INDEX;

typedef enum tag_SPEED_STATE : S32 {
    INITIAL_STATE = 0,
    WAITING_TO_EXCEED_SP = 1,
    WAITING_TO_DROP_BELOW_SP = 2,
    WAITING_TO_EXCEED_SP_PLUS_HYST = 3,
    WAITING_TO_DROP_BELOW_SP_LESS_HYST = 4,
} TEMP_ALARM_STATE;

void T_TEMP_vMain(void);

// The start-up of the task body (publishes "TTEM", waits for "AD02" and "TALR").
void T_TEMP_vInit(void);
// One message of M_WTEMP; the caller disposes of it.
void T_TEMP_vHandleMessage(GENERIC_MESSAGE *pMsg);
// TRUE when the sensor (0 or 1) has delivered a valid reading.
BOOLEAN T_TEMP_bIsSensorPresent(int nSensorIndex);

// Degrees Celsius of table index 0 to 1023 (no offset).
float T_TEMP_fTableTemperature(U32 u32Index);

// What a sensor record holds, for checks.
typedef struct tag_TEMP_SENSOR_VIEW {
    float fTemperature;       // degrees Celsius
    float fCalibration;       // offset in degrees of the unit in force
    float fAlarmSetpoint;     // degrees Celsius
    float fAlarmWindow;       // degrees Celsius
    float fAlarmHysteresis;   // degrees Celsius
    BOOLEAN bAlarmEnabled;
    BOOLEAN bSensorFound;
    TEMP_ALARM_STATE eState;
    U32 u32Units;             // UNIT_TYPE in force
} TEMP_SENSOR_VIEW;
TEMP_SENSOR_VIEW T_TEMP_sSensor(int nSensorIndex);
// Back to a fresh start; bArmed sets the alarms armed as after the 5 s delay (tests).
void T_TEMP_vReset(BOOLEAN bArmed);
